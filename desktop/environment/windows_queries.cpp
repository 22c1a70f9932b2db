#include "desktop/environment/windows_queries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/common/base/kstring.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/ui/message_box.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/version.h"

namespace ashwick {
namespace {

// ERROR_FILE_NOT_FOUND: what the version query reports when no profile can be read.
constexpr int kProfileMissingError = 2;

struct ProfileState {
    std::optional<WindowsProfile> profile;
    bool loaded = false;
};

ProfileState& State() {
    static ProfileState state;
    return state;
}

using vcl::Trim;

// A decimal integer of the whole text, as the run-time library's StrToInt reads it.
std::optional<long long> StrictInt(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return v;
}

void ShowVersionFailure() {
    char text[160];
    std::snprintf(text, sizeof text, "Windowsバージョンの取得に失敗しました。\r\nErrCode:%d", kProfileMissingError);
    platform::ui::ShowMessageBox(text, "", platform::ui::MB_OK | platform::ui::MB_ICONERROR);
}

}  // namespace

std::string WindowsProfilePath() {
    if (const char* env = std::getenv("VT_WINDOWS_PROFILE"); env && *env) return env;
    std::string module = platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&WindowsProfilePath));
    const size_t slash = module.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : module.substr(0, slash + 1);
    return folder + "Ashwick/WindowsProfile.ini";
}

void ReloadWindowsProfile() {
    State().profile = platform::win::system::LoadWindowsProfile(WindowsProfilePath());
    State().loaded = true;
}

void SetWindowsProfile(std::optional<WindowsProfile> Profile) {
    State().profile = std::move(Profile);
    State().loaded = true;
}

const WindowsProfile* CurrentProfile() {
    if (!State().loaded) ReloadWindowsProfile();
    return State().profile ? &*State().profile : nullptr;
}

// ---- Windows version ----

bool GetOsVersionInfo(platform::win::RTL_OSVERSIONINFOEXW& Info) {
    std::memset(&Info, 0, sizeof Info);
    Info.dwOSVersionInfoSize = sizeof Info;
    const WindowsProfile* p = CurrentProfile();
    if (!p) return false;
    Info.dwMajorVersion = p->major;
    Info.dwMinorVersion = p->minor;
    Info.dwBuildNumber = p->build;
    Info.dwPlatformId = p->platformId;
    const std::u16string sp = platform::text::ToUtf16(p->servicePack);
    for (size_t i = 0; i < sp.size() && i < 127; ++i) Info.szCSDVersion[i] = sp[i];
    Info.wServicePackMajor = p->servicePackMajor;
    Info.wServicePackMinor = p->servicePackMinor;
    Info.wProductType = p->productType;
    return true;
}

namespace {

bool VersionOrMessage(platform::win::RTL_OSVERSIONINFOEXW& info) {
    if (GetOsVersionInfo(info)) return true;
    ShowVersionFailure();
    return false;
}

}  // namespace

bool IsOsVersionAtLeast(std::uint32_t Major, std::uint32_t Minor, std::uint32_t MinBuild, bool Workstation) {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!VersionOrMessage(info)) return false;
    if ((info.wProductType == platform::win::VER_NT_WORKSTATION) != Workstation) return false;
    if (info.dwMajorVersion != Major ? info.dwMajorVersion < Major : info.dwMinorVersion < Minor) return false;
    return MinBuild == 0 || info.dwBuildNumber >= MinBuild;
}

bool IsOsVersionExactly(std::uint32_t Major, std::uint32_t Minor, bool Workstation) {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!VersionOrMessage(info)) return false;
    return (info.wProductType == platform::win::VER_NT_WORKSTATION) == Workstation && info.dwMajorVersion == Major &&
           info.dwMinorVersion == Minor;
}

bool IsWorkstationVistaOrLater() { return IsOsVersionAtLeast(6, 0, 0, true); }
bool IsWorkstation7OrLater() { return IsOsVersionAtLeast(6, 1, 0, true); }
bool IsWorkstation8OrLater() { return IsOsVersionAtLeast(6, 2, 0, true); }
bool IsWorkstation10OrLater() { return IsOsVersionAtLeast(10, 0, 0, true); }
bool IsServer2003OrLater() { return IsOsVersionAtLeast(5, 2, 0, false); }
bool IsWindowsVista() { return IsOsVersionExactly(6, 0, true); }

