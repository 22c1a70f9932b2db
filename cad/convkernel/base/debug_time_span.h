// A stopwatch for developers: CZuDebugTimeSpan measures the time since it was started or
// reset and reports it with its name to the debugger output, a message box or the
// console; spans not longer than its limit are not reported.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

class CZuDebugTimeSpan {
public:
    CZuDebugTimeSpan();
    // Trace.
    virtual ~CZuDebugTimeSpan();
    CZuDebugTimeSpan(const CZuDebugTimeSpan&) = default;
    CZuDebugTimeSpan& operator=(const CZuDebugTimeSpan&) = default;

    // The start becomes now (milliseconds of GetTickCount).
    void Reset();
    void SetName(const char* name) { m_strName = name; }
    void SetLimit(std::uint32_t milliseconds) { m_dwLimit = milliseconds; }

    // The name, a tab and the span to the debugger output.
    void Trace();
    // The same text in a message box with an OK button (ZuMessageBox).
    void ShowMessage();
    // The same text on the console (DebugWriteConsole).
    void WriteConsoleA();

    // "%dh,%2dm,%2ds%4dms\n" of a span in milliseconds.
    static CString FormatSpan(std::uint32_t milliseconds);

private:
    // The formatted span when it exceeds the limit, else empty.
    CString GetSpan() const;
    CString Report() const;

    std::uint32_t m_dwStart = 0;
    CString m_strName;
    std::uint32_t m_dwLimit = 0;
};

// Writes the text's bytes to the process's console (the controlling terminal, as
// "CONOUT$" is the console of a Windows process); nothing when there is none.
void DebugWriteConsole(const char* text);
