// SQLite connections and statements of the table engine.
//
// Each thread reads a table file through a connection of its own, shared by the tables
// that the thread has open on that file: SQLite connections are not to be used by two
// threads at once, and the element-help worker reads the same files as the user-interface
// thread. The original engine retried a locked table a number of times with a wait in
// between; here that time is the connection's busy timeout.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace platform::db {

// Collation of case-insensitive indexes: ASCII letters folded, everything else (trail
// bytes included) compared by bytes.
inline constexpr char kNoCaseCollation[] = "vt_nocase";

class Connection {
public:
    // Opens the file at a native (UTF-8) path, read-only or for writing (created when
    // missing), with the collation registered. Throws DatabaseError.
    Connection(const std::string& nativePath, bool writable);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }
    void SetBusyTimeout(int milliseconds);
    // Runs statements that return no rows.
    void Execute(const char* sql);
    // Throws the DatabaseError for an SQLite result code, with SQLite's message.
    [[noreturn]] void Fail(int rc, std::string_view context) const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

// The calling thread's read-only connection to the file, opened when the thread holds
// none; the busy timeout is set on every call. The connection closes when the last
// holder lets it go.
std::shared_ptr<Connection> AcquireConnection(const std::string& nativePath,
                                              int busyTimeoutMilliseconds);

// A prepared statement, finalized with the object.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    // True with a row, false at the end. Throws DatabaseError.
    bool Step();
    // Back to the start with no parameters bound; ends the statement's read.
    void Reset();
    void Bind(int position, const Value& value);  // positions from 1
    // Column `column` (from 0) read as a value of a field of that type.
    Value Column(int column, FieldType type) const;

private:
    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace platform::db
