/*
 * Turns Qt events of hooked widgets into window messages and delivers messages sent by hand. The
 * first hook on a widget creates its bridge, an event filter that stays in a static map until the
 * widget is destroyed. A message goes through the hooks, newest first, and reaches the widget's
 * own WndProc only if none handled it. The size limits are the exception: they are asked of the
 * hooks alone and then set on the widget.
 */
#include "platform/vcl/messages.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <map>
#include <vector>

namespace platform::vcl {
namespace {

struct HookEntry {
    int id;
    TMessageHook hook;
};

class Bridge;

std::map<const QWidget*, Bridge*>& Bridges() {
    static std::map<const QWidget*, Bridge*> bridges;
    return bridges;
}

// Ids are shared by all widgets and start at 1, so 0 can mean that no hook was added.
int& NextId() {
    static int id = 0;
    return id;
}

// Raises the messages of one widget's events.
class Bridge : public QObject {
public:
    explicit Bridge(QWidget* widget) : widget_(widget) {
        widget->installEventFilter(this);
        // The address is captured in advance and serves only as the map key, since the widget part
        // of the object is already gone when destroyed is emitted.
        QObject::connect(widget, &QObject::destroyed, [w = static_cast<const QWidget*>(widget)] {
            auto it = Bridges().find(w);
            if (it != Bridges().end()) {
                delete it->second;
                Bridges().erase(it);
            }
        });
    }

    std::vector<HookEntry> hooks;

    // Newest first; true when one handled it.
    bool RunHooks(TMessage& m) {
        const std::vector<HookEntry> copy = hooks;  // a hook may unhook itself
        for (auto it = copy.rbegin(); it != copy.rend(); ++it)
            if (it->hook(m)) return true;
        return false;
    }

    // Asks the hooks for the size limits; if none handles the question, the present limits stay.
    // Setting a limit can resize the widget, and the Resize event leads back here, so inMinMax_
    // stops the recursion.
    void ApplyMinMax() {
        if (!widget_ || inMinMax_) return;
        inMinMax_ = true;
        // The limits are of the widget: a form's frame is its own menu bar (forms.h).
        const QSize frame(0, 0);
        TMinMaxInfo info;
        info.ptMinTrackSize = {0, 0};
        info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        // The hooks write their answer into info through this pointer, which is valid only during
        // the call.
        TMessage m{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), 0};
        if (RunHooks(m)) {
            // QWIDGETSIZE_MAX means no limit in Qt, so it is passed on whole, without taking the
            // frame off.
            auto client = [](int outer, int frameSize) {
                if (outer >= QWIDGETSIZE_MAX) return QWIDGETSIZE_MAX;
                return std::max(0, outer - frameSize);
            };
            const QSize min(client(info.ptMinTrackSize.x, frame.width()),
                            client(info.ptMinTrackSize.y, frame.height()));
            // A maximum below the minimum is raised to it: the window can always take
            // its least size.
            const QSize max = QSize(client(info.ptMaxTrackSize.x, frame.width()),
                                    client(info.ptMaxTrackSize.y, frame.height()))
                                  .expandedTo(min);
            // A minimum width of 300 with a maximum of 200 arrives here as 300 for both. Limits
            // that are already in force are not set again.
            if (widget_->minimumSize() != min) widget_->setMinimumSize(min);
            if (widget_->maximumSize() != max) widget_->setMaximumSize(max);
        }
        inMinMax_ = false;
    }

protected:
    // Returns false for each event, so the widget still handles it itself, after the messages have
    // been sent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_) return false;
        switch (event->type()) {
            case QEvent::Resize: {
                // Only a resize that comes from the window system counts as sizing; one made by
                // the program sends WM_SIZE alone.
                if (event->spontaneous() && widget_->isVisible()) Send(WM_SIZING, 0, 0);
                const QSize s = static_cast<QResizeEvent*>(event)->size();
                // Width in the low 16 bits, height in the next 16: 640 x 480 gives 0x01E00280.
                Send(WM_SIZE, 0, static_cast<LPARAM>((s.width() & 0xFFFF) | ((s.height() & 0xFFFF) << 16)));
                ApplyMinMax();
                break;
            }
            case QEvent::Show:
                ApplyMinMax();
                Send(WM_SHOWWINDOW, 1, 0);
                break;
            case QEvent::Hide:
                Send(WM_SHOWWINDOW, 0, 0);
                break;
            case QEvent::FontChange:
                Send(WM_SETFONT, 0, 0);
                break;
            case QEvent::Leave:
                Send(CM_MOUSELEAVE, 0, 0);
                break;
            case QEvent::Enter:
                Send(CM_MOUSEENTER, 0, 0);
                break;
            case QEvent::NonClientAreaMouseMove:
                Send(WM_NCMOUSEMOVE, 0, 0);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Send(unsigned msg, WPARAM w, LPARAM l) {
        if (widget_) SendMessage(widget_, msg, w, l);
    }

    QPointer<QWidget> widget_;
    bool inMinMax_ = false;
};

}  // namespace

int AddMessageHook(QWidget* Control, TMessageHook Hook) {
    if (!Control) return 0;
    Bridge*& bridge = Bridges()[Control];
    if (!bridge) bridge = new Bridge(Control);
    const int id = ++NextId();
    bridge->hooks.push_back({id, std::move(Hook)});
    // Applies the limits of a new hook at once, without waiting for the next resize or show.
    bridge->ApplyMinMax();
    return id;
}

void UpdateSizeLimits(QWidget* Control) {
    auto it = Bridges().find(Control);
    if (it != Bridges().end()) it->second->ApplyMinMax();
}

// An unknown id changes nothing. The bridge stays even without hooks, so events still reach the
// widget's WndProc as messages.
void RemoveMessageHook(QWidget* Control, int Id) {
    auto it = Bridges().find(Control);
    if (it == Bridges().end()) return;
    auto& hooks = it->second->hooks;
    std::erase_if(hooks, [Id](const HookEntry& e) { return e.id == Id; });
}

// Runs at once and returns the Result left by whichever handled the message, or 0 if nothing set
// it.
LRESULT SendMessage(QWidget* Control, unsigned Msg, WPARAM WParam, LPARAM LParam) {
    if (!Control) return 0;
    TMessage m{Msg, WParam, LParam, 0};
    auto it = Bridges().find(Control);
    if (it != Bridges().end() && it->second->RunHooks(m)) return m.Result;
    if (auto* receiver = dynamic_cast<TMessageReceiver*>(Control)) receiver->WndProc(m);
    return m.Result;
}

// Delivered from the event loop after the caller returns, so the result is lost and anything
// LParam points to must live until then. A widget destroyed in the meantime gets nothing.
void PostMessage(QWidget* Control, unsigned Msg, WPARAM WParam, LPARAM LParam) {
    if (!Control) return;
    QPointer<QWidget> target(Control);
    QTimer::singleShot(0, Control, [target, Msg, WParam, LParam] {
        if (target) SendMessage(target, Msg, WParam, LParam);
    });
}

}  // namespace platform::vcl
