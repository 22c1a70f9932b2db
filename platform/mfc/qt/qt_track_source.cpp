/*
 * Turns Qt mouse and key events of bound widgets into queued window messages while some window
 * holds the capture. eventFilter translates and queues an event and wakes GetMessage, which waits
 * in a nested event loop and hands the messages out in order of arrival. The table of bindings
 * connects both sides: the filter looks up the window of a widget, and GetMessage the widget of
 * the capture window.
 */
#include "platform/mfc/qt/qt_track_source.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace platform::mfc {

namespace {

WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Windows' virtual-key code of a Qt key.
WPARAM VirtualKey(int key) {
    // Qt's codes for keys such as Shift and Escape lie above 0xFF and must be mapped by hand; the
    // rectangle tracker compares with 0x10 and 0x1B.
    switch (key) {
        case Qt::Key_Shift: return 0x10;
        case Qt::Key_Control: return 0x11;
        case Qt::Key_Alt: return 0x12;
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 0x0D;
        case Qt::Key_Space: return 0x20;
        default: break;
    }
    // Digits and capital letters have their ASCII codes on both sides: A is 0x41 in Qt and in
    // Windows.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<WPARAM>(key);
    return static_cast<WPARAM>(key & 0xFF);
}

}  // namespace

// The source that was installed before is put back by the destructor, so nested sources must be
// destroyed in reverse order.
QtTrackMessageSource::QtTrackMessageSource() { m_previous = SetTrackMessageSource(this); }

QtTrackMessageSource::~QtTrackMessageSource() {
    for (auto& [object, bound] : m_bound) {
        // The pointer is null when the widget was destroyed first, and there is no filter left to
        // remove.
        if (bound.first) bound.first->removeEventFilter(this);
    }
    SetTrackMessageSource(m_previous);
}

void QtTrackMessageSource::Bind(QWidget* widget, CWnd* window) {
    if (!widget || !window) return;
    // Binding a widget again replaces its window.
    m_bound[widget] = {widget, window};
    widget->installEventFilter(this);
}

void QtTrackMessageSource::Unbind(QWidget* widget) {
    auto found = m_bound.find(widget);
    if (found == m_bound.end()) return;
    if (found->second.first) found->second.first->removeEventFilter(this);
    m_bound.erase(found);
}

QWidget* QtTrackMessageSource::WidgetOf(CWnd* window) const {
    for (const auto& [object, bound] : m_bound) {
        if (bound.second == window && bound.first) return bound.first;
    }
    return nullptr;
}

bool QtTrackMessageSource::GetMessage(MSG* pMsg) {
    // Capture and binding are looked up again after each wait, because the events just run may
    // have changed either.
    while (m_queue.empty()) {
        CWnd* capture = GetCapture();
        QWidget* widget = capture ? WidgetOf(capture) : nullptr;
        if (!widget) return false;
        QEventLoop loop;
        // Points to a local object, so it is valid only during exec; eventFilter uses it to end
        // the wait.
        m_loop = &loop;
        // The widget going away ends the wait as well.
        QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
    }
    *pMsg = m_queue.front();
    m_queue.pop_front();
    return true;
}

void QtTrackMessageSource::DispatchMessage(const MSG& msg) {
    if (msg.hwnd && msg.hwnd->IsWindow()) msg.hwnd->SendMessage(msg.message, msg.wParam, msg.lParam);
}

void QtTrackMessageSource::UpdateWindow(CWnd* pWnd) {
    // repaint draws at once, where update would only schedule the painting.
    if (QWidget* widget = WidgetOf(pWnd)) widget->repaint();
}

bool QtTrackMessageSource::eventFilter(QObject* watched, QEvent* event) {
    auto found = m_bound.find(watched);
    if (found == m_bound.end() || !GetCapture()) return false;
    MSG msg;
    msg.hwnd = found->second.second;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            msg.lParam = MAKELPARAM_POINT(at.x(), at.y());
            // buttons() holds what is still down after the event, so the release of the left
            // button comes without MK_LBUTTON.
            msg.wParam = KeyState(mouse->buttons(), mouse->modifiers());
            if (event->type() == QEvent::MouseMove) {
                msg.message = WM_MOUSEMOVE;
            } else if (mouse->button() == Qt::LeftButton) {
                msg.message = event->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            } else if (mouse->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress) {
                msg.message = WM_RBUTTONDOWN;
            } else {
                // Middle buttons and right releases have no message here; they are swallowed so
                // that the widget does not react during tracking.
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            msg.message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = VirtualKey(key->key());
            break;
        }
        default:
            // Painting, timers and the like still reach the widget.
            return false;
    }
    // Queued before the loop is told to quit, so GetMessage finds the message when it wakes. With
    // no wait in progress it stays queued for the next call.
    m_queue.push_back(msg);
    if (m_loop) m_loop->quit();
    return true;
}

}  // namespace platform::mfc
