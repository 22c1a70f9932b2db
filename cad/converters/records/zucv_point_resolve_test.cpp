// Point markers resolved into plain geometry: the primitives of each kind under their
// group node, their sizes and fills, and when the marker record itself goes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

struct Resolved {
    bool node = false;
    std::vector<CQoDtbRecord> children;  // the node's children, or the lone point
    bool markerGone = false;
};

// Writes one marker at (10, 20), resolves it and copies out what was produced, because the figure
// ends with this call.
Resolved Resolve(int kind, double scale, bool filled, int level = 0) {
    Resolved out;
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    CZuCvPointRec rec;
    rec.InitZuCvRecord();
    const DPoint c{10, 20};
    rec.SetDtPoint(&c);
    PntAttr attr{};
    attr.Pen = 2;
    attr.ColorNo = 3;
    attr.Style = static_cast<std::uint8_t>(kind);
    rec.SetPointAttr(&attr);
    rec.GetZuCvPointData()->Scale = scale;
    if (filled) rec.GetZuCvPointData()->Flags = kZuCvPointFilled;
    const long no = ctrl->Write(dtb, &rec);
    EXPECT_GT(no, 0);
    // Read back from the database so that the record knows its control and database number;
    // ResolvePoint compares both before it deletes the marker.
    CZuCvPointRec stored;
    ctrl->Read(dtb, static_cast<std::uint32_t>(no), &stored);
    const std::uint32_t before = ctrl->GetPtr(dtb)->GetRecordCount();
    ArrangeParam place{};
    // Unit zoom with zero position and angle leaves the centre at (10, 20).
    place.Zoom = {1, 1};
    place.Level = static_cast<std::uint8_t>(level);
    EXPECT_EQ(stored.ResolvePoint(&place, ctrl, dtb, 0), 1);
    CQoDtbRecord first;
    // Records are numbered in order of writing, so the one after the old count is the first that
    // ResolvePoint wrote: the group node or the lone point.
    ctrl->Read(dtb, before + 1, &first);
    out.node = first.IsNodeType() != 0;
    if (out.node) {
        EXPECT_STREQ(first.GetDtNode(), "BaseModule::Group::CZuCvPointRec");
        for (std::uint32_t n = first.GetLinkChild(); n != 0;) {
            CQoDtbRecord child;
            if (ctrl->Read(dtb, n, &child) < 0) break;
            out.children.push_back(child);
            n = child.GetLinkNext();
        }
    } else {
        out.children.push_back(first);
    }
    CQoDtbRecord marker;
    ctrl->Read(dtb, static_cast<std::uint32_t>(no), &marker);
    // A deleted record can still be read by its number and is only flagged.
    out.markerGone = marker.IsDelete() != 0;
    return out;
}

std::vector<int> Kinds(const Resolved& r) {
    std::vector<int> kinds;
    for (const CQoDtbRecord& rec : r.children) kinds.push_back(rec.GetEtype());
    return kinds;
}

