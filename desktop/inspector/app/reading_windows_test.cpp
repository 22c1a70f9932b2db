#include "desktop/inspector/app/reading_windows.h"

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/common/dialogs/wait_animation.h"

namespace {

std::string Shown() {
    const TfrmWaitAnimation* form = WaitAnimationForm();
    return form != nullptr ? form->lblMsg->Caption() : std::string("(none)");
}

// A new step is shown at once; the counts of one step at most every tenth of a second,
// so that thousands of photos cost no repaints; the window goes with the progress.
std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point Now() { return g_now; }

TEST(ReadingWaitWindow, TheCountsOfOneStepAreShownAtMostEveryTenthOfASecond) {
    {
        TReadingWaitWindow wait;
        wait.SetClock(&Now);
        wait.ShowText("データ読み込み中... PHOTO (1/3000)");
        wait.ShowText("データ読み込み中... PHOTO (2/3000)");
        EXPECT_EQ(Shown(), "データ読み込み中... PHOTO (1/3000)");
        wait.ShowText("データ読み込み中... PHOTO\\PIC");
        EXPECT_EQ(Shown(), "データ読み込み中... PHOTO\\PIC");
        wait.ShowText("データ読み込み中... MEET (1/3)");
        g_now += std::chrono::milliseconds(99);
        wait.ShowText("データ読み込み中... MEET (2/3)");
        EXPECT_EQ(Shown(), "データ読み込み中... MEET (1/3)");
        g_now += std::chrono::milliseconds(1);
        wait.ShowText("データ読み込み中... MEET (2/3)");
        EXPECT_EQ(Shown(), "データ読み込み中... MEET (2/3)");
        wait.Hide();
        EXPECT_EQ(Shown(), "(none)");
        wait.ShowText("データ読み込み中...");
    }
    EXPECT_EQ(WaitAnimationForm(), nullptr);
}

}  // namespace
