/*
 * Finds fields and indexes by name, checks a schema for consistency and converts field types to
 * and from their names. Names compare without ASCII letter case throughout. The lookups return the
 * first match, so they are unambiguous only for a schema that Validate accepts.
 */
#include "platform/db/schema.h"

#include "platform/db/error.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && text::CompareIgnoreAsciiCase(a, b) == 0;
}

[[noreturn]] void Bad(const std::string& message) {
    throw DatabaseError(DatabaseError::Kind::BadFormat, message);
}

}  // namespace

int TableSchema::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (SameName(fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

const IndexDef* TableSchema::FindIndex(std::string_view name) const {
    // The empty name gives the primary index even when that index has a name of its own.
    if (name.empty()) return PrimaryIndex();
    for (const IndexDef& index : indexes) {
        // Points into the vector, so the result is valid only until the indexes change.
        if (SameName(index.name, name)) return &index;
    }
    return nullptr;
}

const IndexDef* TableSchema::PrimaryIndex() const {
    for (const IndexDef& index : indexes) {
        if (index.primary) return &index;
    }
    return nullptr;
}

// Throws at the first rule broken; the later rules build on the earlier ones.
void TableSchema::Validate() const {
    if (fields.empty()) Bad("a table needs at least one field");
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        if (field.name.empty()) Bad("field " + std::to_string(i + 1) + " has no name");
        // The lookup gives the first field of that name, so a repeat finds an earlier position:
        // with Id, Name, ID the third field (2) finds 0.
        if (FieldIndex(field.name) != static_cast<int>(i)) {
            Bad("field \"" + field.name + "\" is declared twice");
        }
        if (field.type == FieldType::String && field.size < 1) {
            Bad("string field \"" + field.name + "\" needs a size of at least 1");
        }
    }
    int primaries = 0;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const IndexDef& index = indexes[i];
        if (index.primary) ++primaries;
        if (index.name.empty() && !index.primary) Bad("only the primary index may be unnamed");
        // Comparing with the earlier indexes covers each pair once. Two unnamed primary indexes
        // are reported here as declared twice, before the count below is looked at.
        for (size_t j = 0; j < i; ++j) {
            if (SameName(indexes[j].name, index.name)) {
                Bad("index \"" + index.name + "\" is declared twice");
            }
        }
        if (index.fields.empty()) Bad("index \"" + index.name + "\" has no key fields");
        for (size_t k = 0; k < index.fields.size(); ++k) {
            int f = FieldIndex(index.fields[k]);
            // Has to come before the memo check, which uses f as a position in the fields.
            if (f < 0) {
                Bad("index \"" + index.name + "\" names the unknown field \"" + index.fields[k] +
                    "\"");
            }
            if (fields[f].type == FieldType::Memo) {
                Bad("index \"" + index.name + "\" cannot key the memo field \"" + fields[f].name +
                    "\"");
            }
            for (size_t l = 0; l < k; ++l) {
                if (SameName(index.fields[l], index.fields[k])) {
                    Bad("index \"" + index.name + "\" names the field \"" + index.fields[k] +
                        "\" twice");
                }
            }
        }
    }
    if (primaries > 1) Bad("a table has at most one primary index");
}

std::string_view FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return "string";
        case FieldType::Memo:
            return "memo";
        case FieldType::Integer:
            return "integer";
        case FieldType::Boolean:
            return "boolean";
        case FieldType::Float:
            return "float";
    }
    // Reached only by a value outside the enumeration.
    return "string";
}

bool ParseFieldType(std::string_view name, FieldType& type) {
    // Compares with the names FieldTypeName gives, so both directions agree; a new type has to be
    // added to this list too. On false the caller's `type` is left as it was.
    for (FieldType t : {FieldType::String, FieldType::Memo, FieldType::Integer, FieldType::Boolean,
                        FieldType::Float}) {
        if (SameName(FieldTypeName(t), name)) {
            type = t;
            return true;
        }
    }
    return false;
}

}  // namespace platform::db
