#include "platform/win/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

extern char** environ;

namespace platform::win::process {

// ---- Command lines ----

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    const std::size_t n = line.size();
    std::size_t p = 0;
    auto blank = [&](std::size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    auto copyChar = [&](std::string& out) {
        const std::size_t length = text::CharLength(line, p);
        out.append(line, p, length);
        p += length;
    };

    while (p < n && blank(p)) ++p;
    if (p == n) return args;

    // The program name: quotes open and close, nothing is escaped.
    std::string program;
    bool inQuotes = false;
    while (p < n && (inQuotes || !blank(p))) {
        if (line[p] == '"') {
            inQuotes = !inQuotes;
            ++p;
        } else {
            copyChar(program);
        }
    }
    args.push_back(std::move(program));

    for (;;) {
        while (p < n && blank(p)) ++p;
        if (p == n) break;
        std::string arg;
        inQuotes = false;
        for (;;) {
            std::size_t backslashes = 0;
            while (p < n && line[p] == '\\') {
                ++p;
                ++backslashes;
            }
            bool copy = true;
            if (p < n && line[p] == '"') {
                if (backslashes % 2 == 0) {
                    if (inQuotes && p + 1 < n && line[p + 1] == '"')
                        ++p;  // "" inside quotes: a literal quote, still quoted
                    else {
                        copy = false;
                        inQuotes = !inQuotes;
                    }
                }
                backslashes /= 2;
            }
            arg.append(backslashes, '\\');
            if (p == n || (!inQuotes && blank(p))) break;
            if (copy)
                copyChar(arg);
            else
                ++p;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

// ---- Finding programs ----

namespace {

bool IsProgramFile(const std::string& native) {
    struct stat st;
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithExe(std::string_view name) {
    return name.size() > 4 &&
           text::CompareIgnoreAsciiCase(name.substr(name.size() - 4), ".exe") == 0;
}

// The file of the path's name in its folder, letter case aside, when the name found
// first is no file: the program "vettore" beside its data folder "Vettore".
std::string FileOfName(std::string_view path) {
    const std::string native = files::NativePath(path);
    if (IsProgramFile(native)) return native;
    const std::size_t slash = native.rfind('/');
    if (native.empty() || slash == std::string::npos) return {};
    const std::string wanted = text::Utf8ToCp932(native.substr(slash + 1));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(native.substr(0, slash + 1), error)) {
        const std::string name = entry.path().filename().string();
        if (text::CompareIgnoreAsciiCase(text::Utf8ToCp932(name), wanted) == 0 &&
            IsProgramFile(native.substr(0, slash + 1) + name)) {
            return native.substr(0, slash + 1) + name;
        }
    }
    return {};
}

// The native path of the program file for a CP932 path: as written, else without ".exe".
std::string ProgramAt(std::string_view path) {
    if (std::string native = FileOfName(path); !native.empty()) return native;
    if (EndsWithExe(path)) return FileOfName(path.substr(0, path.size() - 4));
    return {};
}

std::string FindNativeProgram(std::string_view name) {
    if (name.empty()) return {};
    const std::string normalized = files::NormalizeSeparators(name);
    if (normalized.find('/') != std::string::npos) return ProgramAt(normalized);
    if (std::string found = ProgramAt(ExecutableFolder() + normalized); !found.empty())
        return found;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty entry would mean the working folder, which is never searched.
        if (folder.empty()) continue;
        const std::string cp932Folder = text::Utf8ToCp932(folder);
        if (std::string found = ProgramAt(files::JoinPath(cp932Folder, normalized)); !found.empty())
            return found;
    }
    return {};
}

// A program that cannot be found is not found, whichever part of its path is missing.
std::uint32_t ErrorForSpawn(int error) {
    const files::FileError code = files::ErrorFromErrno(error);
    return code == files::FileError::PathNotFound ? kErrorFileNotFound
                                                  : static_cast<std::uint32_t>(code);
}

}  // namespace

std::string FindProgram(std::string_view name) {
    return text::Utf8ToCp932(FindNativeProgram(name));
}

std::string ImageMagickProgram() {
    std::string found = FindProgram("magick");
    return found.empty() ? FindProgram("convert") : found;
}

// ---- Processes ----

namespace {

// Programs let go of while they still ran: each is collected once it has ended, at the
// next start or letting go of a program, so that it stays a zombie no longer than that.
class Released {
public:
    static Released& Get() {
        static Released* const released = new Released;  // a program may be let go of during exit
        return *released;
    }
    void Add(pid_t pid) {
        const std::lock_guard<std::mutex> lock(mutex_);
        pids_.push_back(pid);
    }
    void CollectEnded() {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(pids_, [](pid_t pid) {
            int status;
            pid_t got;
            do got = ::waitpid(pid, &status, WNOHANG);
            while (got < 0 && errno == EINTR);
            return got != 0;  // ended, or collected elsewhere
        });
    }

private:
    std::mutex mutex_;
    std::vector<pid_t> pids_;
};

}  // namespace

// Builds a Process for a started child.
struct Spawner {
    // Starts the program file `program` (native) with the UTF-8 arguments.
    static StartResult Start(const std::string& program, std::vector<std::string> argv) {
        Released::Get().CollectEnded();
        StartResult result;
        if (program.empty()) {
            result.error = kErrorFileNotFound;
            return result;
        }
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // Only the standard streams are inherited, as CreateProcess without inherited
        // handles gives the child no other file.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // The child starts with no signal blocked and SIGPIPE at its default, whatever
        // the starting thread had.
        sigset_t none, pipe;
        sigemptyset(&none);
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &pipe);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t pid = -1;
        const int error =
            posix_spawn(&pid, program.c_str(), &actions, &attributes, pointers.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            result.error = ErrorForSpawn(error);
            return result;
        }
        result.process.pid_ = pid;
        result.process.pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        return result;
    }
};

StartResult CreateProcess(std::string_view commandLine) {
    return CreateProcessWithArguments(SplitCommandLine(commandLine));
}

StartResult CreateProcessWithArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        StartResult result;
        result.error = kErrorFileNotFound;
        return result;
    }
    const std::string program = FindNativeProgram(arguments[0]);
    std::vector<std::string> argv;
    argv.reserve(arguments.size());
    argv.push_back(program);
    for (std::size_t i = 1; i < arguments.size(); ++i) argv.push_back(text::ToUtf8(arguments[i]));
    return Spawner::Start(program, std::move(argv));
}

