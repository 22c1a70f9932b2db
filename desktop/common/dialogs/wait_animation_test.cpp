/*
 * Drives the wait window and the copy window through their free functions and checks sizes,
 * captions, counters, clips and the screen cursor. A test that opens a window also closes it, so
 * that the next one starts without any. The wait window is also compared pixel by pixel with a
 * stored image.
 */
#include "desktop/common/dialogs/wait_animation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "desktop/common/controls/vcl_add_on.h"

namespace {

TEST(WaitAnimation, TheWindowIsSeventyPixelsWiderThanItsTextAndPlaysItsClip) {
    ShowWaitAnimation(0, "データを読み込んでいます。");  // 13 characters
    TfrmWaitAnimation* form = WaitAnimationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Width(), form->lblMsg->width() + 70);
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
    EXPECT_EQ(form->Anime->FrameCount(), 12);
    EXPECT_TRUE(form->Anime->Active());
    EXPECT_EQ(vcl::SendMessage(form, vcl::WM_NCHITTEST, 0, 0), vcl::HTCAPTION);
    // The second text is narrower: 13 full-width characters usually take the room of 26 digits and
    // the new text has 20, so label and window must change together.
    const int first = form->lblMsg->width();
    ShowWaitAnimation(0, "12345678901234567890");
    EXPECT_EQ(WaitAnimationForm(), form);  // the same window, a new text
    EXPECT_NE(form->lblMsg->width(), first);
    EXPECT_EQ(form->Width(), form->lblMsg->width() + 70);
    HideWaitAnimation();
    EXPECT_EQ(WaitAnimationForm(), nullptr);
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
    HideWaitAnimation();  // nothing left to hide
}

TEST(WaitAnimation, LooksAsItsGoldenImage) {
    ShowWaitAnimation(0, "チェック中です...");
    TfrmWaitAnimation* form = WaitAnimationForm();
    ASSERT_NE(form, nullptr);
    form->Anime->Seek(4);  // a fixed frame of the spinner
    QApplication::processEvents();
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    HideWaitAnimation();
    const QString path = QString(VT_TESTDATA_DIR) + "/wait_window.png";
    // Any value of the variable, even an empty one, writes the image and ends the test without a
    // comparison.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(shot.save(path));
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    // A missing image loads as a null one of size 0 by 0 and fails here, before the loop reads it
    // at the shot's coordinates.
    ASSERT_EQ(shot.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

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
    // The counter is fitted to its text and the name gets the rest of the bar's width: were
    // "(3/10)" 40 pixels wide, the counter would take 48 and the name 272 - 48 = 224.
    EXPECT_EQ(form->lblProgress->width(), vcl::TextWidth(form->lblProgress, "(3/10)") + 8);
    EXPECT_EQ(form->lblProgress->x() + form->lblProgress->width(), form->ProgressBar->x() + form->ProgressBar->width());
    EXPECT_EQ(form->lblFileName->width(), form->ProgressBar->width() - form->lblProgress->width());
    EXPECT_EQ(form->lblFileName->Caption(), "INDEX_C.XML");
    EXPECT_EQ(form->Caption(), "メディアの結合をしています...");
    // The medium counter starts at 1, while the file counter above needed three steps to show 3.
    BeginCopyDisks(2);
    EXPECT_EQ(form->lblDiskprogress->Caption(), "(1/2)");
    ShowCopyProgress("DISK2", 1);
    EXPECT_EQ(form->lblDiskprogress->Caption(), "(2/2)");
    EXPECT_EQ(form->lblDiskName->Caption(), "DISK2");
    SetCopyAnimationMax(4);
    EXPECT_EQ(form->ProgressBar->Position(), 0);
    // Hiding keeps the window object, so form stays usable until EndCopyAnimation.
    HideCopyAnimation();
    EXPECT_FALSE(form->isVisible());
    ShowCopyAnimation();
    EXPECT_TRUE(form->isVisible());
    EndCopyAnimation();
    EXPECT_EQ(CopyAnimationForm(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST(CopyAnimation, WithoutAWindowTheStepsDoNothingAndTheEndOnlyResets) {
    StepCopyAnimation("a", 1);
    ShowCopyProgress("b", 1);
    SetCopyAnimationMax(3);
    EXPECT_EQ(CopyAnimationForm(), nullptr);
    // Set by hand, so that the reset shows although no window was open.
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    EndCopyAnimation();
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
    EXPECT_EQ(CopyAnimationClip(), vcl::TCommonAVI::aviCopyFile);
}

}  // namespace
