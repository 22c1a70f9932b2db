/*
 * Keeps process-wide window state in function-local statics and changes the program's top-level Qt
 * widgets around modal steps, minimised waits and stay-on-top windows. Forms are remembered
 * through QPointer, so one destroyed in the meantime reads as null and is passed over. Disabling,
 * minimising and giving way work as pairs of calls: the first records the windows it changed, the
 * second undoes those. The give-way code reaches windows through TTopLevelWindows, which QtWindows
 * implements for the running program.
 */
#include "desktop/common/system/form_utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <optional>

#include "platform/qt/screen_cursors.h"
#include "platform/ui/message_sink.h"
#include "platform/win/resources/modules.h"

namespace {

QPointer<QWidget>& MainForm() {
    static QPointer<QWidget> form;
    return form;
}

// One entry for each DisableOtherForms(false) not yet undone, the newest last, so nested modal
// steps unwind in reverse order.
std::vector<std::vector<QPointer<QWidget>>>& DisabledStack() {
    static std::vector<std::vector<QPointer<QWidget>>> stack;
    return stack;
}

bool IsTopLevelForm(const QWidget* w) {
    return w->isWindow() && w->windowType() != Qt::Desktop;
}

class QtWindows : public TTopLevelWindows {
public:
    bool ApplicationExists() const override {
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    }

    std::vector<QWidget*> WindowsInZOrder() const override {
        std::vector<QWidget*> onTop, others;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!IsTopLevelForm(w) || !w->isVisible()) continue;
            (IsStayOnTop(w) ? onTop : others).push_back(w);
        }
        // NormalizeTopMosts stops at the first window that is not stay-on-top, so the whole on-top
        // group must come first; a normal window listed among them would end its walk too soon.
        onTop.insert(onTop.end(), others.begin(), others.end());
        return onTop;
    }

    bool IsStayOnTop(QWidget* w) const override {
        return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }

    void SetStayOnTop(QWidget* w, bool stayOnTop) override {
        const bool visible = w->isVisible();
        // Changing a window's flags hides it; show it again without taking the focus.
        const bool noActivate = w->testAttribute(Qt::WA_ShowWithoutActivating);
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
        if (visible) {
            w->show();
            w->raise();
        }
        w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
};

}  // namespace

void BeginWaitCursor() {
    platform::ui::BeginWaitCursor();
}
void EndWaitCursor() {
    platform::ui::EndWaitCursor();
}

int LoadCustomCursorFrom(platform::win::resources::ModuleHandle Module, const char* CursorName) {
    namespace resources = platform::win::resources;
    const std::unique_ptr<resources::Image, decltype(&resources::DeleteImage)> image(
        resources::LoadImage(Module, CursorName, resources::IMAGE_CURSOR, 0, 0, 0),
        &resources::DeleteImage);
    if (!image) return 0;
    const std::optional<QCursor> cursor = platform::qt::CursorFromCurFile(image->bytes);
    if (!cursor) return 0;
    return platform::qt::AddScreenCursor(*cursor);
}

void ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void SetMainForm(QWidget* Form) {
    MainForm() = Form;
}
QWidget* GetMainForm() {
    return MainForm();
}

bool IsFormAlive(const QWidget* Form) {
    // Form is only compared by address, never dereferenced, so a pointer to a form already
    // destroyed may be passed.
    if (!Form || !qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w == Form) return true;
    return false;
}

void DisableOtherForms(bool Restore) {
    auto& stack = DisabledStack();
    if (Restore) {
        if (stack.empty()) return;
        for (const QPointer<QWidget>& form : stack.back())
            if (form && IsFormAlive(form)) form->setEnabled(true);
        stack.pop_back();
        return;
    }
    std::vector<QPointer<QWidget>> disabled;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Forms already disabled are not recorded, so the matching restore leaves them
            // disabled. In a nested call only forms enabled since the outer call are recorded, and
            // its restore enables those alone.
            if (!IsTopLevelForm(w) || !w->isVisible() || !w->isEnabled()) continue;
            w->setEnabled(false);
            disabled.emplace_back(w);
        }
    }
    // Pushed even when empty, so that each restore pops the entry of its own disable.
    stack.push_back(std::move(disabled));
}

