/*
 * Runs the flows behind the exported calls: a loop that surveys, checks, reports and retries, then
 * a step that works out the needed installers, asks, installs and surveys again. The menu, the
 * survey and the installer set are created together and live as long as the facade.
 * SetSourceFolder links the installer set to the survey and so comes before any flow that asks for
 * needed codes. The clean-up of stale installation information is a free function that uses only
 * the settings, the file system and the registry.
 */
#include "desktop/environment/ashwick.h"

#include <cstdio>
#include <filesystem>

#include "desktop/common/settings/tree_ini.h"
#include "desktop/environment/ashwick_config.h"
#include "desktop/environment/windows_queries.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "platform/vcl/rtl/text_functions.h"

namespace ashwick {

T_Ashwick::T_Ashwick()
    : menu_(std::make_unique<T_EnvMenu>()),
      precondition_(std::make_unique<T_Precondition>()),
      installs_(std::make_unique<T_Installs>()) {}

T_Ashwick::~T_Ashwick() = default;

// The installer set receives a bare pointer to the survey. Members are destroyed in reverse order
// of declaration, so installs_ goes before precondition_; keep that order in the class.
void T_Ashwick::SetSourceFolder(const std::string& Folder) {
    menu_->SetFolder(Folder);
    installs_->Prepare(precondition_.get(), Folder);
}

template <class CheckCodes>
bool T_Ashwick::Loop(void* Parent, int Kind, const std::string& Names, CheckCodes&& Check, int* LastResult) {
    // Declared outside the loop because the last pass's failing codes decide the return value.
    std::string failing;
    int result = 0;
    do {
        // Surveying at the head of each pass lets a retry see what the user has changed since the
        // report, such as a program closed in the meantime.
        precondition_->Refresh();
        failing = Check();
        // Nothing failing means no dialog and result 0, which also ends the loop. Otherwise the
        // user's answer decides: 4, the value of mrRetry, goes round again and any other leaves
        // with the codes still failing.
        result = failing.empty() ? 0 : precondition_->ShowResult(Parent, Names, false, Kind, failing);
    } while (result == 4);
    if (LastResult) *LastResult = result;
    return failing.empty();
}

bool T_Ashwick::CheckLoop(void* Parent, const std::string& Codes, int Kind, const std::string& Names) {
    return Loop(Parent, Kind, Names, [&] { return precondition_->Check(Codes); });
}

// Returns true without a dialog when nothing is needed. Otherwise consent comes first, then the
// installation, and a failure is reported at the end whatever the mode; the report is told whether
// the mode was silent.
bool T_Ashwick::InstallNeeded(void* Parent, const std::string& InstallCodes, int Mode, int Kind,
                              const std::string& Names) {
    // From here on only the codes still needed count: with "AM" given and A already present, the
    // question, the installers and the failure message deal with "M" alone.
    const std::string needed = installs_->NeededCodes(InstallCodes);
    if (needed.empty()) return true;
    // Silent mode 1 counts as consent, and the short circuit keeps the question from appearing.
    const bool consent = Mode == 1 || installs_->AskInstall(Parent, Names, Kind, needed);
    if (!consent) {
        // Kind 4 is the one RunMenu passes. A refusal made from the menu is reported as a failure;
        // for the other kinds it ends the flow without a message.
        if (Kind == 4) installs_->ShowInstallFailure(Parent, Kind, false, needed);
        return false;
    }
    const bool done = InstallAndRecheck(Parent, needed, Mode);
    if (!done) installs_->ShowInstallFailure(Parent, Kind, Mode == 1, needed);
    return done;
}

// Runs the codes exactly as given, without narrowing them to the needed ones. Success does not
// depend on what the installers report: the PC is surveyed again and none of the codes may still
// be needed.
bool T_Ashwick::InstallAndRecheck(void* Parent, const std::string& InstallCodes, int Mode) {
    switch (Mode) {
    case 0: installs_->InstallPlain(InstallCodes, false); break;
    case 1: installs_->InstallPlain(InstallCodes, true); break;
    case 2: installs_->InstallWithProgress(Parent, InstallCodes); break;
    default: break;
    }
    // Excel 2003 wants its start-up folder for the family's add-ins.
    const T_Excel_Info& excel = precondition_->Info().Excel;
    // The code is the major version times 1000 plus the bits: 11 * 1000 + 32 = 11032 is a 32-bit
    // Excel 2003. The step runs in every mode, also in one that installs nothing.
    if (excel.Code == 11032 && !excel.Folder.empty()) {
        const std::string start = excel.Folder + "\\XLStart";
        if (!platform::files::FolderExists(start)) platform::files::CreateFolders(start);
    }
    precondition_->Refresh();
    return installs_->NeededCodes(InstallCodes).empty();
}

bool T_Ashwick::CheckAndInstall(void* Parent, const std::string& Codes, int Mode, int Kind, const std::string& Names,
                                const std::string& InstallCodes) {
    // The short circuit keeps the order: while a check still fails, no installer is offered or
    // run.
    return CheckLoop(Parent, Codes, Kind, Names) && InstallNeeded(Parent, InstallCodes, Mode, Kind, Names);
}

bool T_Ashwick::CheckSpreadsheetForProducts(void* Parent, const std::string& Folder, int Kind,
                                            const std::string& Names) {
    bool any = false;
    // An empty setting is skipped, since joined to the folder it would name the folder itself
    // instead of a program. Once one file is found the others are not looked up.
    for (const std::string& file : Config().ProgramFiles)
        any = any || (!file.empty() && platform::files::FileExists(Folder + "\\" + file));
    // Without one of the programs the spreadsheet does not matter: true, with neither a new survey
    // nor a dialog.
    if (!any) return true;
    return Loop(Parent, Kind, Names, [&] { return precondition_->CheckExcel(); });
}

bool T_Ashwick::RunMenu(void* Parent) {
    std::string codes, names, installCodes;
    if (!menu_->Run(Parent, codes, names, installCodes)) {
        menu_->ShowCancelled(Parent);
        return false;
    }
    // Mode 0 and kind 4. When this fails nothing is added here, because the check loop and
    // InstallNeeded have already shown their own messages.
    const bool ready = CheckAndInstall(Parent, codes, 0, 4, names, installCodes);
    if (ready) menu_->ShowCompleted(Parent);
    return ready;
}

// Only checks, never installs: a run-time that is still needed gives false as well, after the
// notice.
bool T_Ashwick::SetupCheck(void* Parent, const std::string& Codes, const std::string& InstallCodes,
                           const std::string& Names, bool Quiet) {
    int result = 0;
    const bool passed = Loop(Parent, 6, Names, [&] { return precondition_->Check(Codes); }, &result);
    // Either condition is enough, so an answer of 5 ends the set-up check before the run-times are
    // looked at.
    if (result == 5 || !passed) return false;
    if (installs_->NeededCodes(InstallCodes).empty()) return true;
    installs_->ShowSetupNotice(Parent, Names, Quiet);
    return false;
}

std::vector<std::string> T_Ashwick::DiagnosticLines() const {
    const T_Precondition_Info& s = precondition_->Info();
    auto dotted = [](const T_Version_Info& v) {
        return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Build) + "." +
               std::to_string(v.Revision);
    };
    return {"OSの種類 : " + GetOsName(),
            "OSのエディション : " + GetOsEditionName(),
            "OSのサービスパック : " + std::to_string(GetServicePackMajor()),
            std::string("OSのプラットフォーム : ") + (Is64BitWindows() ? "64bit" : "32bit"),
            "WI のバージョン: " + std::to_string(s.WI.Version.Major) + "." + std::to_string(s.WI.Version.Minor),
            "DNFW FG のバージョン : " + dotted(s.DNFW.FG),
            "DNFW FGL のバージョン: " + dotted(s.DNFW.FGL),
            "DNFW SG のバージョン : " + dotted(s.DNFW.SG),
            "DNFW SGL のバージョン: " + dotted(s.DNFW.SGL),
            "Excelのバージョン（0:なし 99:対象外のExcel 他：Ver + BPC）: " + std::to_string(s.Excel.Code),
            "Excelの実行ファイルの格納場所: " + s.Excel.Folder,
            "Excelの名前: " + s.Excel.Name};
}

