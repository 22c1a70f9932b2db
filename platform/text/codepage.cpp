#include "platform/text/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/text/text.h"

namespace platform::text {

namespace {

// 0x80-0x9F of code page 1252; the other bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One code point of UTF-8 at i (advanced past it); -1 for an ill-formed sequence, which
// takes its maximal prefix.
long NextUtf8(std::string_view s, std::size_t* i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(*i);
    if (c < 0x80) {
        ++*i;
        return c;
    }
    int n = 0;
    long value = 0, low = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 1, value = c & 0x1F, low = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, value = c & 0x0F, low = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, value = c & 0x07, low = 0x10000;
    ++*i;
    if (n == 0) return -1;
    for (int k = 0; k < n; ++k) {
        if (*i >= s.size() || (b(*i) & 0xC0) != 0x80) return -1;
        value = value << 6 | (b(*i) & 0x3F);
        ++*i;
    }
    if (value < low || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    return value;
}

constexpr int kJohab = 1361;
constexpr char16_t kWonSign = 0x20A9;  // iconv's reading of Johab's 0x5C

constexpr int kMacRoman = 10000;

// The single-byte ANSI code pages of the list (1252 has its own table).
bool SingleByte(int codePage) {
    return codePage == 874 || codePage == 1250 || codePage == 1251 || (codePage >= 1253 && codePage <= 1258) ||
           codePage == kMacRoman;
}

// The iconv names of the double-byte code pages of Chinese and Korean Windows and of the
// single-byte ANSI code pages.
const char* IconvName(int codePage) {
    switch (codePage) {
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case kJohab: return "JOHAB";
        case 874: return "CP874";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case kMacRoman: return "MACINTOSH";
        default: return nullptr;
    }
}

// One conversion of a whole input through cd into out; false when iconv refuses any of it.
bool Convert(void* cd, std::string_view in, std::string* out) {
    auto* handle = static_cast<iconv_t>(cd);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    if (iconv(handle, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0 ||
        iconv(handle, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1))
        return false;
    out->assign(buffer, static_cast<std::size_t>(to - buffer));
    return true;
}

// A single-byte code page as Windows reads it: each byte its own character. iconv's
// readers of some of them (1255) hold a letter back to join it with the marks after it,
// which Windows never does; so each byte is read alone, once.
struct ByteTable {
    bool made = false;  // false when iconv has no reader of the page
    char16_t chars[256] = {};
    bool defined[256] = {};
};

ByteTable MakeByteTable(const char* name) {
    ByteTable table;
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    table.made = true;
    std::string unit;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // Convert ends with what the reader held back for the marks that never came.
        if (!Convert(cd, std::string_view(&byte, 1), &unit) || unit.size() != 2) continue;
        table.chars[b] = static_cast<char16_t>(static_cast<unsigned char>(unit[0]) | static_cast<unsigned char>(unit[1]) << 8);
        table.defined[b] = true;
    }
    iconv_close(cd);
    return table;
}

// The table of a single-byte code page, made the first time it is asked for.
const ByteTable& ByteTableOf(int codePage) {
    static const auto tables = [] {
        std::map<int, ByteTable> all;
        for (int page : {874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, kMacRoman})
            all.emplace(page, MakeByteTable(IconvName(page)));
        return all;
    }();
    return tables.at(codePage);
}

// Each unit of the text read from one byte.
void OneByteEach(std::size_t units, std::vector<std::uint8_t>* lengths) {
    if (lengths) lengths->assign(units, 1);
}

bool DecodeBytes(const ByteTable& table, std::string_view bytes, bool strict, std::u16string* out,
                 std::vector<std::uint8_t>* lengths) {
    if (!table.made) return false;
    OneByteEach(bytes.size(), lengths);
    out->reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!table.defined[b] && strict) {
            out->clear();
            if (lengths) lengths->clear();
            return false;
        }
        out->push_back(table.defined[b] ? table.chars[b] : u'\xFFFD');
    }
    return true;
}

// The bytes of the character that starts with b in a double-byte code page.
std::size_t CharBytes(int codePage, unsigned char b) {
    if (codePage == kJohab) return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9) ? 2 : 1;
    return b >= 0x81 && b <= 0xFE ? 2 : 1;
}

// A double-byte code page, one character at a time: where iconv refuses a sequence, it
// may already have stepped past it (glibc's reader of 949 takes an undefined pair and
// says the byte after it is wrong), so its place in the bytes is never asked.
bool DecodeDoubleByte(int codePage, std::string_view bytes, bool strict, std::u16string* out,
                      std::vector<std::uint8_t>* lengths) {
    iconv_t cd = iconv_open("UTF-16LE", IconvName(codePage));
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string unit;
    bool ok = true;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = std::min(CharBytes(codePage, static_cast<unsigned char>(bytes[i])), bytes.size() - i);
        if (Convert(cd, bytes.substr(i, n), &unit) && !unit.empty()) {
            for (std::size_t k = 0; k + 1 < unit.size(); k += 2) {
                out->push_back(static_cast<char16_t>(static_cast<unsigned char>(unit[k]) |
                                                     static_cast<unsigned char>(unit[k + 1]) << 8));
                if (lengths) lengths->push_back(k == 0 ? static_cast<std::uint8_t>(n) : 0);
            }
            i += n;
            continue;
        }
        // An undefined or cut-off sequence: its first byte becomes the replacement character.
        if (strict) {
            ok = false;
            break;
        }
        out->push_back(u'\xFFFD');
        if (lengths) lengths->push_back(1);
        ++i;
    }
    iconv_close(cd);
    if (!ok) {
        out->clear();
        if (lengths) lengths->clear();
    }
    return ok;
}

}  // namespace

