/*
 * Tests the bitmap filters, the reading and writing of TIFF, BMP and JPEG files, and the placed
 * image figure with its stream record. Small helpers build bitmaps with known pixels and read them
 * back as indexes or colours, so that results can be compared exactly. The file tests have command
 * line image tools make their input in a test folder, and the TIFF writer's output is checked by
 * such tools too. The figure tests create an image from an in-memory picture and an extent, turn
 * it or write it to a memory stream, then read the record back or damage it first.
 */
#include "cad/wexformat/model/wex_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cad/wexformat/model/wex_bitmaps.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_tiff.h"
#include "platform/files/test_folder.h"
#include "platform/ui/clipboard.h"

namespace tallis {
namespace {

using platform::vcl::TBitmap;
using platform::vcl::TMemoryStream;
using platform::vcl::TPicture;

// None of the values is 127 or 255, so the props by themselves ask for neither a transparent image
// nor one placed by an affine transform.
const TDataProps kProps{0, 0, 1, 1, 0, 0};

// An 8-bit bitmap whose pixel (x, y) has index y * W + x.
std::unique_ptr<TBitmap> Numbered(int W, int H) {
    // The cast to BYTE wraps after 255, so the indexes tell the pixels apart only while W * H is
    // at most 256.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(platform::vcl::pf8bit);
    b->SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) b->ScanLine(y)[x] = static_cast<BYTE>(y * W + x);
    return b;
}

std::vector<std::vector<int>> Indexes(TBitmap& B) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < B.GetHeight(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < B.GetWidth(); ++x) rows.back().push_back(B.ScanLine(y)[x]);
    }
    return rows;
}

// The colour of pixel (x, y) as 0xRRGGBB: through the palette up to 8 bits.
std::uint32_t Rgb(TBitmap& B, int X, int Y) {
    const int bits = B.Header().biBitCount;
    if (bits <= 8) {
        const BYTE* row = B.ScanLine(Y);
        // Within a byte the leftmost pixel sits in the highest bits. At 4 bits, X = 5 is odd and
        // takes the low half of byte 2; at 1 bit, X = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5.
        const int i = bits == 8 ? row[X] : bits == 4 ? (X & 1 ? row[X / 2] & 15 : row[X / 2] >> 4) : (row[X / 8] >> (7 - X % 8)) & 1;
        const RGBQUAD& q = B.Colours()[i];
        return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    }
    // Deeper formats are converted in a copy, because setting the pixel format on B itself would
    // change the bitmap under test.
    TBitmap copy;
    copy.Assign(&B);
    copy.SetPixelFormat(platform::vcl::pf24bit);
    // A 24-bit row stores blue, green, red for each pixel, so p[2] is the red that goes to the top
    // of the result.
    const BYTE* p = copy.ScanLine(Y) + 3 * X;
    return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
}

TEST(WexBitmapFilters, PixelFormatBitsTable) {
    using namespace platform::vcl;
    struct Case {
        int format;
        int bits;
    };
    // The device and custom formats count as 32 bits and the 15-bit format takes 16. The last case
    // sets the top bit of the byte on pf1bit and must still give 1, so that bit must not take part
    // in the lookup.
    for (const Case& c : {Case{pfDevice, 32}, Case{pf1bit, 1}, Case{pf4bit, 4}, Case{pf8bit, 8}, Case{pf15bit, 16},
                          Case{pf16bit, 16}, Case{pf24bit, 24}, Case{pf32bit, 32}, Case{pfCustom, 32},
                          Case{0x80 | pf1bit, 1}})
        EXPECT_EQ(PixelFormatBits(static_cast<std::uint8_t>(c.format)), c.bits) << c.format;
}

