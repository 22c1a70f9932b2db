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
