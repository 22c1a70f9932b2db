// The TrueType reader's share of the font object (pdf/wttfont.h): values, file kind and
// faces, the table directory and header values, character-map formats 0 and 4, the
// glyph information table, the list of glyphs with outline data and the glyph
// substitution hook.
//
// The font is outside input. Counts and offsets are bounded by the table that holds
// them: a format-4 word count or a location table that would reach past its table is
// refused as invalid data rather than read.
#include <algorithm>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/fonts/gsub.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

// Packs four characters into the number that the same four bytes give when read big-endian: "head"
// becomes 0x68656164. The array type refuses other lengths when compiling, so shorter tags carry
// their space, as in "cvt ".
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 | static_cast<unsigned char>(text[3]);
}

int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

int NoFile(int line) {
    comerr_set(-13, nullptr, line);
    comerr_addstr("Parameter", "m_file");
    return -13;
}

int NoUnicode(int line) {
    comerr_set(-13, nullptr, line);
    comerr_addstr("Parameter", "m_unicode is NULL");
    return -13;
}

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Tables a rebuilt font takes (the name table only when asked for).
bool Kept(std::uint32_t tag, int keepName) {
    static const std::uint32_t kept[] = {Tag("OS/2"), Tag("cmap"), Tag("cvt "), Tag("fpgm"), Tag("glyf"), Tag("head"),
                                         Tag("hhea"), Tag("hmtx"), Tag("loca"), Tag("maxp"), Tag("prep")};
    return std::find(std::begin(kept), std::end(kept), tag) != std::end(kept) || (keepName == 1 && tag == Tag("name"));
}

// A local character of one or two bytes, terminated.
void LocalBytes(std::uint32_t code, char out[3]) {
    // Two-byte characters put the high byte first: 0x82A0 becomes 82 A0 00, and 0x41 becomes 41
    // 00. LocalCode is the way back.
    if (code < 256) {
        out[0] = static_cast<char>(code);
        out[1] = '\0';
    } else {
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code);
        out[2] = '\0';
    }
}

std::uint32_t LocalCode(const char* bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    return p[0] == 0 || p[1] == 0 ? p[0] : static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}

}  // namespace

// Types 0 and 2 are two bytes wide, 1 and 3 four, and type 4 is a 16.16 fixed-point number stored
// as a double. Integer bits are copied as they are, so signedness comes from the destination: FF
// 38 is -200 in an int16. The destination must have room for 2 or 4 bytes, or for a double.
int ttf_decodevalue(const unsigned char* bytes, void* destination, int type) {
    if (bytes == nullptr || destination == nullptr || type < 0 || type > 4) return Fail(-11, __LINE__);
    if (type == 0 || type == 2) {
        const std::uint16_t v = Word(bytes);
        std::memcpy(destination, &v, 2);
        return 0;
    }
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                            static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    if (type == 4) {
        const double fixed = static_cast<std::int32_t>(v) / 65536.0;
        std::memcpy(destination, &fixed, sizeof fixed);
    } else {
        std::memcpy(destination, &v, 4);
    }
    return 0;
}

// Leaves the file just behind the value, which lets ReadHead and ReadHhea fetch neighbouring
// fields without a new seek.
int ttf_readvalue(void* destination, int type, std::FILE* file) {
    if (file == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("Parameter", "fp");
        return -13;
    }
    if (destination == nullptr || type < 0 || type > 4) return Fail(-11, __LINE__);
    unsigned char bytes[4];
    const std::size_t n = type == 0 || type == 2 ? 2 : 4;
    if (std::fread(bytes, 1, n, file) != n) return Fail(-21, __LINE__);
    return ttf_decodevalue(bytes, destination, type);
}

int ttf_encodevalue(const std::uint32_t* value, unsigned char* buffer, int type) {
    if (value == nullptr || buffer == nullptr || (type != 0 && type != 1)) return Fail(-11, __LINE__);
    if (type == 0) {
        buffer[0] = static_cast<unsigned char>(*value >> 8);
        buffer[1] = static_cast<unsigned char>(*value);
    } else {
        for (int i = 0; i < 4; ++i) buffer[i] = static_cast<unsigned char>(*value >> (24 - 8 * i));
    }
    return 0;
}

