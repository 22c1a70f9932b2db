// A small library that the tests load at run time, as the programs load theirs.
#include <cfenv>
#include <stdexcept>

namespace {

int initialisations = 0;
int calls = 0;
int attaches = 0;
int detaches = 0;
bool failNextAttach = false;

// Runs when the library is loaded; with RTLD_NODELETE only once per process.
struct CountLoads {
    CountLoads() { ++initialisations; }
} countLoads;

}  // namespace

extern "C" {

int vt_probe_add(int a, int b) {
    return a + b;
}

int vt_probe_initialisations() {
    return initialisations;
}

// Counts the calls: the count survives a free and a new load while the library stays
// mapped.
int vt_probe_calls() {
    return ++calls;
}

// Divides by `divisor` and reports the rounding mode it ran under.
int vt_probe_divide(double dividend, double divisor, double* quotient) {
    *quotient = dividend / divisor;
    return std::fegetround();
}

// The process attach and detach that LoadLibrary and FreeLibrary call.
int VtProcessAttach() {
    if (failNextAttach) {
        failNextAttach = false;
        return 0;
    }
    return ++attaches;
}
void VtProcessDetach() {
    ++detaches;
}
int vt_probe_attaches() {
    return attaches;
}
int vt_probe_detaches() {
    return detaches;
}
void vt_probe_fail_next_attach() {
    failNextAttach = true;
}

int vt_probe_throw() {
    throw std::runtime_error("thrown inside the library");
}

}  // extern "C"
