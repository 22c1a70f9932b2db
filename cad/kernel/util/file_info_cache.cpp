/*
 * Keeps a catalog file in the temporary folder that ties file paths to named data blocks, as
 * chains of records linked by byte offsets. The header leads to the file entries, and each of
 * these to its own information entries. A search or an add makes an entry current (m_file, and
 * below it m_info), and reading, deleting and adding information work on that one. New entries go
 * at the end, deletion only retags, and RemoveOldEntrys copies the live entries into a new file.
 * One in-process lock serves both catalogs: adds hold it while writing, and searches and reads
 * first wait for it.
 */
#include "cad/kernel/util/file_info_cache.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/text/text.h"

namespace win = platform::win;

namespace {

// The first entry starts right behind the header, at offset 48. An entry is its link, then its
// name padded to a multiple of 16, then, for an information entry, its data padded likewise.
constexpr std::int32_t kHeaderSize = 48;
constexpr std::int32_t kFileLinkSize = 48;
constexpr std::int32_t kInfoLinkSize = 32;
constexpr char kFileTag[4] = {'F', 'i', 'l', 0};
constexpr char kInfoTag[4] = {'I', 'n', 'f', 0};
constexpr char kDeletedTag[4] = {'D', 'e', 'l', 0};
constexpr std::uint32_t kCompressed = 1;
constexpr int kShareWaitMs = 1000;

// The next multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. 0 stays 0, so an empty data
// block takes no room.
std::int32_t Rounded16(std::int64_t n) { return static_cast<std::int32_t>((n + 15) / 16 * 16); }
bool TagIs(const char* tag, const char (&want)[4]) { return std::memcmp(tag, want, 4) == 0; }

// The in-process lock of the catalogs in place of the process's event.
std::timed_mutex& CatalogLock() {
    static std::timed_mutex lock;
    return lock;
}
// Returned by reference so that SetLockWaitForTesting can change the wait for every later lock
// attempt.
int& LockWaitMs() {
    static int wait = 30000;
    return wait;
}

// Holds the lock for a write; `held` false when the wait ran out.
struct WriteLock {
    // A std::timed_mutex is not recursive: while a method holds a WriteLock it must not call one
    // that locks or waits itself, such as FindInfoEntry or DeleteFileEntry. The constructor does
    // not report a timeout in any other way, so held has to be tested.
    WriteLock() : held(CatalogLock().try_lock_for(std::chrono::milliseconds(LockWaitMs()))) {}
    ~WriteLock() {
        if (held) CatalogLock().unlock();
    }
    bool held;
};
// Readers wait until no write is under way.
void WaitForWrites() {
    // Taking the lock and giving it back at once is the wait. Nothing is held afterwards, and when
    // the time runs out the reader goes on all the same.
    if (CatalogLock().try_lock_for(std::chrono::milliseconds(LockWaitMs()))) CatalogLock().unlock();
}

win::FILETIME Now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return platform::files::UnixTimeToFileTime(ns / 1000000000, static_cast<std::uint32_t>(ns % 1000000000));
}
// Joins the two halves so that times compare as one number: high 1 and low 0 give 4294967296.
std::uint64_t Ticks(const win::FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

std::string CatalogFolder() {
    std::string folder = qoGetTempPath().GetString();
    // An empty folder stays empty instead of becoming "/"; DeleteCatalogFile relies on that to
    // notice it.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}
// Every kind other than 0, not just 1, shares the second catalog.
std::string CatalogName(int kind) { return kind == 0 ? "FigThumb.db" : "OtherThumb.db"; }

// An open of the file, exclusive for a writer and shared between readers, as the catalog's
// share modes are; -1 on failure with *sharing set when another holder refused it.
int OpenShared(const std::string& path, bool writable, bool* sharing) {
    namespace files = platform::files;
    files::FileError error = files::FileError::Ok;
    const unsigned access = writable ? files::kAccessRead | files::kAccessWrite : files::kAccessRead;
    const unsigned share = writable ? files::kShareNone : files::kShareRead;
    // The catalogs stay the user's own.
    int fd = files::OpenShared(path, access, share, true, &error, false, 0600);
    // A reader refused for any reason but sharing tries once more with the fourth argument false.
    // A sharing refusal is left to Open, which waits and then repeats the call.
    if (fd < 0 && !writable && error != files::FileError::SharingViolation)
        fd = files::OpenShared(path, access, share, false, &error);
    *sharing = fd < 0 && error == files::FileError::SharingViolation;
    return fd;
}

// A live file entry with its live information entries, as RemoveOldEntrys gathers them. infoTotal
// is the sum of the sizes of infos, with links, names and padding included.
struct Collected {
    _THUMBCAT_LINK link;
    std::int64_t infoTotal;
    std::vector<_THUMBINFO_LINK> infos;
};

}  // namespace

CString CQoFileInfoCache::m_strCatalogFile;

CQoFileInfoCache::CQoFileInfoCache() { m_strCatalogFile.Empty(); }

CQoFileInfoCache::~CQoFileInfoCache() { Close(); }

void CQoFileInfoCache::SetLockWaitForTesting(int milliseconds) { LockWaitMs() = milliseconds; }

// Both calls must come from the same thread, since only the owner may unlock a std::timed_mutex.
void CQoFileInfoCache::HoldLockForTesting(bool hold) {
    if (hold) CatalogLock().lock();
    else CatalogLock().unlock();
}

bool CQoFileInfoCache::ReadAt(std::int64_t offset, void* to, std::size_t length) const {
    if (m_hFile < 0 || offset < 0) return false;
    // A short read counts as failure, so a link cut off by the end of the file is refused.
    return ::pread(m_hFile, to, length, offset) == static_cast<ssize_t>(length);
}

bool CQoFileInfoCache::WriteAt(std::int64_t offset, const void* from, std::size_t length) {
    if (m_hFile < 0 || offset < 0) return false;
    bool written = ::pwrite(m_hFile, from, length, offset) == static_cast<ssize_t>(length);
    // An append makes the file longer, and the walks and range checks compare offsets with
    // m_nFileSize.
    RefreshSize();
    return written;
}

void CQoFileInfoCache::RefreshSize() {
    struct stat st {};
    // Without an open file, or when fstat fails, the size is 0, which ends every walk bounded by
    // it before its first step.
    m_nFileSize = m_hFile >= 0 && ::fstat(m_hFile, &st) == 0 ? st.st_size : 0;
}

int CQoFileInfoCache::Open(int writable, int kind) {
    if (IsOpened()) return -1;
    // Mode and kind are noted before the open is tried. FindFileEntry and FindInfoEntry use them
    // to open a closed catalog again.
    m_bWritable = writable != 0;
    m_nOpenKind = kind;
    m_strCatalog = (CatalogFolder() + CatalogName(kind)).c_str();
    zLib_canuse();
    bool sharing = false;
    m_hFile = OpenShared(m_strCatalog.GetString(), m_bWritable, &sharing);
    if (m_hFile < 0 && sharing) {
        // Another holder in this process may be about to close: wait for it once.
        if (CatalogLock().try_lock_for(std::chrono::milliseconds(kShareWaitMs))) CatalogLock().unlock();
        m_hFile = OpenShared(m_strCatalog.GetString(), m_bWritable, &sharing);
    }
    // Cleared before the failure return, so that a failed Open leaves no current entry from an
    // earlier catalog.
    m_header = {};
    m_file = {};
    m_info = {};
    m_strFileName.Empty();
    m_strInfoName.Empty();
    if (m_hFile < 0) return -2;
    m_nKind = kind;
    WaitForWrites();
    RefreshSize();
    // A file shorter than 48 bytes, or one whose header cannot be read, leaves the header all
    // zero: firstFile 0 means no entries, and endOffset 0 makes the adds start at kHeaderSize.
    if (m_nFileSize >= kHeaderSize && !ReadAt(0, &m_header, sizeof m_header)) m_header = {};
    m_nextFile = m_nextInfo = 0;
    return 0;
}

int CQoFileInfoCache::Close() {
    if (m_hFile >= 0) {
        sched_yield();
        ::close(m_hFile);
    }
    // m_nOpenKind and m_bWritable keep their values, so a later search can open the same catalog
    // again.
    m_hFile = -1;
    m_nextFile = m_nextInfo = 0;
    m_nKind = -1;
    return 0;
}

// Searches one chain from offset at. A null or empty name takes the first entry met, a deleted one
// included; a name led by the byte 1 matches deleted entries as well as live ones; any other name
// matches live ones only. A hit copies the link to found, which must have room for that kind of
// link, and returns its offset. The result is -1 when nothing fits and -9 for a broken information
// chain met by a search for live entries.
long CQoFileInfoCache::WalkChain(bool infoChain, std::int32_t at, const char* name, void* found,
                                 CString& foundName, std::int32_t* next) {
    const bool enumerate = name == nullptr || *name == 0;
    const bool withDeleted = name != nullptr && name[0] == 1;
    const char* wanted = withDeleted ? name + 1 : name;
    // One loop serves both kinds of link because the tag and the next offset lie at the same
    // bytes, 0 and 12. Only the link size, the place of the name length and the live tag differ.
    const std::size_t linkSize = infoChain ? kInfoLinkSize : kFileLinkSize;
    const std::size_t nameLengthAt = infoChain ? offsetof(_THUMBINFO_LINK, nameLength) : offsetof(_THUMBCAT_LINK, nameLength);
    const char(&liveTag)[4] = infoChain ? kInfoTag : kFileTag;
    WaitForWrites();
    RefreshSize();
    std::int32_t previous = 0;
    *next = 0;
    // Chains point forward: a link backwards ends the walk as a broken chain.
    while (at > previous && (!infoChain || at < m_nFileSize)) {
        // If the entry at 48 links to 144 and that one back to 48, previous is 144 when 48 comes
        // up, and the loop ends instead of circling. A next of 0 fails the same test, so the
        // normal end of a chain needs no check of its own.
        previous = at;
        std::uint8_t link[kFileLinkSize] = {};
        if (!ReadAt(at, link, linkSize)) break;
        std::int32_t linkNext = 0, nameLength = 0;
        std::memcpy(&linkNext, link + 12, 4);
        std::memcpy(&nameLength, link + nameLengthAt, 4);
        const char* tag = reinterpret_cast<const char*>(link);
        const bool live = TagIs(tag, liveTag), deleted = TagIs(tag, kDeletedTag);
        if (!enumerate && !withDeleted) {
            if (deleted) {
                at = linkNext;
                continue;
            }
            // Among the information entries another tag means a broken chain.
            if (!live) return infoChain ? -9 : -1;
        } else if (!live && !deleted) {
            break;
        }
        // Such a length cannot belong to a real name. Only this entry is passed over, and the test
        // keeps the allocation below within the size of the file.
        if (nameLength <= 0 || nameLength > m_nFileSize) {
            at = linkNext;
            continue;
        }
        std::string text(static_cast<std::size_t>(nameLength), '\0');
        if (!ReadAt(static_cast<std::int64_t>(at) + static_cast<std::int64_t>(linkSize), text.data(), text.size())) break;
        // The stored length counts the terminating zero: "abc" is read as four bytes and cut to
        // three here. The comparison then ignores case for ASCII letters only.
        text.resize(std::strlen(text.c_str()));
        if (enumerate || platform::text::CompareIgnoreAsciiCase(text, wanted) == 0) {
            // The link's next is handed back only when it points forward. Otherwise the caller
            // gets 0, and a walk continued from 0 finds nothing.
            std::memcpy(found, link, linkSize);
            foundName = text.c_str();
            *next = linkNext > at ? linkNext : 0;
            return at;
        }
        at = linkNext;
    }
    return -1;
}

// Makes the entry it finds current. Null goes on behind the entry found last, and any other name
// starts at the head of the chain. The old current entry is dropped first, so after a failed
// search the methods that need one refuse to work.
long CQoFileInfoCache::FindFileEntry(const char* name) {
    if (!IsOpened() && m_nOpenKind >= 0) Open(m_bWritable, m_nOpenKind);
    if (!IsOpened()) return -9;
    m_file = {};
    m_strFileName.Empty();
    m_strInfoName.Empty();
    m_nextInfo = 0;
    const long found = WalkChain(false, name == nullptr ? m_nextFile : m_header.firstFile, name, &m_file,
                                 m_strFileName, &m_nextFile);
    // The entry's place in the file counts, not what a damaged entry says of itself.
    if (found > 0) m_file.offset = static_cast<std::int32_t>(found);
    return found > 0 ? found : -1;
}

long CQoFileInfoCache::FindFirstFileA(CString& name) {
    long found = FindFileEntry("");
    name = found > 0 ? m_strFileName : CString();
    return found;
}

long CQoFileInfoCache::FindNextFileA(CString& name) {
    long found = FindFileEntry(nullptr);
    name = found > 0 ? m_strFileName : CString();
    return found;
}

// Searches the chain of the current file entry, with the same forms of name as FindFileEntry.
// Returns the offset, -1 when nothing fits, -3 without a current file entry, or -9 when the
// catalog is not open or the chain is broken.
long CQoFileInfoCache::FindInfoEntry(const char* name) {
    if (!IsOpened() && m_nOpenKind >= 0) Open(m_bWritable, m_nOpenKind);
    if (!IsOpened()) return -9;
    if (m_file.offset <= 0) return -3;
    m_info = {};
    m_strInfoName.Empty();
    const long found = WalkChain(true, name == nullptr ? m_nextInfo : m_file.firstInfo, name, &m_info,
                                 m_strInfoName, &m_nextInfo);
    // A broken information chain also gives up the file entry, so a new file search is needed
    // before information can be added or read.
    if (found == -9) {
        m_file = {};
        m_strFileName.Empty();
        return -9;
    }
    if (found > 0) m_info.offset = static_cast<std::int32_t>(found);
    return found > 0 ? found : -1;
}

long CQoFileInfoCache::FindFirstInfo(CString& name) {
    long found = FindInfoEntry("");
    name = found > 0 ? m_strInfoName : CString();
    return found;
}

long CQoFileInfoCache::FindNextInfo(CString& name) {
    long found = FindInfoEntry(nullptr);
    name = found > 0 ? m_strInfoName : CString();
    return found;
}

// Appends an entry for the path and makes it current. An older live entry of the same path is
// first marked deleted together with its information, so the new one starts without any. Returns
// the offset of the new entry or -9.
long CQoFileInfoCache::AddFileEntry(const char* path) {
    if (!path) return -9;
    // The search for the path's old entry also opens a closed catalog again.
    if (FindFileEntry(path) > 0) DeleteFileEntry();
    if (!IsOpened() || !m_bWritable) return -9;
    const std::int32_t nameLength = static_cast<std::int32_t>(std::strlen(path) + 1);
    _THUMBCAT_LINK link{};
    std::memcpy(link.tag, kFileTag, 4);
    // In a new catalog endOffset is 0 and the entry goes to 48. A path of 20 characters has a name
    // length of 21, padded to 32, so the entry takes 48 + 32 = 80 bytes and the next one starts at
    // 128.
    link.offset = m_header.endOffset > 0 ? m_header.endOffset : kHeaderSize;
    link.size = kFileLinkSize + Rounded16(nameLength);
    link.nameLength = nameLength;
    link.lastUse = Now();
    // Taken only now because the search and the deletion above use the lock themselves.
    WriteLock lock;
    if (!lock.held) return -9;
    std::vector<char> name(static_cast<std::size_t>(Rounded16(nameLength)), 0);
    std::memcpy(name.data(), path, static_cast<std::size_t>(nameLength));
    // The entry is written before anything points at it: link and name first, then the next field
    // of the old last entry, then the header.
    WriteAt(link.offset, &link, sizeof link);
    WriteAt(static_cast<std::int64_t>(link.offset) + kFileLinkSize, name.data(), name.size());
    _THUMBCAT_LINK last{};
    // The last link is read back and changed only in its next field. If that entry has been
    // deleted it keeps its tag and still leads on to the new one.
    if (m_header.firstFile > 0 && ReadAt(m_header.lastFile, &last, sizeof last)) {
        last.next = link.offset;
        WriteAt(m_header.lastFile, &last, sizeof last);
    } else {
        std::memcpy(m_header.signature, "FigTumbNail", 12);
        m_header.format = 100;
        m_header.firstFile = link.offset;
    }
    m_header.lastFile = link.offset;
    m_header.endOffset = link.offset + link.size;
    WriteAt(0, &m_header, sizeof m_header);
    m_file = link;
    m_strFileName = path;
    m_info = {};
    m_strInfoName.Empty();
    return link.offset;
}

int CQoFileInfoCache::AddInfoEntry(const char* name, long length, const void* data, int compress) {
    return _AddInfoEntry(name, length, data, compress ? kCompressed : 0);
}

// Appends a block to the current file entry, replacing a live one of the same name. Returns 0, -1
// without a current file entry, -2 for bad arguments, -4 for a block that is too large, and -9
// when the catalog is not open for writing or the lock is not obtained.
int CQoFileInfoCache::_AddInfoEntry(const char* name, long length, const void* data, std::uint32_t flags) {
    if (m_file.offset <= 0) return -1;
    if (length < 0 || !name || (length > 0 && !data)) return -2;
    if (!IsOpened() || !m_bWritable) return -9;
    {
        // FindInfoEntry clears m_file when it meets a broken chain. The copy brings the entry
        // back, since the rest of this method hangs the new block on it.
        _THUMBCAT_LINK keep = m_file;
        CString keepName = m_strFileName;
        if (FindInfoEntry(name) > 0) DeleteInfoEntry();
        m_file = keep;
        m_strFileName = keepName;
    }
    // Compression pays only for blocks above 256 bytes and when it shrinks them.
    std::vector<unsigned char> packed;
    const unsigned char* stored = static_cast<const unsigned char*>(data);
    std::int64_t storedLength = length;
    const bool wanted = (flags & kCompressed) != 0;
    // Cleared here and set again only when the packed form is really used, so the stored flag
    // tells _ReadInfo how the bytes lie in the file.
    flags &= ~kCompressed;
    if (wanted && zLib_canuse() && length > 256) {
        // For 1000 bytes room is 1021 and the buffer 1039; behind the two leading bytes 1037
        // remain, of which 1035 are offered to the compressor.
        const unsigned long room = static_cast<unsigned long>(length * 1.02 + 1);
        packed.assign(2 + room + 16, 0);
        // These two bytes stand before the compressed data and count in storedLength; _ReadInfo
        // skips them.
        packed[0] = 0x5A;
        packed[1] = 0x4C;
        unsigned long produced = room + 14;
        // The two leading bytes count as well: 1000 bytes packed to 998 stay uncompressed, while
        // 997 is taken.
        if (zLib_compress(packed.data() + 2, &produced, stored, static_cast<unsigned long>(length)) == 0 &&
            static_cast<std::int64_t>(produced) + 2 < length) {
            stored = packed.data();
            storedLength = static_cast<std::int64_t>(produced) + 2;
            flags |= kCompressed;
        }
    }
    // The length fields of the link are 32 bits wide, so a larger stored block is refused before
    // its length is cast.
    if (storedLength > INT32_MAX - 1024) return -4;
    const std::int32_t nameLength = static_cast<std::int32_t>(std::strlen(name) + 1);
    const std::int32_t nameArea = Rounded16(nameLength);
    _THUMBINFO_LINK link{};
    std::memcpy(link.tag, kInfoTag, 4);
    link.offset = m_header.endOffset > 0 ? m_header.endOffset : kHeaderSize;
    // A name length of 6 and 100 stored bytes give 32 + 16 + 112 = 160.
    link.size = kInfoLinkSize + nameArea + Rounded16(storedLength);
    link.nameLength = nameLength;
    link.storedLength = static_cast<std::int32_t>(storedLength);
    link.length = static_cast<std::int32_t>(length);
    link.flags = flags;

    WriteLock lock;
    if (!lock.held) return -9;
    std::vector<char> nameBytes(static_cast<std::size_t>(nameArea), 0);
    std::memcpy(nameBytes.data(), name, static_cast<std::size_t>(nameLength));
    WriteAt(link.offset, &link, sizeof link);
    WriteAt(static_cast<std::int64_t>(link.offset) + kInfoLinkSize, nameBytes.data(), nameBytes.size());
    std::vector<unsigned char> body(static_cast<std::size_t>(Rounded16(storedLength)), 0);
    if (storedLength > 0) std::memcpy(body.data(), stored, static_cast<std::size_t>(storedLength));
    WriteAt(static_cast<std::int64_t>(link.offset) + kInfoLinkSize + nameArea, body.data(), body.size());
    m_header.endOffset = link.offset + link.size;
    WriteAt(0, &m_header, sizeof m_header);
    _THUMBINFO_LINK last{};
    if (m_file.firstInfo > 0 && ReadAt(m_file.lastInfo, &last, sizeof last)) {
        last.next = link.offset;
        WriteAt(m_file.lastInfo, &last, sizeof last);
    } else {
        m_file.firstInfo = link.offset;
    }
    m_file.lastInfo = link.offset;
    // Each added block renews the time of the file entry, which IsUpdated compares with the last
    // write of the file itself.
    m_file.lastUse = Now();
    WriteAt(m_file.offset, &m_file, sizeof m_file);
    m_info = link;
    m_strInfoName = name;
    return 0;
}

int CQoFileInfoCache::ReadInfo(int* length, void* buffer) { return _ReadInfo(length, buffer); }

// With a null buffer only the unpacked length is reported, so a caller can ask for the size first.
// Otherwise *length holds the room in buffer on entry and the number of bytes delivered on
// success.
int CQoFileInfoCache::_ReadInfo(int* length, void* buffer) {
    if (m_file.offset <= 0 || m_info.offset <= 0 || !length) return -2;
    WaitForWrites();
    if (!buffer) {
        *length = m_info.length;
        return 0;
    }
    // The data follow the link and the padded name: for an entry at 128 with a name length of 6
    // they start at 128 + 32 + 16 = 176.
    const std::int64_t at = static_cast<std::int64_t>(m_info.offset) + kInfoLinkSize + Rounded16(m_info.nameLength);
    if (!(m_info.flags & kCompressed)) {
        const int count = std::max(0, std::min(m_info.storedLength, *length));
        if (!ReadAt(at, buffer, static_cast<std::size_t>(count))) return -3;
        *length = count;
        return 0;
    }
    // The stored bytes must lie in the file before any of them is taken.
    RefreshSize();
    // Fewer than two bytes would make the size minus 2 passed to the decompressor wrap around to a
    // huge number.
    if (m_info.storedLength < 2 || at + m_info.storedLength > m_nFileSize) return -3;
    std::vector<unsigned char> stored;
    try {
        stored.resize(static_cast<std::size_t>(m_info.storedLength));
    } catch (const std::bad_alloc&) {
        return -4;
    }
    if (!ReadAt(at, stored.data(), stored.size())) return -3;
    if (!zLib_canuse()) {
        // Without the compression library the bytes are handed out still packed, leading bytes
        // included. *length is then the unpacked length, not the number copied, and -1 tells the
        // caller so.
        const int count = std::max(0, std::min(m_info.storedLength, *length));
        std::memcpy(buffer, stored.data(), static_cast<std::size_t>(count));
        *length = m_info.length;
        return -1;
    }
    // Output is limited by the caller's room and by the recorded length, whichever is smaller; a
    // negative value becomes 0.
    unsigned long produced = static_cast<unsigned long>(std::max(0, std::min(*length, m_info.length)));
    zLib_uncompress(static_cast<unsigned char*>(buffer), &produced, stored.data() + 2, stored.size() - 2);
    *length = static_cast<int>(produced);
    return 0;
}

// Returns 1 when the file was written after the time kept in its entry; equal times count as
// unchanged. Without a current entry or a kept time the answer is 0, and for a missing file it is
// the caller's ifMissing.
int CQoFileInfoCache::IsUpdated(int ifMissing) {
    if (m_file.offset <= 0 || Ticks(m_file.lastUse) == 0) return 0;
    auto times = platform::files::GetFileTimes(m_strFileName.GetString());
    if (!platform::files::FileExists(m_strFileName.GetString()) || !times) return ifMissing;
    return Ticks(times->lastWrite) > Ticks(m_file.lastUse) ? 1 : 0;
}

// Null means the present time. Besides IsUpdated, RemoveOldEntrys depends on this value, as it
// keeps the entries with the latest times first.
int CQoFileInfoCache::UpdateAccessTime(const win::FILETIME* time) {
    if (m_file.offset <= 0) return -1;
    if (!m_bWritable) return -8;
    m_file.lastUse = time ? *time : Now();
    WriteLock lock;
    if (!lock.held) return -9;
    return WriteAt(m_file.offset, &m_file, sizeof m_file) ? 0 : -3;
}

int CQoFileInfoCache::DeleteFileEntry() {
    if (!IsOpened() || !m_bWritable) return -9;
    if (m_file.offset <= 0) return -2;
    WriteLock lock;
    if (!lock.held) return -9;
    if (m_file.offset >= m_nFileSize) return 0;
    // Only the four tag bytes change. The next field stays, so walks still get past the deleted
    // entry to those behind it.
    if (!WriteAt(m_file.offset, kDeletedTag, 4)) return -1;
    std::int64_t freed = m_file.size;
    std::int32_t previous = 0;
    for (std::int32_t at = m_file.firstInfo; at > previous && at < m_nFileSize;) {
        previous = at;
        _THUMBINFO_LINK link{};
        if (!ReadAt(at, &link, sizeof link)) break;
        // Blocks deleted earlier were already counted by DeleteInfoEntry, so only live ones add to
        // the sum. A file entry of 80 bytes with two live blocks of 160 frees 400.
        if (TagIs(link.tag, kInfoTag)) {
            WriteAt(at, kDeletedTag, 4);
            freed += link.size;
        }
        at = link.next;
    }
    m_header.deletedBytes += static_cast<std::int32_t>(freed);
    WriteAt(0, &m_header, sizeof m_header);
    std::memcpy(m_file.tag, kDeletedTag, 4);
    return 0;
}

int CQoFileInfoCache::DeleteInfoEntry() {
    if (!IsOpened() || !m_bWritable) return -9;
    if (m_info.offset <= 0) return -2;
    if (!WriteAt(m_info.offset, kDeletedTag, 4)) return -1;
    WriteLock lock;
    if (!lock.held) return -9;
    m_header.deletedBytes += m_info.size;
    WriteAt(0, &m_header, sizeof m_header);
    std::memcpy(m_info.tag, kDeletedTag, 4);
    return 0;
}

// Puts the later time first. Both pointers must lead to a _THUMBCAT_LINK.
int CQoFileInfoCache::date_compare(const void* a, const void* b) {
    const auto& x = static_cast<const _THUMBCAT_LINK*>(a)->lastUse;
    const auto& y = static_cast<const _THUMBCAT_LINK*>(b)->lastUse;
    return Ticks(x) > Ticks(y) ? -1 : Ticks(x) < Ticks(y) ? 1 : 0;
}

// Rebuilds the catalog without its deleted entries, keeping the most recently used files up to
// maximumSize bytes; 0 sets no limit. Returns 0 after a rebuild, -1 when the file is smaller than
// minimumFileSize or has no entries, and -9 on failure.
int CQoFileInfoCache::RemoveOldEntrys(int kind, unsigned long minimumFileSize, unsigned long maximumSize) {
    // The rebuild works on a catalog opened for writing, which excludes other holders, so one open
    // for reading is closed and opened anew. This value restores the earlier mode at the end.
    const bool wasWritable = m_bWritable;
    if (IsOpened() && !m_bWritable) Close();
    if (!IsOpened()) Open(1, kind);
    if (!IsOpened()) return -9;
    RefreshSize();
    if (m_nFileSize < static_cast<std::int64_t>(minimumFileSize) || m_header.firstFile <= 0) return -1;

    std::vector<Collected> kept;
    std::int32_t previous = 0;
    for (std::int32_t at = m_header.firstFile; at > previous && at < m_nFileSize;) {
        previous = at;
        _THUMBCAT_LINK link{};
        if (!ReadAt(at, &link, sizeof link)) break;
        const bool live = TagIs(link.tag, kFileTag);
        if (!live && !TagIs(link.tag, kDeletedTag)) break;
        // Has to move on before the continue below: left in place, at would equal previous and a
        // skipped entry would end the walk.
        at = link.next;
        if (!live || link.nameLength <= 0) continue;
        Collected c{link, 0, {}};
        std::int32_t before = 0;
        for (std::int32_t i = link.firstInfo; i > before && i < m_nFileSize;) {
            before = i;
            _THUMBINFO_LINK info{};
            if (!ReadAt(i, &info, sizeof info)) break;
            const bool infoLive = TagIs(info.tag, kInfoTag);
            if (!infoLive && !TagIs(info.tag, kDeletedTag)) break;
            if (infoLive) {
                c.infos.push_back(info);
                c.infoTotal += info.size;
            }
            i = info.next;
        }
        // A file entry without live information is left out of the rebuild, however recent it is.
        if (!c.infos.empty()) kept.push_back(std::move(c));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Collected& a, const Collected& b) {
        return date_compare(&a.link, &b.link) < 0;
    });
    // With a maximum of 1000 and entries of 400, 500 and 300 bytes the total runs 448, 948, 1248,
    // so two are kept. The first entry that does not fit ends the choice, even if a smaller one
    // follows.
    std::int64_t total = kHeaderSize;
    std::size_t keep = 0;
    for (; keep < kept.size(); ++keep) {
        total += kept[keep].link.size + kept[keep].infoTotal;
        if (maximumSize && total > static_cast<std::int64_t>(maximumSize)) break;
    }
    kept.resize(keep);

    const std::string catalog = m_strCatalog.GetString();
    const std::string rebuilt = catalog + ".$$$";
    bool sharing = false;
    int out = OpenShared(rebuilt, true, &sharing);
    if (out < 0) return -9;
    ::ftruncate(out, 0);
    auto put = [&](std::int64_t offset, const void* from, std::size_t length) {
        return ::pwrite(out, from, length, offset) == static_cast<ssize_t>(length);
    };
    bool ok = true;
    // Files are laid out in sorted order, each link followed by its name and its own blocks. Every
    // next therefore points forward, which the walks demand.
    std::int32_t next = kHeaderSize, lastFile = 0;
    std::vector<char> piece(1024);
    for (std::size_t f = 0; f < kept.size() && ok; ++f) {
        _THUMBCAT_LINK link = kept[f].link;
        const std::int32_t fileAt = next;
        const std::int32_t nameArea = link.size - kFileLinkSize;
        std::int32_t infoAt = fileAt + link.size;
        // The chain fields are worked out ahead so that the link is written once. A file entry at
        // 48 of 80 bytes with two blocks of 160 has firstInfo 128, lastInfo 288 and infosEnd 448,
        // where the next file entry goes.
        std::int64_t infosEnd = infoAt;
        for (const auto& info : kept[f].infos) infosEnd += info.size;
        link.offset = fileAt;
        link.firstInfo = infoAt;
        link.next = f + 1 < kept.size() ? static_cast<std::int32_t>(infosEnd) : 0;
        std::int32_t lastInfoAt = infoAt;
        for (std::size_t i = 0, at = infoAt; i < kept[f].infos.size(); ++i) {
            lastInfoAt = static_cast<std::int32_t>(at);
            at += kept[f].infos[i].size;
        }
        link.lastInfo = lastInfoAt;
        ok = put(fileAt, &link, sizeof link);
        for (std::int32_t done = 0; ok && done < nameArea; done += 1024) {
            std::size_t n = static_cast<std::size_t>(std::min(1024, nameArea - done));
            ok = ReadAt(static_cast<std::int64_t>(kept[f].link.offset) + kFileLinkSize + done, piece.data(), n) &&
                 put(fileAt + kFileLinkSize + done, piece.data(), n);
        }
        for (std::size_t i = 0; ok && i < kept[f].infos.size(); ++i) {
            _THUMBINFO_LINK info = kept[f].infos[i];
            // The old place is saved before offset is overwritten, because the copy below still
            // reads from there.
            const std::int32_t from = info.offset;
            info.offset = infoAt;
            info.next = i + 1 < kept[f].infos.size() ? infoAt + info.size : 0;
            ok = put(infoAt, &info, sizeof info);
            // Starts behind the link, which was just written with its new offsets. An entry of
            // 2000 bytes is copied in passes of 1024 and 944.
            for (std::int32_t done = kInfoLinkSize; ok && done < info.size; done += 1024) {
                std::size_t n = static_cast<std::size_t>(std::min(1024, info.size - done));
                ok = ReadAt(static_cast<std::int64_t>(from) + done, piece.data(), n) && put(infoAt + done, piece.data(), n);
            }
            infoAt += info.size;
        }
        lastFile = fileAt;
        next = static_cast<std::int32_t>(infosEnd);
    }
    // The copy carries over the signature and format. With nothing kept, firstFile is 0 and
    // endOffset 48, so the next add starts the chain afresh.
    _THUMBCAT_FILE_HEADER header = m_header;
    header.deletedBytes = 0;
    header.endOffset = next;
    header.firstFile = kept.empty() ? 0 : kHeaderSize;
    header.lastFile = lastFile;
    header.rebuildTime = static_cast<std::int64_t>(std::time(nullptr));
    ok = ok && put(0, &header, sizeof header);
    ::close(out);
    if (!ok) {
        // The unfinished file is removed; the old catalog has only been read and remains open.
        platform::files::DeleteFile(rebuilt);
        return -9;
    }
    // The open handle belongs to the old file, so it is closed before the replacement. The Open
    // below reads the new header and clears the current entries, so callers must search again.
    Close();
    // The rebuilt catalog replaces the old one whole, or the old one stays.
    platform::files::CommitFile(rebuilt, catalog);
    Open(wasWritable ? 1 : 0, kind);
    return 0;
}

int CQoFileInfoCache::SetCatalogFile(const char* name) {
    m_strCatalogFile = name ? name : "";
    return 0;
}

int CQoFileInfoCache::DeleteCatalogFile() {
    const std::string folder = CatalogFolder();
    // Without a folder the names would be taken relative to the working folder, so nothing is
    // deleted.
    if (folder.empty()) return -1;
    platform::files::DeleteFile(folder + CatalogName(0));
    platform::files::DeleteFile(folder + CatalogName(1));
    return 0;
}
