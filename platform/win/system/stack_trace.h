// The calling thread's stack, in place of the symbol handler's stack walk (StackWalk with
// SymFromAddr): the return addresses of the frames with the name of the function each
// lies in, where the dynamic symbol tables name it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::win {

struct StackFrame {
    std::uintptr_t address = 0;
    // The function's name, demangled, without its parameter list ("ns::Class::Run"), as
    // the symbol handler names it; empty when no symbol covers the address (a function of
    // internal linkage, or a program built without exported symbols).
    std::string symbol;
    std::uintptr_t displacement = 0;  // address - the function's start
};

// The frames from the caller of this function outwards, at most `limit`, after leaving
// out the `skip` innermost of them.
std::vector<StackFrame> CaptureStackTrace(int skip = 0, int limit = 64);

}  // namespace platform::win
