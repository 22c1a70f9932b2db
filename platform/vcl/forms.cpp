/*
 * Puts the application, screen and forms of the class library on top of Qt widgets and its event
 * loop. One event filter on the Qt application feeds key preview, hints and the list of window
 * titles, and it is installed when Application() is first called, which each form's constructor
 * does. A form shown modally goes through ShowModal, which either spins a nested event loop or
 * takes answers from the current script; both paths leave through modalResult_ and the close
 * query. Closing, hiding and button clicks do not end that loop directly but set the result or
 * call quitLoop_. The hint window, the form placement and the active form are worked out from the
 * process-wide application and screen objects.
 */
#include "platform/vcl/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <map>

#include "platform/qt/dialogs.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl {
namespace {

using platform::qt::FromQString;
using platform::qt::ToQString;

bool IsOffscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// QRect::right() and bottom() name the last pixel inside, while TRect holds the first one outside,
// so the edges are built from the size. A 1024 by 768 screen at the origin gives Right 1024, not
// 1023, and Width() then needs no correction.
TRect RectOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool& ModalLoopOffscreen() {
    static bool loop = false;
    return loop;
}

// Top of a chain of scripts: each ScriptedModalForms keeps the one it replaced. A reference is
// returned so that its constructor and destructor can assign to the slot.
ScriptedModalForms*& CurrentScript() {
    static ScriptedModalForms* script = nullptr;
    return script;
}

}  // namespace

// ---- TApplication ----

// Key preview for forms and hints through the hint window class.
class TApplication::Filter : public QObject {
protected:
    // Installed on the application object, so it sees events before their receivers do. Returning
    // true stops an event there; the hide and title branches only watch, and fall through to
    // false.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) return KeyPreview(watched, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ToolTip) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Without a hint window class the event goes on, and Qt shows its own tool tip.
            if (w && Application()->HasHintWindowClass())
                return Application()->ShowHintFor(w, static_cast<QHelpEvent*>(event)->globalPos());
        }
        // Leaving a widget or pressing a mouse button puts a visible hint away. Events of the hint
        // window itself are left out, so that it does not close itself.
        if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) {
            if (THintWindow* h = Application()->HintWindow(); h && h->isVisible() && watched != h)
                Application()->CancelHint();
        }
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
            event->type() == QEvent::WindowTitleChange) {
            ListTitle(watched, event->type());
        }
        return false;
    }

private:
    // The caption of a form that shows as a window of its own, listed while it shows.
    void ListTitle(QObject* watched, QEvent::Type type) {
        // TForm declares no Q_OBJECT, so qobject_cast cannot find it and dynamic_cast is needed.
        // Forms embedded in another widget are not listed.
        auto* form = dynamic_cast<TForm*>(watched);
        if (!form || !form->isWindow()) return;
        const auto listed = titles_.find(form);
        if (type == QEvent::Hide) {
            if (listed != titles_.end()) titles_.erase(listed);
            return;
        }
        const std::string caption = platform::qt::FromQString(form->windowTitle());
        if (listed != titles_.end()) {
            // A caption change updates an existing entry only. A hidden form has none, and gets
            // one with its current caption at the next Show.
            listed->second->SetTitle(caption);
        } else if (type == QEvent::Show) {
            titles_.emplace(form, std::make_unique<platform::win::process::ListedWindowTitle>(caption));
            // Covers a form deleted without a Hide event before it. The pointer serves only as a
            // key here, and erasing a key that is gone does nothing, so the connections made by
            // repeated shows do no harm.
            QObject::connect(form, &QObject::destroyed, this, [this, form] { titles_.erase(form); });
        }
    }

    std::map<QObject*, std::unique_ptr<platform::win::process::ListedWindowTitle>> titles_;
    bool KeyPreview(QObject* watched, QKeyEvent* event) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Key events also pass through here on their way to objects that are not widgets, such as
        // the native window; those have no form to ask.
        if (!w || event == lastKey_) return false;
        // The event travels up the parents; the form sees it once, at the focus widget.
        if (QApplication::focusWidget() && w != QApplication::focusWidget()) return false;
        lastKey_ = event;
        TForm* form = GetParentForm(w);
        if (!form || !form->KeyPreview) return false;
        // The handlers get the control as Sender, not the form, and take the key by reference so
        // that they can change it. The answer is passed back as the filter's own, so true keeps
        // the key from the control.
        return FilterKeyEvent(
            event,
            [&](WORD& key, TShiftState shift) {
                if (form->OnKeyDown) form->OnKeyDown(w, key, shift);
            },
            [&](char& key) {
                if (form->OnKeyPress) form->OnKeyPress(w, key);
            });
    }

    const QEvent* lastKey_ = nullptr;
};

