// Qt's drag events on a window's widget reach the drop target registered for the window.
#include "platform/qt/drop_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragLeaveEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QWidget>

#include "platform/mfc/drag_view_testing.h"
#include "platform/qt/drop_window_testing.h"

namespace {

using mfc_testing::DragView;

using qt_testing::DragEnter;
using qt_testing::DragMove;

// A view's window and its widget, 400 x 200, with the target registered when asked; the
// drag carries a text.
struct Window {
    // Each test declares its DropWindow after this object, so the binding is destroyed first,
    // while the view, target, widget and MIME data still exist.
    explicit Window(bool registered) {
        view.Create(nullptr, "view");
        if (registered) target.Register(&view);
        widget.resize(400, 200);
        mime.setText("words");
    }
    DragView view;
    COleDropTarget target;
    QWidget widget;
    QMimeData mime;
};

TEST(DropWindow, AWindowWithoutATargetRefusesTheDrag) {
    Window w(false);
    platform::qt::DropWindow bound(&w.widget, &w.view);
    // The widget takes drags even without a target, since the target is looked up only when a drag
    // enters. The refusal comes from the enter event.
    EXPECT_TRUE(w.widget.acceptDrops());
    EXPECT_FALSE(DragEnter(w.widget, w.mime, QPoint(50, 50)).first);
    EXPECT_TRUE(w.view.calls.empty());
}

// Walks one binding through enter, moves with changing answers, a drop and a second drag that
// leaves. The inner block ends the binding before the widget's setting is checked.
TEST(DropWindow, TheDragReachesTheViewAndItsAnswerIsTheDropAction) {
    Window w(true);
    {
        platform::qt::DropWindow bound(&w.widget, &w.view);
        w.view.answer = DROPEFFECT_COPY;
        // DragEnter sends the enter and a move at the same point; one "enter" in the view's calls
        // shows that the move did not ask again.
        EXPECT_EQ(DragEnter(w.widget, w.mime, QPoint(50, 60), Qt::ControlModifier), std::make_pair(true, Qt::CopyAction));
        EXPECT_EQ(w.view.calls, std::vector<std::string>{"enter"}) << "the move after the enter takes its answer";
        EXPECT_EQ(w.view.keys, MK_LBUTTON | MK_CONTROL);
        EXPECT_EQ(w.view.point.x, 50);
        EXPECT_EQ(w.view.point.y, 60);
        std::string text;
        ASSERT_TRUE(w.view.data->GetData("text/plain", &text));
        EXPECT_EQ(text, "words");
        // A source that offers copy alone gets copy for a move.
        w.view.answer = DROPEFFECT_MOVE;
        EXPECT_EQ(DragMove(w.widget, w.mime, QPoint(70, 60), Qt::ShiftModifier, Qt::CopyAction),
                  std::make_pair(true, Qt::CopyAction));
        EXPECT_EQ(w.view.keys, MK_LBUTTON | MK_SHIFT);
        w.view.answer = DROPEFFECT_NONE;
        // The refusal applies to this move only: the drag stays open, and the next move is
        // accepted again with another answer.
        EXPECT_FALSE(DragMove(w.widget, w.mime, QPoint(80, 60)).first);
        w.view.answer = DROPEFFECT_LINK;
        EXPECT_EQ(DragMove(w.widget, w.mime, QPoint(90, 60), Qt::ControlModifier | Qt::ShiftModifier),
                  std::make_pair(true, Qt::LinkAction));
        // The drop event itself carries no keys and offers all three actions, so LinkAction can
        // only come from the answer stored at the last move.
        EXPECT_EQ(qt_testing::Drop(w.widget, w.mime, QPoint(91, 61)), std::make_pair(true, Qt::LinkAction));
        // 4 is the value of DROPEFFECT_LINK.
        EXPECT_EQ(w.view.calls.back(), "drop 4");
        EXPECT_EQ(w.view.point.x, 91);

        // The drop has released the first drag, so a new enter starts from a clear state.
        DragEnter(w.widget, w.mime, QPoint(50, 50));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&w.widget, &leave);
        EXPECT_EQ(w.view.calls.back(), "leave");
    }
    EXPECT_FALSE(w.widget.acceptDrops()) << "as it was before the binding";
}

TEST(DropWindow, TheViewScrollsWhileTheCursorRestsInItsBand) {
    Window w(true);
    platform::qt::DropWindow bound(&w.widget, &w.view);
    w.view.canScroll = true;
    // y = 195 is 5 pixels above the bottom edge of the 200 pixel high widget.
    EXPECT_EQ(DragEnter(w.widget, w.mime, QPoint(200, 195)), std::make_pair(true, Qt::MoveAction));
    QElapsedTimer clock;
    clock.start();
    while (w.view.scrolled.size() < 2 && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_GE(w.view.scrolled.size(), 2u) << "scrolled without a move";
    EXPECT_EQ(w.view.scrolled[0].cx, 0);
    EXPECT_EQ(w.view.scrolled[0].cy, 1);
    // Out of the band the scrolling stops.
    DragMove(w.widget, w.mime, QPoint(200, 100));
    const std::size_t scrolled = w.view.scrolled.size();
    clock.restart();
    while (clock.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(w.view.scrolled.size(), scrolled);
    EXPECT_EQ(w.view.calls.back(), "enter");
}

}  // namespace
