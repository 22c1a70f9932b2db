/*
 * Writes printf-style trace lines to a stdio stream and holds two process-wide logs, each made at
 * the first call for it.
 */
#include "cad/pdfimport/pdf/wlog.h"

#include <cstdarg>

Cwlog::~Cwlog() { Close(); }

void Cwlog::Print(const char* format, ...) {
    if (m_fp == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_fp, format, args);
    va_end(args);
}

void Cwlog::PrintFlush(const char* format, ...) {
    if (m_fp == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_fp, format, args);
    va_end(args);
    std::fflush(m_fp);
}

void Cwlog::Close() {
    // A log on stderr keeps its stream here; one on stdout lets go of it without closing it.
    if (m_fp == nullptr || m_fp == stderr) return;
    if (m_fp != stdout && m_ownsfile) std::fclose(m_fp);
    m_fp = nullptr;
    m_ownsfile = 0;
}

void Cwlog::AttachStream(FILE* stream, int enabled) {
    Close();
    m_fp = stream;
    m_ownsfile = 0;
    m_enabled = enabled;
}

Cwlog* GetTraceLog() {
    static Cwlog log;
    return &log;
}

Cwlog* GetFileTraceLog() {
    static Cwlog log;
    return &log;
}
