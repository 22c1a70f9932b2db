// Starting programs and opening documents, in place of CreateProcess and ShellExecute.
//
// A command line is a Windows one (CP932): it is split into arguments by Windows'
// quoting rules and started with posix_spawn, never through a shell, so no text of it
// is ever taken as a shell command. Waits are plain blocking waits with a timeout: a
// user-interface caller waits in short steps and pumps its messages in between.
// Failures come back as Windows error codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win::process {

// The Windows error codes that the callers test for.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorBadExeFormat = 193;
inline constexpr std::uint32_t kErrorNoAssociation = 1155;

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;  // wait without a timeout
inline constexpr std::uint32_t kStillActive = 259;      // exit code while running

// The arguments of a command line by the rules of the C run-time of Windows: blanks and
// tabs separate arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes a quoted part, 2n+1 give n and a literal
// quote; inside a quoted part "" is a literal quote; other backslashes are literal. The
// program name (the first argument) ends at the first blank outside quotes and knows no
// backslash escapes. Double-byte characters are kept whole: the trail byte 0x5C of "表"
// is never a backslash.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// A started program. Destroying the object neither ends nor waits for the program; one
// that has not ended is reaped in the background when it does.
class Process {
public:
    enum class WaitResult { Exited, Timeout, Failed };

    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool IsValid() const { return pid_ > 0; }
    int Id() const { return pid_; }

    // WaitForSingleObject: waits at most `milliseconds` (kInfinite for no limit) for the
    // program to end.
    WaitResult Wait(std::uint32_t milliseconds);
    // GetExitCodeProcess: kStillActive while the program runs; its exit status once it
    // has ended, 128 + the signal number when a signal ended it.
    std::uint32_t ExitCode();
    // TerminateProcess: ends the program at once (SIGKILL) and collects it; true when it
    // has ended afterwards.
    bool Terminate();
    // The program was started and has not ended yet.
    bool IsRunning();
    // In place of posting WM_CLOSE to the program's window: asks the program to end
    // (SIGTERM), as closing its window would. False when it is not running.
    bool RequestClose();

private:
    friend struct Spawner;
    bool Reap(bool block);
    void Release();

    int pid_ = -1;
    int pidfd_ = -1;  // readable once the program ends; -1 where the kernel has none
    bool ended_ = false;
    std::uint32_t exitCode_ = kStillActive;
};

struct StartResult {
    Process process;
    std::uint32_t error = 0;  // 0 when the program started
};

// CreateProcess with a command line and no application name. The program is the first
// argument: a path (with "\" or "/"), or a bare name looked up in the program's folder
// and then in PATH (never the working folder). A name ending in ".exe" also finds the
// program without it, as the system's programs carry no extension here. The program
// inherits the environment, the working folder and the standard streams, no other open
// file. Errors: kErrorFileNotFound for no such program, kErrorAccessDenied for a file
// that may not be run, kErrorBadExeFormat for one that is no program.
StartResult CreateProcess(std::string_view commandLine);

// The same for arguments that need no command line: the program is the first argument,
// found as CreateProcess finds it, and every argument (CP932) reaches the program as it
// stands, blanks, quotes and backslashes included. No argument gives kErrorFileNotFound.
StartResult CreateProcessWithArguments(const std::vector<std::string>& arguments);

// The program file that FindProgram would start for `name` (CP932), as CreateProcess
// looks it up; empty when there is none.
std::string FindProgram(std::string_view name);

// ImageMagick's command: "magick" where it is installed, else "convert" (ImageMagick 6);
// empty when neither is.
std::string ImageMagickProgram();

struct ShellResult {
    // 0 on success; kErrorFileNotFound for a missing file, kErrorNoAssociation when no
    // program opens it.
    std::uint32_t error = 0;
    // The opener while it runs (the program that shows the document, or the desktop's
    // launcher); not valid when nothing was started.
    Process process;
};

// ShellExecute with the verb "open": the desktop's default program opens the file or
// URL (xdg-open). A file that does not exist gives kErrorFileNotFound. Without a display
// (neither DISPLAY nor WAYLAND_DISPLAY) nothing is opened and the result is a success, so
// that headless runs go on as if the user had looked at the document.
ShellResult ShellOpen(std::string_view fileOrUrl);

// HTML help: the page (a CP932 path), at `anchor` when one is given, in the default
// browser, with ShellOpen's results.
ShellResult ShowHtmlHelp(std::string_view page, std::string_view anchor = {});

// The running program's file (/proc/self/exe) and its folder with a trailing "/", CP932.
std::string ExecutablePath();
std::string ExecutableFolder();

}  // namespace platform::win::process
