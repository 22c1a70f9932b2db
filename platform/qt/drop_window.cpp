/*
 * Filters the drag events of one widget and passes them to the drop target registered for its
 * window. An enter wraps the MIME data and remembers the target; moves and timer ticks refresh the
 * stored answer; a leave or a drop ends the drag and clears the state. The target is looked up
 * anew for each event and compared with the one entered, because the registration can change in
 * the middle of a drag.
 */
#include "platform/qt/drop_window.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace platform::qt {

namespace {

std::uint32_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uint32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= MK_ALT;
    return keys;
}

DROPEFFECT EffectsOf(Qt::DropActions actions) {
    DROPEFFECT effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
    return effects;
}

// The effect may carry several bits, of which one action is chosen in the order move, copy, link.
// The scroll bit is not looked at: DROPEFFECT_COPY | DROPEFFECT_SCROLL gives CopyAction, and
// DROPEFFECT_SCROLL alone gives IgnoreAction.
Qt::DropAction ActionOf(DROPEFFECT effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

POINT PointOf(const QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    return POINT{p.x(), p.y()};
}

}  // namespace

DropWindow::DropWindow(QWidget* widget, CWnd* window) : widget_(widget), window_(window) {
    scroll_.setInterval(static_cast<int>(COleDropTarget::kScrollInterval.count()));
    QObject::connect(&scroll_, &QTimer::timeout, this, [this] { ScrollOn(); });
    if (!widget_) return;
    // Read before it is overwritten, so that the destructor can put the widget's own setting back.
    acceptedDrops_ = widget_->acceptDrops();
    widget_->setAcceptDrops(true);
    widget_->installEventFilter(this);
}

// Leaves first, so that a target still in a drag gets its DragLeave while the data exists. The
// widget may already be gone, in which case widget_ has become null.
DropWindow::~DropWindow() {
    Leave();
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->setAcceptDrops(acceptedDrops_);
    }
}

// Returning true ends the delivery, so the widget's own drag handlers do not see these four
// events.
bool DropWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    switch (event->type()) {
        case QEvent::DragEnter: Enter(static_cast<QDragEnterEvent*>(event)); return true;
        case QEvent::DragMove: Move(static_cast<QDragMoveEvent*>(event)); return true;
        case QEvent::DragLeave: Leave(); return true;
        case QEvent::Drop: Drop(static_cast<QDropEvent*>(event)); return true;
        default: return false;
    }
}

RECT DropWindow::Client() const {
    return widget_ ? RECT{0, 0, widget_->width(), widget_->height()} : RECT{};
}

void DropWindow::Keep(const QMimeData* mime) {
    reader_ = std::make_unique<MimeDataReader>(mime);
    data_ = std::make_unique<platform::com::DataObject>(platform::com::DataObject::OnClipboard(reader_.get()));
}

void DropWindow::Release() {
    scroll_.stop();
    // The data object was built on a raw pointer to the reader, so it goes first.
    data_.reset();
    reader_.reset();
    entered_ = nullptr;
    justEntered_ = false;
    answer_ = DROPEFFECT_NONE;
}

void DropWindow::Enter(QDragEnterEvent* event) {
    // Clears whatever an earlier drag left behind, without telling its target.
    Release();
    COleDropTarget* target = COleDropTarget::FromWindow(window_.Get());
    if (!target) {
        event->ignore();
        return;
    }
    Keep(event->mimeData());
    entered_ = target;
    keys_ = KeyState(event->buttons(), event->modifiers());
    point_ = PointOf(event);
    allowed_ = EffectsOf(event->possibleActions());
    answer_ = target->DragEnter(*data_, keys_, point_, Client(), allowed_);
    justEntered_ = true;
    // Taken in any case, so that the moves come: where the answer is none, the move
    // that follows refuses the drop.
    if (ActionOf(answer_) != Qt::IgnoreAction) event->setDropAction(ActionOf(answer_));
    event->accept();
}

void DropWindow::Move(QDragMoveEvent* event) {
    COleDropTarget* target = COleDropTarget::FromWindow(window_.Get());
    if (!target || target != entered_ || !data_) {
        // The registration went (or changed) during the drag.
        if (data_ && !target) Release();
        event->ignore();
        return;
    }
    const POINT point = PointOf(event);
    keys_ = KeyState(event->buttons(), event->modifiers());
    allowed_ = EffectsOf(event->possibleActions());
    // After an enter at (50, 60), the first move at (50, 60) keeps the enter's answer, while one
    // at (70, 60) asks the target. Later moves ask even at the same place, since the keys may have
    // changed.
    if (!justEntered_ || point.x != point_.x || point.y != point_.y)
        answer_ = target->DragOver(keys_, point, Client(), allowed_);
    justEntered_ = false;
    point_ = point;
    // start() on a running timer begins the interval again, so a tick comes only once the cursor
    // has rested that long.
    if (answer_ & DROPEFFECT_SCROLL) scroll_.start();
    else scroll_.stop();
    const Qt::DropAction action = ActionOf(answer_);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void DropWindow::ScrollOn() {
    COleDropTarget* target = COleDropTarget::FromWindow(window_.Get());
    if (!target || target != entered_ || !data_) {
        scroll_.stop();
        return;
    }
    // Asks with the keys, point and effects of the last event. The new answer is stored, and a
    // drop that follows without another move uses it.
    answer_ = target->DragOver(keys_, point_, Client(), allowed_);
    if (!(answer_ & DROPEFFECT_SCROLL)) scroll_.stop();
}

void DropWindow::Leave() {
    COleDropTarget* target = COleDropTarget::FromWindow(window_.Get());
    // entered_ is only compared, never dereferenced, so the call goes through the pointer just
    // looked up.
    if (target && target == entered_ && data_) target->DragLeave();
    Release();
}

void DropWindow::Drop(QDropEvent* event) {
    COleDropTarget* target = COleDropTarget::FromWindow(window_.Get());
    if (!target || target != entered_ || !data_) {
        Release();
        event->ignore();
        return;
    }
    // Taken before Release() resets answer_. Release() in turn waits until the target's Drop has
    // returned, because the target was given the data by reference in DragEnter.
    const Qt::DropAction action = ActionOf(answer_);
    const bool taken = target->Drop(PointOf(event));
    Release();
    if (!taken || action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

}  // namespace platform::qt