namespace {

// The application's style with the hint pause as the tool tips' wake-up delay.
class HintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Read at each query, so a new HintPause applies without setting the style again.
        // Application() may be called only inside this test: setStyle runs within the TApplication
        // constructor, and a style hint asked for then would re-enter the static that is still
        // being built.
        if (hint == QStyle::SH_ToolTip_WakeUpDelay) return Application()->HintPause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TApplication::TApplication() : filter_(std::make_unique<Filter>()) {
    // The filter is installed here and nowhere else, so the Qt application must exist before the
    // first call of Application(); otherwise key preview and hints stay off.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(filter_.get());
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QPalette palette = QApplication::palette();
        // A fresh style of the same name is made because the proxy takes ownership of its base,
        // while the current style belongs to QApplication, which deletes it when it is replaced.
        // An unknown name gives null and leaves the style as it was.
        if (QStyle* base = QStyleFactory::create(QApplication::style()->name())) {
            QApplication::setStyle(new HintPauseStyle(base));
            QApplication::setPalette(palette);  // the style change keeps the colours
        }
    }
}

TApplication::~TApplication() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
}

void TApplication::ProcessMessages() {
    // Event handlers run inside this call, so forms and controls may have changed or gone when it
    // returns.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string TApplication::Title() const {
    return title_;
}

void TApplication::SetTitle(const std::string& Value) {
    // Not Qt's display name: the window system would append it to every window's caption.
    title_ = Value;
    // The list entry is made by the first call; later calls rename it, so the program has one
    // entry of its own.
    if (listedTitle_) {
        listedTitle_->SetTitle(Value);
    } else {
        listedTitle_ = std::make_unique<platform::win::process::ListedWindowTitle>(Value);
    }
    platform::qt::SetMessageCaption(ToQString(Value));
}

void TApplication::Terminate() {
    terminated_ = true;
    // Every running loop ends, a modal one included, as the quit message ends them all.
    QCoreApplication::exit(0);
}

QIcon TApplication::Icon() const {
    return QApplication::windowIcon();
}

void TApplication::SetIcon(const QIcon& Value) {
    QApplication::setWindowIcon(Value);
}

void TApplication::SetHintWindowClass(THintWindowClass Class) {
    // The old window goes first, because HintWindow() makes a new one only when none is held. The
    // new class's window is therefore created when it is next asked for.
    hintWindow_.reset();
    hintClass_ = std::move(Class);
}

THintWindow* TApplication::HintWindow() {
    // The window returned by the class function is owned here from now on and is deleted with the
    // next class change.
    if (!hintWindow_ && hintClass_) hintWindow_.reset(hintClass_());
    return hintWindow_.get();
}

bool TApplication::ShowHintFor(QWidget* Control, const QPoint& GlobalPos) {
    const std::string hint = FromQString(Control->toolTip());
    // A control without a hint also takes down the one still showing for another control. False
    // lets the event travel on.
    if (hint.empty()) {
        CancelHint();
        return false;
    }
    THintWindow* window = HintWindow();
    if (!window) return false;
    // The rectangle comes back at the origin and is moved afterwards: with the mouse at (100, 50)
    // the hint's corner is at (100, 70). The primary monitor's width is the limit at which the
    // text wraps.
    QRect r = window->CalcHintRect(Screen()->Width(), hint);
    // Below the mouse pointer, as the system places hints.
    r.moveTopLeft(GlobalPos + QPoint(0, 20));
    window->ActivateHint(r, hint);
    return true;
}

void TApplication::CancelHint() {
    if (hintWindow_) hintWindow_->ReleaseHandle();
}

TApplication* Application() {
    static TApplication* app = new TApplication;  // lives until the process ends
    return app;
}

