/*
 * Splits a CP932 path into its parts, edits and recomposes it, and runs disk queries, searches and
 * deletions on the path the string holds. Part readers and setters start from Split; the setters
 * then go through Compose, which joins with ComposeParts and assigns only a result within the
 * length limit. The separator searches written out here step by whole characters from the start of
 * the text, because a trail byte can have the value of "\". Counting and deleting share
 * WalkMatches, which passes each match to a callback, and CountedWalk, which owns the counter the
 * callbacks raise through their user pointer.
 */
#include "cad/kernel/util/path_string.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "cad/kernel/util/file_version_info.h"
#include "cad/kernel/util/wide_text.h"
#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

namespace files = platform::files;

// Views into the split string, not copies: that string must stay alive and unchanged while the
// parts are in use.
struct Parts {
    std::string_view drive;
    std::string_view dir;
    std::string_view fname;
    std::string_view ext;
};

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The C run-time's path split: the four parts are consecutive spans of the path. Only a
// letter's "C:" is a drive: a network name's server and share are folders.
Parts Split(std::string_view path) {
    // "C:\a\b.txt" gives "C:", "\a\", "b" and ".txt". Without a separator the name starts right
    // after the drive, so the folder is empty; with a closing separator the name and extension are
    // empty.
    const files::PathAnatomy a = files::AnalysePath(path);
    const std::size_t start = files::HasDriveLetter(path) ? 2 : 0;
    const std::size_t nameStart =
        a.lastSeparator == std::string_view::npos ? start : a.lastSeparator + 1;
    Parts p;
    p.drive = path.substr(0, start);
    p.dir = path.substr(start, nameStart - start);
    p.fname = path.substr(nameStart, a.extensionStart - nameStart);
    p.ext = path.substr(a.extensionStart);
    return p;
}

// Comparing the last byte with "\" would not do: the text may end in a double-byte character whose
// trail byte is 0x5C.
bool EndsWithSeparator(std::string_view s) {
    return files::AnalysePath(s).trailingSeparator;
}

// The separator a path already uses: its last one, "\" when it has none.
char SeparatorOf(std::string_view s) {
    const std::size_t last = files::AnalysePath(s).lastSeparator;
    return last == std::string_view::npos ? '\\' : s[last];
}

// Looks only at characters that start before `end`, stepping from the start because a trail byte
// can't be told from a single-byte character in isolation.
bool HasSeparatorBefore(std::string_view s, std::size_t end) {
    for (std::size_t i = 0; i < end && i < s.size(); i = platform::text::CharNext(s, i)) {
        if (IsSeparator(s[i])) return true;
    }
    return false;
}

// The first separator at or after `from`, npos when none.
std::size_t FindSeparator(std::string_view s, std::size_t from) {
    // Steps up from 0 rather than jumping to `from`: if `from` falls inside a double-byte
    // character, the search begins at the character after it.
    std::size_t i = 0;
    while (i < from && i < s.size()) i = platform::text::CharNext(s, i);
    for (; i < s.size(); i = platform::text::CharNext(s, i)) {
        if (IsSeparator(s[i])) return i;
    }
    return std::string_view::npos;
}

std::string WithoutClosingSeparator(std::string_view s) {
    return std::string(EndsWithSeparator(s) ? s.substr(0, s.size() - 1) : s);
}

// An empty text stays empty; adding a separator would turn "no folder" into the root.
std::string WithClosingSeparator(std::string_view s) {
    std::string r(s);
    if (!r.empty() && !EndsWithSeparator(r)) r += SeparatorOf(r);
    return r;
}

