/*
 * Decides whether a medium starts the installed inspection program or its own installer.
 * RunAutoStart is the whole path: two checks that may end it, a version comparison that picks the
 * road, a question to the user, then the copying and starting. The installed side is known from
 * LastInsFolder values in the current user's registry, where empty text stands for not installed.
 * The medium's folder in medium_ is the manager's one piece of state; file names are appended to
 * it directly, so it must end with a separator.
 */
#include "desktop/launch/stellby/install_manager.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/app_res_manager.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/common/work_folders.h"
#include "platform/files/path.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"

namespace files = platform::files;
namespace process = platform::win::process;
namespace registry = platform::win::registry;
namespace vcl = platform::vcl;

namespace {

constexpr char kVettoreKey[] = "Software\\Corlatt\\Vettore";
constexpr char kViewerKey[] = "Software\\Corlatt\\FenXMLViewer";
constexpr char kInstallKey[] = "Software\\Corlatt\\Vettore\\Install";
constexpr char kViewerName[] = "FENVIEW.EXE";
constexpr char kBinderName[] = "BINDER.XML";

// A missing value and a registry failure both come out as empty text, so an unreadable registry
// leads to the installer road instead of an exception.
std::string ReadUserString(const char* Key, const char* Name) {
    try {
        return registry::ReadString(registry::Hive::CurrentUser, Key, Name).value_or("");
    } catch (const registry::RegistryError&) {
        return {};
    }
}

// Empty stays empty: with a separator added, UpdateViewer would no longer notice that there is no
// folder.
std::string WithSeparator(const std::string& Folder) {
    return Folder.empty() ? Folder : files::IncludeTrailingSeparator(Folder);
}

}  // namespace

int TakeVersionPart(std::string& Version) {
    const std::size_t dot = Version.find('.');
    const std::string part = dot == std::string::npos ? Version : Version.substr(0, dot);
    Version = dot == std::string::npos ? std::string() : Version.substr(dot + 1);
    return vcl::StrToIntDef(vcl::Trim(part), 0);
}

