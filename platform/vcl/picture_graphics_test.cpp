/*
 * Checks the graphic kinds and their container mostly by real pixels: a test makes a small
 * picture, passes it through a stream, a file or a copy, then draws it through a TCanvas onto a
 * DibDc and reads the colours there. The shared red box sits off centre, so a shifted or wrongly
 * scaled image shows up. Failing loads are tested together with what the target still holds
 * afterwards. The format registry lasts as long as the process, so a test that changes it has to
 * put back the entries other tests load by.
 */
#include "platform/vcl/picture_graphics.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/files/files.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/vcl/stdctrls.h"

namespace {

using namespace platform::vcl;
using platform::gdi::testing::DibDc;

constexpr COLORREF kRed = RGB(255, 0, 0);

// The directory is shared by the tests, so each file name belongs to one test; missing.bmp and
// x.xyz must stay uncreated, as their test counts on it.
std::string TempPath(const std::string& name) {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

// A bitmap of w x h, white with a red (or black, at one bit) box at (2, 1)-(6, 4).
std::unique_ptr<TBitmap> BoxBitmap(TPixelFormat format, int w = 10, int h = 6) {
    auto b = std::make_unique<TBitmap>();
    // The format is set while the bitmap is still empty, so SetSize makes the pixels in their
    // final depth and none need converting.
    b->SetPixelFormat(format);
    b->SetSize(w, h);
    b->Canvas()->SetBrush(format == pf1bit ? clBlack : kRed, bsSolid);
    // FillRect leaves out the right and bottom edges: columns 2 to 5 and rows 1 to 3 are filled,
    // 12 pixels in all.
    b->Canvas()->FillRect(RECT{2, 1, 6, 4});
    return b;
}

TEST(Bitmap, DepthsSurviveABmpRoundTrip) {
    struct Case {
        TPixelFormat format;
        int bits;
        COLORREF ink;
    } cases[] = {{pf1bit, 1, clBlack}, {pf8bit, 8, RGB(76, 76, 76)}, {pf24bit, 24, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        auto b = BoxBitmap(c.format);
        EXPECT_EQ(b->Header().biBitCount, c.bits);
        TMemoryStream stream;
        b->SaveToStream(&stream);
        // Writing leaves the position at the end, and LoadFromStream reads from the current
        // position, so the stream has to be rewound.
        stream.SetPosition(0);
        // A new bitmap has 24 bits, so the 1-bit and 8-bit cases pass only if loading takes the
        // depth from the file.
        TBitmap read;
        read.LoadFromStream(&stream);
        EXPECT_EQ(read.Width(), 10);
        EXPECT_EQ(read.Height(), 6);
        EXPECT_EQ(read.PixelFormat(), c.format);
        DibDc out(10, 6);
        read.Draw(nullptr, RECT{0, 0, 10, 6});  // no canvas: nothing happens
        TCanvas canvas(out.dc);
        canvas.StretchDraw(RECT{0, 0, 10, 6}, &read);
        // The grey of an 8-bit bitmap is the ramp entry nearest red.
        EXPECT_EQ(out.Picture(0, 0, 10, 6, out.At(2, 1)),
                  "..........\n"
                  "..####....\n"
                  "..####....\n"
                  "..####....\n"
                  "..........\n"
                  "..........\n");
        // At 8 bits the exact grey depends on how red is mapped to the palette, so only the shape
        // is checked there.
        if (c.format != pf8bit) { EXPECT_EQ(out.At(2, 1), c.ink); }
    }
}

TEST(Bitmap, SetColoursReplacesThePaletteAndKeepsTheIndexes) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(2, 1);
    b.ScanLine(0)[0] = 1;
    // RGBQUAD is ordered blue, green, red, reserved, so {0, 0, 255, 0} is red. Index 1, which
    // pixel 0 holds, changes from near black to red.
    const RGBQUAD red[2] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    b.SetColours(red, 2);
    EXPECT_EQ(b.Colours()[1].rgbRed, 255);
    // Only entries 0 and 1 were replaced; entry 2 still has the default grey ramp's value, 2.
    EXPECT_EQ(b.Colours()[2].rgbRed, 2);  // the rest stays
    EXPECT_EQ(b.ScanLine(0)[0], 1);
    // It travels with the bitmap: through a copy and a BMP image.
    TBitmap copy;
    copy.Assign(&b);
    TMemoryStream s;
    copy.SaveToStream(&s);
    s.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.Colours()[1].rgbRed, 255);
    EXPECT_EQ(back.Colours()[1].rgbBlue, 0);
    TBitmap wide;
    wide.SetSize(1, 1);
    wide.SetColours(red, 2);  // no palette at 24 bits: nothing
    EXPECT_EQ(wide.PixelFormat(), pf24bit);
}

TEST(Bitmap, ResizeKeepsPixelsAndScanLineZeroIsTheTopRow) {
    auto b = BoxBitmap(pf24bit);
    // Shrinking from 10 x 6 to 4 x 3 cuts through the box: its columns 2 and 3 and rows 1 and 2
    // remain.
    b->SetSize(4, 3);
    EXPECT_EQ(b->Width(), 4);
    DibDc out(4, 3);
    TCanvas canvas(out.dc);
    canvas.Draw(0, 0, b.get());
    EXPECT_EQ(out.At(2, 1), kRed);
    EXPECT_EQ(out.At(1, 1), clWhite);
    const BYTE* top = b->ScanLine(1);
    EXPECT_EQ(top[2 * 3 + 2], 255);  // red of pixel (2, 1), stored blue, green, red
    EXPECT_EQ(top[2 * 3], 0);
    // Rows run from 0 to Height - 1, so 3 is the first one out of range; it raises and returns no
    // pointer.
    EXPECT_THROW(b->ScanLine(3), EInvalidGraphic);
}

TEST(Bitmap, TransparentDrawLeavesTheTransparentColourOut) {
    auto b = BoxBitmap(pf24bit);
    // TransparentColor is white by default, the same as the box's background, so turning
    // transparency on is enough: the blue below shows around the box.
    b->SetTransparent(true);
    DibDc out(10, 6, 32, RGB(0, 0, 255));
    TCanvas canvas(out.dc);
    canvas.Draw(0, 0, b.get());
    EXPECT_EQ(out.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(out.At(3, 2), kRed);
}

TEST(Bitmap, RunLengthCodedFilesFromImageMagickRead) {
    const std::string path = TempPath("rle.bmp");
    // Runs ImageMagick's convert command, so the test fails at this point on a machine without it.
    ASSERT_EQ(
        std::system(("convert -size 12x5 xc:red -type palette -compress RLE bmp3:" + path).c_str()),
        0);
    TBitmap b;
    b.LoadFromFile(path);
    ASSERT_EQ(b.Width(), 12);
    DibDc out(12, 5);
    TCanvas canvas(out.dc);
    canvas.Draw(0, 0, &b);
    // 12 x 5 = 60, so every pixel has to be red; a run decoded short or into the wrong row would
    // lower the count.
    EXPECT_EQ(out.Count(kRed), 60);
}

TEST(Bitmap, DamagedFilesRaiseAndLeaveTheBitmap) {
    auto b = BoxBitmap(pf24bit);
    TMemoryStream good;
    b->SaveToStream(&good);
    // The cuts are an empty stream, one that ends inside the BMP headers (14 bytes of file header,
    // then 6 of the info header) and one that lacks only the last byte of pixels.
    for (std::int64_t keep : {std::int64_t{0}, std::int64_t{20}, good.GetSize() - 1}) {
        SCOPED_TRACE(keep);
        TMemoryStream cut;
        cut.WriteBuffer(good.Memory(), keep);
        cut.SetPosition(0);
        // All rounds load into the same bitmap, so each failure has to leave it whole for the next
        // one.
        EXPECT_THROW(b->LoadFromStream(&cut), EInvalidGraphic);
        EXPECT_EQ(b->Width(), 10);
    }
}

TEST(Picture, LoadsByTheClassRegisteredForTheExtension) {
    auto b = BoxBitmap(pf24bit);
    const std::string bmp = TempPath("box.BMP");
    b->SaveToFile(bmp);
    TPicture picture;
    int changes = 0;
    struct Counter {
        int* n;
        void Changed(TObject*) { ++*n; }
    } counter{&changes};
    picture.OnChange = TNotifyEvent::Bind<&Counter::Changed>(&counter);
    picture.LoadFromFile(bmp);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 10);
    // The number of notices for one load is left open; only that there is at least one matters.
    EXPECT_GE(changes, 1);

    // JPEG through the picture: saved from the bitmap, read back as a JPEG image.
    TJPEGImage jpeg;
    jpeg.Assign(b.get());
    const std::string jpg = TempPath("box.Jpeg");
    jpeg.SaveToFile(jpg);
    picture.LoadFromFile(jpg);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Height(), 6);
    TBitmap back;
    back.Assign(picture.Graphic());
    EXPECT_EQ(back.Width(), 10);
    EXPECT_THROW(jpeg.SetWidth(3), EInvalidGraphic);

