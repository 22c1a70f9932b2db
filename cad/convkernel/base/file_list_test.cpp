#include "cad/convkernel/base/file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// A CP932 path made into the disk's UTF-8 form.
fs::path Disk(const std::string& cp932) {
    return fs::path(platform::text::ToUtf8(cp932));
}

void Touch(const std::string& cp932, const std::string& bytes = "") {
    fs::create_directories(Disk(cp932).parent_path());
    std::ofstream(Disk(cp932), std::ios::binary) << bytes;
}

using convkernel_testing::Strings;

class FileToolsTest : public ::testing::Test {
protected:
    platform::files::TestFolder folder_{"zufiles"};
    std::string root_ = folder_.path() + "/";
};

TEST_F(FileToolsTest, FindFilesByPatternsAndKind) {
    for (const char* name : {"b.sfc", "a10.p21", "a9.p21", "c.txt"}) Touch(root_ + name);
    fs::create_directories(Disk(root_ + "sub2"));
    fs::create_directories(Disk(root_ + "sub1"));
    CZuFileList list;
    EXPECT_EQ(list.FindFiles((root_ + "*.p21; *.sfc").c_str(), 0x01, 0), 3);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a9.p21", "a10.p21", "b.sfc"}));
    EXPECT_STREQ(list.GetFolder(), root_.c_str());
    EXPECT_STREQ(list.GetFullPath(2), (root_ + "b.sfc").c_str());
    EXPECT_STREQ(list.GetFullPath(3), "");
    // A second search appends and sorts the whole list; folders only with 0x10, marked.
    EXPECT_EQ(list.FindFiles((root_ + "*").c_str(), 0x10, 1), 2);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a9.p21", "a10.p21", "b.sfc", "sub1/", "sub2/"}));
    POSITION p = list.GetHeadPosition();
    EXPECT_STREQ(list.GetAtFullNext(p), (root_ + "a9.p21").c_str());
    EXPECT_STREQ(list.GetAtFull(p), (root_ + "a10.p21").c_str());
}

TEST_F(FileToolsTest, RenamesWithinTheFolder) {
    fs::create_directories(Disk(root_ + "data"));
    Touch(root_ + "a.txt");
    Touch(root_ + "b.txt");
    EXPECT_EQ(CZuFileTools::RenameFolder((root_ + "data/").c_str(), "data"), 1);  // its own name
    EXPECT_EQ(CZuFileTools::RenameFile((root_ + "a.txt").c_str(), "a"), 0);        // its own name exists
    EXPECT_EQ(CZuFileTools::RenameFile((root_ + "a.txt").c_str(), "b"), 0);
    EXPECT_EQ(CZuFileTools::RenameFile((root_ + "a.txt").c_str(), "c:d"), 0);
    EXPECT_EQ(CZuFileTools::RenameFile((root_ + "a.txt").c_str(), "表"), 1);
    EXPECT_TRUE(fs::exists(Disk(root_ + "表.txt")));
    EXPECT_EQ(CZuFileTools::RenameFolder((root_ + "data").c_str(), "ソ"), 1);
    EXPECT_TRUE(fs::is_directory(Disk(root_ + "ソ")));
    EXPECT_EQ(CZuFileTools::RenameFolder((root_ + "missing/").c_str(), "x"), 0);
    EXPECT_EQ(CZuFileTools::RenameFolder((root_ + "ソ/").c_str(), ""), 0);
}

TEST_F(FileToolsTest, FreeFolderNames) {
    fs::create_directories(Disk(root_ + "新しいフォルダ"));
    fs::create_directories(Disk(root_ + "新しいフォルダ (2)"));
    CString name;
    ASSERT_EQ(CZuFileTools::MakeNewFolder(root_.c_str(), name, 0), 1);
    EXPECT_STREQ(name, "新しいフォルダ (3)");
    name = "work";
    ASSERT_EQ(CZuFileTools::MakeNewFolder(root_.c_str(), name, 1), 1);
    EXPECT_STREQ(name, (root_ + "work/").c_str());
    EXPECT_TRUE(fs::is_directory(Disk(root_ + "work")));
    EXPECT_EQ(CZuFileTools::MakeNewFolder((root_ + "missing").c_str(), name, 0), 0);

    fs::create_directories(Disk(root_ + "data"));
    EXPECT_STREQ(CZuFileTools::GetUniqueFolder((root_ + "data/").c_str()), (root_ + "data(1)/").c_str());
    EXPECT_STREQ(CZuFileTools::GetUniqueFolder((root_ + "free/").c_str()), (root_ + "free/").c_str());
    EXPECT_STREQ(CZuFileTools::GetSubFolderName("C:\\a\\b.old\\"), "b");
    EXPECT_STREQ(CZuFileTools::GetSubFolderName("/a/表/"), "表");
    EXPECT_STREQ(CZuFileTools::GetSubFolderName("/a/b"), "");
}

