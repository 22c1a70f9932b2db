/*
 * Tests the arc and point processes of the entity library: validity, extents, explanation texts,
 * property groups, colour amendment, drawing and SXF conversion. Processes are fetched from the
 * registry by name, so the library must be attached, and they work on records that the helpers
 * build. The fixture's records are stored in a figure and can be read back from its database,
 * while the marker tests draw unstored records on a recording figure and look at the calls or the
 * pixels. Several expected sizes rest on one rule: a marker measures 2.5 times its scale factor.
 */
#include <cmath>
#include <cstring>

#include "cad/converters/entities/ent_arc_proc.h"
#include "cad/converters/entities/ent_point_proc.h"
#include "cad/converters/entities/ent_testing.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

// Adds record builders to the figure fixture. Both return the record that Stored gives back, whose
// element number the tests use to read the database again.
class ArcPointTest : public EntFigTest {
protected:
    CZuCvArcRec Arc(DtArc arc) {
        CZuCvArcRec rec;
        rec.InitZuCvRecord();
        rec.SetDtArc(&arc);
        return Stored(rec);
    }

    CZuCvPointRec Point(DPoint p, int style, double scale, double angle = 0) {
        CZuCvPointRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPoint(&p);
        rec.SetPointStyle(style);
        ZuCvExPntAttr data{};
        // The attributes are read, changed and written back, so whatever else the record holds in
        // them is kept. The data starts zeroed in case the record has none yet.
        rec.GetZuCvPointData(&data);
        data.Scale = scale;
        data.Angle = angle;
        rec.SetZuCvPointData(&data);
        return Stored(rec);
    }

};

