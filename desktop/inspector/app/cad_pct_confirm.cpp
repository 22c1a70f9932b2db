/*
 * Turns mouse input on the picture into panning, zoom steps and two-button gestures. A press
 * stores the start point, moves decide between gesture and pan and draw the XOR feedback, and the
 * command runs once both buttons are up. History depends on order: SaveView fills saved_ before a
 * zoom, and ZoomChanged, hooked to OnZoomChanged, copies it to undo_ if the scale really changed.
 * The zoom commands that place the view themselves set the scroll bars after SetZoom.
 */
#include "desktop/inspector/app/cad_pct_confirm.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "desktop/common/graphics/ext_math.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/inspector/app/pct_paint_box.h"
#include "desktop/inspector/app/pct_picture.h"
#include "platform/qt/screen_cursors.h"

namespace {

// Pixels on either axis. The comparison is strict, so a move of 10 is still a click and 11 starts
// a pan.
constexpr int kDragThreshold = 10;
// The class library's button face is a system colour (0x8000000F); its inverse as a
// colour value is 0x7FFFFFF0, of which the device takes the low three bytes.
constexpr COLORREF kFeedbackInk = 0xFFFFF0;

int Round(double Value) {
    return static_cast<int>(std::lround(Value));
}

}  // namespace

// The arguments of atan2 are swapped, so the angle is measured from straight down (screen y grows
// downwards) and is positive to the right. (50, -40) gives about 2.25, above pi/2, hence 2. A drag
// straight left gives exactly -pi/2, which is not below -half, and ends as 0; no movement at all
// gives 1.
int GestureDirection(int Dx, int Dy) {
    const double t = std::atan2(static_cast<double>(Dx), static_cast<double>(Dy));
    constexpr double half = std::numbers::pi / 2;
    if (t >= 0 && t <= half) return 1;
    if (t > half) return 2;
    if (t < -half) return 3;
    return 0;
}

const char* LoupeCursorName(TLoupeCursor Cursor) {
    // Indexed by the enum value, so the order must match TLoupeCursor. lcCount itself is not a
    // valid argument.
    static const char* const names[lcCount] = {"LOUPE_PM", "LOUPE_P",  "LOUPE_M",
                                               "LOUPE_D",  "LOUPE_HD", "LOUPE_HU"};
    return names[Cursor];
}

int LoupeCursorNumber(TLoupeCursor Cursor) {
    // Loaded once, in the order of their names, as the program does at its start.
    static const std::array<int, lcCount> numbers = [] {
        std::array<int, lcCount> loaded{};
        for (int i = 0; i < lcCount; ++i)
            loaded[i] = LoadCustomCursor(LoupeCursorName(static_cast<TLoupeCursor>(i)));
        return loaded;
    }();
    return numbers[Cursor];
}

TCADPctConfirm::TCADPctConfirm(QWidget* Owner) : TPctConfirm(Owner) {
    OnZoomChanged = [this](TPctConfirm*) { ZoomChanged(); };
}

void TCADPctConfirm::ShowFile(const std::string& FileName) {
    // Showing the same name again keeps the zoom, the scroll position and the history.
    if (FileName == this->FileName()) return;
    // Cleared before the base class loads, so a zoom change during loading cannot bring the
    // previous file's view into undo_. With a scale of 0 in undo_, the back gesture calls
    // SetZoom(0), the same call FitExtents uses to fit the window.
    saved_ = {};
    undo_ = {};
    TPctConfirm::ShowFile(FileName);
    if (Picture().DrawingExtents) {
        const int side = std::max(pnlForeGround->width(), pnlForeGround->height());
        // The limit is the scale at which the longer side reaches 32000 pixels: 800 pixels at
        // scale 0.5 give 20. It needs the new picture's panel size, so it follows the base call.
        if (side > 0) SetMaxZoom(Scale() * 32000 / side);
    }
}

// The viewport excludes the room of shown scroll bars, unlike ScrollBox->width().
int TCADPctConfirm::ViewWidth() const {
    return ScrollBox->viewport()->width();
}
int TCADPctConfirm::ViewHeight() const {
    return ScrollBox->viewport()->height();
}
bool TCADPctConfirm::HorzBarShown() const {
    return ScrollBox->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}
