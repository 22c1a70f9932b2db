#include "platform/files/durable_batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary beside `target` holding `bytes`, handed to the batch as a writer does.
void HandOverFile(DurableBatch& batch, const std::string& target, const std::string& bytes) {
    DurableWrite file;
    ASSERT_EQ(file.Open(target), 0) << target;
    ASSERT_EQ(write(file.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    batch.HandOver(std::move(file));
}

// Files take their targets in the order handed over, the old bytes of a target replaced
// whole; nothing of the temporaries stays. The same where no worker can start: the writer
// puts each file in place itself.
void PutsEachFileInPlaceInOrder() {
    TestFolder folder("durable-batch");
    const std::string plan = folder.path() + "/plan.sfc", page = folder.path() + "/page-2.sfc";
    std::ofstream(plan) << "the drawing that was there before, longer than the new one";
    DurableBatch batch;
    for (int i = 0; i < 40; ++i) HandOverFile(batch, page, "page " + std::to_string(i));
    HandOverFile(batch, plan, "new plan");
    EXPECT_EQ(batch.Finish().error, 0);
    EXPECT_EQ(Read(plan), "new plan");
    EXPECT_EQ(Read(page), "page 39");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2);
    // A batch goes on after a Finish.
    HandOverFile(batch, plan, "newer plan");
    EXPECT_EQ(batch.Finish().error, 0);
    EXPECT_EQ(Read(plan), "newer plan");
}

TEST(DurableBatch, PutsEachFileInPlaceInOrder) { PutsEachFileInPlaceInOrder(); }

TEST(DurableBatch, PutsEachFileInPlaceInOrderWithoutAWorker) {
    const threads::FailThreadStartsForTesting noThreads;
    PutsEachFileInPlaceInOrder();
}

// A file that cannot take its place (a folder holds the name) is removed and named in the
// failure; the files after it still take theirs, and the next Finish starts clean.
TEST(DurableBatch, ReportsTheFirstFileThatCouldNotTakeItsPlace) {
    TestFolder folder("durable-batch");
    const std::string blocked = folder.path() + "/blocked.sfc", free = folder.path() + "/free.sfc";
    fs::create_directories(blocked + "/inside");
    DurableBatch batch;
    HandOverFile(batch, blocked, "lost");
    HandOverFile(batch, free, "kept");
    const DurableBatch::Failure failure = batch.Finish();
    EXPECT_NE(failure.error, 0);
    EXPECT_EQ(failure.nativeTarget, blocked);
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
    EXPECT_EQ(Read(free), "kept");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(batch.Finish().error, 0);
}

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Data synced early while a file is still written, many times over and faster than the
// worker takes them, change nothing of what the file holds when it takes its place, and
// leave no descriptor open once the batch has finished. Without a worker they do nothing.
void SyncsWrittenDataOnTheWay() {
    TestFolder folder("durable-batch");
    const std::string target = folder.path() + "/large.sfc";
    const int before = OpenDescriptors();
    DurableBatch batch;
    DurableWrite file;
    ASSERT_EQ(file.Open(target), 0);
    std::string all;
    for (int i = 0; i < 200; ++i) {
        const std::string piece(4096 + i, static_cast<char>('a' + i % 26));
        ASSERT_EQ(write(file.Descriptor(), piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        all += piece;
        batch.SyncWritten(file);
    }
    batch.HandOver(std::move(file));
    // A write that is not open has nothing to sync.
    batch.SyncWritten(DurableWrite());
    EXPECT_EQ(batch.Finish().error, 0);
    EXPECT_EQ(Read(target), all);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(DurableBatch, SyncsWrittenDataOnTheWay) { SyncsWrittenDataOnTheWay(); }

TEST(DurableBatch, SyncsWrittenDataOnTheWayWithoutAWorker) {
    const threads::FailThreadStartsForTesting noThreads;
    SyncsWrittenDataOnTheWay();
}

}  // namespace
}  // namespace platform::files
