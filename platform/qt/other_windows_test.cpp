// Windows of other processes on a virtual X display, with and without a window manager.
// They run where the test run made a display of its own for them (VT_VIRTUAL_DISPLAY, set
// by the ctest entry that starts Xvfb), never on the user's desktop.
#include "platform/qt/other_windows.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/text.h"
#include "platform/qt/x_display_testing.h"

extern char** environ;

namespace platform::qt {
namespace {

// Titles are CP932 here, as the literals are; the helper takes them in UTF-8.
const std::string kViewer = "フェンデル XML ビューア";
const std::string kOtherViewer = "コモレビ XML ビューア";

// A process of its own; ended with its object.
class Child {
public:
    Child(const std::vector<std::string>& args, bool readsWindow) {
        int out[2] = {-1, -1};
        if (readsWindow && pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readsWindow) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, out[0]);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (!readsWindow) return;
        close(out[1]);
        // The helper prints its window once the server has it.
        pollfd p{out[0], POLLIN, 0};
        std::string line;
        char c;
        while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        window_ = static_cast<OtherWindow>(std::strtoul(line.c_str(), nullptr, 10));
    }
    ~Child() { End(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    OtherWindow Window() const { return window_; }
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Whether it has ended by itself by now; its exit code then.
    bool Ended(int* code) {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

private:
    pid_t pid_ = -1;
    OtherWindow window_ = 0;
};

std::unique_ptr<Child> Window(const std::string& title, bool shown, OtherWindow owner = 0, bool closable = false) {
    std::vector<std::string> args = {VT_X_WINDOW, text::ToUtf8(title), shown ? "shown" : "withdrawn",
                                     std::to_string(owner)};
    if (closable) args.push_back("closable");
    return std::make_unique<Child>(args, true);
}

// Asks until the window's program has ended (a window manager ignores requests until its
// start-up is over); its exit code, or -1 when it never ends.
int CloseUntilEnded(Child& child) {
    int code = -1;
    testing::Eventually([&] { return child.Ended(&code) || (CloseTopLevelWindow(child.Window()), false); });
    return code;
}

class OtherWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display of its ctest entry";
        ASSERT_TRUE(server.Ok());
    }
#ifdef VT_OPENBOX
    // A window manager, once it has taken the display.
    std::unique_ptr<Child> StartWindowManager() {
        auto manager = std::make_unique<Child>(std::vector<std::string>{VT_OPENBOX, "--sm-disable"}, false);
        EXPECT_TRUE(testing::Eventually([&] { return server.Managed(); }));
        return manager;
    }
#endif
    testing::XServer server;
};

TEST_F(OtherWindows, WithoutAWindowManagerAreMappedRaisedAndFocused) {
    auto viewer = Window("フェンデル XML ビューア - 工事写真", false);
    auto other = Window("メモ帳", true);
    auto dialog = Window("コモレビ XML ビューア", false, other->Window());
    ASSERT_NE(viewer->Window(), 0u);
    ASSERT_NE(other->Window(), 0u);

    // The topmost match of either title; a prefix must start the title.
    EXPECT_EQ(FindTopLevelWindow({kViewer}), viewer->Window());
    EXPECT_EQ(FindTopLevelWindow({kViewer, kOtherViewer}), dialog->Window());
    EXPECT_EQ(FindTopLevelWindow({std::string("XML ビューア")}), 0u);
    EXPECT_EQ(OwnerOfWindow(dialog->Window()), other->Window());
    EXPECT_EQ(OwnerOfWindow(viewer->Window()), viewer->Window());

    EXPECT_FALSE(IsTopLevelWindowShown(viewer->Window()));
    EXPECT_TRUE(IsTopLevelWindowShown(other->Window()));
    ASSERT_TRUE(RestoreTopLevelWindow(viewer->Window()));
    EXPECT_TRUE(IsTopLevelWindowShown(viewer->Window()));
    EXPECT_EQ(server.Topmost(), viewer->Window());

    ASSERT_TRUE(ActivateTopLevelWindow(other->Window()));
    EXPECT_EQ(server.Topmost(), other->Window());
    EXPECT_EQ(server.Focus(), other->Window());
    ASSERT_TRUE(ActivateTopLevelWindow(viewer->Window()));
    EXPECT_EQ(server.Topmost(), viewer->Window());
    EXPECT_EQ(server.Focus(), viewer->Window());

    // A window whose program ended is gone: nothing is found and nothing is raised.
    const OtherWindow gone = viewer->Window();
    viewer->End();
    EXPECT_TRUE(testing::Eventually([] { return FindTopLevelWindow({kViewer}) == 0; }));
    EXPECT_FALSE(ActivateTopLevelWindow(gone));
    EXPECT_FALSE(RestoreTopLevelWindow(gone));
    EXPECT_FALSE(IsTopLevelWindowShown(gone));
    EXPECT_EQ(OwnerOfWindow(gone), 0u);
}

// Without a window manager the close request goes to the window's program, which ends by
// itself (0); a window that takes no close requests is not closed.
TEST_F(OtherWindows, WithoutAWindowManagerACloseRequestReachesTheProgram) {
    auto viewer = Window("フェンデル XML ビューア", true, 0, true);
    auto hidden = Window("フェンデル XML ビューア - 隠れ", false, 0, true);
    auto deaf = Window("メモ帳", true);
    ASSERT_NE(viewer->Window(), 0u);
    EXPECT_EQ(CloseUntilEnded(*viewer), 0);
    EXPECT_EQ(CloseUntilEnded(*hidden), 0);
    EXPECT_FALSE(CloseTopLevelWindow(deaf->Window()));
    int code = 0;
    EXPECT_FALSE(deaf->Ended(&code));
    EXPECT_TRUE(server.Viewable(deaf->Window()));
    EXPECT_FALSE(CloseTopLevelWindow(viewer->Window()));  // gone
    EXPECT_FALSE(CloseTopLevelWindow(0));
}

TEST_F(OtherWindows, AWindowManagerActivatesAndDeiconifiesOnRequest) {
#ifndef VT_OPENBOX
    GTEST_SKIP() << "no window manager to run";
#else
    auto manager = StartWindowManager();
    auto viewer = Window("フェンデル XML ビューア", true);
    ASSERT_TRUE(testing::Eventually([&] { return FindTopLevelWindow({kViewer}) == viewer->Window(); }));
    auto other = Window("メモ帳", true);
    ASSERT_TRUE(testing::Eventually([&] { return FindTopLevelWindow({std::string("メモ帳")}) == other->Window(); }));

    // The manager ignores requests until its start-up is over, which it does not announce:
    // the first request is made again until it is granted.
    ASSERT_TRUE(testing::Eventually([&] {
        return ActivateTopLevelWindow(other->Window()) &&
               server.RootWindowProperty("_NET_ACTIVE_WINDOW") == other->Window();
    }));
    ASSERT_TRUE(ActivateTopLevelWindow(viewer->Window()));
    EXPECT_TRUE(testing::Eventually([&] { return server.RootWindowProperty("_NET_ACTIVE_WINDOW") == viewer->Window(); }));

    server.Iconify(viewer->Window());
    ASSERT_TRUE(testing::Eventually([&] { return !IsTopLevelWindowShown(viewer->Window()); }));
    EXPECT_EQ(FindTopLevelWindow({kViewer}), viewer->Window());  // the client list keeps it
    ASSERT_TRUE(RestoreTopLevelWindow(viewer->Window()));
    EXPECT_TRUE(testing::Eventually([&] { return IsTopLevelWindowShown(viewer->Window()); }));
    EXPECT_TRUE(testing::Eventually([&] { return server.RootWindowProperty("_NET_ACTIVE_WINDOW") == viewer->Window(); }));
#endif
}

// Where a window manager runs, it takes the close request of a window it keeps: it asks
// the program in turn (which ends by itself, 0) or, for a window that takes no close
// requests, closes the program's connection (which ends it, 1). A window it does not keep
// (withdrawn) is asked directly.
TEST_F(OtherWindows, AWindowManagerClosesTheWindowOnRequest) {
#ifndef VT_OPENBOX
    GTEST_SKIP() << "no window manager to run";
#else
    auto manager = StartWindowManager();
    auto viewer = Window("フェンデル XML ビューア", true, 0, true);
    auto deaf = Window("メモ帳", true);
    auto hidden = Window("コモレビ XML ビューア", false, 0, true);
    ASSERT_TRUE(testing::Eventually([&] { return FindTopLevelWindow({kViewer}) == viewer->Window(); }));
    ASSERT_TRUE(testing::Eventually([&] { return FindTopLevelWindow({std::string("メモ帳")}) == deaf->Window(); }));
    EXPECT_EQ(CloseUntilEnded(*viewer), 0);
    EXPECT_EQ(CloseUntilEnded(*deaf), 1);
    EXPECT_EQ(CloseUntilEnded(*hidden), 0);
#endif
}

}  // namespace
}  // namespace platform::qt
