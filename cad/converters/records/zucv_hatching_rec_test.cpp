// Hatching records and hatch parameters: fill opacity, node names, the SXF form of line
// hatchings (as parameters and on a written hatching), and placements changed and back.
#include "cad/converters/records/zucv_hatching_rec.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

using records_testing::Bytes;
using records_testing::BytesOf;

// Builds a line hatching (kind 1) from lists of pitches and directions. nPitch and nAngle act as
// write index and as count at once, so both must start at zero, which the value-initialised p
// provides. Layer 7, colour number 5 and the base point (3, 4) come back in the checks of the SXF
// form.
_HatchParam LineParam(std::initializer_list<double> pitches, std::initializer_list<double> angles) {
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Layer = 7;
    p.Line.Attr = {1, 5, 2, 0, 0};
    p.Line.Base = {3, 4};
    for (double v : pitches) p.Line.Pitch[p.Line.nPitch++] = v;
    for (double v : angles) p.Line.Angle[p.Line.nAngle++] = v;
    return p;
}

// 50 percent is stored as 127, because 50 * 255 / 100 = 127.5 loses its fraction. Reading back
// gives 127 * 100 / 255 = 49.8, and only the rounding up restores the 50 that was set.
TEST(ZuCvDtHatchParam, FillOpacityInPercent) {
    CZuCvDtHatchParam fill;
    fill.Type = CQoHatching::Fill;
    ASSERT_EQ(fill.SetAlphaPercent(50), 1);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&fill)[66], 127);
    EXPECT_EQ(fill.GetAlphaPercent(), 50);
    ASSERT_EQ(fill.SetAlphaPercent(100), 1);
    EXPECT_EQ(fill.Fill.Transparency, 255);
    EXPECT_EQ(fill.GetAlphaPercent(), 100);
    EXPECT_EQ(fill.SetAlphaPercent(101), 0);
    EXPECT_EQ(fill.SetAlphaPercent(-1), 0);
    // 1 * 100 / 255 is about 0.39, which truncation would report as 0; rounded up, the smallest
    // non-zero opacity still reads as 1 percent.
    fill.Fill.Transparency = 1;
    EXPECT_EQ(fill.GetAlphaPercent(), 1);  // a fraction rounds up

    CZuCvDtHatchParam pattern;
    pattern.Type = CQoHatching::Pattern;
    EXPECT_EQ(pattern.SetAlphaPercent(50), 0);
    EXPECT_EQ(pattern.GetAlphaPercent(), 0);
}

TEST(ZuCvHatchingRec, NodeNames) {
    const struct {
        int kind;
        int ok;
        const char* name;
    } cases[] = {{0, 1, "BaseModule::Hatching::Fill"}, {1, 0, ""}, {2, 1, "BaseModule::Hatching::Pattern"},
                 {3, 1, "BaseModule::Hatching::Line2"}, {4, 0, ""}};
    for (const auto& c : cases) {
        // A fresh string for each kind: a refused kind must leave it empty, and a string shared
        // between passes would still hold the name of the kind before.
        CString name;
        EXPECT_EQ(CZuCvHatchingRec::MakeNodeName(c.kind, name), c.ok) << c.kind;
        EXPECT_EQ(name.str(), c.name) << c.kind;
    }
}

