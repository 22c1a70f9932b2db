// Opening the sample deliverables as the program does after its setup wizard, without a
// window: the combined message and the result lists' CSV.
#include "desktop/inspector/app/headless_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>

#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/app/samples/sample_copies.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = VT_SAMPLES_DIR;
const char kNoData[] = "データチェックした結果、不整合は見つかりませんでした。";
// The photo checker's one finding on the clean sample: P0000006.JPG is a copy of
// P0000002.JPG.
const char kDuplicatePhoto[] =
    "写真改竄チェックした結果、以下の改竄された写真が見つかりました。\r\r    情報数 ： 1 個";
const char kConfirmStandard[] =
    "使用するデジタル写真管理情報基準(案)を 「国土交通省[令和5年3月版]」 に設定します。\r\n\r\n"
    "よろしいですか？";

std::string ReadFile(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Book() {
    return GetDefaultBooksDir() + "Kouji2303/BookData.xml";
}

struct Opened {
    std::string Message;
    std::string Csv;
    std::vector<platform::ui::Message> Shown;
};

Opened Open(const fs::path& Medium, std::uint16_t Flags) {
    platform::files::TestFolder scratch("app-samples");
    const std::string csv = scratch.path() + "/findings.csv";
    platform::ui::ScriptedMessages messages;
    Opened run;
    run.Message = RunChecksHeadless(Book(), Medium.string() + "/", Flags, csv);
    run.Csv = ReadFile(csv);
    run.Shown = messages.Shown();
    return run;
}

TEST(HeadlessChecksTest, TheCleanSampleGivesItsExpectedFindings) {
    const Opened run = Open(kSamples / "deliverable", kCheckData | kCheckPhotoVerify);
    EXPECT_EQ(run.Csv, ReadFile(kSamples / "expected-findings.csv"));
    const std::string combined = std::string(kNoData) + "\r\n\r\n" + kDuplicatePhoto;
    EXPECT_EQ(run.Message, combined);
    // Before it the photo checker's confirmation of the photo standard (answered Yes) and
    // the data check's own warning that the code-master library is absent.
    ASSERT_GE(run.Shown.size(), 2u);
    EXPECT_LE(run.Shown.size(), 3u);
    EXPECT_EQ(run.Shown.front().text, kConfirmStandard);
    EXPECT_EQ(run.Shown.back().text, combined);
    EXPECT_EQ(run.Shown.back().type, platform::ui::MessageType::Information);
}

TEST(HeadlessChecksTest, AFindingDocksTheDataListAndSummarisesItsCounts) {
    platform::files::TestFolder scratch("app-fault");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    const Opened run = Open(medium, kCheckData);
    EXPECT_EQ(run.Message, "データチェックした結果、以下の不整合が見つかりました。\r\r    エラー数 ： 1 個   ");
    // The list's name, its captions, then its one row with the catalogue's message.
    EXPECT_EQ(run.Csv.rfind("data\r\n", 0), 0u) << run.Csv;
    EXPECT_NE(run.Csv.find("必須記入項目が入力されていません。"), std::string::npos);
    EXPECT_EQ(std::count(run.Csv.begin(), run.Csv.end(), '\n'), 3);
}

// The data check runs again on its command only after the CORINS version changed.
TEST(HeadlessChecksTest, TheDataCheckRunsAgainOnlyWhenARecheckIsNeeded) {
    platform::files::TestFolder scratch("app-recheck");
    const fs::path medium = CopySampleWithFault(scratch.path(), "missing-required-item");
    platform::ui::ScriptedMessages messages;
    TInspectData deliverable;
    deliverable.ConstructionFolder->Book->LoadFromFile(Book());
    {
        TDeliveryChecks checks(nullptr, deliverable);
        checks.Manager().SelectCorinsVersion = [](std::int32_t) {};
        int fronts = 0;
        checks.OnFront = [&](platform::vcl::TForm*) { ++fronts; };
        checks.OpenDelivery(medium.string() + "/", kCheckData);
        std::unique_ptr<TfrmErrorList> list(checks.ErrorList);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->GridLines()) << "the list has rows";
        const std::size_t shown = messages.Shown().size();
        fronts = 0;
        checks.RunDataCheck(true);
        EXPECT_EQ(messages.Shown().size(), shown) << "the list is only brought to the front";
        EXPECT_EQ(fronts, 1);
        checks.SetCorinsVersion(checks.Manager().CorinsVersion);
        checks.RunDataCheck(true);
        EXPECT_EQ(messages.Shown().size(), shown) << "the same version asks for no new run";
        checks.SetCorinsVersion(checks.Manager().CorinsVersion == 5 ? 6 : 5);
        checks.RunDataCheck(true);
        ASSERT_GT(messages.Shown().size(), shown);
        EXPECT_EQ(messages.Shown().back().text,
                  "データチェックした結果、以下の不整合が見つかりました。\r\r    エラー数 ： 1 個   ");
        EXPECT_EQ(list->GetCounts(), (TCheckCounts{1, 0, 0})) << "the rows were cleared before the new run";
        checks.ErrorList = nullptr;
    }
}

TEST(HeadlessChecksTest, NoFlaggedCheckShowsNoMessage) {
    const Opened run = Open(kSamples / "deliverable", 0);
    EXPECT_TRUE(run.Message.empty());
    // Only the photo checker's confirmation, asked when the photo folder is read.
    ASSERT_EQ(run.Shown.size(), 1u);
    EXPECT_EQ(run.Shown.front().text, kConfirmStandard);
    EXPECT_TRUE(run.Csv.empty());
}

