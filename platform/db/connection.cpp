/*
 * Wraps SQLite connections and prepared statements so that a failing open, prepare, bind, step or
 * execute leaves as a DatabaseError. A Statement keeps a reference to its Connection and reports
 * through Connection::Fail, so it has to be destroyed before the connection. AcquireConnection
 * shares one read-only connection per file within a thread.
 */
#include "platform/db/connection.h"

#include <unordered_map>

#include "platform/db/error.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

// Indexes are sorted by this order, so changing it would make lookups in existing files miss rows.
int CompareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return text::CompareIgnoreAsciiCase(
        std::string_view(static_cast<const char*>(a), static_cast<size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<size_t>(lengthB)));
}

// Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xFF is 5, SQLITE_BUSY.
DatabaseError::Kind KindOf(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DatabaseError::Kind::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
            return DatabaseError::Kind::BadFormat;
        default:
            return DatabaseError::Kind::Io;
    }
}

}  // namespace

Connection::Connection(const std::string& nativePath, bool writable) : path_(nativePath) {
    int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(nativePath.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the message belongs to
        // it, so the text is copied before the close. The destructor does not run when a
        // constructor throws, hence the close here.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(KindOf(rc), nativePath + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A collation belongs to one connection, so each one registers it; SQL that names it would
    // fail to prepare otherwise.
    rc = sqlite3_create_collation_v2(db_, kNoCaseCollation, SQLITE_UTF8, nullptr, CompareNoCase,
                                     nullptr);
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(DatabaseError::Kind::Io, nativePath + ": " + message);
    }
}

Connection::~Connection() {
    sqlite3_close(db_);
}

void Connection::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

void Connection::Execute(const char* sql) {
    char* error = nullptr;
    // Runs the statements of the text in turn and stops at the first that fails. The error text is
    // SQLite's allocation and is freed once copied.
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DatabaseError(KindOf(rc), path_ + ": " + message);
    }
}

// Takes the message of the latest call on the connection, so call it before anything else uses
// that connection.
void Connection::Fail(int rc, std::string_view context) const {
    std::string message = path_;
    if (!context.empty()) message.append(": ").append(context);
    message.append(": ").append(sqlite3_errmsg(db_));
    throw DatabaseError(KindOf(rc), message);
}

std::shared_ptr<Connection> AcquireConnection(const std::string& nativePath,
                                              int busyTimeoutMilliseconds) {
    // weak_ptr: the thread keeps no file open that none of its tables uses.
    thread_local std::unordered_map<std::string, std::weak_ptr<Connection>> connections;
    std::shared_ptr<Connection> connection = connections[nativePath].lock();
    if (!connection) {
        // Clears out dead entries, the empty one that operator[] has just added included, and only
        // when a file is about to be opened. If the constructor then throws, the map holds nothing
        // for this path.
        for (auto it = connections.begin(); it != connections.end();) {
            it = it->second.expired() ? connections.erase(it) : std::next(it);
        }
        connection = std::make_shared<Connection>(nativePath, false);
        connections[nativePath] = connection;
    }
    // The timeout belongs to the shared connection, so the latest caller's value holds for all its
    // holders.
    connection->SetBusyTimeout(busyTimeoutMilliseconds);
    return connection;
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection) {
    int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()),
                                &stmt_, nullptr);
    if (rc != SQLITE_OK) connection.Fail(rc, {});
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Ends the failed statement's read, so that it holds no lock; the error text survives the
    // reset for Fail.
    sqlite3_reset(stmt_);
    connection_.Fail(rc, {});
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values, so they are cleared separately and a parameter left
    // unbound reads as NULL.
    sqlite3_clear_bindings(stmt_);
}

void Statement::Bind(int position, const Value& value) {
    int rc = SQLITE_OK;
    switch (value.kind()) {
        case Value::Kind::Null:
            rc = sqlite3_bind_null(stmt_, position);
            break;
        case Value::Kind::Integer:
        case Value::Kind::Boolean:
            rc = sqlite3_bind_int64(stmt_, position, value.RawInteger());
            break;
        case Value::Kind::Float:
            rc = sqlite3_bind_double(stmt_, position, value.AsFloat());
            break;
        case Value::Kind::Text:
            // The bytes as they are: CP932 is stored and compared without conversion.
            rc = sqlite3_bind_text(stmt_, position, value.Text().data(),
                                   static_cast<int>(value.Text().size()), SQLITE_TRANSIENT);
            break;
    }
    if (rc != SQLITE_OK) connection_.Fail(rc, {});
}

Value Statement::Column(int column, FieldType type) const {
    // Tested first because the typed reads turn NULL into 0 or an empty text, and a null value
    // must stay distinct from both.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return {};
    switch (type) {
        case FieldType::String:
        case FieldType::Memo: {
            const unsigned char* bytes = sqlite3_column_text(stmt_, column);
            // Asked after the text, since reading as text may convert the cell and change its
            // length.
            int size = sqlite3_column_bytes(stmt_, column);
            return Value(
                std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
        }
        case FieldType::Integer:
            return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column)));
        case FieldType::Boolean:
            return Value(sqlite3_column_int64(stmt_, column) != 0);
        case FieldType::Float:
            return Value(sqlite3_column_double(stmt_, column));
    }
    return {};
}

}  // namespace platform::db