TEST_F(FileToolsTest, NamesThatCanBeMade) {
    const std::string longName(250, 'a');
    const struct {
        const char* name;
        const char* extension;
        int expected;
    } cases[] = {
        {"con", ".txt", 0}, {"COM1", ".dat", 0}, {"COM", ".txt", 1},    {"lpt9", "", 0},
        {"clock$", "", 0},  {"  ", ".txt", 0},   {"a?b", ".txt", 0},   {"表ソ", ".txt", 1},
        {longName.c_str(), ".txt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZuFileTools::CanMakeFileNameEx("/tmp", c.name, c.extension), c.expected) << c.name << c.extension;
    EXPECT_EQ(CZuFileTools::CanMakeFolder(std::string(199, 'a').c_str()), 1);
    EXPECT_EQ(CZuFileTools::CanMakeFolder(std::string(200, 'a').c_str()), 0);
}

TEST_F(FileToolsTest, FoldersAreMadeCopiedListedAndDeleted) {
    ASSERT_EQ(CZuFileTools::ForceDirectories((root_ + "表/ソ/x/").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(Disk(root_ + "表/ソ/x")));
    Touch(root_ + "表/a.txt", "a");
    Touch(root_ + "表/.gitkeep");
    Touch(root_ + "表/ソ/b.txt", "b");

    ASSERT_EQ(CZuFileTools::CopyFolder((root_ + "表").c_str(), (root_ + "copy").c_str()), 1);
    EXPECT_TRUE(fs::exists(Disk(root_ + "copy/ソ/b.txt")));
    EXPECT_FALSE(fs::exists(Disk(root_ + "copy/.gitkeep")));
    EXPECT_EQ(CZuFileTools::CopyFolder((root_ + "表").c_str(), (root_ + "copy").c_str()), 0);  // it exists

    CStringList list;
    EXPECT_EQ(CZuFileTools::FindRelativeFolderFile((root_ + "copy").c_str(), &list), 4);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a.txt", "ソ/", "ソ/b.txt", "ソ/x/"}));
    EXPECT_EQ(CZuFileTools::FindRelativeFolderFile(nullptr, &list), -1);
    EXPECT_EQ(CZuFileTools::FindRelativeFolderFile(std::string(260, 'a').c_str(), &list), -1);

    EXPECT_EQ(CZuFileTools::DeleteFolder((root_ + "copy").c_str()), 1);
    EXPECT_FALSE(fs::exists(Disk(root_ + "copy")));
    EXPECT_EQ(CZuFileTools::DeleteFolder((root_ + "copy").c_str()), 0);
}

TEST_F(FileToolsTest, FileTests) {
    Touch(root_ + "e1");
    Touch(root_ + "e2");
    Touch(root_ + "x", "abc");
    Touch(root_ + "y", "abd");
    EXPECT_EQ(CZuFileTools::CompareFile((root_ + "e1").c_str(), (root_ + "e2").c_str()), 1);
    EXPECT_EQ(CZuFileTools::CompareFile((root_ + "x").c_str(), (root_ + "x").c_str()), 1);
    EXPECT_EQ(CZuFileTools::CompareFile((root_ + "x").c_str(), (root_ + "y").c_str()), 0);
    EXPECT_EQ(CZuFileTools::CompareFile((root_ + "x").c_str(), (root_ + "missing").c_str()), 0);

    EXPECT_STREQ(CZuFileTools::GetExistingFilePath((root_ + "X").c_str()), (root_ + "x").c_str());
    EXPECT_STREQ(CZuFileTools::GetExistingFilePath((root_ + "e?").c_str()), "");  // two match

    EXPECT_EQ(CZuFileTools::IsReadOnlyFile(nullptr), 1);
    EXPECT_EQ(CZuFileTools::IsReadOnlyFile((root_ + "missing").c_str()), 0);
    EXPECT_EQ(CZuFileTools::IsReadOnlyFile((root_ + "x").c_str()), 0);
    platform::files::FileError error{};
    const int held = platform::files::OpenShared(root_ + "x", platform::files::kAccessRead,
                                                 platform::files::kShareNone, false, &error);
    ASSERT_GE(held, 0);
    EXPECT_EQ(CZuFileTools::IsReadOnlyFile((root_ + "x").c_str()), 1);  // another handle holds it
    ::close(held);
    fs::permissions(Disk(root_ + "y"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(CZuFileTools::IsReadOnlyFile((root_ + "y").c_str()), 1);
    EXPECT_STREQ(CZuFileTools::ExtractFilePath("C:\\a\\表\\b.txt"), "C:\\a\\表\\");
}

}  // namespace
