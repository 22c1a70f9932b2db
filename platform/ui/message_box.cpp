/*
 * Translates a packed type word into a Message and hands it to the sink. The low four bits pick a
 * button list and the next four the message type. The list stays in order until the default is
 * chosen by position, because the button mask loses that order.
 */
#include "platform/ui/message_box.h"

#include <string>
#include <vector>

namespace platform::ui {
namespace {

std::vector<unsigned> ButtonsOf(unsigned type) {
    switch (type & 0xF) {
        case MB_OKCANCEL: return {kOk, kCancel};
        case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
        case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
        case MB_YESNO: return {kYes, kNo};
        case MB_RETRYCANCEL: return {kRetry, kCancel};
        default: return {kOk};
    }
}

MessageType TypeOf(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return MessageType::Error;
        case MB_ICONQUESTION: return MessageType::Confirmation;
        case MB_ICONWARNING: return MessageType::Warning;
        case MB_ICONINFORMATION: return MessageType::Information;
        default: return MessageType::Custom;
    }
}

}  // namespace

Message MessageBoxMessage(std::string_view text, std::string_view caption, unsigned type,
                          int helpContext) {
    Message message;
    message.text = std::string(text);
    message.caption = std::string(caption);
    message.type = TypeOf(type);
    const std::vector<unsigned> buttons = ButtonsOf(type);
    message.buttons = 0;
    for (unsigned b : buttons) message.buttons |= b;
    // Help joins the mask only, so a default position cannot select it.
    if ((type & MB_HELP) != 0) message.buttons |= kHelp;
    const std::size_t defaultIndex = (type >> 8) & 0xF;
    // MB_YESNO | MB_DEFBUTTON3 is 0x204: position 2 is past the two buttons, so Yes at position 0
    // is taken.
    message.defaultButton = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
    message.helpContext = helpContext;
    return message;
}

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned type, int helpContext) {
    return ShowMessage(MessageBoxMessage(text, caption, type, helpContext));
}

}  // namespace platform::ui
