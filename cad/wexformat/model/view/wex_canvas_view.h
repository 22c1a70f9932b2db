// The view of a drawing container for hosts that show it: the transform from paper
// millimetres to pixels, fitting the sheet, zooming and panning by two-button gestures
// with XOR feedback, a history of ten views, the painting of the background, frame and
// caption bar, and the pixel widths of the pens. The figures are drawn by the host in
// OnWexPaint. A plain class over a device context: TWexCanvasWidget shows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_canvas.h"
#include "platform/gdi/gdi.h"

namespace tallis {

class TWexCanvasView;
using TWexPaintEvent = std::function<void(TWexCanvasView* Sender, bool ReZoom)>;
using TZoomEvent = std::function<void(TWexCanvasView* Sender, int X, int Y)>;
using TViewNotifyEvent = std::function<void(TWexCanvasView* Sender)>;
using TViewMouseEvent = std::function<void(TWexCanvasView* Sender, int Button, int X, int Y)>;

// Mouse buttons as bits, as the gestures combine them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

enum class TGestureState { None, NextView, PreviousView, WholeSheet, ZoomRect };

// How a drag starts: by the host (BeginDrag) or by a left press on the control.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
inline constexpr int crDrag = -12;

// The drag events: the drag's source is the view itself.
using TStartDragEvent = std::function<void(TWexCanvasView* Sender)>;
using TDragOverEvent = std::function<void(TWexCanvasView* Sender, TWexCanvasView* Source, int X, int Y, bool& Accept)>;
using TDragDropEvent = std::function<void(TWexCanvasView* Sender, TWexCanvasView* Source, int X, int Y)>;
// Target: the view when the drop was accepted, else none.
using TEndDragEvent = std::function<void(TWexCanvasView* Sender, TWexCanvasView* Target, int X, int Y)>;
// The popup menu of the control: shown at the pixel of a right click.
using TPopupMenu = std::function<void(TWexCanvasView* Sender, int X, int Y)>;

// The window of a view in paper millimetres taken from the current group's survey origin.
struct TSurveyWindow {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

class TWexCanvasView {
public:
    // The control's size in pixels; the view is fitted to the paper.
    TWexCanvasView(TWexCanvas& Canvas, int Width, int Height);
    ~TWexCanvasView();
    // The container knows the view by its address.
    TWexCanvasView(const TWexCanvasView&) = delete;
    TWexCanvasView& operator=(const TWexCanvasView&) = delete;

