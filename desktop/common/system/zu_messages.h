// ZuMessages: the product family's standard message boxes and the icons of the message
// kinds. Every box goes through the message sink (platform::ui::ShowMessage).
#pragma once

#include <QPixmap>
#include <string>

#include "platform/ui/message_sink.h"

// When Show: the warning that a special folder cannot be chosen, with an OK button.
void ShowSpecialFolderWarning(bool Show);
// The message box whose default answer is No (else Cancel) when the buttons hold one;
// the modal result. A headless run (no dialog handler) gives that default answer.
int MessageDlgDefaultNo(const std::string& Message, platform::ui::MessageType Kind,
                        unsigned Buttons, int HelpContext);
// The system icon of the kind: warning the exclamation, error the hand, information the
// asterisk, confirmation the question icon; custom none (a null picture).
void SetStandardIcon(platform::ui::MessageType Kind, QPixmap& Picture);
