#include "desktop/photocheck/pct_prop_list.h"

#include <gtest/gtest.h>

#include "desktop/common/files/test_files.h"
#include "desktop/photocheck/ledger_testing.h"
#include "platform/files/test_folder.h"
#include "platform/ui/progress_sink.h"

namespace {

TEST(PctPropList, FoldersByName) {
    platform::files::TestFolder root("props");
    const std::string a = root.path() + "/A/", b = root.path() + "/B/";
    ForceDirectoriesEx(a + "SUB");
    ForceDirectoriesEx(b);
    WriteJpeg(a + "p0000001.jpg", 40, 30);
    WriteTestFile(a + ".hidden");
    WriteTestFile(a + "NOTE.TXT");
    WriteJpeg(b + "P0000001.JPG", 20, 10);

    TXMLPctPropList list;
    EXPECT_TRUE(list.AddFolder(a));
    EXPECT_EQ(list.Count(), 2);  // no folder, no hidden file
    EXPECT_EQ(list.Name(1), "P0000001.JPG");
    const TPctPropItem* photo = list.Find("P0000001.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->TypeName, "JPEG イメージファイル");
    EXPECT_EQ(photo->PixelCount(), 1200);
    EXPECT_TRUE(photo->Comparable);
    EXPECT_EQ(list.Find("NOTE.TXT")->Width, 0);
    // The same folder again adds no name and reads every item anew; a name of another
    // folder in other letter case is the same file.
    EXPECT_TRUE(list.AddFolder(a));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.AddFolder(b));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find("p0000001.jpg")->PixelCount(), 200);
    EXPECT_EQ(list.Folder, b);
    EXPECT_FALSE(list.AddFolder(root.path() + "/none"));

    // Without properties and verify mode the list holds names only.
    TXMLPctPropList names;
    names.ReadProps = false;
    names.AddFolder(a);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Find("P0000001.JPG"), nullptr);
    EXPECT_EQ(names.IndexOf("p0000001.JPG"), 1);
}

// A file that cannot be read as a picture has the empty properties: no type, no size, no
// pixels; a readable one keeps its own.
TEST(PctPropList, AFileThatIsNoPictureHasNoProperties) {
    platform::files::TestFolder root("props-unreadable");
    const std::string folder = root.path() + "/";
    WriteJpeg(folder + "P0000001.JPG", 40, 30);
    WriteTestFile(folder + "P0000002.JPG", "");
    WriteTestFile(folder + "P0000003.JPG", "\xFF\xD8\xFF\xE0 not a JPEG after its marker");
    struct Case {
        const char* name;
        const char* type;
        std::int64_t pixels;
    };
    for (const Case& c : {Case{"P0000001.JPG", "JPEG イメージファイル", 1200}, Case{"P0000002.JPG", "", 0},
                          Case{"P0000003.JPG", "", 0}}) {
        const TPictureProperties props = GetPictureProperties(folder + c.name);
        EXPECT_EQ(props.TypeName, c.type) << c.name;
        EXPECT_EQ(std::int64_t{props.Width} * props.Height, c.pixels) << c.name;
        EXPECT_EQ(props.Size == 0, c.pixels == 0) << c.name;
    }
}

// Adding a folder tells its caller how far it is: none of the files it takes in, then one
// more after each.
TEST(PctPropList, AddingAFolderTellsTheFilesTakenInOfThoseFound) {
    platform::files::TestFolder root("props-progress");
    const std::string folder = root.path() + "/PIC/";
    ForceDirectoriesEx(folder + "SUB");
    WriteJpeg(folder + "P0000001.JPG", 4, 3);
    WriteJpeg(folder + "P0000002.JPG", 4, 3);
    WriteTestFile(folder + ".hidden");
    std::vector<std::pair<int, int>> told;
    const platform::ui::ScopedProgressHandler listening([&](int Done, int Total) { told.push_back({Done, Total}); });
    TXMLPctPropList list;
    EXPECT_TRUE(list.AddFolder(folder));
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    told.clear();
    EXPECT_FALSE(list.AddFolder(root.path() + "/none"));
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 0}}));
}

}  // namespace
