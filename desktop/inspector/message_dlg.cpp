#include "desktop/inspector/message_dlg.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "desktop/common/system/zu_messages.h"

namespace {

// The user-interface thread's state: the assistant, the nesting depth and the control
// that had the focus when the assistant was hidden.
struct AssistantState {
    QPointer<QWidget> form;
    QPointer<QWidget> focused;
    int count = 0;
};

AssistantState& State() {
    static AssistantState state;
    return state;
}

// The control still lies on a window and it and its parents are visible and enabled.
bool CanTakeFocus(const QWidget* Control) {
    return Control != nullptr && Control->isVisible() && Control->isEnabled() &&
           Control->focusPolicy() != Qt::NoFocus && Control->window() != nullptr;
}

}  // namespace

void SetAssistantForm(QWidget* Form) {
    State().form = Form;
}

QWidget* GetAssistantWindow() {
    return State().form;
}

int GetAssistantSuspendCount() {
    return State().count;
}

void SuspendAssistant() {
    AssistantState& state = State();
    if (state.form && state.count == 0) {
        state.focused = QApplication::focusWidget();
        state.form->hide();
    }
    ++state.count;
}

void ResumeAssistant() {
    AssistantState& state = State();
    // Only the resume that ends the outermost suspension shows it again; one without a
    // suspension of its own shows nothing.
    const bool outermost = --state.count == 0;
    if (state.count < 0) state.count = 0;
    if (!state.form || !outermost) return;
    QWidget* form = state.form;
    // Top-most again, without taking the activation from the window below the box.
    form->setAttribute(Qt::WA_ShowWithoutActivating, true);
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->show();
    if (CanTakeFocus(state.focused)) state.focused->setFocus();
    state.focused = nullptr;
}

int ShowMessageDlg(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons,
                   int HelpCtx) {
    AssistantSuspension suspension;
    platform::ui::Message message;
    message.text = Msg;
    message.type = DlgType;
    message.buttons = Buttons;
    message.helpContext = HelpCtx;
    return platform::ui::ShowMessage(message);
}

int ShowMessageDlgDefaultNo(const std::string& Msg, platform::ui::MessageType DlgType,
                            unsigned Buttons, int HelpCtx) {
    AssistantSuspension suspension;
    return MessageDlgDefaultNo(Msg, DlgType, Buttons, HelpCtx);
}
