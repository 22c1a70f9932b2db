// The message boxes of the photo-standard selection and editing forms, and the report
// of a missing row of a photo table. Each shows its box through the message sink and
// returns the button pressed (a modal result). Line breaks are single CR, except the
// LF of MsgDelete.
#pragma once

#include <string>

#include "platform/ui/message_sink.h"

// A box of the type with the buttons (a bit set of platform::ui::Button).
int ShowPhotoPrompt(const std::string& Text, platform::ui::MessageType Type, unsigned Buttons);

int MsgCurrentNotRegisteredEdit();
int MsgCurrentNotRegisteredChangeWork();
int MsgCurrentNotRegisteredChange();
int MsgSelectBaseForNew();
int MsgSelectBaseForCopy();
int MsgStandardNotUsable();
// Yes, No, Cancel.
int MsgCreateFrom(const std::string& Name);
int MsgDelete(const std::string& Name);
int MsgSwitchToUser();
// "%s テーブルの ID (%d) が見つかりません。" (error).
int MsgTableIdMissing(const std::string& Table, int Id);
