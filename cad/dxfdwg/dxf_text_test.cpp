/*
 * Runs the text layer's exported calls on small DXF texts written out in the tests. OpenText turns
 * a text into a control; the calls then read lines or pairs from it, move its position or learn
 * its separators, and the results are compared together with the last error. The separator table
 * and the last error outlive a single test. For that reason the tests that change the table reset
 * it at their end, and the last error is cleared before a check that expects 0.
 */
#include "cad/dxfdwg/dxf_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/dxfdwg/dxf_testing.h"

namespace {

using dxf::testing::OpenText;

// Resets the separator table first, since entries left by an earlier test could change where lines
// are cut. The handle check is an EXPECT because the ASSERT macros return without a value and do
// not compile in a function that returns one.
std::vector<std::string> Lines(std::string_view bytes, int calls) {
    dxfInitLineSeparater(0);
    OpenText text(bytes);
    EXPECT_NE(text.handle(), nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < calls; ++i) lines.push_back(text.Line());
    return lines;
}

TEST(DxfLoad1Line, LinesAsTheReaderCutsThem) {
    // A line of 2049 bytes is the longest taken, and one byte more gives error 12. That case
    // expects the error twice in a row: a failed read does not move on to the line x behind it.
    const std::string longest(kDxfMaxLine, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;  // "#13": no line, last error 13
    };
    // The fixed-rule case runs through CR CR LF, CR LF, CR and LF; each counts as one line end, so
    // no empty line shows up between a and e. The zero-byte case passes its length, 8, because a
    // string built from the bare literal would stop at the zero.
    const Case cases[] = {
        {"empty and blank lines at the start are passed over, later ones are lines",
         "\r\n   \r\n\n  0\r\n\r\nEOF\r\n", {"  0", "", "EOF", "#13"}},
        {"every line end of the fixed rule", "a\r\r\nb\r\nc\rd\ne\r\n", {"a", "b", "c", "d", "e", "#13"}},
        {"a CP932 character whose trail byte is a backslash stays whole", "\x95\x5C\r\nx\r\n",
         {"\x95\x5C", "x", "#13"}},
        {"a lead byte before CR is a byte of its own", "\x95\r\nx\r\n", {"\x95", "x", "#13"}},
        {"EOF as the very last bytes", "  0\r\nEOF", {"  0", "EOF", "#13"}},
        {"an unterminated last line is returned", "  1\r\nlast", {"  1", "last", "#13"}},
        {"a zero byte inside the data reads as a space", std::string("a\0b\r\nc\r\n", 8), {"a b", "c", "#13"}},
        {"a line of 2049 bytes", longest + "\r\nx\r\n", {longest, "x", "#13"}},
        {"a line of 2050 bytes", longest + "y\r\nx\r\n", {"#12", "#12"}},
    };
    // The number of expected entries is also the number of reads, so a closing #13 proves that
    // nothing follows the last line.
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.bytes, static_cast<int>(c.lines.size())), c.lines) << c.what;
    }
}

TEST(DxfLoad2Line, CodeLinesAndValues) {
    struct Case {
        const char* bytes;
        int result, error;
        const char *code, *value;
    };
    // A code must fill its columns: 999 fills three and 1000 four, while 0 in one column and 999
    // in four are refused. What stands behind the columns is dropped, so 8abc reads as 8.
    const Case cases[] = {
        {"  0\r\nSECTION\r\n", 1, 0, "  0", "SECTION"},
        {"0\r\nSECTION\r\n", 0, kDxfBadCodeWidth, "0", "SECTION"},  // both buffers filled
        {"1000\r\nxdata\r\n", 1, 0, "1000", "xdata"},
        {"999\r\nnote\r\n", 1, 0, "999", "note"},
        {" 999\r\nnote\r\n", 0, kDxfBadCodeWidth, " 999", "note"},
        {"  8abc\r\nWALL\r\n", 1, 0, "  8", "WALL"},
        {"abc\r\nWALL\r\n", 0, kDxfBadCode, "abc", ""},
        {"  2\r\nNAME   \r\n", 1, 0, "  2", "NAME"},  // trailing blanks of a name go
        {"  1\r\ntext   \r\n", 1, 0, "  1", "text   "},  // those of a text stay
        {" 10  \r\n1.5\r\n", 1, 0, " 10", "1.5"},
    };
    for (const Case& c : cases) {
        OpenText text(c.bytes);
        dxfSetLastError(0);
        char code[kDxfLineBuffer] = "";
        char value[kDxfLineBuffer] = "";
        EXPECT_EQ(dxfLoad2Line(text.handle(), code, value), c.result) << c.bytes;
        EXPECT_EQ(dxfGetLastError(), c.error) << c.bytes;
        EXPECT_STREQ(code, c.code) << c.bytes;
        EXPECT_STREQ(value, c.value) << c.bytes;
    }
}

