/*
 * Traces loops over small hand-made figures and compares the result codes, the current loop and
 * the fixed loops with values worked out from the coordinates. Picks go through ElemAdd into the
 * current loop database; OperationFixed or OperationFixed2 then moves that loop into the fixed
 * database as a node followed by its child elements. The tests read the nodes back to check
 * closing, length, area and the links to the figure elements. A result of 2 from a pick or a
 * search means the loop has closed, while 0 leaves it open. Expected element numbers rely on the
 * figure numbering new lines consecutively.
 */
#include "cad/kernel/search/qo_sch_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_loop.h"
#include "cad/kernel/search/qo_group_sch_testing.h"

namespace {

using cad::search::testing::GroupFigure;

// Opens the rectangle completion to the tests.
class JointLoop : public CQoSchLoop {
public:
    // Selects how an open loop is closed when fixed: off gives one straight line between its ends,
    // on gives the two missing sides of a rectangle.
    void SetJointClose(int on) { m_bJointClose = on; }
    using CQoSchLoop::LoopElemFindReverseConnect;
};

class SchLoopTrace : public GroupFigure {
protected:
    // The base set-up must run first, because the search is built on its figure and database
    // number.
    void SetUp() override {
        GroupFigure::SetUp();
        sch = std::make_unique<CQoSch>(&fig, no);
        ASSERT_EQ(loop.Init(sch.get(), 1, 0), 1);
    }
    // Reads element n afresh from the figure and offers it to the loop as undo step 1. The point p
    // tells where the element was picked; with autoTrace set, the loop goes on by itself from
    // there.
    int Pick(long n, DPoint p, int autoTrace = 0) {
        CQoDtbRecord rec = Read(n);
        return loop.ElemAdd(p, &rec, 1, autoTrace);
    }
    // Draws the sides counterclockwise from the origin and returns the number of the first.
    // Callers address the other three as a + 1 to a + 3, so nothing may be written between them.
    long Square() {
        const long a = Line({0, 0}, {10, 0});
        Line({10, 0}, {10, 10});
        Line({10, 10}, {0, 10});
        Line({0, 10}, {0, 0});
        return a;
    }
    // The children of fixed loop index: their kinds and the figure elements they link to.
    struct Child {
        int kind;
        int source;
        // Stays empty for a child that is not a polyline, so a size of 0 stands for a plain line
        // in the expectations.
        std::vector<DPoint> points;
        bool closed;
    };
    // A node's children are stored right behind it, so the scan starts at the node's number plus
    // one and runs until the next node or the end of the database.
    std::vector<Child> Children(int index) {
        CQoDtbRecord node;
        // EXPECT is used since the ASSERT macros return without a value and cannot stand in a
        // function that returns a vector.
        EXPECT_EQ(loop.GetNodeFixedLoop(index, &node), 1);
        std::vector<Child> out;
        CQoWorkDtb& fixed = loop.GetFixedLoopDtb();
        for (int n = static_cast<int>(node.GetElemNo()) + 1; n <= fixed.GetCount(); ++n) {
            CQoDtbRecord rec;
            int d = -1, e = 0;
            // Numbers without a link hold the node's attribute block.
            if (fixed.Read(n, &rec, nullptr, &d, &e, nullptr) < 0) continue;
            // Level 0 marks the next loop's node; reading on would mix its children into this
            // result.
            if (rec.GetLevel() == 0) break;
            Child c{rec.GetEtype(), e, {}, false};
            if (rec.IsPolyLineType() != 0) {
                CDtPolyLine pl;
                rec.GetDtPolyLine(&pl);
                for (int i = 0; i < pl.GetCount(); ++i) {
                    DPoint p{};
                    pl.GetPoint(i, &p);
                    c.points.push_back(p);
                }
                c.closed = pl.IsClose() != 0;
            }
            out.push_back(c);
        }
        return out;
    }

