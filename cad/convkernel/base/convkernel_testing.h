// For tests only: what reaches the debugger output (DebugAssert's messages) while a
// DebugCapture lives, files as bytes, and the strings of a string list.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cad/kernel/util/debug_output.h"
#include "platform/mfc/list.h"

class DebugCapture {
public:
    DebugCapture() : previous_(cad::util::SetDebugSink([this](std::string_view t) { text += t; })) {}
    ~DebugCapture() { cad::util::SetDebugSink(previous_); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    std::string text;

private:
    cad::util::DebugSink previous_;
};

namespace convkernel_testing {

// Paths are the disk's (UTF-8).
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> Strings(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) out.emplace_back(list.GetNext(p).GetString());
    return out;
}

}  // namespace convkernel_testing
