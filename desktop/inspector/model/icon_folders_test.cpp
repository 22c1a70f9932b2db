/*
 * Writes the ICON folders of several media to a scratch folder, merges them into one structure and
 * compares the result as indented text. The text shows names, nesting and order together, so one
 * comparison covers the whole merge.
 */
#include "desktop/inspector/model/icon_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

// The structure as text: each folder's files in order, then its sub-folders, indented.
std::string Outline(const TICONFolderStructure& structure, const std::string& indent = {}) {
    // Calls itself for each sub-folder with two more spaces of indent. An empty folder still
    // yields its own line.
    std::string text = indent + structure.Name + "/\n";
    for (int i = 0; i < structure.Files.GetCount(); ++i) {
        text += indent + "  " + structure.Files.Get(i) + "\n";
    }
    for (int i = 0; i < structure.SubFolders.GetCount(); ++i) {
        text += Outline(*structure.SubFolders.GetItem(i), indent + "  ");
    }
    return text;
}

TEST(IconFolders, MediaMergeIntoOneStructure) {
    platform::files::TestFolder scratch("icon");
    const std::string one = scratch.path() + "/1/ICON/";
    const std::string two = scratch.path() + "/2/ICON/";
    const std::string empty = scratch.path() + "/3/ICON/";
    ASSERT_TRUE(ForceDirectoriesEx(one + "Models/表"));
    ASSERT_TRUE(ForceDirectoriesEx(two + "MODELS"));
    ASSERT_TRUE(ForceDirectoriesEx(empty));
    WriteTestFile(one + "readme.txt");
    WriteTestFile(one + ".hidden");
    WriteTestFile(one + "Models/a.ifc");
    WriteTestFile(two + "README.TXT");  // the same file in another case
    WriteTestFile(two + "MODELS/b.ifc");
    WriteTestFile(two + "MODELS/a.ifc");

    TICONFolderStructure structure("ICON");
    ReadIconFolder(one, structure);
    ReadIconFolder(two, structure);
    // The second medium contributes only b.ifc, appended after a.ifc. README.TXT, MODELS and its
    // a.ifc match entries of the first medium, whose spelling remains.
    EXPECT_EQ(Outline(structure),
              "ICON/\n"
              "  .hidden\n"
              "  readme.txt\n"
              "  Models/\n"
              "    a.ifc\n"
              "    b.ifc\n"
              "    表/\n");
    EXPECT_EQ(structure.IndexOfSubFolder("models"), 0);
    // The whole name has to match, so the beginning of "Models" is not enough.
    EXPECT_EQ(structure.IndexOfSubFolder("MODEL"), -1);
    EXPECT_EQ(structure.SubFolders.GetItem(1), nullptr);
    EXPECT_EQ(structure.SubFolders.GetItem(-1), nullptr);

    TICONFolderStructure nothing("ICON");
    // Neither an empty folder nor a missing one adds an entry, and the missing one raises no
    // exception.
    ReadIconFolder(empty, nothing);
    ReadIconFolder(scratch.path() + "/missing", nothing);
    EXPECT_EQ(Outline(nothing), "ICON/\n");
}

}  // namespace
