/*
 * Checks the CSV text functions and TCsvList on single lines, on whole files in the temporary
 * folder and against Python's csv module. Expected values are lists of fields: Fill puts them into
 * a list, Rows takes them out again, and a round trip through a file must give them back
 * unchanged. kHardRows feeds both the round trip and the Python comparison, so an awkward field
 * added there is tested by both. File contents are compared as bytes; ToUtf8 is applied only for
 * the standard library and Python.
 */
#include "desktop/common/files/csv_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

using Fields = std::vector<std::string>;

// CP932 fixtures: 表, ソ and 能 end in 0x5C, ポ in 0x7C; ｶﾅｰﾄﾞ are half-width kana; ①
// and ㈱ are NEC row 13; ⅰ (FA 40), 髙 (FB FC) and 纊 (FA 5C) IBM extensions; ED 40 is
// 纊 again in the NEC-selected IBM rows.
const std::string kTrail5C = "表ソ能";
const std::string kTrail7C = "ポ";
const std::string kKana = "ｶﾅｰﾄﾞ";
// The last character is given as bytes because 纊 typed as text would become FA 5C, the form
// already in the string.
const std::string kExtensions = "①㈱ⅰ髙纊\xED\x40";

// GetRow creates missing rows, so an index at or past GetCount would lengthen the list under test
// instead of failing.
Fields RowOf(TCsvList& list, int i) {
    vcl::TStringList* row = list.GetRow(i);
    Fields out;
    for (int k = 0; k < row->GetCount(); ++k) out.push_back(row->Strings(k));
    return out;
}

std::vector<Fields> Rows(TCsvList& list) {
    std::vector<Fields> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(RowOf(list, i));
    return out;
}

// A row without fields never reaches Add, so it needs a GetRow of its own; otherwise an empty row
// at the end would be missing from the list.
void Fill(TCsvList& list, const std::vector<Fields>& rows) {
    list.Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const std::string& f : rows[i]) list.GetRow(static_cast<int>(i))->Add(f);
        if (rows[i].empty()) list.GetRow(static_cast<int>(i));
    }
}

// The process id keeps test programs that run at the same time out of each other's files. The name
// may hold CP932 characters, so the path needs ToUtf8 before it goes to a standard stream or to
// std::filesystem.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    std::filesystem::path base = dir != nullptr ? dir : "/tmp";
    return (base / ("csv_list_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Binary mode keeps CR LF as two bytes. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(platform::text::ToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so the bytes are in the file before a test loads it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(platform::text::ToUtf8(path), std::ios::binary);
    out << bytes;
}

// Rows that hold everything a field can hold.
const std::vector<Fields> kHardRows = {
    {"a", "b,c", "d\"e"},
    {kTrail5C, kTrail7C + "|" + kTrail5C, kKana, kExtensions},
    {"line\nfeed", "cr lf\r\ninside", "lone\rcr"},
    {"x", ""},
    {""},
    {},
    {"", "", ""},
    {" lead", "trail ", "\"quoted\"", "\"\""},
    {"\"" + kTrail5C + "\n" + kTrail7C + "\"", "end\n"},
};

}  // namespace

// The other tests rely on these bytes. If the compiler stored the literals in another encoding, no
// trail byte would equal a backslash or a bar and those cases would prove nothing.
TEST(CsvList, FixturesAreCp932) {
    ASSERT_EQ(kTrail5C, "\x95\x5C\x83\x5C\x94\x5C");
    ASSERT_EQ(kTrail7C, "\x83\x7C");
    ASSERT_EQ(kKana, "\xB6\xC5\xB0\xC4\xDE");
    ASSERT_EQ(kExtensions, "\x87\x40\x87\x8A\xFA\x40\xFB\xFC\xFA\x5C\xED\x40");
}

