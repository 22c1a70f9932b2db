#include "platform/db/ado.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/jet_reader.h"
#include "platform/files/files.h"
#include "platform/text/std_regex.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

// "Standard Jet DB" or "Standard ACE DB" at byte 4 of a Jet file.
bool IsJetFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    char head[19] = {};
    in.read(head, sizeof head);
    if (in.gcount() < static_cast<std::streamsize>(sizeof head)) return false;
    return std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0;
}

// The Jet dialect's "DELETE * FROM" is SQLite's "DELETE FROM".
std::string ToSqlite(std::string_view sql) {
    static const std::regex deleteStar(R"(^\s*DELETE\s+\*\s+FROM\s)", std::regex::icase);
    return std::regex_replace(std::string(sql), deleteStar, "DELETE FROM ");
}

// "SELECT * FROM name rest": the name, quoted or not.
const std::regex& SelectAll() {
    static const std::regex re(R"(^\s*SELECT\s+\*\s+FROM\s+("(?:[^"]|"")+"|\[[^\]]+\]|[^\s;]+)(.*)$)",
                               std::regex::icase);
    return re;
}

std::string Unquote(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            out += name[i];
            if (name[i] == '"') ++i;
        }
        return out;
    }
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
    return name;
}

Value CellValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, column));
        return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    }
}

void BindValue(sqlite3_stmt* stmt, int position, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(stmt, position); break;
    case Value::Kind::Integer:
    case Value::Kind::Boolean: sqlite3_bind_int64(stmt, position, v.RawInteger()); break;
    case Value::Kind::Float: sqlite3_bind_double(stmt, position, v.AsFloat()); break;
    case Value::Kind::Text:
        sqlite3_bind_text(stmt, position, v.Text().data(), static_cast<int>(v.Text().size()), SQLITE_TRANSIENT);
        break;
    }
}

[[noreturn]] void Usage(const std::string& message) { throw DatabaseError(DatabaseError::Kind::Usage, message); }

}  // namespace

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// --- AdoConnection --------------------------------------------------------------------

AdoConnection::AdoConnection() = default;
AdoConnection::~AdoConnection() = default;

std::string AdoConnection::DataSourceOf(std::string_view connectionString) {
    static constexpr std::string_view key = "Data Source=";
    const auto at = connectionString.find(key);
    if (at == std::string_view::npos) return {};
    const auto from = at + key.size();
    const auto end = connectionString.find(';', from);
    return std::string(connectionString.substr(from, end == std::string_view::npos ? end : end - from));
}

void AdoConnection::Open() {
    if (connection_) return;
    const std::string path = DataSource();
    if (path.empty() || !files::FileExists(path))
        throw DatabaseError(DatabaseError::Kind::NotFound, "データベースが見つかりません: " + path);
    const std::string native = files::NativePath(path);
    if (IsJetFile(native)) {
        auto memory = std::make_unique<Connection>(":memory:", true);
        CopyJetDatabase(native, *memory);
        connection_ = std::move(memory);
        jet_ = true;
        ReadOnly = true;
        return;
    }
    auto c = std::make_unique<Connection>(native, !ReadOnly);
    // A file that is no database fails on its first read, not on opening.
    c->Execute("SELECT count(*) FROM sqlite_master");
    connection_ = std::move(c);
    jet_ = false;
}

void AdoConnection::Close() {
    connection_.reset();
    jet_ = false;
}

Connection& AdoConnection::Handle() const {
    if (!connection_) Usage("接続が開かれていません");
    return *connection_;
}

