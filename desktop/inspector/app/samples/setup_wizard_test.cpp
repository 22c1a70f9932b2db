// The setup wizard: which index file names a deliverable, the remembered choices and
// the flags it returns.
#include "desktop/inspector/app/setup_wizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>

#include <filesystem>
#include <fstream>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/vcl/rtl/date_time.h"
#include "desktop/common/files/file_tools.h"
#include "platform/qt/qt_text.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/golden_testing.h"

namespace {

namespace fs = std::filesystem;

// Drives TfrmSetupMedia2 without a user: a wizard is built on the sample deliverable or on
// temporary folders, its public controls are set and clicked, and its captions, active page, flags
// and remembered settings are read back. ScriptedMessages stands in for the message boxes, so an
// answer has to be given before the step that asks for it. The tests share the settings section
// "frmSetupMedia2", which outlives a wizard; a test that depends on a remembered value clears or
// writes it before building one. Helper functions such as IndexXmlName, WizardCheckFlags and
// MediaNumberMessage are also called directly, which keeps their rules apart from the page flow.
const fs::path kSamples = VT_SAMPLES_DIR;

// A copy of the sample deliverable whose media numbers are the given texts.
void CopySample(const fs::path& Target, const std::string& Number, const std::string& Count) {
    // The recursive copy creates the target folder itself, but its parent must exist. No overwrite
    // option is given, so a target that already holds the files makes the copy throw.
    fs::copy(kSamples / "deliverable", Target, fs::copy_options::recursive);
    // Binary mode keeps the bytes and line breaks of the sample as they are; only the two numbers
    // may differ in the copy.
    std::ifstream in(Target / "INDEX_C.XML", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader lets go of the file before the same path is truncated and written below.
    in.close();
    // ASSERT_NE leaves only this lambda, which therefore returns nothing: a text that is not found
    // marks the test failed and the content stays as it was.
    auto replace = [&](const std::string& From, const std::string& To) {
        const auto at = text.find(From);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, From.size(), To);
    };
    // The closing ">" and the following "<" belong to the searched text, so only a value of
    // exactly 1 matches, not 10 or 21. The search compares bytes: these literals must be in the
    // encoding of the sample's index.
    replace("<メディア番号>1<", "<メディア番号>" + Number + "<");
    replace("<メディア総枚数>1<", "<メディア総枚数>" + Count + "<");
    // The stream is a temporary and closes at the end of the statement, so a wizard built
    // afterwards finds the complete file.
    std::ofstream(Target / "INDEX_C.XML", std::ios::binary) << text;
}

// The fixture has no SetUp. Resetting the remembered choices is left to the tests that need it,
// through ClearWizardSettings or their own writes.
class SetupWizardTest : public ::testing::Test {};

// Puts the remembered edition and checks back to "nothing chosen, data check only". MediaPath is
// not touched, so the folder of an earlier wizard may still be offered; a test that needs a
// certain one writes it.
void ClearWizardSettings() {
    TExtRegistry registry(nullptr);
    registry.SetSection("frmSetupMedia2");
    registry.WriteBool("NextStdCheck", false);
    for (const char* name : {"StandardID", "OrganID", "AreaID", "ConstFieldID"}) registry.WriteInteger(name, -1);
    registry.WriteString("DTDFileName", "");
    // The value is a sum of bits, 1 data, 2 layers, 4 photos, as CheckStateBits builds it; 1 ticks
    // the data check alone.
    registry.WriteInteger("CheckState", 1);
}

TEST_F(SetupWizardTest, IndexFileOfAFolder) {
    platform::files::TestFolder folder("wizard-index");
    const fs::path root = folder.path();
    // A folder without an index gives an empty name, not an error.
    EXPECT_EQ(IndexXmlName(root.string()), "");
    std::ofstream(root / "INDEX_C.XML") << "<x/>";
    EXPECT_EQ(IndexXmlName(root.string()), "INDEX_C.XML");
    // With both, the online index wins whatever the case of its name.
    std::ofstream(root / "index_ec.xml") << "<x/>";
    // The name comes back spelled as on the disk, and a trailing slash on the folder makes no
    // difference.
    EXPECT_EQ(IndexXmlName(root.string() + "/"), "index_ec.xml");
}

TEST_F(SetupWizardTest, BothMediaNumbersZero) {
    const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
    platform::files::TestFolder folder("wizard-zero");
    const fs::path root = folder.path();
    struct Case {
        const char* Index;
        bool Zero;
    };
    // Only the first case is true: both numbers must be there and both be 0. A missing number, one
    // that is no number and XML that breaks off all give false.
    const Case cases[] = {
        {"<c><基礎情報><メディア番号>0</メディア番号><メディア総枚数>0</メディア総枚数></基礎情報></c>", true},
        {"<c><基礎情報><メディア番号>0</メディア番号><メディア総枚数>1</メディア総枚数></基礎情報></c>", false},
        {"<c><基礎情報><メディア番号>0</メディア番号></基礎情報></c>", false},
        {"<c><基礎情報><メディア番号>0</メディア番号><メディア総枚数>x</メディア総枚数></基礎情報></c>", false},
        // Only "基礎情報" counts, not the first child whatever its name.
        {"<c><其他><メディア番号>0</メディア番号><メディア総枚数>0</メディア総枚数></其他></c>", false},
        {"<c><基礎情報><メディア番号>0</メディア番号>", false},
    };
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so nothing of the previous case is left in it.
        std::ofstream(root / "INDEX_C.XML") << kDeclaration << c.Index;
        EXPECT_EQ(BothMediaNumbersZero(root.string()), c.Zero) << c.Index;
    }
    // index_ec.xml is read before index_c.xml.
    std::ofstream(root / "index_ec.xml") << kDeclaration << cases[1].Index;
    // The two files contradict each other on purpose: INDEX_C.XML with 0 and 0 would give true,
    // index_ec.xml with 0 and 1 gives false. The false below therefore shows which one was read.
    std::ofstream(root / "INDEX_C.XML") << kDeclaration << cases[0].Index;
    EXPECT_FALSE(BothMediaNumbersZero(root.string()));
}

