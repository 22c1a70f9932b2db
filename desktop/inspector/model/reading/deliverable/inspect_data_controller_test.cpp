#include "desktop/inspector/model/reading/inspect_data_controller.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/deliverable/recording_progress.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

constexpr char kDifferent[] =
    "読み込まれている XML データが異なります。\r\n\r\n別の成果品データを指定してください。";

// An index file of medium Number of Count (no count when Count is 0).
std::string IndexXml(int Number, int Count, const std::string& Project = "工事A") {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<constdata><基礎情報><メディア番号>" +
           std::to_string(Number) + "</メディア番号>" +
           (Count > 0 ? "<メディア総枚数>" + std::to_string(Count) + "</メディア総枚数>" : "") +
           "</基礎情報><工事件名等><工事名称>" + Project + "</工事名称></工事件名等></constdata>\r\n";
}

class ReadControllerTest : public ::testing::Test {
protected:
    void SetUp() override { FreeInspectData(data_); }
    void TearDown() override { FreeInspectData(data_); }
    // The folders the user picks in the folder dialog, in order.
    void Pick(std::initializer_list<std::string> Folders) {
        folders_.picks.assign(Folders.begin(), Folders.end());
    }

    // A medium folder below the test folder holding an index (none for an empty text).
    std::string Medium(const std::string& Name, const std::string& Index) {
        const std::string folder = root_.path() + "/" + Name + "/";
        fs::create_directories(folder);
        if (!Index.empty()) WriteTestFile(folder + "INDEX_C.XML", Index);
        return folder;
    }
    TInspectData& ReadFrom(const std::string& Folder, bool Online = false) {
        if (!data_) data_ = std::make_unique<TInspectData>();
        TInspectData& data = *data_;
        data.ConstructionFolder->Book->LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
        data.SetPath(Folder);
        data.OnlineDelivery = Online;
        data.Read(&folders_);
        return data;
    }
    static std::vector<std::string> Texts(const ui::ScriptedMessages& Messages) {
        std::vector<std::string> texts;
        for (const ui::Message& shown : Messages.Shown()) texts.push_back(shown.text);
        return texts;
    }

    platform::files::TestFolder root_{"read-controller"};
    RecordingProgress folders_;
    // The deliverable the test reads into, made by the first ReadFrom.
    std::unique_ptr<TInspectData> data_;
};

const std::string kAsk2 = "2 枚目のメディアをセットしてください。";
const std::string kAsk1 = "1 枚目のメディアをセットしてください。";
const std::string kStop =
    "全てのメディアが読み込まれていない場合、「データチェック」を行うことはできません。\r\n\r\n"
    "このメディア以降のデータ読み込みを中止しますか？";

TEST_F(ReadControllerTest, OneMediumOfOneReadsInOnePassWithoutAsking) {
    ui::ScriptedMessages messages;
    TInspectData& data = ReadFrom(Medium("one", IndexXml(1, 1)));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.ConstructionFolder->GetName(), "工事A");
    EXPECT_EQ(data.ConstructionFolder->ConstructionInfo->GetFieldValue("メディア番号"), "1");
}

// Medium 3 given for medium 2 is read, and medium 2 is asked for again; medium 1 given
// twice is not read twice.
TEST_F(ReadControllerTest, AsksForEachMissingNumberUntilAllAreRead) {
    const std::string first = Medium("m1", IndexXml(1, 3));
    const std::string third = Medium("m3", IndexXml(3, 3));
    const std::string second = Medium("m2", IndexXml(2, 3));
    Pick({third, first, second});
    ui::ScriptedMessages messages;
    for (int i = 0; i < 3; ++i) messages.Answer(ui::kResultRetry);
    TInspectData& data = ReadFrom(first);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{kAsk2, kAsk2, kAsk2}));
    // The prompt's Retry button opens the folder dialog.
    EXPECT_EQ(messages.Shown()[0].CaptionOf(ui::kRetry), "フォルダ選択");
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.Controller->ReadMediaNumbers.GetCommaText(), "1,3,2");
    EXPECT_EQ(data.Controller->MediaPath, second);
}

