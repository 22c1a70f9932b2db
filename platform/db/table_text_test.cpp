/*
 * Tests the path from schema and row text to a table file: ParseSchemaText gives a TableSchema,
 * ParseRowsText reads CSV cells against it, WriteTableFile stores them, and FolderTable opens the
 * result to read it back. Refused inputs stand in FaultCase lists that ExpectFaults runs through
 * BadFormatMessage, so a case passes on the kind of the error plus a fragment of its message.
 * Several tests share kSchema, and a change to it moves their expectations. The last tests check
 * what is left on disk after a killed or failed build, also through the exit status of the
 * command-line tool.
 */
#include "platform/db/table_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "platform/db/error.h"
#include "platform/db/table.h"
#include "platform/db/table_file.h"
#include "platform/db/test_table.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"

namespace platform::db {
namespace {

// The message of the BadFormat error that `action` throws.
template <typename F>
std::string BadFormatMessage(F action) {
    try {
        action();
    } catch (const DatabaseError& e) {
        // A wrong kind is recorded as a failure without leaving the helper, so the caller still
        // gets to compare the message.
        EXPECT_EQ(e.kind(), DatabaseError::Kind::BadFormat) << e.what();
        return e.what();
    }
    // Reached only when the action returned normally. The empty string returned next fails the
    // caller's search as well, since no fragment in the case lists is empty.
    ADD_FAILURE() << "no error";
    return {};
}

// Both members point at string literals, so a case owns nothing and can be copied freely.
struct FaultCase {
    const char* text;
    const char* message;  // a part of the error message
};

// Every text, handed to `action`, is refused with a BadFormat error naming the fault.
template <typename F>
void ExpectFaults(std::span<const FaultCase> cases, F action) {
    for (const FaultCase& c : cases) {
        // Adds the refused text to any failure reported in this round of the loop; without it a
        // failure would not tell which case it came from.
        SCOPED_TRACE(c.text);
        EXPECT_NE(BadFormatMessage([&] { action(c.text); }).find(c.message), std::string::npos);
    }
}

// Line ends of both kinds, a blank line, a double blank and a tab are mixed in on purpose, so each
// test that parses this schema also covers them. ByFlag is not unique, which lets several rows
// leave out both Flag and Ratio.
const char kSchema[] =
    "# a comment\r\n"
    "field ID integer\r\n"
    "\r\n"
    "field  Name\tstring 8\r\n"
    "field Memo memo\n"
    "field Flag boolean\n"
    "field Ratio float\n"
    "primary ID\n"
    "index ByName Name unique nocase\n"
    "index ByFlag Flag;Ratio\n";

TEST(TableText, SchemaDeclaresFieldsAndIndexes) {
    TableSchema expected;
    expected.fields = {{"ID", FieldType::Integer, 0},
                       {"Name", FieldType::String, 8},
                       {"Memo", FieldType::Memo, 0},
                       {"Flag", FieldType::Boolean, 0},
                       {"Ratio", FieldType::Float, 0}};
    // The primary index has an empty name, and its last two flags stay false: it is not marked
    // unique, although the writer refuses a repeated key in it too.
    expected.indexes = {{"", {"ID"}, true, false, false},
                        {"ByName", {"Name"}, false, true, true},
                        {"ByFlag", {"Flag", "Ratio"}, false, false, false}};
    EXPECT_EQ(ParseSchemaText(kSchema, "t.schema"), expected);
}

TEST(TableText, SchemaFaultsNameTheLine) {
    // Names clash without regard to letter case, as "A" with "a" and "I" with "i" show. A fragment
    // that begins with "s:" also checks the line, counted from 1; the others leave the line open.
    const FaultCase cases[] = {
        {"field A", "s:1: expected: field"},
        {"field A integer\nfield B text", "s:2: unknown field type \"text\""},
        {"field A integer 4", "s:1: only string fields take a size"},
        {"field A string x", "s:1: bad size"},
        {"field A string", "string field \"A\" needs a size"},
        {"field A integer\nfield a integer", "field \"a\" is declared twice"},
        {"field A integer\nindex I B", "unknown field \"B\""},
        {"field A integer\nindex I A bogus", "s:2: unknown index option \"bogus\""},
        {"field A memo\nindex I A", "cannot key the memo field"},
        {"field A integer\nprimary A\nindex P A primary", "at most one primary index"},
        {"field A integer\nindex I A\nindex i A", "index \"i\" is declared twice"},
        {"field A integer\nindex I A;A", "names the field \"A\" twice"},
        {"field A integer\nprimary A unique", "s:2: unknown index option \"unique\""},
        {"table T", "s:1: unknown declaration \"table\""},
        {"# nothing", "at least one field"},
    };
    // The second argument is the name that opens the message, hence the "s:" in the fragments.
    ExpectFaults(cases, [](const char* text) { ParseSchemaText(text, "s"); });
}

TEST(TableText, RowsAreCsvCellsOfTheNamedFields) {
    TableSchema schema = ParseSchemaText(kSchema, "t.schema");
    // Columns in another order, Flag and Ratio left out; quoted cells with commas,
    // doubled quotes and line breaks of either kind; a blank line; no final line break.
    const char rows[] =
        "Name,ID,Memo\r\n"
        "\"a,b\",1,\"x\"\"y\"\r\n"
        "\r\n"
        "表,2,\"one\ntwo\r\nthree\"\n"
        ",3,";
    TableRows parsed = ParseRowsText(rows, schema, "t.csv");
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(parsed.lines, (std::vector<int>{2, 4, 7}));
    // Cells are indexed by the field's place in the schema, not by the column's place in the text:
    // Name comes first in the rows but is cell 1, and ID is cell 0.
    EXPECT_EQ(parsed.rows[0][1].Text(), "a,b");
    // Text() is empty for every kind but text, so this also shows that the cell of an integer
    // field is still text after parsing.
    EXPECT_EQ(parsed.rows[0][0].Text(), "1");
    EXPECT_EQ(parsed.rows[0][2].Text(), "x\"y");
    EXPECT_EQ(parsed.rows[1][1].Text(), "表");
    // The line feed after "one" stood alone in the input and is stored as CR LF, while the CR LF
    // after "two" is kept and not doubled.
    EXPECT_EQ(parsed.rows[1][2].Text(), "one\r\ntwo\r\nthree");
    EXPECT_TRUE(parsed.rows[1][3].IsNull());
    EXPECT_EQ(parsed.rows[2][1].Text(), "");
}

TEST(TableText, RowFaultsNameTheLine) {
    TableSchema schema = ParseSchemaText(kSchema, "t.schema");
    const FaultCase cases[] = {
        {"ID,Nom\n", "r:1: unknown field \"Nom\""},
        {"ID,Name,id\n", "r:1: field \"id\" named twice"},
        {"ID,Name\n1,a\n2\n", "r:3: 1 cells for 2 columns"},
        {"ID,Name\n1,\"a\n", "r:2: unterminated quoted cell"},
        {"ID,Name\n1,\"a\"b\n", "r:2: text after a closing quote"},
        {"ID,Name\n1,a\"b\n", "r:2: quote inside an unquoted cell"},
    };
    ExpectFaults(cases, [&](const char* text) { ParseRowsText(text, schema, "r"); });
}

TEST(TableFileWriter, ValuesThatDoNotFitNameTheirLine) {
    files::TestFolder folder("db");
    TableSchema schema = ParseSchemaText(kSchema, "t.schema");
    const FaultCase cases[] = {
        {"ID,Name\n1,a\nx,b\n", "r:3: field \"ID\": 'x' is not a valid integer value"},
        {"ID,Name\n3000000000,a\n", "r:2: field \"ID\""},
        {"ID,Name\n1,123456789\n", "r:2: field \"Name\": 9 bytes are more than its size 8"},
        {"ID,Name\n1,表表表表表\n", "r:2: field \"Name\": 10 bytes"},  // sizes count bytes
        {"ID,Flag\n1,maybe\n", "r:2: field \"Flag\": 'maybe' is not a valid boolean value"},
        {"ID,Ratio\n1,1.5.2\n", "r:2: field \"Ratio\""},
        {"ID,Name\n1,a\n2,b\n1,c\n", "r:4: the key of index \"\" repeats"},
        {"ID,Name\n1,a\n2,A\n", "r:3: the key of index \"ByName\" repeats"},  // nocase
    };
    ExpectFaults(cases, [&](const char* text) {
        WriteTableFile(folder.path() + "/T.dat", schema, ParseRowsText(text, schema, "r"), true);
    });
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));  // no table, no temporary file
}

