/*
 * Runs the whole folder search at once and then steps through the stored results. FindFile
 * collects the matches into m_found and keeps the pattern's folder part in m_root; FindNextFile
 * only moves m_next, and the getters read the entry just before it through Current. Between
 * FindFile and the first FindNextFile there is no current entry, so the getters answer with an
 * empty string or 0.
 */
#include "cad/kernel/util/file_find.h"

#include "platform/files/drives.h"
#include "platform/files/path.h"

namespace cad::util {

bool IsDriveNotReady(std::string_view path) {
    return platform::files::HasDriveLetter(path) &&
           platform::files::DriveLetterFolder(path[0]).empty();
}

}  // namespace cad::util

int CFileFind::FindFile(const char* pattern) {
    Close();
    const std::string given = pattern != nullptr ? pattern : "*.*";
    // The folder part, up to and with the last separator, or the drive.
    m_root = given.substr(0, platform::files::AnalysePath(given).nameStart);
    using namespace platform::files;
    if (FindFiles(given, kAttrFolder | kAttrHidden | kAttrSystem, m_found) != FileError::Ok) {
        m_found.clear();
        return 0;
    }
    return 1;
}

// With three matches the calls return 1, 1 and 0 while moving to the first, second and third
// entry. A further call returns 0 and leaves m_next at 3, so the last entry stays current.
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

// A mask of 0 fits any current entry; without a current entry the answer is 0 whatever the mask.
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
