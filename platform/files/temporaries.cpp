#include "platform/files/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_set>

namespace platform::files {

namespace {

// ---- The table the signal handler reads.
//
// A slot goes Free -> Filling (its path is written) -> Ready, and back to Free when it is
// released. The handler takes a slot Ready -> Taken before it reads the path, so no
// thread writes a path the handler reads; a slot the handler took is never given out again.

enum SlotState : int { kFree, kFilling, kReady, kTaken };

struct Slot {
    std::atomic<int> state{kFree};
    pid_t owner = 0;
    bool folder = false;
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free slots");

Slot g_slots[kWatchedTemporaries];
std::atomic<int> g_ending{0};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM};

// A folder is removed level by level through descriptors, with no allocation: at most
// kTreeDepth levels deep and kTreeSteps directory reads in all, so a folder that cannot
// be emptied (an entry we may not remove) does not keep the process from ending. What is
// left goes with the process's next sweep or stays, as after a SIGKILL.
constexpr int kTreeDepth = 24;
constexpr int kTreeSteps = 1 << 16;

struct TreeLevel {
    int fd;
    char name[NAME_MAX + 1];  // within the level above
};
TreeLevel g_levels[kTreeDepth];
alignas(8) char g_entries[16384];

void CopyName(char* to, const char* from) {
    std::size_t i = 0;
    for (; i < NAME_MAX && from[i] != 0; ++i) to[i] = from[i];
    to[i] = 0;
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Called from the signal handler: only async-signal-safe calls.
void RemoveTreeFromHandler(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlink(path);  // a file, a link, or gone already
        return;
    }
    int depth = 0;
    g_levels[0].fd = fd;
    g_levels[0].name[0] = 0;
    for (int steps = 0; depth >= 0 && steps < kTreeSteps; ++steps) {
        TreeLevel& level = g_levels[depth];
        const ssize_t got = getdents64(level.fd, g_entries, sizeof g_entries);
        if (got <= 0) {
            // Read through: this level is as empty as it gets.
            close(level.fd);
            --depth;
            if (depth >= 0) {
                unlinkat(g_levels[depth].fd, level.name, AT_REMOVEDIR);
                // Entries read but not yet looked at when we went down come again.
                lseek(g_levels[depth].fd, 0, SEEK_SET);
            }
            continue;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(g_entries + at);
            at += entry->d_reclen;
            if (IsDotOrDotDot(entry->d_name)) continue;
            if (unlinkat(level.fd, entry->d_name, 0) == 0) continue;
            if (errno != EISDIR && errno != EPERM) continue;
            if (unlinkat(level.fd, entry->d_name, AT_REMOVEDIR) == 0 || depth + 1 >= kTreeDepth) continue;
            const int sub = openat(level.fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            ++depth;
            g_levels[depth].fd = sub;
            CopyName(g_levels[depth].name, entry->d_name);
            break;
        }
    }
    for (; depth >= 0; --depth) close(g_levels[depth].fd);
    rmdir(path);
}

void RemoveOnSignal(int signal) {
    if (g_ending.exchange(1) != 0) {
        // Another thread is removing; it ends the process when it is done.
        const struct timespec pause = {1, 0};
        for (;;) nanosleep(&pause, nullptr);
    }
    const pid_t self = getpid();
    for (Slot& slot : g_slots) {
        int expected = kReady;
        if (!slot.state.compare_exchange_strong(expected, kTaken)) continue;
        if (slot.owner != self) continue;
        if (slot.folder) {
            RemoveTreeFromHandler(slot.path);
        } else {
            unlink(slot.path);
        }
    }
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction ours = {};
        ours.sa_handler = RemoveOnSignal;
        sigemptyset(&ours.sa_mask);
        for (const int signal : kEndingSignals) sigaddset(&ours.sa_mask, signal);
        for (const int signal : kEndingSignals) {
            struct sigaction current = {};
            if (sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL)
                sigaction(signal, &ours, nullptr);
        }
    });
}

// ---- Temporary names.

constexpr std::string_view kTempMark = ".~vt";

std::string FolderOf(const std::string& nativeTarget) {
    std::string_view path(nativeTarget);
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string TempNameIn(const std::string& folder) {
    thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    // The process id names the owner for a later sweep, and keeps a forked child, whose
    // generator is a copy, off its parent's names.
    char name[32];
    std::snprintf(name, sizeof name, "%s%x-%08x", kTempMark.data(), static_cast<unsigned>(getpid()),
                  static_cast<unsigned>(random()));
    return folder == "/" ? folder + name : folder + "/" + name;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The process id in a name of TempNameIn, 0 for any other name.
pid_t OwnerOf(std::string_view name) {
    if (name.substr(0, kTempMark.size()) != kTempMark) return 0;
    name.remove_prefix(kTempMark.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash > 8 || name.size() != dash + 9) return 0;
    long long owner = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == dash) continue;
        const int digit = HexDigit(name[i]);
        if (digit < 0) return 0;
        if (i < dash) owner = owner * 16 + digit;
    }
    return owner <= INT_MAX ? static_cast<pid_t>(owner) : 0;
}

bool Runs(pid_t process) {
    return kill(process, 0) == 0 || errno == EPERM;
}

// The folders this process has swept; a folder is swept once. The set is never freed:
// files are written from the destructors of other statics too.
bool FirstTimeIn(const std::string& folder) {
    static std::mutex mutex;
    static auto* swept = new std::unordered_set<std::string>;
    const std::lock_guard<std::mutex> lock(mutex);
    // A process that writes into ever new folders sweeps some of them again.
    if (swept->size() >= 4096) swept->clear();
    return swept->insert(folder).second;
}

}  // namespace