// The C run-time's make-path rules.
std::string ComposeParts(std::string_view drive, std::string_view dir, std::string_view fname,
                         std::string_view ext) {
    std::string r;
    // The 3 extra bytes are room for the colon, the separator and the point that may be added
    // below.
    r.reserve(drive.size() + dir.size() + fname.size() + ext.size() + 3);
    r += drive;
    // Only a drive of exactly one byte gets a colon, so "C" and "C:" both give "C:" and an empty
    // drive adds nothing. "C", "\a", "b", "txt" becomes "C:\a\b.txt".
    if (drive.size() == 1) r += ':';
    r += dir;
    if (!dir.empty() && !EndsWithSeparator(dir)) r += SeparatorOf(dir);
    r += fname;
    if (!ext.empty() && ext.front() != '.') r += '.';
    r += ext;
    return r;
}

// Lets the char pointer interfaces treat null as an empty text; building a string_view straight
// from null is undefined.
std::string_view OrEmpty(const char* s) {
    return s != nullptr ? std::string_view(s) : std::string_view();
}

// The first character of `text` that is one of the single-byte characters of `set`.
std::size_t FirstOfSet(std::string_view text, std::string_view set) {
    for (std::size_t i = 0; i < text.size(); i = platform::text::CharNext(text, i)) {
        if (platform::text::CharLength(text, i) == 1 &&
            set.find(text[i]) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Letter case folds in single-byte characters only, never in a trail byte: a byte-wise
// folding would take "ア" (83 41) for "ヂ" (83 61).
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           platform::text::CompareIgnoreAsciiCase(text.substr(0, prefix.size()), prefix) == 0;
}

// ---- The walk behind the counting and deleting operations ----

using WalkCallback = int (*)(const std::string& path, const files::FindData& data, void* user);

// Asks the search for folders, hidden and system entries too; the callbacks do the sorting into
// files and folders.
constexpr std::uint32_t kAllEntries = files::kAttrFolder | files::kAttrHidden | files::kAttrSystem;

bool IsDots(const files::FindData& d) {
    return d.name == "." || d.name == "..";
}

// Handles the subfolders first and the matches of this level afterwards, so a folder's own
// subfolders have been dealt with before the folder reaches DeleteFolders. Without a callback the
// result is the number of matches; with one, `total` stays 0 and the result is 0 or the first
// nonzero value that ended the walk. -1 reports a drive that is not ready.
int WalkMatches(std::string_view pattern, bool recursive, WalkCallback callback, void* user) {
    int total = 0;
    const Parts parts = Split(pattern);
    const std::string folder = std::string(parts.drive) + std::string(parts.dir);
    std::vector<files::FindData> found;
    if (recursive) {
        // Readiness is tested before the listing, so a drive that is not ready is never searched
        // here.
        const files::FileError listed = cad::util::IsDriveNotReady(folder)
                                            ? files::FileError::NotReady
                                            : files::FindFiles(folder + "*.*", kAllEntries, found);
        // A folder without entries is no error: the walk goes on to the pattern itself. Other
        // failures end this level, with -1 only when the drive is the cause.
        if (listed != files::FileError::Ok && listed != files::FileError::FileNotFound) {
            return cad::util::IsDriveNotReady(folder) ? -1 : 0;
        }
        const char sep = SeparatorOf(folder);
        for (const files::FindData& sub : found) {
            // Following "." or ".." would lead the recursion back into the same folder or up to
            // its parent.
            if (!(sub.attributes & files::kAttrFolder) || IsDots(sub)) continue;
            // The name pattern moves down unchanged: "C:\a\*.prt" with subfolder "b" becomes
            // "C:\a\b\*.prt". With an empty name, "C:\a\" becomes "C:\a\b\", which then stands for
            // the folder b itself.
            const std::string inner =
                folder + sub.name + sep + std::string(parts.fname) + std::string(parts.ext);
            const int r = WalkMatches(inner, true, callback, user);
            // A negative result must not be added to the count, so it is passed up at once; with a
            // callback every nonzero result stops the walk.
            if (callback == nullptr) {
                if (r < 0) return r;
                total += r;
            } else if (r != 0) {
                return r;
            }
        }
    }

    // Without its closing separator "C:\work\x\" becomes "C:\work\x", so the search finds the
    // folder x as an entry of "C:\work\" instead of looking inside it.
    const std::string search = WithoutClosingSeparator(pattern);
    if (files::FindFiles(search, kAllEntries, found) != files::FileError::Ok) {
        // Nothing found at this level still returns what the subfolders contributed.
        return cad::util::IsDriveNotReady(search) ? -1 : total;
    }
    // Split again because the removed separator moves the boundary: for "C:\work\x\" the matches
    // lie in "C:\work\", while `folder` above is "C:\work\x\".
    const Parts searched = Split(search);
    const std::string matchFolder = std::string(searched.drive) + std::string(searched.dir);
    for (const files::FindData& match : found) {
        if (IsDots(match)) continue;
        if (callback == nullptr) {
            ++total;
            continue;
        }
        const int r = callback(matchFolder + match.name, match, user);
        if (r != 0) return r;
    }
    return total;
}

// `user` must point to an int, as for the three callbacks that follow. Returning 0 keeps the walk
// going.
int CountFiles(const std::string&, const files::FindData& d, void* user) {
    if (!(d.attributes & files::kAttrFolder)) ++*static_cast<int*>(user);
    return 0;
}

int CountFolders(const std::string&, const files::FindData& d, void* user) {
    if (d.attributes & files::kAttrFolder) ++*static_cast<int*>(user);
    return 0;
}

int DeleteFiles(const std::string& path, const files::FindData& d, void* user) {
    // A file that can't be deleted is left out of the count but does not stop the walk, so the
    // result can be smaller than the number of matches.
    if (!(d.attributes & files::kAttrFolder) &&
        files::DeleteFile(path) == files::FileError::Ok) {
        ++*static_cast<int*>(user);
    }
    return 0;
}

// Empties the folder of its direct files, then removes it. Subfolders are not touched here: they
// have to be gone already, which the recursive walk sees to by its order.
int DeleteFolders(const std::string& path, const files::FindData& d, void* user) {
    if (!(d.attributes & files::kAttrFolder)) return 0;
    int deleted = 0;
    // The inner walk needs a counter because DeleteFiles writes through `user`, but its value is
    // dropped: only removed folders count.
    WalkMatches(path + SeparatorOf(path) + "*.*", false, DeleteFiles, &deleted);
    if (files::RemoveFolder(path) == files::FileError::Ok) ++*static_cast<int*>(user);
    return 0;
}

// Runs the walk with one of the callbacks above and gives its count.
int CountedWalk(std::string_view pattern, bool recursive, WalkCallback callback) {
    // The callbacks return 0 throughout, so a nonzero result of the walk can only be the -1 for a
    // drive; the count collected up to then is discarded in that case.
    int count = 0;
    const int r = WalkMatches(pattern, recursive, callback, &count);
    return r < 0 ? r : count;
}

// Maps an errno value to an MFC cause. A name that is too long is reported as a bad path, and
// errors without a case of their own become the generic cause.
int FileErrorCause(int error) {
    switch (files::ErrorFromErrno(error)) {
        case files::FileError::FileNotFound:
            return CFileException::fileNotFound;
        case files::FileError::PathNotFound:
        case files::FileError::FilenameTooLong:
            return CFileException::badPath;
        case files::FileError::AccessDenied:
            return CFileException::accessDenied;
        case files::FileError::TooManyOpenFiles:
            return CFileException::tooManyOpenFiles;
        default:
            return CFileException::genericException;
    }
}

// The attributes of the path on disk; invalid for an empty path or a drive that is not
// there. (Windows shows no box about a drive that is not ready here: nothing to switch
// off around the query.)
std::uint32_t AttributesOf(std::string_view path) {
    return path.empty() ? files::kInvalidAttributes : files::GetFileAttributes(path);
}

// Seconds since 1970 from 100-nanosecond steps since 1601.
std::int64_t UnixSeconds(platform::win::FILETIME t) {
    // The two 32-bit halves form one 64-bit count; the high half must be widened before the shift
    // or its bits would be lost.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // 11644473600 is the number of seconds from 1601 to 1970, so 116444736000000000 steps give 0.
    // Dividing before subtracting rounds down, also for times before 1970, where the result is
    // negative.
    return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

}  // namespace

CQoPathString::CQoPathString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}

CQoPathString::CQoPathString(const char16_t* s) : CString(cad::util::WideToCp932(s)) {}

CQoPathString::CQoPathString(const wchar_t* s) : CString(cad::util::WideToCp932(s)) {}

// Returns a CString copy, not a reference to this object, so a chained call works on the copy.
CString CQoPathString::operator=(const CString& s) {
    CString::operator=(s);
    return *this;
}

CString CQoPathString::operator=(const char* s) {
    CString::operator=(CString(s));
    return *this;
}

// A null pointer compares as an empty text.
bool CQoPathString::operator==(const char* s) const {
    return platform::text::CompareIgnoreAsciiCase(str(), OrEmpty(s)) == 0;
}

bool CQoPathString::operator==(const CString& s) const {
    return platform::text::CompareIgnoreAsciiCase(str(), s.str()) == 0;
}

// ---- Parts ----

void CQoPathString::Compose(std::string_view drive, std::string_view dir, std::string_view fname,
                            std::string_view ext) {
    std::string composed = ComposeParts(drive, dir, fname, ext);
    // Exactly 523 bytes still fit. A longer result is dropped without a report, so a caller of a
    // setter learns of it only by looking at the string. The complete text exists before the
    // assignment, so a part may point into the string being replaced.
    if (composed.size() > static_cast<std::size_t>(kMaxPathBytes)) return;
    CString::operator=(CString(std::move(composed)));
}

CString CQoPathString::GetDrive() const {
    return CString(Split(str()).drive);
}

CString CQoPathString::GetDir(int withDrive) const {
    const Parts p = Split(str());
    if (withDrive == 0) return CString(p.dir);
    return CString(std::string(p.drive) + std::string(p.dir));
}

CString CQoPathString::GetFname(int withExt) const {
    const Parts p = Split(str());
    CString name(p.fname);
    const int bar = name.Find('|');
    // The name "title|part" gives "part"; the extension is added afterwards and is not searched
    // for a bar.
    if (bar >= 0) name = name.Mid(bar + 1);
    if (withExt != 0) name += CString(p.ext);
    return name;
}

CString CQoPathString::GetExt() const {
    return CString(Split(str()).ext);
}

void CQoPathString::SetDrive(const char* drive) {
    // The copy keeps the split parts valid independently of the string that Compose assigns to.
    const std::string old = str();
    const Parts p = Split(old);
    Compose(OrEmpty(drive), p.dir, p.fname, p.ext);
}

void CQoPathString::SetDir(const char* dir, int withDrive) {
    const std::string old = str();
    const Parts p = Split(old);
    // With the drive dropped, `dir` may bring its own: "C:\a\b.txt" with "D:\x" becomes
    // "D:\x\b.txt".
    Compose(withDrive != 0 ? std::string_view() : p.drive, OrEmpty(dir), p.fname, p.ext);
}

void CQoPathString::SetFname(const char* name, int withExt) {
    const std::string old = str();
    const Parts p = Split(old);
    // On "C:\a\b.txt" the name "c" gives "C:\a\c.txt" with withExt 0 and "C:\a\c" otherwise.
    Compose(p.drive, p.dir, OrEmpty(name), withExt != 0 ? std::string_view() : p.ext);
}

void CQoPathString::SetExt(const char* ext) {
    const std::string old = str();
    const Parts p = Split(old);
    // A null or empty extension removes the old one together with its point.
    Compose(p.drive, p.dir, p.fname, OrEmpty(ext));
}

void CQoPathString::MakePath(const char* drive, const char* dir, const char* fname,
                             const char* ext) {
    Compose(OrEmpty(drive), OrEmpty(dir), OrEmpty(fname), OrEmpty(ext));
}

int CQoPathString::IsDriveEmpty() const {
    return Split(str()).drive.empty() ? 1 : 0;
}
int CQoPathString::IsFolderEmpty() const {
    return Split(str()).dir.empty() ? 1 : 0;
}
int CQoPathString::IsFnameEmpty() const {
    return Split(str()).fname.empty() ? 1 : 0;
}
int CQoPathString::IsExtEmpty() const {
    return Split(str()).ext.empty() ? 1 : 0;
}

// ---- Tests and conversions ----

int CQoPathString::GetFileType() const {
    // One attribute query decides among missing, folder and file, so IsExist, IsFileExist and
    // IsFolderExist can't disagree about what counts as existing.
    const std::uint32_t attributes = AttributesOf(str());
    if (attributes == files::kInvalidAttributes) return 0;
    return (attributes & files::kAttrFolder) ? 1 : 2;
}

int CQoPathString::IsExist() const {
    return GetFileType() != 0 ? 1 : 0;
}
int CQoPathString::IsFileExist() const {
    return GetFileType() == 2 ? 1 : 0;
}
int CQoPathString::IsFolderExist() const {
    return GetFileType() == 1 ? 1 : 0;
}

int CQoPathString::IsRemovable() const {
    const Parts p = Split(str());
    // With a drive letter the root of that drive is asked, so the rest of the path need not exist.
    const std::string where = p.drive.empty() ? str() : std::string(p.drive) + "\\";
    return files::GetDriveKind(where) == files::DriveKind::Removable ? 1 : 0;
}

int CQoPathString::IsReadOnly() const {
    const std::uint32_t attributes = AttributesOf(str());
    if (attributes == files::kInvalidAttributes) return 0;
    if (attributes & files::kAttrReadOnly) return 1;
    // Opening for reading and writing fails for a folder and for a file without write
    // rights. (Windows also refuses a file another process holds open without sharing;
    // the file system here keeps no such share modes.)
    const std::string native = files::NativePath(str());
    // The open only probes: without O_CREAT or O_TRUNC it neither creates nor empties a file.
    // O_NONBLOCK keeps it from waiting on a special file, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return 1;
    close(fd);
    return 0;
}

int CQoPathString::IsRootFolder() const {
    const std::string_view s = str();
    if (s.empty()) return 0;
    // Becomes the length of the root's own prefix; the string is a root when no separator follows
    // that prefix.
    std::size_t prefix;
    if (s.size() >= 3 && s[1] == ':' && IsSeparator(s[2])) {
        prefix = 3;
    } else if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        // Starting at 3 leaves at least one byte for the server name. In "\\srv\share\" the
        // separators are at 5 and 11, so the prefix is 12 and nothing follows; "\\srv\share" has
        // no second one and is no root.
        const std::size_t server = FindSeparator(s, 3);
        if (server == std::string_view::npos) return 0;
        const std::size_t share = FindSeparator(s, server + 1);
        if (share == std::string_view::npos) return 0;
        prefix = share + 1;
    } else if (s.size() >= 3 && s[0] == ':' && s[1] == ':' && s[2] == '{') {
        const std::size_t sep = FindSeparator(s, 3);
        if (sep == std::string_view::npos) return 0;
        // The text up to and including the first separator after "::{" is the prefix; without such
        // a separator the string is no root.
        prefix = sep + 1;
    } else if (s[0] == '/' && (s.size() == 1 || s[1] != '/')) {
        prefix = 1;  // the root of the file system, the drive root of C:
    } else {
        return 0;
    }
    return FindSeparator(s, prefix) == std::string_view::npos ? 1 : 0;
}

