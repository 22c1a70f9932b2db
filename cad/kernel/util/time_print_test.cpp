/*
 * Checks the timers, the free tick functions and the digit grouping, mostly through the lines they
 * send to the debugger output. The TimePrint fixture installs a sink that collects these lines,
 * and afterwards puts back the previous sink and the counter. Measured times vary from run to run,
 * so SecondsOf and ParseMicrosecondLine take such lines apart and the tests compare the numbers
 * with bounds around a sleep, while fixed inputs are compared as whole texts.
 */
#include "cad/kernel/util/time_print.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "cad/kernel/util/debug_output.h"

namespace {

// The seconds of a line "label S.mmm sec\n"; negative for a line of another form.
double SecondsOf(const std::string& line, const std::string& label) {
    const std::string head = label + " ";
    const std::string tail = " sec\n";
    if (!line.starts_with(head) || !line.ends_with(tail)) return -1;
    const std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
    const size_t dot = number.find('.');
    // The point and three decimals make 4 characters: "1.500" has size 5 and its point at 1. An
    // empty whole part is refused too.
    if (dot == 0 || dot == std::string::npos || number.size() - dot != 4 ||
        number.find_first_not_of("0123456789.") != std::string::npos)
        return -1;
    return std::stod(number);
}

// A line of the microsecond timer: 15 columns of digits, commas and blanks, the unit, the
// label, a line end.
struct MicrosecondLine {
    bool valid = false;
    long long microseconds = 0;
    std::string label;
};
MicrosecondLine ParseMicrosecondLine(const std::string& line) {
    const std::string unit = " マイクロ秒 ";
    MicrosecondLine out;
    // The length is checked first, because back() needs a non-empty string and compare throws when
    // its position lies beyond the end.
    if (line.size() < 15 + unit.size() + 1 || line.back() != '\n' ||
        line.compare(15, unit.size(), unit) != 0)
        return out;
    std::string digits = line.substr(0, 15);
    if (digits.find_first_not_of(" 0123456789,") != std::string::npos) return out;
    std::erase(digits, ',');
    std::erase(digits, ' ');
    // A column of blanks alone passes the character check, and stoll would throw on the empty
    // rest.
    if (digits.empty()) return out;
    out.label = line.substr(15 + unit.size(), line.size() - 15 - unit.size() - 1);
    out.microseconds = std::stoll(digits);
    out.valid = true;
    return out;
}

// Collects the debugger output of a test.
class TimePrint : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink gets a view, so each line is copied into a string that lines_ owns.
        previous_ = cad::util::SetDebugSink([this](std::string_view t) { lines_.emplace_back(t); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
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
        // Stopping silences the destructor but not direct calls of Output, so exactly three lines
        // are expected.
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
    // The single line is from the first timer; the stopped "Quiet" one adds none.
    ASSERT_EQ(lines_.size(), 1u);
    const double seconds = SecondsOf(lines_[0], "Read 読込");
    ASSERT_GE(seconds, 0) << lines_[0];
    // The lower bound allows one millisecond less than the sleep, and the upper one leaves ample
    // room for a slow machine.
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
    // From here OutputStart writes nothing, and neither does the destructor.
    t.SetStop(1);
    t.OutputStart();
    ASSERT_EQ(lines_.size(), 2u);
    // Skips the five characters of "step "; stod then stops at the blank before "sec".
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
    // Without the stop, the delete below would write a line with an empty label and lines_ would
    // not be empty.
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
        // The mark fixes the end of the interval, so the line gives the time up to the mark and
        // not up to this call.
        t.Output("part", mark);
        EXPECT_GE(t.GetElapsedTime(), 20000);
        t.SetStop(1);  // does not silence the end line
    }
    {
        CQoTimePrintEx unnamed;  // no label: no end line
        unnamed.Output(nullptr, 0);
    }
    // In order: the explicit "part", the end line of "whole", and the explicit line of the unnamed
    // timer.
    ASSERT_EQ(lines_.size(), 3u);
    const MicrosecondLine part = ParseMicrosecondLine(lines_[0]);
    ASSERT_TRUE(part.valid) << lines_[0];
    EXPECT_EQ(part.label, "part");
    EXPECT_GE(part.microseconds, 20000);
    EXPECT_LT(part.microseconds, 10000000);
    const MicrosecondLine whole = ParseMicrosecondLine(lines_[1]);
    EXPECT_TRUE(whole.valid) << lines_[1];
    EXPECT_EQ(whole.label, "whole");
    const MicrosecondLine unnamed = ParseMicrosecondLine(lines_[2]);
    EXPECT_TRUE(unnamed.valid) << lines_[2];
    EXPECT_EQ(unnamed.label, "");
}

TEST_F(TimePrint, TickCountDifferencesInMicroseconds) {
    // Sets the process-wide mode back to undecided. With a counter already found, the difference
    // below would take 0 as now and give the clock's whole time instead of 0.
    cad::util::SetHighResolutionCounterForTesting(true);
    EXPECT_EQ(qoDiffTickCount(0, 0), 0);  // nothing asked yet
    const std::int64_t t0 = qoGetTickCount();
    ASSERT_NE(t0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t t1 = qoGetTickCount();
    const std::int64_t d = qoDiffTickCount(t1, t0);
    // 30 ms are 30,000,000 counts at 1,000,000,000 per second, hence 30,000 microseconds.
    EXPECT_GE(d, 30000);
    EXPECT_LT(d, 10000000);
    EXPECT_GE(qoDiffTickCount(0, t0), d);  // 0: now
}

TEST_F(TimePrint, WithoutACounterNothingIsMeasured) {
    cad::util::SetHighResolutionCounterForTesting(false);
    EXPECT_EQ(qoGetTickCount(), 0);
    // The first call probes and fails; this one takes the path of the remembered failure.
    EXPECT_EQ(qoGetTickCount(), 0);
    EXPECT_EQ(qoDiffTickCount(0, 0), 0);
    // With a counter, these 4000 counts would give 4 microseconds.
    EXPECT_EQ(qoDiffTickCount(5000, 1000), 0);
    {
        // The label is not empty, so the destructor does call Output, which returns early because
        // m_nState is -1.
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
        // Exactly enough for the smallest value: 26 characters and the terminator.
        char buffer[27];
        EXPECT_EQ(qoPrintI64(buffer, value), buffer);
        EXPECT_STREQ(buffer, text);
    }
    char* first = qoPrintI64(nullptr, 1000);
    EXPECT_STREQ(first, "1,000");
    EXPECT_EQ(qoPrintI64(nullptr, 5), first);  // the static buffer is reused
    // The pointer from the earlier call now shows the new text, so a caller must copy a result it
    // wants to keep.
    EXPECT_STREQ(first, "5");
}

}  // namespace
