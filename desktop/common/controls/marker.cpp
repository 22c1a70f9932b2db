#include "desktop/common/controls/marker.h"

#include <QPainter>
#include <QPolygon>


namespace {

void Shape(int kind, int cx, int cy, QPainter& p) {
    switch (kind) {
        case mkUnTriangle:
        case mkTriangle:
            p.drawPolygon(QPolygon({QPoint(cx + 6, cy - 1), QPoint(cx - 5, cy - 6), QPoint(cx - 5, cy + 5), QPoint(cx + 6, cy)}));
            break;
        case mkUnRoundRect:
        case mkRoundRect:
            p.drawRoundedRect(QRect(QPoint(cx - 4, cy - 4), QPoint(cx + 4, cy + 4)), 2, 2);
            break;
        case mkUnCrossLine:
        case mkCrossLine:
            p.drawLine(cx - 4, cy - 4, cx + 4, cy + 4);
            p.drawLine(cx + 5, cy - 4, cx - 3, cy + 4);
            break;
        default:
            break;
    }
}

}  // namespace

void DrawMarker(int Cx, int Cy, int Kind, QPainter& Canvas) {
    if (Kind <= mkNone || Kind > mkCrossLine) return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    const QColor grayText(128, 128, 128);
    const QColor shadow(128, 128, 128);
    QColor firstPen = Qt::white;
    QColor secondPen = grayText;
    QBrush secondBrush = Qt::NoBrush;
    switch (Kind) {
        case mkTriangle:
            firstPen = shadow;
            secondPen = Qt::white;
            secondBrush = QColor(0, 128, 128);
            break;
        case mkRoundRect:
            firstPen = shadow;
            secondPen = Qt::white;
            secondBrush = QColor(0, 0, 255);
            break;
        case mkCrossLine:
            secondPen = Qt::black;
            break;
        default:
            break;
    }
    const int cy = Kind == mkUnTriangle ? Cy + 1 : Cy;
    Canvas.setPen(firstPen);
    Canvas.setBrush(Qt::NoBrush);
    Shape(Kind, Cx, cy, Canvas);
    Canvas.setPen(secondPen);
    Canvas.setBrush(secondBrush);
    Shape(Kind, Cx - 1, cy - 1, Canvas);
    Canvas.restore();
}

void DrawMarkerInRect(const QRect& Rect, int Place, int Kind, QPainter& Canvas) {
    Place &= 0x7f;
    // The rectangle's right and bottom edges as the drawing routines count them: one
    // past the last pixel.
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    const int h = Place % 3;
    const int v = (Place / 3) % 3;
    const int cx = h == 0 ? Rect.left() + 10 : h == 1 ? (Rect.left() + right - 1) / 2 + 1 : right - 11;
    const int cy = v == 0 ? Rect.top() + 10 : v == 1 ? (Rect.top() + bottom - 1) / 2 + 1 : bottom - 11;
    DrawMarker(cx, cy, Kind, Canvas);
}
