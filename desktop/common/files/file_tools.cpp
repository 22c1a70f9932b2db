#include "desktop/common/files/file_tools.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "desktop/common/files/file_list.h"
#include "desktop/common/system/win_sys.h"
#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"
#include "platform/win/resources/version.h"

namespace files = platform::files;

namespace {

constexpr std::uint32_t kAnyFile = files::kAttrAnyFile;
constexpr std::uint32_t kOfflineAttribute = 0x1000;

void Sleep100() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The reserved ".tmp" files of CreateTempFileName, deleted at the latest at program end.
struct TempPlaceholders {
    std::vector<std::string> names;
    ~TempPlaceholders() {
        for (const std::string& name : names)
            if (files::FileExists(name)) files::DeleteFile(name);
    }
};
TempPlaceholders& Placeholders() {
    static TempPlaceholders placeholders;
    return placeholders;
}

std::string ChangeExtension(const std::string& path, const std::string& extension) {
    const files::PathParts parts = files::SplitPath(path);
    return parts.folder + parts.name + extension;
}

}  // namespace

// ---- Paths, existence and folders ----

bool FileExistsEx(const std::string& Path) {
    const std::string path = Path;
    if (path.empty()) return false;
    if (files::FileExists(path)) return true;
    const std::uint32_t attributes = files::GetFileAttributes(path);
    return attributes != files::kInvalidAttributes && !(attributes & files::kAttrFolder);
}

bool DirectoryExistsEx(const std::string& Path) {
    const std::string path = Path;
    return !path.empty() && files::FolderExists(path);
}

bool ForceDirectoriesEx(const std::string& Path) {
    const std::string path = Path;
    return !path.empty() && files::CreateFolders(path) == files::FileError::Ok;
}

bool CreateFolderIfMissing(const std::string& Folder, bool RelativeToProgram) {
    const std::string path = RelativeToProgram ? GetExeDir() + Folder : Folder;
    if (FileExistsEx(path) || DirectoryExistsEx(path)) return true;
    return files::CreateFolder(path) == files::FileError::Ok;
}

std::string GetExeDir() {
    return platform::win::process::ExecutableFolder();
}

std::string GetTempDir() {
    return files::PrivateTempFolder();
}

std::string ExtractDriveRoot(const std::string& Path) {
    if (files::HasDriveLetter(Path)) return Path.substr(0, 2);
    if (files::IsNetworkName(Path)) {
        // "\\server\share": up to the separator after the share, or the whole path.
        const size_t end = files::AnalysePath(Path).driveEnd;
        return end == 0 ? Path : Path.substr(0, end);
    }
    if (!Path.empty() && IsSeparator(Path[0])) return files::MountRoot(Path);
    return {};
}

files::DriveKind DriveKindOf(const std::string& Path) {
    const std::string root = ExtractDriveRoot(Path);
    if (root.empty()) return files::DriveKind::NoRootDir;
    return files::GetDriveKind(files::IncludeTrailingSeparator(root));
}

bool IsRemovableDrive(const std::string& Path) {
    return DriveKindOf(Path) == files::DriveKind::Removable;
}

void ClearReadOnly(const std::string& Path) {
    const std::string path = Path;
    const std::uint32_t attributes = files::GetFileAttributes(path);
    if (attributes != files::kInvalidAttributes && (attributes & files::kAttrReadOnly))
        files::SetFileAttributes(path, attributes & ~files::kAttrReadOnly);
}

bool ForceDeleteFile(const std::string& Path) {
    if (!FileExistsEx(Path)) return true;
    ClearReadOnly(Path);
    return files::DeleteFile(Path) == files::FileError::Ok;
}

bool CopyFileOverwrite(const std::string& Source, const std::string& Target) {
    return CopyFileOverwrite(Source, Target, files::CopyOptions{});
}

bool CopyFileOverwrite(const std::string& Source, const std::string& Target,
                       const files::CopyOptions& Options) {
    files::FileError error = files::CopyFile(Source, Target, false, Options);
    if (error == files::FileError::AccessDenied) {
        ForceDeleteFile(Target);
        error = files::CopyFile(Source, Target, false, Options);
    }
    return error == files::FileError::Ok;
}

