/*
 * Tests how a selection group cuts figure elements with a window, a polygon or a circle and keeps
 * the parts on one side. Elements are written to the fixture's figure first; then either one
 * record is cut straight into a work database opened on that figure, or a search runs and the
 * group's own database receives the parts. Pieces and Copies read such a database back into plain
 * values, which are compared with lengths and end shapes worked out by hand. The three shapes
 * share the boundary point (10, 5), so the same elements can serve for each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_group_sch.h"
#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

using cad::search::testing::GroupFigure;
using cad::search::testing::kAttr;

constexpr double kPi = 3.141592653589793;

// A dimension's process: nodes that carry one decide by their children how they are cut.
class CTestCutDimProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestCutDimProc)
};
// g_cutDim is constructed during static initialization, before a test body runs. The dimension
// helper further down names this class by the string "CTestCutDimProc", so renaming the class
// means changing that string too.
VT_IMPLEMENT_DYNCREATE(CTestCutDimProc, CQoEntityProc)
CQoEntityProcRuntime g_cutDim(VT_RUNTIME_CLASS(CTestCutDimProc));

// The square 0..10 as a window, a polygon and (for the circle) the circle about its centre
// with radius 5.
const DRect kWindow{{0, 0}, {10, 10}};
// The corners equal those of kWindow, so window and polygon rows can expect the same lengths. The
// array is const while DtPolyLine takes a plain pointer, so the const_cast holds only as long as
// nothing writes through it.
const DPoint kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const DtPolyLine kPolygon{4, const_cast<DPoint*>(kSquare), kDtPolyClosed};
// The circle touches the square's sides at their midpoints, for example at (10, 5). A line along y
// = 5 is therefore cut at x = 10 by all three shapes.
const DtCircle kCircle{{5, 5}, 5};

class GroupCut : public GroupFigure {
protected:
    // The pieces the group wrote, with their line-end shapes at the ends where they lie.
    struct Piece {
        DPoint start, end;
        int tips, tipe;
        double length;
    };
    // Record numbers start at 1. A record whose Read returns a negative value is left out, so the
    // vector can be shorter than the count and an index into it is not a record number.
    std::vector<Piece> Pieces(CQoWorkDtb& target) {
        std::vector<Piece> out;
        for (long n = 1; n <= target.GetCount(); ++n) {
            CQoDtbRecord rec;
            if (target.Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr) < 0)
                continue;
            Piece p{};
            rec.GetTipPoint(&p.start, &p.end);
            rec.GetTip(&p.tips, &p.tipe);
            p.length = rec.GetLength();
            out.push_back(p);
        }
        return out;
    }
    // The pieces that cutting element n with the window writes.
    std::vector<Piece> CutPieces(long n, int outside) {
        CQoGroupSch g;
        CQoWorkDtb target;
        target.Open(&fig);
        CQoDtbRecord rec = Read(n);
        // EXPECT rather than ASSERT, because a gtest ASSERT needs a function returning void. After
        // a failure the pieces are returned all the same.
        EXPECT_EQ(g.CutElemWrite(&kWindow, &rec, &target, outside), 1);
        return Pieces(target);
    }
    // The group's records with the element each came from, in record order.
    struct Copy {
        long from;
        CQoDtbRecord rec;
    };
    std::vector<Copy> Copies(CQoWorkDtb& group) {
        std::vector<Copy> out;
        for (long n = 1; n <= group.GetCount(); ++n) {
            int d = -1;
            int e = 0;
            if (group.GetBaseLink(static_cast<int>(n), &d, &e, nullptr) == 0) continue;
            Copy c{e, CQoDtbRecord()};
            group.Read(static_cast<int>(n), &c.rec, nullptr, nullptr, nullptr, nullptr);
            out.push_back(c);
        }
        return out;
    }
    static bool Same(DPoint a, DPoint b) {
        return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
    }
};


TEST_F(GroupCut, PiecesKeepLineEndShapesOnlyAtTheElementsOwnEnds) {
    // The part of the circle of radius 2 at (10, 5) inside the circle of radius 5 at
    // (5, 5): the arc from acos(-0.2) (101.54 degrees) round to its mirror image.
    const double ringInCircle = 2.0 * (2.0 * kPi - 2.0 * std::acos(-0.2));
    // Length of each slanted side of the polyline, (5, 2) to (10, 5) and (10, 5) to (5, 8). Its
    // last side runs 10 along y = 8: the window cuts it at x = 10 into 5 and 5, the circle at x =
    // 5 + sqrt(25 - 9) = 9 into 4 and 6.
    const double chord = std::hypot(5.0, 3.0);
    const struct {
        const char* what;
        int shape;  // 0 window, 1 polygon, 2 circle
        int element;  // 0 line, 1 full circle, 2 touching polyline
        double inside, outside;
    } cases[] = {
        {"line / window", 0, 0, 5, 5},
        {"line / polygon", 1, 0, 5, 5},
        {"line / circle", 2, 0, 5, 5},
        {"circle / window", 0, 1, 2 * kPi, 2 * kPi},
        {"circle / polygon", 1, 1, 2 * kPi, 2 * kPi},
        {"circle / circle", 2, 1, ringInCircle, 4 * kPi - ringInCircle},
        {"polyline / window", 0, 2, 2 * chord + 5, 5},
        {"polyline / polygon", 1, 2, 2 * chord + 5, 5},
        {"polyline / circle", 2, 2, 2 * chord + 4, 6},
    };
    const long line = Line({5, 5}, {15, 5});
    // The centre lies on the side x = 10, so window and polygon halve the circumference 4 pi. The
    // cutting circle curves away from that side and leaves less inside, about 5.48 against 7.09
    // outside.
    const long ring = Arc({10, 5}, 2, 0, 360, kDtFull);
    // Its vertex (10, 5) touches the square's side and the circle from inside.
    const long poly = Poly({{5, 2}, {10, 5}, {5, 8}, {15, 8}});
    const long elements[] = {line, ring, poly};
    for (const auto& c : cases) {
        for (int outside = 0; outside < 2; ++outside) {
            CQoGroupSch g;
            CQoWorkDtb target;
            ASSERT_GE(target.Open(&fig), 0);
            CQoDtbRecord rec = Read(elements[c.element]);
            DPoint s{};
            DPoint e{};
            // Without ends of its own the element has no end shape to hand on, and the checks
            // below then expect 0 at both ends of a piece wherever the cut falls.
            const bool ends = rec.GetTipPoint(&s, &e) != 0;
            int written = 0;
            switch (c.shape) {
                case 0: written = g.CutElemWrite(&kWindow, &rec, &target, outside); break;
                case 1: written = g.CutElemWrite(&kPolygon, &rec, &target, outside); break;
                default: written = g.CutElemWrite(&kCircle, &rec, &target, outside); break;
            }
            EXPECT_EQ(written, 1);
            const std::string what = std::string(c.what) + (outside ? " outside" : " inside");
            const std::vector<Piece> pieces = Pieces(target);
            ASSERT_FALSE(pieces.empty()) << what;
            double total = 0.0;
            for (const Piece& p : pieces) {
                total += p.length;
                // For the line (5, 5) to (15, 5) cut inside, the piece runs from (5, 5) to (10,
                // 5): its start is the line's own and keeps kAttr.Tips, its end is a cut and must
                // be 0. Outside it is the other way round.
                EXPECT_EQ(p.tips, ends && Same(p.start, s) ? kAttr.Tips : 0) << what;
                EXPECT_EQ(p.tipe, ends && Same(p.end, e) ? kAttr.Tipe : 0) << what;
            }
            EXPECT_NEAR(total, outside ? c.outside : c.inside, 1e-6) << what;
            // Each piece links back to the element it came from.
            int d = -1;
            int elem = 0;
            target.GetBaseLink(1, &d, &elem, nullptr);
            EXPECT_EQ(d, no);
            EXPECT_EQ(elem, elements[c.element]) << what;
            // The touching vertex divides nothing: one piece inside the window.
            if (c.element == 2 && c.shape != 1 && !outside) {
                EXPECT_EQ(pieces.size(), 1u) << what;
            }
        }
    }
}

// What becomes of a dimension node depends on its children: with both lines inside it is copied
// under its own name, with one line cut it is written as UnKnown around the remaining parts, and
// with nothing inside neither node nor child is written.
TEST_F(GroupCut, DimensionNodesAreCopiedWholeSkippedOrDissolvedByTheirChildren) {
    // The lines become children by being written between WriteNodeBegin and WriteNodeEnd. The
    // process is set afterwards, on the node's record read back from the figure, and takes effect
    // there through Update.
    auto dimension = [&](std::vector<std::pair<DPoint, DPoint>> lines) {
        std::uint32_t node = 0;
        const int open = ctrl->WriteNodeBegin(no, 1, "BaseModule::Dimension::D", 0x20, &node);
        for (const auto& [a, b] : lines) Line(a, b);
        ctrl->WriteNodeEnd(no, open);
        CQoDtbRecord dim = Read(node);
        dim.SetEntityProc("CTestCutDimProc", nullptr, 0);
        ctrl->Update(dim);
        return static_cast<long>(node);
    };
    const long inside = dimension({{{2, 2}, {4, 2}}, {{2, 3}, {4, 3}}});
    // The first line keeps its length 2. The second leaves window and polygon at x = 10 and keeps
    // 5, giving 7; the circle cuts it at x = 5 + sqrt(25 - 1), so it keeps sqrt(24), about 4.9.
    const long mixed = dimension({{{2, 5}, {4, 5}}, {{5, 6}, {15, 6}}});
    const long outside = dimension({{{20, 2}, {24, 2}}});
    const struct {
        const char* what;
        long node;
        int shape;  // 1 polygon, 2 circle, 0 window
        const char* name;  // of the node written, null for none
        double length;     // of the children written
    } cases[] = {
        {"inside polygon", inside, 1, "BaseModule::Dimension::D", 4},
        {"mixed polygon", mixed, 1, "BaseModule::Dimension::UnKnown", 7},
        {"outside polygon", outside, 1, nullptr, 0},
        {"inside circle", inside, 2, "BaseModule::Dimension::D", 4},
        {"mixed circle", mixed, 2, "BaseModule::Dimension::UnKnown", 2 + std::sqrt(24.0)},
        {"inside window", inside, 0, "BaseModule::Dimension::D", 4},
        {"mixed window", mixed, 0, "BaseModule::Dimension::UnKnown", 7},
    };
    for (const auto& c : cases) {
        CQoGroupSch g;
        CQoWorkDtb target;
        ASSERT_GE(target.Open(&fig), 0);
        CQoDtbRecord node = Read(c.node);
        // The callback receives the address of this context as a long, so the context has to live
        // through the call and a long has to be able to hold a pointer. The shape pointers are set
        // below to match the callback.
        CQoGroupSch::CutContext context{&g, nullptr, 1, nullptr, nullptr, 0, 0, &target};
        if (c.shape == 0) {
            context.CutShape = context.TestShape = &kWindow;
            // The callbacks are expected to return 0 in every case, also when the node is skipped,
            // so whether something was written can be seen from the target alone.
            EXPECT_EQ(CQoGroupSch::AddElemCutFunc(kLoopFullRead, &node, reinterpret_cast<long>(&context)), 0);
        } else if (c.shape == 1) {
            context.CutShape = context.TestShape = &kPolygon;
            EXPECT_EQ(CQoGroupSch::AddElemCutFunc2(kLoopFullRead, &node, reinterpret_cast<long>(&context)), 0);
        } else {
            context.CutShape = context.TestShape = &kCircle;
            EXPECT_EQ(CQoGroupSch::AddElemCutFunc3(kLoopFullRead, &node, reinterpret_cast<long>(&context)), 0);
        }
        double children = 0.0;
        const char* written = nullptr;
        std::string name;
        for (long n = 1; n <= target.GetCount(); ++n) {
            CQoDtbRecord rec;
            if (target.Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr) < 0) continue;
            if (rec.IsNodeType() != 0) {
                name = rec.GetDtNode();
                written = name.c_str();
                // A dissolved node keeps neither its process nor its condition.
                const bool dissolved = name == "BaseModule::Dimension::UnKnown";
                EXPECT_EQ(rec.IsExAttrEmpty(), dissolved ? 1 : 0) << c.what;
                EXPECT_EQ(rec.GetCondition() & 0x20u, dissolved ? 0u : 0x20u) << c.what;
            } else {
                EXPECT_EQ(rec.GetLevel(), 1u) << c.what;
                children += rec.GetLength();
            }
        }
        if (c.name == nullptr) {
            EXPECT_EQ(written, nullptr) << c.what;
        } else {
            EXPECT_EQ(name, c.name) << c.what;
        }
        EXPECT_NEAR(children, c.length, 1e-9) << c.what;
    }
}

// A point counts when the element passes from one side of the shape to the other there. The arc
// about (5, 12) with radius 2 reaches down to (5, 10) and turns back, giving 0; the arc from 45 to
// 180 degrees passes x = 10 at 90 degrees alone, giving 1.
TEST_F(GroupCut, CrossingsWithTheWindowLeaveTouchingPointsOut) {
    // The rows write their elements to the figure while the table is initialized, from top to
    // bottom. Two rows are used again by index after the loop, so inserting or moving rows means
    // adjusting cases[6] and cases[0].
    const struct {
        const char* what;
        long elem;
        int count;
    } cases[] = {
        {"line crossing once", Line({5, 5}, {15, 5}), 1},
        {"line ending on the side", Line({5, 5}, {10, 5}), 0},
        {"arc touching the top", Arc({5, 12}, 2, 180, 360), 0},
        {"full circle over a corner", Arc({10, 10}, 2, 0, 360, kDtFull), 2},
        {"full circle over one side", Arc({10, 5}, 2, 0, 360, kDtFull), 2},
        {"arc crossing one side", Arc({10, 5}, 2, 45, 180), 1},
        {"polyline vertex touching", Poly({{5, 2}, {10, 5}, {5, 8}}), 0},
        {"polyline through a vertex", Poly({{5, 2}, {10, 5}, {15, 8}}), 1},
        {"closed polyline across", Poly({{8, 2}, {12, 2}, {12, 4}, {8, 4}}, true), 2},
    };
    for (const auto& c : cases) {
        CDPointArray pts;
        EXPECT_EQ(CQoGroupSch::GetCrossPointRect(&kWindow, Read(c.elem), &pts), c.count) << c.what;
    }
    CDPointArray pts;
    // The touching polyline meets the circle at (10, 5) and stays inside otherwise. As no crossing
    // is found, the first entry of pts after the next call is the polygon's.
    EXPECT_EQ(CQoGroupSch::GetCrossPointCircle(&kCircle, Read(cases[6].elem), &pts), 0);
    EXPECT_EQ(CQoGroupSch::GetCrossPointPolygon(&kPolygon, Read(cases[0].elem), &pts), 1);
    EXPECT_TRUE(Same(pts.GetAt(0), {10, 5}));
}

// The side x = 10 meets the circle at (10, 3) and (10, 7). The inside part is the left half
// between them, one arc through (8, 5) with a cut at both ends.
TEST_F(GroupCut, FullCircleOverOneSideGivesOneArcWithoutLineEnds) {
    const long ring = Arc({10, 5}, 2, 0, 360, kDtFull);
    CQoGroupSch g;
    CQoWorkDtb target;
    target.Open(&fig);
    CQoDtbRecord rec = Read(ring);
    ASSERT_EQ(g.CutElemWrite(&kWindow, &rec, &target, 0), 1);
    ASSERT_EQ(target.GetCount(), 1);
    CQoDtbRecord piece;
    target.Read(1, &piece, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(piece.GetEtype(), kEtypeArc);
    const DtArc a = *piece.GetDtArc();
    // The flag has to go with the cut: a piece that kept kDtFull would still stand for the whole
    // circle.
    EXPECT_EQ(a.Condition & kDtFull, 0);
    DPoint mid{};
    piece.GetMiddlePoint(&mid);
    EXPECT_NEAR(mid.x, 8.0, 1e-9);  // the half on the window's side
    EXPECT_EQ(piece.GetTips(), 0);
    EXPECT_EQ(piece.GetTipe(), 0);
}

// The full ellipse meets x = 10 at (10, 3.5) and (10, 6.5). The half one runs from (13, 5) over
// (10, 6.5) to (7, 5) and meets it once, so its start shape belongs to the outside piece and its
// end shape to the inside one.
TEST_F(GroupCut, EllipsesAreCutLikeArcs) {
    // A full ellipse across the window's right side and an elliptic arc from outside in.
    CQoDtbRecord full;
    const DtEllipse e{{10, 5}, 3, 1.5, 0, 0, 360, kDtFull};
    full.SetDtEllipse(&e);
    const long ring = Write(full);
    CQoDtbRecord half;
    const DtEllipse h{{10, 5}, 3, 1.5, 0, 0, 180, 0};
    half.SetDtEllipse(&h);
    const long arc = Write(half);
    for (long n : {ring, arc}) {
        CDPointArray pts;
        EXPECT_EQ(CQoGroupSch::GetCrossPointRect(&kWindow, Read(n), &pts), n == ring ? 2 : 1);
        double parts[2] = {};
        for (int outside = 0; outside < 2; ++outside) {
            const std::vector<Piece> pieces = CutPieces(n, outside);
            ASSERT_EQ(pieces.size(), 1u) << n << " " << outside;
            parts[outside] = pieces[0].length;
            // The arc keeps the end shape at its own end, which lies inside.
            if (n == arc) {
                EXPECT_EQ(pieces[0].tipe, outside ? 0 : kAttr.Tipe);
                EXPECT_EQ(pieces[0].tips, outside ? kAttr.Tips : 0);
            }
            if (n == ring) {
                EXPECT_EQ(pieces[0].tips + pieces[0].tipe, 0);
            }
        }
        EXPECT_NEAR(parts[0], parts[1], 1e-6) << n;  // halves by symmetry
        EXPECT_NEAR(parts[0] + parts[1], Read(n).GetLength(), 1e-6) << n;
    }
}

// The ring has perimeter 12 and each side gets 6: inside it runs (10, 4), (8, 4), (8, 2), (10, 2).
// Its first vertex (8, 2) lies within that run, so a cut that started there would give two inside
// pieces.
TEST_F(GroupCut, ClosedPolylineOpensAtACrossingAndGivesOnePiecePerSide) {
    const long ring = Poly({{8, 2}, {12, 2}, {12, 4}, {8, 4}}, true);
    const long area = Poly({{8, 6}, {12, 6}, {12, 8}, {8, 8}}, true);
    CQoDtbRecord filled = Read(area);
    filled.RefDtPolyLine()->Condition |= kDtPolyArea;
    // The changed record has to be written back, as the loop reads the element from the figure
    // again; without this it would be cut like the ring.
    ctrl->Update(filled);
    for (int outside = 0; outside < 2; ++outside) {
        CQoGroupSch g;
        CQoWorkDtb target;
        target.Open(&fig);
        CQoDtbRecord rec = Read(ring);
        ASSERT_EQ(g.CutElemWrite(&kWindow, &rec, &target, outside), 1);
        const std::vector<Piece> pieces = Pieces(target);
        ASSERT_EQ(pieces.size(), 1u) << outside;
        EXPECT_NEAR(pieces[0].length, 6.0, 1e-9);
        EXPECT_EQ(pieces[0].tips + pieces[0].tipe, 0);  // a ring has no ends of its own
        EXPECT_TRUE(Same(pieces[0].start, {10, 2}) || Same(pieces[0].start, {10, 4}));
        CQoDtbRecord whole = Read(area);
        // The target still holds the ring's piece, so the uncut area polyline makes two records,
        // on the inside and on the outside pass alike.
        ASSERT_EQ(g.CutElemWrite(&kWindow, &whole, &target, outside), 1);
        EXPECT_EQ(Pieces(target).size(), 2u);  // an area polyline is never cut
    }
}

TEST_F(GroupCut, ClosedPolylineRunningBackThroughItsOpeningIsDividedThereToo) {
    // Each passes (10, 2) on its first segment and again on the segment from (11, 2) back to
    // (9, 2): the first and the third open there; the second opens at the window's bottom,
    // which its loop left of (10, 2) goes out through and back.
    const struct {
        // The closing side is implied by the closed flag. In the first row the inside loop goes
        // (10, 2), (9, 2), (9, 1), (7, 1), (8, 2), (10, 2), which is 1 + 1 + 2 + sqrt(2) + 2.
        std::vector<DPoint> points;
        // In the second row the loop leaves through y = 0 at (9, 0) and returns at x = 7 + 1/3.
        // That gives 1 + 2 = 3 and hypot(2/3, 2) + 2 inside, and 1 + 2 + hypot(1/3, 1) below the
        // window, besides the 8 on the right.
        std::vector<double> inside, outside;  // the lengths of the pieces written
    } cases[] = {
        {{{8, 2}, {12, 2}, {12, 4}, {11, 4}, {11, 2}, {9, 2}, {9, 1}, {7, 1}},
         {6 + std::sqrt(2.0)},
         {8}},
        {{{8, 2}, {12, 2}, {12, 4}, {11, 4}, {11, 2}, {9, 2}, {9, -1}, {7, -1}},
         {3, std::hypot(2.0 / 3, 2) + 2},
         {8, 3 + std::hypot(1.0 / 3, 1)}},
        // Between its two passes it goes in through the window's side and out again.
        {{{8, 2}, {12, 2}, {12, 6}, {8, 6}, {8, 5}, {11, 5}, {11, 2}, {9, 2}, {9, 1}, {7, 1}},
         {5, 6 + std::sqrt(2.0)},
         {8, 5}},
    };
    for (const auto& c : cases) {
        const long ring = Poly(c.points, true);
        for (int outside = 0; outside < 2; ++outside) {
            const std::vector<Piece> pieces = CutPieces(ring, outside);
            std::vector<double> want = outside ? c.outside : c.inside;
            std::vector<double> got;
            for (const Piece& piece : pieces) got.push_back(piece.length);
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            // Has to stop the test on a mismatch, since the loop below indexes got by the size of
            // want.
            ASSERT_EQ(got.size(), want.size()) << ring << " " << outside;
            for (size_t k = 0; k < want.size(); ++k)
                EXPECT_NEAR(got[k], want[k], 1e-9) << ring << " " << outside << " " << k;
        }
    }
}

// The filled circle crosses x = 10 but comes out with its whole circumference 2 * 2 * pi; the line
// has no crossing and keeps its own end shape. Both calls return 1, the same as for a cut.
TEST_F(GroupCut, ElementsThatCannotBeCutAreWrittenWhole) {
    CQoGroupSch g;
    CQoWorkDtb target;
    target.Open(&fig);
    const long filled = Arc({10, 5}, 2, 0, 360, kDtFull | kDtArea);
    const long inside = Line({2, 2}, {4, 4});
    for (long n : {filled, inside}) {
        CQoDtbRecord rec = Read(n);
        EXPECT_EQ(g.CutElemWrite(&kWindow, &rec, &target, 0), 1);
    }
    ASSERT_EQ(target.GetCount(), 2);
    const std::vector<Piece> pieces = Pieces(target);
    EXPECT_NEAR(pieces[0].length, 4 * kPi, 1e-9);
    EXPECT_EQ(pieces[1].tips, kAttr.Tips);
}

// The records are expected in the order of the elements in the figure. On the outside the tangent
// arc comes whole with length 2 pi, since touching the top at (5, 10) does not cut it.
TEST_F(GroupCut, CutSearchesFillTheGroupWithThePiecesOnTheWantedSide) {
    const long crossing = Line({5, 5}, {15, 5});
    const long inside = Line({2, 2}, {4, 2});
    // This line is the third element written and the table names it by the literal 3, so a new
    // element above it would shift that number.
    Line({20, 2}, {24, 2});                      // outside
    const long tangent = Arc({5, 12}, 2, 180, 360);  // touches the top from outside
    const struct {
        const char* what;
        int shape;
        std::uint32_t side;
        std::vector<long> from;  // the element each record came from, in order
        double length;
    } cases[] = {
        {"window inside", 0, kSchModeInside, {crossing, inside}, 5 + 2},
        {"window outside", 0, kSchModeOutside, {crossing, 3, tangent}, 5 + 4 + 2 * kPi},
        {"polygon inside", 1, kSchModeInside, {crossing, inside}, 5 + 2},
        {"circle inside", 2, kSchModeInside, {crossing, inside}, 5 + 2},
    };
    for (const auto& c : cases) {
        CQoGroupSch g;
        CQoSch sch(&fig, -1);
        sch.SetMode(kSchModeTop | c.side);
        int result = 0;
        if (c.shape == 0) result = g.SchRectCut(&sch, &fig, -1, &kWindow, 0);
        if (c.shape == 1) result = g.SchPolygonCut(&sch, &fig, -1, &kPolygon, 0);
        if (c.shape == 2) result = g.SchCircleCut(&sch, &fig, -1, &kCircle, 0);
        ASSERT_EQ(result, 1) << c.what;
        CQoWorkDtb& group = *g.GetDtb();
        // The marker bit in the colour number tells a group of cut pieces from one filled by a
        // merge, which clears it.
        EXPECT_NE(group.GetColorNo() & kGroupSchCutMarker, 0) << c.what;
        std::vector<long> from;
        double length = 0.0;
        for (Copy& copy : Copies(group)) {
            from.push_back(copy.from);
            CQoDtbRecord& rec = copy.rec;
            length += rec.GetLength();
            if (copy.from == crossing) {
                // The piece keeps the shape of the element's own end that it holds.
                EXPECT_EQ(rec.GetTips(), c.side == kSchModeInside ? kAttr.Tips : 0) << c.what;
                EXPECT_EQ(rec.GetTipe(), c.side == kSchModeInside ? 0 : kAttr.Tipe) << c.what;
            }
        }
        EXPECT_EQ(from, c.from) << c.what;
        EXPECT_NEAR(length, c.length, 1e-6) << c.what;
        EXPECT_EQ(sch.GetMode(), kSchModeTop | c.side) << c.what;
    }
}

TEST_F(GroupCut, WindowCutOnAScaledLayerCutsInTheLayersUnits) {
    ASSERT_NE(fig.layerCtrl.GetLayer(1), nullptr);
    fig.layerCtrl.GetLayer(1)->SetScale(1, 2, 1, 2);
    ASSERT_DOUBLE_EQ(fig.layerCtrl.GetScale(1).x, 0.5);
    const long crossing = Line({5, 5}, {15, 5});
    CQoGroupSch g;
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    ASSERT_EQ(g.SchRectCut(&sch, &fig, -1, &kWindow, 0), 1);
    CQoWorkDtb& group = *g.GetDtb();
    ASSERT_EQ(group.FindBaseLinkToElemNo(no, static_cast<int>(crossing)), 1);
    CQoDtbRecord piece;
    group.Read(1, &piece, nullptr, nullptr, nullptr, nullptr);
    DPoint s{};
    DPoint e{};
    piece.GetTipPoint(&s, &e);
    EXPECT_TRUE(Same(s, {5, 5}));
    // The cut falls at x = 10, the same as without a scale; scaling the window alone by 0.5 would
    // put its side at x = 5.
    EXPECT_TRUE(Same(e, {10, 5}));
}

TEST_F(GroupCut, CutSearchesRefuseBadShapesAndFullGroups) {
    CQoGroupSch g;
    CQoSch sch(&fig, -1);
    // The rectangle has height 0, the next polygon lacks the closed flag, and the bow's sides (0,
    // 0) to (10, 10) and (10, 0) to (0, 10) cross at (5, 5). These refusals must leave the group
    // usable, as the AddElemCut that follows has to succeed.
    const DRect flat{{0, 5}, {10, 5}};
    EXPECT_EQ(g.SchRectCut(&sch, &fig, 1, &flat, 0), 0);
    const DtPolyLine open{4, const_cast<DPoint*>(kSquare), 0};
    EXPECT_EQ(g.SchPolygonCut(&sch, &fig, 1, &open, 0), 0);
    const DPoint bow[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const DtPolyLine crossed{4, const_cast<DPoint*>(bow), kDtPolyClosed};
    EXPECT_EQ(g.SchPolygonCut(&sch, &fig, 1, &crossed, 0), 0);

    const long line = Line({2, 2}, {4, 4});
    ASSERT_EQ(g.AddElemCut(&fig, no, static_cast<int>(line), 0), 1);
    EXPECT_NE(g.GetDtb()->GetColorNo() & kGroupSchCutMarker, 0);
    EXPECT_EQ(g.SchRectCut(&sch, &fig, 1, &kWindow, 0), 0);  // the group is not empty
    EXPECT_EQ(g.SchCircleCut(&sch, &fig, 1, &kCircle, 0), 0);
}

TEST_F(GroupCut, ChildrenThatMayNotBeCutAreCopiedOnlyFromTheWantedSide) {
    auto noCut = [&](DPoint a, DPoint b) {
        CQoDtbRecord rec;
        const DtLine l{a, b};
        rec.SetDtLine(&l);
        rec.ConditionON(0x400000);
        return Write(rec);
    };
    std::uint32_t node = 0;
    ASSERT_GT(ctrl->WriteNodeBegin(no, 1, "BaseModule::Group::Plain", 0, &node), 0);
    const long inside = Line({2, 2}, {4, 2});
    // Starts in the window and leaves it at x = 10. A cut would keep length 5, so the 10 expected
    // below shows that it came whole.
    const long crossing = noCut({5, 8}, {15, 8});
    noCut({20, 2}, {24, 2});  // outside the window
    ctrl->WriteNodeEnd(no, -1);

    CQoGroupSch g;
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    ASSERT_EQ(g.SchRectCut(&sch, &fig, -1, &kWindow, 0), 1);
    CQoWorkDtb& group = *g.GetDtb();
    std::vector<long> from;
    std::vector<double> lengths;
    for (Copy& copy : Copies(group)) {
        from.push_back(copy.from);
        // A node is entered as 0.0 in place of a length. The lines run along x between whole
        // coordinates, so their lengths can be compared exactly.
        lengths.push_back(copy.rec.IsNodeType() != 0 ? 0.0 : copy.rec.GetLength());
    }
    // The crossing one comes whole; the one outside stays out.
    EXPECT_EQ(from, (std::vector<long>{static_cast<long>(node), inside, crossing}));
    EXPECT_EQ(lengths, (std::vector<double>{0.0, 2.0, 10.0}));
}

// b is added first although it follows a in the figure. The group then holds the node as record 1
// and the copy of b as record 2, since the copy needs its parent's record to hang under.
TEST_F(GroupCut, AddElemCutCopiesTheElementUnderItsParentAndTogglesIt) {
    std::uint32_t node = 0;
    ASSERT_GT(ctrl->WriteNodeBegin(no, 1, "BaseModule::Group::Plain", 0, &node), 0);
    const long a = Line({0, 0}, {1, 0});
    const long b = Line({0, 1}, {1, 1});
    ctrl->WriteNodeEnd(no, -1);

    CQoGroupSch g;
    ASSERT_EQ(g.AddElemCut(&fig, no, static_cast<int>(b), 0), 1);
    CQoWorkDtb& group = *g.GetDtb();
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.FindBaseLinkToElemNo(no, static_cast<int>(node)), 1);  // the parent's link
    EXPECT_EQ(group.FindBaseLinkToElemNo(no, static_cast<int>(b)), 2);       // the copy
    EXPECT_EQ(group.FindBaseLinkToElemNo(no, static_cast<int>(a)), 0);
    EXPECT_NE(group.GetColorNo() & kGroupSchCutMarker, 0);
    CQoDtbRecord copy;
    group.Read(2, &copy, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(copy.GetLevel(), 1u);  // under the parent's copy
    EXPECT_EQ(copy.GetLinkFather(), 1u);

    ASSERT_EQ(g.AddElemCut(&fig, no, static_cast<int>(a), 0), 1);
    EXPECT_EQ(group.GetCount(), 3);  // the parent is in already
    EXPECT_EQ(g.AddElemCut(&fig, no, static_cast<int>(a), 1), 1);
    EXPECT_EQ(group.FindBaseLinkToElemNo(no, static_cast<int>(a)), 0);
    EXPECT_EQ(group.GetCount(), 2);

    // A merge clears the marker again.
    CQoSch sch(&fig, -1);
    EXPECT_EQ(g.EntSchElemResult(&sch, &fig, 0), 1);
    EXPECT_EQ(group.GetColorNo() & kGroupSchCutMarker, 0);
}

}  // namespace
