/*
 * Packs files and folders into zip archives, unpacks them and compares two archives by content.
 * Packing expands the sources into folder and name pairs, describes each pair, and only then
 * writes entries to a temporary file that is committed over the target. The Ex variants build that
 * archive in the temp folder first and copy it to the target. Comparison unpacks both archives
 * into scratch folders and walks the two lists of files in step. The class-wide zlib entry points
 * are set while at least one helper object exists, the shared instance included.
 */
#include "cad/convkernel/xmlzip/zip_helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/win/system/user_session.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"

namespace files = platform::files;
namespace zip = platform::zip;

// These stay null until the first helper object is constructed and become null again when the last
// one goes. A call through them needs a live object or a null test, as in GetZlibVersion.
int (*CZuZipHelper::zLib_compress)(Bytef*, uLongf*, const Bytef*, uLong) = nullptr;
int (*CZuZipHelper::zLib_uncompress)(Bytef*, uLongf*, const Bytef*, uLong) = nullptr;
int (*CZuZipHelper::zLib_deflate)(z_streamp, int) = nullptr;
int (*CZuZipHelper::zLib_deflateEnd)(z_streamp) = nullptr;
int (*CZuZipHelper::zLib_deflateInit_)(z_streamp, int, const char*, int) = nullptr;
int (*CZuZipHelper::zLib_deflateInit2_)(z_streamp, int, int, int, int, int, const char*, int) = nullptr;
int (*CZuZipHelper::zLib_inflate)(z_streamp, int) = nullptr;
int (*CZuZipHelper::zLib_inflateEnd)(z_streamp) = nullptr;
int (*CZuZipHelper::zLib_inflateInit2_)(z_streamp, int, const char*, int) = nullptr;
const char* (*CZuZipHelper::zLib_zlibVersion)() = nullptr;
int (*CZuZipHelper::zLib_inflateReset)(z_streamp) = nullptr;
int (*CZuZipHelper::zLib_deflateReset)(z_streamp) = nullptr;

// Made on the first Instance() call and counted in `bindings` like any other object, so while it
// exists the entry points stay set.
CZuZipHelper* CZuZipHelper::s_pInstance = nullptr;

namespace {

// The objects holding the binding. The original cleared the class-wide entry points when
// any object went, so the process-wide object called null after a CompareFile.
int bindings = 0;

CAutoDeleteZipHelper autoDeleteZipHelper;

// Stored names use "\" whatever separator the path used.
CString StoredName(const char* name) {
    std::string stored = files::NormalizeSeparators(name);
    // Covers whatever the normalising leaves: "data/a.txt" is stored as "data\a.txt".
    for (char& c : stored)
        if (c == '/') c = '\\';
    return CString(stored.c_str());
}

// A path in the separator kind of the folder it lies in.
CString InSeparatorOf(const char* folder, const std::string& path) {
    std::string out = path;
    // Only a folder written with "\" needs the change; for any other folder the path is returned
    // as it came. With folder "C:\out\", "C:/out/a.txt" becomes "C:\out\a.txt".
    if (ZuPathSeparatorOf(folder) == '\\')
        for (char& c : out)
            if (c == '/') c = '\\';
    return CString(out.c_str());
}

// A unique name for a temporary archive: process, counter and random bits.
CString UniqueTempArchive() {
    static std::atomic<unsigned> counter{0};
    static std::mt19937 random{std::random_device{}()};
    CString name;
    // The temp path is joined without a separator, so it has to end in one already. The first call
    // in process 1234 with random bits 0xab ends in "ZipTemp/ZipCompTemp-1234-0-000000ab.zip".
    name.Format("%sZipTemp/ZipCompTemp-%d-%u-%08x.zip", qoGetTempPath().GetString(), static_cast<int>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned>(random()));
    return name;
}

// The archive written to a temporary file beside its path and committed into place when
// complete; `fill` writes it and returns 1 on success.
template <class Fill>
int WriteArchiveThroughTemp(const char* archive, Fill fill) {
    // The process id keeps two processes that write the same archive apart: "out.zip" in process
    // 1234 is built as "out.zip.1234.ziptmp".
    const std::string temp = std::string(archive) + "." + std::to_string(::getpid()) + ".ziptmp";
    int result = fill(temp.c_str());
    // A 0 from `fill` skips the commit, so whatever stood at the archive path before stays there.
    // A failed commit turns a good result into 0.
    if (result && files::CommitFile(temp, archive) != files::FileError::Ok) {
        DebugAssert(0, "CZuZipHelper::DoCompress() 書庫の書き込みに失敗");
        result = 0;
    }
    files::DeleteFile(temp);
    return result;
}

}  // namespace

