/*
 * Checks points at the corners of the primary screen and outside it.
 */
#include "platform/qt/screens.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace platform::qt {
namespace {

TEST(Screens, APointCountsOnlyInsideAScreen) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->geometry();
    EXPECT_TRUE(IsOnAnyScreen(area.topLeft()));
    // QRect's bottom right is the last pixel inside, so one step further is out.
    EXPECT_TRUE(IsOnAnyScreen(area.bottomRight()));
    EXPECT_FALSE(IsOnAnyScreen(area.bottomRight() + QPoint(1, 1)));
    EXPECT_FALSE(IsOnAnyScreen(QPoint(-5000, -5000)));
}

}  // namespace
}  // namespace platform::qt
