// The text form of a table, from which the build makes its table file: a schema text and
// a rows text (CSV), both CP932.
//
// Schema text, one declaration a line; blanks or tabs between the words; "#" starts a
// comment line; blank lines are skipped:
//     field <name> <type> [<size>]                type: string (size needed), memo,
//                                                 integer, boolean, float
//     index <name> <field>[;<field>...] [primary] [unique] [nocase]
//     primary <field>[;<field>...] [nocase]       the primary index without a name
// Fields keep their order; "primary" makes the natural order, "nocase" makes the text
// keys compare without ASCII letter case.
//
// Rows text: CSV. The first line names the fields of its columns (any order; a field
// left out is null in every row); every further line is a row. A cell in double quotes
// may hold commas, line breaks and doubled quotes (""); a line break inside a cell is
// stored as CR LF, as memos are on Windows. Blank lines are skipped. Cells are typed by
// their fields: integer as a decimal number, boolean by its first letter (T or Y true,
// F or N false), float as a decimal number, text as its bytes; an empty cell of a field
// that is not text is null. The separators ",", "\"", CR and LF never occur as trail
// bytes in CP932, so the text is read byte by byte.
#pragma once

#include <string_view>

#include "platform/db/schema.h"
#include "platform/db/table_file.h"

namespace platform::db {

// Both throw DatabaseError (BadFormat) with `source` and the line of the fault.
TableSchema ParseSchemaText(std::string_view text, std::string_view source);
TableRows ParseRowsText(std::string_view text, const TableSchema& schema, std::string_view source);

}  // namespace platform::db
