// Batch edits over a drawing's records: colour exchanges (nodes entered), fill numbers,
// grouped symbols and hatchings, the look scaled, numbered printing, and the scope left
// as it was after a walk.
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/testdata/zucv_arrange_testing.h"

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// A drawing with its database control and the number of its standard database. Members initialise
// in declaration order, so fig must stay before ctrl, and ctrl before dtb.
struct Drawing {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");

    long Line(int color, double y = 0) {
        CZuCvRecord rec;
        DtLine l{{0, y}, {10, y}};
        rec.SetDtLine(&l);
        rec.SetColorNo(color);
        return ctrl.CQoDtbCtrl::Write(dtb, &rec);
    }
    // Reads the stored state afresh, so checks see what a walk wrote and not a record still in
    // memory.
    CZuCvRecord Read(long no) {
        CZuCvRecord rec;
        ctrl.Read(dtb, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
    // Gives the drawing a palette with or without white. Saved and current colour information are
    // both set, as NumberRecPrint looks at the current one.
    void SetPalette(bool withWhite) {
        ColorInfo info;
        fig.GetFigInt()->GetSaveColorInfo(&info);
        // The factor runs from 1 to 60, so the brightest entry is 0x3C78B4 and none comes near
        // white.
        for (int i = 0; i < 256; ++i) info.Palette[i] = 0x010203u * static_cast<unsigned>(i % 60 + 1);
        // Index 200 is the only white entry, so the colour number to expect is 201.
        if (withWhite) info.Palette[200] = 0xFFFFFF;
        fig.GetFigInt()->SetSaveColorInfo(&info);
        fig.GetFigInt()->SetColorInfo(&info);
    }
};

TEST(ZuCvElemProcCtrl, FirstPairWinsAndNodesAreEntered) {
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 5);
    // A second pair for colour 3, which must lose to the first.
    ctrl.SetChangeColorNo(3, 7);
    ctrl.SetChangeColorNo(4, 8);
    int out = 0;
    EXPECT_EQ(ctrl.ExChangeColorNo(3, &out), 1);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(ctrl.ExChangeColorNo(-1, &out), 0);
    EXPECT_EQ(ctrl.ExChangeColorNo(9, &out), 0);
    CZuCvElemProcCtrl empty;
    EXPECT_EQ(empty.ExChangeColorNo(3, &out), 0);

    Drawing d;
    const long top = d.Line(3);
    std::uint32_t group = 0;
    // Lines written between WriteNodeBegin and WriteNodeEnd become children of the group, so inner
    // is reached only if the walk enters the node.
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    const long inner = d.Line(4, 5);
    const long other = d.Line(6, 6);
    d.ctrl.WriteNodeEnd(d.dtb, g);
    ASSERT_EQ(ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0), 1);
    EXPECT_EQ(ctrl.DoProc(), 1);
    EXPECT_EQ(d.Read(top).GetColorNo(), 5);
    EXPECT_EQ(d.Read(inner).GetColorNo(), 8);
    // Colour 6 is in no pair and stays as written.
    EXPECT_EQ(d.Read(other).GetColorNo(), 6);
}

TEST(ZuCvElemProcCtrl, FillColourKeepsItsStyleBits) {
    Drawing d;
    CZuCvRecord rec;
    const DPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0x3};
    rec.SetDtPolyLine(&raw);
    // Colour 1 is not listed, so the fill number is the only thing the exchange can change.
    rec.SetColorNo(1);
    // Colour 3 in the low 12 bits, with 0x2000 above it that has to survive.
    rec.SetZuCvFillNo(0x2003);
    const long no = d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 9);
    // The scope without a database, which takes LoopData through its whole-drawing branch.
    ctrl.SetData(&d.fig);
    EXPECT_EQ(ctrl.DoProc(), 1);
    CZuCvRecord after = d.Read(no);
    int fill = 0;
    ASSERT_NE(after.GetZuCvFillNo(&fill), 0);
    EXPECT_EQ(fill, 0x2009);
}

