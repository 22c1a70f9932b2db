// A small ADO-like layer over the table engine's SQLite files: a connection named by a
// connection string ("...;Data Source=path;..."), its table names and statements, and
// data sets of a SELECT with fields by name and position, Append, Edit, Post and a
// filter. Jet databases (".mdb") are read through mdbtools into a private in-memory copy
// and are read-only.
//
// Statements are the Jet dialect the callers write: "DELETE * FROM T" and the column type
// "YesNo" are taken as they stand. Text is CP932 bytes; paths are CP932 text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace platform::db {

class Connection;

// The name as an SQL identifier: in double quotes, every quote inside doubled.
std::string QuoteIdentifier(std::string_view name);

class AdoConnection {
public:
    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection&) = delete;
    AdoConnection& operator=(const AdoConnection&) = delete;

    std::string ConnectionString;
    // Never shown here; kept because callers switch it off.
    bool LoginPrompt = false;
    // Open for reading only: statements that write fail, the file's bytes stay.
    bool ReadOnly = false;

    // The text between "Data Source=" and the next ";", empty when there is none.
    static std::string DataSourceOf(std::string_view connectionString);
    std::string DataSource() const { return DataSourceOf(ConnectionString); }

    // Throws DatabaseError (NotFound for a missing file, BadFormat for a file that is no
    // database).
    void Open();
    void Close();
    bool Connected() const { return connection_ != nullptr; }
    // The names of the tables, in the order of the file.
    std::vector<std::string> GetTableNames() const;
    bool HasTable(std::string_view name) const;
    // A statement that returns no rows.
    void Execute(std::string_view sql);
    // True for a Jet database read through mdbtools.
    bool IsJet() const { return jet_; }

    Connection& Handle() const;

private:
    std::unique_ptr<Connection> connection_;
    bool jet_ = false;
};

// A SELECT over the connection with its rows read on Open.
class AdoDataSet {
public:
    explicit AdoDataSet(AdoConnection& connection);
    ~AdoDataSet();
    AdoDataSet(const AdoDataSet&) = delete;
    AdoDataSet& operator=(const AdoDataSet&) = delete;

    std::string CommandText;
    void Open();
    void Close();
    bool Active() const { return active_; }

    int RecordCount() const;
    bool Eof() const;
    void First();
    void Next();
    // The cursor's row (from 0, the end at RecordCount) and going back to one.
    int RecNo() const { return current_; }
    void SetRecNo(int row) { current_ = row < 0 ? 0 : row; }

    int FieldCount() const { return static_cast<int>(names_.size()); }
    const std::string& FieldName(int index) const;
    // -1 when there is no such field (names compared without regard to ASCII case).
    int FindField(std::string_view name) const;
    // Throws DatabaseError (NotFound) for an unknown name, Usage at the end.
    const Value& Field(int index) const;
    const Value& FieldByName(std::string_view name) const;

    // A new row to fill, or the current one to change; Post writes it back to the table
    // the command selects from ("SELECT ... FROM table ..."), Cancel drops the change.
    void Append();
    void Edit();
    void SetField(std::string_view name, const Value& value);
    void Post();
    void Cancel();

    // Rows shown only when they match: "Field = literal" terms joined by AND; a literal
    // is 'text' or a number. Empty shows every row.
    void SetFilter(std::string_view filter);
    bool Filtered = false;

private:
    struct Row {
        std::int64_t rowid = 0;
        std::vector<Value> values;
    };
    bool Visible(const Row& row) const;
    void Seek(int from);
    std::string TableName() const;

    AdoConnection& connection_;
    bool active_ = false;
    bool selectsRowId_ = false;
    std::vector<std::string> names_;
    std::vector<Row> rows_;
    int current_ = 0;
    enum class EditState { Browse, Edit, Insert } state_ = EditState::Browse;
    Row pending_;
    std::vector<std::pair<int, Value>> filter_;
};

}  // namespace platform::db
