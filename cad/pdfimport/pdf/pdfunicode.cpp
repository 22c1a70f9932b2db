/*
 * Converts text between Unicode, held as two big-endian bytes per character, and the code pages
 * 932, 936, 949, 950 and 1252; EUC-JP (-932) goes by way of Shift-JIS. A table file is read into a
 * list of code pairs, and sorted index lists over it serve binary searches in both directions.
 * User-defined characters missing from the table are mapped by arithmetic to the private use area
 * from U+E000. A registry keeps one table per charset and loads it when first asked for, under a
 * library-wide lock. Lookups need a loaded table.
 */
#include "cad/pdfimport/pdf/pdfunicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/tablelines.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// The caller passes its own line, since __LINE__ in here would name this helper, and gets the code
// back to return it in the same statement.
int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// A null text is recorded as an empty one; SetFile relies on this when its path is null.
int RecordDetail(int code, const char* tag, const char* text, int line) {
    comerr_set(code, nullptr, line);
    comerr_addstr(tag, text != nullptr ? text : "");
    return code;
}

// A lookup in a table not loaded: the hook, and -200 recorded.
bool Ready(int loaded) {
    if (loaded) return true;
    com_debughook();
    comerr_set(-200, nullptr, __LINE__);
    return false;
}

// Plain char may be signed: a lead byte such as 0x81 would then be negative and fail the range
// tests below.
unsigned char Byte(const char* p, int i = 0) { return static_cast<unsigned char>(p[i]); }

// The user-defined ranges of the locale's code pages: built in, the same for every
// process, and there before any locale file is read.
const Ccomeudc& Eudc() {
    static Ccomeudc ranges;
    // The comma expression fills the ranges during the one-time initialization of a local static,
    // which the language makes thread-safe.
    static const bool filled = (ranges.FillBuiltIn(), true);
    (void)filled;
    return ranges;
}

const Clongtbl& EudcRanges(int codePage) { return Eudc().GetRanges(codePage); }

bool FileExists(const std::string& path) {
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// strtol's base-16 value, read by hand for the plain digits every table line has: up to
// seven digits (no overflow) not followed by another digit or an "x" of a "0x" prefix.
// Anything else (blanks, signs, prefixes, long runs) goes to strtol itself.
int ParseHex(const char* text) {
    const char* p = text;
    const int value = static_cast<int>(TableDigits(text, 16, 7, &p));
    // For "0x8140" the digits end after the 0 at the "x"; without this test the result would be 0,
    // while strtol reads 0x8140.
    if (p != text && TableDigit(*p, 16) < 0 && *p != 'x' && *p != 'X') return value;
    return static_cast<int>(std::strtol(text, nullptr, 16));
}

// The header's keys up to "header": the counts and the locale; -21 recorded otherwise.
int ReadHeader(Ctablelines* lines, const std::string& path, int* n, int* add, int* locale) {
    for (;;) {
        if (!lines->Next(true)) return RecordDetail(-21, "Filename", path.c_str(), __LINE__);
        const char* key = lines->Key();
        // Stops on the "header" line itself, so the caller's next line is the first table entry.
        // Keys not present leave the caller's values as they were.
        if (std::strcmp(key, "header") == 0) return 0;
        if (std::strcmp(key, "N") == 0) *n = std::atoi(lines->Value());
        else if (std::strcmp(key, "add") == 0) *add = std::atoi(lines->Value());
        else if (std::strcmp(key, "locale") == 0) *locale = std::atoi(lines->Value());
        else {
            RecordDetail(-21, "Filename", path.c_str(), __LINE__);
            comerr_addstr("Key", key);
            com_debughook();
            return -21;
        }
    }
}

// Null also when the log is switched off, so callers need one test and skip the formatting.
Cwlog* TraceLog() {
    Cwlog* log = GetTraceLog();
    return log != nullptr && log->IsEnabled() ? log : nullptr;
}

}  // namespace

Ccommemlock* GetLibraryLock() {
    static Ccommemlock lock;
    return &lock;
}