// 次へ disabled on the first page says why beside it: the folder offered holds no index,
// or the merge has no folder yet.
TEST_F(SetupWizardTest, TheFirstPageSaysWhyNextIsDisabled) {
    ClearWizardSettings();
    platform::ui::ScriptedMessages messages;
    platform::files::TestFolder empty("wizard-noindex");
    TPovBook book;
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single);
        TfrmSetupMedia2 wizard(book, single, empty.path());
        EXPECT_FALSE(wizard.bbtNext->isEnabled());
        const std::string reason = wizard.lblNextRefused->Caption();
        // rfind from position 0 can match only at the very start, so this tests that the reason
        // begins with the bracket. The folder name between the brackets is not compared.
        EXPECT_EQ(reason.rfind("「", 0), 0u) << platform::text::ToUtf8(reason);
        EXPECT_NE(reason.find("」に\r\nINDEX_C.XML または INDEX_EC.XML がありません。"), std::string::npos)
            << platform::text::ToUtf8(reason);

        wizard.SetSourceFolder((kSamples / "deliverable").string());
        EXPECT_TRUE(wizard.bbtNext->isEnabled());
        EXPECT_EQ(wizard.lblNextRefused->Caption(), "");
        // Ticking the merge adds a second condition: the source folder still reads, yet the page
        // is refused until a destination is given.
        wizard.chkMerge->SetChecked(true);
        EXPECT_FALSE(wizard.bbtNext->isEnabled());
        EXPECT_EQ(wizard.lblNextRefused->Caption(), "結合した成果品の保存場所を選択してください。");
        // The same empty folder that was refused as a source is accepted here, since a merge
        // destination needs no index.
        wizard.SetMergeFolder(empty.path());
        EXPECT_TRUE(wizard.bbtNext->isEnabled());
        EXPECT_EQ(wizard.lblNextRefused->Caption(), "");
        // Beyond the first page nothing is said.
        wizard.pgcWizardOption->SetActivePage(wizard.tsCheck);
        // The page was set from code and not by a click, so the button and its reason are brought
        // up to date explicitly.
        wizard.UpdateNextButton();
        EXPECT_EQ(wizard.lblNextRefused->Caption(), "");
    }
}

