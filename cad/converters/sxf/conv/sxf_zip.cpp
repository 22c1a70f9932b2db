/*
 * Packs files into one archive and unpacks an archive into a folder, carrying file times over as
 * DOS times. Packing runs OpenZip, AddFile for each file and CloseZip; the archive grows in a
 * temporary file, and a file that fails keeps it from being committed. Unpacking runs SetZipFile,
 * ReadFileList and Expand on a temporary copy, and Expand writes only entries that match the list
 * ReadFileList filled. Each class owns its temporary file and deletes it in its destructor.
 */
#include "cad/converters/sxf/conv/sxf_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"

VT_IMPLEMENT_DYNCREATE(CCompressZip, CObject)
VT_IMPLEMENT_DYNCREATE(CExpandZip, CObject)

namespace files = platform::files;
namespace zip = platform::zip;

namespace {

// The file name and extension of a path with either separator; the dot is always there.
std::string EntryName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The dot is looked for after the folders are cut off, so one in a folder name does not count:
    // "a.b/readme" becomes "readme.".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + "." : name;
}

zip::EntryStamp StampOf(const struct stat& st) {
    std::tm local{};
    const std::time_t t = st.st_mtime;
    localtime_r(&t, &local);
    zip::EntryStamp stamp;
    // The tm fields count years from 1900 and months from 0, while the DOS date is built from the
    // full year and months from 1.
    stamp.dosDate = zip::DosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    stamp.dosTime = zip::DosTime(local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

// The entry's DOS time, taken as local time, on the file.
void SetEntryTime(const std::string& native, std::uint16_t dosDate, std::uint16_t dosTime) {
    std::tm local{};
    // DOS years count from 1980 and tm years from 1900, hence the 80. The date 0x5821 splits into
    // 44, 1 and 1, which is 1 January 2024. Seconds are stored halved, so odd ones are lost.
    local.tm_year = (dosDate >> 9) + 80;
    local.tm_mon = ((dosDate >> 5) & 15) - 1;
    local.tm_mday = dosDate & 31;
    local.tm_hour = dosTime >> 11;
    local.tm_min = (dosTime >> 5) & 63;
    local.tm_sec = (dosTime & 31) * 2;
    // Lets mktime find out whether summer time applied on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return;
    // The access time is left as it is; only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    ::utimensat(AT_FDCWD, native.c_str(), times, 0);
}

UTY_S_FILEINFO MakeFileInfo(const zip::Entry& entry) {
    UTY_S_FILEINFO info{};
    info.size = entry.header.uncompressedSize;
    info.attributes = entry.header.externalAttributes;
    const unsigned d = entry.header.dosDate, t = entry.header.dosTime;
    std::snprintf(info.date, sizeof info.date, "%04u/%02u/%02u", (d >> 9) + 1980, (d >> 5) & 15, d & 31);
    std::snprintf(info.time, sizeof info.time, "%02u:%02u:%02u", t >> 11, (t >> 5) & 63, (t & 31) * 2);
    std::memcpy(info.date2, info.date, sizeof info.date);
    std::memcpy(info.time2, info.time, sizeof info.time);
    // Separators become "\" before the cut, so "a/b/c.txt" gives the folder "a\b\" and the file
    // "c.txt". Text too long for its field is cut off, but the list and the later comparison both
    // come through here and are cut alike.
    std::string name = entry.name;
    for (char& c : name)
        if (c == '/') c = '\\';
    // The last "\" that is no trail byte of a double-byte character.
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < name.size(); i = platform::text::CharNext(name, i))
        if (name[i] == '\\') cut = i;
    const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    const std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
    std::snprintf(info.folder, sizeof info.folder, "%s", folder.c_str());
    std::snprintf(info.fileName, sizeof info.fileName, "%s", file.c_str());
    return info;
}

// Whether the list holds the record: same size and attributes, same name and folder
// regardless of letter case.
bool FindFileInfo(const std::vector<UTY_S_FILEINFO>& list, const UTY_S_FILEINFO& info) {
    // Date and time take no part, and letter case is ignored for ASCII letters only.
    for (const UTY_S_FILEINFO& known : list)
        if (known.size == info.size && known.attributes == info.attributes &&
            platform::text::CompareIgnoreAsciiCase(known.fileName, info.fileName) == 0 &&
            platform::text::CompareIgnoreAsciiCase(known.folder, info.folder) == 0)
            return true;
    return false;
}

bool IsFolderEntry(const zip::Entry& entry) {
    // 16 is the DOS directory attribute. It is compared as a whole value, so a folder with further
    // attribute bits is recognised by IsFolder alone.
    return entry.header.externalAttributes == 16 || entry.IsFolder();
}

// Makes every folder of the relative path below root, level by level, refusing a level
// that exists as anything but a real folder (a link above all): the folder made, or none.
std::optional<std::string> MakeFolders(const std::string& root, const std::string& relative) {
    std::string at = root;
    for (std::size_t start = 0; start < relative.size();) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        at += "/" + platform::text::ToUtf8(relative.substr(start, slash - start));
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it and report the folder behind
        // it.
        if (::lstat(at.c_str(), &st) != 0) {
            // Another process may make the folder between the two calls, so EEXIST is no failure;
            // the second lstat then checks what is really there.
            if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
            if (::lstat(at.c_str(), &st) != 0) return std::nullopt;
        }
        if (!S_ISDIR(st.st_mode)) return std::nullopt;
        start = slash + 1;
    }
    return at;
}

}  // namespace

