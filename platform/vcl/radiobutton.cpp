#include "platform/vcl/radiobutton.h"

#include "platform/qt/qt_text.h"

namespace platform::vcl {

TRadioButton::TRadioButton(QWidget* Parent) : QRadioButton(Parent) {
    // Qt's toggled fires for the button that loses the check too; only gaining it clicks.
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool On) {
        if (On) Click();
    });
}

std::string TRadioButton::Caption() const {
    return platform::qt::FromQString(text());
}

void TRadioButton::SetCaption(const std::string& Value) {
    setText(platform::qt::ToQString(Value));
}

void TRadioButton::SetChecked(bool Value) {
    if (Value == isChecked()) return;
    if (Value) {
        setChecked(true);
        return;
    }
    // An exclusive button refuses to uncheck itself.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

void TRadioButton::Click() {
    if (OnClick) OnClick(this);
}

}  // namespace platform::vcl