// ---- THintWindow ----

THintWindow::THintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    // The hint must not take the activation, or the form under the mouse would lose the focus
    // whenever a hint appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QToolTip::font());
}

QRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint) const {
    QRect r = fontMetrics().boundingRect(QRect(0, 0, MaxWidth, 0), Qt::TextWordWrap, ToQString(Hint));
    // The extra 6 and 2 pixels are the insets that paintEvent takes off again, 3 at each side and
    // 1 above and below. Text of 100 by 16 gives a window of 106 by 18; change both places
    // together, or the text wraps differently from how it was measured.
    return QRect(0, 0, r.width() + 6, r.height() + 2);
}

void THintWindow::ActivateHint(const QRect& Rect, const std::string& Hint) {
    hint_ = Hint;
    setGeometry(Rect);
    show();
    raise();
    // When the window is already showing, show() does nothing, so a new text in the same rectangle
    // needs its own repaint.
    update();
}

void THintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF, 0xFF, 0xE1));
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both are
    // reduced by one to keep the right and bottom lines inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               ToQString(hint_));
}

// ---- TScreen ----

int TScreen::MonitorCount() const {
    if (!layout_.empty()) return static_cast<int>(layout_.size());
    // At least one, so that callers can use monitor 0 even when no display is reported; Monitors()
    // then answers with a default rectangle.
    return std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()));
}

