// The option sheet's parameter-file row, pages and copy dialog, as the user drives them.
#include "cad/converters/jww/jww_option_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/converters/jww/jww_option_sheet_testing.h"
#include "cad/converters/jww/jww_testing.h"
#include "cad/converters/jww/nimbrel.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace files = platform::files;
namespace ui = platform::ui;

using jww::testing::Param;
using jww::testing::ReadText;
using jww::testing::SheetSetup;
using jww::testing::WriteText;

std::vector<std::string> Names(const JwwOptionSheet& sheet) {
    std::vector<std::string> names;
    for (const CString& e : sheet.m_Entries) names.push_back(e.str());
    return names;
}

// Runs once without a name, where the class name is used, and once with "Mine.prm" named but
// absent, where that name is kept for the new file.
TEST(JwwOptionSheet, TheFirstOpeningCreatesTheClassParameterFile) {
    for (const char* named : {"", "Mine.prm"}) {
        SCOPED_TRACE(named);
        SheetSetup<> s;
        s.conv.m_strParamName = named;
        JwwOptionSheet sheet(s.conv, 0);
        sheet.Initialize();
        const std::string expected = *named != '\0' ? "Mine" : "CQoNimbrel";
        EXPECT_EQ(Names(sheet), std::vector<std::string>{expected});
        EXPECT_EQ(sheet.m_nSelection, 0);
        // A single entry, so there is nothing that may be deleted.
        EXPECT_FALSE(sheet.m_bDeleteEnabled);
        EXPECT_EQ(sheet.m_strInitialName.str(), expected);
        EXPECT_TRUE(files::FileExists(s.settings + expected + ".prm"));
        EXPECT_NE(s.Ini().find("ParamName=" + expected + ".prm\r\n"), std::string::npos);
        EXPECT_FALSE(files::FileExists(s.module + expected + ".prm"));  // never beside the library
    }
}

TEST(JwwOptionSheet, SwitchingWritesTheOldFileFirstAndCancelRestoresIt) {
    SheetSetup<> s;
    WriteText(s.settings + "A.prm", Param(0));
    WriteText(s.settings + "B.prm", Param(1));
    WriteText(s.settings + "S.prm", Param(1, 0, "CQoConvJWS"));  // another class: not listed
    // Names B as the current file, so LoadSettings takes its pen flag of 1, and the list, sorted A
    // then B, selects index 1.
    WriteText(s.settings + "CQoNimbrel.ini", "[General]\nVersion=200\n[Select]\nParamName=B.prm\n");
    s.conv.LoadSettings();
    ASSERT_EQ(s.conv.m_nReadPenColor, 1);
    JwwOptionSheet sheet(s.conv, 0);
    sheet.Initialize();
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(sheet.m_nSelection, 1);
    EXPECT_TRUE(sheet.m_bDeleteEnabled);

    // The user clears the check box, then picks A: B keeps the change, A is read.
    sheet.m_Pages[0].m_nPenColor = 0;
    // Both edits differ from what A and B hold, so the checks below can tell a value written to B
    // from one read out of A.
    sheet.m_Pages[0].m_nRemoveControl = 1;
    sheet.SelectionChanged(0);
    EXPECT_NE(ReadText(s.settings + "B.prm").find("ReadPenColor=0\r\n"), std::string::npos);
    EXPECT_EQ(s.conv.m_strParamName, CString("A.prm"));
    EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 0);
    EXPECT_EQ(sheet.m_Pages[0].m_nRemoveControl, 0);  // the page shows A's settings

    // Cancel: B's settings as they were written while switching, and B named again.
    EXPECT_EQ(sheet.Cancel(), 0);
    // B comes back with pen flag 0 and control flag 1, the edited values, not the 1 and 0 it
    // started with: the switch had saved them, and Cancel only reads the file again.
    EXPECT_EQ(s.conv.m_strParamName, CString("B.prm"));
    EXPECT_EQ(s.conv.m_nReadPenColor, 0);
    EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 1);
    EXPECT_EQ(sheet.m_Pages[0].m_nRemoveControl, 1);
}

