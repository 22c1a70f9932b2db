/*
 * Builds a table as a SQLite file and reads a table's structure back out of one. WriteTableFile
 * checks the schema, has WriteContents fill a temporary database, and commits it to the final path
 * once its connection has closed. Three vt_ tables in the file describe the fields, the indexes
 * and their keys, while the rows go into the table "records". ReadTableSchema first checks the two
 * marks in the file header, then rebuilds the schema from the vt_ tables. Positions counted from 0
 * tie it together: field i is column "c" plus i, and the index descriptions refer to fields by
 * that number.
 */
#include "platform/db/table_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/files/durable_write.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

// Settles two things: whether a case-insensitive index puts the no-case collation on a column, and
// whether an empty cell stays text or becomes null.
bool IsText(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo;
}

const char* SqlType(FieldType type) {
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return "TEXT";
        case FieldType::Integer:
        case FieldType::Boolean:
            return "INTEGER";
        case FieldType::Float:
            return "REAL";
    }
    // Reached only by a value outside the enumerators, since the switch covers String, Memo,
    // Integer, Boolean and Float by returning.
    return "TEXT";
}

// The key columns of an index as SQL, each with the collation its index compares by.
std::string KeyColumns(const TableSchema& schema, const IndexDef& index) {
    std::string sql;
    for (const std::string& name : index.fields) {
        int f = schema.FieldIndex(name);
        if (!sql.empty()) sql += ", ";
        sql += ColumnName(f);
        // The collation applies to text columns alone, so a case-insensitive index on a String and
        // an Integer field gives, for example, "c0 COLLATE ..., c1".
        if (index.caseInsensitive && IsText(schema.fields[f].type)) {
            sql += " COLLATE ";
            sql += kNoCaseCollation;
        }
    }
    return sql;
}

std::string Where(const TableRows& rows, size_t row) {
    if (row < rows.lines.size()) {
        return (rows.source.empty() ? std::string("line ") : rows.source + ":") +
               std::to_string(rows.lines[row]);
    }
    return (rows.source.empty() ? std::string() : rows.source + ": ") + "row " +
           std::to_string(row + 1);
}

// Converts one input cell to its field's type. An empty text cell in a number or boolean field
// becomes null and is not converted; in a String or Memo field it goes through the conversion. A
// failed conversion is thrown again as BadFormat with the row and field in front.
Value FieldValue(const FieldDef& field, const Value& cell, const std::string& where) {
    if (cell.kind() == Value::Kind::Text && cell.Text().empty() && !IsText(field.type)) {
        return {};
    }
    Value value;
    try {
        value = cell.ConvertTo(field.type);
    } catch (const DatabaseError& e) {
        throw DatabaseError(DatabaseError::Kind::BadFormat,
                            where + ": field \"" + field.name + "\": " + e.what());
    }
    // The limit counts bytes, not characters, so a multi-byte character uses up more than one.
    // With size 10, a text of 10 bytes passes and one of 11 throws. Memo fields have no limit
    // here.
    if (field.type == FieldType::String && value.Text().size() > static_cast<size_t>(field.size)) {
        throw DatabaseError(DatabaseError::Kind::BadFormat,
                            where + ": field \"" + field.name +
                                "\": " + std::to_string(value.Text().size()) +
                                " bytes are more than its size " + std::to_string(field.size));
    }
    return value;
}

