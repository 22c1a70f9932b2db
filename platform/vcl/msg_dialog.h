// The standard message dialog of the class library: a form with the kind's icon, the
// message label and one button per requested button, each with its modal result. A
// caller may change the controls before showing it (relabel a button); ShowModal shows
// it through the message sink with the buttons' captions, so scripts answer it as any
// message box and the Qt dialogs show the captions.
#pragma once

#include <string>

#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl {

class TMessageForm : public TForm {
public:
    TMessageForm(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons);
    TModalResult ShowModal() override;

    TImage* Image() const { return image_; }
    TLabel* Message() const { return message_; }

private:
    platform::ui::MessageType type_;
    unsigned buttons_;
    TImage* image_;
    TLabel* message_;
};

// A new dialog, owned by the caller (release it with Release or delete).
TMessageForm* CreateMessageDialog(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons);

// The standard caption of the button (platform::ui::Button) and its modal result.
std::string StandardButtonCaption(unsigned Button);
TModalResult ModalResultOfButton(unsigned Button);

}  // namespace platform::vcl