const char* GetZipExt(int kind) {
    switch (kind) {
        case 0: return "sfz";
        case 1: return "p2z";
        case 2: return "zip";
        default: return "";
    }
}

// ---- CCompressZip ----

struct CCompressZip::Writer {
    zip::ArchiveWriter archive;
};

// Defined here, where Writer is complete, because destroying the owned pointer needs the whole
// type.
CCompressZip::CCompressZip() = default;

CCompressZip::~CCompressZip() {
    m_pWriter.reset();
    // The path is still set only when the archive was not committed, so an abandoned or failed one
    // leaves nothing behind.
    if (!m_strTempPath.IsEmpty()) files::DeleteFile(m_strTempPath.str());
}

int CCompressZip::OpenZip() {
    if (m_pWriter != nullptr || m_strDestFolder.IsEmpty() || m_strDestName.IsEmpty()) return 0;
    // The archive is written beside its destination and committed over it when complete.
    const std::string temp = files::CreateTempFileName(m_strDestFolder.str(), "~~FC");
    if (temp.empty()) return 0;
    m_strTempPath = temp.c_str();
    // The name comes without an extension and is changed in place: "plan" of kind 0 becomes
    // "plan.sfz". An unknown kind leaves just the dot.
    m_strDestName += CString(".") + GetZipExt(m_nKind);
    auto writer = std::make_unique<Writer>();
    if (writer->archive.Create(temp) != zip::ZipError::Ok) return 0;
    // The writer is kept only once the archive has been created, so AddFile and CloseZip refuse
    // work after a failed opening.
    m_pWriter = std::move(writer);
    m_bFailed = false;
    return 1;
}

int CCompressZip::AddFile(const char* path) {
    if (m_pWriter == nullptr || path == nullptr) return 0;
    // Type and size are asked of the open descriptor, so they belong to the very file that is read
    // even if the path is replaced meanwhile.
    const int fd = ::open(files::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        // The mark outlasts this call: CloseZip then gives 0 even when later files go in well.
        m_bFailed = true;
        return 0;
    }
    const zip::ZipError error = m_pWriter->archive.AddFile(EntryName(path), StampOf(st), fd,
                                                           static_cast<std::uint64_t>(st.st_size));
    ::close(fd);
    // A stored entry in place of a deflated one is still the file whole.
    if (error != zip::ZipError::Ok && error != zip::ZipError::DeflateFailed) {
        m_bFailed = true;
        return 0;
    }
    return 1;
}

int CCompressZip::CloseZip() {
    if (m_pWriter == nullptr) return 0;
    const zip::ZipError error = m_pWriter->archive.Finish();
    // The writer is released before the temporary file is moved to its destination.
    m_pWriter.reset();
    if (error != zip::ZipError::Ok || m_bFailed) return 0;
    // Folder and name are joined as they stand, so the folder must bring its closing separator.
    const std::string target = (m_strDestFolder + m_strDestName).str();
    if (files::CommitFile(m_strTempPath.str(), target) != files::FileError::Ok) return 0;
    // The file now belongs to the destination; with the path cleared, the destructor leaves it
    // alone.
    m_strTempPath.Empty();
    return 1;
}

