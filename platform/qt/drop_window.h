// Drags over the Qt widget of a class-library window: Qt's drag events on the widget
// reach the drop target registered for the window (platform/mfc/ole_drop_target.h), as
// OLE's calls reach the target a window registered. The drag's data is read by its MIME
// types (a data object over MimeDataReader), the mouse buttons, Shift, Control and Alt
// become MK_ key states, positions are the widget's pixels, the window's client
// rectangle is the widget's, the source's drop actions are the effects it offers, and
// the target's answer becomes the drop action. While the view scrolls the target is
// asked again at the resting cursor, so that the scrolling goes on without a move.
//
// A window without a registered target refuses every drag. One user-interface thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/mfc/ole_drop_target.h"
#include "platform/qt/clipboard.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace platform::qt {

class DropWindow : public QObject {
public:
    // The widget takes drags for the window while this lives.
    DropWindow(QWidget* widget, CWnd* window);
    ~DropWindow() override;
    DropWindow(const DropWindow&) = delete;
    DropWindow& operator=(const DropWindow&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Enter(QDragEnterEvent* event);
    void Move(QDragMoveEvent* event);
    void Leave();
    void Drop(QDropEvent* event);
    void ScrollOn();
    // The data of the drag, read through the MIME data while the drag lasts.
    void Keep(const QMimeData* mime);
    void Release();
    RECT Client() const;

    QPointer<QWidget> widget_;
    platform::mfc::WeakRef<CWnd> window_;
    bool acceptedDrops_ = false;
    std::unique_ptr<MimeDataReader> reader_;
    std::unique_ptr<platform::com::DataObject> data_;
    // The target the drag entered (compared only: it may have gone since).
    const COleDropTarget* entered_ = nullptr;
    // Qt follows an enter at once with a move at the same place: that move takes the
    // enter's answer.
    bool justEntered_ = false;
    std::uint32_t keys_ = 0;
    POINT point_{};
    DROPEFFECT allowed_ = DROPEFFECT_NONE;
    DROPEFFECT answer_ = DROPEFFECT_NONE;
    QTimer scroll_;
};

}  // namespace platform::qt
