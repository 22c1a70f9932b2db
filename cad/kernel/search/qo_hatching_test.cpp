// The hatching: its stored block against the layout's offsets, loops, nodes written and
// read back through the stored databases and a figure file, damaged blocks, the first layout, and the
// inside test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;

// The bytes are copied, so a value can go to an offset its type would not be aligned at, such as a
// double at 66. The type argument sets how many bytes are written, so each call names it or passes
// a value of exactly that type. There is no range check: at + sizeof v must not pass the end of b.
template <class T>
void Put(Bytes& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Gives the tests one line hatching with a different value in nearly every field, so that a
// swapped offset shows up in a comparison. The colour 300 does not fit in one byte and therefore
// also tests that the field is 16 bits wide. The line part is filled in a local and copied in as
// raw bytes, since its doubles lie at odd offsets in the stored layout.
_HatchParam LineParam() {
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Layer = 1;
    _HatchLine l{};
    l.Attr.Pen = 2;
    l.Attr.ColorNo = 300;
    l.Attr.Style = 4;
    l.Base = DPoint{1, 2};
    l.nPitch = 2;
    l.Pitch[0] = 1;
    l.Pitch[1] = 3;
    l.nAngle = 1;
    l.Angle[0] = 45;
    std::memcpy(&p.Line, &l, sizeof l);
    return p;
}

// Returns a copy of the block that CreateInfo packs, so a test can compare or damage it freely.
// The caller of CreateInfo owns the returned memory and has to release it as an array of bytes,
// not as a _HatchInfo; that is why the pointer is cast back before delete[].
Bytes BlockOf(const CQoHatching& h) {
    int size = 0;
    _HatchInfo* info = h.CreateInfo(&size);
    const auto* p = reinterpret_cast<const std::uint8_t*>(info);
    Bytes b(p, p + size);
    delete[] reinterpret_cast<std::uint8_t*>(info);
    return b;
}

// Compares the packed block byte by byte with one written from plain offsets, without using the
// structs. A changed field order, width or padding therefore fails here even if writing and
// reading still agree with each other. Such a change would make stored hatchings unreadable.
TEST(HatchingBlock, EqualsTheLayoutPackedByOffsets) {
    CQoHatching h;
    const _HatchParam param = LineParam();
    h.SetParam(&param);
    const DRect square{{0, 0}, {10, 5}};
    h.AddLoop(&square);
    const _HatchAttr boundary{5, 0x0102, 6, 0, 0};
    // There is one loop, so index -1 has to reach loop 0, and its attribute is expected from
    // offset 351 on.
    h.SetLoopAttr(-1, &boundary, 1);

    // The header takes 343 bytes, the single loop record 47 and the four elements 68 each: 343 +
    // 47 + 272 = 662. The buffer starts as zeros, so each byte not set below is also checked to be
    // zero in the result.
    Bytes want(343 + 47 + 4 * 68, 0);
    Put<std::uint32_t>(want, 0, 0x2ffff);
    Put<std::uint32_t>(want, 4, 1);   // Type
    Put<std::uint32_t>(want, 12, 1);  // Layer
    want[55 + 4] = 2;                 // line Attr.Pen
    Put<std::uint16_t>(want, 55 + 5, 300);
    want[55 + 7] = 4;
    Put<double>(want, 55 + 11, 1.0);  // Base
    Put<double>(want, 55 + 19, 2.0);
    Put<std::int32_t>(want, 55 + 27, 2);  // nPitch
    Put<double>(want, 55 + 31, 1.0);
    Put<double>(want, 55 + 39, 3.0);
    Put<std::int32_t>(want, 55 + 63, 1);  // nAngle
    Put<double>(want, 55 + 67, 45.0);
    const double area[4] = {0, 0, 10, 5};
    // The area is the rectangle around the loops: four doubles from 267 to 298, directly before
    // the loop count at 299.
    for (int i = 0; i < 4; ++i) Put<double>(want, 267 + 8 * i, area[i]);
    Put<std::int32_t>(want, 299, 1);
    Put<std::uint32_t>(want, 343, 1);   // loop Option
    Put<std::int32_t>(want, 347, 4);    // nElem
    want[351] = 5;
    Put<std::uint16_t>(want, 352, 0x0102);
    want[354] = 6;
    // The rectangle is stored as four lines that start at its lower left corner and go up the left
    // side first, each beginning where the one before ended.
    const double lines[4][4] = {{0, 0, 0, 5}, {0, 5, 10, 5}, {10, 5, 10, 0}, {10, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        // The elements follow the loop record at 343 + 47 = 390, so they start at 390, 458, 526
        // and 594. A line uses 4 bytes of kind and 32 of coordinates; the other 32 bytes of its 68
        // have to stay zero.
        const std::size_t at = 390 + 68 * static_cast<std::size_t>(i);
        Put<std::int32_t>(want, at, 1);
        for (int k = 0; k < 4; ++k) Put<double>(want, at + 4 + 8 * k, lines[i][k]);
    }
    const Bytes got = BlockOf(h);
    // This has to stop the test on failure, because the loop below indexes want by the size of
    // got.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "offset " << i;
}

// Checks how many elements a polyline takes, how a loop is ended and how loop indexes move after a
// removal.
TEST(HatchingLoops, ChunksClosingAndRemoval) {
    struct Case {
        int points;
        int elements;
    };
    // The first element of a polyline holds 3 points and each further one 4. So 3 points need 1
    // element, 4 and 7 need 2, and 8 need 3 (3 + 4 + 1).
    for (const Case c : {Case{3, 1}, Case{4, 2}, Case{7, 2}, Case{8, 3}}) {
        std::vector<DPoint> pts;
        for (int i = 0; i < c.points; ++i) pts.push_back(DPoint{double(i), double(i * i)});
        // The polyline refers to the points in pts, so the vector has to be complete and stay
        // unchanged until AddLoop has taken them.
        const DtPolyLine pl{c.points, pts.data(), 0};
        CQoHatching h;
        ASSERT_EQ(h.AddLoop(&pl), 1);
        // A null element ends the loop being built. The second call has nothing to end and must
        // not leave an empty loop, so the count below stays 1. Ending an open polyline also adds
        // no element of its own.
        h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        EXPECT_EQ(h.GetLoopCount(-1), 1) << c.points;
        EXPECT_EQ(h.GetLoopCount(0), c.elements) << c.points;
        // The points are (i, i * i), so the highest y belongs to the last one: 8 points give 7 * 7
        // = 49. This shows that points stored in the continuation elements count towards the area
        // too.
        EXPECT_EQ(h.GetInfo()->Area.Max.y, double((c.points - 1) * (c.points - 1)));
    }
    CQoHatching h;
    // GetLoopCount answers two questions: with -1 it gives the number of loops, otherwise the
    // number of elements in that loop. An index with no loop gives -1, which differs from a count
    // of 0.
    EXPECT_EQ(h.GetLoopCount(-1), 0);
    const DtLine one{{0, 0}, {1, 0}};
    h.AddLoop(&one);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const DRect r{{0, 0}, {2, 2}};
    h.AddLoop(&r);
    EXPECT_EQ(h.GetLoopCount(5), -1);
    // Removing the loop with the single line moves the rectangle from index 1 to 0, so index 0 now
    // reports 4 elements. Loop indexes kept from before a removal no longer fit.
    h.RemoveLoop(0, 0);
    EXPECT_EQ(h.GetLoopCount(-1), 1);
    EXPECT_EQ(h.GetLoopCount(0), 4);
}

// The node names are matched with their exact case: Fill gives 0, while fill is unknown and gives
// -1, as does a null name.
TEST(HatchingNames, NodeTypesAndSettings) {
    EXPECT_EQ(CQoHatching::GetNodeType("BaseModule::Hatching::Fill"), 0);
    EXPECT_EQ(CQoHatching::GetNodeType("BaseModule::Hatching::Pattern2"), 4);
    EXPECT_EQ(CQoHatching::GetNodeType("BaseModule::Hatching::Area_control"), 5);
    EXPECT_EQ(CQoHatching::GetNodeType("BaseModule::Hatching::fill"), -1);
    EXPECT_EQ(CQoHatching::GetNodeType(nullptr), -1);
    // The setter returns the value it replaces, here the initial -1. The colour is static and
    // shared by the whole test program, so it is put back to -1 at the end for the tests that run
    // later.
    EXPECT_EQ(CQoHatching::SetACFrameForceColor(5), -1);
    EXPECT_EQ(CQoHatching::GetForceAreaCtrlColor(), 5);
    CQoHatching::SetACFrameForceColor(-1);
}

// Converts fills to line hatchings for several brush styles and checks that another kind is turned
// down without touching the output.
TEST(HatchingFill2Line, PitchOfEightScreenPixelsAndBrushAngles) {
    struct Case {
        int style;
        int n;
        double a0, a1;
    };
    // Styles 5 and 6 are cross patterns and give two line families, the others one. In the rows
    // with n = 1 the value a1 is a filler and is not compared.
    const Case cases[] = {{0, 1, 0, 0}, {2, 1, 90, 0}, {3, 1, 315, 0}, {4, 1, 45, 0}, {5, 2, 0, 90}, {6, 2, 45, 315}};
    for (const Case& c : cases) {
        _HatchParam fill{};
        // The source is of kind AreaControl, which shows that Fill2Line also accepts this kind.
        // Pen 3 and layer 7 have to carry over, whereas the attribute style 9 must come out as 0.
        fill.Type = CQoHatching::AreaControl;
        fill.Layer = 7;
        fill.Fill.Attr.Pen = 3;
        fill.Fill.Attr.Style = 9;
        fill.Fill.Type = c.style;
        _HatchParam line{};
        ASSERT_EQ(CQoHatching::Fill2Line(&fill, &line), 1);
        _HatchLine l;
        std::memcpy(&l, &line.Line, sizeof l);
        EXPECT_EQ(line.Type, 1u);
        EXPECT_EQ(line.Layer, 7u);
        EXPECT_EQ(l.Attr.Pen, 3);
        EXPECT_EQ(l.Attr.Style, 0);
        EXPECT_EQ(l.nPitch, 1);
        // Eight pixels at 96 to the inch measure 8 * 25.4 / 96 = 2.11667, hence the expected pitch
        // and the small tolerance.
        EXPECT_NEAR(l.Pitch[0], 2.1167, 1e-4);
        EXPECT_EQ(l.nAngle, c.n) << c.style;
        EXPECT_EQ(l.Angle[0], c.a0) << c.style;
        if (c.n == 2) {
            EXPECT_EQ(l.Angle[1], c.a1);
        }
    }
    // A line hatching is no fill: the call returns 0 and leaves the target as it was, so its kind
    // is still the 0 it was initialised with.
    _HatchParam other = LineParam();
    _HatchParam out{};
    EXPECT_EQ(CQoHatching::Fill2Line(&other, &out), 0);
    EXPECT_EQ(out.Type, 0u);
}

TEST(HatchingServices, TheKernelsOwnHandTheHatchingToTheConverters) {
    // The pointer form of dynamic_cast gives null for any other type, so the check fails cleanly
    // if the default services return a different implementation.
    EXPECT_NE(dynamic_cast<const SearchHatchings*>(&DefaultFigServices().GetHatchings()), nullptr);
}

// Checks the even-odd rule: a point inside one loop belongs to the area, a point inside the square
// and its island does not.
TEST(HatchingArea, PointInsideWithIslandAndBoundary) {
    CQoHatching h;
    const DRect outer{{0, 0}, {10, 10}};
    const DRect island{{3, 3}, {7, 7}};
    h.AddLoop(&outer);
    h.AddLoop(&island);
    struct Case {
        DPoint p;
        int boundary;
        int inside;
    };
    // The second value tells whether the boundary counts. The point (10, 5) lies on the right side
    // of the square and is therefore in the area with 1 and out of it with 0. (5, 5) lies in both
    // loops and is out, while (5, 1) lies below the island and is in.
    const Case cases[] = {{{1, 5}, 0, 1}, {{5, 5}, 0, 0}, {{11, 5}, 0, 0}, {{10, 5}, 1, 1}, {{10, 5}, 0, 0},
                          {{5, 1}, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(h.PtInArea(&c.p, c.boundary), c.inside) << c.p.x << "," << c.p.y;

    // A circle as island: the full circle gives both crossings.
    CQoHatching ring;
    ring.AddLoop(&outer);
    // The circle spans x from 3 to 7 at the height of its centre. The centre is thus enclosed
    // twice and lies outside the area, while (8, 5) is past the circle but still within the
    // square.
    const DtArc circle{{5, 5}, 2, 0, 360, kDtFull};
    ring.AddLoop(&circle);
    ring.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const DPoint centre{5, 5};
    const DPoint between{8, 5};
    EXPECT_EQ(ring.PtInArea(&centre, 0), 0);
    EXPECT_EQ(ring.PtInArea(&between, 0), 1);
}

// Covers cutting a segment at the boundary, copying loops through a loop array, and finding a
// vertex near a point.
TEST(HatchingArea, SegmentDivisionAndNearestVertex) {
    CQoHatching h;
    const DRect outer{{0, 0}, {10, 10}};
    const DRect island{{3, 3}, {7, 7}};
    h.AddLoop(&outer);
    h.AddLoop(&island);
    CDPointArray out;
    const DtLine across{{-1, 5}, {11, 5}};
    ASSERT_EQ(h.GetCrossPoint(&across, &out), 1);
    // The segment runs from x = -1 to 11. The output holds its two ends as well as the four
    // crossings, ordered from start to end, so neighbouring values bound the parts inside and
    // outside the area.
    const double xs[] = {-1, 0, 3, 7, 10, 11};
    ASSERT_EQ(out.GetCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.GetAt(i).x, xs[i]);
    // A return of 1 with no points means that the whole segment lies in the area, so callers must
    // not read an empty array as a miss. The array held six points before, so this also shows that
    // it is emptied.
    const DtLine inside{{1, 1}, {2, 2}};
    EXPECT_EQ(h.GetCrossPoint(&inside, &out), 1);
    EXPECT_EQ(out.GetCount(), 0);
    // A segment wholly within the island touches no boundary either, but returns 0 because it lies
    // in the hole. The return value is what separates this case from the one before.
    const DtLine hole{{4, 4}, {5, 5}};
    EXPECT_EQ(h.GetCrossPoint(&hole, &out), 0);
    const DtLine away{{20, 0}, {30, 10}};
    EXPECT_EQ(h.GetCrossPoint(&away, &out), 0);

    // Takes the loops out and builds a second hatching from them. The order has to survive, since
    // loop 1 of the copy is still checked as the island with 4 elements.
    CQoElemLoopArray loops;
    ASSERT_EQ(h.GetLoopArray(loops), 1);
    ASSERT_EQ(loops.GetCount(), 2);
    EXPECT_EQ(loops.GetDt(1)->GetCount(), 4);
    CQoHatching copy;
    ASSERT_EQ(copy.AddLoop(loops), 1);
    EXPECT_EQ(copy.GetLoopCount(-1), 2);
    EXPECT_EQ(copy.GetLoopCount(1), 4);
    const DPoint inRing{1, 5};
    EXPECT_EQ(copy.PtInArea(&inRing, 0), 1);

    // The vertex (7, 7) lies 0.5 across and 1 up from the point. The second argument limits each
    // axis separately: {0.5, 2} admits it, with the 0.5 exactly on the limit, while {0.5, 0.5}
    // rejects it because of the 1 in y.
    const DPoint near{7.5, 8};
    const DPoint tight{0.5, 2};
    DPoint at{};
    double d = 0;
    ASSERT_EQ(h.PtDistLoop(&near, &tight, &at, &d), 1);
    EXPECT_EQ(at.x, 7.0);
    EXPECT_EQ(at.y, 7.0);
    const DPoint narrow{0.5, 0.5};
    EXPECT_EQ(h.PtDistLoop(&near, &narrow, &at, &d), 0);
}

// When the horizontal test line meets a vertex, the sides on which its two neighbours lie decide
// whether this is a crossing. Counting by touch alone would spoil the even-odd rule.
TEST(HatchingArea, VertexOnTheLineCountsWhenTheBoundaryPasses) {
    // A triangle with its apex at (5, 10) and a diamond with its side vertex at (0, 5).
    CQoHatching tri;
    std::vector<DPoint> pts{{0, 0}, {10, 0}, {5, 10}};
    const DtPolyLine pl{3, pts.data(), kDtPolyClosed};
    tri.AddLoop(&pl);
    tri.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    CDPointArray out;
    // The line y = 10 meets the triangle in its apex. Both neighbours lie below, so the boundary
    // touches without passing, and no point is reported.
    const DPoint apex{0, 10};
    EXPECT_EQ(tri.GetCrossPoint(&apex, 0, &out), 0);
    EXPECT_EQ(out.GetCount(), 0);

    CQoHatching dia;
    std::vector<DPoint> d{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const DtPolyLine dl{4, d.data(), 0};  // open: the loop closes itself
    dia.AddLoop(&dl);
    dia.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    // The line y = 5 meets the diamond in two vertices whose neighbours lie above and below it, so
    // each counts exactly once. The vertex (0, 5) is the last point, which means the closing piece
    // has to be taken into account as its neighbour.
    const DPoint mid{-5, 5};
    ASSERT_EQ(dia.GetCrossPoint(&mid, 0, &out), 1);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.GetAt(0).x, 0.0);
    EXPECT_EQ(out.GetAt(1).x, 10.0);

    // Along a horizontal edge: its two ends are judged together. A square's bottom edge
    // only touches the line; a step that rises through it crosses once.
    CQoHatching sq;
    const DRect r{{0, 0}, {4, 4}};
    sq.AddLoop(&r);
    const DPoint bottom{-1, 0};
    EXPECT_EQ(sq.GetCrossPoint(&bottom, 0, &out), 0);
    EXPECT_EQ(out.GetCount(), 0);
    CQoHatching step;
    // Around the edge from (4, 0) to (8, 0) the outline comes from y = -2 and goes on to y = 4, so
    // the edge counts as one crossing, reported at x = 4. With the left side at x = 0 that makes
    // two points; 8 must not appear.
    std::vector<DPoint> s{{0, -2}, {4, -2}, {4, 0}, {8, 0}, {8, 4}, {0, 4}};
    const DtPolyLine sl{6, s.data(), kDtPolyClosed};
    step.AddLoop(&sl);
    step.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    ASSERT_EQ(step.GetCrossPoint(&bottom, 0, &out), 1);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.GetAt(0).x, 0.0);
    EXPECT_EQ(out.GetAt(1).x, 4.0);
}

// The same hatching passes through rotation, two zooms and a placement in turn, so each expected
// value builds on the steps before it.
TEST(HatchingTransform, RotateAndZoomTheBoundary) {
    CQoHatching h;
    const _HatchParam param = LineParam();
    h.SetParam(&param);
    // The line from (0, 0) to (10, 0) and the half circle around (5, 0) back to the start form one
    // loop, with the line as element 0 and the arc as element 1.
    const DtLine side{{0, 0}, {10, 0}};
    h.AddLoop(&side);
    const DtArc half{{5, 0}, 5, 0, 180, 0};
    h.AddLoop(&half);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const DPoint origin{0, 0};
    // A quarter turn about the origin takes (x, y) to (-y, x): the end (10, 0) becomes (0, 10) and
    // the base (1, 2) becomes (-2, 1). The angle of the line family stays 45, so only its base
    // point turns with the boundary.
    ASSERT_EQ(h.Rotate(&origin, 90), 1);
    DtElement e;
    h.GetLoopElem(0, 0, &e);
    EXPECT_NEAR(e.Elem.Line.End.x, 0, 1e-9);
    EXPECT_NEAR(e.Elem.Line.End.y, 10, 1e-9);
    _HatchLine l;
    std::memcpy(&l, &h.GetInfo()->Param.Line, sizeof l);
    EXPECT_NEAR(l.Base.x, -2, 1e-9);
    EXPECT_NEAR(l.Base.y, 1, 1e-9);
    EXPECT_EQ(l.Angle[0], 45.0);

    const DPoint wide{2, 1};
    // Unequal factors turn a circular arc into an ellipse, so the element changes its kind. The
    // opposite zoom by 0.5 makes the axes equal again and the element has to return to an arc of
    // radius 5. A missing centre is accepted here, a missing factor is not.
    ASSERT_EQ(h.Zoom(nullptr, &wide), 1);
    h.GetLoopElem(0, 1, &e);
    EXPECT_EQ(e.Kind, kDtElemEllipse);
    const DPoint back{0.5, 1};
    ASSERT_EQ(h.Zoom(nullptr, &back), 1);
    h.GetLoopElem(0, 1, &e);
    EXPECT_EQ(e.Kind, kDtElemArc);
    EXPECT_NEAR(e.Elem.Arc.R, 5, 1e-9);
    EXPECT_EQ(h.Zoom(nullptr, nullptr), 0);

    // A placement at (100, 0) zoomed by 2: the side from the origin now runs up to
    // (100, 20).
    CQoArrangeParam place;
    place.Init(nullptr, nullptr, nullptr);
    place.Pos = DPoint{100, 0};
    place.Zoom = DPoint{2, 2};
    ASSERT_EQ(h.Arrange(&place), 1);
    h.GetLoopElem(0, 0, &e);
    EXPECT_NEAR(e.Elem.Line.End.x, 100, 1e-9);
    EXPECT_NEAR(e.Elem.Line.End.y, 20, 1e-9);
    // Rotate needs its centre, unlike Zoom, and returns 0 without one.
    EXPECT_EQ(h.Rotate(nullptr, 10), 0);
}

// A polyline head's count comes from the file: one of INT_MIN left a count of
// continuation points computed by subtracting in 32 bits (undefined behaviour). A head
// that counts no points moves none of the points stored after it.
TEST(HatchingTransform, AHeadCountingNoPointsMovesNoneAfterIt) {
    CQoHatching h;
    const _HatchParam param = LineParam();
    h.SetParam(&param);
    // Six points take two elements: the head stores the first three and the continuation the other
    // three, beginning with (0, 10).
    std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-5, 5}, {-5, 0}};
    const DtPolyLine pl{6, pts.data(), kDtPolyClosed};
    h.AddLoop(&pl);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    Bytes block = BlockOf(h);
    // The elements begin at 390 and the point count of a head follows its 4 bytes of kind, so only
    // this count is damaged. The block keeps its size.
    Put<std::int32_t>(block, 390 + 4, INT32_MIN);
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode("BaseModule::Hatching::Line");
    rec.SetEntityProc("CQoHatchingProc", block.data(), static_cast<std::uint32_t>(block.size()));
    CQoHatching damaged(&rec);
    // The block is still accepted, as its size and element counts agree. The wrong point count
    // therefore reaches the code that moves the points.
    ASSERT_EQ(damaged.IsAttached(), 1);
    const DPoint by{100, 0};
    damaged.Move(&by);
    DtElement next;
    ASSERT_EQ(damaged.GetLoopElem(0, 1, &next), 1);
    // The first point of the continuation is still (0, 10). Had it been treated as part of the
    // polyline, the move would have taken it to (100, 10).
    EXPECT_EQ(next.Elem.Points[0].x, 0);
    EXPECT_EQ(next.Elem.Points[0].y, 10);
}

// ---- nodes in a figure ----

class HatchingFig : public ::testing::Test {
protected:
    // The database has to exist before it can be made the active one; its number is kept in dtb
    // for the helpers and tests below.
    void SetUp() override {
        ShowOnSheet(fig, DRect{{-100, -100}, {100, 100}});
        dtb = fig.dtbCtrl.Create("STANDARD DTB");
        fig.dtbCtrl.SetActiveDtbNo(dtb);
    }
    // A failed read is recorded as a test failure, but the record is returned all the same, so a
    // test goes on with whatever it holds.
    CQoDtbRecord Read(CTestSettingsFig& f, std::uint32_t no) {
        CQoDtbRecord rec;
        EXPECT_GE(f.dtbCtrl.Read(dtb, no, &rec), 0);
        return rec;
    }
    std::vector<std::uint32_t> Children(const CQoDtbRecord& node) {
        std::vector<std::uint32_t> out;
        // The callback has no captures, so the address of the vector travels through the long
        // argument. Returning 0 lets the walk go on to the next child.
        node.LoopChildLink(
            0,
            [](std::uint32_t, CQoDtbRecord* c, long d) {
                reinterpret_cast<std::vector<std::uint32_t>*>(d)->push_back(c->GetElemNo());
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
    // A pattern hatching of the square (0, 0)-(5, 5) with the pattern database (base
    // null: none): its node, or what the build answered.
    long BuildPattern(CQoFig* pattern, int src, const DPoint* base) {
        _HatchParam p{};
        // The pattern number is left at 0. Build has to store the pattern figure as a definition
        // and write that number into the node, where PatternOf reads it.
        p.Type = CQoHatching::Pattern;
        p.Pattern.Zoom = DPoint{1, 1};
        CQoHatching h;
        h.SetParam(&p);
        h.SetPattern(pattern, src, base, 0);
        const DRect r{{0, 0}, {5, 5}};
        h.AddLoop(&r);
        return h.Build(&fig.dtbCtrl, dtb, 0, 0);
    }
    // The number of the definition the hatching node names; 0 when it names none.
    std::uint32_t PatternOf(std::uint32_t node, int flag) {
        CQoDtbRecord rec = Read(fig, node);
        const _HatchInfo* info = CQoHatching::GetInfo(&rec, flag);
        return info != nullptr ? static_cast<std::uint32_t>(info->Param.Pattern.PatternNo) : 0u;
    }
    // A node carrying the given block as its hatching definition.
    std::uint32_t WriteBlock(const Bytes& block) {
        std::uint32_t no = 0;
        fig.dtbCtrl.WriteNodeBegin(dtb, 1, "BaseModule::Hatching::Line", 0x80000040, &no, "CQoHatchingProc",
                                   block.data(), static_cast<std::uint32_t>(block.size()));
        fig.dtbCtrl.WriteNodeEnd(dtb, -1);
        return no;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

// Takes all six kinds through building, the stored databases and a figure file, and compares what
// comes back after each route.
TEST_F(HatchingFig, EachKindBuiltStoredAndReadBack) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr def{};
    def.Zoom = DPoint{1, 1};
    // The symbol is written by hand, so that kinds 2 and 4 have a real definition to name by its
    // number.
    const std::uint32_t pattern =
        arrange.WriteBegin(arrange.GetDtbNo(), 0, "BaseModule::Symbol::Hatching::P", 0, &def, nullptr);
    fig.dtbCtrl.Write(arrange.GetDtbNo(), 0, DtLine{{0, 0}, {1, 1}}, LinAttr{1, 1, 1, 0, 0, 0});
    arrange.WriteEnd(arrange.GetDtbNo());
    fig.dtbCtrl.SetActiveDtbNo(dtb);

    struct Kind {
        std::uint32_t type;
        int children;  // attribute group and pattern placement
    };
    std::vector<std::pair<std::uint32_t, _HatchParam>> built;
    // Each kind stores its attribute group as a child; the kinds 2 and 4 have the placement of
    // their pattern as a second one.
    for (const Kind k : {Kind{0, 1}, Kind{1, 1}, Kind{2, 2}, Kind{3, 1}, Kind{4, 2}, Kind{5, 1}}) {
        _HatchParam p{};
        p.Type = k.type;
        p.Layer = 1;
        // Pen and colour depend on the kind: kind 3 gets pen 4 and colour 13. A node mixed up with
        // another is thus noticed when read back.
        p.Fill.Attr.Pen = static_cast<std::uint8_t>(k.type + 1);  // every kind's Attr is at 4
        p.Fill.Attr.ColorNo = static_cast<std::uint16_t>(10 + k.type);
        if (k.type == 2 || k.type == 4) p.Pattern.PatternNo = static_cast<std::int32_t>(pattern);
        // Two families with different colours; the second is checked after loading, so a table cut
        // off after its first entry would fail.
        if (k.type == 3) {
            p.SxfLine.nLine = 2;
            p.SxfLine.Line[0].Attr.ColorNo = 21;
            p.SxfLine.Line[1].Attr.ColorNo = 22;
        }
        CQoHatching h;
        h.SetParam(&p);
        const DRect r{{0, 0}, {10, 10}};
        h.AddLoop(&r);
        const long node = h.Build(&fig.dtbCtrl, dtb, 0, 1);
        ASSERT_GT(node, 0) << k.type;
        const CQoDtbRecord rec = Read(fig, static_cast<std::uint32_t>(node));
        EXPECT_STREQ(rec.GetDtNode(), (std::string("BaseModule::Hatching::") +
                                       (k.type == 4 ? "Pattern2" : k.type == 5 ? "Area_control"
                                        : k.type == 3 ? "Line2" : k.type == 2 ? "Pattern"
                                        : k.type == 1 ? "Line" : "Fill")).c_str());
        EXPECT_EQ(Children(rec).size(), static_cast<std::size_t>(k.children)) << k.type;
        built.emplace_back(static_cast<std::uint32_t>(node), p);
    }

    // Through the stored database into a second figure.
    const Bytes stored = platform::mfc::testing::Store([&](CArchive& ar) { fig.dtbCtrl.Serialize(ar); });
    CTestSettingsFig other;
    // Database and record numbers survive the stream, which is why Read can use dtb and the node
    // numbers of the first figure on the second.
    platform::mfc::testing::Load(stored, [&](CArchive& ar) { other.dtbCtrl.Serialize(ar); });
    for (const auto& [node, p] : built) {
        CQoDtbRecord rec = Read(other, node);
        CQoHatching h(&rec);
        ASSERT_EQ(h.IsAttached(), 1) << p.Type;
        const _HatchInfo* info = h.GetInfo();
        EXPECT_EQ(info->Param.Type, p.Type);
        EXPECT_EQ(info->Param.Fill.Attr.ColorNo, p.Fill.Attr.ColorNo);
        EXPECT_EQ(h.GetLoopCount(0), 4);
        if (p.Type == 2 || p.Type == 4) {
            EXPECT_EQ(info->Param.Pattern.PatternNo, static_cast<std::int32_t>(pattern));
        }
        if (p.Type == 3) {
            EXPECT_EQ(info->Param.SxfLine.Line[1].Attr.ColorNo, 22);
        }
        const DPoint in{5, 5};
        EXPECT_EQ(h.PtInArea(&in, 0), 1);
    }

    // Through a figure file: the save and the load keep every kind's block.
    platform::files::TestFolder folder{"qo_hatching_file"};
    const std::string path = folder.path() + "/hatchings.fig";
    ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    // After the file the database is looked up by name, while the node numbers are used unchanged.
    const int backDtb = back.GetDtbCtrl()->FindName("STANDARD DTB");
    ASSERT_GE(backDtb, 0);
    for (const auto& [node, p] : built) {
        CQoDtbRecord rec;
        ASSERT_GE(back.GetDtbCtrl()->Read(backDtb, node, &rec), 0) << p.Type;
        CQoHatching h(&rec);
        ASSERT_EQ(h.IsAttached(), 1) << p.Type;
        EXPECT_EQ(h.GetInfo()->Param.Type, p.Type);
        EXPECT_EQ(h.GetInfo()->Param.Fill.Attr.ColorNo, p.Fill.Attr.ColorNo);
        EXPECT_EQ(h.GetLoopCount(0), 4) << p.Type;
        const DPoint in{5, 5}, out{15, 5};
        EXPECT_EQ(h.PtInArea(&in, 0), 1) << p.Type;
        EXPECT_EQ(h.PtInArea(&out, 0), 0) << p.Type;
    }
}

// Two hatchings built from the same pattern figure have to share one definition instead of storing
// it twice, and a pattern figure without any records makes the build fail with -1.
TEST_F(HatchingFig, PatternFigureBecomesOneDefinition) {
    CTestSettingsFig pattern;
    const int src = pattern.dtbCtrl.Create("STANDARD DTB");
    pattern.dtbCtrl.Write(src, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    CTestSettingsFig empty;
    const int none = empty.dtbCtrl.Create("STANDARD DTB");
    std::vector<std::uint32_t> links;
    for (int round = 0; round < 2; ++round) {
        const DPoint base{2, 3};
        const long node = BuildPattern(&pattern, src, &base);
        ASSERT_GT(node, 0);
        links.push_back(PatternOf(static_cast<std::uint32_t>(node), 0));
    }
    EXPECT_GT(links[0], 0u);
    // The second build finds the definition stored by the first and names the same number.
    EXPECT_EQ(links[0], links[1]);
    CQoArrangeCtrl arrange(&fig);
    EXPECT_EQ(arrange.Find("BaseModule::Symbol::Hatching::"), links[0]);
    EXPECT_EQ(BuildPattern(&empty, none, nullptr), -1);
}

// A pattern hatching names its symbol definition by number: packing the arrange database
// renumbers the definition, and the hatching follows it.
TEST_F(HatchingFig, PackingTheArrangeDatabaseRenumbersPatternHatchings) {
    // A record ahead of the definition, which the pack drops.
    const int arrange = fig.dtbCtrl.Create("ARRANGE DTB");
    // This has to come before the build, so that the pattern definition goes into this database,
    // behind the record written next.
    fig.dtbCtrl.SetArrangeDtb(arrange);
    const long gone = fig.dtbCtrl.Write(arrange, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    CTestSettingsFig pattern;
    const int src = pattern.dtbCtrl.Create("STANDARD DTB");
    pattern.dtbCtrl.Write(src, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    const DPoint base{0, 0};
    const auto node = static_cast<std::uint32_t>(BuildPattern(&pattern, src, &base));
    ASSERT_GT(node, 0u);
    const std::uint32_t before = PatternOf(node, 1);
    // The definition was written after the line, so its number is higher. Without this the pack
    // would have no gap in front of it to close, and the test would prove nothing.
    ASSERT_GT(before, static_cast<std::uint32_t>(gone));
    ASSERT_EQ(fig.dtbCtrl.GetArrangeDtb(), arrange);
    // The record is deleted after the definition exists; its place is freed by the pack, which
    // moves the definition down.
    ASSERT_EQ(fig.dtbCtrl.Delete(arrange, static_cast<std::uint32_t>(gone)), 1);

    ASSERT_EQ(fig.dtbCtrl.Pack(-1), 1);
    const std::uint32_t now = PatternOf(node, 1);
    EXPECT_LT(now, before);
    CQoDtbRecord definition;
    // A smaller number alone could point anywhere, so the record it names is read and its node
    // name checked.
    ASSERT_GE(fig.dtbCtrl.Read(arrange, now, &definition), 0);
    ASSERT_NE(definition.GetDtNode(), nullptr);
    EXPECT_EQ(std::string(definition.GetDtNode()).rfind("BaseModule::Symbol::Hatching::", 0), 0u);
}

// A build that fails halfway must close its node, or whatever is written next would become a child
// of it.
TEST_F(HatchingFig, AttributeGroupFailureLeavesNoOpenNode) {
    _HatchParam p{};
    p.Type = CQoHatching::Line2;
    // No line families means no attributes to write, which makes the attribute group fail after
    // the node has been begun.
    p.SxfLine.nLine = 0;
    CQoHatching h;
    h.SetParam(&p);
    const DRect r{{0, 0}, {1, 1}};
    h.AddLoop(&r);
    const long before = fig.dtbCtrl.GetRecordCount(dtb);
    EXPECT_EQ(h.Build(&fig.dtbCtrl, dtb, 0, 1), -1);
    const long line = fig.dtbCtrl.Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    ASSERT_GT(line, 0);
    const CQoDtbRecord written = Read(fig, static_cast<std::uint32_t>(line));
    // The line written after the failure has no father and level 0, so no node was left open.
    EXPECT_EQ(written.GetLinkFather(), 0u);
    EXPECT_EQ(written.GetLevel(), 0u);
    // Any record numbers used between the earlier count and the new line belong to the failed
    // build. Each has to be unreadable or marked as deleted.
    for (long n = before + 1; n < line; ++n) {
        CQoDtbRecord rec;
        const int r = fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(n), &rec);
        EXPECT_TRUE(r < 0 || rec.IsDelete() != 0) << n;
    }
}

// The good block is 662 bytes long. Each variant changes one thing about its counts or length, and
// only those whose counts match their length may be accepted.
TEST_F(HatchingFig, DamagedBlocksAreRefused) {
    CQoHatching h;
    const _HatchParam param = LineParam();
    h.SetParam(&param);
    const DRect r{{0, 0}, {10, 10}};
    h.AddLoop(&r);
    const Bytes good = BlockOf(h);

    Bytes shortBlock(good.begin(), good.end() - 1);
    Bytes negativeLoops = good;
    Put<std::int32_t>(negativeLoops, 299, -1);
    Bytes negativeElems = good;
    Put<std::int32_t>(negativeElems, 347, -4);
    // Counts whose 32-bit sum wraps to what the block holds.
    Bytes wrapping = good;
    // Three loops need two more records of 47 bytes, which puts the element counts at 347, 394 and
    // 441. Two times 0x7fffffff gives -2 in 32 bits and adding 6 gives 4, just the number of
    // elements present. No single count is negative, so a wider sum is needed to notice it.
    Put<std::int32_t>(wrapping, 299, 3);
    wrapping.insert(wrapping.begin() + 390, 2 * 47, 0);
    Put<std::int32_t>(wrapping, 347, 0x7fffffff);
    Put<std::int32_t>(wrapping, 347 + 47, 0x7fffffff);
    Put<std::int32_t>(wrapping, 347 + 94, 6);
    Bytes noWork = good;
    // Offset 15 of the loop record holds the number of work elements. It claims 2 while the block
    // ends after the ordinary ones.
    Put<std::int32_t>(noWork, 343 + 15, 2);
    Bytes withWork = noWork;
    // Two more elements of 68 bytes at the end make the same claim true, so this block has to
    // pass.
    withWork.insert(withWork.end(), good.end() - 2 * 68, good.end());

    struct Case {
        const char* name;
        const Bytes* block;
        bool accepted;
    };
    const Case cases[] = {{"good", &good, true},          {"one byte short", &shortBlock, false},
                          {"negative loops", &negativeLoops, false}, {"negative elements", &negativeElems, false},
                          {"wrapping sum", &wrapping, false},  {"missing work table", &noWork, false},
                          {"work table appended", &withWork, true}};
    for (const Case& c : cases) {
        CQoDtbRecord rec = Read(fig, WriteBlock(*c.block));
        _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
        EXPECT_EQ(info != nullptr, c.accepted) << c.name;
        if (info != nullptr && c.block == &withWork) {
            const CQoHatching::Tables t = CQoHatching::GetTables(info);
            // The work table starts behind the elements of all loops: 343 + 47 + 4 * 68 = 662.
            EXPECT_EQ(reinterpret_cast<std::uint8_t*>(t.work) - reinterpret_cast<std::uint8_t*>(info), 343 + 47 + 4 * 68);
        }
    }
}

// CreateInfo counts the work elements while it packs. That count belongs in the new block; writing
// it to the attached one would make its table claim elements it does not have.
TEST_F(HatchingFig, CreateInfoLeavesTheLiveTableAlone) {
    CQoHatching h;
    const _HatchParam param = LineParam();
    h.SetParam(&param);
    std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const DtPolyLine pl{4, pts.data(), kDtPolyClosed};
    h.AddLoop(&pl);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    Bytes block = BlockOf(h);
    // Mark the polyline as a spline: a new block gets work elements.
    Put<std::uint16_t>(block, 390 + 4 + 8, kDtPolyClosed | 0x1000);
    CQoDtbRecord rec = Read(fig, WriteBlock(block));
    CQoHatching attached(&rec);
    ASSERT_EQ(attached.IsAttached(), 1);
    // Storing the node built its work elements; the live table is made to hold none.
    attached.GetTables().loops[0].nWorkElem = 0;
    int size = 0;
    _HatchInfo* fresh = attached.CreateInfo(&size);
    ASSERT_NE(fresh, nullptr);
    _HatchLoopNum live;
    _HatchLoopNum made;
    // The loop records begin at the odd offset 343, so they are copied into locals before their
    // fields are read.
    std::memcpy(&live, attached.GetTables().loops, sizeof live);
    std::memcpy(&made, CQoHatching::GetTables(fresh).loops, sizeof made);
    EXPECT_EQ(live.nWorkElem, 0);
    EXPECT_GT(made.nWorkElem, 0);
    // Four points take two elements, and the new block adds 68 bytes for each work element it
    // counts.
    EXPECT_EQ(size, 343 + 47 + 68 * (2 + made.nWorkElem));
    delete[] reinterpret_cast<std::uint8_t*>(fresh);
}

// Reads a hatching in the older, more tightly packed layout and checks that it arrives in the
// present one.
TEST_F(HatchingFig, FirstLayoutBlockTranslates) {
    // The data version is set before the block is written and read, so that the block is taken for
    // the first layout.
    fig.figInt.RefFigCtrl()->DataVersion = 0x1350000;
    // Kind 3 with one family at 90 degrees, two loops: a line triangle (fixed 68-byte
    // elements off) and an arc.
    Bytes old(339 + 8, 0);
    Put<std::uint32_t>(old, 0, 3);
    Put<std::uint32_t>(old, 4, 1);
    old[12] = 4, old[13] = 200, old[14] = 2;
    Put<std::int32_t>(old, 71, 1);
    old[75] = 1, old[76] = 9, old[77] = 3;
    Put<double>(old, 75 + 7, 2.5);
    Put<double>(old, 75 + 15, 30.0);
    Put<double>(old, 75 + 23, 90.0);
    Put<std::int32_t>(old, 295, 2);
    Put<std::int32_t>(old, 339, 3);
    Put<std::int32_t>(old, 343, 1);
    const double tri[3][4] = {{0, 0, 10, 0}, {10, 0, 5, 8}, {5, 8, 0, 0}};
    // Elements have their own length here: a line takes 4 bytes of kind and four doubles, 36 in
    // all, and the arc below 46. The reader therefore has to step from one to the next and cannot
    // compute a position by index.
    for (const auto& l : tri) {
        Bytes e(36, 0);
        Put<std::uint32_t>(e, 0, 1);
        for (int k = 0; k < 4; ++k) Put<double>(e, 4 + 8 * k, l[k]);
        old.insert(old.end(), e.begin(), e.end());
    }
    Bytes arc(46, 0);
    Put<std::uint32_t>(arc, 0, 2);
    Put<double>(arc, 4, 20.0);
    Put<double>(arc, 12, 20.0);
    Put<double>(arc, 20, 1.0);
    Put<double>(arc, 36, 360.0);
    Put<std::uint16_t>(arc, 44, kDtFull);
    old.insert(old.end(), arc.begin(), arc.end());
    Put<std::uint32_t>(old, 295 + 12, 0);

    CQoDtbRecord rec = Read(fig, WriteBlock(old));
    CQoHatching h(&rec);
    ASSERT_EQ(h.IsAttached(), 1);
    const _HatchInfo* info = h.GetInfo();
    EXPECT_EQ(info->Version, kHatchVersion);
    EXPECT_EQ(info->Param.Type, 3u);
    _HatchSxfAttr f;
    std::memcpy(&f, &info->Param.SxfLine.Line[0], sizeof f);
    EXPECT_EQ(f.Attr.ColorNo, 9);
    EXPECT_EQ(f.Pitch, 2.5);
    // The family at 90 degrees becomes a direction with the parts cos 90 = 0 and sin 90 = 1. The
    // tolerance is there because the computed cosine is not exactly 0.
    EXPECT_NEAR(f.Offset.x, 0, 1e-12);
    EXPECT_NEAR(f.Offset.y, 1, 1e-12);
    EXPECT_EQ(h.GetLoopCount(-1), 2);
    EXPECT_EQ(h.GetLoopCount(0), 3);
    _HatchAttr a;
    unsigned option = 0;
    h.GetLoopAttr(1, &a, &option);
    // The older loop table holds just the element counts, so the loop gets option 1 and the colour
    // 200 from the header of the block.
    EXPECT_EQ(option, 1u);
    EXPECT_EQ(a.ColorNo, 200);

    // An element list that runs past the block is refused.
    Bytes cut(old.begin(), old.end() - 1);
    CQoDtbRecord bad = Read(fig, WriteBlock(cut));
    EXPECT_EQ(CQoHatching::GetInfo(&bad, 0), nullptr);
}

}  // namespace
