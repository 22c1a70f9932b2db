/*
 * Answers Windows-style file calls with Linux system calls. Paths come in as CP932 text;
 * NativePath or StatNativePath turns one into a UTF-8 name, tried as written first and then part
 * by part without regard to ASCII case, and an empty name means that the path reaches no disk.
 * Failures go back as FileError values through ErrorFor or ErrorFromErrno. Writes and copies
 * describe their work in a TempWrite, whose fill callback supplies the bytes, and WriteThroughTemp
 * or WriteInPlace brings these to the target.
 */
#include "platform/files/files.h"

#include "platform/files/civil_days.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/files/drives.h"
#include "platform/files/path.h"
#include "platform/files/durable_write.h"
#include "platform/text/text.h"

namespace platform::files {

namespace {

using win::FILETIME;

// FILETIME counts from 1601-01-01, Unix time from 1970-01-01: 134774 days of 86400 seconds lie
// between.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

// Trailing slashes do not count: "a/b/" gives "b". For "/" alone the result is empty. The view
// points into `path` and lives no longer than it.
std::string_view LastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare "a" gives ".", the folder a relative name is
// looked up in.
std::string ParentOf(const std::string& native) {
    std::string_view path(native);
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool IsFolder(const std::string& native) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT says nothing about which part was missing; Windows does.
FileError MissingError(const std::string& native) {
    // For "/a/b" the answer is FileNotFound while "/a" is a folder, and PathNotFound when "/a" is
    // missing or is a file.
    return IsFolder(ParentOf(native)) ? FileError::FileNotFound : FileError::PathNotFound;
}

// `native` must be the name the failed call was given, since its parent is looked at for ENOENT.
// The error comes in by value because that look may change errno.
FileError ErrorFor(int error, const std::string& native) {
    return error == ENOENT ? MissingError(native) : ErrorFromErrno(error);
}

bool InGroup(gid_t gid) {
    // getgroups need not list the effective group, so that one is compared on its own.
    if (gid == getegid()) return true;
    // Asked with size 0, getgroups only tells how many groups there are; the second call fills the
    // list, and only the `got` entries it wrote are searched.
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Windows' read-only bit is a property of the file, not of who asks, so the permission
// bits decide, root included: the write bit of the class the process falls into.
bool WritableByClass(mode_t mode, uid_t uid, gid_t gid) {
    // The first class that fits decides alone, as in the kernel's own check: with mode 0464 the
    // owner has no write bit and the file is read-only for him, although his group may write.
    if (uid == geteuid()) return (mode & S_IWUSR) != 0;
    if (InGroup(gid)) return (mode & S_IWGRP) != 0;
    return (mode & S_IWOTH) != 0;
}
bool Writable(const struct stat& st) {
    return WritableByClass(st.st_mode, st.st_uid, st.st_gid);
}

// "." and ".." start with a dot but are the folder's own entries, not hidden files.
bool IsHiddenName(std::string_view name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::uint32_t AttributesOf(mode_t mode, uid_t uid, gid_t gid, std::string_view name) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(mode)) attributes |= kAttrFolder;
    if (S_ISREG(mode)) attributes |= kAttrArchive;
    if (IsHiddenName(name)) attributes |= kAttrHidden;
    if (!WritableByClass(mode, uid, gid)) attributes |= kAttrReadOnly;
    // Normal stands only where no other bit does, for instance for a writable socket or device.
    return attributes ? attributes : kAttrNormal;
}

FILETIME TimeOf(const struct statx_timestamp& t) {
    return UnixTimeToFileTime(t.tv_sec, t.tv_nsec);
}

// statx follows links; a dangling link is reported as the link itself.
bool StatEntry(int dirFd, const char* path, struct statx& sx) {
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // The second call also runs when the entry is missing altogether; it then fails too, and the
    // errno left is its own.
    return statx(dirFd, path, AT_STATX_SYNC_AS_STAT, mask, &sx) == 0 ||
           statx(dirFd, path, AT_SYMLINK_NOFOLLOW, mask, &sx) == 0;
}

FindData FindDataOf(const struct statx& sx, std::string name, std::string_view nativeName) {
    FindData data;
    data.name = std::move(name);
    // Whether a name is hidden is judged by the name on disk, not by the converted one in
    // `data.name`.
    data.attributes = AttributesOf(sx.stx_mode, sx.stx_uid, sx.stx_gid, nativeName);
    data.size = S_ISDIR(sx.stx_mode) ? 0 : sx.stx_size;
    data.lastWriteTime = TimeOf(sx.stx_mtime);
    data.lastAccessTime = TimeOf(sx.stx_atime);
    // A file system that keeps no birth time leaves the bit out of stx_mask, and stx_btime then
    // holds nothing usable; the last write time stands in.
    data.creationTime = (sx.stx_mask & STATX_BTIME) ? TimeOf(sx.stx_btime) : data.lastWriteTime;
    return data;
}

struct timespec TimespecOf(FILETIME time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    struct timespec ts;
    // The quotient is made signed before the subtraction, so that times before 1970 come out
    // negative: 0 ticks give -11644473600. The remainder stays from 0 up, as tv_nsec requires;
    // 15000000 ticks leave 5000000, which is 500000000 ns.
    ts.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(ticks / kTicksPerSecond) -
                                    kSecondsFrom1601To1970);
    ts.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
    return ts;
}

// Day 0 of the date-time count. Both conversions below shift by it, so 1899-12-31 is day 1 and
// 1899-12-29 is day -1.
const std::int64_t kDateTimeEpochDays = DaysFromCivil(1899, 12, 30);

// ---- Case resolution, in UTF-8: ASCII letters are single bytes there, so folding them
// byte by byte never touches a multi-byte character.

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool EqualIgnoreAsciiCase(std::string_view a, std::string_view b) {
    // Folding turns one byte into one byte, so names of different length cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& native) {
    struct stat st;
    // lstat, so that a dangling link is an entry that exists; with stat its name would be searched
    // for under other spellings.
    return lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` that equals `name` but for ASCII case; the first in byte order.
bool FindCaseVariant(const std::string& folder, std::string_view name, std::string& found) {
    // An empty folder is what ResolveNativeCase passes for the first part of a relative path.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        // The whole folder is read, since readdir promises no order. Of "Plan" and "PLAN" the
        // second is taken, because 'L' is less than 'l' as a byte; the choice is thus the same at
        // each call.
        if (EqualIgnoreAsciiCase(candidate, name) && (!any || candidate < found)) {
            found = candidate;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

// Finds how a path is spelled on disk. With "/data/Plan.sfc" there, "/Data/plan.SFC" first proves
// missing, as does "/Data"; the scan of "/" finds "data", then that of "/data" finds "Plan.sfc".
// Parts without a match stay as written, so the result can name a file still to be made.
std::string ResolveNativeCase(std::string path) {
    if (path.empty() || Exists(path)) return path;

    const bool absolute = path[0] == '/';
    const bool trailing = path.size() > 1 && path.back() == '/';
    // The parts are views into `path`, which must stay unchanged until the function returns.
    std::vector<std::string_view> parts;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Empty parts are dropped, so "a//b" is rebuilt as "a/b".
        if (end > start) parts.push_back(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }

    // With a count of 0 this gives "/" for an absolute path and an empty string for a relative
    // one.
    auto prefixOf = [&](size_t count) {
        std::string prefix = absolute ? "/" : "";
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) prefix += '/';
            prefix += parts[i];
        }
        return prefix;
    };
    // The longest part that exists as written; only the rest needs folder scans. The
    // whole path, when written as plainly as its parts give it, was just found missing.
    size_t known = parts.size();
    // A path with a doubled or trailing slash differs from its rebuilt form and is checked once
    // more: "/a/b/" fails where b is a plain file, yet "/a/b" exists.
    if (known > 0 && prefixOf(known) == path) --known;
    while (known > 0 && !Exists(prefixOf(known))) --known;

    std::string resolved = prefixOf(known);
    size_t i = known;
    for (; i < parts.size(); ++i) {
        // Copied before the slash is added, so that a relative path's first part is searched with
        // an empty folder name.
        const std::string folder = resolved;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        // Where this part's name begins; a variant replaces the text from here on and leaves the
        // folders before it alone.
        const size_t mark = resolved.size();
        resolved += parts[i];
        // The first part beyond the known ones was found missing as written above.
        if (i > known && Exists(resolved)) continue;
        std::string variant;
        if (!FindCaseVariant(folder, parts[i], variant)) {
            // This part already stands in `resolved` as written, so the loop below must begin with
            // the next one. Under a missing folder there is nothing left to search.
            ++i;
            break;
        }
        resolved.replace(mark, std::string::npos, variant);
    }
    for (; i < parts.size(); ++i) {
        resolved += '/';
        resolved += parts[i];
    }
    if (trailing) resolved += '/';
    return resolved;
}

// ---- Writing through a temporary name.

bool WriteAll(int fd, std::string_view data) {
    // write may take fewer bytes than it was given, so the loop goes on with the rest. On false
    // errno is that of the failed write, which callers read at once.
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// What one write needs, shared by WriteThroughTemp and WriteInPlace. `replaced` is not owned and
// must outlive the job. `fill` gets an open descriptor, writes from its current position and
// leaves it open. WriteInPlace does not read `replaced`.
struct TempWrite {
    mode_t newFileMode = 0666;
    const struct stat* replaced = nullptr;  // the target being replaced, if any
    bool noReplace = false;
    bool durable = true;              // flushed to the disk before the rename
    std::function<int(int fd)> fill;  // returns 0 or an errno value
};

// Fills a new file under a temporary name beside the target and commits it onto the
// target. On any failure the temporary file goes and the target stays.
FileError WriteThroughTemp(const std::string& nativeTarget, const TempWrite& job) {
    DurableWrite file;
    // An EEXIST here comes from making the temporary, before the target is touched, so it must not
    // reach the caller as a target that exists.
    if (const int opened = file.Open(nativeTarget, job.newFileMode); opened != 0)
        return opened == EEXIST ? FileError::GenFailure : ErrorFor(opened, nativeTarget);
    const int fd = file.Descriptor();
    // After a failed fill no commit follows, and the destructor of `file` removes the temporary.
    int error = job.fill(fd);
    if (error == 0 && job.replaced) {
        // The replaced file keeps its permissions, and its owner where we may give the
        // file away (root may); otherwise the new file stays ours.
        [[maybe_unused]] const int owned = fchown(fd, job.replaced->st_uid, job.replaced->st_gid);
        // The mode is set after the owner because a change of owner may clear the set-user-ID and
        // set-group-ID bits.
        if (fchmod(fd, job.replaced->st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) {
        error = file.Commit(job.noReplace ? DurableWrite::Replace::Never : DurableWrite::Replace::Always,
                            job.durable ? DurableWrite::Sync::ToDisk : DurableWrite::Sync::Scratch);
        // ErrorFromErrno would make this AlreadyExists; a copy that may not replace its target
        // answers FileExists.
        if (error == EEXIST && job.noReplace) return FileError::FileExists;
    }
    return error == 0 ? FileError::Ok : ErrorFromErrno(error);
}

int CopyBytes(int from, int to) {
    for (;;) {
        // Null offsets make the call use and advance the positions of both descriptors. If it
        // gives up midway, the plain copy below therefore goes on where it stopped. Each call asks
        // for at most 1 GiB.
        const ssize_t moved = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (moved > 0) continue;
        // Zero bytes moved means that the source is at its end.
        if (moved == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        return errno;
    }
    // Plain copy where the kernel cannot do it between these file systems.
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // WriteAll finishes short writes itself, so the next read starts only when this buffer has
        // been written whole.
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(got)))) return errno;
    }
}

// Fills the target itself: made anew (exclusively with noReplace) or written over from
// its start and cut after the new bytes. It is not emptied first: emptying a file makes
// the file system flush it at its close, which a scratch file does not need. A target
// this call made goes again on failure.
FileError WriteInPlace(const std::string& nativeTarget, const TempWrite& job) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (job.noReplace ? O_EXCL : 0);
    struct stat before;
    // With noReplace the open below succeeds only if it made the file, so `existed` is rightly
    // false and a failure may remove it.
    const bool existed = !job.noReplace && stat(nativeTarget.c_str(), &before) == 0;
    const int fd = open(nativeTarget.c_str(), flags, job.newFileMode);
    // EEXIST can come only from O_EXCL, hence only with noReplace.
    if (fd < 0) return errno == EEXIST ? FileError::FileExists : ErrorFor(errno, nativeTarget);
    int error = job.fill(fd);
    if (error == 0) {
        // Cutting the old rest keeps the times the fill gave the file.
        const off_t end = lseek(fd, 0, SEEK_CUR);
        struct stat now;
        // `end` is where the fill left the descriptor, so a fill must stop right after its last
        // byte. Over an old file of 100 bytes, 60 new ones give an end of 60 and a size of 100,
        // and the last 40 are cut.
        if (end < 0 || fstat(fd, &now) != 0) {
            error = errno;
        } else if (now.st_size > end) {
            // ftruncate sets the modification time to now, so the times are read before it and put
            // back after it.
            const struct timespec times[2] = {now.st_atim, now.st_mtim};
            if (ftruncate(fd, end) != 0 || futimens(fd, times) != 0) error = errno;
        }
    }
    if (error == 0 && job.durable && fdatasync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        // A file that stood here before is not removed on failure; only one made by this call is.
        if (!existed) unlink(nativeTarget.c_str());
        return ErrorFromErrno(error);
    }
    return FileError::Ok;
}

FileError CopyNative(const std::string& source, const std::string& target, bool failIfExists,
                     bool durable = true, bool inPlace = false) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ErrorFor(errno, source);
    struct stat from;
    // Linux opens a folder for reading without complaint, so it is turned away here, with the
    // answer Windows gives for one.
    if (fstat(in, &from) != 0 || S_ISDIR(from.st_mode)) {
        close(in);
        return FileError::AccessDenied;
    }
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    FileError result = FileError::Ok;
    if (exists && failIfExists) {
        result = FileError::FileExists;
    } else if (exists && (S_ISDIR(existing.st_mode) || !Writable(existing))) {
        result = FileError::AccessDenied;
    } else {
        TempWrite job;
        job.newFileMode = from.st_mode & 07777;
        // The check above only sees a target that is there already; one that appears during the
        // copy is still refused, by O_EXCL or by the commit that may not replace.
        job.noReplace = failIfExists;
        job.durable = durable;
        job.fill = [&](int out) {
            if (const int error = CopyBytes(in, out)) return error;
            // CopyFile keeps the last write time; the mode is set before the rename.
            const struct timespec times[2] = {from.st_atim, from.st_mtim};
            // The umask may have taken bits away when the file was made, so the source's mode is
            // set outright.
            if (fchmod(out, from.st_mode & 07777) != 0) return errno;
            // The times come last, since the writes before would move them on.
            return futimens(out, times) == 0 ? 0 : errno;
        };
        result = inPlace ? WriteInPlace(target, job) : WriteThroughTemp(target, job);
    }
    close(in);
    return result;
}

// Matching a mask against a CP932 name. `kinds` marks each byte of the name: 0 a
// single-byte character, 1 a lead byte, 2 a trail byte.
bool MatchMask(std::string_view mask, std::string_view name, const unsigned char* kinds) {
    // `i` walks the name and `j` the mask. On a mismatch the latest "*" takes one character more
    // and matching resumes behind it; earlier stars need no second try. With mask "a*b" and name
    // "axbb" the star first takes "x", the mask ends one "b" too soon, the star then takes "xb",
    // and the last "b" fits.
    size_t i = 0, j = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    const size_t n = name.size(), m = mask.size();
    while (i < n) {
        if (j < m && mask[j] == '*') {
            starMask = j++;
            starName = i;
            continue;
        }
        if (j < m && mask[j] == '?') {
            ++i;
            ++j;
            continue;
        }
        if (j < m) {
            // A double-byte character of the mask is compared as a pair, because its trail byte
            // can have the value of an ASCII letter, which must not be folded.
            const size_t length = text::CharLength(mask, j);
            bool same;
            if (length == 2) {
                same = i + 1 < n && name[i] == mask[j] && name[i + 1] == mask[j + 1];
            } else {
                // Letter case is folded only where both sides are single-byte characters.
                same =
                    kinds[i] == 0 ? FoldAscii(name[i]) == FoldAscii(mask[j]) : name[i] == mask[j];
            }
            if (same) {
                i += length;
                j += length;
                continue;
            }
        }
        // Without a "*" passed before there is nothing to try again.
        if (starMask == std::string_view::npos) return false;
        // "*" takes one more character: it never stops inside a double-byte one.
        starName += kinds[starName] == 1 ? 2 : 1;
        i = starName;
        j = starMask + 1;
    }
    while (j < m && mask[j] == '*') ++j;
    // Stars left at the end fit the empty rest; other characters left over mean that the name was
    // too short.
    return j == m;
}

bool MatchesAny(const std::vector<std::string_view>& masks, std::string_view name) {
    return std::any_of(masks.begin(), masks.end(),
                       [&](std::string_view mask) { return MatchesMask(mask, name); });
}

// "*.sfc; *.txt" gives "*.sfc" and "*.txt". Empty pieces are dropped, so " ; " gives no mask at
// all. The masks are views into `list`, which must outlive them.
std::vector<std::string_view> SplitMasks(std::string_view list) {
    std::vector<std::string_view> masks;
    // ";" and the blanks lie below the trail-byte range: plain byte searches are safe.
    while (true) {
        const size_t semicolon = list.find(';');
        std::string_view mask = list.substr(0, semicolon);
        while (!mask.empty() && (mask.front() == ' ' || mask.front() == '\t'))
            mask.remove_prefix(1);
        while (!mask.empty() && (mask.back() == ' ' || mask.back() == '\t')) mask.remove_suffix(1);
        if (!mask.empty()) masks.push_back(mask);
        // At the last piece the search found no ";" and substr took the whole rest, so the loop
        // ends here.
        if (semicolon == std::string_view::npos) break;
        list.remove_prefix(semicolon + 1);
    }
    return masks;
}

// Device and inode number together identify an entry, whatever path led to it.
bool SameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// Maps the error alone. ENOENT is FileNotFound here; callers that must tell a missing folder from
// a missing file go through ErrorFor.
FileError ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return FileError::Ok;
        case ENOENT:
            return FileError::FileNotFound;
        case EMFILE:
        case ENFILE:
            return FileError::TooManyOpenFiles;
        case ENOEXEC:
            return FileError::BadExeFormat;
        case E2BIG:
            return FileError::InvalidParameter;
        case ENOTDIR:
            return FileError::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return FileError::AccessDenied;
        case EEXIST:
            return FileError::AlreadyExists;
        case ENOTEMPTY:
            return FileError::DirNotEmpty;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileError::DiskFull;
        case EXDEV:
            return FileError::NotSameDevice;
        case ENAMETOOLONG:
            return FileError::FilenameTooLong;
        case EBUSY:
        case ETXTBSY:
            return FileError::SharingViolation;
        case ENOMEDIUM:
            return FileError::NotReady;
        case EINVAL:
        case EILSEQ:
            return FileError::InvalidName;
        default:
            return FileError::GenFailure;
    }
}

// ---- Names on disk ----

std::string NativePath(std::string_view path) {
    if (IsNetworkName(path)) return {};
    const std::string onDisk = ResolveDriveLetter(path);
    if (onDisk.empty()) return {};  // a drive that is not there
    // The conversion to UTF-8 comes before the case lookup, since folding byte by byte is right
    // only there: in CP932 a trail byte can look like an ASCII letter.
    return ResolveNativeCase(text::ToUtf8(NormalizeSeparators(onDisk)));
}

std::string NativeNames::NativePath(std::string_view path) {
    if (IsNetworkName(path)) return {};
    const std::string onDisk = ResolveDriveLetter(path);
    if (onDisk.empty()) return {};
    const std::string native = text::ToUtf8(NormalizeSeparators(onDisk));
    // A name found as written is taken at once, so a file made since the folder was read is still
    // found under its exact spelling.
    if (native.empty() || Exists(native)) return native;
    const size_t slash = native.rfind('/');
    // Without a folder part, or with a trailing slash, there is no last name to look up in a
    // remembered folder.
    if (slash == std::string::npos || slash + 1 == native.size()) return ResolveNativeCase(native);
    // The folder as NativePath resolves it (at once when it is there as written), then the
    // name among the folder's names as they were read.
    const std::string folder = slash == 0 ? "/" : ResolveNativeCase(native.substr(0, slash));
    const std::string name = native.substr(slash + 1);
    // `added` is true only the first time this folder is met; later calls use the names read then.
    auto [at, added] = folders_.try_emplace(folder);
    std::unordered_map<std::string, std::string>& names = at->second;
    auto fold = [](std::string_view text) {
        std::string folded(text);
        for (char& c : folded) c = FoldAscii(c);
        return folded;
    };
    if (added) {
        if (DIR* dir = opendir(folder.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string_view candidate(entry->d_name);
                auto [known, first] = names.try_emplace(fold(candidate), candidate);
                // Of names that fold alike the first in byte order is kept, the same choice as
                // FindCaseVariant makes.
                if (!first && candidate < known->second) known->second = candidate;
            }
            closedir(dir);
        }
    }
    // A name not there is the one the writer makes: later names that fold alike find it.
    const std::string& onFolder = names.try_emplace(fold(name), name).first->second;
    // If "Page.sfc" was new to the folder at one call, a later "PAGE.SFC" gets the path of
    // "Page.sfc" too, even before the file is made.
    return (folder == "/" ? folder : folder + "/") + onFolder;
}

namespace {

// NativePath with the last component taken as written: only its folder is looked up.
std::string NativePathAsWritten(std::string_view path) {
    const std::string normal = NormalizeSeparators(path);
    const size_t slash = normal.rfind('/');
    if (slash == std::string::npos) return NativePath(path);
    // The slash is passed along with the folder and NativePath keeps a trailing one, so the name
    // can be appended directly.
    const std::string folder = NativePath(std::string_view(normal).substr(0, slash + 1));
    if (folder.empty()) return {};
    return folder + text::ToUtf8(std::string_view(normal).substr(slash + 1));
}

// Stats the native path of `path` (as NativePath gives it) with `statNative`, which
// answers true when it found the entry. A name found as written needs no resolving, so
// the check that resolving starts with is spared; `native` receives the path used.
template <class StatNative>
bool StatNativePath(std::string_view path, std::string& native, StatNative&& statNative) {
    // Cleared first, so that false with an empty `native` means a name that reaches no disk, and
    // false with a filled one an entry not found. FindFiles tells the two apart this way.
    native.clear();
    if (IsNetworkName(path)) return false;
    const std::string onDisk = ResolveDriveLetter(path);
    if (onDisk.empty()) return false;
    native = text::ToUtf8(NormalizeSeparators(onDisk));
    if (native.empty()) return false;
    if (statNative(native.c_str())) return true;
    std::string resolved = ResolveNativeCase(native);
    // No other name found: the path stays the one that was just found missing.
    const bool same = resolved == native;
    native = std::move(resolved);
    return !same && !native.empty() && statNative(native.c_str());
}

// stat follows links, so attributes and sizes asked through here are those of a link's target.
bool StatNativePath(std::string_view path, std::string& native, struct stat& st) {
    return StatNativePath(path, native, [&](const char* p) { return stat(p, &st) == 0; });
}

}  // namespace

std::string ResolveCase(std::string_view path) {
    const std::string native = NativePath(path);
    // A name that reaches no disk stays as given.
    if (native.empty()) return NormalizeSeparators(path);
    // Back to CP932, the encoding callers pass paths in.
    return text::Utf8ToCp932(native);
}

// ---- Attributes ----

std::uint32_t GetFileAttributes(std::string_view path) {
    std::string native;
    struct stat st;
    // Every failure gives the same answer, be it a network name, a missing drive or a missing
    // file.
    if (!StatNativePath(path, native, st)) return kInvalidAttributes;
    return AttributesOf(st.st_mode, st.st_uid, st.st_gid, LastComponent(native));
}

FileError SetFileAttributes(std::string_view path, std::uint32_t attributes) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return ErrorFor(errno, native);
    mode_t mode = st.st_mode & 07777;
    // Read-only takes the write bits of all three classes, but taking it off gives back only the
    // owner's: 0664 becomes 0444 and then 0644. The other attribute bits are ignored.
    mode = (attributes & kAttrReadOnly) ? (mode & ~0222) : (mode | S_IWUSR);
    // With nothing to change chmod is not called, as it would fail for a process that does not own
    // the file.
    if (mode == (st.st_mode & 07777)) return FileError::Ok;
    return chmod(native.c_str(), mode) == 0 ? FileError::Ok : ErrorFromErrno(errno);
}

bool FileExists(std::string_view path) {
    const std::uint32_t attributes = GetFileAttributes(path);
    // The failure value is ruled out first, so that its bits are not read as attributes.
    return attributes != kInvalidAttributes && !(attributes & kAttrFolder);
}

bool FolderExists(std::string_view path) {
    const std::uint32_t attributes = GetFileAttributes(path);
    return attributes != kInvalidAttributes && (attributes & kAttrFolder);
}

// ---- Sizes and times ----

std::optional<std::uint64_t> GetFileSize(std::string_view path) {
    std::string native;
    struct stat st;
    if (!StatNativePath(path, native, st) || S_ISDIR(st.st_mode)) return {};
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileTimes> GetFileTimes(std::string_view path) {
    std::string native;
    struct statx sx;
    if (!StatNativePath(path, native, [&](const char* p) { return StatEntry(AT_FDCWD, p, sx); }))
        return {};
    // Only the times are used, so the names may be empty.
    const FindData data = FindDataOf(sx, {}, {});
    return FileTimes{data.creationTime, data.lastAccessTime, data.lastWriteTime};
}

FileError SetFileTimes(std::string_view path, const FILETIME* lastAccess,
                       const FILETIME* lastWrite) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    struct timespec times[2];
    // UTIME_OMIT leaves a time as it is; it stands unless the caller passed a value for that time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess) times[0] = TimespecOf(*lastAccess);
    if (lastWrite) times[1] = TimespecOf(*lastWrite);
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) return ErrorFor(errno, native);
    return FileError::Ok;
}

FILETIME UnixTimeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds) {
    const std::int64_t since1601 = seconds + kSecondsFrom1601To1970;
    // FILETIME is unsigned and cannot hold a time before 1601, so the zero time is given.
    if (since1601 < 0) return FILETIME{0, 0};
    const std::uint64_t ticks =
        static_cast<std::uint64_t>(since1601) * kTicksPerSecond + nanoseconds / 100;
    return FILETIME{static_cast<win::DWORD>(ticks), static_cast<win::DWORD>(ticks >> 32)};
}

// 0001-01-01 and 10000-01-01 as date-time days.
constexpr double kFirstDateTime = -693593.0;
constexpr double kEndDateTime = 2958466.0;

double FileTimeToDateTime(FILETIME time) {
    const struct timespec ts = TimespecOf(time);
    struct tm local;
    // The result is 0 when the time cannot be expressed as a local date.
    if (!localtime_r(&ts.tv_sec, &local)) return 0;
    const std::int64_t days =
        DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - kDateTimeEpochDays;
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           static_cast<double>(ts.tv_nsec) / 1e9;
    const double fraction = seconds / 86400.0;
    // Before 1899-12-30 the fraction still counts forward from the day's start.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

FILETIME DateTimeToFileTime(double dateTime) {
    // Outside the years 1 to 9999 (or not a number) there is no such time: the zero time,
    // never an integer conversion of a value that does not fit.
    if (!(dateTime >= kFirstDateTime && dateTime < kEndDateTime)) return FILETIME{0, 0};
    // trunc cuts toward zero, which fits the negative dates above: -1.5 gives day -1 and, through
    // fabs, half a day forward from its start.
    const double dayPart = std::trunc(dateTime);
    std::int64_t days = static_cast<std::int64_t>(dayPart);
    std::int64_t milliseconds = std::llround(std::fabs(dateTime - dayPart) * 86400000.0);
    // Rounding can fill up the day: 2.999999999 gives 86400000 ms on day 2, which must become
    // midnight of day 3.
    if (milliseconds >= 86400000) {
        milliseconds -= 86400000;
        ++days;
    }
    int year, month, day;
    CivilFromDays(days + kDateTimeEpochDays, year, month, day);
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    // 45296789 ms give 12 hours, 34 minutes and 56 seconds; the 789 ms do not fit into a tm and
    // are added at the end.
    local.tm_hour = static_cast<int>(milliseconds / 3600000);
    local.tm_min = static_cast<int>(milliseconds / 60000 % 60);
    local.tm_sec = static_cast<int>(milliseconds / 1000 % 60);
    // -1 lets mktime find out whether daylight saving time holds on that date.
    local.tm_isdst = -1;
    const time_t seconds = mktime(&local);
    return UnixTimeToFileTime(seconds, static_cast<std::uint32_t>(milliseconds % 1000) * 1000000);
}

// ---- Search ----

bool MatchesMask(std::string_view mask, std::string_view name) {
    if (mask == "*") return true;
    // "x.*" also fits names without a ".", as on Windows ("*.*" fits everything).
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        // "plan.*" is tried as "plan" and "*.*" as "*". Each round takes two characters off the
        // mask, so the recursion ends.
        return MatchesMask(mask.substr(0, mask.size() - 2), name);
    }
    // Names of up to 256 bytes need no allocation, which counts because FindFiles comes here for
    // every entry and mask.
    std::array<unsigned char, 256> small;
    std::vector<unsigned char> large;
    unsigned char* kinds = small.data();
    if (name.size() > small.size()) {
        large.resize(name.size());
        kinds = large.data();
    }
    // The kinds are worked out from the front, because a trail byte cannot be told from a
    // single-byte character by its value alone.
    for (size_t i = 0; i < name.size();) {
        if (text::CharLength(name, i) == 2) {
            kinds[i] = 1;
            kinds[i + 1] = 2;
            i += 2;
        } else {
            kinds[i++] = 0;
        }
    }
    return MatchMask(mask, name, kinds);
}

FileError FindFiles(std::string_view pattern, std::uint32_t attributes,
                    std::vector<FindData>& found) {
    return FindFiles(pattern, attributes, found, FindDepth::Full);
}

FileError FindFiles(std::string_view pattern, std::uint32_t attributes,
                    std::vector<FindData>& found, FindDepth depth) {
    found.clear();
    if (IsNetworkName(pattern)) return FileError::BadNetPath;
    const std::string normal = NormalizeSeparators(pattern);
    const std::string folder = normal.substr(0, AnalysePath(normal).nameStart);
    const std::vector<std::string_view> masks =
        SplitMasks(std::string_view(normal).substr(folder.size()));
    if (masks.empty()) return FileError::FileNotFound;

    DIR* dir = nullptr;
    std::string native = ".";
    if (folder.empty()) {
        dir = opendir(native.c_str());
    } else if (!StatNativePath(folder, native, [&](const char* p) { return (dir = opendir(p)) != nullptr; }) &&
               native.empty()) {
        return FileError::PathNotFound;  // a name that reaches no disk
    }
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? FileError::PathNotFound
                                                   : ErrorFromErrno(errno);
    // The descriptor belongs to `dir` and is closed with it, so closedir must wait for the last
    // use of `dirFd`.
    const int dirFd = dirfd(dir);
    // Hidden, system and folder entries are left out unless asked for. Other bits do not filter:
    // with only the folder bit given, a read-only file is still listed, a hidden one is not.
    const std::uint32_t excluded = ~attributes & (kAttrHidden | kAttrSystem | kAttrFolder);
    auto take = [&](const dirent* entry, std::string name) {
        const char* nativeName = entry->d_name;
        FindData data;
        // The type readdir gives spares a statx for each entry. It does not do for file systems
        // that report none, nor for links, which are listed as what they point to.
        if (depth == FindDepth::Names && entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
            data.name = std::move(name);
            data.attributes = (entry->d_type == DT_DIR ? kAttrFolder : 0) |
                              (entry->d_type == DT_REG ? kAttrArchive : 0) |
                              (IsHiddenName(nativeName) ? kAttrHidden : 0);
            if (data.attributes == 0) data.attributes = kAttrNormal;
        } else {
            struct statx sx;
            // An entry that cannot be looked at, such as one deleted since it was read, is left
            // out and the search goes on.
            if (!StatEntry(dirFd, nativeName, sx)) return;
            data = FindDataOf(sx, std::move(name), nativeName);
            if (depth == FindDepth::Names) {
                // Cut down to the bits the cheaper way above can tell, so that a Names search
                // answers alike whichever way an entry took.
                const std::uint32_t told = data.attributes & (kAttrFolder | kAttrArchive | kAttrHidden);
                data = FindData{std::move(data.name), told ? told : kAttrNormal};
            }
        }
        if (data.attributes & excluded) return;
        found.push_back(std::move(data));
    };

    while (const dirent* entry = readdir(dir)) {
        const std::string_view nativeName(entry->d_name);
        // These two are put in front after the sorting, under rules of their own.
        if (nativeName == "." || nativeName == "..") continue;
        // The masks are CP932 text, so the name is converted before it is matched.
        std::string name = text::Utf8ToCp932(nativeName);
        if (MatchesAny(masks, name)) take(entry, std::move(name));
    }
    // By name without letter case, then by name. CompareIgnoreAsciiCase orders as the
    // names lowered by ToLowerAscii do, so each name is lowered once, not at every
    // comparison.
    std::vector<std::string> lowered;
    // Positions are sorted instead of entries, so that each entry stays in step with its lowered
    // name and is moved only once.
    std::vector<std::size_t> order(found.size());
    lowered.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        lowered.push_back(text::ToLowerAscii(found[i].name));
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byLowered = lowered[a].compare(lowered[b]);
        // Names that differ only in case, possible on Linux, are ordered by their bytes, which
        // leaves no ties.
        return byLowered != 0 ? byLowered < 0 : found[a].name < found[b].name;
    });
    std::vector<FindData> sorted;
    sorted.reserve(found.size());
    for (const std::size_t i : order) sorted.push_back(std::move(found[i]));
    found = std::move(sorted);

    // The folder's own entries, which Windows lists first in every folder but the root.
    static const std::optional<struct stat> root = []() -> std::optional<struct stat> {
        // Looked up once for the process. If it fails, no folder is taken for the root.
        struct stat st;
        if (stat("/", &st) != 0) return std::nullopt;
        return st;
    }();
    struct stat self;
    if ((attributes & kAttrFolder) &&
        !(root && fstat(dirFd, &self) == 0 && SameEntry(self, *root))) {
        std::vector<FindData> dots;
        for (const char* dot : {".", ".."}) {
            if (!MatchesAny(masks, dot)) continue;
            struct statx sx;
            if (depth == FindDepth::Names)
                dots.push_back(FindData{dot, kAttrFolder | (IsHiddenName(dot) ? kAttrHidden : 0)});
            else if (StatEntry(dirFd, dot, sx))
                dots.push_back(FindDataOf(sx, dot, dot));
        }
        found.insert(found.begin(), dots.begin(), dots.end());
    }
    closedir(dir);
    // A search that ran but kept nothing is reported as FileNotFound, with `found` empty.
    return found.empty() ? FileError::FileNotFound : FileError::Ok;
}

// ---- Changes ----

FileError CopyFile(std::string_view source, std::string_view target, bool failIfExists) {
    const std::string from = NativePath(source);
    const std::string to = NativePath(target);
    if (from.empty() || to.empty()) return FileError::BadNetPath;
    return CopyNative(from, to, failIfExists);
}

FileError CopyFile(std::string_view source, std::string_view target, bool failIfExists,
                   const CopyOptions& options) {
    const std::string from = NativePath(source);
    // With nameAsWritten a new spelling of the target's last name is kept instead of being led to
    // an existing file that differs only in case.
    const std::string to = options.nameAsWritten ? NativePathAsWritten(target) : NativePath(target);
    if (from.empty() || to.empty()) return FileError::BadNetPath;
    return CopyNative(from, to, failIfExists, options.durable, options.inPlace);
}

FileError MoveFile(std::string_view source, std::string_view target, bool replaceExisting) {
    const std::string from = NativePath(source);
    std::string to = NativePath(target);
    if (from.empty() || to.empty()) return FileError::BadNetPath;
    struct stat src, dst;
    // lstat, because rename moves a link itself and not what it points to.
    if (lstat(from.c_str(), &src) != 0) return ErrorFor(errno, from);

    if (lstat(to.c_str(), &dst) == 0) {
        if (to == from) {
            // The target named the source itself in other letter case: rename to the
            // case the caller wrote.
            std::string folder = ParentOf(from);
            if (folder.back() != '/') folder += '/';
            to = folder + text::ToUtf8(LastComponent(NormalizeSeparators(target)));
            if (to == from) return FileError::Ok;
            // Nothing is overwritten here: NativePath would have returned the new spelling had it
            // existed.
            return rename(from.c_str(), to.c_str()) == 0 ? FileError::Ok : ErrorFromErrno(errno);
        }
        if (!replaceExisting) return FileError::AlreadyExists;
        // rename would replace a read-only file without asking, so the write bits are checked
        // first.
        if (S_ISDIR(dst.st_mode) || !Writable(dst)) return FileError::AccessDenied;
    }

    int error = 0;
    if (replaceExisting) {
        if (rename(from.c_str(), to.c_str()) != 0) error = errno;
    } else {
        error = RenameNoReplace(from, to);
    }
    if (error == EEXIST) return FileError::AlreadyExists;
    if (error == EXDEV) {
        // Files move across file systems by copy and delete; folders do not.
        if (S_ISDIR(src.st_mode)) return FileError::NotSameDevice;
        // The copy may replace exactly when the move may.
        const FileError copied = CopyNative(from, to, !replaceExisting);
        if (copied == FileError::FileExists) return FileError::AlreadyExists;
        if (copied != FileError::Ok) return copied;
        // The source goes only after the copy has been committed to the disk, so the data exist
        // under at least one name throughout.
        return unlink(from.c_str()) == 0 ? FileError::Ok : ErrorFromErrno(errno);
    }
    // The source was found above, so an ENOENT at this point is about the target's folder.
    return error == 0 ? FileError::Ok : ErrorFor(error, to);
}

FileError CommitFile(std::string_view temporary, std::string_view target) {
    const std::string from = NativePath(temporary);
    const std::string to = NativePath(target);
    if (from.empty() || to.empty()) return FileError::BadNetPath;
    struct stat dst;
    FileError refused = FileError::Ok;
    // The refusal is only noted here: the temporary must be adopted first so that it is removed
    // along with it. If it cannot be adopted, that error is answered instead.
    if (lstat(to.c_str(), &dst) == 0 && (S_ISDIR(dst.st_mode) || !Writable(dst))) refused = FileError::AccessDenied;
    DurableWrite file;
    int error = file.Adopt(from, to);
    if (error != 0) return ErrorFor(error, from);
    if (refused != FileError::Ok) return refused;  // the adopted file goes with `file`
    error = file.Commit();
    return error == 0 ? FileError::Ok : ErrorFor(error, to);
}

FileError DeleteFile(std::string_view path) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    struct stat st;
    if (lstat(native.c_str(), &st) != 0) return ErrorFor(errno, native);
    // A link's own mode bits say nothing about write access, so they are not asked; unlink removes
    // the link and leaves its target alone.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !Writable(st))) {
        return FileError::AccessDenied;
    }
    return unlink(native.c_str()) == 0 ? FileError::Ok : ErrorFor(errno, native);
}

FileError CreateFolder(std::string_view path) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    if (mkdir(native.c_str(), 0777) == 0) return FileError::Ok;
    // mkdir says ENOENT only when a folder above is missing, so no look at the parent is needed.
    return errno == ENOENT ? FileError::PathNotFound : ErrorFromErrno(errno);
}

FileError CreateFolders(std::string_view path) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    if (IsFolder(native)) return FileError::Ok;
    // Each level in turn; the resolved path already names the existing ones as on disk.
    for (size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
        // For "/a/b" the levels are "/a" and "/a/b"; the search for slashes starts at 1 to pass
        // over the leading one.
        const std::string level = native.substr(0, end);
        // EEXIST is normal for the upper levels, and also when another process makes the same
        // folder at that moment.
        if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return ErrorFor(errno, level);
        if (!IsFolder(level)) {
            // A plain file in the way is AlreadyExists at the last level and PathNotFound above
            // it. A trailing slash still counts as the last level.
            return end == std::string::npos || end + 1 == native.size() ? FileError::AlreadyExists
                                                                        : FileError::PathNotFound;
        }
        if (end == std::string::npos || end + 1 == native.size()) return FileError::Ok;
    }
}

FileError RemoveFolder(std::string_view path) {
    const std::string native = NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    if (rmdir(native.c_str()) == 0) return FileError::Ok;
    switch (errno) {
        // POSIX lets a system report a folder that is not empty by either of these two values.
        case ENOTEMPTY:
        case EEXIST:
            return FileError::DirNotEmpty;
        case ENOTDIR:
            // ENOTDIR can mean the name itself or a part before it. If the entry exists, it is a
            // file and not a folder; otherwise the path leads through a file.
            return Exists(native) ? FileError::BadFolderName : FileError::PathNotFound;
        default:
            return ErrorFor(errno, native);
    }
}

FileError WriteFileAtomic(std::string_view path, std::string_view data, unsigned newFileMode,
                          const CopyOptions& options) {
    // WriteAll leaves the errno of its failed write, which the fill passes on.
    return WriteFileThroughTemp(path, [&](int fd) { return WriteAll(fd, data) ? 0 : errno; }, newFileMode, options);
}

FileError WriteFileThroughTemp(std::string_view path, const std::function<int(int fd)>& fill,
                               unsigned newFileMode, const CopyOptions& options) {
    const std::string native = options.nameAsWritten ? NativePathAsWritten(path) : NativePath(path);
    if (native.empty()) return FileError::BadNetPath;
    struct stat existing;
    const bool exists = stat(native.c_str(), &existing) == 0;
    if (exists && (S_ISDIR(existing.st_mode) || !Writable(existing))) {
        return FileError::AccessDenied;
    }
    TempWrite job;
    job.newFileMode = static_cast<mode_t>(newFileMode);
    // Points at the local `existing`, which lives until WriteThroughTemp has returned. A new file
    // has null here and keeps the mode it was opened with.
    job.replaced = exists ? &existing : nullptr;
    job.durable = options.durable;
    job.fill = fill;
    return WriteThroughTemp(native, job);
}

}  // namespace platform::files
