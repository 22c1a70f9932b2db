/*
 * Checks the shared preview code with real files in a temporary directory and with a small drawing
 * class that records how it was drawn. The conversion tests assign that class to a bitmap, a JPEG
 * image or a metafile and then read its draw count and last rectangle, which show the size and
 * number of passes the conversion chose. The file tests write a picture, load it back through the
 * register's extension lookup, and compare the properties and texts obtained. Pixel checks draw
 * the result onto a memory surface and read single points or count red ones.
 */
#include "desktop/common/graphics/preview_graphic.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/win/process/own_process_testing.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kRed = RGB(255, 0, 0);

// The tests share this directory, so each uses file names of its own; none.bmp and the sketch
// companion must not exist there, because their absence is what is tested.
std::string TempPath(const std::string& name) {
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

// A preview kind of the tests: a red box over its whole rectangle, counting its draws.
class TTestGraphic : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    // With a default for each argument the class can also be built without any. Format is a
    // PixelFormatCode value, and 0 leaves it unset.
    TTestGraphic(int w = 0, int h = 0, int mmW = 0, int mmH = 0, int format = 0) {
        FWidth = w;
        FHeight = h;
        FMMWidth = mmW;
        FMMHeight = mmH;
        FPixelFormat = static_cast<std::uint8_t>(format);
    }
    // The base call comes first because it paints the whole rectangle white; red then covers only
    // the top left quarter. A picture 200 x 100 is red up to x 100 and y 50, so a later test can
    // tell position and scale from two points.
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override {
        TCustomGraphic::Draw(ACanvas, Rect);
        ++draws;
        last = Rect;
        ACanvas->SetBrush(kRed, vcl::bsSolid);
        ACanvas->FillRect(
            RECT{Rect.left, Rect.top, (Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2});
    }
    bool GetEmpty() const override { return FWidth == 0; }
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}
    // These outlive a draw, so a test that converts the same object twice must reset the count in
    // between.
    int draws = 0;
    RECT last{};
};
const vcl::TGraphicClassInfo TTestGraphic::ClassInfo{"TTestGraphic", &TCustomGraphic::ClassInfo,
                                                     &vcl::MakeGraphic<TTestGraphic>};

TEST(PreviewGraphic, ExtensionKeyAndCompanionFiles) {
    // Upper case is folded, the second companion file maps to the same key as the first, and a dot
    // in a directory name does not count as an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"A.RK2", "rk0"}, {"b.rk1", "rk0"},   {"c.KZ1", "kz0"},
        {"d.kz2", "kz0"}, {"a.Jpeg", "jpeg"}, {"x.rk0", "rk0"},
        {"noext", ""},    {"dir.d/file", ""}, {"s.P21", "p21"}};
    for (const auto& [name, key] : cases) EXPECT_EQ(TGraphicInfo::ExtensionKey(name), key) << name;
}