// Sets or clears all the entry points together, so finding one of them set means the others are
// too. The counting is left to the constructor and destructor.
void CZuZipHelper::Bind(bool bound) {
    // "LibZlib.DLL" is zlib in the process: every entry point is there.
    zLib_compress = bound ? ::compress : nullptr;
    zLib_uncompress = bound ? ::uncompress : nullptr;
    zLib_deflate = bound ? ::deflate : nullptr;
    zLib_deflateEnd = bound ? ::deflateEnd : nullptr;
    zLib_deflateInit_ = bound ? ::deflateInit_ : nullptr;
    zLib_deflateInit2_ = bound ? ::deflateInit2_ : nullptr;
    zLib_inflate = bound ? ::inflate : nullptr;
    zLib_inflateEnd = bound ? ::inflateEnd : nullptr;
    zLib_inflateInit2_ = bound ? ::inflateInit2_ : nullptr;
    zLib_zlibVersion = bound ? ::zlibVersion : nullptr;
    zLib_inflateReset = bound ? ::inflateReset : nullptr;
    zLib_deflateReset = bound ? ::deflateReset : nullptr;
}

CZuZipHelper::CZuZipHelper() {
    // Binding again while other objects exist only writes the same addresses, so the count need
    // not be looked at first.
    Bind(true);
    ++bindings;
}

CZuZipHelper::~CZuZipHelper() {
    // With two objects alive the first to go takes the count from 2 to 1 and leaves the entry
    // points alone; the second takes it to 0 and clears them.
    if (--bindings == 0) Bind(false);
}

CZuZipHelper* CZuZipHelper::Instance() {
    if (s_pInstance == nullptr) s_pInstance = new CZuZipHelper;
    return s_pInstance;
}

void CZuZipHelper::DeleteInstance() {
    delete s_pInstance;
    // Without this reset Instance() would hand out the deleted object. With it, the next call
    // makes a new one and a second DeleteInstance() does nothing.
    s_pInstance = nullptr;
}

void ZuCvUnloadZipHelper() {
    CZuZipHelper::DeleteInstance();
}

CString CZuZipHelper::GetZlibVersion() {
    // With no helper object alive the entry point is null and the answer is an empty string.
    return zLib_zlibVersion != nullptr ? CString(zLib_zlibVersion()) : CString();
}

std::uint16_t CZuZipHelper::GetDosDate(int year, int month, int day) {
    return zip::DosDate(year, month, day);
}

std::uint16_t CZuZipHelper::GetDosTime(int hour, int minute, int second) {
    return zip::DosTime(hour, minute, second);
}

platform::win::SYSTEMTIME CZuZipHelper::GetFileLastWriteTime(const char* path) {
    platform::win::SYSTEMTIME time{};
    CQoPathString(path).GetSystemTime(1, &time, 1);
    return time;
}

// Overwrites the method the caller preset, because a folder has no data to deflate. The name
// length is left to GetZipHeader.
void CZuZipHelper::GetFolderHeader(const CString& path, zip::ZipHeader& header) {
    const platform::win::SYSTEMTIME t = GetFileLastWriteTime(path);
    header.dosDate = GetDosDate(t.wYear, t.wMonth, t.wDay);
    header.dosTime = GetDosTime(t.wHour, t.wMinute, t.wSecond);
    header.uncompressedSize = 0;
    header.method = zip::kMethodStored;
}

// Hands the size back in 64 bits as well, since the header field keeps only the low 32; DoCompress
// checks the limit on the full value. The method changes only for an empty file, so the caller
// must preset it for the rest.
void CZuZipHelper::GetFileHeader(const CString& path, zip::ZipHeader& header, std::uint64_t& size) {
    const platform::win::SYSTEMTIME t = GetFileLastWriteTime(path);
    header.dosDate = GetDosDate(t.wYear, t.wMonth, t.wDay);
    header.dosTime = GetDosTime(t.wHour, t.wMinute, t.wSecond);
    size = files::GetFileSize(path.GetString()).value_or(0);
    header.uncompressedSize = static_cast<std::uint32_t>(size);
    if (size == 0) header.method = zip::kMethodStored;
}