// Medium 5 of 2 counts toward nothing: after medium 1, medium 2 is still asked for.
TEST_F(ReadControllerTest, ANumberAboveTheCountDoesNotCompleteTheDeliverable) {
    const std::string fifth = Medium("m5", IndexXml(5, 2));
    const std::string first = Medium("m1", IndexXml(1, 2));
    Pick({first});
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultRetry);  // medium 1 through the folder dialog
    messages.Answer(ui::kResultCancel);  // medium 2: give up
    messages.Answer(ui::kResultYes);
    TInspectData& data = ReadFrom(fifth);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{kAsk1, kAsk2, kStop}));
    EXPECT_FALSE(data.Controller->IsReadComplete());
}

TEST_F(ReadControllerTest, OnlineDeliveryReadsAsMediumOneOfOne) {
    ui::ScriptedMessages messages;
    TInspectData& data = ReadFrom(Medium("online", IndexXml(2, 3)), true);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.ConstructionFolder->MediaInfo->MediaNumber, 1);
    EXPECT_EQ(data.ConstructionFolder->MediaInfo->MediaCount, 1);
}

// A first medium without an index reads nothing: one differing-data message, and the
// deliverable is not complete.
TEST_F(ReadControllerTest, AFirstMediumWithoutAnIndexIsNotComplete) {
    ui::ScriptedMessages messages;
    TInspectData& data = ReadFrom(Medium("none", ""));
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{kDifferent}));
    EXPECT_EQ(data.Controller->MediaCount, 0);
    EXPECT_FALSE(data.Controller->IsReadComplete());
}

// Another deliverable's medium is refused with the message, and the user is asked again.
TEST_F(ReadControllerTest, AMediumOfAnotherDeliverableIsRefused) {
    const std::string first = Medium("m1", IndexXml(1, 2));
    const std::string other = Medium("other", IndexXml(2, 2, "工事B"));
    const std::string second = Medium("m2", IndexXml(2, 2));
    Pick({other, second});
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultRetry);
    messages.Answer(ui::kResultOk);  // the message about the other deliverable
    messages.Answer(ui::kResultRetry);
    TInspectData& data = ReadFrom(first);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{kAsk2, kDifferent, kAsk2}));
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.ConstructionFolder->GetName(), "工事A");
}

// Cancelling the folder dialog and answering No bring the prompt back; a folder without
// the index cannot be confirmed.
TEST_F(ReadControllerTest, CancelAndFolderChoiceLoopsBackToThePrompt) {
    const std::string first = Medium("m1", IndexXml(1, 2));
    const std::string empty = Medium("empty", "");
    const std::string second = Medium("m2", IndexXml(2, 2));
    Pick({empty, second});
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultRetry);   // dialog: the empty folder is not accepted
    messages.Answer(ui::kResultCancel);  // then cancel ...
    messages.Answer(ui::kResultNo);      // ... but go on reading
    messages.Answer(ui::kResultRetry);   // dialog: medium 2
    TInspectData& data = ReadFrom(first);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{kAsk2, kAsk2, kStop, kAsk2}));
    EXPECT_TRUE(data.Controller->IsReadComplete());
}

TEST_F(ReadControllerTest, CancellingTheFirstMediumMakesNoWorkFolder) {
    TInspectDataController controller;
    controller.MediaPath = "//server/share/";  // a drive whose free space cannot be read
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultCancel);
    EXPECT_FALSE(controller.Read());
    EXPECT_TRUE(controller.WorkFolder.empty());
}

// The work folder and its placeholder go with the controller, also after a partial
// read; a binder file handed over by another program is taken into the work folder.
TEST_F(ReadControllerTest, TheWorkFolderGoesWithTheController) {
    // A temporary folder of the test's own: tests in other processes hand over and
    // delete binder files too.
    platform::files::ScopedEnv tmp("TMPDIR", root_.path().c_str());
    fs::create_directories(GetHandOverFolder());
    WriteTestFile(GetHandOverFolder() + "BINDER.XML", "<binders/>");
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultCancel);
    messages.Answer(ui::kResultYes);
    TInspectData& data = ReadFrom(Medium("m1", IndexXml(1, 2)));
    const std::string work = data.GetWorkFolder();
    EXPECT_TRUE(fs::exists(work + "/BINDER.XML"));
    EXPECT_FALSE(fs::exists(GetHandOverFolder() + "BINDER.XML"));
    // The placeholder of the unique name, found without regard to letter case.
    EXPECT_TRUE(FileExistsEx(work + ".Tmp"));
    FreeInspectData(data_);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_FALSE(FileExistsEx(work + ".Tmp"));
}

