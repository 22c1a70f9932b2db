/*
 * Checks the zoom and layout arithmetic of the picture view on bare numbers first, then a live
 * TPctConfirm in the 400 x 300 test window. The window tests load a picture, force a paint with
 * grab where the result depends on it, and read back scale, flags, texts or the widget's look. A
 * JPEG needs that paint because it is measured when loaded but decoded only when painted. Many
 * expected values rest on a 320 x 200 photo, which fits the window at a scale of 1.2.
 */
#include "desktop/inspector/app/pct_confirm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include "desktop/inspector/app/pct_paint_box.h"
#include "desktop/inspector/app/pct_view_testing.h"
#include "platform/imaging/codecs.h"
#include "platform/vcl/golden_testing.h"

namespace {

TEST(PctZoom, AskedZoomsGoToTheNearestStepWithinTheLimits) {
    struct Case {
        // A positive zoom is kept as asked and only held between 0.25 and the maximum, so 1.7
        // stays 1.7; zero means the fit and stays zero. A negative one asks for the nearest step
        // of 0.25 * 2^k, and a tie goes up: -3 is 1 away from both 2 and 4 and gives 4.
        double asked, maxZoom, expected;
    } cases[] = {
        {-0.7, 8, 0.5}, {-0.8, 8, 1}, {0.1, 8, 0.25}, {20, 8, 8},      {0, 8, 0},     {1.7, 8, 1.7},
        {-3, 8, 4},     {-2.9, 8, 2}, {-100, 8, 8},   {-0.1, 8, 0.25}, {-12, 40, 16}, {5, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PctZoomFor(c.asked, c.maxZoom), c.expected) << c.asked;
}

TEST(PctZoom, MaximumZoomAndJpegDecodeLevelFollowThePictureSize) {
    EXPECT_EQ(PctMaxZoomFor(5000, 3000), 4);
    // The longer side decides, and these sizes sit at the edge: 4093 * 8 = 32744 is still allowed,
    // while 8188 * 4 = 32752 is not and drops to 2.
    EXPECT_EQ(PctMaxZoomFor(4093, 4093), 8);
    EXPECT_EQ(PctMaxZoomFor(100, 8188), 2);
    EXPECT_EQ(PctMaxZoomFor(8187, 4094), 4);
    // Halvings while both halved sides (rounded up) still cover the box; at most three.
    EXPECT_EQ(PctJpegHalvings(6000, 4000, 784, 523), 2);
    EXPECT_EQ(PctJpegHalvings(5000, 3000, 625, 375), 3);
    // 5001 / 8 rounds up to 626, so three halvings cover a box 626 wide; one of 627 falls back to
    // two.
    EXPECT_EQ(PctJpegHalvings(5001, 3000, 626, 375), 3);
    EXPECT_EQ(PctJpegHalvings(5001, 3000, 627, 375), 2);
    EXPECT_EQ(PctJpegHalvings(100, 60, 200, 120), 0);
    // A fourth halving would still give 3750 x 2500, far above the box, so only the cap stops it
    // at three.
    EXPECT_EQ(PctJpegHalvings(60000, 40000, 100, 100), 3);
}

TEST(PctLayout, FitsThePictureAndSetsTheZoomFlags) {
    TPctLayoutInput in;
    in.ClientWidth = 400;
    in.ClientHeight = 300;
    in.PictureWidth = 320;
    in.PictureHeight = 200;
    TPctLayout fit = ComputePctLayout(in);
    // The fit leaves 16 pixels of the client free: 384 / 320 = 1.2 and 284 / 200 = 1.42, and the
    // smaller one wins. The panel is then centred, (300 - 240) / 2 = 30 from the top.
    EXPECT_EQ(fit.PanelWidth, 384);
    EXPECT_EQ(fit.PanelHeight, 240);
    EXPECT_DOUBLE_EQ(fit.FitScale, 1.2);
    EXPECT_EQ(fit.Flags, plfFit | plfZoomOut | plfZoomIn);
    EXPECT_EQ(fit.PanelLeft, 8);
    EXPECT_EQ(fit.PanelTop, 30);
    EXPECT_FALSE(fit.HorzBarVisible || fit.VertBarVisible);

    // At 800 % the background takes a scroll bar's width off where the other one shows.
    in.Zoom = 8;
    in.Scale = 1.2;
    TPctLayout zoomed = ComputePctLayout(in);
    EXPECT_EQ(zoomed.Flags, plfZoomOut);
    EXPECT_EQ(zoomed.PanelWidth, 2560);
    EXPECT_TRUE(zoomed.HorzBarVisible && zoomed.VertBarVisible);
    // The 2560 of the panel plus the same 16 pixels that the fit leaves free.
    EXPECT_EQ(zoomed.BackgroundWidth, 2576);

    // At 25 %, below the fit, only zooming in is possible.
    in.Zoom = 0.25;
    EXPECT_EQ(ComputePctLayout(in).Flags, plfZoomIn);

    // The placeholder and an unreadable picture.
    in.PictureWidth = in.PictureHeight = 1;
    EXPECT_EQ(ComputePctLayout(in).Flags, plfFit | plfNoPicture);
    in.PictureWidth = in.PictureHeight = 0;
    TPctLayout error = ComputePctLayout(in);
    EXPECT_EQ(error.Flags, plfError);
    EXPECT_EQ(error.PanelLeft, (400 - 16) / 2);
    // 143.5 is cut to 143, as the positions are whole pixels.
    EXPECT_EQ(error.PanelTop, (300 - 13) / 2);

    // A client of 16 pixels or less fits nothing.
    in.PictureWidth = 320;
    in.PictureHeight = 200;
    // Back to the fit, since the 0.25 set above would give a panel width whatever the client is.
    in.Zoom = 0;
    in.ClientWidth = 16;
    EXPECT_EQ(ComputePctLayout(in).PanelWidth, 0);
}

class PctConfirmView : public PctViewFixture<TPctConfirm> {};

TEST_F(PctConfirmView, ALargePhotoGetsMaximumZoomFour) {
    const std::string path = Temporary("large.jpg");
    WriteGreyJpeg(path, 5000, 3000);
    view->ShowFile(path);
    EXPECT_EQ(view->MaxZoom(), 4);
    // The action at index k stands for the zoom 0.25 * 2^k, so index 5 is 8, above this photo's
    // maximum.
    EXPECT_FALSE(view->actPZ[5]->isEnabled());  // 800 %
    EXPECT_TRUE(view->actPZ[4]->isEnabled());   // 400 %
    EXPECT_TRUE(view->actPZ[0]->isEnabled());
    // Painting at fit decodes the photo at 1/8: 625 x 375 still covers 384 x 230.
    view->grab();
    EXPECT_EQ(view->CachedJpegHalvings(), 3);
    view->actPZ[2]->trigger();  // 100 %
    EXPECT_EQ(view->Scale(), 1);
    view->grab();
    // At 100 % a single halving would give 2500 x 1500, too small for the 5000 x 3000 panel, so
    // the photo is decoded again in full.
    EXPECT_EQ(view->CachedJpegHalvings(), 0);
}

TEST_F(PctConfirmView, NoFileAndABrokenFile) {
    view->ShowFile(Fixture("photo.jpg"));
    view->ShowFile("");
    EXPECT_EQ(view->LayoutFlags(), plfFit | plfNoPicture);
    EXPECT_EQ(view->PictureWidth(), 1);
    const std::string broken = Temporary("broken.jpg");
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the view opens it.
    std::ofstream(broken) << "not a picture";
    view->ShowFile(broken);
    EXPECT_EQ(view->LayoutFlags(), plfError);
    EXPECT_TRUE(view->imgPctError->isVisibleTo(view.get()));
    const QRect panel = view->pnlForeGround->geometry();
    // QRect::center of a 16 pixel wide panel is its left edge plus 7, and the left edge is half
    // the width minus 8, hence the minus 1.
    EXPECT_EQ(panel.center().x(), view->ScrollBox->width() / 2 - 1);
    EXPECT_EQ(panel.size(), QSize(16, 13));
}

TEST_F(PctConfirmView, AJpegThatFailsOnlyWhenDecodedShowsTheErrorPicture) {
    // A good header and scan, but in place of the end marker a Huffman table whose
    // counts pass 256: measuring succeeds, the full decode fails.
    const std::string path = Temporary("damaged.jpg");
    WriteGreyJpeg(path, 320, 200);
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 2u);
    bytes.resize(bytes.size() - 2);
    const char table[] = {'\xFF', '\xC4', 0x00, 0x13, 0x00};
    bytes.insert(bytes.end(), table, table + sizeof table);
    // Sixteen counts of 255 add up to 4080, well past the 256 that a table may hold.
    bytes.insert(bytes.end(), 16, '\xFF');
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    platform::imaging::RasterImage image;
    // The test proves something only if the codec really refuses this file, so that is made sure
    // of first.
    ASSERT_NE(platform::imaging::DecodeJpeg(path, &image), platform::imaging::kCodecOk);

    int zoomEvents = 0;
    view->OnZoomChanged = [&](TPctConfirm*) { ++zoomEvents; };
    view->ShowFile(path);
    EXPECT_EQ(view->PictureWidth(), 320);
    EXPECT_FALSE(view->imgPctError->isVisibleTo(view.get()));
    // Loading raises the event too; counting starts again here so that the one expected below
    // comes from the failed paint.
    zoomEvents = 0;
    view->grab();
    QApplication::processEvents();
    EXPECT_EQ(view->LayoutFlags(), plfError);
    EXPECT_TRUE(view->imgPctError->isVisibleTo(view.get()));
    EXPECT_EQ(view->pnlForeGround->geometry().size(), QSize(16, 13));
    // The failed decode takes back the 320 that was measured from the header.
    EXPECT_EQ(view->PictureWidth(), 0);
    EXPECT_EQ(view->PropertyTexts(), (std::array<std::string, 4>{}));
    EXPECT_EQ(zoomEvents, 1);
}

TEST_F(PctConfirmView, AClickKeepsItsPointUnderTheMouse) {
    view->ShowFile(Fixture("photo.jpg"));
    ASSERT_DOUBLE_EQ(view->Scale(), 1.2);
    const QPoint clicked(100, 50);  // in the picture panel
    const QPoint before = view->pnlForeGround->mapTo(view->ScrollBox->viewport(), clicked);
    Mouse(view->pbxForeGround, QEvent::MouseButtonPress, clicked, Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view->Scale(), 2);  // the first 0.25 * 2^k above the fit
    // The clicked spot in the enlarged panel: 100 * 2 / 1.2 rounds to 167 and 50 * 2 / 1.2 to 83.
    // That rounding and whole scroll positions are why a pixel of difference is allowed below.
    const QPoint samePoint(static_cast<int>(std::lround(100 * 2 / 1.2)),
                           static_cast<int>(std::lround(50 * 2 / 1.2)));
    const QPoint after = view->pnlForeGround->mapTo(view->ScrollBox->viewport(), samePoint);
    EXPECT_LE(std::abs(after.x() - before.x()), 1);
    EXPECT_LE(std::abs(after.y() - before.y()), 1);
    // The right button steps back out to the fit, and from there to the step below it.
    Mouse(view->pbxForeGround, QEvent::MouseButtonPress, clicked, Qt::RightButton, Qt::RightButton);
    // The fit of 1.2 lies between the steps 2 and 1, so going out from 2 stops there first. Zoom
    // reports the fit as 0, while Scale gives its real factor.
    EXPECT_EQ(view->Zoom(), 0);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.2);
    Mouse(view->pbxForeGround, QEvent::MouseButtonPress, clicked, Qt::RightButton, Qt::RightButton);
    EXPECT_DOUBLE_EQ(view->Scale(), 1);
}

