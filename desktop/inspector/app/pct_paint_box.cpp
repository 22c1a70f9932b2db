/*
 * Answers paint events from a kept image and runs OnPaint only when that image is out of date or
 * does not cover the area asked for. Render then makes a new image over the visible part, and
 * DrawOnScreen adds marks to the same image without running OnPaint.
 */
#include "desktop/inspector/app/pct_paint_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <memory>

#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

namespace {

// A DC over the image whose origin is the given point of the box.
struct ImageDc {
    // The surface works directly on the image's pixels, so the image must stay alive and unchanged
    // in size while this exists.
    ImageDc(QImage& Image, const QPoint& Origin)
        : surface(Image.width(), Image.height(), 32, static_cast<int>(Image.bytesPerLine()), true,
                  Image.bits()) {
        dc = platform::gdi::CreateSurfaceDC(&surface, OBJ_DC, DT_RASDISPLAY);
        SetWindowOrgEx(dc, Origin.x(), Origin.y(), nullptr);
    }
    ~ImageDc() { DeleteDC(dc); }
    platform::gdi::Surface surface;
    HDC dc = nullptr;
};

}  // namespace

TPctPaintBox::TPctPaintBox(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPctPaintBox::Invalidate() {
    valid_ = false;
    update();
}

void TPctPaintBox::DrawOnScreen(const std::function<void(HDC Dc)>& Draw) {
    if (!valid_ || kept_.isNull()) return;
    {
        // The inner block ends the DC before the update is asked for.
        ImageDc target(kept_, keptArea_.topLeft());
        Draw(target.dc);
    }
    update(keptArea_);
}

void TPctPaintBox::Render(const QRect& Area) {
    kept_ = QImage(Area.size(), QImage::Format_RGB32);
    kept_.fill(Qt::white);
    keptArea_ = Area;
    valid_ = true;
    if (!OnPaint) return;
    ImageDc target(kept_, Area.topLeft());
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: 10 pixels
    // from 0 give 9 and 10.
    OnPaint(target.dc, RECT{Area.left(), Area.top(), Area.right() + 1, Area.bottom() + 1});
}

void TPctPaintBox::paintEvent(QPaintEvent* Event) {
    const QRect asked = Event->rect() & rect();
    if (asked.isEmpty()) return;
    if (!valid_ || !keptArea_.contains(asked)) {
        // The part that shows, so that a scroll within it paints nothing again.
        QRect area = visibleRegion().boundingRect() & rect();
        Render(area.united(asked));
    }
    QPainter painter(this);
    painter.drawImage(asked.topLeft(), kept_, asked.translated(-keptArea_.topLeft()));
}