// Segments are triples of end, start and delta, expected in ascending order of end. The first
// whose end reaches the code decides; if the code lies before its start, it falls in a gap and
// gets glyph 0.
std::uint16_t ttf_fmt4lookup(const Cfmt4array& table, std::uint32_t code) {
    const int segments = table.SegmentCount();
    for (int i = 0; i < segments; ++i) {
        const std::uint16_t end = table.segments[3 * i], start = table.segments[3 * i + 1];
        const std::uint16_t delta = table.segments[3 * i + 2];
        if (end < code) continue;
        if (code < start) return 0;
        const std::uint16_t rangeOffset = table.words[static_cast<std::size_t>(i)];
        // The sum wraps at 16 bits, which is how a negative delta works: code 0x41 with delta
        // 0xFFE3 gives 36.
        if (rangeOffset == 0) return static_cast<std::uint16_t>(code + delta);
        // The offset counts bytes from its own word, and the glyph numbers follow the offsets in
        // the same array. For segment 1 of 3, offset 4 and the third code of the segment this is 2
        // + 2 + 1 = 5, where words 0 to 2 are offsets.
        const std::size_t index = rangeOffset / 2u + (code - start) + static_cast<std::size_t>(i);
        if (index >= table.words.size()) return 0;
        const std::uint16_t glyph = table.words[index];
        // A 0 from the array means no glyph and must not have the delta added.
        return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
    }
    return 0;
}

Cwttfont::~Cwttfont() { Clear(); }

// The file stays the caller's and is closed neither here nor in Clear. The cached file kind
// remains, so going over to another file takes a Clear as well.
void Cwttfont::SetSource(std::FILE* file) {
    m_file = file;
    m_tablesRead = 0;
}

// Puts the reader back to where the file kind and the directory are read anew, and frees the
// objects it owns. The source and the conversion table are not reset here.
void Cwttfont::Clear() {
    FreeCharMap();
    m_tables.clear();
    m_glyphTable.clear();
    m_fileKind = 0;
    m_mapKind = -1;
    m_format4Mode = -1;
    m_subtableOffset = 0;
    m_tablesRead = 0;
    m_indexToLocFormat = 0;
    m_numGlyphs = 0;
    m_conversionState = 0;
    m_glyphInfoCodeKind = 0;
    m_left = m_right = m_bottom = m_top = 0;
    m_unitsPerEm = 0;
    m_ascender = m_descender = 0;
    m_numberOfHMetrics = 0;
    m_numOfLongVerMetrics = 0;
    delete m_gsub;
    m_gsub = nullptr;
    delete m_usedIndex;
    m_usedIndex = nullptr;
    m_gsubScript = m_gsubLangSys = m_gsubFeature = 0;
}

// Finds the size by going to the end, then returns to the old position, so a caller in the middle
// of reading is not disturbed. -1 stands for no file or a failed call.
long long Cwttfont::FileSize() const {
    if (m_file == nullptr) return -1;
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return size;
}

// The offset counts from the start of the table. The 64-bit sum keeps a large offset from wrapping
// round to a small one.
bool Cwttfont::InTable(const Ctblinf& table, std::uint32_t offset, std::uint32_t length) const {
    return static_cast<std::uint64_t>(offset) + length <= table.length;
}

int Cwttfont::ReadAt(std::uint32_t offset, void* value, int type) {
    const int error = Seek(offset);
    return error < 0 ? error : ttf_readvalue(value, type, m_file);
}

int Cwttfont::GetFileKind() {
    if (m_fileKind != 0) return m_fileKind;
    if (m_file == nullptr) return NoFile(__LINE__);
    std::uint32_t word = 0;
    const int error = ReadAt(0, &word, 1);
    if (error < 0) return error;
    // "true" is the other version tag of a TrueType font: PDF writers embed such subsets.
    if (word == 0x00010000 || word == Tag("true")) return m_fileKind = 1;
    if (word == Tag("ttcf")) return m_fileKind = 2;
    return Fail(-23, __LINE__);
}