    TWexCanvas& Canvas() const { return canvas_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The control's height less the caption bar.
    int DrawingHeight() const { return height_ - (Caption.empty() ? 0 : kCaptionOffset); }

    double Zoom() const { return zoom_; }
    // Zoom over the screen's pixels per millimetre.
    double Magnification() const;
    double Left() const { return left_; }
    double Bottom() const { return bottom_; }
    double Right() const { return right_; }
    double Top() const { return top_; }
    // The window relative to the paper point of the current group's survey origin, as of
    // the last SetViewOrigin.
    const TSurveyWindow& SurveyWindow() const { return surveyWindow_; }
    double PixelToPaperX(int X) const { return X / zoom_ + left_; }
    double PixelToPaperY(int Y) const { return (height_ - Y) / zoom_ + bottom_; }
    int PaperToPixels(double Length) const;
    void SetViewOrigin(double Left, double Bottom);
    void FitToPaper();
    // From the press point to (X, Y), in pixels.
    void ZoomToRect(int X, int Y, bool WholeWidth);
    void PushView();
    bool PreviousView();
    bool NextView();
    int HistoryCount() const { return static_cast<int>(history_.size()); }
    int HistoryIndex() const { return current_; }
    void NonZoom(int X, int Y);
    // Keeps a zoomed view's centre and scales it with the width; a fitted view fits again.
    void Resize(int Width, int Height);

    // The gestures. Button is the button that changed, Buttons those held after it. A
    // disabled view takes no mouse input.
    void MouseDown(int Button, int Buttons, int X, int Y);
    void MouseMove(int Buttons, int X, int Y);
    void MouseUp(int Button, int Buttons, int X, int Y);
    void DblClick() {
        if (OnDblClick) OnDblClick(this);
    }
    void MouseEnter() {
        if (OnMouseEnter) OnMouseEnter(this);
    }
    // The crosshair on screen goes with the pointer.
    void MouseLeave();
    TGestureState GestureState() const { return state_; }
    // Starts dragging the view (as DragMode dmAutomatic does on a left press).
    void BeginDrag();
    bool Dragging() const { return dragging_; }
    // The host calls it once the control's window exists.
    void Created() {
        if (OnCreate) OnCreate(this);
    }
    // The parent's colour, font and hint switch: taken while the Parent* property is set.
    void ParentChanged(COLORREF ParentColour, const std::string& ParentFontName, bool ParentShowsHints);
    // Where the XOR feedback is drawn (the widget's surface); none draws nothing.
    void SetFeedbackDC(HDC Dc) { feedback_ = Dc; }
    bool CrossHair = false;

    // Background, frame, caption bar and pen widths; then OnWexPaint. An invisible view
    // paints nothing.
    void Paint(HDC Dc);
    // Draws the feedback on screen again after a paint covered it.
    void RepaintFeedback();
    bool PaintSuspended = false;
    // The pixel widths of the seven drawn pens, 1 .. 50, and of 3 mm, at the last paint.
    const std::array<int, 7>& PenPixelWidths() const { return penPixels_; }
    int ThreeMillimetres() const { return threeMm_; }
    int MarkerPixelSize() const { return markerSize_; }
    std::array<int, 7> ComputePenPixelWidths() const;

    std::string Caption;
    COLORREF Color = 0xFFFFFF;
    COLORREF CaptionColor = 0xFFFFFF;
    COLORREF CaptionBkColor = 0x808080;
    COLORREF FrameColor = 0x000000;
    bool FrameRect = false;
    bool Transparent = false;
    int Align = 0;  // alNone; the host lays the control out by it
    int DragCursor = crDrag;
    TDragMode DragMode = dmManual;
    bool Enabled = true;
    bool Visible = true;
    bool ShowHint = false;
    // True: Color, the caption's font and ShowHint follow the parent (ParentChanged);
    // setting Color, the font or ShowHint directly clears them, as the host does.
    bool ParentColor = false;
    bool ParentFont = true;
    bool ParentShowHint = true;
    std::string FontName = "ＭＳ Ｐゴシック";
    TPopupMenu PopupMenu;
    TVTextAlign VTextAlign = taBottom;
    THTextAlign HTextAlign = taLeft;
    // The platform text alignment the two give.
    UINT TextAlignFlags() const;

    TWexPaintEvent OnWexPaint;
    TZoomEvent OnZoomIn;
    TZoomEvent OnZoomOut;
    TZoomEvent OnNonZoom;
    TZoomEvent OnTwinMouseUp;
    TViewNotifyEvent OnBeforeZoom;
    TViewNotifyEvent OnResize;
    TViewNotifyEvent OnDblClick;
    TViewNotifyEvent OnMouseEnter;
    TViewNotifyEvent OnMouseLeave;
    TViewMouseEvent OnMouseDown;
    TViewMouseEvent OnMouseMove;
    TViewMouseEvent OnMouseUp;
    TViewNotifyEvent OnClick;
    TViewNotifyEvent OnCreate;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    static constexpr int kCaptionOffset = 17;
    static constexpr int kGestureSquare = 15;
    static constexpr int kHistorySize = 10;
    static constexpr COLORREF kGlyphColor = 0x808000;

private:
    struct TViewState {
        double Zoom, Left, Bottom;
    };
    void DrawGlyph(TGestureState State, int X, int Y);
    void DrawCrossHair(int X, int Y);
    void PanTo(int X, int Y);
    void Restore(const TViewState& V);
    void EndDrag(int X, int Y);

    TWexCanvas& canvas_;
    int width_, height_;
    double zoom_ = 1, left_ = 0, bottom_ = 0, right_ = 0, top_ = 0;
    double centreX_ = 0, centreY_ = 0, cornerDistance_ = 0;
    bool fixed_ = false;
    double lastPaintZoom_ = 0;
    std::vector<TViewState> history_;
    int current_ = -1;
    int pressX_ = 0, pressY_ = 0;
    int buttons_ = 0;
    bool twin_ = false;
    TGestureState state_ = TGestureState::None;
    // The glyph on screen now, to be erased by drawing it again.
    TGestureState shownState_ = TGestureState::None;
    int shownX_ = 0, shownY_ = 0;
    bool crossShown_ = false;
    int crossX_ = 0, crossY_ = 0;
    HDC feedback_ = nullptr;
    TSurveyWindow surveyWindow_;
    bool dragging_ = false;
    bool dragAccepted_ = false;
    // A left press that may end in a click; a right press that may open the popup menu.
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    std::array<int, 7> penPixels_{1, 1, 1, 1, 1, 1, 1};
    int threeMm_ = 1;
    int markerSize_ = 2;
};

}  // namespace tallis
