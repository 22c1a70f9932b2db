// For tests only: a stand-in of the photo and drawing checker library Dunmere with its
// eleven exports, which records every call with its arguments (VtStandinCallLog). The
// file adders count the files of the folder, telling the caller's progress listener each
// as the library does; the log writers write one line naming the call and give 1, or 0
// when the log cannot be written.
#include <string>
#include <vector>

#include "desktop/common/bindings/standins/call_log.h"
#include "platform/files/files.h"
#include "platform/ui/progress_sink.h"

namespace {

const char* Text(const char* s) {
    return s ? s : "(null)";
}

int CountFiles(const char* folder) {
    if (!folder) return 0;
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(std::string(folder) + "/*", 0, found);
    return static_cast<int>(found.size());
}

int AddFiles(const char* call, const char* folder) {
    standins::LogCall(call, Text(folder));
    const int count = CountFiles(folder);
    for (int done = 0; done <= count; ++done) platform::ui::ReportProgress(done, count);
    return count;
}

int WriteLog(const char* call, const char* folder, const char* log) {
    if (!log) return 0;
    const std::string line = std::string(call) + "," + Text(folder) + "\r\n";
    return platform::files::WriteFileAtomic(log, line) == platform::files::FileError::Ok ? 1 : 0;
}

}  // namespace

VT_STANDIN_CALL_LOG_EXPORTS

extern "C" {

void ClearCheckData() {
    standins::LogCall("ClearCheckData");
}
void SetPhoStd(const char* folder) {
    standins::LogCall("SetPhoStd", Text(folder));
}
int AddPicFile(const char* folder) {
    return AddFiles("AddPicFile", folder);
}
int AddDraFile(const char* folder) {
    return AddFiles("AddDraFile", folder);
}
int SaveToErrLog(const char* folder, const char* log) {
    standins::LogCall("SaveToErrLog", Text(folder), Text(log));
    return WriteLog("SaveToErrLog", folder, log);
}
void SetAplIcon(void* icon) {
    standins::LogCall("SetAplIcon", icon != nullptr);
}
void SetAplHandle(void* window) {
    standins::LogCall("SetAplHandle", window != nullptr);
}
void SetVerifyMode() {
    standins::LogCall("SetVerifyMode");
}
int SaveToVerifyErrLog(const char* folder, const char* log) {
    standins::LogCall("SaveToVerifyErrLog", Text(folder), Text(log));
    return WriteLog("SaveToVerifyErrLog", folder, log);
}
int SaveToZuVerifyErrLog(const char* folder, const char* log, int value) {
    standins::LogCall("SaveToZuVerifyErrLog", Text(folder), Text(log), value);
    return WriteLog("SaveToZuVerifyErrLog", folder, log);
}
void SetMediaCount(int count) {
    standins::LogCall("SetMediaCount", count);
}

}  // extern "C"
