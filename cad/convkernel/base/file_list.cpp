/*
 * Lists the files of a folder by patterns and offers the folder and file operations the converter
 * needs: checking names, creating, renaming, copying, deleting and comparing. CZuFileList holds
 * bare names and one folder, which it joins only when a full path is asked for. The tools work on
 * path texts that may use either separator: a path is usually cut of its last separator before its
 * parent is taken, and given one again before a name is appended. Failure is reported only through
 * the result, and a multi-step operation that fails midway leaves what it has already done.
 */
#include "cad/convkernel/base/file_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/util/file_find.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/share_lock.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"

VT_IMPLEMENT_DYNAMIC(CZuFileList, CStringList)

namespace {

namespace files = platform::files;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The positions of the path's separators (never a trail byte).
std::vector<std::size_t> Separators(std::string_view s) {
    // Stepping by characters matters because the second byte of a double-byte character can equal
    // a backslash: "表" is 95 5C in CP932.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < s.size(); i = platform::text::CharNext(s, i))
        if (IsSeparator(s[i])) at.push_back(i);
    return at;
}

bool EndsWithSeparator(std::string_view s) {
    const std::vector<std::size_t> at = Separators(s);
    return !at.empty() && at.back() + 1 == s.size();
}

}  // namespace

// The last separator decides, so that added parts match the path's own style: "/data/x" gives a
// slash, while a path with none, such as "C:", gives a backslash.
char ZuPathSeparatorOf(const char* path) {
    const std::string_view s(path != nullptr ? path : "");
    const std::vector<std::size_t> at = Separators(s);
    return at.empty() ? '\\' : s[at.back()];
}

// An empty path stays empty; a separator added to it would turn "no folder" into the root.
CString ZuIncludeSeparator(const char* path) {
    CString s(path != nullptr ? path : "");
    if (s.IsEmpty() || EndsWithSeparator(s.GetString())) return s;
    const char separator[2] = {ZuPathSeparatorOf(path), '\0'};
    return s + separator;
}

// ---- CZuFileList ----

int CZuFileList::FindFiles(const char* patternPath, std::uint32_t mask, int markFolders) {
    // The last part of the path is a list of patterns parted by semicolons. With "*.a;*.b" the
    // first round takes bytes 0 to 2 and goes on at 4; the second finds no semicolon, ends at 7
    // and sets the start to 8, past the size, which ends the loop. The new names are added to
    // those already in the list, but the result counts only the new ones.
    const CQoPathString path(patternPath != nullptr ? patternPath : "");
    m_folder = ZuIncludeSeparator(path.GetDir(1));
    const std::string patterns = path.GetFname(1).GetString();
    const char mark[2] = {ZuPathSeparatorOf(m_folder), '\0'};
    int appended = 0;
    const CQoPathString folder(m_folder);
    // "<=" lets the start equal the size after a closing semicolon; the pattern is then empty and
    // is skipped.
    for (std::size_t start = 0; start <= patterns.size();) {
        std::size_t end = platform::text::FindOnCharacter(std::string_view(patterns).substr(start), ";");
        end = end == std::string::npos ? patterns.size() : start + end;
        std::string pattern = patterns.substr(start, end - start);
        pattern.erase(0, pattern.find_first_not_of(' '));
        start = end + 1;
        if (pattern.empty()) continue;
        // Folders go first, then files, each only when its bit is in the mask; the sort at the end
        // settles the final order.
        for (int folders = 1; folders >= 0; --folders) {
            if (!(mask & (folders ? 0x10u : 0x01u))) continue;
            CStringArray names;
            folder.FindFile(pattern.c_str(), folders, &names, 1, 1, 1);
            for (INT_PTR i = 0; i < names.GetSize(); ++i) {
                AddTail(folders && markFolders ? names.GetAt(i) + mark : names.GetAt(i));
                ++appended;
            }
        }
    }
    SortFileName();
    return appended;
}

CString CZuFileList::GetFullPath(int index) const {
    // An index out of range gives an empty text and not the bare folder, which could pass for an
    // entry.
    if (index < 0 || index >= GetCount()) return CString();
    return m_folder + GetAt(FindIndex(index));
}

CString CZuFileList::GetAtFull(POSITION position) const {
    return m_folder + GetAt(position);
}