    // The exception is caught by hand because its text is checked too. x.xyz does not exist, so
    // this message also shows that the extension is looked up before the file is opened.
    try {
        picture.LoadFromFile(TempPath("x.xyz"));
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Unknown picture file extension (.xyz)");
    }
    // A file that is missing keeps the picture as it was.
    EXPECT_THROW(picture.LoadFromFile(TempPath("missing.bmp")), EFOpenError);
    // The picture still holds the JPEG from the earlier load: the new graphic replaces the old one
    // only after it has loaded.
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    // Damaged JPEG bytes.
    platform::files::WriteFileAtomic(TempPath("bad.jpg"), "\xFF\xD8\xFF\xE0 nothing");
    EXPECT_THROW(picture.LoadFromFile(TempPath("bad.jpg")), EInvalidGraphic);
}

TEST(Picture, RegistryTakesTheLastRegistrationAndUnregistersAClass) {
    EXPECT_EQ(TPicture::GraphicClassOfExtension("JPG"), &TJPEGImage::ClassInfo);
    TPicture::RegisterFileFormat("jpg", "other", &TBitmap::ClassInfo);
    EXPECT_EQ(TPicture::GraphicClassOfExtension("jpg"), &TBitmap::ClassInfo);
    // Takes out every entry of the class, both the "jpg" added above and "bmp". The earlier "jpg"
    // entry was only hidden by the later one, so TJPEGImage is found again.
    TPicture::UnregisterGraphicClass(&TBitmap::ClassInfo);
    EXPECT_EQ(TPicture::GraphicClassOfExtension("jpg"), &TJPEGImage::ClassInfo);
    EXPECT_EQ(TPicture::GraphicClassOfExtension("bmp"), nullptr);
    // Without this entry, a test that loads a .bmp file through TPicture later in the same process
    // would fail.
    TPicture::RegisterFileFormat("bmp", "Bitmaps", &TBitmap::ClassInfo);
    EXPECT_TRUE(TBitmap::ClassInfo.InheritsFrom(&TGraphic::ClassInfo));
    EXPECT_FALSE(TGraphic::ClassInfo.InheritsFrom(&TBitmap::ClassInfo));
}