int Cwttfont::GetFaceCount() {
    const int kind = GetFileKind();
    if (kind < 0) return kind;
    // A single font answers 0, since it has no list of faces; a caller that loops over faces must
    // allow for that.
    if (kind == 1) return 0;
    std::uint32_t count = 0;
    const int error = ReadAt(8, &count, 1);
    if (error < 0) return error;
    // The list of 4-byte offsets follows a 12-byte header. In 32 bits a count of 0x40000000 times
    // 4 would wrap to 0 and pass.
    if (12 + 4ull * count > static_cast<unsigned long long>(FileSize())) return Fail(-23, __LINE__);
    return static_cast<int>(count);
}

int Cwttfont::GetFaceOffset(int face, std::uint32_t* offset) {
    if (offset == nullptr) return Fail(-11, __LINE__);
    const int count = GetFaceCount();
    if (count < 0) return count;
    if (m_fileKind == 1) {
        *offset = 0;
        return 0;
    }
    if (face < 1 || face > count) return Fail(-11, __LINE__);
    return ReadAt(8 + 4 * static_cast<std::uint32_t>(face), offset, 1);
}

// Replaces the directory with that of one face, then reads the header values. The tables head,
// maxp and hhea must be there with their fixed fields, while vhea may be missing. The table count
// stands at offset + 4, the 16-byte records start at offset + 12.
int Cwttfont::ReadTableDir(std::uint32_t offset, int keepName) {
    m_tables.clear();
    if (m_file == nullptr) return NoFile(__LINE__);
    const long long size = FileSize();
    std::uint16_t count = 0;
    int error = ReadAt(offset + 4, &count, 0);
    if (error < 0) return error;
    if (offset + 12ll + 16ll * count > size) return Fail(-23, __LINE__);
    if ((error = Seek(offset + 12)) < 0) return error;
    std::vector<std::uint8_t> records(16u * count);
    if (std::fread(records.data(), 1, records.size(), m_file) != records.size()) return Fail(-21, __LINE__);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = records.data() + 16 * i;
        Ctblinf record;
        ttf_decodevalue(p, &record.tag, 1);
        ttf_decodevalue(p + 4, &record.checksum, 1);
        ttf_decodevalue(p + 8, &record.offset, 1);
        ttf_decodevalue(p + 12, &record.length, 1);
        // A table reaching past the end of the file would be read as whatever follows.
        if (static_cast<long long>(record.offset) + record.length > size) return Fail(-23, __LINE__);
        record.keep = Kept(record.tag, keepName) ? 1 : 0;
        m_tables.push_back(std::move(record));
    }
    if ((error = ReadHead()) < 0 || (error = ReadMaxp()) < 0 || (error = ReadHhea()) < 0) return error;
    // Reset first, so that a face without vhea does not keep the number of an earlier one.
    m_numOfLongVerMetrics = 0;
    if (const Ctblinf* vhea = FindTable("vhea")) {
        if (!InTable(*vhea, 34, 2)) return Fail(-23, __LINE__);
        if ((error = ReadAt(vhea->offset + 34, &m_numOfLongVerMetrics, 2)) < 0) return error;
    }
    // Set last, once the header values are in: ListOutlineGlyphs takes a value other than 0 as a
    // directory ready for use.
    m_tablesRead = keepName == 1 ? 2 : 1;
    return 0;
}

// Face 0 means the directory at the start of the file and skips the collection's list; faces of a
// collection are 1 and up.
int Cwttfont::ReadFontDir(int face) {
    std::uint32_t offset = 0;
    int error = face == 0 ? 0 : GetFaceOffset(face, &offset);
    return error < 0 ? error : ReadTableDir(offset, 0);
}

int Cwttfont::ReadFontDirForRebuild(int face) {
    std::uint32_t offset = 0;
    int error = face == 0 ? 0 : GetFaceOffset(face, &offset);
    return error < 0 ? error : ReadTableDir(offset, 1);
}

int Cwttfont::ReadTables(int face, int forWriting) {
    // CFF-flavoured and unknown files are refused before anything else is read.
    const int kind = GetFileKind();
    if (kind < 0) return kind;
    return forWriting ? ReadFontDirForRebuild(face) : ReadFontDir(face);
}

