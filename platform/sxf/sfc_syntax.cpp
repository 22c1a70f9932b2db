#include "platform/sxf/sfc_syntax.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sxf/item_fields.h"
#include "platform/text/text.h"

namespace platform::sxf {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// ---- Numbers ----

// 10^0 to 10^15, each a double exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last `count` digits of v, zeros included, written backwards ending at p; returns
// where they start.
char* PutDigits(char* p, std::uint32_t v, int count) {
    for (; count >= 2; count -= 2) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (count == 1) *--p = static_cast<char>('0' + v % 10);
    return p;
}

// Every digit of v (one for zero), written backwards ending at p.
char* PutNumber(char* p, std::uint64_t v) {
    while (v >= 100000000) {
        p = PutDigits(p, static_cast<std::uint32_t>(v % 100000000), 8);
        v /= 100000000;
    }
    auto w = static_cast<std::uint32_t>(v);
    while (w >= 100) p = PutDigits(p, w % 100, 2), w /= 100;
    return PutDigits(p, w, w >= 10 ? 2 : 1);
}

// The three digits of each number below 1000, zeros in front included, and the count of
// its digits without them: a length's digits go out three at a time.
struct DigitTriples {
    char at[1000][4];
};
constexpr DigitTriples MakeDigitTriples() {
    DigitTriples t{};
    for (int i = 0; i < 1000; ++i) {
        t.at[i][0] = static_cast<char>('0' + i / 100);
        t.at[i][1] = static_cast<char>('0' + i / 10 % 10);
        t.at[i][2] = static_cast<char>('0' + i % 10);
        t.at[i][3] = static_cast<char>(i >= 100 ? 3 : i >= 10 ? 2 : 1);
    }
    return t;
}
constexpr DigitTriples kDigitTriples = MakeDigitTriples();

// The digits of v (below 1000) without zeros in front at p; returns their end. Four bytes
// are copied: those past the digits are the next ones' to overwrite.
char* PutLeadingDigits(char* p, std::uint32_t v) {
    const int n = kDigitTriples.at[v][3];
    std::memcpy(p, &kDigitTriples.at[v][3 - n], 4);
    return p + n;
}

// The three digits of v (below 1000) at p, and a fourth byte for the next to overwrite.
char* PutThreeDigits(char* p, std::uint32_t v) {
    std::memcpy(p, kDigitTriples.at[v], 4);
    return p + 3;
}

// The digits of v (below 10^8) without zeros in front at p, and bytes up to p + 4 past
// them that the point and decimals overwrite; returns their end.
[[gnu::always_inline]] inline char* PutWhole(char* p, std::uint32_t v) {
    if (v < 1000) return PutLeadingDigits(p, v);
    if (v < 1000000) return PutThreeDigits(PutLeadingDigits(p, v / 1000), v % 1000);
    return PutThreeDigits(PutThreeDigits(PutLeadingDigits(p, v / 1000000), v / 1000 % 1000), v % 1000);
}

// The point and the six decimals of v (below 10^6) at p, and nothing past them.
[[gnu::always_inline]] inline void PutPointAndDecimals(char* p, std::uint32_t v) {
    *p = '.';
    PutThreeDigits(p + 1, v / 1000);
    std::memcpy(p + 4, kDigitTriples.at[v % 1000], 3);
}

// A length as "%.6f" writes it, forward at p, when the value times 10^6 is below
// 10^14 - 1/2 (so that it rounds to a whole part below 10^8) and the double nearest to
// that product is no half: then the product rounded half to even, as the exact value
// rounds, gives the digits. Returns the end, or null; nothing is written past the end.
// Only in the default rounding mode. Inlined into the loop over a list, where most
// lengths are written.
[[gnu::always_inline]] inline char* WriteLength(char* p, double value) {
    // A product from 10^14 - 1/2 on may round to 10^14, which has nine digits before the
    // point: such values go the exact way.
    const double scaled = std::fabs(value * 1e6);
    if (!(scaled < 1e14 - 0.5)) return nullptr;
    // Below 2^52, adding and taking away 2^52 rounds to a whole number half to even, as
    // nearbyint does in the default mode, in which alone this is asked; the difference
    // from it is exact.
    const double whole = (scaled + 0x1p52) - 0x1p52;
    if (std::fabs(scaled - whole) == 0.5) return nullptr;
    const auto digits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    const auto integer = static_cast<std::uint32_t>(digits / 1000000);
    const auto fraction = static_cast<std::uint32_t>(digits - std::uint64_t{integer} * 1000000);
    // The sign as the C library writes it, also on a value that rounds to zero.
    *p = '-';
    p += std::signbit(value) ? 1 : 0;
    p = PutWhole(p, integer);
    PutPointAndDecimals(p, fraction);
    return p + 7;
}

// The value's digits from the value times 10^decimals, rounded half to even, when that
// product is below 2^52 and the double nearest to it is no half: then it rounds as the
// exact product does, which lies on the same side of every half (each such half is a
// double). False when the product is too large or a half. Only in the default rounding
// mode.
bool AppendScaled(std::string& out, double value, int decimals) {
    if (decimals == 6) {
        char buffer[32];
        if (char* const end = WriteLength(buffer, value)) {
            out.append(buffer, static_cast<std::size_t>(end - buffer));
            return true;
        }
    }
    if (decimals < 0 || decimals > 15) return false;
    const double scaled = std::fabs(value * kPowersOfTen[decimals]);
    if (!(scaled < 0x1p52)) return false;
    const double whole = std::nearbyint(scaled);
    if (scaled - whole == 0.5 || whole - scaled == 0.5) return false;
    // The decimals from the last, the point, the whole part; then the sign as the C
    // library writes it, also on a value that rounds to zero.
    auto digits = static_cast<std::uint64_t>(whole);
    char buffer[40];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    if (decimals > 0) {
        const auto unit = static_cast<std::uint64_t>(kPowersOfTen[decimals]);
        const std::uint64_t integer = digits / unit;
        std::uint64_t fraction = digits - integer * unit;
        int left = decimals;
        for (; left > 8; left -= 8) {
            p = PutDigits(p, static_cast<std::uint32_t>(fraction % 100000000), 8);
            fraction /= 100000000;
        }
        p = PutDigits(p, static_cast<std::uint32_t>(fraction), left);
        *--p = '.';
        p = PutNumber(p, integer);
    } else {
        p = PutNumber(p, digits);
    }
    if (std::signbit(value)) *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
    return true;
}

// As "%.*f" writes it; `nearest` tells that the default rounding mode is in force.
void AppendFixedIn(std::string& out, double value, int decimals, bool nearest) {
    // In the default rounding mode the C library writes the exact value rounded half to
    // even, as std::to_chars does at a fraction of the cost, and the scaled whole number
    // at a smaller one still; under another mode the library writes it, so the digits
    // never differ from "%.*f".
    // The largest double has 309 integer digits: with a sign, a point and the decimals
    // it fits.
    char buffer[400];
    if (nearest) {
        if (AppendScaled(out, value, decimals)) return;
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (error == std::errc()) {
            out.append(buffer, static_cast<std::size_t>(end - buffer));
            return;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    out += buffer;
}

// ---- Writing ----

class ArgumentWriter {
public:
    // No value written changes the rounding mode: it is asked once for the struct.
    explicit ArgumentWriter(std::string& out) : out_(out), nearest_(std::fegetround() == FE_TONEAREST) {}

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void Int(const char*, std::int32_t& value) {
        if (!Ok()) return;
        // The comma, the quotes and the digits in one append.
        char buffer[16];
        char* p = buffer;
        if (!first_) *p++ = ',';
        first_ = false;
        *p++ = '\'';
        p = std::to_chars(p, buffer + sizeof buffer, value).ptr;
        *p++ = '\'';
        out_.append(buffer, static_cast<std::size_t>(p - buffer));
    }
    void Length(const char* name, double& value) {
        if (!Finite(name, value) || !Ok()) return;
        // The comma, the quotes and the digits in one append when the length comes out
        // the short way.
        char buffer[24];
        char* p = buffer;
        if (!first_) *p++ = ',';
        *p++ = '\'';
        if (char* const end = nearest_ ? WriteLength(p, value) : nullptr) {
            *end = '\'';
            out_.append(buffer, static_cast<std::size_t>(end + 1 - buffer));
            first_ = false;
            return;
        }
        Open();
        AppendFixedIn(out_, value, 6, nearest_);
        out_ += '\'';
    }
    void Angle(const char* name, double& value) {
        if (!Finite(name, value) || !Ok()) return;
        Open();
        AppendAngle(out_, value);
        out_ += '\'';
    }
    void Text(const char* name, char* value) {
        const std::size_t length = strnlen(value, kTextSize);
        if (length == kTextSize) return Fail(name, "が 257 バイト以内で終わっていません");
        const std::string_view text(value, length);
        // Written in place, a run of bytes at once up to each backslash, which is doubled:
        // on a failure the caller takes the struct's arguments back.
        Separate();
        out_ += "\\'";
        std::size_t from = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = text::PairedCharLength(text, i);
            // A lead byte left without its trail would swallow the closing quote.
            if (n == 1 && text::IsLeadByte(text[i]))
                return Fail(name, "が 2 バイト文字の途中で終わっています");
            if (n == 1 && text[i] == '\\') {
                out_.append(text.data() + from, i + 1 - from);
                out_ += '\\';
                from = i + 1;
            }
            i += n;
        }
        out_.append(text.data() + from, text.size() - from);
        out_ += "\\'";
    }
    void Lengths(const char* name, DoubleArray& values) { PutLengths(name, values.data(), values.size()); }
    void Ids(const char*, IdArray& values) {
        std::string list = "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) list += ',';
            list += std::to_string(values[i]);
        }
        Plain(list + ")");
    }
    void FixedLengths(const char* name, double* values, int max, std::int32_t count) {
        if (count < 0 || count > max) return Fail(name, "の個数が範囲外です");
        PutLengths(name, values, static_cast<std::size_t>(count));
    }
    void Count(const char* name, std::int32_t count, std::size_t size) {
        if (count < 0 || static_cast<std::size_t>(count) != size)
            Fail(name, "の個数が値の数と一致しません");
    }
    void Range(const char* name, std::int32_t value, int lo, int hi) {
        if (value < lo || value > hi) Fail(name, "が範囲外です");
    }
    void Pattern(int, std::int32_t& colour, std::int32_t& type, std::int32_t& width, double& x,
                 double& y, double& spacing, double& angle) {
        if (!Finite("hatch_start_x", x) || !Finite("hatch_start_y", y) ||
            !Finite("hatch_spacing", spacing) || !Finite("hatch_angle", angle))
            return;
        Plain("(" + std::to_string(colour) + "," + std::to_string(type) + "," +
              std::to_string(width) + "," + FormatLength(x) + "," + FormatLength(y) + "," +
              FormatLength(spacing) + "," + FormatAngle(angle) + ")");
    }

private:
    bool Finite(const char* name, double value) {
        if (std::isfinite(value)) return true;
        Fail(name, "が有限の数値ではありません");
        return false;
    }
    void Fail(const char* name, const char* what) {
        if (error_.empty()) error_ = std::string(name) + " " + what;
    }
    void Separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    void Plain(const std::string& value) {
        if (!Ok()) return;
        Open();
        out_ += value;
        out_ += '\'';
    }
    void Open() {
        Separate();
        out_ += '\'';
    }
    // '(a,b,...)' written in place; nothing when a value is not finite.
    void PutLengths(const char* name, const double* values, std::size_t count) {
        if (!Ok()) return;
        const std::size_t start = out_.size();
        const bool wasFirst = first_;
        Open();
        out_ += '(';
        // The lengths are written into a block on the stack, which is appended whenever it
        // has no room for one more; a length that does not come out the short way is
        // appended on its own.
        constexpr std::size_t kRoom = 17;  // a comma and the longest length the short way
        char block[64 * kRoom];
        char* p = block;
        for (std::size_t i = 0; i < count; ++i) {
            if (p > block + sizeof block - kRoom) {
                out_.append(block, static_cast<std::size_t>(p - block));
                p = block;
            }
            if (i) *p++ = ',';
            if (char* const end = nearest_ ? WriteLength(p, values[i]) : nullptr) {
                p = end;
                continue;
            }
            // Only a value the short way leaves can be one that is not finite.
            if (!Finite(name, values[i])) {
                out_.resize(start);
                first_ = wasFirst;
                return;
            }
            out_.append(block, static_cast<std::size_t>(p - block));
            p = block;
            AppendFixedIn(out_, values[i], 6, nearest_);
        }
        out_.append(block, static_cast<std::size_t>(p - block));
        out_ += ")'";
    }

    std::string& out_;
    const bool nearest_;
    std::string error_;
    bool first_ = true;
};

// ---- Reading ----

bool ParseDouble(std::string_view s, double& value) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

bool ParseInt(std::string_view s, std::int32_t& value) {
    std::string_view t = Trim(s);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return true;
    // Some writers put integers as reals ("1.0").
    double d = 0;
    if (!ParseDouble(s, d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return false;
    value = static_cast<std::int32_t>(d);
    return true;
}

// The items of a '(a,b,c)' list; false when it is not one.
bool SplitList(std::string_view s, std::vector<std::string_view>& items) {
    s = Trim(s);
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    items.clear();
    if (Trim(s).empty()) return true;
    for (;;) {
        const std::size_t comma = s.find(',');
        items.push_back(s.substr(0, comma));
        if (comma == npos) return true;
        s.remove_prefix(comma + 1);
    }
}

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<SfcArgument>& args) : args_(args) {}

    bool Ok() const { return error_.empty(); }
    bool Finish() {
        if (Ok() && next_ != args_.size())
            error_ = "引数が " + std::to_string(args_.size()) + " 個あります (" +
                     std::to_string(next_) + " 個のはずです)";
        return Ok();
    }
    const std::string& Error() const { return error_; }

    void Int(const char* name, std::int32_t& value) {
        const SfcArgument* a = Take(name);
        if (a && !ParseInt(a->text, value)) Fail(name, "が整数ではありません");
    }
    void Length(const char* name, double& value) { Real(name, value); }
    void Angle(const char* name, double& value) { Real(name, value); }
    void Text(const char* name, char* value) {
        const SfcArgument* a = Take(name);
        if (!a) return;
        std::string text;
        const std::string_view s = a->text;
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t n = text::PairedCharLength(s, i);
            if (a->backslash && n == 1 && s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
                text += '\\';
                i += 2;
                continue;
            }
            // Longer texts than the field holds are cut at a character boundary.
            if (text.size() + n > kTextSize - 1) break;
            text.append(s.substr(i, n));
            i += n;
        }
        std::memset(value, 0, kTextSize);
        std::memcpy(value, text.data(), text.size());
    }
    void Lengths(const char* name, DoubleArray& values) {
        List(name, values, ParseDouble, "に数値でない値があります");
    }
    void Ids(const char* name, IdArray& values) {
        List(name, values, ParseInt, "に整数でない値があります");
    }
    void FixedLengths(const char* name, double* values, int max, std::int32_t count) {
        DoubleArray list;
        Lengths(name, list);
        if (!Ok()) return;
        if (count < 0 || count > max) return Fail(name, "の個数が範囲外です");
        if (list.size() != static_cast<std::size_t>(count))
            return Fail(name, "の個数が値の数と一致しません");
        std::copy(list.begin(), list.end(), values);
    }
    void Count(const char* name, std::int32_t count, std::size_t size) {
        if (Ok() && (count < 0 || static_cast<std::size_t>(count) != size))
            Fail(name, "の個数が値の数と一致しません");
    }
    void Range(const char* name, std::int32_t value, int lo, int hi) {
        if (Ok() && (value < lo || value > hi)) Fail(name, "が範囲外です");
    }
    void Pattern(int, std::int32_t& colour, std::int32_t& type, std::int32_t& width, double& x,
                 double& y, double& spacing, double& angle) {
        const SfcArgument* a = Take("hatch_pattern");
        if (!a) return;
        if (!SplitList(a->text, items_) || items_.size() != 7 || !ParseInt(items_[0], colour) ||
            !ParseInt(items_[1], type) || !ParseInt(items_[2], width) ||
            !ParseDouble(items_[3], x) || !ParseDouble(items_[4], y) ||
            !ParseDouble(items_[5], spacing) || !ParseDouble(items_[6], angle))
            Fail("hatch_pattern", "の形式が (色,線種,線幅,x,y,間隔,角度) ではありません");
    }

private:
    const SfcArgument* Take(const char* name) {
        if (!Ok()) return nullptr;
        if (next_ >= args_.size()) {
            Fail(name, "がありません");
            return nullptr;
        }
        return &args_[next_++];
    }
    template <class T, class Parse>
    void List(const char* name, std::vector<T>& values, Parse parse, const char* bad) {
        const SfcArgument* a = Take(name);
        if (!a) return;
        if (!SplitList(a->text, items_)) return Fail(name, "がリストではありません");
        values.resize(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!parse(items_[i], values[i])) return Fail(name, bad);
        }
    }
    void Real(const char* name, double& value) {
        const SfcArgument* a = Take(name);
        if (a && !ParseDouble(a->text, value)) Fail(name, "が数値ではありません");
    }
    void Fail(const char* name, const char* what) {
        if (error_.empty()) error_ = std::string(name) + " " + what;
    }

    const std::vector<SfcArgument>& args_;
    std::size_t next_ = 0;
    std::string error_;
    std::vector<std::string_view> items_;
};

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
    AppendFixedIn(out, value, decimals, std::fegetround() == FE_TONEAREST);
}