TMonitor TScreen::Monitors(int Index) const {
    TMonitor m;
    m.MonitorNum = Index;
    m.Primary = Index == 0;
    if (!layout_.empty()) {
        // With a fixed layout an index out of range throws, unlike the display branch below, which
        // falls back to 1024 by 768.
        m.BoundsRect = layout_.at(static_cast<size_t>(Index));
        m.WorkareaRect = m.BoundsRect;
        return m;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (Index < 0 || Index >= screens.size()) {
        m.BoundsRect = m.WorkareaRect = {0, 0, 1024, 768};
        return m;
    }
    QScreen* s = screens.at(Index);
    // Replaces the first guess that index 0 is the primary one, since that holds for a fixed
    // layout but need not for the display's screens.
    m.Primary = s == QGuiApplication::primaryScreen();
    m.BoundsRect = RectOf(s->geometry());
    m.WorkareaRect = RectOf(s->availableGeometry());
    return m;
}

TMonitor TScreen::PrimaryMonitor() const {
    for (int i = 0; i < MonitorCount(); ++i)
        if (Monitors(i).Primary) return Monitors(i);
    return Monitors(0);
}

TMonitor TScreen::MonitorFromRect(const TRect& Rect) const {
    int best = 0;
    // Starts below zero so that the first monitor is taken in any case, even with no overlap, and
    // sets the area and distance that the others must beat.
    long bestArea = -1;
    long bestDistance = -1;
    for (int i = 0; i < MonitorCount(); ++i) {
        const TRect b = Monitors(i).BoundsRect;
        const long w = std::min(b.Right, Rect.Right) - std::max(b.Left, Rect.Left);
        const long h = std::min(b.Bottom, Rect.Bottom) - std::max(b.Top, Rect.Top);
        const long area = (w > 0 && h > 0) ? w * h : 0;
        const long dx = std::max({0, b.Left - Rect.Right, Rect.Left - b.Right});
        const long dy = std::max({0, b.Top - Rect.Bottom, Rect.Top - b.Bottom});
        const long distance = dx * dx + dy * dy;
        // Overlap decides first, and distance only while nothing overlaps. With monitors spanning
        // 0 to 1024 and 1024 to 2048, a form from 900 to 1100 overlaps by 124 and 76 pixels and
        // goes to the first. One from 2100 to 2200 overlaps neither; it is 1076 and 52 pixels
        // away, so the second wins. Ties keep the lower index. The distance stays squared, as it
        // is only compared.
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = i;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return Monitors(best);
}

TMonitor TScreen::MonitorFromWindow(const QWidget* Window) const {
    const QRect g = Window->frameGeometry();
    return MonitorFromRect(RectOf(g));
}

TRect TScreen::WorkAreaRect() const {
    return PrimaryMonitor().WorkareaRect;
}

int TScreen::Width() const {
    return PrimaryMonitor().Width();
}

int TScreen::Height() const {
    return PrimaryMonitor().Height();
}

std::vector<TForm*> TScreen::Forms() const {
    std::vector<TForm*> forms;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TForm*>(w)) forms.push_back(f);
    return forms;
}

// An active window that is not a TForm, such as a message box, also falls through to the search
// below. The result can thus be a form that is merely visible and enabled, or null when there is
// none.
TForm* TScreen::ActiveForm() const {
    if (QWidget* w = QApplication::activeWindow())
        if (auto* f = dynamic_cast<TForm*>(w)) return f;
    // Offscreen windows are never activated: the newest visible form stands in.
    TForm* last = nullptr;
    for (TForm* f : Forms())
        if (f->isVisible() && f->isEnabled()) last = f;
    return last;
}

QWidget* TScreen::ActiveControl() const {
    TForm* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

void TScreen::SetCursor(int Value) {
    // Qt keeps override cursors on a stack, so each push needs one pop. Ignoring an unchanged
    // value means that setting crHourGlass twice pushes once, and a single crDefault brings the
    // normal cursor back.
    if (Value == cursor_) return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (cursor_ == crHourGlass) QApplication::restoreOverrideCursor();
        if (Value == crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    cursor_ = Value;
}

void TScreen::SetMonitorLayout(std::vector<TRect> Bounds) {
    layout_ = std::move(Bounds);
}

TScreen* Screen() {
    static TScreen* screen = new TScreen;
    return screen;
}

QMargins WindowFrameMargins(const QWidget& Window) {
    const QRect outer = Window.frameGeometry();
    const QRect inner = Window.geometry();
    // Right and bottom are compared edge to edge, so QRect's inclusive edges cancel out. An outer
    // frame of 816 by 639 at (0, 0) around 800 by 600 at (8, 31) gives margins of 8, 31, 8 and 8.
    return {std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
            std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom())};
}

// ---- TForm ----

TForm::TForm(QWidget* Owner) : QWidget(Owner, Qt::Window) {
    Application();  // key preview and hints need the application's filter
    // Closing only hides the widget; it is deleted by its owner or through Release().
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    UpdateWindowFlags();
}

TForm::~TForm() {
    // Runs first, while the controls still exist for the handler to read.
    if (OnDestroy) OnDestroy(this);
    // The controls go while the form is whole, as the class library frees a form's
    // components before the form: their destructors may still reach the form.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    // Closing and placing other forms look at MainForm, so it must not outlive the form it points
    // to.
    if (Application()->MainForm == this) Application()->MainForm = nullptr;
}

std::string TForm::Name() const {
    return FromQString(objectName());
}

void TForm::SetName(const std::string& Value) {
    setObjectName(ToQString(Value));
}

std::string TForm::Caption() const {
    return FromQString(windowTitle());
}

void TForm::SetCaption(const std::string& Value) {
    setWindowTitle(ToQString(Value));
}

void TForm::SetBorderStyle(TBorderStyle Value) {
    borderStyle_ = Value;
    UpdateWindowFlags();
}

void TForm::SetBorderIcons(unsigned Value) {
    borderIcons_ = Value;
    UpdateWindowFlags();
}

bool TForm::IsSizeable() const {
    return borderStyle_ == TBorderStyle::bsSizeable || borderStyle_ == TBorderStyle::bsSizeToolWin;
}

void TForm::UpdateWindowFlags() {
    // A form embedded in another widget is left alone, since window flags would turn it back into
    // a window of its own.
    if (!isWindow()) return;
    const bool visible = isVisible();
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
        case TBorderStyle::bsNone:
            f = Qt::Window | Qt::FramelessWindowHint;
            break;
        case TBorderStyle::bsToolWindow:
        case TBorderStyle::bsSizeToolWin:
            f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
        case TBorderStyle::bsDialog:
            f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
        default:
            f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
    }
    // Tool windows get a title without buttons whatever the border icons say. A bsDialog form with
    // the default icons gets the close and minimise buttons but not maximise, because it is not
    // sizeable.
    if (borderStyle_ != TBorderStyle::bsNone && borderStyle_ != TBorderStyle::bsToolWindow &&
        borderStyle_ != TBorderStyle::bsSizeToolWin) {
        if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderIcons_ & biMinimize) f |= Qt::WindowMinimizeButtonHint;
        if ((borderIcons_ & biMaximize) && IsSizeable()) f |= Qt::WindowMaximizeButtonHint;
    }
    if (!IsSizeable() && borderStyle_ != TBorderStyle::bsNone) f |= Qt::MSWindowsFixedSizeDialogHint;
    if (formStyle_ == TFormStyle::fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a visible window, so it is called only for a real change, and the
    // window is shown again afterwards.
    if (f != windowFlags()) {
        setWindowFlags(f);
        if (visible) show();
    }
}

TWindowState TForm::WindowState() const {
    const Qt::WindowStates s = windowState();
    // A window can carry both states at once; minimised is tested first, as it is what the user
    // sees.
    if (s & Qt::WindowMinimized) return TWindowState::wsMinimized;
    if (s & Qt::WindowMaximized) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState Value) {
    // Only these two bits are replaced, so others, such as full screen, survive.
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (Value == TWindowState::wsMinimized) s |= Qt::WindowMinimized;
    if (Value == TWindowState::wsMaximized) s |= Qt::WindowMaximized;
    setWindowState(s);
}

void TForm::SetFormStyle(TFormStyle Value) {
    formStyle_ = Value;
    UpdateWindowFlags();
}

// The bounds are the widget's: the frame that the window system draws around it is not
// known before the window is first shown (and differs between window systems), so the
// form's frame is what it draws itself, the menu bar.
int TForm::Left() const {
    return geometry().x();
}
int TForm::Top() const {
    return geometry().y();
}
int TForm::Width() const {
    return width();
}
int TForm::Height() const {
    return height();
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
    setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
}

int TForm::ClientWidth() const {
    return contentsRect().width();
}
int TForm::ClientHeight() const {
    return contentsRect().height();
}

void TForm::SetClientWidth(int Value) {
    // The difference between outer and client width is the frame on both sides. A form 400 wide
    // with a client of 392 becomes 508 wide when 500 is asked for.
    resize(Value + (width() - ClientWidth()), height());
}
void TForm::SetClientHeight(int Value) {
    resize(width(), Value + (height() - ClientHeight()));
}
void TForm::SetClientSize(int Width, int Height) {
    resize(Width + (width() - ClientWidth()), Height + (height() - ClientHeight()));
}

void TForm::SetMenuBar(QWidget* Bar) {
    menuBar_ = Bar;
    // The form becomes the bar's parent, and so deletes it with its other children. With null the
    // top margin shrinks back to the frame alone.
    if (Bar) Bar->setParent(this);
    LayoutMenuBar();
}

void TForm::SetFrameWidth(int Pixels) {
    frameWidth_ = std::max(0, Pixels);
    LayoutMenuBar();
}

void TForm::LayoutMenuBar() {
    const int f = frameWidth_;
    int h = 0;
    if (menuBar_) {
        // A bar that wraps needs more height when the form is narrow, so its height is asked for
        // at the width it will get.
        h = menuBar_->hasHeightForWidth() ? menuBar_->heightForWidth(width() - 2 * f) : menuBar_->sizeHint().height();
        menuBar_->setGeometry(f, f, width() - 2 * f, h);
    }
    const QMargins margins(f, f + h, f, f);
    // This runs at each resize, but the controls move only when the margins really change. With a
    // frame of 4 and a bar 20 high the margins become 4, 24, 4, 4; from none before, a control at
    // (10, 10) moves to (14, 34).
    if (contentsMargins() != margins) {
        // Taken before setContentsMargins replaces the old margins, which are needed for the
        // difference.
        const QPoint moved(margins.left() - contentsMargins().left(), margins.top() - contentsMargins().top());
        setContentsMargins(margins);
        // The controls stand in client coordinates: when the client's corner moves (a
        // menu bar that wraps or is measured anew), they move with it, as a window's
        // children do. Aligned controls and those of a layout are laid out anew anyway.
        if (!moved.isNull()) {
            for (QObject* child : children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (!w || w->isWindow() || w == menuBar_ || GetAlign(w) != TAlign::alNone) continue;
                if (layout() && layout()->indexOf(w) >= 0) continue;
                w->move(w->pos() + moved);
            }
        }
        // The frame grew or shrank: a new client size, as WM_SIZE says.
        SendMessage(this, WM_SIZE, 0, static_cast<LPARAM>((ClientWidth() & 0xFFFF) | ((ClientHeight() & 0xFFFF) << 16)));
    }
}

void TForm::SetModalResult(TModalResult Value) {
    modalResult_ = Value;
    if (modal_ && Value != mrNone && quitLoop_) {
        // The loop ends after the current event, as the class library checks the result
        // between messages.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the loop may have ended, or the result been reset by a refused
            // close, before the timer fires.
            if (quitLoop_ && modalResult_ != mrNone) quitLoop_();
        });
    }
}

