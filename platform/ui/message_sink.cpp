/*
 * Routes messages and wait-cursor changes to replaceable handlers, and works out an answer itself
 * when no message handler is set. One mutex guards both handlers; callers copy a handler under it
 * and call the copy unlocked. The cursor depth is a separate atomic counter, and its handler hears
 * only the changes between zero and one. ScriptedMessages plugs into the same handler slot and
 * puts the earlier handler back at its end.
 */
#include "platform/ui/message_sink.h"

#include <atomic>

namespace platform::ui {
namespace {

// Function-local statics are built on first use, so the sink also works when called during static
// initialisation elsewhere.
std::mutex& HandlerMutex() {
    static std::mutex m;
    return m;
}
MessageHandler& Handler() {
    static MessageHandler h;
    return h;
}
WaitCursorHandler& CursorHandler() {
    static WaitCursorHandler h;
    return h;
}
std::atomic<int> g_waitDepth{0};

}  // namespace

std::string Message::CaptionOf(unsigned button) const {
    for (const ButtonCaption& c : captions)
        if (c.button == button) return c.caption;
    return {};
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    std::lock_guard lock(HandlerMutex());
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int DefaultAnswer(unsigned buttons) {
    struct Pair {
        unsigned button;
        int result;
    };
    // The order here is the priority, not the bit order. Help has no entry, so a set of Help alone
    // gives kResultNone.
    static constexpr Pair kOrder[] = {
        {kOk, kResultOk},          {kYes, kResultYes},     {kRetry, kResultRetry},
        {kIgnore, kResultIgnore},  {kAbort, kResultAbort}, {kNo, kResultNo},
        {kCancel, kResultCancel},  {kAll, kResultAll},     {kYesToAll, kResultYesToAll},
        {kNoToAll, kResultNoToAll}};
    for (const Pair& p : kOrder)
        if (buttons & p.button) return p.result;
    return kResultNone;
}

int DefaultAnswer(const Message& message) {
    // A default that is not offered is ignored: kOk (4) against kYes | kNo (3) shares no bit, so
    // the whole set decides and gives Yes.
    if (message.defaultButton & message.buttons) return DefaultAnswer(message.defaultButton);
    return DefaultAnswer(message.buttons);
}

int ShowMessage(const Message& message) {
    MessageHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    // The handler runs unlocked: a dialog may pump events that show further messages.
    if (handler) return handler(message);
    return DefaultAnswer(message);
}

void SetWaitCursorHandler(WaitCursorHandler handler) {
    std::lock_guard lock(HandlerMutex());
    CursorHandler() = std::move(handler);
}

void BeginWaitCursor() {
    // fetch_add returns the depth before the call, so only the outermost begin notifies the
    // handler.
    if (g_waitDepth.fetch_add(1) == 0) {
        WaitCursorHandler h;
        {
            std::lock_guard lock(HandlerMutex());
            h = CursorHandler();
        }
        if (h) h(true);
    }
}

void EndWaitCursor() {
    int depth = g_waitDepth.load();
    // An unbalanced end never drives the depth below zero.
    while (depth > 0 && !g_waitDepth.compare_exchange_weak(depth, depth - 1)) {
    }
    // A failed exchange reloads depth, and a successful one leaves the value from before the
    // decrement. So 1 means the last end, while 2 (still nested) and 0 (unbalanced) notify nobody.
    if (depth == 1) {
        WaitCursorHandler h;
        {
            std::lock_guard lock(HandlerMutex());
            h = CursorHandler();
        }
        if (h) h(false);
    }
}

int WaitCursorDepth() {
    return g_waitDepth.load();
}

ScriptedMessages::ScriptedMessages() {
    // The handler captures this, so the object must stay at one address while installed.
    previous_ = SetMessageHandler([this](const Message& m) {
        std::lock_guard lock(mutex_);
        shown_.push_back(m);
        if (answers_.empty()) return DefaultAnswer(m);
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

ScriptedMessages::~ScriptedMessages() {
    SetMessageHandler(std::move(previous_));
}

void ScriptedMessages::Answer(int result) {
    std::lock_guard lock(mutex_);
    answers_.push_back(result);
}

std::vector<Message> ScriptedMessages::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

}  // namespace platform::ui
