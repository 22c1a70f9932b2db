#include "platform/win/system/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform::win {
namespace {

// The demangled name without its parameter list (and a const after it), as the symbol
// handler names a function.
std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    if (status != 0 || !plain) return name;
    std::string text = plain.get();
    if (text.ends_with(" const")) text.resize(text.size() - 6);
    if (text.empty() || text.back() != ')') return text;
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ')') ++depth;
        if (text[i] == '(' && --depth == 0) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::vector<StackFrame> CaptureStackTrace(int skip, int limit) {
    std::vector<StackFrame> frames;
    if (limit <= 0) return frames;
    if (skip < 0) skip = 0;
    // One more for this function itself, and room for the frames of a backtrace that
    // another library puts in its place (the address sanitizer's).
    constexpr int kOwnFrames = 4;
    std::vector<void*> addresses(static_cast<std::size_t>(limit + skip + kOwnFrames));
    const int n = ::backtrace(addresses.data(), static_cast<int>(addresses.size()));
    // The frames start after the one of this function, however many come before it.
    int own = 0;
    for (int i = 0; i < std::min(n, kOwnFrames); ++i) {
        Dl_info info{};
        if (::dladdr(addresses[static_cast<std::size_t>(i)], &info) != 0 &&
            info.dli_saddr == reinterpret_cast<void*>(&CaptureStackTrace)) {
            own = i;
            break;
        }
    }
    for (int i = own + skip + 1; i < n && static_cast<int>(frames.size()) < limit; ++i) {
        StackFrame frame;
        frame.address = reinterpret_cast<std::uintptr_t>(addresses[static_cast<std::size_t>(i)]);
        Dl_info info{};
        if (::dladdr(addresses[static_cast<std::size_t>(i)], &info) != 0 && info.dli_sname != nullptr &&
            info.dli_saddr != nullptr) {
            frame.symbol = Demangled(info.dli_sname);
            frame.displacement = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace platform::win