// A folder named on the command line that does not exist, or a file named in its place,
// leaves the wizard on the folder read last, as always; the first page says so in red
// below the merge folder: the name given, why it cannot be read, and the folder opened.
TEST_F(SetupWizardTest, ACommandLineFolderThatCannotBeReadIsNamedInRed) {
    ClearWizardSettings();
    platform::ui::ScriptedMessages messages;
    const std::string sample = (kSamples / "deliverable").string();
    TExtRegistry registry(nullptr);
    registry.SetSection("frmSetupMedia2");
    // ClearWizardSettings leaves this value alone, so it is written here as the folder to fall
    // back on. It is stored with its trailing slash, which the note drops.
    registry.WriteString("MediaPath", sample + "/");
    platform::files::TestFolder folder("wizard-argument");
    // Short enough to be named whole.
    const std::string missing = "/no/such/folder";
    const std::string file = sample + "/INDEX_C.XML";
    struct Case {
        std::string Argument;
        const char* Reason;
    };
    TPovBook book;
    for (const bool single : {true, false})
        for (const Case& c : {Case{missing, "は、見つからないため読み込めません。"},
                              Case{file, "は、フォルダではなくファイルのため読み込めません。"}}) {
            SCOPED_TRACE(c.Argument + (single ? " single" : ""));
            TfrmSetupMedia2 wizard(book, single, c.Argument);
            EXPECT_EQ(wizard.SourceFolder(), sample + "/");
            EXPECT_TRUE(wizard.bbtNext->isEnabled());
            const std::string note = wizard.lblStartFolder->Caption();
            // isHidden is asked because the wizard itself is not shown: isVisible would be false
            // for the label in either case.
            EXPECT_FALSE(wizard.lblStartFolder->isHidden());
            EXPECT_EQ(note, "起動時に指定された「" + c.Argument + "」" + c.Reason + "\r\n" +
                                "代わりに前回読み込んだフォルダ「" + sample + "」を開きます。")
                << platform::text::ToUtf8(note);
            EXPECT_EQ(wizard.lblStartFolder->palette().color(QPalette::WindowText), QColor(Qt::red));
            // Both positions count from the parent's top, so the comparison holds as long as label
            // and panel share one parent.
            EXPECT_GT(wizard.lblStartFolder->y(), wizard.pnlMerge->geometry().bottom());
        }
    // A folder that reads, or none named: no note.
    for (const std::string& argument : {sample, std::string()}) {
        TfrmSetupMedia2 wizard(book, true, argument);
        EXPECT_TRUE(wizard.lblStartFolder->isHidden());
    }
    // The folder read last holds no index either: both are said, and 次へ stays disabled.
    registry.WriteString("MediaPath", folder.path() + "/");
    // Both candidates fail now: the argument does not exist and the remembered folder is empty.
    // The note then uses its other wording, that this folder cannot be read "either".
    TfrmSetupMedia2 neither(book, true, missing);
    EXPECT_NE(neither.lblStartFolder->Caption().find("」も読み込めません。"), std::string::npos)
        << platform::text::ToUtf8(neither.lblStartFolder->Caption());
    EXPECT_FALSE(neither.bbtNext->isEnabled());
    EXPECT_NE(neither.lblNextRefused->Caption().find("INDEX_C.XML または INDEX_EC.XML がありません。"),
              std::string::npos);
    // Without a folder read before, the program's own folder is the one opened instead.
    const QFont font;
    // Called directly, so that the program's folder is a given text and does not depend on where
    // the test runs. The trailing slash of "/opt/vettore/" is dropped in the note.
    EXPECT_EQ(StartFolderNote("/no/such", false, "/opt/vettore/", false, true, font, 400),
              "起動時に指定された「/no/such」は、見つからないため読み込めません。\r\n"
              "代わりにプログラムのフォルダ「/opt/vettore」を開きます。");
}

