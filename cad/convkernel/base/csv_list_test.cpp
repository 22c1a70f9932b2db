/*
 * Exercises the CSV table mainly through real files, written into a temporary folder of the test's
 * own and compared byte by byte or loaded back. Two small helpers carry most cases: one fills a
 * reusable array from literals for adding rows, the other reads a row back as plain strings.
 * Message boxes and the save dialog are caught by test hooks, which have to be in place before the
 * call that would open them.
 */
#include "cad/convkernel/base/csv_list.h"

#include <gtest/gtest.h>

#include <boost/token_functions.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/test_folder.h"
#include "platform/qt/file_dialog.h"
#include "platform/ui/message_sink.h"

namespace fs = std::filesystem;

namespace {

using convkernel_testing::ReadBytes;
using convkernel_testing::WriteBytes;

// Returns the array it was given so that the call can stand inside AddRow(&Fields(...)). One array
// serves many rows because the table copies the fields.
CStringArray& Fields(CStringArray& array, std::initializer_list<const char*> fields) {
    array.RemoveAll();
    for (const char* f : fields) array.Add(f);
    return array;
}

// Reads through GetRowStrings, so the result is padded to the column count of the whole list, and
// expected rows must spell out the empty fields. A row outside the table gives an empty vector.
std::vector<std::string> Row(const CZuCvCSVList& list, int row) {
    CStringArray fields;
    list.GetRowStrings(row, &fields);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) out.emplace_back(fields.GetAt(i).GetString());
    return out;
}

using Strings = std::vector<std::string>;

