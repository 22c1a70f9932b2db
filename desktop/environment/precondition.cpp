#include "desktop/environment/precondition.h"

#include <bit>
#include <cstdio>
#include <vector>

#include "desktop/common/base/kstring.h"
#include "desktop/common/graphics/ext_math.h"
#include "desktop/environment/ashwick_config.h"
#include "desktop/environment/windows_queries.h"
#include "desktop/environment/zu3d_view.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/sync/named_mutex.h"

namespace ashwick {
namespace {

T_Precondition::Probe& CurrentProbe() {
    static T_Precondition::Probe probe = &ProbeOpenGL;
    return probe;
}

using vcl::Trim;

// The first "system32" of the path, letter case ignored, replaced by another name.
std::string ReplaceSystem32(const std::string& path, const std::string& by) {
    const std::string upper = platform::text::ToUpperAscii(path);
    const size_t at = upper.find("SYSTEM32");
    if (at == std::string::npos) return path;
    return path.substr(0, at) + by + path.substr(at + 8);
}

bool MutexExists(const std::string& name) {
    auto* handle = platform::win::sync::OpenMutexA(name);
    if (!handle) return false;
    platform::win::sync::CloseHandle(handle);
    return true;
}

// The folder of a file path without the trailing separator.
std::string FolderOf(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < path.size();) {
        const size_t n = platform::text::CharLength(path, i);
        if (n == 1 && (path[i] == '\\' || path[i] == '/')) cut = i;
        i += n ? n : 1;
    }
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The sub-folders of a folder that fit the mask, without "." and "..".
std::vector<std::string> SubFolders(const std::string& folder, const std::string& mask) {
    std::vector<platform::files::FindData> found;
    std::vector<std::string> names;
    if (platform::files::FindFiles(folder + mask, platform::files::kAttrFolder, found) != platform::files::FileError::Ok)
        return names;
    for (const auto& f : found)
        if ((f.attributes & platform::files::kAttrFolder) && f.name != "." && f.name != "..") names.push_back(f.name);
    return names;
}

// Every sub-folder fitting the mask names a version of at least 11 behind its prefix.
bool AllAtLeast11(const std::string& folder, const std::string& mask, size_t prefix) {
    if (!platform::files::FolderExists(folder)) return true;
    for (const std::string& name : SubFolders(folder, mask)) {
        const double number = name.size() > prefix ? static_cast<double>(ParseLeadingFloat(name.substr(prefix))) : 0.0;
        if (CompareDbl(2, number, 11.0) < 0) return false;
    }
    return true;
}

// A .NET version record from its setup key: counts only with "Install" = 1.
bool ReadDotNetRecord(const std::string& key, const std::string& defaultVersion, T_Version_Info& record) {
    record = {};
    TRegistryEx reg(RegistryRoot::LocalMachine);
    if (!reg.OpenKeyReadOnly(key)) return false;
    try {
        if (!reg.ValueExists("Install") || reg.ReadInteger("Install") != 1) return false;
        std::string version = reg.ValueExists("Version") ? reg.ReadString("Version") : defaultVersion;
        std::int32_t* parts[4] = {&record.Major, &record.Minor, &record.Build, &record.Revision};
        for (int i = 0; i < 4; ++i) {
            const size_t dot = version.find('.');
            const std::string part = version.substr(0, dot);
            version = dot == std::string::npos ? std::string() : version.substr(dot + 1);
            try {
                size_t used = 0;
                const std::string t = Trim(part);
                const int v = std::stoi(t, &used, 10);
                *parts[i] = used == t.size() ? v : 0;
            } catch (...) {
                *parts[i] = 0;
            }
        }
        if (reg.ValueExists("SP")) record.ServicePack = reg.ReadInteger("SP");
        return true;
    } catch (const ERegistryException&) {
        record = {};
        return false;
    }
}

void ReadFirstDotNet(const std::vector<std::pair<const char*, const char*>>& keys, T_Version_Info& record) {
    for (const auto& [key, version] : keys)
        if (ReadDotNetRecord(key, version, record)) return;
    record = {};
}

}  // namespace

std::string ExcelDisplayName(std::int32_t Code) {
    switch (Code) {
    case 0: return "インストールされていません";
    case 10032: return "Excel 2002";
    case 11032: return "Excel 2003";
    case 12032: return "Excel 2007";
    case 14032: return "Excel 2010（32ビット版）";
    case 14064: return "Excel 2010（64ビット版）";
    case 15032: return "Excel 2013（32ビット版）";
    case 15064: return "Excel 2013（64ビット版）";
    case 16032: return "Excel 2016 または 2019（32ビット版）";
    case 16064: return "Excel 2016 または 2019（64ビット版）";
    default: return "不明";
    }
}

std::uint32_t ExcelVersionBit(int Version) {
    switch (Version) {
    case 7: return 1u << 2;
    case 8: return 1u << 3;
    case 9: return 1u << 4;
    case 10: return 1u << 5;
    case 11: return 1u << 6;
    case 12: return 1u << 7;
    case 14: return 1u << 8;
    case 15: return 1u << 9;
    case 16: return 1u << 10;
    default: return 0;
    }
}

T_Precondition::Probe T_Precondition::SetProbe(Probe P) {
    Probe old = CurrentProbe();
    CurrentProbe() = P ? P : &ProbeOpenGL;
    return old;
}

T_Precondition::T_Precondition() { Refresh(); }

void T_Precondition::Refresh() {
    info_ = {};
    SurveyOs();
    SurveyInstaller();
    SurveyExcel();
    SurveyDotNet();
    SurveyOpenGl();
}

void T_Precondition::SurveyOs() {
    T_OS_Info& os = info_.OS;
    os.WindowsFolder = GetWindowsDirectory();
    os.SystemFolder = GetSystemDirectory();
    const bool wide = Is64BitWindows();
    os.System32Folder = wide ? ReplaceSystem32(os.SystemFolder, "SysWOW64") : os.SystemFolder;
    os.SysNativeFolder = wide ? ReplaceSystem32(os.SystemFolder, "Sysnative") : std::string();
    os.ProgramFiles = GetProgramFilesFolder();
    os.CommonProgramFiles = GetCommonProgramFilesFolder();
}

void T_Precondition::SurveyInstaller() {
    T_WI_Info& wi = info_.WI;
    auto take = [&](const std::string& path) {
        TFileVersion v;
        if (!platform::files::FileExists(path) || !GetFileVersion(path, v)) return false;
        wi.Path = path;
        wi.Version.Major = static_cast<std::int32_t>(v.Major);
        wi.Version.Minor = static_cast<std::int32_t>(v.Minor);
        wi.Version.Build = static_cast<std::int32_t>(v.Build);
        wi.Version.Revision = static_cast<std::int32_t>(v.Revision);
        return true;
    };
    const auto location =
        ReadRegString(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer",
                      "InstallerLocation");
    if (location && take(*location + "msiexec.exe")) return;
    if (!info_.OS.SystemFolder.empty()) take(info_.OS.SystemFolder + "\\" + "msiexec.exe");
}

void T_Precondition::SurveyExcel() {
    T_Excel_Info& excel = info_.Excel;
    excel = {};
    const bool wide = Is64BitWindows();
    // The automation server's program.
    TRegistryEx classes(RegistryRoot::ClassesRoot);
    std::string classId;
    try {
        if (classes.OpenKeyView("Excel.Application\\CLSID", false)) classId = classes.ReadString("");
        std::string command;
        if (!classId.empty()) {
            const std::string server = "\\CLSID\\" + classId + "\\LocalServer32";
            if (classes.OpenKeyView(server, false)) command = classes.ReadString("");
            if (command.empty() && wide && classes.OpenKeyView(server, true)) command = classes.ReadString("");
        }
        std::string path;
        const size_t slash = command.find('/');
        if (slash != std::string::npos) path = Trim(command.substr(0, slash));
        if (!path.empty() && path[0] == '"') {
            // Between the command line's first two quotes, blanks before the first allowed.
            const size_t first = command.find('"');
            const size_t second = command.find('"', first + 1);
            path = second == std::string::npos ? command.substr(first + 1)
                                               : command.substr(first + 1, second - first - 1);
        }
        if (!path.empty() && platform::files::FileExists(path)) {
            // A program without a version still names the folder; its code stays 0.
            TFileVersion v;
            excel.Folder = FolderOf(path);
            excel.Code = GetFileVersion(path, v) ? static_cast<std::int32_t>(v.Major) * 1000 : 0;
        }
    } catch (const ERegistryException&) {
        // A value of another type: no automation server.
    }
    // The install roots of every version, in the default view and, for the versions
    // that come in 64 bits, in the 64-bit view.
    auto installRoots = [&](const std::vector<int>& versions, std::optional<bool> view64) {
        for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
            for (int v : versions) {
                char key[80];
                std::snprintf(key, sizeof key, "Software\\Microsoft\\Office\\%.1f\\Excel\\InstallRoot",
                              static_cast<double>(v));
                TRegistryEx reg(root);
                const bool opened = view64 ? reg.OpenKeyView(key, *view64) : reg.OpenKeyReadOnly(key);
                if (!opened || !reg.ValueExists("Path")) continue;
                try {
                    const std::string program = reg.ReadString("Path") + "EXCEL.EXE";
                    TFileVersion fv;
                    if (platform::files::FileExists(program) && GetFileVersion(program, fv) &&
                        fv.Major == static_cast<std::uint32_t>(v))
                        excel.Versions |= ExcelVersionBit(v);
                } catch (const ERegistryException&) {
                }
            }
        }
    };
    installRoots({7, 8, 9, 10, 11, 12, 14, 15, 16}, std::nullopt);
    if (wide) installRoots({14, 15, 16}, true);
    if (excel.Code > 0) {
        int bits = 0;
        if (GetBinaryType(excel.Folder + "\\" + "EXCEL.EXE", bits))
            excel.Code += bits;
        else
            excel.Code = 99;
    }
    if (excel.Code > 0 && excel.Code < 10032) excel.Code = 99;
    excel.Name = ExcelDisplayName(excel.Code);
}

