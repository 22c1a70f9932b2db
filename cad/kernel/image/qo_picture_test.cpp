/*
 * Tests pin down the stored form of a picture, its placement geometry and its life as a record in
 * a drawing. The stored-form tests compare raw bytes and names, so a change of struct layout or
 * node naming shows up at once. The placement tests work mostly on unattached pictures, with
 * expected corners, points and pixels that can be checked by hand. The record tests share a
 * fixture that owns a figure, write nodes into it and read them back to check sizes, versions and
 * condition bits.
 */
#include "cad/kernel/image/qo_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/mfc/archive_testing.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

// Copies the object's memory as it lies, padding included, so it suits only plain structs that
// were zero-filled first.
template <class T>
Bytes BytesOf(const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

TEST(PictureStoredForm, InfoAndEntryHeadBytes) {
    _PictureInfo info{};
    info.Version = 110;
    info.ExtraNo = 2;
    info.Format = kPicturePng;
    info.LayNo = 3;
    info.Pos = {10.0, 10.0};
    info.Width = 4.0;
    info.Height = 2.0;
    info.Angle = 30.0;
    info.SrcWidth = 640;
    info.SrcHeight = 480;
    info.HAnchor = 1;
    info.VAnchor = 2;
    info.Dpi = 400;
    info.Flags = kPicInfoLoaded | kPicInfoKeepAspect;
    info.Color1 = 0xFFFFFF;
    info.StretchMode = 4;
    // Numbers are little-endian: 640 is 0x280 and appears as 80020000, and 10.0 ends in 2440. The
    // groups add up to 108 bytes, the info size the record tests expect, with Pos at byte 16 and
    // StretchMode at byte 88.
    EXPECT_EQ(BytesOf(info), HexBytes("6e000000 02000000 0b000000 03000000"
                                      "0000000000002440 0000000000002440"
                                      "0000000000001040 0000000000000040 0000000000003e40"
                                      "80020000 e0010000 0100 0200 90010000 41000000 00000000"
                                      "00000000 ffffff00 04000000"
                                      "00000000000000000000000000000000"));
    _PictureExtraHeader head{};
    head.Version = 110;
    head.Format = kPicturePng;
    head.Length = 5;
    head.Flags = kPicHeadEmbedded;
    std::strcpy(head.FileName, "a.png");
    const Bytes bytes = BytesOf(head);
    // The size must hold before the next check, which slices off the first 42 bytes: 36 ahead of
    // the name, then "a.png" with its terminator in 6.
    ASSERT_EQ(bytes.size(), 296u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 42),
              HexBytes("6e000000 00000000 00000000 000000000000000000000000"
                       "0b000000 05000000 02000000 612e706e6700"));
}

TEST(PictureStoredForm, NodeNamesAndSuffixes) {
    EXPECT_STREQ(CQoPicture::GetNodeName(), "BaseModule::Picture::");
    EXPECT_STREQ(CQoPicture::GetRectNodeName(), "BaseModule::Group::BasePoint");
    EXPECT_STREQ(CQoPicture::GetEntityClassName(), "CQoPictureProc");
    // Extensions match in any letter case. An unknown or absent one gives format 0, whose suffix
    // is still BMP.
    const struct {
        const char* name;
        int format;
        const char* suffix;
    } table[] = {{"a.JPG", kPictureJpeg, "JPG"}, {"a.jpeg", kPictureJpeg, "JPG"}, {"b.png", kPicturePng, "PNG"},
                 {"c.tif", kPictureTiffMono, "TIF"}, {"c.TIFF", kPictureTiffMono, "TIF"},
                 {"d.bmp", kPictureBmp, "BMP"}, {"e.wmf", kPictureWmf, "WMF"}, {"f.Emf", kPictureEmf, "EMF"},
                 {"g.dip", kPictureDip, "DIP"}, {"h.gif", 0, "BMP"}, {"noext", 0, "BMP"}};
    for (const auto& row : table) {
        EXPECT_EQ(CQoPicture::GetFormatFromName(row.name), row.format) << row.name;
        // Uses the row's expected format rather than the one just computed, so a wrong lookup does
        // not also fail the suffix check.
        EXPECT_STREQ(CQoPicture::GetNodeSuffix(row.format), row.suffix) << row.name;
    }
    // No file name in the table yields this format, so its suffix is checked separately.
    EXPECT_STREQ(CQoPicture::GetNodeSuffix(kPictureTiff), "TIF");
}