// Deletes C at index 2 of three, which selects index 1 (B), then A at index 0 of two, which
// selects index 0 (B again).
TEST(JwwOptionSheet, DeletingPicksTheEntryAtTheSamePlaceOrTheNewLast) {
    SheetSetup<> s;
    for (const char* n : {"A", "B", "C"}) WriteText(s.settings + n + ".prm", Param(1));
    s.conv.m_strParamName = "C.prm";
    JwwOptionSheet sheet(s.conv, 0);
    sheet.Initialize();
    ASSERT_EQ(sheet.m_nSelection, 2);
    s.answers = {ui::kResultNo};
    sheet.Delete();  // not confirmed
    EXPECT_EQ(Names(sheet).size(), 3u);
    s.answers = {ui::kResultYes};
    sheet.Delete();
    // One question for each of the two calls; a third message would be the report of a failed
    // deletion.
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown[1].text, "Cを削除してもよろしいですか？");
    EXPECT_EQ(s.shown[1].caption, "削除");
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(sheet.m_nSelection, 1);
    EXPECT_EQ(s.conv.m_strParamName, CString("B.prm"));
    EXPECT_FALSE(files::FileExists(s.settings + "C.prm"));
    EXPECT_TRUE(sheet.m_strInitialName.IsEmpty());  // the initial file is gone

    // Switches to A so that the next deletion hits the first entry, where the index stays and the
    // following entry moves into it.
    sheet.SelectionChanged(0);
    s.answers = {ui::kResultYes};
    sheet.Delete();
    EXPECT_EQ(Names(sheet), std::vector<std::string>{"B"});
    EXPECT_EQ(sheet.m_nSelection, 0);
    EXPECT_FALSE(sheet.m_bDeleteEnabled);
    // With one entry Delete returns before asking, so the number of messages must not grow.
    const std::size_t asked = s.shown.size();
    sheet.Delete();  // the last entry stays
    EXPECT_EQ(s.shown.size(), asked);
}

TEST(JwwOptionSheet, AFileThatIsNotDeletedKeepsItsEntry) {
    SheetSetup<> s;
    WriteText(s.settings + "A.prm", Param(1));
    WriteText(s.module + "Shipped.prm", Param(0));  // beside the library: never deleted
    // Only in the library's folder, and listed second because the settings folder is searched
    // first. Do not switch entries or call Ok before the deletion: either would save a Shipped.prm
    // into the settings folder, and there would be a file to delete.
    s.conv.m_strParamName = "Shipped.prm";
    JwwOptionSheet sheet(s.conv, 0);
    sheet.Initialize();
    ASSERT_EQ(Names(sheet), (std::vector<std::string>{"A", "Shipped"}));
    ASSERT_EQ(sheet.m_nSelection, 1);
    s.answers = {ui::kResultYes};
    sheet.Delete();
    // The question, confirmed, and then the failure message, since the settings folder holds no
    // such file.
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown[1].text, "Shipped の削除が出来ませんでした。");
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"A", "Shipped"}));
    EXPECT_TRUE(files::FileExists(s.module + "Shipped.prm"));
}

TEST(JwwOptionSheet, CopyingAsksBeforeReplacingAndRefusesBadNames) {
    SheetSetup<> s;
    WriteText(s.settings + "A.prm", Param(1));
    WriteText(s.settings + "B.prm", Param(0));
    s.conv.m_strParamName = "A.prm";
    s.conv.m_nReadPenColor = 1;
    JwwOptionSheet sheet(s.conv, 0);
    sheet.Initialize();

    // Attempts made one after another in the same dialog. B comes twice with the same question, so
    // the answer alone decides whether the dialog stays open or ends with kOk.
    struct Step {
        const char* name;
        std::vector<int> answers;
        int result;
        const char* message;  // the last message shown, "" for none
    } steps[] = {
        {"", {}, JwwParamCopy::kStay, "ファイル名を入力して下さい。"},
        {"a:b", {}, JwwParamCopy::kStay, "ファイル名が不正です。\na:b"},
        {"B", {ui::kResultNo}, JwwParamCopy::kStay, "B は既に存在します。\n上書きしますか？"},
        {"B", {ui::kResultYes}, JwwParamCopy::kOk, "B は既に存在します。\n上書きしますか？"},
    };
    sheet.m_Pages[0].m_nRemoveControl = 1;  // stored into A before the copy
    // Plays the user's part: it tries every name and hands the last result, kOk, back to Copy,
    // which goes on only with that value.
    sheet.Copy([&](JwwParamCopy& dialog) -> int {
        EXPECT_EQ(dialog.m_strSourceName, CString("A"));
        int result = JwwParamCopy::kStay;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // Cleared for each step, so the last message below belongs to this name and not to an
            // earlier one.
            s.shown.clear();
            s.answers = step.answers;
            result = dialog.Ok(step.name);
            EXPECT_EQ(result, step.result);
            EXPECT_FALSE(s.shown.empty());
            // EXPECT_FALSE does not stop the test, and back() on an empty list is undefined.
            if (s.shown.empty()) continue;
            EXPECT_EQ(s.shown.back().text, step.message);
            EXPECT_EQ(s.shown.back().caption, "コピー");
        }
        return result;
    });
    EXPECT_EQ(s.conv.m_strParamName, CString("B.prm"));
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(sheet.m_nSelection, 1);
    // Equal only if the page's flag reached A before the copy and A then replaced B, which had
    // started with other settings.
    EXPECT_EQ(ReadText(s.settings + "B.prm"), ReadText(s.settings + "A.prm"));
    EXPECT_EQ(s.conv.m_nRemoveControlCharOnRead, 1);

    // A dialog on a source that is gone cannot confirm.
    JwwParamCopy gone((s.settings + "none.prm").c_str(), &s.conv);
    EXPECT_FALSE(gone.m_bOkEnabled);
    EXPECT_TRUE(gone.m_strSource.IsEmpty());
    // Even a good name is refused when there is no source to copy from.
    EXPECT_EQ(gone.Ok("C"), JwwParamCopy::kStay);
}