void AppendLength(std::string& out, double value) { AppendFixed(out, value, 6); }

void AppendAngle(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    int integerDigits = 1;
    if (magnitude >= 1) integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    AppendFixed(out, value, integerDigits >= 15 ? 0 : 15 - integerDigits);
}

std::string FormatLength(double value) {
    std::string out;
    AppendLength(out, value);
    return out;
}

std::string FormatAngle(double value) {
    std::string out;
    AppendAngle(out, value);
    return out;
}

bool WriteSfcArguments(Item item, const void* data, std::string& out, std::string& error) {
    // Written in place; a struct that cannot be written leaves `out` as it was.
    const std::size_t size = out.size();
    ArgumentWriter writer(out);
    fields::VisitItem(writer, item, const_cast<void*>(data));
    if (!writer.Ok()) {
        out.resize(size);
        error = writer.Error();
        return false;
    }
    return true;
}

std::size_t ScanSfcArguments(std::string_view in, std::size_t pos, std::vector<SfcArgument>* args,
                             std::string& error) {
    const std::size_t size = in.size();
    auto skipSpace = [&] {
        while (pos < size && IsSpace(in[pos])) ++pos;
    };
    skipSpace();
    if (pos < size && in[pos] == ')') return pos + 1;
    for (;;) {
        skipSpace();
        if (pos >= size) {
            error = "引数が閉じていません";
            return npos;
        }
        SfcArgument argument;
        if (in[pos] == '\\' && pos + 1 < size && in[pos + 1] == '\'') {
            // \'text\': a doubled backslash stands for one; trail bytes are skipped whole.
            const std::size_t start = pos + 2;
            std::size_t k = start;
            for (;;) {
                if (k >= size) {
                    error = "文字列が閉じていません";
                    return npos;
                }
                const std::size_t n = text::PairedCharLength(in, k);
                if (n == 1 && in[k] == '\\') {
                    if (k + 1 < size && in[k + 1] == '\'') break;
                    if (k + 1 < size && in[k + 1] == '\\') {
                        k += 2;
                        continue;
                    }
                }
                k += n;
            }
            argument = {in.substr(start, k - start), true};
            pos = k + 2;
        } else if (in[pos] == '\'') {
            // 'value': closed by the quote that a "," or ")" follows.
            const std::size_t start = pos + 1;
            std::size_t k = start;
            for (;;) {
                if (k >= size) {
                    error = "文字列が閉じていません";
                    return npos;
                }
                const std::size_t n = text::PairedCharLength(in, k);
                if (n == 1 && in[k] == '\'') {
                    std::size_t after = k + 1;
                    while (after < size && IsSpace(in[after])) ++after;
                    if (after >= size || in[after] == ',' || in[after] == ')') break;
                }
                k += n;
            }
            argument = {in.substr(start, k - start), false};
            pos = k + 1;
        } else {
            error = "引数が引用符で囲まれていません";
            return npos;
        }
        if (args) args->push_back(argument);
        skipSpace();
        if (pos >= size) {
            error = "引数が閉じていません";
            return npos;
        }
        if (in[pos] == ')') return pos + 1;
        if (in[pos] != ',') {
            error = "\",\" か \")\" がありません";
            return npos;
        }
        ++pos;
    }
}

bool ReadSfcArguments(Item item, const std::vector<SfcArgument>& args, void* data,
                      std::string& error) {
    ArgumentReader reader(args);
    fields::VisitItem(reader, item, data);
    if (!reader.Finish()) {
        error = reader.Error();
        return false;
    }
    return true;
}

}  // namespace platform::sxf
