#include "platform/vcl/stdctrls.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace platform::vcl {
namespace {

// The rows of the label's picture that hold ink.
int InkedRows(TLabel& Label) {
    const QImage shot = Label.grab().toImage();
    const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != ground) {
                ++rows;
                break;
            }
    return rows;
}

TEST(Label, LineBreaksAreLinesWithoutWordWrapToo) {
    TLabel label(nullptr);
    label.SetCaption("AAAA\r\nBB\nCCCCCC");
    const QFontMetrics fm(label.font());
    EXPECT_GE(label.width(), fm.horizontalAdvance(QStringLiteral("CCCCCC")));
    EXPECT_LT(label.width(), fm.horizontalAdvance(QStringLiteral("CCCCCCC")));
    EXPECT_EQ(label.height(), 3 * fm.height());
    // Ink on each of the three lines, not on one.
    TLabel one(nullptr);
    one.SetCaption("AAAA");
    EXPECT_GT(InkedRows(label), 2 * InkedRows(one));
    // A label that does not size itself draws its lines in its own bounds.
    label.SetAutoSize(false);
    label.resize(400, 10 * fm.height());
    EXPECT_EQ(label.size(), QSize(400, 10 * fm.height()));
}

TEST(Label, WordWrapBreaksLongLinesWithinTheWidthAndKeepsIt) {
    TLabel label(nullptr);
    label.SetCaption("word word word word word word word word word word");
    const QFontMetrics fm(label.font());
    EXPECT_EQ(label.height(), fm.height());  // one line while it does not wrap
    label.resize(fm.horizontalAdvance(QStringLiteral("word word ")), label.height());
    label.SetWordWrap(true);
    EXPECT_EQ(label.width(), fm.horizontalAdvance(QStringLiteral("word word ")));
    EXPECT_GE(label.height(), 5 * fm.height());
    // A wider label takes fewer lines (a shown one at once).
    label.show();
    label.resize(4 * label.width(), label.height());
    EXPECT_LT(label.height(), 3 * fm.height());
}

}  // namespace
}  // namespace platform::vcl