// Two directions times two pitches give four families, the most the SXF form holds. With scale 2
// each family repeats after (2 + 3) / 2 = 2.5, and the second line of a direction lies 2 / 2 = 1
// from the first.
TEST(ZuCvHatchingRec, LineHatchingParametersInSxfForm) {
    _HatchParam sxf{};
    ASSERT_EQ(CZuCvHatchingRec::MakeSxfLineParam(LineParam({2, 3}, {0, 90}), 2, &sxf), 1);
    EXPECT_EQ(sxf.Type, 3u);
    EXPECT_EQ(sxf.Option, 1u);
    EXPECT_EQ(sxf.Layer, 7u);
    EXPECT_EQ(sxf.SxfLine.Base.x, 3);  // the old base point moves to offset 55
    ASSERT_EQ(sxf.SxfLine.nLine, 4);
    // Offsets run at right angles to the family's direction: one unit to the left of 0 degrees is
    // (0, 1), and one unit to the left of 90 degrees is (-1, 0).
    const struct {
        double angle, x, y;
    } want[] = {{0, 0, 0}, {0, 0, 1}, {90, 0, 0}, {90, -1, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const _HatchSxfAttr& f = sxf.SxfLine.Line[k];
        EXPECT_EQ(f.Angle, want[k].angle);
        EXPECT_EQ(f.Pitch, 2.5);  // all pitches over the scale
        EXPECT_NEAR(f.Offset.x, want[k].x, 1e-12);
        EXPECT_NEAR(f.Offset.y, want[k].y, 1e-12);
        EXPECT_EQ(f.Attr.ColorNo, 5);
    }
    // Three pitches in two directions would need six families, so the conversion refuses. sxf is
    // passed to both refused calls and used again below, so a refusal must leave the earlier
    // result in it.
    EXPECT_EQ(CZuCvHatchingRec::MakeSxfLineParam(LineParam({2, 3, 4}, {0, 90}), 1, &sxf), 0);
    _HatchParam fill{};
    EXPECT_EQ(CZuCvHatchingRec::MakeSxfLineParam(fill, 1, &sxf), 0);

    // Re-expressed for another placement and back, the families are as they were.
    CZuCvDtHatchParam param(sxf);
    ArrangeParam a{}, b{};
    a.Zoom = {1, 1};
    b.Zoom = {2, 2};
    b.Angle = 30;
    const Bytes before = BytesOf(static_cast<const _HatchParam&>(param));
    // A move between equal placements must not disturb a single byte, so the whole parameter is
    // compared and not just its numbers within a tolerance.
    ASSERT_EQ(param.ZuCvMoveLook(&a, &a), 1);
    EXPECT_EQ(BytesOf(static_cast<const _HatchParam&>(param)), before);
    ASSERT_EQ(param.ZuCvMoveLook(&a, &b), 1);
    // Shows that the move really turned the families; without this a function that did nothing
    // would pass the round trip below.
    EXPECT_NE(param.SxfLine.Line[1].Angle, sxf.SxfLine.Line[1].Angle);
    ASSERT_EQ(param.ZuCvMoveLook(&b, &a), 1);
    for (int k = 0; k < 4; ++k) {
        // Angles are compared modulo 360, since the way there and back may end a full turn away,
        // as with 360 against 0. Pitch and offset have no such period and are compared directly.
        EXPECT_NEAR(std::remainder(param.SxfLine.Line[k].Angle - sxf.SxfLine.Line[k].Angle, 360.0), 0, 1e-9);
        EXPECT_NEAR(param.SxfLine.Line[k].Pitch, sxf.SxfLine.Line[k].Pitch, 1e-9);
        EXPECT_NEAR(param.SxfLine.Line[k].Offset.y, sxf.SxfLine.Line[k].Offset.y, 1e-9);
    }
}

// A square hatching written as a converter record into the standard database.
long WriteSquare(CZuCvFig& fig, const _HatchParam& param) {
    // The hatching is built detached, with loop and parameter in place before ZuCvWrite stores
    // them. The caller gets the number of the written node, or -1, and has to read the record
    // itself to work on it.
    CZuCvHatchingRec h;
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    h.SetParam(&param);
    return h.ZuCvWrite(fig.GetDtbCtrl(), fig.GetDtbCtrl()->FindName("STANDARD DTB"), 1);
}

// Runs both outcomes of the conversion: 2 pitches by 2 angles fit into four families and give an
// SXF hatching, while 3 by 2 make six and are resolved into a group of lines.
TEST(ZuCvHatchingRec, WrittenLineHatchingsBecomeSxfOrLines) {
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits);
        CZuCvFig fig;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const int dtb = ctrl->FindName("STANDARD DTB");
        const long no = WriteSquare(fig, fits ? LineParam({2, 3}, {0, 90}) : LineParam({2, 3, 4}, {0, 90}));
        ASSERT_GE(no, 0);
        CZuCvRecord node;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &node), 0);
        EXPECT_EQ(node.GetZuCvDataType(), 203);
        EXPECT_NE(node.FindSubExAttr(kZuCvHatchingSubEntityProc), nullptr);
        CZuCvHatchingRec h(&node);
        ASSERT_EQ(h.IsAttached(), 1);
        ASSERT_NE(h.GetLoopElemPtr(0, 0), nullptr);
        EXPECT_EQ(h.GetLoopElemPtr(0, 99), nullptr);
        EXPECT_EQ(h.GetLoopElemPtr(1, 0), nullptr);
        // Taken before the conversion, because the replacement is looked up as record count + 1; a
        // count taken afterwards would already include the new records.
        const std::uint32_t count = ctrl->GetPtr(dtb)->GetRecordCount();
        ASSERT_EQ(h.ConvertLineToSxfLine(), 1);

        CZuCvRecord old;
        // The old node is read again from the database under its old number: it stays readable
        // there and is only marked as deleted.
        ctrl->Read(dtb, static_cast<std::uint32_t>(no), &old);
        EXPECT_NE(old.IsDelete(), 0);
        CZuCvRecord made;
        ASSERT_GE(ctrl->Read(dtb, count + 1, &made), 0);
        EXPECT_NE(made.IsZuCvRecord(), 0);
        CZuCvHatchingRec result(&made);
        if (fits) {
            ASSERT_EQ(result.IsAttached(), 1);
            EXPECT_EQ(made.GetZuCvDataType(), 203);
            EXPECT_EQ(result.GetInfo()->Param.Type, 3u);
            EXPECT_EQ(result.GetInfo()->Param.SxfLine.nLine, 4);
        } else {
            EXPECT_EQ(result.IsAttached(), 0);  // a group of lines
            EXPECT_TRUE(made.IsNodeType());
        }
    }
    // A fill is no line hatching.
    CZuCvFig fig;
    // The zeroed parameter has Type 0, which is the fill kind, so the conversion has to answer 0
    // although the hatching is attached.
    _HatchParam fill{};
    const long no = WriteSquare(fig, fill);
    CZuCvRecord node;
    fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->FindName("STANDARD DTB"), static_cast<std::uint32_t>(no), &node);
    CZuCvHatchingRec h(&node);
    EXPECT_EQ(h.ConvertLineToSxfLine(), 0);
}

