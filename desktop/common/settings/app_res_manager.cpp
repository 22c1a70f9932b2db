/*
 * Answers questions about a program's title, version, date and pictures from a settings tree,
 * falling back to the program file itself for version and date. The constructor settles the
 * resource folder and a first guess of the product line; LoadFromExePath then sets ExeFile, loads
 * the tree and may correct both. The getters depend on that state, so they follow a load.
 * GetImageFile also unpacks pictures and records them for the destructor to delete. The version
 * functions at the end keep no state and read a file's version record.
 */
#include "desktop/common/settings/app_res_manager.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "desktop/common/base/encoded_files.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/project/koj_data.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"
#include "platform/win/resources/version.h"

namespace {

namespace files = platform::files;

constexpr char kTreeFolder[] = "Menu/Res/Dat/";
constexpr char kImageFolder[] = "Menu/Res/Img/";
constexpr char kMenuFolder[] = "Menu/Dat/";

std::string DefaultResourceFolder() {
    const std::string root = GetKojData().RootFolder;
    return root.empty() ? platform::win::process::ExecutableFolder() : root;
}

std::string FileDate(const std::string& File) {
    vcl::TDateTime written = 0;
    if (!GetFileTimes(File, nullptr, nullptr, &written)) return {};
    return vcl::FormatDateTime("yyyy/mm/dd", written);
}

}  // namespace

TAppResManager::TAppResManager(std::string AResourceFolder)
    : ResourceFolder(files::IncludeTrailingSeparator(
          AResourceFolder.empty() ? DefaultResourceFolder() : AResourceFolder)) {
    // ResourceFolder is already set by the initializer list, which both of these lookups need.
    // Without menu data the line starts as 0 and is decided in LoadFromExePath.
    MenuDataPresent = FileExistsEx(ResourceFolder + kMenuFolder + kMenuDataFileName);
    ProductLine = MenuDataPresent && IsSecondProductLine(ResourceFolder + kMenuFolder) ? 1 : 0;
}

TAppResManager::~TAppResManager() {
    for (const std::string& file : TempFiles) ForceDeleteFile(file);
    // The folder name is empty until GetImageFile first needs to unpack, so a manager that
    // unpacked nothing has no folder to delete.
    if (!unpackFolder_.empty()) DeleteFolderTree(unpackFolder_);
}

bool TAppResManager::LoadFromExePath(const std::string& File) {
    const std::string folder = vcl::ExtractFilePath(File);
    bool folderGiven = false;
    if (!folder.empty()) {
        ExeFile = File;
        // Without a resource tree beside the program, ExeFile still takes the full path but
        // ResourceFolder stays as it was.
        if (DirectoryExistsEx(files::IncludeTrailingSeparator(folder) + kTreeFolder)) {
            ResourceFolder = files::IncludeTrailingSeparator(folder);
            folderGiven = true;
        }
    } else {
        ExeFile = ResourceFolder + File;
    }
    // Programs here have no ".exe"; one is added only when no file of the bare name exists.
    if (vcl::ExtractFileExt(ExeFile).empty() && !FileExistsEx(ExeFile)) ExeFile += ".exe";

    // The tree is named after the program: "Foo.exe" leads to "Foo.tin". The name comes from File,
    // so the ".exe" that may have been added to ExeFile does not matter.
    const std::string tree =
        ResourceFolder + kTreeFolder + vcl::ChangeFileExt(vcl::ExtractFileName(File), ".tin");
    // Emptied before the existence check, so that a failed load never leaves the previous
    // program's entries behind.
    Lines.Clear();
    TExtList::Clear();
    SetModified(false);
    if (!FileExistsEx(tree)) return false;
    try {
        LoadFromFile(tree, 2);
    } catch (...) {
        // A load that broke off may have filled part of the tree; the caller gets an empty one
        // instead.
        Lines.Clear();
        TExtList::Clear();
        SetModified(false);
        return false;
    }
    // Menu data found by the constructor decides the line, unless the folder was just replaced.
    // Otherwise the packed background named under "Images\ZU" tells: if its ".dat" exists the line
    // is 0, else 1.
    if (folderGiven || !MenuDataPresent) {
        const std::string background = ReadString("Images\\ZU", "BG", "");
        ProductLine =
            FileExistsEx(ResourceFolder + kImageFolder + vcl::ChangeFileExt(background, ".dat"))
                ? 0
                : 1;
    }
    return true;
}

std::string TAppResManager::GetDisplayVersion() {
    const std::string shown = ReadString("Version", "DispVersion", "");
    // "HIDDEN" ends the search with an empty text; it does not fall through to the other version
    // sources.
    if (!shown.empty()) return vcl::UpperCase(shown) == "HIDDEN" ? std::string() : shown;
    const std::string version = ReadLineString("Version", "Version");
    return version.empty() ? GetFileProductVersion(ExeFile) : version;
}

std::string TAppResManager::GetTitle() {
    return ReadLineString("Title", "Title");
}

std::string TAppResManager::GetVersionDate() {
    const std::string date = ReadLineString("Version", "Date");
    if (!date.empty() || !FileExistsEx(ExeFile)) return date;
    return FileDate(ExeFile);
}

// Prefers the subsection, the reverse of ResolveLineSection, and chooses whole lists: once
// "Images\ZU" has a single line, keys found only in "Images" are not seen.
vcl::TStrings* TAppResManager::GetLineSection(const std::string& Section) {
    vcl::TStrings* line = GetSection(Section + Separator + LineSuffix());
    return line->GetCount() > 0 ? line : GetSection(Section);
}

