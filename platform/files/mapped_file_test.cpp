#include "platform/files/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files/file_size_limit.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

// The length that the disk holds of the open file that had `name`, whatever the object
// reports.
std::uint64_t LengthOnDisk(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        struct stat st;
        if (!error && target == name + " (deleted)" && stat(entry.path().c_str(), &st) == 0) {
            return static_cast<std::uint64_t>(st.st_size);
        }
    }
    ADD_FAILURE() << "no open file named " << name;
    return 0;
}

// Waits for a child process that exits with 0 when all it checked held.
void ExpectExitsWell(pid_t child) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST(MappedFile, ATemporaryFileHasNoNameAndGrowsWithItsBytes) {
    TestFolder folder("mapped");
    MappedFile file;
    const std::string name = file.OpenTemporary(folder.path(), "VMEM");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.substr(folder.path().size() + 1, 3), "VME");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_FALSE(FileExists(name));  // removed at once, gone with the handle

    ASSERT_TRUE(file.Reserve(4096));
    std::uint8_t* view = file.Map(4096);
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "kept", 4);
    ASSERT_TRUE(file.Reserve(1 << 20));
    view = file.Map(1 << 20);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "kept", 4), 0);
    EXPECT_EQ(view[(1 << 20) - 1], 0);
    EXPECT_EQ(file.FileSize().value_or(0), 1u << 20);
    EXPECT_TRUE(file.Flush());
}

// A view grown, moved, unmapped and mapped again keeps what was written into it, and the
// rest reads as zeros.
TEST(MappedFile, AViewGrownAndMovedKeepsItsBytes) {
    TestFolder folder("mapped");
    MappedFile file;
    ASSERT_FALSE(file.OpenTemporary(folder.path(), "VMEM").empty());
    std::uint64_t size = 0;
    for (int step = 1; step <= 40; ++step) {
        const std::uint64_t grown = size + 54000 * step + 13;  // never a whole page
        ASSERT_TRUE(file.Reserve(grown));
        if (step % 7 == 0) file.Unmap();
        std::uint8_t* view = file.Map(grown);
        ASSERT_NE(view, nullptr);
        for (std::uint64_t at = size; at < grown; at += 1000)
            view[at] = static_cast<std::uint8_t>(step);
        size = grown;
    }
    const std::uint8_t* view = file.Data();
    std::uint64_t from = 0;
    for (int step = 1; step <= 40; ++step) {
        const std::uint64_t to = from + 54000 * step + 13;
        for (std::uint64_t at = from; at < to; ++at) {
            const std::uint8_t expected = (at - from) % 1000 == 0 ? step : 0;
            ASSERT_EQ(view[at], expected) << "at " << at;
        }
        from = to;
    }
}

// A temporary file's view grows in place inside address space reserved for it, and moves
// when it outgrows that (a first view of a page has 128 MB): its bytes stay through both.
TEST(MappedFile, AViewGrownPastItsReservedSpaceKeepsItsBytes) {
    TestFolder folder("mapped");
    MappedFile file;
    ASSERT_FALSE(file.OpenTemporary(folder.path(), "VMEM").empty());
    ASSERT_TRUE(file.Reserve(4096));
    const std::uint8_t* previous = file.Map(4096);
    ASSERT_NE(previous, nullptr);
    constexpr std::uint64_t kStep = (6 << 20) + 4097;
    constexpr std::uint64_t kSteps = 23;  // about 138 MB
    int moves = 0;
    for (std::uint64_t step = 1; step <= kSteps; ++step) {
        ASSERT_TRUE(file.Reserve(4096 + kStep * step));
        std::uint8_t* view = file.Map(4096 + kStep * step);
        ASSERT_NE(view, nullptr);
        if (view != previous) ++moves;
        previous = view;
        view[4096 + kStep * (step - 1)] = static_cast<std::uint8_t>(step);
        view[4096 + kStep * step - 1] = static_cast<std::uint8_t>(step);
    }
    EXPECT_EQ(moves, 1);
    // Read through the grown view and through a view made anew, which shows the file.
    std::vector<std::uint8_t> expected(4096 + kStep * kSteps);
    for (std::uint64_t step = 1; step <= kSteps; ++step) {
        expected[4096 + kStep * (step - 1)] = static_cast<std::uint8_t>(step);
        expected[4096 + kStep * step - 1] = static_cast<std::uint8_t>(step);
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) file.Unmap();
        const std::uint8_t* view = pass == 0 ? file.Data() : file.Map(expected.size());
        ASSERT_NE(view, nullptr);
        for (std::uint64_t at = 0; at < expected.size(); at += kStep) {
            const std::size_t length = std::min<std::uint64_t>(kStep, expected.size() - at);
            EXPECT_EQ(std::memcmp(view + at, expected.data() + at, length), 0)
                << "from " << at << " in pass " << pass;
        }
    }
}

