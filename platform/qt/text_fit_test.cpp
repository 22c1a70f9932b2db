#include "platform/qt/text_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "platform/qt/fonts.h"

namespace {

// Shown with the cursor at its end, an edit of the fitting width still shows the text
// from its first character; a few pixels narrower it has scrolled.
bool ShowsWhole(QLineEdit& Edit) {
    Edit.show();
    QApplication::processEvents();
    Edit.end(false);
    const QRect contents = Edit.contentsRect();
    return Edit.cursorPositionAt(QPoint(contents.left() + 4, contents.center().y())) == 0;
}

TEST(TextFit, ALineEditOfTheFittingWidthShowsItsTextWhole) {
    for (const QString& text : {QString::fromUtf16(u"架空川右岸護岸改修工事（第２工区）"),
                                QStringLiteral("2025/04/01 ~ 2026/02/27"), QStringLiteral("R07-KK-0421")}) {
        QLineEdit edit;
        edit.setFont(platform::qt::DefaultFormFont());
        edit.setText(text);
        const int width = platform::qt::LineEditWidthFor(edit, text);
        edit.setFixedWidth(width);
        EXPECT_TRUE(ShowsWhole(edit)) << text.toStdString();
        edit.setFixedWidth(width - 6);
        EXPECT_FALSE(ShowsWhole(edit)) << text.toStdString();
    }
}

}  // namespace