// Pins the byte layout that is stored. The family count sits at 71 and the families start at 75,
// each 39 bytes long: 7 of line attribute, then five doubles for pitch, angle and base point.
// Families therefore begin at 75, 114, 153 and 192, and moving or resizing a member breaks these
// offsets.
TEST(ZuCvDtHatchParam, StoredBytesOfFillAndSxfLineParameters) {
    static_assert(sizeof(CZuCvDtHatchParam) == 263);
    CZuCvDtHatchParam fill;
    fill.Type = CQoHatching::Fill;
    fill.SetAlphaPercent(50);
    const Bytes f = BytesOf(static_cast<const _HatchParam&>(fill));
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), records_testing::HexBytes("00 00 00 00"));
    EXPECT_EQ(f[66], 0x7F);

    _HatchParam sxf{};
    ASSERT_EQ(CZuCvHatchingRec::MakeSxfLineParam(LineParam({2, 3}, {0, 90}), 2, &sxf), 1);
    const Bytes b = BytesOf(sxf);
    const auto at = [&](std::size_t from, std::size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); };
    EXPECT_EQ(at(0, 4), records_testing::HexBytes("03 00 00 00"));
    EXPECT_EQ(at(71, 4), records_testing::HexBytes("04 00 00 00"));
    // Family 0 at 75: line attribute, pitch 2.5, angle 0, base (0, 0); family 1 at 114
    // has the base (0, 1).
    EXPECT_EQ(at(75, 39), records_testing::HexBytes("01 05 00 02 00 00 00 "
                                                    "00 00 00 00 00 00 04 40  00 00 00 00 00 00 00 00 "
                                                    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"));
    // Offset 31 within a family is the y of its base point: 7 attribute bytes, then pitch, angle
    // and x at 8 bytes each.
    EXPECT_EQ(at(114 + 31, 8), records_testing::HexBytes("00 00 00 00 00 00 F0 3F"));
    // Offset 15 is the angle, after 7 attribute bytes and the 8 of the pitch.
    EXPECT_EQ(at(153 + 15, 8), records_testing::HexBytes("00 00 00 00 00 80 56 40"));  // family 2: 90 degrees
}

TEST(ZuCvHatchingRec, AWrittenHatchingThroughTheFigureFile) {
    CZuCvFig fig;
    const long no = WriteSquare(fig, LineParam({2, 3}, {0, 90}));
    CZuCvRecord node;
    ASSERT_GE(fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->FindName("STANDARD DTB"), static_cast<std::uint32_t>(no), &node), 0);
    // The checks run on the record handed to the callback, not on node, so they show what survives
    // the way through the file.
    records_testing::ThroughFigureFile(node, [](CZuCvRecord& back) {
        EXPECT_EQ(back.GetZuCvDataType(), 203);
        EXPECT_NE(back.FindSubExAttr(kZuCvHatchingSubEntityProc), nullptr);
        CZuCvHatchingRec h(&back);
        ASSERT_EQ(h.IsAttached(), 1);
        EXPECT_EQ(h.GetInfo()->Param.Type, static_cast<std::uint32_t>(CQoHatching::Line));
        EXPECT_EQ(h.GetInfo()->Param.Line.nPitch, 2);
        // With -1 GetLoopCount answers the number of loops; with a loop index it answers the
        // number of elements in that loop.
        EXPECT_EQ(h.GetLoopCount(-1), 1);
    });
}

