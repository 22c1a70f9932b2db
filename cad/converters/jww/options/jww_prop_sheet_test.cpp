// The JWW option sheet run modally on the offscreen platform and driven from inside its
// event loop: DoProperty with the pages' controls and the parameter-file row, the copy
// dialog as the user meets it, and the template file dialog.
#include "cad/converters/jww/options/jww_prop_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/jww/jww_option_sheet_testing.h"
#include "cad/converters/jww/nimbrel.h"
#include "platform/files/files.h"
#include "platform/mfc/qt/dialog_testing.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/system/input_state.h"

namespace {

namespace files = platform::files;
namespace ui = platform::ui;

using dialog_testing::Child;
using dialog_testing::Click;
using dialog_testing::Control;
using dialog_testing::WhenShown;
// Gives an empty string for a missing control as well as for an empty field, so a check against ""
// does not prove that the field exists.
std::string TextOf(QWidget* parent, int id) {
    auto* e = Control<QLineEdit>(parent, id);
    return e != nullptr ? platform::qt::FromQString(e->text()) : std::string();
}
// Keeps the order of the list, so tests can compare names and positions in one step; a missing
// list gives an empty vector.
std::vector<std::string> Entries(QWidget* dialog) {
    std::vector<std::string> out;
    if (auto* list = Control<QComboBox>(dialog, kConvParamListId))
        for (int i = 0; i < list->count(); ++i) out.push_back(platform::qt::FromQString(list->itemText(i)));
    return out;
}
// The user picks entry i of the parameter-file list.
void Pick(QWidget* dialog, int i) {
    // The list must exist in this dialog: the pointer is used unchecked.
    auto* list = Control<QComboBox>(dialog, kConvParamListId);
    list->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand; without it only the shown entry would change.
    emit list->activated(i);
}


using jww::testing::Param;
using jww::testing::ReadText;
using Folders = jww::testing::SheetSetup<CQoNimbrel>;
using SymbolFolders = jww::testing::SheetSetup<CQoConvJWS>;
using jww::testing::WriteText;

TEST(JwwPropSheet, FirstOpeningShowsTheSettingsAndOkStoresTheControls) {
    Folders s;
    s.conv.m_nInitialized = 1;  // nothing on disk yet
    s.conv.m_strReadTemplate = (s.module + "Mine.jww").c_str();
    s.conv.m_nReadPenColor = 1;
    s.conv.m_nRemoveControlCharOnRead = 0;
    // Proves that the callback ran. Without it a sheet that never appeared would skip the checks
    // inside the lambda unnoticed.
    bool seen = false;
    // Queued before DoProperty, because that call blocks in the modal loop until the callback ends
    // the dialog.
    WhenShown([&](QDialog* d) {
        seen = true;
        EXPECT_EQ(platform::qt::FromQString(d->windowTitle()), "変換パラメータ設定");
        EXPECT_EQ(Child(d, ID_APPLY_NOW), nullptr);
        auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL);
        // A failed ASSERT in here leaves only the lambda, not the test.
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The first parameter file, named after the class, listed alone.
        EXPECT_EQ(Entries(d), std::vector<std::string>{"CQoNimbrel"});
        // The only parameter file cannot be deleted; with two files the button is enabled.
        EXPECT_FALSE(Control<QWidget>(d, kConvParamDeleteId)->isEnabled());
        EXPECT_EQ(platform::qt::FromQString(Control<QLabel>(d, kConvParamLabelId)->text()), "パラメータファイル：");
        // The read page: the template inside the library folder by its bare name.
        EXPECT_EQ(TextOf(d, 2007), "Mine.jww");
        EXPECT_TRUE(Control<QAbstractButton>(d, 3013)->isChecked());
        EXPECT_FALSE(Control<QAbstractButton>(d, 3014)->isChecked());
        Control<QLineEdit>(d, 2007)->setText(QStringLiteral("Other.jww"));
        // A click toggles: 3013 goes from 1 to 0 and 3014 from 0 to 1. Both end away from their
        // starting values, so the checks after OK show that the controls were really read.
        Click(d, 3013);
        Click(d, 3014);
        // The write page is made when its tab shows.
        EXPECT_EQ(Child(d, 2008), nullptr);
        tabs->setCurrentIndex(1);
        EXPECT_EQ(TextOf(d, 2008), "Jww30Write.jww");
        // Both pages use the id 3013, so the search starts at the second page's widget and not at
        // the sheet.
        Click(tabs->widget(1), 3013);  // the write page's own check box
        Click(d, IDOK);
    });
    // DoProperty returns 1 after OK and 0 when the sheet ends any other way.
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    ASSERT_TRUE(seen);
    // A bare name typed into the field is stored with the library folder in front, the reverse of
    // how "Mine.jww" was shown.
    EXPECT_EQ(s.conv.m_strReadTemplate, CString((s.module + "Other.jww").c_str()));
    EXPECT_EQ(s.conv.m_nReadPenColor, 0);
    EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 1);
    EXPECT_EQ(s.conv.m_nWritePenColor, 0);
    const std::string prm = ReadText(s.settings + "CQoNimbrel.prm");
    // The line end belongs to the searched text, so a longer value that merely starts with 0 would
    // not match.
    EXPECT_NE(prm.find("ReadPenColor=0\r\n"), std::string::npos) << prm;
    EXPECT_NE(prm.find("RemoveControlCharOnRead=1\r\n"), std::string::npos) << prm;
    // The selection file names the parameter file with its extension, while the list shows it
    // without.
    EXPECT_NE(ReadText(s.settings + "CQoNimbrel.ini").find("ParamName=CQoNimbrel.prm\r\n"), std::string::npos);
}

