#include "platform/ui/progress_sink.h"

#include <utility>

namespace platform::ui {
namespace {

ProgressHandler& Listener() {
    thread_local ProgressHandler handler;
    return handler;
}

}  // namespace

ScopedProgressHandler::ScopedProgressHandler(ProgressHandler Handler)
    : previous_(std::exchange(Listener(), std::move(Handler))) {}

ScopedProgressHandler::~ScopedProgressHandler() {
    Listener() = std::move(previous_);
}

void ReportProgress(int Done, int Total) {
    // A copy: the handler may report a step of its own, which must not replace it meanwhile.
    if (const ProgressHandler handler = Listener()) handler(Done, Total);
}

}  // namespace platform::ui
