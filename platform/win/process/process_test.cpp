/*
 * Runs real child processes, mostly small shell scripts, and checks how command lines are split,
 * programs found, exits reported and documents opened. The fixture gives each test a scratch
 * folder and restores environment variables afterwards. Scripts write their arguments into files
 * there, and the test reads them back or tells which program ran by its exit status. Narrow string
 * literals hold CP932, as callers pass it, while u8 literals and what the children write are
 * UTF-8, so a comparison with non-ASCII text has to convert one side.
 */
#include "platform/win/process/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace platform::win::process {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    struct Case {
        const char* line;
        Strings args;
    };
    // C++ escaping doubles each backslash here. The line written p a\\\\\\\"b is really a, three
    // backslashes, a quote and b: 3 = 2*1+1, so one backslash and a literal quote remain.
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"prog a  b\tc ", {"prog", "a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" \"a b\"", {"C:\\Program Files\\x.exe", "a b"}},
        // The program name has no escapes; quotes anywhere in it only group.
        {"C:\\a\\\"b c\"\\d.exe x", {"C:\\a\\b c\\d.exe", "x"}},
        {"p a\\\\b \\\\", {"p", "a\\\\b", "\\\\"}},  // backslashes before no quote stay
        {"p a\\\"b", {"p", "a\"b"}},                 // odd: a literal quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},         // even: half, and the quote opens
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},      // "" inside quotes
        {"p \"a\"\"b c\"", {"p", "a\"b c"}},  // ... and the quoted part goes on
        {"p a\"b\"c \"\" x", {"p", "abc", "", "x"}},
        {"p \"unterminated arg", {"p", "unterminated arg"}},
        // Trail bytes 0x5C are no backslashes.
        {"p 表\\\"x ソ\\", {"p", "表\"x", "ソ\\"}},
        {"\"C:\\表\\ソ.exe\" \"表 ソ\"", {"C:\\表\\ソ.exe", "表 ソ"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // A saved nullopt means the variable did not exist, so it is removed again rather than set to
    // an empty string.
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // A null value removes the variable.
    void Set(const std::string& name, const char* value) {
        // Only the first Set of a name saves the old value. When a test sets DISPLAY to null and
        // then to ":99", the second call must not record the test's own null as the value to
        // restore.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // The value is copied because the pointer from getenv may not survive the setenv or
            // unsetenv that follows.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A folder of the test's own with small programs in it.
class ProcessTest : public ::testing::Test {
protected:
    // A shell script `name` in the folder; `mode` 0755 makes it a program.
    fs::path Script(const std::string& name, const std::string& body,
                    fs::perms mode = fs::perms(0755)) {
        const fs::path path = folder_ / name;
        // The temporary stream closes at the end of this statement. The script is then complete on
        // disk and no longer open for writing, which matters because Linux refuses to execute a
        // file that is open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, mode);
        return path;
    }
    // A file that does not exist reads as an empty string, so a script that never ran shows up as
    // a mismatch.
    std::string Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Folder() const { return scratch_.path(); }

    // Must stay before folder_, which is initialised from it. env_ comes last and is destroyed
    // first, so the environment is restored while the other members still exist.
    files::TestFolder scratch_{"process"};
    fs::path folder_{scratch_.path()};
    Environment env_;
};

TEST_F(ProcessTest, StartsAChildAndGetsItsExitCode) {
    // The quotes keep "exit 3" as one argument. Without them sh would take only "exit" as its
    // script and end with 0.
    StartResult started = CreateProcess("/bin/sh -c \"exit 3\"");
    ASSERT_EQ(started.error, 0u);
    ASSERT_TRUE(started.process.IsValid());
    EXPECT_EQ(started.process.Wait(kInfinite), Process::WaitResult::Exited);
    EXPECT_EQ(started.process.ExitCode(), 3u);
    EXPECT_EQ(started.process.Wait(0), Process::WaitResult::Exited);  // stays ended
}

TEST_F(ProcessTest, AWaitTimesOutOnASleepingChild) {
    StartResult started = CreateProcess("sleep 30");
    ASSERT_EQ(started.error, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(started.process.Wait(200), Process::WaitResult::Timeout);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound sits 10 ms under the requested 200 to tolerate timer rounding; the upper one
    // only shows that the wait did not last the child's 30 seconds.
    EXPECT_GE(waited, std::chrono::milliseconds(190));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(started.process.Wait(0), Process::WaitResult::Timeout);
    EXPECT_EQ(started.process.ExitCode(), kStillActive);

    EXPECT_TRUE(started.process.Terminate());
    EXPECT_EQ(started.process.Wait(0), Process::WaitResult::Exited);
    // SIGKILL is 9, so the code is 137.
    EXPECT_EQ(started.process.ExitCode(), 128u + SIGKILL);
    EXPECT_TRUE(started.process.Terminate());  // an ended program stays ended
    EXPECT_FALSE(Process().Terminate());
}

// A program let go of while it runs is collected once it has ended, at the next start:
// it does not stay behind as a zombie.
TEST_F(ProcessTest, AProgramLetGoOfWhileItRunsIsCollectedOnceItEnds) {
    // Kept outside the block because the Process object, and its Id with it, is gone when the
    // child is checked.
    int pid = -1;
    {
        StartResult started = CreateProcess("sleep 0.2");
        ASSERT_EQ(started.error, 0u);
        pid = started.process.Id();
    }
    ASSERT_GT(pid, 0);
    // Still running, and still this process's child.
    EXPECT_EQ(kill(pid, 0), 0);
    // Longer than the child's 0.2 seconds, so it has ended before the next start.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    StartResult next = CreateProcess("/bin/sh -c \"exit 0\"");
    ASSERT_EQ(next.error, 0u);
    int status = 0;
    errno = 0;
    // A child still running would give 0 and an uncollected one its pid; -1 with ECHILD means that
    // it has already been reaped.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(next.process.Wait(kInfinite), Process::WaitResult::Exited);
}

TEST_F(ProcessTest, ACloseRequestEndsTheChildAsClosingItsWindowWould) {
    Process none;
    EXPECT_FALSE(none.IsRunning());
    EXPECT_FALSE(none.RequestClose());
    StartResult started = CreateProcess("sleep 30");
    ASSERT_EQ(started.error, 0u);
    EXPECT_TRUE(started.process.IsRunning());
    EXPECT_TRUE(started.process.RequestClose());
    EXPECT_EQ(started.process.Wait(10000), Process::WaitResult::Exited);
    // SIGTERM is 15, so the code is 143, which also tells this end apart from Terminate's 137.
    EXPECT_EQ(started.process.ExitCode(), 128u + SIGTERM);
    EXPECT_FALSE(started.process.IsRunning());
    EXPECT_FALSE(started.process.RequestClose());
}

TEST_F(ProcessTest, ArgumentsReachTheChildAsUtf8) {
    // printf repeats its format for each argument, so the file holds one line per argument,
    // without the program name.
    Script("tool", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"");
    // The ".exe" of a Windows name finds the program without it; a "\" path works.
    const std::string line = "\"" + Folder() + "\\tool.exe\" \"a b\" \"x\"\"y\" 表\\\"q \"\"";
    StartResult started = CreateProcess(line);
    ASSERT_EQ(started.error, 0u);
    ASSERT_EQ(started.process.Wait(10000), Process::WaitResult::Exited);
    EXPECT_EQ(started.process.ExitCode(), 0u);
    // The last argument is empty and prints as a blank line, hence the second newline at the end.
    EXPECT_EQ(Read("args"), "a b\nx\"y\n" + text::ToUtf8("表\"q") + "\n\n");
}

TEST_F(ProcessTest, ArgumentsGivenAsAListReachTheChildAsTheyStand) {
    Script("tool", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"");
    // No command line in between: quotes and trailing backslashes need no escapes.
    const std::vector<std::string> args = {Folder() + "\\tool.exe", "a \"b\" c", "d\\", "", "表"};
    StartResult started = CreateProcessWithArguments(args);
    ASSERT_EQ(started.error, 0u);
    ASSERT_EQ(started.process.Wait(10000), Process::WaitResult::Exited);
    EXPECT_EQ(Read("args"), "a \"b\" c\nd\\\n\n" + text::ToUtf8("表") + "\n");
    EXPECT_EQ(CreateProcessWithArguments({}).error, kErrorFileNotFound);
    EXPECT_EQ(CreateProcessWithArguments({Folder() + "/missing"}).error, kErrorFileNotFound);
}

TEST_F(ProcessTest, FailuresGiveWindowsErrors) {
    Script("plain", "exit 0", fs::perms(0644));
    // The literal is split because a hex escape takes in every hex digit after it: joined, the E
    // of ELF would become part of \x7F.
    std::ofstream(folder_ / "garbage") << "\x7F"
                                          "ELF garbage";
    fs::permissions(folder_ / "garbage", fs::perms(0755));
    env_.Set("PATH", Folder().c_str());

    const std::pair<std::string, std::uint32_t> cases[] = {
        {"", kErrorFileNotFound},
        {Folder() + "/missing", kErrorFileNotFound},
        {"missing-program", kErrorFileNotFound},
        {Folder() + "/plain", kErrorAccessDenied},
        {Folder() + "/garbage", kErrorBadExeFormat},
    };
    for (const auto& [line, error] : cases) {
        StartResult started = CreateProcess(line);
        EXPECT_EQ(started.error, error) << line;
        EXPECT_FALSE(started.process.IsValid()) << line;
    }
}

TEST_F(ProcessTest, BareNamesAreFoundInTheProgramFolderThenPathNeverTheWorkingFolder) {
    Script("here", "exit 7");
    // The empty entry between the colons is by POSIX custom the working folder. The search has to
    // get past it and the nonexistent folder to reach the script.
    env_.Set("PATH", ("/nonexistent::" + Folder()).c_str());
    EXPECT_EQ(FindProgram("here.exe"), Folder() + "/here");
    StartResult started = CreateProcess("here.exe");
    ASSERT_EQ(started.error, 0u);
    started.process.Wait(kInfinite);
    EXPECT_EQ(started.process.ExitCode(), 7u);

    // The program's own folder comes before PATH.
    const std::string name = "vt_first_" + std::to_string(::getpid());
    const fs::path inProgramFolder = fs::path(ExecutableFolder()) / name;
    // The copy exits with 5, then the script left in the PATH folder is rewritten to exit with 6,
    // so the exit status tells which of the two was started.
    fs::copy_file(Script(name, "exit 5"), inProgramFolder);
    Script(name, "exit 6");
    started = CreateProcess(name);
    ASSERT_EQ(started.error, 0u);
    started.process.Wait(kInfinite);
    EXPECT_EQ(started.process.ExitCode(), 5u);
    fs::remove(inProgramFolder);

    env_.Set("PATH", "/nonexistent");
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    EXPECT_EQ(FindProgram("here"), "");
    fs::current_path(previous);
}

TEST_F(ProcessTest, AProgramBesideAFolderOfItsNameIsFound) {
    // The installation's program "vettore" beside its data folder "Vettore".
    fs::create_directory(folder_ / "Vettore");
    Script("vettore", "exit 4");
    // "/Vettore" names the folder exactly, yet the answer must be the program: a directory is no
    // match, and the search goes on to names that differ in case.
    for (const char* name : {"/Vettore.exe", "/VETTORE.EXE", "/vettore", "/Vettore"})
        EXPECT_EQ(FindProgram(Folder() + name), Folder() + "/vettore") << name;
    StartResult started = CreateProcess("\"" + Folder() + "/Vettore.exe\"");
    ASSERT_EQ(started.error, 0u);
    started.process.Wait(kInfinite);
    EXPECT_EQ(started.process.ExitCode(), 4u);
    EXPECT_EQ(FindProgram(Folder() + "/Other.exe"), "");
}

TEST_F(ProcessTest, ImageMagickIsMagickElseConvert) {
    env_.Set("PATH", Folder().c_str());
    EXPECT_EQ(ImageMagickProgram(), "");
    Script("convert", "exit 0");
    EXPECT_EQ(ImageMagickProgram(), Folder() + "/convert");
    // "convert" is still there, so this shows the preference. The answer changes between calls, so
    // the lookup must be made anew each time.
    Script("magick", "exit 0");
    EXPECT_EQ(ImageMagickProgram(), Folder() + "/magick");
}

// xdg-open is replaced by a script that writes down what it was given and exits with
// the status a test asks for. PATH holds only the test's folder, so the scripts use
// nothing but the shell.
TEST_F(ProcessTest, ShellOpenRunsTheDesktopOpener) {
    std::ofstream(folder_ / u8"文書.pdf") << "%PDF";
    const std::string document = Folder() + "/文書.pdf";  // CP932
    // The status file has no final newline, so read reports failure but still sets s, and the
    // script goes on to exit with it.
    Script("xdg-open",
           "echo \"$1\" > '" + Folder() + "/opened'\nread s < '" + Folder() + "/status'\nexit $s");
    env_.Set("PATH", Folder().c_str());
    // Either variable counts as a display, so both must be absent for the headless part.
    env_.Set("WAYLAND_DISPLAY", nullptr);

    // Headless: nothing runs, and the call succeeds.
    env_.Set("DISPLAY", nullptr);
    std::ofstream(folder_ / "status") << "0";
    ShellResult headless = ShellOpen(document);
    EXPECT_EQ(headless.error, 0u);
    EXPECT_FALSE(headless.process.IsValid());
    EXPECT_FALSE(fs::exists(folder_ / "opened"));
    // A missing file is reported even when headless; only the opening is skipped.
    EXPECT_EQ(ShellOpen(Folder() + "/missing.pdf").error, kErrorFileNotFound);
    EXPECT_EQ(ShowHtmlHelp(Folder() + "/missing.html").error, kErrorFileNotFound);

    env_.Set("DISPLAY", ":99");
    const std::pair<const char*, std::uint32_t> statuses[] = {{"0", 0},
                                                              {"2", kErrorFileNotFound},
                                                              {"3", kErrorNoAssociation},
                                                              {"4", kErrorNoAssociation}};
    for (const auto& [status, error] : statuses) {
        std::ofstream(folder_ / "status") << status;
        // Removed so that output of the previous round cannot pass for this one's.
        fs::remove(folder_ / "opened");
        EXPECT_EQ(ShellOpen(document).error, error) << status;
        EXPECT_EQ(Read("opened"), (folder_ / u8"文書.pdf").string() + "\n");
    }
    std::ofstream(folder_ / "status") << "0";
    // A URL is not checked as a file and reaches the opener unchanged, blank included.
    EXPECT_EQ(ShellOpen("https://example.invalid/a b").error, 0u);
    EXPECT_EQ(Read("opened"), "https://example.invalid/a b\n");

    EXPECT_EQ(ShellOpen(Folder() + "/missing.pdf").error, kErrorFileNotFound);
    // The document still exists, so a missing opener gives the no-association error and not file
    // not found.
    fs::remove(folder_ / "xdg-open");
    EXPECT_EQ(ShellOpen(document).error, kErrorNoAssociation);
}

TEST_F(ProcessTest, HtmlHelpOpensAFileUrlAtItsAnchor) {
    std::ofstream(folder_ / u8"操作 説明.html") << "<html/>";
    Script("xdg-open", "echo \"$1\" > '" + Folder() + "/opened'");
    env_.Set("PATH", Folder().c_str());
    env_.Set("DISPLAY", ":99");
    const ShellResult shown = ShowHtmlHelp(Folder() + "/操作 説明.html", "check");
    EXPECT_EQ(shown.error, 0u);
    // The CP932 path is turned into UTF-8 and then percent-encoded byte by byte, the blank as %20.
    // The slashes and the "#" before the anchor stay as they are.
    EXPECT_EQ(Read("opened"),
              "file://" + Folder() + "/%E6%93%8D%E4%BD%9C%20%E8%AA%AC%E6%98%8E.html#check\n");
    EXPECT_EQ(ShowHtmlHelp(Folder() + "/missing.html").error, kErrorFileNotFound);
}

TEST(Executable, PathAndFolderAreThoseOfTheRunningProgram) {
    // canonical follows the /proc link to the real file. Both sides agree byte for byte when the
    // path is ASCII, where CP932 and UTF-8 coincide.
    EXPECT_EQ(ExecutablePath(), fs::canonical("/proc/self/exe").string());
    EXPECT_EQ(ExecutableFolder(), fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

}  // namespace
}  // namespace platform::win::process
