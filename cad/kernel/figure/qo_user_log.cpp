/*
 * Stamps log entries with the local clock and the logon name, turns a stamp into display text, and
 * moves entries and their table through an archive. The table holds its own copies, so an entry
 * handed to Add may go out of scope afterwards. Copying a table and loading one both empty it with
 * Remove(-1) and refill it through Add. In both Serialize methods the storing and loading halves
 * must stay field for field in step, since the format has no field names to resynchronise on.
 */
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/figure/qo_fig.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/text/text.h"
#include "platform/win/system/user_session.h"

VT_IMPLEMENT_SERIAL(CQoUserLog, CObject, 1)
VT_IMPLEMENT_SERIAL(CQoUserLogCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kEntryTag = "@UserLog@";
constexpr const char* kCtrlTag = "@UserLogCtrl@";
constexpr std::uint32_t kVersion = 1;
constexpr unsigned kMorningText = 6021;
constexpr unsigned kAfternoonText = 6022;

// mktime does not refuse fields out of range but carries them over, so month 13 would turn into
// January of the next year. Testing the fields first makes such a stamp count as damaged instead.
bool InCalendar(const platform::win::SYSTEMTIME& t) {
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour <= 23 &&
           t.wMinute <= 59 && t.wSecond <= 59;
}

}  // namespace

// ---- CQoUserLog ----

CQoUserLog::CQoUserLog() {
    platform::win::GetLocalTime(&m_Log.Time);
    // The zero fill leaves an empty name when GetUserNameA writes nothing.
    char name[sizeof m_Log.User] = {};
    platform::win::DWORD size = sizeof name;
    platform::win::GetUserNameA(name, &size);
    StoreUserName(&m_Log, name);
}

// m_Reserve is not copied: it keeps its zero initialiser, and Serialize uses only its size.
CQoUserLog::CQoUserLog(const CQoUserLog& other)
    : CObject(other), m_Log(other.m_Log), m_strComment(other.m_strComment) {}

CQoUserLog& CQoUserLog::operator=(const CQoUserLog& other) {
    m_Log = other.m_Log;
    m_strComment = other.m_strComment;
    return *this;
}

void CQoUserLog::StoreUserName(FileAccessLog* log, const char* name) {
    // The whole field is cleared, not just terminated, because Serialize writes m_Log as raw bytes
    // and the tail of the field goes into the file.
    std::memset(log->User, 0, sizeof log->User);
    if (name == nullptr) return;
    // Looks at no more than 32 bytes, so a long name is not scanned to its end.
    const std::size_t length = strnlen(name, sizeof log->User);
    std::size_t keep = 0;
    // Whole characters only: a lead byte in the last place would leave half a character.
    while (keep < length) {
        const std::size_t step = platform::text::IsLeadByte(name[keep]) ? 2 : 1;
        // With 30 single bytes and then a double-byte character, keep is 30 and 30 + 2 exceeds 31,
        // so 30 bytes are stored. The second test drops a lead byte whose trail byte is absent.
        if (keep + step > sizeof log->User - 1 || keep + step > length) break;
        keep += step;
    }
    std::memcpy(log->User, name, keep);
}

int CQoUserLog::GetAccessLog(FileAccessLog* out) const {
    if (out == nullptr) return 0;
    *out = m_Log;
    return 1;
}

// Takes the structure as it is, without cutting the name; fill User through StoreUserName to have
// it terminated.
int CQoUserLog::SetAccessLog(const FileAccessLog* in) {
    if (in == nullptr) return 0;
    m_Log = *in;
    return 1;
}

int CQoUserLog::SetComment(const char* comment) {
    m_strComment = comment != nullptr ? comment : "";
    return 1;
}