TEST(DxfTextControl, OpenCloseAndErrors) {
    platform::files::TestFolder folder("dxf");
    dxfSetLastError(0);
    EXPECT_EQ(dxfOpenFile(0, (folder.path() + "/missing.dxf").c_str()), nullptr);
    EXPECT_EQ(dxfGetLastError(), kDxfCannotOpen);
    // A file that exists but holds no bytes gives error 2, which tells it apart from the missing
    // file's 1.
    EXPECT_EQ(dxfOpenFile(0, dxf::testing::WriteFile(folder, "empty.dxf", "").c_str()), nullptr);
    EXPECT_EQ(dxfGetLastError(), kDxfCannotRead);
    EXPECT_EQ(dxfOpenFile(0, nullptr), nullptr);
    EXPECT_EQ(dxfGetLastError(), kDxfBadArgument);
    // An empty control has no image: it is not closed, and reading it fails with 7.
    platform::win::HGLOBAL empty = dxfOpenFile(1, nullptr);
    ASSERT_NE(empty, nullptr);
    char line[kDxfLineBuffer];
    EXPECT_EQ(dxfLoad1Line(empty, line), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfCannotLock);
    EXPECT_EQ(dxfCloseFile(empty), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfCannotLock);
    // dxfCloseFile has refused this control, so its memory is still held and is released directly.
    platform::win::GlobalFree(empty);
}

TEST(DxfTextControl, OffsetsProgressAndLineNumbers) {
    OpenText text("  0\r\nLINE\r\r\n  8\nWALL\r\n");  // 22 bytes
    std::uint32_t offset = 99;
    // Valid offsets for 22 bytes run from 0 to 21; the size itself is already refused.
    EXPECT_EQ(dxfSetCurOffset(text.handle(), 22), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfBadOffset);
    ASSERT_EQ(dxfSetCurOffset(text.handle(), 21), 1);
    ASSERT_EQ(dxfGetCurOffset(text.handle(), &offset), 1);
    EXPECT_EQ(offset, 21u);
    ASSERT_EQ(dxfSetCurOffset(text.handle(), 0), 1);
    EXPECT_EQ(text.Line(), "  0");
    EXPECT_EQ(text.Line(), "LINE");
    double fraction = 0;
    ASSERT_EQ(dxfGetProgress(text.handle(), &fraction), 1);
    // The first line takes 5 bytes and the second 7 with its CR CR LF, so the position is 12.
    EXPECT_DOUBLE_EQ(fraction, 12.0 / 22.0);
    // Two line ends lie before the position; the CR CR LF counts once.
    std::uint32_t lines = 0;
    ASSERT_EQ(dxfOffsetToLine(text.handle(), &lines), 1);
    EXPECT_EQ(lines, 2u);
}

TEST(DxfLoad1Line, AZeroByteTurnedIntoASpaceEndsALineWhereASpaceDoes) {
    dxfInitLineSeparater(0);
    // With a space as a separator, the zero byte between a and b has to end a line just as a typed
    // space would.
    const DxfLineSeparater space{1, {' '}}, feed{1, {'\n'}};
    ASSERT_EQ(dxfSetLineSeparater(0, &space), 1);
    ASSERT_EQ(dxfSetLineSeparater(1, &feed), 1);
    {
        // The length 6 keeps the bytes behind the zero. The inner block ends the life of the text
        // before the table is reset.
        OpenText text(std::string("a\0b\nc\n", 6));
        EXPECT_EQ(text.Line(), "a");
        EXPECT_EQ(text.Line(), "b");
        EXPECT_EQ(text.Line(), "c");
    }
    dxfInitLineSeparater(0);
}