// Boundary edits on a stored hatching of one loop: a line (0,0)-(10,0), a polyline
// (10,0) (10,10) (5,12) (0,10) and a line (0,10)-(0,0).
class HatchingEdits : public ::testing::Test {
protected:
    // Each test starts from a newly written hatching, read back into node. The edits rebuild the
    // block held by node, so the tests look at node and the hatching attached to it, not at the
    // database.
    void SetUp() override {
        dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        CZuCvHatchingRec h;
        const DtLine bottom{{0, 0}, {10, 0}}, left{{0, 10}, {0, 0}};
        DPoint top[4] = {{10, 0}, {10, 10}, {5, 12}, {0, 10}};
        const DtPolyLine poly{4, top, 0};
        h.AddLoop(&bottom);
        h.AddLoop(&poly);
        h.AddLoop(&left);
        // A null element closes the loop that the three calls before it filled. The cast is needed
        // to pick the overload, as a bare nullptr would match the other pointer types too.
        h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        _HatchParam fill{};
        h.SetParam(&fill);
        const long no = h.ZuCvWrite(fig.GetDtbCtrl(), dtb, 1);
        ASSERT_GT(no, 0);
        ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &node), 0);
        // Clears condition bit 0x40, so that finding it set after an edit proves that the edit set
        // it.
        node.SetCondition(node.GetCondition() & ~0x40u);
    }
    // The kinds of the loop's elements in order.
    std::vector<int> Kinds(const CZuCvHatchingRec& h) {
        std::vector<int> out;
        // Relies on GetLoopElemPtr answering null past the last element; that null ends the walk.
        for (int e = 0; const DtElement* p = h.GetLoopElemPtr(0, e); ++e) out.push_back(p->Kind);
        return out;
    }
    std::vector<DPoint> Points(const CZuCvHatchingRec& h, int elem, int count) {
        std::vector<DPoint> out;
        for (int i = 0; i < count; ++i) out.push_back(h.GetLoopPolyLinePoint(0, elem, i));
        return out;
    }
    static void ExpectPoints(const std::vector<DPoint>& got, std::initializer_list<DPoint> want) {
        // The size check must stop the helper before got[i] is read beyond its end. It returns
        // from this helper only, and the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        std::size_t i = 0;
        for (const DPoint& w : want) {
            EXPECT_EQ(got[i].x, w.x) << i;
            EXPECT_EQ(got[i].y, w.y) << i;
            ++i;
        }
    }
    CZuCvFig fig;
    int dtb = -1;
    CZuCvRecord node;
};

TEST_F(HatchingEdits, PolylinePointsOfTheLoop) {
    CZuCvHatchingRec h(&node);
    ASSERT_EQ(h.IsAttached(), 1);
    // Kind 1 is a line, 6 a polyline head and 7 its continuation. The four points take a head and
    // one continuation, so the closing line has element index 3, not 2.
    EXPECT_EQ(Kinds(h), (std::vector<int>{1, 6, 7, 1}));
    ExpectPoints(Points(h, 1, 4), {{10, 0}, {10, 10}, {5, 12}, {0, 10}});
    const DPoint beyond = h.GetLoopPolyLinePoint(0, 1, 4);
    EXPECT_EQ(beyond.x, 0);
    EXPECT_EQ(beyond.y, 0);
    EXPECT_EQ(h.GetLoopPolyLinePoint(0, 0, 0).x, 0);  // a line is no polyline
}

