/*
 * Reads table files row by row in the order of an index, with key search and ranges, through
 * SQLite statements. Open takes the thread's connection, reads the schema and selects the index;
 * First and FindKey then start a SegmentCursor, Next moves it on, and each row reached is copied
 * into the fields. The cursors borrow their statements from the table's pool and give them back. A
 * session lists its databases under a mutex and a database lists its open tables, so closing a
 * database closes them.
 */
#include "platform/db/table.h"

#include <algorithm>
#include <unordered_map>

#include "platform/db/connection.h"
#include "platform/db/table_file.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && text::CompareIgnoreAsciiCase(a, b) == 0;
}

[[noreturn]] void Throw(DatabaseError::Kind kind, const std::string& message) {
    throw DatabaseError(kind, message);
}

struct KeyColumn {
    int field;
    FieldType type;
    bool noCase;  // text compared by the case-insensitive collation
};

// Adds what a statement's runs cost; `reset` starts its own count anew.
void AddCounters(Table::QueryCounters& total, const Statement& statement, bool reset) {
    // With 1 the call returns the count and sets it to zero, so a pooled statement's earlier runs
    // are not added again at its next return.
    int r = reset ? 1 : 0;
    total.fullScanSteps +=
        sqlite3_stmt_status(statement.handle(), SQLITE_STMTSTATUS_FULLSCAN_STEP, r);
    total.sorts += sqlite3_stmt_status(statement.handle(), SQLITE_STMTSTATUS_SORT, r);
}

// Prepared statements of one table, kept for reuse by their SQL text: a lookup repeated
// with other keys prepares nothing.
class StatementPool {
public:
    explicit StatementPool(Connection& connection) : connection_(connection) {}

    // A statement leaves the pool while in use, so two walks with the same SQL at once get one
    // each. It comes back through Give.
    std::unique_ptr<Statement> Take(const std::string& sql) {
        auto it = free_.find(sql);
        // The entry stays in the map with an empty list once its last statement is taken.
        if (it != free_.end() && !it->second.empty()) {
            std::unique_ptr<Statement> statement = std::move(it->second.back());
            it->second.pop_back();
            return statement;
        }
        return std::make_unique<Statement>(connection_, sql);
    }

    void Give(const std::string& sql, std::unique_ptr<Statement> statement) {
        // Ends the read and drops the bound values before the statement waits in the pool; a
        // waiting statement would otherwise keep its read lock on the file.
        statement->Reset();
        AddCounters(counters, *statement, true);
        free_[sql].push_back(std::move(statement));
    }

    Table::QueryCounters counters;

private:
    Connection& connection_;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Statement>>> free_;
};

class SegmentCursor;

}  // namespace

struct Table::State {
    explicit State(std::shared_ptr<Connection> c) : connection(std::move(c)), pool(*connection) {}
    ~State();

    // The key of the current row on its first `count` key fields compared with a bound.
    int ComparePrefix(const Statement& row, const std::vector<Value>& bound, size_t count) const {
        for (size_t k = 0; k < count; ++k) {
            const KeyColumn& column = key[k];
            int c =
                CompareValues(row.Column(1 + column.field, column.type), bound[k], column.noCase);
            if (c) return c;
        }
        return 0;
    }
    int CompareBounds(const std::vector<Value>& a, const std::vector<Value>& b,
                      size_t count) const {
        for (size_t k = 0; k < count; ++k) {
            int c = CompareValues(a[k], b[k], key[k].noCase);
            if (c) return c;
        }
        return 0;
    }
    bool WithinEnd(const Statement& row) const {
        // Compares only as many fields as the end has. With a key of two fields and the end (5),
        // the row (5, 9) compares equal and is inside, (6, 0) is outside. An empty end sets no
        // upper limit.
        return !ranged || ComparePrefix(row, rangeEnd, rangeEnd.size()) <= 0;
    }
    std::vector<Value> ConvertKeys(std::span<const Value> values) const {
        std::vector<Value> keys;
        keys.reserve(values.size());
        // Values are matched to key fields by position, so there must be no more of them than key
        // fields; the callers check that first.
        for (size_t k = 0; k < values.size(); ++k) keys.push_back(values[k].ConvertTo(key[k].type));
        return keys;
    }

    // Destroyed in reverse: the cursor gives its statement back to the pool, and the pool's
    // statements go before the connection.
    std::shared_ptr<Connection> connection;
    StatementPool pool;
    TableSchema schema;
    std::string select;          // "SELECT rowid, c0, ... FROM records"
    std::vector<KeyColumn> key;  // of the current index; empty for the written order
    std::string orderBy;         // " ORDER BY <key>, rowid"
    bool ranged = false;
    std::vector<Value> rangeStart;
    std::vector<Value> rangeEnd;
    std::unique_ptr<SegmentCursor> cursor;  // the walk; null when none is under way
    bool eof = true;
};

