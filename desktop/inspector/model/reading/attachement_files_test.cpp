/*
 * Checks how the attached-file lists are filled from drawing information, how scans of a folder
 * mark entries as found, and how later questions about a file are answered. The fixture builds the
 * drawing information in memory, with the fields that registration reads, so no management file
 * has to be parsed. One test looks at the names a single list registers. The other registers,
 * scans and asks, in that order, with two temporary folders playing the two media.
 */
#include "desktop/inspector/model/reading/attachement_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/edition/test_fixture.h"
#include "desktop/inspector/model/management_info.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

class AttachementFilesTest : public FixtureTablesTest {
protected:
    // Drawing information of the folder kind: its attribute file, its raster files and
    // its storage sub-folder, each left out when empty.
    static std::unique_ptr<TPovInfo> Drawing(std::uint8_t Kind, const std::string& Saf,
                                             const std::vector<std::string>& Rasters,
                                             const std::string& SubFolder = {}) {
        auto info = std::make_unique<TPovInfo>();
        info->FolderKind = Kind;
        auto field = [](TCategory& group, const char* name, const std::string& text) {
            TPovField* f = group.AddField();
            f->SetName(name);
            f->SetText(text);
        };
        if (!SubFolder.empty()) field(*info, "格納サブフォルダ", SubFolder);
        if (!Saf.empty()) field(*info, "SAFファイル名", Saf);
        if (!Rasters.empty()) {
            TCategory* group = info->AddCategory();
            group->SetName("ラスタファイル");
            for (const std::string& raster : Rasters) field(*group, "ラスタファイル名", raster);
            field(*group, "ラスタファイル日本語名", "平面図");  // not a file name
        }
        return info;
    }
};

// The first drawing yields one attribute name and two raster names behind "RASTER\", and its empty
// raster name is dropped. In the second, "0" suppresses the attribute file while C.TIF is still
// registered, without a prefix. The third names nothing and so adds nothing.
TEST_F(AttachementFilesTest, RegistersNamedFilesBehindTheirSubFolder) {
    TCADAccessoryFileInfo files;
    files.Register(*Drawing(2, "D0PL001Z.SAF", {"A.TIF", "", "B.JPG"}, "RASTER"));
    files.Register(*Drawing(2, "0", {"C.TIF"}));
    files.Register(*Drawing(2, "", {}));
    std::vector<std::string> saf, rasters;
    for (const auto& entry : files.SafFiles) saf.push_back(entry->Name);
    for (const auto& entry : files.RasterFiles) rasters.push_back(entry->Name);
    EXPECT_EQ(saf, (std::vector<std::string>{"RASTER\\D0PL001Z.SAF"}));
    EXPECT_EQ(rasters, (std::vector<std::string>{"RASTER\\A.TIF", "RASTER\\B.JPG", "C.TIF"}));
}

TEST_F(AttachementFilesTest, FilesFoundOnOneMediumStayFound) {
    platform::files::TestFolder medium1("attached1"), medium2("attached2");
    platform::files::CreateFolders(medium1.path() + "/DRAWINGS/RASTER");
    WriteTestFile(medium1.path() + "/DRAWINGS/RASTER/A.TIF");
    // The kind 2 entry is "RASTER\D0PL001Z.SAF", so a file at the root of the medium does not
    // match it. The kind 6 entry does have the bare name, but both scans below pass the kind 2
    // drawing and leave the kind 6 list alone.
    WriteTestFile(medium2.path() + "/D0PL001Z.SAF");  // kind 6 files are never looked for here

    TAttachementFilesInfo attached;
    const auto drawing = Drawing(2, "D0PL001Z.SAF", {"A.TIF", "B.TIF"}, "RASTER");
    const auto final = Drawing(6, "D0PL001Z.SAF", {});
    attached.Register(*drawing);
    attached.Register(*final);
    attached.Register(*Drawing(9, "X.SAF", {"X.TIF"}));
    attached.MarkFound(medium1.path() + "/DRAWINGS/", *drawing);
    // A.TIF does not exist below this folder, so the first case, which expects true, fails if a
    // later scan ever resets a mark.
    attached.MarkFound(medium2.path() + "/", *drawing);

    struct Case {
        std::uint8_t kind;
        int mode;
        const char* name;
        const TPovInfo* info;
        bool found;
    };
    const Case cases[] = {
        {2, 1, "A.TIF", drawing.get(), true},
        {2, 1, "B.TIF", drawing.get(), false},
        {2, 0, "D0PL001Z.SAF", drawing.get(), false},
        {2, 0, "A.TIF", drawing.get(), false},  // a raster is no attribute file
        {2, 2, "A.TIF", drawing.get(), false},  // no such mode
        {2, 1, "a.tif", drawing.get(), false},  // names compare exactly
        {2, 1, "NEVER.TIF", drawing.get(), false},
        {6, 0, "D0PL001Z.SAF", final.get(), false},  // registered under kind 6, not found there
        {9, 1, "X.TIF", drawing.get(), false},       // a kind without file information
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attached.GetFileState(c.kind, c.mode, c.name, *c.info), c.found)
            << int(c.kind) << " " << c.mode << " " << c.name;
    }
    EXPECT_EQ(attached.GetFileInfo(9), nullptr);
    EXPECT_EQ(attached.GetFileInfo(6), &attached.DrawingfFiles);
}

}  // namespace
