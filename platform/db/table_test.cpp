/*
 * Runs the table classes against SQLite table files, both those built from testdata and small ones
 * made in a temporary folder. The BuiltTables tests share one fixture and check searches, ranges
 * and index order by the record IDs they land on, so the expected lists depend on the rows of the
 * test data. The TableFiles tests take files and databases through missing, created, open, closed
 * and refused states, with KindOf turning a thrown error into a value to compare. The TableThreads
 * tests read one file from two threads and open another while it is locked. Opening, FindKey or
 * SetRange positions a table; Walk and Next go on from there.
 */
#include "platform/db/table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/table_file.h"
#include "platform/db/test_table.h"
#include "platform/files/test_folder.h"

namespace platform::db {
namespace {

constexpr char kTables[] = VT_DB_TESTTABLES_DIR;
// As the last part of an end key this takes in the highest integer, so a range from 0 to here
// leaves out only null and negative values.
constexpr std::int32_t kMaxInt = 2147483647;

// The values of a field from the current record to the end.
std::vector<int> Walk(Table& table, const char* field = "ID") {
    // The walk moves the table's own cursor: afterwards the table is at Eof, and a second Walk
    // without repositioning would return an empty list.
    std::vector<int> values;
    for (; !table.Eof(); table.Next()) values.push_back(table.FieldByName(field).AsInteger());
    return values;
}

// The test tables built from testdata/tables by vt_data_tables.
class BuiltTables : public ::testing::Test {
protected:
    // Only names and directories are set here. The databases are not opened explicitly; opening a
    // table connects its database.
    BuiltTables() {
        elements_.SetDatabaseName("Elements");
        elements_.SetDirectory(kTables);
        masters_.SetDatabaseName("Masters");
        masters_.SetDirectory(std::string(kTables) + "/masters");
    }

    std::unique_ptr<Table> Open(const char* database, const char* name, const char* index = "") {
        // The index is named before Open, so the table opens on the first record in that index's
        // order. An empty index name means the natural order.
        auto table = std::make_unique<Table>(session_);
        table->SetDatabaseName(database);
        table->SetTableName(name);
        table->SetIndexName(index);
        table->Open();
        return table;
    }

