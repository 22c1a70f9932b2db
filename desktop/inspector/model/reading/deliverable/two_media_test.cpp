// The two-media fixture deliverable (testdata/media, made by make_media.py) read as the
// inspection program reads it, with the user's answers scripted, and compared whole
// with its golden text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/deliverable/recording_progress.h"
#include "desktop/inspector/model/reading/deliverable/test_tree_dump.h"
#include "desktop/inspector/model/reading/disk_image.h"
#include "desktop/inspector/model/reading/dunmere_mgr.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/layer_info.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
namespace dynlib = platform::win::dynlib;

const std::string kMedia = std::string(VT_READING_TESTDATA) + "/media/";

// The photo checker stand-in's record of its calls, emptied.
std::string TakeCheckerCalls() {
    dynlib::ModuleHandle module = dynlib::LoadLibrary(GetDunmereLibraryPath());
    auto log = reinterpret_cast<const char* (*)()>(dynlib::GetProcAddress(module, "VtStandinCallLog"));
    auto clear = reinterpret_cast<void (*)()>(dynlib::GetProcAddress(module, "VtStandinClearCallLog"));
    // The drawing library's stand-in keeps its calls in the same record; they are left
    // out.
    std::istringstream all(log != nullptr ? log() : "(no stand-in)");
    std::string calls;
    for (std::string line; std::getline(all, line);) {
        if (line.rfind("GCDLL_", 0) != 0) calls += line + "\n";
    }
    if (clear != nullptr) clear();
    dynlib::FreeLibrary(module);
    return calls;
}

std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To) {
    for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size())) {
        Text.replace(at, From.size(), To);
    }
    return Text;
}

void DumpImage(const TCustomDeliveredFolder& Folder, int Depth, std::string& Out) {
    for (const TCustomDeliveredFile* item : Folder.Items.Items) {
        Out += std::string(static_cast<std::size_t>(Depth) * 2, ' ') + item->GetDisplayName() + " " +
               item->GetDetail() + " m=" + std::to_string(item->MediaNumber) + "\n";
        if (const auto* sub = dynamic_cast<const TCustomDeliveredFolder*>(item)) DumpImage(*sub, Depth + 1, Out);
    }
}

std::string ReadText(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An edition of the deliverable and the golden text of its read.
struct EditionCase {
    const char* Edition;
    const char* Golden;
};

class TwoMediaTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        FreeInspectData(data_);
        TakeCheckerCalls();
        // The user gives medium 1 again through the folder dialog, then medium 2.
        for (const char* medium : {"DISK1", "DISK2"}) folders_.picks.push_back(kMedia + medium + "/");
    }
    void TearDown() override { FreeInspectData(data_); }

    RecordingProgress folders_;
    std::unique_ptr<TInspectData> data_;
};

// The current national edition, and the same with original drawing files attached from
// their folder (mode 1) or merged by file name (mode 2).
INSTANTIATE_TEST_SUITE_P(Editions, TwoMediaTest,
                         ::testing::Values(EditionCase{"Kouji2303", "golden.txt"},
                                           EditionCase{"Kouji2303Org1", "golden-org1.txt"},
                                           EditionCase{"Kouji2303Org2", "golden-org2.txt"}),
                         [](const auto& Info) { return std::string(Info.param.Edition); });

TEST_P(TwoMediaTest, ReadsBothMediaIntoOneTree) {
    const auto before = tree_dump::Snapshot(kMedia);
    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultRetry);
    messages.Answer(ui::kResultRetry);

    data_ = std::make_unique<TInspectData>();
    TInspectData& data = *data_;
    data.ConstructionFolder->Book->LoadFromFile(GetDefaultBooksDir() + GetParam().Edition + "/BookData.xml");
    data.SetPath(kMedia + "DISK1/");
    data.SetReadLayers(true);
    data.VerifyPhotos = true;
    data.Read(&folders_);

    EXPECT_TRUE(data.Controller->IsReadComplete());
    // Scratch files lie in the private temporary folder only.
    EXPECT_EQ(data.GetWorkFolder().rfind(platform::files::PrivateTempFolder(), 0), 0u);
    std::string text = "# messages\n";
    for (const ui::Message& shown : messages.Shown()) text += shown.text + "\n";
    text += "# tree\n" + tree_dump::Dump(*data.ConstructionFolder, kMedia);
    text += "# checker\n" + TakeCheckerCalls();
    text += "# layers\n";
    // Layer files are CP932 lines ending in CR LF.
    EXPECT_EQ(ReadText(data.LayerInfo->Entities.GetItem(0)->LayerFile),
              "C-BMK\r\nC-STR-平面\r\nC-DIM\r\n");
    for (const auto& entity : data.LayerInfo->Entities.Items) {
        text += entity->Drawing->GetName() + " " +
                ReplaceAll(entity->LayerFile, data.LayerInfo->WorkFolder, "<layers>/") + "\n";
        text += ReadText(entity->LayerFile);
    }
    data.DiskImage->Make();
    text += "# disk image\n";
    DumpImage(*data.DiskImage->Root, 0, text);
    std::string utf8 = platform::text::ToUtf8(text);
    utf8 = ReplaceAll(utf8, data.GetWorkFolder(), "<work>");
    utf8 = ReplaceAll(utf8, kMedia, "<media>/");
    utf8 = ReplaceAll(utf8, "\r\n", "\n");

    const std::string golden = std::string(VT_READING_TESTDATA) + "/media/" + GetParam().Golden;
    if (std::getenv("VT_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << utf8;
    EXPECT_EQ(utf8, ReadText(golden));
    // The media are only read.
    EXPECT_EQ(tree_dump::Snapshot(kMedia), before);
}

}  // namespace
