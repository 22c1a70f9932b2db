// The edge coverage callback of the fuzzing build: g++ calls it at every basic block
// (-fsanitize-coverage=trace-pc), and it counts the edge from the previous block in
// AFL++'s shared map, as AFL++'s own instrumentation does.
//
// Every library and program links its own hidden copy, so a covered block reaches it by
// a direct call. The loader runs covered code while it relocates the libraries: the
// resolvers of functions built for several instruction sets. Through the library's call
// table the call would jump to an entry not yet relocated, and the map pointer and the
// thread variable would be read through entries not yet relocated either; so the callback
// counts nothing until the library's first constructor has run, by when the loader is done.
#include <cstdint>

extern "C" unsigned char* __afl_area_ptr;
extern "C" __attribute__((tls_model("initial-exec"))) __thread std::uintptr_t vt_coverage_previous;

namespace {
bool g_relocated = false;
__attribute__((constructor(101))) void Relocated() {
    g_relocated = true;
}
}  // namespace

extern "C" __attribute__((visibility("hidden"))) void __sanitizer_cov_trace_pc() {
    if (!g_relocated) return;
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const std::uintptr_t current = (pc ^ (pc >> 16)) & 0xFFFF;
    __afl_area_ptr[current ^ vt_coverage_previous]++;
    vt_coverage_previous = current >> 1;
}
