// The picture record: written as a converter record on its sheet, updated in place, and
// the monochrome test by kind and bit count.
#include "cad/converters/records/zucv_picture_rec.h"

#include <cctype>
#include <cstdio>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_elem_conv.h"
#include "cad/converters/records/zucv_sxf_check_items.h"

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;

// Gives each test a fresh folder, three image files and a figure with one added sheet, whose
// database number is kept in dtb.
class ZuCvPicture : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
        dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // valid dtb and on the files being there.
        ASSERT_GE(dtb, 0);
        // Of the three files only this one has one bit per pixel; the other two are made from
        // 24-bit bitmaps.
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 1), mono));
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 24), colour));
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 24), jpeg));
    }
    // A picture of the file written on the sheet: its record number. (The kernel keeps
    // an embedded BMP as a PNG, which loads back with 24 bits.)
    long Written(const std::string& file, int embed = 0) {
        // With embed at its default of 0 the picture is stored as a link to the file, so the file
        // must remain for as long as the image is to be loaded from the record.
        CZuCvPictureRec pic;
        Place(pic, 10, 20, 8, 8);
        EXPECT_EQ(pic.Load(file.c_str(), embed, 1), 0);
        return pic.ZuCvWrite(fig.GetDtbCtrl(), dtb, 0);
    }
    // A negative database number, the default, means the sheet's own database.
    CZuCvRecord Read(long recNo, int on = -1) {
        CZuCvRecord rec;
        EXPECT_GE(fig.GetDtbCtrl()->Read(on >= 0 ? on : dtb, static_cast<std::uint32_t>(recNo), &rec), 0);
        return rec;
    }

    // The folder is declared before the paths because members are initialised in order of
    // declaration and the paths are built from it.
    platform::files::TestFolder folder{"carrowby-picture"};
    std::string mono = folder.path() + "/mono.bmp";
    std::string colour = folder.path() + "/colour.bmp";
    std::string jpeg = folder.path() + "/photo.jpg";
    CZuCvFig fig;
    int sheet = 0;
    int dtb = -1;
};

TEST_F(ZuCvPicture, WrittenAsAConverterRecordOfItsSheetAndUpdatedInPlace) {
    const long recNo = Written(colour, 1);
    ASSERT_GT(recNo, 0);
    CZuCvRecord node = Read(recNo);
    EXPECT_EQ(node.IsNodeType(), 1);
    EXPECT_EQ(node.GetZuCvDataType(), 206);
    EXPECT_EQ(node.GetSheetNo(), sheet);

    // Taken after the first write, so an update that added a record would show as a higher count.
    const long count = fig.GetDtbCtrl()->GetRecordCount(dtb);
    CQoDtbRecord stored = Read(recNo);
    // The picture is built on the stored record, so the changed angle is applied to what was
    // written before and not to a new picture.
    CZuCvPictureRec attached(&stored);
    attached.GetInfo()->Angle = 15;
    // Getting the same record number back, with the count unchanged below, shows that the element
    // was replaced in place.
    EXPECT_EQ(attached.ZuCvUpdate(fig.GetDtbCtrl(), dtb, static_cast<std::uint32_t>(recNo)), recNo);
    EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(dtb), count);
    CZuCvRecord updated = Read(recNo);
    // The update marks the node again, so the data type has to survive it along with the new
    // angle.
    EXPECT_EQ(updated.GetZuCvDataType(), 206);
    EXPECT_EQ(CQoPicture::GetInfo(&updated, 0)->Angle, 15);

    EXPECT_EQ(CZuCvPictureRec::SetInitRecData(nullptr), 0);
}

TEST_F(ZuCvPicture, MonochromeByKindAndBitCount) {
    const struct {
        const std::string* file;
        int mono;
    } cases[] = {{&mono, 1}, {&colour, 0}, {&jpeg, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.file);
        CZuCvPictureRec loaded;
        ASSERT_EQ(loaded.Load(c.file->c_str(), 1, 1), 0);
        // The image is already in memory here, so its own bit count decides.
        EXPECT_EQ(loaded.IsMonoColor(), c.mono);
        // A stored picture is loaded into a temporary one for the test.
        const long recNo = Written(*c.file);
        // Written links the file here; an embedded BMP would load back with 24 bits and the
        // one-bit case would fail.
        ASSERT_GT(recNo, 0);
        CQoDtbRecord stored = Read(recNo);
        EXPECT_EQ(CZuCvPictureRec::IsMonoColor(&stored), c.mono);
    }
    EXPECT_EQ(CZuCvPictureRec::IsMonoColor(nullptr), 0);
    CZuCvPictureRec empty;
    // With neither an image nor a record there is nothing to load, which counts as not monochrome.
    EXPECT_EQ(empty.IsMonoColor(), 0);
    // A one-bit TIFF that carries a version needs no image; without one it needs a bitmap.
    CZuCvPictureRec tiff;
    tiff.GetInfo()->Format = kPictureTiffMono;
    tiff.GetInfo()->Version = kPictureVersion;
    EXPECT_EQ(tiff.IsMonoColor(), 1);
    tiff.GetInfo()->Version = 0;
    // The format alone makes it only a candidate, and this picture has no image or record to
    // examine.
    EXPECT_EQ(tiff.IsMonoColor(), 0);
}

}  // namespace

