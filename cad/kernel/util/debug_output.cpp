#include "cad/kernel/util/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/text/text.h"

namespace cad::util {
namespace {

DebugSink& Sink() {
    static DebugSink sink;
    return sink;
}

}  // namespace

DebugSink SetDebugSink(DebugSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

void DebugOutput(std::string_view text) {
    if (const DebugSink& sink = Sink()) {
        sink(text);
        return;
    }
    // Read at each line, so that a developer's setting holds whenever it was made.
    const char* wanted = std::getenv("VT_DEBUG_OUTPUT");
    if (wanted == nullptr || std::string_view(wanted) != "1") return;
    const std::string utf8 = platform::text::ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

}  // namespace cad::util