std::vector<std::string> AdoConnection::GetTableNames() const {
    Statement s(Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    std::vector<std::string> names;
    while (s.Step()) names.push_back(CellValue(s.handle(), 0).AsString());
    return names;
}

bool AdoConnection::HasTable(std::string_view name) const {
    for (const std::string& n : GetTableNames())
        if (text::CompareIgnoreAsciiCase(n, name) == 0) return true;
    return false;
}

void AdoConnection::Execute(std::string_view sql) {
    if (ReadOnly) Usage("読み取り専用のデータベースには書き込めません");
    Handle().Execute(ToSqlite(sql).c_str());
}

// --- AdoDataSet -----------------------------------------------------------------------

AdoDataSet::AdoDataSet(AdoConnection& connection) : connection_(connection) {}
AdoDataSet::~AdoDataSet() = default;

std::string AdoDataSet::TableName() const {
    std::smatch m;
    if (!std::regex_match(CommandText, m, SelectAll())) return {};
    return Unquote(m[1].str());
}

void AdoDataSet::Open() {
    Close();
    std::string sql = CommandText;
    std::smatch m;
    selectsRowId_ = std::regex_match(CommandText, m, SelectAll());
    // The row's id comes along so that Post can find the row again.
    if (selectsRowId_) sql = "SELECT rowid, * FROM " + m[1].str() + m[2].str();
    Statement s(connection_.Handle(), sql);
    const int first = selectsRowId_ ? 1 : 0;
    const int columns = sqlite3_column_count(s.handle());
    for (int c = first; c < columns; ++c) names_.emplace_back(sqlite3_column_name(s.handle(), c));
    while (s.Step()) {
        Row row;
        if (selectsRowId_) row.rowid = sqlite3_column_int64(s.handle(), 0);
        for (int c = first; c < columns; ++c) row.values.push_back(CellValue(s.handle(), c));
        rows_.push_back(std::move(row));
    }
    active_ = true;
    Seek(0);
}

void AdoDataSet::Close() {
    active_ = false;
    names_.clear();
    rows_.clear();
    current_ = 0;
    state_ = EditState::Browse;
}

bool AdoDataSet::Visible(const Row& row) const {
    if (!Filtered) return true;
    for (const auto& [column, value] : filter_)
        if (CompareValues(row.values[static_cast<std::size_t>(column)], value, false) != 0) return false;
    return true;
}

void AdoDataSet::Seek(int from) {
    current_ = from;
    while (current_ < static_cast<int>(rows_.size()) && !Visible(rows_[static_cast<std::size_t>(current_)])) ++current_;
}

int AdoDataSet::RecordCount() const {
    int n = 0;
    for (const Row& r : rows_) n += Visible(r) ? 1 : 0;
    return n;
}

bool AdoDataSet::Eof() const { return current_ >= static_cast<int>(rows_.size()); }
void AdoDataSet::First() { Seek(0); }
void AdoDataSet::Next() {
    if (!Eof()) Seek(current_ + 1);
}

const std::string& AdoDataSet::FieldName(int index) const {
    if (index < 0 || index >= FieldCount()) Usage("フィールドの番号が範囲外です");
    return names_[static_cast<std::size_t>(index)];
}

int AdoDataSet::FindField(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (text::CompareIgnoreAsciiCase(names_[i], name) == 0) return static_cast<int>(i);
    return -1;
}

const Value& AdoDataSet::Field(int index) const {
    if (index < 0 || index >= FieldCount()) Usage("フィールドの番号が範囲外です");
    if (state_ != EditState::Browse) return pending_.values[static_cast<std::size_t>(index)];
    if (Eof()) Usage("レコードがありません");
    return rows_[static_cast<std::size_t>(current_)].values[static_cast<std::size_t>(index)];
}

const Value& AdoDataSet::FieldByName(std::string_view name) const {
    const int i = FindField(name);
    if (i < 0) throw DatabaseError(DatabaseError::Kind::NotFound, "フィールドがありません: " + std::string(name));
    return Field(i);
}

void AdoDataSet::Append() {
    if (!active_) Usage("データセットが開かれていません");
    pending_ = Row{0, std::vector<Value>(names_.size())};
    state_ = EditState::Insert;
}

void AdoDataSet::Edit() {
    if (!active_ || Eof()) Usage("レコードがありません");
    pending_ = rows_[static_cast<std::size_t>(current_)];
    state_ = EditState::Edit;
}

void AdoDataSet::SetField(std::string_view name, const Value& value) {
    if (state_ == EditState::Browse) Usage("編集中ではありません");
    const int i = FindField(name);
    if (i < 0) throw DatabaseError(DatabaseError::Kind::NotFound, "フィールドがありません: " + std::string(name));
    pending_.values[static_cast<std::size_t>(i)] = value;
}

void AdoDataSet::Cancel() { state_ = EditState::Browse; }

void AdoDataSet::Post() {
    if (state_ == EditState::Browse) return;
    if (connection_.ReadOnly) Usage("読み取り専用のデータベースには書き込めません");
    const std::string table = TableName();
    if (table.empty() || !selectsRowId_) Usage("更新できないデータセットです");
    std::string sql;
    if (state_ == EditState::Insert) {
        std::string columns, marks;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            columns += (i ? ", " : "") + QuoteIdentifier(names_[i]);
            marks += i ? ", ?" : "?";
        }
        sql = "INSERT INTO " + QuoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")";
    } else {
        std::string sets;
        for (std::size_t i = 0; i < names_.size(); ++i) sets += (i ? ", " : "") + QuoteIdentifier(names_[i]) + " = ?";
        sql = "UPDATE " + QuoteIdentifier(table) + " SET " + sets + " WHERE rowid = ?";
    }
    Statement s(connection_.Handle(), sql);
    int position = 1;
    for (const Value& v : pending_.values) BindValue(s.handle(), position++, v);
    if (state_ == EditState::Edit) sqlite3_bind_int64(s.handle(), position, pending_.rowid);
    s.Step();
    if (state_ == EditState::Insert) {
        pending_.rowid = sqlite3_last_insert_rowid(connection_.Handle().handle());
        rows_.push_back(pending_);
        current_ = static_cast<int>(rows_.size()) - 1;
    } else {
        rows_[static_cast<std::size_t>(current_)] = pending_;
    }
    state_ = EditState::Browse;
}

void AdoDataSet::SetFilter(std::string_view filter) {
    filter_.clear();
    static const std::regex term(R"(^\s*(\w+)\s*=\s*('(?:[^']|'')*'|-?[0-9.]+)\s*$)");
    static const std::regex andWord(R"(\s+AND\s+)", std::regex::icase);
    const std::string text(filter);
    for (std::sregex_token_iterator it(text.begin(), text.end(), andWord, -1), end; it != end; ++it) {
        const std::string part = *it;
        if (part.find_first_not_of(" \t") == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_match(part, m, term)) Usage("フィルタが不正です: " + part);
        const int column = FindField(m[1].str());
        if (column < 0) throw DatabaseError(DatabaseError::Kind::NotFound, "フィールドがありません: " + m[1].str());
        std::string literal = m[2].str();
        Value value;
        if (literal.front() == '\'') {
            std::string unq;
            for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
                unq += literal[i];
                if (literal[i] == '\'') ++i;
            }
            value = Value(unq);
        } else if (literal.find('.') != std::string::npos) {
            value = Value(std::stod(literal));
        } else {
            value = Value(static_cast<std::int64_t>(std::stoll(literal)));
        }
        filter_.emplace_back(column, value);
    }
    Filtered = !filter_.empty();
    Seek(0);
}

}  // namespace platform::db
