#include "platform/files/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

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
    ASSERT_FALSE(file.OpenTemporary(folder.path(), "VMEM").empty());
    ASSERT_TRUE(file.Reserve(4096));
    // A file-size limit lets the first bytes of the growth be written and refuses the rest.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 3 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool grown = file.Reserve(8 << 20);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(grown);
    EXPECT_EQ(file.FileSize().value_or(0), 4096u);
    EXPECT_TRUE(file.Reserve(1 << 20));  // the file still grows once the room is there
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

}  // namespace
}  // namespace platform::files
