/*
 * Maps a paper sheet onto a window of pixels and turns mouse input into zooming, panning, dragging
 * and on-screen feedback. zoom_ is in pixels per paper millimetre; code that changes it then calls
 * SetViewOrigin, which derives the edges, centre and survey window from it. A two-button gesture
 * starts in MouseDown, gets its kind in MouseMove and is carried out in MouseUp, with PushView and
 * Restore keeping a history of views. Feedback is drawn with XOR, so the record of what is shown
 * must match the screen. Paint draws caption and background and leaves the figures to OnWexPaint.
 */
#include "cad/wexformat/model/view/wex_canvas_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/wexformat/model/wex_math.h"

namespace tallis {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kMaxMagnification = 100000;

// Selects a pen and a hollow brush, with the raster operation, for the life of the scope.
class TPenScope {
public:
    // Keeps what was selected before so that the destructor can put it back. The hollow brush
    // makes Rectangle draw an outline without filling the inside.
    TPenScope(HDC Dc, COLORREF Colour, int Rop) : dc_(Dc) {
        pen_ = CreatePen(PS_SOLID, 1, Colour);
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
        oldRop_ = SetROP2(dc_, Rop);
    }
    // The old pen goes back before DeleteObject, since GDI does not delete a pen that is still
    // selected into a DC.
    ~TPenScope() {
        SetROP2(dc_, oldRop_);
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        DeleteObject(pen_);
    }
    TPenScope(const TPenScope&) = delete;
    TPenScope& operator=(const TPenScope&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ oldPen_, oldBrush_;
    int oldRop_;
};

void Segment(HDC Dc, int X1, int Y1, int X2, int Y2) {
    MoveToEx(Dc, X1, Y1, nullptr);
    LineTo(Dc, X2, Y2);
}

}  // namespace

// Sizes are at least 1 so that later divisions by them or by the zoom do not meet a zero. The fit
// comes before PushView, which makes the fitted sheet the first entry of the history. The canvas
// keeps a callback holding this, so it must outlive the view, whose destructor takes the callback
// out again.
TWexCanvasView::TWexCanvasView(TWexCanvas& Canvas, int Width, int Height)
    : canvas_(Canvas), width_(std::max(1, Width)), height_(std::max(1, Height)) {
    FitToPaper();
    PushView();
    canvas_.AddPaperView(this, [this] { FitToPaper(); });
}

TWexCanvasView::~TWexCanvasView() {
    canvas_.RemovePaperView(this);
}

double TWexCanvasView::Magnification() const { return zoom_ / PixelsPerMm(); }

int TWexCanvasView::PaperToPixels(double Length) const { return static_cast<int>(std::lround(Length * zoom_)); }

// Expects zoom_ to be set already. With 800 pixels at zoom 4 and Left 0, right_ becomes 200 and
// centreX_ 100. surveyWindow_ is the same window seen from the current group's paper origin.
void TWexCanvasView::SetViewOrigin(double Left, double Bottom) {
    left_ = Left;
    bottom_ = Bottom;
    right_ = left_ + width_ / zoom_;
    top_ = bottom_ + DrawingHeight() / zoom_;
    centreX_ = (left_ + right_) / 2;
    centreY_ = (bottom_ + top_) / 2;
    cornerDistance_ = std::hypot(centreX_ - left_, centreY_ - bottom_);
    const TCood& origin = canvas_.GetSurveySetting(canvas_.CurrentGroup).PaperOrigin;
    surveyWindow_ = {left_ - origin.X, bottom_ - origin.Y, right_ - origin.X, top_ - origin.Y};
}

void TWexCanvasView::ParentChanged(COLORREF ParentColour, const std::string& ParentFontName, bool ParentShowsHints) {
    if (ParentColor) Color = ParentColour;
    if (ParentFont) FontName = ParentFontName;
    if (ParentShowHint) ShowHint = ParentShowsHints;
}

void TWexCanvasView::BeginDrag() {
    if (dragging_) return;
    dragging_ = true;
    dragAccepted_ = false;
    if (OnStartDrag) OnStartDrag(this);
}

// dragging_ is cleared before the handlers run, so they find the drag finished. A refused drag
// skips OnDragDrop and gives OnEndDrag a null target.
void TWexCanvasView::EndDrag(int X, int Y) {
    dragging_ = false;
    // The view is its own only target: a drop it accepted lands on it.
    if (dragAccepted_ && OnDragDrop) OnDragDrop(this, this, X, Y);
    if (OnEndDrag) OnEndDrag(this, dragAccepted_ ? this : nullptr, X, Y);
    dragAccepted_ = false;
}

// The sheet is sqrt 2 times as wide as high. The tighter side sets the zoom and the sheet is
// centred along the other. For paper 420 wide in 840 by 840 pixels, zoom is 2, 420 of height is
// visible for a sheet of about 297, and the bottom edge lies near -61.5. Clearing fixed_ lets
// later resizes fit again.
void TWexCanvasView::FitToPaper() {
    const double paperWidth = canvas_.PaperWidth(), paperHeight = paperWidth / kSqrt2;
    const int h = std::max(1, DrawingHeight());
    if (static_cast<double>(width_) / h <= kSqrt2) {
        zoom_ = width_ / paperWidth;
        SetViewOrigin(0, paperHeight / 2 - h / zoom_ / 2);
    } else {
        zoom_ = h / paperHeight;
        SetViewOrigin(paperWidth / 2 - width_ / zoom_ / 2, 0);
    }
    fixed_ = false;
}

void TWexCanvasView::ZoomToRect(int X, int Y, bool WholeWidth) {
    const int w = std::abs(X - pressX_), h = std::abs(Y - pressY_);
    if (w == 0 && h == 0) return;
    // The corner is read while zoom_ still has its old value. Pixel Y grows downwards, so the
    // larger Y is the lower edge on paper.
    const double left = PixelToPaperX(std::min(X, pressX_)), bottom = PixelToPaperY(std::max(Y, pressY_));
    // The longer side of the rectangle decides: 200 by 100 dragged in an 800 wide window
    // multiplies the zoom by 4. The max matters for an upright drag with WholeWidth, where w can
    // be 0.
    if (WholeWidth || w > h)
        zoom_ *= static_cast<double>(width_) / std::max(w, 1);
    else
        zoom_ *= static_cast<double>(DrawingHeight()) / std::max(h, 1);
    if (Magnification() >= kMaxMagnification) zoom_ = kMaxMagnification * PixelsPerMm();
    SetViewOrigin(left, bottom);
    fixed_ = true;
}

void TWexCanvasView::PushView() {
    // Views ahead of the current one are dropped first: with four entries and current_ at 1, two
    // go and the new view lands at index 2. Past kHistorySize the oldest entry goes.
    if (current_ + 1 < static_cast<int>(history_.size())) history_.resize(static_cast<std::size_t>(current_ + 1));
    history_.push_back(TViewState{zoom_, left_, bottom_});
    if (static_cast<int>(history_.size()) > kHistorySize) history_.erase(history_.begin());
    current_ = static_cast<int>(history_.size()) - 1;
}

void TWexCanvasView::Restore(const TViewState& V) {
    zoom_ = V.Zoom;
    SetViewOrigin(V.Left, V.Bottom);
    // A restored view counts as chosen, so Resize scales it and does not refit, even if it is the
    // first, fitted one.
    fixed_ = true;
}

bool TWexCanvasView::PreviousView() {
    if (current_ <= 0) return false;
    Restore(history_[static_cast<std::size_t>(--current_)]);
    return true;
}

bool TWexCanvasView::NextView() {
    if (current_ + 1 >= static_cast<int>(history_.size())) return false;
    Restore(history_[static_cast<std::size_t>(++current_)]);
    return true;
}

void TWexCanvasView::NonZoom(int X, int Y) {
    FitToPaper();
    if (OnNonZoom) OnNonZoom(this, X, Y);
}

void TWexCanvasView::Resize(int Width, int Height) {
    const int oldWidth = width_;
    // Centre and old width are read before they are overwritten. A fixed view keeps its centre and
    // the paper width it shows: 800 to 400 pixels turns zoom 4 into 2, still 200 across.
    const double cx = centreX_, cy = centreY_;
    width_ = std::max(1, Width);
    height_ = std::max(1, Height);
    if (fixed_) {
        zoom_ *= static_cast<double>(width_) / oldWidth;
        SetViewOrigin(cx - width_ / zoom_ / 2, cy - DrawingHeight() / zoom_ / 2);
    } else {
        FitToPaper();
    }
    if (OnResize) OnResize(this);
}

void TWexCanvasView::PanTo(int X, int Y) {
    const double cx = PixelToPaperX(X), cy = PixelToPaperY(Y);
    SetViewOrigin(cx - width_ / zoom_ / 2, cy - DrawingHeight() / zoom_ / 2);
    fixed_ = true;
}

// --- gestures -------------------------------------------------------------------------

void TWexCanvasView::MouseDown(int Button, int Buttons, int X, int Y) {
    if (!Enabled) return;
    const bool otherHeld = (Buttons & ~Button & (kLeftButton | kRightButton)) != 0;
    buttons_ = Buttons;
    leftPressed_ = !otherHeld && Button == kLeftButton;
    rightPressed_ = !otherHeld && Button == kRightButton;
    if (otherHeld) {
        // The second button of a gesture: the gesture starts here and nobody hears of it.
        twin_ = true;
        pressX_ = X;
        pressY_ = Y;
        // If the pointer hardly moves from here, the state is still None on release and MouseUp
        // centres the view on the pointer.
        state_ = TGestureState::None;
        return;
    }
    pressX_ = X;
    pressY_ = Y;
    twin_ = false;
    if (Button == kLeftButton && DragMode == dmAutomatic) {
        BeginDrag();
        return;
    }
    if (OnMouseDown) OnMouseDown(this, Button, X, Y);
}

void TWexCanvasView::MouseMove(int Buttons, int X, int Y) {
    if (!Enabled) return;
    if (dragging_) {
        bool accept = false;
        if (OnDragOver) OnDragOver(this, this, X, Y, accept);
        dragAccepted_ = accept;
        return;
    }
    const bool both = (Buttons & (kLeftButton | kRightButton)) == (kLeftButton | kRightButton);
    if (both && twin_) {
        TGestureState next = TGestureState::None;
        const int dx = X - pressX_, dy = Y - pressY_;
        // Up and left is next, down and left previous, up and right the whole sheet, down and
        // right the rectangle. Up to half of kGestureSquare on both axes stays None.
        if (std::abs(dx) > kGestureSquare / 2 || std::abs(dy) > kGestureSquare / 2) {
            if (dx < 0)
                next = dy < 0 ? TGestureState::NextView : TGestureState::PreviousView;
            else
                next = dy < 0 ? TGestureState::WholeSheet : TGestureState::ZoomRect;
        }
        // The glyph on screen goes (XOR again) before the new one is drawn.
        if (shownState_ != TGestureState::None) DrawGlyph(shownState_, shownX_, shownY_);
        shownState_ = TGestureState::None;
        state_ = next;
        if (next != TGestureState::None) {
            DrawGlyph(next, X, Y);
            shownState_ = next;
            shownX_ = X;
            shownY_ = Y;
        }
        return;
    }
    if (CrossHair) {
        if (crossShown_) DrawCrossHair(crossX_, crossY_);
        DrawCrossHair(X, Y);
        crossShown_ = true;
        crossX_ = X;
        crossY_ = Y;
    }
    if (OnMouseMove) OnMouseMove(this, Buttons, X, Y);
}

void TWexCanvasView::MouseUp(int Button, int Buttons, int X, int Y) {
    if (!Enabled) return;
    if (dragging_ && Button == kLeftButton) {
        EndDrag(X, Y);
        leftPressed_ = false;
        return;
    }
    if (!twin_) {
        const bool inside = X >= 0 && Y >= 0 && X < width_ && Y < height_;
        if (OnMouseUp) OnMouseUp(this, Button, X, Y);
        if (Button == kLeftButton && leftPressed_ && inside && OnClick) OnClick(this);
        if (Button == kRightButton && rightPressed_ && inside && PopupMenu) PopupMenu(this, X, Y);
        leftPressed_ = rightPressed_ = false;
        return;
    }
    leftPressed_ = rightPressed_ = false;
    // The first release of a two-button gesture acts; the second only ends it.
    if ((Buttons & (kLeftButton | kRightButton)) == 0) {
        // twin_ holds until both buttons are up, so the last release is not taken for a click.
        twin_ = false;
        return;
    }
    if (shownState_ != TGestureState::None) DrawGlyph(shownState_, shownX_, shownY_);
    shownState_ = TGestureState::None;
    const TGestureState state = state_;
    state_ = TGestureState::None;
    if (OnTwinMouseUp) OnTwinMouseUp(this, X, Y);
    switch (state) {
    case TGestureState::WholeSheet:
        if (OnBeforeZoom) OnBeforeZoom(this);
        NonZoom(X, Y);
        break;
    case TGestureState::PreviousView:
        if (OnBeforeZoom) OnBeforeZoom(this);
        // Stepping through the history pushes nothing; the rectangle and the pan below make new
        // views and do.
        PreviousView();
        if (OnZoomOut) OnZoomOut(this, X, Y);
        break;
    case TGestureState::NextView:
        if (OnBeforeZoom) OnBeforeZoom(this);
        NextView();
        if (OnZoomOut) OnZoomOut(this, X, Y);
        break;
    case TGestureState::ZoomRect:
        if (OnBeforeZoom) OnBeforeZoom(this);
        ZoomToRect(X, Y, false);
        PushView();
        if (OnZoomIn) OnZoomIn(this, X, Y);
        break;
    case TGestureState::None:
        PanTo(X, Y);
        PushView();
        // The middle of the drawing area, measured up from the bottom edge: height 600 with 580
        // for drawing gives 310.
        if (OnZoomIn) OnZoomIn(this, width_ / 2, height_ - DrawingHeight() / 2);
        break;
    }
}

void TWexCanvasView::MouseLeave() {
    if (crossShown_) DrawCrossHair(crossX_, crossY_);
    // Otherwise the next move would XOR a cross that is gone and so draw it.
    crossShown_ = false;
    if (OnMouseLeave) OnMouseLeave(this);
}

// The same call draws and removes a glyph, so it needs the same arguments and an unchanged press
// point both times.
void TWexCanvasView::DrawGlyph(TGestureState State, int X, int Y) {
    if (!feedback_) return;
    TPenScope pen(feedback_, kGlyphColor, R2_XORPEN);
    const int px = pressX_, py = pressY_, s = kGestureSquare;
    switch (State) {
    case TGestureState::NextView:  // an arrow pointing forward
        Segment(feedback_, px - s, py, px + s, py);
        Segment(feedback_, px + s, py, px + s / 2, py - s / 2);
        Segment(feedback_, px + s, py, px + s / 2, py + s / 2);
        break;
    case TGestureState::PreviousView:  // an arrow pointing back
        Segment(feedback_, px + s, py, px - s, py);
        Segment(feedback_, px - s, py, px - s / 2, py - s / 2);
        Segment(feedback_, px - s, py, px - s / 2, py + s / 2);
        break;
    case TGestureState::WholeSheet:  // a cross
        Segment(feedback_, px - s, py - s, px + s, py + s);
        Segment(feedback_, px - s, py + s, px + s, py - s);
        break;
    case TGestureState::ZoomRect:  // the rectangle to the pointer
        // Rectangle leaves out the right and bottom edge, hence the + 1.
        Rectangle(feedback_, std::min(px, X), std::min(py, Y), std::max(px, X) + 1, std::max(py, Y) + 1);
        break;
    case TGestureState::None: break;
    }
}

void TWexCanvasView::DrawCrossHair(int X, int Y) {
    if (!feedback_) return;
    TPenScope pen(feedback_, kGlyphColor, R2_XORPEN);
    Segment(feedback_, 0, Y, width_, Y);
    Segment(feedback_, X, 0, X, height_);
}

// For use after a repaint has wiped the glyphs; on an intact screen it would remove them.
void TWexCanvasView::RepaintFeedback() {
    if (shownState_ != TGestureState::None) DrawGlyph(shownState_, shownX_, shownY_);
    if (crossShown_) DrawCrossHair(crossX_, crossY_);
}

// --- painting ---------------------------------------------------------------------------

UINT TWexCanvasView::TextAlignFlags() const {
    const UINT vertical = VTextAlign == taBottom ? TA_BOTTOM : TA_TOP;
    const UINT horizontal = HTextAlign == taRight ? TA_RIGHT : HTextAlign == taHCenter ? TA_CENTER : TA_LEFT;
    return vertical | horizontal;
}

std::array<int, 7> TWexCanvasView::ComputePenPixelWidths() const {
    std::array<int, 7> out{};
    const auto& index = canvas_.PenWidthIndex;
    const int smallest = *std::min_element(index.begin(), index.end());
    for (std::size_t i = 0; i < out.size(); ++i) {
        int w = 1;
        switch (canvas_.LineWidthMode()) {
        case 1: {
            // Entries are 1-based into kPenLineWidths, in paper millimetres; out of range ones
            // take the nearest end of the table.
            const int k = std::clamp<int>(index[i], 1, static_cast<int>(kPenLineWidths.size())) - 1;
            w = PaperToPixels(kPenLineWidths[static_cast<std::size_t>(k)]);
            break;
        }
        // Indexes 3, 4 and 6 give 1, 2 and 4 pixels.
        case 2: w = index[i] - smallest + 1; break;
        // At magnification 8 an index 2 above the smallest gives 8 / 4 * 2 + 1 = 5 pixels.
        case 3: w = static_cast<int>(std::lround(Magnification() / 4 * (index[i] - smallest))) + 1; break;
        default: break;
        }
        out[i] = std::clamp(w, 1, 50);
    }
    return out;
}

void TWexCanvasView::Paint(HDC Dc) {
    if (PaintSuspended || !Visible || !Dc) return;
    // Grows with the square root: 10 pixels at magnification 100, and never under 2.
    markerSize_ = std::max(2, static_cast<int>(std::lround(std::sqrt(Magnification()))));
    int top = 0;
    if (!Caption.empty()) {
        const RECT bar{0, 0, width_, 18};
        HBRUSH back = CreateSolidBrush(CaptionBkColor);
        FillRect(Dc, &bar, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(FrameColor);
        ::FrameRect(Dc, &bar, frame);
        DeleteObject(frame);
        LOGFONTA font{};
        font.lfHeight = -12;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strncpy(font.lfFaceName, "ＭＳ ゴシック", sizeof font.lfFaceName - 1);
        HFONT f = CreateFontIndirectA(&font);
        HGDIOBJ old = SelectObject(Dc, f);
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, CaptionColor);
        const UINT oldAlign = SetTextAlign(Dc, TA_TOP | TA_LEFT);
        TextOutA(Dc, 3, 3, Caption.c_str(), static_cast<int>(Caption.size()));
        SetTextAlign(Dc, oldAlign);
        SelectObject(Dc, old);
        DeleteObject(f);
        top = kCaptionOffset;
    }
    const RECT area{0, top, width_, height_};
    if (!Transparent) {
        HBRUSH fill = CreateSolidBrush(Color);
        FillRect(Dc, &area, fill);
        DeleteObject(fill);
    }
    // Without FrameRect the border is still drawn, in the background colour.
    HBRUSH frame = CreateSolidBrush(FrameRect ? FrameColor : Color);
    ::FrameRect(Dc, &area, frame);
    DeleteObject(frame);
    SetTextAlign(Dc, TextAlignFlags());
    penPixels_ = ComputePenPixelWidths();
    threeMm_ = std::max(1, PaperToPixels(3));
    // Tells the handler whether the scale changed since the last paint; a pan alone gives false.
    const bool reZoom = zoom_ != lastPaintZoom_;
    lastPaintZoom_ = zoom_;
    if (OnWexPaint) OnWexPaint(this, reZoom);
}

}  // namespace tallis