// Moves the caller's position on to the next entry, so it must be valid on entry and be tested
// before the next call.
CString CZuFileList::GetAtFullNext(POSITION& position) const {
    return m_folder + GetNext(position);
}

void CZuFileList::SortFileName() {
    CQoPathString::SortFileName(this);
}

// ---- CZuFileTools ----

CString CZuFileTools::ExtractFilePath(const char* path) {
    return CQoPathString(path != nullptr ? path : "").GetDir(1);
}

CString CZuFileTools::CutPathLastEn(const char* path) {
    CString s(path != nullptr ? path : "");
    if (EndsWithSeparator(s.GetString())) s = s.Left(s.GetLength() - 1);
    return s;
}

// 0 when nothing is there, 1 for a folder, 2 for a file; an empty or null path counts as nothing.
int CZuFileTools::GetStrType(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    const std::uint32_t attributes = files::GetFileAttributes(path);
    if (attributes == files::kInvalidAttributes) return 0;
    return (attributes & files::kAttrFolder) ? 1 : 2;
}

// Climbs to the nearest folder that exists, then creates the missing ones on the way back down.
// The climb also ends at a path of at most two characters, such as "C:", and at one that is its
// own parent, where it would otherwise never stop. These ends count as success, and so does an
// empty path.
int CZuFileTools::ForceDirectories(const char* path) {
    const CString p = CutPathLastEn(path);
    const CString q = CQoPathString(p).GetDir(1);
    if (p.GetLength() > 2 && GetStrType(p) != 1 && p != q) {
        if (!ForceDirectories(q)) return 0;
        return CQoPathString(p).CreateDirectoryA(nullptr);
    }
    return 1;
}

// The length is counted in bytes, so double-byte characters count twice; 199 is the longest path
// allowed.
int CZuFileTools::CanMakeFolder(const char* path) {
    return path != nullptr && std::strlen(path) < 200 ? 1 : 0;
}

int CZuFileTools::CanMakeFileName(const char* name) {
    return name != nullptr && CQoPathString::FindDisableChar(name) == nullptr ? 1 : 0;
}

int CZuFileTools::RenameFolder(const char* folder, const char* newName) {
    if (folder == nullptr || newName == nullptr || GetStrType(folder) != 1) return 0;
    if (*newName == '\0' || !CanMakeFileName(newName)) return 0;
    // Without its last separator the folder's own name is the last part of the path, so GetDir
    // yields the parent.
    const CString source = CutPathLastEn(folder);
    const CString parent = CQoPathString(source).GetDir(1);
    if (!CanMakeFolder(parent) || !CanMakeFolder(parent + newName)) return 0;
    const char separator[2] = {ZuPathSeparatorOf(source), '\0'};
    const CQoPathString target(parent + newName + separator);
    // Must come before the existence test: a folder given its own name exists already and would be
    // refused, though there is nothing to do.
    if (target == ZuIncludeSeparator(source)) return 1;
    if (target.IsExist()) return 0;
    return files::MoveFile(source.GetString(), CutPathLastEn(target).GetString(), false) == files::FileError::Ok ? 1
                                                                                                                 : 0;
}

int CZuFileTools::RenameFile(const char* file, const char* newName) {
    if (file == nullptr || newName == nullptr || GetStrType(file) != 2) return 0;
    if (*newName == '\0' || !CanMakeFileName(newName)) return 0;
    const CQoPathString source(file);
    // The new name comes without an extension, as the source's is appended. A file given its own
    // name yields 0, since the target then exists.
    const CQoPathString target(source.GetDir(1) + newName + source.GetExt());
    if (target.IsExist()) return 0;
    return files::MoveFile(file, target.GetString(), false) == files::FileError::Ok ? 1 : 0;
}

