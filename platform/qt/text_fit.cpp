#include "platform/qt/text_fit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform::qt {

int LineEditWidthFor(const QLineEdit& Edit, const QString& Text) {
    // The part of a line edit its style leaves for the text, as the edit asks for it.
    QStyleOptionFrame option;
    option.initFrom(&Edit);
    constexpr int kProbe = 1000;
    option.rect = QRect(0, 0, kProbe, Edit.sizeHint().height());
    option.lineWidth = Edit.hasFrame() ? Edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &Edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = Edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &Edit);
    const QMargins margins = Edit.textMargins();
    // QLineEdit keeps 2 pixels free at each side of its text, and the cursor its width.
    constexpr int kTextMargin = 2;
    const int cursor = Edit.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &Edit);
    return Edit.fontMetrics().horizontalAdvance(Text) + (kProbe - contents.width()) + margins.left() +
           margins.right() + 2 * kTextMargin + cursor;
}

}  // namespace platform::qt