    // Declared before the loop so that it is destroyed after it: the loop was given only a raw
    // pointer to this search.
    std::unique_ptr<CQoSch> sch;
    JointLoop loop;
};

TEST_F(SchLoopTrace, PickedSquareClosesAndIsFixedAsALoopNode) {
    const long a = Square();
    EXPECT_EQ(Pick(a, {1, 0}), 0);
    EXPECT_EQ(Pick(a + 1, {10, 5}), 0);
    EXPECT_EQ(Pick(a + 2, {5, 10}), 0);
    // The fourth side ends at (0, 0), where the first one starts, so this pick closes the loop.
    EXPECT_EQ(Pick(a + 3, {0, 5}), 2);
    // Index -1 asks about the current loop, while 0 and up address the fixed ones.
    EXPECT_EQ(loop.IsClosed(-1), 1);
    EXPECT_EQ(loop.IsEnableMenuFixed(0, 1), 1);
    ASSERT_EQ(loop.OperationFixed(1, 0, 0), 0);
    EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 0);
    ASSERT_EQ(loop.GetCountFixedLoop(), 1);
    CQoDtbRecord node;
    ASSERT_EQ(loop.GetNodeFixedLoop(0, &node), 1);
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::SchLoop");
    int dir = 0, closed = 0;
    DRect r{};
    double length = 0, area = 0;
    ASSERT_EQ(CQoSchLoop::GetNodeInfo(&node, &dir, &closed, &r, &length), 1);
    EXPECT_EQ(closed, 1);
    // The square runs counterclockwise, which the node reports as direction -1.
    EXPECT_EQ(dir, -1);
    EXPECT_NEAR(length, 40, 1e-9);
    CQoSchLoop::GetNodeInfoEx(&node, nullptr, nullptr, nullptr, nullptr, &area);
    EXPECT_NEAR(area, 100, 1e-6);
    EXPECT_NEAR(r.Max.x, 10, 1e-9);
    const std::vector<Child> children = Children(0);
    ASSERT_EQ(children.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(children[static_cast<std::size_t>(i)].source, a + i);
    // For GetNodeFixedLoop, unlike IsClosed, -1 means the next node after the number held in the
    // record passed in.
    EXPECT_EQ(loop.IsClosed(0), 1);
    // Nothing follows the last node.
    EXPECT_EQ(loop.GetNodeFixedLoop(-1, &node), 0);
}

// One pick with automatic tracing collects the other three sides. They share an undo step of their
// own, so going back once leaves just the picked side, and going forward closes the loop again.
TEST_F(SchLoopTrace, AutomaticTraceClosesTheSquare) {
    const long a = Square();
    EXPECT_EQ(Pick(a, {1, 0}, 1), 2);
    EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 4);
    // One step back takes the whole automatic trace back.
    EXPECT_EQ(loop.OperationBack(1), 0);
    EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 1);
    EXPECT_EQ(loop.OperationGo(), 2);
    EXPECT_EQ(loop.OperationFixed(1, 0, 0), 0);
    EXPECT_EQ(loop.GetCountFixedLoop(), 1);
}

// The third line cuts the first at (5, 0), between the pick at x = 1 and the tip at x = 10. The
// trace therefore stops with the picked element alone. No step has been taken back, so OperationGo
// has nothing to repeat and answers -5.
TEST_F(SchLoopTrace, CrossedChainStopsTheAutomaticTrace) {
    const long a = Line({0, 0}, {10, 0});
    Line({10, 0}, {10, 10});
    Line({5, -5}, {5, 5});
    EXPECT_EQ(Pick(a, {1, 0}, 1), 0);
    EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 1);
    EXPECT_EQ(loop.OperationGo(), -5);
}

TEST_F(SchLoopTrace, FixingResults) {
    const long a = Square();
    struct Case {
        std::uint32_t request;
        int* out;
        int result;
        int count;
    };
    int equal = 0;
    // The rows build on each other and their order matters. The first stores the square; the
    // second finds an equal loop and answers 6; request 1 removes that equal loop and answers 5,
    // leaving none; the fourth stores it again; request 2 stores a duplicate, giving two.
    const Case cases[] = {{0, nullptr, 0, 1}, {0, &equal, 6, 1}, {1, nullptr, 5, 0}, {0, nullptr, 0, 1},
                          {2, nullptr, 0, 2}};
    for (const Case& c : cases) {
        // The square is traced anew for each row because fixing empties the current loop, even
        // when the result is 5 or 6 and nothing is stored.
        ASSERT_EQ(Pick(a, {1, 0}, 1), 2);
        EXPECT_EQ(loop.OperationFixed2(1, 0, c.request, c.out), c.result) << c.request;
        EXPECT_EQ(loop.GetCountFixedLoop(), c.count) << c.request;
        EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 0);
    }
    CQoDtbRecord first;
    loop.GetNodeFixedLoop(0, &first);
    // The equal loop is reported by its node's element number, which counts from 1.
    EXPECT_GT(equal, 0);

    // A single line cannot be closed; without closing, an open loop is fixed open.
    loop.GetCurLoopDtb().Reset();
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    // The refused closing leaves the line in the current loop, so the next call can still fix it
    // open. After that the current loop is empty and fixing answers -1.
    EXPECT_EQ(loop.OperationFixed(1, 1, 2), -3);
    EXPECT_EQ(loop.OperationFixed(1, 0, 2), 0);
    EXPECT_EQ(loop.IsClosed(loop.GetCountFixedLoop() - 1), 0);
    EXPECT_EQ(loop.OperationFixed(1, 0, 2), -1);
}

