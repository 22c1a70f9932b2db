#include "platform/files/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/temp_file.h"
#include "platform/text/text.h"

namespace platform::files {

namespace {

// The system's own folder name below each of the user's folders.
constexpr const char* kSystemFolder = "corlatt";

bool IsAbsoluteEnv(const char* value) {
    return value && value[0] == '/';
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsoluteEnv(home)) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        IsAbsoluteEnv(found->pw_dir)) {
        return found->pw_dir;
    }
    return "/";
}

// The XDG rule: the variable when it holds an absolute path, else the default below home.
std::string XdgFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    const std::string base = IsAbsoluteEnv(value) ? std::string(value) : HomeFolder() + belowHome;
    return IncludeTrailingSeparator(text::Utf8ToCp932(base)) + kSystemFolder + "/";
}

// A folder we may keep private files in: a real folder (not a link) that we own. Its
// mode is tightened to 0700 if someone loosened it.
bool IsOwnPrivateFolder(const std::string& native) {
    struct stat st;
    if (lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    return (st.st_mode & 077) == 0 || chmod(native.c_str(), 0700) == 0;
}

}  // namespace

std::string UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}
std::string UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}
std::string UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", "/.cache");
}

namespace {

// The documents folder named in user-dirs.dirs ("$HOME/..." or an absolute path); empty
// when the file or the line is missing.
std::string DocumentsDirOfUserDirs(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (IsAbsoluteEnv(config) ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return {};
    std::string found;
    char line[4096];
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::fgets(line, sizeof line, in)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.compare(0, key.size(), key) != 0) continue;
        std::string value = text.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') found = value;
    }
    std::fclose(in);
    return found;
}

bool IsFolder(const std::string& native) {
    struct stat st;
    return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string UserDocumentsFolder() {
    const std::string home = HomeFolder();
    const char* variable = std::getenv("XDG_DOCUMENTS_DIR");
    std::string folder;
    if (IsAbsoluteEnv(variable) && IsFolder(variable)) {
        folder = variable;
    } else if (const std::string named = DocumentsDirOfUserDirs(home); IsFolder(named)) {
        folder = named;
    } else if (IsFolder(home + "/Documents")) {
        folder = home + "/Documents";
    } else {
        folder = home;
    }
    return IncludeTrailingSeparator(text::Utf8ToCp932(folder));
}

std::string UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string folder = text::Utf8ToCp932(runtime);
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    return PrivateTempFolder();
}

std::string PrivateTempFolder() {
    static std::mutex mutex;
    // Never destroyed: what ends with the process (a figure deleted at its end, which
    // removes its temporary folder) still asks for the folder after the statics made
    // after it are gone.
    static std::string& wantedBefore = *new std::string;
    static std::string& chosenBefore = *new std::string;
    const std::lock_guard<std::mutex> lock(mutex);

    const char* tmp = std::getenv("TMPDIR");
    std::string wanted = IsAbsoluteEnv(tmp) ? std::string(tmp) : std::string("/tmp");
    while (wanted.size() > 1 && wanted.back() == '/') wanted.pop_back();
    wanted += "/" + std::string(kSystemFolder) + "-" + std::to_string(geteuid());

    // The folder made earlier, unless it has gone or TMPDIR changed since.
    if (wanted == wantedBefore && IsOwnPrivateFolder(chosenBefore)) {
        return text::Utf8ToCp932(chosenBefore) + "/";
    }
    std::string chosen;
    if ((mkdir(wanted.c_str(), 0700) == 0 || errno == EEXIST) && IsOwnPrivateFolder(wanted)) {
        chosen = wanted;
    } else {
        // The name is taken by another user or by a link: never use it, make our own.
        std::string pattern = wanted + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return {};
        chosen = pattern;
    }
    wantedBefore = wanted;
    chosenBefore = chosen;
    return text::Utf8ToCp932(chosen) + "/";
}

std::string CreateTempFileName(std::string_view folder, std::string_view prefix) {
    return MakeTempFile(folder, prefix, nullptr);
}

std::string MakeTempFile(std::string_view folder, std::string_view prefix, int* keep) {
    const std::string nativeFolder = NativePath(folder);
    if (nativeFolder.empty()) return {};
    // Windows takes at most three characters of the prefix.
    size_t prefixLength = 0;
    for (int count = 0; count < 3 && prefixLength < prefix.size(); ++count) {
        prefixLength += text::CharLength(prefix, prefixLength);
    }
    const std::string shortPrefix(prefix.substr(0, prefixLength));
    const std::string outFolder = IncludeTrailingSeparator(folder);
    const std::string separator = nativeFolder.back() == '/' ? "" : "/";

    // Like Windows, start from the clock and count up through the 65535 numbers.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const unsigned start = static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() ^ getpid());
    for (unsigned step = 0; step < 0xFFFF; ++step) {
        const unsigned number = (start + step) % 0xFFFF + 1;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", number);
        const std::string name = shortPrefix + digits + ".tmp";
        const std::string native = nativeFolder + separator + text::ToUtf8(name);
        const int access = keep != nullptr ? O_RDWR : O_WRONLY;
        const int fd = open(native.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (keep != nullptr) {
                unlink(native.c_str());
                *keep = fd;
            } else {
                close(fd);
            }
            return outFolder + name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace platform::files