    // The session is declared before the databases because they are constructed from it: members
    // are built in this order and destroyed in reverse, so it outlives both.
    Session session_{"tests"};
    Database elements_{session_};
    Database masters_{session_};
};

TEST_F(BuiltTables, FindKeySearchesTheNamedIndex) {
    struct Case {
        const char* index;
        std::vector<Value> keys;
        int id;  // -1: not found
    };
    // The Idx cases rest on the order 5, 6, 7, 1, 8, 2, 3, 4, where the first two have DocType 2
    // and the others DocType 4. Keys {4, "title"} match both 1 and 8 once case is folded, and 1
    // wins because its empty DisplayName sorts before the one of 8.
    const Case cases[] = {
        // Idx: DocType;Name;DisplayName without letter case. Fewer keys than key fields
        // find the first record in index order ("Title" has the empty DisplayName).
        {"Idx", {4, "title"}, 1},
        {"Idx", {4, "TITLE", "別名"}, 8},
        {"Idx", {"4", "title"}, 1},  // keys take the types of their fields
        {"Idx", {4, "表"}, 3},
        {"Idx", {4, "表A"}, 4},  // the letter after a 0x5C trail byte folds
        {"Idx", {4, "ソ"}, 2},
        {"Idx", {4, "\\"}, 7},
        {"Idx", {2, "ア"}, 5},
        {"Idx", {2, "ヂ"}, 6},  // 83 61 is not 83 41 folded
        {"Idx", {4, "ア"}, -1},
        {"Idx", {4, "表b"}, -1},
        {"Idx", {3}, -1},
        // ByName: Name by bytes.
        {"ByName", {"Title"}, 1},
        {"ByName", {"TITLE"}, 8},
        {"ByName", {"title"}, -1},
        {"ByName", {"表"}, 3},
        // The primary index.
        {"", {3}, 3},
        {"", {99}, -1},
    };
    for (const Case& c : cases) {
        // The trace names the case by its last key, so a case needs at least one key: back() on an
        // empty vector is undefined.
        SCOPED_TRACE(std::string(c.index) + " " + c.keys.back().AsString());
        auto table = Open("Elements", "Elements", c.index);
        // Leaves the first record, so that a failed search which jumped back to the start would
        // show up in the comparison with `before`.
        table->Next();
        int before = table->FieldByName("ID").AsInteger();
        // A copy taken after opening and moving, so that the comparison below covers the search
        // and not the cost of getting here.
        Table::QueryCounters counters = table->Counters();

        bool found = table->FindKey(c.keys);

        EXPECT_EQ(found, c.id >= 0);
        // Holds for a failed search too: it leaves both the current record and the Eof state as
        // they were.
        EXPECT_FALSE(table->Eof());
        EXPECT_EQ(table->FieldByName("ID").AsInteger(), found ? c.id : before);
        // Through the SQLite index: no full scan, no sort.
        EXPECT_EQ(table->Counters().fullScanSteps, counters.fullScanSteps);
        // The counters are running totals, so equal values before and after mean that the search
        // added nothing.
        EXPECT_EQ(table->Counters().sorts, counters.sorts);
    }
}

TEST_F(BuiltTables, FindKeyRefusesKeysThatDoNotFitTheIndex) {
    auto table = Open("Elements", "Elements", "ByName");
    // ByName has a single key field, so the number of keys must be exactly one here: none is
    // refused, and so is a second key beyond the last key field.
    EXPECT_THROW(table->FindKey({}), DatabaseError);
    EXPECT_THROW(table->FindKey({"Title", 1}), DatabaseError);
    table->SetIndexName("");
    EXPECT_THROW(table->FindKey({"x"}), DatabaseError);  // not an integer
}

TEST_F(BuiltTables, IndexesOrderCp932TextByBytes) {
    auto table = Open("Elements", "Elements", "ByName");
    // TITLE 54 49, Title 54 69, \ 5C, ア 83 41, ソ 83 5C, ヂ 83 61, 表 95 5C, 表a 95 5C 61.
    EXPECT_EQ(Walk(*table), (std::vector<int>{8, 1, 7, 5, 2, 6, 3, 4}));
    table->SetIndexName("Idx");
    // The backslash record 7 comes before Title here but after it in ByName. Idx folds letters to
    // lower case, so 5C is compared with t, 74, while ByName compares it with T, 54. Records 1 and
    // 8 then tie on Name and are ordered by DisplayName.
    EXPECT_EQ(Walk(*table), (std::vector<int>{5, 6, 7, 1, 8, 2, 3, 4}));
}

TEST_F(BuiltTables, NaturalOrderIsThePrimaryIndexElseTheWrittenOrder) {
    auto elements = Open("Elements", "Elements");
    EXPECT_EQ(Walk(*elements), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    auto kinds = Open("Masters", "Kinds", "ID");  // the primary index by its name
    EXPECT_EQ(Walk(*kinds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    // Read by position, as tables whose first field is the ID and the second the name.
    auto written = Open("Elements", "Written");
    // Written has no primary index, so its rows come back as they were stored, 3, 1, 2, and not
    // sorted by their first field.
    std::vector<std::string> rows;
    for (; !written->Eof(); written->Next()) {
        rows.push_back(written->Fields(0).AsString() + written->Fields(1).AsString());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"3c", "1a", "2b"}));
}

// A range may give fewer keys than the index has fields. A short start begins at the first record
// with that prefix and a short end takes in the last one: {10} to {10} covers the five records of
// KshID 10, whatever their group and SortOrder.
TEST_F(BuiltTables, SetRangeLimitsToTheKeysBetweenStartAndEnd) {
    struct Case {
        std::vector<Value> start;
        std::vector<Value> end;
        std::vector<int> ids;
        bool seeks;  // false where the range starts at the beginning of the index
    };
    // SortOrder: KshID;KshIDGroup;SortOrder. ID 4 has no SortOrder (null, lowest); ID 2
    // has -1.
    const Case cases[] = {
        {{10}, {10}, {4, 2, 1, 5, 3}, true},  // the first key field only
        {{10, 0}, {10, 0}, {4, 2, 1, 5}, true},
        {{10, 0, 0}, {10, 0, kMaxInt}, {1, 5}, true},  // null and negative left out
        {{10, 1, 0}, {10, 1, kMaxInt}, {3}, true},
        {{10, 0, 1}, {10, 0, 1}, {1}, true},  // the whole key
        {{9}, {11}, {7, 4, 2, 1, 5, 3, 6}, true},
        {{10}, {10, 0, 1}, {4, 2, 1}, true},  // null is below 1
        {{12}, {20}, {}, true},
        {{11}, {10}, {}, true},
        {{}, {9}, {7}, false},
    };
    // One table serves the cases in turn: each SetRange replaces the range before it and puts the
    // table on the first record of the new one, though the previous Walk left it at Eof.
    auto table = Open("Masters", "Kinds", "SortOrder");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        // Taken anew for each case, because the counters keep growing over the life of the table.
        Table::QueryCounters counters = table->Counters();
        table->SetRange(c.start, c.end);
        // The count covers the range and not the table, and asking for it must not move the
        // cursor, since Walk starts from the current record right after.
        EXPECT_EQ(table->RecordCount(), static_cast<int>(c.ids.size()));
        EXPECT_EQ(Walk(*table), c.ids);
        // With no start key there is nothing to seek to, so the case {} to {9} may add scan steps.
        // It must still do without a sort.
        if (c.seeks) {
            EXPECT_EQ(table->Counters().fullScanSteps, counters.fullScanSteps);
        }
        EXPECT_EQ(table->Counters().sorts, counters.sorts);
    }
    table->CancelRange();
    EXPECT_EQ(table->RecordCount(), 7);
    EXPECT_EQ(Walk(*table), (std::vector<int>{7, 4, 2, 1, 5, 3, 6}));
}

TEST_F(BuiltTables, FindKeyStaysInsideTheRange) {
    auto table = Open("Masters", "Kinds", "SortOrder");
    table->SetRange({10}, {10});
    // Records with KshID 11 and 9 do exist, 6 and 7, but lie just after and just before the range.
    EXPECT_FALSE(table->FindKey({11}));
    EXPECT_FALSE(table->FindKey({9}));
    ASSERT_TRUE(table->FindKey({10, 1}));
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 3);
    // Record 3 is the last of the range, so Next reaches Eof although record 6 follows it in the
    // index.
    table->Next();
    EXPECT_TRUE(table->Eof());