// Without address space to reserve, a view is mapped and grown as it is without one.
TEST(MappedFile, AViewGrowsWhereNoSpaceCanBeReservedForIt) {
    TestFolder folder("mapped");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // Room for the view, not for 128 MB more.
        const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64 << 20);
        const rlimit address{limit, limit};
        MappedFile file;
        bool ok = setrlimit(RLIMIT_AS, &address) == 0 &&
                  !file.OpenTemporary(folder.path(), "VMEM").empty() && file.Reserve(1 << 20);
        std::uint8_t* view = ok ? file.Map(1 << 20) : nullptr;
        if (view != nullptr) view[(1 << 20) - 1] = 0x5A;
        ok = view != nullptr && file.Reserve(8 << 20);
        view = ok ? file.Map(8 << 20) : nullptr;
        ok = view != nullptr && view[(1 << 20) - 1] == 0x5A && view[(8 << 20) - 1] == 0;
        file.Close();
        _exit(ok ? 0 : 1);
    }
    ExpectExitsWell(child);
}

TEST(MappedFile, MoreThanTheDiskHasFreeIsRefusedWithoutTakingIt) {
    TestFolder folder("mapped");
    MappedFile file;
    ASSERT_FALSE(file.OpenTemporary(folder.path(), "VMEM").empty());
    ASSERT_TRUE(file.Reserve(4096));
    struct statvfs disk;
    ASSERT_EQ(statvfs(folder.path().c_str(), &disk), 0);
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    EXPECT_FALSE(file.Reserve(4096 + free + (std::uint64_t{1} << 30)));
    EXPECT_EQ(file.FileSize().value_or(0), 4096u);  // the file keeps what it had
    ASSERT_EQ(statvfs(folder.path().c_str(), &disk), 0);
    EXPECT_GT(static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize, free / 2);
}

TEST(MappedFile, AGrowthThatFailsMidwayLeavesTheFileAtItsLength) {
    TestFolder folder("mapped");
    MappedFile file;
    const std::string name = file.OpenTemporary(folder.path(), "VMEM");
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(file.Reserve(4096));
    bool grown;
    {
        // The first bytes of the growth can be written, the rest are refused.
        const FileSizeLimit limit(3 << 20);
        grown = file.Reserve(8 << 20);
    }
    EXPECT_FALSE(grown);
    EXPECT_EQ(file.FileSize().value_or(0), 4096u);
    EXPECT_EQ(LengthOnDisk(name), 4096u);
    EXPECT_TRUE(file.Reserve(1 << 20));  // the file still grows once the room is there
}

// A growth the disk refuses leaves the file and its view as they were, and a later one
// goes on from there.
TEST(MappedFile, AGrowthTheDiskRefusesKeepsTheViewAndItsBytes) {
    TestFolder folder("mapped");
    MappedFile file;
    const std::string name = file.OpenTemporary(folder.path(), "VMEM");
    ASSERT_FALSE(name.empty());
    const std::uint64_t granted = 5 << 19;  // 2.5 MB
    {
        const FileSizeLimit limit(3 << 20);
        ASSERT_TRUE(file.Reserve(1 << 20));
        // Fits under the limit, though one more growth as large does not.
        ASSERT_TRUE(file.Reserve(granted));
        std::uint8_t* view = file.Map(granted);
        ASSERT_NE(view, nullptr);
        view[granted - 1] = 0x5A;
        EXPECT_FALSE(file.Reserve(granted + (1 << 20)));
        EXPECT_EQ(file.FileSize().value_or(0), granted);
        EXPECT_EQ(LengthOnDisk(name), granted);
    }
    ASSERT_TRUE(file.Reserve(granted + (1 << 20)));
    const std::uint8_t* view = file.Map(granted + (1 << 20));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[granted - 1], 0x5A);
    EXPECT_EQ(view[granted], 0);
    EXPECT_EQ(view[granted + (1 << 20) - 1], 0);
}