namespace {

// Walks the rows at or after a lower bound in index order. SQLite does not seek an index
// with a row-value comparison that carries a collation, so the rows >= (b1..bm) are read
// as m+1 segments that each seek: (c1..cm) = (b1..bm); then (c1..cm-1) = (b1..bm-1) and
// cm > bm; ...; finally c1 > b1. A null bound value is the lowest: "IS NULL" and
// "IS NOT NULL" stand for its = and >.
class SegmentCursor {
public:
    // Reads the segments 0 to `lastSegment` (a FindKey needs only those that keep its key).
    SegmentCursor(Table::State& state, std::vector<Value> lower, size_t lastSegment)
        : state_(state), lower_(std::move(lower)), last_(lastSegment) {}
    ~SegmentCursor() { Release(); }

    // From now on reads every segment, to the end of the index.
    void Widen() { last_ = lower_.size(); }

    // Moves to the next row; false when there is none.
    bool Step() {
        for (;;) {
            if (!statement_) {
                // Segments run from 0 to last_ inclusive. With an empty lower bound there is just
                // segment 0, which has no condition and reads the whole index.
                if (segment_ > last_) return false;
                Prepare();
            }
            if (statement_->Step()) return true;
            // A segment that is used up, or had no rows at all, gives its statement back and the
            // loop tries the next one, so callers see one unbroken walk.
            Release();
            ++segment_;
        }
    }

    const Statement& Row() const { return *statement_; }
    const Statement* Active() const { return statement_.get(); }

private:
    void Prepare() {
        // The leading fields held equal, one fewer per segment. For the bound (5, 'b') on c0, c1:
        // segment 0 is c0 = 5 AND c1 = 'b', segment 1 is c0 = 5 AND c1 > 'b', segment 2 is c0 > 5.
        // Read one after the other they keep the index order.
        size_t equal = lower_.size() - segment_;
        sql_ = state_.select;
        const char* joint = " WHERE ";
        auto condition = [&](size_t k, const char* op, const char* nullForm) {
            const KeyColumn& column = state_.key[k];
            sql_ += joint;
            joint = " AND ";
            sql_ += ColumnName(column.field);
            // A null puts no placeholder into the SQL, and the binding below skips it too. The
            // bound (null, 4) gives "c0 IS NULL AND c1 = ?", and 4 goes to position 1.
            if (lower_[k].IsNull()) {
                sql_ += nullForm;
                return;
            }
            // The same collation as in the ORDER BY and the index; with another one SQLite could
            // not use the index to seek, and the comparison would differ from ComparePrefix.
            if (column.noCase) sql_ += std::string(" COLLATE ") + kNoCaseCollation;
            sql_ += op;
        };
        for (size_t k = 0; k < equal; ++k) condition(k, " = ?", " IS NULL");
        if (segment_ > 0) condition(equal, " > ?", " IS NOT NULL");
        sql_ += state_.orderBy;

        // The text depends on columns, operators and nulls but not on the values, so a search with
        // another key finds its statement in the pool.
        statement_ = state_.pool.Take(sql_);
        int position = 0;
        // From segment 1 on there is one more condition after the equal ones, the ">" on the next
        // field.
        size_t bound = segment_ > 0 ? equal + 1 : equal;
        for (size_t k = 0; k < bound; ++k) {
            if (!lower_[k].IsNull()) statement_->Bind(++position, lower_[k]);
        }
    }

    void Release() {
        // The move leaves statement_ null, which tells Step to prepare the next segment. Row may
        // be used only after a Step that returned true.
        if (statement_) state_.pool.Give(sql_, std::move(statement_));
    }

    Table::State& state_;
    std::vector<Value> lower_;
    size_t last_;
    size_t segment_ = 0;
    std::string sql_;
    std::unique_ptr<Statement> statement_;
};

}  // namespace

// Defined here because destroying the cursor needs the complete SegmentCursor, which is only
// declared where State is.
Table::State::~State() = default;

// ---- Session ----

Session::Session(std::string name) : name_(std::move(name)) {}
Session::~Session() = default;

Session& Session::Default() {
    // Never destroyed: a database owned by another static object may close after the
    // exit handlers ran, and it still unregisters itself from its session.
    static Session* session = new Session("Default");
    return *session;
}