TEST(WexBitmapFilters, QuarterTurnsArePixelPermutations) {
    auto b = Numbered(3, 2);  // 0 1 2 / 3 4 5
    // Turn 0 is clockwise: the left column read upwards, 3 then 0, becomes the top row. Turn 1 is
    // half a turn, and turn 2 is counter-clockwise, with the right column 2, 5 on top. A positive
    // angle in the general rotation therefore turns counter-clockwise, like turn 2.
    EXPECT_EQ(Indexes(*RotateBitmapQuarter(*b, 0)), (std::vector<std::vector<int>>{{3, 0}, {4, 1}, {5, 2}}));
    EXPECT_EQ(Indexes(*RotateBitmapQuarter(*b, 1)), (std::vector<std::vector<int>>{{5, 4, 3}, {2, 1, 0}}));
    EXPECT_EQ(Indexes(*RotateBitmapQuarter(*b, 2)), (std::vector<std::vector<int>>{{2, 5}, {1, 4}, {0, 3}}));
    // The general rotation by a quarter turn agrees with the exact one.
    EXPECT_EQ(Indexes(*RotateBitmap(*b, 0, kPi / 2)), Indexes(*RotateBitmapQuarter(*b, 2)));
    EXPECT_EQ(Indexes(*RotateBitmap(*b, 0, 0)), Indexes(*b));
}

TEST(WexBitmapFilters, ResampleFillsOutsidePixelsWithTheBackgroundOfTheDepth) {
    auto b = Numbered(2, 2);
    // The callback gets an output pixel and names the source pixel for it. Here x = 0 asks for
    // column -1, which is outside, while x = 1 and 2 take columns 0 and 1. An 8-bit output can
    // hold only the low byte of the background, 0x56.
    auto out = ResampleBitmap(*b, 3, 1, [](int x, int, int& sx, int& sy) { sx = x - 1, sy = 0; }, 0x123456);
    EXPECT_EQ(Indexes(*out), (std::vector<std::vector<int>>{{0x56, 0, 1}}));
    TBitmap colour;
    colour.SetPixelFormat(platform::vcl::pf24bit);
    colour.SetSize(1, 1);
    // Output column 1 asks for source column 1 of a bitmap one pixel wide, so it gets the
    // background in full colour.
    auto c = ResampleBitmap(colour, 2, 1, [](int x, int, int& sx, int& sy) { sx = x, sy = 0; }, 0x123456);
    EXPECT_EQ(Rgb(*c, 1, 0), 0x563412u);  // 0x00BBGGRR as a colour
    // An empty size must be refused, and so must one too large to allocate. 2^20 by 2^20 is 2^40
    // pixels, a product that would wrap to 0 in 32 bits, so a size check has to calculate in a
    // wider type.
    EXPECT_THROW(ResampleBitmap(*b, 0, 5, [](int, int, int&, int&) {}, 0), platform::vcl::EInvalidGraphic);
    EXPECT_THROW(ResampleBitmap(*b, 1 << 20, 1 << 20, [](int, int, int&, int&) {}, 0), platform::vcl::EInvalidGraphic);
}

TEST(WexBitmapFilters, ThresholdAndRecolour) {
    auto b = Numbered(4, 1);
    // Index 255 is the white pixel here; the other three, 0 to 2, count as not white and take the
    // colour.
    b->ScanLine(0)[3] = 255;
    SetNonWhiteToColour(*b, 0x808080);
    EXPECT_EQ(Indexes(*b), (std::vector<std::vector<int>>{{128, 128, 128, 255}}));
    // With the limit at 255 the grey 128 falls on the dark side. The 1-bit result must still show
    // that grey and not black, which means that the palette of the new bitmap carries the colour.
    ThresholdToMonochrome(*b, 255);
    ASSERT_EQ(b->PixelFormat(), platform::vcl::pf1bit);
    EXPECT_EQ(Rgb(*b, 0, 0), 0x808080u);
    EXPECT_EQ(Rgb(*b, 3, 0), 0xFFFFFFu);
}

// --- real image files -----------------------------------------------------------------

class WexImageFiles : public ::testing::Test {
protected:
    WexImageFiles() : folder_("wex_image") {}

