#include "cad/convkernel/base/debug_time_span.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cad/convkernel/base/zu_tools.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/ui/message_box.h"
#include "platform/win/system/user_session.h"

CZuDebugTimeSpan::CZuDebugTimeSpan() {
    Reset();
}

CZuDebugTimeSpan::~CZuDebugTimeSpan() {
    Trace();
}

void CZuDebugTimeSpan::Reset() {
    m_dwStart = platform::win::GetTickCount();
}

CString CZuDebugTimeSpan::FormatSpan(std::uint32_t e) {
    CString text;
    text.Format("%dh,%2dm,%2ds%4dms\n", static_cast<int>(e / 3600000), static_cast<int>(e % 3600000 / 60000),
                static_cast<int>(e % 3600000 % 60000 / 1000), static_cast<int>(e % 3600000 % 60000 % 1000));
    return text;
}

CString CZuDebugTimeSpan::GetSpan() const {
    const std::uint32_t elapsed = platform::win::GetTickCount() - m_dwStart;
    return elapsed > m_dwLimit ? FormatSpan(elapsed) : CString();
}

CString CZuDebugTimeSpan::Report() const {
    const CString span = GetSpan();
    return span.IsEmpty() ? CString() : m_strName + "\t" + span;
}

void CZuDebugTimeSpan::Trace() {
    const CString report = Report();
    if (!report.IsEmpty()) cad::util::DebugOutput(report.str());
}

void CZuDebugTimeSpan::ShowMessage() {
    const CString report = Report();
    if (!report.IsEmpty()) ZuMessageBox(report, platform::ui::MB_OK, 0);
}

void CZuDebugTimeSpan::WriteConsoleA() {
    const CString report = Report();
    if (!report.IsEmpty()) DebugWriteConsole(report);
}

void DebugWriteConsole(const char* text) {
    if (text == nullptr) return;
    const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::write(fd, text, std::strlen(text));
    ::close(fd);
}