TEST_F(HatchingEdits, InsertingVertices) {
    CZuCvHatchingRec h(&node);
    // A line becomes a polyline through the new point.
    ASSERT_EQ(h.InsertLoop(CDtPoint(5, -1), 0, 0, -1), 1);
    EXPECT_NE(node.GetCondition() & 0x40u, 0u);
    // Three points fit into the head alone, so the new polyline still takes one element and the
    // old one keeps index 1.
    EXPECT_EQ(Kinds(h), (std::vector<int>{6, 6, 7, 1}));
    ExpectPoints(Points(h, 0, 3), {{0, 0}, {5, -1}, {10, 0}});
    // Into the polyline after its point 2; a continuation element comes with 8 points.
    ASSERT_EQ(h.InsertLoop(CDtPoint(3, 12), 0, 1, 2), 1);
    ExpectPoints(Points(h, 1, 5), {{10, 0}, {10, 10}, {5, 12}, {3, 12}, {0, 10}});
    // Each insertion names the point added just before it, 3, then 4, then 5, so the new points
    // line up in front of the end point (0, 10).
    ASSERT_EQ(h.InsertLoop(CDtPoint(2, 11), 0, 1, 3), 1);
    ASSERT_EQ(h.InsertLoop(CDtPoint(1, 11), 0, 1, 4), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{6, 6, 7, 1}));  // 7 points: head and one more
    // The head holds 3 points and a continuation 4, so 7 points fill both elements and the eighth
    // needs a second continuation.
    ASSERT_EQ(h.InsertLoop(CDtPoint(0.5, 10.5), 0, 1, 5), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{6, 6, 7, 7, 1}));
    ExpectPoints(Points(h, 1, 8), {{10, 0}, {10, 10}, {5, 12}, {3, 12}, {2, 11}, {1, 11}, {0.5, 10.5}, {0, 10}});

    // Refusals: no such loop, element or point; a detached hatching.
    EXPECT_EQ(h.InsertLoop(CDtPoint(1, 1), 1, 0, -1), 0);
    EXPECT_EQ(h.InsertLoop(CDtPoint(1, 1), 0, 9, -1), 0);
    // Eight points have the indices 0 to 7, so 8 is the first one refused.
    EXPECT_EQ(h.InsertLoop(CDtPoint(1, 1), 0, 1, 8), 0);
    CZuCvHatchingRec alone;
    EXPECT_EQ(alone.InsertLoop(CDtPoint(1, 1), 0, 0, -1), 0);
    EXPECT_EQ(alone.DeleteLoop(0, 0, -1), 0);
}

TEST_F(HatchingEdits, DeletingElementsJoinsTheNextOne) {
    // The last element goes: the loop's first element starts where it started.
    CZuCvHatchingRec h(&node);
    // The element after the last is the first of the loop. Bottom therefore takes over the start
    // (0, 10) of the deleted line, and the boundary stays closed.
    ASSERT_EQ(h.DeleteLoop(0, 3, -1), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{1, 6, 7}));
    EXPECT_EQ(h.GetLoopElemPtr(0, 0)->Elem.Line.Start.x, 0);
    EXPECT_EQ(h.GetLoopElemPtr(0, 0)->Elem.Line.Start.y, 10);
    // The first line goes: the polyline starts at (0, 10).
    ASSERT_EQ(h.DeleteLoop(0, 0, -1), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{6, 7}));
    // The polyline now starts and ends at (0, 10), closing the loop by itself.
    ExpectPoints(Points(h, 0, 4), {{0, 10}, {10, 10}, {5, 12}, {0, 10}});
}

TEST_F(HatchingEdits, DeletingPolylinePoints) {
    CZuCvHatchingRec h(&node);
    // A middle point: the rest move down and the continuation goes.
    ASSERT_EQ(h.DeleteLoop(0, 1, 2), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{1, 6, 1}));
    ExpectPoints(Points(h, 1, 3), {{10, 0}, {10, 10}, {0, 10}});
    // The last point: the next line starts at the new last point.
    ASSERT_EQ(h.DeleteLoop(0, 1, 2), 1);
    ExpectPoints(Points(h, 1, 2), {{10, 0}, {10, 10}});
    EXPECT_EQ(h.GetLoopElemPtr(0, 2)->Elem.Line.Start.x, 10);
    EXPECT_EQ(h.GetLoopElemPtr(0, 2)->Elem.Line.Start.y, 10);
    // Two points left: the polyline goes whole and the next line starts at its first.
    ASSERT_EQ(h.DeleteLoop(0, 1, 0), 1);
    EXPECT_EQ(Kinds(h), (std::vector<int>{1, 1}));
    EXPECT_EQ(h.GetLoopElemPtr(0, 1)->Elem.Line.Start.x, 10);
    EXPECT_EQ(h.GetLoopElemPtr(0, 1)->Elem.Line.Start.y, 0);
}