TEST_F(SetupWizardTest, PagesFollowTheModeAndTheEdition) {
    ClearWizardSettings();
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    const std::string sample = (kSamples / "deliverable").string();
    TPovBook delivery;
    // The delivery type is what brings in the online page; the edition named medium keeps the
    // default and goes without it.
    delivery.DeliveryType = 1;
    TPovBook medium;
    {
        TfrmSetupMedia2 wizard(book, false, sample);
        EXPECT_TRUE(wizard.PageShown(wizard.tsStandard));
        // NextPage only names the neighbouring page and does not turn to it: it is asked twice
        // below from the edition page, once per edition, and answers for that page both times.
        EXPECT_EQ(wizard.NextPage(true), wizard.tsStandard);
        wizard.pgcWizardOption->SetActivePage(wizard.tsStandard);
        // No edition chosen yet: the edition page keeps 次へ disabled.
        wizard.UpdateNextButton();
        EXPECT_FALSE(wizard.bbtNext->isEnabled());
        // The wizard is handed a pointer, so both editions are declared outside this block and
        // outlive it.
        wizard.BookSelected(&medium);
        EXPECT_TRUE(wizard.bbtNext->isEnabled());
        EXPECT_EQ(wizard.NextPage(true), wizard.tsCheck);
        wizard.BookSelected(&delivery);
        EXPECT_EQ(wizard.NextPage(true), wizard.tsOnline);
        wizard.pgcWizardOption->SetActivePage(wizard.tsCheck);
        // The way back follows the same rule as the way forward, so the online page is not
        // skipped.
        EXPECT_EQ(wizard.NextPage(false), wizard.tsOnline);
    }
    // In this mode the edition is fixed by the constructor's argument, so the edition page drops
    // out and the online page follows the source page.
    TfrmSetupMedia2 single(delivery, true, sample);
    EXPECT_FALSE(single.PageShown(single.tsStandard));
    EXPECT_EQ(single.NextPage(true), single.tsOnline);
    EXPECT_EQ(single.tsSource->Caption(), "挿入された成果品データの読み込みを行います。");
    // isVisibleTo tells whether the panel would show if the wizard did, which works on a wizard
    // that is not shown.
    EXPECT_FALSE(single.pnlSource->isVisibleTo(&single));
}

// The check page in the program's font: no control lies over another or is cut by the
// group, with the layer block shown and hidden, and the page looks as its golden image.
TEST_F(SetupWizardTest, TheCheckPageLaysItsBlocksApart) {
    ClearWizardSettings();
    platform::ui::ScriptedMessages messages;
    // The font has to be in place before the wizard is built, as the measurements and the golden
    // image below depend on it.
    platform::vcl::testing::FormFontScope font;
    ASSERT_TRUE(font.Served());
    TPovBook book;
    book.BookType = 5;  // category 3: the boring note shows
    TfrmSetupMedia2 wizard(book, true, (kSamples / "deliverable").string());
    wizard.move(0, 0);
    wizard.show();
    // One click is enough to reach the check page: this mode has no edition page and the edition
    // has no delivery type, hence no online page.
    wizard.bbtNext->click();
    ASSERT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsCheck);
    QApplication::processEvents();
    ASSERT_TRUE(wizard.lblBoring->isVisibleTo(wizard.grpCheck));
    // The order matters for the image: the loop ends with the layer block hidden, and that is the
    // state compared with the golden file.
    for (bool layers : {true, false}) {
        SCOPED_TRACE(layers ? "layer block shown" : "layer block hidden");
        wizard.ShowLayerCheck(layers);
        platform::vcl::testing::ExpectLaidOutApart(*wizard.grpCheck);
        EXPECT_LE(wizard.grpCheck->geometry().bottom(), wizard.tsCheck->height());
    }
    QApplication::processEvents();
    platform::vcl::testing::ExpectLooksLike(wizard, std::string(VT_TESTDATA_DIR) + "/wizard_check_page.png");
}

