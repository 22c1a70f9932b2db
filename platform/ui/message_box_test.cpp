/*
 * Checks the translation of type words on its own, then the whole path through the sink with
 * scripted answers.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// The Yes/No row asks for the third of two buttons and expects Yes. The Retry/Cancel row expects
// Help in the mask while Retry stays the default. 0xF matches no button set and has no icon bits,
// so it gives OK and Custom.
TEST(MessageBox, TheTypeWordGivesButtonsIconAndDefault) {
    struct Case {
        unsigned type;
        unsigned buttons;
        unsigned defaultButton;
        MessageType icon;
    } cases[] = {
        {MB_OK, kOk, kOk, MessageType::Custom},
        {MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, kOk | kCancel, kCancel, MessageType::Warning},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, kAbort | kRetry | kIgnore, kAbort, MessageType::Error},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, kYes | kNo | kCancel, kCancel,
         MessageType::Confirmation},
        {MB_YESNO | MB_DEFBUTTON3 | MB_ICONINFORMATION, kYes | kNo, kYes, MessageType::Information},
        {MB_RETRYCANCEL | MB_HELP, kRetry | kCancel | kHelp, kRetry, MessageType::Custom},
        {0xF, kOk, kOk, MessageType::Custom},
    };
    for (const Case& c : cases) {
        const Message m = MessageBoxMessage("t", "c", c.type, 7);
        EXPECT_EQ(m.buttons, c.buttons) << std::hex << c.type;
        EXPECT_EQ(m.defaultButton, c.defaultButton) << std::hex << c.type;
        EXPECT_EQ(m.type, c.icon) << std::hex << c.type;
        EXPECT_EQ(m.helpContext, 7);
    }
}

TEST(MessageBox, AnswersComeFromTheSinkAsWindowsCodes) {
    ScriptedMessages script;
    // One answer serves two boxes: the first takes it, the second falls to position 2 of Abort,
    // Retry, Ignore.
    script.Answer(kResultNo);
    EXPECT_EQ(ShowMessageBox("保存しますか？", "", MB_YESNO), 7);  // IDNO
    // No answer queued: the default button, as a headless run takes it.
    EXPECT_EQ(ShowMessageBox("x", "", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3), 5);  // IDIGNORE
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, "保存しますか？");
}

}  // namespace
}  // namespace platform::ui