Database* Session::FindDatabase(std::string_view name) const {
    // Databases without a name are listed too, so an empty name must not match one of them.
    if (name.empty()) return nullptr;
    std::lock_guard lock(mutex_);
    for (Database* database : databases_) {
        if (SameName(database->DatabaseName(), name)) return database;
    }
    return nullptr;
}

// ---- Database ----

Database::Database(Session& session) : session_(session) {
    std::lock_guard lock(session_.mutex_);
    session_.databases_.push_back(this);
}

Database::~Database() {
    // Closes the tables while this object is still whole, since each of them takes itself off
    // openTables_.
    Close();
    std::lock_guard lock(session_.mutex_);
    std::erase(session_.databases_, this);
}

void Database::SetDatabaseName(std::string_view name) {
    if (connected_) Throw(DatabaseError::Kind::Usage, "cannot rename a connected database");
    // The check and the assignment share one lock, so two threads cannot give two databases the
    // same name. Any number of databases may be unnamed.
    std::lock_guard lock(session_.mutex_);
    for (const Database* other : session_.databases_) {
        if (other != this && !name.empty() && SameName(other->name_, name)) {
            Throw(DatabaseError::Kind::Usage,
                  "duplicate database name \"" + std::string(name) + "\"");
        }
    }
    name_ = name;
}

void Database::SetDirectory(std::string_view folder) {
    if (connected_) {
        Throw(DatabaseError::Kind::Usage, "cannot change the folder of a connected database");
    }
    directory_ = folder;
}

// Checks only that the folder exists; files are opened by the tables.
void Database::Open() {
    if (connected_) return;
    if (directory_.empty() || !files::FolderExists(directory_)) {
        Throw(DatabaseError::Kind::NotFound,
              "the folder \"" + directory_ + "\" of database \"" + name_ + "\" does not exist");
    }
    connected_ = true;
}

void Database::Close() {
    // Table::Close takes each table off the list.
    while (!openTables_.empty()) openTables_.back()->Close();
    connected_ = false;
}

// ---- Table ----

Table::Table(Session& session) : session_(session) {}

Table::Table(Database& database)
    : session_(database.GetSession()), databaseName_(database.DatabaseName()) {}

Table::~Table() {
    Close();
}

void Table::CheckActive() const {
    if (!state_) Throw(DatabaseError::Kind::Usage, "table \"" + tableName_ + "\" is not open");
}

void Table::CheckClosed() const {
    if (state_) {
        Throw(DatabaseError::Kind::Usage,
              "cannot perform this operation on the open table \"" + tableName_ + "\"");
    }
}

void Table::SetDatabaseName(std::string_view name) {
    CheckClosed();
    databaseName_ = name;
}

void Table::SetTableName(std::string_view name) {
    CheckClosed();
    tableName_ = name;
}

void Table::SetSchema(TableSchema schema) {
    CheckClosed();
    schema_ = std::move(schema);
}

const TableSchema& Table::Schema() const {
    // The file's own schema while open, otherwise the one set for CreateTable.
    return state_ ? state_->schema : schema_;
}

Database& Table::ResolveDatabase() const {
    Database* database = session_.FindDatabase(databaseName_);
    if (!database) {
        Throw(DatabaseError::Kind::NotFound, "database \"" + databaseName_ + "\" not found");
    }
    return *database;
}

std::string Table::FilePath() const {
    return files::JoinPath(ResolveDatabase().Directory(), TableFileName(tableName_));
}

bool Table::Exists() const {
    // An empty table name gives false without a lookup; with a table name, an unknown database
    // throws NotFound.
    return !tableName_.empty() && files::FileExists(FilePath());
}

void Table::CreateTable() {
    CheckClosed();
    if (tableName_.empty()) Throw(DatabaseError::Kind::Usage, "no table name");
    WriteTableFile(files::NativePath(FilePath()), schema_, TableRows{}, false);
}

void Table::Open() {
    if (state_) return;
    Database& database = ResolveDatabase();
    if (!database.Connected()) database.Open();
    std::string path = files::JoinPath(database.Directory(), TableFileName(tableName_));
    if (tableName_.empty() || !files::FileExists(path)) {
        Throw(DatabaseError::Kind::NotFound, "table \"" + path + "\" does not exist");
    }
    // Built aside, so an error while connecting or reading the schema leaves the table closed.
    auto state =
        std::make_unique<State>(AcquireConnection(files::NativePath(path), session_.BusyTimeout()));
    state->schema = ReadTableSchema(*state->connection);
    // The rowid comes first, so every read of a field adds 1 to its position.
    state->select = "SELECT rowid";
    for (size_t i = 0; i < state->schema.fields.size(); ++i) {
        state->select += ", " + ColumnName(static_cast<int>(i));
    }
    state->select += " FROM records";
    state_ = std::move(state);
    try {
        // An index name set while the table was closed is checked only here, where the schema is
        // known. SelectIndex works on state_, so on failure that is dropped again.
        SelectIndex(indexName_);
    } catch (...) {
        state_.reset();
        throw;
    }
    fields_.clear();
    // The fields are made anew on each Open and cleared by Close, so a reference to a Field is
    // good only while the table stays open.
    fields_.resize(state_->schema.fields.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i].def_ = state_->schema.fields[i];
        fields_[i].index_ = static_cast<int>(i);
    }
    database_ = &database;
    // Listed before First runs, so that Close can undo everything if reading the first row fails.
    database.openTables_.push_back(this);
    try {
        First();
    } catch (...) {
        Close();
        throw;
    }
}

