/*
 * Checks how the answers of the photo hash check library become packed tamper states, first on the
 * bare tables and then through the loaded library. The table test needs no library: it sends each
 * result number through the state and record functions of both kinds and compares the packed
 * integers. The fixture tests write photo files into a test folder and pass them to
 * CheckPhotoTamper, after setting the folder the library is loaded from. That folder text and the
 * loaded library are shared by the process, so each fixture test ends by unloading.
 */
#include "desktop/photocheck/auth/tamper_check.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/photoauth/cressel/test_photos.h"
#include "platform/files/test_folder.h"

namespace {

using namespace cressel::testing;

// Takes the bytes in the order of the struct's fields: Packed(0, 1, 4, 1) is 0x01040100, a JPEG
// with a row of category 4 that was not checkable.
std::int32_t Packed(int kind, int notOk, int category, int notCheckable) {
    return PackTamperState({static_cast<platform::win::BYTE>(kind),
                            static_cast<platform::win::BYTE>(notOk),
                            static_cast<platform::win::BYTE>(category),
                            static_cast<platform::win::BYTE>(notCheckable)});
}

TEST(TamperState, PackedStateOfEveryResult) {
    // Four different byte values, so that two swapped fields would show in the result.
    EXPECT_EQ(PackTamperState({0x11, 0x22, 0x33, 0x44}), 0x44332211);
    EXPECT_EQ(UnpackTamperState(0x44332211).Category, 0x33);
    // A packed value reads from its low end: 0x00020101 is kind 1 with a row of category 2, and
    // 0x01000000 is a JPEG that was not checkable and gets no row. The same result can therefore
    // log a board and leave a JPEG out of the log, as -101 does.
    const struct {
        std::int32_t result;
        std::int32_t jpeg, svg;
    } rows[] = {
        {1, 0x00000000, 0x00000001},    {0, 0x00010100, 0x00010101},
        {-1, 0x00010100, 0x00010101},   {-2, 0x00010100, 0x00010101},
        {-21, 0x01000000, 0x00010101},  {-22, 0x01000000, 0x00010101},
        {-23, 0x01000000, 0x00010101},  {-24, 0x01000000, 0x00010101},
        {-25, 0x01000000, 0x00010101},  {-42, 0x01000000, 0x00010101},
        {-43, 0x01000000, 0x00010101},  {-44, 0x01000000, 0x00010101},
        {-45, 0x01000000, 0x00010101},  {-101, 0x01000000, 0x00020101},
        {-201, 0x01000000, 0x00030101}, {-203, 0x01000000, 0x00030101},
        {-204, 0x01000000, 0x00030101}, {-206, 0x01000000, 0x00030101},
        {-301, 0x01000000, 0x00030101}, {-303, 0x01000000, 0x00030101},
        {-304, 0x01000000, 0x00030101}, {-305, 0x01000000, 0x00030101},
        {-307, 0x01000000, 0x00030101}, {-900, 0x01000000, 0x00040101},
        {-5, 0x01000000, 0x00040101},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(PackTamperState(JpegTamperRecord(JpegStateOfResult(r.result))), r.jpeg)
            << r.result;
        EXPECT_EQ(PackTamperState(SvgTamperRecord(SvgStateOfResult(r.result))), r.svg) << r.result;
    }
    // State numbers belong to their kind: 5 means category 1 for a board, but as
    // kJpegLibraryMissing it means category 4 for a JPEG. A state must go to the record function
    // of its own kind.
    EXPECT_EQ(SvgStateOfResult(-22), 5);
    EXPECT_EQ(SvgStateOfResult(-900), 23);
    // Without the library a JPEG is not checkable and gets a row, as a board does.
    EXPECT_EQ(PackTamperState(JpegTamperRecord(kJpegLibraryMissing)), Packed(0, 1, 4, 1));
    EXPECT_EQ(TamperMessage(1), "写真が改竄されています。");
    for (int category : {2, 3, 4})
        EXPECT_EQ(TamperMessage(category), "改竄チェックができませんでした。");
    EXPECT_EQ(TamperMessage(0), "");
    EXPECT_EQ(TamperLevel(0), 2);
    EXPECT_EQ(TamperLevel(4), 0);
}

class TamperBinding : public ::testing::Test {
protected:
    // Without this the next test would find the library still loaded, and its own folder would
    // have no effect.
    void TearDown() override { UnloadHashCheck(); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = folder_.path() + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    platform::files::TestFolder folder_{"tamper"};
};

TEST_F(TamperBinding, WithoutTheLibraryEveryPhotoGetsARow) {
    SetHashCheckFolder(folder_.path() + "/nowhere/");
    EXPECT_FALSE(EnsureHashCheck());
    std::string photo = Write("P0000001.JPG", "x");
    EXPECT_EQ(CheckPhotoTamper(photo), Packed(0, 1, 4, 1));
    EXPECT_EQ(CheckPhotoTamper(Write("PHOTO.SVG", "x")), Packed(1, 1, 4, 0));
    // A failed load is tried again.
    SetHashCheckFolder(VT_CRESSEL_FOLDER);
    EXPECT_TRUE(EnsureHashCheck());
}

TEST_F(TamperBinding, ResultsOfTheHashCheckLibrary) {
    SetHashCheckFolder(VT_CRESSEL_FOLDER);
    // Stops the test here on failure, since without the library the checks below would only see
    // the state of a missing library.
    ASSERT_TRUE(EnsureHashCheck());
    PhotoOptions o;
    std::string jpeg = ReadBytes(MakeDatedJpeg(folder_.path(), "t", o));
    std::string intact = TamperCheckedJpeg(jpeg, o);
    std::string changed = intact;
    // One flipped bit leaves the length and the rest of the file as they were, and is enough for
    // category 1.
    changed[changed.size() - 100] = static_cast<char>(changed[changed.size() - 100] ^ 0x01);
    EXPECT_EQ(CheckPhotoTamper(Write("P0000001.JPG", intact)), Packed(0, 0, 0, 0));
    EXPECT_EQ(CheckPhotoTamper(Write("noext", intact)), Packed(0, 0, 0, 0));
    EXPECT_EQ(CheckPhotoTamper(Write("P0000002.JPG", changed)), Packed(0, 1, 1, 0));
    // No tamper-check data: not checkable, no row.
    EXPECT_EQ(CheckPhotoTamper(Write("P0000003.JPG", jpeg)), Packed(0, 0, 0, 1));
    // A board that cannot be read answers -900.
    EXPECT_EQ(CheckPhotoTamper(folder_.path() + "/PHOTO.SVG"), Packed(1, 1, 4, 0));
    // A board without its blackboard answers as its photo: intact.
    EXPECT_EQ(CheckPhotoTamper(Write("board.svg", Board(intact, "", ""))), Packed(1, 0, 0, 0));
}

}  // namespace
