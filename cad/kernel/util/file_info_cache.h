// The thumbnail catalogs: cached information about drawing files (thumbnails and other
// costly records) in one append-only catalog per kind, "FigThumb.db" (0) and
// "OtherThumb.db" (1), in the kernel's temporary folder.
//
// A catalog is a 48-byte header, then entries on 16-byte boundaries: one file entry per
// drawing path and, chained under it, named information entries holding bytes (zlib
// behind the marker 5A 4C when compression pays). Entries are deleted by marking them
// "Del"; RemoveOldEntrys rebuilds the file without them. Integers are little-endian.
//
// A writable open is exclusive between processes and between cache objects (an open
// file description lock), read-only opens share the file. Within the process a timed
// lock guards the writes: a write that cannot have it within the wait fails with -9.
// Chains only ever point forward in the file; a link backwards ends the walk as a broken
// chain, so a damaged catalog cannot make a walk loop.
//
// Results: 0 success or offsets; -1 nothing found or already open; -2 no current file
// entry, or the file cannot be opened; -3 short read; -4 no memory; -8 read-only; -9 not
// open, not writable, a broken chain or the lock not had.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

struct HBITMAP__;

struct _THUMBCAT_FILE_HEADER {
    char signature[12];  // "FigTumbNail"
    std::int32_t format;  // 100
    std::int32_t firstFile;
    std::int32_t lastFile;
    std::int32_t deletedBytes;
    std::int32_t endOffset;  // 0 in a new catalog: the first entry goes to 48
    std::int64_t rebuildTime;  // seconds since 1970, UTC
    std::uint8_t zero[8];
};
static_assert(sizeof(_THUMBCAT_FILE_HEADER) == 48);

struct _THUMBCAT_LINK {
    char tag[4];  // "Fil" or "Del"
    std::int32_t offset;
    std::int32_t size;  // 48 + the name area
    std::int32_t next;
    std::int32_t firstInfo;
    std::int32_t lastInfo;
    std::int32_t nameLength;  // with the zero
    platform::win::FILETIME lastUse;
    std::uint8_t zero[12];
};
static_assert(sizeof(_THUMBCAT_LINK) == 48);
static_assert(offsetof(_THUMBCAT_LINK, lastUse) == 28);

struct _THUMBINFO_LINK {
    char tag[4];  // "Inf" or "Del"
    std::int32_t offset;
    std::int32_t size;  // 32 + the name area + the data rounded up to 16
    std::int32_t next;
    std::int32_t nameLength;
    std::int32_t storedLength;
    std::int32_t length;  // uncompressed
    std::uint32_t flags;  // bit 0: stored compressed
};
static_assert(sizeof(_THUMBINFO_LINK) == 32);

class CQoFileInfoCache : public CObject {
public:
    CQoFileInfoCache();
    ~CQoFileInfoCache() override;
    CQoFileInfoCache(const CQoFileInfoCache&) = delete;
    CQoFileInfoCache& operator=(const CQoFileInfoCache&) = delete;

    int Open(int writable, int kind);
    int Close();
    int IsOpened() const { return m_nKind >= 0; }
    int IsReadOnly() const { return !m_bWritable; }
    int GetFileHandle() const { return m_hFile; }
    _THUMBCAT_FILE_HEADER* pGetFileHeader() { return &m_header; }
    _THUMBCAT_LINK* pGetFileLink() { return &m_file; }
    _THUMBINFO_LINK* pGetInfoLink() { return &m_info; }
    const CString& GetSeekedFileName() const { return m_strFileName; }
    const CString& GetSeekedInfoName() const { return m_strInfoName; }

    // An empty name enumerates from the first entry, null continues; a name that starts
    // with the byte 1 looks among deleted entries too.
    long FindFileEntry(const char* name);
    long FindFirstFileA(CString& name);
    long FindNextFileA(CString& name);
    long FindInfoEntry(const char* name);
    long FindFirstInfo(CString& name);
    long FindNextInfo(CString& name);

    long AddFileEntry(const char* path);
    int AddInfoEntry(const char* name, long length, const void* data, int compress);
    // With a null buffer the uncompressed length; otherwise reads at most *length bytes
    // and gives the bytes read.
    int ReadInfo(int* length, void* buffer);
    // A bitmap as a packed DIB, stored compressed when it pays (flags 0x11): -10 for a null
    // bitmap, -11 for one without pixels, -12 when it cannot be packed. Built with the
    // raster images, which convert the bitmaps.
    int AddInfoEntry(const char* name, HBITMAP__* bitmap);
    // The current entry as a new bitmap owned by the caller (null when it is none); the
    // read result, -4 without memory for it.
    int ReadInfo(HBITMAP__** bitmap);

    int IsUpdated(int ifMissing);
    int UpdateAccessTime(const platform::win::FILETIME* time);
    int DeleteFileEntry();
    int DeleteInfoEntry();

    int RemoveOldEntrys(int kind, unsigned long minimumFileSize, unsigned long maximumSize);
    int Condense(int kind) { return RemoveOldEntrys(kind, 0, 0xA00000); }

    static int SetCatalogFile(const char* name);
    static int DeleteCatalogFile();
    // Orders two collected file entries by last-use time, the later first.
    static int date_compare(const void* a, const void* b);

    // How long writes wait for the in-process lock (30000 ms).
    static void SetLockWaitForTesting(int milliseconds);
    // Takes or gives back the in-process lock (from one thread).
    static void HoldLockForTesting(bool hold);

private:
    friend struct FileInfoCacheBitmaps;
    int _AddInfoEntry(const char* name, long length, const void* data, std::uint32_t flags);
    int _ReadInfo(int* length, void* buffer);
    // One walk along a chain of file or information entries from `at`: the offset of the
    // entry found (copied to `found`, its name to `foundName`, where to go on to `next`),
    // -1 when none matched, -9 for a broken information chain in a search.
    long WalkChain(bool infoChain, std::int32_t at, const char* name, void* found, CString& foundName,
                   std::int32_t* next);
    bool ReadAt(std::int64_t offset, void* to, std::size_t length) const;
    bool WriteAt(std::int64_t offset, const void* from, std::size_t length);
    void RefreshSize();

    static CString m_strCatalogFile;

    int m_nKind = -1;
    int m_nOpenKind = -1;  // the kind a closed catalog reopens with
    std::int64_t m_nFileSize = 0;
    bool m_bWritable = false;
    int m_hFile = -1;
    CString m_strCatalog;
    CString m_strFileName;
    CString m_strInfoName;
    _THUMBCAT_FILE_HEADER m_header{};
    _THUMBCAT_LINK m_file{};
    _THUMBINFO_LINK m_info{};
    std::int32_t m_nextFile = 0;
    std::int32_t m_nextInfo = 0;
};