Process::~Process() {
    Release();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), ended_(other.ended_), exitCode_(other.exitCode_) {
    other.pid_ = -1;
    other.pidfd_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        ended_ = other.ended_;
        exitCode_ = other.exitCode_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

void Process::Release() {
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
    // Still running: its status is collected later, or it would stay behind as a zombie
    // for the life of this process.
    if (pid_ > 0 && !ended_ && !Reap(false)) Released::Get().Add(pid_);
    if (pid_ > 0) Released::Get().CollectEnded();
    pid_ = -1;
}

bool Process::Reap(bool block) {
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    ended_ = true;
    if (got < 0)
        exitCode_ = kErrorGenFailure;  // collected elsewhere: the status is lost
    else if (WIFEXITED(status))
        exitCode_ = static_cast<std::uint32_t>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        exitCode_ = 128 + static_cast<std::uint32_t>(WTERMSIG(status));
    return true;
}

Process::WaitResult Process::Wait(std::uint32_t milliseconds) {
    if (pid_ <= 0) return WaitResult::Failed;
    if (ended_ || Reap(false)) return WaitResult::Exited;
    if (milliseconds == kInfinite) {
        Reap(true);
        return WaitResult::Exited;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Reap(false) ? WaitResult::Exited : WaitResult::Timeout;
        if (pidfd_ >= 0) {
            pollfd fd{pidfd_, POLLIN, 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) return WaitResult::Failed;
        } else {
            // No process descriptor from this kernel: look again every few milliseconds.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
        }
        if (Reap(false)) return WaitResult::Exited;
    }
}

bool Process::Terminate() {
    if (pid_ <= 0) return false;
    if (ended_ || Reap(false)) return true;
    ::kill(pid_, SIGKILL);
    return Reap(true);
}

std::uint32_t Process::ExitCode() {
    if (pid_ <= 0) return kErrorGenFailure;
    if (!ended_) Reap(false);
    return exitCode_;
}

bool Process::IsRunning() {
    return pid_ > 0 && ExitCode() == kStillActive;
}

bool Process::RequestClose() {
    if (!IsRunning()) return false;
    return kill(pid_, SIGTERM) == 0;
}

// ---- The desktop's opener ----

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// "scheme:" of two or more letters; "C:" is a drive.
bool IsUrl(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = s[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

// How long the opener may take to say that it found no program: xdg-open answers at
// once, while it may run the program in the foreground when it opens one.
constexpr std::uint32_t kOpenerAnswerMs = 1000;

ShellResult RunOpener(const std::string& target) {
    ShellResult result;
    if (!HasDisplay()) return result;
    const std::string opener = FindNativeProgram("xdg-open");
    if (opener.empty()) {
        result.error = kErrorNoAssociation;
        return result;
    }
    StartResult started = Spawner::Start(opener, {opener, target});
    if (started.error != 0) {
        result.error = started.error;
        return result;
    }
    if (started.process.Wait(kOpenerAnswerMs) == Process::WaitResult::Exited) {
        // xdg-open: 0 done, 2 no such file, 3 no tool for it, 4 the opening failed.
        const std::uint32_t code = started.process.ExitCode();
        if (code == 2)
            result.error = kErrorFileNotFound;
        else if (code != 0)
            result.error = kErrorNoAssociation;
    }
    result.process = std::move(started.process);
    return result;
}

std::string FileUrl(const std::string& native) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : native) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string AbsoluteNative(std::string_view path) {
    return files::NativePath(files::ToAbsolutePath(path));
}

ShellResult FileNotFound() {
    ShellResult result;
    result.error = kErrorFileNotFound;
    return result;
}

}  // namespace

// The file is looked for before the display: a missing file is an error with or
// without a desktop to show it on.
ShellResult ShellOpen(std::string_view fileOrUrl) {
    if (IsUrl(fileOrUrl)) return RunOpener(text::ToUtf8(fileOrUrl));
    if (!files::FileExists(fileOrUrl) && !files::FolderExists(fileOrUrl)) return FileNotFound();
    return RunOpener(AbsoluteNative(fileOrUrl));
}

ShellResult ShowHtmlHelp(std::string_view page, std::string_view anchor) {
    if (!files::FileExists(page)) return FileNotFound();
    std::string url = FileUrl(AbsoluteNative(page));
    if (!anchor.empty()) url += "#" + text::ToUtf8(anchor);
    return RunOpener(url);
}

// ---- The program itself ----

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return text::Utf8ToCp932(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    return path.empty() ? std::string() : files::SplitPath(path).folder;
}

}  // namespace platform::win::process