// The sample's edition has its drawing standard: the check page shows the layer box and
// the box gives the layer flag.
TEST_F(SetupWizardTest, TheSampleEditionOffersTheLayerCheck) {
    ClearWizardSettings();
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    book.LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    // Stops here when the edition was not loaded; the checks below would otherwise speak about an
    // empty one.
    ASSERT_EQ(book.ID, 100000011);
    TfrmSetupMedia2 wizard(book, true, (kSamples / "deliverable").string());
    wizard.BookSelected(&book);
    EXPECT_TRUE(wizard.HasDrawingStandard());
    EXPECT_FALSE(wizard.chkLayerCheck->isHidden());
    // The layer flag needs both the ticked box and the drawing standard, so passing
    // HasDrawingStandard on ties the edition to the flag.
    EXPECT_EQ(WizardCheckFlags(true, true, false, wizard.HasDrawingStandard()), kCheckData | kCheckLayers);
}

TEST_F(SetupWizardTest, MediaNumbersMustFitTheOnlineSetting) {
    ClearWizardSettings();
    platform::files::TestFolder folder("wizard-online");
    const fs::path online = fs::path(folder.path()) / "online";
    // Both numbers become 0, which marks the copy as an online deliverable; the untouched sample
    // has 1 and 1.
    CopySample(online, "0", "0");
    const std::string sample = (kSamples / "deliverable").string();
    platform::ui::ScriptedMessages messages;
    // An online deliverable with an edition that has no delivery type: refused on page 1.
    TPovBook medium;
    {
        TfrmSetupMedia2 wizard(medium, true, online.string());
        wizard.bbtNext->click();
        EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsSource);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, MediaNumberMessage(0));
    }
    TPovBook delivery;
    delivery.DeliveryType = 1;
    struct Case {
        std::string Folder;
        bool Online;
        int Message;  // -1 none
    };
    // The setting must agree with the numbers. Numbers of 0 with the box clear give message 0,
    // numbers of 1 with it ticked give message 1, and the two agreeing pairs pass.
    const Case cases[] = {{online.string(), false, 0}, {online.string(), true, -1}, {sample, true, 1}, {sample, false, -1}};
    for (const Case& c : cases) {
        // Messages pile up over the whole test, and one is already there from the refusal above,
        // so the cases compare with the count before them.
        const std::size_t before = messages.Shown().size();
        TfrmSetupMedia2 wizard(delivery, true, c.Folder);
        wizard.bbtNext->click();
        ASSERT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsOnline);
        wizard.chkOnline->SetChecked(c.Online);
        wizard.bbtNext->click();
        if (c.Message < 0) {
            EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsCheck) << c.Folder;
            EXPECT_EQ(messages.Shown().size(), before);
        } else {
            EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsOnline) << c.Folder;
            ASSERT_EQ(messages.Shown().size(), before + 1);
            EXPECT_EQ(messages.Shown().back().text, MediaNumberMessage(c.Message));
        }
        // The mask leaves out the check flags, which Flags returns in the same number.
        if (c.Message < 0) { EXPECT_EQ(wizard.Flags() & kOnlineDelivery, c.Online ? kOnlineDelivery : 0); }
    }
}

TEST_F(SetupWizardTest, TwoMergesOnOneDay) {
    ClearWizardSettings();
    platform::files::TestFolder folder("wizard-merge");
    const std::string target = folder.path() + "/";
    const std::string date = platform::vcl::FormatDateTime("yyyy_mm_dd", platform::vcl::Date());
    // The first merge creates the folder named by the date; the second finds that name taken and
    // moves on to " (2)".
    const std::string names[] = {target + date + "検査データ/", target + date + "検査データ (2)/"};
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    // The order is part of the test: the second name is only right because the first round left
    // its folder behind.
    for (const std::string& expected : names) {
        // The deliverable the wizard is shown with, which it marks merged.
        TInspectData deliverable;
        // The deliverable is passed by address and declared before the wizard, so it is destroyed
        // after it.
        TfrmSetupMedia2 wizard(book, true, (kSamples / "deliverable").string(), nullptr,
                               &deliverable);
        wizard.chkMerge->SetChecked(true);
        EXPECT_FALSE(wizard.bbtNext->isEnabled());
        wizard.SetMergeFolder(target);
        EXPECT_TRUE(wizard.bbtNext->isEnabled());
        while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
        EXPECT_TRUE(wizard.Merged());
        EXPECT_EQ(wizard.ResultPath(), expected);
        EXPECT_TRUE(FileExistsEx(expected + "INDEX_C.XML"));
        EXPECT_TRUE(deliverable.MergedMedia);
        EXPECT_NE(platform::qt::FromQString(wizard.memConfirm->toPlainText()).find("<結合した成果品データの保存場所>"),
                  std::string::npos);
    }
}