// The second side is 0.001 long, below the tolerance of 0.01, while the others are about 10. The
// hatching is never written, so merging works on a detached one, unlike InsertLoop and DeleteLoop.
TEST(ZuCvHatchingRec, ShortBoundaryPartsMergedAway) {
    CZuCvHatchingRec h;
    const DtLine sides[] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 0.001}}, {{10, 0.001}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
    for (const DtLine& l : sides) h.AddLoop(&l);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    ASSERT_EQ(h.GetLoopCount(0), 5);
    ASSERT_EQ(h.OptimizeShortLengthLineAndArc(0.01), 1);
    ASSERT_EQ(h.GetLoopCount(-1), 1);
    EXPECT_LT(h.GetLoopCount(0), 5);
}

}  // namespace

// A child process whose standard check fails the pattern line width and records the
// amendments it is asked for.
struct PatternChildCheck : CZuCvCustomStdCheckEntityProc {
    // Returning 0 reports a failed check, which the loop callback turns into the error of its
    // data. The record is kept so the test can see which child was asked.
    int CheckPatternLineWidth(CZuCvCheckPatternData* data) override {
        checked = data->GetDtbRec();
        return 0;
    }
    int AmendLineColor(CZuCvStdCheckItemGroup* group) override {
        amendedColour = group->GetAmendLineColor();
        amended = group->GetDtbRecord();
        return 1;
    }
    CQoDtbRecord* checked = nullptr;
    CQoDtbRecord* amended = nullptr;
    // Starts at -1, so a colour of 6 can only come from an amendment that was really called.
    int amendedColour = -1;
};
// One instance lives for the whole run: the entity process hands out its address and the test
// reads the recorded values from the same object.
PatternChildCheck& ChildCheck() {
    static PatternChildCheck check;
    return check;
}
class CTestPatternChildProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestPatternChildProc)

public:
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override { return &ChildCheck(); }
};
VT_IMPLEMENT_DYNCREATE(CTestPatternChildProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_patternChildProc(VT_RUNTIME_CLASS(CTestPatternChildProc));

namespace {

TEST(ZuCvHatchingRec, PatternChildrenCheckedAndAmendedInTheDataMode) {
    CZuCvRecord child;
    const DtLine l{{0, 0}, {1, 0}};
    child.SetDtLine(&l);
    // Names the process class by string, so the text must match the class registered above. plain
    // gets no process and stands for a child with nothing to check.
    child.SetEntityProc("CTestPatternChildProc", "x", 1);
    CZuCvRecord plain;
    plain.SetDtLine(&l);

    CZuCvCheckPatternData check;
    // PatternChildCheck overrides the width check only, so line style falls to the base class,
    // which passes.
    check.SetMode(0);  // line style: passes
    EXPECT_EQ(CZuCvHatchingRec::PatternCheckLoopFunc(0, &child, reinterpret_cast<long>(&check)), 0);
    EXPECT_EQ(check.GetError(), 0);
    check.SetMode(1);
    EXPECT_EQ(CZuCvHatchingRec::PatternCheckLoopFunc(0, &child, reinterpret_cast<long>(&check)), 0);
    EXPECT_EQ(check.GetError(), 1);
    EXPECT_EQ(ChildCheck().checked, &child);
    // Cleared first, so that the 0 after the plain child shows that it raised no error of its own.
    check.SetError(0);
    EXPECT_EQ(CZuCvHatchingRec::PatternCheckLoopFunc(0, &plain, reinterpret_cast<long>(&check)), 0);
    EXPECT_EQ(check.GetError(), 0);  // no check process: nothing to check

    CZuCvAmendPatternData amend;
    // Mode 2 selects the line colour; the 6 set on the data must reach the child's process through
    // the item group, together with the child record.
    amend.SetMode(2);
    amend.SetLineColorNo(6);
    EXPECT_EQ(CZuCvHatchingRec::PatternAmendLoopFunc(0, &child, reinterpret_cast<long>(&amend)), 0);
    EXPECT_EQ(ChildCheck().amendedColour, 6);
    EXPECT_EQ(ChildCheck().amended, &child);
}

}  // namespace