bool DeleteFolderTree(const std::string& Folder) {
    if (!DirectoryExistsEx(Folder)) return true;
    const std::string folder = files::ExcludeTrailingSeparator(Folder);
    ClearReadOnly(folder);
    bool ok = DeleteFilesByMask(folder + "/*.*", kAnyFile);
    TFileList folders;
    folders.Search(folder + "/*.*", files::kAttrFolder);
    for (int i = folders.GetCount() - 1; i >= 0; --i)
        ok = DeleteFolderTree(folders.GetFullName(i)) && ok;
    return files::RemoveFolder(folder) == files::FileError::Ok && ok;
}

bool DeleteFilesByMask(const std::string& Mask, std::uint32_t Attributes) {
    TFileList list;
    list.Search(Mask, Attributes);
    return list.DeleteFiles();
}

bool CanWriteToFolder(const std::string& Folder) {
    const std::string folder = files::IncludeTrailingSeparator(Folder);
    int n = 0;
    while (DirectoryExistsEx(folder + "Test(" + std::to_string(n) + ")")) ++n;
    const std::string scratch = folder + "Test(" + std::to_string(n) + ")";
    const std::string file = scratch + "/Test.txt";
    try {
        if (!ForceDirectoriesWait(scratch, 20)) throw vcl::EInOutError("cannot create", 0);
        vcl::TStringList lines;
        lines.SaveToFile(file);
        lines.Add("");
        lines.SaveToFile(file);
        bool result = true;
        if (FileExistsEx(file)) result = DeleteFileWait(file, 20);
        if (DirectoryExistsEx(scratch)) result = DeleteFolderWait(scratch, 20);
        return result;
    } catch (...) {
        DeleteFolderTree(scratch);
        return false;
    }
}

std::string MakeUniqueName(const std::string& Path) {
    std::string path = Path;
    const bool trailing = files::HasTrailingSeparator(path);
    if (trailing) path.pop_back();

    std::string name = path;
    std::string extension;
    const files::PathParts parts = files::SplitPath(path);
    const std::string upperExtension = platform::text::ToUpperAscii(parts.extension);
    const bool hasLeadByte = std::any_of(upperExtension.begin(), upperExtension.end(),
                                         [](char c) { return platform::text::IsLeadByte(c); });
    if (!parts.extension.empty() && upperExtension.size() <= 5 && !hasLeadByte) {
        name = path.substr(0, path.size() - parts.extension.size());
        extension = upperExtension;
    }
    const std::string tail = trailing ? "/" : "";
    if (!FileExistsEx(name + extension) && !DirectoryExistsEx(name + extension)) return Path;

    const std::string baseName = files::SplitPath(name + ".").name;
    std::vector<files::FindData> hits;
    files::FindFiles(name + " (*)" + extension, kAnyFile, hits);
    int highest = 0;
    const std::string head = baseName + " (";
    const std::string foot = ")" + extension;
    for (const files::FindData& hit : hits) {
        if (hit.name.size() < head.size() + foot.size()) continue;
        const std::string middle =
            hit.name.substr(head.size(), hit.name.size() - head.size() - foot.size());
        highest = std::max(highest, vcl::StrToIntDef(middle, 0));
    }
    const int number = highest >= 2 ? highest + 1 : 2;
    return name + " (" + std::to_string(number) + ")" + extension + tail;
}

// ---- Waiting variants ----

bool WaitFolderExists(const std::string& Folder, int Count) {
    for (int i = 0;; ++i) {
        if (DirectoryExistsEx(Folder)) return true;
        if (i >= Count) return false;
        Sleep100();
    }
}

bool WaitFolderGone(const std::string& Folder, int Count) {
    for (int i = 0;; ++i) {
        if (!DirectoryExistsEx(Folder)) return true;
        if (i >= Count) return false;
        Sleep100();
    }
}

bool ForceDirectoriesWait(const std::string& Folder, int Count) {
    try {
        return ForceDirectoriesEx(Folder) && WaitFolderExists(Folder, Count);
    } catch (...) {
        return false;
    }
}

bool DeleteFolderWait(const std::string& Folder, int Count) {
    try {
        return DeleteFolderTree(Folder) && WaitFolderGone(Folder, Count);
    } catch (...) {
        return false;
    }
}

