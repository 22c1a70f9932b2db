/*
 * Turns JSON text with CP932 strings into a tree of JsonValue and back. ParseJson puts an Input
 * over the bytes, and ReadValue chooses a reader by the first byte and calls itself for array
 * items and object members. Broken syntax travels up as false while the Input stays where reading
 * stopped, and ParseJson builds its message from that place. Asking a value for the wrong kind, or
 * making one from a number that is not finite, throws instead. SerializeTo walks the tree the same
 * way to write it.
 */
#include "cad/convkernel/bindings/json_value.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/text/text.h"

namespace {

// Deeper nesting than any request or result of the service is taken for broken input,
// so that reading never recurses as deep as the input asks.
constexpr int kMaxDepth = 512;

// The C functions strtod and snprintf use the decimal point of the current locale, while JSON
// always has a full stop. Under a locale with a comma, ReadNumber hands "1,5" to strtod for the
// text 1.5, and WriteNumber changes the comma back.
char DecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

[[noreturn]] void KindError(const char* expected) {
    throw std::runtime_error(std::string("JSON value is not ") + expected);
}

// One byte at a time with one byte of put-back; the line rises for each byte read after
// a line feed.
class Input {
public:
    // Keeps only the two pointers, so the bytes must outlive the Input. The end is exclusive and
    // no terminating zero is needed.
    Input(const char* first, const char* last) : m_cur(first), m_end(last) {}

    // Answers 0 to 255, or -1 at the end. A byte that was put back is given again without moving
    // on or counting a line twice.
    int Get() {
        if (m_ungot) {
            m_ungot = false;
            return m_last;
        }
        if (m_cur == m_end) {
            m_last = -1;
            return -1;
        }
        // The previous byte is tested, not the one about to be read, so an error at a line feed
        // still belongs to the line it ends.
        if (m_last == '\n') ++m_line;
        m_last = static_cast<unsigned char>(*m_cur++);
        return m_last;
    }
    void Unget() {
        // The end is not a byte and is not put back; otherwise Position would point one before the
        // end. The next Get answers -1 again anyway.
        if (m_last != -1) m_ungot = true;
    }
    void SkipSpace() {
        for (;;) {
            const int ch = Get();
            if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') {
                Unget();
                return;
            }
        }
    }
    // Takes the byte only when it is the expected one. After a false the caller can try another,
    // as the array loop does with the comma and then the bracket.
    bool Expect(int expected) {
        SkipSpace();
        if (Get() != expected) {
            Unget();
            return false;
        }
        return true;
    }
    // Only the byte that differs is put back, so for "nuxl" the reading stops at the x. What
    // follows a complete word is not looked at here.
    bool Match(const char* rest) {
        for (; *rest != '\0'; ++rest)
            if (Get() != static_cast<unsigned char>(*rest)) {
                Unget();
                return false;
            }
        return true;
    }
    int Line() const { return m_line; }
    const char* Position() const { return m_ungot ? m_cur - 1 : m_cur; }

private:
    const char* m_cur;
    const char* m_end;
    int m_last = -1;
    bool m_ungot = false;
    int m_line = 1;
};

// Needs exactly four digits, so -1 can never be mistaken for a value. For "00e9" the value runs 0,
// 0, 14, 233.
int HexDigits(Input& in) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int ch = in.Get();
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            in.Unget();
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// A "\u" escape (the backslash and the u read) as CP932: false for a broken escape and
// for a character that has no exact CP932 form.
bool ReadUnicodeEscape(Input& in, std::string& out) {
    const int first = HexDigits(in);
    if (first < 0) return false;
    std::u16string units(1, static_cast<char16_t>(first));
    // A low surrogate cannot come first, and a high one must be followed directly by a second
    // escape holding a low one.
    if (first >= 0xDC00 && first <= 0xDFFF) return false;
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (in.Get() != '\\' || in.Get() != 'u') {
            in.Unget();
            return false;
        }
        const int second = HexDigits(in);
        // The -1 of broken digits is below 0xDC00 too, so this one test also covers it.
        if (second < 0xDC00 || second > 0xDFFF) return false;
        units.push_back(static_cast<char16_t>(second));
    }
    const platform::text::EncodeResult bytes =
        platform::text::FromUtf16(units, platform::text::EncodeMode::Strict);
    if (bytes.usedDefault) return false;
    out += bytes.text;
    return true;
}

