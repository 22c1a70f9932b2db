/*
 * Drives the commands of a real main window over a small delivery folder made for each test. Most
 * tests call the handlers directly and then look at the state of the actions, at the texts
 * gathered in messages or at the returned paths. Answers of the open dialog are scripted through
 * SetOpenDialogHandler, which outlives a single call and is therefore set back to null after use.
 * Nothing is opened for reading unless a test does so itself, so the window starts with an empty
 * delivery.
 */
#include "desktop/inspector/app/main_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "desktop/common/system/html_helps.h"
#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/files.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own window and folder. commands is borrowed from the window and must not be
// used once main has been reset.
class MainCommandsTest : public DeliverableFixture {
protected:
    // The base class goes first, because work comes from it. The configuration folder is
    // redirected before the window is built, so that settings of the user running the tests do not
    // decide what is visible or checked.
    void SetUp() override {
        DeliverableFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
        // Ends in a slash, because the tests and the functions under test append file names
        // directly.
        folder = work + "/media/";
        fs::create_directories(folder);
        main = std::make_unique<TfrmMain>("");
        main->Deliverable().SetPath(folder);
        commands = main->Commands();
    }
    void TearDown() override {
        // The window goes before the view controller it uses. Freeing the controller then also
        // drops the shown-document handler, which refers to the commands that went with the
        // window; the next test starts with a new one.
        main.reset();
        FreeInspectViewController();
        DeliverableFixture::TearDown();
    }
    // Only the existence of the file matters, so one byte is enough. NativePath is needed because
    // some of the names are Japanese.
    void Touch(const std::string& Name) { std::ofstream(platform::files::NativePath(folder + Name)) << "x"; }
    std::string Caption(const char* Name) { return platform::qt::FromQString(commands->Action(Name)->text()); }

    std::string folder;
    std::unique_ptr<TfrmMain> main;
    TMainCommands* commands = nullptr;
};

