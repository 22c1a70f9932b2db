/*
 * Drives the real form with fixture files and checks which area is visible, which file counts as
 * current and what becomes of the temporary copies. The fixture makes a fresh form for each of its
 * tests, after the drawing library has been loaded and the formats registered. The remaining tests
 * need no form of their own: they check the text functions on plain values, and the pane as a host
 * window gets it. The maker of panes is shared by the whole process, so the tests that install it
 * set it back to null.
 */
#include "desktop/inspector/app/file_preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <memory>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/cad_pct_confirm.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "desktop/inspector/app/pdf_view.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/golden_testing.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& Name) {
    return std::string(VT_TESTDATA_DIR) + "/preview/" + Name;
}

// Converts back to the encoding of the string literals here, so both sides of a comparison hold
// the same bytes.
std::string Text(const QLabel* Label) {
    return platform::qt::FromQString(Label->text());
}

class FilePreview : public ::testing::Test {
protected:
    void SetUp() override {
        // The stand-in: the real library opens no DXF drawing here.
        ASSERT_NE(LoadGraphicCadLibrary(GetExeDir() + "standins/yarrow/"), 0);
        InstallFilePreview();  // the drawing kinds join the picture registry
        // Takes back only the pane maker; the registered formats stay, and they are what these
        // tests need, as they make the form directly.
        SetFilePreviewPaneMaker(nullptr);
        // No owner: the pointer alone owns the form, so resetting it runs the destructor at a
        // chosen moment.
        preview = std::make_unique<TfrmFilePreview>(nullptr);
        preview->resize(400, 300);
        // isVisible() is true for a child only while its window is shown, so the visibility checks
        // depend on this.
        preview->show();
        // The form starts with IconFolder set, which would replace each preview by the ICON text.
        preview->IconFolder = false;
        QApplication::processEvents();
    }
    std::unique_ptr<TfrmFilePreview> preview;
};

TEST_F(FilePreview, PicturesGoToTheConfirmViewAndTheSameFileIsNotReadAgain) {
    for (const char* name : {"photo.jpg", "scan.tif", "image.png", "small.bmp", "drawing.dxf"}) {
        preview->PreviewFile(Fixture(name));
        EXPECT_TRUE(preview->CADPctConfirm->isVisible()) << name;
        EXPECT_FALSE(preview->pnlFilePrev->isVisible()) << name;
        EXPECT_EQ(preview->CADPctConfirm->FileName(), Fixture(name));
    }
    // The registered kinds describe the files.
    preview->PreviewFile(Fixture("scan.tif"));
    EXPECT_EQ(preview->CADPctConfirm->PropertyTexts()[1], "種類 : TIFF ファイル");
    EXPECT_EQ(preview->CADPctConfirm->PropertyTexts()[2], "ｻｲｽﾞ : 240 * 160 dot");
    platform::vcl::testing::ExpectLooksLike(*preview, Fixture("golden/preview_scan.tif.png"));
    preview->PreviewFile(Fixture("drawing.dxf"));
    EXPECT_EQ(preview->CADPctConfirm->PropertyTexts()[1], "種類 : CAD 図面ファイル");
    // The zoom serves as a mark: the second call returns at the equal file name, before it reaches
    // ReloadFile, and leaves the zoom alone.
    preview->CADPctConfirm->SetZoom(2);
    preview->PreviewFile(Fixture("drawing.dxf"));
    EXPECT_EQ(preview->CADPctConfirm->Zoom(), 2);  // nothing read again
    // Pictures are read from their own place; only the browser branch makes copies.
    EXPECT_TRUE(preview->TemporaryCopies().empty());
}