void T_Precondition::SurveyDotNet() {
    T_DNFW_Info& net = info_.DNFW;
    net.Folder = info_.OS.WindowsFolder + "\\Microsoft.NET\\FrameWork";
    const char* kNdp = "Software\\Microsoft\\NET Framework Setup\\NDP\\";
    const std::string ndp = kNdp;
    const std::string v35 = ndp + "v3.5", v30 = ndp + "v3.0", v20 = ndp + "v2.0.50727";
    ReadFirstDotNet({{v35.c_str(), "3.5.0.0"}, {v30.c_str(), "3.0.0.0"}, {v20.c_str(), "2.0.0.0"}}, net.FG);
    const std::string l35 = v35 + "\\1041", l30 = v30 + "\\Setup\\1041", l20 = v20 + "\\1041";
    ReadFirstDotNet({{l35.c_str(), "3.5.0.0"}, {l30.c_str(), "3.0.0.0"}, {l20.c_str(), "2.0.0.0"}}, net.FGL);
    const std::string full = ndp + "v4\\Full", fullJa = full + "\\1041";
    ReadFirstDotNet({{full.c_str(), "4.0.0.0"}}, net.SG);
    ReadFirstDotNet({{fullJa.c_str(), "4.0.0.0"}}, net.SGL);
}

