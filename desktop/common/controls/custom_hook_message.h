// TCustomHookMessage: a component that sees every message of one control first. A
// descendant implements HookWndProc; a message it marks handled is answered with the
// result and goes no further, any other one reaches the control's own handling.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/vcl/messages.h"
#include "platform/vcl/rtl/object.h"

class TCustomHookMessage : public vcl::TComponent {
public:
    explicit TCustomHookMessage(vcl::TComponent* AOwner);
    ~TCustomHookMessage() override;

    // Gives the previous control back its own handling, then hooks the new one (none:
    // only the unhooking).
    void HookControl(QWidget* Control);
    QWidget* HookedControl() const { return control_; }

protected:
    virtual vcl::LRESULT HookWndProc(vcl::TMessage& Message, bool& Handled) = 0;
    // The hooked control was destroyed: the hook is gone with it.
    virtual void ControlRemoved() {}

private:
    QPointer<QWidget> control_;
    int hookId_ = 0;
    QMetaObject::Connection destroyed_;
};
