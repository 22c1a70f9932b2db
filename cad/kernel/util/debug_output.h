// The kernel's debugger output: developer lines (timings, failed steps) go to one sink. By
// default they are seen by no one, as on a desktop without a debugger attached: no program
// of the system writes them on the terminal. A developer who wants them there starts the
// program with the environment variable VT_DEBUG_OUTPUT=1, which sends them to the standard
// error as UTF-8. Tests and hosts install their own sink.
#pragma once

#include <functional>
#include <string_view>

namespace cad::util {

// Receives CP932 text, line ends included.
using DebugSink = std::function<void(std::string_view text)>;

// Installs a sink (an empty one restores the default) and returns the previous.
DebugSink SetDebugSink(DebugSink sink);

// OutputDebugString: hands the text to the sink.
void DebugOutput(std::string_view text);

}  // namespace cad::util