// Two records differ only in the group bit, and only the one that carries it may go.
TEST(ZuCvElemProcCtrl, GroupedHatchingsAreDeletedOnlyInsideAGroup) {
    Drawing d;
    const auto hatching = [&](bool grouped) {
        CZuCvRecord rec;
        // A plain line marked with data type 203 is enough here, because the deleting branch never
        // resolves the geometry.
        DtLine l{{0, 0}, {1, 1}};
        rec.SetDtLine(&l);
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(203);
        if (grouped) rec.ConditionON(0x40);
        return d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    };
    const long inGroup = hatching(true), loose = hatching(false);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetRemoveGroupArrange(1);
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    ctrl.DoProc();
    CZuCvRecord rec;
    // A deleted element may either fail to read or come back marked as deleted; both are accepted.
    EXPECT_TRUE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(inGroup), &rec) < 0 || rec.IsDelete() != 0);
    ASSERT_GE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(loose), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
}

TEST(ZuCvElemProcCtrl, NumberedPrintingTurnsListedFillsWhiteAndSaysSo) {
    Drawing d;
    CZuCvRecord rec;
    const DPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0x3};
    rec.SetDtPolyLine(&raw);
    rec.InitZuCvBaseInfo();
    // Data type 2 together with a closed fill element is what NumberRecPrint asks for; the ASSERT
    // below confirms the second half.
    rec.SetZuCvDataType(2);
    rec.SetColorNo(4);
    const long no = d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    ASSERT_NE(d.Read(no).IsFillElem(), 0);
    CUIntArray list;
    list.Add(3);  // palette index 3 is colour number 4

    // With no white in the palette the walk reports 0 and the colour stays 4.
    d.SetPalette(false);
    CZuCvElemProcCtrl none;
    none.SetData(&d.fig);
    EXPECT_EQ(none.DoNumberRecPrint(list), 0);
    EXPECT_EQ(d.Read(no).GetColorNo(), 4);

    d.SetPalette(true);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetData(&d.fig);
    // The result is 1 because a record was turned; colour 4 becomes 201, the number of index 200.
    EXPECT_EQ(ctrl.DoNumberRecPrint(list), 1);
    EXPECT_EQ(d.Read(no).GetColorNo(), 201);
    // An empty list is turned away before any walk starts.
    EXPECT_EQ(ctrl.DoNumberRecPrint(CUIntArray{}), 0);
}

TEST(ZuCvElemProcCtrl, AWalkLeavesItsScopeAsItWas) {
    Drawing d;
    const long no = d.Line(3);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 5);
    // This pair starts where the first one ends. One walk looks each colour up once, so 3 becomes
    // 5 and not 6; the second walk then takes 5 to 6.
    ctrl.SetChangeColorNo(5, 6);
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    EXPECT_EQ(ctrl.DoProc(), 1);
    // The scope getter still reports what SetData was given.
    EXPECT_EQ(ctrl.GetBaseLink(), 0);
    EXPECT_EQ(d.Read(no).GetColorNo(), 5);
    // A second walk on the same control reads the same database again.
    EXPECT_EQ(ctrl.DoProc(), 1);
    EXPECT_EQ(d.Read(no).GetColorNo(), 6);
}

}  // namespace

// A converter process that notes each look change it is asked for.
class CTestZoomLookProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestZoomLookProc)