    // Commands run inside the same folder, so a bare name in a command and Path of that name mean
    // the same file.
    std::string Path(const std::string& Name) const { return folder_.path() + "/" + Name; }
    // The assertion ends only this function when a command fails, not the test that called it; the
    // test is marked as failed but runs on without the expected file. The error output of the
    // command is dropped.
    void Run(const std::string& Command) const {
        ASSERT_EQ(std::system(("cd '" + folder_.path() + "' && " + Command + " 2>/dev/null").c_str()), 0) << Command;
    }
    // Error output is merged in because the compare tool prints its metric there. The exit status
    // is not looked at, and the result is empty when the shell cannot be started.
    std::string Output(const std::string& Command) const {
        std::string out;
        if (std::FILE* pipe = popen(("cd '" + folder_.path() + "' && " + Command + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }
    // A 16 x 8 colour picture: red left half, blue right half, a green top row; and its
    // black-and-white form (black where the colour picture is not blue).
    void MakePictures() const {
        std::ofstream ppm(Path("c.ppm"), std::ios::binary);
        ppm << "P6 16 8 255\n";
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // The top row is excluded from red and blue by y > 0, so it is pure green; below
                // it, columns 0 to 7 are red and 8 to 15 are blue.
                const unsigned char p[3] = {static_cast<unsigned char>(y > 0 && x < 8 ? 255 : 0),
                                            static_cast<unsigned char>(y == 0 ? 255 : 0),
                                            static_cast<unsigned char>(y > 0 && x >= 8 ? 255 : 0)};
                ppm.write(reinterpret_cast<const char*>(p), 3);
            }
        // The commands that follow need complete files: this one is flushed here, and the second
        // by its destructor on return.
        ppm.close();
        std::ofstream pbm(Path("m.pbm"));
        pbm << "P1 16 8\n";
        for (int y = 0; y < 8; ++y) {
            // In a plain PBM file 1 is black. Black pixels lie on diagonals where x + y divides by
            // 3, such as (0, 0), (3, 0) and (2, 1). The TIFF test checks pixels with the same
            // formula and the BMP test relies on (0, 0) and (1, 0), so change them together.
            for (int x = 0; x < 16; ++x) pbm << ((x + y) % 3 == 0 ? "1 " : "0 ");
            pbm << "\n";
        }
    }
    // Goes through the palette, so it does not matter whether a file stores black as index 0 or 1.
    static bool MonoBlack(TBitmap& B, int X, int Y) { return Rgb(B, X, Y) == 0; }

    platform::files::TestFolder folder_;
};

TEST_F(WexImageFiles, TiffOfEveryKindReads) {
    MakePictures();
    // The same black-and-white picture is packed in two fax codings, and a third file comes from
    // another tool, so one pixel check serves all three.
    Run("pnmtotiff m.pbm > m.tif && tiffcp -c g3 m.tif g3.tif && tiffcp -c g4 m.tif g4.tif");
    Run("pnmtotiff c.ppm > c.tif && tiffcp -c lzw c.tif lzw.tif && convert c.ppm -compress jpeg -quality 95 jpeg.tif");
    Run("convert m.pbm -monochrome im1.tif");
    for (const char* name : {"g3.tif", "g4.tif", "im1.tif"}) {
        TTiffImage t;
        t.LoadFromFile(Path(name));
        EXPECT_EQ(t.Kind, 1) << name;
        ASSERT_EQ(t.GetWidth(), 16);
        ASSERT_EQ(t.GetHeight(), 8);
        EXPECT_EQ(t.Bitmap->PixelFormat(), platform::vcl::pf1bit);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(MonoBlack(*t.Bitmap, x, y), (x + y) % 3 == 0) << name << x << y;
    }
    for (const char* name : {"lzw.tif", "jpeg.tif"}) {
        TTiffImage t;
        t.LoadFromFile(Path(name));
        EXPECT_EQ(t.Kind, 3) << name;
        // One probe each in the red half, the blue half and the green top row. JPEG is lossy and
        // the green row is just one pixel high, so each channel may be off by up to 40.
        const std::uint32_t got[3] = {Rgb(*t.Bitmap, 2, 4), Rgb(*t.Bitmap, 12, 4), Rgb(*t.Bitmap, 5, 0)};
        const std::uint32_t want[3] = {0xFF0000, 0x0000FF, 0x00FF00};
        for (int i = 0; i < 3; ++i)
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((got[i] >> shift) & 0xFF), static_cast<int>((want[i] >> shift) & 0xFF), 40)
                    << name << i;
    }
    // A missing file must give the graphic's own error with the path in its message, not a general
    // stream error.
    TTiffImage missing;
    try {
        missing.LoadFromFile(Path("none.tif"));
        FAIL();
    } catch (const platform::vcl::EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()), "ファイルが存在しません:" + Path("none.tif"));
    }
    // The file starts with the little-endian TIFF mark and then breaks off, so the mark alone must
    // not be enough. The temporary stream is closed at the end of the statement, before the load.
    std::ofstream(Path("bad.tif")) << "II*\0 not a tiff";
    TTiffImage bad;
    EXPECT_THROW(bad.LoadFromFile(Path("bad.tif")), platform::vcl::EInvalidGraphic);
}

