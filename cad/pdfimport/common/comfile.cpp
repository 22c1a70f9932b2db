/*
 * Splits paths into names, extensions and components, and wraps the platform's file calls so that
 * their failures land in the error record. The path functions walk whole characters with
 * com_mbcharlen and return pointers into the caller's text, while Ccomdirname::Parse uses them to
 * fill a table of components that Ccomfilename reads. Temporary names are built in two steps:
 * com_gettempfilename gets a file from the system, and com_tempfilename derives from its name the
 * one it hands out. Ccomlocaltmp holds such a name and deletes the file when released or
 * destroyed.
 */
#include "cad/pdfimport/common/comfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/pdf/syswrap.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"

namespace {

// The path must not be null, since a std::string cannot be built from it; the callers test
// com_isempty first.
std::string Normalised(const char* path, int normalise) {
    return normalise ? platform::files::ToAbsolutePath(path) : std::string(path);
}

// The error number comes in as an argument, read before comerr_set and the other calls here can
// change errno. The code is returned so that a caller can record and return in one statement.
int SystemError(int code, const char* api, const char* tag, const char* value, int error) {
    comerr_set(code, nullptr, __LINE__);
    comerr_addstr("API", api);
    if (tag != nullptr) comerr_addstr(tag, value);
    comerr_addsyserr(error);
    return code;
}

}  // namespace

int com_isseparator(char c) { return c == '\\' || c == '/' ? 1 : 0; }

const char* com_getfilename(const char* path) {
    if (path == nullptr) return nullptr;
    const char* name = path;
    // Stepping by character keeps a trail byte equal to a backslash from counting as a separator.
    // A path that ends in a separator gives an empty name, not null.
    for (const char* p = path; *p != '\0'; p += com_mbcharlen(p))
        if (com_isseparator(*p)) name = p + 1;
    return name;
}

const char* com_getextension(const char* path, int withDot) {
    const char* name = com_getfilename(path);
    if (name == nullptr || *name == '\0') return nullptr;
    const char* dot = nullptr;
    // The last dot counts: "a.b.pdf" gives "pdf", or ".pdf" with the dot. A name that ends in its
    // dot gives an empty text, and one without a dot gives null.
    for (const char* p = name; *p != '\0'; p += com_mbcharlen(p))
        if (*p == '.') dot = p;
    if (dot == nullptr) return nullptr;
    return withDot ? dot : dot + 1;
}

const char* com_skipseparators(const char* p) {
    if (p == nullptr) return nullptr;
    while (com_isseparator(*p)) ++p;
    return p;
}

const char* com_copyuntilseparator(const char* p, Cwstring* out) {
    if (p == nullptr) return nullptr;
    const char* start = p;
    while (*p != '\0' && !com_isseparator(*p)) p += com_mbcharlen(p);
    // The piece is appended, so text already in out stays in front of it. The result points at the
    // separator itself, or is null when the text ended first.
    if (out != nullptr && p > start) out->AppendN(start, static_cast<int>(p - start));
    return *p != '\0' ? p : nullptr;
}

// ---- Ccomdirname ----

void Ccomdirname::Reset(int keep) {
    // With keep, the components and the work text stay and only the two flags are cleared. The
    // root is left alone either way, which is why Parse empties it itself.
    if (!keep) {
        m_work.Empty();
        RemoveAll();
    }
    m_absolute = 0;
    m_unc = 0;
}

int Ccomdirname::Parse(const char* path) {
    Reset(0);
    m_root.Empty();
    if (com_isempty(path)) return -200;
    const char* p = path;
    // Only two backslashes start a UNC path: "\\srv\share\a.pdf" gives root "srv" and components
    // "share" and "a.pdf", while "//srv/share" becomes an absolute path without a root.
    if (p[0] == '\\' && p[1] == '\\' && p[2] != '\0') {
        p = com_skipseparators(p + 2);
        Cwstring server;
        const char* after = com_copyuntilseparator(p, &server);
        m_root.Set(server.GetStr());
        m_unc = 1;
        m_absolute = 1;
        // With a server and nothing after it, p moves to the terminator, because the steps below
        // read *p and need a pointer that is not null.
        p = after != nullptr ? after : p + std::strlen(p);
    } else if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        // A drive alone does not make the path absolute: "C:a.pdf" has root "C:" and the absolute
        // flag 0, "C:\a.pdf" has it 1.
        m_root.SetN(p, 2);
        p += 2;
    }
    if (com_isseparator(*p)) {
        m_absolute = 1;
        p = com_skipseparators(p);
    }
    while (p != nullptr && *p != '\0') {
        Cwstring piece;
        const char* next = com_copyuntilseparator(p, &piece);
        if (piece.HasText()) {
            const int added = AddString(piece.GetStr());
            if (added < 0) return added;
        }
        p = next != nullptr ? com_skipseparators(next) : nullptr;
    }
    return 0;
}

