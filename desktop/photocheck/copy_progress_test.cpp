/*
 * Follows the copy window through its whole life: begin, three steps, pause, resume and end, with
 * the owner form and the cursor watched on the way. A second test makes the same calls with no
 * window open.
 */
#include "desktop/photocheck/copy_progress.h"

#include <gtest/gtest.h>

#include "desktop/common/dialogs/copy_animation.h"

namespace {

TEST(CopyProgress, ThreeStepsOfThreeAndPauseResume) {
    vcl::TForm owner;
    owner.show();
    BeginCopyProgress("写真を取り込んでいます...", 3);
    TfrmCopyAnimation* form = CopyProgressForm();
    ASSERT_NE(form, nullptr);
    // The form that was active waits disabled until EndCopyProgress enables it again.
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(form->ClientHeight(), 94);
    EXPECT_EQ(form->ClientWidth(), form->Animate->width() + 24);
    EXPECT_EQ(form->ProgressBar->width(), form->Animate->width());
    EXPECT_EQ(form->ProgressBar->Max(), 3);
    EXPECT_TRUE(form->Animate->Active());
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
    // Three steps of 1 bring the bar from 0 to its maximum of 3, hence "(3/3)" below.
    for (int i = 0; i < 3; ++i) StepCopyProgress("P000000" + std::to_string(i + 1) + ".JPG", 1);
    EXPECT_EQ(form->lblProgress->Caption(), "(3/3)");
    EXPECT_EQ(form->lblFileName->Caption(), "P0000003.JPG");
    // The count must end flush with the right edge of the bar.
    EXPECT_EQ(form->lblProgress->x() + form->lblProgress->width(),
              form->ProgressBar->x() + form->ProgressBar->width());
    PauseCopyProgress("ディスクを入れてください");
    EXPECT_FALSE(form->Animate->Active());
    EXPECT_EQ(form->Caption(), "ディスクを入れてください");
    EXPECT_EQ(form->lblFileName->Caption(), "");
    ResumeCopyProgress("");
    EXPECT_TRUE(form->Animate->Active());
    EXPECT_EQ(form->Caption(), "ディスクを入れてください");  // no caption: kept
    EndCopyProgress();
    EXPECT_EQ(CopyProgressForm(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST(CopyProgress, WithoutAWindowOnlyMessagesRunAndTheCursorResets) {
    StepCopyProgress("a.jpg", 1);
    PauseCopyProgress("x");
    ResumeCopyProgress("y");
    EXPECT_EQ(CopyProgressForm(), nullptr);
    // The hourglass is set by hand, so the reset below can only come from EndCopyProgress.
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    EndCopyProgress();
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
    EXPECT_EQ(CopyProgressForm(), nullptr);
}

}  // namespace
