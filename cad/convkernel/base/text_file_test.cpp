/*
 * Checks the line splitting against a real file in a test folder: line ends, piece borders, early
 * stops and failed opens. The outputs of the collecting readers start with old content, which
 * shows whether they append, replace or leave it alone.
 */
#include "cad/convkernel/base/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"

namespace {

class TextFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = folder_.path() + "/text.txt";
        // The stream is a temporary, so the bytes are flushed and the file closed before the path
        // is returned; each call overwrites the same file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    platform::files::TestFolder folder_{"textfile"};
};

TEST_F(TextFileTest, LinesAndTheWholeTextAsTextModeReadsThem) {
    // A line longer than the piece read at a time, and CR LF across a piece's end.
    const std::string longLine(70000, 'x');
    // With the CR this fills the 65536-byte buffer exactly, so the LF arrives with the next read.
    const std::string acrossCut = std::string(65535, 'y');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Only a single CR directly before an LF is dropped: "a\r\r\n" keeps one, and "a\r" at the end
    // of the file keeps its own.
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r", {"a\r"}},
        {"\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a\r", "b"}},
        {longLine + "\r\nz", {longLine, "z"}},
        {acrossCut + "\r\n" + "w\n", {acrossCut, "w"}},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.bytes);
        std::vector<std::string> lines{"kept"};
        ASSERT_TRUE(ReadTextFileLines(path.c_str(), lines));
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.bytes.size();
        std::string text = "old", joined;
        // The joined text ends in LF even where the file does not: "a\nb" gives "a\nb\n".
        for (const std::string& line : c.lines) joined += line + "\n";
        ASSERT_TRUE(ReadTextFile(path.c_str(), text));
        EXPECT_EQ(text, joined) << c.bytes.size();
    }
}

TEST_F(TextFileTest, ACallerThatStopsGetsNoFurtherLines) {
    const std::string path = Write("one\ntwo\nthree\n");
    std::vector<std::string> seen;
    ASSERT_TRUE(ForEachTextFileLine(path.c_str(), [&](std::string_view line) {
        seen.emplace_back(line);
        // The line is stored before false is returned, so "two" is still seen, and stopping early
        // counts as success.
        return line != "two";
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

TEST_F(TextFileTest, AFileThatCannotBeOpenedLeavesTheOutputsAlone) {
    const std::string missing = folder_.path() + "/missing.txt";
    std::vector<std::string> lines{"kept"};
    std::string text = "kept";
    EXPECT_FALSE(ReadTextFileLines(missing.c_str(), lines));
    EXPECT_FALSE(ReadTextFile(missing.c_str(), text));
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    EXPECT_EQ(text, "kept");
}

}  // namespace
