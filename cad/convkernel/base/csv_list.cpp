/*
 * Holds a table as a list of rows that may differ in length and moves it to and from
 * comma-separated text. Reading a cell goes through one bounds-checked getter that answers an
 * empty text for a missing cell; the save uses the same getter, which is how short rows come out
 * padded. Both loaders append to the rows already held: one passes the lines through a boost
 * tokenizer with a separator function that knows double-byte characters, the other cuts at commas
 * alone. The save dialog only finds a path and hands it to the save.
 */
#include "cad/convkernel/base/csv_list.h"

#include <boost/throw_exception.hpp>
#include <boost/token_functions.hpp>
#include <boost/tokenizer.hpp>
#include <string>

#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "platform/files/files.h"
#include "platform/qt/file_dialog.h"
#include "platform/text/text.h"

namespace {

constexpr unsigned kIconInformation = 0x40;  // MB_ICONINFORMATION
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Boost's escaped-list separator with its rules unchanged, made lead-byte aware: a
// double-byte character goes into the field whole, so its trail byte is never taken for
// the escape, a separator or a quote.
class Cp932EscapedListSeparator {
public:
    // The three arguments are sets of single bytes, and a byte found in a set plays that role. So
    // ",\t" makes both the comma and the tab separators.
    Cp932EscapedListSeparator(std::string escape, std::string separators, std::string quotes)
        : escape_(std::move(escape)), separators_(std::move(separators)), quotes_(std::move(quotes)) {}

    // Part of the interface boost::tokenizer expects of a separator function: it drops a pending
    // empty last field.
    void reset() { last_ = false; }

    // One call reads one field and leaves next behind the separator that ended it; false means the
    // line is used up. For "c," the first call gives "c" and sets last_, the second finds the end
    // and gives an empty field, the third returns false.
    template <class Iterator, class Token>
    bool operator()(Iterator& next, Iterator end, Token& token) {
        bool quoted = false;
        token = Token();
        if (next == end) {
            if (last_) {
                last_ = false;
                return true;
            }
            return false;
        }
        last_ = false;
        for (; next != end; ++next) {
            const char c = *next;
            // A lead byte at the very end has no partner to take along, so it falls through to the
            // tests for single bytes.
            if (platform::text::IsLeadByte(c) && std::next(next) != end) {
                token += c;
                token += *++next;
            } else if (Is(escape_, c)) {
                Escape(next, end, token);
            } else if (Is(separators_, c)) {
                if (!quoted) {
                    ++next;
                    last_ = true;  // a separator at the end gives one more, empty field
                    return true;
                }
                token += c;
            } else if (Is(quotes_, c)) {
                // The mark only flips the state and is not stored. "p""q" flips four times and
                // gives pq.
                quoted = !quoted;
            } else {
                token += c;
            }
        }
        // The end of the text closes the field even when a quote is still open. The state is local
        // to the call, so it does not reach the next field.
        return true;
    }

private:
    static bool Is(const std::string& set, char c) { return set.find(c) != std::string::npos; }

    // Moves next onto the character after the escape and stops there; the caller's loop then steps
    // past it. That character is read as one byte, so a double-byte character after an escape
    // counts as an unknown sequence.
    template <class Iterator, class Token>
    void Escape(Iterator& next, Iterator end, Token& token) {
        if (++next == end) boost::throw_exception(boost::escaped_list_error("cannot end with escape"));
        const char c = *next;
        if (c == 'n') {
            token += '\n';
        } else if (Is(quotes_, c) || Is(separators_, c) || Is(escape_, c)) {
            token += c;
        } else {
            boost::throw_exception(boost::escaped_list_error("unknown escape sequence"));
        }
    }

    std::string escape_;
    std::string separators_;
    std::string quotes_;
    // True while the last field read was ended by a separator, so that one more field is still
    // owed if the text stops there.
    bool last_ = false;
};

// The fields are copied out, so a caller may clear and refill its array for the next row.
std::vector<CString> Copy(const CStringArray& fields) {
    std::vector<CString> row;
    row.reserve(static_cast<std::size_t>(fields.GetSize()));
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) row.push_back(fields.GetAt(i));
    return row;
}

}  // namespace

// Walks the whole table on each call, which is why the loops over columns here take the count once
// beforehand.
int CZuCvCSVList::GetColCount() const {
    std::size_t columns = 0;
    for (const auto& row : m_rows) columns = std::max(columns, row.size());
    return static_cast<int>(columns);
}

// Negative values are refused before the casts to an unsigned type, where they would turn into
// huge indices.
CString CZuCvCSVList::GetAt(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0) return CString();
    const auto& fields = m_rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < fields.size() ? fields[static_cast<std::size_t>(column)] : CString();
}