void T_Precondition::SurveyOpenGl() {
    info_.OpenGlMajor = info_.OpenGlMinor = 0;
    for (auto& spare : info_.OpenGlSpare) spare = 0;
    int major = 0, minor = 0;
    CurrentProbe()(major, minor);
    info_.OpenGlMajor = major;
    info_.OpenGlMinor = minor;
}

bool T_Precondition::RegistryVersionTest() const {
    TRegistryEx reg(RegistryRoot::LocalMachine);
    if (!reg.OpenKeyReadOnly("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")) return false;
    try {
        const double v = static_cast<double>(ParseLeadingFloat(reg.ReadString("CurrentVersion")));
        int major = static_cast<int>(RoundToDigits(0, v));
        int minor = static_cast<int>(RoundToDigits(0, (v - major) * 10));
        if (reg.ValueExists("CurrentMajorVersionNumber") && reg.ValueExists("CurrentMinorVersionNumber")) {
            major = reg.ReadInteger("CurrentMajorVersionNumber");
            minor = reg.ReadInteger("CurrentMinorVersionNumber");
        }
        return !IsServerOs() && (major > 6 || (major == 6 && minor >= 1));
    } catch (const ERegistryException&) {
        return IsWorkstation7OrLater();
    }
}

bool T_Precondition::DotNet46Test(const T_Version_Info& Record) const {
    if (IsOsVersionAtLeast(6, 1, 0, true) && !IsOsVersionAtLeast(10, 0, 0, true))
        return Record.Major > 4 || (Record.Major == 4 && Record.Minor >= 6);
    return IsWorkstation10OrLater() || IsServerOs() || IsWindowsVista();
}

