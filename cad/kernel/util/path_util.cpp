#include "cad/kernel/util/path_util.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"

namespace resources = platform::win::resources;
using platform::text::CharNext;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Position of the last separator that is a character of its own, npos when none.
size_t LastSeparator(std::string_view s) {
    return platform::files::AnalysePath(s).lastSeparator;
}

// True when the text holds a backslash that is a character of its own.
bool HasBackslash(std::string_view s) {
    for (size_t i = 0; i < s.size(); i = CharNext(s, i))
        if (s[i] == '\\') return true;
    return false;
}

// Copies the text into a buffer of `size` bytes, cut before a character that would not
// fit.
void CopyPart(std::string_view part, char* out, size_t size) {
    if (out != nullptr) qoStrncpy(out, std::string(part).c_str(), static_cast<int>(size));
}

char tempFolder[kQoMaxPath];  // qoSetTempPath's folder, "" when none

// "PATH" as CP932; nothing when it is not set.
bool GetSearchPath(std::string& value) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    value = platform::text::Utf8ToCp932(path);
    return true;
}

void SetSearchPath(const std::string& value) {
    ::setenv("PATH", platform::text::ToUtf8(value).c_str(), 1);
}

// A folder as an entry of "PATH": this platform's form of it.
std::string SearchPathEntry(const char* folder) {
    const std::string native = platform::files::NativePath(folder);
    return native.empty() ? std::string(folder) : platform::text::Utf8ToCp932(native);
}

}  // namespace

int qoSplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    if (path == nullptr) return 0;
    const std::string_view s(path);
    const platform::files::PathAnatomy a = platform::files::AnalysePath(s);
    // Only a letter's "C:" is a drive; a network name's server and share are folders.
    const size_t start = platform::files::HasDriveLetter(s) ? 2 : 0;
    const size_t nameStart = a.lastSeparator == std::string_view::npos ? start : a.lastSeparator + 1;
    CopyPart(s.substr(0, start), drive, 3);
    CopyPart(s.substr(start, nameStart - start), dir, 256);
    CopyPart(s.substr(nameStart, a.extensionStart - nameStart), fname, 256);
    CopyPart(s.substr(a.extensionStart), ext, 256);
    return 1;
}

void qoRelPathToAbs(char* result, const char* relative, const char* base) {
    if (result == nullptr) return;
    const std::string_view rel = relative != nullptr ? relative : "";
    const std::string_view baseText = base != nullptr ? base : "";
    if ((rel.size() >= 2 && rel[1] == ':') || (!rel.empty() && IsSeparator(rel[0]))) {
        CopyPart(rel, result, kQoMaxPath);
        return;
    }
    // The result keeps Windows' separator unless the base is a path of this platform.
    const bool windowsForm =
        HasBackslash(baseText) || LastSeparator(baseText) == std::string_view::npos;

    const size_t cut = LastSeparator(baseText);
    std::string work(cut == std::string_view::npos ? std::string_view()
                                                   : baseText.substr(0, cut + 1));
    // Backslashes become slashes, but a network name keeps its two leading backslashes.
    const size_t from = work.size() >= 2 && work[0] == '\\' && work[1] == '\\' ? 2 : 0;
    for (size_t i = from; i < work.size(); i = CharNext(work, i))
        if (work[i] == '\\') work[i] = '/';
    std::string steps(rel);
    for (size_t i = 0; i < steps.size(); i = CharNext(steps, i))
        if (steps[i] == '\\') steps[i] = '/';

    size_t pos = 0;
    while (true) {
        const size_t slash = steps.find('/', pos);  // never a trail byte: those are 0x40 and up
        if (slash == std::string::npos) break;
        const std::string_view step(steps.data() + pos, slash - pos);
        if (step == "..") {
            const size_t last = work.rfind('/');
            if (last != std::string::npos && last > 0) {
                const size_t before = work.rfind('/', last - 1);
                if (before != std::string::npos) work.resize(before + 1);
            }
        } else if (step != ".") {
            work.append(step);
            work += '/';
        }
        pos = slash + 1;
    }
    work.append(steps, pos, std::string::npos);
    if (windowsForm)
        for (char& c : work)
            if (c == '/') c = '\\';
    CopyPart(work, result, kQoMaxPath);
}

DWORD qoGetModuleFileName(resources::ModuleHandle module, char* buffer, DWORD size) {
    if (buffer == nullptr || resources::IsDataModule(module)) return 0;
    const std::string path = module != nullptr ? resources::ModuleFilePath(module)
                                               : platform::win::process::ExecutablePath();
    if (path.empty()) return 0;
    if (path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

void qoSetTempPath(const char* folder) {
    CopyPart(folder != nullptr ? folder : "", tempFolder, sizeof tempFolder);
}

DWORD qoGetTempPath(DWORD size, char* buffer) {
    if (buffer == nullptr || size == 0) return 0;
    std::string folder = tempFolder;
    if (folder.empty() || !platform::files::FolderExists(folder)) {
        folder = platform::files::PrivateTempFolder();
        // The program's folder stays read-only: without a temporary folder the user's
        // own cache folder takes the files.
        if (folder.empty() || !platform::files::FolderExists(folder))
            folder = platform::files::UserCacheFolder();
    }
    if (!folder.empty() && folder.size() < size - 1) {
        CQoPathString withSeparator(folder.c_str());
        withSeparator.FolderString();
        folder = withSeparator.str();
    }
    CopyPart(folder, buffer, size);
    return static_cast<DWORD>(std::strlen(buffer));
}

CString qoGetTempPath() {
    char buffer[kQoMaxPath];
    qoGetTempPath(sizeof buffer, buffer);
    return CString(buffer);
}

CString qoGetTempFileName(const char* prefix) {
    const CString folder = qoGetTempPath();
    return CString(
        platform::files::CreateTempFileName(folder.str(), prefix != nullptr ? prefix : "Temp"));
}

CString qoAttachEnvPath(const char* folder) {
    std::string old;
    const std::string entry = SearchPathEntry(folder != nullptr ? folder : "");
    if (!GetSearchPath(old)) {
        SetSearchPath(entry);
        return CString();
    }
    if (!entry.empty()) SetSearchPath(entry + ":" + old);
    return CString(old);
}

CString qoDetachEnvPath(const char* folder) {
    std::string old;
    if (!GetSearchPath(old)) return CString();
    const std::string entry = SearchPathEntry(folder != nullptr ? folder : "");
    if (entry.empty()) return CString(old);
    // Only a whole entry: "/a/b/" must not be cut out of "/usr/a/b/".
    const std::string needle = entry + ":";
    for (size_t at = old.find(needle); at != std::string::npos; at = old.find(needle, at + 1)) {
        if (at == 0 || old[at - 1] == ':') {
            SetSearchPath(old.substr(0, at) + old.substr(at + needle.size()));
            break;
        }
    }
    return CString(old);
}

resources::ModuleHandle qoLoadLibrary(const char* path) {
    if (path == nullptr) return nullptr;
    char drive[3];
    char dir[256];
    qoSplitPath(path, drive, dir, nullptr, nullptr);
    const std::string folder = std::string(drive) + dir;
    const CString old = qoAttachEnvPath(folder.c_str());
    resources::ModuleHandle module;
    {
        // A library that changes the floating-point settings while it loads must not
        // change the kernel's calculations.
        platform::win::dynlib::FloatingPointGuard guard;
        module = resources::LoadLibraryEx(path, 0);
    }
    if (!old.IsEmpty()) qoDetachEnvPath(folder.c_str());
    return module;
}