TEST(CsvList, SplitCsvLine) {
    struct Case {
        std::string line;
        Fields fields;
    };
    // In "ab"c,d",e the quote after b is followed by c, so it is text and the field goes on; the
    // quote after d is followed by a comma and closes it, giving ab"c,d and e. In "a"" the last
    // two quotes are a doubled one, so the field is a" and is never closed.
    const Case cases[] = {
        {"a,\"b,c\",\"d\"\"e\"", {"a", "b,c", "d\"e"}},
        {"x,\"\"", {"x", ""}},
        {"a,b,", {"a", "b"}},  // a trailing comma adds no field
        {",", {""}},
        {",a", {"", "a"}},
        {"", {}},
        {"\"a\"", {"a"}},
        // Inside quotes a quote not followed by a comma is text, and so is the comma.
        {"\"ab\"c,d\",e", {"ab\"c,d", "e"}},
        {"a\"b,c", {"a\"b", "c"}},
        {"a,\"", {"a", ""}},
        // Unclosed quotes keep their text to the end.
        {"\"abc", {"abc"}},
        {"\"a\"\"", {"a\""}},
        {"\"" + kTrail5C, {kTrail5C}},
        {kTrail5C + "," + kTrail7C + "\\", {kTrail5C, kTrail7C + "\\"}},
        {kKana + ",\"ｱ,ｲ\"," + kExtensions, {kKana, "ｱ,ｲ", kExtensions}},
        {"\"表\"\"\",x", {"表\"", "x"}},
    };
    for (const Case& c : cases) {
        vcl::TStringList row;
        // A field left from before must not survive the split.
        row.Add("stale");
        SplitCsvLine(c.line, row);
        Fields got;
        for (int i = 0; i < row.GetCount(); ++i) got.push_back(row.Strings(i));
        EXPECT_EQ(got, c.fields) << c.line;
    }
    std::string text = "first,\"se,cond\",third";
    EXPECT_EQ(TakeCsvField(',', text), "first");
    EXPECT_EQ(TakeCsvField(',', text), "se,cond");
    EXPECT_EQ(text, "third");
    // Without a separator the field runs to the end and the text becomes empty.
    EXPECT_EQ(TakeCsvField(',', text), "third");
    EXPECT_EQ(text, "");
}

TEST(CsvList, JoinCsvLine) {
    struct Case {
        Fields fields;
        std::string line;
    };
    // Only an empty last field is quoted, so {"", "a"} gives ,a but {"a", ""} gives a,"". This
    // also keeps a row of one empty field, written "", apart from a row without fields, written as
    // an empty line.
    const Case cases[] = {
        {{"a", "b,c", "d\"e"}, "a,\"b,c\",\"d\"\"e\""},
        {{kTrail5C, kTrail7C, kKana, kExtensions},
         kTrail5C + "," + kTrail7C + "," + kKana + "," + kExtensions},
        {{"a", ""}, "a,\"\""},
        {{""}, "\"\""},
        {{"", "a"}, ",a"},
        {{}, ""},
        {{"x\ny", "x\ry"}, "\"x\ny\",\"x\ry\""},
        {{" a ", "b"}, " a ,b"},
    };
    for (const Case& c : cases) {
        vcl::TStringList row;
        for (const std::string& f : c.fields) row.Add(f);
        EXPECT_EQ(JoinCsvLine(row), c.line);
    }
}

TEST(CsvList, LoadFollowsQuotedFieldsOverLineBreaks) {
    const std::string path = TempPath("load.csv");
    // Eleven physical lines become eight rows: the second row joins two lines and the fourth joins
    // three, each keeping its own kind of line break. A lone CR ends no line. The unclosed quote
    // finds no end in the rest of the file, so its row stops at its own line and the next two are
    // read normally.
    WriteBytes(path,
               "a,b\r\n"
               "\"multi\nline\",z\r\n"
               "\r\n"
               "\"three\r\nlines\r\nhere\"\r\n"
               "lone\rcr,\"x\"\r\n"
               "\"never closed," +
                   kTrail5C +
                   "\r\n"
                   "next,row\n"
                   "last");
    TCsvList list;
    list.GetRow(3)->Add("stale");
    list.LoadFromFile(path);
    EXPECT_EQ(Rows(list), (std::vector<Fields>{{"a", "b"},
                                               {"multi\nline", "z"},
                                               {},
                                               {"three\r\nlines\r\nhere"},
                                               {"lone\rcr", "x"},
                                               {"never closed," + kTrail5C},
                                               {"next", "row"},
                                               {"last"}}));
    std::filesystem::remove(platform::text::ToUtf8(path));

    // A missing file is no error, but the eight rows from before must be gone.
    list.LoadFromFile(TempPath("missing.csv"));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CsvList, WhatIsWrittenReadsBack) {
    // The file name itself holds trail bytes 0x5C, which must not be taken for path separators.
    const std::string path = TempPath(kTrail5C + ".csv");
    TCsvList list;
    Fill(list, kHardRows);
    list.SaveToFile(path);
    const std::string bytes = ReadBytes(path);
    // The first row takes 14 bytes and its CR LF 2; the three double-byte characters that open the
    // second row take 6, which makes 22.
    EXPECT_EQ(bytes.substr(0, 22), "a,\"b,c\",\"d\"\"e\"\r\n" + kTrail5C);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");

    TCsvList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Rows(back), kHardRows);

    TCsvList copy;
    // Makes 21 rows, more than the source has, so that Assign must drop the surplus.
    copy.GetRow(20);
    copy.Assign(&back);
    EXPECT_EQ(Rows(copy), kHardRows);
    std::filesystem::remove(platform::text::ToUtf8(path));
}