int CQoPathString::IsFolderString() const {
    return EndsWithSeparator(str()) ? 1 : 0;
}

void CQoPathString::FolderString() {
    const std::string_view s = str();
    // A bare name such as "abc", or "C:", holds no separator and stays unchanged, while "C:\a"
    // becomes "C:\a\".
    if (s.empty() || EndsWithSeparator(s) || !HasSeparatorBefore(s, s.size())) return;
    *this += SeparatorOf(s);
}

void CQoPathString::FileString() {
    if (EndsWithSeparator(str())) Truncate(GetLength() - 1);
}

// ---- Disabled characters ----

const char* CQoPathString::GetDisableChar() {
    return "\\\"*?/:<>|";
}

const char* CQoPathString::FindDisableChar(const char* name) {
    if (name == nullptr) return nullptr;
    const std::size_t i = FirstOfSet(name, GetDisableChar());
    // The result points into the caller's text and lives only as long as that does.
    return i == std::string_view::npos ? nullptr : name + i;
}

const char* CQoPathString::FindDisableCharPath(const char* path) {
    if (path == nullptr) return nullptr;
    const Parts p = Split(path);
    // In the folder part both separators are what they are; a colon there counts.
    const std::string_view folderSet = "\"*?:<>|";
    // The parts lie one after another in `path`, so adding the sizes of the earlier parts turns an
    // index within a part into one within the path. The drive is skipped, so its colon doesn't
    // count: in "C:\a:b\c" the folder part gives index 2, and 2 + 2 points at the second colon.
    std::size_t offset = p.drive.size();
    std::size_t i = FirstOfSet(p.dir, folderSet);
    if (i != std::string_view::npos) return path + offset + i;
    offset += p.dir.size();
    i = FirstOfSet(p.fname, GetDisableChar());
    if (i != std::string_view::npos) return path + offset + i;
    offset += p.fname.size();
    i = FirstOfSet(p.ext, GetDisableChar());
    if (i != std::string_view::npos) return path + offset + i;
    return nullptr;
}