// Checks the saved bytes three ways: against a stored file, with Python's csv module as an
// independent reader, and with the class's own loader.
TEST(CsvList, SavesTheGoldenFileThatPythonsCsvReads) {
    platform::files::TestFolder folder("zucsv");
    CZuCvCSVList list;
    CStringArray a;
    list.AddRow(&Fields(a, {"番号", "名前", "備考"}));
    list.AddRow(&Fields(a, {"1", "表示", ""}));
    list.AddRow(&Fields(a, {"2", "ソフト", "\"引用\",と読点"}));
    list.AddRow(&Fields(a, {"3"}));  // a short row: two empty fields at its end
    EXPECT_EQ(list.GetColCount(), 3);
    const std::string path = folder.path() + "/out.csv";
    ASSERT_EQ(list.SaveToCSV(path.c_str()), 1);
    EXPECT_EQ(ReadBytes(path), ReadBytes(VT_TESTDATA_DIR "/zucv_csv_golden.csv"));

    // The script is passed to the shell between double quotes, so it may hold only single quotes
    // itself. newline='' leaves the line ends to the csv module.
    const std::string script = "import csv, sys\n"
                               "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp932')))\n"
                               "print(repr(rows))\n";
    std::FILE* pipe = ::popen(("python3 -c \"" + script + "\" " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    // The exit status is checked before the output, so a missing interpreter or a failed script
    // shows up as such and not as a puzzling text difference.
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(std::string(buffer, got),
              reinterpret_cast<const char*>(u8"[['番号', '名前', '備考'], ['1', '表示', ''], "
                                            u8"['2', 'ソフト', '\"引用\",と読点'], ['3', '', '']]\n"));

    CZuCvCSVList back;
    ASSERT_EQ(back.LoadFromCSV(path.c_str()), 1);
    // The field was saved as """引用"",と読点". The three opening marks leave the quoted state on, the
    // next two switch it off and on again, and so the comma is kept as text.
    EXPECT_EQ(Row(back, 2), (Strings{"2", "ソフト", "引用,と読点"}));  // quotes are not kept
}

TEST(CsvList, LoadsFieldsWithQuotesAndEscapes) {
    platform::files::TestFolder folder("zucsvload");
    const std::string path = folder.path() + "/in.csv";
    // Six lines, one per rule: tab as separator, empty line, closing comma, both kinds of quotes,
    // escapes, and trail bytes of 0x5C. The two backslashes after ソ are one escaped backslash.
    WriteBytes(path, "a\tb\r\n\r\nc,\r\n'x,y',\"p\"\"q\"\r\ne\\,f,g\\nh\r\n表a,ソ\\\\\r\n");
    CZuCvCSVList list;
    ASSERT_EQ(list.LoadFromCSV(path.c_str()), 1);
    ASSERT_EQ(list.GetRowCount(), 5);  // the empty line is skipped
    EXPECT_EQ(Row(list, 0), (Strings{"a", "b"}));
    EXPECT_EQ(Row(list, 1), (Strings{"c", ""}));      // a comma at the end: one more field
    EXPECT_EQ(Row(list, 2), (Strings{"x,y", "pq"}));  // both quotes share one state
    EXPECT_EQ(Row(list, 3), (Strings{"e,f", "g\nh"}));
    // The trail byte 0x5C of 表 and ソ is no escape; the original stopped here.
    EXPECT_EQ(Row(list, 4), (Strings{"表a", "ソ\\"}));
}

// The good first line must survive and the bad second one must leave nothing, hence one row. In
// the first case the line "never" shows that reading stops at the error.
TEST(CsvList, AMalformedEscapeStopsTheLoadAndKeepsTheRowsBefore) {
    platform::files::TestFolder folder("zucsvbad");
    const struct {
        const char* bytes;
        const char* error;
    } cases[] = {{"ok,1\r\nbad\\x\r\nnever\r\n", "unknown escape sequence"},
                 {"ok,1\r\nbad\\\r\n", "cannot end with escape"}};
    for (const auto& c : cases) {
        const std::string path = folder.path() + "/bad.csv";
        WriteBytes(path, c.bytes);
        // A new list for each case, since loading appends and the count below would otherwise
        // grow.
        CZuCvCSVList list;
        try {
            list.LoadFromCSV(path.c_str());
            // Records the failure without leaving the test, so the row count is still checked.
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const boost::escaped_list_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(list.GetRowCount(), 1);
    }
}

TEST(CsvList, TheSimpleLoadCutsAtEveryComma) {
    platform::files::TestFolder folder("zucsvbeta");
    const std::string path = folder.path() + "/in.csv";
    // The quotes do not protect the comma, so the first line falls into three fields and sets the
    // column count to which the other rows are padded.
    WriteBytes(path, "\"a,b\",c\r\n\r\n表\\,x\r\n");
    CZuCvCSVList list;
    ASSERT_EQ(list.LoadFromCSV_Beta(path.c_str()), 1);
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(Row(list, 0), (Strings{"\"a", "b\"", "c"}));
    EXPECT_EQ(Row(list, 1), (Strings{"", "", ""}));  // padded to the column count
    EXPECT_EQ(Row(list, 2), (Strings{"表\\", "x", ""}));
    WriteBytes(path, "\r\n");
    // A second list is needed because the first already has three columns, which would hide the
    // single column expected here.
    CZuCvCSVList single;
    ASSERT_EQ(single.LoadFromCSV_Beta(path.c_str()), 1);
    EXPECT_EQ(single.GetRowCount(), 1);  // an empty line is a row of one empty field
    EXPECT_EQ(single.GetColCount(), 1);
    EXPECT_EQ(list.LoadFromCSV_Beta((folder.path() + "/missing.csv").c_str()), 0);
    EXPECT_EQ(list.LoadFromCSV((folder.path() + "/missing.csv").c_str()), 0);
}

TEST(CsvList, RowsAndColumns) {
    CZuCvCSVList list;
    CStringArray a;
    EXPECT_EQ(list.AddRow(nullptr), -1);
    EXPECT_EQ(list.AddRow(&Fields(a, {"a"})), 0);
    EXPECT_EQ(list.AddRow(&Fields(a, {"b", "c"})), 1);
    // The table has two rows, so index 2 is one past the last.
    EXPECT_EQ(list.InsertRow(2, &a), 0);  // cannot append
    EXPECT_EQ(list.InsertRow(0, &Fields(a, {"z"})), 1);
    EXPECT_STREQ(list.GetAt(0, 0), "z");
    // Row 1 is now the short row "a", so column 1 lies beyond its end; the next line asks for a
    // row outside the table. Both give an empty text.
    EXPECT_STREQ(list.GetAt(1, 1), "");
    EXPECT_STREQ(list.GetAt(9, 0), "");
    EXPECT_EQ(Row(list, 1), (Strings{"a", ""}));
    CStringArray column;
    ASSERT_EQ(list.GetColStrings(1, &column), 1);
    EXPECT_EQ(column.GetSize(), 3);
    // Column 1 over the rows z, a and b,c reads as empty, empty, "c".
    EXPECT_STREQ(column.GetAt(2), "c");
    EXPECT_EQ(list.GetColStrings(2, &column), 0);
    EXPECT_EQ(list.GetRowStrings(0, nullptr), 0);
    EXPECT_EQ(list.RemoveRow(5), 0);
    EXPECT_EQ(list.RemoveRow(0), 1);
    EXPECT_EQ(list.GetRowCount(), 2);
    list.RemoveAll();
    EXPECT_EQ(list.GetColCount(), 0);
    EXPECT_EQ(list.ExecLoadCSVDlg(nullptr), -1);
}

TEST(CsvList, AFailedSaveSaysSoAndKeepsTheOldFile) {
    platform::files::TestFolder folder("zucsvsave");
    CZuCvCSVList list;
    CStringArray a;
    list.AddRow(&Fields(a, {"new"}));
    const std::string old = folder.path() + "/old.csv";
    WriteBytes(old, "old\r\n");
    // Read-only permission makes the first save fail; the second fails because its folder does not
    // exist.
    fs::permissions(old, fs::perms::owner_read);
    platform::ui::ScriptedMessages messages;
    EXPECT_EQ(list.SaveToCSV(old.c_str()), 0);
    EXPECT_EQ(list.SaveToCSV((folder.path() + "/missing/x.csv").c_str()), 0);
    EXPECT_EQ(ReadBytes(old), "old\r\n");
    // One message for each failed save. ASSERT stops the test here if there is none, before the
    // first is indexed.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "指定されたファイルが書込み禁止または使用中のため保存できません。");
    EXPECT_EQ(list.SaveToCSV(nullptr), 0);
}

TEST(CsvList, TheSaveDialogTakesANewFile) {
    platform::files::TestFolder folder("zucsvdlg");
    CZuCvCSVList list;
    CStringArray a;
    list.AddRow(&Fields(a, {"x", "y"}));
    platform::qt::SaveFileRequest seen;
    const std::string chosen = folder.path() + "/new.CSV";
    // The handler stays in force beyond this test and refers to local variables, so the earlier
    // one is kept and put back at the end.
    auto before = platform::qt::SetSaveFileHandler([&](const platform::qt::SaveFileRequest& r) {
        seen = r;
        return chosen;
    });
    EXPECT_EQ(list.ExecSaveCSVDlg(folder.path().c_str()), 1);
    EXPECT_EQ(ReadBytes(chosen), "x,y\r\n");
    EXPECT_EQ(seen.initialFolder, folder.path());
    EXPECT_EQ(seen.filter, "CSV（カンマ区切り） (*.csv)|*.CSV||");
    EXPECT_EQ(seen.defaultExtension, ".CSV");
    // An empty path is how the dialog reports a cancel.
    platform::qt::SetSaveFileHandler([](const platform::qt::SaveFileRequest&) { return std::string(); });
    EXPECT_EQ(list.ExecSaveCSVDlg(nullptr), 2);
    platform::qt::SetSaveFileHandler(before);
}

}  // namespace