TEST_F(ReadControllerTest, TheWorkFolderGoesWithASignalThatEndsTheProgram) {
    platform::files::ScopedEnv tmp("TMPDIR", root_.path().c_str());
    const std::string medium = Medium("m1", IndexXml(1, 1));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The program, holding its work folder with the index copied in, when it is ended.
        const TInspectData& data = ReadFrom(medium);
        const char made = FileExistsEx(data.GetWorkFolder() + "/INDEX_C.XML") ? 1 : 0;
        if (write(ready[1], &made, 1) != 1) _exit(3);
        for (;;) pause();
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    EXPECT_EQ(made, 1);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(platform::files::NativePath(GetTempDir())))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

// ---- The opened deliverable ----

// Freeing the deliverable forgets the element attributes cached for its edition, so the
// one opened next, whose flags are all false, starts from its own.
TEST_F(ReadControllerTest, AFreedDeliverableLeavesNoCachedAttributes) {
    TInspectData& first = ReadFrom(Medium("m1", IndexXml(1, 1)));
    first.VerifyPhotos = true;
    first.SetReadLayers(true);
    ASSERT_NE(GetAttributeManager().GetAttributeByName(1, "工事名称"), nullptr);
    ASSERT_FALSE(GetAttributeManager().Attributes.empty());
    FreeInspectData(data_);
    EXPECT_EQ(data_, nullptr);
    EXPECT_TRUE(GetAttributeManager().Attributes.empty());
    const TInspectData next;
    EXPECT_FALSE(next.VerifyPhotos || next.ReadLayers || next.OnlineDelivery || next.MergedMedia);
    EXPECT_FALSE(next.Controller->ReadLayers);
}

// The latest document with a state first; a document keeps its place while its state
// changes and leaves at state 0. ReRead announces every listed document again.
TEST_F(ReadControllerTest, StateListKeepsTheLatestFirstAndReReadAnnouncesEveryState) {
    ui::ScriptedMessages messages;
    TInspectData& data = ReadFrom(Medium("m1", IndexXml(1, 1)));
    TMeetDocument a, b;
    for (TMeetDocument* document : {&a, &b}) {
        document->OnStateChanged = vcl::TEvent<TPovDocument*>::Bind<&TInspectData::DocumentStateChanged>(&data);
    }
    struct Recorder {
        void Seen(TPovDocument* Document) { announced.push_back(Document); }
        std::vector<TPovDocument*> announced;
    } recorder;
    std::vector<TPovDocument*>& announced = recorder.announced;
    TInspectStateObserver observer;
    observer.OnChange = vcl::TEvent<TPovDocument*>::Bind<&Recorder::Seen>(&recorder);
    data.StateSubject->Attach(&observer);

    a.SetInspectState(kStateFlagged);
    a.SetInspectState(kStateInspected);
    b.SetInspectState(kStateInspected);
    EXPECT_EQ(data.StateDocuments.Items, (std::vector<TPovDocument*>{&b, &a}));
    a.SetInspectState(kStateFlagged);
    EXPECT_EQ(data.StateDocuments.Items, (std::vector<TPovDocument*>{&b, &a}));

    announced.clear();
    data.ReRead();
    EXPECT_EQ(announced, (std::vector<TPovDocument*>{&b, &a}));
    EXPECT_EQ(data.Controller->ReadMediaNumbers.GetCount(), 1);

    b.SetInspectState(kStateNotInspected);
    EXPECT_EQ(data.StateDocuments.Items, (std::vector<TPovDocument*>{&a}));
    data.StateSubject->Detach(&observer);
    data.StateDocuments.Clear();
}

}  // namespace
