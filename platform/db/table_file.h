// Table files: one SQLite file per table, named after the table with the extension
// ".dat" as the original engine named its table files, so a program that tests for
// "<folder>/<table>.dat" finds it.
//
// Inside, the table "records" holds the rows, one column per field named by its position
// ("c0", "c1", ...: no name from a schema ever becomes SQL text), with text stored as the
// CP932 bytes. Every named index of the schema is an SQLite index, with the collation
// "vt_nocase" on the text keys of a case-insensitive index. The tables "vt_fields",
// "vt_indexes" and "vt_index_fields" keep the schema; the application id marks the file
// as ours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace platform::db {

class Connection;

inline constexpr int kTableFileApplicationId = 0x56544442;  // "VTDB"
inline constexpr int kTableFileVersion = 1;

// Rows for a new table file: one value per field of the schema, in field order. Text
// values are converted to the field types; an empty text in a field that is not text is
// null. `lines` may give each row's line in `source`, for the messages.
struct TableRows {
    std::vector<std::vector<Value>> rows;
    std::vector<int> lines;
    std::string source;
};

// "c<position>": the column of a field.
std::string ColumnName(int field);

// The file name of a table: the table name when it already ends in ".dat" (any letter
// case), else the table name followed by ".dat".
std::string TableFileName(std::string_view tableName);

// Writes a table file at a native path: built under a temporary name beside it and
// renamed into place, so a failed build leaves no half-written table. An existing file
// is replaced only when `replaceExisting`; otherwise it stays and DatabaseError
// (Usage) is thrown. A value that does not fit its field, or a row that repeats the key
// of a unique index, throws DatabaseError (BadFormat) naming the row.
void WriteTableFile(const std::string& nativePath, const TableSchema& schema, const TableRows& rows,
                    bool replaceExisting);

// The schema kept in an open table file. Throws DatabaseError (BadFormat) when the file
// is not a table file of ours.
TableSchema ReadTableSchema(Connection& connection);

}  // namespace platform::db
