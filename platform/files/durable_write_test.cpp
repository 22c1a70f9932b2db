#include "platform/files/durable_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

int Fill(DurableWrite& file, const std::string& target, const std::string& bytes, unsigned mode = 0666) {
    if (const int error = file.Open(target, mode)) return error;
    return write(file.Descriptor(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : errno;
}

// A commit replaces the old bytes whole or makes the file anew with the mode less the
// umask, and leaves nothing else in the folder; the temporary is beside the target.
TEST(DurableWrite, CommitPutsTheFileInTheTargetsPlace) {
    TestFolder folder("durable-write");
    const std::string old = folder.path() + "/plan.sfc", fresh = folder.path() + "/new.sfc";
    std::ofstream(old) << "the drawing that was there before, longer than the new one";
    DurableWrite file;
    ASSERT_EQ(Fill(file, old, "new plan"), 0);
    EXPECT_EQ(fs::path(file.TempPath()).parent_path().string(), folder.path());
    EXPECT_EQ(file.Target(), old);
    EXPECT_EQ(file.Commit(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Read(old), "new plan");

    const mode_t mask = umask(027);
    ASSERT_EQ(Fill(file, fresh, "first", 0666), 0);
    umask(mask);
    EXPECT_EQ(file.Commit(DurableWrite::Replace::Never), 0);
    EXPECT_EQ(Read(fresh), "first");
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A scratch commit puts the file in place as well.
    ASSERT_EQ(Fill(file, fresh, "scratch"), 0);
    EXPECT_EQ(file.Commit(DurableWrite::Replace::Always, DurableWrite::Sync::Scratch), 0);
    EXPECT_EQ(Read(fresh), "scratch");
    // A file made complete in a work folder beside the target is committed the same way.
    const std::string work = folder.path() + "/work";
    fs::create_directories(work);
    std::ofstream(work + "/plan.sfc") << "made elsewhere";
    ASSERT_EQ(file.Adopt(work + "/plan.sfc", old), 0);
    EXPECT_EQ(file.Commit(), 0);
    EXPECT_EQ(Read(old), "made elsewhere");
    EXPECT_EQ(file.Adopt(work + "/missing.sfc", old), ENOENT);
    fs::remove(work);
    EXPECT_THAT(Listing(folder.path()), ElementsAre("new.sfc", "plan.sfc"));
}

// Every way a write ends short of its commit leaves the target as it was and no
// temporary: a failed commit, one that may not replace, an abandoned write, a write
// dropped unfinished, and a write opened again on another target.
TEST(DurableWrite, EveryFailureLeavesTheTargetAsItWas) {
    TestFolder folder("durable-write");
    const std::string kept = folder.path() + "/kept.sfc", blocked = folder.path() + "/blocked.sfc";
    std::ofstream(kept) << "before";
    fs::create_directories(blocked + "/inside");
    DurableWrite file;
    ASSERT_EQ(Fill(file, blocked, "lost"), 0);
    EXPECT_NE(file.Commit(), 0);
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));

    ASSERT_EQ(Fill(file, kept, "lost"), 0);
    EXPECT_EQ(file.Commit(DurableWrite::Replace::Never), EEXIST);
    ASSERT_EQ(Fill(file, kept, "lost"), 0);
    file.Abandon();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Commit(), EBADF);
    {
        DurableWrite dropped;
        ASSERT_EQ(Fill(dropped, kept, "lost"), 0);
        DurableWrite moved = std::move(dropped);
        EXPECT_FALSE(dropped.IsOpen());
        EXPECT_TRUE(moved.IsOpen());
    }
    ASSERT_EQ(Fill(file, kept, "lost"), 0);
    ASSERT_EQ(Fill(file, folder.path() + "/other.sfc", "lost"), 0);
    file.Abandon();
    EXPECT_EQ(Read(kept), "before");
    EXPECT_THAT(Listing(folder.path()), ElementsAre("blocked.sfc", "kept.sfc"));
    EXPECT_EQ(file.Open(folder.path() + "/missing/x.sfc"), ENOENT);
    EXPECT_FALSE(file.IsOpen());
}

// A file made beside the target under a writer's own name is committed as MoveFile
// would move it, but a target it may not replace refuses it, and the file goes.
TEST(DurableWrite, CommitFileReplacesAsMoveFileWould) {
    TestFolder folder("durable-write");
    const std::string target = folder.path() + "/plan.sfc", made = folder.path() + "/plan.sfc.part";
    std::ofstream(target) << "before";
    std::ofstream(made) << "after";
    EXPECT_EQ(CommitFile(made, target), FileError::Ok);
    EXPECT_EQ(Read(target), "after");
    std::ofstream(made) << "refused";
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_EQ(CommitFile(made, target), FileError::AccessDenied);
    EXPECT_EQ(Read(target), "after");
    fs::permissions(target, fs::perms::owner_all);
    EXPECT_NE(CommitFile(made, target), FileError::Ok);  // gone with the refusal or the commit
    EXPECT_THAT(Listing(folder.path()), ElementsAre("plan.sfc"));
}

// The writers of files.h, each killed in the middle of its write: the old file stays
// whole and the next writer into the folder sweeps the temporary the kill left.
TEST(DurableWrite, WritersKilledInTheirWriteLeaveTheOldFileWhole) {
    TestFolder folder("durable-write-kill");
    const std::string target = folder.path() + "/plan.sfc", source = folder.path() + "/source.bin";
    const std::string bytes(200000, 'n');
    std::ofstream(source, std::ios::binary) << bytes;
    const struct {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"WriteFileAtomic", [&] { WriteFileAtomic(target, bytes); }},
        {"WriteFileThroughTemp",
         [&] { WriteFileThroughTemp(target, [&](int fd) { return write(fd, bytes.data(), bytes.size()) > 0 ? 0 : EIO; }); }},
        {"CopyFile", [&] { CopyFile(source, target, false); }},
        {"CommitFile",
         [&] {
             const std::string temp = folder.path() + "/plan.sfc.part";
             if (CopyFile(source, temp, false) == FileError::Ok) CommitFile(temp, target);
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        std::ofstream(target) << "the drawing that was there before";
        const KilledWrite killed = KillInItsCommit(writer.write);
        ASSERT_TRUE(killed.killed);
        EXPECT_EQ(killed.tempSize, static_cast<long long>(bytes.size()));
        EXPECT_EQ(Read(target), "the drawing that was there before");
        EXPECT_TRUE(fs::exists(killed.temp));
        if (killed.temp == folder.path() + "/plan.sfc.part") {
            fs::remove(killed.temp);  // a writer's own name, no stale temporary
        } else {
            EXPECT_EQ(SweepStaleTemporaries(folder.path()), 1);
        }
    }
    EXPECT_THAT(Listing(folder.path()), ElementsAre("plan.sfc", "source.bin"));
}

}  // namespace
}  // namespace platform::files
