/*
 * Connects Qt's events to the canvas view. Mouse input goes to the view, which changes its state
 * and draws XOR feedback into a memory bitmap; update() then queues a paint event that paints the
 * view into the same bitmap and copies it to the widget. A resize replaces the bitmap and hands
 * its DC to the view, so feedback and painting share one surface.
 */
#include "cad/wexformat/model/view/wex_canvas_widget.h"

#include <QImage>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/text/text.h"

namespace tallis {

namespace {

int ButtonsOf(Qt::MouseButtons B) {
    return (B & Qt::LeftButton ? kLeftButton : 0) | (B & Qt::RightButton ? kRightButton : 0);
}
int ButtonOf(Qt::MouseButton B) {
    return B == Qt::LeftButton ? kLeftButton : B == Qt::RightButton ? kRightButton : 0;
}

}  // namespace

TWexCanvasWidget::TWexCanvasWidget(TWexCanvas& Canvas, QWidget* Parent)
    : QWidget(Parent), view_(Canvas, kCanvasControlSize, kCanvasControlSize) {
    resize(kCanvasControlSize, kCanvasControlSize);
    // Without tracking, Qt sends moves only while a button is held, and the crosshair would not
    // follow the pointer.
    setMouseTracking(true);
    MakeBuffer(kCanvasControlSize, kCanvasControlSize);
}

TWexCanvasWidget::~TWexCanvasWidget() { ReleaseBuffer(); }

void TWexCanvasWidget::ReleaseBuffer() {
    // The view lets go of the DC first, so it cannot draw into a deleted one.
    view_.SetFeedbackDC(nullptr);
    if (dc_) {
        // GDI does not delete a bitmap that is selected into a DC, so the old object goes back
        // first. The pixels at bits_ go with the bitmap.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

void TWexCanvasWidget::MakeBuffer(int Width, int Height) {
    ReleaseBuffer();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = std::max(1, Width);
    info.bmiHeader.biHeight = -std::max(1, Height);  // top-down, as QImage
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    bufferWidth_ = std::max(1, Width);
    bufferHeight_ = std::max(1, Height);
    view_.SetFeedbackDC(dc_);
}

void TWexCanvasWidget::paintEvent(QPaintEvent*) {
    view_.Paint(dc_);
    // Painting covered the glyph and crosshair, so they are drawn again before the copy.
    view_.RepaintFeedback();
    QPainter painter(this);
    // The image wraps the bitmap's pixels without copying them; 32-bit rows have no padding, hence
    // a stride of four bytes per pixel.
    const QImage image(static_cast<const uchar*>(bits_), bufferWidth_, bufferHeight_, bufferWidth_ * 4,
                       QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}

void TWexCanvasWidget::resizeEvent(QResizeEvent*) {
    MakeBuffer(width(), height());
    view_.Resize(width(), height());
}

void TWexCanvasWidget::mousePressEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    view_.MouseDown(ButtonOf(Event->button()), ButtonsOf(Event->buttons()), p.x(), p.y());
    update();
}

void TWexCanvasWidget::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    view_.MouseMove(ButtonsOf(Event->buttons()), p.x(), p.y());
    update();
}

void TWexCanvasWidget::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    view_.MouseUp(ButtonOf(Event->button()), ButtonsOf(Event->buttons()), p.x(), p.y());
    update();
}

// Qt sends this in place of the second press, so the view gets no MouseDown for it.
void TWexCanvasWidget::mouseDoubleClickEvent(QMouseEvent*) { view_.DblClick(); }

void TWexCanvasWidget::enterEvent(QEnterEvent*) { view_.MouseEnter(); }

void TWexCanvasWidget::leaveEvent(QEvent*) {
    view_.MouseLeave();
    update();
}

void TWexCanvasWidget::showEvent(QShowEvent*) {
    if (created_) return;
    created_ = true;
    // The null event asks for the parent's values unconditionally, so they are in place before
    // OnCreate runs.
    changeEvent(nullptr);
    view_.Created();
}

void TWexCanvasWidget::changeEvent(QEvent* Event) {
    // What the parent gives the Parent* properties: its window colour, font and hints.
    const QWidget* parent = parentWidget();
    if (parent != nullptr && (Event == nullptr || Event->type() == QEvent::ParentChange ||
                              Event->type() == QEvent::PaletteChange || Event->type() == QEvent::FontChange)) {
        const QColor c = parent->palette().color(QPalette::Window);
        view_.ParentChanged(RGB(c.red(), c.green(), c.blue()), platform::text::Utf8ToCp932(parent->font().family().toStdString()),
                            parent->testAttribute(Qt::WA_AlwaysShowToolTips));
    }
    if (Event != nullptr) QWidget::changeEvent(Event);
}

}  // namespace tallis
