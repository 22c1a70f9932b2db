#include "cad/kernel/util/file_find.h"

#include "platform/files/drives.h"
#include "platform/text/text.h"

namespace cad::util {

namespace {

bool StartsWithDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string DiskPath(std::string_view path) {
    return platform::files::ResolveDriveLetter(path);
}

bool IsDriveNotReady(std::string_view path) {
    return StartsWithDriveLetter(path) && platform::files::DriveLetterFolder(path[0]).empty();
}

}  // namespace cad::util

namespace {

// The folder part of a pattern: up to and with its last separator, or its drive.
std::string RootOf(std::string_view pattern) {
    std::size_t end = 0;
    if (pattern.size() >= 2 && pattern[1] == ':') end = 2;
    for (std::size_t i = 0; i < pattern.size(); i = platform::text::CharNext(pattern, i)) {
        if (pattern[i] == '\\' || pattern[i] == '/') end = i + 1;
    }
    return std::string(pattern.substr(0, end));
}

}  // namespace

int CFileFind::FindFile(const char* pattern) {
    Close();
    const std::string given = pattern != nullptr ? pattern : "*.*";
    m_root = RootOf(given);
    const std::string disk = cad::util::DiskPath(given);
    if (disk.empty()) return 0;
    using namespace platform::files;
    if (FindFiles(disk, kAttrFolder | kAttrHidden | kAttrSystem, m_found) != FileError::Ok) {
        m_found.clear();
        return 0;
    }
    return 1;
}

int CFileFind::FindNextFile() {
    if (m_next >= m_found.size()) return 0;
    ++m_next;
    return m_next < m_found.size() ? 1 : 0;
}

void CFileFind::Close() {
    m_found.clear();
    m_next = 0;
    m_root.clear();
}

const platform::files::FindData* CFileFind::Current() const {
    if (m_next == 0 || m_next > m_found.size()) return nullptr;
    return &m_found[m_next - 1];
}

CString CFileFind::GetFileName() const {
    const platform::files::FindData* d = Current();
    return d != nullptr ? CString(d->name) : CString();
}

CString CFileFind::GetFilePath() const {
    const platform::files::FindData* d = Current();
    return d != nullptr ? CString(m_root + d->name) : CString();
}

std::uint64_t CFileFind::GetLength() const {
    const platform::files::FindData* d = Current();
    return d != nullptr ? d->size : 0;
}

int CFileFind::MatchesMask(std::uint32_t mask) const {
    const platform::files::FindData* d = Current();
    return d != nullptr && (d->attributes & mask) == mask ? 1 : 0;
}

int CFileFind::IsDots() const {
    const platform::files::FindData* d = Current();
    return d != nullptr && IsDirectory() && (d->name == "." || d->name == "..") ? 1 : 0;
}

int CFileFind::GetCreationTime(platform::win::FILETIME* time) const {
    const platform::files::FindData* d = Current();
    if (d == nullptr || time == nullptr) return 0;
    *time = d->creationTime;
    return 1;
}

int CFileFind::GetLastAccessTime(platform::win::FILETIME* time) const {
    const platform::files::FindData* d = Current();
    if (d == nullptr || time == nullptr) return 0;
    *time = d->lastAccessTime;
    return 1;
}

int CFileFind::GetLastWriteTime(platform::win::FILETIME* time) const {
    const platform::files::FindData* d = Current();
    if (d == nullptr || time == nullptr) return 0;
    *time = d->lastWriteTime;
    return 1;
}
