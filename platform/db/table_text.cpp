/*
 * Turns the two text forms of a table into a TableSchema and TableRows, the inputs of
 * WriteTableFile. The schema parser goes line by line, splits a line into words and lets the whole
 * schema be validated at the end. The rows parser goes byte by byte, since a quoted cell may run
 * over several lines, and needs the finished schema to map its columns to fields. It leaves cells
 * as text; conversion to the field types comes later. Both stop at the first fault, which Bad
 * reports with source and line.
 */
#include "platform/db/table_text.h"

#include <charconv>

#include "platform/db/error.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

[[noreturn]] void Bad(std::string_view source, int line, const std::string& message) {
    throw DatabaseError(DatabaseError::Kind::BadFormat,
                        std::string(source) + ":" + std::to_string(line) + ": " + message);
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && text::CompareIgnoreAsciiCase(a, b) == 0;
}

// The words are views into the line, so they are valid only as long as the parsed text; names that
// go into the schema are copied. Empty words are never stored, which lets callers read the first
// character of a word unchecked.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> SplitFields(std::string_view list) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(';', start);
        // At the last name `end` is npos and the count becomes huge; substr cuts it at the end of
        // the list. Empty names are kept: "A;" gives "A" and "".
        fields.emplace_back(list.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return fields;
}

// Reads the words from `from` on, in any order; there may be none. With `primaryForm` only nocase
// is accepted, as the declaration itself already says primary.
void ReadIndexOptions(IndexDef& index, const std::vector<std::string_view>& words, size_t from,
                      bool primaryForm, std::string_view source, int line) {
    for (size_t i = from; i < words.size(); ++i) {
        if (SameWord(words[i], "nocase")) {
            index.caseInsensitive = true;
        } else if (!primaryForm && SameWord(words[i], "primary")) {
            index.primary = true;
        } else if (!primaryForm && SameWord(words[i], "unique")) {
            index.unique = true;
        } else {
            Bad(source, line, "unknown index option \"" + std::string(words[i]) + "\"");
        }
    }
}

}  // namespace

TableSchema ParseSchemaText(std::string_view text, std::string_view source) {
    TableSchema schema;
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        // The last line may lack its line feed; moving to the end of the text then ends the loop.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::vector<std::string_view> words = Words(raw);
        // A "#" counts only at the start of the first word. In "field ID integer # key" it is a
        // fourth word and "key" a fifth, so the line is refused.
        if (words.empty() || words[0][0] == '#') continue;
        if (SameWord(words[0], "field")) {
            if (words.size() < 3 || words.size() > 4) {
                Bad(source, line, "expected: field <name> <type> [<size>]");
            }
            FieldDef field;
            field.name = words[1];
            if (!ParseFieldType(words[2], field.type)) {
                Bad(source, line, "unknown field type \"" + std::string(words[2]) + "\"");
            }
            if (words.size() == 4) {
                if (field.type != FieldType::String)
                    Bad(source, line, "only string fields take a size");
                auto [p, ec] =
                    std::from_chars(words[3].data(), words[3].data() + words[3].size(), field.size);
                // The number must fill the whole word: for "40x" the conversion stops at the x and
                // the size is refused, as is a number too large for the field.
                if (ec != std::errc() || p != words[3].data() + words[3].size()) {
                    Bad(source, line, "bad size \"" + std::string(words[3]) + "\"");
                }
            }
            schema.fields.push_back(std::move(field));
        } else if (SameWord(words[0], "index") || SameWord(words[0], "primary")) {
            bool primaryForm = SameWord(words[0], "primary");
            // Position of the field list among the words: 1 in "primary ID", 2 in "index Idx A;B",
            // where the name comes first.
            size_t fieldsAt = primaryForm ? 1 : 2;
            if (words.size() <= fieldsAt) {
                Bad(source, line,
                    primaryForm ? "expected: primary <fields> [nocase]"
                                : "expected: index <name> <fields> [options]");
            }
            IndexDef index;
            if (primaryForm) {
                index.primary = true;
            } else {
                index.name = words[1];
            }
            index.fields = SplitFields(words[fieldsAt]);
            ReadIndexOptions(index, words, fieldsAt + 1, primaryForm, source, line);
            schema.indexes.push_back(std::move(index));
        } else {
            Bad(source, line, "unknown declaration \"" + std::string(words[0]) + "\"");
        }
    }
    // Validation looks at the schema as a whole, so its error carries no line. It is thrown again
    // as BadFormat with the source in front.
    try {
        schema.Validate();
    } catch (const DatabaseError& e) {
        throw DatabaseError(DatabaseError::Kind::BadFormat, std::string(source) + ": " + e.what());
    }
    return schema;
}