bool TCADPctConfirm::VertBarShown() const {
    return ScrollBox->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// Must run before SetZoom; afterwards the old scale and scroll positions are gone.
void TCADPctConfirm::SaveView() {
    saved_ = {Scale(), ScrollBox->horizontalScrollBar()->value(),
              ScrollBox->verticalScrollBar()->value()};
}

// An unchanged scale, such as a wheel step at the limit, leaves the history alone. restoring_
// keeps ZoomBack's own SetZoom from replacing undo_.
void TCADPctConfirm::ZoomChanged() {
    if (!restoring_ && CompareDbl(2, Scale(), saved_.Scale) != 0) undo_ = saved_;
}

void TCADPctConfirm::SetScreenCursor(int Cursor) {
    screenCursor_ = Cursor;
    if (Cursor < 0)
        pbxForeGround->unsetCursor();
    else
        pbxForeGround->setCursor(platform::qt::ScreenCursor(Cursor));
}

// The limits are those of the clicks in the mouse up handler: minus alone where a left click
// cannot zoom in further, plus alone at the lower end.
void TCADPctConfirm::UpdatePictureCursor() {
    if (Scale() >= std::max(FitScale(), MaxZoom()))
        pictureCursor_ = lcMinus;
    else if (CompareDbl(1, Scale(), std::min(FitScale(), 0.25)) != 0)
        pictureCursor_ = lcPlusMinus;
    else
        pictureCursor_ = lcPlus;
    // A cursor set for a drag wins; the loupe returns once screenCursor_ is negative again.
    if (screenCursor_ < 0)
        pbxForeGround->setCursor(platform::qt::ScreenCursor(LoupeCursorNumber(pictureCursor_)));
}

// Drawing in XOR means that a second call with the same direction, point and start_ restores the
// pixels. At matters for direction 1 only; the other symbols sit up and left of start_.
void TCADPctConfirm::DrawFeedback(int Direction, const QPoint& At) {
    const int x = start_.x(), y = start_.y();
    pbxForeGround->DrawOnScreen([&](HDC Dc) {
        SetROP2(Dc, R2_XORPEN);
        // Without a brush, Rectangle leaves the picture inside the frame untouched.
        HGDIOBJ oldBrush = SelectObject(Dc, GetStockObject(NULL_BRUSH));
        HPEN thin = CreatePen(PS_SOLID, 1, kFeedbackInk),
             thick = CreatePen(PS_SOLID, 2, kFeedbackInk);
        HGDIOBJ oldPen = SelectObject(Dc, Direction == 1 ? thin : thick);
        auto line = [Dc](int x0, int y0, int x1, int y1) {
            MoveToEx(Dc, x0, y0, nullptr);
            LineTo(Dc, x1, y1);
        };
        switch (Direction) {
            case 1:
                Rectangle(Dc, x, y, At.x(), At.y());
                break;
            case 0:
                Rectangle(Dc, x - 30, y - 30, x, y);
                // The square has the thick pen, its two diagonals the thin one.
                SelectObject(Dc, thin);
                line(x - 3, y - 3, x - 30, y - 30);
                line(x - 3, y - 29, x - 30, y - 2);
                break;
            case 3:
                Rectangle(Dc, x - 25, y - 25, x, y);
                Rectangle(Dc, x - 20, y - 20, x - 5, y - 5);
                break;
            case 2:
                Rectangle(Dc, x - 20, y - 20, x, y);
                break;
            default:
                break;
        }
        // The old objects go back first, because GDI must not delete a pen that is still selected.
        SelectObject(Dc, oldPen);
        SelectObject(Dc, oldBrush);
        DeleteObject(thin);
        DeleteObject(thick);
    });
    SetScreenCursor(Direction == 1 ? LoupeCursorNumber(lcDrag) : -1);
}

// Repeats the last drawing, so it must run before direction_ or gesturePoint_ change. The flag
// stops a second call from drawing the symbol again.
void TCADPctConfirm::EraseFeedback() {
    if (!feedbackShown_) return;
    DrawFeedback(direction_, gesturePoint_);
    feedbackShown_ = false;
}

void TCADPctConfirm::pbxForeGroundMouseDown(Qt::MouseButton, Qt::MouseButtons Buttons, const QPoint& At) {
    const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
    // Only a press that leaves one of the two buttons down sets the start; the second button of a
    // gesture keeps the first one's point.
    if (left != right) start_ = At;
    mouseDown_ = true;
}

void TCADPctConfirm::pbxForeGroundMouseMove(Qt::MouseButtons Buttons, const QPoint& At) {
    const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
    // Once both buttons were down, the gesture lasts until both are up, so letting go of one does
    // not turn the rest into a pan.
    gesture_ = (left && right) || (gesture_ && (left || right));
    if (left || right) {
        const int direction = GestureDirection(At.x() - start_.x(), At.y() - start_.y());
        EraseFeedback();
        if (gesture_) {
            DrawFeedback(direction, At);
            feedbackShown_ = true;
            gesturePoint_ = At;
            direction_ = direction;
        } else if (panning_ && left && !right && mouseDown_) {
            QScrollBar* horz = ScrollBox->horizontalScrollBar();
            QScrollBar* vert = ScrollBox->verticalScrollBar();
            // start_ stays fixed because At is relative to the paint box, which moves with the
            // scrolling. From 100 to 80 scrolls by 20.
            horz->setValue(horz->value() + start_.x() - At.x());
            vert->setValue(vert->value() + start_.y() - At.y());
        } else if (left != right && !panning_) {
            // The move that passes the threshold only sets the flag; scrolling begins with the
            // next one. A right drag sets it too, which merely keeps its release from counting as
            // a click.
            panning_ = std::abs(At.x() - start_.x()) > kDragThreshold ||
                       std::abs(At.y() - start_.y()) > kDragThreshold;
        }
    }
    if (panning_ && left && !gesture_) SetScreenCursor(LoupeCursorNumber(lcHandDown));
    UpdatePictureCursor();
}

void TCADPctConfirm::pbxForeGroundMouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                    const QPoint& At) {
    EraseFeedback();
    if (!(Buttons & (Qt::LeftButton | Qt::RightButton))) {
        if (gesture_) {
            const int sx = ScrollBox->horizontalScrollBar()->value(),
                      sy = ScrollBox->verticalScrollBar()->value();
            // A gesture released left of or above the visible part, or beyond the picture, is
            // dropped without a command.
            if (sx < At.x() && At.x() < pbxForeGround->width() && sy < At.y() &&
                At.y() < pbxForeGround->height()) {
                switch (direction_) {
                    case 1:
                        ZoomToWindow(start_, At);
                        break;
                    case 2:
                        ZoomBack();
                        break;
                    case 3:
                        FitExtents(false);
                        break;
                    case 0:
                        FitExtents(true);
                        break;
                    default:
                        break;
                }
            }
            direction_ = -1;
        } else if (!panning_ && mouseDown_) {
            SetAnchor(At.x(), At.y());
            SaveView();
            if (Button == Qt::LeftButton && std::max(FitScale(), MaxZoom()) > Scale())
                ZoomInStep();
            else if (Button == Qt::RightButton && Scale() > std::min(FitScale(), 0.25))
                ZoomOutStep();
        }
        // Reads the flags, so it comes before they are cleared.
        if (panning_ || gesture_) SetScreenCursor(-1);
        gesture_ = false;
        mouseDown_ = false;
        panning_ = false;
        SetAnchor(-1, -1);
    }
    UpdatePictureCursor();
}

