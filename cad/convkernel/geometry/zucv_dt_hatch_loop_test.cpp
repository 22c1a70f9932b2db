/*
 * Checks a hatch block reader against blocks built by hand, by the kernel's own writer and from a
 * stored sample. The builders at the top make 68-byte element cells, and Block lays them out as a
 * head, one record per loop, then the loops' cells in the same order. A view opened on those bytes
 * hands out a loop's cells and count, which the static helpers turn into tips, polylines or
 * element arrays for the geometric checks. The repair tests put such a block into a database
 * record, let an operation rewrite it and open a new view on the result. Loop order matters
 * throughout, because Block numbers the loops' colours from 1 and later checks recognise loops by
 * that number.
 */
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/int_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/search/qo_sch_loop.h"

namespace {

DtElement Line(double x1, double y1, double x2, double y2) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = DtLine{{x1, y1}, {x2, y2}};
    return e;
}

// Angles are in degrees and run counter-clockwise from as to ae while the condition is 0. Arc(10,
// 5, 5, 270, 90) starts at (10, 0), passes (15, 5) and ends at (10, 10).
DtElement Arc(double cx, double cy, double r, double as, double ae) {
    DtElement e{};
    e.Kind = kDtElemArc;
    e.Elem.Arc = DtArc{{cx, cy}, r, as, ae, 0};
    return e;
}

// A polyline as its head and continuation cells; items and count may be overridden to
// make blocks that claim more than they hold.
std::vector<DtElement> Poly(const std::vector<DPoint>& pts, int closed, int items = -1, int count = -1) {
    const int n = static_cast<int>(pts.size());
    // The head holds three points and a continuation cell four, so the remainder is rounded up.
    // Four points give 1 + 4/4 = 2 cells, seven give 1 + 7/4 = 2 and ten give 1 + 10/4 = 3.
    const int cells = n <= 3 ? 1 : 1 + (n - 3 + 3) / 4;
    std::vector<DtElement> out(static_cast<std::size_t>(cells));
    // The whole vector is marked as continuation first; the next line then turns cell 0 into the
    // head, so the order of the two matters.
    for (auto& c : out) c.Kind = kDtElemPolyLineNext;
    out[0].Kind = kDtElemPolyLineFirst;
    // A negative override means the true number. Zero is taken as given, which lets a test claim a
    // polyline without points.
    out[0].Elem.PolyLineFirst.Count = count >= 0 ? count : n;
    out[0].Elem.PolyLineFirst.Items = static_cast<std::uint32_t>(items >= 0 ? items : cells);
    out[0].Elem.PolyLineFirst.Condition = closed ? kDtPolyClosed : 0;
    for (int k = 0; k < n; ++k) {
        if (k < 3) {
            out[0].Elem.PolyLineFirst.Points[k] = pts[static_cast<std::size_t>(k)];
        } else {
            // Point 9 of ten goes to cell 1 + 6/4 = 2, slot 6 % 4 = 2; point 6 goes to cell 1,
            // slot 3.
            out[static_cast<std::size_t>(1 + (k - 3) / 4)].Elem.Points[(k - 3) % 4] = pts[static_cast<std::size_t>(k)];
        }
    }
    return out;
}

// The raw bytes of an information block with the given loops.
std::string Block(const std::vector<std::vector<DtElement>>& loops, int claimedLoops = -1,
                  const std::vector<int>& claimedCells = {}) {
    _HatchInfo info{};
    info.Version = kHatchVersion;
    // The claimed loop number goes into the head only; the records and cells written below still
    // follow the real loops.
    info.nLoop = claimedLoops >= 0 ? claimedLoops : static_cast<int>(loops.size());
    std::string bytes(reinterpret_cast<const char*>(&info), sizeof info);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        _HatchLoopNum n{};
        // Claimed counts are matched by position, and loops past the end of that list keep their
        // real size. The cells are written in full either way, so record and content can disagree.
        n.nElem = i < claimedCells.size() ? claimedCells[i] : static_cast<int>(loops[i].size());
        // Numbering the colours from 1 marks the loops, so a test can tell whether a record still
        // belongs to its loop after a rewrite.
        n.Attr.ColorNo = static_cast<std::uint16_t>(i + 1);
        bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
    // Cells start after the last record, so the position of a loop's first cell depends on the
    // counts of the loops before it. A wrong count in one record therefore shifts the loops that
    // follow.
    for (const auto& loop : loops)
        for (const auto& c : loop) bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
    return bytes;
}

// The first vector is taken by value, so the caller's loop stays unchanged while the second is
// appended to the copy.
std::vector<DtElement> Concat(std::vector<DtElement> a, const std::vector<DtElement>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ZuCvDtHatchLoop, LoopAccess) {
    const std::vector<DtElement> square = {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10),
                                           Line(0, 10, 0, 5), Line(0, 5, 0, 0)};
    // Four points do not fit the head's three slots, so this one polyline takes two cells. The
    // count that GetLoopEnt reports is in cells, not in elements.
    const std::vector<DtElement> hole = Poly({{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 1);
    const std::string bytes = Block({square, hole});
    const CZuCvDtHatchLoop view(bytes.data(), bytes.size());
    ASSERT_EQ(view.GetLoopCount(), 2);
    int count = 0;
    const DtElement* first = view.GetLoopEnt(0, &count);
    EXPECT_EQ(count, 5);
    const DtElement* second = view.GetLoopEnt(1, &count);
    EXPECT_EQ(count, 2);
    // The second loop begins directly behind the five cells of the first. As 68 is not a multiple
    // of 8, neighbouring cells cannot both start on an 8-byte boundary, which is why plain byte
    // arithmetic and memcpy suit them better than typed access.
    EXPECT_EQ(reinterpret_cast<const char*>(second) - reinterpret_cast<const char*>(first), 5 * 68);
    // An index below zero or equal to the loop count gives a null pointer instead of reading
    // outside the records.
    EXPECT_EQ(view.GetLoopEnt(-1, &count), nullptr);
    EXPECT_EQ(view.GetLoopEnt(2, &count), nullptr);
    _HatchLoopNum rec;
    ASSERT_EQ(view.GetLoopRecord(1, &rec), 1);
    EXPECT_EQ(rec.Attr.ColorNo, 2);

    CDtPolyLine outline;
    ASSERT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(first, 5, outline), 1);
    // Five chained lines give the first start point plus five end points. The last of these is (0,
    // 0) again and is kept, so the closing of a line loop shows in its points.
    EXPECT_EQ(outline.GetCount(), 6);
    CDtPolyLine inner;
    ASSERT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(second, 2, inner), 1);
    // A closed polyline keeps its four points and carries its closing in the flag, unlike the line
    // loop above, which repeats its first point.
    EXPECT_EQ(inner.GetCount(), 4);
    EXPECT_EQ(inner.IsClose(), 1);
}

TEST(ZuCvDtHatchLoop, PolylineTipsAndJoins) {
    std::vector<DPoint> ten, seven;
    for (int i = 0; i < 10; ++i) ten.push_back({double(i), 0});
    for (int i = 0; i < 7; ++i) seven.push_back({double(i), 1});
    const auto p10 = Poly(ten, 0), p7 = Poly(seven, 0);
    ASSERT_EQ(p10.size(), 3u);
    DPoint s{}, e{};
    // The return value is the number of cells the polyline takes, so a caller walking a loop can
    // add it to its position to reach the next element.
    EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemPolySE(p10.data(), 3, &s, &e), 3);
    EXPECT_DOUBLE_EQ(e.x, 9);  // slot 2 of the last cell
    EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemSE(p7.data(), 2, &s, &e), 2);
    EXPECT_DOUBLE_EQ(e.x, 6);  // slot 3
    const auto ring = Poly({{0, 0}, {1, 0}, {1, 1}}, 1);
    EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemPolySE(ring.data(), 1, &s, &e), 1);
    // With the closed flag set, the end is the first point (0, 0) and not the last stored vertex
    // (1, 1).
    EXPECT_DOUBLE_EQ(e.x, 0);

    // Line, arc, line: the arc becomes the straight link from the first line's end to the
    // second line's start; chained lines add each point once.
    const std::vector<DtElement> loop = {Line(0, 0, 10, 0), Arc(10, 5, 5, 270, 90), Line(10, 10, 0, 10)};
    CDtPolyLine joined;
    ASSERT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(loop.data(), 3, joined), 1);
    // The arc bulges out to (15, 5), yet that point is absent: two lines of two points each
    // account for the four points expected.
    const std::vector<DPoint> expected{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_EQ(joined.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        DPoint p;
        joined.GetPoint(i, &p);
        EXPECT_DOUBLE_EQ(p.x, expected[static_cast<std::size_t>(i)].x) << i;
        EXPECT_DOUBLE_EQ(p.y, expected[static_cast<std::size_t>(i)].y) << i;
    }

    // A polyline that starts where the one before ended adds its first point once.
    CDtPolyLine chain;
    const auto a = Poly({{0, 0}, {1, 0}, {2, 0}}, 0), b = Poly({{2, 0}, {3, 0}}, 0);
    // The target polyline is appended to, not cleared, so successive calls build one chain: three
    // points, then two less the shared (2, 0), makes four.
    EXPECT_EQ(CZuCvDtHatchLoop::LoopElemPolyToPolyLine(a.data(), 1, chain), 1);
    EXPECT_EQ(CZuCvDtHatchLoop::LoopElemPolyToPolyLine(b.data(), 1, chain), 1);
    EXPECT_EQ(chain.GetCount(), 4);
}