TEST_F(PctConfirmView, ShowsPicturesOfEachKind) {
    for (const char* name : {"photo.jpg", "scan.tif", "image.png"}) {
        view->ReloadFile(Fixture(name));
        EXPECT_EQ(view->LayoutFlags() & plfError, 0) << name;
        platform::vcl::testing::ExpectLooksLike(*view, Golden(std::string("pct_") + name + ".png"));
    }
}

TEST_F(PctConfirmView, ListsThePropertiesOfThePicture) {
    view->ShowFile(Fixture("photo.jpg"));
    const auto& texts = view->PropertyTexts();
    EXPECT_EQ(texts[0].substr(0, 7), "日付 : ");
    // Sizes are in bytes: the two characters of the label take two each and the separator three,
    // which makes 7; the date, a space and the time make 10 + 1 + 8 = 19.
    EXPECT_EQ(texts[0].size(), 7u + 19u);  // "yyyy/mm/dd hh:nn:ss"
    EXPECT_EQ(texts[1], "種類 : JPEG イメージファイル");
    EXPECT_EQ(texts[2], "ｻｲｽﾞ : 320 * 200 dot");
    EXPECT_EQ(texts[3].substr(0, 7), "容量 : ");
    // A bitmap goes through the picture registry and is copied into the bitmap cache.
    view->ShowFile(Fixture("small.bmp"));
    EXPECT_EQ(view->PropertyTexts()[1], "種類 : ビットマップ");
    EXPECT_EQ(view->PropertyTexts()[2], "ｻｲｽﾞ : 100 * 60 dot");
    EXPECT_EQ(view->PictureWidth(), 100);
    platform::vcl::testing::ExpectLooksLike(*view, Golden("pct_small.bmp.png"));
    view->ShowFile("");
    EXPECT_EQ(view->PropertyTexts()[0], "");
}

TEST_F(PctConfirmView, RaisesTheZoomEventAndIgnoresTheSameFile) {
    int changes = 0;
    view->OnZoomChanged = [&](TPctConfirm*) { ++changes; };
    view->ShowFile(Fixture("image.png"));
    view->ShowFile(Fixture("image.png"));
    EXPECT_EQ(changes, 1);
    view->SetZoom(-0.7);
    // -0.7 has already settled on the step 0.5, so asking for 0.5 changes nothing and raises no
    // event.
    view->SetZoom(0.5);
    EXPECT_EQ(changes, 2);
    // Unlike ShowFile, a reload of the same file does its work again, raises the event and returns
    // to the fit.
    view->ReloadFile(Fixture("image.png"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(view->Zoom(), 0);
}

}  // namespace
