// The vendor drawing converter: against a stub of the vendor library for every answer it
// can give, and against the real library for a round trip.
#include "cad/converters/front/wex_conv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/import_testing.h"
#include "cad/converters/front/import_work.h"
#include "cad/converters/front/testdata/tallis_stub.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace fs = std::filesystem;
namespace dynlib = platform::win::dynlib;
using front_testing::NewFigure;
using front_testing::SxfLine;
using front_testing::WriteSxfDrawing;
using import_testing::LogLines;

int CountLines(CQoFig& fig) { return import_testing::CountRecords(fig, 2); }

const std::vector<SxfLine> kLines = {{1, 1, 0, 0, 100, 0}, {1, 2, 100, 0, 100, 50}, {2, 3, 0, 50, 100, 50}};

class WexConverter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
        sfc_ = folder_.path() + "/plan.sfc";
        wex_ = folder_.path() + "/plan.wex";
        ASSERT_TRUE(WriteSxfDrawing(sfc_, true, {"外形", "寸法"}, kLines));
        fs::copy_file(sfc_, wex_);
        // The stub is loaded now so that its answers can be set before the first call.
        const std::string_view bin[] = {VT_BINARY_DIR "/bin"};
        stub_ = dynlib::LoadLibrary("TallisStub.dll", bin);
        ASSERT_NE(stub_, nullptr) << dynlib::LastLoadError();
        answer_ = reinterpret_cast<TTallisStubAnswer>(dynlib::GetProcAddress(stub_, "TallisStubAnswer"));
        calls_ = reinterpret_cast<TTallisStubLastCalls>(dynlib::GetProcAddress(stub_, "TallisStubLastCalls"));
        ASSERT_TRUE(answer_ && calls_);
        answer_(0, 0);
    }
    void TearDown() override { dynlib::FreeLibrary(stub_); }
    std::unique_ptr<CQoFig> Drawing() {
        auto fig = NewFigure();
        EXPECT_EQ(GetZuCvFigManager().DoLoad(sfc_.c_str(), fig.get(), nullptr, nullptr, 1, 0), 1);
        return fig;
    }

    platform::files::TestFolder folder_{"trevane-wex"};
    std::string sfc_, wex_;
    dynlib::ModuleHandle stub_ = nullptr;
    TTallisStubAnswer answer_ = nullptr;
    TTallisStubLastCalls calls_ = nullptr;
};

TEST(WexConverterNames, LoadAndSaveTestsTakeTheExtensionInAnyCase) {
    CZuCvWEXConverter converter("TallisStub.dll");
    struct Case {
        const char* path;
        int second, load, save;
    };
    const Case cases[] = {
        {"C:/zu/plan.wex", 0, 1, 1}, {"C:/zu/PLAN.WEX", 0, 1, 1}, {"C:/zu/plan.wexx", 0, 0, 0},
        {"C:/zu/plan.sfc", 0, 0, 0}, {"C:/zu/plan.wex", 1, 0, 1}, {nullptr, 0, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converter.IsLoadEnable(c.path, c.second), c.load) << (c.path ? c.path : "null") << c.second;
        EXPECT_EQ(converter.IsSaveEnable(c.path, c.second), c.save) << (c.path ? c.path : "null") << c.second;
    }
    EXPECT_STREQ(converter.GetFileTypeString(), "WE_CAD Files");
}

TEST(WexConverterNames, TheOptionsRecordHasItsFixedBytes) {
    const TExportOptions options = CZuCvWEXConverter::MakeExportOptions();
    unsigned char bytes[sizeof options];
    std::memcpy(bytes, &options, sizeof bytes);
    unsigned char expected[776] = {0, 0, 0, 15};
    std::memcpy(expected + 4, "Unknown", 7);
    std::memcpy(expected + 261, "Unknown", 7);
    std::memcpy(expected + 519, "3.1", 3);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
}