bool TCADPctConfirm::WheelTurned(int Steps, const QPoint& At) {
    // The wheel is swallowed during a gesture, since a zoom would shift the picture under the
    // feedback.
    if (gesture_) return true;
    for (int i = 0; i < std::abs(Steps); ++i) {
        SetAnchor(At.x(), At.y());
        // Saved on each step, so back undoes only the last one: three steps up from 1 reach 1.728,
        // and back gives 1.44.
        SaveView();
        if (Steps > 0)
            SetZoom(std::min(1.2 * Scale(), MaxZoom()));
        else
            SetZoom(std::max(0.8 * Scale(), 0.25));
    }
    UpdatePictureCursor();
    return true;
}

void TCADPctConfirm::ZoomToWindow(const QPoint& Start, const QPoint& End) {
    if (Scale() >= MaxZoom()) return;
    const int a = std::abs(End.x() - Start.x()), b = std::abs(End.y() - Start.y());
    // A window without width or height does nothing, which also avoids dividing by zero below.
    if (a == 0 || b == 0 || PictureWidth() <= 0 || PictureHeight() <= 0) return;
    const double old = Scale();
    // The side that takes the larger share of the picture decides, so the whole window fits: 80 of
    // 200 beats 100 of 320.
    const bool byWidth =
        static_cast<double>(a) / PictureWidth() >= static_cast<double>(b) / PictureHeight();
    const int boxW = ScrollBox->width(), boxH = ScrollBox->height(), bar = ScrollBarSize();
    auto scaleFor = [&](int Available) {
        return std::min(Available / static_cast<double>(byWidth ? a : b) * old, MaxZoom());
    };
    double scale = scaleFor(byWidth ? boxW : boxH);
    // The other direction gets a scroll bar at that scale: measure again without its room.
    const bool horzBar = boxW < pnlForeGround->width() / old * scale;
    const bool vertBar = boxH < pnlForeGround->height() / old * scale;
    // Only the bar that narrows the deciding direction counts. With a box height of 300, a window
    // height of 80 and scale 1.2 the result is 4.5; a 16 pixel bar makes it 284 / 80 * 1.2 = 4.26.
    if (byWidth && vertBar)
        scale = scaleFor(boxW - bar);
    else if (!byWidth && horzBar)
        scale = scaleFor(boxH - bar);
    SetAnchor(-1, -1);
    SaveView();
    SetZoom(scale);
    if (CompareDbl(2, Scale(), old) != 0) undo_ = saved_;
    // Uses the scale actually reached, not the one asked for, to carry the window's middle over to
    // the new size.
    const double ratio = Scale() / old;
    if (HorzBarShown())
        ScrollBox->horizontalScrollBar()->setValue(
            Round((Start.x() + End.x()) / 2.0 * ratio - ViewWidth() / 2.0 + pnlForeGround->x()));
    if (VertBarShown())
        ScrollBox->verticalScrollBar()->setValue(
            Round((Start.y() + End.y()) / 2.0 * ratio - ViewHeight() / 2.0 + pnlForeGround->y()));
}