    // The key is shorter than the range start: the first record inside the range.
    table->SetRange({10, 0, 0}, {10, 0, kMaxInt});
    // In the whole index {10} would find record 4, whose SortOrder is null. The range starts at
    // SortOrder 0, so the first match inside it is record 1.
    ASSERT_TRUE(table->FindKey({10}));
    EXPECT_EQ(Walk(*table), (std::vector<int>{1, 5}));
    // Record 3 has this key, but its group 1 is past the end of the range.
    EXPECT_FALSE(table->FindKey({10, 1}));

    // Without a range, Next goes on from the record found.
    table->CancelRange();
    ASSERT_TRUE(table->FindKey({10, 0, 1}));
    EXPECT_EQ(Walk(*table), (std::vector<int>{1, 5, 3, 6}));
}

TEST_F(BuiltTables, EofKeepsTheLastRecordAndAnEmptyRangeHasNone) {
    auto table = Open("Masters", "Kinds");
    while (table->FieldByName("ID").AsInteger() != 7) table->Next();
    // Standing on the last record is not yet Eof; only a Next that finds no further record sets
    // it.
    EXPECT_FALSE(table->Eof());
    table->Next();
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->FieldByName("Kind").AsString(), "QT");
    // A further Next at Eof changes nothing and does not throw.
    table->Next();
    EXPECT_TRUE(table->Eof());

