#include "desktop/photocheck/pct_prop_list.h"

#include <gtest/gtest.h>

#include "desktop/common/files/test_files.h"
#include "desktop/photocheck/ledger_testing.h"
#include "platform/files/test_folder.h"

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

}  // namespace
