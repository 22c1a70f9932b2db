// The program's drawing preview of the sample plan, through the drawing library beside
// the test program ("ZuCvCad/"), offscreen, against its golden image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/cad_pct_confirm.h"
#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/golden_testing.h"

namespace {

// The preview form, shown at 560 x 400, drawing through the library; null when the
// library does not load.
std::unique_ptr<TfrmFilePreview> ShownPreview() {
    if (LoadGraphicCadLibrary(GetExeDir() + "ZuCvCad/") == 0) return nullptr;
    InstallFilePreview();
    SetFilePreviewPaneMaker(nullptr);
    auto preview = std::make_unique<TfrmFilePreview>(nullptr);
    preview->resize(560, 400);
    preview->show();
    preview->IconFolder = false;
    QApplication::processEvents();
    return preview;
}

TEST(SampleDrawingPreview, ThePlanShowsAsItsGoldenImage) {
    auto preview = ShownPreview();
    ASSERT_TRUE(preview);
    for (const char* name : {"001C0PLZ.P21", "002C0PLZ.SFC"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(VT_SAMPLES_DIR) + "/deliverable/DRAWINGF/" + name;
        preview->PreviewFile(file);
        QApplication::processEvents();
        ASSERT_TRUE(preview->CADPctConfirm->isVisible());
        EXPECT_EQ(preview->CADPctConfirm->PropertyTexts()[1], "種類 : CAD 図面ファイル");
        // Both forms of the plan show the same picture.
        platform::vcl::testing::ExpectLooksLike(*preview, std::string(VT_APP_SAMPLES_TESTDATA) +
                                                              "/preview_plan.png");
    }
}

// A drawing in the two forms another CAD writes through the SXF output library (Japanese
// texts, lines, a part drawing placed at a tenth of its size, a dimension without
// projection lines, and in the second pair a dimension with both, trimmed lines as the
// library stores them; in the third texts in every row and column, a rotated text, a
// dimension value, labels with and without text, a hatch of three patterns over a composite
// curve and an arc of each direction, the texts placed as the library places them;
// make_drawing_pair.py): the P21 shows the very picture of its SFC twin, and that picture,
// the SFC's, is the drawing's.
TEST(SampleDrawingPreview, TheP21OfADrawingShowsAsItsSfc) {
    auto preview = ShownPreview();
    ASSERT_TRUE(preview);
    for (const std::string pair : {"drawing_pair", "drawing_pair_projected", "drawing_pair_texts"}) {
        SCOPED_TRACE(pair);
        std::vector<QImage> shots;
        for (const char* form : {".p21", ".sfc"}) {
            preview->PreviewFile(std::string(VT_APP_SAMPLES_TESTDATA) + "/" + pair + form);
            QApplication::processEvents();
            ASSERT_TRUE(preview->CADPctConfirm->isVisible()) << form;
            shots.push_back(preview->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
        platform::vcl::testing::ExpectLooksLike(*preview, std::string(VT_APP_SAMPLES_TESTDATA) + "/preview_" +
                                                              pair + ".png");
        ASSERT_EQ(shots[0].size(), shots[1].size());
        int differing = 0;
        for (int y = 0; y < shots[0].height(); ++y)
            for (int x = 0; x < shots[0].width(); ++x)
                if (shots[0].pixel(x, y) != shots[1].pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// A drawing that reads with faults still shows what reads, and the note above it says how
// much it leaves out; a whole drawing shows none, a file that does not read says so.
TEST(SampleDrawingPreview, ADrawingReadWithFaultsSaysSoAboveItsPreview) {
    auto preview = ShownPreview();
    ASSERT_TRUE(preview);
    const std::string whole = std::string(VT_APP_SAMPLES_TESTDATA) + "/drawing_pair.p21";
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One text without the mark of its base point does not read.
    const std::size_t mark = bytes.find("'$$SXF_baseline left'");
    ASSERT_NE(mark, std::string::npos);
    bytes.replace(mark, 21, "'baseline left'");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/read_faults";
    std::filesystem::create_directories(folder);
    const std::string faulty = folder + "/D0PR002Z.P21", broken = folder + "/D0PR003Z.P21";
    std::ofstream(faulty, std::ios::binary) << bytes;
    std::ofstream(broken, std::ios::binary) << "ISO-10303-21;\nHEADER;\n";
    struct Case {
        std::string file;
        const char* note;  // empty: none shown
    } cases[] = {
        {whole, ""},
        {faulty, "この図面には読み込めない要素が 1 個あります。プレビューには読み込めた要素だけを表示しています。"},
        {broken, "図面ファイルを読み込めませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        preview->PreviewFile(c.file);
        QApplication::processEvents();
        EXPECT_TRUE(preview->CADPctConfirm->isVisible());
        EXPECT_EQ(preview->lblReadFaults->isVisible(), *c.note != 0);
        if (*c.note) { EXPECT_EQ(platform::qt::FromQString(preview->lblReadFaults->text()), c.note); }
    }
    // The note goes with the drawing: a file that is not one shows none.
    preview->PreviewFile(std::string(VT_SAMPLES_DIR) + "/deliverable/DRAWINGF/DRAW04.DTD");
    QApplication::processEvents();
    EXPECT_FALSE(preview->lblReadFaults->isVisible());
    std::filesystem::remove_all(folder);
}

}  // namespace
