#include "cad/kernel/util/debug_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The default sink: nothing on the terminal unless a developer asks for the lines, then
// the lines as UTF-8 on the standard error.
TEST(DebugOutput, TheDefaultSinkWritesOnlyWhenADeveloperAsksForIt) {
    const char* old = std::getenv("VT_DEBUG_OUTPUT");
    const std::string saved = old != nullptr ? old : "";
    const struct {
        const char* value;  // null: unset
        std::string written;
    } cases[] = {{nullptr, ""}, {"0", ""}, {"yes", ""}, {"1", "PackDtb 0.000 sec \xE6\xA8\x99\xE6\xBA\x96\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
        if (c.value != nullptr) setenv("VT_DEBUG_OUTPUT", c.value, 1);
        else unsetenv("VT_DEBUG_OUTPUT");
        testing::internal::CaptureStderr();
        cad::util::DebugOutput("PackDtb 0.000 sec 標準\n");  // CP932 in, UTF-8 out
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
    }
    // An installed sink takes every line, whatever the setting; an empty one restores the
    // default.
    std::string seen;
    const cad::util::DebugSink previous = cad::util::SetDebugSink([&](std::string_view t) { seen += t; });
    unsetenv("VT_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    cad::util::DebugOutput("a\n");
    cad::util::SetDebugSink(nullptr);
    setenv("VT_DEBUG_OUTPUT", "1", 1);
    cad::util::DebugOutput("b\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "b\n");
    EXPECT_EQ(seen, "a\n");
    cad::util::SetDebugSink(previous);
    if (old != nullptr) setenv("VT_DEBUG_OUTPUT", saved.c_str(), 1);
    else unsetenv("VT_DEBUG_OUTPUT");
}

}  // namespace