// After a unique key failed: the name of the unique index whose key the row repeats.
std::string RepeatedIndex(Connection& connection, const TableSchema& schema,
                          const std::vector<Value>& row) {
    // Looks up the row's key in each primary or unique index, in schema order, and answers with
    // the first that finds a record. The row must hold converted values, as those are what the
    // table stores.
    for (const IndexDef& index : schema.indexes) {
        if (!index.primary && !index.unique) continue;
        std::string sql = "SELECT 1 FROM records WHERE ";
        for (size_t k = 0; k < index.fields.size(); ++k) {
            int f = schema.FieldIndex(index.fields[k]);
            if (k) sql += " AND ";
            sql += ColumnName(f);
            // The comparison has to use the index's collation; otherwise a key that differs from
            // an earlier one only in letter case would not be found.
            if (index.caseInsensitive && IsText(schema.fields[f].type)) {
                sql += std::string(" COLLATE ") + kNoCaseCollation;
            }
            sql += " IS ?";
        }
        Statement probe(connection, sql);
        for (size_t k = 0; k < index.fields.size(); ++k) {
            // SQL parameters count from 1 and key fields from 0, hence k + 1.
            probe.Bind(static_cast<int>(k + 1), row[schema.FieldIndex(index.fields[k])]);
        }
        if (probe.Step()) return index.name;
    }
    return {};
}

void WriteContents(Connection& connection, const TableSchema& schema, const TableRows& rows) {
    // With the journal off there is no rollback, which is acceptable because a failed build is
    // discarded as a whole file. This must come before BEGIN, since SQLite does not change the
    // journal mode inside a transaction.
    connection.Execute("PRAGMA journal_mode=OFF");
    // ReadTableSchema compares both numbers before it reads anything else, so a change to either
    // makes it refuse files written earlier.
    connection.Execute(("PRAGMA application_id=" + std::to_string(kTableFileApplicationId) +
                        ";PRAGMA user_version=" + std::to_string(kTableFileVersion))
                           .c_str());
    connection.Execute(
        "BEGIN;"
        "CREATE TABLE vt_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " type TEXT NOT NULL, size INTEGER NOT NULL);"
        "CREATE TABLE vt_indexes(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " primary_key INTEGER NOT NULL, is_unique INTEGER NOT NULL, no_case INTEGER NOT NULL);"
        "CREATE TABLE vt_index_fields(index_position INTEGER NOT NULL,"
        " key_position INTEGER NOT NULL, field_position INTEGER NOT NULL,"
        " PRIMARY KEY(index_position, key_position));");

    Statement addField(connection, "INSERT INTO vt_fields VALUES(?,?,?,?)");
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldDef& field = schema.fields[i];
        addField.Bind(1, Value(static_cast<int>(i)));
        addField.Bind(2, Value(field.name));
        addField.Bind(3, Value(std::string(FieldTypeName(field.type))));
        // Only a String keeps its size; the other types are written with 0, and that is what a
        // reader gets back.
        addField.Bind(4, Value(field.type == FieldType::String ? field.size : 0));
        addField.Step();
        // A stepped statement must be reset before new values can be bound for the next row.
        addField.Reset();
    }
    Statement addIndex(connection, "INSERT INTO vt_indexes VALUES(?,?,?,?,?)");
    Statement addKey(connection, "INSERT INTO vt_index_fields VALUES(?,?,?)");
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const IndexDef& index = schema.indexes[i];
        // The same i serves as index_position in vt_index_fields and as the number in the SQL
        // index name, "k" plus i.
        addIndex.Bind(1, Value(static_cast<int>(i)));
        addIndex.Bind(2, Value(index.name));
        addIndex.Bind(3, Value(index.primary));
        addIndex.Bind(4, Value(index.unique));
        addIndex.Bind(5, Value(index.caseInsensitive));
        addIndex.Step();
        addIndex.Reset();
        for (size_t k = 0; k < index.fields.size(); ++k) {
            addKey.Bind(1, Value(static_cast<int>(i)));
            // The key position preserves the field order of a composite key. An index 1 on fields
            // 2 and 0 is stored as the rows (1, 0, 2) and (1, 1, 0).
            addKey.Bind(2, Value(static_cast<int>(k)));
            addKey.Bind(3, Value(schema.FieldIndex(index.fields[k])));
            addKey.Step();
            addKey.Reset();
        }
    }

    // Both statements grow together, one column and one placeholder per field. A String and an
    // Integer field give "CREATE TABLE records(c0 TEXT, c1 INTEGER" and "INSERT INTO records
    // VALUES(?,?"; the closing parentheses are added where the strings are used.
    std::string create = "CREATE TABLE records(";
    std::string insert = "INSERT INTO records VALUES(";
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        if (i) {
            create += ", ";
            insert += ",";
        }
        create += ColumnName(static_cast<int>(i)) + " " + SqlType(schema.fields[i].type);
        insert += "?";
    }
    connection.Execute((create + ")").c_str());
    // The indexes come before the rows, so a repeated key is reported at its row.
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        // The primary index is an ordinary unique index, not a SQLite PRIMARY KEY, so a schema
        // without one still gets a valid table. A primary index 0 on field 0 becomes "CREATE
        // UNIQUE INDEX k0 ON records(c0)".
        const IndexDef& index = schema.indexes[i];
        std::string sql = std::string("CREATE ") +
                          (index.primary || index.unique ? "UNIQUE " : "") + "INDEX k" +
                          std::to_string(i) + " ON records(" + KeyColumns(schema, index) + ")";
        connection.Execute(sql.c_str());
    }

    // Prepared only now because SQLite needs the table to exist when it compiles the insert.
    Statement addRow(connection, insert + ")");
    // Holds the converted row, reused for each insert; RepeatedIndex searches with it when a key
    // repeats.
    std::vector<Value> values(schema.fields.size());
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        const std::vector<Value>& row = rows.rows[r];
        if (row.size() != schema.fields.size()) {
            throw DatabaseError(DatabaseError::Kind::BadFormat,
                                Where(rows, r) + ": " + std::to_string(row.size()) +
                                    " values for " + std::to_string(schema.fields.size()) +
                                    " fields");
        }
        for (size_t i = 0; i < row.size(); ++i) {
            values[i] = FieldValue(schema.fields[i], row[i], Where(rows, r));
            addRow.Bind(static_cast<int>(i + 1), values[i]);
        }
        // Stepped through the SQLite call itself so that the result code can be told apart here.
        // SQLITE_CONSTRAINT_UNIQUE is an extended code: the connection must have extended result
        // codes on, or a repeated key would fall through to the general failure below.
        int rc = sqlite3_step(addRow.handle());
        if (rc != SQLITE_DONE) {
            // Ends the failed insert before RepeatedIndex runs its queries on the same connection.
            sqlite3_reset(addRow.handle());
            if (rc == SQLITE_CONSTRAINT_UNIQUE) {
                throw DatabaseError(DatabaseError::Kind::BadFormat,
                                    Where(rows, r) + ": the key of index \"" +
                                        RepeatedIndex(connection, schema, values) +
                                        "\" repeats that of an earlier row");
            }
            connection.Fail(rc, Where(rows, r));
        }
        addRow.Reset();
    }
    connection.Execute("COMMIT");
}

}  // namespace