TEST(JwwOptionSheet, PagesShowTemplatesOfTheLibraryFolderByName) {
    SheetSetup<> s;
    WriteText(s.module + "read.ght", "t");
    s.conv.m_strReadTemplate = (s.module + "read.ght").c_str();
    s.conv.m_strWriteTemplate = "/elsewhere/w.jww";
    JwwOptionSheet sheet(s.conv, 1);
    sheet.Initialize();
    ASSERT_EQ(sheet.m_Pages.size(), 2u);
    EXPECT_EQ(sheet.m_nActivePage, 1);
    // The write page was asked for and is the only one shown so far; the read page gets its fields
    // with the ShowPage below.
    EXPECT_FALSE(sheet.m_Pages[0].m_bHasWindow);
    sheet.ShowPage(0);
    EXPECT_EQ(sheet.m_Pages[0].m_strTemplate, CString("read.ght"));
    EXPECT_EQ(sheet.m_Pages[1].m_strTemplate, CString("/elsewhere/w.jww"));
    sheet.m_Pages[1].m_nPenColor = 0;
    // Emptied behind the page's back: Ok has to rebuild the full path from the page's bare
    // "read.ght".
    s.conv.m_strReadTemplate.Empty();
    EXPECT_EQ(sheet.Ok(), 1);
    EXPECT_EQ(s.conv.m_strReadTemplate.str(), s.module + "read.ght");
    EXPECT_EQ(s.conv.m_nWritePenColor, 0);
    // No parameter file existed, so Initialize created the one named after the class, and Ok saves
    // into it.
    EXPECT_NE(ReadText(s.settings + "CQoNimbrel.prm").find("WritePenColor=0\r\n"), std::string::npos);

    // The symbol converter has the read page alone.
    SheetSetup<CQoConvJWS> symbol;
    // Page 1 is asked for but does not exist here, so the read page at index 0 stays active.
    JwwOptionSheet only(symbol.conv, 1);
    ASSERT_EQ(only.m_Pages.size(), 1u);
    EXPECT_FALSE(only.m_Pages[0].IsWritePage());
}

// The part without the library has to come first: once the test has loaded it, the lookup finds
// the editor and the early return can no longer be seen.
TEST(JwwOptionSheet, ShiftEditsTheTemplateFigureOnlyThroughALoadedHostLibrary) {
    SheetSetup<> s;
    CQoFig tpl{-1, DefaultFigServices()};
    const std::string path = s.module + "tpl.fig";
    ASSERT_EQ(tpl.Save(path.c_str(), 0, nullptr), 1);
    // The bytes are kept to show that the call without the library leaves the file untouched, not
    // merely that it returns 0.
    const jww::testing::Bytes before = jww::testing::ReadFile(path);
    JwwOptionPage page(false);
    page.m_strTemplate = "tpl.fig";
    EXPECT_FALSE(JwwOptionPage::ShiftHeld());

    // The host's library is not loaded: nothing happens, and nothing loads it.
    EXPECT_EQ(page.EditTemplateFigTable(s.conv), 0);
    EXPECT_EQ(jww::testing::ReadFile(path), before);
    EXPECT_FALSE(platform::win::dynlib::IsLibraryLoaded("Tarvell.dll"));

    // Loaded by the host, its editor confirms and the template is saved with its colours.
    ASSERT_NE(platform::win::dynlib::LoadLibrary(VT_JWW_HOST_LIBRARY), nullptr);
    EXPECT_EQ(page.EditTemplateFigTable(s.conv), 1);
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    ColorInfo colours{};
    back.GetFigInt()->GetColorInfo(&colours);
    // Read from the current colours of the saved file, not from the save slot, so it covers both
    // the copy back after the editor and the save itself.
    EXPECT_EQ(colours.Palette[5], 0xABCDEFu);
    // The editor is available now, so the 0 comes from the figure that does not load.
    page.m_strTemplate = "missing.fig";
    EXPECT_EQ(page.EditTemplateFigTable(s.conv), 0);
}

}  // namespace