TEST(PictureStoredForm, FileNamesOfClipboardAndEditedImagesAreNone) {
    _PictureExtraHeader head{};
    // A zero-filled head has an empty name, which counts as no file.
    EXPECT_EQ(CQoPicture::GetFileName(&head), nullptr);
    // Names that begin with these question-mark markers describe where an image came from and must
    // not be handed out as paths.
    for (const char* name : {"?Clip::EMF::#2026/12/19 10:00.00", "?Edit::"}) {
        std::strcpy(head.FileName, name);
        EXPECT_EQ(CQoPicture::GetFileName(&head), nullptr) << name;
    }
    std::strcpy(head.FileName, "C:/plans/scan.tif");
    EXPECT_STREQ(CQoPicture::GetFileName(&head), "C:/plans/scan.tif");
    // A damaged entry whose name has no end names nothing.
    std::memset(head.FileName, 'x', sizeof head.FileName);
    // The fill leaves no terminator anywhere in the array, so the lookup has to stop at the
    // array's end and give null.
    EXPECT_EQ(CQoPicture::GetFileName(&head), nullptr);
}

TEST(PicturePlacement, CornersOfACentredPicture) {
    _PictureInfo info{};
    info.Pos = {10.0, 10.0};
    info.Width = 4.0;
    info.Height = 2.0;
    info.HAnchor = 1;
    info.VAnchor = 1;
    DPoint c[4];
    ASSERT_EQ(CQoPicture::GetEdgePoint(&info, c, nullptr, 1), 1);
    // Corners run counterclockwise from the bottom left. With both anchors 1 the position is the
    // centre, so the first is (10 - 4/2, 10 - 2/2) = (8, 9).
    const DPoint expected[4] = {{8, 9}, {12, 9}, {12, 11}, {8, 11}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(c[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(c[i].y, expected[i].y) << i;
    }
    // Turned by 90 degrees about the position.
    info.Angle = 90.0;
    CQoPicture::GetEdgePoint(&info, c, nullptr, 1);
    // The first corner lies at (-2, -1) from the position; a quarter turn makes that (1, -2),
    // hence (11, 8). The opposite corner goes from (2, 1) to (-1, 2), hence (9, 12).
    EXPECT_NEAR(c[0].x, 11.0, 1e-12);
    EXPECT_NEAR(c[0].y, 8.0, 1e-12);
    EXPECT_NEAR(c[2].x, 9.0, 1e-12);
    EXPECT_NEAR(c[2].y, 12.0, 1e-12);
}

// One picture passes through all the steps, so each starts from what the last one left unless a
// field is set again.
TEST(PicturePlacement, TransformsOfTheInfo) {
    CQoPicture pic;
    Place(pic, 10, 0, 4, 2);
    _PictureInfo* info = pic.GetInfo();

    // Rotate by -90: the angle comes out in 0..360.
    const DPoint origin{0, 0};
    pic.Rotate(&origin, -90.0);
    // 0 - 90 is brought into range as 270, and the position (10, 0) turns to (0, -10).
    EXPECT_DOUBLE_EQ(info->Angle, 270.0);
    EXPECT_NEAR(info->Pos.x, 0.0, 1e-12);
    EXPECT_NEAR(info->Pos.y, -10.0, 1e-12);
    // A turn within the zero tolerance changes nothing.
    pic.Rotate(&origin, 1e-9);
    // The comparison allows only a few units in the last place, far less than 1e-9, so a tiny turn
    // that was added would fail here.
    EXPECT_DOUBLE_EQ(info->Angle, 270.0);

    // Mirror about the x axis: angle 30 becomes 150, the left anchor the right one.
    info->Angle = 30.0;
    info->HAnchor = 0;
    info->Pos = {3, 5};
    const DtLine xAxis{{0, 0}, {1, 0}};
    EXPECT_EQ(pic.Mirror(&xAxis), 0);
    // The mirrored picture must run from its position along -30 degrees. Angle 150 with the right
    // anchor does so, since 150 + 180 is 330, and the vertical anchor can stay as it is.
    EXPECT_DOUBLE_EQ(info->Angle, 150.0);
    EXPECT_EQ(info->HAnchor, 2);
    EXPECT_DOUBLE_EQ(info->Pos.y, -5.0);
    // A centred anchor is its own mirror image, as 2 - 1 is 1.
    info->HAnchor = 1;
    pic.Mirror(&xAxis);
    EXPECT_EQ(info->HAnchor, 1);

    // Zoom about a base: the position scales, the size takes the factors' sizes.
    info->Pos = {2, 2};
    const DPoint base{1, 1};
    const DPoint factors{2, -3};
    pic.Zoom(&base, &factors);
    // From base (1, 1) the offset (1, 1) becomes (2, -3), giving (3, -2). The size, still 4 by 2,
    // grows to 8 by 6 because the sign of -3 is dropped.
    EXPECT_DOUBLE_EQ(info->Pos.x, 3.0);
    EXPECT_DOUBLE_EQ(info->Pos.y, -2.0);
    EXPECT_DOUBLE_EQ(info->Width, 8.0);
    EXPECT_DOUBLE_EQ(info->Height, 6.0);

    // Arrange: zoom and turn about the origin, then move by Pos - Base.
    info->Pos = {1, 0};
    info->Angle = 0.0;
    info->Width = 1.0;
    info->Height = 1.0;
    ArrangeParam param{};
    param.Zoom = {2, 2};
    param.Angle = 90.0;
    param.Pos = {10, 10};
    param.Base = {1, 1};
    EXPECT_EQ(pic.Arrange(&param), 1);
    // Position (1, 0) zooms to (2, 0), turns to (0, 2) and moves by (9, 9) to (9, 11).
    EXPECT_NEAR(info->Pos.x, 9.0, 1e-12);
    EXPECT_NEAR(info->Pos.y, 11.0, 1e-12);
    EXPECT_DOUBLE_EQ(info->Angle, 90.0);
    EXPECT_DOUBLE_EQ(info->Width, 2.0);
}

TEST(PicturePlacement, PointsInsideTheArea) {
    CQoPicture pic;
    Place(pic, 0, 0, 4, 2);
    // Points exactly on a corner count as inside; 0.01 beyond an edge is already out.
    const struct {
        DPoint p;
        int inside;
    } table[] = {{{0, 0}, 1}, {{4, 2}, 1}, {{2, 1}, 1}, {{4.01, 1}, 0}, {{-0.01, 1}, 0}, {{2, 2.01}, 0}};
    for (const auto& row : table) EXPECT_EQ(pic.PtInArea(&row.p, 1), row.inside) << row.p.x << "," << row.p.y;
    // Turned by 90 degrees about its position (left bottom anchor).
    pic.GetInfo()->Angle = 90.0;
    // After the turn the area covers x from -2 to 0 and y from 0 to 4, so this point is inside it
    // though it was outside before.
    const DPoint turned{-1, 3};
    EXPECT_EQ(pic.PtInArea(&turned, 1), 1);
    const DPoint beside{1, 3};
    EXPECT_EQ(pic.PtInArea(&beside, 1), 0);
}

TEST(PicturePlacement, PixelUnderAWorldPoint) {
    CQoPicture pic;
    Place(pic, 0, 0, 8, 4);
    // Starts at a value that is neither answer, so the check proves that the call wrote the flag.
    int inside = -1;
    const DPoint p{0.5, 0.5};
    POINT px = pic.ToPixelCoord(&p, nullptr, &inside);
    EXPECT_EQ(px.x, 0);
    EXPECT_EQ(px.y, 0);
    EXPECT_EQ(inside, 0) << "no bitmap loaded";

    // The bitmap has 8 by 4 pixels for an area of 8 by 4 units, so one pixel covers one unit:
    // (0.5, 0.5) falls in column 0 of the lowest row, row 3, and (7.5, 3.5) in column 7 of row 0.
    ASSERT_EQ(pic.Load(MakeBitmap(8, 4, 24), 1), 0);
    px = pic.ToPixelCoord(&p, nullptr, &inside);
    EXPECT_EQ(px.x, 0);
    EXPECT_EQ(px.y, 3) << "rows count from the top";
    EXPECT_EQ(inside, 1);
    const DPoint topRight{7.5, 3.5};
    px = pic.ToPixelCoord(&topRight, nullptr, &inside);
    EXPECT_EQ(px.x, 7);
    EXPECT_EQ(px.y, 0);
    const DPoint outside{9, 1};
    pic.ToPixelCoord(&outside, nullptr, &inside);
    EXPECT_EQ(inside, 0);
}

// Gives each test a new figure and the number of its standard drawing, so records of one test
// cannot reach another.
class PictureRecord : public ::testing::Test {
protected:
    void SetUp() override { dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB"); }

    // A picture node with an info of the size given.
    std::uint32_t WriteNode(const void* info, std::uint32_t size) {
        // The node is ended right after it begins, so it has no children. A result of 0 means that
        // no record number was given.
        std::uint32_t recNo = 0;
        fig.GetDtbCtrl()->WriteNodeBegin(dtb, 0, "BaseModule::Picture::PNG", 0x83E00000u, &recNo, "CQoPictureProc",
                                         info, size);
        fig.GetDtbCtrl()->WriteNodeEnd(dtb, -1);
        return recNo;
    }

    CQoFig fig{-1, DefaultFigServices()};
    int dtb = -1;
};

TEST_F(PictureRecord, OldInfoIsReadAsItIsAndUpgradedOnRequest) {
    // A version 100 info is 88 bytes long; only the version at byte 0 and Pos.x at byte 16 are
    // filled in.
    std::uint8_t old[88] = {};
    const std::int32_t version = 100;
    std::memcpy(old, &version, 4);
    const double x = 7.0;
    std::memcpy(old + 16, &x, 8);
    const std::uint32_t recNo = WriteNode(old, sizeof old);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(dtb, recNo, &rec), 0);
    // The node was written with the top condition bit set. It is cleared here so that the checks
    // below can tell which call sets it.
    rec.SetCondition(rec.GetCondition() & ~0x80000000u);

    // Version 0 asks for the info as stored: size, version and condition must all stay untouched.
    _PictureInfo* info = CQoPicture::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Version, 100);
    EXPECT_EQ(rec.GetExAttrSize(), 88u);
    EXPECT_EQ(rec.GetCondition() & 0x80000000u, 0u);

    // Asking for 110 widens the info from 88 to 108 bytes, keeps the old values and sets the top
    // condition bit.
    info = CQoPicture::GetInfo(&rec, 110);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Version, 110);
    EXPECT_EQ(rec.GetExAttrSize(), 108u);
    EXPECT_DOUBLE_EQ(info->Pos.x, 7.0);
    EXPECT_EQ(info->Color0, 0u);
    EXPECT_NE(rec.GetCondition() & 0x80000000u, 0u);

    // A picture object bound to an old info widens it first, never reaching past it.
    std::memcpy(old, &version, 4);
    const std::uint32_t again = WriteNode(old, sizeof old);
    CQoDtbRecord other;
    fig.GetDtbCtrl()->Read(dtb, again, &other);
    CQoPicture pic(&other);
    ASSERT_EQ(pic.IsAttached(), 1);
    EXPECT_EQ(other.GetExAttrSize(), 108u);
    EXPECT_EQ(pic.GetInfo()->Version, 110);
    // StretchMode starts at byte 88, the first byte past an old info, so this write relies on the
    // widening.
    pic.GetInfo()->StretchMode = 2;
    pic.Clear(1, 0);
    // Read through the record rather than the picture, which shows that clearing reached the
    // record's own info.
    EXPECT_EQ(CQoPicture::GetInfo(&other, 0)->StretchMode, 0u);
}

