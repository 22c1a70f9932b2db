// ShowMessageDlg: the inspection program's message box, shown through the message sink.
//
// While such a box is open the element-help (assistant) window is kept out of the way:
// the outermost call hides it, remembering the focused control, and shows it again
// afterwards, above the other windows without activating it, with the focus given back
// to that control when it can still take it. Nested calls are counted, so only the
// outermost one hides and restores. Until the assistant exists nothing is hidden.
#pragma once

#include <string>

#include "platform/ui/message_sink.h"

class QWidget;

// The button pressed (1 OK, 2 Cancel, 6 Yes, 7 No, ...). Never fails.
int ShowMessageDlg(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons,
                   int HelpCtx);
// The same around the box whose default button is No.
int ShowMessageDlgDefaultNo(const std::string& Msg, platform::ui::MessageType DlgType,
                            unsigned Buttons, int HelpCtx);

// The counted hide and show around a modal step; a count below 0 is set to 0.
void SuspendAssistant();
void ResumeAssistant();
int GetAssistantSuspendCount();

// Suspends the assistant for its lifetime, also when the step inside throws.
class AssistantSuspension {
public:
    AssistantSuspension() { SuspendAssistant(); }
    ~AssistantSuspension() { ResumeAssistant(); }
    AssistantSuspension(const AssistantSuspension&) = delete;
    AssistantSuspension& operator=(const AssistantSuspension&) = delete;
};

// The assistant window while it exists (null when it is closed); it is not owned.
void SetAssistantForm(QWidget* Form);
QWidget* GetAssistantWindow();
