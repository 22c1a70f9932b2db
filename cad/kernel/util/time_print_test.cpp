#include "cad/kernel/util/time_print.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cad/kernel/util/debug_output.h"

namespace {

// Collects the debugger output of a test.
class TimePrint : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = cad::util::SetDebugSink([this](std::string_view t) { lines_.emplace_back(t); });
    }
    void TearDown() override {
        cad::util::SetDebugSink(std::move(previous_));
        cad::util::SetHighResolutionCounterForTesting(true);
    }

    std::vector<std::string> lines_;

private:
    cad::util::DebugSink previous_;
};

TEST_F(TimePrint, OutputWritesSecondsWithThreeDecimals) {
    {
        CQoTimePrint t("Load");
        t.SetStop(1);
        t.Output(1500);
        t.Output(0xFFFFFFFFu);  // milliseconds are unsigned
        t.Output(7);
    }
    EXPECT_EQ(lines_, (std::vector<std::string>{"Load 1.500 sec\n", "Load 4294967.295 sec\n",
                                                "Load 0.007 sec\n"}));
}

TEST_F(TimePrint, DestructorWritesTheTimeUnlessStopped) {
    {
        CQoTimePrint t("Read 読込");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    { CQoTimePrint("Quiet").SetStop(1); }
    ASSERT_EQ(lines_.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines_[0], m, std::regex("Read 読込 (\\d+\\.\\d{3}) sec\n")))
        << lines_[0];
    const double seconds = std::stod(m[1]);
    EXPECT_GE(seconds, 0.029);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(TimePrint, PartwayAndStartOutputs) {
    CQoTimePrint t;
    t.SetLabel("step");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    t.SetTickPartway();
    EXPECT_GE(t.GetTickPartway() - t.GetTickStart(), 19u);
    t.OutputPartway();
    t.OutputStart();
    t.SetStop(1);
    t.OutputStart();
    ASSERT_EQ(lines_.size(), 2u);
    const double partway = std::stod(lines_[0].substr(5));
    const double start = std::stod(lines_[1].substr(5));
    EXPECT_LT(partway, start);
    EXPECT_GE(start, 0.019);
}

TEST_F(TimePrint, TimePrintIsACreatableSerialClass) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CQoTimePrint");
    ASSERT_EQ(cls, VT_RUNTIME_CLASS(CQoTimePrint));
    EXPECT_EQ(cls->m_wSchema, 1u);
    CObject* made = cls->CreateObject();
    ASSERT_NE(made, nullptr);
    static_cast<CQoTimePrint*>(made)->SetStop(1);
    delete made;
    EXPECT_TRUE(lines_.empty());
}

TEST_F(TimePrint, ExWritesMicrosecondsRightAligned) {
    {
        CQoTimePrintEx t("whole");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::int64_t mark = t.GetElapsedTick();
        EXPECT_NE(mark, 0);
        t.Output("part", mark);
        EXPECT_GE(t.GetElapsedTime(), 20000);
        t.SetStop(1);  // does not silence the end line
    }
    {
        CQoTimePrintEx unnamed;  // no label: no end line
        unnamed.Output(nullptr, 0);
    }
    ASSERT_EQ(lines_.size(), 3u);
    const std::regex line("([ 0-9,]{15}) マイクロ秒 (\\w*)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines_[0], m, line)) << lines_[0];
    EXPECT_EQ(m[2], "part");
    std::string digits = m[1];
    std::erase(digits, ',');
    std::erase(digits, ' ');
    EXPECT_GE(std::stoll(digits), 20000);
    EXPECT_LT(std::stoll(digits), 10000000);
    EXPECT_TRUE(std::regex_match(lines_[1], m, line));
    EXPECT_EQ(m[2], "whole");
    EXPECT_TRUE(std::regex_match(lines_[2], m, line));
    EXPECT_EQ(m[2], "");
}

TEST_F(TimePrint, TickCountDifferencesInMicroseconds) {
    cad::util::SetHighResolutionCounterForTesting(true);
    EXPECT_EQ(qoDiffTickCount(0, 0), 0);  // nothing asked yet
    const std::int64_t t0 = qoGetTickCount();
    ASSERT_NE(t0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t t1 = qoGetTickCount();
    const std::int64_t d = qoDiffTickCount(t1, t0);
    EXPECT_GE(d, 30000);
    EXPECT_LT(d, 10000000);
    EXPECT_GE(qoDiffTickCount(0, t0), d);  // 0: now
}

TEST_F(TimePrint, WithoutACounterNothingIsMeasured) {
    cad::util::SetHighResolutionCounterForTesting(false);
    EXPECT_EQ(qoGetTickCount(), 0);
    EXPECT_EQ(qoGetTickCount(), 0);
    EXPECT_EQ(qoDiffTickCount(0, 0), 0);
    EXPECT_EQ(qoDiffTickCount(5000, 1000), 0);
    {
        CQoTimePrintEx t("never");
        EXPECT_EQ(t.GetElapsedTick(), 0);
        EXPECT_EQ(t.GetElapsedTime(), 0);
        t.Output("x", 12345);
    }
    qoDebugPrint("%d", 5);
    EXPECT_TRUE(lines_.empty());
}

TEST(PrintI64, ThousandsSeparators) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) {
        char buffer[27];
        EXPECT_EQ(qoPrintI64(buffer, value), buffer);
        EXPECT_STREQ(buffer, text);
    }
    char* first = qoPrintI64(nullptr, 1000);
    EXPECT_STREQ(first, "1,000");
    EXPECT_EQ(qoPrintI64(nullptr, 5), first);  // the static buffer is reused
    EXPECT_STREQ(first, "5");
}

}  // namespace