TEST(JwwPropSheet, SwitchingFilesFollowsTheListAndCancelRestoresTheOpeningOne) {
    // Each way of ending without OK: the settings are B's again, B is named.
    const std::function<void(QDialog*)> ends[] = {
        [](QDialog* d) { Click(d, IDCANCEL); },
        [](QDialog* d) { d->close(); },
    };
    // Each ending gets its own set of files, since the first pass changes B.prm.
    for (const auto& end : ends) {
        Folders s;
        s.TwoFiles();
        WhenShown([&](QDialog* d) {
            EXPECT_EQ(Entries(d), (std::vector<std::string>{"A", "B"}));
            // B is the file in use when the sheet opens, and it sits at index 1.
            EXPECT_EQ(Control<QComboBox>(d, kConvParamListId)->currentIndex(), 1);
            EXPECT_TRUE(Control<QWidget>(d, kConvParamDeleteId)->isEnabled());
            EXPECT_TRUE(Control<QAbstractButton>(d, 3013)->isChecked());
            Click(d, 3013);  // cleared for B, then A is picked: B.prm keeps the change
            Pick(d, 0);
            EXPECT_NE(ReadText(s.settings + "B.prm").find("ReadPenColor=0\r\n"), std::string::npos);
            // This box was already cleared by the click, so it says little about the switch; 3014,
            // off for B and on for A, shows that the page was filled anew from A.
            EXPECT_FALSE(Control<QAbstractButton>(d, 3013)->isChecked());
            EXPECT_TRUE(Control<QAbstractButton>(d, 3014)->isChecked());  // A's
            EXPECT_EQ(s.conv.m_strParamName, CString("A.prm"));
            end(d);
        });
        EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 0);
        EXPECT_EQ(s.conv.m_strParamName, CString("B.prm"));
        // B opened with 1, was cleared and was saved with 0 when A was picked. Ending without OK
        // reads B.prm again, so the choice of file is undone but the change saved by the switch
        // stays.
        EXPECT_EQ(s.conv.m_nReadPenColor, 0);
        // A has 1 here, so 0 shows that A's values did not linger.
        EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 0);
        EXPECT_NE(ReadText(s.settings + "CQoNimbrel.ini").find("ParamName=B.prm"), std::string::npos);
    }
}