TEST_F(WexImageFiles, GroupFourOutputEqualsItsInput) {
    MakePictures();
    TTiffImage t;
    Run("pnmtotiff m.pbm > m.tif");
    t.LoadFromFile(Path("m.tif"));
    SaveBitmapAsTiffFile(*t.Bitmap, Path("ours.tif"));
    // An independent tool confirms the coding, and that all 8 rows went into a single strip.
    const std::string info = Output("tiffinfo -D ours.tif");
    EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Rows/Strip: 8"), std::string::npos) << info;
    // The AE metric counts the pixels that differ, so the text "0" means that the pictures are
    // equal.
    EXPECT_EQ(Output("compare -metric AE ours.tif m.pbm null:"), "0");
    // A colour bitmap is thresholded: everything that is not white becomes black.
    TTiffImage c;
    Run("pnmtotiff c.ppm > c.tif");
    c.LoadFromFile(Path("c.tif"));
    TMemoryStream s;
    SaveBitmapAsTiff(*c.Bitmap, &s);
    TTiffImage back;
    // Writing leaves the stream at its end, so it must be rewound before the load.
    s.SetPosition(0);
    back.LoadFromStream(&s);
    EXPECT_EQ(back.Kind, 1);
    // Pixel (0, 0) is green in the colour picture, so black here can come only from the threshold.
    EXPECT_TRUE(MonoBlack(*back.Bitmap, 0, 0));
    struct Case {
        int width, height, rows;
    };
    // The numbers fit strips of at most 262144 bytes. A width of 1000 takes 125 bytes a row, and
    // 262144 / 125 gives 2097 rows; a picture of 100 rows is capped at its height. A width of
    // 3000000 needs 375000 bytes for one row, more than the limit, yet a strip must hold at least
    // 1 row.
    for (const Case& k : {Case{1000, 5000, 2097}, Case{1000, 100, 100}, Case{8, 1, 1}, Case{3000000, 2, 1}})
        EXPECT_EQ(TiffRowsPerStrip(k.width, k.height), k.rows) << k.width;
}

TEST_F(WexImageFiles, BmpAndJpegPicturesLoadByTheirBytes) {
    MakePictures();
    for (int bpp : {1, 4, 8, 24}) {
        const std::string name = "p" + std::to_string(bpp) + ".bmp";
        // The 1-bit file is made from the black-and-white picture, the deeper ones from the colour
        // picture, which is why the pixel checks below differ.
        Run(std::string(bpp == 1 ? "pnmtoplainpnm m.pbm | ppmtobmp -bpp 1" : "ppmtobmp -bpp " + std::to_string(bpp) + " c.ppm") +
            " > " + name);
        TPicture p;
        LoadPictureFile(p, Path(name));
        auto* b = dynamic_cast<TBitmap*>(p.Graphic());
        ASSERT_NE(b, nullptr) << name;
        ASSERT_EQ(b->GetWidth(), 16) << name;
        if (bpp == 1) {
            EXPECT_EQ(Rgb(*b, 0, 0), 0u);
            EXPECT_EQ(Rgb(*b, 1, 0), 0xFFFFFFu);
        } else {
            // BMP keeps the colours exactly, so no tolerance is needed, not even for the files
            // with a palette.
            EXPECT_EQ(Rgb(*b, 2, 4), 0xFF0000u) << name;
            EXPECT_EQ(Rgb(*b, 12, 4), 0x0000FFu) << name;
        }
    }
    // A JPEG named ".jpeg" (or even ".bmp") is read as the JPEG it is.
    Run("cjpeg -quality 95 c.ppm > c.jpeg && cp c.jpeg c_jpeg.bmp");
    for (const char* name : {"c.jpeg", "c_jpeg.bmp"}) {
        TPicture p;
        LoadPictureFile(p, Path(name));
        ASSERT_NE(dynamic_cast<platform::vcl::TJPEGImage*>(p.Graphic()), nullptr) << name;
        EXPECT_EQ(p.Width(), 16);
    }
    // Known first bytes win over the extension: "BM" is a BMP even in a file named .jpg.
    EXPECT_EQ(SniffImageKind("BM..", "x.jpg"), 0);
    // The length is given because the mark contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(SniffImageKind(std::string_view("MM\0*", 4), "x.bmp"), 2);
    EXPECT_EQ(SniffImageKind("??", "x.wmf"), 3);
    // Neither the bytes nor the extension name a known kind here, and the answer falls back to 0.
    EXPECT_EQ(SniffImageKind("??", "x.png"), 0);
}

