/*
 * Connects the converter kernel to the machine around it: folders, registry and INI settings,
 * other programs and the message box. Most functions stand alone, take null texts as empty or
 * refuse them, and report failure through a 0 result, often with a debug assertion as well. The
 * one piece of shared state is a flag that limits writing the database folder to once per load;
 * the unload step at the end clears it. Starting a program is the longest path: the command line
 * is measured, the window prepared, the process started and perhaps awaited, and the window
 * restored.
 */
#include "cad/convkernel/base/zu_tools.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"
#include "platform/win/process/process.h"
#include "platform/win/profile/profile.h"
#include "platform/win/registry/registry.h"

namespace files = platform::files;
namespace process = platform::win::process;

namespace {

// Set by SetNetFileDirManager after its write and cleared by ZuCvUnloadEnvironment, so a library
// that is loaded again writes once more.
bool netDirWritten = false;

// The folder with "/" separators and without a closing one.
std::string Normalized(std::string_view folder) {
    // Separators are unified first, so that a closing "\" is recognised too: "C:\A\" becomes
    // "C:/A".
    return files::ExcludeTrailingSeparator(files::NormalizeSeparators(folder));
}

// The main window of the user-interface thread, when this is that thread and it has one.
QWidget* MainWindow() {
    // The cast gives null both without an application object and with one that has no widgets. It
    // has to come first, because the next line uses the instance.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return nullptr;
    return QApplication::activeWindow();
}

}  // namespace

CString GetZuCvCADAppFullPath() {
    if (IsOLEApplication()) return GetZuCvCADPath() + "Quennet.exe";
    return GetAppFullPath();
}

CString GetZuCvCADPluginsPath() {
    CQoPathString path(GetZuCvCADPath() + "ZuPlugins");
    path.FolderString();
    return path;
}

int IsSKyDriveFolder(const char* folder) {
    // Refused before the registry is read, so a missing folder touches no key.
    if (folder == nullptr || !files::FolderExists(folder)) {
        DebugAssert(0, "IsSkyDriveFolderで存在しないフォルダパス!");
        return 0;
    }
    namespace registry = platform::win::registry;
    const std::optional<registry::Value> value =
        registry::QueryValue(registry::Hive::CurrentUser,
                             "Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive", "UserFolder");
    // A value of another registry type counts as not set.
    const std::string cloud =
        value && value->type == registry::ValueType::String ? value->data : std::string();
    if (cloud.empty() || !files::FolderExists(cloud)) return 0;
    const std::string inside = Normalized(folder);
    const std::string root = Normalized(cloud);
    // The length test comes first, so the prefix is compared at full length and the character
    // looked up after it exists. With the root "C:/OneDrive", the folder "C:/OneDrive2" passes
    // this prefix test and is turned down by the next one, its next character being "2".
    if (inside.size() < root.size() ||
        platform::text::CompareIgnoreAsciiCase(inside.substr(0, root.size()), root) != 0)
        return 0;
    // The whole folder, or a folder below it: the next character is a separator.
    return inside.size() == root.size() || inside[root.size()] == '/' || root.ends_with('/') ? 1 : 0;
}

int ZuSearchFile(const char* folder, const char* extension, CStringList& list, int recursive) {
    const std::string base = folder != nullptr ? folder : "";
    const std::string wanted = extension != nullptr ? extension : "";
    std::vector<files::FindData> entries;
    files::FindFiles(files::JoinPath(base, "*.*"), files::kAttrAnyFile, entries);
    for (const files::FindData& entry : entries) {
        // Following "." or ".." would make the recursive search run in circles.
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = files::JoinPath(base, entry.name);
        // The subfolder is searched before its own name is tested below, so its entries precede it
        // in the list.
        if (recursive && (entry.attributes & files::kAttrFolder) != 0)
            ZuSearchFile(path.c_str(), extension, list, recursive);
        // Folders are tested like files: one whose name ends in the wanted extension is listed as
        // well.
        const CString ext = CQoPathString(path.c_str()).GetExt();
        if (wanted.empty() || ext.CompareNoCase(wanted.c_str()) == 0) list.AddTail(path.c_str());
    }
    // Includes what the list held before the call, so it is not the number of matches.
    return static_cast<int>(list.GetCount());
}