namespace {

// Adds plain kernel pictures, written without the converter mark, and runs them through the
// element converter found for their record.
class PictureConv : public ZuCvPicture {
protected:
    // A plain kernel picture of the file on the sheet: its record number.
    long Plain(const std::string& file, int embed, int on = -1) {
        CQoPicture pic;
        Place(pic, 10, 20, 8, 8);
        EXPECT_EQ(pic.Load(file.c_str(), embed, 1), 0);
        return pic.Write(fig.GetDtbCtrl(), on >= 0 ? on : dtb, 0);
    }
    // Converted and stored as the manager does.
    int Convert(long recNo, int on = -1) {
        CZuCvRecord rec = Read(recNo, on);
        CZuCvElemConverter* conv = GetZuCvElemConvManager()->GetZuCvElemConverter(rec);
        EXPECT_NE(dynamic_cast<CZuCvElemConvNodePicture*>(conv), nullptr);
        // -1 stands for no converter or a conversion that gave nothing to store; otherwise the
        // result is that of DoUpdate.
        if (conv == nullptr || conv->DoConvert(rec) <= 0) return -1;
        return conv->DoUpdate(rec, nullptr, -1, 0);
    }
};

TEST_F(PictureConv, SheetPictureMovesToTheLayoutAsAConverterPicture) {
    // Both passes use the same figure, so converted pictures add up in the layout: one after the
    // embedded pass, two after the linked one.
    int moved = 0;
    for (int embed : {1, 0}) {
        const long recNo = Plain(colour, embed);
        ASSERT_GT(recNo, 0);
        const long before = fig.GetDtbCtrl()->GetRecordCount(dtb);
        ASSERT_EQ(Convert(recNo), 1);
        CZuCvRecord gone;
        // The sheet's record may either be unreadable or still be there marked as deleted; both
        // count as moved away.
        EXPECT_TRUE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &gone) < 0 ||
                    gone.IsDelete());
        EXPECT_LE(fig.GetDtbCtrl()->GetRecordCount(dtb), before);
        const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        int found = 0;
        // Record numbers run from 1 to the count, so the scan goes down and stops before 0.
        for (long n = fig.GetDtbCtrl()->GetRecordCount(standard); n > 0; --n) {
            CZuCvRecord rec;
            if (fig.GetDtbCtrl()->Read(standard, static_cast<std::uint32_t>(n), &rec) < 0 ||
                rec.IsDelete())
                continue;
            CQoPicture pic;
            // A linked picture is embedded on the way.
            found += rec.IsNodeType() && rec.IsNodeTypePic() && rec.GetZuCvDataType() == 206 &&
                     pic.Attach(&rec) != 0 && (pic.RefHeader().Flags & kPicHeadEmbedded) != 0;
        }
        // The expected number is raised in the comparison itself, so a picture that was lost or
        // doubled in either pass is caught.
        EXPECT_EQ(found, ++moved) << embed;
    }
}

