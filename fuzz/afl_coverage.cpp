// The edge coverage of the fuzzing build: g++ calls this at every basic block
// (-fsanitize-coverage=trace-pc), and it counts the edge from the previous block in
// AFL++'s shared map, as AFL++'s own instrumentation does. GCC keeps the project's CP932
// execution character set, which clang cannot take, and Debian's AFL++ GCC plugin
// refuses this GCC build; so the callback is ours and the map and fork server AFL++'s.
#include <cstdint>

extern "C" unsigned char* __afl_area_ptr;

namespace {
thread_local std::uintptr_t g_previous = 0;
}

extern "C" void __sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const std::uintptr_t current = (pc ^ (pc >> 16)) & 0xFFFF;
    __afl_area_ptr[current ^ g_previous]++;
    g_previous = current >> 1;
}
