/*
 * Describes each prerequisite run-time as a class that names its installer and tests this PC by
 * file versions, registry entries, folders or a Windows Installer product state. MakeInstallInfo
 * picks the class for an install code. Prepare must run before NeedsInstall, because several
 * checks read the survey through the pointer it stores. It also turns the base record into a
 * program and arguments, which stay empty when the installer is not under the source folder.
 */
#include "desktop/environment/install_info.h"

#include <array>
#include <vector>

#include "desktop/common/base/kstring.h"
#include "desktop/environment/windows_queries.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace ashwick {
namespace {

struct Version4 {
    std::uint32_t a, b, c, d;
};

// One file that fails the comparison makes the whole set count as absent, so a partly removed
// run-time is offered again. Results 1 and 2 pass and any other fails. An empty list would give
// true.
bool AllAtLeast(const std::string& folder, const std::vector<const char*>& files, Version4 v) {
    for (const char* file : files) {
        const int compared = CompareFileVersion(folder + file, v.a, v.b, v.c, v.d);
        if (compared != 1 && compared != 2) return false;
    }
    return true;
}

const std::vector<const char*> kVc2010 = {"\\mfc100.dll", "\\msvcp100.dll", "\\msvcr100.dll", "\\mfc100jpn.dll"};
const std::vector<const char*> kVc2012 = {"\\mfc110.dll", "\\msvcp110.dll", "\\msvcr110.dll", "\\mfc110jpn.dll"};

// The folder must end in a backslash, since the mask is appended as it is. A failed search counts
// as no sub-folder.
bool HasSubFolder(const std::string& folder, const std::string& mask) {
    std::vector<platform::files::FindData> found;
    if (platform::files::FindFiles(folder + mask, platform::files::kAttrFolder, found) != platform::files::FileError::Ok)
        return false;
    // The entries "." and ".." are passed over, because they would make an empty folder look
    // filled.
    for (const auto& f : found)
        if ((f.attributes & platform::files::kAttrFolder) && f.name != "." && f.name != "..") return true;
    return false;
}

// The dotted "Version" of the key is at least the given one.
bool RegistryVersionAtLeast(const std::string& key, const std::string& version) {
    // A missing value gives false, the same as a version that is too low.
    const auto text = ReadRegString(RegistryRoot::LocalMachine, key, "Version");
    if (!text) return false;
    const int compared = CompareDottedVersion(*text, version);
    return compared == 0 || compared == 1;
}

// Both ends belong to the range: 12032 and 16064 pass, 16065 does not. Outside it neither VSTO
// entry is a target, and NeedsInstall then skips their registry checks.
bool SpreadsheetOf2007To2016(const T_Precondition_Info& s) {
    return s.Excel.Code >= 12032 && s.Excel.Code <= 16064;
}

class T_VS2010CP_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"VS\\2010CP", "vcredist_x86.exe;", "", "/q /norestart", "Visual C++ 2010 Redistributable (32bit)", 4.76,
                0.5};
    }
    bool IsTarget() const override { return IsWorkstationVistaOrLater(); }
    bool IsInstalled() const override { return AllAtLeast(Survey().OS.SystemFolder, kVc2010, {10, 0, 40219, 1}); }
};

class T_BDE_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        // -z "lp0="s"" as the engine's installer takes it.
        return {"BDE", "bde.exe;", "", "-z \"lp0=\"s\"\"", "BDE 5.2", 11.66, 1.2};
    }
    bool IsTarget() const override { return true; }
    // Every result from 1 upwards passes here, whereas AllAtLeast accepts just 1 and 2.
    bool IsInstalled() const override {
        return CompareFileVersion(Survey().OS.ProgramFiles + "\\Common Files\\Borland Shared\\BDE\\bdeadmin.exe", 5, 2,
                                  0, 2) >= 1;
    }
};

class T_VS2012CP_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        const bool wide = Is64BitWindows();
        return {"VS\\2012CP", wide ? "vcredist_x64.exe;" : "vcredist_x86.exe;", "", "/q /norestart",
                wide ? "Visual C++ 2012 Redistributable (64bit)" : "Visual C++ 2012 Redistributable (32bit)",
                wide ? 6.87 : 6.26, 0.5};
    }
    bool IsTarget() const override { return IsWorkstationVistaOrLater(); }
    bool IsInstalled() const override {
        // The folder follows the same Is64BitWindows test as the installer in GetBaseInfo, so the
        // check looks for the run-time that would be installed. The two choices have to change
        // together.
        const std::string& folder = Is64BitWindows() ? Survey().OS.SysNativeFolder : Survey().OS.System32Folder;
        return AllAtLeast(folder, kVc2012, {11, 0, 51106, 1});
    }
};

