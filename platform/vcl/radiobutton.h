// The radio button of the form layer. As in the class library, checking a button (by
// the user or by SetChecked) runs its click handler, and a button can be unchecked from
// code so that no button of a group is checked.
#pragma once

#include <QRadioButton>
#include <string>

#include "platform/vcl/stdctrls.h"

namespace platform::vcl {

class TRadioButton : public QRadioButton {
public:
    explicit TRadioButton(QWidget* Parent);
    std::string Caption() const;
    void SetCaption(const std::string& Value);
    bool Checked() const { return isChecked(); }
    // Checking unchecks the other buttons of the parent and runs Click; unchecking
    // leaves the others as they are.
    void SetChecked(bool Value);
    int Tag = 0;
    TNotifyHandler OnClick;

protected:
    virtual void Click();
};

}  // namespace platform::vcl