void TCADPctConfirm::ZoomBack() {
    SaveView();
    const TZoomUndoBuffer target = undo_;
    restoring_ = true;
    SetZoom(target.Scale);
    // The scroll positions follow the zoom, because a scroll bar clamps values to its current
    // range.
    ScrollBox->horizontalScrollBar()->setValue(target.ScrollX);
    ScrollBox->verticalScrollBar()->setValue(target.ScrollY);
    restoring_ = false;
    // The view just left becomes the next target, so repeated back gestures alternate, say between
    // 1.2 and 1.44.
    undo_ = saved_;
}

void TCADPctConfirm::FitExtents(bool Paper) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto& extents = Picture().DrawingExtents;
    const auto& toClient = Picture().CadToClient;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // The chain stops at the first failure: no drawing functions, no extents, reversed x values,
    // or a corner that cannot be converted.
    const bool found = extents && toClient && extents(Paper, x0, y0, x1, y1) && x0 - x1 < 0.01 &&
                       toClient(x0, y0, c0, r0) && toClient(x1, y1, c1, r1);
    const double old = Scale();
    // Dividing by the current scale gives sizes at scale 1.
    const double left = c0 / old, top = r0 / old, right = c1 / old, bottom = r1 / old;
    // Absolute, as client rows grow downwards: a lower edge at 1000 and an upper one at 406 give
    // 594.
    const double width = std::abs(right - left), height = std::abs(bottom - top);
    // Extents of no size (a drawing without elements) fit the window as well, rather
    // than asking for an endless zoom.
    if (!found || old <= 0 || (width <= 0 && height <= 0)) {
        SaveView();
        SetZoom(0);
        return;
    }
    zoom_ = 0;
    SaveView();
    // The room is the client area, which a shown bar already narrows; a hidden one may
    // appear at the new scale, so its room is kept free too.
    const int bar = ScrollBarSize();
    const double availW = ViewWidth() - (VertBarShown() ? 0 : bar);
    const double availH = ViewHeight() - (HorzBarShown() ? 0 : bar);
    // The tighter direction decides. A side of zero leaves the choice to the other, so the
    // division below never uses it.
    const bool byWidth = height <= 0 || (width > 0 && availW / width < availH / height);
    // The 10 pixels are a margin, about 5 on each side once centred: 784 available for a width of
    // 840 gives 774 / 840, about 0.92.
    SetZoom(byWidth ? (availW - 10) / width : (availH - 10) / height);
    if (HorzBarShown())
        ScrollBox->horizontalScrollBar()->setValue(
            Round((left + right) / 2 * Scale() - ViewWidth() / 2.0 + pnlForeGround->x()));
    if (VertBarShown())
        ScrollBox->verticalScrollBar()->setValue(
            Round((top + bottom) / 2 * Scale() - ViewHeight() / 2.0 + pnlForeGround->y()));
}
