#include "desktop/common/files/file_container.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/base/stream_helpers.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

namespace files = platform::files;

std::string Bytes(const vcl::TMemoryStream& s) {
    return std::string(s.Memory(),
                       static_cast<size_t>(const_cast<vcl::TMemoryStream&>(s).GetSize()));
}

class FileContainerTest : public ::testing::Test {
protected:
    void Put(const std::string& path, const std::string& bytes, vcl::TDateTime written) {
        ASSERT_EQ(files::WriteFileAtomic(path, bytes), files::FileError::Ok);
        ASSERT_TRUE(SetFileTimes(path, nullptr, nullptr, &written));
    }
    vcl::TDateTime Written(const std::string& path) {
        vcl::TDateTime t = 0;
        GetFileTimes(path, nullptr, nullptr, &t);
        return t;
    }
    files::TestFolder dir_{"container"};
    const std::string d = dir_.path();
    const vcl::TDateTime jan = vcl::EncodeDateTime(2020, 1, 1, 9, 0, 0, 0);
    const vcl::TDateTime feb = vcl::EncodeDateTime(2020, 2, 1, 9, 0, 0, 0);
};

TEST_F(FileContainerTest, FileNameLoadsAnExistingFile) {
    Put(d + "/blank.pdf", "%PDF-1.4", jan);
    TFileContainer c(nullptr);
    c.SetFileName(d + "/blank.pdf");
    EXPECT_EQ(c.FileName, "blank.pdf");
    EXPECT_EQ(Bytes(c.Data), "%PDF-1.4");
    EXPECT_EQ(CompareDateTimeSec(c.LastWriteTime, jan), 0);

    c.SetFileName(d + "/missing.pdf");  // with a root: nothing changes
    EXPECT_EQ(c.FileName, "blank.pdf");
    c.SetFileName("other.pdf");  // a bare name of no file: only the name
    EXPECT_EQ(c.FileName, "other.pdf");
    EXPECT_EQ(Bytes(c.Data), "%PDF-1.4");
    c.SetFileName("");
    EXPECT_EQ(c.FileName, "other.pdf");
    EXPECT_EQ(Bytes(c.Data), "");
    EXPECT_EQ(c.LastWriteTime, 0);
}

TEST_F(FileContainerTest, SaveToFolderWritesOnlyWhenItShould) {
    Put(d + "/blank.pdf", "%PDF-1.4", jan);
    TFileContainer c(nullptr);
    c.SetFileName(d + "/blank.pdf");
    files::CreateFolder(d + "/out");

    EXPECT_FALSE(c.SaveToFolder(d + "/none"));
    EXPECT_TRUE(c.SaveToFolder(d + "/out"));  // no such file there yet
    EXPECT_EQ(c.LastFolder, d + "/out/");
    EXPECT_EQ(CompareDateTimeSec(Written(d + "/out/blank.pdf"), jan), 0);
    EXPECT_TRUE(c.SameContent(d + "/out/blank.pdf"));
    EXPECT_FALSE(c.SaveToFolder(d + "/out"));  // the same bytes

    Put(d + "/out/blank.pdf", "changed", feb);  // other bytes, written later
    EXPECT_TRUE(c.SaveToFolder(d + "/out"));
    EXPECT_TRUE(c.SameContent(d + "/out/blank.pdf"));
    Put(d + "/out/blank.pdf", "older", jan - 1);  // other bytes, written earlier
    EXPECT_FALSE(c.SaveToFolder(d + "/out"));
    EXPECT_FALSE(c.SameContent(d + "/out/blank.pdf"));

    files::CreateFolder(d + "/case");
    Put(d + "/case/BLANK.PDF", "%PDF-1.4", jan);  // the same bytes under another case
    EXPECT_TRUE(c.SaveToFolder(d + "/case"));
    EXPECT_FALSE(c.SameContent(d + "/nothing.pdf"));
}

TEST_F(FileContainerTest, FormData) {
    TFileContainer c(nullptr);
    c.CreationTime = 1.5;
    c.LastWriteTime = 2.0;
    EXPECT_FALSE(c.IsDataStored(nullptr));  // no bytes
    c.Data.WriteBuffer("abc", 3);
    vcl::TMemoryStream form;
    c.WriteData(form);
    EXPECT_EQ(Bytes(form), std::string("\0\0\0\0\0\0\xF8\x3F\0\0\0\0\0\0\0\x40\3\0\0\0abc", 23));
    EXPECT_TRUE(c.IsDataStored(nullptr));

    TFileContainer read(nullptr);
    form.SetPosition(0);
    read.ReadData(form);
    EXPECT_EQ(Bytes(read.Data), "abc");
    EXPECT_EQ(read.CreationTime, 1.5);
    EXPECT_FALSE(c.IsDataStored(&read));  // as the ancestor has it
    read.LastWriteTime = 3.0;
    EXPECT_TRUE(c.IsDataStored(&read));

    vcl::TMemoryStream empty;
    WriteStreamDouble(empty, 7.0);
    WriteStreamDouble(empty, 8.0);
    WriteStreamInt32(empty, 0);
    empty.SetPosition(0);
    read.ReadData(empty);
    EXPECT_EQ(Bytes(read.Data), "abc");  // a count of 0 leaves the bytes
    EXPECT_EQ(read.CreationTime, 7.0);
}

}  // namespace
