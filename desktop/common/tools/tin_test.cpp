// The tin tool, run as a program: decoding and encoding again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop/common/base/encoded_files.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "desktop/common/settings/ext_string_list.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::TestFolder;

int Tin(const std::string& arguments, const std::string& stdoutFile = "/dev/null") {
    const std::string command =
        std::string(VT_TIN) + " " + arguments + " >" + stdoutFile + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Tin, RecordFilesRoundTripThroughText) {
    TestFolder dir("tin");
    const std::string d = dir.path();
    // As the programs write them: a preamble, headers, entries with a trail byte 0x5C
    // ("表") and an NEC character, an empty last line.
    TExtStringList lines;
    for (const char* line : {"; 版", "[STD]", "名前=表示①", " [Sub]", " x=1", ""}) lines.Add(line);
    lines.SaveToRecordFile(d + "/a.tin", true);
    const std::string original = ReadTestFile(d + "/a.tin");

    ASSERT_EQ(Tin("decode " + d + "/a.tin " + d + "/a.txt"), 0);
    EXPECT_EQ(ReadTestFile(d + "/a.txt"), lines.GetText());
    ASSERT_EQ(Tin("encode " + d + "/a.txt " + d + "/b.tin"), 0);
    EXPECT_EQ(ReadTestFile(d + "/b.tin"), original);

    // Through UTF-8 as well, and a plain file keeps its flag when told.
    ASSERT_EQ(Tin("decode " + d + "/a.tin " + d + "/u.txt --utf8"), 0);
    EXPECT_NE(ReadTestFile(d + "/u.txt"), ReadTestFile(d + "/a.txt"));
    ASSERT_EQ(Tin("encode " + d + "/u.txt " + d + "/c.tin --utf8"), 0);
    EXPECT_EQ(ReadTestFile(d + "/c.tin"), original);

    lines.SaveToRecordFile(d + "/plain.tin", false);
    ASSERT_EQ(Tin("decode " + d + "/plain.tin " + d + "/p.txt"), 0);
    ASSERT_EQ(Tin("encode " + d + "/p.txt " + d + "/p.tin --flag 0"), 0);
    EXPECT_EQ(ReadTestFile(d + "/p.tin"), ReadTestFile(d + "/plain.tin"));
}

TEST(Tin, RefusesWhatCannotComeBackExactly) {
    TestFolder dir("tin");
    const std::string d = dir.path();
    // A record with bytes after its zero, one with a line break, one that ends early.
    WriteTestFile(d + "/junk.tin", std::string("\0\1\0\0\0\4\0\0\0ab\0c", 13));
    WriteTestFile(d + "/break.tin", std::string("\0\1\0\0\0\4\0\0\0a\nb\0", 13));
    WriteTestFile(d + "/short.tin", std::string("\0\2\0\0\0\4\0\0\0ab", 11));
    for (const char* name : {"junk", "break", "short"}) {
        EXPECT_EQ(Tin("decode " + d + "/" + name + ".tin " + d + "/" + name + ".txt"), 2) << name;
        EXPECT_FALSE(platform::files::FileExists(d + "/" + name + ".txt")) << name;
    }
    EXPECT_EQ(Tin("frobnicate"), 1);
}

TEST(Tin, DataFilesRoundTripThroughTheEnclosedFile) {
    TestFolder dir("tin");
    const std::string d = dir.path();
    std::string image;
    for (int i = 0; i < 1027; ++i) image += static_cast<char>(i * 7);  // S mod 4 = 3
    WriteTestFile(d + "/logo.png", image);
    ASSERT_EQ(Tin("pack " + d + "/logo.png " + d +
                  "/logo.dat --created 45000.5 --written 45001.123456789"),
              0);

    // The programs' decoder reads what the tool wrote.
    vcl::TMemoryStream data;
    TDecodedFileInfo info;
    ASSERT_TRUE(DecodeFile(d + "/logo.dat", data, false, info));
    EXPECT_EQ(info.FileName, "logo.png");
    EXPECT_EQ(info.LastWriteTime, 45001.123456789);
    EXPECT_EQ(std::string(data.Memory(), static_cast<size_t>(data.GetSize())), image);

    platform::files::CreateFolder(d + "/out");
    ASSERT_EQ(Tin("unpack " + d + "/logo.dat " + d + "/out", d + "/info.txt"), 0);
    EXPECT_EQ(ReadTestFile(d + "/out/logo.png"), image);
    const std::string printed = ReadTestFile(d + "/info.txt");
    EXPECT_EQ(printed, "logo.png\t45000.5\t45001.123456789\n");

    ASSERT_EQ(Tin("pack " + d + "/out/logo.png " + d +
                  "/again.dat --created 45000.5 --written 45001.123456789"),
              0);
    EXPECT_EQ(ReadTestFile(d + "/again.dat"), ReadTestFile(d + "/logo.dat"));

    WriteTestFile(d + "/trailing.dat", ReadTestFile(d + "/logo.dat") + "x");
    EXPECT_EQ(Tin("unpack " + d + "/trailing.dat " + d + "/out"), 2);
}

}  // namespace