// Returns 0 when both parts are empty, the path has no attributes or a file cannot be opened. The
// folder part must end in a separator, as the two parts are simply joined.
int CZuZipHelper::GetZipHeader(const CompressPath& source, zip::ZipHeader& header, std::uint64_t& size) {
    if (source.folder.IsEmpty() && source.name.IsEmpty()) return 0;
    const CString path = source.folder + source.name;
    const std::uint32_t attributes = files::GetFileAttributes(path.GetString());
    if (attributes == files::kInvalidAttributes) return 0;
    size = 0;
    if (attributes & files::kAttrFolder) {
        GetFolderHeader(path, header);
    } else {
        // Opened and closed again just to prove the file readable. DoCompress does this for each
        // source before writing, so an unreadable one ends the call before any archive is begun.
        const int fd = ::open(files::NativePath(path.GetString()).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0;
        ::close(fd);
        GetFileHeader(path, header, size);
    }
    // The length field has 16 bits. Clamping makes a name of 70000 characters give 65535, where a
    // plain cast would wrap round to 4464.
    header.nameLength = static_cast<std::uint16_t>(std::min(source.name.GetLength(), 0xFFFF));
    return 1;
}

int CZuZipHelper::DoCompress(const CStringList& sources, const char* archive) {
    // The limit of 260 counts the terminating null, so a path of 259 characters is the longest
    // accepted.
    if (archive == nullptr || std::strlen(archive) >= 260 || CZuFileTools::IsReadOnlyFile(archive)) return 0;
    std::vector<CompressPath> paths;
    for (POSITION p = sources.GetHeadPosition(); p != nullptr;) {
        const CString source = sources.GetNext(p);
        const CQoPathString path(source);
        if (path.IsFolderString()) {
            CStringList relative;
            // A folder that yields nothing is passed over and the other sources go on; the call
            // fails for it only if no path is left at the end.
            if (CZuFileTools::FindRelativeFolderFile(source, &relative) <= 0) continue;
            // Dropping the last character, the separator, lets the folder's own name be split off.
            // "C:/work/data/" gives parent "C:/work/" and name "data", so a file in it is stored
            // as "data\a.txt".
            const CQoPathString folder(source.Left(source.GetLength() - 1));
            const CString parent = folder.GetDir(1);
            const CString own = folder.GetFname(1);
            for (POSITION r = relative.GetHeadPosition(); r != nullptr;)
                paths.push_back({parent, StoredName(own + "\\" + relative.GetNext(r))});
        } else {
            paths.push_back({path.GetDir(1), path.GetFname(1)});
        }
    }
    if (paths.empty() || paths.size() > zip::kMaxEntries) return 0;
    struct Described {
        zip::ZipHeader header;
        std::uint64_t size = 0;
        std::uint32_t attributes = 0;
    };
    std::vector<Described> described(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Described& d = described[i];
        // A preset that GetZipHeader turns into stored for folders and empty files.
        d.header.method = zip::kMethodDeflated;
        if (!GetZipHeader(paths[i], d.header, d.size) || d.size >= zip::kMaxSize) return 0;
        d.attributes = files::GetFileAttributes((paths[i].folder + paths[i].name).GetString());
    }

    return WriteArchiveThroughTemp(archive, [&](const char* temp) {
        // Local to the lambda, so the writer is destroyed before the temporary file is committed
        // or deleted.
        zip::ArchiveWriter writer;
        if (writer.Create(temp) != zip::ZipError::Ok) return 0;
        int result = 1;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Described& d = described[i];
            const zip::EntryStamp stamp{d.header.dosTime, d.header.dosDate, d.attributes};
            zip::ZipError error;
            // Size 0 stands for folders as well as empty files; neither has data to read, so
            // nothing is opened.
            if (d.size == 0) {
                error = writer.AddEmpty(paths[i].name.GetString(), stamp);
            } else {
                const CString path = paths[i].folder + paths[i].name;
                const int fd = ::open(files::NativePath(path.GetString()).c_str(), O_RDONLY | O_CLOEXEC);
                error = fd < 0 ? zip::ZipError::CannotOpen
                               : writer.AddFile(paths[i].name.GetString(), stamp, fd, d.size);
                if (fd >= 0) ::close(fd);
            }
            if (error == zip::ZipError::DeflateFailed) {
                DebugAssert(0, "CZuZipHelper::DoCompress() Deflate失敗！！");
                result = 0;  // the entry was stored; the archive is still completed
            } else if (error != zip::ZipError::Ok) {
                DebugAssert(0, CString("CZuZipHelper::DoCompress() ") + zip::ZipErrorMessage(error).c_str());
                return 0;
            }
        }
        // Must succeed before the commit: a failure here returns 0 and the temporary file is
        // discarded.
        if (writer.Finish() != zip::ZipError::Ok) return 0;
        return result;
    });
}

