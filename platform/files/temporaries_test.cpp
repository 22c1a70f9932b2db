/*
 * Checks the watching and sweeping of temporaries by what is left on disk, with real processes in
 * the part of the owner. The signal tests run their setup in a forked child, wait for its word
 * that it is done, end it with the signal and then look at the folder from the parent. The sweep
 * tests need a process id that no longer runs, which they get from a child already ended, and
 * build names of the layer's form around it. Each test works in a folder of its own.
 */
#include "platform/files/temporaries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Sorted through the set, because a directory iterator gives entries in no fixed order and the
// callers compare whole lists in order.
std::vector<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

void Put(const std::string& path, const std::string& bytes = "x") {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A process id that no process has: a child's, once it has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = fork();
    // _exit, not exit, so the child runs none of the exit handlers it inherited and flushes no
    // output buffered by the parent.
    if (child == 0) _exit(0);
    int status = 0;
    // Until this wait the ended child is a zombie and still holds its id, so the id would not yet
    // count as gone.
    waitpid(child, &status, 0);
    return child;
}

// The id is in hex without padding: owner 4660 gives ".~vt1234-0123abcd".
std::string NameOf(pid_t owner, const char* random = "0123abcd") {
    char name[64];
    std::snprintf(name, sizeof name, ".~vt%x-%s", static_cast<unsigned>(owner), random);
    return name;
}

// Forks a child that runs `prepare`, tells the parent it is ready and waits to be ended;
// ends it with `signal` and returns its wait status.
template <typename Prepare>
int EndChildWith(int signal, const Prepare& prepare) {
    // The pipe orders the two processes: without it the signal could arrive before `prepare` had
    // made or watched anything.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        prepare();
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();
    }
    // With the parent's own write end closed, a child that exits early makes the read return 0;
    // left open, the read would wait for ever.
    close(ready[1]);
    char byte = 0;
    const bool prepared = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // A child that gave up has not been waited for yet, so its id is still its own and the SIGKILL
    // does no harm. The result is then -1, not a wait status.
    kill(child, prepared ? signal : SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return prepared ? status : -1;
}

TEST(WatchedTemporary, GoesWhenSigintOrSigtermEndsTheProcess) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TestFolder folder("temporaries-signal");
        const std::string out = folder.path() + "/out";
        fs::create_directories(out);
        Put(out + "/kept.sfc", "before");
        // `prepare` returns before the child pauses, so the watches in it are static: as locals
        // they would be released on return, and the signal would find nothing to remove.
        const int status = EndChildWith(signal, [&] {
            // A file being written, a work folder three levels deep, and one written and
            // given up on before the signal.
            static WatchedTemporary file, work, done;
            std::string temp;
            const int fd = OpenTemporaryBeside(out + "/x.sfc", 0666, temp, file);
            if (fd < 0 || write(fd, "partial", 7) != 7) _exit(4);
            const std::string tree = MakeTemporaryFolderBeside(out + "/x.sfz", work);
            if (tree.empty() || !work.Watched()) _exit(5);
            fs::create_directories(tree + "/a/b/c");
            for (const char* name : {"/one", "/a/two", "/a/b/three", "/a/b/c/four"}) Put(tree + name);
            const std::string given = out + "/given-up";
            fs::create_directories(given);
            done.Watch(given, WatchedTemporary::Kind::Folder);
            done.Release();
        });
        // The handler has to end the process by the signal itself; an exit with a code would leave
        // WIFSIGNALED false.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_THAT(Listing(out), ElementsAre("given-up", "kept.sfc"));
    }
}

TEST(WatchedTemporary, ForkedChildLeavesItsParentsTemporaries) {
    TestFolder folder("temporaries-fork");
    const std::string parents = folder.path() + "/parents.tmp";
    Put(parents);
    WatchedTemporary watch(parents);
    ASSERT_TRUE(watch.Watched());
    // The child inherits both the handler and the parent's watch, so only the check of the owning
    // process keeps parents.tmp on disk.
    const int status = EndChildWith(SIGTERM, [] {});
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(fs::exists(parents));
}