// ---- Relative and absolute paths ----

int CQoPathString::IncPath(const char* path) {
    const Parts p = Split(OrEmpty(path));
    if (!p.drive.empty()) return 0;
    return p.dir.empty() || !IsSeparator(p.dir.front()) ? 1 : 0;
}

int CQoPathString::GetIncPath(const char* path, const char* base, CString* out) {
    const std::string_view b = OrEmpty(base);
    if (b.empty()) return 0;
    // The closing separator makes the match end at a folder boundary: base "C:\work" fits
    // "C:\work\a.prt" but not "C:\workshop\a.prt". The path "C:\work" itself does not fit either.
    const std::string folder = WithClosingSeparator(b);
    const std::string_view p = OrEmpty(path);
    if (StartsWithIgnoreCase(p, folder)) {
        if (out != nullptr) *out = CString(p.substr(folder.size()));
        return 1;
    }
    if (out != nullptr) *out = CString(p);
    return 0;
}

CString CQoPathString::GetIncPath(const char* base) const {
    // Starts as a copy of the whole path, which is what remains when the base is empty and the
    // static form leaves its output alone.
    CString out = *this;
    GetIncPath(GetString(), base, &out);
    return out;
}

int CQoPathString::GetFullPath(const char* relative, const char* base, CString* out) {
    const std::string_view b = OrEmpty(base);
    if (b.empty()) return 0;
    std::string folder = WithClosingSeparator(b);
    std::string_view rest = OrEmpty(relative);
    // Uses up one leading step per round and stops at the first text that is neither ".\" nor
    // "..\"; such steps further inside the path stay as they are.
    for (;;) {
        if (rest.size() >= 2 && rest[0] == '.' && IsSeparator(rest[1])) {
            rest.remove_prefix(2);
        } else if (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && IsSeparator(rest[2])) {
            // After an earlier climb the folder has no closing separator, so removing one is
            // conditional.
            if (EndsWithSeparator(folder)) folder.pop_back();
            if (folder.size() <= 1) return 0;
            std::size_t cut = std::string::npos;
            // Finds the last separator by whole characters; a byte-wise search from the end could
            // cut inside a double-byte character.
            for (std::size_t i = 0; i < folder.size(); i = platform::text::CharNext(folder, i)) {
                if (IsSeparator(folder[i])) cut = i;
            }
            // Once only "C:" is left there is no folder to leave, so the climb fails before the
            // output is written.
            if (cut == std::string::npos) return 0;
            folder.erase(cut);
            rest.remove_prefix(3);
        } else {
            break;
        }
    }
    // From base "C:\a\b", "..\c.txt" cuts the folder to "C:\a", and ComposeParts puts the
    // separator back: "C:\a\c.txt". The rest goes in as the name even when it holds folders, since
    // a name is copied unchanged.
    if (out != nullptr) *out = CString(ComposeParts({}, folder, rest, {}));
    return 1;
}

