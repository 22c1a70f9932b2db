#include "platform/vcl/controls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/qt_text.h"
#include "platform/vcl/forms.h"

namespace platform::vcl {
namespace {

constexpr const char* kAlignProperty = "vclAlign";

struct AnchorBase {
    QRect rect;
    QSize parentSize;
    TAnchors anchors = akLeft | akTop;
};

// Lays out the children of one parent; lives as the parent's child.
class Aligner : public QObject {
public:
    explicit Aligner(QWidget* parent) : QObject(parent), parent_(parent) {
        setObjectName("vclAligner");
        parent->installEventFilter(this);
    }

    static Aligner* Of(QWidget* parent) {
        if (!parent) return nullptr;
        for (QObject* c : parent->children())
            if (c->objectName() == "vclAligner")
                if (auto* a = dynamic_cast<Aligner*>(c)) return a;
        return new Aligner(parent);
    }

    void Watch(QWidget* child) {
        for (const QPointer<QWidget>& w : watched_)
            if (w == child) return;
        watched_.emplace_back(child);
        child->installEventFilter(this);
    }

    void Anchor(QWidget* child, TAnchors anchors) {
        Watch(child);
        if (AnchorBase* base = BaseOf(child)) {
            *base = {child->geometry(), parent_->size(), anchors};
            return;
        }
        anchors_.push_back({child, {child->geometry(), parent_->size(), anchors}});
    }

    AnchorBase* BaseOf(const QWidget* child) {
        for (auto& [w, base] : anchors_)
            if (w == child) return &base;
        return nullptr;
    }

    void Layout() {
        if (busy_) return;
        busy_ = true;
        QRect r = parent_->contentsRect();
        std::vector<QWidget*> groups[6];
        for (QObject* o : parent_->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->isHidden()) continue;
            groups[static_cast<int>(GetAlign(w))].push_back(w);
        }
        for (QWidget* w : groups[static_cast<int>(TAlign::alTop)]) {
            w->setGeometry(r.left(), r.top(), r.width(), w->height());
            r.setTop(r.top() + w->height());
        }
        for (QWidget* w : groups[static_cast<int>(TAlign::alBottom)]) {
            w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
            r.setBottom(r.bottom() - w->height());
        }
        for (QWidget* w : groups[static_cast<int>(TAlign::alLeft)]) {
            w->setGeometry(r.left(), r.top(), w->width(), std::max(0, r.height()));
            r.setLeft(r.left() + w->width());
        }
        for (QWidget* w : groups[static_cast<int>(TAlign::alRight)]) {
            w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), std::max(0, r.height()));
            r.setRight(r.right() - w->width());
        }
        for (QWidget* w : groups[static_cast<int>(TAlign::alClient)])
            w->setGeometry(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
        for (auto& [child, base] : anchors_) {
            if (!child || GetAlign(child) != TAlign::alNone) continue;
            const int dx = parent_->width() - base.parentSize.width();
            const int dy = parent_->height() - base.parentSize.height();
            QRect g = base.rect;
            if (base.anchors & akRight) {
                if (base.anchors & akLeft)
                    g.setWidth(std::max(0, g.width() + dx));
                else
                    g.moveLeft(g.left() + dx);
            }
            if (base.anchors & akBottom) {
                if (base.anchors & akTop)
                    g.setHeight(std::max(0, g.height() + dy));
                else
                    g.moveTop(g.top() + dy);
            }
            if (child->geometry() != g) child->setGeometry(g);
        }
        busy_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (watched == parent_) {
            if (t == QEvent::Resize || t == QEvent::ContentsRectChange) Layout();
            return false;
        }
        auto* child = qobject_cast<QWidget*>(watched);
        if (!child || child->parentWidget() != parent_) return false;
        if (t == QEvent::Show || t == QEvent::Hide) {
            Layout();
        } else if ((t == QEvent::Resize || t == QEvent::Move) && !busy_) {
            // A control moved by the program takes its new place as the anchor base.
            if (AnchorBase* base = BaseOf(child)) *base = {child->geometry(), parent_->size(), base->anchors};
            if (GetAlign(child) != TAlign::alNone && t == QEvent::Resize) Layout();
        }
        return false;
    }

private:
    QWidget* parent_;
    bool busy_ = false;
    // Children that go are left as null entries, which nothing uses.
    std::vector<QPointer<QWidget>> watched_;
    std::vector<std::pair<QPointer<QWidget>, AnchorBase>> anchors_;
};

}  // namespace