bool DeleteFileWait(const std::string& FileName, int Count) {
    try {
        if (!ForceDeleteFile(FileName)) return false;
        for (int i = 0;; ++i) {
            if (!FileExistsEx(FileName)) return true;
            if (i >= Count) return false;
            Sleep100();
        }
    } catch (...) {
        return false;
    }
}

// ---- Temporary files ----

std::string CreateTempFileName(const std::string& Prefix, const std::string& Extension) {
    std::vector<std::string>& remembered = Placeholders().names;
    for (int i = static_cast<int>(remembered.size()) - 1; i >= 0; --i) {
        std::vector<files::FindData> hits;
        files::FindFiles(ChangeExtension(remembered[i], ".*"), kAnyFile, hits);
        if (hits.size() == 1) {
            files::DeleteFile(remembered[i]);
            remembered.erase(remembered.begin() + i);
        }
    }

    const std::string prefix =
        Prefix.empty() ? files::SplitPath(platform::win::process::ExecutablePath()).name : Prefix;
    std::string extension = Extension.empty() ? ".tmp" : Extension;
    if (extension[0] != '.') extension = "." + extension;

    std::string result;
    for (int attempt = 0; attempt < 256; ++attempt) {
        const std::string reserved = files::CreateTempFileName(GetTempDir(), prefix);
        if (reserved.empty()) return result;
        result = ChangeExtension(reserved, extension);
        if (platform::text::ToLowerAscii(extension) == ".tmp") return result;
        remembered.push_back(reserved);
        // A name held for a temporary file: it need not reach the disk, nor be written
        // beside and renamed.
        files::CopyOptions scratch;
        scratch.durable = false;
        scratch.inPlace = true;
        if (files::CopyFile(reserved, result, true, scratch) == files::FileError::Ok) return result;
    }
    return result;
}

std::string CopyToTempFile(const std::string& FileName) {
    const std::string temp = CreateTempFileName("", files::SplitPath(FileName).extension);
    if (temp.empty()) return {};
    if (!CopyFileOverwrite(FileName, temp)) {
        ForceDeleteFile(temp);
        return {};
    }
    return temp;
}

bool CopyToTempIfRemovable(std::string& Path) {
    if (!IsRemovableDrive(Path)) return false;
    std::string copy = CopyToTempFile(Path);
    if (copy.empty()) return false;  // the caller keeps the file where it is
    Path = std::move(copy);
    return true;
}

// ---- Sizes, times and streams ----

std::int64_t GetDiskFreeSize(const std::string& Path) {
    std::string path = Path;
    if (path.size() == 1 && std::isalpha(static_cast<unsigned char>(path[0])))
        path = std::string(1, static_cast<char>(std::toupper(path[0]))) + ":\\";
    if (path.empty()) return -1;
    const std::string native = path;
    if (native.empty()) return -1;
    const std::optional<files::DiskSpace> space = files::GetDiskSpace(native);
    return space ? static_cast<std::int64_t>(space->totalFree) : -1;
}

std::uint32_t GetFileSize32(const std::string& FileName) {
    return static_cast<std::uint32_t>(GetFileSize64(FileName));
}

std::int64_t GetFileSize64(const std::string& FileName) {
    if (!FileExistsEx(FileName)) return 0;
    return static_cast<std::int64_t>(files::GetFileSize(FileName).value_or(0));
}

std::string FormatByteSize(double Size) {
    if (Size < 1024) return vcl::Format("%0.0n ﾊﾞｲﾄ", Size);
    if (Size < 1048576) return vcl::Format("%0.1n KB", Size / 1024);
    if (Size < 1073741824) return vcl::Format("%0.1n MB", Size / 1048576);
    return vcl::Format("%0.2n GB", Size / 1073741824);
}

bool GetFileTimes(const std::string& FileName, vcl::TDateTime* CreationTime,
                  vcl::TDateTime* LastAccessTime, vcl::TDateTime* LastWriteTime) {
    const std::string native = files::NativePath(FileName);
    if (native.empty() || !FileExistsEx(FileName) || ::access(native.c_str(), R_OK) != 0)
        return false;
    const std::optional<files::FileTimes> times = files::GetFileTimes(FileName);
    if (!times) return false;
    if (CreationTime) *CreationTime = files::FileTimeToDateTime(times->creation);
    if (LastAccessTime) *LastAccessTime = files::FileTimeToDateTime(times->lastAccess);
    if (LastWriteTime) *LastWriteTime = files::FileTimeToDateTime(times->lastWrite);
    return true;
}