// Without a switch between files nothing is saved on the way: Cancel leaves the pen colour at B's
// 1, the template empty and B.prm as it was.
TEST(JwwPropSheet, CancelKeepsTheSettingsTheControlsWereChangedTo) {
    Folders s;
    s.TwoFiles();
    const std::string before = ReadText(s.settings + "B.prm");
    WhenShown([&](QDialog* d) {
        Click(d, 3013);
        Control<QLineEdit>(d, 2007)->setText(QStringLiteral("Changed.jww"));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 0);
    EXPECT_EQ(s.conv.m_nReadPenColor, 1);
    EXPECT_TRUE(s.conv.m_strReadTemplate.IsEmpty());
    EXPECT_EQ(ReadText(s.settings + "B.prm"), before);
}

TEST(JwwPropSheet, DeletingThroughTheButton) {
    // The index of the file in use at the start, the names left after deleting it, and the index
    // selected then.
    struct Case {
        int selected;
        std::vector<std::string> after;
        int selection;
    };
    // Deleting C, the last entry, moves the selection back to index 1, which is B. Deleting A, the
    // first, keeps index 0, where B now stands.
    const Case cases[] = {{2, {"A", "B"}, 1}, {0, {"B", "C"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Folders s;
        for (const char* n : {"A", "B", "C"}) WriteText(s.settings + n + ".prm", Param(1));
        // Names the file in use before the sheet opens: selected 2 picks 'C' and gives
        // ParamName=C.prm.
        WriteText(s.settings + "CQoNimbrel.ini",
                  std::string("[General]\nVersion=200\n[Select]\nParamName=") + "ABC"[c.selected] + ".prm\n");
        // Deleting asks first, so the Yes must be ready before the button is clicked.
        s.answers = {ui::kResultYes};
        WhenShown([&](QDialog* d) {
            Click(d, kConvParamDeleteId);
            EXPECT_EQ(Entries(d), c.after);
            EXPECT_EQ(Control<QComboBox>(d, kConvParamListId)->currentIndex(), c.selection);
            Click(d, IDOK);
        });
        EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
        ASSERT_FALSE(s.shown.empty());
        EXPECT_EQ(s.shown[0].caption, "削除");
        EXPECT_FALSE(files::FileExists(s.settings + "ABC"[c.selected] + ".prm"));
        // The neighbour that takes over the selection also becomes the converter's file: for the
        // second case after[0] is "B", hence B.prm.
        EXPECT_EQ(s.conv.m_strParamName, CString((c.after[static_cast<std::size_t>(c.selection)] + ".prm").c_str()));
    }
}

TEST(JwwPropSheet, TheCopyDialogRefusesBadNamesAndAsksBeforeReplacing) {
    Folders s;
    s.TwoFiles();
    std::vector<std::string> sourceShown;
    // Two modal loops nest here. The inner callback is queued before the Copy button is clicked,
    // because that click returns only once the copy dialog has closed.
    WhenShown([&](QDialog* sheet) {
        // The dialog is answered in steps: a forbidden character (stays), an existing
        // name refused (stays), then accepted (replaced).
        WhenShown([&](QDialog* copy) {
            // Recorded on each run of this callback, so the later comparison with a single "B"
            // proves both the source name and that it ran exactly once.
            sourceShown.push_back(TextOf(copy, 2023));
            EXPECT_TRUE(Control<QLineEdit>(copy, 2023)->isReadOnly());
            auto* name = Control<QLineEdit>(copy, 2022);
            name->setText(QStringLiteral("a*b"));
            Click(copy, IDOK);
            EXPECT_TRUE(copy->isVisible());
            EXPECT_EQ(s.shown.back().text, "ファイル名が不正です。\na*b");
            // The refused name is left selected, so typing replaces it.
            EXPECT_TRUE(name->hasSelectedText());
            name->setText(QStringLiteral("A"));
            // Answering No to the overwrite question returns to the open dialog with nothing
            // copied; the same click with Yes then closes it.
            s.answers = {ui::kResultNo};
            Click(copy, IDOK);
            EXPECT_TRUE(copy->isVisible());
            EXPECT_EQ(s.shown.back().text, "A は既に存在します。\n上書きしますか？");
            s.answers = {ui::kResultYes};
            Click(copy, IDOK);
        });
        Click(sheet, kConvParamCopyId);
        // A was replaced and not added, so the list keeps two entries, and the copy at index 0
        // becomes the file in use.
        EXPECT_EQ(Entries(sheet), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(Control<QComboBox>(sheet, kConvParamListId)->currentIndex(), 0);
        // Cancel of the copy dialog changes nothing.
        WhenShown([](QDialog* copy) { Click(copy, IDCANCEL); });
        Click(sheet, kConvParamCopyId);
        EXPECT_EQ(s.conv.m_strParamName, CString("A.prm"));
        Click(sheet, IDOK);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    EXPECT_EQ(sourceShown, std::vector<std::string>{"B"});
    // A.prm is now B's copy.
    EXPECT_EQ(ReadText(s.settings + "A.prm"), ReadText(s.settings + "B.prm"));
    // B's value; A held 1 before, so the settings were loaded from the copied contents.
    EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 0);
}

TEST(JwwPropSheet, TheSymbolConverterHasOnlyTheReadPageAndIndexOneStartsOnTheWritePage) {
    {
        SymbolFolders s;
        WhenShown([](QDialog* d) {
            EXPECT_EQ(Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL)->count(), 1);
            EXPECT_NE(Child(d, 2007), nullptr);
            Click(d, IDCANCEL);
        });
        // The sheet is asked for page 1 although this converter has only page 0; it still opens,
        // with the read page's controls made.
        EXPECT_EQ(s.conv.DoProperty(nullptr, 1), 0);
        // The first parameter file is written even though the sheet was cancelled.
        EXPECT_TRUE(files::FileExists(s.settings + "CQoConvJWS.prm"));
    }
    Folders s;
    WhenShown([](QDialog* d) {
        EXPECT_EQ(Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL)->currentIndex(), 1);
        EXPECT_NE(Child(d, 2008), nullptr);
        // Pages are made when first shown, so starting on the write page leaves the read page's
        // field unmade.
        EXPECT_EQ(Child(d, 2007), nullptr);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 1), 0);
}

TEST(JwwPropSheet, TheTemplateButtonOpensTheFileDialogAndHelpShowsNothing) {
    Folders s;
    s.conv.m_nInitialized = 1;
    WriteText(s.module + "Pick.jww", "JwwData.");
    std::vector<platform::qt::OpenFileRequest> asked;
    // The handler reads this variable by reference, so each step below sets the next answer; an
    // empty one stands for a cancelled dialog.
    std::string answer = s.module + "Pick.jww";
    // The handler holds references to locals of this test, so the previous one is put back after
    // the sheet closes.
    const auto old = platform::qt::SetOpenFileHandler([&](const platform::qt::OpenFileRequest& r) {
        asked.push_back(r);
        return answer;
    });
    WhenShown([&](QDialog* d) {
        // The read page's button with Shift held and no host library loaded does nothing;
        // without Shift it asks with the kernel's figure extension (none set: ".ght").
        platform::win::SetKeyDown(platform::win::VK_SHIFT, true);
        Click(d, 2009);
        // The key state outlasts the click, so Shift must be released or the next click would take
        // the Shift path again.
        platform::win::SetKeyDown(platform::win::VK_SHIFT, false);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(TextOf(d, 2007), "");
        answer.clear();
        Click(d, 2009);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].defaultExtension, ".ght");
        EXPECT_EQ(asked[0].filter, "テンプレートファイル (*.ght)|*.ght||");
        // Forgets the read page's request, so the two counted at the end are the write page's.
        asked.clear();
        answer = s.module + "Pick.jww";

        auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL);
        tabs->setCurrentIndex(1);
        Click(d, 2010);
        EXPECT_EQ(TextOf(d, 2008), "Pick.jww");
        // A cancelled dialog leaves the text.
        answer.clear();
        Click(d, 2010);
        EXPECT_EQ(TextOf(d, 2008), "Pick.jww");
        Click(d, IDOK);
    });
    EXPECT_EQ(s.conv.DoProperty(nullptr, 0), 1);
    platform::qt::SetOpenFileHandler(old);
    EXPECT_EQ(s.conv.m_strWriteTemplate, CString((s.module + "Pick.jww").c_str()));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "テンプレートの選択");
    EXPECT_EQ(asked[0].filter, "テンプレートファイル (*.jww)|*.jww||");
    EXPECT_EQ(asked[0].defaultExtension, ".jww");
    // The dialog is offered the name in the field at that moment: first the default, then the name
    // picked by the first click.
    EXPECT_EQ(asked[0].fileName, "Jww30Write.jww");
    EXPECT_EQ(asked[1].fileName, "Pick.jww");
    EXPECT_EQ(asked[1].initialFolder, s.module);

    // Both pages are made by name; no help file exists, so no page shows help.
    for (const char* name : {"CQoJWWPropPageLoad", "CQoJWWPropPageSave"}) {
        // The lookup is by string, so it finds a page only if its class is registered and linked
        // into the program.
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr) << name;
        // CreateObject hands over a new heap object that the caller must delete.
        std::unique_ptr<CObject> made(cls->CreateObject());
        auto* page = dynamic_cast<CQoJWWPropPage*>(made.get());
        ASSERT_NE(page, nullptr) << name;
        page->SetConverter(&s.conv);
        EXPECT_EQ(page->OnCommandHelp(0, 0), 0);
    }
    EXPECT_EQ(s.conv.IsHelpEnable(), 0);
}

