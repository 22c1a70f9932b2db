// The item tracker dragged with synthetic Qt mouse and key events on an offscreen widget
// that stands for the host view: hit codes, handle resizing with and without the ratio,
// the minimum size, cancelling, and the blue hatch of an open item.
#include "cad/ole/container/rect_item_tracker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "cad/ole/container/qo_cntr_item_undo.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/mfc/qt/qt_track_source.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;

// Track does not return until the drag ends, so a test first queues the whole gesture, up to the
// release or the cancelling event, and only then calls Drag, which consumes the queue.
class Tracking : public ::testing::Test {
protected:
    Tracking() {
        widget.resize(400, 200);
        source.Bind(&widget, host.view);
    }
    void Post(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButton button = Qt::NoButton) {
        // A Qt release event no longer lists the released button among those held. In every other
        // event the left button counts as down, also while the right one is pressed, because the
        // drag is still going on.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        // The event queue takes ownership of the event and deletes it after delivery, so it has to
        // come from the heap.
        QApplication::postEvent(&widget, new QMouseEvent(type, QPointF(x, y), QPointF(x, y), button, held, modifiers));
    }
    void Move(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Post(QEvent::MouseMove, x, y, modifiers);
    }
    void Release(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Post(QEvent::MouseButtonRelease, x, y, modifiers, Qt::LeftButton);
    }
    void Key(QEvent::Type type, int key) {
        QApplication::postEvent(&widget, new QKeyEvent(type, key, Qt::NoModifier));
    }
    bool Drag(CRectItemTracker& tracker, POINT from) { return tracker.Track(host.view, from); }

    // The source is bound to both the widget and the host's view, so it is declared after them and
    // destroyed before them.
    Host host;
    QWidget widget;
    platform::mfc::QtTrackMessageSource source;
    CRectItemTracker tracker{0};
    const RECT start{20, 20, 120, 70};
};

// Compares the edges as stored, without ordering them, so a turned-over rectangle does not equal
// the upright one that covers the same pixels.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Tracking, HandlesAreHitWhereTheyStand) {
    tracker.m_rect = start;
    tracker.m_nStyle = CRectTracker::resizeInside | CRectTracker::solidLine;
    // The points lie one or two pixels inside the edges, within the handles of six pixels. The
    // right and bottom edges are exclusive, so (120, 70) is already outside.
    const struct {
        POINT at;
        int hit;
    } cases[] = {
        {{21, 21}, CRectTracker::hitTopLeft},    {{118, 21}, CRectTracker::hitTopRight},
        {{118, 68}, CRectTracker::hitBottomRight}, {{21, 68}, CRectTracker::hitBottomLeft},
        {{70, 21}, CRectTracker::hitTop},        {{118, 45}, CRectTracker::hitRight},
        {{70, 68}, CRectTracker::hitBottom},     {{21, 45}, CRectTracker::hitLeft},
        {{70, 45}, CRectTracker::hitMiddle},     {{5, 5}, CRectTracker::hitNothing},
        {{120, 70}, CRectTracker::hitNothing},
    };
    for (const auto& c : cases) EXPECT_EQ(tracker.HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
    // An inverted rectangle names the handle where it shows.
    tracker.m_rect = {120, 20, 20, 70};
    // Here the field left is 120 and right is 20, yet the point at the visible top left reports
    // top right: a drag from there moves the field right, which is the edge that shows at 20.
    EXPECT_EQ(tracker.HitTest(POINT{21, 21}), CRectTracker::hitTopRight);
    // Without resize styles only the inside is hit.
    tracker.m_rect = start;
    tracker.m_nStyle = CRectTracker::solidLine;
    EXPECT_EQ(tracker.HitTest(POINT{21, 21}), CRectTracker::hitMiddle);
    // No event is queued, so Track has to return at the missed hit, before it starts to wait for
    // the mouse.
    EXPECT_FALSE(Drag(tracker, POINT{5, 5}));
}

TEST_F(Tracking, HandlesAreAtLeastSixPixels) {
    EXPECT_EQ(tracker.m_nHandleSize, 6);
    EXPECT_EQ(tracker.m_sizeMin.cx, 12);
    // The default is shared by all trackers and read at construction: large keeps 8, with a
    // minimum of twice that, although the default is 4 by the time it is checked. Setting 4 also
    // leaves later trackers with a default that the constructor raises to 6.
    CRectTracker::SetDefaultHandleSize(8);
    CRectItemTracker large(0);
    CRectTracker::SetDefaultHandleSize(4);
    EXPECT_EQ(large.m_nHandleSize, 8);
    EXPECT_EQ(large.m_sizeMin.cx, 16);
}