// A rebuild killed in the middle of its write leaves the previous table whole.
TEST(TableFileWriter, KilledRebuildKeepsThePreviousTable) {
    files::TestFolder folder("db");
    TableSchema schema = ParseSchemaText(kSchema, "t.schema");
    const std::string target = folder.path() + "/T.dat";
    WriteTableFile(target, schema, ParseRowsText("ID,Name\n1,old\n", schema, "r"), true);
    const TableRows rows = ParseRowsText("ID,Name\n1,new\n2,more\n", schema, "r");
    // The rows were parsed beforehand, so the write is the only work inside the action that gets
    // killed.
    const files::KilledWrite killed = files::KillInItsCommit([&] { WriteTableFile(target, schema, rows, true); });
    // Has to stop the test: had the write run to its end, the new table would rightly be in place
    // and the checks below would mean nothing.
    ASSERT_TRUE(killed.killed);
    EXPECT_GT(killed.tempSize, 0);
    FolderTable table(folder.path(), "T");
    // The new rows would show as two records with "new" first.
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "old");
}

TEST(TableFileWriter, FailedRebuildKeepsThePreviousTable) {
    files::TestFolder folder("db");
    TableSchema schema = ParseSchemaText(kSchema, "t.schema");
    const std::string target = folder.path() + "/T.dat";
    WriteTableFile(target, schema, ParseRowsText("ID,Name\n1,old\n", schema, "r"), true);
    // The rows parse, but "x" does not convert to the integer field ID, so the writer refuses them
    // while a table already stands at the target.
    EXPECT_THROW(WriteTableFile(target, schema, ParseRowsText("ID\nx\n", schema, "r"), true),
                 DatabaseError);
    // The same target then takes a good build, so the failed one left nothing behind that blocks
    // the next.
    WriteTableFile(target, schema, ParseRowsText("ID,Name\n1,new\n2,more\n", schema, "r"), true);

    FolderTable table(folder.path(), "T");
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "new");
    // One directory entry means that T.dat is alone, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Runs the tool through the shell, dropping the messages that failing runs print. The arguments go