bool SetFileTimes(const std::string& FileName, const vcl::TDateTime* /*CreationTime*/,
                  const vcl::TDateTime* LastAccessTime, const vcl::TDateTime* LastWriteTime) {
    const std::string native = files::NativePath(FileName);
    if (native.empty() || !FileExistsEx(FileName) || ::access(native.c_str(), W_OK) != 0)
        return false;
    platform::win::FILETIME access{}, write{};
    if (LastAccessTime) access = files::DateTimeToFileTime(*LastAccessTime);
    if (LastWriteTime) write = files::DateTimeToFileTime(*LastWriteTime);
    return files::SetFileTimes(FileName, LastAccessTime ? &access : nullptr,
                               LastWriteTime ? &write : nullptr) == files::FileError::Ok;
}

vcl::TDateTime FileTimeToDateTime(platform::win::FILETIME Time) {
    return files::FileTimeToDateTime(Time);
}

platform::win::FILETIME DateTimeToFileTime(vcl::TDateTime Time) {
    return files::DateTimeToFileTime(Time);
}

int CompareDateTimeSec(vcl::TDateTime A, vcl::TDateTime B) {
    return vcl::CompareText(vcl::FormatDateTime("yyyymmddhhmmss", A),
                            vcl::FormatDateTime("yyyymmddhhmmss", B));
}

std::string GetVersionInfoString(const std::string& FileName, const std::string& Key) {
    namespace res = platform::win::resources;
    const platform::win::DWORD size = res::GetFileVersionInfoSize(FileName);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!res::GetFileVersionInfo(FileName, size, block.data())) return {};
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (!res::VerQueryValue(block.data(), "\\StringFileInfo\\041103A4\\" + Key, &value, &length) ||
        value == nullptr)
        return {};
    return std::string(static_cast<const char*>(value), length);
}

void LoadFileToStream(const std::string& FileName, vcl::TMemoryStream& Stream) {
    vcl::TFileStream file(FileName, vcl::fmOpenRead | vcl::fmShareDenyNone);
    Stream.SetSize(0);
    char buffer[61440];
    for (;;) {
        const std::int64_t n = file.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        Stream.WriteBuffer(buffer, n);
    }
    Stream.SetPosition(0);
}

int ShowSaveFailed(const std::string& FileName) {
    ForceDeleteFile(FileName);
    platform::ui::Message message;
    message.type = platform::ui::MessageType::Warning;
    message.buttons = platform::ui::kOk;
    message.text = "'" + FileName + "' は保存できませんでした。" + "\r\n\r\n" +
                   ExtractDriveRoot(FileName) +
                   " ドライブがいっぱいでないか、ライトプロテクトされていないか、" + "\r\n" +
                   "ファイル名が長すぎないか、またはファイルが使用中でないか確認してください。";
    return platform::ui::ShowMessage(message);
}

// ---- Cloud folders ----

bool IsInOneDriveFolder(const std::string& Path) {
    namespace registry = platform::win::registry;
    if (!IsWindows8OrLater()) return false;
    std::optional<std::string> folder;
    try {
        folder = registry::ReadString(registry::Hive::CurrentUser,
                                      "Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive",
                                      "UserFolder");
    } catch (const registry::RegistryError&) {
        return false;
    }
    if (!folder || folder->empty()) return false;
    return platform::text::ToUpperAscii(Path).find(platform::text::ToUpperAscii(*folder)) !=
           std::string::npos;
}

bool IsOfflineFolder(const std::string& Path) {
    const std::uint32_t attributes = files::GetFileAttributes(Path);
    return attributes != files::kInvalidAttributes && (attributes & files::kAttrFolder) &&
           (attributes & kOfflineAttribute);
}

TCloudFolderState GetCloudFolderState(const std::string& Path) {
    return IsInOneDriveFolder(Path) || IsOfflineFolder(Path) ? TCloudFolderState::Cloud
                                                             : TCloudFolderState::None;
}

bool NoCloudFolderState(TCloudFolderState State) {
    return State == TCloudFolderState::None;
}

bool IsCloudPlaceholder(const std::string& /*Path*/) {
    // Only a Windows reparse point with the placeholder tag 0x80000015 is one; links and
    // every other Linux entry are plain entries.
    return false;
}