int Cwttfont::ReadHead() {
    const Ctblinf* head = FindTable("head");
    if (head == nullptr || !InTable(*head, 0, 54)) return Fail(-23, __LINE__);
    std::int16_t format = 0;
    int error = 0;
    // The box is read as four neighbours from 36 on, in the file's order left, bottom, right, top.
    // Just the first of them seeks, so changing the order of these calls would exchange the
    // values.
    if ((error = ReadAt(head->offset + 18, &m_unitsPerEm, 0)) < 0 || (error = ReadAt(head->offset + 36, &m_left, 2)) < 0 ||
        (error = ttf_readvalue(&m_bottom, 2, m_file)) < 0 || (error = ttf_readvalue(&m_right, 2, m_file)) < 0 ||
        (error = ttf_readvalue(&m_top, 2, m_file)) < 0 || (error = ReadAt(head->offset + 50, &format, 2)) < 0)
        return error;
    m_indexToLocFormat = format;
    return 0;
}

int Cwttfont::ReadMaxp() {
    const Ctblinf* maxp = FindTable("maxp");
    if (maxp == nullptr || !InTable(*maxp, 0, 6)) return Fail(-23, __LINE__);
    return ReadAt(maxp->offset + 4, &m_numGlyphs, 0);
}

int Cwttfont::ReadHhea() {
    const Ctblinf* hhea = FindTable("hhea");
    if (hhea == nullptr || !InTable(*hhea, 0, 36)) return Fail(-23, __LINE__);
    int error = 0;
    if ((error = ReadAt(hhea->offset + 4, &m_ascender, 2)) < 0 || (error = ttf_readvalue(&m_descender, 2, m_file)) < 0)
        return error;
    return ReadAt(hhea->offset + 34, &m_numberOfHMetrics, 0);
}

int Cwttfont::LoadFormat0(std::uint32_t offset) {
    // One character map is held at a time. With the other format loaded this still answers 0,
    // which is why LookupFormat0 looks at m_format0 again afterwards.
    if (!m_format0.empty() || m_format4 != nullptr) return 0;
    std::uint16_t format = 0;
    int error = ReadAt(offset, &format, 0);
    if (error < 0) return error;
    if (format != 0) return Fail(-23, __LINE__);
    if ((error = Seek(offset + 6)) < 0) return error;
    std::vector<std::uint8_t> array(256);
    if (std::fread(array.data(), 1, 256, m_file) != 256) return Fail(-21, __LINE__);
    m_format0 = std::move(array);
    return 0;
}

int Cwttfont::LoadFormat4(std::uint32_t offset) {
    if (m_format4 != nullptr || !m_format0.empty()) return 0;
    std::uint8_t header[14];
    int error = Seek(offset);
    if (error < 0) return error;
    if (std::fread(header, 1, sizeof header, m_file) != sizeof header) return Fail(-21, __LINE__);
    const std::uint32_t length = Word(header + 2), segCountX2 = Word(header + 6);
    if (Word(header) != 4 || length == 0 || length % 2 != 0 || segCountX2 % 2 != 0) return Fail(-23, __LINE__);
    // Signed, so that the word count below can go negative and be refused: 32 bytes with 2
    // segments leave 16 - 6 - 8 = 2 words, but 16 bytes with 4 segments give 8 - 12 - 8 = -12. The
    // 8 are seven header words and the pad.
    const std::int64_t segments = segCountX2 / 2;
    // The word array (idRangeOffset and glyphIdArray) is what remains of the subtable
    // after the header and the three segment arrays; it cannot be shorter than one word
    // per segment, and the subtable must lie inside the character-map table.
    const std::int64_t words = length / 2 - 3 * segments - 8;
    const Ctblinf* cmap = FindTable("cmap");
    if (words < segments || cmap == nullptr || offset < cmap->offset ||
        static_cast<std::uint64_t>(offset) + length > static_cast<std::uint64_t>(cmap->offset) + cmap->length)
        return Fail(-23, __LINE__);
    // Cannot go below zero: the check above lets through no length under 16, and the header is 14.
    std::vector<std::uint8_t> bytes(length - sizeof header);
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) return Fail(-21, __LINE__);
    auto* table = new (std::nothrow) Cfmt4array;
    if (table == nullptr) return Fail(-201, __LINE__);
    table->segments.resize(static_cast<std::size_t>(3 * segments));
    table->words.resize(static_cast<std::size_t>(words));
    const std::uint8_t* ends = bytes.data();
    const std::uint8_t* starts = ends + 2 * segments + 2;  // after reservedPad
    const std::uint8_t* deltas = starts + 2 * segments;
    const std::uint8_t* rest = deltas + 2 * segments;
    // The file has three separate arrays; here end, start and delta of one segment lie together,
    // in the order ttf_fmt4lookup expects.
    for (std::int64_t i = 0; i < segments; ++i) {
        table->segments[3 * i] = Word(ends + 2 * i);
        table->segments[3 * i + 1] = Word(starts + 2 * i);
        table->segments[3 * i + 2] = Word(deltas + 2 * i);
    }
    for (std::int64_t i = 0; i < words; ++i) table->words[i] = Word(rest + 2 * i);
    m_format4 = table;
    return 0;
}

