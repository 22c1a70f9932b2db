/*
 * Puts a hook in front of a control's message handling and takes it out again when the control
 * changes or either side is destroyed.
 */
#include "desktop/common/controls/custom_hook_message.h"

TCustomHookMessage::TCustomHookMessage(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

TCustomHookMessage::~TCustomHookMessage() {
    HookControl(nullptr);
}

void TCustomHookMessage::HookControl(QWidget* Control) {
    if (control_) {
        // The old control's destruction must no longer be heard, or it would later clear the hook
        // of the new one.
        QObject::disconnect(destroyed_);
        vcl::RemoveMessageHook(control_, hookId_);
    }
    control_ = Control;
    hookId_ = 0;
    if (!Control) return;
    hookId_ = vcl::AddMessageHook(Control, [this](vcl::TMessage& m) {
        bool handled = false;
        const vcl::LRESULT result = HookWndProc(m, handled);
        if (handled) m.Result = result;
        return handled;
    });
    // A control removed from its form takes its hooks along; the component forgets it.
    destroyed_ = QObject::connect(Control, &QObject::destroyed, [this] {
        control_ = nullptr;
        hookId_ = 0;
        ControlRemoved();
    });
}