int CQoPathString::CnvFullPath(const char* base) {
    if (!IsIncPath()) return 1;
    // A separate result keeps the string as it was when the conversion fails.
    CString full;
    if (!GetFullPath(GetString(), base, &full)) return 0;
    CString::operator=(full);
    return 1;
}

// ---- File system ----

int CQoPathString::CreateDirectoryA(SECURITY_ATTRIBUTES*) const {
    if (IsEmpty()) return 0;
    return files::CreateFolder(WithoutClosingSeparator(str())) == files::FileError::Ok ? 1 : 0;
}

int CQoPathString::CreateDirectoryExA(SECURITY_ATTRIBUTES* attributes, int parents) const {
    // The root test sees the string before its closing separator goes, and it takes "C:\abc" for a
    // root but not "C:\abc\". The first is therefore refused and the second created.
    if (GetLength() <= 3 || IsRootFolder()) return 0;
    const CQoPathString work(WithoutClosingSeparator(str()));
    if (parents != 0) {
        // The parent keeps its closing separator, which matters for the root test in the nested
        // call. For "C:\a\b" the parent is "C:\a\" and gets created; as "C:\a" it would be
        // refused.
        const CQoPathString parent(work.GetDir(1));
        if (!parent.IsEmpty() && !parent.IsExist() &&
            WithoutClosingSeparator(parent.str()) != work.str()) {
            // The result is not needed: if a parent could not be made, creating the folder itself
            // fails and reports it.
            parent.CreateDirectoryExA(attributes, parents);
        }
    }
    return work.CreateDirectoryA(attributes);
}