    table->SetIndexName("SortOrder");
    // No KshID lies from 12 to 20. Unlike the Eof above, there is no last record to keep here, so
    // the fields read as null.
    table->SetRange({12}, {20});
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->FieldByName("ID").IsNull());
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(BuiltTables, FieldsReadByNameAndPosition) {
    auto table = Open("Elements", "Elements");
    // No index is named, so the key is looked up in the primary index, which is the ID.
    ASSERT_TRUE(table->FindKey({1}));
    EXPECT_EQ(table->FieldCount(), 8);
    EXPECT_EQ(table->Fields(0).AsInteger(), 1);
    EXPECT_EQ(table->Fields(2).FieldName(), "Name");
    EXPECT_EQ(table->FieldByName("name").AsString(), "Title");
    // The bytes are those ParseRowsText makes of a quoted cell: a line break becomes CR LF and a
    // doubled quote a single one.
    EXPECT_EQ(table->FieldByName("Note").AsString(), "first line\r\nsecond line, with \"quotes\"");
    EXPECT_TRUE(table->FieldByName("MultiByte").AsBoolean());
    EXPECT_EQ(table->FieldByName("MultiByte").AsString(), "True");
    EXPECT_EQ(table->FieldByName("Ratio").AsFloat(), 0.5);
    EXPECT_EQ(table->FieldByName("Need").AsString(), "1");
    EXPECT_EQ(table->FieldByName("Name").Size(), 40);
    EXPECT_EQ(table->FieldByName("DisplayName").AsString(), "");

    ASSERT_TRUE(table->FindKey({3}));
    EXPECT_EQ(table->FieldByName("DisplayName").AsString(), "表示");
    // Null has to be asked for with IsNull: read through a typed accessor, a null Ratio gives 0.0
    // and a null MultiByte gives false, just like stored values.
    EXPECT_TRUE(table->FieldByName("Ratio").IsNull());
    EXPECT_EQ(table->FieldByName("Ratio").AsFloat(), 0.0);
    ASSERT_TRUE(table->FindKey({4}));
    EXPECT_TRUE(table->FieldByName("MultiByte").IsNull());
    EXPECT_FALSE(table->FieldByName("MultiByte").AsBoolean());

    // Two ways to look up a name: FindField answers null for an unknown one, FieldByName throws.
    EXPECT_EQ(table->FindField("Missing"), nullptr);
    try {
        table->FieldByName("Missing");
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::NotFound);
    }
    // Positions count from 0, so 8 is the first one past the eight fields.
    EXPECT_THROW(table->Fields(8), DatabaseError);

    auto kinds = Open("Masters", "Kinds");
    ASSERT_TRUE(kinds->FindKey({5}));
    EXPECT_EQ(kinds->FieldByName("Name").AsString(), " 平面図 ");  // stored as written
}

// Runs an action that must throw a DatabaseError and returns its kind. If nothing is thrown it
// records a failure and returns Io, a kind that no caller here expects, so the caller's comparison
// fails as well. Exceptions of other types pass through to the test framework.
DatabaseError::Kind KindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DatabaseError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return DatabaseError::Kind::Io;
}

TEST(TableFiles, MissingTableStaysClosedUntilCreatedEmpty) {
    files::TestFolder folder("db");
    Session session;
    Database database(session);
    database.SetDatabaseName("Masters");
    database.SetDirectory(folder.path());
    Table table(database);
    table.SetTableName("MasterAutoIncUsr");
    EXPECT_EQ(table.FilePath(), folder.path() + "/MasterAutoIncUsr.dat");

    EXPECT_FALSE(table.Exists());
    EXPECT_EQ(KindOf([&] { table.Open(); }), DatabaseError::Kind::NotFound);
    // A failed Open leaves the table closed, so the same object can go on to create its file and
    // open it.
    EXPECT_FALSE(table.Active());

    TableSchema schema;
    schema.fields = {{"TableName", FieldType::String, 20}, {"MaxValue", FieldType::Integer, 0}};
    schema.indexes = {{"Idx", {"TableName"}, false, true, false}};
    table.SetSchema(schema);
    table.CreateTable();
    EXPECT_TRUE(table.Exists());
    table.SetIndexName("Idx");
    table.Open();
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
    // This schema has been through the file: it was written by CreateTable and is compared with
    // what the opened table reports.
    EXPECT_EQ(table.Schema(), schema);
    EXPECT_FALSE(table.FindKey({"KshSys"}));
    table.Close();

    // An existing table is never overwritten.
    EXPECT_EQ(KindOf([&] { table.CreateTable(); }), DatabaseError::Kind::Usage);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    // Counts the folder entries after both CreateTable calls, the one that worked and the one that
    // was refused.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left
}