TEST(MappedFile, AChildProcessGrowsItsOwnTemporaryFiles) {
    TestFolder folder("mapped");
    MappedFile before;
    ASSERT_FALSE(before.OpenTemporary(folder.path(), "VMEM").empty());
    ASSERT_TRUE(before.Reserve(1 << 20));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a child that hangs is ended
        MappedFile file;
        bool ok = !file.OpenTemporary(folder.path(), "VMEM").empty() && file.Reserve(3 << 20);
        std::uint8_t* view = ok ? file.Map(3 << 20) : nullptr;
        ok = view != nullptr && view[(3 << 20) - 1] == 0;
        // The inherited file is the parent's as well: the child grows it from its length
        // on disk.
        ok = ok && before.Reserve(2 << 20) && before.FileSize().value_or(0) >= 2u << 20;
        file.Close();
        before.Close();
        _exit(ok ? 0 : 1);
    }
    ExpectExitsWell(child);
}

TEST(MappedFile, AReadOnlyFileMustHoldTheMapping) {
    TestFolder folder("mapped");
    const std::string path = folder.path() + "/data.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    MappedFile file;
    ASSERT_TRUE(file.Open(path, false));
    EXPECT_FALSE(file.Reserve(11));  // a read-only mapping cannot lengthen the file
    EXPECT_FALSE(file.Reserve(0));
    EXPECT_EQ(file.Map(11), nullptr);
    ASSERT_TRUE(file.Reserve(10));
    const std::uint8_t* view = file.Map(10);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "0123456789", 10), 0);
    EXPECT_EQ(file.Map(11), nullptr);  // a failed remap keeps the old view
    EXPECT_EQ(file.Data(), view);
    EXPECT_EQ(file.MappedSize(), 10u);

    EXPECT_FALSE(MappedFile().Open(folder.path(), false));  // a folder
    EXPECT_FALSE(MappedFile().Open(folder.path() + "/missing", true));
}

// The process's resident memory in pages, now.
long ResidentPages() {
    long size = 0, pages = 0;
    std::ifstream("/proc/self/statm") >> size >> pages;
    return pages;
}

// Prepared pages are present at once; pages let go of stop taking memory, only whole pages
// inside the range, and keep their bytes.
TEST(MappedFile, PagesPreparedAndLetGoOf) {
    TestFolder folder("mapped");
    MappedFile file;
    ASSERT_FALSE(file.OpenTemporary(folder.path(), "VMEM").empty());
    constexpr std::uint64_t kSize = 32 << 20;
    const long page = sysconf(_SC_PAGESIZE);
    const long pages = static_cast<long>(kSize) / page;
    ASSERT_TRUE(file.Reserve(kSize));
    std::uint8_t* view = file.Map(kSize);
    ASSERT_NE(view, nullptr);
    const long before = ResidentPages();
    file.Prepare(0, kSize);
    EXPECT_GE(ResidentPages() - before, pages * 9 / 10);
    for (std::uint64_t at = 0; at < kSize; at += 1000) view[at] = static_cast<std::uint8_t>(at / 1000 % 251 + 1);
    file.LetGo(100, kSize - 5000);
    EXPECT_LT(ResidentPages() - before, pages / 10);
    for (std::uint64_t at = 0; at < kSize; at += 1000)
        ASSERT_EQ(view[at], static_cast<std::uint8_t>(at / 1000 % 251 + 1)) << at;
    file.Unmap();
    view = file.Map(kSize);
    ASSERT_NE(view, nullptr);
    const std::uint64_t last = (kSize - 1) / 1000 * 1000;
    EXPECT_EQ(view[last], static_cast<std::uint8_t>(last / 1000 % 251 + 1));
}

}  // namespace
}  // namespace platform::files
