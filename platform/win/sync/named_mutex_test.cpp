/*
 * Checks when a named mutex exists, who owns it, and what becomes of both when a handle is closed
 * or a process ends. Tests that create mutexes first point XDG_RUNTIME_DIR at a folder of their
 * own, since the lock files' paths come from it. The tests with two processes use two pipes: the
 * child reports with one byte that it is ready, and closing the parent's end of the other pipe
 * makes it end without any cleanup.
 */
#include "platform/win/sync/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files/test_folder.h"

namespace platform::win::sync {
namespace {

// A name of this test's own: the tests of the program may run in parallel processes.
std::string UniqueName(const char* what) {
    // The "::" and "\" exercise the escaping of file names: for process 123, "Test::Single\123"
    // becomes "mutex-Test%3A%3ASingle%5C123".
    return std::string("Test::") + what + "\\" + std::to_string(getpid());
}

TEST(NamedMutex, ExistsWhileAHandleIsOpen) {
    files::TestFolder runtime("mutex");
    files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string name = UniqueName("Single");
    EXPECT_EQ(OpenMutexA(name), nullptr);

    // Starts as true so that the check below shows that the call wrote false.
    bool existed = true;
    MutexHandle first = CreateMutexA(name, &existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    MutexHandle second = CreateMutexA(name, &existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    // Names are bytes: another letter case is another mutex.
    EXPECT_EQ(OpenMutexA(std::string("test::Single\\") + std::to_string(getpid())), nullptr);

    MutexHandle opened = OpenMutexA(name);
    EXPECT_NE(opened, nullptr);
    CloseHandle(opened);
    // The mutex does not depend on the handle that created it; the shared lock of any other handle
    // keeps it alive.
    CloseHandle(first);
    MutexHandle reopened = OpenMutexA(name);
    EXPECT_NE(reopened, nullptr) << "the second handle keeps it";
    CloseHandle(reopened);
    CloseHandle(second);
    // The lock file still exists now, unlike at the first check, but nobody holds a lock on it, so
    // it counts as no mutex.
    EXPECT_EQ(OpenMutexA(name), nullptr);
}

TEST(NamedMutex, AnotherProcessSeesItUntilItsOwnerEnds) {
    files::TestFolder runtime("mutex");
    files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string name = UniqueName("Quennet::QuennetSingleLaunch");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds the mutex until the parent closes its end of the pipe, then ends without
        // closing the handle.
        close(ready[0]);
        // Without this the child would keep a write end of its own, and its read below would never
        // see the end of the pipe.
        close(release[1]);
        // Opened after the fork, so the lock belongs to the child alone. A descriptor inherited
        // across fork would share its flock with the parent.
        MutexHandle held = CreateMutexA(name);
        const char c = held != nullptr ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        char buf;
        (void)!read(release[0], &buf, 1);
        // Leaves at once, without running the destructors that would remove the test folder under
        // the parent.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char c = 0;
    // Blocks until the child has its handle. If the child dies first, the read gives 0 instead of
    // hanging, because the parent closed its own write end.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    MutexHandle seen = OpenMutexA(name);
    EXPECT_NE(seen, nullptr);
    CloseHandle(seen);

    close(release[1]);
    int status = 0;
    // The child's descriptors are closed once it has been reaped, so the check that follows does
    // not race with its end.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(OpenMutexA(name), nullptr);
    close(ready[0]);
}

TEST(NamedMutex, OneHandleOwnsAtATimeAndCountsItsOwnWaits) {
    files::TestFolder runtime("mutex");
    files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string name = UniqueName("Owned");
    MutexHandle first = CreateMutexA(name);
    MutexHandle second = CreateMutexA(name);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(ReleaseMutex(first)) << "not owned yet";

    EXPECT_EQ(WaitForSingleObject(first, 0), kWaitObject0);
    EXPECT_EQ(WaitForSingleObject(first, 0), kWaitObject0) << "the owner takes it again";
    EXPECT_EQ(WaitForSingleObject(second, 0), kWaitTimeout);
    // Long enough to go through the polling: pauses of 1, 2, 4 and 8 ms, then one of 16 cut to the
    // time left.
    EXPECT_EQ(WaitForSingleObject(second, 30), kWaitTimeout);
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), kWaitTimeout) << "one count is still held";
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_FALSE(ReleaseMutex(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), kWaitObject0);

    // Closing the owning handle gives ownership up.
    CloseHandle(second);
    // The lock is already free, so the first try takes it; a lock left behind by the closed handle
    // would make this wait forever.
    EXPECT_EQ(WaitForSingleObject(first, kInfinite), kWaitObject0);
    EXPECT_TRUE(ReleaseMutex(first));
    CloseHandle(first);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), kWaitFailed);
}

TEST(NamedMutex, AWaitEndsWhenTheOwningProcessLetsGo) {
    files::TestFolder runtime("mutex");
    files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string name = UniqueName("Quennet::CZuCvWEXConverter::DoLoad");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Owns the mutex until the parent closes its end of the pipe, then ends without
        // releasing it.
        close(ready[0]);
        close(release[1]);
        MutexHandle held = CreateMutexA(name);
        const char c = held != nullptr && WaitForSingleObject(held, 0) == kWaitObject0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        char buf;
        (void)!read(release[0], &buf, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    MutexHandle mine = CreateMutexA(name);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(WaitForSingleObject(mine, 50), kWaitTimeout);

    close(release[1]);
    // Waits before the child is reaped, so the polling itself has to notice the release; its
    // pauses grow to 50 ms at most.
    EXPECT_EQ(WaitForSingleObject(mine, kInfinite), kWaitObject0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(ReleaseMutex(mine));
    CloseHandle(mine);
    close(ready[0]);
}

TEST(NamedMutex, UnusableNamesGiveNoHandle) {
    EXPECT_EQ(CreateMutexA(""), nullptr);
    // One byte over the limit of 120, which is counted before escaping.
    EXPECT_EQ(CreateMutexA(std::string(121, 'a')), nullptr);
    EXPECT_EQ(OpenMutexA(""), nullptr);
    CloseHandle(nullptr);
}

}  // namespace
}  // namespace platform::win::sync
