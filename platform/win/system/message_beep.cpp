/*
 * Calls the installed handler, or rings the terminal bell when there is none; one mutex guards the
 * handler.
 */
#include "platform/win/system/message_beep.h"

#include <cstdio>
#include <mutex>

namespace platform::win {

namespace {

std::mutex& BeepMutex() {
    static std::mutex mutex;
    return mutex;
}

BeepHandler& Handler() {
    static BeepHandler handler;
    return handler;
}

}  // namespace

BOOL MessageBeep(UINT type) {
    BeepHandler handler;
    {
        // The handler is copied under the lock and called after it is released, so it may itself
        // call SetBeepHandler without a deadlock.
        std::lock_guard lock(BeepMutex());
        handler = Handler();
    }
    if (handler)
        handler(type);
    else
        std::fputc('\a', stderr);
    return 1;
}

BeepHandler SetBeepHandler(BeepHandler handler) {
    std::lock_guard lock(BeepMutex());
    BeepHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace platform::win