TEST(WatchedTemporary, FullTableWatchesNothingMoreUntilASlotIsFree) {
    TestFolder folder("temporaries-table");
    std::vector<WatchedTemporary> watches(kWatchedTemporaries + 1);
    int watched = 0;
    for (int i = 0; i <= kWatchedTemporaries; ++i) {
        // None of these paths exists: a watch takes a slot for the name alone. With 64 slots,
        // indexes 0 to 63 get one and index 64 does not.
        watches[i].Watch(folder.path() + "/t" + std::to_string(i));
        watched += watches[i].Watched();
    }
    EXPECT_EQ(watched, kWatchedTemporaries);
    EXPECT_FALSE(watches.back().Watched());
    watches.front().Release();
    watches.back().Watch(folder.path() + "/again");
    EXPECT_TRUE(watches.back().Watched());
    // A moved watch keeps its slot; the one moved from holds none.
    WatchedTemporary moved = std::move(watches.back());
    EXPECT_TRUE(moved.Watched());
    EXPECT_FALSE(watches.back().Watched());
    EXPECT_FALSE(WatchedTemporary(std::string(5000, 'a')).Watched());
}

TEST(SweepStaleTemporaries, RemovesOnlyTheTemporariesOfEndedProcesses) {
    TestFolder folder("temporaries-sweep");
    const std::string& f = folder.path();
    const pid_t ended = EndedProcess();
    const std::string staleFile = NameOf(ended);
    const std::string staleFolder = NameOf(ended, "ffff0000");
    Put(f + "/" + staleFile, "partial");
    fs::create_directories(f + "/" + staleFolder + "/sub");
    Put(f + "/" + staleFolder + "/sub/file");
    // Kept: a running process's (ours, our parent's), names not made by the layer, a link.
    const std::vector<std::string> kept = {
        NameOf(getpid()), NameOf(getppid()), ".~vt-0123abcd", NameOf(ended, "0123abc"),
        NameOf(ended, "0123abcde"), NameOf(ended, "0123ABCD"), ".~vt" + std::string(9, '1') + "-0123abcd",
        "x.sfc.AbC123", "x.sfc"};
    // The malformed names each miss the form in one point: no id, seven or nine random digits,
    // upper-case digits, or an id of nine digits.
    for (const std::string& name : kept) Put(f + "/" + name);
    const std::string link = NameOf(ended, "11112222");
    fs::create_symlink(f + "/x.sfc", f + "/" + link);

    // Two, the file and the folder: what the folder holds is not counted separately, and the link
    // stays though its name is stale.
    EXPECT_EQ(SweepStaleTemporaries(f), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(link);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(f), expected);
    EXPECT_EQ(SweepStaleTemporaries(f + "/missing"), 0);
}

TEST(SweepStaleTemporaries, RunsWithTheFirstTemporaryInAFolder) {
    TestFolder folder("temporaries-first");
    const std::string stale = folder.path() + "/" + NameOf(EndedProcess());
    Put(stale);
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test. 0664 less 022 gives 0644, the permissions expected below.
    const mode_t mask = umask(022);
    std::string temp;
    WatchedTemporary watch;
    const int fd = OpenTemporaryBeside(folder.path() + "/out.sfc", 0664, temp, watch);
    umask(mask);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_FALSE(fs::exists(stale));
    // Named for this process, beside the target, with the mode less the umask.
    const std::string own = NameOf(getpid());
    EXPECT_EQ(fs::path(temp).parent_path().string(), folder.path());
    // Cuts the eight random digits off, leaving ".~vt", the id and "-" to compare.
    EXPECT_EQ(fs::path(temp).filename().string().substr(0, own.size() - 8), own.substr(0, own.size() - 8));
    EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::remove(temp);

    // A folder is swept once a process: a later temporary there does not look again.
    Put(stale);
    const int again = OpenTemporaryBeside(folder.path() + "/out.sfc", 0664, temp, watch);
    ASSERT_GE(again, 0);
    close(again);
    fs::remove(temp);
    // The stale file is back and stays, as the second open did not sweep.
    EXPECT_THAT(Listing(folder.path()), ElementsAre(fs::path(stale).filename().string()));
}

}  // namespace
}  // namespace platform::files