void T_Ashwick::ShowDiagnostics() {
    std::string text;
    for (const std::string& line : DiagnosticLines()) text += line + "\r\n";
    platform::ui::ShowMessageBox(text, "", platform::ui::MB_OK);
}

// Shows one message as if the given codes had failed or were needed. Nothing is checked, the
// answers are dropped and no installer is started, so each dialog can be seen on any PC.
void T_Ashwick::ShowTestMessage(void* Parent, const std::string& Codes, const std::string& Names, int Kind,
                                int Selector) {
    switch (Selector) {
    case 0:
    case 1: {
        std::string failing = T_Precondition::SortCodes(Codes);
        // Selectors 0 and 1 show the same report; 0 uses a fixed product name and 1 the caller's.
        precondition_->ShowResult(Parent, Selector == 0 ? std::string("ベルモア基本部") : Names, false, Kind, failing);
        break;
    }
    case 2: installs_->AskInstall(Parent, Names, Kind, T_Installs::SortCodes(Codes)); break;
    case 3: installs_->ShowInstallFailure(Parent, Kind, false, T_Installs::SortCodes(Codes)); break;
    case 4: installs_->ShowSetupNotice(Parent, Names, false); break;
    case 5: menu_->ShowCompleted(Parent); break;
    case 6: menu_->ShowCancelled(Parent); break;
    default: break;
    }
}

