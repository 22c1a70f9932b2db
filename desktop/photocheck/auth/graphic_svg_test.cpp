/*
 * Runs TGraphicSVG on a generated board, with the library unloaded in one test and with the real
 * library in the others. SetUp writes a new board for each test, while the binding is shared by
 * the whole process, so a test calls Bind or FreeLorrowLibrary to be sure of its state. PixelAt is
 * the probe for rendering: it draws the graphic, which triggers a due render, and returns one
 * colour to compare.
 */
#include "desktop/photocheck/auth/graphic_svg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/photoauth/cressel/test_photos.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/files/test_folder.h"

namespace {

using namespace cressel::testing;

class SvgGraphic : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = ReadBytes(MakeDatedJpeg(folder_.path(), "o", {}));
        PhotoOptions b;
        b.seed = 9;
        b.width = 24;
        b.height = 18;
        board_ = folder_.path() + "/board.svg";
        WriteBytes(board_, Board(original_, ReadBytes(MakeDatedJpeg(folder_.path(), "b", b)), ""));
    }
    static void Bind() {
        SetToolFolder(VT_LORROW_FOLDER);
        // A failed assertion returns from Bind alone; the calling test still goes on.
        ASSERT_TRUE(LoadLorrowLibrary());
    }
    // The colour at (x, y) of the graphic drawn on a bitmap of its size.
    static COLORREF PixelAt(TGraphicSVG& graphic, int x, int y) {
        vcl::TBitmap bitmap;
        bitmap.SetSize(64, 48);
        graphic.Draw(bitmap.Canvas(), RECT{0, 0, 64, 48});
        // A pixel takes three bytes, stored blue, green, red, hence the reversed order in RGB
        // below.
        const BYTE* p = bitmap.ScanLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }
    platform::files::TestFolder folder_{"svggraphic"};
    std::string original_, board_;
};

TEST_F(SvgGraphic, WithoutTheLibraryEverythingAnswersEmpty) {
    // An earlier test in the same process may have left the library loaded.
    FreeLorrowLibrary();
    EXPECT_EQ(TGraphicSVG::ExportSize(board_, 1), 0);
    EXPECT_FALSE(TGraphicSVG::SameBoardImage(board_, board_, 1));
    // Starting values other than 0 and empty show that a failure clears both outputs.
    std::int32_t size = 5;
    std::string digest = "x";
    EXPECT_FALSE(TGraphicSVG::BoardImageDigest(board_, 1, size, digest));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(digest, "");
    TGraphicSVG graphic;
    graphic.LoadFromFile(board_);
    EXPECT_FALSE(graphic.Rendered());
    EXPECT_EQ(PixelAt(graphic, 5, 5), RGB(255, 255, 255));
    EXPECT_FALSE(graphic.ConvertToPicture(board_, folder_.path() + "/x.jpg", false, true));
}

TEST_F(SvgGraphic, SizesRendersAndHidesLayers) {
    Bind();
    TGraphicSVG::RegisterGraphicClass();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("PHOTO.SVG"), &TGraphicSVG::ClassInfo);
    TGraphicSVG graphic;
    graphic.LoadFromFile(board_);
    EXPECT_EQ(graphic.Width(), 64);
    EXPECT_EQ(graphic.Height(), 48);
    EXPECT_EQ(SvgPictureWidth(graphic), 64);
    // The size is known without a render; the drawing in PixelAt below brings the render about.
    EXPECT_FALSE(graphic.Rendered());
    COLORREF blackboard = PixelAt(graphic, 50, 40);
    ASSERT_TRUE(graphic.Rendered());
    // The same name in other letters keeps the picture.
    std::string upper = board_.substr(0, board_.size() - 9) + "BOARD.SVG";
    std::filesystem::copy_file(board_, upper);
    graphic.LoadFromFile(board_);
    EXPECT_TRUE(graphic.Rendered());
    // Without the blackboard layer the original photo shows there.
    graphic.SetLayerVisible(2, false);
    EXPECT_NE(PixelAt(graphic, 50, 40), blackboard);
    graphic.SetLayerVisible(2, true);
    EXPECT_EQ(PixelAt(graphic, 50, 40), blackboard);
    // Extraction writes the original photo unchanged, whatever the layers.
    graphic.SetLayerVisible(0, false);
    std::string out = folder_.path() + "/photo.jpg";
    ASSERT_TRUE(graphic.ConvertToPicture(board_, out, false, true));
    EXPECT_EQ(ReadBytes(out), original_);
    // The output file still exists from the extraction, so the false comes from the missing source
    // board.
    EXPECT_FALSE(graphic.ConvertToPicture(folder_.path() + "/none.svg", out, false, false));
}

TEST_F(SvgGraphic, MissingConverterShowsTheEmptyPictureAndRetries) {
    Bind();
    std::string empty = folder_.path() + "/empty/";
    std::filesystem::create_directories(empty);
    SetConverterFolder(empty);
    // FindConverter also looks on the search path, so PATH has to lead to the empty folder too.
    platform::files::ScopedEnv path("PATH", empty.c_str());
    TGraphicSVG graphic;
    graphic.LoadFromFile(board_);
    EXPECT_EQ(PixelAt(graphic, 5, 5), RGB(255, 255, 255));
    EXPECT_FALSE(graphic.Rendered());
    // FRenderNeeded is still set, so this drawing goes through Render again and must end the same
    // way.
    EXPECT_EQ(PixelAt(graphic, 5, 5), RGB(255, 255, 255));
    // The converter folder outlives the test; setting it back keeps later tests off the empty
    // folder.
    SetConverterFolder("");
}

TEST_F(SvgGraphic, BoardWhosePhotoCannotBeSizedIsRenderedAtOnce) {
    Bind();
    std::string text = ReadBytes(board_);
    // The searched text has seven characters, so the position is that of the photo's first Base64
    // character; the photo runs to the closing quote.
    std::size_t at = text.find("base64,") + 7;
    // Not a JPEG: a one-pixel GIF under the JPEG prefix.
    text.replace(at, text.find('"', at) - at, "R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    WriteBytes(board_, text);
    TGraphicSVG graphic;
    graphic.LoadFromFile(board_);
    EXPECT_EQ(graphic.PhotoWidth(), 0);
    EXPECT_TRUE(graphic.Rendered());
    EXPECT_EQ(SvgPictureWidth(graphic), graphic.Width());
}

}  // namespace