TEST_F(SchLoopTrace, OpenLoopsAreClosedByALineOrARectangle) {
    const long a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 5});
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    ASSERT_EQ(Pick(b, {10, 3}), 0);
    ASSERT_EQ(loop.OperationFixed(1, 1, 2), 0);
    // The two picked lines and the closing line from (10, 5) back to (0, 0).
    EXPECT_EQ(Children(0).size(), 3u);

    loop.SetJointClose(1);
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    ASSERT_EQ(Pick(b, {10, 3}), 0);
    ASSERT_EQ(loop.OperationFixed(1, 1, 2), 0);
    EXPECT_EQ(loop.IsClosed(1), 1);
    CQoDtbRecord node;
    ASSERT_EQ(loop.GetNodeFixedLoop(1, &node), 1);
    double length = 0;
    CQoSchLoop::GetNodeInfo(&node, nullptr, nullptr, nullptr, &length);
    // The completed rectangle measures 10 by 5, so its length is 10 + 5 + 10 + 5 = 30.
    EXPECT_NEAR(length, 30, 1e-9);
    CQoWorkDtb& fixed = loop.GetFixedLoopDtb();
    std::vector<DtLine> lines;
    // This node is the last one, so the scan can run to the end of the database without looking
    // for another node.
    for (int n = static_cast<int>(node.GetElemNo()) + 1; n <= fixed.GetCount(); ++n) {
        CQoDtbRecord rec;
        if (fixed.Read(n, &rec, nullptr, nullptr, nullptr, nullptr) < 0) continue;
        DtLine l{};
        rec.GetDtLine(&l);
        lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[2].Start.x, 10, 1e-9);
    EXPECT_NEAR(lines[2].Start.y, 5, 1e-9);
    EXPECT_NEAR(lines[2].End.x, 0, 1e-9);
    EXPECT_NEAR(lines[2].End.y, 5, 1e-9);
    EXPECT_NEAR(lines[3].End.x, 0, 1e-9);
    EXPECT_NEAR(lines[3].End.y, 0, 1e-9);
}

// Two lines leave (10, 0): one goes straight on, the other turns off at a right angle. The
// straight one must win both when the side branch differs in layer and attributes and when its
// attributes have been changed.
TEST_F(SchLoopTrace, JunctionTakesTheStraightBranch) {
    const long a = Line({0, 0}, {10, 0});
    const long straight = Line({10, 0}, {20, 0});
    CQoDtbRecord side;
    const DtLine s{{10, 0}, {10, 10}};
    side.SetDtLine(&s);
    side.SetLayNo(1);
    const LinAttr other{7, 3, 2, 3, 5, 0};
    side.SetLineAttr(&other);
    ctrl->Write(no, side);
    for (const bool sameAttributes : {false, true}) {
        if (sameAttributes) {
            CQoDtbRecord rec = Read(static_cast<long>(side.GetElemNo()));
            rec.SetLineAttr(&cad::search::testing::kAttr);
            ctrl->Update(rec);
        }
        loop.GetCurLoopDtb().Reset();
        ASSERT_EQ(Pick(a, {1, 0}), 0);
        EXPECT_GE(loop.OperationFindForward(1), 0);
        DPoint end{};
        loop.GetCurLoopDtb().RefCurRecord()->GetTipPoint(nullptr, &end);
        EXPECT_NEAR(end.x, 20, 1e-9) << sameAttributes;
        EXPECT_NEAR(end.y, 0, 1e-9) << sameAttributes;
        int d = -1, e = 0;
        loop.GetCurLoopDtb().GetBaseLink(static_cast<int>(loop.GetCurLoopDtb().GetCount()), &d, &e, nullptr);
        // Merged into the current element or stored on its own, it is the straight line.
        EXPECT_TRUE(e == straight || loop.GetCurLoopDtb().FindBindElem(Hit(straight)) >= 0) << sameAttributes;
    }
}