CString CQoUserLog::GetDateString(int date, int time) const {
    const platform::win::SYSTEMTIME& t = m_Log.Time;
    // A year below 1900 skips the conversion and leaves 0, the start of 1970 in UTC, which then
    // shows in local time.
    std::int64_t value = 0;
    if (t.wYear >= 1900) {
        // A moment outside the calendar (a damaged file) has no text.
        if (!InCalendar(t)) return CString();
        std::tm fields{};
        fields.tm_year = t.wYear - 1900;
        fields.tm_mon = t.wMonth - 1;
        fields.tm_mday = t.wDay;
        fields.tm_hour = t.wHour;
        fields.tm_min = t.wMinute;
        fields.tm_sec = t.wSecond;
        // A negative value lets mktime work out whether summer time applied at that moment.
        fields.tm_isdst = -1;
        value = mktime(&fields);
        if (value == -1) return CString();
    }
    std::tm local{};
    const time_t seconds = static_cast<time_t>(value);
    // Moments before 1970 have no calendar fields, as on Windows.
    if (value < 0 || localtime_r(&seconds, &local) == nullptr) local = std::tm{};
    // tm_year counts from 1900, so 0 here marks the cleared structure set above.
    if (local.tm_year == 0) return CString();

    CString text;
    char buffer[64];
    if (date) {
        std::snprintf(buffer, sizeof buffer, "%d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        text += buffer;
        if (time) text += " ";
    }
    if (time) {
        const CQoLocalResource kernel(KernelExtensionModule());
        text += kernel.ToString(local.tm_hour < 12 ? kMorningText : kAfternoonText);
        // Hour 15 becomes 03, while 12 stays 12 and midnight stays 00.
        const int dial = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", dial, local.tm_min, local.tm_sec);
        text += buffer;
    }
    return text;
}

void CQoUserLog::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kEntryTag) << kVersion << m_strComment;
        // The bytes go out as they lie in memory, so the layout of FileAccessLog is part of the
        // file format.
        ar.Write(&m_Log, sizeof m_Log);
        qo_table_archive::WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    qo_table_archive::ExpectTag(ar, kEntryTag, "CQoUserLog");
    qo_table_archive::ExpectVersion(ar, kVersion, kVersion, "CQoUserLog");
    ar >> m_strComment;
    qo_table_archive::ReadFixed(ar, &m_Log, sizeof m_Log, "CQoUserLog");
    qo_table_archive::ReadReserved(ar, sizeof m_Reserve, "CQoUserLog");
}

// ---- CQoUserLogCtrl ----

CQoUserLogCtrl::CQoUserLogCtrl(const CQoUserLogCtrl& other) : CQoFigEntity(other) {
    Copy(other);
}

CQoUserLogCtrl& CQoUserLogCtrl::operator=(const CQoUserLogCtrl& other) {
    Copy(other);
    return *this;
}

CQoUserLog* CQoUserLogCtrl::GetAt(int index) const {
    return qo_numbered_table::At(m_Table, index);
}

CQoUserLog& CQoUserLogCtrl::operator[](int index) {
    return qo_numbered_table::Ref(m_Table, index);
}

int CQoUserLogCtrl::Add(const CQoUserLog& entry) {
    // Entries carry no numbers: all of them sit under 0.
    return static_cast<int>(m_Table.Add(0, NewEntryCopy(GetFig(), entry, &FigServices::NewUserLog)));
}

int CQoUserLogCtrl::Remove(int index) {
    return qo_numbered_table::Remove(m_Table, index, [](const CQoUserLog&) { return 0; });
}

int CQoUserLogCtrl::Copy(const CQoUserLogCtrl& src) {
    // Without this test, Remove(-1) would empty the source before the loop reads it.
    if (this == &src) return 1;
    CQoFigEntity::operator=(src);
    Remove(-1);
    for (int i = 0; i < src.GetCount(); ++i) Add(*src.m_Table.GetAt(i));
    return 1;
}

void CQoUserLogCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kCtrlTag) << kVersion << static_cast<std::int32_t>(GetCount());
        for (int i = 0; i < GetCount(); ++i) m_Table.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoUserLogCtrl");
    qo_table_archive::ExpectVersion(ar, kVersion, kVersion, "CQoUserLogCtrl");
    // Emptied before the records arrive, so loading replaces the table instead of appending to it.
    Remove(-1);
    std::int32_t count = 0;
    ar >> count;
    qo_numbered_table::ReadRecords(m_Table, count, [&] {
        // Read into a local entry first: if Serialize throws, no half-read entry has entered the
        // table.
        CQoUserLog read;
        read.Serialize(ar);
        Add(read);
    });
}
