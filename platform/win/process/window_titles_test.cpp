#include "platform/win/process/window_titles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"

namespace platform::win::process {
namespace {

bool Listed(const std::string& title) {
    const std::vector<std::string> titles = TopLevelWindowTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

class WindowTitlesTest : public ::testing::Test {
protected:
    files::TestFolder runtime_{"window-titles"};
    files::ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path().c_str()};
};

TEST_F(WindowTitlesTest, TitlesAreListedWhileTheirWindowsLive) {
    EXPECT_TRUE(TopLevelWindowTitles().empty());
    {
        ListedWindowTitle main("アルヴェン");
        ListedWindowTitle other(" アルヴェン");
        EXPECT_TRUE(Listed("アルヴェン"));
        EXPECT_TRUE(Listed(" アルヴェン"));
        main.SetTitle("アルヴェン - 表示");
        EXPECT_FALSE(Listed("アルヴェン"));
        EXPECT_TRUE(Listed("アルヴェン - 表示"));
        EXPECT_EQ(TopLevelWindowTitles().size(), 2u);
    }
    EXPECT_TRUE(TopLevelWindowTitles().empty());
}

// A title change killed in the middle of its write leaves the title listed before it.
TEST_F(WindowTitlesTest, AChangeKilledInItsWriteLeavesTheOldTitle) {
    ListedWindowTitle title("アルヴェン");
    const files::KilledWrite killed = files::KillInItsCommit([&] { title.SetTitle("アルヴェン - 表示"); });
    ASSERT_TRUE(killed.killed);
    EXPECT_GT(killed.tempSize, 0);
    EXPECT_EQ(TopLevelWindowTitles(), std::vector<std::string>{"アルヴェン"});
}

TEST_F(WindowTitlesTest, OtherProcessesAreSeenAndEndedOnesAreNot) {
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t running = fork();
    if (running == 0) {
        ListedWindowTitle title("アルヴェン 検査中");
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(finish[0], &c, 1);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_TRUE(Listed("アルヴェン 検査中"));

    // A program that ends without taking its title back (as a crash ends it).
    const pid_t crashed = fork();
    if (crashed == 0) {
        new ListedWindowTitle("アルヴェン 終了済み");
        _exit(0);
    }
    int status = 0;
    waitpid(crashed, &status, 0);
    EXPECT_FALSE(Listed("アルヴェン 終了済み"));
    EXPECT_TRUE(Listed("アルヴェン 検査中"));

    (void)!write(finish[1], &c, 1);
    waitpid(running, &status, 0);
    EXPECT_TRUE(TopLevelWindowTitles().empty());
    // The ended programs' files are gone too.
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(runtime_.path() + "/window-titles")) ++left;
    EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace platform::win::process