// A branch passing through the current end is divided there: a clearly shorter part is
// left behind; two halves alike in length and turn give no choice.
TEST_F(SchLoopTrace, BranchThroughTheEndIsDivided) {
    const long a = Line({0, 0}, {10, 0});
    struct Case {
        DtLine branch;
        int result;
        DPoint end;
    } cases[] = {{{{10, -2}, {10, 8}}, 0, {10, 8}}, {{{10, -5}, {10, 5}}, -2, {10, 0}}};
    for (const Case& c : cases) {
        const long b = Line(c.branch.Start, c.branch.End);
        loop.GetCurLoopDtb().Reset();
        ASSERT_EQ(Pick(a, {1, 0}), 0);
        EXPECT_EQ(loop.OperationFindForward(1), c.result) << c.branch.Start.y;
        DPoint end{};
        loop.GetCurLoopDtb().RefCurRecord()->GetTipPoint(nullptr, &end);
        EXPECT_NEAR(end.x, c.end.x, 1e-9) << c.branch.Start.y;
        EXPECT_NEAR(end.y, c.end.y, 1e-9) << c.branch.Start.y;
        // Without this the next row would meet two branches at the same end.
        ctrl->Delete(no, static_cast<std::uint32_t>(b));
    }
}

TEST_F(SchLoopTrace, ReverseConnectionFollowsTheChainBack) {
    const long a = Line({0, 0}, {10, 0});
    const long b = Line({5, 10}, {0, 10});
    const long c = Line({5, 10}, {10, 10}), d = Line({10, 10}, {10, 0});
    Line({0, 10}, {-5, 12});
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    std::vector<int> chain;
    EXPECT_EQ(loop.LoopElemFindReverseConnect(Read(b), &chain), 1);
    // The chain is listed from the picked element back towards the current end: c leaves b at (5,
    // 10), and d reaches (10, 0). The line at b's other tip is not followed.
    EXPECT_EQ(chain, (std::vector<int>{int(c), int(d)}));
    // A chain that never comes back.
    const long lone = Line({-20, -20}, {-30, -20});
    EXPECT_EQ(loop.LoopElemFindReverseConnect(Read(lone), &chain), 0);
    // The vector still held c and d from the call before, so a failed search has to clear it.
    EXPECT_TRUE(chain.empty());
}

TEST_F(SchLoopTrace, OpenTraceEndsAtAPoint) {
    EXPECT_EQ(loop.IsEnableMenuBack(), 0);
    // An end point needs an element to start from; with an empty loop the call answers -1.
    EXPECT_EQ(loop.EndPointAdd(1, {6, 3}), -1);
    const long a = Line({0, 0}, {10, 0});
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    EXPECT_EQ(loop.IsEnableMenuEndPoint(), 1);
    EXPECT_EQ(loop.EndPointAdd(1, {6, 3}), 0);
    EXPECT_EQ(loop.GetCurLoopDtb().GetCount(), 2);
    EXPECT_EQ(loop.IsClosed(-1), 0);
    EXPECT_EQ(loop.IsEnableMenuBack(), 1);
}

TEST_F(SchLoopTrace, LoopsAndArraysAreWrittenAsNodes) {
    CQoElemArray square;
    const DPoint c[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        const DtLine l{c[i], c[(i + 1) % 4]};
        square.AddDt(&l, 0);
    }
    square.SetClose(1);
    const CQoLoop asLoop(square);
    const long fromLoop = loop.WriteDtbFix(1, asLoop, nullptr, 0);
    const long fromArray = loop.WriteDtbFix(1, square, nullptr, 100);
    ASSERT_GT(fromLoop, 0);
    ASSERT_GT(fromArray, fromLoop);
    ASSERT_EQ(loop.GetCountFixedLoop(), 2);
    for (int i = 0; i < 2; ++i) {
        CQoDtbRecord node;
        ASSERT_EQ(loop.GetNodeFixedLoop(i, &node), 1);
        double length = 0, area = 0;
        std::uint32_t flags = 0;
        CQoSchLoop::GetNodeInfoEx(&node, nullptr, &flags, nullptr, &length, &area);
        EXPECT_NEAR(length, 40, 1e-9) << i;
        EXPECT_NEAR(area, 100, 1e-6) << i;
        EXPECT_EQ(Children(i).size(), 4u) << i;
    }
    // The two nodes are equal loops: the first is found.
    CQoDtbRecord found;
    // Rectangle, length and area must agree; the later calls pass -1 as area to leave it out of
    // the comparison. A length of 41 against the stored 40 finds nothing.
    EXPECT_EQ(loop.FindFixedLoop({{0, 0}, {10, 10}}, 40, 100, &found), 0);
    EXPECT_EQ(static_cast<long>(found.GetElemNo()), fromLoop);
    EXPECT_EQ(loop.FindFixedLoop({{0, 0}, {10, 10}}, 41, -1, nullptr), -1);
    // The stored rectangles are recomputed from the children.
    EXPECT_EQ(CQoSchLoop::ResetLoopMaxRect(&loop.GetFixedLoopDtb()), 0);
    EXPECT_EQ(loop.FindFixedLoop({{0, 0}, {10, 10}}, 40, -1, nullptr), 0);
}

