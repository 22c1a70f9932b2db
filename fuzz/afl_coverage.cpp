// The edge coverage of the fuzzing build, its shared half: with AFL++'s run-time (the map
// and the fork server) it makes libVtFuzzCoverage.so, which every program of the build
// loads at start. GCC keeps the project's CP932 execution character set, which clang
// cannot take, and Debian's AFL++ GCC plugin refuses this GCC build; so g++ calls a
// callback of ours at every basic block (-fsanitize-coverage=trace-pc), which each
// library and program holds for itself (afl_coverage_hook.cpp).
#include <cstdint>

// The previous block's location of each thread, as AFL++'s own instrumentation keeps it.
// In the static thread block, which a library loaded at start has: one load from the
// thread pointer, where a thread variable of a library reached otherwise goes through
// __tls_get_addr, which the address sanitizer intercepts.
extern "C" {
__attribute__((tls_model("initial-exec"))) __thread std::uintptr_t vt_coverage_previous = 0;
}
