#include "desktop/inspector/model/reading/layer_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"

namespace {

namespace fs = std::filesystem;

const std::string kDrawings = std::string(VT_READING_TESTDATA) + "/media/DISK2/DRAWINGF/";

// The layer work folder is this process's own, below the user's cache folder.
TEST(LayerInfo, TheWorkFolderBelongsToTheProcess) {
    const std::string folder = GetLayerWorkFolder();
    EXPECT_EQ(folder.rfind(platform::files::UserCacheFolder(), 0), 0u);
    EXPECT_NE(folder.find("/" + std::to_string(getpid()) + "/"), std::string::npos);
}

// Names come back exactly as long as the library says, though its buffer holds no
// terminator.
TEST(LayerInfo, TheDrawerReadsEveryLayerOfAFigure) {
    TGraphicCAD_Drawer drawer;
    drawer.Open(kDrawings + "D0PL001Z.P21");
    ASSERT_NE(drawer.FigureSlot, -1);
    EXPECT_EQ(drawer.LayerNames.GetCommaText(), "C-BMK,C-STR-平面,C-DIM");
    drawer.Open(kDrawings + "MISSING.P21");
    EXPECT_EQ(drawer.FigureSlot, -1);
    EXPECT_EQ(drawer.LayerNames.GetCount(), 0);
}

TEST(LayerInfo, FinalDrawingsComeAfterTheDrawings) {
    TDrawing a, b, c;
    a.SetKind(6);
    b.SetKind(2);
    c.SetKind(2);
    TLayerInfoEntities entities;
    for (TDrawing* drawing : {&a, &b, &c}) {
        auto entity = std::make_unique<TLayerInfoEntity>();
        entity->Drawing = drawing;
        entities.Add(std::move(entity));
    }
    std::vector<TDrawing*> order;
    for (const auto& entity : entities.Items) order.push_back(entity->Drawing);
    EXPECT_EQ(order, (std::vector<TDrawing*>{&b, &c, &a}));
    EXPECT_EQ(entities.FindByDrawing(&c), entities.GetItem(1));
}

// Any letter case of an SXF extension is read, other drawings are not; the first "." of
// the name becomes "_"; a drawing that cannot be read gets an empty file.
TEST(LayerInfo, LayerFilesByDrawingName) {
    platform::files::TestFolder medium("layer-medium");
    const std::string folder = medium.path() + "/DRAWINGF/";
    fs::create_directories(folder);
    fs::copy_file(kDrawings + "D0PL001Z.P21", folder + "A.B.p21");
    WriteTestFile(folder + "BROKEN.SFC", "not a drawing");
    WriteTestFile(folder + "PLAN.DXF", "0\nEOF\n");
    auto owned = std::make_unique<TInspectData>();
    TInspectData& data = *owned;
    TConstructionFolder& top = *data.ConstructionFolder;
    top.DocumentProperties->LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    TPovFolder* drawings = top.AddFolder();
    drawings->SetKind(6);
    for (const char* name : {"A.B.p21", "BROKEN.SFC", "PLAN.DXF"}) {
        auto drawing = std::make_unique<TDrawing>();
        drawing->GetFile()->SetFileName(folder + name);
        drawings->AddChild(std::move(drawing));
    }
    data.LayerInfo->CollectDrawings(medium.path() + "/");
    const auto& entities = data.LayerInfo->Entities;
    ASSERT_EQ(entities.GetCount(), 3);
    const std::string work = data.LayerInfo->WorkFolder;
    EXPECT_EQ(work.rfind(GetLayerWorkFolder(), 0), 0u);
    EXPECT_EQ(entities.GetItem(0)->LayerFile, work + "DRAWINGF/A_B.p21.txt");
    EXPECT_EQ(ReadTestFile(entities.GetItem(0)->LayerFile), "C-BMK\r\nC-STR-平面\r\nC-DIM\r\n");
    EXPECT_EQ(ReadTestFile(entities.GetItem(1)->LayerFile), "");
    EXPECT_EQ(entities.GetItem(2)->LayerFile, "");
    // A second medium rewrites the files and collects nothing twice.
    data.LayerInfo->CollectDrawings(medium.path() + "/");
    EXPECT_EQ(entities.GetCount(), 3);
    FreeInspectData(owned);
    EXPECT_FALSE(fs::exists(work));
}

}  // namespace