int CZuZipHelper::DoCompress(const char* source, const char* archive) {
    CStringList sources;
    sources.AddTail(source != nullptr ? source : "");
    return DoCompress(sources, archive);
}

namespace {

// Runs `compress` on a temporary archive and touches the target only after it succeeds. `temp`
// removes its file on every return, so it has to stay in scope until the copy is done. `message`
// is reported for a failed copy alone.
template <class Compress>
int ThroughTempArchive(const char* archive, const char* message, Compress compress) {
    if (archive == nullptr) return 0;
    // A name of this process's own: the fixed "ZipCompTemp.zip" clashed between
    // processes packing at the same time.
    const CZuTempPath temp(UniqueTempArchive());
    if (!compress(temp.GetPath().GetString())) return 0;
    if (files::CopyFile(temp.GetPath().GetString(), archive, false) != files::FileError::Ok) {
        DebugAssert(0, message);
        return 0;
    }
    return 1;
}

}  // namespace

// DoCompress sees the temporary path here, so its length and read-only tests apply to that path
// and not to `archive`.
int CZuZipHelper::DoCompressEx(const CStringList& sources, const char* archive) {
    return ThroughTempArchive(archive, "CZuZipHelper::DoCompressEx() Tempから元ファイルへのコピー失敗",
                              [&](const char* temp) { return DoCompress(sources, temp); });
}

int CZuZipHelper::DoCompressEx(const char* source, const char* archive) {
    CStringList sources;
    sources.AddTail(source != nullptr ? source : "");
    return DoCompressEx(sources, archive);
}

// The items found in the folder become the sources, not the folder itself. A file directly in
// "C:/data" is therefore stored as "a.txt", while DoCompress given "C:/data/" stores "data\a.txt".
// A folder with no matches returns 0.
int CZuZipHelper::DoCompressFolder(const char* folder, const char* archive) {
    if (folder == nullptr) return 0;
    const CString root = ZuIncludeSeparator(folder);
    CZuFileList list;
    if (list.FindFiles(root + "*", 0x11, 1) == 0) return 0;
    CStringList sources;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) sources.AddTail(list.GetAtFullNext(p));
    return DoCompress(sources, archive);
}

int CZuZipHelper::DoCompressFolderEx(const char* folder, const char* archive) {
    return ThroughTempArchive(archive, "CZuZipHelper::DoCompressFolderEx() Tempから元ファイルへのコピー失敗",
                              [&](const char* temp) { return DoCompressFolder(folder, temp); });
}

