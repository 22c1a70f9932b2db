// The widget that shows a drawing container's view: it paints the view into a back
// buffer (a 32-bit DIB section, so the XOR feedback works on real pixels) and forwards
// the mouse and size events to the view.
#pragma once

#include <QWidget>

#include <memory>

#include "cad/wexformat/model/view/wex_canvas_view.h"

namespace tallis {

class TWexCanvasWidget : public QWidget {
public:
    explicit TWexCanvasWidget(TWexCanvas& Canvas, QWidget* Parent = nullptr);
    ~TWexCanvasWidget() override;

    TWexCanvasView& View() { return view_; }
    // The back buffer's DC, painted anew on every paint event.
    HDC BufferDC() const { return dc_; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void MakeBuffer(int Width, int Height);
    void ReleaseBuffer();
    TWexCanvasView view_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    int bufferWidth_ = 0, bufferHeight_ = 0;
    bool created_ = false;
};

}  // namespace tallis
