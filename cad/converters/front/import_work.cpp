/*
 * Builds the paths of per-process work folders, removes such folders, and limits loads of one kind
 * to one at a time through a named mutex. The path functions just compute strings; creating a
 * folder is left to the caller. The lock takes the mutex in its constructor and gives it back in
 * its destructor, and one wait limit serves the whole process.
 */
#include "cad/converters/front/import_work.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "cad/converters/front/trevane_strings.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace winsync = platform::win::sync;

namespace {

// Long enough for a large drawing that another program is converting, short enough that
// a program that hangs holding the lock does not stop this one for good.
std::atomic<std::uint32_t> g_waitLimit{120000};

constexpr unsigned kLockTimeoutText = 10360;

}  // namespace

CString TrevaneWorkRoot(const char* kind) {
    const std::string temp = platform::files::PrivateTempFolder();
    if (temp.empty()) return CString();
    CString root;
    root.Format("%sWork/%s/%d/", temp.c_str(), kind, static_cast<int>(::getpid()));
    return root;
}

CString TrevaneFirstFreeFolder(const CString& base) {
    // The folder is not created here, so a second call before the caller creates it gives the same
    // path.
    for (int n = 1;; ++n) {
        CString folder;
        folder.Format("%s%d/", static_cast<const char*>(base), n);
        if (CQoPathString(folder).IsExist() == 0) return folder;
    }
}

void TrevaneDeleteWorkFolder(const CString& folder) {
    if (folder.IsEmpty()) return;
    std::error_code error;
    // With the error code passed, a folder that cannot be deleted does not throw and end the load.
    std::filesystem::remove_all(platform::text::ToUtf8(static_cast<const char*>(folder)), error);
}

CString TrevaneLibraryFolder() {
    const std::string file = platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&TrevaneLibraryFolder));
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? CString() : CString(file.substr(0, slash + 1).c_str());
}

TrevaneLoadLock::TrevaneLoadLock(const char* name, CQoSyncUI* sync) {
    mutex = winsync::CreateMutexA(name);
    // acquired keeps its initial true, so without a mutex the load still runs.
    if (mutex == nullptr) return;
    const std::uint32_t result = winsync::WaitForSingleObject(mutex, g_waitLimit.load());
    owned = result == winsync::kWaitObject0;
    // A lock file that cannot be opened is no other load running.
    acquired = owned || result == winsync::kWaitFailed;
    if (!acquired && sync != nullptr) sync->OutputLog(2, TrevaneString(kLockTimeoutText));
}

TrevaneLoadLock::~TrevaneLoadLock() {
    // After a wait that ran out, the mutex is another load's and must not be released.
    if (owned) winsync::ReleaseMutex(mutex);
    winsync::CloseHandle(mutex);
}

std::uint32_t TrevaneLoadLock::SetWaitLimit(std::uint32_t milliseconds) { return g_waitLimit.exchange(milliseconds); }
