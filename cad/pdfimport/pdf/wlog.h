// The process-wide trace logs. Trace sites ask IsEnabled first and format their line
// only then; nothing in the library opens a stream on a log or enables it, so trace
// lines are skipped.
#pragma once

#include "cad/pdfimport/common/stdfile.h"

class Cwlog : public Ccomfile {
public:
    Cwlog() = default;
    ~Cwlog() override;

    int IsEnabled() const { return m_enabled; }
    // printf-style line to the open stream; nothing without one.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintFlush(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Closes an owned stream (never stderr or stdout) and clears the owns flag.
    void Close();

    // For a caller that does want traces (tests): takes the stream without owning it.
    void AttachStream(FILE* stream, int enabled);

private:
    int m_enabled = 0;
    int m_ownsfile = 1;
};

// The log of the reader, the passes, the fonts and the figure model.
Cwlog* GetTraceLog();
// The log of the figure-file writer and the figure output.
Cwlog* GetFileTraceLog();
