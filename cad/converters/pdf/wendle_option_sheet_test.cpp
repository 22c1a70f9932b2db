/*
 * Tests that drive the option sheet and its pages without windows, checking what they leave in the
 * converter, the settings folder, the registry and the message sink. Sheet tests write parameter
 * files, build a sheet, call Initialize first and then Select, Copy, Delete, Ok or Cancel as the
 * windows would. Page tests load a page from the converter, change its fields and store them back.
 * SheetSetup swaps the settings folder's environment variable and the message handler for its
 * lifetime, so a test scripts its answers before the call that asks. The figure manager is shared
 * by the whole process, so the mail test clears it before and after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_option_sheet.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/registry.h"
#include "platform/win/resources/modules.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// Binary mode keeps the CR LF pairs as written. A missing file reads as an empty string, so a
// search in it fails, but comparing two missing files would succeed.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A parameter file of the class with its ImageShrink.
std::string Param(int shrink, const char* className = "CQoWendle") {
    // The line ends are spelled out as CR LF because Write opens its file in binary mode.
    // ClassName matters as much as the value: the sheet lists only files of its converter's own
    // class.
    return std::string("[General]\r\nVersion=100\r\nClassName=") + className + "\r\n[Option]\r\nImageShrink=" +
           std::to_string(shrink) + "\r\n";
}

// A converter whose settings folder lies in a test folder; the messages shown are kept
// and answered from a script (then by their default).
struct SheetSetup {
    // The member order counts. The folder must exist before its path goes into the variable, and
    // the variable must be set before SettingsFolder is asked. Destruction runs backwards, so the
    // variable is restored before the folder object goes.
    platform::files::TestFolder folder{"wendle-sheet"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    std::string settings = CQoWendle::SettingsFolder().str();
    CQoWendle conv;
    std::vector<ui::Message> shown;
    std::vector<int> answers;
    // The handler captures this, so a setup must stay where it was built. It is declared after
    // shown and answers because it uses both, and the destructor puts the old handler back before
    // they are destroyed.
    ui::MessageHandler old = ui::SetMessageHandler([this](const ui::Message& m) {
        shown.push_back(m);
        if (answers.empty()) return ui::DefaultAnswer(m.buttons);
        const int a = answers.front();
        // Each message uses up one answer, so a test that expects two questions needs two entries
        // in order.
        answers.erase(answers.begin());
        return a;
    });
    SheetSetup() {
        fs::create_directories(settings);
        conv.Initialized = 1;
    }
    ~SheetSetup() { ui::SetMessageHandler(old); }
    // The name is appended directly, which relies on the settings path ending in a separator.
    void Write(const std::string& name, const std::string& text) { std::ofstream(settings + name, std::ios::binary) << text; }
    bool Exists(const std::string& name) const { return fs::exists(settings + name); }
};

// Each case gives the flags and what the constructor must derive from them. For 0x11, bit 0x10
// brings the output page in front of the write page and the low bits ask for page 1, which exists.
// With flags of 1 the write page stands alone, so the first page falls back to 0. The 0x40 in 0x50
// is what sets mode 4.
TEST(WendleOptionSheet, PagesTitleAndRowByFlags) {
    struct Case {
        const char* name;
        unsigned flags;
        bool ctrl;
        bool illustrator;
        std::vector<unsigned> pages;
        unsigned row;
        bool detailsCaption;
        int mode;
        int first;
    } cases[] = {
        {"own options", 0, false, false, {kWendleLoadPageId, kWendleSavePageId}, 7, false, 0, 0},
        {"output command", 0x10, false, false, {kWendleFilePageId, kWendleSavePageId}, 0, true, 0, 0},
        {"output settings", 0x50, false, false, {kWendleFilePageId, kWendleSavePageId}, 0, true, 4, 0},
        {"file-menu mode alone", 0x40, false, false, {kWendleSavePageId}, 7, false, 4, 0},
        {"mail command", 0x20, false, false, {kWendleMailPageId, kWendleSavePageId}, 0, true, 0, 0},
        // The read page needs flags of exactly 0.
        {"first page 1", 1, false, false, {kWendleSavePageId}, 7, false, 0, 0},
        {"first page 1 of two", 0x11, false, false, {kWendleFilePageId, kWendleSavePageId}, 0, true, 0, 1},
        {"Illustrator reader", 0, false, true, {kWendleLoadPageId}, 7, false, 0, 0},
        {"Ctrl held", 0, true, true,
         {kWendleFilePageId, kWendleMailPageId, kWendleLoadPageId, kWendleSavePageId}, 7, false, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both converters are new in each turn because building a sheet can change FileMenuMode,
        // and a 4 left by one case would spoil the next.
        CQoWendle pdf;
        CQoAdobeAIConv ai;
        CQoWendle& conv = c.illustrator ? ai : pdf;
        WendleOptionSheet sheet(conv, c.flags, c.ctrl);
        EXPECT_EQ(sheet.m_Pages, c.pages);
        EXPECT_EQ(sheet.m_nRowFlags, c.row);
        EXPECT_EQ(sheet.m_strSaveCaption.IsEmpty(), !c.detailsCaption);
        EXPECT_EQ(conv.FileMenuMode, c.mode);
        EXPECT_EQ(sheet.m_nFirstPage, c.first);
    }
}

TEST(WendleOptionSheet, PropertyAndHelpAreOffered) {
    CQoWendle pdf;
    EXPECT_EQ(pdf.IsPropertyEnable(), 1);
    pdf.SetBaseAttr(2);
    EXPECT_EQ(pdf.IsPropertyEnable(), 0);
    // The help file lies beside the library: offered only while it exists.
    CQoWendle& loaded = WendleConverter();
    // The path below is built from this instance, so the test stops here without one.
    ASSERT_NE(loaded.GetInstance(), nullptr);
    const fs::path help = fs::path(platform::win::resources::ModuleFilePath(loaded.GetInstance())).parent_path() / "Wendle.chm";
    // A help file left by an interrupted run would make the first check fail, so it is removed
    // before the test as well as after it.
    fs::remove(help);
    EXPECT_EQ(loaded.IsHelpEnable(), 0);
    EXPECT_EQ(loaded.DoHelp(nullptr), 0);
    std::ofstream(help) << "help";
    EXPECT_EQ(loaded.IsHelpEnable(), 1);
    EXPECT_EQ(WendleIllustratorConverter().IsHelpEnable(), 0);  // its own "AIConv.chm"
    fs::remove(help);
}

// The settings folder starts without any parameter file. Initialize must then write one named
// after the converter's class, list it and select it. As the only entry it cannot be deleted, and
// the selection is recorded in the class's ini file.
TEST(WendleOptionSheet, FirstUseWritesTheClassesParameterFile) {
    SheetSetup s;
    WendleOptionSheet sheet(s.conv, 0, false);
    sheet.Initialize();
    EXPECT_TRUE(s.Exists("CQoWendle.prm"));
    EXPECT_EQ(sheet.m_Entries, std::vector<CString>{"CQoWendle"});
    EXPECT_EQ(sheet.m_nSelection, 0);
    EXPECT_FALSE(sheet.m_bDeleteEnabled);
    EXPECT_NE(ReadText(s.settings + "CQoWendle.ini").find("ParamName=CQoWendle.prm"), std::string::npos);
    EXPECT_EQ(sheet.Ok(), 1);
}

TEST(WendleOptionSheet, ListSelectAndCancel) {
    SheetSetup s;
    s.Write("A.prm", Param(1));
    s.Write("B.prm", Param(2));
    s.Write("Art.prm", Param(3, "CQoAdobeAIConv"));  // the Illustrator reader's: not listed
    // ParamName decides which entry is selected on opening. Reading the file is a separate step
    // that brings its options into the converter.
    s.conv.ParamName = "B.prm";
    s.conv.ReadParamFile((s.settings + "B.prm").c_str());
    WendleOptionSheet sheet(s.conv, 0, false);
    int refreshed = 0;
    sheet.m_onRefresh = [&] { ++refreshed; };
    sheet.Initialize();
    EXPECT_EQ(sheet.m_Entries, (std::vector<CString>{"A", "B"}));
    EXPECT_EQ(sheet.m_nSelection, 1);
    EXPECT_TRUE(sheet.m_bDeleteEnabled);
    // Selecting A saves the current options into B first, then loads A.
    s.conv.ImageShrink = 5;
    sheet.Select(0);
    EXPECT_NE(ReadText(s.settings + "B.prm").find("ImageShrink=5"), std::string::npos);
    EXPECT_EQ(s.conv.ImageShrink, 1);
    EXPECT_EQ(s.conv.ParamName, "A.prm");
    // The counter starts before Initialize, so opening the list and picking an entry must add up
    // to a single refresh.
    EXPECT_EQ(refreshed, 1);
    // Cancel after a change reads the file the sheet opened on again (which the
    // selection saved with 5): the change to 4 is dropped.
    s.conv.ImageShrink = 4;
    EXPECT_EQ(sheet.Cancel(), 0);
    EXPECT_EQ(s.conv.ImageShrink, 5);
    EXPECT_EQ(s.conv.ParamName, "B.prm");
}

// The same deletion is tried twice, first answered No and then Yes. No must leave the file in
// place. After Yes the entries shrink from three to two and the selection moves from index 2 to 1.
TEST(WendleOptionSheet, DeleteSelectsThePreviousEntry) {
    SheetSetup s;
    s.Write("A.prm", Param(1));
    s.Write("B.prm", Param(2));
    s.Write("C.prm", Param(3));
    s.conv.ParamName = "C.prm";
    WendleOptionSheet sheet(s.conv, 0, false);
    sheet.Initialize();
    ASSERT_EQ(sheet.m_nSelection, 2);
    s.answers = {ui::kResultNo};
    sheet.Delete();
    EXPECT_TRUE(s.Exists("C.prm"));
    ASSERT_EQ(s.shown.size(), 1u);
    EXPECT_EQ(s.shown[0].text, "Cを削除してもよろしいですか？");
    s.answers = {ui::kResultYes};
    sheet.Delete();
    EXPECT_FALSE(s.Exists("C.prm"));
    EXPECT_EQ(sheet.m_Entries, (std::vector<CString>{"A", "B"}));
    EXPECT_EQ(sheet.m_nSelection, 1);
    EXPECT_EQ(s.conv.ParamName, "B.prm");
    // B.prm holds 2, so this shows that the newly selected file was also read and not just marked
    // in the list.
    EXPECT_EQ(s.conv.ImageShrink, 2);
}

TEST(WendleOptionSheet, CopyOfTheCurrentFile) {
    SheetSetup s;
    s.Write("A.prm", Param(1));
    s.Write("B.prm", Param(2));
    s.conv.ParamName = "A.prm";
    WendleOptionSheet sheet(s.conv, 0, false);
    sheet.Initialize();
    // This change exists only in the converter, while A.prm on disk still says 1. Finding 3 in
    // New.prm shows that the current options are saved before the file is copied.
    s.conv.ImageShrink = 3;
    // The lambda takes the dialog's place: it types a name, and its result tells the sheet how the
    // dialog ended.
    sheet.Copy([](WendleParamCopy& copy) { return copy.Ok("New"); });
    EXPECT_NE(ReadText(s.settings + "New.prm").find("ImageShrink=3"), std::string::npos);
    EXPECT_EQ(s.conv.ParamName, "New.prm");
    EXPECT_EQ(sheet.m_Entries, (std::vector<CString>{"A", "B", "New"}));

    struct Case {
        const char* name;
        const char* typed;
        std::vector<int> answers;
        int end;
        const char* message;  // the first shown
    } cases[] = {
        {"empty name", "", {}, WendleParamCopy::kStay, "ファイル名を入力して下さい。"},
        {"colon", "a:b", {}, WendleParamCopy::kStay, "a:b はファイル名が不正です。"},
        {"question mark", "a?", {}, WendleParamCopy::kStay, "a? はファイル名が不正です。"},
        {"existing, kept", "B", {ui::kResultNo}, WendleParamCopy::kStay, "B は既に存在します。\n上書きしますか？"},
        {"existing, replaced", "B", {ui::kResultYes}, WendleParamCopy::kOk, "B は既に存在します。\n上書きしますか？"},
    };
    // The cases share one folder and their order matters. The last one really overwrites B.prm,
    // and the comparison after the loop depends on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.shown.clear();
        s.answers = c.answers;
        // The source is given as a full path, and the name shown for it has lost both the folder
        // and the extension.
        WendleParamCopy copy((s.settings + "A.prm").c_str());
        EXPECT_EQ(copy.m_strSourceName, "A");
        EXPECT_EQ(copy.Ok(c.typed), c.end);
        ASSERT_FALSE(s.shown.empty());
        EXPECT_EQ(s.shown[0].text, c.message);
        EXPECT_EQ(s.shown[0].caption, "コピー");
    }
    EXPECT_EQ(ReadText(s.settings + "B.prm"), ReadText(s.settings + "A.prm"));
    // A source that is gone leaves OK disabled.
    WendleParamCopy gone((s.settings + "gone.prm").c_str());
    EXPECT_FALSE(gone.m_bOkEnabled);
    EXPECT_EQ(gone.Ok("x"), WendleParamCopy::kStay);
}

// Flags 0x50 combine the output page with the file-menu settings. OK must write FileMenu.ini, and
// neither opening nor closing may create the class's parameter file, although the folder has none.
TEST(WendleOptionPages, FileMenuSettingsWriteFileMenuIni) {
    SheetSetup s;
    WendleOptionSheet sheet(s.conv, 0x50, false);
    sheet.Initialize();
    EXPECT_EQ(sheet.Ok(), 1);
    EXPECT_TRUE(s.Exists("FileMenu.ini"));
    EXPECT_FALSE(s.Exists("CQoWendle.prm"));
    // The output command alone writes nothing.
    SheetSetup t;
    // This check needs the second setup to have a folder of its own, since the first one has
    // already written FileMenu.ini. The setups are destroyed in reverse order, so the message
    // handlers unwind correctly.
    WendleOptionSheet command(t.conv, 0x10, false);
    command.Initialize();
    command.Ok();
    EXPECT_FALSE(t.Exists("FileMenu.ini"));
    EXPECT_FALSE(t.Exists("CQoWendle.prm"));
}

TEST(WendleOptionPages, FolderHistory) {
    SheetSetup s;
    const std::string key = WendleFilePage::HistoryKey("Corlatt", "Wendle");
    namespace reg = platform::win::registry;
    reg::CreateKey(reg::Hive::CurrentUser, key);
    // Twelve entries are two more than the page writes. Reading must accept them all; the limit of
    // ten applies on writing.
    reg::WriteInteger(reg::Hive::CurrentUser, key, "FolderHistory-Count", 12);
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FolderHistory-%02d", i);
        reg::WriteString(reg::Hive::CurrentUser, key, name, "/out/f" + std::to_string(i));
    }
    WendleFilePage page;
    page.ReadHistory();
    ASSERT_EQ(page.m_History.size(), 12u);
    EXPECT_EQ(page.m_strFolder, "/out/f1");
    // An empty folder setting selects the first entry.
    page.LoadSettings(&s.conv);
    EXPECT_EQ(page.ComboSelection(), 0);
    // A new folder equal to the fifth but for case: first, not repeated, ten kept.
    page.m_strFolder = "/OUT/F5";
    // The match ignores letter case, so "/OUT/F5" finds "/out/f5" at index 4.
    EXPECT_EQ(page.ComboSelection(), 4);
    page.StoreSettings(&s.conv);
    EXPECT_EQ(s.conv.TargetFolder, "/OUT/F5");
    // A second page reads the registry afresh, so the comparison sees what was written and not the
    // first page's memory. The new folder leads, the old f5 is dropped as its duplicate, and f11
    // and f12 fall off the end.
    WendleFilePage again;
    again.ReadHistory();
    const std::vector<CString> expected = {"/OUT/F5", "/out/f1", "/out/f2", "/out/f3", "/out/f4",
                                           "/out/f6", "/out/f7", "/out/f8", "/out/f9", "/out/f10"};
    EXPECT_EQ(again.m_History, expected);
    EXPECT_EQ(reg::ReadInteger(reg::Hive::CurrentUser, key, "FolderHistory-Count").value_or(0), 10);
    // Control 1030 only in the output command's mode.
    EXPECT_FALSE(WendleFilePage::NoDialogEnabled(&s.conv));
    s.conv.FileMenuMode = 4;
    EXPECT_TRUE(WendleFilePage::NoDialogEnabled(&s.conv));
    // Leaving the field: no closing separator; an existing folder in its full form.
    page.LeaveFolderField((s.folder.path() + "/config/../config/").c_str());
    EXPECT_EQ(page.m_strFolder, s.folder.path() + "/config");
    // A folder that does not exist cannot be resolved, so it just loses its closing separator.
    page.LeaveFolderField("/no/such/folder/");
    EXPECT_EQ(page.m_strFolder, "/no/such/folder");
}

TEST(WendleOptionPages, ReadPageColoursTemplateAndRanges) {
    SheetSetup s;
    struct Colour {
        int stored;
        int index;
    } colours[] = {{0x0000FF, 3}, {0x800000, 8}, {0x0000F0, 3}, {0x7F7F7F, 14}};
    // Colours are 0x00BBGGRR, so 0x0000FF is pure red. The slightly darker 0x0000F0 gets the same
    // index 3, which shows the nearest match at work.
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(WendleLoadPage::ColorIndex(static_cast<std::uint32_t>(c.stored)), c.index);
    }
    const CString base = CString(s.settings);
    // The template lies in the base folder, so the page shows the bare file name. Storing has to
    // put the folder back, or the converter would be left with a relative path.
    s.conv.Template = base + "Read_PDF.ght";
    s.conv.ReadFillRGB = 0x0000FF;
    WendleLoadPage page;
    page.LoadSettings(&s.conv, base);
    EXPECT_EQ(page.m_strTemplate, "Read_PDF.ght");
    EXPECT_EQ(page.m_nFillColor, 3);
    page.m_nFillColor = 8;
    EXPECT_EQ(page.StoreSettings(&s.conv), 1);
    EXPECT_EQ(s.conv.Template, base + "Read_PDF.ght");
    EXPECT_EQ(s.conv.ReadFillRGB, 0x800000);
    // A tolerance of 1500 is refused and nothing is stored.
    page.m_dBezierDelta = 1500;
    // A valid change is made together with the bad tolerance. The stored colour staying at
    // 0x800000 proves that the ranges are checked before anything is written.
    page.m_nFillColor = 0;
    EXPECT_EQ(page.StoreSettings(&s.conv), 0);
    EXPECT_EQ(s.conv.ReadFillRGB, 0x800000);
    // Help of the two readers.
    CQoAdobeAIConv ai;
    EXPECT_STREQ(WendleLoadPage::HelpTopic(&ai), "Setting-Load.htm");
    EXPECT_EQ(WendleLoadPage::HelpFile(&ai, "/h/"), "/h/AIConv.chm");
    EXPECT_STREQ(WendleLoadPage::HelpTopic(&s.conv), "PDFSettings.htm");
    EXPECT_EQ(WendleLoadPage::HelpFile(&s.conv, "/h/"), "/h/Wendle.chm");
}

// The slider runs against the stored value: 5 shows as 1, 3 as 3 and 1 as 5, while 0 stays 0. A
// stored 9 shows as 1 and so comes back as 5. Compress is reduced to on or off, so 4 loads as 1
// and is stored as 15.
TEST(WendleOptionPages, WritePageSliderCompressAndEnabling) {
    SheetSetup s;
    struct Case {
        int stored;
        int slider;
        int storedBack;
    } cases[] = {{9, 1, 5}, {5, 1, 5}, {1, 5, 1}, {0, 0, 0}, {3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        s.conv.ImageShrink = c.stored;
        s.conv.Compress = 4;
        s.conv.DPI = 3;
        WendleSavePage page;
        page.LoadSettings(&s.conv);
        EXPECT_EQ(page.m_nSlider, c.slider);
        EXPECT_EQ(page.m_nCompress, 1);
        page.StoreSettings(&s.conv);
        EXPECT_EQ(s.conv.ImageShrink, c.storedBack);
        EXPECT_EQ(s.conv.Compress, 15);
        EXPECT_EQ(s.conv.DPI, 3);
    }
    WendleSavePage page;
    page.m_nExpandTrueType = 1;
    page.m_nExpandMode = 1;
    EXPECT_FALSE(page.FontUsageEnabled());
    page.m_nExpandMode = 0;
    EXPECT_TRUE(page.FontUsageEnabled());
    page.m_nEmbedFigFile = 0;
    page.m_nEmbedLinkFile = 1;
    EXPECT_FALSE(page.EmbedLinkEnabled());
    // Switching off the figure option only disables the link option. Its value is still stored, so
    // it is not lost.
    page.StoreSettings(&s.conv);
    EXPECT_EQ(s.conv.EmbedLinkFile, 1);
}

TEST(WendleOptionPages, MailPageListsTopLevelFigures) {
    SheetSetup s;
    CQoFigManager* manager = &qoGetFigManager();
    // Figures left by other tests would be listed too, and the count of three below would fail.
    manager->Remove(-1);
    const int a = manager->Add(nullptr, 11);
    const int b = manager->Add(nullptr, 12);
    const int c = manager->Add(nullptr, 13);
    const int child = manager->Add(nullptr, 14);
    // Figure 14 becomes a child of figure 11, so it must not appear in the list. Add returns a
    // position for GetAt, which is not the figure number passed to it.
    manager->GetAt(child)->SetFigFather(manager->GetAt(a), 0, 1, 1);
    manager->SetActive(12);
    (void)b;
    (void)c;
    for (int all : {0, 1}) {
        SCOPED_TRACE(all);
        s.conv.CheckAllFigs = all;
        WendleMailPage page;
        page.Open(&s.conv);
        ASSERT_EQ(page.m_Entries.size(), 3u);
        std::vector<int> numbers;
        std::vector<bool> checked;
        for (const WendleMailPage::Entry& e : page.m_Entries) numbers.push_back(e.figNo), checked.push_back(e.checked);
        EXPECT_EQ(numbers, (std::vector<int>{11, 12, 13}));
        // Without the check-all setting just the active figure, 12, starts out checked.
        EXPECT_EQ(checked, all ? (std::vector<bool>{true, true, true}) : (std::vector<bool>{false, true, false}));
        EXPECT_FALSE(page.m_bCheckAllEnabled);
        page.Apply(&s.conv);
        EXPECT_EQ(s.conv.m_SelectedFigs.size(), all ? 3u : 1u);
        // Applying again with nothing checked must empty the chosen figures, which shows that
        // Apply replaces the earlier choice and does not add to it.
        for (auto& e : page.m_Entries) e.checked = false;
        page.Apply(&s.conv);
        EXPECT_TRUE(s.conv.m_SelectedFigs.empty());
    }
    // In the output command's mode the list stays empty and disabled.
    s.conv.FileMenuMode = 4;
    WendleMailPage page;
    page.Open(&s.conv);
    EXPECT_TRUE(page.m_Entries.empty());
    EXPECT_FALSE(page.m_bListEnabled);
    EXPECT_TRUE(page.m_bCheckAllEnabled);
    manager->Remove(-1);
}

}  // namespace