TEST(Picture, AssignBetweenKindsThatCannotTakeEachOtherRaises) {
    TMetafile metafile;
    TBitmap bitmap;
    EXPECT_THROW(bitmap.Assign(&metafile), EConvertError);
    TPicture a, b;
    // SetGraphic copies, so the temporary bitmap may be freed at the end of this statement.
    a.SetGraphic(BoxBitmap(pf1bit).get());
    b.Assign(&a);
    ASSERT_NE(b.Graphic(), a.Graphic());
    EXPECT_EQ(static_cast<TBitmap*>(b.Graphic())->PixelFormat(), pf1bit);
}

TEST(Metafile, RecordedOnItsCanvasAndPlayedAtTheDrawnSize) {
    TMetafile metafile;
    // Converts pixels to hundredths of a millimetre at 1920 pixels to 50800 units: 40 gives
    // 1058.33, rounded to 1058. Width goes back by 1058 * 1920 / 50800 = 39.99, which has to round
    // to 40 and not be cut to 39.
    metafile.SetMMWidth(MulDiv(40, 50800, 1920));
    metafile.SetMMHeight(MulDiv(20, 50800, 1920));
    EXPECT_EQ(metafile.Width(), 40);
    {
        // The inner block matters: the metafile gets its picture only when the canvas is
        // destroyed.
        TMetafileCanvas canvas(&metafile, nullptr, "Vettore", "box");
        canvas.SetBrush(kRed, bsSolid);
        canvas.FillRect(RECT{0, 0, 20, 10});
    }
    ASSERT_FALSE(metafile.Empty());
    EXPECT_EQ(metafile.Width(), 40);
    EXPECT_EQ(metafile.Height(), 20);
    EXPECT_EQ(metafile.Description(), "box");
    EXPECT_EQ(metafile.CreatedBy(), "Vettore");
    TMetafile copy;
    copy.Assign(&metafile);
    // Clearing the source before drawing shows that the copy does not depend on it.
    metafile.Clear();
    DibDc out(80, 40);
    TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 80, 40}, &copy);
    // Drawn at twice its size, the 20 x 10 box ends at (40, 20): (39, 19) is its last pixel and
    // (41, 21) lies beyond it.
    EXPECT_EQ(out.At(39, 19), kRed);
    EXPECT_EQ(out.At(41, 21), clWhite);
}

