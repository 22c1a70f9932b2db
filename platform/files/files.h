// Files and folders on CP932 paths, with Windows' results.
//
// Every call converts its path to the file system's UTF-8 (NativePath), and looks names
// up without regard to letter case as Windows does: a deliverable made on Windows may
// hold "index_c.xml" where the program opens "INDEX_C.XML". A name that exists exactly as
// given is always taken first. Network names ("\\server\share") never exist here.
//
// Failures come back as FileError, whose values are the Windows error codes that the
// callers test for (a caller that wants a DWORD casts it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/types.h"

namespace platform::files {

enum class FileError : std::uint32_t {
    Ok = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    NotSameDevice = 17,
    NotReady = 21,
    GenFailure = 31,  // anything without a closer Windows code
    SharingViolation = 32,
    BadNetPath = 53,
    FileExists = 80,
    InvalidParameter = 87,
    DiskFull = 112,
    InvalidName = 123,
    DirNotEmpty = 145,
    AlreadyExists = 183,
    BadExeFormat = 193,
    FilenameTooLong = 206,
    BadFolderName = 267,  // a folder operation on a file
};

// The Windows code of an errno value: the one table of the system. ENOENT gives
// FileNotFound; a caller that knows the path tells a missing folder (PathNotFound) itself.
FileError ErrorFromErrno(int error);

// ---- Names on disk ----

// The path as it is named on disk (CP932, "/" separators): each component that does not
// exist as written is replaced by the entry of its folder that differs only in ASCII
// letter case (the first in byte order when several do). From the first component that
// has no such entry on, the rest stays as given, so a new file lands in the existing
// folder whatever the case the caller wrote. A drive letter is replaced by its folder; a
// path that reaches no disk (a network name, a missing drive) comes back as given.
std::string ResolveCase(std::string_view path);

// The UTF-8 path for a call into the operating system, and the one place where a stored
// path becomes a disk path: a drive letter replaced by its folder ("C:\" is "/"), the
// separators "/", letter case resolved as ResolveCase does. Empty for a network name or
// a drive letter that names no drive, so that the call fails.
std::string NativePath(std::string_view path);

// NativePath for a writer of many new files in a few folders (the pages of a document):
// each folder's names are read once, and the names given out since are kept with them,
// where NativePath reads a folder again for every name not there yet. A name that exists
// as written is taken first, as NativePath takes it; names that others make or remove in
// the folder after it was read are not seen.
class NativeNames {
public:
    std::string NativePath(std::string_view path);

private:
    // Per native folder: its entries by their names with ASCII letters folded, the first
    // in byte order where several fold alike.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders_;
};

// ---- Attributes ----

// Windows' attribute bits. Here: folder for a folder; hidden for a name starting with
// "."; read-only when the process's class (owner, group or others) has no write
// permission; archive for a regular file; system never. Normal stands alone for an entry
// that has none of the others (a device or a pipe).
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrFolder = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;
inline constexpr std::uint32_t kAttrAnyFile = 0x3F;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

// The attributes of a path, kInvalidAttributes when it does not exist.
std::uint32_t GetFileAttributes(std::string_view path);
// Applies the read-only bit (removing or restoring the write permission); the other bits
// follow from the entry and are ignored.
FileError SetFileAttributes(std::string_view path, std::uint32_t attributes);

bool FileExists(std::string_view path);    // exists and is not a folder
bool FolderExists(std::string_view path);  // exists and is a folder

// ---- Sizes and times ----

std::optional<std::uint64_t> GetFileSize(std::string_view path);

struct FileTimes {
    win::FILETIME creation;  // birth time where the file system keeps one, else last write
    win::FILETIME lastAccess;
    win::FILETIME lastWrite;
};
std::optional<FileTimes> GetFileTimes(std::string_view path);
// Sets the times that are given; the creation time cannot be set here and is ignored.
FileError SetFileTimes(std::string_view path, const win::FILETIME* lastAccess,
                       const win::FILETIME* lastWrite);

// FILETIME (UTC, 100 ns since 1601) to and from the date-time double used by the
// run-time library: days since 1899-12-30 in local time, the time of day as fraction.
// A date-time outside the years 1 to 9999, infinite or not a number gives the zero time.
double FileTimeToDateTime(win::FILETIME time);
win::FILETIME DateTimeToFileTime(double dateTime);
win::FILETIME UnixTimeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds);

// ---- Search ----

// One entry of a folder, as FindFirstFile reports it (no short names).
struct FindData {
    std::string name;  // CP932, without folder
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    win::FILETIME creationTime{};
    win::FILETIME lastAccessTime{};
    win::FILETIME lastWriteTime{};
};