TEST(DxfChkLineSeparater, LearnsLineEndsOnly) {
    // Lines end in LF CR; a tab stands inside a value and an empty line follows a pair.
    OpenText text("  0\n\rLINE\n\r  8\n\rA\tB\n\r\n\r 10\n\r1.5\n\r");
    ASSERT_EQ(dxfChkLineSeparater(text.handle()), 1);
    DxfLineSeparater entry{};
    std::vector<std::pair<int, std::string>> table;
    // Entries of length 0 are unused and skipped; a 0 from the getter ends the loop. The int made
    // from the length is a temporary, because emplace_back takes references and a packed field
    // cannot be bound to one.
    for (int i = 0; i < 10 && dxfGetLineSeparater(i, &entry); ++i)
        if (entry.length > 0) table.emplace_back(int{entry.length}, std::string(reinterpret_cast<char*>(entry.bytes), entry.length));
    // Longer separators come before shorter ones. CR CR LF is listed although the text does not
    // contain it, while neither the tab nor the doubled LF CR around the empty line has become an
    // entry.
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "\r\r\n"}, {2, "\n\r"}, {2, "\r\n"}, {1, "\r"}, {1, "\n"}};
    EXPECT_EQ(table, expected);
    char code[kDxfLineBuffer], value[kDxfLineBuffer];
    const std::vector<std::pair<std::string, std::string>> pairs = {{"  0", "LINE"}, {"  8", "A\tB"}};
    for (const auto& [c, v] : pairs) {
        ASSERT_EQ(dxfLoad2Line(text.handle(), code, value), 1);
        EXPECT_EQ(code, c);
        EXPECT_EQ(value, v);
    }
    EXPECT_EQ(text.Line(), "");  // the empty line is a line, not part of a separator
    // Reading the empty line alone puts codes and values back in step; otherwise it would have
    // been taken for the code of the next pair.
    ASSERT_EQ(dxfLoad2Line(text.handle(), code, value), 1);
    EXPECT_STREQ(value, "1.5");
    // Out of range and missing entries answer 0 and leave the last error alone.
    dxfSetLastError(0);
    EXPECT_EQ(dxfGetLineSeparater(10, &entry), 0);
    EXPECT_EQ(dxfSetLineSeparater(3, nullptr), 0);
    EXPECT_EQ(dxfGetLastError(), 0);
    dxfInitLineSeparater(0);
}

TEST(DxfChkLineSeparater, MovesTheStartAndKeepsTheEnd) {
    dxfInitLineSeparater(0);
    OpenText text("  0\r\nLINE\r\n  8\r\nWALL\r\n");  // 22 bytes
    EXPECT_EQ(text.Line(), "  0");
    // Reading the first line moved the position to byte 5, and that byte becomes the new start.
    // Offsets count from there, so the current one is 0 and 22 - 5 = 17 bytes remain.
    ASSERT_EQ(dxfChkLineSeparater(text.handle()), 1);
    std::uint32_t offset = 99;
    ASSERT_EQ(dxfGetCurOffset(text.handle(), &offset), 1);
    EXPECT_EQ(offset, 0u);
    // 17 bytes remain from the new start: offset 17 is past the end.
    EXPECT_EQ(dxfSetCurOffset(text.handle(), 17), 0);
    ASSERT_EQ(dxfSetCurOffset(text.handle(), 16), 1);
    EXPECT_EQ(text.Line(), "");  // the last LF: an empty line, then nothing
    EXPECT_EQ(text.Line(), "#13");
    double fraction = 0;
    dxfGetProgress(text.handle(), &fraction);
    EXPECT_DOUBLE_EQ(fraction, 1.0);
    dxfInitLineSeparater(0);
}

TEST(DxfTextControl, Utf8FilesReadAsCp932) {
    const std::string header = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n";
    struct Case {
        std::string version, text, read;
    };
    // The expected plain literals must be CP932 bytes, so the test depends on the compiler's
    // narrow literal encoding. In the last case the byte 0x95 cannot begin a UTF-8 character,
    // which is how the text shows that it is not UTF-8.
    const Case cases[] = {
        // UTF-8 from AC1021 on; a character CP932 lacks becomes "?".
        {"AC1032", reinterpret_cast<const char*>(u8"日本語\U0001F600"), "日本語?"},
        {"AC1021", reinterpret_cast<const char*>(u8"表"), "表"},
        // Before AC1021 the text is CP932 as it stands.
        {"AC1015", "表", "表"},
        // A new version number over CP932 text (not UTF-8) is left alone.
        {"AC1024", "\x95\x5C\x8E\xA6", "\x95\x5C\x8E\xA6"},
    };
    for (const Case& c : cases) {
        OpenText text(header + c.version + "\r\n  1\r\n" + c.text + "\r\n  0\r\nEOF\r\n");
        // Seven lines lead up to the version: three pairs and the code line of the $ACADVER value.
        // One more code line stands between the version and the text.
        for (int i = 0; i < 7; ++i) text.Line();
        EXPECT_EQ(text.Line(), c.version);
        text.Line();
        EXPECT_EQ(text.Line(), c.read) << c.version;
    }
}

TEST(QoadIsFileExist, FilesFoldersAndDrives) {
    platform::files::TestFolder folder("dxf");
    const std::string file = dxf::testing::WriteFile(folder, "a.dxf", "x");
    EXPECT_EQ(qoadIsFileExist(file.c_str()), 1);
    // A folder exists but is not a file, so the answer is 0.
    EXPECT_EQ(qoadIsFileExist(folder.path().c_str()), 0);
    EXPECT_EQ(qoadIsFileExist((folder.path() + "/b.dxf").c_str()), 0);
    EXPECT_EQ(qoadIsFileExist(nullptr), 0);
    EXPECT_EQ(qoadIsFileExist("Q:\\DATA\\A.DXF"), 0);  // no drive Q on this machine
}

}  // namespace