void Table::Close() {
    if (!state_) return;
    state_.reset();
    fields_.clear();
    if (database_) std::erase(database_->openTables_, this);
    database_ = nullptr;
}

// Sets key and order and drops walk and range; the callers follow with First to stand on a row. An
// unknown name throws before anything is changed.
void Table::SelectIndex(std::string_view name) {
    const TableSchema& schema = state_->schema;
    const IndexDef* index = schema.FindIndex(name);
    // An empty name in a table without a primary index is no error: the key stays empty and the
    // rows come by rowid alone.
    if (!index && !name.empty()) {
        Throw(DatabaseError::Kind::NotFound,
              "index \"" + std::string(name) + "\" not found in table \"" + tableName_ + "\"");
    }
    std::vector<KeyColumn> key;
    std::string orderBy = " ORDER BY ";
    if (index) {
        for (const std::string& fieldName : index->fields) {
            int f = schema.FieldIndex(fieldName);
            FieldType type = schema.fields[f].type;
            bool noCase =
                index->caseInsensitive && (type == FieldType::String || type == FieldType::Memo);
            key.push_back({f, type, noCase});
            // A case-insensitive text field 2 followed by an integer field 0 gives " ORDER BY c2
            // COLLATE vt_nocase, c0, rowid".
            orderBy += ColumnName(f);
            if (noCase) orderBy += std::string(" COLLATE ") + kNoCaseCollation;
            orderBy += ", ";
        }
    }
    // Gives rows with equal keys a fixed order.
    orderBy += "rowid";
    // The walk reads state_->key by position, so it ends before the key is replaced.
    state_->cursor.reset();
    state_->key = std::move(key);
    state_->orderBy = std::move(orderBy);
    state_->ranged = false;
    state_->rangeStart.clear();
    state_->rangeEnd.clear();
}

void Table::SetIndexName(std::string_view name) {
    if (state_) {
        // Comes before the name is stored: with an unknown index it throws, and the old name,
        // order and current row stay.
        SelectIndex(name);
        indexName_ = name;
        First();
    } else {
        indexName_ = name;
    }
}

void Table::CloseCursor() {
    state_->cursor.reset();
}

void Table::LoadCurrent() {
    const Statement& row = state_->cursor->Row();
    for (Field& field : fields_) field.value_ = row.Column(1 + field.index_, field.def_.type);
}

void Table::First() {
    CheckActive();
    State& s = *state_;
    // Returns the old statement to the pool first, so the new walk can take it again.
    CloseCursor();
    s.cursor = std::make_unique<SegmentCursor>(s, s.ranged ? s.rangeStart : std::vector<Value>{},
                                               s.ranged ? s.rangeStart.size() : 0);
    // The first row at or after the start may already lie past the end; the range is then empty,
    // and the fields are set to null.
    if (s.cursor->Step() && s.WithinEnd(s.cursor->Row())) {
        s.eof = false;
        LoadCurrent();
    } else {
        s.eof = true;
        CloseCursor();
        for (Field& field : fields_) field.value_ = Value();
    }
}

void Table::Next() {
    CheckActive();
    State& s = *state_;
    if (s.eof) return;
    if (s.cursor->Step() && s.WithinEnd(s.cursor->Row())) {
        LoadCurrent();
    } else {
        // The fields keep the last row's values here, unlike in First, which clears them when
        // there is no row.
        s.eof = true;
        CloseCursor();
    }
}

bool Table::Eof() const {
    // A closed table counts as being at the end.
    return !state_ || state_->eof;
}

