/*
 * Checks work sets against a live figure: the tests open a set on the fixture's figure, fill it
 * with references to source elements or with records of its own, and read the outcome back from
 * the set, its base links and the controller's table of databases. A base link ties a set's record
 * to a source database and element, and the step kept with it marks where a group that Back
 * removes begins. Where source geometry matters, the fixture's helpers write it first. The binding
 * tests then run the standard database through ElemBind and ElemBindProgress.
 */
#include "cad/kernel/dtb/qo_work_dtb.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// item is taken by value so that a temporary has an address to hand to AddDt.
template <class T>
void Put(CQoElemArray& elems, T item) {
    elems.AddDt(&item, 0);
}

// The test framework builds a new fixture for each test, so the figure starts afresh and the tests
// can count on the first line they write being element 1. Sets local to a test body are destroyed
// before fig, and so close while their figure still exists.
class WorkDtb : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName("STANDARD DTB");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use no
        // without checking it.
        ASSERT_GE(no, 0);
    }
    // Gives the new element's number. Line and Poly write the same attributes, so layer and
    // geometry are what set the records apart.
    long Line(DPoint a, DPoint b, int layer = 1) {
        const DtLine l{a, b};
        return ctrl->Write(no, layer, l, LinAttr{1, 3, 2, 0, 0, 0});
    }
    long Poly(std::vector<DPoint> pts) {
        CDtPolyLine pl;
        for (const DPoint& p : pts) pl.AddPoint(&p);
        CQoDtbRecord rec;
        rec.SetDtPolyLine(pl);
        const LinAttr attr{1, 3, 2, 0, 0, 0};
        rec.SetLineAttr(&attr);
        rec.SetLayNo(1);
        return ctrl->Write(no, rec);
    }
    // -1 stands for a record that could not be read, so a comparison with an expected kind fails
    // instead of looking at an unfilled record.
    int Kind(CQoWorkDtb& set, int n) {
        CQoDtbRecord rec;
        return set.Read(n, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 ? rec.GetEtype() : -1;
    }

    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

TEST_F(WorkDtb, OpenMakesAWorkDatabaseAndCloseDestroysIt) {
    CQoWorkDtb set;
    EXPECT_EQ(set.GetOrder(), 6);
    EXPECT_EQ(set.GetColorNo(), 0x10002);
    EXPECT_EQ(set.GetCondition(), 1u);
    EXPECT_EQ(set.GetDtbTemp(), nullptr);

    // The 0x1000 asked for is dropped and 0x106 comes in. The same 0x106 appears when the
    // condition is set to 0, and a requested 0x10 ends as 0x116.
    const int t = set.Open(&fig, 2, 5, 0x1000);
    ASSERT_GE(t, 32);  // work databases take numbers from 32
    // A second Open is refused and leaves the first database in place, as the lookups of t below
    // rely on.
    EXPECT_EQ(set.Open(&fig), -1);
    CQoDtb* dtb = ctrl->GetPtr(t);
    ASSERT_EQ(dtb, set.GetDtbTemp());
    EXPECT_EQ(set.GetDtb(), dtb);
    EXPECT_EQ(dtb->GetName().Left(8), CString("WORK DTB"));
    EXPECT_EQ(set.GetCondition(), 0x106u);  // the lock bit never reaches an open set
    EXPECT_EQ(dtb->GetCondition(), 0x106u);
    EXPECT_EQ(dtb->GetOrder(), 2);
    EXPECT_EQ(dtb->GetColorNo(), 5);
    EXPECT_EQ(static_cast<CQoDtbTemp*>(dtb)->GetDtbCtrl(), ctrl);

    set.Close();
    EXPECT_EQ(ctrl->GetPtr(t), nullptr);
    EXPECT_EQ(set.GetFig(), nullptr);
    EXPECT_EQ(set.GetDtbTemp(), nullptr);
    // What the set held stays for the next Open.
    EXPECT_EQ(set.GetOrder(), 2);
    EXPECT_EQ(set.GetCondition(), 0x106u);
    EXPECT_EQ(CQoWorkDtb().Open(nullptr), -1);
}

TEST_F(WorkDtb, AClosedSetDoesNothing) {
    CQoWorkDtb set;
    CQoDtbRecord rec;
    CQoElemArray elems;
    EXPECT_EQ(set.Write(&rec, -1, 0, 1), -1);
    EXPECT_EQ(set.Write(no, 1, 1), -1);
    EXPECT_EQ(set.Write(1, elems, nullptr, -1, 0, 1), -1);
    EXPECT_EQ(set.Read(1, &rec, nullptr, nullptr, nullptr, nullptr), -1);
    // The visitor would answer 1, so the -1 comes from the closed set and not from a callback.
    EXPECT_EQ(set.LoopRead(0, [](std::uint32_t, CQoDtbRecord*, int, int, int, long) { return 1; },
                           0, 1),
              -1);
    EXPECT_EQ(set.Update(&rec, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(set.Delete(1), 0);
    EXPECT_EQ(set.Back(1), 0);
    EXPECT_EQ(set.Pack(), 0);
    EXPECT_EQ(set.Sleep(), 0);
    EXPECT_EQ(set.Resume(), 0);
    EXPECT_EQ(set.StopDisplay(), 0);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.FindBaseLinkToElemNo(no, 1), 0);
    EXPECT_EQ(set.GetBaseLinkMiniIndex(no, 1), -1);
    EXPECT_EQ(set.ElemBind(no, nullptr), 0);
    set.Close();  // harmless
}

TEST_F(WorkDtb, OrderAndConditionSetters) {
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    CQoDtb* dtb = set.GetDtbTemp();
    EXPECT_EQ(dtb->GetOrder(), 6);
    // The set reports whatever order it was given, while its database takes 7 and 0 but still
    // shows 6 after 8 and -1. The refused values come first, while the database still has the 6
    // from Open.
    const struct {
        int order;
        int dtbOrder;
    } orders[] = {{8, 6}, {-1, 6}, {7, 7}, {0, 0}};
    for (const auto& c : orders) {
        set.SetOrder(c.order);
        EXPECT_EQ(set.GetOrder(), c.order);
        EXPECT_EQ(dtb->GetOrder(), c.dtbOrder) << c.order;
    }
    set.SetCondition(0);
    EXPECT_EQ(set.GetCondition(), 0x106u);
    EXPECT_EQ(dtb->GetCondition(), 0x106u);

    // StopDisplay adds 0x2000 to the condition, 0x106 to 0x2106, and StartDisplay takes just that
    // bit away again.
    EXPECT_EQ(set.StopDisplay(), 1);
    EXPECT_EQ(set.GetCondition(), 0x2106u);
    EXPECT_EQ(set.StartDisplay(), 1);
    EXPECT_EQ(set.GetCondition(), 0x106u);
    EXPECT_EQ(dtb->GetCondition() & kDtbStopDisplay, 0u);

    EXPECT_GT(set.Sleep(), 0);
    EXPECT_EQ(dtb->IsSleep(), 1);
    EXPECT_GT(set.Resume(), 0);
    EXPECT_EQ(dtb->IsSleep(), 0);
}

TEST_F(WorkDtb, ASetClosedWhileLockedLeavesNoDatabaseBehind) {
    CQoWorkDtb set;
    const int t = set.Open(&fig);
    ASSERT_GE(t, 0);
    // Open strips the lock bit, so the lock has to be put on afterwards. Close must then remove a
    // database that is locked.
    set.SetCondition(kDtbLock);  // passed on unchanged
    ASSERT_EQ(ctrl->GetPtr(t)->IsLock(), 1);
    set.Close();
    EXPECT_EQ(ctrl->GetPtr(t), nullptr);
}

TEST_F(WorkDtb, ArraysWriteOneStepAndBackTakesItWhole) {
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    CQoElemArray first;
    // The skipped rectangle comes first on purpose: the step 7 must pass to the line after it, or
    // the group would have no starting mark.
    Put(first, DRect{{5, 5}, {5, 5}});  // empty: skipped
    Put(first, DtLine{{0, 0}, {1, 0}});
    Put(first, DPoint{3, 3});
    Put(first, DRect{{0, 0}, {2, 1}});  // a closed four-point polyline
    const LinAttr attr{4, 9, 1, 0, 0, 0};
    ASSERT_EQ(set.Write(2, first, &attr, no, 0, 7), 1);
    // One cell each for the line and the point, and two for the polyline, which therefore starts
    // at record 3.
    ASSERT_EQ(set.GetCount(), 4);  // the polyline takes two cells
    // The step goes to the first record actually written, and to no other.
    const int steps[] = {7, 0, 0};
    for (int n = 1; n <= 3; ++n) {
        int d = 0;
        int e = -1;
        int s = -1;
        ASSERT_EQ(set.GetBaseLink(n, &d, &e, &s), 1);
        EXPECT_EQ(d, no);
        EXPECT_EQ(e, 0);
        EXPECT_EQ(s, steps[n - 1]) << n;
    }
    EXPECT_EQ(Kind(set, 1), kEtypeLine);
    EXPECT_EQ(Kind(set, 2), kEtypePoint);
    CQoDtbRecord poly;
    ASSERT_GE(set.Read(3, &poly, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(poly.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(poly.GetPolyLineCount(), 4);
    EXPECT_EQ(poly.GetPen(), 4);
    EXPECT_EQ(poly.GetLayNo(), 2u);

    CQoElemArray second;
    Put(second, DtLine{{0, 5}, {1, 5}});
    Put(second, DtLine{{0, 6}, {1, 6}});
    Put(second, DtLine{{0, 7}, {1, 7}});
    // The answer is the number of the first record written: cells 1 to 4 are taken, so the three
    // lines get 5, 6 and 7.
    ASSERT_EQ(set.Write(1, second, &attr, -1, 0, 1), 5);
    ASSERT_EQ(set.GetCount(), 7);
    set.Delete(2);
    // Back goes back to the record with the non-zero step, 5, and removes 5 to 7. That leaves four
    // cells, and packing out the deleted point makes three, which moves the polyline from record 3
    // to 2.
    EXPECT_EQ(set.Back(1), 1);  // the three records of the second array
    EXPECT_EQ(set.GetCount(), 3);  // and packed: the deleted point is gone too
    EXPECT_EQ(Kind(set, 1), kEtypeLine);
    EXPECT_EQ(Kind(set, 2), kEtypePolyLine);
}

TEST_F(WorkDtb, PackRenumbersLiveRecordsAndKeepsTheirLinks) {
    // Each line's length equals its element number, so End.x later shows which source record a
    // reference reached.
    for (int i = 1; i <= 4; ++i) Line({0, 0}, {double(i), 0});
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(set.Write(no, i, i == 1 ? 1 : 0), i);
    CQoDtbRecord own;
    const DtLine l{{0, 9}, {1, 9}};
    own.SetDtLine(&l);
    // This record has geometry of its own but links to element 2, which a reference also names.
    // The two must stay distinct through the pack.
    ASSERT_EQ(set.Write(&own, no, 2, 0), 5);
    set.Delete(1);
    set.Delete(3);
    // Live records 2, 4 and 5 become 1, 2 and 3. Read then gives 0 in own_no for a reference and a
    // positive number for the record that holds its own geometry.
    ASSERT_EQ(set.Pack(), 1);
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.FindBaseLinkToElemNo(no, 1), 0);
    EXPECT_EQ(set.FindBaseLinkToElemNo(no, 4), 2);
    CQoDtbRecord rec;
    int own_no = -1;
    int e = 0;
    ASSERT_GE(set.Read(1, &rec, &own_no, nullptr, &e, nullptr), 0);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(own_no, 0);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.x, 2);
    ASSERT_GE(set.Read(3, &rec, &own_no, nullptr, &e, nullptr), 0);
    EXPECT_GT(own_no, 0);
    EXPECT_EQ(e, 2);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.y, 9);
    // The scratch set is gone again.
    int work = 0;
    // Work databases are numbered from 32, so the single one counted is the set's own.
    for (int i = 32; i < ctrl->GetDtbCount(); ++i) work += ctrl->GetPtr(i) != nullptr;
    EXPECT_EQ(work, 1);
}

TEST_F(WorkDtb, LoopReadSkipsDeletedAndEndsOnANegativeAnswer) {
    for (int i = 1; i <= 3; ++i) Line({0, 0}, {double(i), 0});
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    for (int i = 1; i <= 3; ++i) {
        CQoDtbRecord rec;
        const DtLine l{{0, 0}, {double(i), 1}};
        rec.SetDtLine(&l);
        ASSERT_EQ(set.Write(&rec, no, i, i), i);
    }
    set.Delete(2);
    struct Seen {
        std::vector<int> elems;
        int stopAt;
    } seen{{}, 0};
    // The lambda captures nothing, so it can serve as a plain callback, and its state travels
    // through the user value. baseElem * 10 + step packs both into one number: element 3 with step
    // 3 gives 33.
    const auto visit = [](std::uint32_t, CQoDtbRecord*, int, int baseElem, int step, long user) {
        auto& s = *reinterpret_cast<Seen*>(user);
        s.elems.push_back(baseElem * 10 + step);
        return baseElem == s.stopAt ? -5 : baseElem;
    };
    EXPECT_EQ(set.LoopRead(0, visit, reinterpret_cast<long>(&seen), 1), 3);
    EXPECT_EQ(seen.elems, (std::vector<int>{11, 33}));
    // With stopAt at 1 the first visit answers -5, which ends the loop and becomes its result.
    seen = {{}, 1};
    EXPECT_EQ(set.LoopRead(0, visit, reinterpret_cast<long>(&seen), 1), -5);
    EXPECT_EQ(seen.elems, (std::vector<int>{11}));
}

TEST_F(WorkDtb, CopiesShareTheTemporaryDatabaseUntilTheLastCloses) {
    // Held by pointer so that the original can be destroyed before its copy.
    auto* set = new CQoWorkDtb;
    const int t = set->Open(&fig);
    ASSERT_GE(t, 0);
    {
        const CQoWorkDtb copy(*set);
        EXPECT_EQ(copy.GetDtbTemp(), set->GetDtbTemp());
        EXPECT_EQ(copy.GetOrder(), set->GetOrder());
        EXPECT_EQ(copy.GetCondition(), set->GetCondition());
    }
    // The copy went without taking the set's database along.
    ASSERT_EQ(ctrl->GetPtr(t), set->GetDtbTemp());
    EXPECT_GT(set->Write(no, 1, 1), 0);
    CQoWorkDtb* copy = new CQoWorkDtb(*set);
    // The original goes first: the shared database must last as long as some holder is open,
    // whichever set opened it.
    delete set;
    EXPECT_NE(ctrl->GetPtr(t), nullptr);
    EXPECT_EQ(copy->GetCount(), 1);
    delete copy;
    EXPECT_EQ(ctrl->GetPtr(t), nullptr);
}

TEST_F(WorkDtb, AssignmentReopensWithTheOthersSettingsAndRecords) {
    CQoWorkDtb other(3, 7, 0x10);
    ASSERT_GE(other.Open(&fig), 0);
    Line({0, 0}, {1, 0});
    other.Write(no, 1, 1);
    CQoWorkDtb set;
    // Assignment, unlike copy construction, gives the target a database of its own. The target was
    // closed, so it is opened on the way.
    set = other;
    ASSERT_NE(set.GetDtbTemp(), nullptr);
    EXPECT_NE(set.GetDtbTemp(), other.GetDtbTemp());
    EXPECT_EQ(set.GetOrder(), 3);
    EXPECT_EQ(set.GetColorNo(), 7);
    EXPECT_EQ(set.GetCondition(), 0x116u);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.FindBaseLinkToElemNo(no, 1), 1);
}

class CancelAfter : public CQoSyncUI {
public:
    explicit CancelAfter(int asks) : m_asks(asks) {}
    // With m_asks at 2 the count runs 1, 0, -1, so two questions get a no and the third a yes. The
    // binding asks once per source record.
    int IsCancel() override { return --m_asks < 0 ? 1 : 0; }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
    std::vector<int> steps;

private:
    int m_asks;
};

TEST_F(WorkDtb, ElemBindJoinsTheDatabaseAndKeepsTheCallersTolerance) {
    Line({0, 0}, {1, 0});
    Line({1, 0}, {2, 0});          // joins the first
    Line({5, 5}, {6, 5}, 2);       // another layer
    const long shortPoly = Poly({{0, 9}, {3, 9}});  // two points: a line
    const long bentPoly = Poly({{0, 20}, {1, 20}, {2, 20}, {2, 22}});  // collinear segments merge
    CQoWorkDtb set;
    CQoWorkDtb changed;
    ASSERT_GE(set.Open(&fig), 0);

    fig.GetFigInt()->SetErrorDistCol(2);
    const double before = qoCalErrDistGet();
    {
        // The caller's tolerance is set in an inner scope: ElemBind must hand back exactly 1e-6,
        // and the end of the block must then restore the earlier value.
        const CQoErrorDist callers(1e-6);
        ASSERT_EQ(set.ElemBind(no, &changed), 1);
        EXPECT_EQ(qoCalErrDistGet(), 1e-6);
    }
    EXPECT_EQ(qoCalErrDistGet(), before);

    // Record 1 is the joined line, 2 the line on the other layer, 3 the short polyline turned into
    // a line, and 4 and 5 the bent polyline.
    ASSERT_EQ(set.GetCount(), 5);  // four records, the polyline in two cells
    CQoDtbRecord rec;
    ASSERT_GE(set.Read(1, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(rec.GetEtype(), kEtypeLine);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->Start.x, 0);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.x, 2);
    EXPECT_EQ(Kind(set, 2), kEtypeLine);
    ASSERT_GE(set.Read(3, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rec.GetEtype(), kEtypeLine);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.x, 3);
    ASSERT_GE(set.Read(4, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    // The middle point at x = 1 lies on the straight run and is dropped, which leaves (0,20),
    // (2,20) and (2,22).
    EXPECT_EQ(rec.GetPolyLineCount(), 3);
    // The changed set notes the two replaced polylines and the joined record.
    EXPECT_GT(changed.FindBaseLinkToElemNo(no, static_cast<int>(shortPoly)), 0);
    EXPECT_GT(changed.FindBaseLinkToElemNo(no, static_cast<int>(bentPoly)), 0);
    EXPECT_GT(changed.FindBaseLinkToElemNo(set.GetDtbNo(), 1), 0);
    EXPECT_EQ(changed.GetCount(), 3);
}

TEST_F(WorkDtb, ElemBindProgressStopsWhenAsked) {
    // The lines are parallel and a unit apart, so none should join and the set's count equals the
    // number of records handled.
    for (int i = 0; i < 4; ++i) Line({0, double(i)}, {1, double(i)});
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    CancelAfter ui(2);
    CQoWorkDtb::ElemBindContext c;
    c.DtbNo = no;
    c.Work = &set;
    c.DtbCtrl = ctrl;
    // The answer is 1 even though the run is cancelled. Elements 1 and 2 of 4 report 25 and 50;
    // the third is cancelled before it reports or writes anything.
    ASSERT_EQ(CQoWorkDtb::ElemBindProgress(&ui, &c), 1);
    EXPECT_EQ(c.Result, -999);
    EXPECT_EQ(set.GetCount(), 2);  // what was written stays
    EXPECT_EQ(ui.steps, (std::vector<int>{25, 50}));
    EXPECT_EQ(c.PolyLine, nullptr);
    CQoWorkDtb::ElemBindContext empty;
    EXPECT_EQ(CQoWorkDtb::ElemBindProgress(&ui, &empty), 0);
}

}  // namespace

namespace {

TEST_F(WorkDtb, ATemporaryDatabaseCopiesWithItsEntriesAndController) {
    Line({0, 0}, {4, 0});
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    ASSERT_EQ(set.Write(no, 1, 3), 1);
    CQoDtbRecord own;
    const DtLine l{{0, 9}, {1, 9}};
    own.SetDtLine(&l);
    ASSERT_EQ(set.Write(&own, -1, 0, 0), 2);

    CQoDtbTemp copy(*set.GetDtbTemp());
    EXPECT_EQ(copy.GetDtbCtrl(), ctrl);
    EXPECT_EQ(copy.GetName(), set.GetDtbTemp()->GetName());
    EXPECT_EQ(copy.GetRecordCount(), set.GetDtbTemp()->GetRecordCount());
    CQoDtbRecord rec;
    int extra = 0;
    ASSERT_GE(copy.Read(1, &rec, nullptr, nullptr, nullptr, &extra), 0);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.x, 4);  // the reference reaches the figure
    EXPECT_EQ(extra, 3);
    EXPECT_EQ(copy.FindBaseLinkToElemNo(no, 1), 1);
    DtbRecord* raw = rec.GetDtbRecordPtr();
    // raw points into rec, so GetRecord overwrites what Read put there; the checks on rec have to
    // come first.
    ASSERT_GE(copy.GetRecord(2, raw), 0);
    EXPECT_DOUBLE_EQ(raw->Kind.Line.Line.Start.y, 9);
}

}  // namespace

namespace {

TEST_F(WorkDtb, AChainWritesItsPiecesAsOneStep) {
    CDtArcLine chain;
    const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    // Three points make two pieces, the second running from (10,0) to (10,10).
    for (const DPoint& p : pts) chain.AddPoint(&p, 0);
    CQoWorkDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    const LinAttr attr{2, 5, 1, 0, 0, 0};
    ASSERT_EQ(set.Write(3, chain, &attr, 1, no, 0, 4), 1);
    ASSERT_EQ(set.GetCount(), 2);
    int s1 = -1;
    int s2 = -1;
    int d = 0;
    ASSERT_EQ(set.GetBaseLink(1, &d, nullptr, &s1), 1);
    ASSERT_EQ(set.GetBaseLink(2, nullptr, nullptr, &s2), 1);
    EXPECT_EQ(d, no);
    EXPECT_EQ(s1, 4);
    EXPECT_EQ(s2, 0);
    CQoDtbRecord rec;
    ASSERT_GE(set.Read(2, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rec.GetEtype(), kEtypeLine);
    EXPECT_EQ(rec.GetLayNo(), 3u);
    EXPECT_EQ(rec.GetPen(), 2);
    EXPECT_DOUBLE_EQ(rec.GetDtLine()->End.y, 10);
    // Only the first piece has a step, so one Back takes the whole chain.
    EXPECT_EQ(set.Back(1), 1);
    EXPECT_EQ(set.GetCount(), 0);
    // An empty chain on an open set gives 0, whereas a closed set answers -1 to its writes.
    EXPECT_EQ(set.Write(3, CDtArcLine(), &attr, 1, no, 0, 4), 0);
}

TEST_F(WorkDtb, ClosingTheFigureOrTheDatabaseClosesTheSet) {
    CQoFig other{-1, DefaultFigServices()};
    CQoWorkDtb set;
    const int t = set.Open(&fig);
    ASSERT_GE(t, 0);
    // The set answers 0 and stays open when the figure or database being closed is not its own.
    EXPECT_EQ(set.FigClose(&other), 0);
    EXPECT_EQ(set.DtbClose(ctrl->GetPtr(no)), 0);
    EXPECT_EQ(set.FigClose(&fig), 1);
    EXPECT_EQ(ctrl->GetPtr(t), nullptr);
    EXPECT_EQ(set.GetFig(), nullptr);

    // The same set can be opened again after its figure's closing has shut it.
    const int u = set.Open(&fig);
    ASSERT_GE(u, 0);
    EXPECT_EQ(set.DtbClose(set.GetDtbTemp()), 1);
    EXPECT_EQ(ctrl->GetPtr(u), nullptr);
    EXPECT_EQ(set.GetDtb(), nullptr);
}

}  // namespace