void SetAlign(QWidget* Control, TAlign Align) {
    Control->setProperty(kAlignProperty, static_cast<int>(Align));
    if (QWidget* parent = Control->parentWidget()) {
        Aligner* a = Aligner::Of(parent);
        a->Watch(Control);
        a->Layout();
    }
}

TAlign GetAlign(const QWidget* Control) {
    const QVariant v = Control->property(kAlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void SetAnchors(QWidget* Control, TAnchors Anchors) {
    if (QWidget* parent = Control->parentWidget()) Aligner::Of(parent)->Anchor(Control, Anchors);
}

void Realign(QWidget* Parent) {
    Aligner::Of(Parent)->Layout();
}

void SetBounds(QWidget* Control, int Left, int Top, int Width, int Height) {
    QPoint origin;
    if (QWidget* parent = Control->parentWidget()) origin = parent->contentsRect().topLeft();
    Control->setGeometry(origin.x() + Left, origin.y() + Top, Width, Height);
}

WORD VirtualKeyOf(const QKeyEvent* Event) {
    const int k = Event->key();
    switch (k) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return static_cast<WORD>(k);
    if (!Event->text().isEmpty()) return 0xE5;  // VK_PROCESSKEY: typed text of its own
    return 0;
}

TShiftState ShiftStateOf(const QKeyEvent* Event) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers m = Event->modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

char KeyCharOf(const QKeyEvent* Event) {
    switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return '\r';
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return '\t';
        case Qt::Key_Backspace:
            return '\b';
        default:
            break;
    }
    const QString t = Event->text();
    if (t.isEmpty()) return 0;
    if (t.at(0).unicode() < 0x80) return static_cast<char>(t.at(0).unicode());
    const std::string bytes = platform::qt::FromQString(t);
    return bytes.empty() ? 0 : bytes[0];
}

bool FilterKeyEventImpl(QKeyEvent* Event, void* Context, void (*KeyDown)(void*, WORD&, TShiftState),
                        void (*KeyPress)(void*, char&)) {
    WORD key = VirtualKeyOf(Event);
    if (key == 0) return false;
    KeyDown(Context, key, ShiftStateOf(Event));
    if (key == 0) return true;
    char c = KeyCharOf(Event);
    // Ctrl with a letter types a control character on Windows; such keys type nothing here.
    if (c == 0 || ((Event->modifiers() & Qt::ControlModifier) && c >= 0x20)) return false;
    KeyPress(Context, c);
    return c == 0;
}

TForm* GetParentForm(const QWidget* Control) {
    // The outermost form: a form embedded in another one belongs to that one's window.
    TForm* form = nullptr;
    for (const QWidget* w = Control; w; w = w->parentWidget())
        if (auto* f = dynamic_cast<TForm*>(const_cast<QWidget*>(w))) form = f;
    return form;
}

int TextWidth(const QFont& Font, const std::string& Text) {
    return QFontMetrics(Font).horizontalAdvance(platform::qt::ToQString(Text));
}

int TextWidth(const QWidget* Control, const std::string& Text) {
    return TextWidth(Control->font(), Text);
}

bool CanFocus(const QWidget* Control) {
    if (!Control || Control->focusPolicy() == Qt::NoFocus) return false;
    for (const QWidget* w = Control; w; w = w->parentWidget()) {
        if (!w->isEnabled() || w->isHidden()) return false;
        if (w->isWindow()) break;
    }
    return true;
}

}  // namespace platform::vcl