int Cwttfont::LookupFormat0(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph) {
    if (glyph == nullptr) return Fail(-11, __LINE__);
    if (m_file == nullptr) return NoFile(__LINE__);
    const int error = LoadFormat0(offset);
    if (error < 0) return error;
    if (m_format0.empty()) return Fail(-23, __LINE__);  // another format was loaded
    *glyph = SubstituteGlyph(code < 256 ? m_format0[code] : 0);
    return 0;
}

// In mode 10 a code below 256 without a glyph is looked up a second time, 0x41 as 0xF041.
// Substitution comes last, on the glyph finally found.
int Cwttfont::LookupFormat4(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph) {
    if (glyph == nullptr) return Fail(-11, __LINE__);
    if (m_file == nullptr) return NoFile(__LINE__);
    const int error = LoadFormat4(offset);
    if (error < 0) return error;
    if (m_format4 == nullptr) return Fail(-23, __LINE__);
    std::uint16_t g = ttf_fmt4lookup(*m_format4, code);
    // A symbol font keeps its characters at 0xF000 and up.
    if (g == 0 && m_format4Mode == 10 && code < 256) g = ttf_fmt4lookup(*m_format4, code + 0xF000);
    *glyph = SubstituteGlyph(g);
    return 0;
}

int Cwttfont::LookupGlyphInfo0(std::uint32_t offset) {
    for (Cglyphinfo& info : m_glyphTable) {
        const int error = LookupFormat0(offset, info.code, &info.glyph);
        if (error < 0) return error;
    }
    return 0;
}

int Cwttfont::LookupGlyphInfo4(std::uint32_t offset) {
    for (Cglyphinfo& info : m_glyphTable) {
        const int error = LookupFormat4(offset, info.code, &info.glyph);
        if (error < 0) return error;
    }
    return 0;
}

// Kind 0 is Unicode, 1 Shift-JIS, 2 EUC, and 10 asks for no change. Unicode is the middle form:
// from EUC to Shift-JIS a code goes through ucs, so 0xA4A2 becomes 0x3042 and then 0x82A0. Kind 2
// can be a source but not a new target.
int Cwttfont::ConvertGlyphInfoCodes(int kind) {
    if (kind == m_glyphInfoCodeKind || kind == 10) return 0;
    const int from = m_glyphInfoCodeKind;
    if (!((kind == 0 && (from == 1 || from == 2)) || (kind == 1 && (from == 0 || from == 2)))) return Fail(-23, __LINE__);
    if (m_glyphTable.empty()) return 0;
    if (m_unicode == nullptr) return NoUnicode(__LINE__);
    for (Cglyphinfo& info : m_glyphTable) {
        unsigned char ucs[2] = {static_cast<unsigned char>(info.code >> 8), static_cast<unsigned char>(info.code)};
        char local[3] = {};
        if (from != 0) {
            // A code without Unicode form becomes 0, which no map gives a glyph.
            LocalBytes(info.code, local);
            ucs[0] = ucs[1] = 0;
            const int r = from == 1 ? m_unicode->SjisCharToUnicode(local, ucs) : m_unicode->EucCharToUnicode(local, ucs);
            if (r < 0) return r;
        }
        if (kind == 0) {
            info.code = static_cast<std::uint32_t>(ucs[0] << 8 | ucs[1]);
            continue;
        }
        char sjis[4] = {};
        const int r = m_unicode->UnicodeCharToSjis(ucs, sjis, 0);
        if (r < 0) return r;
        info.code = LocalCode(sjis);
    }
    return 0;
}