TEST_F(FilePreview, APdfShowsFromATemporaryCopyThatGoesWithTheForm) {
    preview->PreviewFile(Fixture("doc.pdf"));
    EXPECT_TRUE(preview->pnlFilePrev->isVisible());
    EXPECT_FALSE(preview->CADPctConfirm->isVisible());
    EXPECT_EQ(preview->WebBrowser->currentWidget(), preview->PdfView);
    EXPECT_EQ(preview->PdfView->PageCount(), 1);
    ASSERT_EQ(preview->TemporaryCopies().size(), 1u);
    // Taken by value, because the list goes with the form when it is reset below.
    const std::string copy = preview->TemporaryCopies()[0];
    EXPECT_EQ(preview->PdfView->FileName(), copy);
    // The copy must keep the extension, since Navigate chooses the PDF view by the name of the
    // copy.
    EXPECT_EQ(fs::path(copy).extension(), ".pdf");
    ASSERT_TRUE(fs::exists(copy));
    // Makes the destructor take its read-only branch before the delete.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::remove);  // read-only
    preview.reset();
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(FilePreview, AnXmlFileShowsThroughItsStyleSheetFromItsOwnPlace) {
    const std::string xml =
        std::string(VT_SOURCE_DIR) + "/../../../platform/xml/testdata/xslt/index.xml";
    preview->PreviewFile(xml);
    EXPECT_TRUE(preview->TemporaryCopies().empty());
    EXPECT_EQ(preview->WebBrowser->currentWidget(), preview->TextView);
    EXPECT_TRUE(preview->TextView->toPlainText().contains(platform::qt::ToQString("工事表示")));
    // The list tag proves that the page was transformed: XML shown as source would have its markup
    // escaped and contain no such tag.
    EXPECT_TRUE(preview->TextView->toHtml().contains(QStringLiteral("<li")));
}

TEST_F(FilePreview, HtmlAndTextFilesShowInTheBrowserPanel) {
    const std::string folder = std::string(VT_BINARY_DIR) + "/testhome/tmp/preview_html";
    fs::create_directories(folder);
    const std::string html = folder + "/page.html";
    // A Shift_JIS page as deliverables hold them.
    std::ofstream(html, std::ios::binary) << "<html><head><meta http-equiv=\"Content-Type\" "
                                             "content=\"text/html; charset=Shift_JIS\"></head>"
                                             "<body><p>施工計画書</p></body></html>";
    preview->PreviewFile(html);
    // The meta element stands within the first 2048 bytes, so the named charset decides here and
    // the byte test is not reached.
    EXPECT_TRUE(preview->TextView->toPlainText().contains(platform::qt::ToQString("施工計画書")));
    EXPECT_EQ(preview->TemporaryCopies().size(), 1u);
    const std::string text = folder + "/note.txt";
    // A text file names no charset. The first byte of "表", 0x95, cannot start a UTF-8 character,
    // so the byte test fails and the text is read as CP932.
    std::ofstream(text, std::ios::binary) << "表示の確認";
    preview->PreviewFile(text);
    EXPECT_EQ(preview->TextView->toPlainText(), platform::qt::ToQString("表示の確認"));
    fs::remove_all(folder);
}

TEST_F(FilePreview, MessagesForWhatIsNotPreviewed) {
    struct Case {
        std::string file;
        bool iconFolder;
        std::string text;
    } cases[] = {
        {"", false, "ファイルが選択されていません。"},
        {"@MULTISELECTED", false,
         "複数のファイルが選択されているため、プレビューを表示することができません。"},
        {Fixture("missing.jpg"), false,
         "選択されたファイルが、読み込まれているメディアに存在しません。"},
        {Fixture("photo.jpg"), true, IconFolderPreviewText("i-Construction")},
        {"", true, "ファイルが選択されていません。"},
    };
    // Each round first shows a picture, so the checks prove that the message hides it and clears
    // the current file. On a fresh form they would pass without that.
    for (const Case& c : cases) {
        preview->PreviewFile(Fixture("image.png"));
        preview->IconFolder = c.iconFolder;
        preview->PreviewFile(c.file);
        std::string expected = c.text;
        // ShowState turns CR into LF for the label, so the expected text gets the same change.
        for (char& ch : expected)
            if (ch == '\r') ch = '\n';
        EXPECT_EQ(Text(preview->lblState), expected) << c.file;
        EXPECT_TRUE(preview->lblState->isVisible());
        EXPECT_FALSE(preview->CADPctConfirm->isVisible());
        EXPECT_FALSE(preview->pnlFilePrev->isVisible());
        EXPECT_TRUE(preview->CurrentFile().empty());
        // Needed for the next round, whose picture would otherwise be answered with the ICON text.
        preview->IconFolder = false;
    }
}

TEST(PreviewDataWord, NnictByTheEditionRule) {
    TConstructionFolder root;
    root.Book = std::make_unique<TPovBook>();
    root.DocumentProperties = std::make_unique<TDocumentProperties>();
    TDocumentProperty* property = root.DocumentProperties->Add();
    property->DocKind = 19;
    property->Caption = "NNICTデータ";
    // Revision 7 is the first above the excluded range of 3 to 6, so the property decides.
    root.Book->ID = 142000007;
    EXPECT_EQ(DataWordOf(&root), "NNICT");
    root.Book->ID = 142000004;  // series 420, revision 4
    EXPECT_EQ(DataWordOf(&root), "i-Construction");
    // Back to an edition that allows "NNICT", so that the caption alone makes the difference.
    root.Book->ID = 142000007;
    property->Caption = "ICONデータ";
    EXPECT_EQ(DataWordOf(&root), "i-Construction");
    EXPECT_EQ(DataWordOf(nullptr), "i-Construction");
    // The length counts CP932 bytes: 5 for "NNICT" and 2 for each of the 8 characters after it, 21
    // in all.
    EXPECT_EQ(IconFolderPreviewText("NNICT").substr(0, 21), "NNICTデータはファイル");
}

// The note from the count of the preview's own read: only SXF drawings get one, and
// only when their read left something out or did not open.
TEST(DrawingReadNote, ByTheCountOfThePreviewsRead) {
    const std::string some =
        "この図面には読み込めない要素が 3 個あります。"
        "プレビューには読み込めた要素だけを表示しています。";
    struct Case {
        const char* file;
        int faults;
        std::string note;
    } cases[] = {
        {"DRAWINGF/D0PL001Z.P21", 3, some},
        {"DRAWINGF/d0pl001z.sfc", 3, some},
        {"DRAWINGF/D0PL001Z.P21", 0, ""},
        {"DRAWINGF/D0PL001Z.SFC", kReadNotOpened, "図面ファイルを読み込めませんでした。"},
        // A load that the library did not count says nothing, nor does another format.
        {"DRAWINGF/D0PL001Z.P21", kReadFaultsUntold, ""},
        {"DRAWINGF/D0PL001Z.DXF", 3, ""},
        {"DRAWINGF/D0PL001Z.DXF", kReadNotOpened, ""},
    };
    // Only the extension of the name is used, so these drawings need not exist.
    for (const Case& c : cases)
        EXPECT_EQ(DrawingReadNote(c.file, c.faults), c.note) << c.file << " " << c.faults;
}

TEST(FilePreviewPane, TheInspectionWindowsGetThePreview) {
    // Declared before the pane, so it is destroyed after it; the host then deletes the form, which
    // is its child.
    QWidget host;
    InstallFilePreview();
    std::unique_ptr<TFilePreviewPane> pane = MakeFilePreviewPane(&host);
    // An assertion that ends the test on failure, because the static_cast below relies on this
    // type.
    ASSERT_NE(dynamic_cast<TfrmFilePreview*>(pane->Widget()), nullptr);
    // The file exists, so it is the flag passed through the pane that keeps it from being shown.
    pane->PreviewFile(Fixture("photo.jpg"), true);
    auto* form = static_cast<TfrmFilePreview*>(pane->Widget());
    EXPECT_TRUE(form->IconFolder);
    EXPECT_TRUE(form->CurrentFile().empty());
    pane->PreviewFile(Fixture("photo.jpg"), false);
    EXPECT_EQ(form->CurrentFile(), Fixture("photo.jpg"));
    // The maker outlives this test; left in place, it would serve later tests that expect the
    // label pane.
    SetFilePreviewPaneMaker(nullptr);
}

}  // namespace
