// The zip packer and unpacker of the zipped SXF forms, over the platform's zip reader and
// writer.
//
// CCompressZip builds an archive of files (each stored under its file name, never a
// folder) and places it at its destination by a temporary name beside it and a rename,
// so a failed pack leaves the destination as it was. CExpandZip copies an archive to the
// temporary folder, lists its entries and unpacks them into a folder: entries whose names
// would leave the folder ("..", a drive, a leading separator, with "\" or "/") or pass
// through a symbolic link are not written, existing files are kept, and the entries'
// times are set on the files written.
//
// Results: as each operation says; nothing shows a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

// One entry of an archive as CExpandZip lists it.
struct UTY_S_FILEINFO {
    char folder[261];    // "\"-separated, ending in "\"; empty at the archive's root
    char fileName[261];
    char typeName[81];   // left empty: nothing reads it
    char date[11];       // "yyyy/mm/dd"
    char time[9];        // "hh:mm:ss"
    char date2[11];
    char time2[9];
    std::uint32_t size;  // uncompressed
    std::uint32_t attributes;
};

// "sfz", "p2z", "zip" for kinds 0, 1, 2, else empty.
const char* GetZipExt(int kind);

class CCompressZip : public CObject {
    VT_DECLARE_DYNCREATE(CCompressZip)

public:
    CCompressZip();
    ~CCompressZip() override;
    CCompressZip(const CCompressZip&) = delete;
    CCompressZip& operator=(const CCompressZip&) = delete;

    // 1 when the archive is open: the destination folder and name must be set, and the
    // name gets "." and the extension of the kind.
    int OpenZip();
    // 1 when the file was packed whole; 0 when it cannot be read or the archive refused
    // it (CloseZip then places nothing).
    int AddFile(const char* path);
    // 1 when the archive was finished and moved to the destination, which it replaces.
    int CloseZip();

    CString m_strDestFolder;  // with its closing separator
    CString m_strDestName;    // the title; OpenZip adds the extension
    int m_nKind = 0;

private:
    struct Writer;
    std::unique_ptr<Writer> m_pWriter;
    CString m_strTempPath;  // the archive being written, beside the destination
    bool m_bFailed = false;
};

class CExpandZip : public CObject {
    VT_DECLARE_DYNCREATE(CExpandZip)

public:
    CExpandZip() = default;
    ~CExpandZip() override;
    CExpandZip(const CExpandZip&) = delete;
    CExpandZip& operator=(const CExpandZip&) = delete;

    // 1 when the archive was copied to the temporary folder.
    int SetZipFile(const char* path);
    // 1 when the whole central directory was read; folder entries are not listed.
    int ReadFileList();
    // 0 done; -1 nothing to do or an archive that cannot be read; -2 an entry whose data
    // are damaged (its file is not left behind). Entries written before an error stay.
    int Expand(const char* folder);
    void RemoveZipCopy();

    CString m_strDestFolder;
    std::vector<UTY_S_FILEINFO> m_arrFileInfo;

private:
    CString m_strZipCopy;
};

// Packs the files into "<folder><title>.<ext of kind>": 1 when every file was packed and
// the archive placed.
int PackWorkFolder(const std::vector<CString>& files, const char* folder, const char* title, int kind);