int CZuFileTools::CanMakeFileNameEx(const char* folder, const char* name, const char* extension) {
    if (name == nullptr) return 0;
    CString trimmed(name);
    trimmed.Trim();
    if (trimmed.IsEmpty() || !CanMakeFileName(name)) return 0;
    CString whole = CString(name) + (extension != nullptr ? extension : "");
    // Device names are reserved with an extension too, so only the part before the first dot is
    // compared: "con.tar.gz" is refused as "CON". Of the numbered ports only four-character names
    // count: "COM1" is refused, "COM10" passes.
    const int dot = whole.Find('.');
    CString device = (dot >= 0 ? whole.Left(dot) : whole);
    device.MakeUpper();
    static const char* const reserved[] = {"AUX", "CON", "NUL", "PRN", "CLOCK$"};
    for (const char* r : reserved)
        if (device == r) return 0;
    if (device.GetLength() == 4 && (device.Left(3) == "COM" || device.Left(3) == "LPT") && device[3] >= '0' &&
        device[3] <= '9')
        return 0;
    const CString full = ZuIncludeSeparator(folder != nullptr ? folder : "") + whole;
    return full.GetLength() <= 256 ? 1 : 0;
}

int CZuFileTools::ExecuteExplorer(const char* path, int /*withTree*/) {
    if (path == nullptr || *path == '\0') return 0;
    // The item's folder is shown; the file manager cannot be told to select the item.
    const CString folder = CQoPathString(CutPathLastEn(path)).GetDir(1);
    return platform::win::process::ShellOpen(folder.IsEmpty() ? path : folder.GetString()).error == 0 ? 1 : 0;
}

// Tells whether the file cannot be written now, not just whether it is marked so: one that cannot
// be opened for reading and writing without sharing, perhaps because it is in use, counts as
// read-only. A missing file does not, but a null path does.
int CZuFileTools::IsReadOnlyFile(const char* path) {
    if (path == nullptr) return 1;
    const std::uint32_t attributes = files::GetFileAttributes(path);
    if (attributes == files::kInvalidAttributes) return 0;
    if (attributes & files::kAttrReadOnly) return 1;
    return files::CanOpenShared(path, files::kAccessRead | files::kAccessWrite, files::kShareNone) ? 0 : 1;
}

CString CZuFileTools::GetSubFolderName(const char* path) {
    // The closing separator is what marks the path as a folder; without it the result is empty.
    if (path == nullptr || !EndsWithSeparator(path)) return CString();
    return CQoPathString(CutPathLastEn(path)).GetFname(0);
}

int CZuFileTools::DeleteFolder(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    return CQoPathString(ZuIncludeSeparator(path)).FolderDelete(1) > 0 ? 1 : 0;
}

namespace {

// The relative part is empty or ends with a separator. A folder is listed with its separator and
// ahead of its contents, as in "a\" and then "a\b.txt", so a reader of the list meets each parent
// first.
void ListRelative(const CString& root, const CString& relative, CStringList* list) {
    const char separator[2] = {ZuPathSeparatorOf(root), '\0'};
    CFileFind find;
    for (int more = find.FindFile(root + relative + "*"); more;) {
        // FindNextFile loads the entry that the calls below ask about and tells whether another
        // follows, so it must come first; the last entry is handled although more is already 0.
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        const CString name = relative + find.GetFileName();
        if (find.IsDirectory()) {
            list->AddTail(name + separator);
            // A folder whose search path would reach 260 bytes is still listed, but not entered.
            if ((root + name + separator + "*").GetLength() < 260) ListRelative(root, name + separator, list);
        } else {
            list->AddTail(name);
        }
    }
}

}  // namespace

int CZuFileTools::FindRelativeFolderFile(const char* root, CStringList* list) {
    if (root == nullptr || list == nullptr) return -1;
    const CString folder = ZuIncludeSeparator(root);
    if ((folder + "*").GetLength() >= 260) return -1;
    ListRelative(folder, CString(), list);
    // The count of the whole list, entries the caller had put there before included.
    return static_cast<int>(list->GetCount());
}

int CZuFileTools::MakeNewFolder(const char* parent, CString& name, int create) {
    if (parent == nullptr || GetStrType(parent) != 1 || !CanMakeFolder(parent)) return 0;
    const CString base = name.IsEmpty() ? CString(ZuCvString(16325)) : name;
    const CString folder = ZuIncludeSeparator(parent);
    // The first try is the plain name, then "name (2)", "name (3)" and so on. Growing numbers
    // lengthen the path, and one that reaches the limit ends the search with 0. The caller's name
    // is changed only on success: to the full path with a separator when the folder is created,
    // else to the free name alone.
    for (int n = 1;; ++n) {
        CString candidate = base;
        if (n > 1) candidate.Format("%s (%d)", base.GetString(), n);
        const CQoPathString path(folder + candidate);
        if (!CanMakeFolder(path)) return 0;
        if (path.IsExist()) continue;
        if (create) {
            if (!path.CreateDirectoryA(nullptr)) return 0;
            name = ZuIncludeSeparator(path);
        } else {
            name = candidate;
        }
        return 1;
    }
}