// The message of each code, completed by the word of its direction.
TEST_F(WexConverter, EachAnswerOfTheLibraryGivesItsMessage) {
    struct Case {
        int read, write;
        const char* loadMessage;
        const char* saveMessage;
    };
    const Case cases[] = {
        {-2, -2, "属性ファイルが見つかりません。読み込みに失敗しました。", "属性ファイルが見つかりません。書き出しに失敗しました。"},
        {-1, -1, "測量データファイルが見つかりません。読み込みに失敗しました。", "測量データファイルが見つかりません。書き出しに失敗しました。"},
        {1, 1, "不正なファイルです。読み込みに失敗しました。", "不正なファイルです。書き出しに失敗しました。"},
        {2, 2, "ファイルのバージョンが不正です。読み込みに失敗しました。", "ファイルのバージョンが不正です。書き出しに失敗しました。"},
        {7, 3, "エラーが発生しました。読み込みに失敗しました。", "エラーが発生しました。書き出しに失敗しました。"},
        {-5, -3, "一部のデータで読み込みに失敗しました。", "一部のデータで書き出しに失敗しました。"},
        {kTallisStubThrow, kTallisStubThrow, "WE_CADファイルの読み込みに失敗しました。", "WE_CADファイルの書き出しに失敗しました。"},
    };
    CZuCvWEXConverter converter("TallisStub.dll");
    auto source = Drawing();
    const std::string target = folder_.path() + "/out.wex";
    for (const Case& c : cases) {
        answer_(c.read, c.write);
        LogLines log;
        auto fig = NewFigure();
        EXPECT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0) << c.read;
        ASSERT_EQ(log.lines.size(), 1u) << c.read;
        EXPECT_EQ(log.lines[0], std::make_pair(2, std::string(c.loadMessage)));
        EXPECT_EQ(CountLines(*fig), 0) << "a failed load leaves the figure as it was";

        LogLines saveLog;
        EXPECT_EQ(converter.DoSave(target.c_str(), source.get(), &saveLog, nullptr), 0) << c.write;
        ASSERT_EQ(saveLog.lines.size(), 1u) << c.write;
        EXPECT_EQ(saveLog.lines[0], std::make_pair(2, std::string(c.saveMessage)));
        EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_EQ(calls_().opens, 1) << "one session for the converter's life";
}

TEST_F(WexConverter, AMissingLibraryIsALoadError) {
    CZuCvWEXConverter converter("TallisMissing.dll");
    LogLines log;
    auto fig = NewFigure();
    EXPECT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, "DLLのロードエラー。読み込みに失敗しました。");

    auto source = Drawing();
    LogLines saveLog;
    const std::string target = folder_.path() + "/out.wex";
    EXPECT_EQ(converter.DoSave(target.c_str(), source.get(), &saveLog, nullptr), 0);
    ASSERT_EQ(saveLog.lines.size(), 1u);
    EXPECT_EQ(saveLog.lines[0].second, "DLLのロードエラー。書き出しに失敗しました。");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(converter.OpenWexLibrary(), 0);
}

// A library without its close entry is unloaded all the same, with a debug assertion.
TEST(WexConverterNames, ALibraryWithoutItsCloseEntryIsUnloadedAllTheSame) {
    CZuCvWEXConverter converter("TallisStubNoClose.dll");
    EXPECT_EQ(converter.OpenWexLibrary(), 4711);
    EXPECT_EQ(converter.OpenWexLibrary(), 4711) << "the session is opened once";
    std::string debug;
    const cad::util::DebugSink previous = cad::util::SetDebugSink([&](std::string_view text) { debug += text; });
    EXPECT_EQ(converter.CloseWexLibrary(), 0);
    cad::util::SetDebugSink(previous);
    EXPECT_EQ(debug, "ライブラリのClose失敗\n");
    EXPECT_EQ(converter.CloseWexLibrary(), 1) << "nothing loaded any more";
}

