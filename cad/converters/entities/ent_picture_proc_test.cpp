/*
 * Checks the picture property process against a one-bit and a 24-bit bitmap that are written to a
 * test folder and stored in a figure as records. One test compares the rows DoProperty builds for
 * the two images; the other edits rows and checks what ModifyRecord leaves in the record. The
 * expected texts are those of the Japanese string table.
 */
#include "cad/converters/entities/ent_picture_proc.h"

#include <string>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_picture_rec.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;

class PictureProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        ASSERT_TRUE(SaveBitmap(MakeBitmap(640, 480, 1), mono_));
        // The two-to-one shape of this image is what the expected height in the aspect test is
        // worked out from.
        ASSERT_TRUE(SaveBitmap(MakeBitmap(400, 200, 24), colour_));
    }

    CZuCvRecord Picture(const std::string& file) {
        CZuCvPictureRec pic;
        Place(pic, 10, 20, 80, 60);
        // Load signals success with 0, while ZuCvWrite below returns an element number that has to
        // be above 0.
        EXPECT_EQ(pic.Load(file.c_str(), 0, 1), 0);
        const long no = pic.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 0);
        EXPECT_GT(no, 0);
        // The record is read back from the database, so the tests see the stored form and not the
        // object that was just filled.
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }

    // Must stay ahead of the two paths: members are initialised in the order of their declaration,
    // and both paths call folder_.path().
    platform::files::TestFolder folder_{"bramwick-picture"};
    std::string mono_ = folder_.path() + "/mono.bmp";
    std::string colour_ = folder_.path() + "/colour.bmp";
    CZuCvPicturePropertyEntityProc* prop_ =
        Registered<CZuCvPicturePropertyEntityProc>("CZuCvPicturePropertyEntityProc");
};

TEST_F(PictureProcTest, NameRowAndColourRowsByImage) {
    ASSERT_NE(prop_, nullptr);
    EXPECT_NE(Registered<CCarrowbySubEntityProc>("CZuCvPictureSubEntityProc"), nullptr);
    const struct {
        const std::string* file;
        const char* name;
        int foreEnabled, clearEnabled;
        const char* reduced;
    } cases[] = {
        {&mono_, "BMP画像:640x480ドット 白黒", 1, 0, "黒優先\n白優先\nハーフトーン"},
        {&colour_, "BMP画像:400x200ドット カラー", 0, 1, "黒優先\n白優先\n色重ね合わせ"},
    };
    for (const auto& c : cases) {
        // Record and block are new in each pass, so rows of the first image cannot be found for
        // the second.
        CZuCvRecord rec = Picture(*c.file);
        CZuCvEntityBlock block;
        block.Init(&fig_);
        ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
        const int at = block.FindItemKind(51000);
        ASSERT_GE(at, 0) << c.name;
        CString name;
        block.GetAt(at + 1)->GetValue(&name);
        EXPECT_STREQ(name.GetString(), c.name);
        EXPECT_EQ(block.GetAt(at + 10)->m_nEnable, c.foreEnabled) << c.name;
        EXPECT_EQ(block.GetAt(at + 14)->m_nEnable, c.clearEnabled) << c.name;
        EXPECT_STREQ(block.GetAt(at + 12)->m_strChoice.GetString(), c.reduced);
        int reduced = -1;
        block.GetAt(at + 12)->GetValue(&reduced);
        EXPECT_EQ(reduced, 2);  // not set: the third choice
        // The block may have no sheet row, so the flag is checked only where the row exists.
        if (const CZuCvEntityItem* sheet = block.GetItem(100)) { EXPECT_NE(sheet->m_nFlag & 0x100, 0); }
    }
}

TEST_F(PictureProcTest, FixedAspectKeepsTheHeightWithTheWidth) {
    CZuCvRecord rec = Picture(colour_);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(51000);
    ASSERT_GE(at, 0);
    block.GetAt(at + 4)->SetValue(1);  // fixed
    block.GetAt(at + 5)->SetValue(100.0);
    // This height must lose: the fixed aspect gives 200 * 100 / 400 = 50 for the width of 100.
    block.GetAt(at + 6)->SetValue(999.0);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    const _PictureInfo* info = CQoPicture::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->Width, 100);
    EXPECT_DOUBLE_EQ(info->Height, 50);

    // A width of 0 is not applied.
    block.GetAt(at + 5)->SetValue(0.0);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    EXPECT_DOUBLE_EQ(CQoPicture::GetInfo(&rec, 0)->Width, 100);
}

}  // namespace