int CQoPathString::GetStatus(CFileStatus& status) const {
    if (GetFileType() == 0) return 0;
    const std::string& disk = str();
    const std::string native = files::NativePath(disk);
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because later calls may change errno before the exception is built.
        const int error = errno;
        throw CFileException(FileErrorCause(error), error, GetString());
    }
    close(fd);
    const std::uint32_t attributes = files::GetFileAttributes(disk);
    // Opening a folder read-only succeeds on POSIX systems, so folders need this test of their
    // own.
    if (attributes & files::kAttrFolder) {
        // Windows opens no folder as a file.
        throw CFileException(CFileException::accessDenied, EISDIR, GetString());
    }
    // Clears what the caller's object held, so times that can't be read don't keep old values.
    status = CFileStatus();
    if (const std::optional<files::FileTimes> times = files::GetFileTimes(disk)) {
        status.m_ctime = UnixSeconds(times->creation);
        status.m_mtime = UnixSeconds(times->lastWrite);
        status.m_atime = UnixSeconds(times->lastAccess);
    }
    status.m_size = files::GetFileSize(disk).value_or(0);
    // The status has one byte for the attributes; higher bits are cut off.
    status.m_attribute = static_cast<platform::win::BYTE>(attributes & 0xFF);
    status.m_szFullName = CString(files::ResolveCase(files::ToAbsolutePath(disk)));
    return 1;
}

