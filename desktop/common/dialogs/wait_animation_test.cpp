#include "desktop/common/dialogs/wait_animation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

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
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(shot.save(path));
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