TEST(TableFiles, TableNamesGiveDatFiles) {
    EXPECT_EQ(TableFileName("Common"), "Common.dat");
    EXPECT_EQ(TableFileName("OwnerOrgan.DAT"), "OwnerOrgan.DAT");
    // A dot alone is not enough: only the ending .dat counts as the extension, so other names with
    // a dot still get it appended.
    EXPECT_EQ(TableFileName("Owner.Organ"), "Owner.Organ.dat");

    // "Empty.DAT" opens the file Empty.dat, whatever the letter case.
    EXPECT_EQ(FolderTable(kTables, "Empty.DAT")->RecordCount(), 0);
}

TEST(TableFiles, DatabasesAndTablesKeepTheirRules) {
    files::TestFolder folder("db");
    Session session;
    Database database(session);
    database.SetDatabaseName("ConstItemDB");
    database.SetDirectory(folder.path() + "/missing");
    EXPECT_EQ(KindOf([&] { database.Open(); }), DatabaseError::Kind::NotFound);
    EXPECT_FALSE(database.Connected());

    Database other(session);
    // Database names are compared without letter case, so this one is already taken within the
    // session.
    EXPECT_EQ(KindOf([&] { other.SetDatabaseName("constitemdb"); }), DatabaseError::Kind::Usage);
    Session otherSession;
    Database elsewhere(otherSession);
    elsewhere.SetDatabaseName("ConstItemDB");  // names are per session
    EXPECT_EQ(session.FindDatabase("CONSTITEMDB"), &database);

    Table table(session);
    // An unknown database name is accepted while the table is closed and reported by Open. The
    // unknown index name below behaves the same way.
    table.SetDatabaseName("NoSuchDB");
    table.SetTableName("Elements");
    EXPECT_EQ(KindOf([&] { table.Open(); }), DatabaseError::Kind::NotFound);

    // The directory may be changed here because the failed Open left the database unconnected.
    database.SetDirectory(kTables);
    table.SetDatabaseName("ConstItemDB");
    table.SetIndexName("NoSuchIndex");
    EXPECT_EQ(KindOf([&] { table.Open(); }), DatabaseError::Kind::NotFound);
    EXPECT_FALSE(table.Active());

    table.SetIndexName("ByName");
    table.Open();  // connects the database
    EXPECT_TRUE(database.Connected());
    // On an open table a new index takes effect at once, so the unknown name is refused right away
    // and the current index stays in use.
    EXPECT_EQ(KindOf([&] { table.SetIndexName("NoSuchIndex"); }), DatabaseError::Kind::NotFound);
    EXPECT_EQ(table.IndexName(), "ByName");
    // The table name and the directory decide which file is open, so neither may change while the
    // table is open.
    EXPECT_EQ(KindOf([&] { table.SetTableName("Written"); }), DatabaseError::Kind::Usage);
    EXPECT_EQ(KindOf([&] { database.SetDirectory(folder.path()); }), DatabaseError::Kind::Usage);

    database.Close();  // closes its tables
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(KindOf([&] { table.First(); }), DatabaseError::Kind::Usage);
}