int PackWorkFolder(const std::vector<CString>& list, const char* folder, const char* title, int kind) {
    CCompressZip packer;
    packer.m_strDestFolder = folder != nullptr ? folder : "";
    packer.m_strDestName = title != nullptr ? title : "";
    packer.m_nKind = kind;
    if (packer.OpenZip() == 0) return 0;
    bool all = true;
    // AddFile stands before the && so that the remaining files are still tried after a failure.
    for (const CString& file : list) all = packer.AddFile(file) != 0 && all;
    if (!all) return 0;
    return packer.CloseZip();
}

// ---- CExpandZip ----

CExpandZip::~CExpandZip() {
    RemoveZipCopy();
}

void CExpandZip::RemoveZipCopy() {
    if (!m_strZipCopy.IsEmpty()) files::DeleteFile(m_strZipCopy.str());
    m_strZipCopy.Empty();
}

int CExpandZip::SetZipFile(const char* path) {
    RemoveZipCopy();
    if (path == nullptr) return 0;
    const std::string copy = files::CreateTempFileName(qoGetTempPath().str(), "~EF");
    if (copy.empty()) return 0;
    // Noted before copying, so that a partial copy from a failed attempt is removed too.
    m_strZipCopy = copy.c_str();
    return files::CopyFile(path, copy, false) == files::FileError::Ok ? 1 : 0;
}

int CExpandZip::ReadFileList() {
    if (m_strZipCopy.IsEmpty()) return 0;
    zip::ArchiveReader archive;
    if (archive.Open(m_strZipCopy.str()) != zip::ZipError::Ok) return 0;
    // Entries are added to what the list already holds, and folders are left out.
    for (const zip::Entry& entry : archive.Entries())
        if (!IsFolderEntry(entry)) m_arrFileInfo.push_back(MakeFileInfo(entry));
    return 1;
}

// Returns 0 when done, -2 for damaged archive data and -1 for other failures; a null folder keeps
// the one set before. Files extracted before a failure stay.
int CExpandZip::Expand(const char* folder) {
    if (folder != nullptr) m_strDestFolder = folder;
    if (m_strDestFolder.IsEmpty() || m_strZipCopy.IsEmpty() || m_arrFileInfo.empty()) return -1;
    zip::ArchiveReader archive;
    if (archive.Open(m_strZipCopy.str()) != zip::ZipError::Ok) return -1;
    std::string root = files::NativePath(m_strDestFolder.str());
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (files::CreateFolders(m_strDestFolder.str()) != files::FileError::Ok && !files::FolderExists(m_strDestFolder.str()))
        return -1;
    for (const zip::Entry& entry : archive.Entries()) {
        if (IsFolderEntry(entry)) continue;
        // Nothing lands outside the folder: the name must stay below it, whichever
        // separator it uses.
        const std::optional<std::string> relative = zip::SafeRelativeName(entry.name);
        if (!relative || relative->empty()) continue;
        // An entry the caller has taken off the list is passed over.
        if (!FindFileInfo(m_arrFileInfo, MakeFileInfo(entry))) continue;
        const std::size_t slash = relative->rfind('/');
        const std::optional<std::string> parent =
            MakeFolders(root, slash == std::string::npos ? std::string() : relative->substr(0, slash));
        if (!parent) continue;
        const std::string native =
            *parent + "/" + platform::text::ToUtf8(slash == std::string::npos ? *relative : relative->substr(slash + 1));
        struct stat st {};
        // A link whose target is missing counts as existing too, so nothing is written through it.
        if (::lstat(native.c_str(), &st) == 0) continue;  // an existing file is kept
        const zip::ZipError error = archive.ExtractToFile(entry, files::JoinPath(m_strDestFolder.str(), *relative));
        if (error == zip::ZipError::BadData || error == zip::ZipError::CrcMismatch ||
            error == zip::ZipError::SizeMismatch || error == zip::ZipError::Truncated)
            return -2;
        if (error != zip::ZipError::Ok) return -1;
        // Set after extraction, since writing the file would renew its modification time.
        SetEntryTime(native, entry.header.dosDate, entry.header.dosTime);
    }
    return 0;
}