TableRows ParseRowsText(std::string_view text, const TableSchema& schema, std::string_view source) {
    TableRows result;
    result.source = source;

    // Empty until the header has been read, which is how the loop tells the header from a row.
    std::vector<int> columns;  // field of each column
    std::vector<std::string> cells;
    std::string cell;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        // One record: cells up to a line break outside quotes.
        int recordLine = line;
        cells.clear();
        // Only a record without any character is blank. A quote or a comma makes it count, so in a
        // table of one column an empty cell has to be written as "" to give a row.
        bool blank = true;
        for (;;) {
            cell.clear();
            if (i < text.size() && text[i] == '"') {
                blank = false;
                ++i;
                for (;;) {
                    // Reports the line where the record starts, because the scan has run to the
                    // end of the text by now.
                    if (i >= text.size()) Bad(source, recordLine, "unterminated quoted cell");
                    char c = text[i];
                    if (c == '"') {
                        // A doubled quote stands for one quote and the cell goes on; a single one
                        // closes it. The cell "a""b" gives a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == '\r' || c == '\n') {
                        // CR LF, a lone CR and a lone LF each count as one line break and are
                        // stored as CR LF.
                        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                        ++line;
                        cell += "\r\n";
                        continue;
                    }
                    cell += c;
                    ++i;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    Bad(source, line, "text after a closing quote");
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') Bad(source, line, "quote inside an unquoted cell");
                    cell += text[i++];
                }
                if (!cell.empty()) blank = false;
            }
            cells.push_back(cell);
            if (i < text.size() && text[i] == ',') {
                blank = false;
                ++i;
                // A comma promises another cell, even at the end of the line or text: "a," gives
                // two cells, the second one empty.
                continue;
            }
            break;
        }
        if (i < text.size()) {  // the line break that ends the record
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        }
        if (blank) continue;

        if (columns.empty()) {
            for (const std::string& name : cells) {
                int f = schema.FieldIndex(name);
                if (f < 0) Bad(source, recordLine, "unknown field \"" + name + "\"");
                for (int other : columns) {
                    // Compares field positions and not spellings, so two names that lead to the
                    // same field are caught.
                    if (other == f) Bad(source, recordLine, "field \"" + name + "\" named twice");
                }
                columns.push_back(f);
            }
            continue;
        }
        if (cells.size() != columns.size()) {
            Bad(source, recordLine,
                std::to_string(cells.size()) + " cells for " + std::to_string(columns.size()) +
                    " columns");
        }
        std::vector<Value> row(schema.fields.size());
        // With fields ID, DocType, Name and the header "Name,ID", `columns` is {2, 0}: the first
        // cell goes to field 2, the second to field 0, and DocType keeps its default Value. The
        // cells are moved from, which is fine because they are cleared for the next record.
        for (size_t c = 0; c < cells.size(); ++c) row[columns[c]] = Value(std::move(cells[c]));
        result.rows.push_back(std::move(row));
        // Pushed together with the row, so that `lines` and `rows` keep the same length and index.
        result.lines.push_back(recordLine);
    }
    return result;
}

}  // namespace platform::db
