// For tests only: the processor time the whole process has used so far, in seconds. A
// test that bounds how long a computation may take measures it with this, not the wall
// clock: beside other test processes on a loaded machine (and under the sanitizers'
// run-time) a thread waits for a core for longer than it computes.
#pragma once

#include <time.h>

namespace platform::threads {

inline double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace platform::threads
