// CFileFind and CFileStatus, the class library's folder search and file status, over
// platform/files. Paths are CP932; "\" and "/" both separate, and a leading drive letter
// names its drive (platform/files/drives.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

// The status of a file as the class library reports it. The times are seconds since
// 1970-01-01 UTC, the value the library's time class holds.
struct CFileStatus {
    std::int64_t m_ctime = 0;  // creation
    std::int64_t m_mtime = 0;  // last write
    std::int64_t m_atime = 0;  // last access
    std::uint64_t m_size = 0;
    platform::win::BYTE m_attribute = 0;  // the Windows attribute bits
    CString m_szFullName;
};

// A search over one folder: FindFile starts it, and each FindNextFile moves to the next
// entry, answering 0 when the entry it moved to is the last one, so that the loop
//   for (BOOL more = f.FindFile(p); more;) { more = f.FindNextFile(); ... }
// visits every entry. All entries are found, hidden ones and "." and ".." included.
class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // Nonzero when something fits the pattern (null: "*.*" in the working folder).
    int FindFile(const char* pattern = nullptr);
    int FindNextFile();
    void Close();

    CString GetFileName() const;
    // The folder of the pattern followed by the name.
    CString GetFilePath() const;
    // The folder of the pattern, with its closing separator.
    CString GetRoot() const { return CString(m_root); }
    std::uint64_t GetLength() const;
    // Nonzero when the entry has every one of the Windows attribute bits.
    int MatchesMask(std::uint32_t mask) const;
    int IsDirectory() const { return MatchesMask(platform::files::kAttrFolder); }
    int IsReadOnly() const { return MatchesMask(platform::files::kAttrReadOnly); }
    int IsHidden() const { return MatchesMask(platform::files::kAttrHidden); }
    int IsSystem() const { return MatchesMask(platform::files::kAttrSystem); }
    int IsArchived() const { return MatchesMask(platform::files::kAttrArchive); }
    // Nonzero for "." and "..".
    int IsDots() const;
    int GetCreationTime(platform::win::FILETIME* time) const;
    int GetLastAccessTime(platform::win::FILETIME* time) const;
    int GetLastWriteTime(platform::win::FILETIME* time) const;

private:
    const platform::files::FindData* Current() const;

    std::vector<platform::files::FindData> m_found;
    std::size_t m_next = 0;  // the entry FindNextFile moves to
    std::string m_root;
};

namespace cad::util {

// True when the path starts with a drive letter that names no drive: Windows' "drive
// not ready" for a medium that is not there.
bool IsDriveNotReady(std::string_view path);

}  // namespace cad::util