// An empty key sequence stands for no shortcut. The keys belong to the menu items only: in Qt two
// enabled actions with the same shortcut in one window make it ambiguous, and neither is
// triggered.
TEST_F(MainCommandsTest, CaptionsAndShortcuts) {
    struct Case {
        const char* name;
        const char* caption;
        QKeySequence key;
    } cases[] = {
        {"tbnSelect", "選 択", {}},
        {"tbnMedia", "ﾒﾃﾞｨｱ更新", {}},
        {"tbnCheck", "ﾃﾞｰﾀﾁｪｯｸ", {}},
        {"mniMedia", "メディア更新(&R)...", QKeySequence(Qt::Key_F5)},
        {"mniPrint", "総括表印刷(&P)...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mniSearch", "検索(&F)", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mniViewerDigest", "工事写真(ダイジェスト版)(OTHRS\\\\ORG700)(&D)...", {}},
        {"mniPriorConsulCheckSheet", "事前協議チェックシート(&D)", {}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(commands->Action(c.name), nullptr) << c.name;
        EXPECT_EQ(Caption(c.name), c.caption) << c.name;
        EXPECT_EQ(commands->Action(c.name)->shortcut(), c.key) << c.name;
    }
    // What the constructor leaves hidden or disabled, before any call of UpdateCommands by the
    // test.
    EXPECT_FALSE(commands->Action("tbnPrint")->isVisible());
    EXPECT_FALSE(commands->Action("tbnWaterInfo")->isVisible());
    EXPECT_FALSE(commands->Action("mniPrint")->isEnabled());
    EXPECT_EQ(commands->Action("mniViewerDigest")->data().toInt(), 1);
}

// Two rows of flat buttons with captions under their pictures, 59 x 39 each; the second
// row begins with 検 索.
TEST_F(MainCommandsTest, TheToolBarStandsInTwoRows) {
    // The window is never shown, so the layout has to be given a size and activated by hand before
    // positions mean anything. The seven buttons of the first row need 7 x 59 = 413 pixels, well
    // within 1240.
    commands->ToolBar->resize(1240, commands->ToolBar->sizeHint().height());
    commands->ToolBar->layout()->activate();
    // QAction::isVisible is the action's own setting, so it is true although the window is not on
    // screen. Hidden ones such as tbnWaterInfo, the drop-down viewer button and tbnPrint drop out
    // of the lists.
    auto shown = [&](int Row) {
        std::vector<std::string> names;
        for (QAction* action : commands->ToolRows[Row]->actions())
            if (action->isVisible()) names.push_back(action->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(shown(0), (std::vector<std::string>{"tbnSelect", "tbnMedia", "tlbShowAssistant", "tlbXML", "tlbTreeVisible",
                                                  "tlbInfoVisible", "tlbXMLViewer"}));
    EXPECT_EQ(shown(1), (std::vector<std::string>{"tbnSearch", "tbnCheck", "tbnCheckResult", "tbnClose"}));
    QWidget* search = commands->ButtonOf(commands->Action("tbnSearch"));
    QWidget* select = commands->ButtonOf(commands->Action("tbnSelect"));
    ASSERT_TRUE(search && select);
    EXPECT_EQ(search->size(), QSize(59, 39));
    EXPECT_EQ(search->parentWidget(), commands->ToolRows[1]);
    EXPECT_EQ(select->parentWidget(), commands->ToolRows[0]);
    // The rows must not overlap: the second begins at least one button height, 39 pixels, below
    // the first.
    EXPECT_GE(commands->ToolRows[1]->y(), commands->ToolRows[0]->y() + 39);
    EXPECT_GE(commands->ToolBar->sizeHint().height(), 2 * 39);
    auto* button = qobject_cast<QToolButton*>(search);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// Changes the book ID in place and updates the same window each time, so every case also shows
// that the commands of the case before it are hidden again. The first ID has none of these
// commands.
TEST_F(MainCommandsTest, EditionCommandsAfterOpening) {
    TPovBook& book = *main->Deliverable().ConstructionFolder->Book;
    struct Case {
        int id;
        bool water, consultation, sheet, registers;
    } cases[] = {
        {110000001, false, false, false, false},
        {510000001, true, false, false, false},
        {153000002, false, true, false, false},
        {190003001, false, false, true, false},
        {164000002, false, false, false, true},
    };
    for (const Case& c : cases) {
        book.ID = c.id;
        commands->UpdateCommands();
        EXPECT_EQ(commands->Action("tbnWaterInfo")->isVisible(), c.water) << c.id;
        EXPECT_EQ(commands->Action("mniWaterInfo")->isVisible(), c.water) << c.id;
        EXPECT_EQ(commands->Action("mniPriorConsulResult")->isVisible(), c.consultation) << c.id;
        EXPECT_EQ(commands->Action("mniCheckResult")->isVisible(), c.consultation) << c.id;
        EXPECT_EQ(commands->Action("mniPriorConsulCheckSheet")->isVisible(), c.sheet) << c.id;
        EXPECT_EQ(commands->Action("mniRegList")->isVisible(), c.registers) << c.id;
    }
    // The delivery does not consist of several media, so there is nothing to change to.
    EXPECT_FALSE(commands->Action("tbnMedia")->isEnabled());
}

// The folder is empty at first, so each command gives its own message, in the order of the calls.
// Afterwards no message means that the file was found; the register list is left out there,
// because no REGLIST.PDF is made for it.
TEST_F(MainCommandsTest, ResultFilesOpenOrTellTheyAreMissing) {
    commands->mniPriorConsulResultClick();
    commands->mniPriorConsulCheckSheetClick();
    commands->mniCheckResultClick();
    commands->mniRegListClick();
    EXPECT_EQ(messages, (std::vector<std::string>{"事前協議等結果ファイルが見つかりません。",
                                                  "事前協議チェックシートが見つかりません。",
                                                  "チェック結果ファイルが見つかりません。",
                                                  "台帳データ一覧表が見つかりません。"}));
    messages.clear();
    Touch("KYOGILST.PDF");
    Touch("事前協議.XLS");
    Touch("CHK1V001.CSV");
    commands->mniPriorConsulResultClick();
    commands->mniPriorConsulCheckSheetClick();
    commands->mniCheckResultClick();
    EXPECT_TRUE(messages.empty());
}

// The layer-name and the photo check run later only when the wizard chose them for the
// reading; otherwise the command tells so and runs nothing.
TEST_F(MainCommandsTest, ChecksNotChosenInTheWizardAreRefused) {
    // No delivery has been opened, so neither flag is set and both commands stop at their message.
    commands->mniLayerCheckClick();
    commands->mniPhotoVerifyCheckClick();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "成果品データ読み込み時に「レイヤ名チェックを行う」に設定されていないため、\n\r"
                            "レイヤ名チェックを行う事ができませんでした。",
                            "成果品データ読み込み時に「写真改竄チェックを行う」に設定されていないため、\n\r"
                            "写真改竄チェックを行う事ができませんでした。"}));
    // Chosen, they go on to the check, which here finds the media not read.
    // The empty folder cannot be read (its edition has no data here); the flags of the
    // reading are taken all the same.
    try {
        main->Checks().OpenDelivery(folder, kCheckLayers | kCheckPhotoVerify);
    } catch (const std::exception&) {
    }
    // Makes sure that the flags were kept although the reading may have thrown; without them the
    // messages below would be the refusals again.
    ASSERT_EQ(main->Checks().Flags(), kCheckLayers | kCheckPhotoVerify);
    messages.clear();
    commands->mniLayerCheckClick();
    commands->mniPhotoVerifyCheckClick();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "全てのメディアが読み込まれていないため、レイヤ名チェックをする事ができませんでした。",
                            "全てのメディアが読み込まれていないため、写真改竄チェックをする事ができませんでした。"}));
}