// ---- WatchedTemporary

WatchedTemporary::WatchedTemporary(const std::string& nativePath, Kind kind) {
    Watch(nativePath, kind);
}

WatchedTemporary::WatchedTemporary(WatchedTemporary&& other) noexcept : slot_(other.slot_) {
    other.slot_ = -1;
}

WatchedTemporary& WatchedTemporary::operator=(WatchedTemporary&& other) noexcept {
    if (this != &other) {
        Release();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void WatchedTemporary::Watch(const std::string& nativePath, Kind kind) {
    Release();
    if (nativePath.empty() || nativePath.size() >= PATH_MAX) return;
    InstallHandlers();
    for (int i = 0; i < kWatchedTemporaries; ++i) {
        Slot& slot = g_slots[i];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slot.path, nativePath.c_str(), nativePath.size() + 1);
        slot.folder = kind == Kind::Folder;
        slot.owner = getpid();
        slot.state.store(kReady);
        slot_ = i;
        return;
    }
}

void WatchedTemporary::Release() {
    if (slot_ < 0) return;
    int expected = kReady;
    // A slot the handler has taken stays taken: the process is ending.
    g_slots[slot_].state.compare_exchange_strong(expected, kFree);
    slot_ = -1;
}

// ---- Temporaries beside a target

namespace {

// Makes a new entry under a temporary name beside the target with `make` (0 or errno);
// returns its name, empty with errno set. The name is watched before the entry is made:
// a signal between the two would otherwise leave it.
template <typename Make>
std::string MakeBeside(const std::string& nativeTarget, WatchedTemporary::Kind kind, WatchedTemporary& watch,
                       const Make& make) {
    const std::string folder = FolderOf(nativeTarget);
    if (FirstTimeIn(folder)) SweepStaleTemporaries(folder);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string name = TempNameIn(folder);
        watch.Watch(name, kind);
        error = make(name);
        if (error == 0) return name;
        watch.Release();
    }
    errno = error;
    return {};
}

}  // namespace

int OpenTemporaryBeside(const std::string& nativeTarget, unsigned mode, std::string& nativeTemp,
                        WatchedTemporary& watch) {
    int fd = -1;
    nativeTemp = MakeBeside(nativeTarget, WatchedTemporary::Kind::File, watch, [&](const std::string& name) {
        // open() applies the umask to a new file's mode.
        fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        return fd >= 0 ? 0 : errno;
    });
    return fd;
}

std::string MakeTemporaryFolderBeside(const std::string& nativeTarget, WatchedTemporary& watch) {
    return MakeBeside(nativeTarget, WatchedTemporary::Kind::Folder, watch, [](const std::string& name) {
        return mkdir(name.c_str(), 0700) == 0 ? 0 : errno;
    });
}

int SweepStaleTemporaries(const std::string& nativeFolder) {
    DIR* dir = opendir(nativeFolder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const struct dirent* entry = readdir(dir)) {
        const pid_t owner = OwnerOf(entry->d_name);
        if (owner <= 0 || Runs(owner)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
        } else if (S_ISDIR(st.st_mode)) {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::path(nativeFolder) / entry->d_name, error);
            if (!error) ++removed;
        }
    }
    closedir(dir);
    return removed;
}

}  // namespace platform::files
