#include "desktop/common/files/csv_list.h"

#include <algorithm>
#include <vector>

#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

// Position of the first separator at or after i that starts a character, or npos. A
// separator below 0x40 is never a trail byte, so each one starts a character.
size_t FindSeparator(std::string_view s, size_t i, char separator) {
    if (static_cast<unsigned char>(separator) < 0x40) return s.find(separator, i);
    for (; i < s.size(); i += platform::text::PairedCharLength(s, i)) {
        if (s[i] == separator) return i;
    }
    return std::string_view::npos;
}

// Reads the field that starts at s[p] into `field`; returns where the rest of the text
// begins (behind the field's separator).
size_t TakeField(std::string_view s, size_t p, char separator, std::string& field) {
    field.clear();
    if (p < s.size() && s[p] == kQuote) {
        size_t i = p + 1;
        while (i < s.size()) {
            // The quote is never a trail byte: the text up to the next one goes as it is.
            const size_t quote = s.find(kQuote, i);
            if (quote == std::string_view::npos) break;
            field.append(s, i, quote - i);
            i = quote;
            if (i + 1 == s.size()) return i + 1;  // the closing quote ends the text
            if (s[i + 1] == separator) return i + 2;
            field += kQuote;
            // A doubled quote stands for one; a lone quote is an ordinary character.
            i += s[i + 1] == kQuote ? 2 : 1;
        }
        // No closing quote: the field keeps its text to the end.
        if (i < s.size()) field.append(s, i);
        return s.size();
    }
    size_t end = FindSeparator(s, p, separator);
    if (end == std::string_view::npos) {
        field.assign(s.substr(p));
        return s.size();
    }
    field.assign(s.substr(p, end - p));
    return end + 1;
}

// Whether a line, entered inside a quoted field or not, ends inside one: then its field
// goes on over the line break, by the rules of TakeField.
bool EndsInsideQuotes(std::string_view s, bool inside) {
    size_t i = 0;
    while (i < s.size()) {
        if (!inside) {
            if (s[i] == kQuote) {
                inside = true;
                ++i;
                continue;
            }
            size_t end = FindSeparator(s, i, kComma);
            if (end == std::string_view::npos) return false;
            i = end + 1;
            continue;
        }
        if (s[i] != kQuote) {
            i += platform::text::PairedCharLength(s, i);
        } else if (i + 1 == s.size()) {
            return false;
        } else if (s[i + 1] == kComma) {
            inside = false;
            i += 2;
        } else {
            i += s[i + 1] == kQuote ? 2 : 1;
        }
    }
    return inside;
}

bool NeedsQuotes(std::string_view field) {
    for (size_t i = 0; i < field.size(); i += platform::text::PairedCharLength(field, i)) {
        char c = field[i];
        if (c == '\n' || c == '\r' || c == kQuote || c == kComma) return true;
    }
    return false;
}

// A physical line of the file: its text and the line break behind it (CR LF, LF or
// nothing at the end of the file).
struct PhysicalLine {
    std::string_view text;
    std::string_view lineBreak;
};

std::vector<PhysicalLine> SplitLines(std::string_view bytes) {
    std::vector<PhysicalLine> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t lf = bytes.find('\n', i);
        if (lf == std::string_view::npos) {
            lines.push_back({bytes.substr(i), {}});
            break;
        }
        size_t end = (lf > i && bytes[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back({bytes.substr(i, end - i), bytes.substr(end, lf + 1 - end)});
        i = lf + 1;
    }
    return lines;
}

[[noreturn]] void RaiseInOut(const std::string& action, const std::string& fileName,
                             std::uint32_t error) {
    throw vcl::EInOutError(action + " \"" + fileName + "\": " + vcl::FileErrorText(error),
                           static_cast<int>(error));
}

}  // namespace

vcl::TPersistent* TCsvList::CreateItem(int) {
    return new vcl::TStringList;
}

void TCsvList::LoadFromFile(const std::string& FileName) {
    Clear();
    if (!vcl::FileExists(FileName)) return;
    std::string bytes;
    std::uint32_t error = 0;
    if (vcl::ReadFileBytes(FileName, bytes, error) != vcl::FileResult::Ok) {
        RaiseInOut("Cannot read", FileName, error);
    }
    const std::vector<PhysicalLine> lines = SplitLines(bytes);
    const size_t n = lines.size();
    // Once a quote has run open to the end of the file, every later one does as well
    // (the lines after it are all entered inside quotes), so none is followed again.
    bool openToEnd = false;
    std::string joined;
    for (size_t i = 0; i < n; ++i) {
        size_t last = i;
        // A line without a quote ends outside quotes.
        const bool quoted = lines[i].text.find(kQuote) != std::string_view::npos;
        if (!openToEnd && quoted && EndsInsideQuotes(lines[i].text, false)) {
            last = i + 1;
            while (last < n && EndsInsideQuotes(lines[last].text, true)) ++last;
            if (last == n) {
                openToEnd = true;
                last = i;
            }
        }
        vcl::TStringList* row = GetRow(GetCount());
        if (last == i) {
            // Room for every field at once: a comma more than fields at most.
            const std::string_view text = lines[i].text;
            row->SetCapacity(static_cast<int>(std::count(text.begin(), text.end(), kComma)) + 1);
            SplitCsvLine(text, *row);
            continue;
        }
        joined.clear();
        for (size_t k = i; k < last; ++k) {
            joined.append(lines[k].text);
            joined.append(lines[k].lineBreak);
        }
        joined.append(lines[last].text);
        SplitCsvLine(joined, *row);
        i = last;
    }
}

void TCsvList::SaveToFile(const std::string& FileName) const {
    std::string out;
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* row = static_cast<vcl::TStrings*>(Items.Get(i))) out += JoinCsvLine(*row);
        out += "\r\n";
    }
    std::uint32_t error = 0;
    if (vcl::WriteFileBytes(FileName, out, error) != vcl::FileResult::Ok) {
        RaiseInOut("Cannot write", FileName, error);
    }
}

void TCsvList::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TCsvList*>(Source);
    if (source == nullptr) {
        TExtList::Assign(Source);
        return;
    }
    if (source == this) return;
    Clear();
    for (int i = 0; i < source->GetCount(); ++i) GetRow(i)->Assign(source->GetRow(i));
}

void SplitCsvLine(std::string_view Line, vcl::TStrings& Row) {
    Row.BeginUpdate();
    Row.Clear();
    std::string field;
    size_t p = 0;
    while (p < Line.size()) {
        p = TakeField(Line, p, kComma, field);
        Row.Add(std::move(field));
    }
    Row.EndUpdate();
}

std::string JoinCsvLine(const vcl::TStrings& Row) {
    std::string out;
    const int n = Row.GetCount();
    for (int k = 0; k < n; ++k) {
        if (k > 0) out += kComma;
        std::string field = Row.Get(k);
        // An empty last field is quoted: a bare trailing comma would read back as no field.
        if (!NeedsQuotes(field) && !(field.empty() && k == n - 1)) {
            out += field;
            continue;
        }
        // Every quote byte is doubled: 0x22 is never a trail byte, and a lead byte before
        // it stands alone (the run-time library's quoting would pair the two).
        out += kQuote;
        for (char c : field) {
            if (c == kQuote) out += kQuote;
            out += c;
        }
        out += kQuote;
    }
    return out;
}

std::string TakeCsvField(char Separator, std::string& Text) {
    std::string field;
    size_t rest = TakeField(Text, 0, Separator, field);
    Text.erase(0, rest);
    return field;
}
