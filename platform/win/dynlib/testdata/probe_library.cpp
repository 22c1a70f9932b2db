// A small library that the tests load at run time, as the programs load theirs.
#include <cfenv>
#include <stdexcept>

namespace {

int initialisations = 0;
int calls = 0;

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

int vt_probe_throw() {
    throw std::runtime_error("thrown inside the library");
}

}  // extern "C"