TEST_F(WexConverter, ALoadReadsTheConvertedDrawingInAFreeRunFolderAndRemovesIt) {
    CZuCvWEXConverter converter("TallisStub.dll");
    const std::string root = static_cast<const char*>(TrevaneWorkRoot("WexConv"));
    ASSERT_NE(root.find("/Work/WexConv/" + std::to_string(getpid()) + "/"), std::string::npos);
    fs::create_directories(root + "1");  // left by an earlier load
    auto fig = NewFigure();
    CQoViewCtrl* views = fig->GetViewCtrl();
    const int view = views->Add(static_cast<CQoView*>(nullptr), -1);
    ASSERT_GE(view, 0);
    CQoView* own = views->GetAt(view);
    LogLines log;
    ASSERT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1);
    EXPECT_TRUE(log.lines.empty());
    const TallisStubCalls calls = calls_();
    EXPECT_EQ(std::string(calls.target), root + "2/WexConv_WexToSfc.sfc");
    EXPECT_EQ(calls.handle, 4711);
    EXPECT_EQ(calls.linkMode, 1);
    const TExportOptions expected = CZuCvWEXConverter::MakeExportOptions();
    EXPECT_EQ(std::memcmp(calls.options, &expected, sizeof expected), 0);
    EXPECT_FALSE(fs::exists(root + "2")) << "the run folder goes with its load";
    EXPECT_TRUE(fs::exists(root + "1"));

    EXPECT_EQ(CountLines(*fig), CountLines(*Drawing())) << "the drawing as the SFC converter reads it";
    EXPECT_GE(CountLines(*fig), 3);
    EXPECT_STREQ(fig->GetPathName(), wex_.c_str());
    EXPECT_NE(fig->GetLayerCtrl()->GetLayer("外形"), nullptr);
    EXPECT_NE(fig->GetLayerCtrl()->GetLayer("寸法"), nullptr);
    ASSERT_EQ(fig->GetViewCtrl(), views) << "the figure keeps its views";
    EXPECT_EQ(views->GetAt(view), own);
}

TEST_F(WexConverter, ASaveWritesTheOlderVersionThroughItsOwnRunFolder) {
    CZuCvWEXConverter converter("TallisStub.dll");
    auto source = Drawing();
    CQoConverter* sfc = &front_testing::SxfPlugin();
    front_testing::SetOutputVer(*sfc, 1);
    const std::string target = folder_.path() + "/out.wex";
    LogLines log;
    ASSERT_EQ(converter.DoSave(target.c_str(), source.get(), &log, nullptr), 1);
    EXPECT_TRUE(log.lines.empty());
    const TallisStubCalls calls = calls_();
    EXPECT_EQ(calls.oldVersion, 1);
    EXPECT_EQ(calls.linkMode, 1);
    const std::string root = static_cast<const char*>(TrevaneWorkRoot("WexConv"));
    EXPECT_EQ(std::string(calls.target), root + "1/WexConv_SfcToWex.wex");
    EXPECT_FALSE(fs::exists(root + "1"));
    // The stub's "vendor file" is the SFC written with the version the save imposed.
    auto back = NewFigure();
    ASSERT_EQ(converter.DoLoad(target.c_str(), back.get(), nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_EQ(CountLines(*back), CountLines(*source));
    platform::com::VARIANT version;
    ASSERT_EQ(sfc->GetProperty("OutputVer", version), 1);
    EXPECT_EQ(version.lVal, 1) << "the SFC converter's own version is back";
}

// The copy onto the caller's path is checked: a path that cannot be written fails the save.
TEST_F(WexConverter, ACopyThatFailsFailsTheSave) {
    CZuCvWEXConverter converter("TallisStub.dll");
    auto source = Drawing();
    const std::string target = folder_.path() + "/missing/out.wex";
    LogLines log;
    EXPECT_EQ(converter.DoSave(target.c_str(), source.get(), &log, nullptr), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair(2, std::string("ネイティブファイルの書き出しに失敗しました。")));
}

// Without a private temporary folder nothing is converted and no work folder is made
// anywhere else.
TEST_F(WexConverter, WithoutAWorkFolderNothingIsConverted) {
    auto source = Drawing();
    CZuCvWEXConverter converter("TallisStub.dll");
    const platform::files::ScopedEnv noTemp("TMPDIR", "/proc/no-such-folder");
    ASSERT_TRUE(static_cast<const char*>(TrevaneWorkRoot("WexConv"))[0] == '\0');
    LogLines log;
    auto fig = NewFigure();
    EXPECT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    const std::string target = folder_.path() + "/out.wex";
    EXPECT_EQ(converter.DoSave(target.c_str(), source.get(), &log, nullptr), 0);
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, "ネイティブファイルの読み込みに失敗しました。"},
                                                                   {2, "ネイティブファイルの書き出しに失敗しました。"}}));
    EXPECT_FALSE(fs::exists("1")) << "no run folder in the current folder";
    EXPECT_FALSE(fs::exists(target));
}