// Columns are named by position, so field names never become part of the SQL and need no quoting.
std::string ColumnName(int field) {
    return "c" + std::to_string(field);
}

// Appends the extension unless the name already ends in it, in either letter case: "item" gives
// "item.dat" and "ITEM.DAT" stays as it is. The name must be longer than the extension, so ".dat"
// alone becomes ".dat.dat".
std::string TableFileName(std::string_view tableName) {
    constexpr std::string_view extension = ".dat";
    if (tableName.size() > extension.size() &&
        text::CompareIgnoreAsciiCase(tableName.substr(tableName.size() - extension.size()),
                                     extension) == 0) {
        return std::string(tableName);
    }
    return std::string(tableName) + ".dat";
}

void WriteTableFile(const std::string& nativePath, const TableSchema& schema, const TableRows& rows,
                    bool replaceExisting) {
    schema.Validate();
    // Spares the work of building a table that cannot be put in place; the commit below still
    // decides, as the path may be taken in between.
    if (!replaceExisting && ::access(nativePath.c_str(), F_OK) == 0) {
        throw DatabaseError(DatabaseError::Kind::Usage, nativePath + ": the table exists");
    }
    // The table is built in a temporary beside the path; one that fails is removed.
    files::DurableWrite file;
    if (const int error = file.Open(nativePath); error != 0) {
        throw DatabaseError(DatabaseError::Kind::Io,
                            nativePath + ": cannot create a temporary file: " + std::strerror(error));
    }
    {
        // The inner scope closes the connection before the commit, so SQLite no longer has the
        // temporary open when it takes its final name.
        Connection connection(file.TempPath(), true);
        WriteContents(connection, schema, rows);
    }
    const int error =
        file.Commit(replaceExisting ? files::DurableWrite::Replace::Always : files::DurableWrite::Replace::Never);
    if (error != 0) {
        // Another process may have made the table in the meantime: it stays.
        const bool made = !replaceExisting && error == EEXIST;
        throw DatabaseError(made ? DatabaseError::Kind::Usage : DatabaseError::Kind::Io,
                            nativePath + ": " + (made ? "the table exists" : std::strerror(error)));
    }
}