TEST_F(Tracking, DraggingAHandleResizesDownToTheMinimum) {
    struct Case {
        const char* what;
        POINT from, to;
        RECT want;
    };
    // The grab point keeps its distance to the edge: 118 is 2 short of 120, so a drop at 160 puts
    // the right edge at 162. The minimum is 12 x 12 and the edge opposite the handle stays put, so
    // the top dragged past the bottom stops at 70 - 12 = 58, and the corner dragged to (0, 0)
    // stops at 20 + 12 = 32 both ways.
    const Case cases[] = {
        {"bottom right", {118, 68}, {160, 100}, {20, 20, 162, 102}},
        {"left", {21, 45}, {5, 45}, {4, 20, 120, 70}},
        {"top, past the bottom", {70, 21}, {70, 150}, {20, 58, 120, 70}},
        {"bottom right onto the corner", {118, 68}, {0, 0}, {20, 20, 32, 32}},
        {"the inside moves", {70, 45}, {80, 60}, {30, 35, 130, 85}},
    };
    for (const Case& c : cases) {
        // Track writes its result back to m_rect, so each case starts again from the same
        // rectangle.
        tracker.m_rect = start;
        tracker.m_nStyle = CRectTracker::resizeInside;
        Move(c.to.x, c.to.y);
        Release(c.to.x, c.to.y);
        EXPECT_TRUE(Drag(tracker, c.from)) << c.what;
        EXPECT_TRUE(Same(tracker.m_rect, c.want)) << c.what << ": " << tracker.m_rect.left << " "
                                                  << tracker.m_rect.top << " " << tracker.m_rect.right << " "
                                                  << tracker.m_rect.bottom;
        // The mouse capture must be given up when the drag ends, or the view would go on receiving
        // all mouse input.
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

TEST_F(Tracking, AnInvertibleTrackerTurnsOverAndStillKeepsTheMinimum) {
    // The corner moves by the same distance as the mouse. To (0, 0) it lands on 2, 18 pixels
    // beyond the fixed corner at 20, which is enough. To (15, 15) it lands on 17, only 3 beyond,
    // and is pushed out to 20 - 12 = 8. To (25, 30) the width would be 7 and becomes 12, while the
    // height is 12 already.
    const struct {
        POINT to;
        RECT want;
    } cases[] = {
        {{0, 0}, {20, 20, 2, 2}},      // past the other corner: turned over
        {{15, 15}, {20, 20, 8, 8}},    // just past it: the minimum on the turned side
        {{25, 30}, {20, 20, 32, 32}},  // not turned: the minimum as usual
    };
    for (const auto& c : cases) {
        tracker.m_rect = start;
        tracker.m_nStyle = CRectTracker::resizeInside;
        Move(c.to.x, c.to.y);
        Release(c.to.x, c.to.y);
        EXPECT_TRUE(tracker.Track(host.view, POINT{118, 68}, true));
        EXPECT_TRUE(Same(tracker.m_rect, c.want)) << tracker.m_rect.left << " " << tracker.m_rect.top << " "
                                                  << tracker.m_rect.right << " " << tracker.m_rect.bottom;
    }
}

TEST_F(Tracking, ShiftKeepsTheRatioAndTheDefaultModeTurnsItRound) {
    tracker.m_rect = start;
    tracker.m_nStyle = CRectTracker::resizeInside;
    // Shift is given only as a modifier of the mouse events, so this goes through the flags of the
    // mouse message and not through a key event.
    Move(160, 100, Qt::ShiftModifier);
    Release(160, 100, Qt::ShiftModifier);
    ASSERT_TRUE(Drag(tracker, POINT{118, 68}));
    EXPECT_TRUE(Same(tracker.m_rect, RECT{20, 20, 162, 91}));  // 142 / 2

    CRectItemTracker keeping(CRectItemTracker::kKeepAspectDefault);
    keeping.m_rect = start;
    keeping.m_nStyle = CRectTracker::resizeInside;
    Move(160, 100);
    Release(160, 100);
    ASSERT_TRUE(Drag(keeping, POINT{118, 68}));
    EXPECT_TRUE(Same(keeping.m_rect, RECT{20, 20, 162, 91}));
    keeping.m_rect = start;
    // The default bit and Shift cancel each other out, so the height follows the mouse again: 70 +
    // 32 = 102.
    Move(160, 100, Qt::ShiftModifier);
    Release(160, 100, Qt::ShiftModifier);
    ASSERT_TRUE(Drag(keeping, POINT{118, 68}));
    EXPECT_TRUE(Same(keeping.m_rect, RECT{20, 20, 162, 102}));
}

TEST_F(Tracking, PressingShiftSnapsAtOnceAndReleasingItFreesTheNextMove) {
    struct Snapshot : CRectItemTracker {
        using CRectItemTracker::CRectItemTracker;
        // Called after m_rect has taken the new rectangle: the first value seen is 102, not the 70
        // it started with.
        void OnChangedRect(const RECT&) override { seen.push_back(m_rect.bottom); }
        std::vector<int> seen;
    } snap(0);
    snap.m_rect = start;
    snap.m_nStyle = CRectTracker::resizeInside;
    Move(160, 100);
    Key(QEvent::KeyPress, Qt::Key_Shift);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    // The same point as the first move, so any difference in the rectangle can come only from the
    // Shift key.
    Move(160, 100);
    Release(160, 100);
    ASSERT_TRUE(Drag(snap, POINT{118, 68}));
    // Free, snapped by the key alone, held while Shift was down, free again at the move.
    EXPECT_EQ(snap.seen, (std::vector<int>{102, 91, 102, 102}));
    EXPECT_EQ(snap.m_rect.bottom, 102);
}

TEST_F(Tracking, EscapeAndTheRightButtonCancel) {
    for (int way = 0; way < 2; ++way) {
        tracker.m_rect = start;
        tracker.m_nStyle = CRectTracker::resizeInside;
        // The move comes first so that there is a changed rectangle to give up; without it, m_rect
        // would equal start whether or not cancelling restored it.
        Move(160, 100);
        if (way == 0) {
            Key(QEvent::KeyPress, Qt::Key_Escape);
        } else {
            Post(QEvent::MouseButtonPress, 160, 100, Qt::NoModifier, Qt::RightButton);
        }
        // No release is queued: the Escape key or the right button alone has to end the drag.
        EXPECT_FALSE(Drag(tracker, POINT{118, 68}));
        EXPECT_TRUE(Same(tracker.m_rect, start));
    }
}

TEST_F(Tracking, TheRatioOfAFlatOrThinRectangle) {
    // Width or height 0 when the drag begins: the ratio is 1.
    tracker.m_rect = {20, 20, 120, 20};
    // A rectangle of height 0 has no inside to grab, so the handles are placed outside it and the
    // point lies 3 pixels above the edge.
    tracker.m_nStyle = CRectTracker::resizeOutside;
    Move(60, 40);
    Release(60, 40);
    EXPECT_TRUE(tracker.Track(host.view, POINT{118, 17}));
    EXPECT_EQ(tracker.m_dAspect, 1.0);
    // Moving with the ratio kept can lose a pixel of height to truncation: in doubles a
    // 9 x 7 rectangle gives 9 / (9 / 7) = 6.999...; moved below where it began, it keeps
    // its bottom.
    CRectItemTracker thin(CRectItemTracker::kKeepAspectDefault);
    thin.m_rect = {20, 20, 29, 27};
    Move(26, 26);
    Release(26, 26);
    ASSERT_TRUE(Drag(thin, POINT{21, 21}));
    // The move by 5 proposes {25, 25, 34, 32}. The height for a width of 9 truncates to 6, and as
    // the top has moved down from 20 to 25, the bottom stays and the top becomes 32 - 6 = 26.
    EXPECT_TRUE(Same(thin.m_rect, RECT{25, 26, 34, 32}))
        << thin.m_rect.left << " " << thin.m_rect.top << " " << thin.m_rect.right << " " << thin.m_rect.bottom;
}

TEST_F(Tracking, AnOpenItemIsHatchedInBlueInsideItsTracker) {
    platform::gdi::testing::DibDc dc(200, 120);
    tracker.m_rect = start;
    tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::hatchInside;
    tracker.Draw(dc.dc);
    int hatched = 0;
    // Counts the 96 columns of one row inside the frame. Too few coloured ones would mean that the
    // hatch is missing, nearly all that the gaps between its strokes were filled too. The colour
    // itself is not checked.
    for (int x = 22; x < 118; ++x) hatched += dc.At(x, 45) != 0xFFFFFF;
    EXPECT_GT(hatched, 10);
    EXPECT_LT(hatched, 90);
    EXPECT_EQ(dc.At(10, 45), 0xFFFFFFu);
    EXPECT_EQ(dc.At(20, 45), 0u);  // the solid frame
}

TEST_F(Tracking, AnItemDeletedWhileSelectedLeavesNoTracker) {
    HostItem* client = host.NewItem();
    client->Item()->SetRect(CDRect(90, 70, 10, 50));
    host.helper->SetSelection(client->Item());
    host.helper->DeleteItem(client->Item());
    platform::gdi::testing::DibDc dc(400, 200);
    host.helper->TrackDrawItem(dc.dc);
    // Black is the colour of the tracker's solid frame, so no black pixel means that no tracker
    // was drawn for the deleted item.
    EXPECT_EQ(dc.Count(0), 0);
    // An item that its host destroys directly, while selected and while a deletion record
    // holds it as a zombie, is forgotten by both.
    HostItem* other = host.NewItem();
    other->Item()->SetRect(CDRect(90, 70, 10, 50));
    host.helper->SetSelection(other->Item());
    HostItem* zombie = host.NewItem();
    host.helper->MakeUndoRec(kUndoDeleted, zombie->Item());
    // Both are destroyed before the checks, so a pointer still held by the selection or by the
    // undo record would be stale when the calls below use it.
    delete other;
    delete zombie;
    EXPECT_EQ(host.helper->GetSelectedItem(), nullptr);
    EXPECT_EQ(CQoCntrItemUndo::DeleteZombiItems(host.doc), 0);
    host.helper->TrackDrawItem(dc.dc);
    EXPECT_EQ(dc.Count(0), 0);
}

}  // namespace