std::string NativeTablePath(const char* path) {
    std::string out = path != nullptr ? path : "";
    // Table paths are joined with backslashes; forward slashes work on Windows as well as
    // elsewhere.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// ---- Helpers ----

int NormalizeCodePage(int codePage) {
    switch (codePage) {
        case 932: case 936: case 949: case 950: case 1252: case -932: return codePage;
        default: com_debughook(); return 1252;
    }
}

// -932 has no case and would end up as charset 0, so it must be turned into 932 first, as
// GetLocaleTable does.
int CodePageToCharset(int codePage) {
    switch (codePage) {
        case 932: return 128;
        case 936: return 134;
        case 949: return 129;
        case 950: return 136;
        case 1252: return 0;
        default: com_debughook(); return 0;
    }
}

// Copies the first character of the text to out, which needs room for two bytes and a NUL, and
// returns the place after it. Empty or null text gives null and length 0; only then may out be
// null.
const char* SplitCharByCodePage(int codePage, const char* text, char* out, int* length) {
    if (text == nullptr || *text == '\0') {
        if (out != nullptr) out[0] = '\0';
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    const unsigned char b = Byte(text);
    int n = 1;
    switch (codePage) {
        case 932:
            // In Shift-JIS the bytes 0xA1 to 0xDF are single-byte katakana: 0xB1 stands alone,
            // while 0x83 0x41 is one character.
            if (!(b >= 0xA1 && b <= 0xDF) && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) n = 2;
            break;
        case 936: case 949: case 950:
            if (b >= 0x80) n = 2;
            break;
        case -932:
            com_debughook();
            // In EUC-JP 0x8E introduces a half-width katakana, so it takes a second byte like the
            // ordinary lead bytes.
            if (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) n = 2;
            break;
        case 1252: break;
        default: com_debughook(); break;
    }
    // Otherwise the returned pointer would lie behind the terminator and the caller's loop would
    // read past the text.
    if (n == 2 && text[1] == '\0') n = 1;  // a lead byte at the end stands alone
    std::memcpy(out, text, static_cast<std::size_t>(n));
    out[n] = '\0';
    if (length != nullptr) *length = n;
    return text + n;
}

// Packs one split character with the lead byte high: the bytes 81 40 give 0x8140, a single "A"
// gives 0x41. Bytes after the second are ignored, so longer text must be split first.
int ReadLocalChar(const char* character) {
    if (character == nullptr || character[0] == '\0') {
        com_debughook();
        return 0;
    }
    if (character[1] != '\0') return Byte(character) * 256 + Byte(character, 1);
    return Byte(character);
}

// The reverse of ReadLocalChar; out needs up to three bytes. Code 0 gives an empty string.
void WriteLocalChar(int code, char* out) {
    if (code < 256) {
        out[0] = static_cast<char>(code);
        out[1] = '\0';
    } else {
        out[0] = static_cast<char>((code >> 8) & 0xFF);
        out[1] = static_cast<char>(code & 0xFF);
        out[2] = '\0';
    }
}

int GetUInt16BE(const unsigned char* p) { return p[0] << 8 | p[1]; }

void PutUInt16BE(int value, unsigned char* p) {
    p[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(value & 0xFF);
}

// The text must end with two zero bytes. Both bytes of a unit are tested because one zero is
// common: "A" is 00 41.
int UnicodeLength(const unsigned char* text) {
    if (text == nullptr) {
        com_debughook();
        return 0;
    }
    int n = 0;
    while (text[2 * n] != 0 || text[2 * n + 1] != 0) ++n;
    return n;
}

// Numbers the codes of all ranges in one run and adds that number to U+E000. If the ranges were
// F040-F0FC and F140-F1FC, the first would hold 189 (0xBD) codes, and F141 would become E000 + BD
// + 1 = E0BE.
int EudcToPrivateUse(int codePage, const char* character, unsigned char* out) {
    const Clongtbl& ranges = EudcRanges(codePage);
    // The list holds pairs of first and last code; no pair, or a first pair ending in 0, means
    // that the code page has no ranges.
    if (ranges.GetCount() < 2 || ranges.GetValue(1, nullptr) == 0) {
        comerr_set(-30, nullptr, __LINE__);
        comerr_addstr("", "EUDC Table ?");
        return -30;
    }
    const int code = ReadLocalChar(character);
    int index = 0;
    for (int i = 0; i + 1 < ranges.GetCount(); i += 2) {
        const int first = static_cast<int>(ranges.GetValue(i, nullptr));
        const int last = static_cast<int>(ranges.GetValue(i + 1, nullptr));
        if (code >= first && code <= last) {
            PutUInt16BE(0xE000 + index + code - first, out);
            return 0;
        }
        index += last - first + 1;
    }
    out[0] = 0;
    out[1] = ' ';
    comerr_set(-9999, nullptr, __LINE__);
    return -9999;
}

int EudcCharToUnicode(const char* character, unsigned char* out, int codePage) {
    if (codePage == 0) codePage = com_getlocale()->GetCodePage();
    int result;
    switch (codePage) {
        case 932: case 936: case 949: case 950:
            result = EudcToPrivateUse(codePage, character, out);
            break;
        case -932: {
            char sjis[4] = {};
            // The ranges are given in Shift-JIS codes, so the character is converted before it is
            // compared with them.
            EucCharToSjis(sjis, character);
            result = EudcToPrivateUse(932, sjis, out);
            break;
        }
        case 1252:
            // The Western code page has no user-defined characters.
            com_debughook();
            comerr_set(-9999, nullptr, __LINE__);
            result = -9999;
            break;
        default:
            comerr_set(-9999, nullptr, __LINE__);
            comerr_addstr("", "Unknown EUDC Code");
            com_debughook();
            result = -9999;
            break;
    }
    const int code = character != nullptr && character[0] != '\0' ? ReadLocalChar(character) : 0;
    if (result < 0) {
        // Replaces whatever was written before. U+E000 is also the proper result for the first
        // user-defined character, so only the return value tells failure from success.
        out[0] = 0xE0;
        out[1] = 0x00;
        if (Cwlog* log = TraceLog()) log->Print("target::%02x%02x error\n", (code >> 8) & 0xFF, code & 0xFF);
    } else {
        if (Cwlog* log = TraceLog())
            log->Print("target:%02x%02x -> unicode::%02x%02x\n", (code >> 8) & 0xFF, code & 0xFF, out[0], out[1]);
    }
    return result;
}

// ---- Cwunicode ----

int Cwunicode::Allocate(int n, int add) {
    // Cached answers come from the old entries and must not outlive them.
    m_localanswers.Forget();
    m_entries.clear();
    m_byunicode.clear();
    m_bylocal.clear();
    // The counts come from the table file; the limit bounds the memory and keeps n + add within an
    // int. The lists are already cleared, so a refused size leaves them empty.
    if (n < 0 || add < 0 || n > (1 << 20) || add > (1 << 20)) return Record(-201, __LINE__);
    m_entries.assign(static_cast<std::size_t>(n + add), Entry{0, 0});
    m_n = n;
    m_add = add;
    m_entrycount = n + add;
    return 0;
}

// Bit 1 of kinds asks for the index by Unicode, bit 2 for the one by local code. After Allocate an
// index not asked for is empty, and searches in it find nothing.
int Cwunicode::BuildIndexes(int kinds) {
    // Of several entries with one key the first in the file is found: the order is by key,
    // then by place in the file. A side already in order (as tables often are) is kept.
    const auto build = [this](std::vector<int>& index, int Entry::* side) {
        const std::size_t n = m_entries.size();
        index.resize(n);
        for (std::size_t i = 0; i < n; ++i) index[i] = static_cast<int>(i);
        bool ordered = true;
        for (std::size_t i = 1; i < n && ordered; ++i) ordered = m_entries[i - 1].*side <= m_entries[i].*side;
        if (ordered) return;
        // A radix sort by bytes from the lowest, each pass stable; a byte that all keys
        // share is passed over. The top bit flipped keeps the signed order.
        std::vector<std::uint32_t> keys(n);
        // Gathers the bits in which some key differs from the first. When all codes fit in 16
        // bits, the two upper passes are left out.
        std::uint32_t differ = 0;
        for (std::size_t i = 0; i < n; ++i) {
            keys[i] = static_cast<std::uint32_t>(m_entries[i].*side) ^ 0x80000000u;
            differ |= keys[i] ^ keys[0];
        }
        std::vector<int> sorted(n);
        for (int shift = 0; shift < 32; shift += 8) {
            if (((differ >> shift) & 0xFF) == 0) continue;
            // Counts are stored one place up, so after the summing start[d] is the number of keys
            // with a smaller byte, which is the first free place for d. For the bytes 2, 0, 2 the
            // 0 goes to place 0 and the 2s to places 1 and 2.
            std::array<std::size_t, 257> start{};
            for (const std::uint32_t key : keys) ++start[((key >> shift) & 0xFF) + 1];
            for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
            // Walking the index in its present order keeps equal bytes in sequence; the later
            // passes and the first-in-file rule depend on it.
            for (const int i : index) sorted[start[(keys[i] >> shift) & 0xFF]++] = i;
            index.swap(sorted);
        }
    };
    m_localanswers.Forget();
    if (kinds & 1) build(m_byunicode, &Entry::unicode);
    if (kinds & 2) build(m_bylocal, &Entry::local);
    return 0;
}

// The index must be built for the same side. Among equal keys lower_bound stops at the first,
// which is the earliest in the file.
const Cwunicode::Entry* Cwunicode::Find(const std::vector<int>& index, int key, int Entry::* side) const {
    const auto at = std::lower_bound(index.begin(), index.end(), key,
                                     [&](int i, int k) { return m_entries[i].*side < k; });
    if (at == index.end() || m_entries[*at].*side != key) return nullptr;
    return &m_entries[*at];
}

// Expects the "V" line first, then the header keys, then one line per entry. Lines beyond the
// announced number of entries are not read.
int Cwunicode::Load(const char* path, int kinds) {
    if (path == nullptr || *path == '\0') return RecordDetail(-200, "TableFilename", "", __LINE__);
    const std::string native = NativeTablePath(path);
    if (!FileExists(native)) return RecordDetail(-20, "Filename", path, __LINE__);
    m_path = path;
    // Set again only after the indexes are built, so a load that fails on the way leaves a table
    // that refuses lookups.
    m_loaded = 0;
    Ctablelines lines;
    if (const int r = lines.Read(native.c_str()); r < 0) return r;
    if (!lines.Next(true)) return RecordDetail(-21, "Filename", path, __LINE__);
    if (std::strcmp(lines.Key(), "V") != 0) {
        RecordDetail(-21, "Filename", path, __LINE__);
        comerr_addstr("Key", lines.Key());
        return -21;
    }
    // Another version only calls the hook; reading goes on.
    if (std::atoi(lines.Value()) != 2) com_debughook();
    m_n = m_add = 0;
    int locale = 0;
    if (const int r = ReadHeader(&lines, m_path, &m_n, &m_add, &locale); r < 0) return r;
    if (const int r = Allocate(m_n, m_add); r < 0) return r;
    m_codepage = locale != 0 ? NormalizeCodePage(locale) : 1252;
    for (Entry& entry : m_entries) {
        if (!lines.Next(false)) return RecordDetail(-21, "Filename", path, __LINE__);
        if (lines.Value()[0] == '\0') {
            RecordDetail(-21, "Filename", path, __LINE__);
            com_debughook();
            return -21;
        }
        // The key of a line is the local code and its value the Unicode one: key 8140 with value
        // 3000 maps 0x8140 to U+3000.
        entry.unicode = ParseHex(lines.Value());
        entry.local = ParseHex(lines.Key());
    }
    if (const int r = BuildIndexes(kinds); r < 0) return r;
    m_loaded = 1;
    return 0;
}

// The answer given to the cache covers a miss too, with found false; *local is then left
// untouched.
bool Cwunicode::LocalOf(int unicode, int* local) {
    const Clocalanswer answer = m_localanswers.Get(unicode, [&] {
        const Entry* entry = Find(m_byunicode, unicode, &Entry::unicode);
        return Clocalanswer{entry != nullptr, entry != nullptr ? entry->local : 0};
    });
    if (answer.found) *local = answer.local;
    return answer.found;
}

// Returns 1 for a hit, 0 with a blank in out for an unknown character, and -200 with out untouched
// when not loaded. The bytes written are codes of this table's code page.
int Cwunicode::UnicodeCharToSjis(const unsigned char* ucs, char* out, int privateUse) {
    if (!Ready(m_loaded)) return -200;
    const int key = GetUInt16BE(ucs);
    if (int local = 0; LocalOf(key, &local)) {
        WriteLocalChar(local, out);
        return 1;
    }
    // Asked only after the table, so an entry for a private use character takes precedence over
    // the range arithmetic.
    if (privateUse && PrivateUseToEudc(key, out) == 1) return 1;
    out[0] = ' ';
    out[1] = '\0';
    return 0;
}

int Cwunicode::UnicodeCharToEuc(const unsigned char* ucs, char* out, int privateUse) {
    const int r = UnicodeCharToSjis(ucs, out, privateUse);
    // A blank is the same byte in EUC-JP, so the substitute for an unknown character needs no
    // conversion.
    if (r != 1) return r;
    char euc[3] = {};
    const int kind = SjisCharToEuc(euc, out);
    // For kind 1 the bytes already in out are kept.
    if (kind != 1) {
        out[0] = euc[0];
        out[1] = euc[1];
        out[2] = '\0';
    }
    return r;
}

int Cwunicode::UnicodeCharToLocal(const unsigned char* ucs, char* out, int privateUse) {
    if (com_getlocale()->GetCodePage() == -932) return UnicodeCharToEuc(ucs, out, privateUse);
    return UnicodeCharToSjis(ucs, out, privateUse);
}

// Unknown characters become blanks, or end the call with -23 when strict; out then holds the text
// before that character. Private use characters count as unknown unless the table lists them.
// Empty text gives 1.
int Cwunicode::UnicodeToLocalString(const unsigned char* text, std::string* out, int strict) {
    out->clear();
    const int units = UnicodeLength(text);
    for (int i = 0; i < units; ++i) {
        char one[4] = {};
        const int r = UnicodeCharToLocal(text + 2 * i, one, 0);
        if (r < 0) return r;
        if (r == 0 && strict) return -23;
        out->append(one);
    }
    return 1;
}

int Cwunicode::LocalLookup(const char* character, unsigned char* out) const {
    const Entry* entry = Find(m_bylocal, ReadLocalChar(character), &Entry::local);
    if (entry == nullptr) return 0;
    PutUInt16BE(entry->unicode, out);
    return 1;
}

// A table not loaded gives 0 just as an unknown character does; the difference is only in the
// error record. The table is searched first, then the user-defined ranges for two-byte characters.
int Cwunicode::LocalCharToUnicode(const char* character, unsigned char* out) {
    if (!Ready(m_loaded)) return 0;
    const int codePage = com_getlocale()->GetCodePage();
    char sjis[4] = {};
    if (codePage == -932) {
        EucCharToSjis(sjis, character);
        character = sjis;
    }
    if (LocalLookup(character, out)) return 1;
    // The character is Shift-JIS by now, so the ranges of 932 apply.
    const int eudcPage = codePage == -932 ? 932 : codePage;
    if (character[0] != '\0' && character[1] != '\0' &&
        Eudc().Contains(eudcPage, ReadLocalChar(character)))
        return EudcCharToUnicode(character, out, eudcPage) >= 0 ? 1 : 0;
    return 0;
}

// Takes the character as Shift-JIS whatever the locale is.
int Cwunicode::SjisCharToUnicode(const char* character, unsigned char* out) {
    if (!Ready(m_loaded)) return 0;
    // A miss writes nothing to out, which is why the log line prints 0 then instead of reading it.
    const int found = LocalLookup(character, out);
    const int code = ReadLocalChar(character);
    if (Cwlog* log = TraceLog())
        log->Print("sjchartounicode[%02x%02x][%04x]\n", (code >> 8) & 0xFF, code & 0xFF, found ? GetUInt16BE(out) : 0);
    if (found) return 1;
    if (code > 0xFF && Eudc().Contains(932, code)) return EudcCharToUnicode(character, out, 932) >= 0 ? 1 : 0;
    com_debughook();
    return 0;
}

// Searches the table only; user-defined ranges are not tried here.
int Cwunicode::EucCharToUnicode(const char* character, unsigned char* out) {
    if (!Ready(m_loaded)) return 0;
    char sjis[4] = {};
    EucCharToSjis(sjis, character);
    return LocalLookup(sjis, out);
}

// Returns the number of characters read, not written. Characters that cannot be converted are left
// out: of three with an unknown middle one, two units and the terminator are written and 3 is
// returned. Two bytes of out per byte of text, plus two, are always enough.
template <typename Convert>
int Cwunicode::ToUnicodeString(const char* text, unsigned char* out, int splitCodePage, Convert convert) {
    int read = 0, written = 0;
    char one[4];
    int length = 0;
    for (const char* p = text; p != nullptr && *p != '\0';) {
        p = SplitCharByCodePage(splitCodePage, p, one, &length);
        ++read;
        // After a miss the place is not advanced, so the next character overwrites it.
        if (convert(one, out + 2 * written) == 1) ++written;
    }
    out[2 * written] = 0;
    out[2 * written + 1] = 0;
    return read;
}

int Cwunicode::LocalToUnicodeString(const char* text, unsigned char* out) {
    // Local text of an EUC-JP locale is split as EUC-JP: its lead bytes are no Shift-JIS ones.
    const int split = com_getlocale()->GetCodePage() == -932 ? -932 : m_codepage;
    return ToUnicodeString(text, out, split, [this](const char* c, unsigned char* o) { return LocalCharToUnicode(c, o); });
}

int Cwunicode::LocalToUnicodeHostOrder(const char* text, unsigned char* out) {
    const int read = LocalToUnicodeString(text, out);
    if constexpr (std::endian::native == std::endian::little) {
        // Runs to the terminator and not to the count read, which can be larger than the number of
        // units written.
        for (int i = 0; out[2 * i] != 0 || out[2 * i + 1] != 0; ++i) std::swap(out[2 * i], out[2 * i + 1]);
    }
    return read;
}

int Cwunicode::SjisToUnicodeString(const char* text, unsigned char* out) {
    return ToUnicodeString(text, out, 932, [this](const char* c, unsigned char* o) { return SjisCharToUnicode(c, o); });
}

int Cwunicode::EucToUnicodeString(const char* text, unsigned char* out) {
    return ToUnicodeString(text, out, -932, [this](const char* c, unsigned char* o) { return EucCharToUnicode(c, o); });
}

const char* Cwunicode::SplitChar(const char* text, char* out, int* length) const {
    return SplitCharByCodePage(m_codepage, text, out, length);
}

// The reverse of EudcToPrivateUse, with 0 for every failure so that the caller writes its blank.
// With the ranges F040-F0FC and F140-F1FC, E0BE gives d = 190; the first range takes off 189, and
// 1 is left, which is F141.
int Cwunicode::PrivateUseToEudc(int code, char* out) const {
    out[0] = '\0';
    const Clongtbl& ranges = EudcRanges(m_codepage);
    if (ranges.GetCount() < 2 || ranges.GetValue(1, nullptr) == 0) {
        comerr_set(-30, nullptr, __LINE__);
        comerr_addstr("", "EUDC Table ?");
        com_debughook();
        return 0;
    }
    if (code <= 0xDFFF) return 0;
    int d = code - 0xE000;
    for (int i = 0; i + 1 < ranges.GetCount(); i += 2) {
        const int first = static_cast<int>(ranges.GetValue(i, nullptr));
        const int last = static_cast<int>(ranges.GetValue(i + 1, nullptr));
        if (d <= last - first) {
            WriteLocalChar(first + d, out);
            return 1;
        }
        d -= last - first + 1;
    }
    return 0;
}

// ---- Cwunicodeinf ----

int Cwunicodeinf::SetFile(int charset, const char* path) {
    if (path == nullptr || !FileExists(NativeTablePath(path))) return RecordDetail(-20, "Filename", path, __LINE__);
    m_charset = charset;
    m_file = path;
    return 0;
}

int Cwunicodeinf::EnsureLoaded() {
    // Documents of several threads share the registry: one loads, the others wait.
    Ccomlocalmemlock guard(GetLibraryLock());
    // Tested under the lock, so a thread that waited for another's load does not load again. After
    // a failed load the next call tries once more.
    if (IsLoaded()) return 0;
    if (m_file.empty()) {
        RecordDetail(-200, "Filename", "", __LINE__);
        com_debughook();
        return -200;
    }
    return Load(m_file.c_str(), 3);
}

// ---- Cwuniworld ----

int Cwuniworld::LoadList(const char* folder, const char* listName) {
    const std::string base = folder != nullptr ? folder : "";
    const std::string listPath = NativeTablePath((base + "\\" + (listName != nullptr ? listName : "")).c_str());
    if (!FileExists(listPath)) return RecordDetail(-20, "Filename", listPath.c_str(), __LINE__);
    Ccomkeyvalfile reader(1);
    if (const int r = reader.Open(listPath.c_str(), "rb"); r < 0) return r;
    int first = 0;
    for (;;) {
        int eof = 0;
        if (const int r = reader.ReadNext(&eof, nullptr); r < 0) return first < 0 ? first : r;
        if (eof) break;
        const int r = Register(std::atoi(reader.GetKey()), (base + "\\" + reader.GetValue()).c_str());
        if (r < 0 && first == 0) first = r;
    }
    return first;
}

// The first table registered for a charset stays; a second one is ignored and still returns 0.
int Cwuniworld::Register(int charset, const char* path) {
    if (Find(charset) != nullptr) {
        com_debughook();
        return 0;
    }
    if (m_count >= m_capacity) {
        RecordDetail(-200, "", "Unicode table overflow", __LINE__);
        com_debughook();
        return -200;
    }
    // The count grows only after success, so the place of a refused file is used by the next one.
    if (const int r = m_tables[m_count].SetFile(charset, path); r < 0) return r;
    ++m_count;
    return 0;
}

Cwunicodeinf* Cwuniworld::Find(int charset) {
    for (int i = 0; i < m_count; ++i)
        if (m_tables[i].GetCharset() == charset) return &m_tables[i];
    return nullptr;
}

Cwunicode* Cwuniworld::GetTable(int charset, int* error) {
    int dummy = 0;
    // Lets callers pass null for the error while the code below can store it without a test.
    if (error == nullptr) error = &dummy;
    *error = 0;
    Cwunicodeinf* table = Find(charset);
    if (table == nullptr) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("", "Not support charset");
        comerr_addint("", charset);
        *error = -9999;
        return nullptr;
    }
    if (const int r = table->EnsureLoaded(); r < 0) {
        *error = r;
        return nullptr;
    }
    return table;
}

// An unknown code page is taken as charset 0, so it leads to that charset's table, if there is
// one, and not to an error of its own.
Cwunicode* Cwuniworld::GetTableForCodePage(int codePage, int* error) {
    return GetTable(CodePageToCharset(codePage), error);
}

Cwunicode* Cwuniworld::GetLocaleTable(int* codePage) {
    int page = com_getlocale()->GetCodePage();
    // Reports the locale's own page, before -932 is replaced, so the caller can still see that its
    // text is EUC-JP.
    if (codePage != nullptr) *codePage = page;
    if (page == -932) page = 932;  // EUC-JP goes through the Shift-JIS table
    // The code is not passed on; a caller sees a failure only as null, with the details in the
    // error record.
    int error = 0;
    return GetTableForCodePage(page, &error);
}

// The index follows the order of registration and is not a charset. The table is loaded here as in
// GetTable.
Cwunicode* Cwuniworld::GetTableAt(int index, int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    if (index < 0 || index >= m_count) {
        *error = Record(-200, __LINE__);
        return nullptr;
    }
    if (const int r = m_tables[index].EnsureLoaded(); r < 0) {
        *error = r;
        return nullptr;
    }
    return &m_tables[index];
}