class T_VSTO4_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"VSTO", "vstor_redist.exe", "", "/q /norestart", "VSTO4.0 Runtime", 38.1, 3.0};
    }
    bool IsTarget() const override { return SpreadsheetOf2007To2016(Survey()); }
    bool IsInstalled() const override {
        return RegistryVersionAtLeast(std::string("SOFTWARE\\Microsoft\\VSTO Runtime Setup\\") + "v4R", "10.0.40303");
    }
};

class T_VSTO4LP_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"VSTO", Is64BitWindows() ? "vstor40_LP_x64_jpn.exe;" : "vstor40_LP_x86_jpn.exe;", "", "/q",
                "VSTO4.0 LanguagePack", 0.5, 0.3};
    }
    bool IsTarget() const override { return SpreadsheetOf2007To2016(Survey()); }
    // Only asked for once the run-time itself is there.
    bool IsInstalled() const override {
        // True here means nothing to do yet: without the run-time, NeedsInstall can ask for code F
        // but not for G. Once the run-time is in, a new check reads the v4R_1041 key and can ask
        // for G.
        if (!RegistryVersionAtLeast(std::string("SOFTWARE\\Microsoft\\VSTO Runtime Setup\\") + "v4R", "10.0.40303"))
            return true;
        return RegistryVersionAtLeast(std::string("SOFTWARE\\Microsoft\\VSTO Runtime Setup\\") + "v4R_1041",
                                      "10.0.40303");
    }
};

class T_SpeechPlatform_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"SpeechPlatform", "X86_SpeechPlatformRuntime.msi", "", "", "Speech Platform Runtime", 4.9, 1.0};
    }
    bool IsTarget() const override { return true; }
    bool IsInstalled() const override {
        const std::string folder =
            Survey().OS.ProgramFiles + "\\" + "Common Files\\Microsoft Shared\\Speech\\Platform\\";
        // An existing but empty folder is not enough; at least one sub-folder must lie in it.
        return platform::files::FolderExists(folder) && HasSubFolder(folder, "*");
    }
};

class T_SpeechPlatformVoice_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"SpeechPlatform", "MSSpeech_TTS_ja-JP_Haruka.msi", "", "", "Speech Text to Speech Voice", 16.0, 1.0};
    }
    bool IsTarget() const override { return true; }
    bool IsInstalled() const override {
        return HasSubFolder(Survey().OS.ProgramFiles + "\\" + "Common Files\\Microsoft Shared\\Speech\\Tokens\\",
                            "TTS_MS_ja-JP_Haruka_*");
    }
};

class T_VS2008CP_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        const bool wide = Is64BitWindows();
        return {"VS\\2008CP", wide ? "vcredist_x64.exe;" : "vcredist_x86.exe;", "", "/q /norestart",
                wide ? "Visual C++ 2008 Redistributable (64bit)" : "Visual C++ 2008 Redistributable (32bit)",
                wide ? 4.96 : 4.27, 0.5};
    }
    bool IsTarget() const override { return IsWorkstationVistaOrLater(); }
    bool IsInstalled() const override { return IsMsiProductInstalled(Is64BitWindows() ? "vc2008x64" : "vc2008x86"); }
};

class T_VS2010CP_x64_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"VS\\2010CP", "vcredist_x64.exe;", "", "/q /norestart", "Visual C++ 2010 Redistributable (64bit)", 5.41,
                0.5};
    }
    bool IsTarget() const override { return IsWorkstationVistaOrLater(); }
    bool IsInstalled() const override {
        // On 32-bit Windows the 64-bit run-time reports itself installed, which keeps NeedsInstall
        // false although IsTarget does not test for 64 bits.
        if (!Is64BitWindows()) return true;
        return AllAtLeast(Survey().OS.SysNativeFolder, kVc2010, {10, 0, 40219, 1});
    }
};