int Cwttfont::ConvertCode(std::uint32_t code, std::uint32_t* converted) {
    if (converted == nullptr) return Fail(-11, __LINE__);
    if (m_unicode == nullptr) return NoUnicode(__LINE__);
    const unsigned char ucs[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    char sjis[4] = {};
    const int r = m_unicode->UnicodeCharToSjis(ucs, sjis, 0);
    if (r < 0) return r;
    *converted = LocalCode(sjis);
    return 0;
}

// The unique step drops neighbours only, hence the sort by glyph before it. The sort is stable, so
// of several codes with one glyph the entry that came first in the table stays.
void Cglphinftbl::SortUnique() {
    std::stable_sort(begin(), end(), [](const Cglyphinfo& a, const Cglyphinfo& b) {
        return static_cast<std::uint16_t>(a.glyph) < static_cast<std::uint16_t>(b.glyph);
    });
    erase(std::unique(begin(), end(), [](const Cglyphinfo& a, const Cglyphinfo& b) { return a.glyph == b.glyph; }),
          end());
}

int Cwttfont::ListOutlineGlyphs(Clongtbl* list, int face) {
    if (list == nullptr) return Fail(-11, __LINE__);
    int error = 0;
    // The face matters just when no directory has been read since SetSource or Clear; otherwise
    // the one already loaded is used.
    if (m_tablesRead == 0 && (error = ReadFontDir(face)) < 0) return error;
    const Ctblinf* loca = FindTable("loca");
    if (loca == nullptr || (m_indexToLocFormat != 0 && m_indexToLocFormat != 1)) return Fail(-23, __LINE__);
    const std::uint32_t size = m_indexToLocFormat == 0 ? 2 : 4;
    // One entry more than there are glyphs, since a glyph's data ends where the next one starts.
    const std::uint32_t entries = m_numGlyphs + 1u;
    if (!InTable(*loca, 0, entries * size)) return Fail(-23, __LINE__);
    if ((error = Seek(loca->offset)) < 0) return error;
    std::vector<std::uint8_t> bytes(entries * size);
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) return Fail(-21, __LINE__);
    // The short form stores half the offset. It is not doubled, as the loop merely compares
    // neighbours.
    auto at = [&](std::uint32_t i) -> std::uint32_t {
        const std::uint8_t* p = bytes.data() + i * size;
        return size == 2 ? Word(p) : static_cast<std::uint32_t>(Word(p)) << 16 | Word(p + 2);
    };
    // Starts at 1 and so leaves out glyph 0. Two equal offsets mean a glyph without outline: 0,
    // 10, 10, 24 lists glyph 2 alone.
    for (std::uint32_t i = 1; i + 1 < entries; ++i)
        if (at(i) != at(i + 1) && (error = list->Add(static_cast<Clongval>(i))) < 0) return error;
    return 0;
}

// A font without GSUB is no error; m_gsub stays null and Substitute hands glyphs through.
int Cwttfont::LoadGsub() {
    const Ctblinf* table = FindTable("GSUB");
    if (m_gsub != nullptr || table == nullptr) return 0;
    // The table object gets the file and a length but no offset, so the file has to stand at the
    // table's start.
    const int error = Seek(table->offset);
    if (error < 0) return error;
    m_gsub = new (std::nothrow) Cglyphsubsttbl(m_file, table->length);
    if (m_gsub == nullptr) return Fail(-201, __LINE__);
    return m_gsub->Read();
}

std::uint16_t Cwttfont::Substitute(std::int32_t glyph) {
    const auto g = static_cast<std::uint16_t>(glyph);
    return m_gsub == nullptr ? g : m_gsub->Substitute(m_gsubScript, m_gsubLangSys, m_gsubFeature, g);
}