// Each page and the copy dialog, for a look at the layout and the fonts: run under Xvfb
// with VT_SHEET_SCREENSHOT naming the image file.
TEST(JwwPropSheet, Screenshot) {
    const char* out = std::getenv("VT_SHEET_SCREENSHOT");
    if (out == nullptr) GTEST_SKIP() << "VT_SHEET_SCREENSHOT not set";
    Folders s;
    s.TwoFiles();
    std::vector<QPixmap> shots;
    WhenShown([&](QDialog* d) {
        auto* tabs = Control<QTabWidget>(d, AFX_IDC_TAB_CONTROL);
        // Lets pending layout and paint events run, so the picture shows the finished page.
        QApplication::processEvents();
        shots.push_back(d->grab());
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        shots.push_back(d->grab());
        WhenShown([&](QDialog* copy) {
            QApplication::processEvents();
            shots.push_back(copy->grab());
            // Closes the inner dialog; until then the click on Copy below does not return.
            copy->reject();
        });
        Click(d, kConvParamCopyId);
        d->reject();
    });
    s.conv.DoProperty(nullptr, 0);
    ASSERT_EQ(shots.size(), 3u);
    int width = 0, height = 0;
    for (const QPixmap& p : shots) {
        // The pictures stand side by side with a gap of 10 after each: three of width 400 need
        // 1230, and the tallest sets the height.
        width += p.width() + 10;
        height = std::max(height, p.height());
    }
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, which would show in the gaps and below shorter pictures.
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