// --- the image figure -----------------------------------------------------------------

std::unique_ptr<TPicture> BitmapPicture(int W, int H) {
    auto p = std::make_unique<TPicture>();
    auto b = std::make_unique<TBitmap>();
    // The depth matters to the record test, which expects the turned working bitmap of such a
    // picture to be written as JPEG. The pixels are never set; the tests use only the size.
    b->SetPixelFormat(platform::vcl::pf24bit);
    b->SetSize(W, H);
    p->TakeGraphic(std::move(b));
    return p;
}

TImageStruct Extent(double X1, double Y1, double X2, double Y2, double Angle = 0) {
    TImageStruct r;
    r.TopLeft = {X1, Y1, 0};
    r.BottomRight = {X2, Y2, 0};
    // The order is bottom-left, bottom-right, top-right, top-left, with Y growing upwards, so Y1
    // is the larger value. The corners are those of the unturned extent even when an angle is
    // given.
    r.Corners = {TCood{X1, Y2, 0}, TCood{X2, Y2, 0}, TCood{X2, Y1, 0}, TCood{X1, Y1, 0}};
    r.Angle = Angle;
    // The end position test searches the written record for this name to find its fields.
    r.FileName = "p.bmp";
    r.TransparentColor = 0x00FF00;
    return r;
}

TEST(WexImage, FitHeightFollowsThePicturesAspect) {
    // The picture is twice as wide as high, so a width of 40 gives a height of 20. The top stays
    // at 50 and the bottom moves from 0 to 30. The scale is then 200 / 40 = 100 / 20 = 5 pixels
    // per unit.
    auto image = TWexImage::Create(kProps, BitmapPicture(200, 100), Extent(0, 50, 40, 0), true);
    EXPECT_DOUBLE_EQ(image->BottomRight.Y, 30);
    EXPECT_DOUBLE_EQ(image->Corners[0].Y, 30);
    EXPECT_DOUBLE_EQ(image->Corners[3].Y, 50);
    EXPECT_DOUBLE_EQ(image->PixelsPerUnitX, 5);
    EXPECT_DOUBLE_EQ(image->PixelsPerUnitY, 5);
    EXPECT_TRUE(image->HitTest(TCood{20, 40, 0}, 0));
    // This point lies in the extent asked for but below the fitted bottom at 30, so the hit test
    // must use the fitted extent.
    EXPECT_FALSE(image->HitTest(TCood{20, 20, 0}, 0));
}

