/*
 * Starts programs and opens documents through the process layer, waiting with the message loop
 * alive when asked, and works out error texts, user folders and a longer PATH. RunProgram and
 * RunProgramHidden both build their command line first and take an empty one as a refusal.
 * RunProgram leaves its process in a slot shared by the whole program, while RunProgramHidden
 * keeps its own in a local. Of these helpers only ShellOpenFile tells the user about a failure;
 * the others just return a result.
 */
#include "desktop/common/system/win_sys.h"

#include <cstdlib>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/format.h"
#include "platform/win/process/process.h"

namespace process = platform::win::process;

namespace {

constexpr size_t kMaxCommandLine = 1023;  // the command-line buffer holds 1024 bytes

// The static is created on first use. Each successful RunProgram replaces what it holds, so a
// reference kept from an earlier call then means the newer program.
process::Process& LastStartedProcess() {
    static process::Process last;
    return last;
}

// Waits for the program in steps of 100 ms, pumping messages, minimised when asked.
void WaitPumping(process::Process& program, bool minimize) {
    if (minimize) GetApplicationEx().MinimizeAndHook();
    while (program.Wait(100) == process::Process::WaitResult::Timeout) ProcessMessages();
    if (minimize) GetApplicationEx().RestoreAndUnhook();
}

// An unset and an empty HOME both give an empty string, which keeps UserFolder from building a
// path such as "/Documents" at the root.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? platform::text::Utf8ToCp932(home) : std::string();
}

// An XDG user folder from the environment, else the folder of that name in the home.
std::string UserFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // Only an absolute path counts. With XDG_DOCUMENTS_DIR set to "docs" the value is ignored and
    // the result is the home folder plus "Documents/".
    if (value && *value == '/')
        return platform::files::IncludeTrailingSeparator(platform::text::Utf8ToCp932(value));
    const std::string home = HomeFolder();
    return home.empty() ? std::string()
                        : platform::files::IncludeTrailingSeparator(home) + fallback + "/";
}

}  // namespace

std::string SysErrorMessage(std::uint32_t code) {
    switch (code) {
        case 2:
            return "指定されたファイルが見つかりません。";
        case 3:
            return "指定されたパスが見つかりません。";
        case 5:
            return "アクセスが拒否されました。";
        case 32:
            return "プロセスはファイルにアクセスできません。別のプロセスが使用中です。";
        case 87:
            return "パラメーターが間違っています。";
        case 112:
            return "ディスクに十分な空き領域がありません。";
        case 193:
            return "有効なアプリケーションではありません。";
        default:
            return vcl::Format("エラー %d", static_cast<int>(code));
    }
}

// ---- Starting programs and opening documents ----

std::string BuildCommandLine(const std::vector<std::string>& Arguments) {
    std::string line;
    for (const std::string& argument : Arguments) {
        // Even an empty first argument has added its two quotes by now, so an empty line here
        // means the first argument.
        if (!line.empty()) line += ' ';
        // Such an argument goes in unchanged, inner quotes included, so the caller must have
        // closed and doubled its quotes already.
        if (!argument.empty() && argument[0] == '"') {
            line += argument;
            continue;
        }
        line += '"';
        for (char c : argument) {
            line += c;
            // The quote is written a second time: say "hi" becomes "say ""hi""" with the outer
            // pair.
            if (c == '"') line += '"';
        }
        line += '"';
    }
    // The limit counts bytes, with the added quotes and spaces. An empty argument list gives an
    // empty line too, so callers refuse both cases with one test.
    return line.size() > kMaxCommandLine ? std::string() : line;
}

bool RunProgram(const std::vector<std::string>& Arguments, bool Wait, bool Minimize) {
    platform::ui::ScopedWaitCursor cursor;
    const std::string line = BuildCommandLine(Arguments);
    if (line.empty()) return false;
    process::StartResult started = process::CreateProcess(line);
    if (started.error != 0) return false;
    // Stored before the wait, so the process object outlives this call even when nobody waits for
    // it.
    LastStartedProcess() = std::move(started.process);
    if (Wait) WaitPumping(LastStartedProcess(), Minimize);
    return true;
}

bool RunProgramHidden(const std::vector<std::string>& Arguments, std::uint32_t Timeout) {
    const std::string line = BuildCommandLine(Arguments);
    if (line.empty()) return false;
    process::StartResult started = process::CreateProcess(line);
    if (started.error != 0) return false;
    // This wait pumps no messages: the calling thread blocks for up to Timeout milliseconds.
    if (started.process.Wait(Timeout) == process::Process::WaitResult::Exited) return true;
    started.process.Terminate();
    return false;
}

std::string FindToolProgram(const std::string& Folder, const std::string& Name,
                            const std::string& Fallback) {
    // The name with ".exe" is tried first and wins when both files exist. Folder is joined as it
    // stands.
    for (const std::string& file : {Folder + Name + ".exe", Folder + Name})
        if (FileExistsEx(file)) return file;
    return Fallback;
}

bool ShellOpenFile(const std::string& FileName, bool Wait, bool Minimize) {
    platform::ui::ScopedWaitCursor cursor;
    ProcessMessages();
    process::ShellResult result = process::ShellOpen(FileName);
    if (result.error == 0) {
        ProcessMessages();
        // A document can be opened without a process to wait for; Wait then has no effect.
        if (Wait && result.process.IsValid()) WaitPumping(result.process, Minimize);
        return true;
    }
    platform::ui::Message message;
    message.buttons = platform::ui::kOk;
    if (result.error == process::kErrorNoAssociation) {
        message.type = platform::ui::MessageType::Information;
        message.text = "指定されたファイル '" + FileName + "' を開くことのできる" +
                       "アプリケーションが見つかりません。" + "\r\r" +
                       "必要なアプリケーションのインストールを行った後に、この操作を行って下さい。";
    } else {
        message.type = platform::ui::MessageType::Warning;
        message.text =
            SysErrorMessage(result.error) + vcl::Format(" ( %d )", static_cast<int>(result.error));
    }
    platform::ui::ShowMessage(message);
    return false;
}

// ---- Folders and the search path ----

std::string GetSpecialFolder(int Folder) {
    switch (Folder) {
        case kFolderPersonal:
            return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
        case kFolderDesktop:
            return UserFolder("XDG_DESKTOP_DIR", "Desktop");
        case kFolderAppData:
            return platform::files::UserConfigFolder();
        case kFolderLocalAppData:
            return platform::files::UserDataFolder();
        // kFolderNetHood has no case of its own and ends here, which is what makes
        // GetNetHoodFolder empty.
        default:
            return {};
    }
}

std::string GetPersonalFolder() {
    return GetSpecialFolder(kFolderPersonal);
}

std::string GetNetHoodFolder() {
    return GetSpecialFolder(kFolderNetHood);
}

std::string IncludeTrailingDelimiter(const std::string& Path) {
    return platform::vcl::IncludeTrailingPathDelimiter(Path);
}

bool AddToPathEnv(const std::string& Folder) {
    const char* current = std::getenv("PATH");
    if (!current) return false;
    const std::string programFolder =
        platform::files::ExcludeTrailingSeparator(process::ExecutableFolder());
    // The old value stays in front, so programs found there win over those in the two added
    // folders. Nothing checks for duplicates: a second call appends both folders again.
    const std::string value = std::string(current) + ":" +
                              platform::files::NativePath(programFolder) + ":" +
                              platform::files::NativePath(Folder);
    return setenv("PATH", value.c_str(), 1) == 0;
}
