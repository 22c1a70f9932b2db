// The PDF writer's pictures and attachments: JPEG and PNG images, resampling, the soft
// mask of a transparent colour, placement, and files attached to the PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"

namespace {

using namespace wendle::testing;
using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
namespace fs = std::filesystem;

struct Writer {
    platform::files::TestFolder folder{"wendle-image"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoWendle pdf;
    RecordingSync sync;
    std::string Save(Figure& f, const char* name) {
        const std::string path = folder.path() + "/" + name;
        EXPECT_EQ(pdf.DoSave(path.c_str(), &f.fig, &sync, nullptr), 1);
        return path;
    }
};

// A picture of the bitmap at (x, y), w x h mm.
long Picture(Figure& f, HBITMAP bitmap, double x, double y, double w, double h, bool transparent = false,
             COLORREF key = 0) {
    CQoPicture pic;
    Place(pic, x, y, w, h);
    EXPECT_EQ(pic.Load(bitmap, 1), 0);
    CQoPicture::DeleteImage(bitmap);
    if (transparent) {
        pic.GetInfo()->Flags |= kPicInfoTransparent;
        pic.GetInfo()->Color1 = key;
    }
    pic.GetInfo()->LayNo = 1;
    return pic.Write(f.Ctrl(), f.Dtb(), 0);
}

// pdfimages -list rows: "page num type width height color comp bpc enc interp ...".
std::vector<std::vector<std::string>> ImageRows(const std::string& pdf) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(Shell("pdfimages -list '" + pdf + "' 2>/dev/null"));
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        if (n++ < 2) continue;
        std::stringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;) row.push_back(field);
        if (row.size() >= 9) rows.push_back(row);
    }
    return rows;
}

TEST(WendleImage, PicturesWithoutAFileGoThroughATemporaryJpeg) {
    Writer w;
    Figure f;
    ASSERT_GT(Picture(f, MakeBitmap(40, 20, 24, [](int x, int) { return x < 20; }), 10, 10, 40, 20), 0);
    ASSERT_GT(Picture(f, MakeBitmap(16, 16, 8, [](int x, int y) { return x == y; }), 60, 10, 16, 16), 0);
    const std::string out = w.Save(f, "pictures.pdf");
    const auto rows = ImageRows(out);
    ASSERT_EQ(rows.size(), 2u) << Shell("pdfimages -list '" + out + "'");
    EXPECT_EQ(rows[0][3], "40");
    EXPECT_EQ(rows[0][8], "jpeg");
    EXPECT_EQ(rows[1][3], "16");
    // No temporary image is left behind.
    for (const auto& entry : fs::directory_iterator(platform::files::PrivateTempFolder()))
        EXPECT_EQ(entry.path().filename().string().rfind("$PDF-", 0), std::string::npos) << entry.path();
}

TEST(WendleImage, APicturePlacedAgainIsStoredOnce) {
    Writer w;
    Figure f;
    for (double x : {10.0, 60.0, 110.0})
        ASSERT_GT(Picture(f, MakeBitmap(40, 20, 24, [](int px, int) { return px < 20; }), x, 10, 40, 20), 0);
    ASSERT_GT(Picture(f, MakeBitmap(40, 20, 24, [](int px, int) { return px < 10; }), 10, 60, 40, 20), 0);
    const std::string out = w.Save(f, "again.pdf");
    const auto rows = ImageRows(out);
    ASSERT_EQ(rows.size(), 4u) << Shell("pdfimages -list '" + out + "'");
    ASSERT_GE(rows[0].size(), 11u);
    // Column 10 is the image's object number: one object drawn three times, another once.
    EXPECT_EQ(rows[1][10], rows[0][10]);
    EXPECT_EQ(rows[2][10], rows[0][10]);
    EXPECT_NE(rows[3][10], rows[0][10]);
}

TEST(WendleImage, ImageShrinkResamplesOnlyLargerBitmaps) {
    struct Case {
        int pixels;
        const char* width;
    } cases[] = {{1000, "566"}, {500, "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        Writer w;
        w.pdf.ImageShrink = 3;
        Figure f;
        Picture(f, MakeBitmap(c.pixels, 10, 24), 10, 10, 100, 10);
        const auto rows = ImageRows(w.Save(f, "shrink.pdf"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][3], c.width);
    }
}

TEST(WendleImage, TheTransparentColourBecomesASoftMask) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        Writer w;
        w.pdf.TransParent = on;
        Figure f;
        // Black pixels on white; white is the transparent colour.
        Picture(f, MakeBitmap(8, 8, 24, [](int x, int) { return x < 4; }), 10, 10, 20, 20, true, 0xFFFFFF);
        const std::string out = w.Save(f, "mask.pdf");
        const auto rows = ImageRows(out);
        ASSERT_EQ(rows.size(), on != 0 ? 2u : 1u);
        if (on != 0) {
            EXPECT_EQ(rows[1][2], "smask");
            EXPECT_EQ(rows[1][5], "gray");
            // The soft mask's pixels: the left half opaque, the right half clear.
            const std::string dir = w.folder.path() + "/img";
            fs::create_directories(dir);
            Shell("pdfimages -png '" + out + "' '" + dir + "/i' 2>/dev/null");
            const std::string pgm = Shell("pngtopnm '" + dir + "/i-001.png' 2>/dev/null | pnmnoraw 2>/dev/null");
            EXPECT_TRUE(Contains(pgm, "255 255 255 255 0 0 0 0")) << pgm.substr(0, 120);
        }
    }
}