public:
    // Static, because the test names the process only by its class name and has no instance to
    // ask. It lasts between tests, so it is cleared before use.
    static inline std::vector<std::pair<std::uint32_t, DPoint>> seen;
    int ChangeZoomLook(CQoDtbRecord* rec, DPoint scale) override {
        seen.emplace_back(rec->GetElemNo(), scale);
        return 1;
    }
};
// The class is registered with the kernel under its name, which is how the records below refer to
// it.
VT_IMPLEMENT_DYNCREATE(CTestZoomLookProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_zoomLookProc(VT_RUNTIME_CLASS(CTestZoomLookProc));

namespace {

TEST(ZuCvElemProcCtrl, ZoomLookReachesEveryRecordButNodes) {
    Drawing d;
    // Attaches the noting process to a stored record by reading, changing and updating it.
    const auto owned = [&](long no) {
        CZuCvRecord rec = d.Read(no);
        rec.SetZuCvEntityProc("CTestZoomLookProc", nullptr, 0);
        d.ctrl.Update(rec);
    };
    const long top = d.Line(1);
    std::uint32_t group = 0;
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    const long inner = d.Line(1, 5);
    d.ctrl.WriteNodeEnd(d.dtb, g);
    owned(top);
    owned(inner);
    // The group gets the process too; its absence from the result then shows that nodes are
    // skipped, not that it had nothing to call.
    owned(static_cast<long>(group));

    CZuCvElemProcCtrl ctrl;
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    CTestZoomLookProc::seen.clear();
    // A factor at zero (or below) is refused before anything is asked.
    EXPECT_EQ(ctrl.DoZoomLook(DPoint{2, 0}), 0);
    EXPECT_EQ(ctrl.DoZoomLook(DPoint{-1, 2}), 0);
    EXPECT_TRUE(CTestZoomLookProc::seen.empty());

    EXPECT_EQ(ctrl.DoZoomLook(DPoint{2, 3}), 1);
    std::vector<std::uint32_t> numbers;
    for (const auto& [no, scale] : CTestZoomLookProc::seen) {
        numbers.push_back(no);
        EXPECT_DOUBLE_EQ(scale.x, 2);
        EXPECT_DOUBLE_EQ(scale.y, 3);
    }
    // Sorted so that the check does not depend on the order of the walk; a record visited twice
    // would still show as an extra number.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(inner)}));
}

TEST(ZuCvElemProcCtrl, GroupedSymbolsAreBrokenUpIntoTheirGroup) {
    Drawing d;
    d.fig.InitZuCvFig();
    // Looked up again, since InitZuCvFig has set up the drawing after the member was first filled.
    d.dtb = d.ctrl.FindName("STANDARD DTB");
    const std::uint32_t def = zucv_testing::Definition(d.fig, "BaseModule::Figure::part", 2001);
    std::uint32_t group = 0;
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    // Placed while the group is open, so the symbol is a child of the group.
    const std::uint32_t placed = zucv_testing::Placement(d.fig, def, "BaseModule::Figure::part");
    d.Line(1, 7);
    d.ctrl.WriteNodeEnd(d.dtb, g);
    CZuCvRecord symbol = d.Read(placed);
    symbol.InitZuCvBaseInfo();
    symbol.SetZuCvDataType(204);
    // The bit is set by hand, as the arrangement step goes by the condition and not by the parent
    // node.
    symbol.ConditionON(0x40);
    d.ctrl.Update(symbol);
    // A placement whose condition lacks the bit stays whole.
    const std::uint32_t loose = zucv_testing::Placement(d.fig, def, "BaseModule::Figure::part");
    CZuCvRecord plain = d.Read(loose);
    plain.InitZuCvBaseInfo();
    plain.SetZuCvDataType(204);
    plain.ConditionOFF(0x40);
    d.ctrl.Update(plain);

    CZuCvElemProcCtrl ctrl;
    // Zero concerns hatchings only; symbols are still broken up.
    ctrl.SetRemoveGroupArrange(0);
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    ctrl.DoProc();
    EXPECT_NE(d.Read(placed).IsDelete(), 0);
    EXPECT_EQ(d.Read(loose).IsDelete(), 0);
    CQoDtbRecord node;
    d.ctrl.Read(d.dtb, group, &node);
    int lines = 0;
    // Counts the group's living line children. The callback returns 0, so the walk is not stopped
    // early.
    node.LoopChildLink(
        0x400,
        [](std::uint32_t, CQoDtbRecord* child, long n) {
            if (child->IsDelete() == 0 && child->IsLineType() != 0) ++*reinterpret_cast<int*>(n);
            return 0;
        },
        reinterpret_cast<long>(&lines));
    EXPECT_EQ(lines, 3);  // its own line and the symbol's two
}

}  // namespace

namespace {

// A hatching of the kind over the rectangle (0, 0)-(5, 5) inside a group, marked as a
// grouped converter hatching; the group's number.
std::uint32_t GroupedHatching(Drawing& d, std::uint32_t kind, std::uint32_t* hatching) {
    std::uint32_t group = 0;
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    _HatchParam p{};
    p.Type = kind;
    // Only the line kind needs a pitch and an angle: lines one apart, at angle 0, across a
    // rectangle 5 high.
    if (kind == CQoHatching::Line) {
        p.Line.nPitch = 1;
        p.Line.Pitch[0] = 1;
        p.Line.nAngle = 1;
        p.Line.Angle[0] = 0;
    }
    p.Fill.Attr.ColorNo = 2;
    CQoHatching h;
    h.SetParam(&p);
    const DRect r{{0, 0}, {5, 5}};
    h.AddLoop(&r);
    // The outline belongs to the drawing, so that it stays when the hatching is resolved.
    const _HatchAttr outline{1, 2, 1, 0, 0};
    h.SetLoopAttr(0, &outline, 1);
    *hatching = static_cast<std::uint32_t>(h.Build(d.fig.GetDtbCtrl(), d.dtb, 0, 0));
    // The node is closed before the hatching is read back and marked, so the group is complete by
    // then.
    d.ctrl.WriteNodeEnd(d.dtb, g);
    CZuCvRecord rec = d.Read(*hatching);
    // The base information is set up first, then the data type is written into it.
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(203);
    rec.ConditionON(0x40);
    d.ctrl.Update(rec);
    return group;
}

TEST(ZuCvElemProcCtrl, GroupedHatchingsAreBrokenUpIntoTheirGroup) {
    // Both kinds run through the same steps, each on a new drawing, and the kind is added to the
    // failure messages.
    for (std::uint32_t kind : {std::uint32_t{CQoHatching::Line}, std::uint32_t{CQoHatching::AreaControl}}) {
        Drawing d;
        std::uint32_t hatching = 0;
        const std::uint32_t group = GroupedHatching(d, kind, &hatching);
        ASSERT_GT(hatching, 0u);
        CZuCvElemProcCtrl ctrl;
        ctrl.SetRemoveGroupArrange(0);
        ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
        // The group is walked as a node, so the replacement elements are written while it is open.
        ctrl.DoProc();
        CZuCvRecord gone;
        EXPECT_TRUE(d.ctrl.Read(d.dtb, hatching, &gone) < 0 || gone.IsDelete() != 0) << kind;
        CQoDtbRecord node;
        ASSERT_GE(d.ctrl.Read(d.dtb, group, &node), 0);
        struct Count {
            int plain = 0, hatchings = 0;
        } count;
        // Every level below the group.
        node.LoopChildLink(
            0x401,
            [](std::uint32_t, CQoDtbRecord* child, long c) {
                auto* n = reinterpret_cast<Count*>(c);
                // Deleted children may still be linked to the group and must not be counted.
                if (child->IsDelete() != 0) return 0;
                // A hatching is itself a node, so it is tested first; other nodes are not counted,
                // only the elements below them.
                if (child->IsNodeTypeHat() != 0) ++n->hatchings;
                else if (child->IsNodeType() == 0) ++n->plain;
                return 0;
            },
            reinterpret_cast<long>(&count));
        EXPECT_EQ(count.hatchings, 0) << kind;
        // The outline's four sides, and for the line hatching its lines; an area control
        // keeps only its outline, its fill's scan lines are not made.
        if (kind == CQoHatching::AreaControl)
            EXPECT_EQ(count.plain, 4);
        else
            EXPECT_GT(count.plain, 4);
    }
}

}  // namespace