bool TForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

TModalResult TForm::ShowModal() {
    // Cleared first, or the answer of an earlier showing would end this one at once.
    modalResult_ = mrNone;
    modal_ = true;
    // An installed script wins on any platform. Offscreen without one the scripted path still runs
    // and answers Cancel, since nobody could end a real loop there.
    const bool scripted = ScriptedModalForms::Current() || (IsOffscreen() && !ModalLoopOffscreen());
    TModalResult result = scripted ? RunScripted() : RunLoop();
    modal_ = false;
    // The function refers to RunLoop's local event loop, which is gone by now. It must be cleared
    // before Hide(), which would call it.
    quitLoop_ = nullptr;
    Hide();
    // Set again because handlers run by Hide() may have changed it.
    modalResult_ = result;
    return result;
}

TModalResult TForm::RunScripted() {
    Show();
    QCoreApplication::processEvents();
    ScriptedModalForms* script = ScriptedModalForms::Current();
    ScriptedModalForms::Answer answer;
    while (modalResult_ == mrNone) {
        // Running out of answers ends the form with Cancel without asking the close query, so a
        // form that refuses to close cannot hold the loop forever.
        if (!script || !script->Take(Name(), answer)) {
            modalResult_ = mrCancel;
            break;
        }
        if (!answer.text.empty()) ApplyScriptedText(answer.text);
        // Runs before the button is looked for, so it can enable or show the button that the
        // answer needs.
        if (answer.before) answer.before(*this);
        QCoreApplication::processEvents();
        TButton* button = nullptr;
        for (TButton* b : ChildrenOf<TButton>(this))
            if (b->ModalResult == answer.result && CanFocus(b) && b->isEnabled()) {
                button = b;
                break;
            }
        if (button)
            button->Click();
        else
            modalResult_ = answer.result;
        QCoreApplication::processEvents();
        // A refused close clears the result, and the loop takes the next answer. With mrOk and
        // then mrCancel queued, a form that refuses OK goes on to Cancel. A click that sets no
        // result leads to the next answer too.
        if (modalResult_ != mrNone && !CloseQuery()) modalResult_ = mrNone;
    }
    if (script) script->Record({Name(), Caption(), modalResult_});
    return modalResult_;
}

