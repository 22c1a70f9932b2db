#include "cad/convkernel/base/debug_time_span.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/util/debug_output.h"
#include "platform/ui/message_sink.h"
#include "platform/win/system/user_session.h"

namespace {

class TimeSpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = cad::util::SetDebugSink([this](std::string_view t) { traced_ += t; });
        Pin(1000);
    }
    void TearDown() override {
        cad::util::SetDebugSink(previous_);
        platform::win::PinTickCountForTesting(nullptr);
    }
    void Pin(platform::win::DWORD ticks) {
        ticks_ = ticks;
        platform::win::PinTickCountForTesting(&ticks_);
    }
    std::string traced_;
    cad::util::DebugSink previous_;
    platform::win::DWORD ticks_ = 0;
};

TEST_F(TimeSpanTest, SpansAreWrittenInHoursMinutesSecondsAndMilliseconds) {
    EXPECT_STREQ(CZuDebugTimeSpan::FormatSpan(3723004), "1h, 2m, 3s   4ms\n");
    EXPECT_STREQ(CZuDebugTimeSpan::FormatSpan(0), "0h, 0m, 0s   0ms\n");
    EXPECT_STREQ(CZuDebugTimeSpan::FormatSpan(45 * 60000 + 59999), "0h,45m,59s 999ms\n");
}

TEST_F(TimeSpanTest, TheNameAndTheSpanGoToTheDebuggerOutput) {
    {
        CZuDebugTimeSpan span;
        span.SetName("読込");
        Pin(1000 + 3723004);
        span.Trace();
        EXPECT_EQ(traced_, "読込\t1h, 2m, 3s   4ms\n");
        traced_.clear();
        span.Reset();
        Pin(1000 + 3723004 + 5);
    }  // the destructor traces too
    EXPECT_EQ(traced_, "読込\t0h, 0m, 0s   5ms\n");
}

TEST_F(TimeSpanTest, SpansNotLongerThanTheLimitAreNotReported) {
    platform::ui::ScriptedMessages messages;
    {
        CZuDebugTimeSpan span;
        span.SetLimit(1000);
        Pin(2000);
        span.Trace();
        span.ShowMessage();
        EXPECT_EQ(traced_, "");
        EXPECT_TRUE(messages.Shown().empty());
        Pin(2001);
        span.ShowMessage();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "\t0h, 0m, 1s   1ms\n");
        Pin(2000);
    }
    EXPECT_EQ(traced_, "");
}

}  // namespace