// Searches with a cursor of its own, so a key that is not found leaves the current row and its
// walk untouched. Fewer values than key fields are allowed and match on the leading fields.
bool Table::FindKey(std::span<const Value> keys) {
    CheckActive();
    State& s = *state_;
    if (keys.empty() || keys.size() > s.key.size()) {
        Throw(DatabaseError::Kind::Usage,
              std::to_string(keys.size()) + " key values for an index of " +
                  std::to_string(s.key.size()) + " fields in table \"" + tableName_ + "\"");
    }
    std::vector<Value> key = s.ConvertKeys(keys);
    std::vector<Value> lower = key;
    if (s.ranged) {
        // Seek from the later of the key and the range start.
        size_t common = std::min(key.size(), s.rangeStart.size());
        int c = s.CompareBounds(key, s.rangeStart, common);
        // A key before the range start has no row inside the range.
        if (c < 0) return false;
        // When the key is a prefix of the start, the search begins at the start: key (5) with
        // start (5, 3) seeks from (5, 3).
        if (c == 0 && s.rangeStart.size() > key.size()) lower = s.rangeStart;
    }
    // The segments that keep the key's fields equal: 2 - 1 = 1 in that case, so segments 0 and 1
    // are read and c0 > 5 is not. Without a longer start it is 0.
    size_t lastSegment = lower.size() - key.size();
    auto probe = std::make_unique<SegmentCursor>(s, std::move(lower), lastSegment);
    // The first row found is the lowest candidate, so if it lies past the range end no other can
    // match.
    if (!probe->Step() || s.ComparePrefix(probe->Row(), key, key.size()) != 0 ||
        !s.WithinEnd(probe->Row())) {
        return false;
    }
    // Next has to go on beyond the key, up to the end of the range or index.
    probe->Widen();
    s.cursor = std::move(probe);
    s.eof = false;
    LoadCurrent();
    return true;
}

// Both ends are included, and either may name fewer fields than the key or none. Needs an index
// with key fields, not the written order.
void Table::SetRange(std::span<const Value> start, std::span<const Value> end) {
    CheckActive();
    State& s = *state_;
    if (s.key.empty() || start.size() > s.key.size() || end.size() > s.key.size()) {
        Throw(DatabaseError::Kind::Usage,
              "range does not fit the index of table \"" + tableName_ + "\"");
    }
    // Both bounds are converted before either is stored, so a value that fails to convert leaves
    // the old range in force.
    std::vector<Value> from = s.ConvertKeys(start);
    std::vector<Value> to = s.ConvertKeys(end);
    s.rangeStart = std::move(from);
    s.rangeEnd = std::move(to);
    s.ranged = true;
    First();
}

void Table::CancelRange() {
    CheckActive();
    state_->ranged = false;
    state_->rangeStart.clear();
    state_->rangeEnd.clear();
    // Goes to the first row of the whole index; the former position is not kept.
    First();
}

Field& Table::Fields(int index) {
    CheckActive();
    if (index < 0 || index >= FieldCount()) {
        Throw(DatabaseError::Kind::Usage, "field index " + std::to_string(index) +
                                              " out of range in table \"" + tableName_ + "\"");
    }
    return fields_[index];
}

Field* Table::FindField(std::string_view name) {
    // No check for an open table is needed: a closed one has no fields, and the result is null.
    for (Field& field : fields_) {
        if (SameName(field.FieldName(), name)) return &field;
    }
    return nullptr;
}

Field& Table::FieldByName(std::string_view name) {
    CheckActive();
    Field* field = FindField(name);
    if (!field) {
        Throw(DatabaseError::Kind::NotFound,
              "field \"" + std::string(name) + "\" not found in table \"" + tableName_ + "\"");
    }
    return *field;
}

int Table::RecordCount() {
    CheckActive();
    State& s = *state_;
    if (!s.ranged) {
        // Counts in SQL when no range is set; the current row does not move.
        const std::string sql = "SELECT count(*) FROM records";
        std::unique_ptr<Statement> count = s.pool.Take(sql);
        count->Step();
        int n = count->Column(0, FieldType::Integer).AsInteger();
        s.pool.Give(sql, std::move(count));
        return n;
    }
    // A separate cursor counts the range, so the table's own walk keeps its place. The cost grows
    // with the number of rows in the range.
    SegmentCursor walk(s, s.rangeStart, s.rangeStart.size());
    int n = 0;
    while (walk.Step() && s.WithinEnd(walk.Row())) ++n;
    return n;
}

Table::QueryCounters Table::Counters() const {
    if (!state_) return {};
    QueryCounters total = state_->pool.counters;
    if (state_->cursor && state_->cursor->Active()) {
        // The pool's totals cover only statements given back, so the running one is added to the
        // copy. Its own count is not reset, as it is added to the pool when the statement returns.
        AddCounters(total, *state_->cursor->Active(), false);
    }
    return total;
}

}  // namespace platform::db