TEST_F(PictureConv, EmbeddedLinkKeepsItsFilePath) {
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    // The link is converted once from the sheet and once from the layout database, where it
    // already lies in the place the search looks at.
    for (int on : {dtb, standard}) {
        SCOPED_TRACE(on == dtb ? "sheet" : "layout");
        const long recNo = Plain(colour, 0, on);
        ASSERT_GT(recNo, 0);
        ASSERT_EQ(Convert(recNo, on), 1);
        int found = 0;
        for (long n = fig.GetDtbCtrl()->GetRecordCount(standard); n > 0; --n) {
            CZuCvRecord rec;
            if (fig.GetDtbCtrl()->Read(standard, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete() ||
                !rec.IsNodeType() || !rec.IsNodeTypePic())
                continue;
            CQoPicture pic;
            ASSERT_NE(pic.Attach(&rec), 0);
            EXPECT_NE(pic.RefHeader().Flags & kPicHeadEmbedded, 0u);
            // The content is now embedded, yet the name must still be the full path of the file it
            // came from.
            EXPECT_STREQ(pic.GetFileName(), colour.c_str());
            ++found;
        }
        // At least one, not exactly one, because the second pass can also meet the picture left by
        // the first.
        EXPECT_GE(found, 1);
    }
}

TEST_F(PictureConv, LinkedPictureWhoseFileIsGoneStaysAsItsLink) {
    const long recNo = Plain(colour, 0);
    ASSERT_GT(recNo, 0);
    // The file goes after the link is written and before the conversion, so there is nothing left
    // to embed.
    std::remove(colour.c_str());
    // The result is not checked, since either outcome is accepted as long as the picture survives.
    Convert(recNo);
    // Still in the drawing, on the sheet or moved to the layout, never dropped.
    long pictures = 0;
    for (int d : {dtb, fig.GetDtbCtrl()->FindName("STANDARD DTB")})
        for (long n = fig.GetDtbCtrl()->GetRecordCount(d); n > 0; --n) {
            CZuCvRecord rec;
            if (fig.GetDtbCtrl()->Read(d, static_cast<std::uint32_t>(n), &rec) >= 0 &&
                !rec.IsDelete() && rec.IsNodeType() && rec.IsNodeTypePic())
                ++pictures;
        }
    // The sum over both databases must be one: 0 would mean a lost picture, 2 a copy left behind
    // on the sheet.
    EXPECT_EQ(pictures, 1);
}

TEST_F(ZuCvPicture, OverlapOfTheSameFileInTheSameFrame) {
    // A picture of each file at (x, y), of the size, at the angle.
    auto at = [&](const std::string& file, double x, double y, double w, double h, double angle) {
        CZuCvPictureRec pic;
        Place(pic, x, y, w, h);
        pic.GetInfo()->Angle = angle;
        EXPECT_EQ(pic.Load(file.c_str(), 0, 1), 0);
        OverlapParam p{};
        p.nDtbNo = dtb;
        // The overlap check gets a picture by database and element number, so every variant is
        // really written to the sheet.
        p.nElemNo = static_cast<std::int32_t>(pic.ZuCvWrite(fig.GetDtbCtrl(), dtb, 0));
        EXPECT_GT(p.nElemNo, 0);
        return p;
    };
    const OverlapParam base = at(colour, 10, 20, 8, 8, 15);
    struct Case {
        const char* what;
        OverlapParam other;
        int overlap;
    };
    std::string upper = colour;
    // Starts after the last slash, so only the file name changes, colour.bmp to COLOUR.BMP, and
    // the folder part still matches.
    for (std::size_t i = upper.rfind('/') + 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    // The file is renamed for the moment so that it can be loaded under the upper-case name, then
    // renamed back because later cases load it under the first one.
    std::rename(colour.c_str(), upper.c_str());
    const OverlapParam sameFileOtherCase = at(upper, 10, 20, 8, 8, 15);
    std::rename(upper.c_str(), colour.c_str());
    // Each case differs from base in one respect. A shift of 0.009 still overlaps and one of 0.02
    // does not, while one degree of turn or another file in the same frame is enough to rule it
    // out.
    for (const Case& c : {Case{"same", at(colour, 10, 20, 8, 8, 15), 1}, Case{"case", sameFileOtherCase, 1},
                          Case{"within a hundredth", at(colour, 10.009, 20, 8, 8, 15), 1},
                          Case{"moved", at(colour, 10.02, 20, 8, 8, 15), 0},
                          Case{"turned", at(colour, 10, 20, 8, 8, 16), 0},
                          Case{"other file", at(mono, 10, 20, 8, 8, 15), 0}}) {
        CZuCvSXFPictureCheckerItem item;
        // Copies are passed, so base is the same for each case.
        OverlapParam a = base, b = c.other;
        EXPECT_EQ(item.IsOverlap(&fig, &a, &b), c.overlap) << c.what;
    }
}

// The point is (1, 2) and the size 4 by 2. Base 1 shifts by half the size, giving (-1, 1), and
// base 2 by all of it, giving (-3, 0). At 90 degrees the far corner's offset (4, 2) becomes (-2,
// 4), which lands on (-1, 6). A horizontal base of 7 shifts nothing.
TEST(ZuCvPictureFrame, BasesShiftTheFrameAndTheAngleTurnsItAboutThePoint) {
    struct Case {
        std::uint16_t h, v;
        double angle;
        DPoint first, third;  // the shifted base point and the far corner
    };
    for (const Case& c : {Case{0, 0, 0, {1, 2}, {5, 4}}, Case{1, 1, 0, {-1, 1}, {3, 3}}, Case{2, 2, 0, {-3, 0}, {1, 2}},
                          Case{0, 0, 90, {1, 2}, {-1, 6}}, Case{7, 0, 0, {1, 2}, {5, 4}}}) {
        _PictureInfo info{};
        info.Pos = {1, 2};
        info.Width = 4;
        info.Height = 2;
        info.Angle = c.angle;
        info.HAnchor = c.h;
        info.VAnchor = c.v;
        CDtPolyLine frame;
        CZuCvSXFPictureCheckerItem::MakeFramePolyLine(info, &frame);
        ASSERT_EQ(frame.GetCount(), 4);
        DPoint p0{}, p2{};
        frame.GetPoint(0, &p0);
        // Point 2 lies diagonally opposite point 0, so the two together fix the position, size and
        // turn of the frame.
        frame.GetPoint(2, &p2);
        // The turn is computed in floating point, so the corners are compared within a tiny
        // tolerance and not for equality.
        EXPECT_NEAR(p0.x, c.first.x, 1e-12) << c.h << c.v << c.angle;
        EXPECT_NEAR(p0.y, c.first.y, 1e-12) << c.h << c.v << c.angle;
        EXPECT_NEAR(p2.x, c.third.x, 1e-12) << c.h << c.v << c.angle;
        EXPECT_NEAR(p2.y, c.third.y, 1e-12) << c.h << c.v << c.angle;
    }
}

}  // namespace