TEST(TableFiles, ForeignFileIsNoTable) {
    files::TestFolder folder("db");
    {
        std::FILE* f = std::fopen((folder.path() + "/Common.dat").c_str(), "wb");
        std::fputs("not a table", f);
        std::fclose(f);
    }
    // The second file is a real SQLite database and even has a table called records, but it lacks
    // the application id and the schema tables. Being readable by SQLite is therefore not enough
    // to be accepted.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/Other.dat").c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "CREATE TABLE records(c0)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    Session session;
    Database database(session);
    database.SetDatabaseName("Db");
    database.SetDirectory(folder.path());
    for (const char* name : {"Common", "Other"}) {
        SCOPED_TRACE(name);
        Table table(database);
        table.SetTableName(name);
        EXPECT_EQ(KindOf([&] { table.Open(); }), DatabaseError::Kind::BadFormat);
        EXPECT_FALSE(table.Active());
    }
}

TEST(TableThreads, EachThreadReadsThroughItsOwnConnection) {
    const std::string path = std::string(kTables) + "/Elements.dat";
    // Within one thread the same path and timeout give the same connection object. Holding it here
    // also keeps its address from being reused, so the comparison with the other thread's pointer
    // means something.
    std::shared_ptr<Connection> mine = AcquireConnection(path, 1500);
    EXPECT_EQ(AcquireConnection(path, 1500), mine);
    std::shared_ptr<Connection> theirs;
    std::thread([&] { theirs = AcquireConnection(path, 1500); }).join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);

    // Two threads, each with its own session as the element-help worker has, read the
    // same file at the same time.
    std::atomic<int> wrong{0};
    // Threads count their mismatches in an atomic, and the test checks the sum after both have
    // been joined.
    auto reader = [&] {
        FolderTable folderTable(kTables, "Elements", "Idx");
        Table& table = *folderTable;
        for (int round = 0; round < 200; ++round) {
            if (!table.FindKey({2, "ヂ"}) || table.FieldByName("ID").AsInteger() != 6) ++wrong;
            table.SetRange({4}, {4});
            if (Walk(table) != std::vector<int>{7, 1, 8, 2, 3, 4}) ++wrong;
            // Needed before the next round: FindKey stays inside a range, so with DocType 4 still
            // set the search for {2, "ヂ"} would fail.
            table.CancelRange();
        }
    };
    std::thread first(reader), second(reader);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TableThreads, LockedTableIsRetriedForTheBusyTimeout) {
    files::TestFolder folder("db");
    // The lock is taken on a copy, so the built tables that other tests read stay unlocked.
    std::filesystem::copy_file(std::string(kTables) + "/masters/Kinds.dat",
                               folder.path() + "/Kinds.dat");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/Kinds.dat").c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Database and table are local, so both calls start from a closed table and must get past the
    // lock themselves. The count is read before they are destroyed.
    auto open = [&](Session& session) {
        Database database(session);
        database.SetDatabaseName("Masters");
        database.SetDirectory(folder.path());
        Table table(database);
        table.SetTableName("Kinds");
        table.Open();
        return table.RecordCount();
    };
    using Clock = std::chrono::steady_clock;
    auto elapsed = [](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    };

    // 2 retries 50 ms apart: the reader gives up after about 100 ms.
    Session impatient;
    impatient.SetLockRetryCount(2);
    impatient.SetLockWaitTime(50);
    EXPECT_EQ(impatient.BusyTimeout(), 100);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(KindOf([&] { open(impatient); }), DatabaseError::Kind::Busy);
    // Only a lower limit is checked, a little under 100 ms to allow for timer rounding; a slow
    // machine may take longer.
    EXPECT_GE(elapsed(start), 90);

    // The default 15 retries 100 ms apart outlast a lock released after 300 ms.
    Session patient;
    EXPECT_EQ(patient.BusyTimeout(), 1500);
    // The other thread ends the transaction on the writer connection. The main thread does not use
    // that connection again until the join, and closes it only after that.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    start = Clock::now();
    EXPECT_EQ(open(patient), 7);
    // The other thread may begin its 300 ms sleep before `start` is taken, so the measured wait
    // can be somewhat shorter.
    EXPECT_GE(elapsed(start), 250);
    release.join();
    sqlite3_close(writer);
}

}  // namespace
}  // namespace platform::db