const char* Ccomdirname::GetComponent(int index, int* share) const {
    // In a UNC path the server is in the root, so component 0 is the share name.
    if (share != nullptr) *share = m_unc && index == 0 ? 1 : 0;
    return GetString(index);
}

const char* Ccomfilename::GetFileName() const {
    // Parse drops trailing separators, so for "a\dir\" this gives "dir", where com_getfilename
    // gives an empty text.
    const char* name = GetString(GetCount() - 1);
    return name != nullptr ? name : "";
}

int Ccomfilename::GetBaseName(Cwstring* out) const {
    if (out == nullptr) return -200;
    if (GetCount() == 0) {
        out->Set("");
        return -200;
    }
    const char* name = GetFileName();
    const char* dot = nullptr;
    for (const char* p = name; *p != '\0'; p += com_mbcharlen(p))
        if (*p == '.') dot = p;
    if (dot == nullptr)
        out->Set(name);
    else
        out->SetN(name, static_cast<int>(dot - name));
    // A name whose only dot comes first, such as ".tmp", has an empty base name; "a.tar.gz" gives
    // "a.tar".
    if (dot == name) out->Empty();
    return 0;
}

const char* Ccomfilename::GetBaseNameText() {
    // The text lives in m_work, so the pointer holds only until the next call or Parse.
    GetBaseName(&m_work);
    return m_work.GetStr();
}

// ---- Files ----

int com_isexist(const char* path, int normalise) {
    if (com_isempty(path)) return 0;
    const std::string name = Normalised(path, normalise);
    return platform::files::FileExists(name) || platform::files::FolderExists(name) ? 1 : 0;
}

int com_isdir(const char* path, int normalise) {
    if (com_isempty(path)) return 0;
    return platform::files::FolderExists(Normalised(path, normalise)) ? 1 : 0;
}

int com_isfile(const char* path, int normalise) {
    if (com_isempty(path)) return 0;
    return platform::files::FileExists(Normalised(path, normalise)) ? 1 : 0;
}

std::int64_t com_getfilesize(const char* path) {
    FILE* fp = com_fopen(path, "rb");
    if (fp == nullptr) return SystemError(-31, "CreateFile", "Filename", path, errno);
    struct stat info {};
    const int failed = fstat(fileno(fp), &info);
    // Kept before fclose, which may change errno.
    const int error = errno;
    std::fclose(fp);
    if (failed != 0) return SystemError(-31, "GetFileSize", "Filename", path, error);
    // The largest size returned is 4294967295 bytes, which still fits in 32 unsigned bits.
    if (static_cast<std::uint64_t>(info.st_size) >= 0x100000000ull) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        comerr_addstr(nullptr, "Size is too large");
        return -9999;
    }
    return info.st_size;
}

int com_deletefile(const char* path) {
    if (com_isempty(path)) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    for (int attempt = 0;; ++attempt) {
        const platform::files::FileError result = platform::files::DeleteFile(path);
        if (result == platform::files::FileError::Ok) return 0;
        const int error = errno != 0 ? errno : EACCES;
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "DeleteFile");
        comerr_addstr("Filename", path);
        comerr_addsyserr(error);
        std::int64_t attributes = 0;
        // One retry at most, and only for an existing file that is read-only. The failure is
        // recorded before the retry, so the result, not the record, tells whether the file was
        // deleted.
        if (attempt > 0 || !com_isfile(path, 0) || IsReadOnlyFile(path, &attributes) != 1) return -31;
        if (ClearReadOnly(path) < 0) return -31;
    }
}

int com_movefile(const char* oldPath, const char* newPath) {
    if (platform::files::MoveFile(oldPath != nullptr ? oldPath : "", newPath != nullptr ? newPath : "", false) ==
        platform::files::FileError::Ok)
        return 0;
    const int error = errno;
    comerr_set(-31, nullptr, __LINE__);
    comerr_addstr("API", "MoveFile");
    comerr_addstr("Filename", oldPath);
    comerr_addstr("Filename", newPath);
    comerr_addsyserr(error);
    return -31;
}