// After the opening quotation mark, up to and with the closing one.
bool ReadString(Input& in, std::string& out) {
    for (;;) {
        const int ch = in.Get();
        // This test must come before those for the quotation mark and the backslash: in 表, stored
        // as 0x95 0x5C, the second byte belongs to the character and starts no escape.
        if (ch >= 0 && platform::text::IsLeadByte(static_cast<unsigned char>(ch))) {
            // A lead byte takes the byte after it whole; one that cannot be a trail (the
            // closing quotation mark of a string that ends in a lead byte, a control
            // byte, the end) makes the text broken rather than running on.
            const int trail = in.Get();
            if (trail < 0 || !platform::text::IsTrailByte(static_cast<unsigned char>(trail))) {
                in.Unget();
                return false;
            }
            out.push_back(static_cast<char>(ch));
            out.push_back(static_cast<char>(trail));
            continue;
        }
        // The end, -1, is also below 0x20, so an unclosed string fails here together with raw
        // control bytes.
        if (ch < 0x20) {
            in.Unget();
            return false;
        }
        if (ch == '"') return true;
        if (ch != '\\') {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        const int escape = in.Get();
        switch (escape) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u':
            if (!ReadUnicodeEscape(in, out)) return false;
            break;
        default: in.Unget(); return false;
        }
    }
}

// Collects all bytes that can occur in a number and leaves the grammar to strtod.
bool ReadNumber(Input& in, int first, JsonValue& out) {
    std::string text(1, static_cast<char>(first));
    const char point = DecimalPoint();
    for (;;) {
        const int ch = in.Get();
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == 'e' || ch == 'E') {
            text.push_back(static_cast<char>(ch));
        } else if (ch == '.') {
            text.push_back(point);
        } else {
            in.Unget();
            break;
        }
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Text left over means that the collected bytes were not one number: "1-2" stops at the minus
    // and "1.2.3" at the second point.
    if (end != text.c_str() + text.size()) return false;
    // For 1e999 strtod gives infinity and the constructor throws, so the caller of ParseJson gets
    // an exception here and not an error text.
    out = JsonValue(value);  // too large for a double: the overflow error
    return true;
}

// After true the next unread byte is the one behind the value. An array or object is built locally
// and moved to out only when complete.
bool ReadValue(Input& in, JsonValue& out, int depth) {
    in.SkipSpace();
    const int ch = in.Get();
    switch (ch) {
    case 'n':
        if (!in.Match("ull")) return false;
        out = JsonValue();
        return true;
    case 't':
        if (!in.Match("rue")) return false;
        out = JsonValue(true);
        return true;
    case 'f':
        if (!in.Match("alse")) return false;
        out = JsonValue(false);
        return true;
    case '"': {
        std::string text;
        if (!ReadString(in, text)) return false;
        out = JsonValue(std::move(text));
        return true;
    }
    case '[': {
        // The outermost value has depth 0, so 512 nested brackets are read and the 513th is put
        // back as a syntax error.
        if (depth >= kMaxDepth) break;
        JsonArray items;
        // The empty array is settled before the loop, so after a comma a value must follow: "[1,]"
        // fails at the bracket.
        if (!in.Expect(']')) {
            do {
                items.emplace_back();
                if (!ReadValue(in, items.back(), depth + 1)) return false;
            } while (in.Expect(','));
            if (!in.Expect(']')) return false;
        }
        out = JsonValue(std::move(items));
        return true;
    }
    case '{': {
        if (depth >= kMaxDepth) break;
        JsonObject members;
        if (!in.Expect('}')) {
            do {
                std::string key;
                if (!in.Expect('"') || !ReadString(in, key) || !in.Expect(':')) return false;
                // A key that comes again replaces the earlier value.
                JsonValue& value = members[key];
                if (!ReadValue(in, value, depth + 1)) return false;
            } while (in.Expect(','));
            if (!in.Expect('}')) return false;
        }
        out = JsonValue(std::move(members));
        return true;
    }
    default:
        // A number starts with a digit or a minus; a leading plus or point is refused.
        if ((ch >= '0' && ch <= '9') || ch == '-') return ReadNumber(in, ch, out);
        break;
    }
    // The byte that starts no value is put back, so that the reported position and the error text
    // begin with it.
    in.Unget();
    return false;
}

void WriteNumber(double value, std::string& out) {
    char text[64];
    double whole;
    // Below 2 to the 53rd a whole number is exact in a double and is written without point or
    // exponent, as 30000. Other values get 17 significant digits, enough to read the same double
    // back: 0.1 becomes 0.10000000000000001.
    if (std::fabs(value) < 9007199254740992.0 && std::modf(value, &whole) == 0)
        std::snprintf(text, sizeof text, "%.f", value);
    else
        std::snprintf(text, sizeof text, "%.17g", value);
    std::string written(text);
    const char point = DecimalPoint();
    if (point != '.') {
        const size_t at = written.find(point);
        if (at != std::string::npos) written[at] = '.';
    }
    out += written;
}

