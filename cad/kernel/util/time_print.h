// Developer timing aids: scope timers that write the time spent in a block to the
// debugger output (debug_output.h) when they end, a high-resolution counter with a
// difference in microseconds, and 64-bit numbers with thousands separators.
//
// The timers belong to the thread that made them; the counter's state and the static
// buffer of qoPrintI64 are process-wide without locks.
#pragma once

#include <cstdint>

#include "platform/mfc/archive.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

// Milliseconds of the tick count (32 bits, wrapping as the system tick count does).
class CQoTimePrint : public CObject {
    VT_DECLARE_SERIAL(CQoTimePrint)

public:
    CQoTimePrint();
    explicit CQoTimePrint(const char* label);
    // Unless stopped, Output of the milliseconds since the start.
    ~CQoTimePrint() override;

    void SetLabel(const char* label) { m_strLabel = label; }
    void SetStop(int stop) { m_bStop = stop; }
    void SetTickPartway();
    std::uint32_t GetTickStart() const { return m_dwTickStart; }
    std::uint32_t GetTickPartway() const { return m_dwTickPartway; }

    // The line "<label> <seconds with three decimals> sec" and a line end.
    virtual void Output(std::uint32_t milliseconds);
    // Unless stopped, Output of the milliseconds since the start or since the partway tick.
    void OutputStart();
    void OutputPartway();

private:
    std::uint32_t m_dwTickStart;
    std::uint32_t m_dwTickPartway;
    CString m_strLabel;
    int m_bStop = 0;
};

// Microseconds of the high-resolution counter. Without a counter it writes nothing.
class CQoTimePrintEx : public CObject {
public:
    CQoTimePrintEx();
    explicit CQoTimePrintEx(const char* label);
    // When the label is not empty, Output(nullptr, 0).
    ~CQoTimePrintEx() override;

    void SetLabel(const char* label) { m_strLabel = label; }
    void SetStop(int stop) { m_bStop = stop; }
    void ResetStartTime();

    // The microseconds from the start to value (0: now), with thousands separators,
    // right-aligned in 15 characters, then the unit and the text (null: the label).
    void Output(const char* text, std::int64_t value);
    // The counter now, to pass to Output later; 0 without a counter.
    std::int64_t GetElapsedTick() const;
    // Microseconds since the start; 0 without a counter.
    std::int64_t GetElapsedTime() const;

private:
    int m_nState = 0;               // 1: the counter works; -1: it does not
    std::int64_t m_nFrequency = 0;  // counts per second
    std::int64_t m_nStart = 0;
    CString m_strLabel;
    int m_bStop = 0;
};

extern "C" {

// The high-resolution counter; 0 when the platform has none (decided on the first call).
std::int64_t qoGetTickCount();
// Microseconds from start to end (0: now); 0 unless qoGetTickCount found a counter.
std::int64_t qoDiffTickCount(std::int64_t end, std::int64_t start);
// The value in decimal with a comma before every group of three digits from the right
// ("1,234,567"), written to buffer (at least 27 bytes) or, when it is null, to a static
// buffer that the next such call overwrites. Returns the buffer.
char* qoPrintI64(char* buffer, std::int64_t value);
// Debug printing of the release build: prints nothing.
void qoDebugPrint(const char* format, ...);

}  // extern "C"

namespace cad::util {

// Makes the high-resolution counter unavailable (or available again), so that tests reach
// the paths of a platform without one. qoGetTickCount decides anew on its next call.
void SetHighResolutionCounterForTesting(bool available);

}  // namespace cad::util