int CZuFileTools::CopyFolder(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 0;
    if (files::CreateFolder(CutPathLastEn(target).GetString()) != files::FileError::Ok) return 0;
    const CString from = ZuIncludeSeparator(source);
    const CString to = ZuIncludeSeparator(target);
    CFileFind find;
    for (int more = find.FindFile(from + "*"); more;) {
        more = find.FindNextFile();
        const CString name = find.GetFileName();
        // Takes out "." and "..", which would make the copy call itself without end, and with them
        // other names that begin with a dot.
        if (name.IsEmpty() || name[0] == '.') continue;
        if (find.IsDirectory()) {
            if (!CopyFolder(from + name, to + name)) return 0;
        } else if (files::CopyFile((from + name).GetString(), (to + name).GetString(), false) !=
                   files::FileError::Ok) {
            return 0;
        }
    }
    return 1;
}

// Only an existing folder needs another name; other paths come back as given. "C:\a\" gives
// "C:\a(1)\", or "C:\a(2)\" when the first is taken by a folder.
CString CZuFileTools::GetUniqueFolder(const char* path) {
    const CString given(path != nullptr ? path : "");
    if (GetStrType(given) != 1) return given;
    const CString stem = CutPathLastEn(given);
    const char separator[2] = {ZuPathSeparatorOf(given), '\0'};
    for (int n = 1;; ++n) {
        CString candidate;
        candidate.Format("%s(%d)%s", stem.GetString(), n, separator);
        if (GetStrType(candidate) == 0) return candidate;
    }
}

CString CZuFileTools::GetExistingFilePath(const char* path) {
    if (path == nullptr || *path == '\0') return CString();
    CFileFind find;
    CString name;
    int files = 0;
    for (int more = find.FindFile(path); more;) {
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        name = find.GetFileName();
        ++files;
    }
    // The path may be a pattern, and the result is meant to be unambiguous: no match and several
    // matches both give an empty text. Folders do not count.
    if (files != 1) return CString();
    return CQoPathString(path).GetDir(0) + name;
}

int CZuFileTools::CompareFile(const char* a, const char* b) {
    if (GetStrType(a) != 2 || GetStrType(b) != 2) return 0;
    // Different sizes settle the matter without opening either file.
    const std::optional<std::uint64_t> sizeA = files::GetFileSize(a);
    const std::optional<std::uint64_t> sizeB = files::GetFileSize(b);
    if (!sizeA || !sizeB || *sizeA != *sizeB) return 0;
    const int fa = ::open(files::NativePath(a).c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(files::NativePath(b).c_str(), O_RDONLY | O_CLOEXEC);
    int same = fa >= 0 && fb >= 0 ? 1 : 0;
    std::vector<char> bufferA(65536);
    std::vector<char> bufferB(65536);
    while (same) {
        const ssize_t na = ::read(fa, bufferA.data(), bufferA.size());
        ssize_t nb = 0;
        // A read may return fewer bytes than asked for, so the second file is read until it has
        // matched the first one's block or ends.
        while (nb < na) {
            const ssize_t got = ::read(fb, bufferB.data() + nb, static_cast<std::size_t>(na - nb));
            if (got <= 0) break;
            nb += got;
        }
        // The order matters: a failed read gives -1, which as a length for memcmp would be huge.
        // At the end of the first file both counts are 0 and the comparison holds, so two empty
        // files are equal.
        if (na < 0 || nb != na || std::memcmp(bufferA.data(), bufferB.data(), static_cast<std::size_t>(na)) != 0)
            same = 0;
        if (na <= 0) break;
    }
    if (same) {
        char extra;
        if (::read(fb, &extra, 1) != 0) same = 0;  // b grew since its size was taken
    }
    // Only one of the two may have opened, so each is closed by its own test.
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}