// ---- TApplicationEx ----

// While in force: a close of any of the program's windows is refused, and a window that
// is restored is minimised again.
class TApplicationEx::Hook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        if (event->type() == QEvent::Close) {
            // A QCloseEvent starts out accepted and close() reports that state, so filtering the
            // event without ignoring it would not refuse the close.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::WindowStateChange && !w->isMinimized() && w->isVisible()) {
            // The state change this causes comes back through the filter, but the window is
            // minimised by then, so it passes and does not recurse.
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            return true;
        }
        return false;
    }
};

TApplicationEx::TApplicationEx() = default;

TApplicationEx::~TApplicationEx() {
    // The shared instance is a static destroyed at process exit, when the application object may
    // already be gone.
    if (hooked_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(hooked_.get());
}

void TApplicationEx::MinimizeAndHook() {
    if (hooked_) return;
    minimised_.clear();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!IsTopLevelForm(w) || !w->isVisible()) continue;
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            minimised_.emplace_back(w);
        }
    }
    hooked_ = std::make_unique<Hook>();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(hooked_.get());
}

void TApplicationEx::RestoreAndUnhook() {
    if (!hooked_) return;
    // The hook must be off before the windows are restored, or it would minimise each of them
    // again.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(hooked_.get());
    hooked_.reset();
    for (const QPointer<QWidget>& w : minimised_) {
        if (!w) continue;
        // Clears the minimised bit alone, so a window that was maximised before comes back
        // maximised.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
    }
    minimised_.clear();
}

TApplicationEx& GetApplicationEx() {
    static TApplicationEx instance;
    return instance;
}

// ---- TStayOnTopForms ----

TTopLevelWindows& QtTopLevelWindows() {
    static QtWindows windows;
    return windows;
}

// GetTopMost casts the list's items to TTopMostItem without a check, so this must create that
// type.
vcl::TPersistent* TTopMostList::CreateItem(int /*Index*/) {
    return new TTopMostItem;
}

void TStayOnTopForms::NormalizeTopMosts(bool IncludeMainForm) {
    if (!windows_.ApplicationExists()) return;
    TTopMostItem* level = Levels.GetTopMost(Level);
    for (QWidget* w : windows_.WindowsInZOrder()) {
        const bool joins = windows_.IsStayOnTop(w) && (IncludeMainForm || w != GetMainForm());
        if (!joins) break;
        level->Windows.emplace_back(w);
    }
    // QtWindows raises each visible window it changes, so the topmost goes last: with t1 above t2,
    // t2 is raised first and t1 ends in front again.
    for (auto it = level->Windows.rbegin(); it != level->Windows.rend(); ++it)
        if (*it) windows_.SetStayOnTop(*it, false);
    ++Level;
}

void TStayOnTopForms::RestoreTopMosts() {
    if (!windows_.ApplicationExists() || Level == 0) return;
    // Level is the slot the next NormalizeTopMosts will fill, so it is lowered before reading: at
    // Level 1 the windows to restore are in slot 0.
    --Level;
    TTopMostItem* level = Levels.GetTopMost(Level);
    for (auto it = level->Windows.rbegin(); it != level->Windows.rend(); ++it)
        if (*it) windows_.SetStayOnTop(*it, true);
    // Without this, the next round at this level would append to the windows of the last one.
    level->Windows.clear();
}

TStayOnTopForms& GetStayOnTopForms() {
    static TStayOnTopForms instance;
    return instance;
}

void AlignButtonsRight(QWidget* Panel, const std::vector<QWidget*>& Buttons) {
    constexpr int kGap = 8;
    // Works leftwards from the last button. With a panel 200 wide and buttons of 50 and 60, right
    // starts at 192, the second button lands at 132 and the first at 74.
    int right = Panel->width() - kGap;
    for (auto it = Buttons.rbegin(); it != Buttons.rend(); ++it) {
        QWidget* button = *it;
        right -= button->width();
        button->move(right, button->y());
        right -= kGap;
    }
}
