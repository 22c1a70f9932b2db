#include "desktop/inspector/model/reading/inspect_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/deliverable/test_tree_dump.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

// The current national edition.
std::string EditionFile() {
    return GetDefaultBooksDir() + "Kouji2303/BookData.xml";
}

// Every file below the folder with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& Root) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(Root)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        }
    }
    return files;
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
    void SetUp() override { FreeInspectData(); }
    void TearDown() override { FreeInspectData(); }
};

// The sample deliverable of the current national edition reads as the inspection
// program opens it: one medium, every management folder with its documents, every file
// found on medium 1, and nothing on the medium changed.
TEST_F(OpenedDeliverableTest, ReadsTheSampleDeliverable) {
    const fs::path medium = fs::path(VT_SAMPLES_DIR) / "deliverable";
    const auto before = Snapshot(medium);
    platform::ui::ScriptedMessages messages;

    TInspectData& data = GetInspectData();
    data.ConstructionFolder->Book->LoadFromFile(EditionFile());
    data.SetPath(medium.string() + "/");
    data.Read();

    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(data.Controller->IsReadComplete());
    EXPECT_EQ(data.Controller->MediaCount, 1);
    const TConstructionFolder& top = *data.ConstructionFolder;
    EXPECT_EQ(top.GetName(), "架空川右岸護岸改修工事");
    const std::string dump = tree_dump::Dump(top, medium.string() + "/");
    SCOPED_TRACE(platform::text::ToUtf8(dump));
    std::fprintf(stderr, "%s", platform::text::ToUtf8(dump).c_str());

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
    EXPECT_EQ(Snapshot(medium), before);

    FreeInspectData();
    EXPECT_FALSE(fs::exists(work));
}

}  // namespace