TEST(PreviewGraphic, PictureSizesAreHeldTo4096OnTheLongerSide) {
    // The longer side is cut to 4096 and the other follows in proportion: 3000 * 4096 / 5000 =
    // 2457.6, rounded to 2458. With a scale of 96 / 25.4, 420 x 297 gives 1587.4 x 1122.5 and
    // needs no cut.
    struct Case {
        double w, h, scale;
        int pw, ph;
    } cases[] = {{5000, 3000, 1.0, 4096, 2458}, {8000, 8000, 1.0, 4096, 4096},
                 {3000, 5000, 1.0, 2458, 4096}, {420, 297, 96 / 25.4, 1587, 1123},
                 {100, 50, 1.0, 100, 50},       {4096, 4096, 1.0, 4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(FitPictureSize(c.w, c.h, c.scale), std::make_pair(c.pw, c.ph));
    }
    // 2.4999996 + 0.5000004 reaches 3, while 2.4999 + 0.5000004 stays just below it and truncates
    // to 2. Negative values mirror this.
    EXPECT_EQ(RoundPixel(2.4999996), 3);
    EXPECT_EQ(RoundPixel(2.4999), 2);
    EXPECT_EQ(RoundPixel(-2.4999996), -3);
    EXPECT_EQ(RoundPixel(-0.4), 0);
}

TEST(PreviewGraphic, RegisterStartsWithThePlatformKindsAndUnregistersAllOfAClass) {
    // The register is one per process and this test adds and removes classes, so it must not share
    // it with the other tests; the row count and index below depend on a fresh register.
    platform::win::process::testing::InOwnProcess([] {
        TGraphicInfo& info = GraphicInfo();
        const char* rows[] = {
            "wmf=メタファイル", "emf=エンハンスト メタファイル", "ico=アイコン",
            "bmp=ビットマップ", "jpg=JPEG イメージファイル",     "jpeg=JPEG イメージファイル"};
        ASSERT_GE(info.GetCount(), 6);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(info.Strings(i), rows[i]);
        EXPECT_EQ(info.GraphicClassOf("a.EMF"), &TMetafileEx::ClassInfo);
        EXPECT_EQ(vcl::TPicture::GraphicClassOfExtension("emf"), &TMetafileEx::ClassInfo);
        EXPECT_EQ(info.GraphicClassOf("a.Bmp"), &vcl::TBitmap::ClassInfo);
        EXPECT_EQ(info.DescriptionOf("x.JPEG"), "JPEG イメージファイル");
        EXPECT_EQ(info.DescriptionOf("x.zzz"), "");
        EXPECT_EQ(info.GraphicClassOf("x.zzz"), nullptr);
        EXPECT_FALSE(TGraphicInfo::IsCustomClass(&vcl::TJPEGImage::ClassInfo));
        EXPECT_TRUE(TGraphicInfo::IsCustomClass(&TMetafileEx::ClassInfo));

        for (const char* ext : {"ta", "tb", "rk0"})
            TCustomGraphic::RegisterFormat(ext, "test", true, &TTestGraphic::ClassInfo);
        // The name is looked up by its key, rk0, so the companion file finds the class registered
        // for the first file.
        EXPECT_EQ(info.GraphicClassOf("map.RK2"), &TTestGraphic::ClassInfo);
        EXPECT_EQ(vcl::TPicture::GraphicClassOfExtension("tb"), &TTestGraphic::ClassInfo);
        // The platform rows take indexes 0 to 5, so the first added extension lands at 6.
        EXPECT_EQ(info.IndexOfClass(&TTestGraphic::ClassInfo), 6);
        // One call drops all three rows of the class and also its extensions in the picture
        // container.
        info.UnregisterClass(&TTestGraphic::ClassInfo);
        EXPECT_EQ(info.IndexOfClass(&TTestGraphic::ClassInfo), -1);
        EXPECT_EQ(info.GetCount(), 6);
        EXPECT_EQ(vcl::TPicture::GraphicClassOfExtension("ta"), nullptr);
    });
}

TEST(PreviewGraphic, RasterAndClassPredicates) {
    TTestGraphic drawing;
    vcl::TBitmap bitmap;
    TMetafileEx metafile;
    // The answer comes from the object's own raster flag, which the test class leaves false.
    EXPECT_FALSE(IsRasterGraphic(&drawing));
    EXPECT_TRUE(IsRasterGraphic(&bitmap));
    EXPECT_FALSE(IsRasterGraphic(&metafile));
    // The instance check accepts a descendant of a listed class, whereas the class list check
    // below wants the exact class.
    EXPECT_TRUE(IsInstanceOfAny(&metafile, {&vcl::TMetafile::ClassInfo}));
    EXPECT_FALSE(IsClassInList(&TMetafileEx::ClassInfo, {&vcl::TMetafile::ClassInfo}));
    EXPECT_TRUE(
        IsFileOfGraphicClass("a.JPG", {&vcl::TBitmap::ClassInfo, &vcl::TJPEGImage::ClassInfo}));
}

TEST(PreviewGraphic, MissingAndBrokenFilesGetTheirPlaceholders) {
    vcl::TPicture picture;
    EXPECT_EQ(LoadPictureSafe(TempPath("none.bmp"), &picture, true), kPictureMissing);
    ASSERT_NE(dynamic_cast<vcl::TMetafile*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 85);
    // The surface starts blue, so white in the corner must have been painted by the placeholder.
    DibDc missing(85, 85, 32, RGB(0, 0, 255));
    vcl::TCanvas canvas(missing.dc);
    canvas.StretchDraw(RECT{0, 0, 85, 85}, picture.Graphic());
    EXPECT_EQ(missing.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(missing.At(42, 42), RGB(240, 240, 240));  // the cross
    EXPECT_GT(missing.Count(kRed), 20);                 // the text

    platform::files::WriteFileAtomic(TempPath("broken.bmp"), "BM not a bitmap at all, cut short");
    EXPECT_EQ(LoadPictureSafe(TempPath("broken.bmp"), &picture, true), kPictureNotShowable);
    ASSERT_NE(picture.Graphic(), nullptr);
    DibDc broken(85, 85);
    vcl::TCanvas brokenCanvas(broken.dc);
    brokenCanvas.StretchDraw(RECT{0, 0, 85, 85}, picture.Graphic());
    // Five lines of text against two.
    EXPECT_GT(broken.Count(kRed), missing.Count(kRed));

    // The picture still holds the placeholder of the previous call; a failed load without one has
    // to clear it.
    EXPECT_EQ(LoadPictureSafe(TempPath("broken.bmp"), &picture, false), kPictureNotShowable);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(PreviewGraphic, FileInfoOfAPictureAndOfAMissingCompanion) {
    vcl::TBitmap bitmap;
    bitmap.SetSize(10, 6);
    const std::string path = TempPath("info.bmp");
    bitmap.SaveToFile(path);
    TPctProperty info;
    vcl::TPicture picture;
    GetPictureFileInfo(path, &picture, true, info);
    EXPECT_EQ(info.Width, 10);
    EXPECT_EQ(info.Height, 6);
    // A 54-byte header, then six rows of 24-bit pixels. Each row is 30 bytes padded to a multiple
    // of four, 32, which makes 246 in all.
    EXPECT_EQ(info.FileSize, 54 + 10 * 3 + 2 + 5 * 32);
    EXPECT_EQ(info.FileSize64, info.FileSize);
    EXPECT_EQ(info.DimensionText, "10 * 6 dot");
    EXPECT_EQ(info.KindText, "ビットマップ");
    EXPECT_EQ(info.DateText.size(), 10u);
    EXPECT_EQ(info.TimeText.size(), 8u);
    EXPECT_EQ(info.PaperKind, -1);
    EXPECT_EQ(info.PaperText, "");
    EXPECT_GT(info.LastWriteTime, 40000);

    // Info and the picture still hold the bitmap's data, so the zeros and the empty picture show
    // that old values are cleared when the companion is absent.
    GetPictureFileInfo(TempPath("sketch.rk0"), &picture, false, info);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(info.FileSize, 0);
    EXPECT_EQ(info.DimensionText, "");
    EXPECT_EQ(picture.Graphic(), nullptr);

    info.MMWidth = 29700;
    info.MMHeight = 21000;
    // Adding 64 to a paper code turns it to landscape: 68 is 64 + 4, A4 landscape, and 73 is 64 +
    // 9, B1 landscape. A code of -1 means no paper and gives no text.
    const std::pair<int, const char*> papers[] = {{-1, ""},      {0, "A0 縦"},  {68, "A4 横"},
                                                  {13, "B5 縦"}, {73, "B1 横"}, {5, "フリー"}};
    for (const auto& [kind, text] : papers) {
        info.PaperKind = kind;
        // No x.emf needs to exist: the texts come from the fields of info and from the register
        // row of the extension.
        FormatPictureFileInfo("x.emf", info);
        EXPECT_EQ(info.PaperText, text);
    }
    EXPECT_EQ(info.DimensionText, "297 * 210 mm");
    EXPECT_EQ(info.KindText, "エンハンスト メタファイル");
}

TEST(PreviewGraphic, FileInfoOfAMetafileFile) {
    // A4 landscape with a description, saved as an .emf file, then a broken one.
    vcl::TMetafile metafile;
    metafile.SetMMWidth(29700);
    metafile.SetMMHeight(21000);
    {
        // The recording reaches the metafile only when this canvas is destroyed, so the block must
        // close before the file is saved.
        vcl::TMetafileCanvas canvas(&metafile, nullptr, "Vettore", "図面");
        canvas.SetBrush(kRed, vcl::bsSolid);
        canvas.FillRect(RECT{0, 0, 40, 20});
    }
    const std::string path = TempPath("drawing.emf");
    metafile.SaveToFile(path);
    TPctProperty info;
    vcl::TPicture picture;
    GetPictureFileInfo(path, &picture, true, info);
    // The register, not the platform, decides the class for emf, hence the extended metafile
    // although a plain one was saved.
    EXPECT_NE(dynamic_cast<TMetafileEx*>(picture.Graphic()), nullptr);
    EXPECT_EQ(info.MMWidth, 29700);
    EXPECT_EQ(info.MMHeight, 21000);
    EXPECT_EQ(info.Width, metafile.Width());
    EXPECT_EQ(info.Description, "図面");
    // Pixel sizes are known here too, but a physical size takes precedence in the text.
    EXPECT_EQ(info.DimensionText, "297 * 210 mm");
    EXPECT_EQ(info.KindText, "エンハンスト メタファイル");

    platform::files::WriteFileAtomic(TempPath("broken.emf"), std::string(100, '\x01'));
    EXPECT_EQ(LoadPictureSafe(TempPath("broken.emf"), &picture, true), kPictureNotShowable);
}

TEST(PreviewGraphic, BitmapConversionSizesAndReducesThroughASmallBitmap) {
    TTestGraphic mono(30, 20, 0, 0, 1);
    vcl::TBitmap bitmap;
    bitmap.Assign(&mono);
    EXPECT_EQ(bitmap.PixelFormat(), vcl::pf1bit);
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_EQ(mono.last.right, 30);

    // 20000 pixels across become 4096: below a quarter, so first into 5004 x 29.
    TTestGraphic wide(20000, 100);
    // 4096 is less than 20000 / 4 = 5000, which brings in the intermediate bitmap; its sides are
    // 20000 / 4 + 4 = 5004 and 100 / 4 + 4 = 29. The graphic sees only that size, and the final
    // height is 100 * 4096 / 20000 = 20.48, so 20.
    bitmap.Assign(&wide);
    EXPECT_EQ(bitmap.PixelFormat(), vcl::pf24bit);
    EXPECT_EQ(bitmap.Width(), 4096);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_EQ(wide.last.right, 5004);
    EXPECT_EQ(wide.last.bottom, 29);

    TTestGraphic plain(40, 30);
    vcl::TJPEGImage jpeg;
    jpeg.Assign(&plain);
    EXPECT_EQ(jpeg.Width(), 40);
    vcl::TIcon icon;
    // An icon is not among the targets a preview graphic converts to.
    EXPECT_THROW(icon.Assign(&plain), vcl::EConvertError);
}

TEST(PreviewGraphic, MetafileConversionPasses) {
    // Without a physical size: one pass at the pixel size.
    TTestGraphic pixels(200, 100);
    vcl::TMetafile metafile;
    metafile.Assign(&pixels);
    EXPECT_EQ(pixels.draws, 1);
    EXPECT_EQ(pixels.last.right, 200);
    EXPECT_NEAR(metafile.Width(), 200, 1);
    // The expected device is 1920 pixels across 508 mm, so 200 pixels become 5292 hundredths of a
    // millimetre.
    EXPECT_EQ(metafile.MMWidth(), MulDiv(200, 50800, 1920));

    // With one: the first conversion measures the device (two passes), later ones
    // draw once at the measured size.
    TTestGraphic drawing(1587, 1123, 42000, 29700);
    metafile.Assign(&drawing);
    // The count is an upper bound because an earlier conversion in the same process may already
    // have measured the device.
    EXPECT_LE(drawing.draws, 2);
    EXPECT_EQ(metafile.MMWidth(), 42000);
    drawing.draws = 0;
    metafile.Assign(&drawing);
    EXPECT_EQ(drawing.draws, 1);
    // 42000 * 1920 / 50800 = 1587.4, so the drawing is 1587 pixels wide.
    EXPECT_EQ(drawing.last.right, MulDiv(42000, 1920, 50800));
    EXPECT_EQ(metafile.Width(), drawing.last.right);

    // The metafile converts to a bitmap of its size, the red quarter at the top left.
    TMetafileEx ex;
    // The copy is needed because the conversion to a bitmap belongs to the extended class.
    ex.Assign(&metafile);
    vcl::TBitmap bitmap;
    bitmap.Assign(&ex);
    EXPECT_EQ(bitmap.Width(), metafile.Width());
    DibDc out(bitmap.Width(), bitmap.Height());
    vcl::TCanvas canvas(out.dc);
    canvas.Draw(0, 0, &bitmap);
    EXPECT_EQ(out.At(10, 10), kRed);
    EXPECT_EQ(out.At(bitmap.Width() - 10, bitmap.Height() - 10), RGB(255, 255, 255));
}

}  // namespace
