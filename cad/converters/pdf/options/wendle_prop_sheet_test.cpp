// The PDF converter's option sheet run modally on the offscreen platform and driven from
// inside its event loop: DoProperty's pages and parameter-file row, OK and Cancel.
#include "cad/converters/pdf/options/wendle_prop_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/qt/dialog_testing.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace ui = platform::ui;

using dialog_testing::Child;
using dialog_testing::Click;
using dialog_testing::Control;
using dialog_testing::WhenShown;
// A missing list and an empty one both give an empty vector, so a test for the row's absence asks
// Child for the id instead.
std::vector<std::string> Entries(QWidget* dialog) {
    std::vector<std::string> out;
    if (auto* list = Control<QComboBox>(dialog, kConvParamListId))
        for (int i = 0; i < list->count(); ++i) out.push_back(platform::qt::FromQString(list->itemText(i)));
    return out;
}
std::vector<std::string> Tabs(QDialog* d) {
    std::vector<std::string> out;
    if (auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL))
        for (int i = 0; i < tabs->count(); ++i) out.push_back(platform::qt::FromQString(tabs->tabText(i)));
    return out;
}
// A file that cannot be opened reads as an empty string, so a search for a setting in it fails the
// expectation rather than throwing. Binary mode keeps the \r\n line ends.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order of the members matters: the folder exists before the environment points into it, and
// both stand before the settings folder is asked for and the converter is made. Destruction runs
// backwards, after the destructor's body has put the earlier message handler back.
struct SheetSetup {
    platform::files::TestFolder folder{"wendle-sheet-window"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    // The tests append file names to this string directly, so it has to end in a separator.
    std::string settings = CQoWendle::SettingsFolder().str();
    CQoWendle conv;
    // Messages are answered at once with their default button, so none waits for a user inside the
    // modal loop.
    ui::MessageHandler old = ui::SetMessageHandler([](const ui::Message& m) { return ui::DefaultAnswer(m.buttons); });
    SheetSetup() {
        std::filesystem::create_directories(settings);
        conv.Initialized = 1;
    }
    ~SheetSetup() { ui::SetMessageHandler(old); }
};

TEST(WendlePropSheet, FirstUseShowsReadAndWritePagesAndOkWritesTheParameterFile) {
    SheetSetup s;
    s.conv.ImageShrink = 9;
    s.conv.Compress = 4;
    s.conv.ReadFillRGB = 0x0000FF;
    // The expectations in the callback run only if the sheet appears; this flag makes the test
    // fail when it never does.
    bool seen = false;
    // The callback has to be set before DoProperty, which runs the sheet modally and returns only
    // after the callback has closed it.
    WhenShown([&](QDialog* d) {
        seen = true;
        EXPECT_EQ(platform::qt::FromQString(d->windowTitle()), "変換パラメータ設定");
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"読み込み", "書き出し"}));
        EXPECT_EQ(Entries(d), std::vector<std::string>{"CQoWendle"});
        // The parameter-file row stands above the pages.
        EXPECT_LT(Control<QComboBox>(d, kConvParamListId)->mapTo(d, QPoint(0, 0)).y(),
                  Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL)->mapTo(d, QPoint(0, 0)).y());
        // Colours keep red in the low byte, so 0x0000FF is red, and the list holds it at index 3.
        EXPECT_EQ(Control<QComboBox>(d, 1085)->currentIndex(), 3);
        // The list shows the swatch of its colour, red for 0x0000FF, across its field.
        auto* fill = Control<QComboBox>(d, 1085);
        const QImage field = fill->grab().toImage();
        EXPECT_EQ(QColor(field.pixel(field.width() / 3, field.height() / 2)), QColor(Qt::red));
        EXPECT_EQ(platform::qt::FromQString(fill->itemText(15)), "15");
        auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL);
        tabs->setCurrentIndex(1);
        // Lookups from here on start at the page's own widget, not at the dialog, so a control of
        // the other page cannot answer for an id.
        QWidget* save = tabs->widget(1);
        EXPECT_EQ(Control<QSlider>(save, 1010)->value(), 1);
        EXPECT_TRUE(Control<QAbstractButton>(save, 1007)->isChecked());
        // ImageShrink 9 stands at slider position 1, and position 2 is stored as 4. Compress is
        // not touched here, yet OK turns its 4 into 15.
        Control<QSlider>(save, 1010)->setValue(2);
        Click(d, IDOK);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(s.conv.ImageShrink, 4);
    EXPECT_EQ(s.conv.Compress, 15);
    const std::string prm = ReadText(s.settings + "CQoWendle.prm");
    EXPECT_NE(prm.find("ImageShrink=4"), std::string::npos) << prm;
    // The .ini file remembers which parameter file is current, the .prm file holds the values
    // themselves.
    EXPECT_NE(ReadText(s.settings + "CQoWendle.ini").find("ParamName=CQoWendle.prm"), std::string::npos);
}