TEST(WexImage, ColourTiffBecomesABitmapPicture) {
    platform::files::TestFolder folder("wex_image_tiff");
    {
        std::ofstream ppm(folder.path() + "/c.ppm", std::ios::binary);
        // 24 bytes are 4 x 2 pixels of three samples each.
        ppm << "P6 4 2 255\n" << std::string(24, '\x40');
    }
    ASSERT_EQ(std::system(("pnmtotiff " + folder.path() + "/c.ppm > " + folder.path() + "/c.tif 2>/dev/null").c_str()), 0);
    TImageStruct r = Extent(0, 2, 4, 0);
    r.FileName = folder.path() + "/c.tif";
    auto p = std::make_unique<TPicture>();
    LoadPictureFile(*p, r.FileName);
    // Makes sure that the loader delivers a TIFF, so that the bitmap found later is the work of
    // Create.
    ASSERT_NE(dynamic_cast<TTiffImage*>(p->Graphic()), nullptr);
    auto image = TWexImage::Create(kProps, std::move(p), r, false);
    // The name follows the change of kind, so that name and picture in a record agree.
    EXPECT_EQ(image->FileName, folder.path() + "/c.bmp");
    EXPECT_NE(dynamic_cast<TBitmap*>(image->Picture->Graphic()), nullptr);
    EXPECT_EQ(image->PixelFormat, 3);
}

TEST(WexImage, TurnsUseExactQuarterTurnsAndKeepEarlierTurns) {
    auto image = TWexImage::Create(kProps, BitmapPicture(30, 10), Extent(0, 10, 30, 0, kPi / 2), false);
    EXPECT_EQ(image->Bitmap->GetWidth(), 10);
    EXPECT_EQ(image->Bitmap->GetHeight(), 30);
    auto flat = TWexImage::Create(kProps, BitmapPicture(30, 10), Extent(0, 10, 30, 0), false);
    // The same turn as above, but applied to an existing figure. The centre (15, 5) is the middle
    // of the extent.
    flat->RotateMove(TCood{15, 5, 0}, 0, 0, kPi / 2);
    EXPECT_NEAR(flat->Angle, kPi / 2, 1e-9);
    EXPECT_EQ(flat->Bitmap->GetWidth(), 10);
    // The turn leaves the figure marked as placed by an affine transform (LineWidth 255), so it no
    // longer takes a plain angle.
    EXPECT_FALSE(flat->AcceptsAngle());
    // A second quarter turn adds to the first: half a turn, the picture's own shape.
    flat->RotateMove(TCood{15, 5, 0}, 0, 0, kPi / 2);
    EXPECT_NEAR(flat->Angle, kPi, 1e-9);
    EXPECT_EQ(flat->Bitmap->GetWidth(), 30);
    EXPECT_EQ(flat->Bitmap->GetHeight(), 10);
    // Half a turn about its own middle brings the extent back to 0 to 30. The small tolerance
    // allows for rounding in the sines and cosines.
    EXPECT_NEAR(flat->TopLeft.X, 0, 1e-9);
    EXPECT_NEAR(flat->BottomRight.X, 30, 1e-9);
}

// Rewinds first, so it can follow directly after a write. Afterwards the stream position shows how
// much the reader consumed, which callers compare with the size.
std::unique_ptr<TWexData> ReadBack(TMemoryStream& S) {
    S.SetPosition(0);
    std::int32_t max = 0;
    return ReadFigureRecord(&S, ftImage, 7, max, true);
}