namespace {

bool IsLink(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // link.
    return std::filesystem::is_symlink(platform::files::NativePath(path), error);
}

// Deletes a folder with everything in it; failures are ignored. A link is removed as
// itself: the deletion never reaches what it points to.
void DeleteTree(const std::string& folder) {
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(folder + "\\*", platform::files::kAttrAnyFile, found);
    for (const auto& entry : found) {
        // Following these two entries would send the recursion back into the folder itself or up
        // into its parent.
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = folder + "\\" + entry.name;
        // Asked before the folder case, because a link to a folder may look like a folder, and the
        // recursion would then empty its target.
        if (IsLink(path)) {
            std::error_code error;
            std::filesystem::remove(platform::files::NativePath(path), error);
        } else if (entry.attributes == platform::files::kAttrFolder)
            DeleteTree(path);
        else
            platform::files::DeleteFile(path);
    }
    platform::files::RemoveFolder(folder);
}

bool IsFamilyProduct(const std::string& code) {
    // Both sides are trimmed and upper-cased, so "{6b1e}" matches " {6B1E} ". The caller rules out
    // an empty code first, which would otherwise match a setting made of blanks.
    const std::string upper = platform::text::ToUpperAscii(vcl::Trim(code));
    for (const std::string& own : Config().ProductCodes)
        if (platform::text::ToUpperAscii(vcl::Trim(own)) == upper) return true;
    return false;
}

}  // namespace

void CleanUninstallInfo() {
    const std::string programFiles = GetProgramFilesFolder();
    // Without the program files folder the path below would begin at the root of the drive.
    if (programFiles.empty()) return;
    const std::string base = programFiles + "\\" + "InstallShield Installation Information" + "\\";
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(base + "*", platform::files::kAttrFolder, found);
    for (const auto& entry : found) {
        if (!(entry.attributes & platform::files::kAttrFolder) || entry.name == "." || entry.name == "..") continue;
        const std::string folder = base + entry.name;
        const std::string ini = folder + "\\" + "setup.ini";
        // A folder without this file is kept, since nothing tells which product it belongs to.
        if (!platform::files::FileExists(ini)) continue;
        vcl::TStringList lines;
        try {
            lines.LoadFromFile(ini);
        } catch (...) {
            // One unreadable file keeps its own folder and does not stop the search through the
            // others.
            continue;
        }
        const std::string guid = vcl::Trim(GetStringsValue(lines, "InstallGuid"));
        // Only the family's own products, and only when neither registry view still
        // lists them as installed.
        if (guid.empty() || !IsFamilyProduct(guid)) continue;
        const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + guid;
        TRegistryEx reg(RegistryRoot::LocalMachine);
        // Opening the key in either view is enough to keep the folder. The second view is asked
        // only on a 64-bit Windows.
        if (reg.OpenKeyView(key, false) || (Is64BitWindows() && reg.OpenKeyView("\\" + key, true))) continue;
        DeleteTree(folder);
    }
}

}  // namespace ashwick