bool T_Precondition::SpeechPlatformTest() const {
    const std::string folder =
        info_.OS.ProgramFiles + "\\" + "Common Files\\Microsoft Shared\\Speech\\Platform\\";
    return AllAtLeast11(folder, "*", 1);
}

bool T_Precondition::SpeechVoiceTest() const {
    const std::string folder = info_.OS.ProgramFiles + "\\" + "Common Files\\Microsoft Shared\\Speech\\Tokens\\";
    return AllAtLeast11(folder, "TTS_MS_ja-JP_Haruka_*", 20);
}

bool T_Precondition::CodePasses(char Code) const {
    const T_Excel_Info& excel = info_.Excel;
    switch (Code) {
    case '0': return IsOsVersionAtLeast(6, 0, 0, true);
    case 'H': return IsOsVersionAtLeast(6, 1, 0, true);
    case 'C': return IsOsVersionAtLeast(6, 0, 0, true) || IsServer2003OrLater();
    case 'I': return IsOsVersionAtLeast(6, 1, 0, true) || IsServer2003OrLater();
    case 'J': return RegistryVersionTest() || IsServer2003OrLater();
    case '2': return excel.Code > 0;
    // One spreadsheet program of any version: every version bit counts, 2013 and 2016
    // included, so two programs never pass as one.
    case '3': return excel.Versions != 0 && std::popcount(excel.Versions) == 1;
    case '4': return excel.Code >= 14032 && excel.Code <= 16064;
    case '5': return !WindowClassExists("XLMAIN");
    case '6': return !MutexExists("Quennet::QuennetSingleLaunch") && !MutexExists("Quennet::Quennet_Execute");
    case '8':
    case '9':
    case 'B':
    case 'G': {
        const auto& names = Config().MutexNames;
        auto it = names.find(Code);
        return it == names.end() || it->second.empty() || !MutexExists(it->second);
    }
    case 'D': return !MutexExists("Zu3DView_RunMutex");
    case 'K': return DotNet46Test(info_.DNFW.SG);
    case 'L': return DotNet46Test(info_.DNFW.SGL);
    case 'A':
        return IsNtXpOrLater() && (!IsOsVersionAtLeast(6, 2, 0, true) ||
                                   (info_.DNFW.FG.Major == 3 && info_.DNFW.FG.Minor == 5));
    case 'E': return SpeechPlatformTest();
    case 'F': return SpeechVoiceTest();
    case 'M': return info_.OpenGlMajor > 0 || info_.OpenGlMinor > 0;
    case 'N': return info_.OpenGlMajor > 3 || (info_.OpenGlMajor == 3 && info_.OpenGlMinor >= 2);
    default: return true;
    }
}

std::string T_Precondition::SortCodes(const std::string& Codes) { return FilterCodesInOrder(kDisplayOrder, Codes); }

int T_Precondition::DisplayIndex(char Code) {
    const std::string order = kDisplayOrder;
    const size_t at = order.find(Code);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string T_Precondition::DisplayNumber(char Code) {
    char text[12];  // room for any int
    std::snprintf(text, sizeof text, "%.2d", DisplayIndex(Code) + 1);
    return text;
}

bool T_Precondition::AllCodesIn(const std::string& Codes, const std::string& Set) {
    for (char c : SortCodes(Codes))
        if (Set.find(c) == std::string::npos) return false;
    return true;
}

bool T_Precondition::AnyCodeIn(const std::string& Codes, const std::string& Set) {
    for (char c : SortCodes(Codes))
        if (Set.find(c) != std::string::npos) return true;
    return false;
}

std::string T_Precondition::Check(const std::string& Codes) const {
    std::string failing;
    for (char c : SortCodes(Codes + "KL"))
        if (!CodePasses(c)) failing += c;
    auto erase = [&](char c) {
        if (const size_t at = failing.find(c); at != std::string::npos) failing.erase(at, 1);
    };
    if (failing.find('2') != std::string::npos && failing.find('3') != std::string::npos) {
        erase('3');
        erase('4');
    }
    if (failing.find('M') != std::string::npos) erase('N');
    return failing;
}

std::string T_Precondition::CheckExcel() const { return Check("234"); }

}  // namespace ashwick
