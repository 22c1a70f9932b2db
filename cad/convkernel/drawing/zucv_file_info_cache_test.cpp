// The drawing information of a file through the thumbnail catalog: a miss loads the
// drawing and stores the entry, a hit loads nothing, a changed file and a damaged or old
// entry load again, and the entry's bytes.
#include "cad/convkernel/drawing/zucv_file_info_cache.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/file_info_cache.h"
#include "platform/files/test_folder.h"

namespace {

// A drawing format whose loads fill the figure information.
class InfoConverter : public cad::convert::testing::FakeConverter {
public:
    InfoConverter() : FakeConverter("Drawing", ".QVX") {}
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override {
        const int result = FakeConverter::DoLoad(path, fig, sync, mode);
        // The strings are set after the base load, on the figure that the lookup reads its values
        // from.
        fig->GetFigInt()->SetFigInfoString("Name", name.c_str());
        fig->GetFigInt()->SetFigInfoString("Note[2]", " 先頭に空白");
        return result;
    }
    // Tests change this between lookups, so the name a cache returns shows whether it came from a
    // new load or from the stored entry.
    std::string name = "平面図";
};

class FileInfoCacheTest : public ::testing::Test {
protected:
    // The catalog lies in the private temporary folder: one of this test's own.
    FileInfoCacheTest() {
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    // The catalog is deleted while TMPDIR still points into folder_; restoring the variable first
    // would aim the deletion at another folder. An empty old value is treated like a missing one
    // and leaves TMPDIR unset.
    ~FileInfoCacheTest() override {
        CQoFileInfoCache::DeleteCatalogFile();
        oldTmp_.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", oldTmp_.c_str(), 1);
    }

    CString Drawing(const std::string& name) {
        const std::string path = folder_.path() + "/" + name;
        std::ofstream(path) << "drawing";
        return path.c_str();
    }
    // The bytes of the stored entry, or an empty vector when the catalog, the file or the entry is
    // not there. ReadInfo is called twice: with a null buffer for the size, then to fill the
    // block.
    std::vector<std::uint8_t> StoredBlock(const CString& path) {
        CQoFileInfoCache catalog;
        if (catalog.Open(0, 0) != 0 || catalog.FindFileEntry(path) <= 0 ||
            catalog.FindInfoEntry(kZuCvFigInfoEntryName) <= 0)
            return {};
        int size = 0;
        catalog.ReadInfo(&size, nullptr);
        std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
        catalog.ReadInfo(&size, block.data());
        return block;
    }
    // A failed ASSERT here only leaves this helper, not the test that called it.
    void Store(const CString& path, const std::vector<std::uint8_t>& block) {
        CQoFileInfoCache catalog;
        ASSERT_EQ(catalog.Open(1, 0), 0);
        ASSERT_GT(catalog.FindFileEntry(path), 0);
        catalog.AddInfoEntry(kZuCvFigInfoEntryName, static_cast<long>(block.size()), block.data(), 1);
    }

    // Declared first, so it is destroyed last, after the destructor body has removed the catalog
    // from it.
    platform::files::TestFolder folder_{"fig_info_cache"};
    std::string oldTmp_;
    InfoConverter converter_;
};

TEST_F(FileInfoCacheTest, AMissLoadsAndStoresAHitLoadsNothingAChangedFileLoadsAgain) {
    CString path = Drawing("a.qvx");
    CZuCvFileInfoCache cache;
    ASSERT_EQ(cache.FindZuCvFigInfoEntry(path), 1);
    EXPECT_EQ(converter_.loaded.size(), 1u);
    EXPECT_STREQ(cache.GetFigrNmae(), "平面図");
    EXPECT_EQ(cache.GetFileType(), 0);
    EXPECT_EQ(cache.GetFileVersion(), -1);  // the fake load leaves no header block
    const std::vector<std::uint8_t> block = StoredBlock(path);
    ASSERT_GE(block.size(), 65u);
    // The block opens with the magic "Fig" and its zero byte, then the version 101 (0x65) as a
    // little-endian 32-bit number.
    EXPECT_EQ(std::memcmp(block.data(), "Fig\0\x65\0\0\0", 8), 0);

    converter_.name = "変更後";
    CZuCvFileInfoCache again;
    ASSERT_EQ(again.FindZuCvFigInfoEntry(path), 1);
    EXPECT_EQ(converter_.loaded.size(), 1u);
    EXPECT_STREQ(again.GetFigrNmae(), "平面図");
    EXPECT_STREQ(again.GetFigrNote2(), "先頭に空白");  // one leading blank removed
    EXPECT_STREQ(again.GetFigrNote1(), "");

    // Only the modification time moves, by an hour; the content stays the same. That alone has to
    // make the stored entry stale.
    std::filesystem::last_write_time(path.str(), std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_EQ(again.FindZuCvFigInfoEntry(path), 1);
    EXPECT_EQ(converter_.loaded.size(), 2u);
    EXPECT_STREQ(again.GetFigrNmae(), "変更後");
}

TEST_F(FileInfoCacheTest, DamagedOrOldEntriesAreReplacedByAFreshOne) {
    CString path = Drawing("b.qvx");
    CZuCvFileInfoCache cache;
    ASSERT_EQ(cache.FindZuCvFigInfoEntry(path), 1);
    const std::vector<std::uint8_t> good = StoredBlock(path);

    std::vector<std::uint8_t> old = good;
    // Byte 4 is the low byte of the version, so this makes it 100, the old layout. The other cases
    // break the closing zero byte, break the magic, and cut the block to 12 bytes, less than the
    // 64 bytes of numbers.
    old[4] = 100;
    std::vector<std::uint8_t> unclosed = good;
    unclosed.back() = 1;
    std::vector<std::uint8_t> magic = good;
    magic[1] = 'X';
    const std::vector<std::uint8_t> cases[] = {
        old, unclosed, magic, std::vector<std::uint8_t>(good.begin(), good.begin() + 12)};
    std::size_t loads = converter_.loaded.size();
    for (const auto& damaged : cases) {
        Store(path, damaged);
        ASSERT_EQ(cache.FindZuCvFigInfoEntry(path), 1);
        // One load more per case: the damaged entry was refused, and the entry stored by the round
        // before was not used in its place.
        EXPECT_EQ(converter_.loaded.size(), ++loads);
        EXPECT_EQ(StoredBlock(path), good);
    }
}

TEST_F(FileInfoCacheTest, AnEntryOfAnotherVersionThanTheOldOneIsReadAsItStands) {
    CString path = Drawing("v.qvx");
    CZuCvFileInfoCache cache;
    ASSERT_EQ(cache.FindZuCvFigInfoEntry(path), 1);
    std::vector<std::uint8_t> other = StoredBlock(path);
    ASSERT_GE(other.size(), 65u);
    // Version 102 is neither the current nor the old one. The entry is still used: no load, the
    // name from the block, and the stored bytes left as they were.
    other[4] = 102;
    Store(path, other);
    converter_.name = "再読込";
    const std::size_t loads = converter_.loaded.size();
    CZuCvFileInfoCache again;
    ASSERT_EQ(again.FindZuCvFigInfoEntry(path), 1);
    EXPECT_EQ(converter_.loaded.size(), loads);
    EXPECT_STREQ(again.GetFigrNmae(), "平面図");
    EXPECT_EQ(StoredBlock(path), other);
}

TEST_F(FileInfoCacheTest, EmptyTextsAreStoredAsBlanksAndAFailedLoadKeepsTheValues) {
    CZuCvFileInfoCache cache;
    const std::vector<std::uint8_t> block = cache.MakeEntry();
    // 64 bytes of numbers and 19 of text: nine empty texts, each a blank and a 0x01 separator,
    // make 18, and the closing zero byte makes 19.
    ASSERT_EQ(block.size(), 83u);
    EXPECT_EQ(std::string(block.begin() + 64, block.end()),
              std::string(" \x01 \x01 \x01 \x01 \x01 \x01 \x01 \x01 \x01\0", 19));
    ASSERT_TRUE(cache.ReadEntry(block));
    EXPECT_STREQ(cache.GetFigrSummary(), "");

    CString path = Drawing("c.qvx");
    ASSERT_EQ(cache.FindZuCvFigInfoEntry(path), 1);
    // From here the fake load fails, so the lookup of the second file has to return 0 and store no
    // entry for it.
    converter_.loadResult = 0;
    CString other = Drawing("d.qvx");
    EXPECT_EQ(cache.FindZuCvFigInfoEntry(other), 0);
    EXPECT_STREQ(cache.GetFigrNmae(), "平面図");
    EXPECT_TRUE(StoredBlock(other).empty());
}

}  // namespace