TEST_F(ArcPointTest, ArcCodesValidityBalanceAndPassMoves) {
    auto* proc = Registered<CZuCvArcEntityProc>("CZuCvArcEntityProc");
    auto* sub = Registered<CZuCvArcSubEntityProc>("CZuCvArcSubEntityProc");
    ASSERT_NE(proc, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(proc->GetZuCvDType(), 5);
    EXPECT_EQ(proc->GetEType(), 4);
    EXPECT_STREQ(proc->GetName(nullptr), "円・円弧");
    // The element process must lead to the very instance that the registry returns by name, not to
    // a second one.
    EXPECT_EQ(proc->GetZuCvSubEntityProc(nullptr), sub);

    // The arc's values are centre, radius, start and end angle in degrees, and condition bits: a
    // counterclockwise quarter from (10, 0) to (0, 10).
    CZuCvArcRec quarter = Arc({{0, 0}, 10, 0, 90, 0});
    EXPECT_EQ(proc->IsValid(&quarter), 1);
    CZuCvArcRec tiny = Arc({{0, 0}, 1e-8, 0, 90, 0});
    // A radius of 1e-8 counts as no arc at all.
    EXPECT_EQ(proc->IsValid(&tiny), 0);

    DPoint balance{};
    ASSERT_EQ(proc->GetBalancePoint(&quarter, &balance), 1);
    // The balance point of an open arc is the mean of its start, end and middle points: (10 + 0 +
    // 7.071) / 3 = 5.690 in both x and y. A full circle has no ends to average and gives its
    // centre.
    const double m = 10 / std::sqrt(2.0);
    EXPECT_NEAR(balance.x, (10 + 0 + m) / 3, 1e-9);
    EXPECT_NEAR(balance.y, (0 + 10 + m) / 3, 1e-9);
    CZuCvArcRec circle = Arc({{3, 4}, 5, 0, 360, kDtFull});
    ASSERT_EQ(proc->GetBalancePoint(&circle, &balance), 1);
    EXPECT_DOUBLE_EQ(balance.x, 3);
    EXPECT_DOUBLE_EQ(balance.y, 4);

    const DPoint start{10, 0}, end{0, 10}, elsewhere{7, 7};
    // The answer is 0 when both points are ends of the arc, in either order or the same end twice,
    // and 1 as soon as one of them is not an end.
    EXPECT_EQ(sub->CanMovePass(&quarter, &start, &end), 0);
    EXPECT_EQ(sub->CanMovePass(&quarter, &end, &start), 0);
    EXPECT_EQ(sub->CanMovePass(&quarter, &start, &elsewhere), 1);
    EXPECT_EQ(sub->CanMovePass(&quarter, &start, &start), 0);
    const DPoint onCircle{8, 4};
    // A full circle has no ends, so lying on it is enough. (7, 7) is 4 and 3 away from the centre
    // (3, 4), thus at the radius 5, although it was no match for the quarter arc above.
    EXPECT_EQ(sub->CanMovePass(&circle, &onCircle, &elsewhere), 0);

    ZuCvExpFigure format{};
    CString text;
    ASSERT_EQ(proc->GetExplanation(&quarter, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "半径 10mm");
}

TEST_F(ArcPointTest, ArcGroupAppliesGeometryAndDirection) {
    auto* prop = Registered<CZuCvArcPropertyEntityProc>("CZuCvArcPropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CZuCvArcRec rec = Arc({{0, 0}, 10, 0, 90, 0});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(50400);
    ASSERT_GE(at, 0);
    const int ids[] = {50401, 50402, 50403, 50404, 50405, 50406, 50407};
    // The seven items must follow their group heading without a gap, because the rest of the test
    // reaches them by offset: at + 4 is 50404, the radius, and at + 7 is 50407, the direction.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(block.GetAt(at + 1 + i)->m_nKind, ids[i]);
    EXPECT_STREQ(block.GetAt(at + 7)->m_strChoice.GetString(), "反時計回り\n時計回り");
    double lower = -1;
    int lowerMode = 0;
    // The upper limit is not wanted here, so its two pointers are null.
    block.GetAt(at + 4)->GetLimit(&lower, &lowerMode, nullptr, nullptr);
    EXPECT_EQ(lowerMode, 1);

    block.GetAt(at + 4)->SetValue(20.0);
    // The value is an index into the newline-separated choices, so 1 picks the second, clockwise.
    block.GetAt(at + 7)->SetValue(1);
    ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
    CZuCvRecord stored;
    // Reading a fresh record by element number shows that the change reached the database and not
    // just the record in hand.
    fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &stored);
    DtArc arc{};
    stored.GetDtArc(&arc);
    EXPECT_DOUBLE_EQ(arc.R, 20);
    // Only the direction bit is compared, as other condition bits may be set beside it.
    EXPECT_EQ(arc.Condition & kDtClockwise, kDtClockwise);
}

TEST_F(ArcPointTest, PointAttributeGroupMergesAcrossRecords) {
    auto* prop = Registered<CZuCvPointPropertyEntityProc>("CZuCvPointPropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    // The two points differ in position and style but share scale 2 and angle 30, so among the
    // attribute items only the style may lose its value.
    CZuCvPointRec a = Point({1, 2}, 17, 2.0, 30);
    CZuCvPointRec b = Point({5, 6}, 18, 2.0, 30);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&a, &block), 1);
    ASSERT_GE(block.FindItemKind(50000), 0);
    ASSERT_EQ(prop->DoProperty(&b, &block), 1);
    // Running a second record through the same block merges it with the first: a group that makes
    // sense for one record alone is taken out, and an item on which the records disagree stays but
    // has no value.
    EXPECT_LT(block.FindItemKind(50000), 0);  // the geometry group is one record's
    const int at = block.FindItemKind(10100);
    ASSERT_GE(at, 0);
    EXPECT_EQ(block.GetAt(at)->m_nHasValue, 1);
    EXPECT_EQ(block.GetItem(10101)->m_nHasValue, 0);  // the styles differ
    for (int id : {10102, 10103, 10104, 10105}) EXPECT_EQ(block.GetItem(id)->m_nHasValue, 1) << id;
}

TEST_F(ArcPointTest, PointExtentRotationAndExplanation) {
    auto* proc = Registered<CZuCvPointEntityProc>("CZuCvPointEntityProc");
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->GetZuCvDType(), 1);
    EXPECT_EQ(proc->GetEType(), 1);
    // The extent is 2.5 times the factor, so 4 gives 10. Styles 16 and 19 ignore the factor and
    // stay at 2.5, and a factor of 0 falls back to a fixed extent, so that the point still has an
    // area.
    const struct {
        int style;
        double scale, extent;
    } cases[] = {
        {16, 4.0, 2.5},  // the view's own marker: the factor counts as 1
        {19, 4.0, 2.5},
        {17, 4.0, 10.0},
        {17, 0.0, 1.0},  // no size: an extent of 1
    };
    for (const auto& c : cases) {
        CZuCvPointRec rec = Point({10, 10}, c.style, c.scale);
        // The rectangle starts inside out, with its minimum above its maximum, so the first extent
        // merged into it replaces both corners.
        DRect rect{{1e300, 1e300}, {-1e300, -1e300}};
        ASSERT_EQ(proc->GetMaxRect(&rec, nullptr, 0, nullptr, &rect), 1);
        EXPECT_NEAR(rect.Max.x - rect.Min.x, c.extent, 1e-9) << c.style << " " << c.scale;
    }

    CZuCvPointRec rec = Point({1, 0}, 17, 1.0, 10);
    const DPoint origin{0, 0};
    ASSERT_EQ(proc->RoteRecord(&rec, &origin, 25), 1);
    ZuCvExPntAttr data{};
    ASSERT_EQ(rec.GetZuCvPointData(&data), 1);
    // The turn is added to the marker's own angle, 10 + 25, besides moving the point.
    EXPECT_DOUBLE_EQ(data.Angle, 35);
    CZuCvRecord plain;
    // A record that is no converter point is refused.
    EXPECT_EQ(proc->RoteRecord(&plain, &origin, 25), 0);
    // A converter point without its point data turns too, its angle starting from 0.
    CZuCvPointRec bare;
    bare.InitZuCvRecord();
    const DPoint east{1, 0};
    bare.SetDtPoint(&east);
    bare.SetZuCvEntityProc(kZuCvPointEntityProc, nullptr, 0);
    // These two checks pin the state under test: the process name alone makes it a converter
    // point, while the attribute data is still absent.
    ASSERT_EQ(bare.IsZuCvPointRec(), 1);
    ASSERT_EQ(bare.GetZuCvPointData(&data), 0);
    ASSERT_EQ(proc->RoteRecord(&bare, &origin, 90), 1);
    DPoint turned{};
    ASSERT_NE(bare.GetDtPoint(&turned), 0);
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // The turn has to create the missing data, with 0 + 90 as its angle.
    ASSERT_EQ(CZuCvPointRec(bare).GetZuCvPointData(&data), 1);
    EXPECT_DOUBLE_EQ(data.Angle, 90);

    ZuCvExpFigure format{};
    // With Data[0] at 1 the text has one decimal. 1.25 is exact in binary, so the expected 1.3
    // shows that halves round away from zero; rounding halves to even would give 1.2.
    format.Data[0] = 1;
    CString text;
    CZuCvPointRec at = Point({1.25, 3.5}, 17, 1.0);
    ASSERT_EQ(proc->GetExplanation(&at, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "X 1.3, Y 3.5");
    // The fifth argument set to 1 swaps the two coordinates behind the X and Y labels, as the same
    // point now reads 3.5 first.
    ASSERT_EQ(proc->GetExplanation(&at, format, format, 0, 1, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "X 3.5, Y 1.3");
}

TEST_F(ArcPointTest, PointColourAmendOffChangesNothingAndSaysSo) {
    auto* check = Registered<CZuCvPointStdCheckEntityProc>("CZuCvPointStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvPointRec rec = Point({0, 0}, 17, 1.0);
    rec.SetColorNo(5);
    CZuCvStdAutoAmendSet amend;
    // Colour 2 is offered as the replacement below, but with the switch at 0 the record must keep
    // colour 5 and the return value must report no change. The record and the switches are passed
    // by address and have to outlive the group.
    amend.SetColorAmend(0);
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdAutoAmendSet(&amend);
    group.SetAmendLineColor(2);
    EXPECT_EQ(check->AmendPointColor(&group), 0);
    EXPECT_EQ(rec.GetColorNo(), 5);
}

}  // namespace

namespace {

using cad::kernel::view::testing::RecordingFigure;

// A converter point of the style and size factor on the figure, not stored.
CZuCvPointRec Marker(int style, DPoint at, double scale, CQoFig* fig) {
    CZuCvPointRec rec;
    rec.InitZuCvRecord();
    rec.SetDtPoint(&at);
    rec.SetPointStyle(style);
    ZuCvExPntAttr data{};
    rec.GetZuCvPointData(&data);
    data.Scale = scale;
    rec.SetZuCvPointData(&data);
    rec.SetFig(fig);
    return rec;
}

TEST(PointMarkers, StylesSixteenToTwentyFourDrawTheirShapes) {
    auto* proc = Registered<CZuCvPointEntityProc>("CZuCvPointEntityProc");
    ASSERT_NE(proc, nullptr);
    RecordingFigure r;
    r.AddLayer(0, "0");
    const struct {
        int style;
        int lines, arcs, polys, points;
    } cases[] = {
        {16, 0, 0, 0, 1}, {17, 3, 0, 0, 0}, {18, 0, 1, 0, 0}, {19, 0, 0, 0, 1}, {20, 2, 0, 0, 0},
        {21, 0, 0, 1, 0}, {22, 0, 0, 1, 0}, {23, 2, 0, 0, 0}, {24, 2, 0, 1, 0},
    };
    // The expected counts tell the shapes apart: the star is three lines, the plus and the cross
    // are two each, and style 24 is a polyline with two lines inside.
    for (const auto& c : cases) {
        CZuCvPointRec rec = Marker(c.style, {100, 100}, 4, &r.fig);
        // The recorder keeps adding calls, so it is emptied for each style; otherwise the counts
        // would run on and calls[0] would belong to an earlier marker.
        r.view->calls.clear();
        ASSERT_EQ(proc->DrawElem(&rec, &r.fig.viewCtrl, 2), 1) << c.style;
        EXPECT_EQ(r.view->Count('L'), c.lines) << c.style;
        // The circle may be recorded as an arc or as an ellipse, and either will do.
        EXPECT_EQ(r.view->Count('A') + r.view->Count('E'), c.arcs) << c.style;
        EXPECT_EQ(r.view->Count('P'), c.polys) << c.style;
        EXPECT_EQ(r.view->Count('D'), c.points) << c.style;
        if (c.style == 17) {
            // length d = 2.5 x 4 through the point
            const auto& l = r.view->calls[0];
            EXPECT_NEAR(std::hypot(l.a - l.x, l.b - l.y), 10, 1e-9);
        }
        // The triangle is one polyline call with three points.
        if (c.style == 22) { EXPECT_EQ(r.view->calls[0].count, 3); }
    }

    // Too small a marker, or a style of the kernel's: the process draws nothing.
    CZuCvPointRec tiny = Marker(17, {0, 0}, 0.00004, &r.fig);
    // The view's arrangement is saved to show that a draw which gives up early leaves it as it
    // found it. A changed one would carry over to whatever is drawn next.
    ArrangeParam before{};
    r.fig.viewCtrl.GetArrangeParam(&before);
    // The size would be 2.5 x 0.00004 = 0.0001, too small to draw. The 0 tells the caller that
    // nothing was drawn.
    EXPECT_EQ(proc->DrawElem(&tiny, &r.fig.viewCtrl, 2), 0);
    ArrangeParam after{};
    r.fig.viewCtrl.GetArrangeParam(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    tiny.SetPointStyle(3);
    EXPECT_EQ(proc->DrawElem(&tiny, &r.fig.viewCtrl, 2), 0);
}

}  // namespace

namespace {

// The markers as they land in pixels, styles 16 to 24 at size factor 4 (d = 10 pixels):
// the view's own marker, the star, circle, kernel point, plus, square, triangle, cross and
// square with a plus.
TEST(PointMarkers, GoldenImages) {
    auto* proc = Registered<CZuCvPointEntityProc>("CZuCvPointEntityProc");
    ASSERT_NE(proc, nullptr);
    // Each image has 20 rows of 20 characters, top row first, with # for a drawn pixel. A side of
    // 10 covers 11 pixels because both ends are drawn: the plus runs from column 5 to column 15.
    // The triangle reaches 7 rows above the point but 3 below, as the point is its centroid and
    // not its mid-height. The round shapes are slightly uneven, so a change in how curves are
    // turned into pixels fails here even if the geometry is right.
    const struct {
        int style;
        const char* image;
    } cases[] = {
        {21,
         "....................\n....................\n....................\n....................\n"
         "....................\n.....###########....\n.....#.........#....\n.....#.........#....\n"
         ".....#.........#....\n.....#.........#....\n.....#.........#....\n.....#.........#....\n"
         ".....#.........#....\n.....#.........#....\n.....#.........#....\n.....###########....\n"
         "....................\n....................\n....................\n....................\n"},
        {17,
         "....................\n....................\n....................\n....................\n"
         "....................\n..........#.........\n..........#.........\n......##..#...#.....\n"
         "........#.#.##......\n.........###........\n.........###........\n........#.#.##......\n"
         "......##..#...#.....\n..........#.........\n..........#.........\n..........#.........\n"
         "....................\n....................\n....................\n....................\n"},
        {16,
         "....................\n....................\n....................\n....................\n"
         "....................\n....................\n....................\n.........####.......\n"
         "........#...#.......\n.......#.....#......\n.......#.....#......\n.......#.....#......\n"
         "........#...#.......\n........####........\n....................\n....................\n"
         "....................\n....................\n....................\n....................\n"},
        {18,
         "....................\n....................\n....................\n....................\n"
         "....................\n.......######.......\n......#......##.....\n......#........#....\n"
         ".....#.........#....\n.....#.........#....\n.....#.........#....\n.....#.........#....\n"
         ".....#.........#....\n.....#........#.....\n......##......#.....\n........######......\n"
         "....................\n....................\n....................\n....................\n"},
        {19,
         "....................\n....................\n....................\n....................\n"
         "....................\n....................\n....................\n....................\n"
         "....................\n.........###........\n.........###........\n.........###........\n"
         "....................\n....................\n....................\n....................\n"
         "....................\n....................\n....................\n....................\n"},
        {20,
         "....................\n....................\n....................\n....................\n"
         "....................\n..........#.........\n..........#.........\n..........#.........\n"
         "..........#.........\n..........#.........\n.....###########....\n..........#.........\n"
         "..........#.........\n..........#.........\n..........#.........\n..........#.........\n"
         "....................\n....................\n....................\n....................\n"},
        {22,
         "....................\n....................\n....................\n..........#.........\n"
         ".........##.........\n.........#.#........\n........#...#.......\n........#...#.......\n"
         ".......#.....#......\n......#......#......\n......#.......#.....\n.....#.........#....\n"
         ".....#.........#....\n....#############...\n....................\n....................\n"
         "....................\n....................\n....................\n....................\n"},
        {23,
         "....................\n....................\n....................\n....................\n"
         "....................\n....................\n......#.......#.....\n.......#.....#......\n"
         "........#...#.......\n.........#.#........\n..........#.........\n.........#.#........\n"
         "........#...#.......\n.......#.....#......\n......#.......#.....\n....................\n"
         "....................\n....................\n....................\n....................\n"},
        {24,
         "....................\n....................\n....................\n....................\n"
         "....................\n.....###########....\n.....#....#....#....\n.....#....#....#....\n"
         ".....#....#....#....\n.....#....#....#....\n.....###########....\n.....#....#....#....\n"
         ".....#....#....#....\n.....#....#....#....\n.....#....#....#....\n.....###########....\n"
         "....................\n....................\n....................\n....................\n"},
    };
    for (const auto& c : cases) {
        // The view is 20 units wide for a picture of 20 pixels, so one unit is one pixel and (10,
        // 10) is the middle. A new figure for each style keeps the pixels of the last one out.
        RecordingFigure r(DRect{{0, 0}, {20, 20}});
        r.AddLayer(0, "0");
        CZuCvPointRec rec = Marker(c.style, {10, 10}, 4, &r.fig);
        ASSERT_EQ(r.fig.viewCtrl.DrawBegin(0, r.dc.dc, 0), 1);
        ASSERT_EQ(proc->DrawElem(&rec, &r.fig.viewCtrl, 0), 1);
        // The drawing is ended before the pixels are read, so that the picture is complete.
        r.fig.viewCtrl.DrawEnd();
        // Corners 0 and width - 1 take in the whole canvas, so a stray pixel far from the marker
        // fails the comparison too.
        EXPECT_EQ(r.dc.Picture(0, 0, r.dc.width - 1, r.dc.height - 1, 0xFF0000), c.image) << c.style;
    }
}

}  // namespace

namespace {

TEST_F(ArcPointTest, SxfConversionGivesThePointItsMarkerForm) {
    auto* proc = Registered<CZuCvPointEntityProc>("CZuCvPointEntityProc");
    ASSERT_NE(proc, nullptr);
    CQoConverter* sfc = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, "x.sfc");
    // The SFC converter is registered elsewhere, so a test program without it skips this test and
    // does not fail.
    if (sfc == nullptr) GTEST_SKIP() << "no SFC converter registered";
    CZuCvPointRec rec = Point({3, 4}, 18, 2.0, -30);
    // The record is converted in place: the marker object below reads its values from the same
    // rec.
    proc->OnFigConvert(&rec, sfc, "x.sfc");
    CZuCvSxfMarker marker;
    ASSERT_NE(marker.Attach(&rec), 0);
    ASSERT_NE(marker.IsMarker(), 0);
    // The angle comes back in the range from 0 to 360: -30 + 360 = 330. The scale and the position
    // pass through unchanged.
    EXPECT_DOUBLE_EQ(marker.GetAngle(), 330);
    EXPECT_DOUBLE_EQ(marker.GetScale(), 2.0);
    EXPECT_DOUBLE_EQ(marker.GetBase().x, 3);
    // Detach hands the object over without releasing it, so the reference must be released here or
    // it would leak.
    if (platform::com::IDispatch* object = marker.Detach()) object->Release();
}

}  // namespace
