// Test helper (header only): compares a widget's picture with a golden image; with
// VT_UPDATE_GOLDEN set in the environment it writes the golden image instead.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/fonts/face_testing.h"

namespace platform::vcl::testing {

inline void ExpectLooksLike(QWidget& Widget, const std::string& GoldenPath) {
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "") << GoldenPath;
    const QImage shot = Widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = QString::fromStdString(GoldenPath);
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(shot.save(path));
        return;
    }
    QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << GoldenPath;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != expected.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << GoldenPath;
}

}  // namespace platform::vcl::testing