int CQoPathString::GetSystemTime(int kind, platform::win::SYSTEMTIME* time, int local) const {
    if (time == nullptr) return 0;
    *time = platform::win::SYSTEMTIME{};
    if (kind < 0 || kind > 2 || IsEmpty()) return 0;
    const std::optional<files::FileTimes> times = files::GetFileTimes(str());
    if (!times) return 0;
    const platform::win::FILETIME t =
        kind == 0 ? times->creation : (kind == 1 ? times->lastWrite : times->lastAccess);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    const std::time_t seconds = static_cast<std::time_t>(UnixSeconds(t));
    std::tm tm{};
    if ((local != 0 ? localtime_r(&seconds, &tm) : gmtime_r(&seconds, &tm)) == nullptr) return 0;
    // The tm structure counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month
    // 1.
    time->wYear = static_cast<platform::win::WORD>(tm.tm_year + 1900);
    time->wMonth = static_cast<platform::win::WORD>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<platform::win::WORD>(tm.tm_wday);
    time->wDay = static_cast<platform::win::WORD>(tm.tm_mday);
    time->wHour = static_cast<platform::win::WORD>(tm.tm_hour);
    time->wMinute = static_cast<platform::win::WORD>(tm.tm_min);
    time->wSecond = static_cast<platform::win::WORD>(tm.tm_sec);
    // Taken from the steps, as time_t holds whole seconds only: 11234567 steps are 1123 ms, which
    // leaves 123. The 1601 to 1970 offset is a whole number of seconds and doesn't affect this.
    time->wMilliseconds = static_cast<platform::win::WORD>((ticks / 10000ULL) % 1000ULL);
    return 1;
}

