/*
 * Paints a panel from the outside in: outer bevel, plain border, inner bevel, gradient, caption. A
 * single rectangle is passed along and shrinks with each frame, so the gradient and the caption
 * get what the frames leave. The colour and type setters only store and request a repaint; the
 * drawing happens in paintEvent.
 */
#include "desktop/common/controls/gradate_panel.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/gdi/gdi.h"
#include "platform/qt/qt_text.h"

namespace {

// start + d * n / div per channel, as the drawing routines compute it (the quotient
// rounded, -1 for a divisor of 0), each channel kept to its low byte.
QColor Step(const QColor& start, const QColor& end, int n, int div) {
    // The difference is signed, so falling channels work too: from 200 to 100 at n = 51 of 255 the
    // change is -20, giving 180.
    auto channel = [&](int s, int e) { return (s + MulDiv(e - s, n, div)) & 0xFF; };
    return QColor(channel(start.red(), end.red()), channel(start.green(), end.green()), channel(start.blue(), end.blue()));
}

// A three-dimensional frame Width pixels wide; the rectangle shrinks by it.
void Frame3D(QPainter& p, QRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
    // The size is tested before each ring, as a rectangle 3 pixels high goes to 1 and then to -1.
    // The bottom and right edges are drawn last and so own the corners they share with the top and
    // left.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace

void GradientFill(QPainter& Canvas, const QRect& Rect, const QColor& StartColor, TGradationType Type,
                  const QColor& EndColor) {
    // Also catches a rectangle that the panel's frames have used up.
    if (Rect.isEmpty()) return;
    const int left = Rect.left();
    const int top = Rect.top();
    const int w = Rect.width();
    const int h = Rect.height();
    switch (Type) {
        case TGradationType::gtLeftToRight:
        case TGradationType::gtTopToBottom: {
            const bool across = Type == TGradationType::gtLeftToRight;
            const int size = across ? w : h;
            for (int i = 0; i < 256; ++i) {
                // Each strip ends where the next begins, so rounding leaves no gaps or overlaps.
                // Below 256 pixels some strips are empty and are skipped: at size 100, strip 0
                // runs from 0 to 0 and strip 1 paints the first pixel.
                const int from = MulDiv(size, i, 256);
                const int to = MulDiv(size, i + 1, 256);
                if (to <= from) continue;
                const QRect strip = across ? QRect(left + from, top, to - from, h) : QRect(left, top + from, w, to - from);
                // Dividing by 255, not 256, lets the last strip reach EndColor exactly.
                Canvas.fillRect(strip, Step(StartColor, EndColor, i, 255));
            }
            break;
        }
        case TGradationType::gtHorzSideToCenter:
        case TGradationType::gtVertSideToCenter: {
            const bool across = Type == TGradationType::gtHorzSideToCenter;
            const int size = across ? w : h;
            const int half = size / 2;
            // A single pixel across has no half: every quotient is -1 and nothing shows.
            if (half == 0) return;
            // Running up to half itself fills the middle: with size 5 the last pass paints pixel 2
            // twice, with size 4 it repaints pixels 2 and 1 in EndColor.
            for (int n = 0; n <= half; ++n) {
                const QColor c = Step(StartColor, EndColor, n, half);
                for (int at : {n, size - n - 1})
                    Canvas.fillRect(across ? QRect(left + at, top, 1, h) : QRect(left, top + at, w, 1), c);
            }
            break;
        }
    }
}

TGradatePanel::TGradatePanel(QWidget* Parent) : vcl::TPanel(Parent) {}

void TGradatePanel::SetStartColor(const QColor& Value) {
    startColor_ = Value.toRgb();
    update();
}

void TGradatePanel::SetEndColor(const QColor& Value) {
    endColor_ = Value.toRgb();
    update();
}

void TGradatePanel::SetGradatationType(TGradationType Value) {
    type_ = Value;
    update();
}

void TGradatePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    auto bevel = [&](vcl::TBevelCut cut) {
        if (cut == vcl::TBevelCut::bvRaised) Frame3D(p, r, light, dark, BevelWidth);
        if (cut == vcl::TBevelCut::bvLowered) Frame3D(p, r, dark, light, BevelWidth);
    };
    bevel(BevelOuter());
    Frame3D(p, r, startColor_, startColor_, BorderWidth);
    bevel(BevelInner);
    // The frames and the caption are painted even when the gradient is left out.
    if (!(ThemesEnabled && ParentBackground)) GradientFill(p, r, startColor_, type_, endColor_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int h = QFontMetrics(font()).height();
    QRect text = r;
    // Centres the line: top 4, height 22 and a text height of 16 give (4 + 4 + 22 - 16) / 2 = 7.
    // The top is set before the height because setTop keeps the bottom edge and would change the
    // height.
    text.setTop((r.top() + r.top() + r.height() - h) / 2);
    text.setHeight(h);
    const Qt::Alignment side = Alignment == vcl::TAlignment::taLeftJustify    ? Qt::AlignLeft
                               : Alignment == vcl::TAlignment::taRightJustify ? Qt::AlignRight
                                                                               : Qt::AlignHCenter;
    p.drawText(text, side | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
               platform::qt::ToQString(Caption()));
}
