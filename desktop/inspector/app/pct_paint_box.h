// TPctPaintBox: a paint box of the picture views, drawn through the GDI layer. Its
// painting runs over the part of the box that shows (a zoomed picture may be far larger
// than the screen) into a kept image; Invalidate paints that again. Marks drawn on the
// kept image between paintings (the XOR feedback of a drag) stay until the next
// painting wipes them, as on a window of the screen. User-interface thread only.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/gdi/gdi.h"

class TPctPaintBox : public QWidget {
public:
    explicit TPctPaintBox(QWidget* Parent);

    // Paints the box: the DC takes the box's own coordinates and is clipped to Clip.
    std::function<void(HDC Dc, const RECT& Clip)> OnPaint;

    // The kept image is painted again at the next paint event.
    void Invalidate();
    // Draws on the kept image, in the box's coordinates, then shows it. Nothing when no
    // image is kept yet.
    void DrawOnScreen(const std::function<void(HDC Dc)>& Draw);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Render(const QRect& Area);
    QImage kept_;
    QRect keptArea_;
    bool valid_ = false;
};