int CQoPathString::GetVersionInfo(platform::win::resources::VS_FIXEDFILEINFO* info) const {
    if (info == nullptr || IsEmpty()) return 0;
    const CQoFileVersionInfo version(str().c_str());
    return version.GetFixedInfo(info);
}

int CQoPathString::FileExistCount(int recursive) const {
    return CountedWalk(str(), recursive != 0, CountFiles);
}

int CQoPathString::SubFolderExistCount() const {
    const std::string folder = WithClosingSeparator(str());
    // An empty string would otherwise leave the bare pattern "*.*", which is not tied to a named
    // folder.
    if (folder.empty()) return 0;
    return CountedWalk(folder + "*.*", false, CountFolders);
}

int CQoPathString::FileDelete(int recursive) const {
    return CountedWalk(str(), recursive != 0, DeleteFiles);
}

int CQoPathString::FolderDelete(int recursive) const {
    return CountedWalk(str(), recursive != 0, DeleteFolders);
}

int CQoPathString::FindFile(const char* pattern, int folders, FindFileCallback callback,
                            long data) {
    if (callback == nullptr) return 0;
    CFileFind find;
    for (int more = find.FindFile(pattern); more;) {
        // As usual with CFileFind, this call makes the next entry current and tells whether
        // another follows. It must come before the entry is read, and the last entry is still
        // handled when it returns 0.
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        // Both sides are reduced to true or false first, so any nonzero `folders` selects folders.
        if ((find.IsDirectory() != 0) != (folders != 0)) continue;
        const int r = callback(find, data);
        if (r != 0) return r;
    }
    return 0;
}

int CQoPathString::FindFile(const char* namePattern, int folders, CStringArray* names, int readOnly,
                            int hidden, int system) const {
    if (names == nullptr) return 0;
    // Emptied before the search, so a pattern without matches leaves no earlier names behind.
    names->RemoveAll();
    const Parts p = Split(str());
    // The string's own name and extension give way to the pattern: "C:\a\b.txt" with "*.prt"
    // searches "C:\a\*.prt". "C:\work" without a closing separator therefore searches "C:\", since
    // "work" counts as the name.
    const std::string pattern = ComposeParts(p.drive, p.dir, OrEmpty(namePattern), {});
    CFileFind find;
    for (int more = find.FindFile(pattern.c_str()); more;) {
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        if ((find.IsDirectory() != 0) != (folders != 0)) continue;
        if ((readOnly == 0 && find.IsReadOnly()) || (hidden == 0 && find.IsHidden()) ||
            (system == 0 && find.IsSystem())) {
            continue;
        }
        names->Add(find.GetFileName());
    }
    return static_cast<int>(names->GetSize());
}
