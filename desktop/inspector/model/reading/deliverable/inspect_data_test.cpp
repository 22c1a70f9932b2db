#include "desktop/inspector/model/reading/inspect_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/deliverable/recording_progress.h"
#include "desktop/inspector/model/reading/deliverable/test_tree_dump.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

// The current national edition.
std::string EditionFile() {
    return GetDefaultBooksDir() + "Kouji2303/BookData.xml";
}

int CountDocuments(const TCustomEntityNode& Node) {
    int count = 0;
    for (const auto& child : Node.Children.Items) {
        if (dynamic_cast<const TPovDocument*>(child.get())) ++count;
        if (auto* folder = dynamic_cast<const TPovFolder*>(child.get())) count += CountDocuments(*folder);
    }
    return count;
}

class OpenedDeliverableTest : public ::testing::Test {
protected:
    void SetUp() override { FreeInspectData(data_); }
    void TearDown() override { FreeInspectData(data_); }

    std::unique_ptr<TInspectData> data_;
};

// The sample deliverable of the current national edition reads as the inspection
// program opens it: one medium, every management folder with its documents, every file
// found on medium 1, and nothing on the medium changed.
TEST_F(OpenedDeliverableTest, ReadsTheSampleDeliverable) {
    const fs::path medium = fs::path(VT_SAMPLES_DIR) / "deliverable";
    const auto before = tree_dump::Snapshot(medium);
    platform::ui::ScriptedMessages messages;

    data_ = std::make_unique<TInspectData>();
    TInspectData& data = *data_;
    data.ConstructionFolder->Book->LoadFromFile(EditionFile());
    data.SetPath(medium.string() + "/");
    data.Read();

    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.Controller->MediaCount, 1);
    // The edition's construction tables are read from beside its "Common.dat".
    const TPovBook& book = *data.ConstructionFolder->Book;
    TElementProperties& properties = GetElementProperties();
    EXPECT_EQ(properties.ConstDir, platform::files::ExcludeTrailingSeparator(book.BookDir));
    EXPECT_TRUE(fs::exists(book.GetDataFilePath("Common.dat")));
    for (const platform::db::Table* table : {&properties.tblConstCommon, &properties.tblConstCheck,
                                             &properties.tblConstAssist, &properties.tblConstInput})
        EXPECT_TRUE(table->Active());
    EXPECT_TRUE(properties.Locate(1, "工事名称", {}));
    const TConstructionFolder& top = *data.ConstructionFolder;
    EXPECT_EQ(top.GetName(), "架空川右岸護岸改修工事");
    const std::string dump = tree_dump::Dump(top, medium.string() + "/");
    SCOPED_TRACE(platform::text::ToUtf8(dump));

    for (std::uint8_t kind : {4, 5, 7, 9}) {
        const TPovFolder* folder = top.FindFolderByKind(kind);
        ASSERT_NE(folder, nullptr) << int(kind);
        EXPECT_TRUE(folder->XMLRead) << int(kind);
        EXPECT_TRUE(folder->Present) << int(kind);
        EXPECT_GT(CountDocuments(*folder), 0) << int(kind);
    }
    // Every document's file of the sample lies on medium 1.
    EXPECT_EQ(dump.find("m=0"), std::string::npos);
    EXPECT_EQ(dump.find("m=-1"), std::string::npos);
    EXPECT_EQ(CountDocuments(*top.FindFolderByKind(9)), 6);
    // The index copies and the checker's data lie in the work folder.
    const std::string work = data.GetWorkFolder();
    for (const char* copied : {"INDEX_C.XML", "MEET.XML", "PHOTO.XML", "MEET05.DTD"}) {
        EXPECT_TRUE(fs::exists(work + "/" + copied)) << copied;
    }
    EXPECT_NE(data.PhotoChecker, nullptr);
    EXPECT_EQ(data.PhotoMediaNumbers.GetCount(), 1);
    EXPECT_EQ(tree_dump::Snapshot(medium), before);

    FreeInspectData(data_);
    EXPECT_FALSE(fs::exists(work));
}

// Reading shows each index's elements counted as they are read, and the photo and
// reference-drawing folders' import by the photo checker counted as the checker tells it,
// in the wait window of the reading's progress.
TEST_F(OpenedDeliverableTest, TheProgressCountsTheElementsOfEachIndex) {
    platform::ui::ScriptedMessages messages;
    TPovBook book;
    book.LoadFromFile(EditionFile());
    RecordingProgress progress;
    const auto data =
        ReadDeliverable(book, (fs::path(VT_SAMPLES_DIR) / "deliverable").string() + "/", {}, &progress);
    std::vector<std::string> photos;
    for (const std::string& text : progress.texts)
        if (text.rfind("データ読み込み中... PHOTO", 0) == 0) photos.push_back(text);
    // The photo index: its basic information, six photos and the maker's tag; then the
    // checker takes in the six photos of PIC and the one drawing of DRA.
    std::vector<std::string> expected;
    for (int i = 1; i <= 8; ++i) expected.push_back("データ読み込み中... PHOTO (" + std::to_string(i) + "/8)");
    for (const auto& [sub, count] : {std::pair{"PIC", 6}, std::pair{"DRA", 1}}) {
        const std::string step = std::string("データ読み込み中... PHOTO\\") + sub;
        expected.push_back(step);
        for (int i = 0; i <= count; ++i)
            expected.push_back(step + " (" + std::to_string(i) + "/" + std::to_string(count) + ")");
    }
    EXPECT_EQ(photos, expected);
    EXPECT_FALSE(progress.shown);
}

}  // namespace