TEST(WexImage, RecordRoundTripKeepsTheTransparentColour) {
    std::vector<std::int64_t> sizes;
    // The flat record comes first, so sizes[0] belongs to angle 0 and sizes[1] to the turned
    // image.
    for (double angle : {0.0, 0.5}) {
        auto image = TWexImage::Create(kProps, BitmapPicture(8, 4), Extent(0, 4, 8, 0, angle), false);
        TMemoryStream s;
        ASSERT_TRUE(image->WriteToStream(&s, 0));
        auto back = ReadBack(s);
        ASSERT_NE(back, nullptr) << angle;
        auto* b = static_cast<TWexImage*>(back.get());
        // The reader must stop exactly at the end of the record, or the next record in a file
        // would be read from the wrong place.
        EXPECT_EQ(s.GetPosition(), s.GetSize()) << angle;
        EXPECT_EQ(b->TransparentColor, 0x00FF00);
        EXPECT_DOUBLE_EQ(b->Angle, angle);
        EXPECT_EQ(b->Picture->Width(), 8);
        EXPECT_DOUBLE_EQ(b->Corners[1].X, 8);
        EXPECT_EQ(b->Bitmap->GetWidth(), image->Bitmap->GetWidth()) << angle;
        EXPECT_EQ(b->Bitmap->GetHeight(), image->Bitmap->GetHeight()) << angle;
        EXPECT_EQ(b->PixelFormat, image->PixelFormat) << angle;
        sizes.push_back(s.GetSize());
    }
    // Only a turned image stores its working bitmap, after a 9-byte block head and a code
    // byte (2: JPEG for a 24-bit bitmap, FF D8 follows).
    EXPECT_GT(sizes[1], sizes[0] + 10);
    auto turned = TWexImage::Create(kProps, BitmapPicture(8, 4), Extent(0, 4, 8, 0, 0.5), false);
    TMemoryStream s;
    turned->WriteToStream(&s, 0);
    // The bytes are taken with their length because the record contains zeros.
    const std::string bytes(s.Memory(), static_cast<std::size_t>(s.GetSize()));
    // The length of the flat record serves as the offset where the block of the working bitmap
    // begins in the turned one; its 9-byte head is skipped.
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(sizes[0]) + 9, 3), "\x02\xFF\xD8");

    // Only the 24- and 32-bit formats go out as JPEG: a working bitmap read with the
    // device or the custom format code is kept as a bitmap (here without the compressed
    // bitmap codec, which the file library installs: code 0 and a BMP image).
    for (std::uint8_t format : {platform::vcl::pfDevice, platform::vcl::pfCustom}) {
        auto stored = std::make_unique<TBitmap>();
        // The bitmap really has 24 bits while the format code passed along says otherwise, so the
        // choice of coding must follow the code and not the actual depth.
        stored->SetPixelFormat(platform::vcl::pf24bit);
        stored->SetSize(8, 4);
        auto kept = TWexImage::CreateWithBitmap(kProps, BitmapPicture(8, 4), std::move(stored),
                                                Extent(0, 4, 8, 0, 0.5), format);
        ASSERT_EQ(kept->PixelFormat, format);
        TMemoryStream k;
        kept->WriteToStream(&k, 0);
        const std::string written(k.Memory(), static_cast<std::size_t>(k.GetSize()));
        // The literal is split because B is a hex digit and would otherwise be read as part of the
        // escape. The length 3 keeps the leading zero byte.
        EXPECT_EQ(written.substr(static_cast<std::size_t>(sizes[0]) + 9, 3), std::string("\x00" "BM", 3)) << int(format);
    }
}