class T_VS2017CP_Info : public T_Install_Info {
public:
    T_Install_Base_Info GetBaseInfo() const override {
        return {"VS\\2017CP", "vc_redist.x86.exe;", "", "/q /norestart", "Visual C++ 2017 Redistributable (32bit)", 13.8,
                1.0};
    }
    bool IsTarget() const override { return IsWorkstation7OrLater(); }
    bool IsInstalled() const override {
        const std::string key = Is64BitWindows() ? "SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86"
                                                 : "SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86";
        const auto installed = ReadRegInteger(RegistryRoot::LocalMachine, key, "Installed");
        // A missing Installed value does not settle the matter; the version then decides. A value
        // that is present and zero or negative means not installed.
        if (installed && *installed <= 0) return false;
        const auto version = ReadRegString(RegistryRoot::LocalMachine, key, "Version");
        if (!version) return false;
        const std::vector<std::string> parts = SplitVersion(*version, 3);
        const std::array<int, 4> have = {ParseLeadingInt(parts[0]), ParseLeadingInt(parts[1]),
                                         ParseLeadingInt(parts[2]), ParseLeadingInt(parts[3])};
        const std::array<int, 4> need = {14, 15, 26706, 0};
        return have >= need;
    }
};

}  // namespace

// Can be called again for another source, as every derived string is rebuilt. Survey is kept as a
// pointer, not copied, so it must stay alive as long as the checks are used.
void T_Install_Info::Prepare(const T_Precondition* Survey, const std::string& SourceFolder) {
    survey_ = Survey;
    base_ = GetBaseInfo();
    installers_.clear();
    std::string rest = base_.Files;
    // Cuts the list at each semicolon and puts the folder before each name: "VS\2010CP" with
    // "vcredist_x86.exe;" becomes "VS\2010CP\vcredist_x86.exe;". A last name without a semicolon,
    // as in T_VSTO4_Info, is taken too and gets one in the result.
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        installers_ += base_.Folder + "\\" + rest.substr(0, semi) + ";";
        rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    }
    // Just the first file is started; further ones would merely be listed in InstallerList.
    const std::string first = installers_.substr(0, installers_.find(';'));
    const std::string file = SourceFolder + "\\" + first;
    program_.clear();
    basicArguments_.clear();
    silentArguments_.clear();
    // Leaves program_ empty, which T_ExeRun_Thread treats as nothing to run. The installer list
    // stays filled, so InstallerFiles still names the expected files.
    if (!platform::files::FileExists(file)) return;
    const size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : platform::text::ToUpperAscii(file.substr(dot));
    // A package is not a program, so the survey's WI.Path is started with the file as an argument.
    // D:\a.msi gives /i "D:\a.msi" /qb as basic and the same with /qn as silent arguments. The
    // quotes keep a path with blanks in one piece; the base record's own arguments go unused.
    if (extension == ".MSI" || extension == ".MSP") {
        program_ = Survey->Info().WI.Path;
        const std::string head = (extension == ".MSI" ? "/i" : "/update") + std::string(" \"") + file + "\" ";
        basicArguments_ = head + "/qb";
        silentArguments_ = head + "/qn";
    } else {
        program_ = file;
        basicArguments_ = base_.InteractiveArguments;
        silentArguments_ = base_.SilentArguments;
    }
}

// The caller owns the result and must call Prepare on it before its checks. A new code needs a
// case here as well as a letter in kInstallCodes.
std::unique_ptr<T_Install_Info> MakeInstallInfo(char Code) {
    switch (Code) {
    case 'A': return std::make_unique<T_VS2010CP_Info>();
    case 'B': return std::make_unique<T_BDE_Info>();
    case 'H': return std::make_unique<T_VS2012CP_Info>();
    case 'F': return std::make_unique<T_VSTO4_Info>();
    case 'G': return std::make_unique<T_VSTO4LP_Info>();
    case 'I': return std::make_unique<T_SpeechPlatform_Info>();
    case 'J': return std::make_unique<T_SpeechPlatformVoice_Info>();
    case 'K': return std::make_unique<T_VS2008CP_Info>();
    case 'L': return std::make_unique<T_VS2010CP_x64_Info>();
    case 'M': return std::make_unique<T_VS2017CP_Info>();
    default: return nullptr;
    }
}

bool IsMsiProductInstalled(const std::string& Name) {
    const std::string library = GetSystemDirectory() + "\\" + "msi.dll";
    if (!platform::files::FileExists(library)) return false;
    // Any name other than "vc2008x64" selects the second product code, a misspelt one included.
    const char* code = Name == "vc2008x64" ? "{5FCE6D76-F5DC-37AB-B2B8-22AB8CEDB1D4}"
                                           : "{9BE518E6-ECC6-35A9-88E4-87755C07200F}";
    return MsiQueryProductState(code) == 5;
}

}  // namespace ashwick
