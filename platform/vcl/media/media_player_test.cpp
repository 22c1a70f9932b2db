#include "platform/vcl/media/media_player.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <string>

#include "platform/files/test_folder.h"

namespace platform::vcl {
namespace {

class MediaPlayer : public ::testing::Test {
protected:
    // One second of an orange picture, 160 x 120, no sound.
    std::string MakeVideo() {
        const std::string mp4 = folder.path() + "/clip.mp4";
        const std::string command = "ffmpeg -y -loglevel error -f lavfi -i color=c=orange:size=160x120:rate=10 -t 1 "
                                    "-pix_fmt yuv420p '" + mp4 + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return mp4;
    }
    files::TestFolder folder{"media"};
};

// How much of the picture's row through its middle, from x0 to x1, is not black.
double LitShare(QWidget* video, int x0, int x1) {
    const QImage image = video->grab().toImage();
    const int y = image.height() / 2;
    int lit = 0;
    for (int x = x0; x < x1; ++x)
        if (qGray(image.pixel(x, y)) > 60) ++lit;
    return static_cast<double>(lit) / (x1 - x0);
}

// With autoStart (the default) the video plays as soon as it is given. The picture keeps
// its own size, centred, unless it is stretched to fit; "none" shows the picture alone.
TEST_F(MediaPlayer, AutoStartPlaysAtOnceAndStretchToFitFillsTheArea) {
    TMediaPlayer player(nullptr);
    player.resize(400, 300);
    player.SetUiMode("none");
    player.show();
    auto* video = player.findChild<QWidget*>("video");
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(player.findChild<QToolButton*>("play")->isVisible());
    EXPECT_EQ(video->geometry(), player.rect());
    EXPECT_EQ(player.playState(), TPlayState::Undefined);

    int changes = 0;
    player.OnPlayStateChange = [&](TPlayState) { ++changes; };
    player.SetURL(MakeVideo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == TPlayState::Playing; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return LitShare(video, 120, 280) > 0.9; }, 5000));
    EXPECT_GE(changes, 2);  // stopped when given, then playing
    player.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == TPlayState::Paused; }, 3000));
    // 160 x 120 in the middle of 400 x 300: black beside it.
    EXPECT_EQ(LitShare(video, 0, 110), 0.0);
    EXPECT_GT(LitShare(video, 125, 275), 0.9);
    // Stretched: 400 x 300 has the picture's shape, it fills the area.
    player.SetStretchToFit(true);
    EXPECT_GT(LitShare(video, 5, 395), 0.9);

    player.SetUiMode("full");
    EXPECT_TRUE(player.findChild<QToolButton*>("play")->isVisible());
    EXPECT_LT(video->height(), 300);
    player.SetUiMode("invisible");
    EXPECT_FALSE(video->isVisible());
    player.close();
    EXPECT_EQ(player.playState(), TPlayState::Undefined);
    EXPECT_TRUE(player.URL().empty());
}

// The context menu's actions and the position bar drive the player as its buttons do;
// the volume bar is the volume.
TEST_F(MediaPlayer, TheMenuAndTheBarsDriveThePlayer) {
    TMediaPlayer player(nullptr);
    player.resize(320, 240);
    player.settings().autoStart = false;
    player.show();
    auto* position = player.findChild<QSlider*>("position");
    auto* play = player.findChild<QToolButton*>("play");
    ASSERT_TRUE(position && play);
    EXPECT_FALSE(play->isEnabled());  // nothing to play yet
    player.SetURL(MakeVideo());
    EXPECT_TRUE(play->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return position->maximum() >= 900; }, 5000));
    EXPECT_EQ(player.playState(), TPlayState::Stopped);

    ASSERT_TRUE(player.enableContextMenu());
    EXPECT_EQ(player.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = player.actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral(u"再生"));
    menu[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == TPlayState::Playing; }, 3000));
    EXPECT_EQ(menu[0]->text(), QStringLiteral(u"一時停止"));
    EXPECT_EQ(play->toolTip(), QStringLiteral(u"一時停止"));
    menu[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == TPlayState::Paused; }, 3000));
    // A click beside the handle moves the play position a page on.
    position->setPageStep(500);
    const long long before = player.currentPosition();
    position->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.currentPosition() >= before + 400; }, 3000))
        << before << " " << player.currentPosition();
    menu[1]->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.playState() == TPlayState::Stopped; }, 3000));
    player.SetEnableContextMenu(false);
    EXPECT_EQ(player.contextMenuPolicy(), Qt::NoContextMenu);

    player.findChild<QSlider*>("volume")->setValue(30);
    EXPECT_EQ(player.Volume(), 30);
    player.SetVolume(140);
    EXPECT_EQ(player.Volume(), 100);
}

}  // namespace
}  // namespace platform::vcl
