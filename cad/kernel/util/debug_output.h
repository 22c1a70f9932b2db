// The kernel's debugger output: developer lines (timings) go to one sink, by default the
// standard error as UTF-8. Tests and hosts install their own sink.
#pragma once

#include <functional>
#include <string_view>

namespace cad::util {

// Receives CP932 text, line ends included.
using DebugSink = std::function<void(std::string_view text)>;

// Installs a sink (an empty one restores the standard error) and returns the previous.
DebugSink SetDebugSink(DebugSink sink);

// OutputDebugString: hands the text to the sink.
void DebugOutput(std::string_view text);

}  // namespace cad::util