bool IsNtXpOrLater() {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!VersionOrMessage(info)) return false;
    return info.dwPlatformId == 2 &&
           ((info.dwMajorVersion == 5 && info.dwMinorVersion >= 1) || info.dwMajorVersion > 5);
}

bool Is64BitWindows() {
    const WindowsProfile* p = CurrentProfile();
    return p && p->Is64Bit();
}

int GetOsCode() {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!GetOsVersionInfo(info)) return -1;
    const bool workstation = info.wProductType == platform::win::VER_NT_WORKSTATION;
    const std::uint32_t major = info.dwMajorVersion, minor = info.dwMinorVersion;
    if (major <= 4) return 4;
    if (major == 5) {
        if (minor == 0) return 5;
        if (minor == 1) return 6;
        if (minor == 2) return CurrentProfile()->serverR2 ? 12 : 7;
        return -1;
    }
    if (major == 6) {
        switch (minor) {
        case 0: return workstation ? 8 : 10;
        case 1: return workstation ? 9 : 11;
        case 2: return workstation ? 13 : 14;
        case 3: return workstation ? 15 : 16;
        default: return -1;
        }
    }
    if (major >= 10) return workstation ? 17 : 18;
    return -1;
}

std::string OsNameOfCode(int Code) {
    static const char* const kNames[] = {
        "Windows 95",          "Windows 98",          "Windows 98 SE",         "Windows Me",
        "Windows NT",          "Windows 2000",        "Windows XP",            "Windows Server 2003",
        "Windows Vista",       "Windows 7",           "Windows Server 2008",   "Windows Server 2008 R2",
        "Windows Server 2003 R2", "Windows 8",        "Windows Server 2012",   "Windows 8.1",
        "Windows Server 2012 R2", "Windows 10",       "Windows Server 2016"};
    if (Code < 0 || Code >= static_cast<int>(std::size(kNames))) return {};
    return kNames[Code];
}

std::string GetOsName() { return OsNameOfCode(GetOsCode()); }

bool IsServerOs() {
    switch (GetOsCode()) {
    case 5: case 7: case 10: case 11: case 12: case 14: case 16: case 18: return true;
    default: return false;
    }
}

std::string EditionName(std::uint32_t ProductType, std::uint32_t Major, std::uint32_t Minor) {
    // Columns: Windows 10 and later, 8 and 8.1, 7 and older.
    struct Row {
        std::uint32_t types[2];
        const char* names[3];
    };
    static const Row kRows[] = {
        {{1, 28}, {"", "", "Ultimate Edition"}},
        {{2, 5}, {"", "", "Home Basic Edition"}},
        {{3, 26}, {"", "", "Home Premium Edition"}},
        {{4, 27}, {"Enterprise", "Enterprise", "Enterprise Edition"}},
        {{72, 72}, {"Enterprise", "Enterprise", ""}},
        {{6, 16}, {"Business", "", "Business Edition"}},
        {{7, 7}, {"Standard", "Standard", "Server Standard Edition (full installation)"}},
        {{8, 8}, {"Datacenter", "Datacenter", "Server Datacenter Edition (full installation)"}},
        {{9, 9}, {"", "", "Small Business Server"}},
        {{10, 10}, {"", "", "Server Enterprise Edition (full installation)"}},
        {{11, 11}, {"", "", "Starter Edition"}},
        {{12, 12}, {"", "", "Server Datacenter Edition (core installation)"}},
        {{13, 13}, {"", "", "Server Standard Edition (core installation)"}},
        {{14, 14}, {"", "", "Server Enterprise Edition (core installation)"}},
        {{15, 15}, {"", "", "Server Enterprise Edition for Itanium-based Systems"}},
        {{17, 17}, {"", "", "Web Server Edition"}},
        {{18, 18}, {"", "", "Cluster Server Edition"}},
        {{19, 19}, {"", "", "Home Server Edition"}},
        {{20, 20}, {"", "", "Storage Server Express Edition"}},
        {{21, 21}, {"", "", "Storage Server Standard Edition"}},
        {{22, 22}, {"", "", "Storage Server Workgroup Edition"}},
        {{23, 23}, {"", "", "Storage Server Enterprise Edition"}},
        {{24, 24}, {"", "", "Server for Small Business Edition"}},
        {{25, 25}, {"", "", "Small Business Server Premium Edition"}},
        {{33, 33}, {"Foundation", "Foundation", ""}},
        {{48, 49}, {"Pro", "Pro", "Professional Edition"}},
        {{59, 59}, {"Essential", "Essential", ""}},
        {{98, 101}, {"Home", "", ""}},
        {{104, 104}, {"Mobile", "", ""}},
        {{121, 122}, {"Education", "", ""}},
        {{133, 133}, {"Mobile Enterprise", "", ""}},
    };
    const int column = Major >= 10 ? 0 : (Major == 6 && (Minor == 2 || Minor == 3)) ? 1 : 2;
    for (const Row& row : kRows)
        if (row.types[0] == ProductType || row.types[1] == ProductType) return row.names[column];
    return {};
}

