// The setup wizard: which index file names a deliverable, the remembered choices and
// the flags it returns.
#include "desktop/inspector/app/setup_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = VT_SAMPLES_DIR;

TEST(SetupWizardTest, IndexFileOfAFolder) {
    platform::files::TestFolder folder("wizard-index");
    const fs::path root = folder.path();
    EXPECT_EQ(IndexXmlName(root.string()), "");
    std::ofstream(root / "INDEX_C.XML") << "<x/>";
    EXPECT_EQ(IndexXmlName(root.string()), "INDEX_C.XML");
    // With both, the online index wins whatever the case of its name.
    std::ofstream(root / "index_ec.xml") << "<x/>";
    EXPECT_EQ(IndexXmlName(root.string() + "/"), "index_ec.xml");
}

TEST(SetupWizardTest, FlagsAndCheckState) {
    struct Case {
        bool Data, Layer, Photo, Standard;
        std::uint16_t Flags;
        int State;
    };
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
    EXPECT_EQ(CheckStateBits(false, false, false, true), 8);
}

TEST(SetupWizardTest, MediaNumberMessages) {
    EXPECT_EQ(MediaNumberMessage(0),
              "'メディア番号' 又は 'メディア総枚数' に問題があるため成果品データを読み込むことができません。\r\n"
              "電子媒体による電子納品の場合、'メディア番号'と'メディア総枚数'には『0』を記入することはできません。\r\n\r\n"
              "正しい成果品データを指定するか、チェック設定を変更してください。");
    EXPECT_NE(MediaNumberMessage(1).find("オンライン電子納品の場合、'メディア番号'と'メディア総枚数'には"
                                         "『0』を記入しなければなりません。\r\n"),
              std::string::npos);
}

TEST(SetupWizardTest, RemembersTheFolderAndTheChecks) {
    TExtRegistry registry(nullptr);
    registry.SetSection("frmSetupMedia2");
    registry.WriteInteger("CheckState", 1);
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    book.Name = "土木";
    book.History = "令和5年3月";
    const std::string sample = (kSamples / "deliverable").string();
    {
        TfrmSetupMedia2 wizard(book, sample);
        EXPECT_EQ(wizard.SourceFolder(), sample + "/");
        EXPECT_TRUE(wizard.chkDataCheck->Checked());
        EXPECT_FALSE(wizard.chkPhotoCheck->Checked());
        wizard.chkPhotoCheck->SetChecked(true);
        wizard.bbtNext->click();
        wizard.bbtNext->click();
        EXPECT_EQ(wizard.memConfirm->Line(1), "　" + sample + "/");
        EXPECT_EQ(wizard.memConfirm->Line(4), "　「土木 令和5年3月」");
        wizard.bbtNext->click();
        EXPECT_EQ(wizard.ModalResult(), platform::vcl::mrOk);
        EXPECT_EQ(wizard.Flags(), kCheckData | kCheckPhotoVerify);
    }
    EXPECT_EQ(registry.ReadString("MediaPath", ""), sample + "/");
    EXPECT_EQ(registry.ReadInteger("CheckState", 0), 5);
    // Without an argument the folder of the last run is offered again.
    TfrmSetupMedia2 again(book, "");
    EXPECT_EQ(again.SourceFolder(), sample + "/");
    EXPECT_TRUE(again.chkPhotoCheck->Checked());
    // A folder without an index file is not offered, and 次へ stays disabled.
    platform::files::TestFolder empty("wizard-empty");
    TfrmSetupMedia2 none(book, empty.path());
    EXPECT_EQ(none.SourceFolder(), "");
    EXPECT_FALSE(none.bbtNext->isEnabled());
}

TEST(SetupWizardTest, CancellingAsksBeforeStopping) {
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    TfrmSetupMedia2 wizard(book, (kSamples / "deliverable").string());
    bool canClose = true;
    messages.Answer(platform::ui::kResultNo);
    wizard.OnCloseQuery(&wizard, canClose);
    EXPECT_FALSE(canClose);
    messages.Answer(platform::ui::kResultYes);
    wizard.OnCloseQuery(&wizard, canClose);
    EXPECT_TRUE(canClose);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "データの読み込みを中止します。\r\n\r\nよろしいですか？");
}

}  // namespace