QWidget* TForm::OwnerWindow() const {
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Only a form without a parent falls back to the main form; when a parent's window is hidden
    // the result is null.
    if (!parentWidget() && (!owner || owner == this || !owner->isVisible())) owner = Application()->MainForm;
    return owner && owner != this && owner->isVisible() ? owner : nullptr;
}

bool TForm::BelongToOwner() {
    if (isVisible() || parentWidget()) return false;  // an owned form is its owner's already
    QWidget* owner = OwnerWindow();
    if (!owner || !owner->windowHandle()) return false;
    // Only a dialog is said to belong to a window (a plain window never is), so a modal
    // form of any border is shown as one.
    if (windowType() == Qt::Window) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Comes after the flags, because the native window is created in this call and should be a
    // dialog from the start.
    return SetOwnerWindow(owner);
}

bool TForm::SetOwnerWindow(QWidget* Owner) {
    if (!Owner || Owner == this || !Owner->windowHandle()) return false;
    // Makes the native window without showing it; before that there is no handle to set the owner
    // on.
    create();
    QWindow* window = windowHandle();
    if (!window) return false;
    window->setTransientParent(Owner->windowHandle());
    return true;
}

TModalResult TForm::RunLoop() {
    QEventLoop loop;
    quitLoop_ = [&loop] { loop.quit(); };
    // BelongToOwner may turn a plain window into a dialog for the time of the loop; the flags kept
    // here undo that at the end.
    const Qt::WindowFlags flags = windowFlags();
    // Must come before the form is shown, as it does nothing for a visible form.
    const bool belongs = BelongToOwner();
    setWindowModality(Qt::ApplicationModal);
    BringToFront();
    while (true) {
        // Showing the form runs OnShow, which may already have set a result; then there is nothing
        // to wait for.
        if (modalResult_ == mrNone) loop.exec();
        if (modalResult_ == mrNone) modalResult_ = mrCancel;  // hidden or closed by other means
        // A hidden form has ended its modal step whatever its close query says.
        if (!isVisible() || CloseQuery()) break;
        modalResult_ = mrNone;
    }
    // Hidden while still modal: only then does the window system take it off its list of
    // modal windows and unblock the others; a window made non-modal while shown would
    // leave every other window blocked after it has gone.
    hide();
    setWindowModality(Qt::NonModal);
    // The owner is given up again, so that the next showing can choose another one.
    if (belongs && windowHandle()) windowHandle()->setTransientParent(nullptr);
    if (windowFlags() != flags) setWindowFlags(flags);
    return modalResult_;
}