TEST(ZuCvDtHatchLoop, CountsBeyondTheBlockAreRefused) {
    const std::vector<DtElement> tri = {Line(0, 0, 1, 0), Line(1, 0, 0, 1), Line(0, 1, 0, 0)};
    // Two cases are aimed at checks that look at totals alone. The counts -3 and 9 add up to 6,
    // exactly the cells that two triangles hold, so the sign has to be checked per record. Twice
    // 0x7fffffff is 4294967294, which becomes -2 in a signed 32-bit sum and would seem to fit.
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"more loops than records", Block({tri}, 3)},
        {"more cells than the block holds", Block({tri}, -1, {4})},
        {"a negative cell count", Block({tri, tri}, -1, {-3, 9})},
        {"a cell count that overflows 32 bits", Block({tri, tri}, -1, {0x7fffffff, 0x7fffffff})},
        {"a block shorter than its head", std::string(100, '\0')},
    };
    for (const auto& b : bad) {
        DebugCapture quiet;
        const CZuCvDtHatchLoop view(b.bytes.data(), b.bytes.size());
        // A block that fails is refused as a whole: it reports no loops, and even index 0 gives
        // null, so callers need no check of their own per loop.
        EXPECT_EQ(view.IsValid(), 0) << b.name;
        EXPECT_EQ(view.GetLoopCount(), 0) << b.name;
        EXPECT_EQ(view.GetLoopEnt(0, nullptr), nullptr) << b.name;
    }

    // A polyline head claiming more cells than its loop has, or more points than its
    // cells hold.
    std::vector<DPoint> five;
    for (int i = 0; i < 5; ++i) five.push_back({double(i), 0});
    // Five points take two cells. The first variant claims 9 cells, the second 12 points where two
    // cells hold at most 3 + 4 = 7, and the third no points; an argument of -1 leaves the other
    // number true.
    const auto tooManyCells = Poly(five, 0, 9), tooManyPoints = Poly(five, 0, -1, 12), noPoints = Poly(five, 0, -1, 0);
    for (const auto* cells : {&tooManyCells, &tooManyPoints, &noPoints}) {
        DebugCapture quiet;
        DPoint s{}, e{};
        // Failure is -1 here, while the two polyline builders below report it with 0. Code that
        // adds the result to a cell position has to test for the negative value first.
        EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemPolySE(cells->data(), 2, &s, &e), -1);
        CDtPolyLine poly;
        EXPECT_EQ(CZuCvDtHatchLoop::LoopElemPolyToPolyLine(cells->data(), 2, poly), 0);
        EXPECT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(cells->data(), 2, poly), 0);
        // A refusal must also leave a diagnostic; DebugCapture collects its text while it is in
        // scope.
        EXPECT_FALSE(quiet.text.empty());
    }
    // The loop's own cell count bounds the polyline, not the head's.
    const std::string bytes = Block({Concat({Line(9, 9, 0, 0)}, Poly(five, 0, 2))}, -1, {2});
    const CZuCvDtHatchLoop view(bytes.data(), bytes.size());
    // The record claims fewer cells than the block holds, and the block is still accepted; the
    // mismatch shows up when the loop is converted.
    ASSERT_EQ(view.GetLoopCount(), 1);
    int count = 0;
    const DtElement* cells = view.GetLoopEnt(0, &count);
    CDtPolyLine poly;
    DebugCapture quiet;
    EXPECT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(cells, count, poly), 0);
}

TEST(ZuCvDtHatchLoop, KernelWrittenBlock) {
    const std::string bytes = convkernel_testing::ReadBytes(VT_SOURCE_DIR "/../../../fuzz/corpus/hatching/line_square");
    // The sample has to be longer than the head before the loop checks below mean something.
    ASSERT_GT(bytes.size(), sizeof(_HatchInfo));
    const CZuCvDtHatchLoop view(bytes.data(), bytes.size());
    ASSERT_GE(view.GetLoopCount(), 1);
    int count = 0;
    const DtElement* cells = view.GetLoopEnt(0, &count);
    ASSERT_GT(count, 0);
    CDtPolyLine outline;
    EXPECT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(cells, count, outline), 1);
    // The sample's exact contents are not fixed here, so the checks are bounds: at least four
    // points and an area that is not zero, whichever sign the direction gives it.
    EXPECT_GE(outline.GetCount(), 4);
    EXPECT_NE(outline.GetArea(), 0.0);
}

TEST(ZuCvDtHatchLoop, BlockOfTheKernelsWriter) {
    // An outline of ten polyline points (a head and two continuation cells) and a hole of
    // a line and an arc; AddLoop without elements ends a loop.
    CQoHatching h;
    std::vector<DPoint> outline;
    // The lower points run from (0, 0) to (8, 0) and the upper ones back from (10, 10) to (2, 10),
    // which makes a parallelogram with many collinear vertices.
    for (int i = 0; i < 5; ++i) outline.push_back({2.0 * i, 0});
    for (int i = 0; i < 5; ++i) outline.push_back({10 - 2.0 * i, 10});
    // The structure points at the vector's storage, so the vector has to stay alive and unresized
    // until AddLoop has read it.
    const DtPolyLine pl{10, outline.data(), kDtPolyClosed};
    ASSERT_EQ(h.AddLoop(&pl), 1);
    ASSERT_EQ(h.AddLoop(nullptr, 0, -1, -1), 1);
    const DtLine chord{{4, 5}, {6, 5}};
    const DtArc cap{{5, 5}, 1, 0, 180, 0};
    ASSERT_EQ(h.AddLoop(&chord), 1);
    ASSERT_EQ(h.AddLoop(&cap), 1);
    ASSERT_EQ(h.AddLoop(nullptr, 0, -1, -1), 1);
    int size = 0;
    // The test takes over the buffer that CreateInfo returns and frees it with delete[] when the
    // pointer goes out of scope, so the views opened on it are used before that.
    std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(h.CreateInfo(&size)));
    ASSERT_NE(block, nullptr);
    const CZuCvDtHatchLoop view(block.get(), static_cast<std::size_t>(size));
    ASSERT_EQ(view.GetLoopCount(), 2);
    int count = 0;
    const DtElement* cells = view.GetLoopEnt(0, &count);
    // Ten points fill the head's three slots, four in the next cell and three in the last.
    EXPECT_EQ(count, 3);
    DPoint s{}, e{};
    EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemSE(cells, count, &s, &e), 3);
    EXPECT_DOUBLE_EQ(e.x, s.x);  // closed: its end is its start
    CDtPolyLine poly;
    ASSERT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(cells, count, poly), 1);
    EXPECT_EQ(poly.GetCount(), 10);
    EXPECT_DOUBLE_EQ(std::fabs(poly.GetArea()), 80);  // a parallelogram 8 wide, 10 high
    cells = view.GetLoopEnt(1, &count);
    ASSERT_EQ(count, 2);
    // The second cell is reached by stepping sizeof(DtElement) bytes. With the arc as the sole
    // remaining cell, the result 1 says that one cell was read.
    EXPECT_EQ(CZuCvDtHatchLoop::GetLoopElemSE(reinterpret_cast<const DtElement*>(
                                                  reinterpret_cast<const std::uint8_t*>(cells) + sizeof(DtElement)),
                                              1, &s, &e),
              1);
    // The arc goes from 0 to 180 degrees about (5, 5) with radius 1, so its tips are (6, 5) and
    // (4, 5). They come from sine and cosine, hence the small tolerance.
    EXPECT_NEAR(s.x, 6, 1e-12);
    EXPECT_NEAR(e.x, 4, 1e-12);
    // The same block cut short by one byte is refused as a whole.
    const CZuCvDtHatchLoop shortened(block.get(), static_cast<std::size_t>(size) - 1);
    EXPECT_EQ(shortened.GetLoopCount(), 0);
}

