/*
 * Checks TSxfLineReader against small files written into a test folder: how lines are split, how
 * markers are found, and which paths Open refuses. Several texts are sized to put a line end or a
 * marker exactly on the edge between two blocks, or where the search goes over from 64 positions
 * at a time to single bytes.
 */
#include "desktop/inspector/model/reading/sxf_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

// Must equal kBlockSize in the reader, or the texts built from it no longer meet the block's edge.
constexpr std::size_t kBlock = 1 << 20;  // the reader's block size

// Copies the lines, since a view is valid only until the next ReadLine.
std::vector<std::string> AllLines(const std::string& Path) {
    TSxfLineReader reader;
    EXPECT_TRUE(reader.Open(Path));
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.ReadLine(line)) lines.emplace_back(line);
    return lines;
}

TEST(TSxfLineReader, SplitsAtEveryLineEndAsATextFileReads) {
    platform::files::TestFolder folder("lines");
    const std::string path = folder.path() + "/a.p21";
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // "\n\r\n\r" is LF, CR LF, CR: three ends and so three empty lines, with no fourth behind the
    // last end.
    const std::vector<Case> cases = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\n\r\n\r", {"", "", ""}},
        {"表\r\nソ", {"表", "ソ"}},
        // A CR that ends the first block and the LF that opens the next are one line end.
        {std::string(kBlock - 1, 'x') + "\r\nnext", {std::string(kBlock - 1, 'x'), "next"}},
    };
    for (const Case& c : cases) {
        WriteTestFile(path, c.bytes);
        EXPECT_EQ(AllLines(path), c.lines) << c.bytes.substr(0, 20);
    }
}

TEST(TSxfLineReader, FindsMarkersAcrossBlocksAndInLongLines) {
    platform::files::TestFolder folder("lines");
    const std::string path = folder.path() + "/big.p21";
    // The marker of the first hit straddles the first block's end; the second hit ends
    // a line longer than two blocks.
    std::string bytes;
    while (bytes.size() < kBlock - 20) bytes += "#1=LINE($,#2);\r\n";
    // The filler lines have 16 bytes and stop at kBlock - 16, so 12 times "a" follow and the
    // marker starts at kBlock - 4: "$$AT" lies in the first block, "RU$$" in the second.
    const std::string first = std::string(kBlock - 4 - bytes.size(), 'a') + "$$ATRU$$one";
    bytes += first + "\r\n#3=X;\r\n";
    // The reader has to keep the start of this line while it reads on for the marker.
    const std::string second = std::string(2 * kBlock + 5, 'b') + "$$ATRU$$two";
    bytes += second + "\r\nlast";
    WriteTestFile(path, bytes);

    {
        TSxfLineReader reader;
        ASSERT_TRUE(reader.Open(path));
        std::string_view line;
        ASSERT_TRUE(reader.FindLine("$$ATRU$$", line));
        EXPECT_EQ(line, first);
        // ReadLine goes on right behind the line FindLine gave out, so both can be mixed.
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line, "#3=X;");
        ASSERT_TRUE(reader.FindLine("$$ATRU$$", line));
        EXPECT_EQ(line, second);
        EXPECT_FALSE(reader.FindLine("$$ATRU$$", line));
        // Running out of lines is not a read error.
        EXPECT_FALSE(reader.Failed());
    }
}

TEST(TSxfLineReader, FindsMarkersAtTheEdgesOfTheText) {
    platform::files::TestFolder folder("lines");
    const std::string path = folder.path() + "/a.p21";
    struct Case {
        std::string bytes;
        std::string found;  // empty: none
    };
    // In the second text the last "$$" is at 68 of 75 bytes, which leaves 7 for a marker of 8. In
    // the last one the marker is at 164, behind two rounds of 64, where single bytes are compared.
    const std::vector<Case> cases = {
        {"ab$$ATRU$$", "ab$$ATRU$$"},
        {std::string(70, '$') + "ATRU$", ""},  // the marker's end is missing
        {"x\r\n$$$ATRU$$y", "$$$ATRU$$y"},
        {"$$ATR\nU$$\r\n", ""},  // a line end inside
        {std::string(100, 'x') + "\n" + std::string(63, 'y') + "$$ATRU$$",
         std::string(63, 'y') + "$$ATRU$$"},
    };
    for (const Case& c : cases) {
        WriteTestFile(path, c.bytes);
        {
            TSxfLineReader reader;
            ASSERT_TRUE(reader.Open(path));
            std::string_view line;
            const bool found = reader.FindLine("$$ATRU$$", line);
            EXPECT_EQ(found, !c.found.empty()) << c.bytes;
            if (found) { EXPECT_EQ(line, c.found); }
        }
    }
}

TEST(TSxfLineReader, RefusesMissingFilesAndFolders) {
    platform::files::TestFolder folder("lines");
    TSxfLineReader reader;
    EXPECT_FALSE(reader.Open(folder.path() + "/none.p21"));
    // A folder can be opened for reading on Linux; Open refuses it by its file type.
    EXPECT_FALSE(reader.Open(folder.path()));
}

}  // namespace
