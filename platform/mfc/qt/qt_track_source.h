// The message source of the tracking loops (platform/mfc/track_messages.h) over Qt
// widgets: a widget bound to a class-library window hands its mouse and key events to
// the loop as that window's messages (WM_MOUSEMOVE, WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN,
// WM_KEYDOWN/UP with the Windows key codes and MK_ key-state flags, positions in the
// widget's pixels). Events reach the loop only while it runs; otherwise they go to the
// widget as usual. The source installs itself while it lives.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <map>

#include "platform/mfc/track_messages.h"

class QEventLoop;

namespace platform::mfc {

class QtTrackMessageSource : public QObject, public TrackMessageSource {
public:
    QtTrackMessageSource();
    ~QtTrackMessageSource() override;
    QtTrackMessageSource(const QtTrackMessageSource&) = delete;
    QtTrackMessageSource& operator=(const QtTrackMessageSource&) = delete;

    void Bind(QWidget* widget, CWnd* window);
    void Unbind(QWidget* widget);

    // Runs Qt's events until a message comes; false when the capture window has no
    // bound widget (any more).
    bool GetMessage(MSG* pMsg) override;
    // To the window's WindowProc.
    void DispatchMessage(const MSG& msg) override;
    void UpdateWindow(CWnd* pWnd) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* WidgetOf(CWnd* window) const;

    std::map<QObject*, std::pair<QPointer<QWidget>, CWnd*>> m_bound;
    std::deque<MSG> m_queue;
    QEventLoop* m_loop = nullptr;
    TrackMessageSource* m_previous = nullptr;
};

}  // namespace platform::mfc
