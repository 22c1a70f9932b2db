/*
 * Drives the canvas view mostly without a window: the tests call its mouse, resize and paint
 * methods directly and compare the transform, the view history and the order of the callbacks.
 * Where pixels matter the view draws into a DIB, and two tests go through TWexCanvasWidget with Qt
 * events. A two-button gesture is replayed as a press, a second press with both button bits, a
 * move and two releases, because the view takes the changed button and the held buttons
 * separately. The container is declared before its views, so it is destroyed after them; a view
 * keeps a reference to it.
 */
#include "cad/wexformat/model/view/wex_canvas_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "cad/wexformat/model/view/wex_canvas_widget.h"
#include "cad/wexformat/model/wex_math.h"
#include "platform/gdi/dib_dc_testing.h"

namespace tallis {
namespace {

using platform::gdi::testing::DibDc;

// The fit takes the smaller of the two ratios and centres the sheet along the other axis. 400 x
// 100 gives min(400 / 297, 100 / 210.01) = 0.476, so there is slack at the left and right; 297 x
// 1000 gives min(1, 4.76) = 1, so the slack is above and below.
TEST(WexCanvasView, FitsTheSheetByTheControlsShape) {
    TWexCanvas c;  // A4, 297 mm wide
    TWexCanvasView wide(c, 400, 100);
    const double sheetHeight = 297 / std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(wide.Zoom(), 100 / sheetHeight);
    EXPECT_NEAR((wide.Left() + wide.Right()) / 2, 297 / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(wide.Bottom(), 0);
    TWexCanvasView tall(c, 297, 1000);
    EXPECT_DOUBLE_EQ(tall.Zoom(), 1);
    EXPECT_DOUBLE_EQ(tall.Left(), 0);
    EXPECT_NEAR((tall.Bottom() + tall.Top()) / 2, sheetHeight / 2, 1e-9);
    EXPECT_DOUBLE_EQ(tall.PixelToPaperX(10), 10);
    // Pixel rows run down and paper Y runs up, so row 1000, the control's height, is the paper's
    // Bottom.
    EXPECT_DOUBLE_EQ(tall.PixelToPaperY(1000), tall.Bottom());
    // At zoom 1 a length of 2.6 mm is rounded to 3 pixels; cutting it off would give 2.
    EXPECT_EQ(tall.PaperToPixels(2.6), 3);
    // A caption takes 17 pixels of the drawing's height.
    tall.Caption = "図面";
    EXPECT_EQ(tall.DrawingHeight(), 983);
}

TEST(WexCanvasView, ANewPaperFitsEveryViewOfTheDrawingAgain) {
    TWexCanvas c;  // A4
    TWexCanvasView tall(c, 297, 1000);
    {
        // This view dies before the paper changes. The container must have dropped its address by
        // then, or SetPaperSize would reach a destroyed object.
        TWexCanvasView gone(c, 100, 100);
    }
    TWexCanvasView wide(c, 400, 100);
    c.SetPaperSize(A3);
    // The tall view is still bound by its width, 297 / 420 = 0.707, and the wide one by its
    // height, 100 / 296.98 = 0.337.
    EXPECT_DOUBLE_EQ(tall.Zoom(), 297.0 / 420);
    EXPECT_DOUBLE_EQ(tall.Left(), 0);
    EXPECT_NEAR((tall.Bottom() + tall.Top()) / 2, 420 / std::sqrt(2.0) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(wide.Zoom(), 100 / (420 / std::sqrt(2.0)));
    EXPECT_NEAR((wide.Left() + wide.Right()) / 2, 420 / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(c.DrawingExtent, 420 * 6);
}

TEST(WexCanvasView, GesturesZoomStepAndFit) {
    TWexCanvas c;
    TWexCanvasView v(c, 297, 210);
    std::vector<std::string> events;
    v.OnBeforeZoom = [&](TWexCanvasView*) { events.push_back("before"); };
    v.OnZoomIn = [&](TWexCanvasView*, int, int) { events.push_back("in"); };
    v.OnZoomOut = [&](TWexCanvasView*, int, int) { events.push_back("out"); };
    v.OnNonZoom = [&](TWexCanvasView*, int, int) { events.push_back("fit"); };
    v.OnMouseDown = [&](TWexCanvasView*, int, int, int) { events.push_back("down"); };
    const double fitted = v.Zoom();
    // Replays a whole gesture and returns the state read while both buttons are still held, before
    // the releases act on it.
    auto gesture = [&](int x0, int y0, int x1, int y1) {
        v.MouseDown(kLeftButton, kLeftButton, x0, y0);
        v.MouseDown(kRightButton, kLeftButton | kRightButton, x0, y0);
        v.MouseMove(kLeftButton | kRightButton, x1, y1);
        const TGestureState s = v.GestureState();
        v.MouseUp(kRightButton, kLeftButton, x1, y1);
        v.MouseUp(kLeftButton, 0, x1, y1);
        return s;
    };
    // Down-right: zoom to the rectangle, wider than high: by the width.
    EXPECT_EQ(gesture(50, 50, 149, 80), TGestureState::ZoomRect);
    // The rectangle is 99 x 30 pixels, a ratio of 3.3 against the control's 1.41, so the width
    // decides: 297 / 99 = 3 times the zoom.
    EXPECT_NEAR(v.Zoom(), fitted * 297 / 99, 1e-9);
    // The press that completes the pair starts the gesture and is not reported, so there is one
    // "down" for two presses.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "before", "in"}));
    EXPECT_EQ(v.HistoryCount(), 2);
    events.clear();
    // The direction of the drag picks the action: down-left goes back, up-left goes forward and
    // up-right fits the sheet.
    EXPECT_EQ(gesture(100, 100, 80, 130), TGestureState::PreviousView);
    EXPECT_DOUBLE_EQ(v.Zoom(), fitted);
    EXPECT_EQ(gesture(100, 100, 80, 70), TGestureState::NextView);
    EXPECT_NEAR(v.Zoom(), fitted * 297 / 99, 1e-9);
    EXPECT_EQ(gesture(100, 100, 130, 70), TGestureState::WholeSheet);
    EXPECT_DOUBLE_EQ(v.Zoom(), fitted);
    // Both history steps are reported through OnZoomOut, even the forward one that enlarges; only
    // the whole sheet uses OnNonZoom.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "before", "out", "down", "before", "out", "down", "before", "fit"}));
    // A release inside the square pans to the release point and pushes one view.
    const int before = v.HistoryCount();
    // Taken before the gesture, because the pan changes the transform that turns pixel (115, 60)
    // into a paper point.
    const double x = v.PixelToPaperX(115), y = v.PixelToPaperY(60);
    EXPECT_EQ(gesture(110, 60, 115, 60), TGestureState::None);
    EXPECT_EQ(v.HistoryCount(), before + 1);
    EXPECT_NEAR((v.Left() + v.Right()) / 2, x, 1e-9);
    EXPECT_NEAR((v.Bottom() + v.Top()) / 2, y, 1e-9);
}

TEST(WexCanvasView, HistoryKeepsTheLastTenViews) {
    TWexCanvas c;
    TWexCanvasView v(c, 297, 210);
    std::vector<double> zooms;
    for (int i = 0; i < 11; ++i) {
        // Sets the press point, which ZoomToRect uses as the rectangle's first corner.
        v.MouseDown(kLeftButton, kLeftButton | kRightButton, 0, 0);
        v.ZoomToRect(200, 100, false);
        // ZoomToRect does not record the view itself, so the loop pushes each one by hand.
        v.PushView();
        zooms.push_back(v.Zoom());
    }
    EXPECT_EQ(v.HistoryCount(), 10);
    int steps = 0;
    while (v.PreviousView()) ++steps;
    // Eleven pushes into ten places drop zooms[0]. The index stands on zooms[10], and nine steps
    // back reach zooms[1], the oldest one kept.
    EXPECT_EQ(steps, 9);
    EXPECT_DOUBLE_EQ(v.Zoom(), zooms[1]);
    EXPECT_FALSE(v.PreviousView());
    EXPECT_TRUE(v.NextView());
    EXPECT_DOUBLE_EQ(v.Zoom(), zooms[2]);
    // Magnification is cut at 100000.
    for (int i = 0; i < 30; ++i) v.ZoomToRect(1, 1, true);
    // Each 1-pixel rectangle asks for 297 times the zoom, so thirty of them run far past the limit
    // and must stop exactly on it.
    EXPECT_NEAR(v.Magnification(), 100000, 1e-6);
}

TEST(WexCanvasView, ResizeKeepsAZoomedViewsCentreAndFitsAFittedOneAgain) {
    TWexCanvas c;
    TWexCanvasView v(c, 297, 210);
    int resized = 0;
    v.OnResize = [&](TWexCanvasView*) { ++resized; };
    // The height is 421 so that the width decides: 594 / 297 = 2 is less than 421 / 210.01 =
    // 2.005. With 420 the height ratio would fall just below 2.
    v.Resize(594, 421);
    EXPECT_DOUBLE_EQ(v.Zoom(), 2);  // fitted again, by the width
    v.MouseDown(kLeftButton, kLeftButton | kRightButton, 100, 100);
    // Makes this a zoomed view instead of a fitted one, which switches Resize to keeping the
    // centre.
    v.ZoomToRect(200, 150, false);
    const double zoom = v.Zoom();
    const double cx = (v.Left() + v.Right()) / 2, cy = (v.Bottom() + v.Top()) / 2;
    v.Resize(297, 420);  // half the width: half the zoom, the same centre
    EXPECT_DOUBLE_EQ(v.Zoom(), zoom / 2);
    EXPECT_NEAR((v.Left() + v.Right()) / 2, cx, 1e-9);
    EXPECT_NEAR((v.Bottom() + v.Top()) / 2, cy, 1e-9);
    EXPECT_EQ(resized, 2);
}

// Each pen's index selects its width, and the line width mode says how. Mode 0 draws all pens 1
// pixel wide, mode 2 gives the index less 2 (9 gives 7), mode 3 grows with the magnification from
// index 3 upwards, and mode 1 scales a width table by the zoom.
TEST(WexCanvasView, PenPixelWidthsByMode) {
    TWexCanvas c;
    c.PenWidthIndex = {3, 4, 5, 3, 9, 3, 3};
    TWexCanvasView v(c, 297, 210);  // 1 pixel a millimetre
    struct Case {
        std::uint8_t mode;
        std::array<int, 7> widths;
    };
    const double m = v.Magnification();
    // Here d is the index less 3, so index 3 stays at 1 pixel and index 9 takes d = 6.
    const auto mode3 = [&](int d) { return static_cast<int>(std::lround(m / 4 * d)) + 1; };
    for (const Case& k : {Case{0, {1, 1, 1, 1, 1, 1, 1}}, Case{2, {1, 2, 3, 1, 7, 1, 1}},
                          Case{3, {1, mode3(1), mode3(2), 1, mode3(6), 1, 1}}}) {
        c.SetLineWidthMode(k.mode);
        EXPECT_EQ(v.ComputePenPixelWidths(), k.widths) << int(k.mode);
    }
    c.SetLineWidthMode(1);
    v.MouseDown(kLeftButton, kLeftButton | kRightButton, 0, 0);
    // The division is between integers, so the rectangle is 29 pixels wide and the zoom grows 297
    // / 29 = 10.24 times.
    v.ZoomToRect(297 / 10, 10, true);  // 10 pixels a millimetre
    const auto w = v.ComputePenPixelWidths();
    // The table starts at zero, so index 3 reads entry 2 and index 9 reads entry 8.
    EXPECT_EQ(w[0], static_cast<int>(std::lround(kPenLineWidths[2] * v.Zoom())));
    EXPECT_EQ(w[4], static_cast<int>(std::lround(kPenLineWidths[8] * v.Zoom())));
    for (int i = 0; i < 3; ++i) v.ZoomToRect(1, 1, true);
    // At this zoom the scaled widths must still be held to the upper limit of 50 pixels.
    for (int p : v.ComputePenPixelWidths()) EXPECT_LE(p, 50);
}

// Drawing the same shape twice with XOR restores the pixels below it, so the count of white pixels
// shows whether the feedback was fully erased.
TEST(WexCanvasView, XorFeedbackIsDrawnAndErased) {
    TWexCanvas c;
    TWexCanvasView v(c, 200, 150);
    DibDc dc(200, 150);
    v.Paint(dc.dc);
    const int white = dc.Count(0xFFFFFF);
    v.SetFeedbackDC(dc.dc);
    v.MouseDown(kLeftButton, kLeftButton, 50, 50);
    v.MouseDown(kRightButton, kLeftButton | kRightButton, 50, 50);
    v.MouseMove(kLeftButton | kRightButton, 90, 80);  // the rectangle
    EXPECT_LT(dc.Count(0xFFFFFF), white);
    // The pointer's pixel is the rectangle's corner: white XOR 0x808000 is 0x7F7FFF.
    EXPECT_EQ(dc.At(90, 80), 0xFFFFFF ^ TWexCanvasView::kGlyphColor);
    // From (50, 50) this is up and to the left, so the state changes and the old rectangle has to
    // be erased before the new glyph is drawn.
    v.MouseMove(kLeftButton | kRightButton, 20, 20);  // now the forward arrow
    EXPECT_EQ(dc.At(90, 80), 0xFFFFFFu);
    v.MouseMove(kLeftButton | kRightButton, 52, 52);  // back inside the square: nothing
    EXPECT_EQ(dc.Count(0xFFFFFF), white);
    v.MouseUp(kRightButton, kLeftButton, 52, 52);
    v.MouseUp(kLeftButton, 0, 52, 52);
    v.CrossHair = true;
    v.MouseMove(0, 30, 40);
    // The crosshair's horizontal line crosses the control at the pointer's row, so (100, 40) is
    // tinted although the pointer is at x = 30.
    EXPECT_EQ(dc.At(100, 40), 0xFFFFFF ^ TWexCanvasView::kGlyphColor);
    v.MouseMove(0, 31, 41);
    EXPECT_EQ(dc.At(100, 40), 0xFFFFFFu);
    EXPECT_EQ(dc.At(100, 41), 0xFFFFFF ^ TWexCanvasView::kGlyphColor);
    int left = 0;
    v.OnMouseLeave = [&](TWexCanvasView*) { ++left; };
    v.MouseLeave();  // the crosshair goes with the pointer
    EXPECT_EQ(dc.Count(0xFFFFFF), white);
    EXPECT_EQ(left, 1);
}

TEST(WexCanvasView, PaintFillsFramesAndTellsOfNewZooms) {
    TWexCanvas c;
    TWexCanvasView v(c, 120, 80);
    v.Caption = "x";
    v.Color = 0x00FFFF;
    v.FrameRect = true;
    std::vector<bool> rezooms;
    v.OnWexPaint = [&](TWexCanvasView*, bool ReZoom) { rezooms.push_back(ReZoom); };
    DibDc dc(120, 80, 32, 0);
    v.Paint(dc.dc);
    v.Paint(dc.dc);
    v.MouseDown(kLeftButton, kLeftButton | kRightButton, 0, 0);
    v.ZoomToRect(60, 20, true);
    v.Paint(dc.dc);
    // The flag compares the zoom with that of the last paint. The first paint has none to match,
    // the second repeats it, and the 60-pixel rectangle on a width of 120 doubles it.
    EXPECT_EQ(rezooms, (std::vector<bool>{true, false, true}));
    // Row 10 lies inside the 17-pixel caption bar, row 50 in the drawing area, and column 0 on the
    // frame.
    EXPECT_EQ(dc.At(60, 10), v.CaptionBkColor);
    EXPECT_EQ(dc.At(60, 50), 0x00FFFFu);
    EXPECT_EQ(dc.At(0, 50), v.FrameColor);
    v.PaintSuspended = true;
    v.Paint(dc.dc);
    EXPECT_EQ(rezooms.size(), 3u);
    v.VTextAlign = taVCenter;
    v.HTextAlign = taHCenter;
    // TA_CENTER centres text only horizontally, so vertical centring is given as TA_TOP.
    EXPECT_EQ(v.TextAlignFlags(), static_cast<UINT>(TA_TOP | TA_CENTER));
}

TEST(WexCanvasView, WidgetShowsTheViewOffscreen) {
    TWexCanvas c;
    TWexCanvasWidget w(c);
    w.resize(300, 200);
    w.show();
    QApplication::processEvents();
    std::vector<bool> painted;
    w.View().OnWexPaint = [&](TWexCanvasView*, bool ReZoom) { painted.push_back(ReZoom); };
    // repaint() runs paintEvent at once, so the handler set just above has been called when the
    // next line checks it.
    w.repaint();
    EXPECT_FALSE(painted.empty());
    EXPECT_EQ(w.View().Width(), 300);
    const double fitted = w.View().Zoom();
    // Qt's buttons() holds the state after the event, which is what the view expects: a press
    // includes its own button and a release leaves it out.
    QMouseEvent first(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &first);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, {});
    QApplication::sendEvent(&w, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 80), QPointF(120, 80), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, {});
    QApplication::sendEvent(&w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(120, 80), QPointF(120, 80), Qt::RightButton,
                        Qt::LeftButton, {});
    QApplication::sendEvent(&w, &release);
    QMouseEvent last(QEvent::MouseButtonRelease, QPointF(120, 80), QPointF(120, 80), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&w, &last);
    EXPECT_GT(w.View().Zoom(), fitted);
}

TEST(WexCanvasView, WidgetTellsItsCreationOnceAndPassesItsParentsColour) {
    TWexCanvas c;
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(palette);
    // The parent owns the widget and deletes it, which happens before the container declared above
    // it goes.
    auto* w = new TWexCanvasWidget(c, &parent);
    w->View().ParentColor = true;
    int created = 0;
    w->View().OnCreate = [&](TWexCanvasView*) { ++created; };
    parent.resize(200, 100);
    parent.show();
    QApplication::processEvents();
    // Hiding and showing again sends a second show event, which must not report the creation
    // again.
    w->hide();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(created, 1);
    // ParentColor was set after construction, so the colour arrives with the first show.
    EXPECT_EQ(w->View().Color, static_cast<COLORREF>(RGB(10, 20, 30)));
}

TEST(WexCanvasView, AutomaticDragStartsOnALeftPressAndDropsWhereAccepted) {
    TWexCanvas c;
    TWexCanvasView v(c, 297, 210);
    v.DragMode = dmAutomatic;
    std::vector<std::string> events;
    bool accept = false;
    v.OnMouseDown = [&](TWexCanvasView*, int, int, int) { events.push_back("down"); };
    v.OnStartDrag = [&](TWexCanvasView*) { events.push_back("start"); };
    v.OnDragOver = [&](TWexCanvasView*, TWexCanvasView* Source, int X, int, bool& Accept) {
        EXPECT_EQ(Source, &v);
        // The first move, at x = 50, is refused even in the accepting case; the answer to the last
        // move decides the drop.
        Accept = accept && X > 100;
        events.push_back("over");
    };
    v.OnDragDrop = [&](TWexCanvasView*, TWexCanvasView*, int X, int Y) {
        events.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
    };
    v.OnEndDrag = [&](TWexCanvasView*, TWexCanvasView* Target, int, int) {
        events.push_back(Target == &v ? "end on view" : "end nowhere");
    };
    struct Case {
        bool accept;
        std::vector<std::string> events;
    };
    // The press that starts an automatic drag is not reported as "down". A refused drag still ends
    // with OnEndDrag, but without a drop or a target.
    const Case cases[] = {{true, {"start", "over", "over", "drop 150,20", "end on view"}},
                          {false, {"start", "over", "over", "end nowhere"}}};
    for (const Case& c2 : cases) {
        events.clear();
        accept = c2.accept;
        v.MouseDown(kLeftButton, kLeftButton, 10, 10);
        EXPECT_TRUE(v.Dragging());
        v.MouseMove(kLeftButton, 50, 20);
        v.MouseMove(kLeftButton, 150, 20);
        v.MouseUp(kLeftButton, 0, 150, 20);
        EXPECT_FALSE(v.Dragging());
        EXPECT_EQ(events, c2.events);
    }
    // By hand: the right button does not drag.
    events.clear();
    v.MouseDown(kRightButton, kRightButton, 10, 10);
    EXPECT_FALSE(v.Dragging());
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST(WexCanvasView, ClicksPopupMenuAndDisabledViews) {
    TWexCanvas c;
    TWexCanvasView v(c, 297, 210);
    std::vector<std::string> events;
    v.OnClick = [&](TWexCanvasView*) { events.push_back("click"); };
    v.PopupMenu = [&](TWexCanvasView*, int X, int Y) {
        events.push_back("popup " + std::to_string(X) + "," + std::to_string(Y));
    };
    v.MouseDown(kLeftButton, kLeftButton, 5, 5);
    v.MouseUp(kLeftButton, 0, 6, 6);
    v.MouseDown(kRightButton, kRightButton, 30, 40);
    v.MouseUp(kRightButton, 0, 30, 40);
    // Released outside the control: neither.
    v.MouseDown(kLeftButton, kLeftButton, 5, 5);
    // The control is 297 pixels wide, so x = 400 lies outside it.
    v.MouseUp(kLeftButton, 0, 400, 5);
    // A two-button gesture is neither a click nor a popup.
    v.MouseDown(kLeftButton, kLeftButton, 50, 50);
    v.MouseDown(kRightButton, kLeftButton | kRightButton, 50, 50);
    v.MouseUp(kRightButton, kLeftButton, 50, 50);
    v.MouseUp(kLeftButton, 0, 50, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "popup 30,40"}));
    events.clear();
    v.Enabled = false;
    // On an enabled view the gesture below would pan and push a view, so an unchanged count shows
    // that it was ignored.
    const int history = v.HistoryCount();
    v.MouseDown(kLeftButton, kLeftButton, 5, 5);
    v.MouseUp(kLeftButton, 0, 5, 5);
    v.MouseDown(kLeftButton, kLeftButton, 50, 50);
    v.MouseDown(kRightButton, kLeftButton | kRightButton, 50, 50);
    v.MouseUp(kRightButton, kLeftButton, 50, 50);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(v.HistoryCount(), history);
}

TEST(WexCanvasView, ParentPropertiesFollowTheParentOnlyWhileSet) {
    TWexCanvas c;
    TWexCanvasView v(c, 100, 100);
    v.Color = 0x112233;
    v.ParentChanged(0xABCDEF, "親", true);
    EXPECT_EQ(v.Color, 0x112233u);  // ParentColor is off by default
    EXPECT_EQ(v.FontName, "親");
    EXPECT_TRUE(v.ShowHint);
    // All three switches are now reversed, so the second call may change the colour but not the
    // font or the hints.
    v.ParentColor = true;
    v.ParentFont = false;
    v.ParentShowHint = false;
    v.ParentChanged(0x445566, "別", false);
    EXPECT_EQ(v.Color, 0x445566u);
    EXPECT_EQ(v.FontName, "親");
    EXPECT_TRUE(v.ShowHint);
}

TEST(WexCanvasView, SurveyWindowIsTakenFromTheCurrentGroupsSurveyOrigin) {
    TWexCanvas c;
    c.GetSurveySetting(2).PaperOrigin = TCood{100, 50, 0};
    TWexCanvasView v(c, 297, 210);
    c.CurrentGroup = 2;
    // The window is worked out here, not when CurrentGroup is set: 10 - 100 = -90 and 20 - 50 =
    // -30. Going back to group 0, whose origin is zero, therefore needs another call.
    v.SetViewOrigin(10, 20);
    EXPECT_DOUBLE_EQ(v.SurveyWindow().Left, -90);
    EXPECT_DOUBLE_EQ(v.SurveyWindow().Bottom, -30);
    EXPECT_DOUBLE_EQ(v.SurveyWindow().Right, v.Right() - 100);
    EXPECT_DOUBLE_EQ(v.SurveyWindow().Top, v.Top() - 50);
    c.CurrentGroup = 0;
    v.SetViewOrigin(10, 20);
    EXPECT_DOUBLE_EQ(v.SurveyWindow().Left, 10);
}

// The second Paint must return before OnWexPaint, so the count stays at 1.
TEST(WexCanvasView, InvisibleViewsPaintNothing) {
    TWexCanvas c;
    TWexCanvasView v(c, 40, 30);
    int paints = 0;
    v.OnWexPaint = [&](TWexCanvasView*, bool) { ++paints; };
    DibDc dc(40, 30);
    v.Paint(dc.dc);
    v.Visible = false;
    v.Paint(dc.dc);
    EXPECT_EQ(paints, 1);
}

}  // namespace
}  // namespace tallis