TEST(WexImage, EndPositionsBeyondTheStreamAreRefused) {
    auto image = TWexImage::Create(kProps, BitmapPicture(8, 4), Extent(0, 4, 8, 0, 0.5), false);
    TMemoryStream s;
    image->WriteToStream(&s, 0);
    const std::string bytes(s.Memory(), static_cast<std::size_t>(s.GetSize()));
    // End1 stands after the file name "p.bmp" (with its zero) and the angle, colour and
    // extra fields.
    const std::size_t end1At = bytes.find("p.bmp") + 6 + 8 + 4 + 1;
    std::int64_t end1 = 0;
    // Copied bytewise because the field may lie at any offset in the record.
    std::memcpy(&end1, bytes.data() + end1At, 8);
    ASSERT_GT(end1, static_cast<std::int64_t>(end1At));
    // The first two values damage End1, once far beyond the stream and once negative. The third is
    // only a marker that selects the End2 case below.
    for (std::int64_t bad : {std::int64_t{1} << 40, std::int64_t{-5}, static_cast<std::int64_t>(end1At)}) {
        std::string broken = bytes;
        std::memcpy(broken.data() + end1At, &bad, 8);
        if (bad == static_cast<std::int64_t>(end1At)) {
            // End2 (after the PixelFormat byte at End1) beyond the end instead.
            std::memcpy(broken.data() + end1At, &end1, 8);
            // One more than the size of the stream, so even a single byte too far must be refused.
            const std::int64_t far = static_cast<std::int64_t>(bytes.size()) + 1;
            std::memcpy(broken.data() + end1 + 1, &far, 8);
        }
        TMemoryStream t;
        t.WriteBuffer(broken.data(), static_cast<std::int64_t>(broken.size()));
        EXPECT_THROW(ReadBack(t), EWexFormatError) << bad;
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

TEST(WexImage, MetafileBytesAreCarriedAsTheyCame) {
    // A record of a ".wmf" picture whose bytes no player reads: kept and written back.
    auto image = TWexImage::Create(kProps, BitmapPicture(8, 4), Extent(0, 4, 8, 0), false);
    // Name and bytes are set after Create, which was given an ordinary bitmap picture; writing
    // must then use the stored bytes.
    image->FileName = "figure.wmf";
    // The length 26 is the 4 escaped bytes plus the 22 characters of the text.
    image->MetafileBytes = std::string("\xD7\xCD\xC6\x9A not really a metafile", 26);
    TMemoryStream s;
    ASSERT_TRUE(image->WriteToStream(&s, 0));
    auto back = ReadBack(s);
    ASSERT_NE(back, nullptr);
    auto* b = static_cast<TWexImage*>(back.get());
    EXPECT_EQ(b->MetafileBytes, image->MetafileBytes);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // Writing the image that was read must give the same record byte for byte, so repeated loading
    // and saving does not alter it.
    TMemoryStream again;
    ASSERT_TRUE(b->WriteToStream(&again, 0));
    EXPECT_EQ(std::string(again.Memory(), static_cast<std::size_t>(again.GetSize())),
              std::string(s.Memory(), static_cast<std::size_t>(s.GetSize())));
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

TEST(WexImage, TheContainerMakesImagesOfFilesInPenZerosColour) {
    platform::files::TestFolder folder("wex_image_canvas");
    const std::string path = folder.path() + "/p.bmp";
    {
        TBitmap b;
        b.SetPixelFormat(platform::vcl::pf24bit);
        b.SetSize(6, 3);
        b.SaveToFile(path);
    }
    TWexCanvas canvas;
    // The image must take its colour from the canvas, since the props and the record passed in do
    // not hold this value.
    canvas.Color = 0x123456;
    TImageStruct r = Extent(0, 3, 6, 0);
    r.FileName = path;
    auto image = canvas.CreateImageFigure(kProps, r);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Color, 0x123456);
    EXPECT_EQ(image->Picture->Width(), 6);
    EXPECT_EQ(image->Kind, ftImage);
    // This name selects the clipboard instead of a file.
    r.FileName = "Clipboard";  // a library session has no clipboard
    EXPECT_THROW(canvas.CreateImageFigure(kProps, r), platform::vcl::EInvalidGraphic);
    {
        // The clipboard is not handed to the canvas; it only has to exist, and is found while it
        // lives in this block.
        platform::ui::MemoryClipboard clipboard;
        EXPECT_THROW(canvas.CreateImageFigure(kProps, r), platform::vcl::EInvalidGraphic);  // no picture
        platform::ui::ClipboardImage picture;
        picture.width = 3;
        picture.height = 2;
        // Each value is alpha, red, green, blue from the high byte down, three to a row from the
        // top: red, green, blue, then the lower row.
        picture.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0xFF405060, 0xFF708090};
        ASSERT_TRUE(clipboard.SetImage(picture, false));
        auto pasted = canvas.CreateImageFigure(kProps, r);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->Color, 0x123456);
        auto* bitmap = dynamic_cast<TBitmap*>(pasted->Picture->Graphic());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), 3);
        EXPECT_EQ(bitmap->Height(), 2);
        // The scan line holds blue, green, red, so the red of the first pixel is at offset 2.
        const BYTE* top = bitmap->ScanLine(0);
        EXPECT_EQ(top[2], 0xFF);  // red, top left
        EXPECT_EQ(top[0], 0x00);
        const BYTE* bottom = bitmap->ScanLine(1);
        // The last pixel, 0xFF708090, starts at byte 6: blue 0x90 comes first and red 0x70 two
        // bytes later.
        EXPECT_EQ(bottom[3 * 2], 0x90);  // blue of the bottom right pixel
        EXPECT_EQ(bottom[3 * 2 + 2], 0x70);
    }
    r.FileName = folder.path() + "/none.bmp";
    EXPECT_THROW(canvas.CreateImageFigure(kProps, r), platform::vcl::Exception);
}

}  // namespace
}  // namespace tallis