// A load that another program holds up gives up after the wait limit, with a message.
TEST_F(WexConverter, ALoadDoesNotWaitForeverForAnotherLoad) {
    CZuCvWEXConverter converter("TallisStub.dll");
    auto fig = NewFigure();
    LogLines log;
    {
        const import_testing::HeldLoadLock other("Quennet::CZuCvWEXConverter::DoLoad");
        ASSERT_TRUE(other.IsOwned());
        EXPECT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    }
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, import_testing::kLockTimeoutMessage}}));
    EXPECT_EQ(converter.DoLoad(wex_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1);
}

// The real vendor library: a drawing saved as a vendor file opens again as a figure and
// saves back.
TEST(WexConverterRoundTrip, AVendorFileWrittenByTheLibraryOpensAndSavesBack) {
    ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
    platform::files::TestFolder folder("trevane-wex-real");
    const std::string sfcPath = folder.path() + "/plan.sfc";
    ASSERT_TRUE(WriteSxfDrawing(sfcPath, true, {"外形", "寸法"}, kLines));
    auto source = NewFigure();
    ASSERT_EQ(GetZuCvFigManager().DoLoad(sfcPath.c_str(), source.get(), nullptr, nullptr, 1, 0), 1);

    CZuCvWEXConverter converter;
    const std::string wex = folder.path() + "/plan.wex";
    LogLines log;
    ASSERT_EQ(converter.DoSave(wex.c_str(), source.get(), &log, nullptr), 1) << log.First();
    ASSERT_TRUE(fs::exists(wex));
    std::ifstream head(wex, std::ios::binary);
    char first[16] = {};
    head.read(first, sizeof first);
    EXPECT_EQ(std::string(first, sizeof first), "we_cadMep(c)data") << "the vendor format's signature";

    auto fig = NewFigure();
    ASSERT_EQ(converter.DoLoad(wex.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1)
        << log.First();
    EXPECT_EQ(CountLines(*fig), CountLines(*source));
    EXPECT_GE(CountLines(*fig), 3);
    EXPECT_STREQ(fig->GetPathName(), wex.c_str());
    EXPECT_NE(fig->GetLayerCtrl()->GetLayer("外形"), nullptr);

    const std::string again = folder.path() + "/again.wex";
    EXPECT_EQ(converter.DoSave(again.c_str(), fig.get(), &log, nullptr), 1);
    EXPECT_TRUE(fs::exists(again));
    EXPECT_TRUE(log.lines.empty());

    // A file that is no vendor drawing is refused by the library, with its message.
    const std::string text = folder.path() + "/notes.wex";
    std::ofstream(text) << "not a drawing\n";
    auto untouched = NewFigure();
    EXPECT_EQ(converter.DoLoad(text.c_str(), untouched.get(), &log, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, "不正なファイルです。読み込みに失敗しました。"}}));
    EXPECT_EQ(CountLines(*untouched), 0);
}

}  // namespace

namespace {

// Hosts reach the registered converter through the figure managers by the extension.
TEST(WexConverterRoundTrip, TheFigureManagersFindTheRegisteredConverter) {
    ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
    platform::files::TestFolder folder("trevane-wex-host");
    const std::string sfcPath = folder.path() + "/plan.sfc";
    ASSERT_TRUE(WriteSxfDrawing(sfcPath, true, {"外形"}, kLines));
    auto source = NewFigure();
    ASSERT_EQ(GetZuCvFigManager().DoLoad(sfcPath.c_str(), source.get(), nullptr, nullptr, 1, 0), 1);

    const std::string wex = folder.path() + "/PLAN.WEX";
    CQoConverter* writer = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, wex.c_str());
    ASSERT_NE(writer, nullptr);
    EXPECT_STREQ(writer->GetClassStringA(), "CZuCvWEXConverter");
    ASSERT_EQ(qoGetFigManager().DoSave(wex.c_str(), source.get(), writer, nullptr, nullptr), 1);

    auto fig = NewFigure();
    ASSERT_EQ(GetZuCvFigManager().DoLoad(wex.c_str(), fig.get(), nullptr, nullptr, 1, 0), 1);
    EXPECT_STREQ(fig->GetConverter()->GetClassStringA(), "CZuCvWEXConverter");
    EXPECT_EQ(CountLines(*fig), CountLines(*source));
    EXPECT_STREQ(fig->GetPathName(), wex.c_str());
}

}  // namespace