// The photo faults reach the data check's list through the photo checker's error log.
TEST(HeadlessChecksTest, ThePhotoFaultsGiveTheirFindings) {
    const std::string head =
        "data\r\n確認,NO.,管理フォルダ名,書類名 ・ ファイル名,項目名,入力内容,状態\r\n";
    struct Case {
        const char* fault;
        const char* row;
    } cases[] = {
        {"misnamed-photo", "エラー,  1,写真,基礎幅の測定 (IMG00004.JPG),写真ﾌｧｲﾙ名,IMG00004.JPG,"
                           "ファイル名が命名規則にしたがっていません。\r\n"},
        {"missing-photo", "エラー,  1,写真,安全訓練の状況 (P0000005.JPG),写真ﾌｧｲﾙ名,P0000005.JPG,"
                          "XMLに記述されているオリジナルファイルが見つかりません。\r\n"},
    };
    for (const Case& c : cases) {
        platform::files::TestFolder scratch("app-photo-fault");
        const fs::path medium = CopySampleWithFault(scratch.path(), c.fault);
        const Opened run = Open(medium, kCheckData);
        EXPECT_EQ(run.Csv, head + c.row) << c.fault;
        EXPECT_EQ(run.Message,
                  "データチェックした結果、以下の不整合が見つかりました。\r\r    エラー数 ： 1 個   ");
    }
}

// A photo that is there but cannot be read as a picture, empty, damaged or cut short
// inside its pixels (the sample's own photo to its first 2,000 bytes: the decoder would
// show 95 % of it grey), is told as such in the data check's list, and the photo checker
// finds nothing else in it.
TEST(HeadlessChecksTest, AnEmptyOrDamagedPhotoIsToldAsUnreadable) {
    const std::string head =
        "data\r\n確認,NO.,管理フォルダ名,書類名 ・ ファイル名,項目名,入力内容,状態\r\n";
    const std::string cut = ReadFile(kSamples / "deliverable" / "PHOTO" / "PIC" / "P0000005.JPG").substr(0, 2000);
    for (const std::string& bytes : {std::string(), std::string("\xFF\xD8\xFF\xE0 cut short"), cut}) {
        platform::files::TestFolder scratch("app-photo-unreadable");
        const fs::path medium = CopySampleWithFault(scratch.path(), "missing-photo");
        std::ofstream(medium / "PHOTO" / "PIC" / "P0000005.JPG", std::ios::binary) << bytes;
        const Opened run = Open(medium, kCheckData);
        EXPECT_EQ(run.Csv, head + "エラー,  1,写真,P0000005.JPG,,,"
                                  "写真ファイル「PHOTO\\PIC\\P0000005.JPG」を読み込めません。"
                                  "ファイルが空か、画像が壊れています。\r\n")
            << bytes.size();
    }
}

// The layer-name check is offered for the edition (it has its drawing standard) and the
// sample's plan, in both SXF forms, gives no finding.
TEST(HeadlessChecksTest, TheLayerCheckFindsNothingOnTheCleanSample) {
    const Opened run = Open(kSamples / "deliverable", kCheckData | kCheckLayers);
    EXPECT_EQ(run.Message, std::string(kNoData) + "\r\n\r\n" +
                               "レイヤ名チェックした結果、不整合は見つかりませんでした。");
    EXPECT_TRUE(run.Csv.empty()) << run.Csv;
}

// The fault drawing: the data check's naming row and the layer check's row for the name,
// as the result lists write them.
TEST(HeadlessChecksTest, TheFaultDrawingGivesItsNameAndLayerRows) {
    platform::files::TestFolder scratch("app-drawing-fault");
    const fs::path medium = CopySampleWithFault(scratch.path(), "misnamed-drawing");
    const Opened run = Open(medium, kCheckData | kCheckLayers);
    EXPECT_EQ(run.Csv, ReadFile(kSamples / "faults" / "misnamed-drawing" / "expected-findings.csv"));
    EXPECT_EQ(run.Message,
              "データチェックした結果、以下の不整合が見つかりました。\r\r    エラー数 ： 1 個   \r\n\r\n"
              "レイヤ名チェックした結果、以下の不整合が見つかりました。\r\r    警告数 ： 1 個   ");
}

TEST(CheckSummaryTest, OnlyCountsAboveZeroInTheirOrder) {
    struct Case {
        TCheckCounts Counts;
        std::string Tail;
    };
    const Case cases[] = {
        {{0, 0, 0}, ""},
        {{2, 0, 0}, "エラー数 ： 2 個   "},
        {{0, 3, 1}, "警告数 ： 3 個   情報数 ： 1 個"},
        {{1, 2, 3}, "エラー数 ： 1 個   警告数 ： 2 個   情報数 ： 3 個"},
    };
    for (const Case& c : cases) {
        const std::string head = c.Tail.empty() ? "" : "データチェックした結果、以下の不整合が見つかりました。\r\r    ";
        EXPECT_EQ(DataCheckSummary(c.Counts), head + c.Tail);
    }
    EXPECT_EQ(LayerCheckSummary({0, 1, 0}),
              "レイヤ名チェックした結果、以下の不整合が見つかりました。\r\r    警告数 ： 1 個   ");
    EXPECT_EQ(PhotoCheckSummary({1, 0, 0}),
              "写真改竄チェックした結果、以下の改竄された写真が見つかりました。\r\r    エラー数 ： 1 個   ");
    EXPECT_TRUE(PhotoCheckSummary({}).empty());
}

}  // namespace
