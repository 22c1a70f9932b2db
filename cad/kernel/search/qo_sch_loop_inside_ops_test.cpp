/*
 * Checks the inside tests, deletion, attribute change and collecting of CQoSchLoop on small
 * figures whose results can be worked out by hand. The fixture opens a work database for the loop
 * nodes, while the elements to be treated go into the figure's standard database, so a walk over
 * the latter does not meet the loop itself. Each test writes a loop, then elements, runs one
 * operation and reads the records back by number. Since cut pieces are appended, a test notes the
 * number of its last element and looks for new records behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/search/qo_sch_loop_node_testing.h"

namespace {

using cad::search::testing::GroupFigure;
using cad::search::testing::WriteLoopNode;

// A figure with a fixed loop node in a work database beside its standard database.
class LoopInside : public GroupFigure {
protected:
    // The base fixture must come first, because the work database is opened on the figure it sets
    // up.
    void SetUp() override {
        GroupFigure::SetUp();
        ASSERT_GE(work.Open(&fig, 5, 0x50002, 0x20001), 0);
    }
    void TearDown() override { work.Close(); }
    // The node is read back after writing, so the tests get a record tied to its database, as the
    // operations need its control and children.
    CQoDtbRecord Node(const std::vector<DPoint>& corners, bool closed = true) {
        const long n = WriteLoopNode(ctrl, work.GetDtbNo(), corners, closed);
        CQoDtbRecord node;
        EXPECT_GE(ctrl->Read(work.GetDtbNo(), static_cast<std::uint32_t>(n), &node), 0);
        return node;
    }
    // A record that cannot be read counts as gone, the same as one marked deleted.
    bool Alive(long n) {
        CQoDtbRecord r;
        return ctrl->Read(no, static_cast<std::uint32_t>(n), &r) >= 0 && r.IsDelete() == 0;
    }
    DtLine LineAt(long n) {
        DtLine l{};
        Read(n).GetDtLine(&l);
        return l;
    }
    // The live top-level records after element first, in record order.
    std::vector<CQoDtbRecord> After(long first) {
        std::vector<CQoDtbRecord> out;
        // Record numbers start at 1 and run to the record count inclusive. Pieces of a cut have
        // higher numbers than the elements written before it, so they show up here.
        for (long n = first + 1; n <= static_cast<long>(ctrl->GetPtr(no)->GetRecordCount()); ++n) {
            CQoDtbRecord r;
            if (ctrl->Read(no, static_cast<std::uint32_t>(n), &r) >= 0 && r.IsDelete() == 0 && r.GetEtype() != 0 &&
                r.IsTopLevel() != 0) {
                out.push_back(r);
            }
        }
        return out;
    }
    // The start angle matters although the circle is full: the crossings are ordered from it, and
    // it decides which piece lies across the start.
    long Circle(DPoint c, double r, double start) {
        return Arc(c, r, start, start + 360, kDtFull);
    }

    CQoWorkDtb work;
    const std::vector<DPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Only 4 high, so a circle of radius 3 around (10,2) reaches from y = -1 to 5 and passes both
    // long sides twice.
    const std::vector<DPoint> band{{0, 0}, {20, 0}, {20, 4}, {0, 4}};
};

TEST_F(LoopInside, PointsAndElementsAgainstAFixedLoop) {
    const CQoDtbRecord node = Node(square);
    struct PointCase {
        DPoint p;
        int inside;
    } points[] = {{{5, 5}, 1}, {{15, 5}, 0}, {{-1, 5}, 0}, {{9.9, 0.1}, 1}};
    for (const PointCase& t : points) EXPECT_EQ(CQoSchLoop::CheckLoopInSide(node, t.p), t.inside) << t.p.x;

    struct ElemCase {
        const char* what;
        long n;
        int result;
    } elems[] = {
        {"inside", Line({2, 2}, {8, 8}), 1},
        {"crossing", Line({5, 5}, {15, 5}), 2},
        {"outside", Line({12, 0}, {15, 5}), 0},
        {"from its edge inwards", Line({10, 5}, {5, 5}), 1},
        {"circle inside", Circle({5, 5}, 2, 0), 1},
        {"circle around", Circle({5, 5}, 20, 0), 0},
    };
    // The crossing line meets the side x = 10 between the ends of both, which gives 2. The line
    // from the edge has its start on that side, so its end (5,5) decides for 1. The large circle
    // meets no side and its own points lie outside, which gives 0.
    for (const ElemCase& t : elems) EXPECT_EQ(CQoSchLoop::CheckLoopInSide(node, Read(t.n)), t.result) << t.what;

    // An open loop holds nothing.
    const CQoDtbRecord open = Node(square, false);
    // The same point and line count as inside the closed square above, so only the open state
    // makes the difference.
    EXPECT_EQ(CQoSchLoop::CheckLoopInSide(open, DPoint{5, 5}), 0);
    EXPECT_EQ(CQoSchLoop::CheckLoopInSide(open, Read(elems[0].n)), 0);
}

TEST_F(LoopInside, CrossingPointsAreSortedAlongTheElement) {
    const CQoDtbRecord node = Node(square);
    // The line runs from right to left, so the sorted points must begin at x = 10; sorting by
    // rising x would fail here.
    const CQoDtbRecord line = Read(Line({15, 5}, {-5, 5}));
    CDPointArray pts;
    ASSERT_EQ(CQoSchLoop::GetCrossPoint(node, line, &pts), 2);
    ASSERT_EQ(CQoSchLoop::SortCrossPointArray(line, &pts), 1);
    EXPECT_NEAR(pts.GetAt(0).x, 10, 1e-9);
    EXPECT_NEAR(pts.GetAt(1).x, 0, 1e-9);
    // The element's own ends are no crossings.
    const CQoDtbRecord fromEdge = Read(Line({10, 5}, {5, 5}));
    EXPECT_EQ(CQoSchLoop::GetCrossPoint(node, fromEdge, &pts), 0);
}

TEST_F(LoopInside, DeletionByMode) {
    const CQoDtbRecord node = Node(square);
    struct Case {
        int mode;
        bool inside, crossing, outside;
    } cases[] = {{0, false, true, true}, {1, false, false, true}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.mode);
        // Each round writes its own three lines, because the round before has deleted some of
        // them.
        const long inside = Line({2, 2}, {4, 4}), crossing = Line({5, 5}, {15, 5}), outside = Line({20, 20}, {30, 30});
        EXPECT_EQ(CQoSchLoop::DeleteLoopInside(node, t.mode, no, nullptr), 1);
        EXPECT_EQ(Alive(inside), t.inside);
        EXPECT_EQ(Alive(crossing), t.crossing);
        EXPECT_EQ(Alive(outside), t.outside);
        // Leaves the database empty for the next mode, so old lines cannot be met again.
        ctrl->DeleteAll(no);
    }
}

TEST_F(LoopInside, CuttingDeletionTrimsTheCrossingElements) {
    const CQoDtbRecord node = Node(square);
    const long crossing = Line({5, 5}, {15, 5}), through = Line({-5, 2}, {15, 2}), inside = Line({2, 2}, {4, 4});
    EXPECT_EQ(CQoSchLoop::DeleteLoopInside(node, 2, no, nullptr), 1);
    // Starting inside: the line now starts at the crossing.
    const DtLine c = LineAt(crossing);
    EXPECT_NEAR(c.Start.x, 10, 1e-9);
    EXPECT_NEAR(c.End.x, 15, 1e-9);
    // The new start at the cut has tip value 0, while the untouched end keeps the value it was
    // written with.
    EXPECT_EQ(Read(crossing).GetTips(), 0);
    EXPECT_EQ(Read(crossing).GetTipe(), 5);
    // Through the loop: the part before it stays in the record, the part after it is new.
    const DtLine t = LineAt(through);
    EXPECT_NEAR(t.Start.x, -5, 1e-9);
    EXPECT_NEAR(t.End.x, 0, 1e-9);
    // inside was written last, so whatever follows it comes from the cut. The line through the
    // loop adds one record and the other crossing line adds none.
    const std::vector<CQoDtbRecord> added = After(inside);
    ASSERT_EQ(added.size(), 1u);
    DtLine a{};
    added[0].GetDtLine(&a);
    EXPECT_NEAR(a.Start.x, 10, 1e-9);
    EXPECT_NEAR(a.End.x, 15, 1e-9);
    EXPECT_FALSE(Alive(inside));
}

TEST_F(LoopInside, CuttingDeletionOfClosedElements) {
    const CQoDtbRecord node = Node(band);
    // Four crossings, the start outside above the band: the arc across the start stays in
    // the record, the arc below the band is written after it.
    const long fourTimes = Circle({10, 2}, 3, 90);
    // Touching the band from above: an odd number of crossings leaves it alone.
    const long touching = Circle({30, 7}, 3, 0);
    const long last = Line({40, 40}, {41, 41});
    EXPECT_EQ(CQoSchLoop::DeleteLoopInside(node, 2, no, nullptr), 1);
    // The circle meets y = 4 at about 42 and 138 degrees and y = 0 at about 222 and 318. From the
    // start at 90 the first crossing is 138 and the last 42, so the arc from 42 to 138 lies across
    // the start, with its middle at (10,5).
    const CQoDtbRecord top = Read(fourTimes);
    ASSERT_TRUE(top.IsArcType());
    EXPECT_EQ(top.GetDtArc()->Condition & kDtFull, 0);
    DPoint m{};
    ASSERT_NE(top.GetMiddlePoint(&m), 0);
    EXPECT_NEAR(m.x, 10, 1e-6);
    EXPECT_NEAR(m.y, 5, 1e-6);
    // Of the rest, 138 to 222 and 318 to 42 lie in the band and are dropped; 222 to 318 stays,
    // with its lowest point at (10,-1).
    const std::vector<CQoDtbRecord> added = After(last);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_TRUE(added[0].IsArcType());
    ASSERT_NE(added[0].GetMiddlePoint(&m), 0);
    EXPECT_NEAR(m.x, 10, 1e-6);
    EXPECT_NEAR(m.y, -1, 1e-6);
    EXPECT_NE(Read(touching).GetDtArc()->Condition & kDtFull, 0);
}

TEST_F(LoopInside, CuttingDeletionOfAClosedPolyline) {
    const CQoDtbRecord node = Node(square);
    // Starting inside, crossing twice: the outside piece between the crossings is left.
    const long ring = Poly({{5, 2}, {15, 2}, {15, 8}, {5, 8}}, true);
    EXPECT_EQ(CQoSchLoop::DeleteLoopInside(node, 2, no, nullptr), 1);
    const CQoDtbRecord rec = Read(ring);
    CDtPolyLine pl;
    ASSERT_NE(rec.GetDtPolyLine(&pl), 0);
    // The cut must open the polyline, or a closing side from (10,8) to (10,2) would remain.
    EXPECT_EQ(pl.IsClose(), 0);
    // From the start (5,2) the crossings are (10,2) and then (10,8). The part across the start
    // runs over (5,8) and (5,2) inside the square and is dropped.
    const std::vector<DPoint> want{{10, 2}, {15, 2}, {15, 8}, {10, 8}};
    ASSERT_EQ(pl.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        DPoint p{};
        pl.GetPoint(i, &p);
        EXPECT_NEAR(p.x, want[static_cast<std::size_t>(i)].x, 1e-9) << i;
        EXPECT_NEAR(p.y, want[static_cast<std::size_t>(i)].y, 1e-9) << i;
    }
}

TEST_F(LoopInside, AttributesChangeInside) {
    const CQoDtbRecord node = Node(square);
    const long inside = Line({2, 2}, {4, 4}), outside = Line({20, 20}, {30, 30});
    EXPECT_EQ(CQoSchLoop::EchgLoopInside(node, 0, no, nullptr, 5, 7, 0), 1);
    EXPECT_EQ(Read(inside).GetPen(), 5);
    EXPECT_EQ(Read(inside).GetColorNo(), 7);
    EXPECT_EQ(Read(outside).GetPen(), 1);
    // A pen the figure does not have is left as it was.
    EXPECT_EQ(CQoSchLoop::EchgLoopInside(node, 0, no, nullptr, 99, 8, 0), 1);
    EXPECT_EQ(Read(inside).GetPen(), 5);
    EXPECT_EQ(Read(inside).GetColorNo(), 8);

    // Cutting: the outside part keeps the record, the inside part is a new changed record.
    const long crossing = Line({5, 5}, {15, 5});
    EXPECT_EQ(CQoSchLoop::EchgLoopInside(node, 2, no, nullptr, 6, 9, 0), 1);
    const DtLine c = LineAt(crossing);
    EXPECT_NEAR(c.Start.x, 10, 1e-9);
    // Only the inside part gets pen 6; the part that keeps the record still has the pen it was
    // written with.
    EXPECT_EQ(Read(crossing).GetPen(), 1);
    const std::vector<CQoDtbRecord> added = After(crossing);
    ASSERT_EQ(added.size(), 1u);
    DtLine a{};
    added[0].GetDtLine(&a);
    EXPECT_NEAR(a.Start.x, 5, 1e-9);
    EXPECT_NEAR(a.End.x, 10, 1e-9);
    EXPECT_EQ(added[0].GetPen(), 6);
}

TEST_F(LoopInside, CollectingInsideIntoAWorkDatabase) {
    const CQoDtbRecord node = Node(square);
    const long inside = Line({2, 2}, {4, 4});
    Line({5, 5}, {15, 5});
    Line({20, 20}, {30, 30});
    CQoSchLoop loop;
    struct Case {
        int mode;
        int count;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.mode);
        CQoWorkDtb found;
        ASSERT_GE(found.Open(&fig, 4, 0x10002, 512), 0);
        // The call returns 1 for mode 2 as well, although nothing is collected, so the count is
        // what tells the modes apart.
        EXPECT_EQ(loop.LoopInsideSch(&found, node, t.mode, no, nullptr), 1);
        EXPECT_EQ(found.GetCount(), t.count);
        if (t.count > 0) {
            // Looks the copy up by the database and number of its original, which shows that the
            // link back was stored.
            EXPECT_GT(found.FindBaseLinkToElemNo(no, static_cast<int>(inside)), 0);
        }
        found.Close();
    }
}

TEST_F(LoopInside, DeletionOverEveryLoopOfAWorkDatabase) {
    Node(square);
    Node({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    const long a = Line({2, 2}, {4, 4}), b = Line({22, 2}, {24, 4}), c = Line({12, 2}, {14, 4});
    // The result is 0 even though lines are deleted, so the checks below carry the test. Line c
    // lies in the gap between the loops, from x = 10 to 20, and has to survive.
    EXPECT_EQ(CQoSchLoop::DeleteLoopInside(work, 0, no, nullptr), 0);
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Alive(c));
}

TEST_F(LoopInside, DeletionInsideTheCurrentLoop) {
    // The loop's sides lie in a database of their own.
    const int sides = ctrl->Create("SIDES");
    ASSERT_GE(sides, 0);
    CQoSchLoop loop;
    loop.SetFig(&fig);
    const long inside = Line({2, 2}, {4, 4}), crossing = Line({5, 5}, {15, 5}), outside = Line({20, 20}, {30, 30});
    // No side has been added yet, so there is no loop to delete in and the line must stay.
    EXPECT_EQ(loop.DeleteCurLoopInside(1, no, nullptr), 0);
    EXPECT_TRUE(Alive(inside));
    // One point on each side, in the order of the sides: (1,0) on the bottom, then right, top and
    // left.
    const DPoint picks[] = {{1, 0}, {10, 5}, {5, 10}, {0, 5}};
    for (std::size_t i = 0; i < 4; ++i) {
        CQoDtbRecord rec;
        // The remainder closes the square: for i = 3 the side runs from (0,10) back to (0,0).
        const DtLine l{square[i], square[(i + 1) % 4]};
        rec.SetDtLine(&l);
        rec.SetLayNo(1);
        ctrl->Write(sides, rec);
        CQoDtbRecord k;
        // Reads the side back by its number, i + 1 in this new database, so that ElemAdd gets a
        // record that knows where it is stored.
        ctrl->Read(sides, static_cast<std::uint32_t>(i + 1), &k);
        ASSERT_EQ(loop.GetCurLoopDtb().ElemAdd(picks[i], &k, 1), 0);
    }
    EXPECT_EQ(loop.DeleteCurLoopInside(1, no, nullptr), 0);
    EXPECT_FALSE(Alive(inside));
    EXPECT_FALSE(Alive(crossing));
    EXPECT_TRUE(Alive(outside));
}

}  // namespace