// in as one string that the shell splits at blanks. A run that did not exit normally gives -1,
// which matches none of the expected statuses.
int RunTool(const std::string& arguments) {
    int status =
        std::system((std::string(VT_TABLEBUILD) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TableBuildTool, ExitStatusTellsTheBuild) {
    files::TestFolder folder("db");
    const std::string dir = folder.path() + "/";
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the tool reads them.
    std::ofstream(dir + "good.schema") << "field ID integer\nprimary ID\n";
    std::ofstream(dir + "good.csv") << "ID\n1\n2\n";
    std::ofstream(dir + "bad.csv") << "ID\n1\n1\n";

    // One argument is too few, and the tool answers 2 before it reads any file.
    EXPECT_EQ(RunTool(dir + "good.schema"), 2);
    EXPECT_EQ(RunTool(dir + "good.schema " + dir + "T.dat " + dir + "good.csv"), 0);
    // Both rows of bad.csv have the primary key 1, so the build fails over the good table made
    // just before.
    EXPECT_EQ(RunTool(dir + "good.schema " + dir + "T.dat " + dir + "bad.csv"), 1);
    EXPECT_EQ(RunTool(dir + "missing.schema " + dir + "T.dat"), 1);

    EXPECT_EQ(FolderTable(folder.path(), "T")->RecordCount(), 2);  // failed runs left it
}

}  // namespace
}  // namespace platform::db
