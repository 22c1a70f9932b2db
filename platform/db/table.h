// Table cursors in the shape of the original engine's components: a session with its lock
// settings, databases (a named folder of table files) and tables with fields read by name
// or position, lookups on named indexes, ranges and the natural order.
//
// A table is one SQLite file "<folder>/<table>.dat" (platform/db/table_file.h). The
// cursors only read; a missing table can be created empty from the schema its program
// gives. Every failure throws DatabaseError.
//
// Threads: a session, its databases and tables belong to one thread, as the original
// sessions did; a thread that reads the same tables makes its own session. Each thread
// reads a file through its own SQLite connection.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace platform::db {

class Database;
class Table;

class Session {
public:
    explicit Session(std::string name = {});
    // A session outlives its databases and tables.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The process's session "Default".
    static Session& Default();

    const std::string& SessionName() const { return name_; }

    // A locked table was retried LockRetryCount times, LockWaitTime milliseconds apart
    // (15 and 100 by default); SQLite waits as long as that in all before it gives up.
    int LockRetryCount() const { return lockRetryCount_; }
    int LockWaitTime() const { return lockWaitTime_; }
    void SetLockRetryCount(int count) { lockRetryCount_ = count; }
    void SetLockWaitTime(int milliseconds) { lockWaitTime_ = milliseconds; }
    int BusyTimeout() const { return lockRetryCount_ * lockWaitTime_; }

    // The database of the session with that name (ASCII letter case ignored), or null.
    Database* FindDatabase(std::string_view name) const;

private:
    friend class Database;

    std::string name_;
    int lockRetryCount_ = 15;
    int lockWaitTime_ = 100;
    mutable std::mutex mutex_;
    std::vector<Database*> databases_;
};

// A named folder of table files in a session.
class Database {
public:
    explicit Database(Session& session = Session::Default());
    // Closes the tables open on it.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Session& GetSession() const { return session_; }

    // Usage error when another database of the session has the name, or while connected.
    void SetDatabaseName(std::string_view name);
    const std::string& DatabaseName() const { return name_; }
    // The folder (CP932 path). Usage error while connected.
    void SetDirectory(std::string_view folder);
    const std::string& Directory() const { return directory_; }

    // Connects; NotFound when the folder does not exist.
    void Open();
    // Closes every table open on the database, then disconnects.
    void Close();
    bool Connected() const { return connected_; }

private:
    friend class Table;

    Session& session_;
    std::string name_;
    std::string directory_;
    bool connected_ = false;
    std::vector<Table*> openTables_;
};

// One field of the current record.
class Field {
public:
    const std::string& FieldName() const { return def_.name; }
    FieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    int Index() const { return index_; }  // position in the table, from 0

    bool IsNull() const { return value_.IsNull(); }
    std::string AsString() const { return value_.AsString(); }
    std::int32_t AsInteger() const { return value_.AsInteger(); }
    bool AsBoolean() const { return value_.AsBoolean(); }
    double AsFloat() const { return value_.AsFloat(); }
    const Value& AsValue() const { return value_; }

private:
    friend class Table;

    FieldDef def_;
    int index_ = 0;
    Value value_;
};

class Table {
public:
    explicit Table(Session& session = Session::Default());
    // A table on that database (its session and name).
    explicit Table(Database& database);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Names can change only while the table is closed (Usage error otherwise).
    void SetDatabaseName(std::string_view name);
    const std::string& DatabaseName() const { return databaseName_; }
    void SetTableName(std::string_view name);
    const std::string& TableName() const { return tableName_; }

    // The structure: the program's definition for CreateTable; once the table is open,
    // the one its file holds.
    void SetSchema(TableSchema schema);
    const TableSchema& Schema() const;

    // The CP932 path of the table file, from the database's folder and the table name.
    std::string FilePath() const;
    bool Exists() const;
    // Creates the table file empty with the schema. Usage error when it exists.
    void CreateTable();

    // Opens the table (connecting its database when needed) on the first record of the
    // current index. NotFound when the file, the database or the index is missing.
    void Open();
    void Close();
    bool Active() const { return state_ != nullptr; }

    // The index that orders the records and that FindKey and SetRange search; the empty
    // name is the primary index, the natural order (without one, the order in which the
    // rows were written). Changing it on an open table drops the range and moves to the
    // first record. NotFound for an unknown name.
    void SetIndexName(std::string_view name);
    const std::string& IndexName() const { return indexName_; }

    // Moves to the first record (in the range) whose first keys.size() key fields equal
    // the keys, and answers true; without one, answers false and stays where it was.
    // The keys are converted to the key fields' types. Usage error for more keys than
    // the index has fields, or none.
    bool FindKey(std::span<const Value> keys);
    bool FindKey(std::initializer_list<Value> keys) {
        return FindKey(std::span<const Value>(keys.begin(), keys.size()));
    }

    // Limits the records to those whose key is between start and end, both included, on
    // as many key fields as each gives (so [5]..[5] on a composite key is every record
    // whose first key field is 5); then moves to the first record. CancelRange lifts the
    // limit and moves to the first record.
    void SetRange(std::span<const Value> start, std::span<const Value> end);
    void SetRange(std::initializer_list<Value> start, std::initializer_list<Value> end) {
        SetRange(std::span<const Value>(start.begin(), start.size()),
                 std::span<const Value>(end.begin(), end.size()));
    }
    void CancelRange();

    void First();
    // Moves to the next record; past the last one Eof is true and the fields keep the
    // last record.
    void Next();
    // True past the last record and on an empty table or range.
    bool Eof() const;

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index);
    // NotFound when the table has no field of that name (ASCII letter case ignored).
    Field& FieldByName(std::string_view name);
    Field* FindField(std::string_view name);

    // The number of records (in the range when one is set).
    int RecordCount();

    // How the table's queries ran since it was opened: rows stepped through by full scans
    // and sorts made outside an index. A search through an index makes neither.
    struct QueryCounters {
        std::int64_t fullScanSteps = 0;
        std::int64_t sorts = 0;
    };
    QueryCounters Counters() const;

    struct State;

private:
    void CheckActive() const;
    void CheckClosed() const;
    Database& ResolveDatabase() const;
    void SelectIndex(std::string_view name);
    void LoadCurrent();
    void CloseCursor();

    Session& session_;
    std::string databaseName_;
    std::string tableName_;
    std::string indexName_;
    TableSchema schema_;
    std::vector<Field> fields_;
    Database* database_ = nullptr;
    std::unique_ptr<State> state_;
};

}  // namespace platform::db