int ExecuteApplication(const CStringArray& texts, int hide, int wait) {
    // Built only to be measured; the process gets the separate arguments, so quotes inside a text
    // need no escaping.
    std::string commandLine;
    std::vector<std::string> arguments;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        const std::string text = texts.GetAt(i).str();
        // An empty text still adds its blank: "a", "" and "b" measure 3 + 1 + 1 + 3 = 8 bytes,
        // though only two arguments are passed.
        if (i > 0) commandLine += ' ';
        if (text.empty()) continue;
        commandLine += '"' + text + '"';
        arguments.push_back(text);
    }
    // Checked before the window is touched, so a refusal has nothing to restore.
    if (commandLine.size() > static_cast<std::size_t>(kMaxCommandLineBytes)) {
        DebugAssert(0, "ExecuteApplication: コマンドラインが長すぎます");
        return 0;
    }
    QWidget* window = MainWindow();
    if (window != nullptr) {
        platform::ui::BeginWaitCursor();
        if (hide) window->hide();
    }
    process::StartResult started = process::CreateProcessWithArguments(arguments);
    const bool ok = started.error == 0;
    if (ok && wait) {
        started.process.Wait(process::kInfinite);
        // The exit code is not passed on: the result says only whether the program started.
        started.process.ExitCode();
    }
    // Runs after a failed start too, so the window comes back. Without `wait`, a hidden window
    // reappears as soon as the start call returns.
    if (window != nullptr) {
        if (hide) window->show();
        platform::ui::EndWaitCursor();
    }
    return ok ? 1 : 0;
}

// One flag for both: non-zero hides the window and waits, zero does neither.
int ExecuteApplication(const CStringArray& texts, int flag) {
    return ExecuteApplication(texts, flag, flag);
}

int ZuMessageBox(const char* text, unsigned type, int helpContext) {
    const char* unattended = std::getenv("ZUCV_UNATTENDED");
    // All three conditions must hold; a build machine without the variable still shows the box.
    if (unattended != nullptr && std::strcmp(unattended, "1") == 0 && IsHarvikPC()) {
        cad::util::DebugOutput(std::string(text != nullptr ? text : "") + "\n");
        return platform::ui::kResultIgnore;
    }
    return platform::ui::ShowMessageBox(text != nullptr ? text : "", "", type, helpContext);
}

int SetNetFileDirManager() {
    if (netDirWritten) return 0;
    CString folder = GetCorlattPath();
    const CString ini = folder + "BDESetting.ini";
    if (files::FileExists(ini.str())) {
        // The whole value: a folder is never cut to Windows' 259 characters.
        const std::string value = platform::win::profile::ReadProfileString(ini.str(), "Paradox", "NetDir");
        // An empty value, from a missing entry or one left blank, keeps the install root.
        if (!value.empty()) folder = CString(value);
    }
    CExtRegistry store("Quennet\\Paradox");
    store.SetUseAppName(0);
    store.WriteString("NetDir", folder);
    netDirWritten = true;
    return 1;
}

int ShowFaqUrl(const char* application) {
    const CString ini = GetZuCvCADPath() + "Setting\\FAQURL.ini";
    if (!files::FileExists(ini.str())) {
        DebugAssert(0, "ZuTools-ShowFaqUrl():FAQURL.iniファイルが存在しない");
        return 0;
    }
    const std::string url =
        platform::win::profile::ReadProfileString(ini.str(), application != nullptr ? application : "", "URL");
    // An application without a section of its own ends here too, since its address reads as empty.
    if (url.empty()) {
        DebugAssert(0,
                    "ZuTools-ShowFaqUrl():GetPrivateProfileString()でFAQURL.iniファイルから取得したURL"
                    "文字列長が0");
        return 0;
    }
    if (process::ShellOpen(url).error != 0) {
        DebugAssert(0, "ZuTools-ShowFaqUrl():ShellExecute()が失敗");
        return 0;
    }
    return 1;
}

void ZuCvUnloadEnvironment() {
    netDirWritten = false;
}