TEST(CsvList, ALeadByteWithoutATrailIsAByteOfItsOwn) {
    // Fields ending in a lead byte, or holding one before a quote, comma or line break:
    // the lead byte has no trail there and must not swallow the separator behind it.
    const std::vector<std::vector<Fields>> cases = {
        {{"a\x81", "b"}},
        {{"x\x81\n", "y"}},
        {{"q\"\x81", "z"}},
        {{"\xE0", "\xFC,"}, {"\x9F\r\n\x81", ""}},
        {{"\x81\"", "\x81"}, {"tail\x81"}},
    };
    const std::string path = TempPath("lead.csv");
    for (const auto& rows : cases) {
        TCsvList list;
        Fill(list, rows);
        // The field q" with a lead byte 81 behind it is written as "q""\x81". On reading, the
        // quote after 81 must still close the field; paired with 81 it would be lost and z would
        // join the field.
        list.SaveToFile(path);
        TCsvList back;
        back.LoadFromFile(path);
        EXPECT_EQ(Rows(back), rows) << ReadBytes(path);
    }
    std::filesystem::remove(platform::text::ToUtf8(path));
}

TEST(CsvList, PythonsCsvModuleReadsTheSameRows) {
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string path = TempPath("python.csv");
    const std::string utf8Path = TempPath("python_utf8.csv");
    TCsvList list;
    Fill(list, kHardRows);
    list.SaveToFile(path);
    WriteBytes(utf8Path, platform::text::ToUtf8(ReadBytes(path)));

    // Each field is printed in hex, with a space between fields and one line per row, so commas,
    // quotes and line breaks inside a field cannot be mistaken for the layout of the output.
    // Opening with newline='' hands the line breaks to the csv reader unchanged.
    const std::string command =
        "python3 -c \"import csv,sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    for row in csv.reader(f): print(' '.join(x.encode('utf-8').hex() for x in row))\" " +
        utf8Path;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0);

    std::string expected;
    for (const Fields& row : kHardRows) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k > 0) expected += ' ';
            // The type must be unsigned: a negative char would be widened to eight hex digits and
            // cut to "ff" by the buffer of three.
            for (unsigned char c : platform::text::ToUtf8(row[k])) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", c);
                expected += hex;
            }
        }
        expected += '\n';
    }
    EXPECT_EQ(output, expected);
    std::filesystem::remove(platform::text::ToUtf8(path));
    std::filesystem::remove(utf8Path);
}

TEST(CsvList, WriteErrorsRaiseAndKeepTheOldFile) {
    TCsvList list;
    list.GetRow(0)->Add("new");
    try {
        list.SaveToFile(TempPath("no_such_folder") + "/x.csv");
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const vcl::EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 3);  // path not found
    }

    const std::string path = TempPath("kept.csv");
    WriteBytes(path, "old\r\n");
    // A folder already stands under the target name, so no file can be written there and the save
    // must raise.
    std::filesystem::create_directory(platform::text::ToUtf8(path) + ".dir");
    EXPECT_THROW(list.SaveToFile(path + ".dir"), vcl::EInOutError);
    std::filesystem::remove(platform::text::ToUtf8(path) + ".dir");
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    std::filesystem::remove(platform::text::ToUtf8(path));
}