bool DecodeCodePage(int codePage, std::string_view bytes, bool strict, std::u16string* out,
                    std::vector<std::uint8_t>* lengths) {
    out->clear();
    if (lengths) lengths->clear();
    const auto refuse = [&] {
        out->clear();
        if (lengths) lengths->clear();
        return false;
    };
    switch (codePage) {
        case 1252:
            OneByteEach(bytes.size(), lengths);
            out->reserve(bytes.size());
            for (unsigned char c : bytes) out->push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
            return true;
        case 65001:
            for (std::size_t i = 0; i < bytes.size();) {
                const std::size_t from = i;
                const long v = NextUtf8(bytes, &i);
                if (v < 0 && strict) return refuse();
                if (lengths) lengths->push_back(static_cast<std::uint8_t>(i - from));
                if (v < 0) {
                    out->push_back(u'\xFFFD');
                } else if (v >= 0x10000) {
                    out->push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
                    out->push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
                    if (lengths) lengths->push_back(0);
                } else {
                    out->push_back(static_cast<char16_t>(v));
                }
            }
            return true;
        case 932: {
            *out = ToUtf16(bytes);
            if (strict && out->find(u'\xFFFD') != std::u16string::npos) return refuse();
            // The decoder reads a character of each pair the trail test allows.
            if (lengths)
                for (std::size_t i = 0; i < bytes.size();) {
                    const std::size_t n = PairedCharLength(bytes, i);
                    lengths->push_back(static_cast<std::uint8_t>(n));
                    i += n;
                }
            return true;
        }
        default: {
            if (SingleByte(codePage)) return DecodeBytes(ByteTableOf(codePage), bytes, strict, out, lengths);
            if (!IconvName(codePage) || !DecodeDoubleByte(codePage, bytes, strict, out, lengths)) return false;
            if (codePage == kJohab)
                for (char16_t& c : *out)
                    if (c == kWonSign) c = u'\\';
            return true;
        }
    }
}

CodePageEncoder::CodePageEncoder(int codePage) : codePage_(codePage) {
    if (codePage == 932 || codePage == 1252 || codePage == 65001 || (SingleByte(codePage) && ByteTableOf(codePage).made)) {
        known_ = true;
        return;
    }
    const char* name = IconvName(codePage);
    if (!name) return;
    iconv_t to = iconv_open(name, "UTF-16LE");
    iconv_t back = iconv_open("UTF-16LE", name);
    const iconv_t none = reinterpret_cast<iconv_t>(-1);
    if (to == none || back == none) {
        if (to != none) iconv_close(to);
        if (back != none) iconv_close(back);
        return;
    }
    to_ = to;
    back_ = back;
    known_ = true;
}

CodePageEncoder::~CodePageEncoder() {
    if (to_) iconv_close(static_cast<iconv_t>(to_));
    if (back_) iconv_close(static_cast<iconv_t>(back_));
}


bool CodePageEncoder::Encode(char16_t c, std::string* bytes) {
    bytes->clear();
    if (!known_ || (c >= 0xD800 && c <= 0xDFFF)) return false;
    switch (codePage_) {
        case 932: {
            const EncodeResult r = FromUtf16(std::u16string_view(&c, 1), EncodeMode::Strict);
            if (r.usedDefault || r.text.empty() || ToUtf16(r.text) != std::u16string_view(&c, 1)) return false;
            *bytes = r.text;
            return true;
        }
        case 1252: {
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                bytes->push_back(static_cast<char>(c));
                return true;
            }
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] == c) {
                    bytes->push_back(static_cast<char>(0x80 + i));
                    return true;
                }
            return false;
        }
        case 65001:
            if (c < 0x80) {
                bytes->push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                bytes->push_back(static_cast<char>(0xC0 | c >> 6));
                bytes->push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                bytes->push_back(static_cast<char>(0xE0 | c >> 12));
                bytes->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
                bytes->push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            return true;
        default: break;
    }
    if (SingleByte(codePage_)) {
        // The byte that reads as c.
        const ByteTable& table = ByteTableOf(codePage_);
        for (int b = 0; b < 256; ++b)
            if (table.defined[b] && table.chars[b] == c) {
                bytes->push_back(static_cast<char>(b));
                return true;
            }
        return false;
    }
    if (codePage_ == kJohab && c < 0x80) {
        bytes->push_back(static_cast<char>(c));
        return true;
    }
    // Johab's 0x5C is the backslash here, never the won sign iconv writes it for.
    if (codePage_ == kJohab && c == kWonSign) return false;
    const char unit[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    std::string encoded, decoded;
    if (!Convert(to_, std::string_view(unit, 2), &encoded) || encoded.empty() ||
        !Convert(back_, encoded, &decoded) || decoded != std::string_view(unit, 2))
        return false;
    *bytes = std::move(encoded);
    return true;
}

}  // namespace platform::text

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* bytes, int length, WCHAR* wide, int wideLength) {
    if (bytes == nullptr || length == 0 || length < -1 || wideLength < 0) return 0;
    const std::size_t n = length == -1 ? std::strlen(bytes) + 1 : static_cast<std::size_t>(length);
    std::u16string out;
    if (!platform::text::DecodeCodePage(static_cast<int>(codePage), std::string_view(bytes, n),
                                        (flags & MB_ERR_INVALID_CHARS) != 0, &out))
        return 0;
    if (wideLength == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(wideLength) || wide == nullptr) return 0;
    std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
    return static_cast<int>(out.size());
}