TEST_F(SchLoopTrace, BridgesJoinElementsApart) {
    loop.SetCondition(1 | CQoSchLoopDtb::kBridge);
    const long a = Line({0, 0}, {10, 0}), b = Line({12, 2}, {12, 10});
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    ASSERT_EQ(Pick(b, {12, 5}), 0);
    // The bridge from (10, 0) to (12, 2) is stored between the two picked lines, as record 2.
    ASSERT_EQ(loop.GetCurLoopDtb().GetCount(), 3);
    CQoDtbRecord bridge;
    int d = -1, e = 0;
    loop.GetCurLoopDtb().Read(2, &bridge, nullptr, &d, &e, nullptr);
    EXPECT_EQ(bridge.GetLineStyle(), 1);
    // The bridge comes from no figure element, so its source number is 0.
    EXPECT_EQ(e, 0);
}

TEST_F(SchLoopTrace, PolylineRunsAreMergedBack) {
    const long p = Poly({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    const long l = Line({0, 0}, {0, 10});
    struct Case {
        std::uint32_t request;
        // The polyline has three sides and the trace starts within them. Unmerged, they give a run
        // of two sides (3 points), the line, then the remaining side (2 points). With
        // kFixRebuildPoly the last run joins the first across the loop's start, giving 4 points
        // and the line.
        std::vector<std::size_t> polyPoints;  // points of each polyline child, 0 for the line
    } cases[] = {{CQoSchLoop::kFixRebuildPoly, {4, 0}}, {0, {3, 0, 2}}};
    for (const Case& c : cases) {
        CQoSchArea& area = loop.GetSchArea();
        ASSERT_EQ(area.SetTarget(&fig, -1), 1);
        area.CopyTarget(&fig, no, -1, nullptr, nullptr, 1);
        ASSERT_EQ(area.AreaSch(-1, {5, 5}, 0), 2);
        // Request bit 2 permits duplicates; without it the second row would meet the equal loop
        // fixed by the first.
        ASSERT_EQ(loop.OperationFixed2(1, 0, 2 | c.request, nullptr), 0);
        const std::vector<Child> children = Children(loop.GetCountFixedLoop() - 1);
        ASSERT_EQ(children.size(), c.polyPoints.size()) << c.request;
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i].points.size(), c.polyPoints[i]) << c.request << " " << i;
            EXPECT_EQ(children[i].source, c.polyPoints[i] != 0 ? p : l) << c.request << " " << i;
        }
    }
    // The sides of one closed rectangle give one closed polyline either way.
    Poly({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, true);
    for (const std::uint32_t request : {CQoSchLoop::kFixRebuildPoly, 0u}) {
        CQoSchArea& area = loop.GetSchArea();
        ASSERT_EQ(area.SetTarget(&fig, -1), 1);
        area.CopyTarget(&fig, no, -1, nullptr, nullptr, 1);
        ASSERT_EQ(area.AreaSch(-1, {25, 5}, 0), 2);
        ASSERT_EQ(loop.OperationFixed2(1, 0, 2 | request, nullptr), 0);
        const std::vector<Child> children = Children(loop.GetCountFixedLoop() - 1);
        ASSERT_EQ(children.size(), 1u) << request;
        EXPECT_EQ(children[0].points.size(), 4u) << request;
        EXPECT_TRUE(children[0].closed) << request;
    }
}

// The last line ends at (0.5, 0.5), about 0.71 from the start at (0, 0). That is within the error
// distance of 1.0, so the loop counts as closed.
TEST_F(SchLoopTrace, ErrorDistanceDecidesClosing) {
    loop.SetErrDist(1.0);
    const long a = Line({0, 0}, {10, 0});
    Line({10, 0}, {10, 10});
    const long c = Line({10, 10}, {0.5, 0.5});
    ASSERT_EQ(Pick(a, {1, 0}), 0);
    ASSERT_EQ(Pick(a + 1, {10, 5}), 0);
    Pick(c, {5, 5});
    EXPECT_EQ(loop.IsClosed(-1), 1);
    static_assert(!std::is_copy_constructible_v<CQoSchLoop>);
}

}  // namespace