TEST_F(SetupWizardTest, ThePreviousEditionSkipsTheEditionPage) {
    ClearWizardSettings();
    TExtRegistry registry(nullptr);
    registry.SetSection("frmSetupMedia2");
    registry.WriteBool("NextStdCheck", true);
    // The number is the ID of the Kouji2303 edition. Together with the organisation and the DTD
    // name it lets the wizard find the previous edition again.
    registry.WriteInteger("StandardID", 100000011);
    registry.WriteInteger("OrganID", 1);
    registry.WriteString("DTDFileName", "INDE_C05.DTD");
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    const std::string sample = (kSamples / "deliverable").string();
    {
        TfrmSetupMedia2 wizard(book, false, sample);
        // An assertion and not an expectation, because the pointer is dereferenced for the message
        // text below.
        ASSERT_NE(wizard.PreviousBook(), nullptr);
        // The answer is laid ready first: the question comes up and is answered within the click.
        messages.Answer(platform::ui::kResultYes);
        wizard.bbtNext->click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "使用する要領(案)を 「" + wizard.PreviousBook()->Name + " " +
                                                wizard.PreviousBook()->History + "」 に設定します。\r\n\r\nよろしいですか？");
        EXPECT_TRUE(wizard.PreviousEditionTaken());
        EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsCheck);
        EXPECT_EQ(wizard.ChosenBook(), wizard.PreviousBook());
        // Back from the page after the edition page: the chooser's own choice counts again.
        wizard.bbtPrev->click();
        EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsStandard);
        // Going back undoes the shortcut, so the edition taken over by the question no longer
        // counts as chosen.
        EXPECT_FALSE(wizard.PreviousEditionTaken());
    }
    // A deliverable without the remembered DTD does not fit the previous edition.
    registry.WriteString("DTDFileName", "OTHER.DTD");
    TfrmSetupMedia2 wizard(book, false, sample);
    wizard.bbtNext->click();
    // Two in all: the question of the first wizard and the refusal of this one, which asks nothing
    // and goes to the edition page.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_NE(messages.Shown()[1].text.find("に準拠したデータではありません。"), std::string::npos);
    EXPECT_EQ(wizard.pgcWizardOption->ActivePage(), wizard.tsStandard);
    EXPECT_FALSE(wizard.PreviousEditionTaken());
    ClearWizardSettings();
}

TEST_F(SetupWizardTest, FlagsAndCheckState) {
    struct Case {
        bool Data, Layer, Photo, Standard;
        std::uint16_t Flags;
        int State;
    };
    // The two results differ on the layer box. In the second case the flags drop the layers for
    // want of a standard, while the state keeps the bit: 1 + 2 + 4 = 7. The last case shows that a
    // standard alone asks for no check.
    const Case cases[] = {
        {true, false, false, false, kCheckData, 1},
        // The layer box without drawing-standard data: no layer check, the bit kept.
        {true, true, true, false, kCheckData | kCheckPhotoVerify, 7},
        {false, true, false, true, kCheckLayers, 2},
        {false, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WizardCheckFlags(c.Data, c.Layer, c.Photo, c.Standard), c.Flags);
        EXPECT_EQ(CheckStateBits(c.Data, c.Layer, c.Photo, false), c.State);
    }
    // The fourth argument has the bit 8 to itself.
    EXPECT_EQ(CheckStateBits(false, false, false, true), 8);
}