TEST(ZuCvDtHatchLoop, LinksAndDistances) {
    const DPoint end{10, 0}, near{10.0005, 0}, far{10.01, 0};
    EXPECT_EQ(CZuCvDtHatchLoop::IsLink(&end, &near, 0.001), 1);
    EXPECT_EQ(CZuCvDtHatchLoop::IsLink(&end, &far, 0.001), 0);
    // The third value decides whether a distance of exactly zero counts: 0 gives 0 without it and
    // 1 with it. It does not widen the limit, since 0.031 against 0.03 stays 0 even when it is
    // set.
    const struct {
        double dist, limit;
        int zero, expected;
    } cases[] = {{0, 0.03, 0, 0}, {0, 0.03, 1, 1}, {0.0299, 0.03, 0, 1}, {0.031, 0.03, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(CZuCvDtHatchLoop::IsUnderDistance(c.dist, c.limit, c.zero), c.expected) << c.dist;
}

// Compare returns non-zero for points it takes as equal, the opposite of the strcmp convention, so
// the result is tested against 0.
bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

CQoElem PolyElem(const std::vector<DPoint>& pts, int closed) {
    CDtPolyLine poly;
    for (const DPoint& p : pts) poly.AddPoint(&p);
    poly.SetClose(closed);
    return CQoElem(poly);
}

TEST(ZuCvDtHatchLoopElements, ElementArraysOfALoop) {
    CQoElemArray source;
    // The first line has no length. It lets the test tell the two conversions apart: MakeElemArray
    // keeps it, the disassembling one drops it.
    const DtLine zero{{0, 0}, {0, 0}}, line{{0, 0}, {5, 0}};
    source.AddDt(&zero, 0);
    CQoElem open = PolyElem({{5, 0}, {10, 0}, {10, 5}, {5, 5}}, 0);
    source.AddElem(open, 0);
    source.AddDt(&line, 0);

    CQoElemArray whole;
    CZuCvDtHatchLoop::MakeElemArray(3, source, whole);
    ASSERT_EQ(whole.GetCount(), 4);  // three elements, the polyline as head and continuation
    // The number passed as first argument is stored with the elements and can be read back as
    // their parameter.
    EXPECT_EQ(whole.GetParam(0), 3);
    CQoElem back;
    // Asking for the element at the head's index puts its cells together again, so all four points
    // come back although they lie in two cells.
    ASSERT_EQ(whole.GetElem(1, &back, nullptr), 1);
    EXPECT_EQ(back.m_PolyLine.GetCount(), 4);

    CQoElemArray parts;
    CZuCvDtHatchLoop::DisassemblePolyLineElemArray(2, source, parts);
    ASSERT_EQ(parts.GetCount(), 4);  // the zero line dropped, three segments, the last line
    for (int k = 0; k < 4; ++k) EXPECT_EQ(parts.GetKind(k), kDtElemLine) << k;
    EXPECT_EQ(parts.GetParam(3), 2);
    CQoElem seg;
    ASSERT_EQ(parts.GetElem(2, &seg, nullptr), 1);
    // Index 2 is the polyline's third segment, (10, 5) to (5, 5): with the zero line gone, the
    // segments start at index 0.
    EXPECT_TRUE(SamePoint(seg.m_Line.End, DPoint{5, 5}));

    // A closed polyline gives its closing segment too and ends the walk.
    CQoElemArray closedSource;
    CQoElem square = PolyElem({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    closedSource.AddElem(square, 0);
    closedSource.AddDt(&line, 0);
    CQoElemArray closedParts;
    CZuCvDtHatchLoop::DisassemblePolyLineElemArray(0, closedSource, closedParts);
    // Four corners with the closing side make four segments. The line added after the square is
    // missing from the count because the walk has ended by then.
    ASSERT_EQ(closedParts.GetCount(), 4);
    ASSERT_EQ(closedParts.GetElem(3, &seg, nullptr), 1);
    EXPECT_TRUE(SamePoint(seg.m_Line.End, DPoint{0, 0}));

    // The working array carries its own runtime class, so a test by class can tell it from a plain
    // element array.
    const CZuCvElemArray working;
    EXPECT_NE(working.GetRuntimeClass(), CQoElemArray().GetRuntimeClass());
}

TEST(ZuCvDtHatchLoopElements, TipsNeighboursAndLinks) {
    DPoint s, e;
    const DtLine l{{1, 2}, {3, 4}};
    EXPECT_EQ(CZuCvDtHatchLoop::GetQoElemSE(CQoElem(&l), &s, &e), 1);
    EXPECT_TRUE(SamePoint(e, DPoint{3, 4}));
    const DtArc quarter{{0, 0}, 10, 0, 90, 0};
    EXPECT_EQ(CZuCvDtHatchLoop::GetQoElemSE(CQoElem(&quarter), &s, &e), 1);
    EXPECT_NEAR(s.x, 10, 1e-9);
    EXPECT_NEAR(e.y, 10, 1e-9);
    EXPECT_EQ(CZuCvDtHatchLoop::GetQoElemSE(PolyElem({{0, 0}, {2, 0}, {2, 2}}, 0), &s, &e), 1);
    EXPECT_TRUE(SamePoint(e, DPoint{2, 2}));
    const DPoint p{1, 1};
    // A point has no start and end, and the answer is -1 rather than 0.
    EXPECT_EQ(CZuCvDtHatchLoop::GetQoElemSE(CQoElem(&p), &s, &e), -1);

    // Three chained lines that do not close.
    CQoElemArray loop;
    const DtLine a{{0, 0}, {1, 0}}, b{{1, 0}, {2, 0}}, c{{2, 0}, {3, 1}};
    loop.AddDt(&a, 0);
    loop.AddDt(&b, 0);
    loop.AddDt(&c, 0);
    CQoElem got;
    // The third argument picks the neighbour: 0 the element before, 1 the one after, 2 the element
    // itself. The index wraps at both ends, whether or not the chain closes geometrically.
    ASSERT_EQ(CZuCvDtHatchLoop::GetElem(loop, 0, 0, &got), 1);
    EXPECT_TRUE(SamePoint(got.m_Line.Start, DPoint{2, 0}));  // before the first comes the last
    ASSERT_EQ(CZuCvDtHatchLoop::GetElem(loop, 2, 1, &got), 1);
    EXPECT_TRUE(SamePoint(got.m_Line.Start, DPoint{0, 0}));  // after the last comes the first
    ASSERT_EQ(CZuCvDtHatchLoop::GetElem(loop, 1, 2, &got), 1);
    EXPECT_TRUE(SamePoint(got.m_Line.Start, DPoint{1, 0}));
    // The middle line meets a at (1, 0) and c at (2, 0), which makes two links. The first line
    // meets b alone, because c ends at (3, 1) and not at (0, 0). Links are counted by coinciding
    // tips, not by the wrapped order that GetElem uses.
    EXPECT_EQ(CZuCvDtHatchLoop::GetLinkCount(loop, CQoElem(&b), 1), 2);
    EXPECT_EQ(CZuCvDtHatchLoop::GetLinkCount(loop, CQoElem(&a), 0), 1);
}

TEST(ZuCvDtHatchLoopElements, TipSegmentsShortnessAndLines) {
    CDtLine first, last;
    const DtLine l{{0, 0}, {4, 0}};
    ASSERT_EQ(CZuCvDtHatchLoop::GetTipLine(CQoElem(&l), &first, &last), 1);
    EXPECT_TRUE(SamePoint(last.End, DPoint{4, 0}));
    ASSERT_EQ(CZuCvDtHatchLoop::GetTipLine(PolyElem({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0), &first, &last), 1);
    // An open polyline gives its first stored segment, (0, 0) to (1, 0), and its last, (1, 1) to
    // (0, 1). Once closed, the last one is the side from (0, 1) back to the start.
    EXPECT_TRUE(SamePoint(first.End, DPoint{1, 0}));
    EXPECT_TRUE(SamePoint(last.Start, DPoint{1, 1}));
    ASSERT_EQ(CZuCvDtHatchLoop::GetTipLine(PolyElem({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1), &first, &last), 1);
    EXPECT_TRUE(SamePoint(last.End, DPoint{0, 0}));  // the closing segment
    const DtArc half{{0, 0}, 10, 0, 180, 0};
    ASSERT_EQ(CZuCvDtHatchLoop::GetTipLine(CQoElem(&half), &first, &last), 1);
    EXPECT_NEAR(first.Start.x, 10, 1e-9);
    EXPECT_NEAR(last.End.x, -10, 1e-9);
    // The first tip segment has to lead away from the start towards smaller x, so it is a real
    // piece of the arc's division and not a zero-length line at the tip.
    EXPECT_GT(first.Start.x - first.End.x, 0);
    const DPoint p{0, 0};
    // A point yields 0 here, whereas GetQoElemSE answers -1 for it; the two results cannot be
    // tested in the same way.
    EXPECT_EQ(CZuCvDtHatchLoop::GetTipLine(CQoElem(&p), &first, &last), 0);

    DPoint s, e;
    const DtArc circle{{0, 0}, 5, 0, 360, 0};
    CZuCvDtHatchLoop::GetArcTipPoint(&circle, &s, &e, 0);
    EXPECT_TRUE(SamePoint(s, e));  // a closed division gives its first point twice
    CZuCvDtHatchLoop::GetArcTipPoint(&half, &s, &e, 1);
    EXPECT_NEAR(e.x, -10, 1e-9);

    const DtLine shortLine{{0, 0}, {0.02, 0}};
    const DtArc smallCircle{{0, 0}, 0.01, 0, 360, 0};
    // The circle of radius 0.01 is short at 0.03 although its circumference is about 0.063, so its
    // length is not the measure. A polyline is short as soon as one segment is: the piece from (5,
    // 0) to (5, 0.01) is enough beside a side of length 5. A point is not short.
    const struct {
        CQoElem element;
        double d;
        int expected;
    } shortCases[] = {{CQoElem(&shortLine), 0.03, 1},  {CQoElem(&shortLine), 0.01, 0},
                      {CQoElem(&smallCircle), 0.03, 1}, {CQoElem(&smallCircle), 0.01, 0},
                      {CQoElem(&half), 0.03, 0},        {PolyElem({{0, 0}, {5, 0}, {5, 0.01}}, 0), 0.03, 1},
                      {CQoElem(&p), 0.03, 0}};
    for (const auto& c : shortCases)
        EXPECT_EQ(CZuCvDtHatchLoop::IsShortLengthElem(c.element, c.d), c.expected) << c.element.GetType() << " " << c.d;

    CDtLine asLine;
    // A polyline turns into a line when it has exactly two points. A third point makes the
    // conversion fail, as does an arc.
    EXPECT_EQ(CZuCvDtHatchLoop::ElemToLine(PolyElem({{0, 0}, {3, 3}}, 0), &asLine), 1);
    EXPECT_TRUE(SamePoint(asLine.End, DPoint{3, 3}));
    EXPECT_EQ(CZuCvDtHatchLoop::ElemToLine(PolyElem({{0, 0}, {3, 3}, {4, 3}}, 0), &asLine), 0);
    EXPECT_EQ(CZuCvDtHatchLoop::ElemToLine(CQoElem(&half), &asLine), 0);

    CDtPolyLine three;
    for (const DPoint& q : {DPoint{0, 0}, DPoint{1, 0}, DPoint{1, 1}}) three.AddPoint(&q);
    CDtPolyLine closedThree = three;
    closedThree.SetClose(1);
    // This ring returns to its first point while its flag stays open, so it is closed by
    // coordinates alone. In the table below, a null element stands for the plain open line.
    const CQoElem ring = PolyElem({{0, 0}, {1, 0}, {0, 0}}, 0);
    const struct {
        const CQoElem* element;
        const CDtPolyLine* poly;
        int n, expected;
    } selfCases[] = {{&ring, &three, -5, -4}, {&ring, &three, 2, 2}, {nullptr, &closedThree, 2, 5}, {nullptr, &three, 2, 3}};
    const CQoElem openElem(&l);
    for (const auto& c : selfCases)
        EXPECT_EQ(CZuCvDtHatchLoop::GetPolyLineSelfCount(c.element ? *c.element : openElem, *c.poly, c.n), c.expected) << c.n;
}

// Only the joint of the two is judged: the last segment of the first against the first
// segment of the second.
TEST(ZuCvDtHatchLoopElements, CrossingAtTheJoint) {
    const DtLine base{{0, 0}, {10, 0}};
    // One line starts where base ends, one cuts it at (5, 0) and one lies clear of it. The line
    // starting at x = 10.001 is expected not to cross, so a gap of 0.001 already separates the
    // joint.
    const DtLine fromEnd{{10, 0}, {10, 5}}, across{{5, -5}, {5, 5}}, apart{{20, 1}, {25, 5}},
        nearEnd{{10.001, 0}, {10.001, 5}}, fromArcEnd{{-10, 0}, {-10, -5}};
    const DtArc half{{0, 0}, 10, 0, 180, 0};
    struct Case {
        const char* name;
        CQoElem first, second;
        int cross;
    } cases[] = {
        {"joined end to start", CQoElem(&base), CQoElem(&fromEnd), 1},
        {"crossing", CQoElem(&base), CQoElem(&across), 1},
        {"apart", CQoElem(&base), CQoElem(&apart), 0},
        {"a gap at the joint", CQoElem(&base), CQoElem(&nearEnd), 0},
        // The polyline's last segment (0,5)-(0,-5) crosses the line; its first does not.
        {"polyline's last segment", PolyElem({{20, 20}, {0, 5}, {0, -5}}, 0), CQoElem(&base), 1},
        {"polyline's first segment only", CQoElem(&apart), PolyElem({{0, 5}, {0, -5}, {30, 30}}, 0), 0},
        // The half circle's road division ends at (-10, 0); the line starts there.
        {"arc joined to a line", CQoElem(&half), CQoElem(&fromArcEnd), 1},
        {"arc apart from a line", CQoElem(&half), CQoElem(&apart), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CZuCvDtHatchLoop::IsCross(c.first, c.second), c.cross) << c.name;
    const DPoint p{0, 0};
    EXPECT_EQ(CZuCvDtHatchLoop::IsCross(CQoElem(&p), CQoElem(&base)), 0);  // no tip segment
}

TEST(ZuCvDtHatchLoopElements, CrossingsAtTheJoint) {
    const DtArc quarter{{0, 0}, 10, 0, 90, 0};  // from (10, 0) to (0, 10)
    // The first line shares one tip with the quarter, (10, 0); the chord shares both.
    const DtLine toStart{{20, 0}, {10, 0}}, chord{{0, 10}, {10, 0}};
    const DPoint tip{10, 0}, other{0, 10}, far{5, 5};
    // Crossings at shared tips alone give 0. The result is not a plain tally of the other points,
    // though: one far point with the tip gives 1, but two far points with the tip give 3, the full
    // number passed in.
    const struct {
        const DtLine* line;
        std::vector<DPoint> points;
        int expected;
    } cases[] = {{&toStart, {tip}, 0},           {&toStart, {far, tip}, 1},     {&toStart, {far, far, tip}, 3},
                 {&chord, {tip, other}, 0},      {&chord, {far}, 1}};
    for (const auto& c : cases) {
        CDPointArray points;
        for (const DPoint& p : c.points) points.Add(p);
        EXPECT_EQ(CZuCvDtHatchLoop::GetNoTipCrossCount(points, nullptr, c.line, &quarter, 1), c.expected)
            << c.points.size();
    }

    // A line into the arc's tip through the sliver between the arc and its first division
    // chord: the exact arc is crossed once more than the division.
    CZuCvDtPolyLine division;
    division.RoadConvArc(&quarter);
    DPoint p1;
    ASSERT_EQ(division.GetPoint(1, &p1), 1);
    // Vertex 1 is the division's first point after the arc's start. Half its angle is where the
    // arc stands farthest off the chord between the two.
    const double half = std::atan2(p1.y, p1.x) / 2;
    const DPoint onArc{10 * std::cos(half), 10 * std::sin(half)};
    // The start is the tip (10, 0) mirrored through onArc, so the line meets the exact arc halfway
    // along and then runs between the arc and the chord to the tip. The division has no crossing
    // there, and the count of the division less that of the exact arc is -1.
    const DtLine through{{10 + 2 * (onArc.x - 10), 2 * onArc.y}, {10, 0}};
    EXPECT_EQ(CZuCvDtHatchLoop::GetDifferentialCrossCount(CQoElem(&through), CQoElem(&quarter)), -1);
    EXPECT_EQ(CZuCvDtHatchLoop::GetDifferentialCrossCount(CQoElem(&toStart), CQoElem(&quarter)), 0);
    // Between two lines there is nothing to divide, so the two counts agree and the difference is
    // 0.
    EXPECT_EQ(CZuCvDtHatchLoop::GetDifferentialCrossCount(CQoElem(&toStart), CQoElem(&chord)), 0);
}

}  // namespace

namespace {

// Four lines run counter-clockwise from (x0, y0). The gap shortens the last side from below, so
// the loop ends at (x0, y0 + gap) and misses its start by exactly that amount.
std::vector<DtElement> Square(double x0, double y0, double size, double gap = 0) {
    return {Line(x0, y0, x0 + size, y0), Line(x0 + size, y0, x0 + size, y0 + size),
            Line(x0 + size, y0 + size, x0, y0 + size), Line(x0, y0 + size, x0, y0 + gap)};
}

// Calls such as View(Block(...)).IsOnLinePoint(d) pass a temporary string, which lives until the
// end of the full expression. A view kept in a variable needs a string that is kept as well.
CZuCvDtHatchLoop View(const std::string& bytes) { return CZuCvDtHatchLoop(bytes.data(), bytes.size()); }

TEST(ZuCvDtHatchLoopChecks, OpenLoops) {
    // A gap equal to the tolerance counts as open: 0.0009 passes against 0.001, while 0.001 does
    // not. A full circle and a closed polyline count as closed although no second element meets
    // them, and a gap in the second loop is found behind a closed first one.
    const struct {
        const char* name;
        std::vector<std::vector<DtElement>> loops;
        int open;
    } cases[] = {
        {"gap of 0.0009", {Square(0, 0, 10, 0.0009)}, 0},
        {"gap of 0.001", {Square(0, 0, 10, 0.001)}, 1},
        {"one circle", {{[] {
             DtElement e{};
             e.Kind = kDtElemArc;
             e.Elem.Arc = DtArc{{0, 0}, 5, 0, 360, kDtFull};
             return e;
         }()}},
         0},
        {"one closed polyline", {Poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {-1, 2}}, 1)}, 0},
        {"a later loop open", {Square(0, 0, 10), Square(20, 0, 2, 0.5)}, 1},
    };
    for (const auto& c : cases) {
        const std::string bytes = Block(c.loops);
        EXPECT_EQ(View(bytes).IsLoopNoClose(0.001), c.open) << c.name;
    }
}

TEST(ZuCvDtHatchLoopChecks, ShortElementsAndKinds) {
    auto shortLine = Square(0, 0, 10);
    shortLine.insert(shortLine.begin() + 1, Line(10, 0, 10, 0.02));
    // The former second side has moved to index 2 and now starts at (10, 0.02), where the inserted
    // piece ends, so the loop stays chained.
    shortLine[2] = Line(10, 0.02, 10, 10);
    const std::string withShort = Block({shortLine});
    EXPECT_EQ(View(withShort).IsShortLengthLineAndArc(0.03), 1);
    EXPECT_EQ(View(withShort).IsShortLengthLineAndArc(0.01), 0);
    // A nearly full arc is long, but its tips are 0.02 apart.
    const double half = 0.01 / 10 * 180 / 3.141592653589793;
    // The variable half is the angle in degrees that spans 0.01 along radius 10. The arc therefore
    // starts near (10, 0.01) and ends near (10, -0.01), and the line joins these tips.
    const std::string nearlyFull = Block({{Arc(0, 0, 10, half, 360 - half), Line(10, -0.01, 10, 0.01)}});
    EXPECT_EQ(View(nearlyFull).IsShortLengthLineAndArc(0.03), 1);

    EXPECT_EQ(View(withShort).IsUseExceptPolyAndArc(), 0);
    DtElement ellipse{};
    ellipse.Kind = kDtElemEllipse;
    DtElement curve = Poly({{0, 0}, {1, 1}, {2, 0}}, 0)[0];
    // The cell kind is still a polyline head; the spline flag in its condition is what makes the
    // loop count as something other than polylines, lines and arcs. A check by kind alone would
    // let it through.
    curve.Elem.PolyLineFirst.Condition = kDtPolyCurveSpline;
    DtElement odd{};
    odd.Kind = 9;
    for (const DtElement& bad : {ellipse, curve, odd}) {
        DebugCapture quiet;
        // The odd element sits in the second loop, after a plain square, so the search has to
        // reach past the first loop.
        EXPECT_EQ(View(Block({Square(0, 0, 1), {bad}})).IsUseExceptPolyAndArc(), 1) << bad.Kind;
    }
}

TEST(ZuCvDtHatchLoopChecks, SelfCrossGoesOnAfterLoopsThatCannotCross) {
    DtElement circle{};
    circle.Kind = kDtElemArc;
    circle.Elem.Arc = DtArc{{50, 50}, 5, 0, 360, kDtFull};
    // The two diagonals, (0, 0) to (10, 10) and (10, 0) to (0, 10), cross at (5, 5), while
    // neighbouring sides merely share their ends.
    const std::vector<DtElement> bowTie = {Line(0, 0, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 0, 0)};
    // A segment of a circle: a chord and the arc over it, joined at both ends.
    const std::vector<DtElement> segment = {Line(25, 0, 35, 0), Arc(30, 0, 5, 0, 180)};
    // The circle and the segment come before the bow tie, so a search that ended at the first loop
    // unable to cross itself would return 0 for both blocks. The segment alone proves that two
    // elements meeting at both ends are not a crossing.
    const struct {
        const char* name;
        std::vector<std::vector<DtElement>> loops;
        int cross;
    } cases[] = {
        {"square", {Square(0, 0, 10)}, 0},
        {"bow tie", {bowTie}, 1},
        {"a circle, then a bow tie", {{circle}, bowTie}, 1},
        {"a segment of a circle, then a bow tie", {segment, bowTie}, 1},
        {"a segment of a circle alone", {segment}, 0},
        {"a closed polyline crossing itself", {Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1)}, 1},
    };
    for (const auto& c : cases) {
        const std::string bytes = Block(c.loops);
        EXPECT_EQ(View(bytes).IsSelfCross(0.03), c.cross) << c.name;
    }
}

TEST(ZuCvDtHatchLoopChecks, TwoLoopsAsPolylines) {
    // The indexes used below follow this order: the outline, a square 2 inside it, one starting
    // 0.02 to its right, and one that cuts its right and top sides. Index 4 is one past the end
    // and gives 0, the same as loops that lie apart.
    const std::string bytes = Block({Square(0, 0, 10), Square(2, 2, 2), Square(10.02, 0, 5), Square(5, 5, 10)});
    const CZuCvDtHatchLoop view = View(bytes);
    EXPECT_EQ(view.GetLoopsOverlapState(0, 1, 0.03), 0);  // inside, apart
    EXPECT_EQ(view.GetLoopsOverlapState(0, 2, 0.03), 1);  // 0.02 beside
    EXPECT_EQ(view.GetLoopsOverlapState(0, 2, 0.01), 0);
    EXPECT_EQ(view.GetLoopsOverlapState(0, 3, 0.0), 1);   // crossing
    EXPECT_EQ(view.GetLoopsOverlapState(0, 4, 0.03), 0);  // no such loop
}

}  // namespace

namespace {

CQoDtbRecord HatchRecord(const std::string& block) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode("BaseModule::Hatching::Line");
    // The block is stored under the hatch class name, and ViewOf reads it back by the same name;
    // the two have to agree.
    rec.SetEntityProc(CQoHatching::GetEntityClassName(), block.data(), static_cast<std::uint32_t>(block.size()));
    return rec;
}

CZuCvDtHatchLoop ViewOf(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    // The pointer and size describe the attribute as it is at this moment. Take a new view after
    // an operation that rewrites the record, as the repair tests do.
    const void* data = rec.GetExAttr(CQoHatching::GetEntityClassName(), &size);
    return CZuCvDtHatchLoop(data, size);
}

TEST(ZuCvDtHatchLoopRepair, SetCloseBridgesGapsAndKeepsEachLoopsAttributes) {
    DtElement circle{};
    circle.Kind = kDtElemArc;
    circle.Elem.Arc = DtArc{{50, 50}, 5, 0, 360, kDtFull};
    std::vector<DPoint> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({100.0 + i, 0});
    // The polyline runs from (100, 0) to (109, 0) over three cells and the two lines lead back to
    // its start. The loop is closed, but a walk that advanced by one cell per element would
    // misread the continuation cells and might see gaps.
    const auto polyThenLines = Concat(Poly(ten, 0), {Line(109, 0, 109, 5), Line(109, 5, 100, 0)});
    CQoDtbRecord rec = HatchRecord(Block({Square(0, 0, 10, 0.5), {circle}, polyThenLines}));
    ASSERT_EQ(CZuCvDtHatchLoop::SetClose(&rec, 0.001), 1);
    // Bit 0x40 of the condition goes with a change: it is set after the rewrite here and stays
    // clear on the record that needed no bridging, further down.
    EXPECT_NE(rec.GetCondition() & 0x40u, 0u);
    const CZuCvDtHatchLoop view = ViewOf(rec);
    ASSERT_EQ(view.GetLoopCount(), 3);
    int count = 0;
    const DtElement* cells = view.GetLoopEnt(0, &count);
    ASSERT_EQ(count, 5);  // the square's four sides and one bridging line
    DtElement added;
    // Cell 4 is copied out into an aligned local before its fields are read. Its length of 0.5 is
    // the gap from (0, 0.5) to (0, 0).
    std::memcpy(&added, reinterpret_cast<const std::uint8_t*>(cells) + 4 * sizeof(DtElement), sizeof added);
    ASSERT_EQ(added.Kind, kDtElemLine);
    EXPECT_NEAR(CDtLine(added.Elem.Line).GetLength(), 0.5, 1e-12);
    EXPECT_EQ(view.IsLoopNoClose(0.001), 0);
    view.GetLoopEnt(1, &count);
    EXPECT_EQ(count, 1);  // the circle is kept
    view.GetLoopEnt(2, &count);
    EXPECT_EQ(count, 5);  // the polyline's three cells and both lines, nothing added
    for (int i = 0; i < 3; ++i) {
        _HatchLoopNum n;
        ASSERT_EQ(view.GetLoopRecord(i, &n), 1);
        // Colours 1, 2 and 3 in the old order show that the rewritten loops took their records
        // with them, including the loops that gained no line.
        EXPECT_EQ(n.Attr.ColorNo, i + 1) << i;
    }

    CQoDtbRecord closed = HatchRecord(Block({Square(0, 0, 10)}));
    const std::uint32_t before = closed.GetExAttrSize();
    // With nothing to bridge the result is 0 and the stored attribute keeps its size; a null
    // record gives 0 too.
    EXPECT_EQ(CZuCvDtHatchLoop::SetClose(&closed, 0.001), 0);
    EXPECT_EQ(closed.GetExAttrSize(), before);
    EXPECT_EQ(closed.GetCondition() & 0x40u, 0u);
    EXPECT_EQ(CZuCvDtHatchLoop::SetClose(nullptr, 0.001), 0);
}

}  // namespace

namespace {

// The sweep is a whole turn, so as changes where the curve starts and not its shape. Centre (5,
// 5), radii 2 and 1 with as = 90 starts at (5, 6).
DtElement FullEllipse(double cx, double cy, double rl, double rs, double as) {
    DtElement e{};
    e.Kind = kDtElemEllipse;
    const DPoint c{cx, cy};
    e.Elem.Ellipse = CDtEllipse(&c, rl, rs, 0, as, as + 360, 1, 0);
    return e;
}

TEST(ZuCvDtHatchLoopChecks, LoopPositions) {
    const struct {
        const char* name;
        std::vector<DtElement> other;
        int code;
    } cases[] = {
        {"inside", Square(2, 2, 2), CZuCvDtHatchLoop::kLoopInside},
        {"sharing one side", Square(10, 0, 10), CZuCvDtHatchLoop::kLoopOutsideTouch},
        {"crossing", Square(5, 5, 10), CZuCvDtHatchLoop::kLoopCross},
        {"the same", Square(0, 0, 10), CZuCvDtHatchLoop::kLoopSame},
        {"apart", Square(20, 20, 1), CZuCvDtHatchLoop::kLoopOutside},
        // A polyline has no middle point: its vertices and its first segment's middle stand in.
        {"polyline inside", Poly({{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 1), CZuCvDtHatchLoop::kLoopInside},
        {"polyline apart", Poly({{20, 2}, {24, 2}, {24, 4}, {20, 4}}, 1), CZuCvDtHatchLoop::kLoopOutside},
        {"polyline sharing a side", Poly({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, 1),
         CZuCvDtHatchLoop::kLoopOutsideTouch},
        // A full ellipse has no tips: its start point (10,5) lies on the square's side, its
        // middle (2,5) inside.
        {"full ellipse touching at its start", {FullEllipse(6, 5, 4, 3, 0)}, CZuCvDtHatchLoop::kLoopInsideTouch},
        {"full ellipse inside", {FullEllipse(5, 5, 2, 1, 90)}, CZuCvDtHatchLoop::kLoopInside},
    };
    for (const auto& c : cases) {
        const std::string bytes = Block({Square(0, 0, 10), c.other});
        std::vector<CQoElemArray> loops;
        ASSERT_TRUE(View(bytes).GetDivideLoopArray(loops)) << c.name;
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_EQ(CZuCvDtHatchLoop::GetLoopOverlap(loops[0], loops[1]), c.code) << c.name;
        // The code is the same with the loops swapped, so kLoopInside says that one contains the
        // other but not which; a caller who needs to know has to find out separately.
        EXPECT_EQ(CZuCvDtHatchLoop::GetLoopOverlap(loops[1], loops[0]), c.code) << c.name << " swapped";
    }
    // The value -1 cannot be a real area or length, so it shows below whether the call wrote its
    // results.
    double area = -1, length = -1;
    const std::string holed = Block({Square(0, 0, 10), Square(2, 2, 2)});
    EXPECT_EQ(View(holed).GetLoopOverlapWithSummary(&area, &length), CZuCvDtHatchLoop::kLoopInside);
    // The summary adds the loops up without regard to holes: 100 + 4 for the area and 40 + 8 for
    // the length. Analize subtracts the hole instead and gives 96 for the same block.
    EXPECT_DOUBLE_EQ(area, 104);
    EXPECT_DOUBLE_EQ(length, 48);
    area = -1;
    const std::string single = Block({Square(0, 0, 10)});
    EXPECT_EQ(View(single).GetLoopOverlapWithSummary(&area, &length), CZuCvDtHatchLoop::kLoopOutside);
    // With a single loop there is no pair to compare: the answer is kLoopOutside and the area
    // keeps the -1 it had.
    EXPECT_DOUBLE_EQ(area, -1);
    // A polyline reference holds an address: a stored one is refused, not followed.
    DtElement ref{};
    ref.Kind = kDtElemPolyLine;
    DebugCapture quiet;
    std::vector<CQoElemArray> loops;
    EXPECT_FALSE(View(Block({Square(0, 0, 10), {ref}})).GetDivideLoopArray(loops));
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopChecks, AreaAnalysis) {
    // A half disc of radius 10: centroid 4r / 3pi above the chord, also far from the origin.
    for (const double at : {0.0, 3.0e6}) {
        // At 3.0e6 the squares and products of coordinates are so large that differences of them
        // lose digits. The tolerances stay the same for both positions, so the analysis has to
        // work near the region and shift the centroid back.
        const std::string bytes = Block({{Line(at - 10, at, at + 10, at), Arc(at, at, 10, 0, 180)}});
        double length = 0, area = 0, third = 0;
        DPoint centroid{}, second{};
        ASSERT_EQ(View(bytes).Analize(&length, &area, &centroid, &second, &third), 1) << at;
        EXPECT_NEAR(std::fabs(area), 50 * 3.141592653589793, 1e-6) << at;
        EXPECT_NEAR(centroid.x - at, 0.0, 1e-6) << at;
        EXPECT_NEAR(centroid.y - at, 40.0 / (3 * 3.141592653589793), 1e-6) << at;
        EXPECT_NEAR(length, 20 + 10 * 3.141592653589793, 1e-9) << at;
    }
    double length = 0, area = 0;
    DPoint centroid{};
    const std::string holed = Block({Square(0, 0, 10), Square(2, 2, 2)});
    ASSERT_EQ(View(holed).Analize(&length, &area, &centroid, nullptr, nullptr), 1);
    // The inner square counts as a hole, 100 - 4 = 96. The absolute value leaves the sign of the
    // area open.
    EXPECT_NEAR(std::fabs(area), 96, 1e-9);
    // Two squares meeting at one corner: the sums, without a centroid.
    const std::string corner = Block({Square(0, 0, 2), Square(2, 2, 2)});
    // Success does not imply a centroid: for loops touching at a corner the call returns 1 with
    // the sums 4 + 4 and 8 + 8, and the centroid is NaN. Callers have to test for that, while
    // crossing loops return 0.
    ASSERT_EQ(View(corner).Analize(&length, &area, &centroid, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(area, 8);
    EXPECT_DOUBLE_EQ(length, 16);
    EXPECT_TRUE(std::isnan(centroid.x));
    const std::string crossing = Block({Square(0, 0, 10), Square(5, 5, 10)});
    EXPECT_EQ(View(crossing).Analize(&length, &area, &centroid, nullptr, nullptr), 0);
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopRepair, ArcsAndEllipsesBecomePolylines) {
    DtElement circle{};
    circle.Kind = kDtElemArc;
    circle.Elem.Arc = DtArc{{0, 0}, 1000, 0, 360, kDtFull};
    CQoDtbRecord withCircle = HatchRecord(Block({{circle}, Square(0, 0, 10)}));
    // The result is 1 because an arc was replaced; the block of plain lines further down returns
    // 0.
    ASSERT_EQ(CZuCvDtHatchLoop::ConvArc(&withCircle), 1);
    {
        const CZuCvDtHatchLoop view = ViewOf(withCircle);
        ASSERT_EQ(view.GetLoopCount(), 2);
        int count = 0;
        const DtElement* cells = view.GetLoopEnt(0, &count);
        DtElement head;
        std::memcpy(&head, cells, sizeof head);
        ASSERT_EQ(head.Kind, kDtElemPolyLineFirst);
        EXPECT_EQ(head.Elem.PolyLineFirst.Count, 8);  // the road division of radius 1000
        _HatchLoopNum n;
        view.GetLoopRecord(1, &n);
        // The square behind the circle still has colour 2, although the loop before it changed its
        // number of cells.
        EXPECT_EQ(n.Attr.ColorNo, 2);
    }
    CQoDtbRecord noArcs = HatchRecord(Block({Square(0, 0, 10)}));
    EXPECT_EQ(CZuCvDtHatchLoop::ConvArc(&noArcs), 0);

    DtElement ellipse{};
    ellipse.Kind = kDtElemEllipse;
    ellipse.Elem.Ellipse = DtEllipse{{0, 0}, 5, 2, 0, 0, 360, kDtFull};
    CQoDtbRecord withEllipse = HatchRecord(Block({{ellipse}}));
    const std::uint32_t before = withEllipse.GetExAttrSize();
    // The last argument separates asking from doing: 0 reports that there is something to convert
    // and leaves the record as it is, 1 replaces it.
    EXPECT_EQ(CZuCvDtHatchLoop::ConvEllipseAndSpline(&withEllipse, 0), 1);
    EXPECT_EQ(withEllipse.GetExAttrSize(), before);  // found, not replaced
    ASSERT_EQ(CZuCvDtHatchLoop::ConvEllipseAndSpline(&withEllipse, 1), 1);
    const CZuCvDtHatchLoop view = ViewOf(withEllipse);
    EXPECT_EQ(view.IsUseExceptPolyAndArc(), 0);
    EXPECT_EQ(CZuCvDtHatchLoop::ConvEllipseAndSpline(&noArcs, 1), 0);
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopChecks, LoopsTouchingAndOverlapping) {
    // Crossing and overlapping are separate answers. Squares meeting at one corner cross without
    // overlapping, while sides 0.02 apart overlap at a tolerance of 0.03 without crossing. A
    // shared side is both, and its distance is 0.
    const struct {
        const char* name;
        std::vector<DtElement> other;
        int cross, overlap;
        double distance;
    } cases[] = {
        {"inside, apart", Square(2, 2, 2), 0, 0, 2},
        {"sharing a side", Square(10, 0, 10), 1, 1, 0},
        {"meeting at a corner", Square(10, 10, 5), 1, 0, 0},
        {"0.02 beside", Square(10.02, 0, 5), 0, 1, 0.02},
    };
    for (const auto& c : cases) {
        const std::string bytes = Block({Square(0, 0, 10), c.other});
        const CZuCvDtHatchLoop view = View(bytes);
        EXPECT_EQ(view.IsLoopCross(), c.cross) << c.name;
        EXPECT_EQ(view.IsLoopOverlap(0.03), c.overlap) << c.name;
        std::vector<CQoElemArray> loops;
        ASSERT_TRUE(view.GetDivideLoopArray(loops));
        EXPECT_NEAR(CZuCvDtHatchLoop::GetDistance(loops[0], loops[1]), c.distance, 1e-9) << c.name;
    }
    // A polyline element is measured segment by segment.
    const DPoint pts[] = {{20, 0}, {20, 5}, {13, 5}};
    CDtPolyLine pl(pts, 3, 0);
    std::vector<CQoElemArray> loops;
    const std::string bytes = Block({Square(0, 0, 10)});
    ASSERT_TRUE(View(bytes).GetDivideLoopArray(loops));
    EXPECT_NEAR(CZuCvDtHatchLoop::GetDistance(loops[0], CQoElem(pl)), 3, 1e-9);
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopRepair, ShortPiecesGo) {
    // A square whose second side begins with a part of 0.01.
    std::vector<DtElement> withShort = {Line(0, 0, 10, 0), Line(10, 0, 10, 0.01), Line(10, 0.01, 10, 10),
                                        Line(10, 10, 0, 10), Line(0, 10, 0, 0)};
    CQoDtbRecord rec = HatchRecord(Block({withShort}));
    ASSERT_EQ(CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(&rec, 0.03, 0), 1);
    const CZuCvDtHatchLoop view = ViewOf(rec);
    ASSERT_EQ(view.GetLoopCount(), 1);
    EXPECT_EQ(view.IsShortLengthLineAndArc(0.03), 0);
    EXPECT_EQ(view.IsLoopNoClose(0.001), 0);
    CDtPolyLine outline;
    int count = 0;
    const DtElement* cells = view.GetLoopEnt(0, &count);
    ASSERT_EQ(CZuCvDtHatchLoop::OneLoopToPolyLine(cells, count, outline), 1);
    // The limit is tight enough to show that the corner stayed at (10, 0). Had the first side been
    // bent up to (10, 0.01) instead, the area would have shrunk by a triangle of 10 * 0.01 / 2 =
    // 0.05.
    EXPECT_NEAR(std::fabs(outline.GetArea()), 100, 1e-3);

    CQoDtbRecord clean = HatchRecord(Block({Square(0, 0, 10)}));
    const std::uint32_t before = clean.GetExAttrSize();
    EXPECT_EQ(CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(&clean, 0.03, 0), 0);
    EXPECT_EQ(clean.GetExAttrSize(), before);

    DtElement tiny{};
    tiny.Kind = kDtElemArc;
    tiny.Elem.Arc = DtArc{{50, 50}, 0.01, 0, 360, kDtFull};
    // The second loop is nothing but a circle of radius 0.01. With it present the call returns 0,
    // although the first loop has the same short piece that was removed above.
    CQoDtbRecord withTiny = HatchRecord(Block({withShort, {tiny}}));
    EXPECT_EQ(CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(&withTiny, 0.03, 0), 0);
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopChecks, InnerLoops) {
    // The two checks look at different pairs. The first concerns inner loops against the outline
    // and also reports a second loop lying wholly outside it. The second concerns inner loops
    // among themselves: it reports holes 4.02 - 4 = 0.02 apart, and also a loop nested in a hole,
    // even though their sides are 2 or more apart.
    const struct {
        const char* name;
        std::vector<std::vector<DtElement>> loops;
        int overOutside, friends;
    } cases[] = {
        {"a hole 0.02 from the outline", {Square(0, 0, 10), Square(0.02, 2, 2)}, 1, 0},
        {"a hole 1 away", {Square(0, 0, 10), Square(1, 2, 2)}, 0, 0},
        {"two outlines", {Square(0, 0, 10), Square(20, 0, 10)}, 1, 0},
        {"two holes 0.02 apart", {Square(0, 0, 10), Square(2, 2, 2), Square(4.02, 2, 2)}, 0, 1},
        {"two holes apart", {Square(0, 0, 10), Square(2, 2, 2), Square(6, 2, 2)}, 0, 0},
        {"a loop inside a hole", {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 1)}, 0, 1},
    };
    for (const auto& c : cases) {
        const std::string bytes = Block(c.loops);
        DebugCapture quiet;
        EXPECT_EQ(View(bytes).IsMiddleLoopOverOutsideLoop(0.03), c.overOutside) << c.name;
        EXPECT_EQ(View(bytes).IsMiddleLoopFriendsOverlap(0.03), c.friends) << c.name;
    }
}

}  // namespace

namespace {

// The base fixture supplies the figure and group number, fig and no, on which the tests open their
// search.
class ZuCvSchLoopToHatch : public cad::search::testing::GroupFigure {
protected:
    // Squares (x, y, size) written as fixed loops of the search loop.
    void FixSquares(CQoSchLoop& loop, std::initializer_list<std::array<double, 3>> squares) {
        for (const auto& q : squares) {
            CQoElemArray square;
            const DPoint c[] = {{q[0], q[1]}, {q[0] + q[2], q[1]}, {q[0] + q[2], q[1] + q[2]}, {q[0], q[1] + q[2]}};
            for (int i = 0; i < 4; ++i) {
                // The modulo leads the fourth side from the last corner back to the first, so the
                // four lines close exactly.
                const DtLine l{c[i], c[(i + 1) % 4]};
                square.AddDt(&l, 0);
            }
            square.SetClose(1);
            // ASSERT_GT requires a function returning void and on failure leaves this helper
            // alone; the calling test goes on and would then find too few loops.
            ASSERT_GT(loop.WriteDtbFix(1, square, nullptr, 0), 0);
        }
    }
};

TEST_F(ZuCvSchLoopToHatch, EveryFixedLoopBecomesAHatchLoop) {
    CQoSch sch(&fig, no);
    CQoSchLoop loop;
    ASSERT_EQ(loop.Init(&sch, 1, 0), 1);
    // The two squares share the corner (0, 0) and part of two sides, yet they have to come out as
    // separate loops of four lines.
    FixSquares(loop, {{0, 0, 10}, {0, 0, 2}});
    CQoHatching h;
    CZuCvDtHatchLoop::SchLoopToHatch(&loop, &h);
    CZuCvDtHatchLoop::SchLoopToHatch(nullptr, &h);  // nothing happens without a search loop
    int size = 0;
    std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(h.CreateInfo(&size)));
    ASSERT_NE(block, nullptr);
    const CZuCvDtHatchLoop view(block.get(), static_cast<std::size_t>(size));
    // Still two loops: the second call, without a search loop, added nothing to the hatch.
    ASSERT_EQ(view.GetLoopCount(), 2);
    for (int i = 0; i < 2; ++i) {
        int count = 0;
        view.GetLoopEnt(i, &count);
        EXPECT_EQ(count, 4) << i;
    }
}

TEST_F(ZuCvSchLoopToHatch, BoxAndAreaOfTheLoopsFound) {
    CQoSch sch(&fig, no);
    CQoSchLoop loop;
    ASSERT_EQ(loop.Init(&sch, 1, 0), 1);
    FixSquares(loop, {{0, 0, 10}, {3, 3, 2}});
    // The box covers the outer square; the hole from (3, 3) to (5, 5) lies inside it and does not
    // change it.
    const DRect box = CZuCvDtHatchLoop::GetMaxRect(&loop);
    EXPECT_DOUBLE_EQ(box.Min.x, 0);
    EXPECT_DOUBLE_EQ(box.Min.y, 0);
    EXPECT_DOUBLE_EQ(box.Max.x, 10);
    EXPECT_DOUBLE_EQ(box.Max.y, 10);
    double length = 0, area = 0;
    DPoint centroid{};
    ASSERT_EQ(CZuCvDtHatchLoop::Analize(&loop, &length, &area, &centroid, nullptr, nullptr), 1);
    // Area and length treat the hole differently: 100 - 4 = 96, but 40 + 8 = 48, since the hole's
    // boundary belongs to the region's boundary.
    EXPECT_NEAR(std::fabs(area), 96, 1e-9);
    EXPECT_NEAR(length, 48, 1e-9);
    _QoSPInfo sp{};
    double spArea = 0;
    ASSERT_EQ(CZuCvDtHatchLoop::Analize(&loop, &sp, &spArea), 1);
    EXPECT_NEAR(std::fabs(sp.Area), 96, 1e-9);
    // The separate area result repeats the one in the structure, sign included.
    EXPECT_DOUBLE_EQ(spArea, sp.Area);
    EXPECT_NEAR(sp.CenterX, centroid.x, 1e-9);
    EXPECT_NEAR(sp.CenterY, centroid.y, 1e-9);

    DebugCapture diagnostics;
    const DRect none = CZuCvDtHatchLoop::GetMaxRect(nullptr);
    // Without a search loop the box comes back inverted, its minimum above its maximum. Test for
    // that before using its width or height.
    EXPECT_GT(none.Min.x, none.Max.x);
    EXPECT_EQ(CZuCvDtHatchLoop::Analize(nullptr, &sp, &spArea), 0);
}

}  // namespace

namespace {

TEST(ZuCvDtHatchLoopChecks, SectionProperties) {
    const double pi = 3.141592653589793;
    for (const double at : {0.0, 3.0e6}) {
        const std::string bytes = Block({{Line(at - 10, at, at + 10, at), Arc(at, at, 10, 0, 180)}});
        _QoSPInfo sp{};
        double area = 0;
        ASSERT_EQ(View(bytes).Analize(&sp, &area), 1) << at;
        EXPECT_NEAR(std::fabs(sp.Area), 50 * pi, 1e-6) << at;
        EXPECT_DOUBLE_EQ(area, sp.Area) << at;
        EXPECT_NEAR(sp.Length, 20 + 10 * pi, 1e-9) << at;
        EXPECT_NEAR(sp.CenterX - at, 0.0, 1e-6) << at;
        EXPECT_NEAR(sp.CenterY - at, 40.0 / (3 * pi), 1e-6) << at;
        // The first moments are those about the true origin (from the first analysis),
        // not those of the region moved near it.
        EXPECT_NEAR(sp.Sy / sp.Area, sp.CenterX, 1e-4 * (1 + at)) << at;
        EXPECT_NEAR(sp.Sx / sp.Area, sp.CenterY, 1e-4 * (1 + at)) << at;
    }
    // Squares meeting at a corner: area and length summed, everything else NaN.
    _QoSPInfo sp{};
    double area = 0;
    // The call succeeds although the centre and the second moments are NaN, so the return value
    // alone does not tell whether these fields can be used.
    ASSERT_EQ(View(Block({Square(0, 0, 2), Square(2, 2, 2)})).Analize(&sp, &area), 1);
    EXPECT_DOUBLE_EQ(sp.Area, 8);
    EXPECT_DOUBLE_EQ(area, 8);
    EXPECT_DOUBLE_EQ(sp.Length, 16);
    EXPECT_TRUE(std::isnan(sp.CenterX));
    EXPECT_TRUE(std::isnan(sp.Ix));
    EXPECT_TRUE(std::isnan(sp.R2));
    EXPECT_EQ(View(Block({Square(0, 0, 10), Square(5, 5, 10)})).Analize(&sp, &area), 0);
}

// A loop whose bottom is an arc sagging down to the height low over the line (0,0)-(20,0).
std::vector<DtElement> SaggingArcLoop(double low) {
    const double half = 5, sag = 2 - low;
    // Radius of a circle from half its chord and its sag. For low = 0.5 the sag is 1.5, so r = (25
    // + 2.25) / 3, about 9.08, and the centre lies at y = 9.58. The height low must stay below 2,
    // or the sag is zero and the division fails.
    const double r = (half * half + sag * sag) / (2 * sag), cy = low + r;
    // Both ends lie below the centre, where atan2 is negative, so 360 is added. For low = 0.5 the
    // left end (5, 2) comes to about 236.6 degrees and the right end (15, 2) to about 303.4.
    const double as = std::atan2(2 - cy, -half) * 180 / 3.141592653589793 + 360;
    const double ae = std::atan2(2 - cy, half) * 180 / 3.141592653589793 + 360;
    // Clockwise from (15, 2) to (5, 2), so that it runs with the loop.
    DtElement arc = Arc(10, cy, r, ae, as);
    // With this flag the arc runs from its start angle downwards, through 270 degrees at the
    // lowest point. Without it the same two angles would describe the large remainder of the
    // circle.
    arc.Elem.Arc.Condition = kDtClockwise;
    return {Line(0, 0, 20, 0), Line(20, 0, 20, 2), Line(20, 2, 15, 2), arc, Line(5, 2, 0, 2), Line(0, 2, 0, 0)};
}

TEST(ZuCvDtHatchLoopChecks, BoundaryTouching) {
    std::vector<DPoint> floor;
    for (int x = 0; x <= 120; ++x) floor.push_back({static_cast<double>(x), 0});
    // A roof whose inner vertex comes down to the height low over a floor of 121 points.
    const auto roofed = [&floor](double low) {
        // The floor is one open polyline of 31 cells and the roof another of two, meeting at (120,
        // 0) and (0, 0). The vertex at x = 60 stands over the middle of the floor, far from either
        // joint.
        return Concat(Poly(floor, 0), Poly({{120, 0}, {120, 10}, {60, low}, {0, 10}, {0, 0}}, 0));
    };
    // Neighbouring sides meet at distance 0 without counting as a touch, as the plain square and
    // the half disc show. What counts is a point near a side it does not belong to: the tip at (5,
    // 0.02) is 0.02 above the bottom side, so it is reported at 0.03 and not at 0.01.
    const struct {
        const char* name;
        std::vector<std::vector<DtElement>> loops;
        double d;
        int touches;
    } cases[] = {
        {"square", {Square(0, 0, 10)}, 0.03, 0},
        {"a tip 0.02 from a side", {{Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 5, 0.02), Line(5, 0.02, 0, 0)}},
         0.03, 1},
        {"the same with 0.01", {{Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 5, 0.02), Line(5, 0.02, 0, 0)}},
         0.01, 0},
        {"a later loop touches", {Square(0, 0, 10), {Line(20, 0, 30, 0), Line(30, 0, 30, 10), Line(30, 10, 25, 0.02),
                                                   Line(25, 0.02, 20, 0)}},
         0.03, 1},
        {"closed polyline", {Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1)}, 0.03, 0},
        {"closed polyline near itself", {Poly({{0, 0}, {10, 0}, {10, 10}, {5, 0.02}}, 1)}, 0.03, 1},
        {"half disc", {{Line(-10, 0, 10, 0), Arc(0, 0, 10, 0, 180)}}, 0.03, 0},
        {"arc 0.02 above a side", {SaggingArcLoop(0.02)}, 0.03, 1},
        {"arc 0.02 above a side, 0.01", {SaggingArcLoop(0.02)}, 0.01, 0},
        {"arc 0.5 above a side", {SaggingArcLoop(0.5)}, 0.03, 0},
        {"inner vertex 0.02 over a long floor", {roofed(0.02)}, 0.03, 1},
        {"inner vertex 0.5 over a long floor", {roofed(0.5)}, 0.03, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(View(Block(c.loops)).IsOnLinePoint(c.d), c.touches) << c.name;
}

TEST(ZuCvDtHatchLoop, OperationsWithoutWork) {
    const std::string bytes = Block({Square(0, 0, 10), Square(2, 2, 2)});
    const CZuCvDtHatchLoop view = View(bytes);
    CDtPolyLine poly;
    const DtElement arc = Arc(0, 0, 10, 0, 90);
    // These calls return 0 here and have no effect to wait for; the quarter arc, a real one,
    // leaves the polyline empty.
    EXPECT_EQ(view.GetDivideArea(0, 0.03) + view.GetMeetLine(0.03) + view.GetSpaceArea(0.03) +
                  view.IsPushOutArea(0.03) + CZuCvDtHatchLoop::LoopElemArcToPolyLine(&arc, &poly) +
                  CZuCvDtHatchLoop::ReviseCoord(nullptr),
              0);
    EXPECT_EQ(view.GetOtherOverlapState(0.03), kHatchOverlapApart);
    EXPECT_EQ(poly.GetCount(), 0);
    CIntArray indexes;
    EXPECT_EQ(view.GetOuterLoopIndexes(indexes), 1);
    EXPECT_EQ(view.GetMiddleLoopIndexes(1, indexes), 1);
    // Both index calls write to the same array, which ends as the outline 0 followed by the inner
    // square 1.
    ASSERT_EQ(indexes.GetSize(), 2);
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 1);
}

}  // namespace