TEST_F(MainCommandsTest, ResultFileChoices) {
    // The older format is made first, to be found alone; once the XLSX file stands beside it, that
    // one has to win.
    Touch("事前協議.XLS");
    EXPECT_EQ(PriorConsultationSheetFile(folder), folder + "事前協議.XLS");
    Touch("事前協議.XLSX");
    EXPECT_EQ(PriorConsultationSheetFile(folder), folder + "事前協議.XLSX");
    fs::create_directories(folder + "CHK0V000.CSV");  // a folder never counts
    Touch("CHK12V01.CSV");                             // one character too many
    // Neither the folder nor the longer name may count, so the result is empty until the two real
    // files are made.
    EXPECT_EQ(CheckResultFile(folder), "");
    Touch("CHK2V002.CSV");
    Touch("CHK1V001.CSV");
    // The order of a directory listing is not fixed, so either of the two files is a right answer.
    const std::string first = CheckResultFile(folder);
    EXPECT_TRUE(first == folder + "CHK1V001.CSV" || first == folder + "CHK2V002.CSV") << first;
    TDocumentProperties properties;
    TDocumentProperty* reg = properties.Add();
    reg->DocKind = 17;
    reg->Directory = "REGISTER";
    EXPECT_EQ(RegisterListFile(folder, properties), folder + "REGISTER/REGLIST.PDF");
}

// Three binders are nested and only the innermost gets a document. Only the top one is passed in,
// so the answer can turn true only if the search goes down through both levels.
TEST_F(MainCommandsTest, SummaryPrintingNeedsADocumentAtAnyDepth) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* top = AddBinder(meet, "上");
    TCustomBinder* middle = AddBinder(meet, "中", top);
    TCustomBinder* bottom = AddBinder(meet, "下", middle);
    EXPECT_FALSE(AnyBinderHoldsDocuments({top}));
    bottom->AddDocument(AddDocument(*meet, "打合せ"));
    EXPECT_TRUE(AnyBinderHoldsDocuments({top}));
    EXPECT_FALSE(AnyBinderHoldsDocuments({}));
}

