/*
 * Copies the user tables of a Jet file into an SQLite connection, one table at a time: the column
 * list gives a CREATE TABLE and a matching INSERT, then the rows are fetched into buffers and
 * bound as text. All of it runs in one transaction, so an error on the way throws before anything
 * is committed.
 */
#include "platform/db/jet_reader.h"

#include <sqlite3.h>

#include <mdbtools.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

// The type sets the column's affinity, which does the conversion: a cell bound as the text "12" is
// stored as the number 12 in an INTEGER column. Kinds not named here, dates among them, stay text.
const char* SqliteType(int jetType) {
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return "REAL";
    default: return "TEXT";
    }
}

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

[[noreturn]] void Damaged(const std::string& path) {
    throw DatabaseError(DatabaseError::Kind::BadFormat, path + ": Jet データベースとして読めません");
}

}  // namespace

void CopyJetDatabase(const std::string& nativePath, Connection& target) {
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(nativePath.c_str(), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) Damaged(nativePath);
    // Yes/no values as 1 and 0, so that they read back as booleans.
    mdb->boolean_true_value = "1";
    mdb->boolean_false_value = "0";
    target.Execute("BEGIN");
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // The catalog may also list other objects and Jet's own system tables, which are not
        // copied.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(entry));
        if (!table || !mdb_read_columns(table.get())) Damaged(nativePath);
        const unsigned n = table->num_cols;
        const std::string name = text::Utf8ToCp932(entry->object_name);
        std::string create = "CREATE TABLE " + QuoteIdentifier(name) + " (";
        std::string insert = "INSERT INTO " + QuoteIdentifier(name) + " VALUES (";
        std::vector<int> types(n);
        // Both statements grow in the same loop, so placeholders and columns match: a long integer
        // a and a text b give ("a" INTEGER, "b" TEXT) and VALUES (?, ?).
        for (unsigned c = 0; c < n; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            types[c] = col->col_type;
            create += (c ? ", " : "") + QuoteIdentifier(text::Utf8ToCp932(col->name)) + " " + SqliteType(col->col_type);
            insert += c ? ", ?" : "?";
        }
        target.Execute((create + ")").c_str());
        // mdbtools keeps the addresses of these buffers and lengths and fills them on each fetch,
        // so neither vector may be resized while rows are read.
        std::vector<std::vector<char>> bound(n, std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lengths(n);
        for (unsigned c = 0; c < n; ++c) mdb_bind_column(table.get(), static_cast<int>(c + 1), bound[c].data(), &lengths[c]);
        mdb_rewind_table(table.get());
        // Prepared only after the CREATE has run, because SQLite looks up the table when it
        // prepares.
        Statement s(target, insert + ")");
        while (mdb_fetch_row(table.get())) {
            s.Reset();
            for (unsigned c = 0; c < n; ++c) {
                const int position = static_cast<int>(c + 1);
                // Length 0 means null for numbers, dates and the like; a text or memo cell of
                // length 0 is stored as an empty text.
                if (lengths[c] == 0 && types[c] != MDB_TEXT && types[c] != MDB_MEMO) {
                    sqlite3_bind_null(s.handle(), position);
                    continue;
                }
                const std::string cell = text::Utf8ToCp932(std::string(bound[c].data(), static_cast<std::size_t>(lengths[c])));
                sqlite3_bind_text(s.handle(), position, cell.data(), static_cast<int>(cell.size()), SQLITE_TRANSIENT);
            }
            s.Step();
        }
    }
    target.Execute("COMMIT");
}

}  // namespace platform::db