TEST(WendleImage, ACentredPictureTurnedByNinetyDegreesIsCentredOnItsPosition) {
    Writer w;
    Figure f;
    CQoPicture pic;
    Place(pic, 100, 50, 40, 20);
    ASSERT_EQ(pic.Load(MakeBitmap(4, 2, 24), 1), 0);
    pic.GetInfo()->HAnchor = pic.GetInfo()->VAnchor = 1;
    pic.GetInfo()->Angle = 90;
    pic.GetInfo()->LayNo = 1;
    ASSERT_GT(pic.Write(f.Ctrl(), f.Dtb(), 0), 0);
    const std::string qdf = Qdf(w.Save(f, "turned.pdf"));
    // Turned by 90 degrees about the origin; the lower-left corner (110, 30) mm of the
    // page is (30, -110) in the turned frame, so that the picture covers 90..110 x 30..70.
    EXPECT_TRUE(Contains(qdf, "0 1 -1 0 0 0 cm")) << qdf;
    EXPECT_TRUE(Contains(qdf, "113.38583 0 0 56.69291 85.03937 -311.81104 cm")) << qdf;
}

TEST(WendleImage, TheDrawingFileIsAttached) {
    Writer w;
    Figure f;
    f.Line({0, 0}, {10, 10});
    const std::string drawing = w.folder.path() + "/drawing.qvx";
    std::ofstream(drawing) << "drawing bytes";
    f.fig.SetPathName(drawing.c_str());
    w.pdf.EmbedFigFile = 1;
    const std::string out = w.Save(f, "attached.pdf");
    const std::string list = Shell("pdfdetach -list '" + out + "' 2>/dev/null");
    EXPECT_TRUE(Contains(list, "1 embedded files")) << list;
    EXPECT_TRUE(Contains(list, "1: drawing.qvx")) << list;
    const std::string dir = w.folder.path() + "/out";
    fs::create_directories(dir);
    Shell("pdfdetach -saveall -o '" + dir + "' '" + out + "' 2>/dev/null");
    EXPECT_EQ(ReadAll(dir + "/drawing.qvx"), "drawing bytes");
    bool told = false;
    for (const std::string& line : w.sync.lines) told = told || Contains(line, "0:図面ファイル [" + drawing + "]");
    EXPECT_TRUE(told);
}

// With EmbedLinkFile the files the drawing links go with it: an SXF drawing's attribute
// file, named by its place beside the drawing and described by its kind.
TEST(WendleImage, TheFilesTheDrawingLinksAreAttachedWithIt) {
    for (const int linkedToo : {0, 1}) {
        SCOPED_TRACE(linkedToo);
        Writer w;
        Figure f;
        f.Line({0, 0}, {10, 10});
        const std::string drawing = w.folder.path() + "/plan.sfc";
        std::ofstream(drawing) << "drawing bytes";
        std::ofstream(w.folder.path() + "/plan.SAF") << "attribute bytes";
        f.fig.SetPathName(drawing.c_str());
        w.pdf.EmbedFigFile = 1;
        w.pdf.EmbedLinkFile = linkedToo;
        const std::string out = w.Save(f, "linked.pdf");
        const std::string list = Shell("pdfdetach -list '" + out + "' 2>/dev/null");
        EXPECT_TRUE(Contains(list, linkedToo ? "2 embedded files" : "1 embedded files")) << list;
        // pdfdetach lists the names in the order of the name tree.
        EXPECT_TRUE(Contains(list, ": plan.sfc\n")) << list;
        EXPECT_EQ(Contains(list, ": plan.SAF\n"), linkedToo == 1) << list;
        EXPECT_EQ(w.pdf.EmbedFailed, 0);
        if (!linkedToo) continue;
        const std::string dir = w.folder.path() + "/out";
        fs::create_directories(dir);
        Shell("pdfdetach -saveall -o '" + dir + "' '" + out + "' 2>/dev/null");
        EXPECT_EQ(ReadAll(dir + "/plan.SAF"), "attribute bytes");
        // Its kind describes it, and the log names it with its kind.
        EXPECT_TRUE(Contains(Qdf(out), "/Desc")) << "no description";
        bool told = false;
        for (const std::string& line : w.sync.lines)
            told = told || (Contains(line, "0:SXF属性") && Contains(line, w.folder.path() + "/plan.SAF"));
        EXPECT_TRUE(told);
    }
}

}  // namespace