TEST_F(MainCommandsTest, ABinderFileIsTakenOnlyWhenItBindsEveryDocument) {
    // Well-formed XML that names no binder and no document.
    std::ofstream(folder + "OTHER.XML") << "<?xml version=\"1.0\"?><other/>";
    SetOpenDialogHandler([&](const TOpenDialogRequest&) { return folder + "OTHER.XML"; });
    commands->XML1Click();  // nothing to bind: taken
    EXPECT_TRUE(messages.empty());
    // A document that the file binds nowhere.
    main->Deliverable().ConstructionFolder->AddChild(std::make_unique<TPovDocument>());
    // Besides giving the file, this handler checks the request: the dialog has to start in the
    // delivery folder and offer only binder files.
    SetOpenDialogHandler([&](const TOpenDialogRequest& Request) {
        EXPECT_EQ(Request.InitialDir, folder);
        EXPECT_EQ(Request.Filter, "バインダ情報ファイル(*.XML)|*.XML");
        return folder + "OTHER.XML";
    });
    commands->XML1Click();
    SetOpenDialogHandler(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // Only the file name appears in the message, not the folder it was chosen from.
    EXPECT_EQ(messages[0], "指定されたファイル \"OTHER.XML\" は、選択されている工事の「バインダ情報ファイル」ではありません。");
    messages.clear();
    // An empty name is what a cancelled dialog returns; the command must then end without a
    // message.
    SetOpenDialogHandler([](const TOpenDialogRequest&) { return std::string(); });
    commands->XML1Click();  // cancelled
    SetOpenDialogHandler(nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainCommandsTest, SearchAndHistoryDockAndCloseThemselves) {
    commands->tbnSearchClick();
    ASSERT_NE(commands->Search, nullptr);
    TfrmSearchPovFile* search = commands->Search;
    // The second click must keep the form that is there and not build another.
    commands->tbnSearchClick();
    EXPECT_EQ(commands->Search, search);
    ASSERT_NE(main->Container(), nullptr);
    EXPECT_FALSE(main->pnlBottom->isHidden());
    commands->tbnCheckResultClick();
    ASSERT_NE(commands->History, nullptr);
    // Calls the callback the way the closing form does. The history form stays open meanwhile,
    // which shows that each of the two is given up by itself.
    search->OnClose(search);
    EXPECT_EQ(commands->Search, nullptr);
    commands->History->OnCloseForm(commands->History);
    EXPECT_EQ(commands->History, nullptr);
}

// The search goes from the control outwards and takes the first context it meets: inner has none,
// so it gets 15 from outer, and 7 as soon as middle has its own. No control at all gives 0.
TEST_F(MainCommandsTest, HelpContextOfTheNearestControlThatHasOne) {
    QWidget outer;
    outer.setProperty("HelpContext", 15);
    QWidget middle(&outer);
    QWidget inner(&middle);
    EXPECT_EQ(HelpContextOf(&inner), 15);
    middle.setProperty("HelpContext", 7);
    EXPECT_EQ(HelpContextOf(&inner), 7);
    EXPECT_EQ(HelpContextOf(nullptr), 0);
    EXPECT_EQ(main->property("HelpContext").toInt(), 15);
    // Compares the last 15 characters, the length of the expected ending, because the folder in
    // front depends on the installation.
    EXPECT_EQ(ApplicationHelpFile().substr(ApplicationHelpFile().size() - 15), "Hlp/Vettore.chm");
}

// Without the help file installed, 目次, キーワードの検索 and F1 each say so.
TEST_F(MainCommandsTest, HelpThatIsNotInstalledIsTold) {
    // The test means something only without a help folder, so it stops here if there is one.
    ASSERT_FALSE(platform::files::FolderExists(GetProgramDataDir() + "Hlp"));
    // Hides the member of the same name for the rest of this test: the help messages are read from
    // the message sink.
    platform::ui::ScriptedMessages messages;
    commands->mniContensClick();
    commands->mniKeyWordClick();
    // Qt sends a ShortcutOverride to the focused control before it handles a key as a shortcut or
    // a key press. The window's help key answers to that event, so F1 is sent in this form.
    QKeyEvent f1(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(main.get(), &f1);
    const std::string told =
        "ヘルプファイル「" + ApplicationHelpFile() + "」がインストールされていないため、ヘルプを表示できません。";
    std::vector<std::string> shown;
    for (const platform::ui::Message& m : messages.Shown()) shown.push_back(m.text);
    // The same text three times: once for the contents, once for the index and once for F1.
    EXPECT_EQ(shown, std::vector<std::string>(3, told));
    EXPECT_EQ(HelpNotShownMessage(kHelpContext, 15), told);
}

}  // namespace
