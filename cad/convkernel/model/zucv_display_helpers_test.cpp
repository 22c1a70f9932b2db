// The blinker, the scoped display stop of all databases, the active-sheet helper, the
// after-CAD events and the selection database.
#include "cad/convkernel/model/zucv_display_helpers.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"

namespace {

// Counts the calls of both hooks and returns results that cannot be confused, 1, 2 and so on for
// starts and 11, 12 and so on for stops, so a test sees which hook's result SetBlink passed on.
class CountingBlinker : public CZuCvDtbBlinker {
public:
    int begun = 0, ended = 0;

protected:
    int BeginBlink() override { return ++begun; }
    int EndBlink() override { return 10 + ++ended; }
};

TEST(ZuCvDtbBlinker, BlinksBetweenTwoColoursAndGivesTheOwnColourBack) {
    CQoDtbTemp target("BLINK");
    target.SetColorNo(7);
    CountingBlinker blinker;
    // The refused start must leave the blink state at 0, or the start with a target below would
    // count as a repeat and return 0.
    EXPECT_EQ(blinker.SetBlink(1), 0);  // no target
    EXPECT_EQ(blinker.DrawBlinkCycle(), 0);
    EXPECT_EQ(target.GetColorNo(), 7);  // idle: nothing drawn, nothing changed

    blinker.SetTargetDtb(&target);
    blinker.SetBlinkOffColor(3);
    EXPECT_EQ(blinker.GetBlinkCycle(), 100u);
    EXPECT_EQ(blinker.SetBlink(1), 1);  // BeginBlink's result
    EXPECT_EQ(blinker.IsBlink(), 1);
    EXPECT_EQ(target.GetColorNo(), 0x10002);  // the on colour first
    EXPECT_EQ(blinker.SetBlink(1), 0);        // already blinking: the saved colour stays 7
    EXPECT_EQ(blinker.begun, 1);
    // The phase goes from 1 to 0 and back to 1, so the off colour 3 comes before the on colour.
    blinker.DrawBlinkCycle();
    EXPECT_EQ(target.GetColorNo(), 3);
    blinker.DrawBlinkCycle();
    EXPECT_EQ(target.GetColorNo(), 0x10002);
    EXPECT_EQ(blinker.SetBlink(0), 11);  // EndBlink's result
    EXPECT_EQ(target.GetColorNo(), 7);
    EXPECT_EQ(blinker.IsBlink(), 0);

    SetZuCvDtbBlinker(&blinker);
    EXPECT_EQ(GetZuCvDtbBlinker(), &blinker);
    // The slot does not own the blinker, which is a local here, so it is emptied before the
    // blinker goes out of scope.
    SetZuCvDtbBlinker(nullptr);
}

TEST(ZuCvAutoDtbDispCondChanger, StopsEveryDatabaseAndGivesEachItsWordBack) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int a = ctrl.Create("A");
    const int b = ctrl.Create("B");
    const int work = ctrl.CreateWork(-1, 0x100, nullptr);
    ctrl.SetCondition(b, ctrl.GetCondition(b) | 0x2000);  // already stopped
    const std::uint32_t before[3] = {ctrl.GetCondition(a), ctrl.GetCondition(b), ctrl.GetCondition(work)};
    {
        CZuCvAutoDtbDispCondChanger stop(ctrl, 1);
        for (int no : {a, b, work}) EXPECT_NE(ctrl.GetCondition(no) & 0x2000, 0u) << no;
    }
    EXPECT_EQ(ctrl.GetCondition(a), before[0]);
    EXPECT_EQ(ctrl.GetCondition(b), before[1]);  // 0x2000 kept: it was set before
    EXPECT_EQ(ctrl.GetCondition(work), before[2]);
    {
        CZuCvAutoDtbDispCondChanger start(ctrl, 0);
        // Resuming clears the stop bit of b too, although b was stopped before the scope began.
        EXPECT_EQ(ctrl.GetCondition(b) & 0x2000, 0u);
        start.RestoreConditionAll();  // at once; the end of the scope does nothing more
        EXPECT_EQ(ctrl.GetCondition(b), before[1]);
        // Written after the early restore: a destructor that restored again would bring before[1]
        // back and fail the check behind the scope.
        ctrl.SetCondition(b, 0);
    }
    EXPECT_EQ(ctrl.GetCondition(b), 0u);
}

TEST(ZuCvActiveSheetHelper, AnotherDrawingResetsTheNumbers) {
    CZuCvFig one, two;
    CZuCvActiveSheetHelper helper;
    EXPECT_EQ(helper.GetLockSheetNo(), -1);
    helper.SetFig(&one);
    helper.SetLockSheetNo(2);
    helper.SetStockSheetNo(1);
    helper.SetFig(&one);
    EXPECT_EQ(helper.GetLockSheetNo(), 2);
    EXPECT_EQ(helper.GetStockSheetNo(), 1);
    helper.SetFig(&two);
    EXPECT_EQ(helper.GetLockSheetNo(), -1);
    EXPECT_EQ(helper.GetStockSheetNo(), -1);
    EXPECT_EQ(helper.GetFig(), &two);
}

TEST(ZuCvAfterCadEvent, BitsOnAndOff) {
    CZuCvAfterCadEvent event;
    EXPECT_EQ(event.GetCondition(), 0u);
    // 3 raises bits 1 and 2; taking 2 away leaves 1.
    event.ConditionON(3);
    event.ConditionOFF(2);
    EXPECT_EQ(event.GetCondition(), 1u);
    event.ConditionAllOFF();
    EXPECT_EQ(event.GetCondition(), 0u);
}

TEST(ZuCvDtbCtrl, TheSelectionDatabaseIsMadeOnce) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    EXPECT_LT(ctrl.GetZuCvSelectDtbNo(), 0);
    const int no = ctrl.CreateSelectDtb();
    EXPECT_GE(no, 0);
    EXPECT_EQ(ctrl.GetZuCvSelectDtbNo(), no);
    // A repeated call answers 1 and not the database number, which has to be asked for separately.
    EXPECT_EQ(ctrl.CreateSelectDtb(), 1);
    CZuCvSelectDtb* select = ctrl.GetZuCvSelectDtb();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetDtbNo(), no);
    EXPECT_EQ(select->GetOrder(), 5);
    EXPECT_EQ(select->GetCondition(), 0x1107u);
    EXPECT_EQ(select->GetColorNo(), 0x10002);
    EXPECT_EQ(select->GetDtbCtrl(), &ctrl);
    const int standard = ctrl.FindName("STANDARD DTB");
    const long line = ctrl.Write(standard, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{1, 1, 1, 0, 0, 0});
    ASSERT_GT(line, 0);
    // The selection refers to the line by its database number and element number, the same pair
    // the lookup below uses.
    EXPECT_GT(select->Write(standard, static_cast<int>(line), 0), 0);
    ctrl.RemoveAllSelect();
    // 0 means that no entry for the line is left in the selection.
    EXPECT_EQ(select->FindBaseLinkToElemNo(standard, static_cast<int>(line)), 0);
}

}  // namespace
