/*
 * Exercises the thumbnail catalog against real files: tests write through a cache object, then
 * check its results or the raw bytes on disk. The cache keeps a current drawing and a current
 * information entry, set by the add and find calls and used by the calls after them, so the order
 * of calls inside a test matters. Expected offsets rest on the 16-byte rounding of names and data.
 * The fixture removes the catalog around each test, because those offsets hold only in a new file.
 */
#include "cad/kernel/util/file_info_cache.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/util/path_util.h"

namespace {

// Must give the same path as the cache itself uses, since the tests read and patch the file behind
// its back. Any kind other than 0 gives the second catalog.
std::string CatalogPath(int kind) {
    std::string folder = qoGetTempPath().GetString();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + (kind == 0 ? "FigThumb.db" : "OtherThumb.db");
}

// A file that cannot be opened gives an empty string, so check the size before relying on
// positions in the result.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stops at the end of the data, so a file that is too short gives a shorter text and a failed
// comparison, not a read out of range.
std::string Hex(const std::string& bytes, std::size_t from, std::size_t count) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        // Without the cast a byte such as B0 could be negative where char is signed, and the shift
        // would index before the digits.
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (i > from) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Tests use one fixed catalog path per kind, so two runs sharing the temporary folder would
// disturb each other.
class FileInfoCache : public ::testing::Test {
protected:
    void SetUp() override { CQoFileInfoCache::DeleteCatalogFile(); }
    void TearDown() override { CQoFileInfoCache::DeleteCatalogFile(); }
};

TEST_F(FileInfoCache, EntriesAsStored) {
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    // An object that is already open refuses a second open, even with the same arguments.
    EXPECT_EQ(cache.Open(1, 0), -1);
    EXPECT_EQ(cache.AddFileEntry("/w/a.sfc"), 48);  // name of 9 bytes: area 16
    EXPECT_EQ(cache.AddFileEntry("/w/b.p21"), 48 + 64);
    cache.Close();
    const std::string bytes = Bytes(CatalogPath(0));
    ASSERT_EQ(bytes.size(), 48u + 64 + 64);
    // Header: signature, 100, first 48, last 112, deleted 0, end 176.
    EXPECT_EQ(Hex(bytes, 0, 32),
              "46 69 67 54 75 6D 62 4E 61 69 6C 00 64 00 00 00 30 00 00 00 70 00 00 00 00 00 00 00 B0 00 00 00");
    // First entry: "Fil", at 48, size 64, next 112, no information, name length 9.
    EXPECT_EQ(Hex(bytes, 48, 28),
              "46 69 6C 00 30 00 00 00 40 00 00 00 70 00 00 00 00 00 00 00 00 00 00 00 09 00 00 00");
    // The explicit length 16 keeps the padding zeros in the expected string; without it the string
    // would end after the 8 characters of the path.
    EXPECT_EQ(bytes.substr(96, 16), std::string("/w/a.sfc\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(Hex(bytes, 112 + 12, 4), "00 00 00 00");  // the last entry ends the chain
}

TEST_F(FileInfoCache, InformationCompressedWhenItPays) {
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    ASSERT_GT(cache.AddFileEntry("/w/a.sfc"), 0);
    const std::string big(300, 'x'), small(200, 'y');
    ASSERT_EQ(cache.AddInfoEntry("Thumb", 300, big.data(), 1), 0);
    EXPECT_EQ(cache.pGetInfoLink()->flags & 1, 1u);
    EXPECT_LT(cache.pGetInfoLink()->storedLength, 300);
    // Kept now because the next add makes "Small" the current information entry.
    const std::int32_t compressedAt = cache.pGetInfoLink()->offset;
    // 200 equal bytes would shrink well, yet they are expected raw although compression is asked
    // for: the length counts too, not only the gain.
    ASSERT_EQ(cache.AddInfoEntry("Small", 200, small.data(), 1), 0);
    EXPECT_EQ(cache.pGetInfoLink()->flags & 1, 0u);
    EXPECT_EQ(cache.pGetInfoLink()->storedLength, 200);
    cache.Close();
    const std::string bytes = Bytes(CatalogPath(0));
    // The data follows the 32-byte link and the name area; "Thumb" with its zero takes 6 bytes,
    // rounded up to 16.
    EXPECT_EQ(Hex(bytes, compressedAt + 32 + 16, 2), "5A 4C");

    ASSERT_EQ(cache.Open(0, 0), 0);
    // Drawing and information names are both matched without regard to case.
    ASSERT_GT(cache.FindFileEntry("/W/A.SFC"), 0);
    ASSERT_GT(cache.FindInfoEntry("thumb"), 0);
    int length = 0;
    EXPECT_EQ(cache.ReadInfo(&length, nullptr), 0);
    EXPECT_EQ(length, 300);
    std::string read(300, '\0');
    EXPECT_EQ(cache.ReadInfo(&length, read.data()), 0);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(read, big);
    ASSERT_GT(cache.FindInfoEntry("Small"), 0);
    length = 50;  // a smaller capacity reads the first bytes
    EXPECT_EQ(cache.ReadInfo(&length, read.data()), 0);
    EXPECT_EQ(length, 50);
    EXPECT_EQ(cache.AddInfoEntry("New", 1, "z", 0), -9);  // read-only
    CString name;
    EXPECT_GT(cache.FindFirstInfo(name), 0);
    EXPECT_STREQ(name.GetString(), "Thumb");
    EXPECT_GT(cache.FindNextInfo(name), 0);
    EXPECT_STREQ(name.GetString(), "Small");
    EXPECT_EQ(cache.FindNextInfo(name), -1);
}

TEST_F(FileInfoCache, ReplacedEntriesAreMarkedDeleted) {
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    const long first = cache.AddFileEntry("/w/a.sfc");
    ASSERT_EQ(cache.AddInfoEntry("Thumb", 4, "abcd", 0), 0);
    const long second = cache.AddFileEntry("/w/a.sfc");
    EXPECT_GT(second, first);
    // Replacing a drawing also deletes its information: 64 for the file entry, then 32 for the
    // link, 16 for the name and 16 for the 4 data bytes, 128 in all.
    EXPECT_EQ(cache.pGetFileHeader()->deletedBytes, 64 + 32 + 16 + 16);
    EXPECT_EQ(cache.FindFileEntry("/w/a.sfc"), second);
    // The hex escape ends at the slash. A name beginning with a hex digit would be swallowed by it
    // and would need a split literal.
    EXPECT_EQ(cache.FindFileEntry("\x01/w/a.sfc"), first);
    EXPECT_EQ(std::string(cache.pGetFileLink()->tag), "Del");
    CString name;
    EXPECT_EQ(cache.FindFirstFileA(name), first);  // the deleted one first
    EXPECT_EQ(cache.FindNextFileA(name), second);
    EXPECT_EQ(cache.FindNextFileA(name), -1);
    EXPECT_TRUE(name.IsEmpty());
    // A drawing that no longer exists counts as updated when asked so.
    ASSERT_GT(cache.FindFileEntry("/w/a.sfc"), 0);
    // Works on the current drawing, which had to be found again because the enumeration above ran
    // past the last entry.
    EXPECT_EQ(cache.IsUpdated(1), 1);
    EXPECT_EQ(cache.IsUpdated(0), 0);
}

// Finding entries opens a closed catalog again with its remembered settings, and so does
// adding a drawing, which looks for its old entry first; a cache never opened stays shut.
TEST_F(FileInfoCache, SearchesAndAddsReopenAClosedCatalog) {
    CQoFileInfoCache never;
    EXPECT_EQ(never.AddFileEntry("/w/a.sfc"), -9);

    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    const long first = cache.AddFileEntry("/w/a.sfc");
    ASSERT_EQ(first, 48);
    cache.Close();
    const long second = cache.AddFileEntry("/w/a.sfc");
    EXPECT_GT(second, first);
    EXPECT_TRUE(cache.IsOpened());
    EXPECT_FALSE(cache.IsReadOnly());
    EXPECT_EQ(cache.FindFileEntry("\x01/w/a.sfc"), first);
    EXPECT_EQ(std::string(cache.pGetFileLink()->tag), "Del");
    EXPECT_EQ(cache.FindFileEntry("/w/a.sfc"), second);

    // Searching information also opens the closed catalog; the reopened one has no
    // current drawing yet.
    cache.Close();
    // The drawing found before the close does not carry over, so callers must find it again before
    // they search its information.
    EXPECT_EQ(cache.FindInfoEntry("Thumb"), -3);
    EXPECT_TRUE(cache.IsOpened());
    EXPECT_EQ(never.FindInfoEntry("Thumb"), -9);
}

TEST_F(FileInfoCache, CondenseKeepsTheNewestWithinTenMebibytes) {
    // The fixed seed repeats the same noise on every run. Random bytes do not compress, so each
    // block keeps its full 1 MiB even though compression is requested, and the sizes below stay
    // exact.
    std::mt19937 random(7);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    for (int i = 0; i < 12; ++i) {
        const std::string path = "/w/" + std::to_string(i) + ".sfc";
        ASSERT_GT(cache.AddFileEntry(path.c_str()), 0);
        ASSERT_EQ(cache.AddInfoEntry("Thumb", static_cast<long>(noise.size()), noise.data(), 1), 0);
        // Times rise with i, making drawing 11 the latest used. Distinct values leave no ties in
        // the order checked below.
        platform::win::FILETIME t{static_cast<std::uint32_t>(1000 + i), 1};
        ASSERT_EQ(cache.UpdateAccessTime(&t), 0);
    }
    ASSERT_GT(cache.AddFileEntry("/w/gone.sfc"), 0);
    ASSERT_EQ(cache.AddInfoEntry("Thumb", 3, "abc", 0), 0);
    ASSERT_EQ(cache.DeleteFileEntry(), 0);
    EXPECT_EQ(cache.Condense(0), 0);
    EXPECT_TRUE(cache.IsOpened());
    EXPECT_FALSE(cache.IsReadOnly());
    EXPECT_EQ(cache.pGetFileHeader()->deletedBytes, 0);
    EXPECT_EQ(cache.pGetFileHeader()->firstFile, 48);
    std::vector<std::string> names;
    CString name;
    for (long at = cache.FindFirstFileA(name); at > 0; at = cache.FindNextFileA(name)) {
        EXPECT_EQ(std::string(cache.pGetFileLink()->tag), "Fil");
        names.push_back(name.GetString());
    }
    // Each entry takes 64 + 32 + 16 + 1 MiB: nine fit in 10 MiB, the newest first.
    const std::vector<std::string> expected = {"/w/11.sfc", "/w/10.sfc", "/w/9.sfc", "/w/8.sfc", "/w/7.sfc",
                                               "/w/6.sfc",  "/w/5.sfc",  "/w/4.sfc", "/w/3.sfc"};
    // Nine entries of 1048688 bytes make 9438192; a tenth would give 10486880, above the limit of
    // 10485760. The rebuilt chain follows last use, not the order of adding.
    EXPECT_EQ(names, expected);
    ASSERT_GT(cache.FindFileEntry("/w/5.sfc"), 0);
    ASSERT_GT(cache.FindInfoEntry("Thumb"), 0);
    std::string read(noise.size(), '\0');
    int length = static_cast<int>(read.size());
    EXPECT_EQ(cache.ReadInfo(&length, read.data()), 0);
    EXPECT_EQ(read, noise);
    EXPECT_LE(Bytes(CatalogPath(0)).size(), 0xA00000u);
}

TEST_F(FileInfoCache, ALoopingChainEnds) {
    {
        CQoFileInfoCache cache;
        ASSERT_EQ(cache.Open(1, 0), 0);
        ASSERT_EQ(cache.AddFileEntry("/w/a.sfc"), 48);
        ASSERT_EQ(cache.AddInfoEntry("I1", 1, "a", 0), 0);
        ASSERT_GT(cache.AddFileEntry("/w/b.sfc"), 0);
    }
    // The second entry's next points back at the first; the first's information entry
    // points at itself.
    std::string bytes = Bytes(CatalogPath(0));
    const std::int32_t back = 48;
    // The first drawing takes 64 bytes and its information 32 + 16 + 16, which puts the second
    // drawing at 176.
    const std::int32_t secondAt = 48 + 64 + 32 + 16 + 16;
    // The next field lies 12 bytes into both kinds of link, after the tag, offset and size.
    std::memcpy(&bytes[secondAt + 12], &back, 4);
    const std::int32_t infoAt = 48 + 64;
    std::memcpy(&bytes[infoAt + 12], &infoAt, 4);
    // The temporary stream is destroyed at the end of this statement, so the patched file is
    // flushed and closed before it is opened below.
    std::ofstream(CatalogPath(0), std::ios::binary) << bytes;

    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(0, 0), 0);
    EXPECT_EQ(cache.FindFileEntry("/w/none.sfc"), -1);
    int visited = 0;
    CString name;
    // The bound of 10 lets the test fail instead of hanging if the walk ever follows the backward
    // link.
    for (long at = cache.FindFirstFileA(name); at > 0 && visited < 10; at = cache.FindNextFileA(name)) ++visited;
    EXPECT_EQ(visited, 2);
    ASSERT_EQ(cache.FindFileEntry("/w/a.sfc"), 48);
    // "I2" does not exist, so the search has to pass "I1" and meet the link to itself.
    EXPECT_EQ(cache.FindInfoEntry("I2"), -1);
}

TEST_F(FileInfoCache, AWriteWithoutTheLockFails) {
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    ASSERT_GT(cache.AddFileEntry("/w/a.sfc"), 0);
    // Shortened so that the two refused writes below do not wait 30 seconds each.
    CQoFileInfoCache::SetLockWaitForTesting(50);
    std::promise<void> held, release;
    std::thread holder([&] {
        CQoFileInfoCache::HoldLockForTesting(true);
        held.set_value();
        release.get_future().wait();
        CQoFileInfoCache::HoldLockForTesting(false);
    });
    // Wait until the other thread really has the lock; otherwise the writes could get it first and
    // succeed.
    held.get_future().wait();
    const std::int32_t end = cache.pGetFileHeader()->endOffset;
    // These checks are EXPECT, not ASSERT: an early return here would destroy a thread that is
    // still joinable, which ends the process.
    EXPECT_EQ(cache.AddInfoEntry("Thumb", 1, "a", 0), -9);
    EXPECT_EQ(cache.AddFileEntry("/w/b.sfc"), -9);
    // An unchanged end offset shows that the refused writes reserved no space.
    EXPECT_EQ(cache.pGetFileHeader()->endOffset, end);
    release.set_value();
    holder.join();
    // The wait is shared by all cache objects, so it is restored for the tests that follow.
    CQoFileInfoCache::SetLockWaitForTesting(30000);
    EXPECT_GT(cache.AddFileEntry("/w/b.sfc"), 0);
}

TEST_F(FileInfoCache, SharingBetweenOpens) {
    CQoFileInfoCache writer;
    ASSERT_EQ(writer.Open(1, 1), 0);
    // Another process is refused while the writer holds the catalog.
    pid_t child = fork();
    if (child == 0) {
        CQoFileInfoCache other;
        // The child reports through its exit code, since a failed check there would not reach the
        // parent. _exit also skips the exit handlers and buffered output inherited from the test
        // process.
        _exit(other.Open(1, 1) == -2 && other.Open(0, 1) == -2 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    writer.Close();

    CQoFileInfoCache reader1, reader2, writer2;
    EXPECT_EQ(reader1.Open(0, 1), 0);
    EXPECT_EQ(reader2.Open(0, 1), 0);
    // The readers are still open, and a writer needs the catalog to itself even within one
    // process.
    EXPECT_EQ(writer2.Open(1, 1), -2);
    EXPECT_TRUE(reader1.IsReadOnly());
}

}  // namespace
