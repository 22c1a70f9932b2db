/*
 * Drives the copy window without copying anything and checks what the user would see: counters,
 * label widths, bar positions, how a long path is cut and what is put back at the end. The tests
 * use the free functions with their one shared window; the path test also drives the window
 * functions on a state of its own. As the shared window outlives a call, each test that opens it
 * also ends it, which lets the next one start with none.
 */
#include "desktop/common/dialogs/copy_animation.h"

#include <gtest/gtest.h>

#include "desktop/common/controls/hint_label.h"

namespace {

TEST(CopyAnimation, CountersShowPositionAndMaximumBesideTheBars) {
    vcl::TForm owner;
    owner.show();
    BeginCopyAnimation("メディアの結合をしています...", 10);
    TfrmCopyAnimation2* form = CopyAnimationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(owner.isEnabled());  // the active form waits
    EXPECT_EQ(form->ClientWidth(), 272 + 24);
    EXPECT_EQ(form->ProgressBar->width(), 272);
    EXPECT_EQ(form->Animate->FrameCount(), 16);  // the copy clip of the program's own
    EXPECT_TRUE(form->Animate->Active());
    for (int i = 0; i < 3; ++i) StepCopyAnimation("INDEX_C.XML", 1);
    EXPECT_EQ(form->lblProgress->Caption(), "(3/10)");
    EXPECT_EQ(form->lblProgress->width(), vcl::TextWidth(form->lblProgress, "(3/10)") + 8);
    EXPECT_EQ(form->lblProgress->x() + form->lblProgress->width(), form->ProgressBar->x() + form->ProgressBar->width());
    EXPECT_EQ(form->lblFileName->width(), form->ProgressBar->width() - form->lblProgress->width());
    EXPECT_EQ(form->lblFileName->Caption(), "INDEX_C.XML");
    EXPECT_EQ(form->Caption(), "メディアの結合をしています...");
    BeginCopyDisks(2);
    // The medium counter starts at 1, not 0: with two media it reads (1/2) before any step, and
    // one step of 1 brings it to (2/2).
    EXPECT_EQ(form->lblDiskprogress->Caption(), "(1/2)");
    ShowCopyProgress("DISK2", 1);
    EXPECT_EQ(form->lblDiskprogress->Caption(), "(2/2)");
    EXPECT_EQ(form->lblDiskName->Caption(), "DISK2");
    SetCopyAnimationMax(4);
    EXPECT_EQ(form->ProgressBar->Position(), 0);
    HideCopyAnimation();
    EXPECT_FALSE(form->isVisible());
    ShowCopyAnimation();
    EXPECT_TRUE(form->isVisible());
    EndCopyAnimation();
    // Hiding kept the form; the end frees it, so the pointer held in this test is dangling from
    // here on.
    EXPECT_EQ(CopyAnimationForm(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST(CopyAnimation, ALongPathKeepsItsFileNameWhereTheWindowShortensPaths) {
    const std::string path = "D:\\PHOTO\\PIC\\第一工区の施工状況の写真\\二〇二四年十月\\P0000123.JPG";
    TCopyWindowState paths;  // shortens as a path
    BeginCopyWindow(paths, [] { return new TfrmCopyAnimation; }, "写真を取り込んでいます...", 3);
    StepCopyWindow(paths, path, 1);
    vcl::TLabel* name = paths.form->lblFileName;
    // Without this the comparison below would prove nothing, since a path that fits is shown
    // unchanged.
    ASSERT_LT(name->width(), vcl::TextWidth(name, path));  // the path does not fit
    EXPECT_EQ(name->Caption(), MinimizeName(path, name->font(), name->width()));
    EXPECT_NE(name->Caption(), path);
    // The last 13 bytes are the separator, eight characters of name and four of extension.
    EXPECT_EQ(name->Caption().substr(name->Caption().size() - 13), "\\P0000123.JPG");
    EndCopyWindow(paths);

    // The merge's copy window cuts the name at its end.
    BeginCopyAnimation("メディアの結合をしています...", 3);
    StepCopyAnimation(path, 1);
    TfrmCopyAnimation2* form = CopyAnimationForm();
    EXPECT_EQ(form->lblFileName->Caption(), EllipsisText(path, form->lblFileName->font(), form->lblFileName->width()));
    EXPECT_EQ(form->lblFileName->Caption().rfind("D:\\PHOTO\\", 0), 0u);
    EndCopyAnimation();
}

TEST(CopyAnimation, WithoutAWindowTheStepsDoNothingAndTheEndOnlyResets) {
    StepCopyAnimation("a", 1);
    ShowCopyProgress("b", 1);
    SetCopyAnimationMax(3);
    EXPECT_EQ(CopyAnimationForm(), nullptr);
    // No window was begun here, so the hourglass is set by hand to show that the end resets the
    // cursor even then.
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    EndCopyAnimation();
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
    EXPECT_EQ(CopyAnimationClip(), vcl::TCommonAVI::aviCopyFile);
}

}  // namespace