std::string TAppResManager::ResolveLineSection(const std::string& Section,
                                               const std::string& Name) {
    // Decides by the presence of the name, not its value, so an entry in the plain section wins
    // over the product line's even when its text is empty.
    if (GetSection(Section)->IndexOfName(Name) >= 0) return Section;
    return Section + Separator + LineSuffix();
}

std::string TAppResManager::ReadLineString(const std::string& Section, const std::string& Name,
                                           const std::string& Default) {
    return ReadString(ResolveLineSection(Section, Name), Name, Default);
}

// Builds on the folder of ExeFile, while GetImageFile uses ResourceFolder; the two can differ.
// Nothing is unpacked or checked for existence here.
std::string TAppResManager::GetImagePath(const std::string& Name) {
    const std::string value = GetStringsValueSafe(GetLineSection("Images"), Name);
    if (vcl::Trim(value).empty()) return {};
    return files::IncludeTrailingSeparator(vcl::ExtractFilePath(ExeFile)) + kImageFolder + value;
}

std::string TAppResManager::GetImageFile(const std::string& Name) {
    const std::string value = GetStringsValueSafe(GetLineSection("Images"), Name);
    if (value.empty()) return {};
    // A picture lying unpacked among the resources is used in place and not recorded, so the
    // destructor does not delete it.
    std::string path = ResourceFolder + kImageFolder + value;
    if (!FileExistsEx(path)) {
        // The packed picture is unpacked into a cache folder of this manager alone: the
        // folder goes with the manager, and other programs of the family unpack theirs.
        static std::atomic<int> managers{0};
        // Chosen once per manager and then kept. Process 1234 gets a folder ending in "1234-1/"
        // for its first manager that unpacks and "1234-2/" for the next, so none deletes another's
        // pictures.
        if (unpackFolder_.empty())
            unpackFolder_ = files::UserCacheFolder() + "Corlatt/Img/" + std::to_string(getpid()) +
                            "-" + std::to_string(++managers) + "/";
        path = unpackFolder_ + vcl::ExtractFileName(value);
        // A picture unpacked earlier is reused. For the value "top.bmp" the packed source is
        // "top.dat", while the unpacked file keeps the name "top.bmp".
        if (!FileExistsEx(path) && ForceDirectoriesEx(unpackFolder_))
            DecodeFileTo(ResourceFolder + kImageFolder + vcl::ChangeFileExt(value, ".dat"), path);
        bool known = false;
        // Repeated requests for a picture give the same path, which is listed once. It is listed
        // even if unpacking failed.
        for (const std::string& file : TempFiles) known = known || file == path;
        if (!known) TempFiles.push_back(path);
    }
    return path;
}

TAppResManager& GetAppResManager() {
    // Built without a folder argument, so the root comes from the current project data at the
    // moment of the first call; later changes there do not move it.
    static const std::unique_ptr<TAppResManager> manager = std::make_unique<TAppResManager>();
    return *manager;
}

bool ReadVersionStrings(const std::string& File, std::uint32_t KeyMask, std::string* Outputs,
                        int Count) {
    namespace res = platform::win::resources;
    // The position in this array is the bit number in KeyMask, so the order is part of the
    // interface.
    static constexpr std::array<const char*, 12> kKeys = {
        "ProductName",     "ProductVersion",   "FileVersion",  "CompanyName",
        "Comments",        "FileDescription",  "InternalName", "LegalCopyright",
        "LegalTrademarks", "OriginalFilename", "PrivateBuild", "SpecialBuild"};
    for (int i = 0; i < Count; ++i) Outputs[i].clear();
    const platform::win::DWORD size = res::GetFileVersionInfoSize(File);
    if (size == 0) return true;
    std::vector<char> block(size);
    if (!res::GetFileVersionInfo(File, size, block.data())) return false;
    const void* value = nullptr;
    std::uint32_t length = 0;
    // At least four bytes are needed, because that many are copied out below. Only the first
    // language and code page pair is used.
    if (!res::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) ||
        value == nullptr || length < 4)
        return false;
    platform::win::DWORD translation = 0;
    std::memcpy(&translation, value, sizeof translation);
    // The low half is the language, the high half the code page: 0x04B00409 gives 0409 and 04b0,
    // and so the block name "040904b0".
    const unsigned language = translation & 0xFFFF, codePage = translation >> 16;
    int out = 0;
    for (size_t bit = 0; bit < kKeys.size() && out < Count; ++bit) {
        if (!(KeyMask & (1u << bit))) continue;
        char query[64];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%4.4x%4.4x\\%s", language, codePage,
                      kKeys[bit]);
        if (res::VerQueryValue(block.data(), query, &value, &length) && value != nullptr)
            Outputs[out].assign(static_cast<const char*>(value), length);
        // Counts selected keys, not found ones, so a missing key does not shift the rest. With
        // mask 5, Outputs[0] is "ProductName" and Outputs[1] is "FileVersion" even if the first is
        // absent.
        ++out;
    }
    return true;
}

std::string GetFileProductVersion(const std::string& File) {
    std::string version;
    // Mask 2 is bit 1, "ProductVersion"; as the only bit set it lands in the first output.
    return ReadVersionStrings(File, 2, &version, 1) ? version : std::string();
}