void TForm::Show() {
    // A modal form that was given no place of its own opens over its owner, as a dialog
    // does, instead of in the screen's corner.
    const TPosition position = modal_ && Position == TPosition::poDesigned && !testAttribute(Qt::WA_Moved)
                                   ? TPosition::poOwnerFormCenter
                                   : Position;
    const QWidget* owner = nullptr;
    if (position == TPosition::poMainFormCenter) owner = Application()->MainForm;
    if (position == TPosition::poOwnerFormCenter) owner = OwnerWindow();
    const bool centred = position == TPosition::poScreenCenter || position == TPosition::poDesktopCenter ||
                         position == TPosition::poMainFormCenter || position == TPosition::poOwnerFormCenter;
    // A form its layout sizes has its size only once shown: take it now to centre it.
    if (centred && !isVisible() && !testAttribute(Qt::WA_Resized)) adjustSize();
    // Also reached when an owner was wanted but none was found. A form of 400 by 300 on a monitor
    // of 1024 by 768 lands at (312, 234).
    if (centred && !owner) {
        const TMonitor m = Screen()->PrimaryMonitor();
        SetBounds(m.Left() + (m.Width() - Width()) / 2, m.Top() + (m.Height() - Height()) / 2, Width(), Height());
    } else if (centred) {
        // Centred on the owner's area inside its frame: over an owner of 800 by 600 at (100, 100),
        // a 400 by 300 form goes to (300, 250). Nothing keeps it within the screen.
        const QRect o = owner->geometry();
        SetBounds(o.left() + (o.width() - Width()) / 2, o.top() + (o.height() - Height()) / 2, Width(), Height());
    }
    show();
    if (!IsOffscreen()) raise();  // the offscreen platform has no stacking
}

void TForm::BringToFront() {
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (isWindow() && (windowState() & Qt::WindowMinimized)) setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible()) Show();
    if (!isWindow() || IsOffscreen()) return;
    raise();
    activateWindow();
}

void TForm::Hide() {
    hide();
    // Comes after hide(), so a result set by OnHide is kept; only a form still without one counts
    // as cancelled.
    if (modal_ && modalResult_ == mrNone) modalResult_ = mrCancel;
    if (quitLoop_) quitLoop_();
}

void TForm::Close() {
    // Handlers called below may call Close() again; the nested call returns here instead of asking
    // the query twice.
    if (closing_) return;
    closing_ = true;
    // Only the result is set; the modal loop that waits for it asks the close query and hides the
    // form.
    if (modal_) {
        SetModalResult(mrCancel);
        closing_ = false;
        return;
    }
    if (CloseQuery()) {
        TCloseAction action = TCloseAction::caHide;
        if (OnClose) OnClose(this, action);
        // For the main form, hiding, freeing and minimising all end the program; only caNone keeps
        // it running.
        if (action != TCloseAction::caNone && Application()->MainForm == this) {
            Hide();
            Application()->Terminate();
            closing_ = false;
            return;
        }
        if (action == TCloseAction::caHide) Hide();
        if (action == TCloseAction::caMinimize) SetWindowState(TWindowState::wsMinimized);
        if (action == TCloseAction::caFree) {
            Hide();
            // The deletion is put off to the event loop, so closing_ can still be written after
            // it.
            Release();
        }
    }
    closing_ = false;
}