// A refused call returns before RemoveAll, so the caller's array keeps its old contents.
int CZuCvCSVList::GetRowStrings(int row, CStringArray* out) const {
    if (out == nullptr || row < 0 || row >= GetRowCount()) return 0;
    out->RemoveAll();
    const int columns = GetColCount();
    for (int column = 0; column < columns; ++column) out->Add(GetAt(row, column));
    return 1;
}

int CZuCvCSVList::GetColStrings(int column, CStringArray* out) const {
    if (out == nullptr || column < 0 || column >= GetColCount()) return 0;
    out->RemoveAll();
    for (int row = 0; row < GetRowCount(); ++row) out->Add(GetAt(row, column));
    return 1;
}

int CZuCvCSVList::AddRow(const CStringArray* fields) {
    if (fields == nullptr) return -1;
    m_rows.push_back(Copy(*fields));
    return GetRowCount() - 1;
}

int CZuCvCSVList::InsertRow(int index, const CStringArray* fields) {
    if (fields == nullptr || index < 0 || index >= GetRowCount()) return 0;
    m_rows.insert(m_rows.begin() + index, Copy(*fields));
    return 1;
}

int CZuCvCSVList::RemoveRow(int index) {
    if (index < 0 || index >= GetRowCount()) return 0;
    m_rows.erase(m_rows.begin() + index);
    return 1;
}

CString CZuCvCSVList::ConvertCSV(const char* text) {
    CString field(text != nullptr ? text : "");
    // Quotes are tested first because this branch also covers a field with commas or line ends:
    // a",b becomes "a"",b" and is enclosed only once.
    if (field.Find('"') >= 0) {
        field.Replace("\"", "\"\"");
        return "\"" + field + "\"";
    }
    if (field.FindOneOf(",\n\r") >= 0) return "\"" + field + "\"";
    return field;
}

int CZuCvCSVList::SaveToCSV(const char* path) {
    if (path == nullptr) return 0;
    std::string content;
    const int columns = GetColCount();
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0) content += ',';
            // Text mode: every line feed, one inside a field too, is written as CR LF.
            const CString field = ConvertCSV(GetAt(row, column));
            // Runs after ConvertCSV, so the added CR lies inside the enclosing quotes: a field of
            // x, LF, y is written as "x, CR, LF, y".
            for (const char c : std::string_view(field.GetString(), static_cast<std::size_t>(field.GetLength()))) {
                if (c == '\n') content += '\r';
                content += c;
            }
        }
        content += "\r\n";
    }
    // The original wrote straight into the file and ignored write errors.
    if (platform::files::WriteFileAtomic(path, content) != platform::files::FileError::Ok) {
        // Only a failed write shows the message; a null path has returned 0 silently before.
        ZuMessageBox(ZuCvString(16635), kIconInformation, 0);
        return 0;
    }
    return 1;
}

int CZuCvCSVList::LoadFromCSV(const char* path) {
    std::vector<std::string> lines;
    if (path == nullptr || !ReadTextFileLines(path, lines)) return 0;
    using Tokenizer = boost::tokenizer<Cp932EscapedListSeparator, std::string::const_iterator, std::string>;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // The row is built apart and joins the table only after its whole line was split. An
        // escape error thrown half way therefore leaves no partial row behind.
        std::vector<CString> row;
        for (const std::string& field : Tokenizer(line, Cp932EscapedListSeparator("\\", ",\t", "\"'")))
            row.emplace_back(field.c_str());
        m_rows.push_back(std::move(row));
    }
    return 1;
}

int CZuCvCSVList::LoadFromCSV_Beta(const char* path) {
    std::vector<std::string> lines;
    if (path == nullptr || !ReadTextFileLines(path, lines)) return 0;
    for (const std::string& line : lines) {
        std::vector<CString> row;
        std::size_t start = 0;
        // start is the first byte after the last comma. For "a,,b" the loop adds "a" and an empty
        // field and leaves start at 3.
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            row.emplace_back(line.substr(start, comma - start).c_str());
        // The rest after the last comma is a field even when it is empty, so an empty line still
        // gives a row with one field.
        row.emplace_back(line.substr(start).c_str());
        m_rows.push_back(std::move(row));
    }
    return 1;
}

// The result tells how the dialog ended, not whether the file was written: kIdOk is returned after
// a failed save too, when SaveToCSV has already shown its message.
int CZuCvCSVList::ExecSaveCSVDlg(const char* initialFolder) {
    platform::qt::SaveFileRequest request;
    request.initialFolder = initialFolder != nullptr ? initialFolder : "";
    request.filter = ZuCvString(16037);
    request.defaultExtension = ".CSV";
    // The original asked for an existing file, so a new one could not be chosen.
    const std::string chosen = platform::qt::GetSaveFileName(request);
    if (chosen.empty()) return kIdCancel;
    SaveToCSV(chosen.c_str());
    return kIdOk;
}

int CZuCvCSVList::ExecLoadCSVDlg(const char* /*initialFolder*/) {
    return -1;
}