// Each list is in order of writing, so the centre point comes last. Kind 30 has no shape and lies
// above the range that gets a point, which leaves an empty group.
TEST(ZuCvPointResolve, PrimitivesOfEachKind) {
    const int P = kEtypePoint, L = kEtypeLine, A = kEtypeArc, Y = kEtypePolyLine;
    const struct {
        int kind;
        bool node;
        std::vector<int> kinds;
    } cases[] = {
        {16, false, {P}},        {17, true, {L, L, L, P}}, {18, true, {A, P}}, {19, false, {P}},
        {20, true, {L, L, P}},   {21, true, {Y, P}},       {22, true, {Y, P}}, {23, true, {L, L, P}},
        {24, true, {Y, L, L, P}}, {30, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Resolved r = Resolve(c.kind, 2, false);
        EXPECT_EQ(r.node, c.node);
        EXPECT_EQ(Kinds(r), c.kinds);
        EXPECT_TRUE(r.markerGone);
        // Skips the empty group of kind 30, where back() would be undefined.
        if (!r.children.empty() && r.children.back().IsPointType()) {
            EXPECT_EQ(r.children.back().GetPointAttr()->Style, 0);  // the given style
            EXPECT_EQ(r.children.back().GetPointAttr()->ColorNo, 3);
        }
    }
}

TEST(ZuCvPointResolve, SizesAndFills) {
    const Resolved circle = Resolve(18, 2, true);
    ASSERT_EQ(circle.children.size(), 2u);
    const DtArc* arc = circle.children[0].GetDtArc();
    // 2.5 * 2 / 2: the radius is half the marker's size.
    EXPECT_DOUBLE_EQ(arc->R, 2.5);
    EXPECT_EQ(arc->Center.x, 10);
    EXPECT_NE(arc->Condition & kDtArea, 0);
    EXPECT_EQ(circle.children[0].GetLineAttr()->Pen, 2);

    const Resolved triangle = Resolve(22, 3, false);
    const DtPolyLine* poly = triangle.children[0].GetDtPolyLine();
    ASSERT_EQ(poly->Count, 3);
    // Equality, not a bit test: an unfilled shape must carry no area bit beside the closed one.
    EXPECT_EQ(poly->Condition, kDtPolyClosed);
    const double r3 = std::sqrt(3.0);
    // Scale 3 gives a size of 7.5: the apex is 5 above y = 20, the base 2.5 below it, and the half
    // width is 7.5 * sqrt(3) / 3 = 2.5 * sqrt(3).
    const DPoint want[3] = {{10, 25}, {10 - 2.5 * r3, 17.5}, {10 + 2.5 * r3, 17.5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(poly->Points[i].x, want[i].x, 1e-12);
        EXPECT_NEAR(poly->Points[i].y, want[i].y, 1e-12);
    }
    const Resolved square = Resolve(21, 2, true);
    EXPECT_NE(square.children[0].GetDtPolyLine()->Condition & kDtPolyArea, 0);
}

// A marker resolved inside the node its caller writes into: the marker goes, and what the
// caller writes next still lands in that node, after the marker's group.
TEST(ZuCvPointResolve, LaterWritesStillGoIntoTheMarkersFather) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    std::uint32_t father = 0;
    // The father stays open until WriteNodeEnd at the end, so the marker and the later line are
    // both written while it is the current node.
    const int index = ctrl->WriteNodeBegin(dtb, "BaseModule::Group::G", 0, &father);
    ASSERT_NE(father, 0u);
    CZuCvPointRec rec;
    rec.InitZuCvRecord();
    const DPoint c{1, 2};
    rec.SetDtPoint(&c);
    PntAttr attr{};
    attr.Style = 20;
    rec.SetPointAttr(&attr);
    rec.GetZuCvPointData()->Scale = 1;
    const long marker = ctrl->Write(dtb, &rec);
    ASSERT_GT(marker, 0);
    CZuCvPointRec stored;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(marker), &stored), 0);
    ArrangeParam place{};
    place.Zoom = {1, 1};
    // Deletes the marker while its father is open, the case in which ResolvePoint ends that node
    // and begins it again.
    ASSERT_EQ(stored.ResolvePoint(&place, ctrl, dtb, 0), 1);
    CQoDtbRecord line;
    const DtLine l{{0, 0}, {5, 5}};
    line.SetDtLine(&l);
    const long after = ctrl->Write(dtb, &line);
    ASSERT_GT(after, 0);
    ctrl->WriteNodeEnd(dtb, index);

    CQoDtbRecord node;
    ASSERT_GE(ctrl->Read(dtb, father, &node), 0);
    std::vector<std::uint32_t> children;
    std::vector<int> kinds;
    for (std::uint32_t n = node.GetLinkChild(); n != 0 && children.size() < 10;) {
        CQoDtbRecord child;
        if (ctrl->Read(dtb, n, &child) < 0) break;
        if (child.IsDelete() == 0) {  // a deleted record keeps its place in the chain
            children.push_back(n);
            kinds.push_back(child.GetEtype());
        }
        n = child.GetLinkNext();
    }
    // The live children are the marker's group and then the line; the shapes sit one level deeper,
    // under the group.
    EXPECT_EQ(kinds, (std::vector<int>{kEtypeNode, kEtypeLine}));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1], static_cast<std::uint32_t>(after));
}

// A placement level of 1 produces the same geometry but keeps the marker record.
TEST(ZuCvPointResolve, TheMarkerStaysInANestedPlacement) {
    EXPECT_FALSE(Resolve(20, 1, false, 1).markerGone);
    CZuCvPointRec bare;
    ArrangeParam place{};
    // A null control is refused with 0 before anything is written.
    EXPECT_EQ(bare.ResolvePoint(&place, nullptr, 0, 0), 0);
}

}  // namespace