// Works on its own copies, which the loop uses up from the left. "5.5" against "5.50": 5 equals 5,
// then 5 is less than 50, so the result is -1. An empty text on either side gives 0, so a caller
// to whom a missing version matters has to test for it first.
int CompareVersions(std::string A, std::string B) {
    while (!A.empty() && !B.empty()) {
        const int a = TakeVersionPart(A);
        const int b = TakeVersionPart(B);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

TfrmStartupWindow::TfrmStartupWindow(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmStartupWindow");
    SetUpLaunchWindow(*this, 371, 43);
    auto* panel = new vcl::TPanel(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 0, 371, 43);
    panel->SetCaption("インストールに必要な情報を確認しています");
    DoCreate();
}

TInstallManager::TInstallManager(std::string MediumFolder) : medium_(std::move(MediumFolder)) {}

std::string TInstallManager::GetInstalledProgramPath() const {
    const std::string folder = ReadUserString(kVettoreKey, "LastInsFolder");
    return folder.empty() ? std::string() : WithSeparator(folder) + "Vettore.exe";
}

bool TInstallManager::IsInstalledVersionSufficient() const {
    const std::string path = GetInstalledProgramPath();
    // The program is asked for by its Windows name; here it carries no extension.
    const std::string program = path.empty() ? std::string() : process::FindProgram(path);
    if (program.empty()) return false;
    TAppResManager resources(files::SplitPath(program).folder);
    resources.LoadFromExePath(program);
    const std::string version = resources.GetDisplayVersion();
    // A program that tells no version cannot be shown to be new enough.
    if (version.empty()) return false;
    return CompareVersions(version, kMinimumVersion) >= 0;
}

bool TInstallManager::ConfirmStartInspector() const {
    return ConfirmAction("起動します");
}

bool TInstallManager::ConfirmInstall() const {
    return ConfirmAction("インストールします");
}

void TInstallManager::UpdateViewer() const {
    const std::string source = medium_ + kViewerName;
    if (!FileExistsEx(source)) return;
    std::string target = WithSeparator(ReadUserString(kViewerKey, "LastInsFolder"));
    // Without a registered folder of its own, the viewer goes beside the inspection program.
    if (target.empty()) {
        const std::string program = GetInstalledProgramPath();
        target = program.empty() ? std::string() : files::SplitPath(program).folder;
    }
    if (target.empty()) return;
    const std::string installed = target + kViewerName;
    if (FileExistsEx(installed)) {
        // If the medium's viewer tells no version but the installed one does, the comparison gives
        // 0 and the installed one stays, as it does with equal versions.
        const std::string have = GetVersionInfoString(installed, "FileVersion");
        const std::string offered = GetVersionInfoString(source, "FileVersion");
        // An installed viewer without a version counts as older than any that has one.
        const bool older = have.empty() ? !offered.empty() : CompareVersions(have, offered) == -1;
        if (!older) return;
    }
    CopyFileOverwrite(source, installed);
}

void TInstallManager::CopyMediaBinder() const {
    const std::string base = TemporaryBase();
    // Deleted apart from the copy, since a medium without a binder must not leave an earlier
    // medium's in place.
    if (FileExistsEx(base + kBinderName)) ForceDeleteFile(base + kBinderName);
    if (FileExistsEx(medium_ + kBinderName)) CopyFileOverwrite(medium_ + kBinderName, base + kBinderName);
}

void TInstallManager::WriteMediaPath() const {
    registry::SetValue(registry::Hive::CurrentUser, kInstallKey, "MediaPath",
                       registry::Value{registry::ValueType::String, medium_});
}

bool TInstallManager::OpenInstaller(const std::string& File, bool Wait, bool Minimize, QWidget*) const {
    platform::ui::ScopedWaitCursor cursor;
    ProcessMessages();
    process::Process started;
    bool accepted = false;
    if (!process::FindProgram(File).empty()) {
        // The shell runs a program with the parameter text as its command line's tail;
        // the arguments it makes of it are handed on as they stand.
        std::vector<std::string> arguments = process::SplitCommandLine(std::string("x") + kInstallerParameters);
        // The "x" held the place of the program name while the text was split: x "bm="4"" gives x
        // and bm=4, and now the real file takes the first place.
        arguments[0] = File;
        process::StartResult result = process::CreateProcessWithArguments(arguments);
        accepted = result.error == 0;
        started = std::move(result.process);
    } else {
        process::ShellResult result = process::ShellOpen(File);
        accepted = result.error == 0;
        started = std::move(result.process);
    }
    ProcessMessages();
    // The wait goes in short slices so that messages are handled in between; it is skipped when no
    // valid process came back.
    if (accepted && Wait && started.IsValid()) {
        vcl::TForm* main = vcl::Application()->MainForm;
        if (Minimize && main) main->SetWindowState(vcl::TWindowState::wsMinimized);
        while (started.Wait(100) == process::Process::WaitResult::Timeout) ProcessMessages();
        if (Minimize && main) main->SetWindowState(vcl::TWindowState::wsNormal);
    }
    return accepted;
}

// This method writes and copies nothing before the user has agreed, so after a No the registry
// value and the binder are as they were.
void TInstallManager::RunAutoStart(const std::string& Installer) {
    if (RefuseSpecialFolder(medium_)) return;
    if (!NoInspectorWindow()) return;
    if (IsInstalledVersionSufficient()) {
        if (!ConfirmStartInspector()) return;
        UpdateViewer();
        CopyMediaBinder();
        RunProgram({GetInstalledProgramPath(), medium_}, false, false);
        return;
    }
    if (!ConfirmInstall()) return;
    // MediaPath and the binder must be in place before the installer starts, as it may look for
    // them at once.
    WriteMediaPath();
    CopyMediaBinder();
    // A local, so the window disappears when the method returns; the message pass after show()
    // lets it paint first.
    TfrmStartupWindow window(nullptr);
    window.show();
    ProcessMessages();
    // The installer lies on the medium: it is looked for there, not in the current folder.
    OpenInstaller(medium_ + Installer, false, false, &window);
}