// A null `folder` unpacks beside the archive, and the output folder must already exist. `list` may
// be null; otherwise it receives the written paths in unpacking order, and after a failure it can
// still hold those written before it.
int CZuZipHelper::DoDecompress(const char* archive, CStringList* list, const char* folder) {
    if (archive == nullptr) return 0;
    zip::ArchiveReader reader;
    const zip::ZipError opened = reader.Open(archive);
    if (opened == zip::ZipError::CannotOpen) return 0;
    const CString out = ZuIncludeSeparator(folder != nullptr ? CString(folder) : CQoPathString(archive).GetDir(1));
    if (!files::FolderExists(out.GetString())) {
        DebugAssert(0, "CZuZipHelper::DoDecompress() 出力フォルダが存在しない！");
        return 0;
    }
    // Cleared only after the earlier checks, so a call that fails in them leaves the caller's list
    // as it was.
    if (list != nullptr) list->RemoveAll();
    // An end record that would begin at byte 76 or earlier is not looked for.
    if (opened != zip::ZipError::Ok || reader.ArchiveSize() <= 98) {
        DebugAssert(0, "CZuZipHelper::DoDecompress() 終了ディレクトリヘッダが見つからない！");
        // For NotAnArchive the message above says it all; other errors add their own text.
        if (opened != zip::ZipError::Ok && opened != zip::ZipError::NotAnArchive)
            DebugAssert(0, zip::ZipErrorMessage(opened).c_str());
        return 0;
    }
    const zip::UnpackResult result =
        zip::Unpack(reader, out.GetString(), [&](const zip::Entry& entry, const std::string& path) {
            const CString written = InSeparatorOf(out, path);
            if (list != nullptr) list->AddTail(written);
            // Windows' read-only bit is added, never removed; hidden follows the name here.
            const std::uint32_t attributes = entry.header.externalAttributes;
            if (attributes != 0 && (attributes & files::kAttrReadOnly))
                files::SetFileAttributes(written.GetString(), files::kAttrReadOnly);
        },
                   /*skipUnsafeNames=*/true);
    if (result.error == zip::ZipError::Ok) return 1;
    CString message;
    message.Format("CZuZipHelper::DoDecompress() %s：%s", zip::ZipErrorMessage(result.error).c_str(),
                   result.failedName.c_str());
    DebugAssert(0, message);
    return 0;
}

// Returns 1 only if both archives unpack, give equally many paths and match pair by pair. Order
// counts: the same files packed in another order compare as different.
int CZuZipHelper::CompareFile(const char* a, const char* b) {
    const CString base = qoGetTempPath() + "ZipTemp/";
    CString lhs;
    CString rhs;
    // Read once for both folders, which "Lhs" and "Rhs" keep apart; the process id separates
    // processes that start at the same tick.
    const unsigned long tick = platform::win::GetTickCount();
    lhs.Format("%sDecompLhs%lu-%d/", base.GetString(), tick, static_cast<int>(::getpid()));
    rhs.Format("%sDecompRhs%lu-%d/", base.GetString(), tick, static_cast<int>(::getpid()));
    files::CreateFolders(lhs.GetString());
    files::CreateFolders(rhs.GetString());
    int same = 0;
    {
        CZuZipHelper helper;
        CStringList left;
        CStringList right;
        if (helper.DoDecompress(a, &left, lhs) && helper.DoDecompress(b, &right, rhs) &&
            left.GetCount() == right.GetCount()) {
            same = 1;
            // Testing `p` alone is enough because the counts were found equal. The first
            // difference ends the walk.
            for (POSITION p = left.GetHeadPosition(), q = right.GetHeadPosition(); p != nullptr && same;) {
                const CString l = left.GetNext(p);
                const CString r = right.GetNext(q);
                // Names with their extensions, letter case counting.
                same = std::strcmp(CQoPathString(l).GetFname(1), CQoPathString(r).GetFname(1)) == 0 &&
                               CZuFileTools::CompareFile(l, r)
                           ? 1
                           : 0;
            }
        }
    }
    // Reached after failures as well, since they only leave `same` at 0, so neither scratch folder
    // stays behind.
    CZuFileTools::DeleteFolder(lhs);
    CZuFileTools::DeleteFolder(rhs);
    return same;
}

// ---- CZuTempPath ----

CZuTempPath::CZuTempPath(const char* path) : m_path(path != nullptr ? path : "") {
    // Readies the path without creating the file: the folder is made if there is one, and a
    // leftover file of that name is removed.
    const CString folder = CQoPathString(m_path).GetDir(1);
    if (!folder.IsEmpty()) files::CreateFolders(folder.GetString());
    if (files::FileExists(m_path.GetString())) files::DeleteFile(m_path.GetString());
}

CZuTempPath::~CZuTempPath() {
    // The object owns whatever file stands at its path when it goes, so a result worth keeping
    // must be copied out before then. An object built from null has an empty path and deletes
    // nothing.
    if (!m_path.IsEmpty()) files::DeleteFile(m_path.GetString());
}