void WriteControl(unsigned char byte, std::string& out) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", byte);
    out += text;
}

void WriteString(const std::string& value, std::string& out) {
    out.push_back('"');
    for (size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // Mirrors ReadString: the byte after a lead byte is not escaped as a quotation mark or
        // backslash. Doubling the 0x5C in 表 would add a stray backslash when the text is read.
        if (platform::text::IsLeadByte(byte)) {
            out.push_back(static_cast<char>(byte));
            if (i + 1 < value.size()) {
                const auto trail = static_cast<unsigned char>(value[++i]);
                if (trail < 0x20 || trail == 0x7F)
                    WriteControl(trail, out);
                else
                    out.push_back(static_cast<char>(trail));
            }
            continue;
        }
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                WriteControl(byte, out);
            else
                out.push_back(static_cast<char>(byte));
        }
    }
    out.push_back('"');
}

}  // namespace

JsonValue::JsonValue(double value) : m_value(value) {
    // JSON has no form for infinity or NaN, so they are refused when the value is made and not
    // when it is written.
    if (!std::isfinite(value)) throw std::overflow_error("JSON number is not finite");
}

bool JsonValue::GetBool() const {
    // The kind is tested first so that the caller gets a runtime_error naming the expected kind;
    // std::get alone would throw bad_variant_access. The other getters do the same.
    if (!IsBool()) KindError("a boolean");
    return std::get<bool>(m_value);
}

double JsonValue::GetNumber() const {
    if (!IsNumber()) KindError("a number");
    return std::get<double>(m_value);
}

// The reference points into this value and holds only while the value lives and keeps its kind.
const std::string& JsonValue::GetString() const {
    if (!IsString()) KindError("a string");
    return std::get<std::string>(m_value);
}

const JsonArray& JsonValue::GetArray() const {
    if (!IsArray()) KindError("an array");
    return std::get<JsonArray>(m_value);
}

JsonArray& JsonValue::GetArray() {
    if (!IsArray()) KindError("an array");
    return std::get<JsonArray>(m_value);
}

const JsonObject& JsonValue::GetObject() const {
    if (!IsObject()) KindError("an object");
    return std::get<JsonObject>(m_value);
}

JsonObject& JsonValue::GetObject() {
    if (!IsObject()) KindError("an object");
    return std::get<JsonObject>(m_value);
}

bool JsonValue::Contains(const std::string& key) const {
    // On a value that is no object this throws and does not answer false.
    return GetObject().count(key) != 0;
}

JsonValue& JsonValue::operator[](const std::string& key) {
    // An absent key is added with a null value, so Contains is the way to ask without changing the
    // object. A null value does not become an object by itself; it throws.
    return GetObject()[key];
}

std::string JsonValue::Serialize() const {
    std::string out;
    SerializeTo(out);
    return out;
}

void JsonValue::SerializeTo(std::string& out) const {
    // The numbers are the positions of the kinds in the variant: null, boolean, number, string,
    // array, object. Changing that order means changing these cases.
    switch (m_value.index()) {
    case 0: out += "null"; break;
    case 1: out += std::get<bool>(m_value) ? "true" : "false"; break;
    case 2: WriteNumber(std::get<double>(m_value), out); break;
    case 3: WriteString(std::get<std::string>(m_value), out); break;
    case 4: {
        out.push_back('[');
        const JsonArray& items = std::get<JsonArray>(m_value);
        for (size_t i = 0; i < items.size(); ++i) {
            if (i != 0) out.push_back(',');
            items[i].SerializeTo(out);
        }
        out.push_back(']');
        break;
    }
    default: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : std::get<JsonObject>(m_value)) {
            if (!first) out.push_back(',');
            first = false;
            WriteString(key, out);
            out.push_back(':');
            value.SerializeTo(out);
        }
        out.push_back('}');
    }
    }
}

// An empty result means success. Bytes after the first complete value are no error, so a caller
// that wants nothing else in the text has to compare stop with last.
std::string ParseJson(const char* first, const char* last, JsonValue& out, const char** stop) {
    Input in(first, last);
    const bool read = ReadValue(in, out, 0);
    // Taken before the error text is built, because the loop below reads on through the same
    // Input.
    if (stop != nullptr) *stop = in.Position();
    if (read) return {};
    char head[64];
    std::snprintf(head, sizeof head, "syntax error at line %d near: ", in.Line());
    std::string error(head);
    for (;;) {
        const int ch = in.Get();
        if (ch == -1 || ch == '\n') break;
        if (ch >= ' ') error.push_back(static_cast<char>(ch));
    }
    return error;
}
