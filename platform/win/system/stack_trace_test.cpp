#include "platform/win/system/stack_trace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::win {

// Exported (external linkage), so that the dynamic symbol table names it.
__attribute__((noinline)) std::vector<StackFrame> StackTraceProbe(int skip) {
    std::vector<StackFrame> frames = CaptureStackTrace(skip);
    asm volatile("");  // keeps the call from becoming a tail call
    return frames;
}

namespace {

TEST(StackTrace, TheFramesStartAtTheCallerWithItsName) {
    const std::vector<StackFrame> frames = StackTraceProbe(0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().symbol, "platform::win::StackTraceProbe");
    EXPECT_GT(frames.front().displacement, 0u);
    // Skipping one frame starts at the probe's caller.
    const std::vector<StackFrame> outer = StackTraceProbe(1);
    ASSERT_FALSE(outer.empty());
    EXPECT_EQ(outer.front().symbol.find("StackTraceProbe"), std::string::npos);
    EXPECT_EQ(CaptureStackTrace(0, 0).size(), 0u);
    EXPECT_LE(CaptureStackTrace(0, 2).size(), 2u);
}

}  // namespace
}  // namespace platform::win