TEST(Metafile, SavedToAnEmfFileLoadsBackThroughThePicture) {
    TMetafile metafile;
    metafile.SetMMWidth(MulDiv(40, 50800, 1920));
    metafile.SetMMHeight(MulDiv(20, 50800, 1920));
    {
        TMetafileCanvas canvas(&metafile, nullptr, "Vettore", "box");
        canvas.SetBrush(kRed, bsSolid);
        canvas.FillRect(RECT{0, 0, 20, 10});
    }
    const std::string path = TempPath("box.emf");
    metafile.SaveToFile(path);
    TPicture picture;
    picture.LoadFromFile(path);
    auto* loaded = dynamic_cast<TMetafile*>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Enhanced);
    EXPECT_EQ(loaded->Width(), 40);
    EXPECT_EQ(loaded->MMHeight(), metafile.MMHeight());
    EXPECT_EQ(loaded->Description(), "box");
    DibDc out(40, 20);
    TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 40, 20}, loaded);
    // At its own size the box ends exactly here: (19, 9) is the last pixel inside and (20, 10) the
    // first outside.
    EXPECT_EQ(out.At(19, 9), kRed);
    EXPECT_EQ(out.At(20, 10), clWhite);

    // Bytes of another kind, and an empty metafile saved, read as no metafile.
    TMemoryStream bmp;
    BoxBitmap(pf24bit)->SaveToStream(&bmp);
    bmp.SetPosition(0);
    EXPECT_THROW(loaded->LoadFromStream(&bmp), EInvalidGraphic);
    TMemoryStream empty;
    TMetafile().SaveToStream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Icon, ReadsAnIconFileAndKeepsItsBytes) {
    // Red with a transparent left half.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) red.setPixelColor(x, y, QColor(0, 0, 0, 0));
    const std::string path = TempPath("red.ico");
    ASSERT_TRUE(red.save(QString::fromStdString(path), "ICO"));
    TPicture picture;
    picture.LoadFromFile(path);
    auto* icon = dynamic_cast<TIcon*>(picture.Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 16);
    EXPECT_THROW(icon->SetWidth(8), EInvalidGraphic);
    DibDc out(16, 16, 32, RGB(0, 0, 255));
    TCanvas canvas(out.dc);
    canvas.Draw(0, 0, icon);
    EXPECT_EQ(out.At(12, 8), kRed);
    // The left half has alpha 0, so the blue underneath has to show through unchanged.
    EXPECT_EQ(out.At(3, 8), RGB(0, 0, 255));
    TMemoryStream saved;
    icon->SaveToStream(&saved);
    // Equal sizes fit an icon that writes back the file it was read from; the bytes themselves are
    // not compared.
    EXPECT_EQ(saved.GetSize(), static_cast<std::int64_t>(*platform::files::GetFileSize(path)));
    // A bitmap's bytes are no icon.
    TMemoryStream bmp;
    BoxBitmap(pf24bit)->SaveToStream(&bmp);
    bmp.SetPosition(0);
    EXPECT_THROW(icon->LoadFromStream(&bmp), EInvalidGraphic);
}

TEST(Image, PaintsItsPictureStretchedOrCentred) {
    TImage image(nullptr);
    image.resize(20, 12);
    image.Picture()->SetGraphic(BoxBitmap(pf24bit).get());
    QImage shot = image.grab().toImage();
    // Unstretched, the 10 x 6 picture lies at the top left of the 20 x 12 control, so (3, 2) is in
    // the box and (15, 10) is outside the picture.
    EXPECT_EQ(shot.pixelColor(3, 2), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(15, 10), QColor(255, 0, 0));
    image.Stretch = true;
    shot = image.grab().toImage();
    // Stretched to twice its size the box covers columns 4 to 11 and rows 2 to 7. Unstretched,
    // (10, 5) would lie past the picture's right edge, so this pixel tells the two apart.
    EXPECT_EQ(shot.pixelColor(10, 5), QColor(255, 0, 0));
    image.Stretch = false;
    image.Center = true;
    // The free space is halved on each axis: (20 - 10) / 2 = 5 and (12 - 6) / 2 = 3.
    EXPECT_EQ(image.DestRect(10, 6), QRect(5, 3, 10, 6));
    image.Proportional = true;
    image.Stretch = true;
    // The height limits the scale: 12 / 10 = 1.2 gives 12 x 12, centred at x = (20 - 12) / 2 = 4.
    EXPECT_EQ(image.DestRect(10, 10), QRect(4, 0, 12, 12));
}

}  // namespace
