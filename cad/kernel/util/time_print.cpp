/*
 * Measures elapsed time on the monotonic clock and writes it as debugger lines. CQoTimePrint works
 * on 32-bit milliseconds from TickCount, while CQoTimePrintEx and the free tick functions work on
 * counts from QueryCounter, which Microseconds scales. Each CQoTimePrintEx keeps its own frequency
 * and start, but the free functions share tickMode and tickFrequency, so qoDiffTickCount gives 0
 * until qoGetTickCount has found a counter.
 */
#include "cad/kernel/util/time_print.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cad/kernel/util/debug_output.h"

VT_IMPLEMENT_SERIAL(CQoTimePrint, CObject, 1)

namespace {

bool counterAvailable = true;
int tickMode = 0;  // 0 not yet asked, 1 counter available, -1 not available
std::int64_t tickFrequency = 0;

std::uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast to 32 bits wraps after about 49.7 days. Unsigned subtraction of two ticks stays
    // right across one wrap: 0x10 - 0xFFFFFFF0 is 32.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

// The counter counts nanoseconds of the monotonic clock.
bool QueryCounter(std::int64_t* value) {
    timespec ts{};
    // On failure *value stays as it was; ResetStartTime relies on this to keep the old start.
    if (!counterAvailable || clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
    *value = static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    return true;
}

bool QueryFrequency(std::int64_t* frequency) {
    timespec res{};
    if (!counterAvailable || clock_getres(CLOCK_MONOTONIC, &res) != 0) return false;
    *frequency = 1000000000;
    return true;
}

std::int64_t Microseconds(std::int64_t counts, std::int64_t frequency) {
    // The product needs 128 bits: in 64 it would overflow beyond about 9.2e12 counts, some 2.5
    // hours of nanoseconds. The division drops the fraction, so 1999 counts give 1.
    return static_cast<std::int64_t>(static_cast<__int128>(counts) * 1000000 / frequency);
}

// "%I64d" of the value with a comma before every group of three digits from the right.
std::string Grouped(std::int64_t value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    const int sign = digits[0] == '-' ? 1 : 0;
    std::string out(digits, digits + sign);
    for (int i = sign; i < n; ++i) {
        // n - i is the number of digits still to write. For "-123456" (n 7, sign 1) the comma
        // comes at i = 4; i > sign prevents one before the first digit.
        if (i > sign && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

namespace cad::util {

void SetHighResolutionCounterForTesting(bool available) {
    counterAvailable = available;
    tickMode = 0;
    tickFrequency = 0;
}

}  // namespace cad::util

// The partway tick copies the start, so m_dwTickStart must stay declared first.
CQoTimePrint::CQoTimePrint() : m_dwTickStart(TickCount()), m_dwTickPartway(m_dwTickStart) {}

CQoTimePrint::CQoTimePrint(const char* label) : CQoTimePrint() {
    m_strLabel = label;
}

CQoTimePrint::~CQoTimePrint() {
    // In a destructor the virtual call reaches this class's Output, even when the object was of a
    // derived class.
    if (m_bStop == 0) Output(TickCount() - m_dwTickStart);
}

void CQoTimePrint::SetTickPartway() {
    m_dwTickPartway = TickCount();
}

void CQoTimePrint::Output(std::uint32_t milliseconds) {
    CString line;
    line.Format("%s %.3lf sec\n", m_strLabel, milliseconds / 1000.0);
    cad::util::DebugOutput(line.str());
}

void CQoTimePrint::OutputStart() {
    if (m_bStop == 0) Output(TickCount() - m_dwTickStart);
}

void CQoTimePrint::OutputPartway() {
    if (m_bStop == 0) Output(TickCount() - m_dwTickPartway);
}

CQoTimePrintEx::CQoTimePrintEx() {
    std::int64_t now = 0;
    std::int64_t frequency = 0;
    if (QueryCounter(&now) && QueryFrequency(&frequency)) {
        m_nState = 1;
        m_nFrequency = frequency;
        m_nStart = now;
    } else {
        m_nState = -1;
    }
}

CQoTimePrintEx::CQoTimePrintEx(const char* label) : CQoTimePrintEx() {
    m_strLabel = label;
}

CQoTimePrintEx::~CQoTimePrintEx() {
    if (!m_strLabel.IsEmpty()) Output(nullptr, 0);
}

void CQoTimePrintEx::ResetStartTime() {
    QueryCounter(&m_nStart);
}

void CQoTimePrintEx::Output(const char* text, std::int64_t value) {
    if (m_nState != 1) return;
    // value is a point on the counter, not a duration, and 0 is replaced by the current count.
    if (value == 0 && !QueryCounter(&value)) return;
    const std::string number = Grouped(Microseconds(value - m_nStart, m_nFrequency));
    // The number is in microseconds, and the line says so.
    CString line;
    line.Format("%15s マイクロ秒 %s\n", number, text != nullptr ? text : m_strLabel.GetString());
    cad::util::DebugOutput(line.str());
}

std::int64_t CQoTimePrintEx::GetElapsedTick() const {
    std::int64_t now = 0;
    if (m_nState != 1 || !QueryCounter(&now)) return 0;
    return now;
}

std::int64_t CQoTimePrintEx::GetElapsedTime() const {
    std::int64_t now = 0;
    if (m_nState != 1 || !QueryCounter(&now)) return 0;
    return Microseconds(now - m_nStart, m_nFrequency);
}

extern "C" std::int64_t qoGetTickCount() {
    std::int64_t now = 0;
    if (tickMode == 0) {
        std::int64_t frequency = 0;
        if (!QueryCounter(&now) || !QueryFrequency(&frequency)) {
            // The failure is remembered, so later calls return 0 without asking again.
            tickMode = -1;
            return 0;
        }
        tickMode = 1;
        tickFrequency = frequency;
        // The count read while probing is returned, so the first call already gives a usable
        // start.
        return now;
    }
    if (tickMode != 1 || !QueryCounter(&now)) return 0;
    return now;
}

extern "C" std::int64_t qoDiffTickCount(std::int64_t end, std::int64_t start) {
    if (tickMode != 1) return 0;
    if (end == 0 && !QueryCounter(&end)) return 0;
    return Microseconds(end - start, tickFrequency);
}

extern "C" char* qoPrintI64(char* buffer, std::int64_t value) {
    static char staticBuffer[80];
    char* out = buffer != nullptr ? buffer : staticBuffer;
    const std::string text = Grouped(value);
    // The longest text has 26 characters (sign, 19 digits, 6 commas); the extra byte copies the
    // terminator.
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

extern "C" void qoDebugPrint(const char*, ...) {}
