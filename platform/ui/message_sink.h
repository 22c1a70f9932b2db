// The one sink below Qt for every message box, the wait cursor and the medium prompt.
//
// Libraries and logic classes show messages through here, with no main window and no
// Qt: the Qt half of the platform installs a handler that shows a real dialog, and tests
// install scripted answers, so that a whole flow runs headless.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ui {

// The dialog types of the desktop programs' message boxes.
enum class MessageType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Buttons as a bit set, in the order of the desktop class library's button set.
enum Button : unsigned {
    kYes = 1u << 0,
    kNo = 1u << 1,
    kOk = 1u << 2,
    kCancel = 1u << 3,
    kAbort = 1u << 4,
    kRetry = 1u << 5,
    kIgnore = 1u << 6,
    kAll = 1u << 7,
    kNoToAll = 1u << 8,
    kYesToAll = 1u << 9,
    kHelp = 1u << 10,
};

// Modal results.
enum Result : int {
    kResultNone = 0,
    kResultOk = 1,
    kResultCancel = 2,
    kResultAbort = 3,
    kResultRetry = 4,
    kResultIgnore = 5,
    kResultYes = 6,
    kResultNo = 7,
    kResultAll = 8,
    kResultNoToAll = 9,
    kResultYesToAll = 10,
};

struct Message {
    std::string text;     // CP932
    std::string caption;  // CP932; empty: the program's title
    MessageType type = MessageType::Information;
    unsigned buttons = kOk;
    // The focused button (one of `buttons`); 0 leaves the choice to the dialog.
    unsigned defaultButton = 0;
    int helpContext = 0;
    // Captions that replace the standard ones of some buttons (one of `buttons` each);
    // scripts see them, and the dialogs show them.
    struct ButtonCaption {
        unsigned button;
        std::string caption;  // CP932
    };
    std::vector<ButtonCaption> captions{};
    // The caption of the button: the replacement, else empty (the standard caption).
    std::string CaptionOf(unsigned button) const;
};

using MessageHandler = std::function<int(const Message&)>;

// Installs the handler that shows messages (the Qt dialogs, or a test's script); an
// empty handler restores the headless default. Returns the previous handler.
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows the message modally and gives the button pressed. Without a handler (a
// headless run) nothing is shown and the answer is the default button's, else the first
// of OK, Yes, Retry, Ignore, Abort, No, Cancel that the buttons offer.
int ShowMessage(const Message& message);

// The headless answer for a button set (see ShowMessage).
int DefaultAnswer(unsigned buttons);
int DefaultAnswer(const Message& message);

// The wait cursor: nested begin/end pairs; the Qt half shows the cursor while the depth
// is above 0.
using WaitCursorHandler = std::function<void(bool busy)>;
void SetWaitCursorHandler(WaitCursorHandler handler);
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();

class ScopedWaitCursor {
public:
    ScopedWaitCursor() { BeginWaitCursor(); }
    ~ScopedWaitCursor() { EndWaitCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

// For tests: answers messages from a queue and records every message shown. Installed
// for its lifetime; the previous handler comes back when it is destroyed. A message for
// which no answer is queued gets the headless default.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(int result);
    std::vector<Message> Shown() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<Message> shown_;
    MessageHandler previous_;
};

}  // namespace platform::ui