TEST_F(PictureRecord, InfosOfOtherSizesAndRecordsAreNone) {
    _PictureInfo full{};
    const std::uint32_t good = WriteNode(&full, sizeof full);
    // 100 bytes match neither the old size of 88 nor the current 108.
    std::uint8_t shortInfo[100] = {};
    const std::uint32_t bad = WriteNode(shortInfo, sizeof shortInfo);
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, good, &rec);
    const _PictureInfo* info = CQoPicture::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Version, 110) << "version 0 of a 108-byte info reads as 110";
    fig.GetDtbCtrl()->Read(dtb, bad, &rec);
    EXPECT_EQ(CQoPicture::GetInfo(&rec, 0), nullptr);
    EXPECT_EQ(CQoPicture::GetInfo(nullptr, 0), nullptr);
    // A line is a valid record but no picture node, so both the info lookup and Attach must refuse
    // it.
    const long line = fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(line), &rec);
    EXPECT_EQ(CQoPicture::GetInfo(&rec, 0), nullptr);
    CQoPicture pic;
    EXPECT_EQ(pic.Attach(&rec), 0);
}

TEST_F(PictureRecord, WrittenPicturesAndTheirRectangleNode) {
    CQoPicture pic;
    Place(pic, 3, 4, 10, 5);
    pic.GetInfo()->Format = kPicturePng;
    const long png = pic.Write(fig.GetDtbCtrl(), dtb, 0);
    ASSERT_GT(png, 0);
    // The second picture differs in format, to show how the format changes the node name and the
    // condition.
    CQoPicture wmf;
    Place(wmf, 0, 0, 1, 1);
    wmf.GetInfo()->Format = kPictureWmf;
    const long meta = wmf.Write(fig.GetDtbCtrl(), dtb, 0);
    ASSERT_GT(meta, 0);

    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(png), &rec);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Picture::PNG");
    EXPECT_EQ(rec.GetCondition(), 0x83E00000u);
    EXPECT_EQ(rec.GetExAttrSize(), 108u);
    ASSERT_NE(CQoPicture::GetInfo(&rec, 0), nullptr);
    EXPECT_DOUBLE_EQ(CQoPicture::GetInfo(&rec, 0)->Pos.y, 4.0);
    // Writing must leave a positive entry number in the stored info.
    EXPECT_GT(CQoPicture::GetInfo(&rec, 0)->ExtraNo, 0);
    fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(meta), &rec);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Picture::WMF");
    // The metafile node carries the bit 0x40 on top of the PNG node's condition.
    EXPECT_EQ(rec.GetCondition(), 0x83E00040u);

    ASSERT_EQ(CQoPicture::WriteRect(fig.GetDtbCtrl(), dtb, pic.GetInfo()), 1);
    // The group node is expected one below the record count; its point is then reached through the
    // child link.
    const std::uint32_t node = fig.GetDtbCtrl()->GetRecordCount(dtb) - 1;
    fig.GetDtbCtrl()->Read(dtb, node, &rec);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Group::BasePoint");
    EXPECT_EQ(rec.GetCondition(), 2u);
    CQoDtbRecord point;
    fig.GetDtbCtrl()->Read(dtb, rec.GetLinkChild(), &point);
    DPoint at{};
    ASSERT_EQ(point.GetDtPoint(&at), 1);
    // The base point sits at the picture's position, here x = 3, and carries the same condition
    // value 2 as its group.
    EXPECT_DOUBLE_EQ(at.x, 3.0);
    EXPECT_EQ(point.GetCondition(), 2u);
    EXPECT_EQ(point.GetPointStyle(), 1);
}

}  // namespace