int com_gettemppath(char* buffer, int size) {
    const std::string folder = platform::files::ExcludeTrailingSeparator(platform::files::PrivateTempFolder());
    // The size counts the terminator: "/tmp" needs a buffer of 5 and gives 4. When the buffer is
    // too small, the record holds the size needed, not the size given.
    if (folder.empty() || buffer == nullptr || static_cast<int>(folder.size()) + 1 > size) {
        const int error = folder.empty() ? errno : ENAMETOOLONG;
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetTempPath");
        comerr_addint("Buf size", static_cast<long>(folder.size()) + 1);
        comerr_addsyserr(error);
        return -31;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<int>(folder.size());
}

int com_gettempfilename(const char* folder, Cwstring* name, const char* prefix) {
    std::string place = com_isempty(folder) ? platform::files::PrivateTempFolder() : std::string(folder);
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared for each attempt, so that the error recorded after the third failure belongs to
        // that attempt and not to an earlier call.
        errno = 0;
        const std::string made = platform::files::CreateTempFileName(place, prefix != nullptr ? prefix : "");
        if (!made.empty()) {
            if (name != nullptr) name->Set(made.c_str());
            return 0;
        }
        error = errno;
    }
    return SystemError(-31, "GetTempFileName", "Directory", place.c_str(), error);
}

const char* com_tempfilename(const char* folder, const char* prefix, const char* suffix, int keep,
                             Cwstring* name, int* status) {
    if (status != nullptr) *status = 0;
    if (name == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        if (status != nullptr) *status = -11;
        return nullptr;
    }
    (void)keep;  // the candidate is made in both cases: a name handed out is taken
    char thread[32];
    std::snprintf(thread, sizeof thread, "%x", static_cast<unsigned>(syscall(SYS_gettid)));
    // The system's names of the attempts are kept until the end: its numbers start from
    // the clock, so a name given back at once comes again within the same millisecond,
    // and with it the candidate that was taken already.
    std::vector<std::string> systemNames;
    // Runs on every return below and deletes the system's files, leaving only the candidate. It
    // holds a reference, so systemNames must be declared before it to be destroyed after it.
    struct GiveBack {
        std::vector<std::string>& names;
        ~GiveBack() {
            for (const std::string& n : names) platform::files::DeleteFile(n);
        }
    } giveBack{systemNames};
    for (int attempt = 0; attempt < 32; ++attempt) {
        Cwstring system;
        const int made = com_gettempfilename(folder, &system, prefix);
        if (made < 0) {
            // The failure is already in the record, so only its code is passed on.
            if (status != nullptr) *status = made;
            return nullptr;
        }
        systemNames.emplace_back(system.GetStr());
        std::string candidate = system.GetStr();
        // With thread id 1f3 and suffix ".pdf", "ab12.tmp" loses its ending and becomes
        // "ab121f3.tmp.pdf".
        if (candidate.size() > 4 && com_stricmp(candidate.c_str() + candidate.size() - 4, ".tmp") == 0)
            candidate.resize(candidate.size() - 4);
        candidate += thread;
        candidate += ".tmp";
        if (suffix != nullptr) candidate += suffix;
        const std::string native = platform::files::NativePath(candidate);
        // O_EXCL makes the test for an existing file and the creation one step: a name already in
        // use fails with EEXIST instead of opening that file.
        const int fd = native.empty() ? -1 : ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            name->Set(candidate.c_str());
            return name->GetStr();
        }
        // Only a taken name is worth another attempt; another error, such as a missing permission,
        // would come back each time.
        if (errno != EEXIST) break;
    }
    comerr_set(-9999, nullptr, __LINE__);
    comerr_addstr(nullptr, "Temporary file error");
    if (status != nullptr) *status = -9999;
    return nullptr;
}

// ---- Ccomlocaltmp ----

const char* Ccomlocaltmp::Create(const char* folder, const char* prefix, const char* suffix, int keep,
                                 int* status) {
    // The file held so far is deleted first, since its name is about to be replaced and nothing
    // else here would remember it.
    Release();
    return com_tempfilename(folder, prefix, suffix, keep, &m_name, status);
}

int Ccomlocaltmp::Release() {
    // The reader is not owned: it is closed and forgotten, never deleted.
    if (m_reader != nullptr) {
        if (m_reader->IsOpen()) m_reader->Close();
        m_reader = nullptr;
    }
    if (m_name.HasText() && com_isexist(m_name.GetStr(), 0)) {
        const int result = com_deletefile(m_name.GetStr());
        // The name is kept on failure, so a later Release or the destructor tries again. A file
        // that is already gone counts as released.
        if (result < 0) return result;
    }
    m_name.Empty();
    return 0;
}
