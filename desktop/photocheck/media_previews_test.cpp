/*
 * Loads sample photos, documents and videos into the preview graphic classes and checks the sizes,
 * colours and fallbacks they show. Samples are made in a temporary folder, mostly by command line
 * tools, then passed to LoadFromFile, drawn into a bitmap and probed at chosen pixels. The format
 * registry, the tool folders and PATH are shared by the process, so a test that redirects a tool
 * folder has it reset afterwards. Samples must be made before PATH is emptied, because the shell
 * finds the tools through it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "desktop/photocheck/graphic_fpx.h"
#include "desktop/photocheck/graphic_mp4.h"
#include "desktop/photocheck/graphic_pdf.h"
#include "desktop/photocheck/graphic_tiff.h"
#include "platform/files/test_folder.h"
#include "platform/imaging/flashpix_testing.h"
#include "platform/vcl/media/media_player.h"
#include "platform/win/process/own_process_testing.h"

namespace {

using platform::files::ScopedEnv;
using platform::files::TestFolder;

// Returns the status of std::system, 0 when the command succeeded. Both output streams are
// discarded, so a failing tool shows up as a nonzero status without its message. Callers quote
// paths to keep blanks within one argument.
int Shell(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str());
}

struct Rgb {
    int r, g, b;
};

// A pixel of a 24- or 32-bit bitmap.
Rgb PixelOf(vcl::TBitmap& bitmap, int x, int y) {
    // A row stores blue, green, red in that order, so the bytes are picked in reverse: at 24 bits,
    // x = 10 reads offsets 32, 31 and 30. Formats other than pf32bit are taken as 3 bytes per
    // pixel, and x and y must lie inside the bitmap.
    const BYTE* row = bitmap.ScanLine(y);
    const int step = bitmap.PixelFormat() == vcl::pf32bit ? 4 : 3;
    return {row[x * step + 2], row[x * step + 1], row[x * step]};
}

// The graphic drawn into a white bitmap of its own size.
std::unique_ptr<vcl::TBitmap> Drawn(vcl::TGraphic& graphic, int width, int height) {
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->SetSize(width, height);
    graphic.Draw(bitmap->Canvas(), RECT{0, 0, width, height});
    return bitmap;
}

// Reads a binary PPM (P6) with maxval 255.
bool ReadPpm(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> *width >> *height >> maxval;
    // Exactly one whitespace byte separates maxval from the pixels. Skipping more would swallow
    // leading pixel bytes whose values happen to be whitespace codes.
    in.get();
    if (magic != "P6" || maxval != 255) return false;
    rgb->resize(static_cast<std::size_t>(*width) * *height * 3);
    in.read(reinterpret_cast<char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
    // A file with too few pixel bytes leaves the stream in a failed state, so the result is false.
    return static_cast<bool>(in);
}

std::size_t FilesNamed(const std::string& folder, const std::string& prefix, const std::string& ext) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // With position 0, rfind can match at the start alone, which makes this a prefix test. The
        // extension includes its dot and is compared with case, so ".jpg" does not count a ".JPG".
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ext) ++n;
    }
    return n;
}

TEST(FlashPixPreview, RegistersItsExtensionAndLoadsAnyOtherKindEmpty) {
    TGraphicFPX::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("photo.FPX"), &TGraphicFPX::ClassInfo);
    EXPECT_EQ(GraphicInfo().DescriptionOf("photo.fpx"), "FlashPix ファイル");
    EXPECT_TRUE(GraphicInfo().RasterOf("photo.fpx"));

    TestFolder folder("fpx");
    const std::string file = folder.path() + "/photo.fpx";
    // The jpeg: prefix makes convert write JPEG data under the fpx name, so the load below has to
    // judge the contents, not the extension.
    ASSERT_EQ(Shell("convert -size 32x24 xc:red 'jpeg:" + file + "'"), 0);
    TGraphicFPX graphic;
    graphic.LoadFromFile(file);
    EXPECT_TRUE(graphic.GetEmpty());
    EXPECT_EQ(graphic.GetWidth(), 0);
}

// A FlashPix photo (JPEG tiles at three resolutions) previews at its largest size and
// draws its colours; a damaged one is empty, as an undecodable photo is.
TEST(FlashPixPreview, APhotoPreviewsAndADamagedOneIsEmpty) {
    TestFolder folder("fpx");
    platform::imaging::testing::FlashPixSpec spec;
    spec.width = 300;
    spec.height = 200;
    spec.resolutions = 3;
    spec.compression = platform::imaging::kFlashPixJpeg;
    spec.sharedTables = true;
    spec.pixel = [](int x, int, std::uint8_t* c) {
        c[0] = x < 150 ? 220 : 20, c[1] = 40, c[2] = x < 150 ? 30 : 210;  // red left, blue right
    };
    const std::string file = folder.path() + "/photo.fpx";
    ASSERT_TRUE(platform::imaging::testing::WriteFlashPix(file, spec));
    TGraphicFPX graphic;
    graphic.LoadFromFile(file);
    ASSERT_FALSE(graphic.GetEmpty());
    EXPECT_EQ(graphic.GetWidth(), 300);
    EXPECT_EQ(graphic.GetHeight(), 200);
    EXPECT_EQ(graphic.ImageCount(), 3);
    // Drawn at half size, the colour change at x = 150 moves to x = 75. The samples at 30 and 120
    // stand for photo columns 60 and 240, well away from that edge, and the limits leave room for
    // JPEG loss.
    const auto bitmap = Drawn(graphic, 150, 100);
    const Rgb left = PixelOf(*bitmap, 30, 50), right = PixelOf(*bitmap, 120, 50);
    EXPECT_GT(left.r, 180);
    EXPECT_LT(left.b, 80);
    EXPECT_GT(right.b, 170);
    EXPECT_LT(right.r, 70);

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string damaged = folder.path() + "/damaged.fpx";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    TGraphicFPX broken;
    broken.LoadFromFile(damaged);
    EXPECT_TRUE(broken.GetEmpty());
    EXPECT_EQ(broken.GetWidth(), 0);
}

class PdfPreview : public ::testing::Test {
protected:
    // A 200 x 100 point page with a red and a blue box, written by ghostscript.
    std::string MakePdf() {
        const std::string ps = folder.path() + "/page.ps", pdf = folder.path() + "/page.pdf";
        // PostScript measures from the lower left corner: the red box covers x 20 to 100 and y 20
        // to 80, the blue one x 120 to 180 and y 10 to 90.
        std::ofstream(ps) << "%!PS\n<< /PageSize [200 100] >> setpagedevice\n"
                             "1 0 0 setrgbcolor 20 20 80 60 rectfill\n"
                             "0 0 1 setrgbcolor 120 10 60 80 rectfill\nshowpage\n";
        EXPECT_EQ(Shell("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile='" + pdf + "' '" +
                      ps + "'"),
                  0);
        return pdf;
    }
    TestFolder folder{"pdf"};
};

TEST_F(PdfPreview, FirstPageEqualsTheReferenceRendering) {
    const std::string pdf = MakePdf();
    // The 400 x 400 box is a limit. The 200 x 100 page keeps its proportions, so it is scaled by 2
    // and the bitmap is 400 x 200.
    std::unique_ptr<vcl::TBitmap> page = PdfThumbnail(pdf, 400, 400);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Width(), 400);
    ASSERT_EQ(page->Height(), 200);

    // No extension here, because pdftoppm appends .ppm itself; -singlefile keeps a page number out
    // of the name.
    const std::string ppm = folder.path() + "/reference";
    ASSERT_EQ(Shell("pdftoppm -f 1 -l 1 -scale-to-x 400 -scale-to-y 200 -singlefile '" + pdf +
                  "' '" + ppm + "'"),
              0);
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(ReadPpm(ppm + ".ppm", &w, &h, &rgb));
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 200);
    // The sum is divided by 400 * 200 * 3 = 240000 channel values, so a limit of 2.0 allows a
    // total below 480000. An average can hide a small misplaced area, which the single pixels
    // below guard against.
    long long difference = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = PixelOf(*page, x, y);
            const unsigned char* q = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            difference += std::abs(p.r - q[0]) + std::abs(p.g - q[1]) + std::abs(p.b - q[2]);
        }
    // Edges may round apart; the boxes and the paper must agree.
    EXPECT_LT(static_cast<double>(difference) / (w * h * 3), 2.0);
    // At twice the page size the red box covers x 40 to 200 and the blue one x 240 to 360, so 120
    // and 300 are their centres, and y = 100 is the middle of the page. The point 10, 10 lies
    // outside both.
    const Rgb red = PixelOf(*page, 120, 100), blue = PixelOf(*page, 300, 100),
              paper = PixelOf(*page, 10, 10);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 50);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 50);
    EXPECT_GT(paper.g, 240);
}

TEST_F(PdfPreview, SizeIsThePageWithin1280AndAFailureFallsBack) {
    platform::win::process::testing::InOwnProcess([this] {
        TGraphicPDF::RegisterFormats();
        EXPECT_EQ(GraphicInfo().GraphicClassOf("a.PDF"), &TGraphicPDF::ClassInfo);
        EXPECT_EQ(GraphicInfo().DescriptionOf("a.pdf"), "PDF ファイル");

        TGraphicPDF graphic;
        graphic.LoadFromFile(MakePdf());
        // The longer side is brought to 1280: 200 x 6.4 = 1280 and 100 x 6.4 = 640.
        EXPECT_EQ(graphic.GetWidth(), 1280);
        EXPECT_EQ(graphic.GetHeight(), 640);
        EXPECT_FALSE(graphic.GetEmpty());

        const std::string broken = folder.path() + "/broken.pdf";
        std::ofstream(broken) << "%PDF-1.4\nnot a document";
        TGraphicPDF failing;
        failing.LoadFromFile(broken);
        // A document that does not open still reports the full 1280 square, unlike a damaged
        // FlashPix photo, whose width is 0.
        EXPECT_EQ(failing.GetWidth(), 1280);
        EXPECT_EQ(failing.GetHeight(), 1280);
        // Drawn as the four-line picture, maroon on white.
        std::unique_ptr<vcl::TBitmap> drawn = Drawn(failing, 85, 85);
        std::unique_ptr<vcl::TBitmap> expected = TGraphicPDF::MakeCannotOpenPicture();
        // The maroon count shows that the lettering is there; equality alone would also hold for
        // two blank pictures.
        int maroon = 0, different = 0;
        for (int y = 0; y < 85; ++y)
            for (int x = 0; x < 85; ++x) {
                const Rgb p = PixelOf(*drawn, x, y), q = PixelOf(*expected, x, y);
                if (p.r == 128 && p.g == 0 && p.b == 0) ++maroon;
                if (p.r != q.r || p.g != q.g || p.b != q.b) ++different;
            }
        EXPECT_GT(maroon, 40);
        EXPECT_EQ(different, 0);
    });
}

class TiffPreview : public ::testing::Test {
protected:
    // Two pages made by tiffcp: a red 64 x 48 one, then a blue 20 x 10 one.
    std::string MakeTwoPages(const std::string& name) {
        // The pages differ in size as well as colour, so the width alone tells which page was
        // loaded.
        const std::string red = folder.path() + "/red.tif", blue = folder.path() + "/blue.tif",
                          both = folder.path() + "/" + name;
        EXPECT_EQ(Shell("convert -size 64x48 xc:red -depth 8 -compress none '" + red + "'"), 0);
        EXPECT_EQ(Shell("convert -size 20x10 xc:blue -depth 8 -compress none '" + blue + "'"), 0);
        EXPECT_EQ(Shell("tiffcp '" + red + "' '" + blue + "' '" + both + "'"), 0);
        return both;
    }
    TestFolder folder{"tiff"};
};

TEST_F(TiffPreview, ShowsPageZeroThroughTheConverterAndLeavesNoCopy) {
    const std::string file = MakeTwoPages("two pages.tif");
    const std::string temp = GetTempDir();
    // The shared temporary folder may already hold such files, so the counts before and after are
    // compared instead of expecting 0.
    const std::size_t before = FilesNamed(temp, "Fen", ".jpg");
    GraphicTIFF::TGraphicTIFF graphic;
    graphic.LoadFromFile(file);
    // The JPEG is present when the converter did the work; in the test without a converter Jpeg()
    // is null.
    ASSERT_NE(graphic.Jpeg(), nullptr);
    EXPECT_EQ(graphic.GetWidth(), 64);
    EXPECT_EQ(graphic.GetHeight(), 48);
    // The bitmap from Drawn lives until the end of this statement, which is long enough because
    // PixelOf returns the colour by value.
    const Rgb p = PixelOf(*Drawn(graphic, 64, 48), 32, 24);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.b, 60);
    EXPECT_EQ(FilesNamed(temp, "Fen", ".jpg"), before);

    // A path with blanks is one argument, the page inside its quotes.
    EXPECT_EQ(BuildCommandLine(GraphicTIFF::ConvertArguments("magick", "/a b/c.tif", "/t/x.jpg")),
              "\"magick\" \"/a b/c.tif[0]\" \"/t/x.jpg\"");
}

TEST_F(TiffPreview, WithoutTheConverterTheImagingKitReadsTheFile) {
    const std::string file = MakeTwoPages("pages.tif");
    // This folder holds no converter and PATH is emptied next, so neither place can supply one.
    // The sample is made first because convert and tiffcp are found through PATH.
    SetConverterFolder(folder.path() + "/");
    ScopedEnv path("PATH", "");
    GraphicTIFF::TGraphicTIFF graphic;
    graphic.LoadFromFile(file);
    // The converter folder is shared by the process and would otherwise stay redirected for later
    // tests.
    SetConverterFolder("");
    EXPECT_EQ(graphic.Jpeg(), nullptr);
    // The imaging kit sees both pages, while the size is that of the first, red one.
    EXPECT_EQ(graphic.ImageCount(), 2);
    EXPECT_EQ(graphic.GetWidth(), 64);
    EXPECT_EQ(graphic.GetHeight(), 48);
}

class VideoPreview : public ::testing::Test {
protected:
    std::string MakeVideo() {
        const std::string mp4 = folder.path() + "/clip.mp4";
        EXPECT_EQ(Shell("ffmpeg -y -f lavfi -i testsrc=size=160x120:rate=10 -t 1 -pix_fmt yuv420p '" +
                      mp4 + "'"),
                  0);
        return mp4;
    }
    // A video tool that counts its runs and hands over to the real one.
    void CountingTool() {
        // MakeVideo calls ffmpeg by its plain name and is not counted; the count covers runs that
        // go through the tool folder.
        const std::string tool = folder.path() + "/tools/ffmpeg";
        std::filesystem::create_directories(folder.path() + "/tools");
        // exec replaces the shell, so the caller gets the real tool's output and exit status, and
        // "$@" passes arguments with blanks unbroken.
        std::ofstream(tool) << "#!/bin/sh\necho run >> '" << folder.path()
                            << "/runs'\nexec /usr/bin/ffmpeg \"$@\"\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        SetVideoToolFolder(folder.path() + "/tools/");
    }
    int Runs() {
        std::ifstream in(folder.path() + "/runs");
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    // Runs even when an ASSERT ends a test early, so the next test does not inherit the tool
    // folder.
    void TearDown() override { SetVideoToolFolder(""); }
    TestFolder folder{"mp4"};
};

TEST_F(VideoPreview, FirstFrameOnceForTheSamePath) {
    const std::string mp4 = MakeVideo();
    CountingTool();
    TGraphicMP4 graphic;
    graphic.LoadFromFile(mp4);
    graphic.LoadFromFile(mp4);
    EXPECT_EQ(Runs(), 1);
    ASSERT_NE(graphic.FrameImage(), nullptr);
    EXPECT_EQ(graphic.GetWidth(), 160);
    EXPECT_EQ(graphic.GetHeight(), 120);
    // testsrc's first frame is not a blank picture.
    std::unique_ptr<vcl::TBitmap> frame = Drawn(graphic, 160, 120);
    // Every fourth pixel of row 30 gives 160 / 4 = 40 samples, so fewer than 40 white ones means
    // at least one is not white.
    int white = 0;
    for (int x = 0; x < 160; x += 4) {
        const Rgb p = PixelOf(*frame, x, 30);
        if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
    EXPECT_LT(white, 40);

    TGraphicMP4 copy;
    // Assigning another video takes over its path and fetches the frame again, hence the second
    // run. Assigning a graphic of another kind leaves the copy empty.
    copy.Assign(&graphic);
    EXPECT_EQ(copy.FileName(), mp4);
    EXPECT_EQ(Runs(), 2);
    vcl::TBitmap other;
    copy.Assign(&other);
    EXPECT_TRUE(copy.GetEmpty());
    EXPECT_EQ(copy.GetWidth(), 0);
}

TEST_F(VideoPreview, WithoutTheToolThereIsNoFrameButThePlayerStillShows) {
    const std::string mp4 = MakeVideo();
    SetVideoToolFolder(folder.path() + "/");
    ScopedEnv path("PATH", "");
    TGraphicMP4 graphic;
    graphic.LoadFromFile(mp4);
    EXPECT_FALSE(graphic.GetEmpty());
    EXPECT_EQ(graphic.FrameImage(), nullptr);
    EXPECT_EQ(graphic.GetWidth(), 0);
    EXPECT_EQ(graphic.GetHeight(), 0);
    // Drawn as the base draws: white.
    const Rgb p = PixelOf(*Drawn(graphic, 8, 8), 4, 4);
    EXPECT_EQ(p.r + p.g + p.b, 3 * 255);

    EXPECT_TRUE(graphic.ShowsInWindow());
    EXPECT_TRUE(graphic.ShowsInWindowControl());
    QWidget parent;
    parent.resize(400, 300);
    // RECT holds edges while QRect holds a position and a size: 10, 20, 210, 170 becomes 200 wide
    // and 150 high.
    graphic.ShowInWindow(&parent, RECT{10, 20, 210, 170});
    platform::vcl::TMediaPlayer* control = graphic.PlayerControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &parent);
    EXPECT_EQ(control->geometry(), QRect(10, 20, 200, 150));
    // Asks isHidden because the parent is never shown, and a child of an unshown window does not
    // count as visible.
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->URL(), mp4);
    graphic.SetWindowBounds(RECT{0, 0, 100, 50});
    EXPECT_EQ(control->geometry(), QRect(0, 0, 100, 50));
    // Showing it again in the same parent must move the existing control, not create a second one.
    graphic.ShowInWindow(&parent, RECT{5, 5, 105, 55});
    EXPECT_EQ(graphic.PlayerControl(), control);
}

// The share of the picture's pixels that are not black.
double Lit(QWidget* video) {
    // A pixel is lit when its strongest channel exceeds 60, so near-black shades do not count. An
    // empty grab gives 0 instead of a division by zero.
    const QImage image = video->grab().toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::max({qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y))}) > 60) ++lit;
    return image.isNull() ? 0 : static_cast<double>(lit) / (image.width() * image.height());
}

// The player comes with its controls under the picture and waits for the user: a click on
// play plays the video (state, position bar and picture move), pause holds it, stop goes
// back to the start. A click on the picture and each change of the play state put the
// control back where it was last placed.
TEST_F(VideoPreview, ThePlayerShowsItsControlsAndAClickOnPlayPlays) {
    using platform::vcl::TPlayState;
    const std::string mp4 = MakeVideo();
    TGraphicMP4 graphic;
    graphic.LoadFromFile(mp4);
    QWidget parent;
    parent.resize(400, 300);
    // The parent must be shown, or isVisible below would be false for the controls.
    parent.show();
    graphic.ShowInWindow(&parent, RECT{10, 20, 330, 260});
    platform::vcl::TMediaPlayer* player = graphic.PlayerControl();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->uiMode(), "full");
    EXPECT_FALSE(player->enableContextMenu());
    EXPECT_FALSE(player->fullScreen());
    EXPECT_TRUE(player->stretchToFit());
    EXPECT_FALSE(player->settings().autoStart);

    // The parts are found by object name, so renaming one in the player yields null here, and the
    // assertion stops the test before it is used.
    auto* video = player->findChild<QWidget*>("video");
    auto* play = player->findChild<QToolButton*>("play");
    auto* stop = player->findChild<QToolButton*>("stop");
    auto* position = player->findChild<QSlider*>("position");
    auto* volume = player->findChild<QSlider*>("volume");
    ASSERT_TRUE(video && play && stop && position && volume);
    for (QWidget* w : {video, static_cast<QWidget*>(play), static_cast<QWidget*>(stop),
                       static_cast<QWidget*>(position), static_cast<QWidget*>(volume)}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // A child's position is relative to its own parent, which need not be the player, so it is
        // mapped into player coordinates first.
        const QRect inPlayer(w->mapTo(player, QPoint(0, 0)), w->size());
        EXPECT_TRUE(player->rect().contains(inPlayer)) << w->objectName().toStdString();
        if (w != video) {
            EXPECT_GE(inPlayer.top(), video->geometry().bottom()) << w->objectName().toStdString();
        }
    }
    EXPECT_GT(video->height(), player->height() / 2);

    // Loaded (the bar has the video's length of a second) and still stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return position->maximum() >= 900; }, 5000));
    // Gives an unwanted automatic start time to show; checked at once, the state could still be
    // Stopped.
    QTest::qWait(200);
    EXPECT_EQ(player->playState(), TPlayState::Stopped);
    EXPECT_EQ(position->value(), 0);

    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->playState() == TPlayState::Playing; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return position->value() >= 200; }, 3000)) << position->value();
    // testsrc's bars fill the picture, stretched to the area's height.
    EXPECT_GT(Lit(video), 0.6);

    // While the video plays, the same button pauses it. The pause must be reached before the
    // position is noted, so the next line is an ASSERT.
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->playState() == TPlayState::Paused; }, 3000));
    const int held = position->value();
    // The bar counts milliseconds, so playback would move it by about 300 in this time.
    QTest::qWait(300);
    EXPECT_EQ(position->value(), held);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->playState() == TPlayState::Stopped; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return position->value() == 0; }, 3000)) << position->value();

    // The area last given to ShowInWindow: 330 - 10 = 320 wide and 260 - 20 = 240 high.
    const QRect placed(10, 20, 320, 240);
    player->setGeometry(0, 0, 60, 60);
    // The press is delivered directly, so the geometry can be checked at once. The reset after
    // play() comes with the state change and has to be awaited.
    QTest::mousePress(video, Qt::LeftButton);
    EXPECT_EQ(player->geometry(), placed);
    player->setGeometry(0, 0, 60, 60);
    player->play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->geometry() == placed; }, 3000));
    player->stop();
}

}  // namespace

TEST(MediaPreviewRegistry, TheCheckersKindsTakeTheirExtensions) {
    platform::win::process::testing::InOwnProcess([] {
        // Lookups ignore the case of the extension, and the tif and tiff spellings lead to the
        // same class.
        GraphicTIFF::TGraphicTIFF::RegisterFormats();
        TGraphicMP4::RegisterFormats();
        EXPECT_EQ(GraphicInfo().GraphicClassOf("a.tif"), &GraphicTIFF::TGraphicTIFF::ClassInfo);
        EXPECT_EQ(GraphicInfo().GraphicClassOf("a.TIFF"), &GraphicTIFF::TGraphicTIFF::ClassInfo);
        EXPECT_EQ(GraphicInfo().DescriptionOf("a.tiff"), "TIFF ファイル");
        EXPECT_EQ(GraphicInfo().GraphicClassOf("a.mp4"), &TGraphicMP4::ClassInfo);
        EXPECT_EQ(GraphicInfo().DescriptionOf("a.mp4"), "MP4 ファイル");
    });
}