std::string GetOsEditionName() {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!VersionOrMessage(info)) return {};
    const WindowsProfile* p = CurrentProfile();
    // GetProductInfo fails on the systems before 6.0 and answers nothing without a type.
    if (info.dwMajorVersion < 6 || p->productInfo == 0) return {};
    return EditionName(p->productInfo, info.dwMajorVersion, info.dwMinorVersion);
}

int GetServicePackMajor() {
    platform::win::RTL_OSVERSIONINFOEXW info;
    if (!GetOsVersionInfo(info)) return 0;
    return info.wServicePackMajor;
}

// ---- Other system calls ----

bool WindowClassExists(const std::string& ClassName) {
    const WindowsProfile* p = CurrentProfile();
    return p && p->windowClasses.count(ClassName) > 0;
}

int MsiQueryProductState(const std::string& ProductCode) {
    const WindowsProfile* p = CurrentProfile();
    if (!p) return -1;
    auto it = p->msiProducts.find(platform::text::ToUpperAscii(ProductCode));
    return it == p->msiProducts.end() ? -1 : it->second;
}

bool GetBinaryType(const std::string& Path, int& Bits) {
    Bits = 0;
    const WindowsProfile* p = CurrentProfile();
    if (!p || !platform::files::FileExists(Path)) return false;
    const auto* info = p->FileInfo(Path);
    if (!info || (info->binaryBits != 32 && info->binaryBits != 64)) return false;
    Bits = info->binaryBits;
    return true;
}

std::string GetWindowsDirectory() { return CurrentProfile() ? CurrentProfile()->windowsFolder : std::string(); }
std::string GetSystemDirectory() { return CurrentProfile() ? CurrentProfile()->systemFolder : std::string(); }
std::string GetProgramFilesFolder() { return CurrentProfile() ? CurrentProfile()->programFiles : std::string(); }
std::string GetCommonProgramFilesFolder() {
    return CurrentProfile() ? CurrentProfile()->commonProgramFiles : std::string();
}

// ---- Registry ----

bool TRegistryEx::Open(const std::string& Key, RegistryView ViewToOpen) {
    std::string path;
    if (!Key.empty() && Key[0] == '\\') {
        path = Key.substr(1);
    } else if (open_ && !currentPath_.empty()) {
        path = currentPath_ + "\\" + Key;
    } else {
        path = Key;
    }
    const WindowsProfile* p = CurrentProfile();
    if (!p || !p->KeyExists(RootKey, path, ViewToOpen)) return false;
    currentPath_ = path;
    openView_ = ViewToOpen;
    open_ = true;
    return true;
}

bool TRegistryEx::OpenKeyView(const std::string& Key, bool Is64) {
    return Open(Key, Is64 ? RegistryView::View64 : RegistryView::View32);
}

bool TRegistryEx::OpenKeyReadOnly(const std::string& Key) { return Open(Key, View); }

void TRegistryEx::CloseKey() {
    open_ = false;
    currentPath_.clear();
}

bool TRegistryEx::ValueExists(const std::string& Name) const {
    const WindowsProfile* p = CurrentProfile();
    return open_ && p && p->QueryValue(RootKey, currentPath_, Name, openView_).has_value();
}

std::string TRegistryEx::ReadString(const std::string& Name) const {
    const WindowsProfile* p = CurrentProfile();
    if (!open_ || !p) return {};
    const auto v = p->QueryValue(RootKey, currentPath_, Name, openView_);
    if (!v) return {};
    if (v->isInteger) throw ERegistryException("Invalid data type for '" + Name + "'");
    return v->text;
}

std::int32_t TRegistryEx::ReadInteger(const std::string& Name) const {
    const WindowsProfile* p = CurrentProfile();
    const auto v = open_ && p ? p->QueryValue(RootKey, currentPath_, Name, openView_) : std::nullopt;
    if (!v || !v->isInteger) throw ERegistryException("Invalid data type for '" + Name + "'");
    return static_cast<std::int32_t>(v->number);
}

