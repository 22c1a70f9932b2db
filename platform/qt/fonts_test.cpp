/*
 * Checks that Japanese Windows face names resolve to the mapped IPA fonts, first by asking Qt
 * which family it picked and then by comparing a rendered label pixel by pixel. The aliases and a
 * Qt application must be in place before these tests run, as nothing here sets them up.
 */
#include "platform/qt/fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "platform/qt/qt_text.h"

namespace {

using platform::qt::ToQString;

struct FaceCase {
    const char* name;
    const char* windowsFace;  // CP932, as the system names it
    const char* expected;
};

class WindowsFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(WindowsFaces, ResolveToTheMappedFont) {
    const FaceCase& c = GetParam();
    QFont font(ToQString(c.windowsFace), 12);
    // QFontInfo reports the family that was really matched; QFont::family() would only echo the
    // requested name and say nothing about the aliases.
    EXPECT_EQ(QString::fromLatin1(c.expected), QFontInfo(font).family());
}

INSTANTIATE_TEST_SUITE_P(Aliases, WindowsFaces,
                         ::testing::Values(FaceCase{"Gothic", "ＭＳ ゴシック", "IPAGothic"},
                                           FaceCase{"PGothic", "ＭＳ Ｐゴシック", "IPAPGothic"},
                                           FaceCase{"Mincho", "ＭＳ 明朝", "IPAMincho"},
                                           FaceCase{"PMincho", "ＭＳ Ｐ明朝", "IPAPMincho"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws a label with Japanese text and compares it with the same text drawn directly in
// the mapped font: the label must have inked pixels and match that rendering exactly.
TEST(LabelRendering, JapaneseTextDrawsWithMappedFont) {
    QLabel label;
    label.setFont(QFont(ToQString("ＭＳ ゴシック"), 14));
    label.setText(ToQString("電子納品 検査"));
    // Fixed colours keep the desktop palette out of the exact comparison.
    label.setStyleSheet("QLabel { background: white; color: black; }");
    label.setContentsMargins(0, 0, 0, 0);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(200, 40);
    QImage shot(label.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    label.render(&shot);

    QImage expected(label.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The block ends the painter before the image is compared.
        QPainter p(&expected);
        p.setFont(QFont(QStringLiteral("IPAGothic"), 14));
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(0, 0), label.size()), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromUtf16(u"電子納品 検査"));
    }

    int inked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) ++inked;
    // Without this count two blank images would compare equal below, and text that draws nothing
    // would pass.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("IPAGothic"));
    EXPECT_TRUE(shot == expected);
}

}  // namespace
