// The progress of a long step that a library runs for its caller: the library tells how
// many of the step's items it has done, and the caller that listens shows it (a count in
// its wait window, its windows kept alive). A library calls ReportProgress with no window
// of its own, as it shows its messages through the message sink; without a listener a
// report does nothing.
//
// A listener hears the reports of its own thread only, so that a report from a worker
// thread never reaches a window.
#pragma once

#include <functional>

namespace platform::ui {

// Done of Total items of the step under way, Done from 0 (the step begins) to Total.
using ProgressHandler = std::function<void(int Done, int Total)>;

// While it lives, the calling thread's reports go to the handler; the listener that was
// there before hears them again when it goes.
class ScopedProgressHandler {
public:
    explicit ScopedProgressHandler(ProgressHandler Handler);
    ~ScopedProgressHandler();
    ScopedProgressHandler(const ScopedProgressHandler&) = delete;
    ScopedProgressHandler& operator=(const ScopedProgressHandler&) = delete;

private:
    ProgressHandler previous_;
};

void ReportProgress(int Done, int Total);

}  // namespace platform::ui
