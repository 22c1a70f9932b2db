// The structure of a table: its fields in order, with types and sizes, and its named
// indexes with their key fields. A table file carries its schema; a table that is to be
// created empty gets one from its program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

enum class FieldType {
    String,   // CP932 text of at most `size` bytes
    Memo,     // CP932 text of any length (lines separated by CR LF)
    Integer,  // signed 32-bit
    Boolean,
    Float,  // IEEE double
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // bytes, for String fields only

    bool operator==(const FieldDef&) const = default;
};

struct IndexDef {
    std::string name;                 // may be empty for the primary index
    std::vector<std::string> fields;  // key fields, most significant first
    bool primary = false;             // the natural order of the table; unique
    bool unique = false;
    bool caseInsensitive = false;  // text keys compare without ASCII letter case

    bool operator==(const IndexDef&) const = default;
};

struct TableSchema {
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    // Position of the field of that name (ASCII letter case ignored), -1 when none.
    int FieldIndex(std::string_view name) const;
    // The index of that name (ASCII letter case ignored); the empty name gives the
    // primary index. Null when there is none.
    const IndexDef* FindIndex(std::string_view name) const;
    const IndexDef* PrimaryIndex() const;

    // Throws DatabaseError (BadFormat) unless: at least one field; field names not empty
    // and distinct; String sizes from 1; index names distinct; every index has key fields
    // that exist, are no memo and are not repeated; at most one primary index, and only
    // the primary index may have an empty name.
    void Validate() const;

    bool operator==(const TableSchema&) const = default;
};

// "string", "memo", "integer", "boolean", "float": the names of the types in table
// texts and table files.
std::string_view FieldTypeName(FieldType type);
// The type of a name (ASCII letter case ignored); false when it names none.
bool ParseFieldType(std::string_view name, FieldType& type);

}  // namespace platform::db
