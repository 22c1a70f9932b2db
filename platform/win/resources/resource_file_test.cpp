/*
 * Feeds small texts to ParseResourceFile and checks the resulting tables, the reported line
 * numbers and the keys from ResourceKey, then parses resource files that ship with the system.
 */
#include "platform/win/resources/resource_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/win/resources/modules.h"

namespace platform::win::resources {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// Resource files are UTF-8, whatever the compiler makes of narrow literals.
std::string Utf8(const char8_t* text) {
    // Views the UTF-8 bytes as plain characters without converting them, and stops at the first
    // NUL.
    return reinterpret_cast<const char*>(text);
}

TEST(ResourceFileTest, StringsWithEscapesCommentsAndLineEnds) {
    // The doubled backslashes put a backslash and a letter into the file, while the single ones
    // put real control characters there. The last line has no line end and must still be read.
    const ResourceFile file =
        ParseResourceFile(Utf8(u8"# comment\r\n"
                               u8"\n"
                               u8"5001\tミリメートル\r\n"
                               u8"6006\t画像ファイル\\r\\n「%s」\\t\\\\\n"
                               u8"6021\t午前 \n"
                               u8"7\t\n"
                               u8"65535\tlast"));
    EXPECT_EQ(file.strings.at(5001), "ミリメートル");
    // Spelled out as bytes to pin down the encoding: the stored text is CP932, not the UTF-8 of
    // the input.
    EXPECT_EQ(file.strings.at(5001), "\x83\x7E\x83\x8A\x83\x81\x81\x5B\x83\x67\x83\x8B");
    EXPECT_EQ(file.strings.at(6006), "画像ファイル\r\n「%s」\t\\");
    EXPECT_EQ(file.strings.at(6021), "午前 ");  // the blank at the end is part of the text
    // An id and a TAB with nothing after them define an empty string, which is not an error.
    EXPECT_EQ(file.strings.at(7), "");
    EXPECT_EQ(file.strings.at(65535), "last");
    EXPECT_EQ(file.strings.size(), 5u);
}

TEST(ResourceFileTest, LinesInErrorAreSkippedAndReported) {
    std::vector<ResourceFileProblem> problems;
    const ResourceFile file =
        ParseResourceFile(Utf8(u8"1\tfirst\n"
                               u8"1\tsecond\n"       // 2: given twice, the first stays
                               u8"65536\ttoo big\n"  // 3
                               u8"x12\tnot an id\n"  // 4
                               u8"12 no tab\n"       // 5
                               u8"13\tbad \\q\n"     // 6
                               u8"14\t한국\n"        // 7: no CP932 form
                               u8"@BITMAP\t101\n"    // 8: no file
                               u8"15\tkept\n"),
                          &problems);
    EXPECT_EQ(file.strings.at(1), "first");
    EXPECT_EQ(file.strings.at(15), "kept");
    // A character without a CP932 form drops the whole string, not just that character.
    EXPECT_EQ(file.strings.count(14), 0u);
    EXPECT_THAT(
        problems,
        ElementsAre(Field(&ResourceFileProblem::line, 2), Field(&ResourceFileProblem::line, 3),
                    Field(&ResourceFileProblem::line, 4), Field(&ResourceFileProblem::line, 5),
                    Field(&ResourceFileProblem::line, 6), Field(&ResourceFileProblem::line, 7),
                    Field(&ResourceFileProblem::line, 8)));
}

TEST(ResourceFileTest, OtherResourcesByTypeAndName) {
    // Plain literals will do here, since the text is pure ASCII.
    const ResourceFile file = ParseResourceFile(
        "@BITMAP\t101\timages/logo.bmp\n"
        "@GROUP_ICON\tMainIcon\tmain.ico\n"
        "@TEXT\tEnTyp\tentyp.txt\n"
        "@14\t7\tseven.ico\n");
    EXPECT_EQ(file.resources.at({"#2", "#101"}), "images/logo.bmp");
    EXPECT_EQ(file.resources.at({"#14", "MAINICON"}), "main.ico");
    // TEXT is not among the types with an id, so it stays a name and is only put in upper case.
    EXPECT_EQ(file.resources.at({"TEXT", "ENTYP"}), "entyp.txt");
    // The type written as "14" gets the same key as GROUP_ICON above.
    EXPECT_EQ(file.resources.at({"#14", "#7"}), "seven.ico");
}

TEST(ResourceFileTest, KeysCompareAsWindowsDoes) {
    EXPECT_EQ(ResourceKey(MakeIntResource(RT_BITMAP)), "#2");
    // Leading zeros vanish because the key is rebuilt from the parsed number.
    EXPECT_EQ(ResourceKey("#0101"), "#101");
    EXPECT_EQ(ResourceKey("EnTyp"), "ENTYP");
    EXPECT_EQ(ResourceKey("#x"), "#X");  // not a number: a name
    EXPECT_EQ(ResourceKey(nullptr), "");
}

// The resource files of the system's own modules are valid through and through.
TEST(ResourceFileTest, TheSystemsResourceFilesParseWithoutProblems) {
    for (const char* name : {"Morvane"}) {
        std::ifstream in(ResourceFolder() + name + ".txt", std::ios::binary);
        // Stops at a file that cannot be opened, which would otherwise be parsed as an empty text
        // without problems.
        ASSERT_TRUE(in) << name;
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<ResourceFileProblem> problems;
        const ResourceFile file = ParseResourceFile(text.str(), &problems);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(problems.empty())
            << name << ": line " << problems.front().line << ": " << problems.front().message;
        EXPECT_FALSE(file.strings.empty()) << name;
    }
}

}  // namespace
}  // namespace platform::win::resources
