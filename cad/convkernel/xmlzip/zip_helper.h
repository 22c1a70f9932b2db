// CZuZipHelper: the converter kernel's writer and reader of zip archives. It packs a list
// of files and folders, or the contents of one folder, into one archive, unpacks an
// archive into a folder and lists the files it wrote, and tells whether two archives hold
// the same files. The drawing interface's compress and decompress calls and the
// inspection program's zipped SXF drawings (P2Z, SFZ) come through the process-wide
// object (Instance).
//
// Archives are written as the system always wrote them (platform/zip): names in CP932
// with "\" separators, folders as entries ending in "\", version 20, local DOS times, the
// sources' Windows attributes; a file is deflated unless that does not make it shorter.
// The zip standard's CRC-32 is computed while the data stream through (zlib's table of the
// reflected polynomial 0xEDB88320).
// Any producer's archive is read through its central directory (platform/zip), with its
// sizes, method and CRC checked; an entry whose name is absolute, names a drive or climbs
// with "..", is passed over and nothing is written for it.
//
// zlib is in the process: "LibZlib.DLL" is zlib itself, bound once per object made.
// Failures are results (0) with their reasons passed to DebugAssert.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"
#include "platform/zip/zip_records.h"

// A source of an archive: the folder that holds it (with a closing separator) and the
// name under which it is stored.
struct CompressPath {
    CString folder;
    CString name;
};

class CZuZipHelper : public CObject {
public:
    CZuZipHelper();
    ~CZuZipHelper() override;
    CZuZipHelper(const CZuZipHelper&) = delete;
    CZuZipHelper& operator=(const CZuZipHelper&) = delete;

    // The process-wide object, made on the first call; deleted when the library unloads.
    static CZuZipHelper* Instance();

    CString GetZlibVersion();

    // A new archive from the full paths of files and folders (a folder with a closing
    // separator: its contents, each under the folder's name; without one: an empty entry
    // of its name). 0, with no archive, when the sources yield no entry or one cannot be
    // described, when the archive path has 260 bytes or more or names a read-only file,
    // and for more than 65535 entries or a file of 4 GiB or more. The archive is written
    // to a temporary name and renamed into place when complete.
    int DoCompress(const CStringList& sources, const char* archive);
    int DoCompress(const char* source, const char* archive);
    // The same through a temporary archive of a unique name in "ZipTemp" of the kernel's
    // temporary folder, copied to the archive path when complete and then deleted.
    int DoCompressEx(const CStringList& sources, const char* archive);
    int DoCompressEx(const char* source, const char* archive);
    // The contents of the folder, not the folder itself.
    int DoCompressFolder(const char* folder, const char* archive);
    int DoCompressFolderEx(const char* folder, const char* archive);
    // Unpacks into the folder (the archive's own folder when null), which must exist. The
    // list, when given, is emptied and receives the full path of every file written, in
    // archive order. Read-only attributes of the entries are applied to the files. An
    // entry whose name would leave the folder is passed over. A failure leaves what was
    // written before it; a file whose data fail their checks is not left behind.
    int DoDecompress(const char* archive, CStringList* list = nullptr, const char* folder = nullptr);
    // 1 when both archives unpack to the same file names with the same bytes, in the same
    // order.
    static int CompareFile(const char* a, const char* b);

    // zlib's entry points with zlib's own signatures, bound by every object made and
    // cleared when the last object goes (the stream size passed is this build's).
    static int (*zLib_compress)(Bytef*, uLongf*, const Bytef*, uLong);
    static int (*zLib_uncompress)(Bytef*, uLongf*, const Bytef*, uLong);
    static int (*zLib_deflate)(z_streamp, int);
    static int (*zLib_deflateEnd)(z_streamp);
    static int (*zLib_deflateInit_)(z_streamp, int, const char*, int);
    static int (*zLib_deflateInit2_)(z_streamp, int, int, int, int, int, const char*, int);
    static int (*zLib_inflate)(z_streamp, int);
    static int (*zLib_inflateEnd)(z_streamp);
    static int (*zLib_inflateInit2_)(z_streamp, int, const char*, int);
    static const char* (*zLib_zlibVersion)();
    static int (*zLib_inflateReset)(z_streamp);
    static int (*zLib_deflateReset)(z_streamp);

private:
    friend class CAutoDeleteZipHelper;
    friend void ZuCvUnloadZipHelper();

    static std::uint16_t GetDosDate(int year, int month, int day);
    static std::uint16_t GetDosTime(int hour, int minute, int second);
    // The last write time in local time; all zero when the path is not found.
    static platform::win::SYSTEMTIME GetFileLastWriteTime(const char* path);
    // One source described: times, size (0 for a folder), method (0 for an empty file or
    // a folder, else 8), name. 0 when its attributes cannot be read or a file cannot be
    // opened.
    static int GetZipHeader(const CompressPath& source, platform::zip::ZipHeader& header, std::uint64_t& size);
    static void GetFileHeader(const CString& path, platform::zip::ZipHeader& header, std::uint64_t& size);
    static void GetFolderHeader(const CString& path, platform::zip::ZipHeader& header);
    static void DeleteInstance();
    // Sets or clears the entry points.
    static void Bind(bool bound);

    static CZuZipHelper* s_pInstance;
};

// Deletes the process-wide object at the end of the process.
class CAutoDeleteZipHelper {
public:
    virtual ~CAutoDeleteZipHelper() { CZuZipHelper::DeleteInstance(); }
};

// A temporary file path that cleans up after itself: its folder is made when missing, a
// file already there is deleted, and the file is deleted with the object.
class CZuTempPath {
public:
    explicit CZuTempPath(const char* path);
    virtual ~CZuTempPath();
    CZuTempPath(const CZuTempPath&) = delete;
    CZuTempPath& operator=(const CZuTempPath&) = delete;
    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
};
