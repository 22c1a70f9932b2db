// For tests only: a scratch folder of one test's own below $TMPDIR, empty at the start
// and removed at the end. The name holds the process id and the test's name, because the
// tests of one program may run in parallel processes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "platform/text/text.h"

namespace platform::files {

class TestFolder {
public:
    explicit TestFolder(std::string_view tag) {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(tag) + "-" +
                std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // ASCII only, so its CP932 and UTF-8 forms are the same bytes.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// For tests only: the program is on the PATH.
inline bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// For tests only: LibreOffice, with a profile of the folder's own, converts the files of
// the folder (names, blank-separated) to the format there, writing what it says into the
// folder's log.txt. True when it ended well.
inline bool ConvertedByLibreOffice(const std::string& folder, const std::string& format, const std::string& files) {
    const std::string command = "cd '" + folder + "' && timeout 240 soffice -env:UserInstallation=file://" + folder +
                                "/profile --headless --convert-to " + format + " " + files + " >log.txt 2>&1";
    return std::system(command.c_str()) == 0;
}

// For tests only: sets an environment variable (or removes it, for a null value) for the
// scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// For tests only: the process's local time zone for the scope, so that a test of local
// times holds whatever zone the program runs in; the old zone is put back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        zone_.emplace("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        zone_.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> zone_;
};

// For tests only: the forms in which stored data names one absolute CP932 path of this
// machine: Windows' "C:\..." with backslashes, "c:/..." with a lower-case drive, and
// "C:\..." in upper case, whose names the file layer finds without regard to case. The
// trail bytes of "表", "ソ" and "能" are 0x5C: a name holding them tells a separator
// search that is not lead-byte aware.
struct StoredPathForm {
    const char* label;
    std::string (*make)(std::string_view absolute);
};
inline std::string BackslashesOf(std::string_view path) {
    std::string out(path);
    for (size_t i = 0; i < out.size(); i += text::CharLength(out, i))
        if (out[i] == '/') out[i] = '\\';
    return out;
}
inline std::string DriveBackslashForm(std::string_view p) {
    return "C:" + BackslashesOf(p);
}
inline std::string DriveSlashForm(std::string_view p) {
    return "c:" + std::string(p);
}
inline std::string DriveUpperCaseForm(std::string_view p) {
    return "C:" + text::ToUpperAscii(BackslashesOf(p));
}
inline constexpr StoredPathForm kStoredPathForms[] = {
    {"C:\\", DriveBackslashForm},
    {"c:/", DriveSlashForm},
    {"C:\\ upper case", DriveUpperCaseForm},
};
// Names whose trail bytes are 0x5C ("表" 95 5C, "ソ" 83 5C, "能" 94 5C), for a folder and
// a file; and the UTF-8 path on disk of a CP932 path, for checks that bypass the layer.
inline constexpr char kTrailByteFolder[] = "表示";
inline constexpr char kTrailByteName[] = "ソ能";
inline std::filesystem::path OnDisk(const std::string& cp932) {
    return std::filesystem::path(text::ToUtf8(cp932));
}

// A network name: never on disk here, so every call on it fails and writes nothing.
inline std::string NetworkFormOf(std::string_view absolute) {
    return "\\\\srv\\share" + BackslashesOf(absolute);
}

}  // namespace platform::files