// True when `name` fits `mask`, compared without ASCII letter case: "*" stands for any
// run of characters, "?" for exactly one byte (a double-byte character needs "??"). A
// mask ending in ".*" also fits a name without any ".", so "*.*" fits every name.
bool MatchesMask(std::string_view mask, std::string_view name);

// The entries of the folder of `pattern` whose names fit one of the ";"-separated masks
// of its last component (blanks around a mask are ignored), listed once each: "." and
// ".." first, then by name without letter case. As the VCL's find does with its
// attribute filter, hidden, system and folder entries are listed only when their bit is
// in `attributes`; read-only and archive entries always are. "." and ".." come with the
// folder bit, except in the root.
// Returns Ok with at least one entry, FileNotFound when nothing fits, PathNotFound when
// the folder does not exist.
FileError FindFiles(std::string_view pattern, std::uint32_t attributes,
                    std::vector<FindData>& found);
// How much FindFiles tells of each entry.
enum class FindDepth {
    Full,
    // The name and, of the attributes, only folder, archive (a plain file) and hidden;
    // no size and no times. The folder is read without a look at every entry: the
    // entry's kind comes with its name (a link, or a file system that does not say, is
    // looked at).
    Names,
};
FileError FindFiles(std::string_view pattern, std::uint32_t attributes,
                    std::vector<FindData>& found, FindDepth depth);

// ---- Changes ----

// Windows' CopyFile: copies the bytes, the permissions and the last write time. With
// `failIfExists` an existing target gives FileExists; otherwise it is replaced, except a
// read-only target or a folder (AccessDenied). The copy is made under a temporary name
// beside the target and renamed into place, so a failed copy leaves the old target.
FileError CopyFile(std::string_view source, std::string_view target, bool failIfExists);

// How a copy is made beyond Windows' rules.
struct CopyOptions {
    // The copy reaches the disk before it is renamed into place. Off for scratch copies
    // that are made again when they are lost (a merge into a new folder).
    bool durable = true;
    // The target's folder is looked up as usual but its name is taken as written: for a
    // caller that knows no other letter case of the name exists there, which spares the
    // folder scan a new name costs.
    bool nameAsWritten = false;
    // The bytes are written into the target itself (made when missing) instead of beside
    // it and renamed into place: for scratch files that nobody else reads, where a failed
    // copy may leave the target holding part of the bytes.
    bool inPlace = false;
};
FileError CopyFile(std::string_view source, std::string_view target, bool failIfExists,
                   const CopyOptions& options);

// Windows' MoveFile / MoveFileEx. Without `replaceExisting` an existing target gives
// AlreadyExists; with it a file target is replaced, a read-only target or a folder gives
// AccessDenied. A file moves across file systems by copy and delete, a folder does not
// (NotSameDevice). A move onto the same entry changes only the letter case of its name.
FileError MoveFile(std::string_view source, std::string_view target, bool replaceExisting);

// MoveFile(temporary, target, true) for a complete file that a writer made under a
// temporary name beside the target: it is committed as DurableWrite commits (its data on
// the disk, the rename, the folder synced), so the target holds the old file or the whole
// new one even after a crash. A read-only target or a folder gives AccessDenied; on any
// failure the temporary goes and the target stays.
FileError CommitFile(std::string_view temporary, std::string_view target);

// Windows' DeleteFile: a read-only file or a folder gives AccessDenied.
FileError DeleteFile(std::string_view path);

// CreateDirectory: one level; AlreadyExists when something of that name exists.
FileError CreateFolder(std::string_view path);
// Creates the folder with every missing parent; Ok when it exists already.
FileError CreateFolders(std::string_view path);
// RemoveDirectory: only an empty folder (DirNotEmpty otherwise).
FileError RemoveFolder(std::string_view path);

// Writes `data` as the whole file: to a temporary name beside the target, flushed to disk
// and renamed into place, so a failed write never leaves a truncated file where a good
// one was. A replaced file keeps its permissions; a new one gets `newFileMode` less the
// umask. A read-only target gives AccessDenied, as opening it for writing would. The copy
// options hold as for WriteFileThroughTemp below.
FileError WriteFileAtomic(std::string_view path, std::string_view data,
                          unsigned newFileMode = 0666, const CopyOptions& options = {});
// The same for a writer that fills the descriptor of the temporary file itself (opened
// for reading and writing, positioned at 0); it returns 0 or an errno value. The copy
// options hold for the write as well: without `durable` the file is not flushed before
// the rename (many files that are made again when they are lost, as a program tree
// unpacked into a work folder), with `nameAsWritten` the target's name is taken as
// written in its folder (a file "vettore" beside a folder "Vettore").
FileError WriteFileThroughTemp(std::string_view path, const std::function<int(int fd)>& fill,
                               unsigned newFileMode = 0666, const CopyOptions& options = {});

}  // namespace platform::files