TableSchema ReadTableSchema(Connection& connection) {
    auto pragma = [&](const char* sql) {
        Statement s(connection, sql);
        return s.Step() ? s.Column(0, FieldType::Integer).RawInteger() : 0;
    };
    if (pragma("PRAGMA application_id") != kTableFileApplicationId ||
        pragma("PRAGMA user_version") != kTableFileVersion) {
        throw DatabaseError(DatabaseError::Kind::BadFormat,
                            connection.path() + ": not a table file of this version");
    }
    TableSchema schema;
    // The order by position matters: a field's place in the vector must equal the number in its
    // column name.
    Statement fields(connection, "SELECT name, type, size FROM vt_fields ORDER BY position");
    while (fields.Step()) {
        FieldDef field;
        field.name = fields.Column(0, FieldType::String).Text();
        if (!ParseFieldType(fields.Column(1, FieldType::String).Text(), field.type)) {
            throw DatabaseError(
                DatabaseError::Kind::BadFormat,
                connection.path() + ": unknown type of field \"" + field.name + "\"");
        }
        field.size = fields.Column(2, FieldType::Integer).AsInteger();
        schema.fields.push_back(std::move(field));
    }
    Statement indexes(connection,
                      "SELECT name, primary_key, is_unique, no_case FROM vt_indexes"
                      " ORDER BY position");
    while (indexes.Step()) {
        IndexDef index;
        index.name = indexes.Column(0, FieldType::String).Text();
        index.primary = indexes.Column(1, FieldType::Boolean).AsBoolean();
        index.unique = indexes.Column(2, FieldType::Boolean).AsBoolean();
        index.caseInsensitive = indexes.Column(3, FieldType::Boolean).AsBoolean();
        // Added without key fields; the loop over vt_index_fields fills them in.
        schema.indexes.push_back(std::move(index));
    }
    Statement keys(connection,
                   "SELECT index_position, field_position FROM vt_index_fields"
                   " ORDER BY index_position, key_position");
    while (keys.Step()) {
        std::int64_t i = keys.Column(0, FieldType::Integer).RawInteger();
        std::int64_t f = keys.Column(1, FieldType::Integer).RawInteger();
        // Both numbers are used to index vectors, so they are checked against what was just read.
        // A row (1, 2) appends the name of field 2 to index 1, and the query's order puts
        // composite keys back in sequence.
        if (i < 0 || static_cast<size_t>(i) >= schema.indexes.size() || f < 0 ||
            static_cast<size_t>(f) >= schema.fields.size()) {
            throw DatabaseError(DatabaseError::Kind::BadFormat,
                                connection.path() + ": damaged index description");
        }
        schema.indexes[i].fields.push_back(schema.fields[f].name);
    }
    // Runs once the indexes have their fields. A schema that breaks the rules came from the file
    // here, not from the calling program, so the error is turned into BadFormat with the file's
    // path.
    try {
        schema.Validate();
    } catch (const DatabaseError& e) {
        throw DatabaseError(DatabaseError::Kind::BadFormat, connection.path() + ": " + e.what());
    }
    return schema;
}

}  // namespace platform::db