bool TRegistryEx::KeyExists(const std::string& Key) const {
    const WindowsProfile* p = CurrentProfile();
    return p && p->KeyExists(RootKey, Key, View);
}

std::optional<std::string> ReadRegString(RegistryRoot Root, const std::string& Key, const std::string& Name) {
    TRegistryEx reg(Root);
    if (!reg.OpenKeyReadOnly(Key) || !reg.ValueExists(Name)) return std::nullopt;
    try {
        return reg.ReadString(Name);
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> ReadRegInteger(RegistryRoot Root, const std::string& Key, const std::string& Name) {
    TRegistryEx reg(Root);
    if (!reg.OpenKeyReadOnly(Key) || !reg.ValueExists(Name)) return std::nullopt;
    try {
        return reg.ReadInteger(Name);
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

// ---- Files and version texts ----

bool GetFileVersion(const std::string& Path, TFileVersion& Version) {
    Version = {};
    if (!platform::files::FileExists(Path)) return false;
    const WindowsProfile* p = CurrentProfile();
    if (const auto* info = p ? p->FileInfo(Path) : nullptr; info && info->hasVersion) {
        Version = {info->version[0], info->version[1], info->version[2], info->version[3]};
        return true;
    }
    // Our own libraries carry their version in their files.
    namespace res = platform::win::resources;
    const auto size = res::GetFileVersionInfoSize(Path);
    if (size == 0) return true;
    std::vector<char> block(size);
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (res::GetFileVersionInfo(Path, size, block.data()) && res::VerQueryValue(block.data(), "\\", &value, &length) &&
        length >= sizeof(res::VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const res::VS_FIXEDFILEINFO*>(value);
        Version = {fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                   fixed->dwFileVersionLS & 0xFFFF};
    }
    return true;
}

int CompareFileVersion(const std::string& Path, std::uint32_t Major, std::uint32_t Minor, std::uint32_t Build,
                       std::uint32_t Revision) {
    TFileVersion v;
    if (!GetFileVersion(Path, v)) return -1;
    const std::uint32_t mine[4] = {v.Major, v.Minor, v.Build, v.Revision};
    const std::uint32_t given[4] = {Major, Minor, Build, Revision};
    for (int i = 0; i < 4; ++i)
        if (mine[i] != given[i]) return mine[i] < given[i] ? 0 : 2;
    return 1;
}

int CompareDottedVersion(const std::string& A, const std::string& B) {
    std::string a = A, b = B;
    for (;;) {
        const size_t da = a.find('.'), db = b.find('.');
        std::string headA = a.substr(0, da), headB = b.substr(0, db);
        a = da == std::string::npos ? std::string() : a.substr(da + 1);
        b = db == std::string::npos ? std::string() : b.substr(db + 1);
        if (headA.empty()) headA = "0";
        if (headB.empty()) headB = "0";
        const auto na = StrictInt(headA), nb = StrictInt(headB);
        if (!na || !nb) return -1;
        if (*na != *nb) return *na > *nb ? 0 : 2;
        if (a.empty() && b.empty()) return 1;
    }
}

std::vector<std::string> SplitVersion(const std::string& Text, int Count) {
    std::vector<std::string> parts;
    std::string rest = Text;
    bool done = false;
    for (int i = 0; i <= Count; ++i) {
        if (done) {
            parts.emplace_back();
            continue;
        }
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            parts.push_back(Trim(rest));
            done = true;
        } else {
            parts.push_back(Trim(rest.substr(0, dot)));
            rest = rest.substr(dot + 1);
        }
    }
    return parts;
}

void SplitList(vcl::TStrings& List, const std::string& Text, bool Clear) {
    if (Clear) List.Clear();
    std::string rest = Text;
    while (!Trim(rest).empty()) {
        const size_t semi = rest.find(';');
        List.Add(rest.substr(0, semi));
        rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    }
}

std::vector<std::string> SplitNames(const std::string& Text) {
    vcl::TStringList list;
    SplitList(list, Text, true);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    return names;
}

std::string FilterCodesInOrder(const std::string& Order, const std::string& Text) {
    std::string out;
    for (char c : Order)
        if (Text.find(c) != std::string::npos) out += c;
    return out;
}

}  // namespace ashwick
