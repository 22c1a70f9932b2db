#include "desktop/common/files/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/file_search.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

namespace files = platform::files;

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"a.p21", "b.SFC", "a.txt", "ab.txt", "abc.txt", "表.txt", "x.sfc.bak"})
            ASSERT_EQ(files::WriteFileAtomic(d + "/" + name, "1234"), files::FileError::Ok);
        files::CreateFolder(d + "/sub");
        files::CreateFolder(d + "/sub2");
    }
    std::vector<std::string> Names(const TFileList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.Strings(i));
        return names;
    }
    files::TestFolder dir_{"filelist"};
    const std::string d = dir_.path();
};

TEST_F(FileListTest, SearchesEachMask) {
    TFileList list;
    EXPECT_EQ(list.Search(d + "/*.p21; *.sfc", files::kAttrAnyFile), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.p21", "b.SFC"}));
    EXPECT_EQ(list.Folder, d + "/");
    EXPECT_EQ(list.Masks, "*.p21; *.sfc");
    EXPECT_EQ(list.TotalSize, 8);
    EXPECT_EQ(list.GetFullName(1), d + "/b.SFC");
    EXPECT_EQ(list.GetFindData(0)->SizeLow, 4u);

    // A name that two masks find is listed twice.
    EXPECT_EQ(list.Search(d + "/a.*;*.p21", 0), 3);

    // Folders only, without "." and "..".
    EXPECT_EQ(list.Search(d + "/*.*", files::kAttrFolder), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"sub", "sub2"}));
}

TEST_F(FileListTest, QuestionMarksStandForExactlyOneByte) {
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a?.txt", {"ab.txt"}},
        {"a??.txt", {"abc.txt"}},
        {"?.txt", {"a.txt"}},
        {"??.txt", {"ab.txt", "表.txt"}},  // a double-byte character needs two
        {"*.?21", {"a.p21"}},
    };
    TFileList list;
    for (const Case& c : cases) {
        list.Search(d + "/" + c.mask, 0);
        EXPECT_EQ(Names(list), c.names) << c.mask;
    }
    struct MaskCase {
        const char* mask;
        const char* name;
        bool fits;
    };
    const MaskCase masks[] = {{"a?.txt", "a.txt", false},
                              {"a?.txt", "AB.TXT", true},
                              {"a?*.txt", "a.txt", true},  // a "*" leaves it to the search
                              {"*.*", "anything", true},
                              {"x.t?t", "x.tt", false}};
    for (const MaskCase& m : masks)
        EXPECT_EQ(MatchFileMask(m.mask, m.name), m.fits) << m.mask << " " << m.name;
    EXPECT_EQ(UpperCaseAsciiMB("a\x81\x61z"), "A\x81\x61Z");  // "∥" ends in the byte "a"
}

TEST_F(FileListTest, FindResultCodes) {
    TSearchRec rec;
    EXPECT_EQ(FindFirstEx(d + "/none/*.*", 0, rec), 3);
    EXPECT_EQ(FindFirstEx(d + "/*.xyz", 0, rec), 2);
    EXPECT_EQ(FindFirstEx(d + "/?????????.txt", 0, rec),
              kErrorNoMoreFiles);  // only the exact rule refuses
    ASSERT_EQ(FindFirstEx(d + "/a?.txt", 0, rec), 0);
    EXPECT_EQ(rec.Name, "ab.txt");
    EXPECT_EQ(rec.Size, 4);
    EXPECT_EQ(FindNextEx(rec), kErrorNoMoreFiles);
    FindCloseEx(rec);
}

TEST_F(FileListTest, DeletesAndAssigns) {
    TFileList list;
    list.Search(d + "/*.txt", 0);
    ASSERT_EQ(list.GetCount(), 4);
    files::DeleteFile(d + "/a.txt");  // gone before: dropped all the same
    EXPECT_TRUE(list.DeleteFiles());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(files::FileExists(d + "/abc.txt"));

    list.Search(d + "/*.p21", 0);
    TFileList copy;
    copy.Assign(&list);
    EXPECT_EQ(copy.Folder, list.Folder);
    EXPECT_EQ(copy.TotalSize, 4);
    EXPECT_EQ(copy.GetFindData(0), nullptr);  // lines without their objects
    vcl::TStringList plain;
    plain.Add("x");
    copy.Assign(&plain);
    EXPECT_EQ(copy.Folder, "");
    EXPECT_EQ(copy.TotalSize, 0);
    EXPECT_EQ(copy.GetName(0), "x");
}

}  // namespace