void TForm::Release() {
    deleteLater();
}

QWidget* TForm::ActiveControl() const {
    // Qt remembers the control that last had the focus in this window, so this answers for an
    // inactive form too.
    QWidget* f = focusWidget();
    if (f && f != this) return f;
    return nullptr;
}

void TForm::SetActiveControl(QWidget* Control) {
    if (Control) Control->setFocus(Qt::OtherFocusReason);
}

void TForm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_NEXTDLGCTL) {
        // With a non-zero LParam, WParam carries the control itself. Otherwise WParam is a
        // direction: 0 moves to the next control, anything else to the previous one.
        if (Message.LParam != 0)
            SetActiveControl(reinterpret_cast<QWidget*>(Message.WParam));
        else
            focusNextPrevChild(Message.WParam == 0);
    }
}

void TForm::ApplyScriptedText(const std::string&) {}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Spontaneous events come from the window system, for example when the user restores a
    // minimised window, and do not count as showing the form. OnHide follows the same rule.
    if (!Event->spontaneous() && OnShow) OnShow(this);
}

void TForm::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (!Event->spontaneous() && OnHide) OnHide(this);
}

void TForm::closeEvent(QCloseEvent* Event) {
    // The frame's close button: a modal form ends with Cancel, another one closes.
    if (modal_) {
        // The window stays up for now; the modal loop may still keep it open if the close query
        // refuses the Cancel.
        Event->ignore();
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) {
        Event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) {
        Event->ignore();
        return;
    }
    Event->accept();
    if (Application()->MainForm == this) {
        Application()->Terminate();
        return;
    }
    if (action == TCloseAction::caFree) Release();
}

void TForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Before OnResize, so that the handler sees the client size with the menu bar measured at the
    // new width.
    LayoutMenuBar();
    if (OnResize) OnResize(this);
}

void TForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Qt sends this change for losing the activation as well, hence the test for the active
    // window.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivate) OnActivate(this);
}

void TForm::keyPressEvent(QKeyEvent* Event) {
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    const bool escape = Event->key() == Qt::Key_Escape;
    if ((enter || escape) && Event->modifiers() == Qt::NoModifier) {
        for (TButton* b : ChildrenOf<TButton>(this)) {
            // A button that fails CanFocus is passed over and the search goes on. Without a match
            // the key gets QWidget's normal treatment.
            if (!CanFocus(b) || !(enter ? b->isDefault() : b->Cancel)) continue;
            b->Click();
            return;
        }
    }
    QWidget::keyPressEvent(Event);
}

void SetModalLoopOffscreen(bool Value) {
    ModalLoopOffscreen() = Value;
}

// ---- ScriptedModalForms ----

ScriptedModalForms::ScriptedModalForms() : previous_(CurrentScript()) {
    CurrentScript() = this;
}

ScriptedModalForms::~ScriptedModalForms() {
    CurrentScript() = previous_;
}

ScriptedModalForms* ScriptedModalForms::Current() {
    return CurrentScript();
}

void ScriptedModalForms::Add(TModalResult Result, std::string Text) {
    answers_.push_back({{}, Result, std::move(Text), {}});
}

void ScriptedModalForms::Add(Answer A) {
    answers_.push_back(std::move(A));
}

// Takes the first answer, in the order added, that names this form or no form. With one for A
// followed by one for any form, form B gets the second while the first stays queued for A. On
// false, Out is left as it was.
bool ScriptedModalForms::Take(const std::string& FormName, Answer& Out) {
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
        if (!it->formName.empty() && it->formName != FormName) continue;
        Out = std::move(*it);
        answers_.erase(it);
        return true;
    }
    return false;
}

}  // namespace platform::vcl
