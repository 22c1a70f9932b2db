#include "platform/win/process/window_titles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/files/durable_write.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"

namespace platform::win::process {

namespace {

// The folder of the listed titles, native with a trailing "/", made when missing.
std::string TitleFolder() {
    const std::string runtime = files::UserRuntimeFolder();
    if (runtime.empty()) return {};
    const std::string folder = text::ToUtf8(runtime) + "window-titles/";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return folder;
}

int Flock(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// A new locked file holding the title, under its final name only once it is locked and
// written, so that a reader never takes it for the file of an ended program.
int ListTitle(const std::string& file, std::string_view title) {
    files::DurableWrite listed;
    if (listed.Open(file, 0600) != 0) return -1;
    const int fd = listed.Descriptor();
    if (Flock(fd, LOCK_SH) != 0 || !WriteAll(fd, title)) return -1;
    // The lock is the open file's: a second descriptor keeps it after the commit closes
    // the first.
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return -1;
    // A crash ends the program that the title lists: the file need not reach the disk.
    if (listed.Commit(files::DurableWrite::Replace::Always, files::DurableWrite::Sync::Scratch) != 0) {
        ::close(kept);
        return -1;
    }
    return kept;
}

}  // namespace

ListedWindowTitle::ListedWindowTitle(std::string_view title) {
    static std::atomic<unsigned> windows{0};
    name_ = std::to_string(::getpid()) + "-" + std::to_string(++windows);
    SetTitle(title);
}

ListedWindowTitle::~ListedWindowTitle() {
    if (fd_ < 0) return;
    ::unlink(file_.c_str());
    ::close(fd_);
}

void ListedWindowTitle::SetTitle(std::string_view title) {
    title_ = std::string(title);
    // The folder is looked up each time: the title goes where the session's are now.
    const std::string folder = TitleFolder();
    const std::string file = folder.empty() ? std::string() : folder + name_;
    const int fd = file.empty() ? -1 : ListTitle(file, title);
    // The new file has replaced the old one (or the old one goes); the old lock goes with
    // its descriptor.
    if (fd_ >= 0) {
        if (file_ != file) ::unlink(file_.c_str());
        ::close(fd_);
    }
    fd_ = fd;
    file_ = fd >= 0 ? file : std::string();
}

std::vector<std::string> TopLevelWindowTitles() {
    std::vector<std::string> titles;
    const std::string folder = TitleFolder();
    if (folder.empty()) return titles;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return titles;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string path = folder + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: its program has ended, unless a new title has just taken
            // the name (its old file then lost its lock).
            struct stat opened{}, named{};
            if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
                opened.st_dev == named.st_dev) {
                ::unlink(path.c_str());
            }
        } else if (errno == EWOULDBLOCK) {
            std::string title;
            char buffer[512];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) title.append(buffer, static_cast<std::size_t>(got));
            titles.push_back(std::move(title));
        }
        ::close(fd);
    }
    ::closedir(dir);
    return titles;
}

}  // namespace platform::win::process