TEST(WendlePropSheet, OutputCommandShowsTheFilePageWithoutTheRow) {
    SheetSetup s;
    s.conv.FolderSpecify = 1;
    s.conv.TargetFolder = "/out/pdf";
    WhenShown([&](QDialog* d) {
        EXPECT_EQ(platform::qt::FromQString(d->windowTitle()), "PDF出力設定");
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"ファイル", "PDF詳細"}));
        EXPECT_EQ(Child(d, kConvParamListId), nullptr);
        EXPECT_TRUE(Control<QAbstractButton>(d, 1017)->isChecked());
        EXPECT_FALSE(Control<QWidget>(d, 1030)->isEnabled());
        EXPECT_EQ(platform::qt::FromQString(Control<QComboBox>(d, 1036)->currentText()), "/out/pdf");
        Click(d, 1022);
        Click(d, IDOK);
    });
    // With 0x10 OK hands the values to the converter alone: neither a parameter file nor
    // FileMenu.ini may appear in the settings folder.
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0x10), 1);
    EXPECT_EQ(s.conv.OverWrite, 1);
    EXPECT_FALSE(std::filesystem::exists(s.settings + "CQoWendle.prm"));
    EXPECT_FALSE(std::filesystem::exists(s.settings + "FileMenu.ini"));
}

TEST(WendlePropSheet, CancelReadsTheParameterFileAgain) {
    SheetSetup s;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the sheet reads it.
    std::ofstream(s.settings + "B.prm") << "[General]\r\nVersion=100\r\nClassName=CQoWendle\r\n[ReadOption]\r\nReadText=1\r\n";
    s.conv.ParamName = "B.prm";
    s.conv.ReadText = 1;
    WhenShown([&](QDialog* d) {
        Click(d, 1071);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 0);
    EXPECT_EQ(s.conv.ReadText, 1);
    EXPECT_EQ(s.conv.ParamName, "B.prm");
}

TEST(WendlePropSheet, TheTemplateButtonShowsAChosenTemplateInsideTheFolderByName) {
    SheetSetup s;
    std::string asked;
    // The handler stands in for the file dialog and returns the user's choice. It refers to locals
    // of this test, so it is taken out again as soon as the sheet has closed.
    const auto old = platform::qt::SetOpenFileHandler([&](const platform::qt::OpenFileRequest& r) {
        asked = r.filter + " " + r.initialFolder;
        return s.settings + "Mine.ght";
    });
    WhenShown([&](QDialog* d) {
        Click(d, 2009);
        // The field shows the bare name because the choice lies in the template folder; the
        // converter still receives the full path. The test creates no such file, so neither step
        // may depend on its existence.
        EXPECT_EQ(platform::qt::FromQString(Control<QLineEdit>(d, 2007)->text()), "Mine.ght");
        Click(d, IDOK);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    platform::qt::SetOpenFileHandler(old);
    EXPECT_EQ(asked, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙ (*.ght)|*.ght|| " + s.settings);
    EXPECT_EQ(s.conv.Template, (s.settings + "Mine.ght").c_str());
}

TEST(WendlePropSheet, ATolerancePastItsRangeKeepsTheSheetOpen) {
    SheetSetup s;
    std::vector<std::string> shown;
    // This handler replaces the one from SheetSetup and is restored first, so the two are undone
    // in reverse order.
    const auto old = ui::SetMessageHandler([&](const ui::Message& m) {
        shown.push_back(m.text);
        return ui::DefaultAnswer(m.buttons);
    });
    bool stayed = false;
    WhenShown([&](QDialog* d) {
        Click(d, 1087);
        Control<QLineEdit>(d, 1089)->setText(QStringLiteral("1500"));
        Click(d, IDOK);
        // The click has been handled when it returns, so the sheet's visibility already tells
        // whether OK was refused: 1500 is above 1000. The second OK, with 0.5, ends the modal
        // loop.
        stayed = d->isVisible();
        Control<QLineEdit>(d, 1089)->setText(QStringLiteral("0.5"));
        Click(d, IDOK);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    ui::SetMessageHandler(old);
    EXPECT_TRUE(stayed);
    // One message in all also shows that the second OK passed silently; the assertion guards the
    // index below.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "0 から 1000 までの数値を入力してください。");
    EXPECT_DOUBLE_EQ(s.conv.BezeirToArcDelta, 0.5);
    EXPECT_EQ(s.conv.BezeirToArc, 1);
}

// Every page of the two sheets into one picture, when a file is named.
TEST(WendlePropSheet, Screenshot) {
    const char* out = std::getenv("VT_SHEET_SCREENSHOT");
    if (out == nullptr) GTEST_SKIP() << "VT_SHEET_SCREENSHOT not set";
    SheetSetup s;
    std::vector<QPixmap> shots;
    const auto grabAll = [&](QDialog* d) {
        auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // The newly chosen page gets its pending layout and paint events before the picture is
            // taken.
            QApplication::processEvents();
            shots.push_back(d->grab());
        }
        d->reject();
    };
    WhenShown(grabAll);
    s.conv.DoProperty(nullptr, 0);
    // The callback is set anew for the second sheet.
    WhenShown(grabAll);
    s.conv.DoProperty(nullptr, 0x30);
    // Flags 0 give two pages, so 0x30 has to give three.
    ASSERT_EQ(shots.size(), 5u);
    int width = 0, height = 0;
    // Each picture adds its width and a gap of 10, the last one too; the tallest sets the height.
    for (const QPixmap& p : shots) width += p.width() + 10, height = std::max(height, p.height());
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the gaps and the space under shorter pictures are
    // never painted over.
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = 0;
    for (const QPixmap& p : shots) {
        painter.drawPixmap(x, 0, p);
        x += p.width() + 10;
    }
    painter.end();
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(out)));
}

}  // namespace