TEST_F(SetupWizardTest, MediaNumberMessages) {
    // Message 0 is for numbers of 0 without the online setting and is compared whole; message 1 is
    // the opposite case, checked by the sentence that sets it apart.
    EXPECT_EQ(MediaNumberMessage(0),
              "'メディア番号' 又は 'メディア総枚数' に問題があるため成果品データを読み込むことができません。\r\n"
              "電子媒体による電子納品の場合、'メディア番号'と'メディア総枚数'には『0』を記入することはできません。\r\n\r\n"
              "正しい成果品データを指定するか、チェック設定を変更してください。");
    EXPECT_NE(MediaNumberMessage(1).find("オンライン電子納品の場合、'メディア番号'と'メディア総枚数'には"
                                         "『0』を記入しなければなりません。\r\n"),
              std::string::npos);
}

TEST_F(SetupWizardTest, RemembersTheFolderAndTheChecks) {
    TExtRegistry registry(nullptr);
    registry.SetSection("frmSetupMedia2");
    // Starts from the data check alone, so the photo box ticked below is the only change the run
    // can leave behind.
    registry.WriteInteger("CheckState", 1);
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    book.Name = "土木";
    book.History = "令和5年3月";
    const std::string sample = (kSamples / "deliverable").string();
    {
        TfrmSetupMedia2 wizard(book, true, sample);
        EXPECT_EQ(wizard.SourceFolder(), sample + "/");
        EXPECT_TRUE(wizard.chkDataCheck->Checked());
        EXPECT_FALSE(wizard.chkPhotoCheck->Checked());
        wizard.chkPhotoCheck->SetChecked(true);
        // The first click leads to the check page, the second to the confirmation; the third,
        // further down, closes the wizard with mrOk.
        wizard.bbtNext->click();
        wizard.bbtNext->click();
        EXPECT_EQ(wizard.memConfirm->Line(1), "　" + sample + "/");
        EXPECT_EQ(wizard.memConfirm->Line(4), "　「土木 令和5年3月」");
        wizard.bbtNext->click();
        EXPECT_EQ(wizard.ModalResult(), platform::vcl::mrOk);
        EXPECT_EQ(wizard.Flags(), kCheckData | kCheckPhotoVerify);
    }
    EXPECT_EQ(registry.ReadString("MediaPath", ""), sample + "/");
    // Data 1 and photos 4 make 5.
    EXPECT_EQ(registry.ReadInteger("CheckState", 0), 5);
    // Without an argument the folder of the last run is offered again.
    TfrmSetupMedia2 again(book, true, "");
    EXPECT_EQ(again.SourceFolder(), sample + "/");
    EXPECT_TRUE(again.chkPhotoCheck->Checked());
    // A folder without an index file is not offered, and 次へ stays disabled.
    platform::files::TestFolder empty("wizard-empty");
    TfrmSetupMedia2 none(book, true, empty.path());
    // Unlike a folder that does not exist, one that exists without an index does not bring back
    // the folder read last: the source stays empty.
    EXPECT_EQ(none.SourceFolder(), "");
    EXPECT_FALSE(none.bbtNext->isEnabled());
}

TEST_F(SetupWizardTest, CancellingAsksBeforeStopping) {
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    TfrmSetupMedia2 wizard(book, true, (kSamples / "deliverable").string());
    // Starts as true, so the false after the first answer must come from the handler; the second
    // call then has to turn it back to true.
    bool canClose = true;
    messages.Answer(platform::ui::kResultNo);
    // The handler is called directly, which puts the question without closing a window.
    wizard.OnCloseQuery(&wizard, canClose);
    EXPECT_FALSE(canClose);
    messages.Answer(platform::ui::kResultYes);
    wizard.OnCloseQuery(&wizard, canClose);
    EXPECT_TRUE(canClose);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "データの読み込みを中止します。\r\n\r\nよろしいですか？");
}

}  // namespace
