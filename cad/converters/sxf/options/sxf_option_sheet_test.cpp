// The option sheet run modally on the offscreen platform, driven from inside its event
// loop: the pages show the converter's values, OK writes them and the parameter file,
// Cancel, the close box and Escape read back the file that was active at opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/options/sxf_option_sheet.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/qt/dialog_testing.h"

namespace {

using dialog_testing::Child;
using dialog_testing::WhenShown;

// The converter with a parameter file of its own holding output version 2.
struct Options {
    // A config folder of the test's own: the registration file is written there.
    platform::files::TestFolder folder{"savrel-options"};
    // Members are built in the order they are declared: the folder first, because its path is used
    // here, then this variable, and only then the converter reference and the constructor body
    // that asks for the settings folder.
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", folder.path().c_str()};
    Options() : conv(SavrelSfcConverter()) {
        const std::string own = "option_sheet.prm";
        // The old values are taken before the first assignment below. The list fills the unnamed
        // struct by position, so its order must stay version, read option, initialized, name.
        saved = {conv.m_nOutputVer, conv.m_nReadOption, conv.m_bInitialized, conv.m_strParamName};
        // The version has to be 2 before SaveParamFile runs, since the tests later recognise a
        // read of this file by that 2.
        conv.m_nOutputVer = 2;
        conv.m_strParamName = own.c_str();
        std::filesystem::create_directories(CQoSfcConv::GetSettingsFolder().str());
        path = (CQoSfcConv::GetSettingsFolder() + conv.m_strParamName).str();
        EXPECT_EQ(conv.SaveParamFile(path.c_str()), 1);
        conv.m_bInitialized = 1;
    }
    // The converter is held by reference and outlives the fixture, so whatever a test changed in
    // these four fields has to be put back for the next one. The path was fixed at construction,
    // so a test may empty or change the parameter name and the right file is still removed.
    ~Options() {
        std::remove(path.c_str());
        conv.m_nOutputVer = saved.version;
        conv.m_nReadOption = saved.read;
        conv.m_bInitialized = saved.initialized;
        conv.m_strParamName = saved.name;
    }
    CQoSfcConv& conv;
    std::string path;
    struct {
        int version;
        std::uint32_t read;
        int initialized;
        CString name;
    } saved;
};

TEST(OptionSheet, ShowsTheValuesAndOkWritesThem) {
    Options options;
    bool seen = false;
    // The callback is handed over before DoProperty, because the modal call returns only when the
    // dialog has ended. The locals it captures by reference are therefore still alive when it
    // runs.
    WhenShown([&](QDialog* dialog) {
        // 23001 is a control id here, the version list on the write page. The read page's template
        // happens to carry the same number.
        auto* version = qobject_cast<QComboBox*>(Child(dialog, 23001));
        ASSERT_NE(version, nullptr);
        // The list index is the version itself: the fixture's 2 selects the last of the three
        // entries.
        EXPECT_EQ(version->currentIndex(), 2);
        EXPECT_EQ(version->count(), 3);
        EXPECT_EQ(version->itemText(0), QStringLiteral("Ver 2.0"));
        // No Apply button; the pages' face is the template's, served by IPA.
        EXPECT_EQ(Child(dialog, ID_APPLY_NOW), nullptr);
        EXPECT_EQ(QFontInfo(version->font()).family(), QStringLiteral("IPAPGothic"));
        // Set before the click that ends the dialog. An ASSERT above leaves only the lambda, so
        // the flag tells the test body whether the checks were reached.
        seen = true;
        version->setCurrentIndex(1);
        qobject_cast<QPushButton*>(Child(dialog, IDOK))->click();
    });
    EXPECT_EQ(options.conv.DoProperty(nullptr, 0), 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(options.conv.m_nOutputVer, 1);
    // Memory is set back to 2 so that the 1 expected after loading can come only from the file
    // that OK wrote.
    options.conv.m_nOutputVer = 2;
    ASSERT_EQ(options.conv.LoadParamFile(options.path.c_str(), nullptr), 1);
    EXPECT_EQ(options.conv.m_nOutputVer, 1);
}

TEST(OptionSheet, CancelCloseAndEscapeReadTheOpeningFileBack) {
    struct Way {
        const char* what;
        std::function<void(QDialog*)> end;
    };
    const Way ways[] = {
        {"cancel", [](QDialog* d) { qobject_cast<QPushButton*>(Child(d, IDCANCEL))->click(); }},
        {"close box", [](QDialog* d) { d->close(); }},
        {"escape",
         [](QDialog* d) {
             // sendEvent delivers the key at once and does not take ownership, so an event on the
             // stack will do and the dialog needs no keyboard focus.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d, &key);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Built anew for each way, so every round starts from a file holding version 2.
        Options options;
        WhenShown([&](QDialog* dialog) {
            // Options changed behind the sheet's back while it is open.
            options.conv.m_nOutputVer = 0;
            qobject_cast<QComboBox*>(Child(dialog, 23001))->setCurrentIndex(0);
            way.end(dialog);
        });
        EXPECT_EQ(options.conv.DoProperty(nullptr, 0), 0);
        // Both the converter and the list were set to 0 while the sheet was open, so a 2 here
        // shows that the file was read back, not merely that the page was left unsaved.
        EXPECT_EQ(options.conv.m_nOutputVer, 2);
        EXPECT_EQ(options.conv.m_strParamName, CString("option_sheet.prm"));
    }
}

TEST(OptionSheet, PagesExchangeTheirValuesAndShowNoHelp) {
    Options options;
    // 3 is bits 0 and 1. The page edits bit 0 alone, so unticking it must leave 3 - 1 = 2.
    options.conv.m_nReadOption = 3;
    CQoSxfConvPropSheet sheet("sheet");
    // The sheet is put together by hand here and starts with a null converter, so it gets one
    // before DoModal, as do the pages. The sheet works on the page objects themselves, which must
    // live until DoModal returns.
    sheet.m_pConverter = &options.conv;
    CQoSxfPropPageLoad load;
    CQoSxfPropPageSave save;
    EXPECT_FALSE(load.SetConverter(nullptr));
    load.SetConverter(&options.conv);
    save.SetConverter(&options.conv);
    // The order of adding is the order of the tabs: the read page is 0, the write page 1.
    sheet.AddPage(&load);
    sheet.AddPage(&save);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    WhenShown([&](QDialog* dialog) {
        auto* tabs = qobject_cast<QTabWidget*>(Child(dialog, AFX_IDC_TAB_CONTROL));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(load.SendMessage(WM_COMMANDHELP), 0);
        // The read page shows bit 0 ticked; clearing it keeps the other bits.
        QWidget* box = Child(dialog, 23000);
        ASSERT_NE(box, nullptr);
        qobject_cast<QAbstractButton*>(box)->click();
        // In MFC a page's window is created when the page is first shown, so the write page is
        // brought to the front before its list is looked up.
        tabs->setCurrentIndex(1);
        // A typed version that is no entry is stored as -1.
        auto* version = qobject_cast<QComboBox*>(Child(dialog, 23001));
        ASSERT_NE(version, nullptr);
        version->setEditText(QStringLiteral("Ver 9"));
        qobject_cast<QPushButton*>(Child(dialog, IDOK))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // One OK commits both pages, including the read page that is no longer in front.
    EXPECT_EQ(options.conv.m_nReadOption, 2u);
    EXPECT_EQ(options.conv.m_nOutputVer, -1);
    EXPECT_EQ(sheet.m_wFontSize, 9);
}

TEST(OptionSheet, TheParameterFileRowWhenTheFlagsAskForIt) {
    Options options;
    // The three values cover no row, the label and list alone, and the row with both buttons: bit
    // 0 brings 1101 and 1102, bit 1 brings 1103, bit 2 brings 1104.
    for (const std::uint32_t flags : {0u, 1u, 7u}) {
        SCOPED_TRACE(flags);
        CQoSxfConvPropSheet sheet("sheet");
        sheet.m_pConverter = &options.conv;
        CQoSxfPropPageSave save;
        save.SetConverter(&options.conv);
        sheet.AddPage(&save);
        sheet.m_nOptionFlags = flags;
        WhenShown([&](QDialog* dialog) {
            auto* list = qobject_cast<QComboBox*>(Child(dialog, 1102));
            EXPECT_EQ(Child(dialog, 1101) != nullptr, (flags & 1u) != 0);
            EXPECT_EQ(list != nullptr, (flags & 1u) != 0);
            EXPECT_EQ(Child(dialog, 1103) != nullptr, (flags & 2u) != 0);
            EXPECT_EQ(Child(dialog, 1104) != nullptr, (flags & 4u) != 0);
            if (list != nullptr) {
                EXPECT_EQ(list->count(), 1);
                EXPECT_EQ(list->currentText(), QStringLiteral("default"));
            }
            // Only flags 7 give both buttons. QRect's right() is the last column inside, so a
            // button at 0 that is 80 wide ends at 79 and its neighbour may start at 80: the check
            // forbids any overlap.
            if (QWidget* copy = Child(dialog, 1103), *remove = Child(dialog, 1104); copy && remove) {
                EXPECT_LT(copy->geometry().right(), remove->geometry().left());
            }
            qobject_cast<QPushButton*>(Child(dialog, IDCANCEL))->click();
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
}

TEST(OptionSheet, CancelWithoutAFileAtOpeningRecordsTheCurrentOne) {
    Options options;
    CQoSfcConv& conv = options.conv;
    CQoSxfConvPropSheet sheet("sheet");
    sheet.m_pConverter = &conv;
    CQoSxfPropPageSave save;
    save.SetConverter(&conv);
    sheet.AddPage(&save);
    const CString chosen = conv.m_strParamName;
    // Emptied before DoModal, so the sheet remembers no file name at opening and Cancel has
    // nothing to read back.
    conv.m_strParamName.Empty();
    WhenShown([&](QDialog* dialog) {
        // A file is chosen while the sheet is open.
        conv.m_strParamName = chosen;
        qobject_cast<QPushButton*>(Child(dialog, IDCANCEL))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Name and version are wiped so that LoadRegistration alone has to supply them: the name from
    // the registration, then version 2 from the file of that name.
    conv.m_strParamName.Empty();
    conv.m_nOutputVer = 0;
    EXPECT_EQ(conv.LoadRegistration(), 1);
    EXPECT_EQ(conv.m_strParamName, chosen);
    EXPECT_EQ(conv.m_nOutputVer, 2);
}

// Both pages side by side, for a look at the layout and the fonts: run under Xvfb with
// VT_SHEET_SCREENSHOT naming the image file.
TEST(OptionSheet, Screenshot) {
    const char* out = std::getenv("VT_SHEET_SCREENSHOT");
    // Skipping returns from the test before the fixture touches the converter.
    if (out == nullptr) GTEST_SKIP() << "VT_SHEET_SCREENSHOT not set";
    Options options;
    CQoSxfConvPropSheet sheet("変換パラメータ設定");
    sheet.m_pConverter = &options.conv;
    CQoSxfPropPageLoad load;
    CQoSxfPropPageSave save;
    load.SetConverter(&options.conv);
    save.SetConverter(&options.conv);
    sheet.AddPage(&load);
    sheet.AddPage(&save);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    QImage shot;
    WhenShown([&](QDialog* dialog) { shot = dialog_testing::PagesSideBySide(dialog); });
    sheet.DoModal();
    // A default QImage is null, so this also fails when the callback never ran.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out)));
}

}  // namespace
