// TrueType character maps and glyph look-up of the font object (pdf/wttfont.h): the
// choice of map, format 6, the location table, the glyph table and the subset driver.
// Every count and offset read from the font is checked against the table that holds it.
#include <algorithm>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

// Packs the first four characters into one number, the first in the highest byte: "cmap" gives
// 0x636D6170, the form in which FindTable compares tags. The step through unsigned char keeps a
// character above 0x7F from spreading its sign over the higher bytes.
std::uint32_t Tag(const char* text) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 | static_cast<unsigned char>(text[3]);
}

// Records the error and hands back the same code, so that a caller can report and leave in one
// return statement. Invalid works the same way.
int NoFile() {
    comerr_set(-13, nullptr, __LINE__);
    comerr_addstr("Parameter", "m_file");
    return -13;
}

int Invalid(const char* what) {
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr("TrueType", what);
    return -23;
}

// Touches error on a failed read alone, so a caller may read several values and test once after
// the last; a later good read does not clear an earlier failure. The caller must start with error
// not negative.
std::uint16_t U16(std::FILE* file, int* error) {
    std::uint16_t v = 0;
    if (ttf_readvalue(&v, 0, file) < 0) *error = -21;
    return v;
}

std::uint32_t U32(std::FILE* file, int* error) {
    std::uint32_t v = 0;
    if (ttf_readvalue(&v, 1, file) < 0) *error = -21;
    return v;
}

}  // namespace

int Cwttfont::Seek(std::uint32_t offset) {
    if (m_file == nullptr) return NoFile();
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        comerr_set(-21, nullptr, __LINE__);
        return -21;
    }
    return 0;
}

// Compares the first four characters of tag and gives the first record that matches, or null. The
// pointer leads into m_tables, so it holds only while that list stays unchanged.
const Cwtttablerecord* Cwttfont::FindTable(const char* tag) const {
    if (tag == nullptr || std::strlen(tag) < 4) return nullptr;
    const std::uint32_t wanted = Tag(tag);
    for (const Cwtttablerecord& record : m_tables)
        if (record.tag == wanted) return &record;
    return nullptr;
}

// Chooses one map and keeps its kind and absolute file offset; later calls return at once because
// m_mapKind is no longer -1. A failure leaves it at -1, so the next call tries again. Nothing of
// the map itself is loaded here.
int Cwttfont::SelectCharMap() {
    if (m_mapKind != -1) return 0;
    if (m_file == nullptr) return NoFile();
    const Cwtttablerecord* cmap = FindTable("cmap");
    if (cmap == nullptr) return Invalid("cmap");
    // The count of records follows the two-byte version at the start of the table.
    int error = Seek(cmap->offset + 2);
    if (error < 0) return error;
    const std::uint16_t records = U16(m_file, &error);
    if (error < 0) return error;
    // The header takes 4 bytes and a record 8, so 3 records need a table of at least 28 bytes.
    if (4 + 8ull * records > cmap->length) return Invalid("cmap records");
    // The 64-bit type leaves -1 free to mean "not found" beside the full range of 32-bit offsets.
    std::int64_t format0 = -1, format4 = -1, format6 = -1;
    int mode4 = -1;
    for (int i = 0; i < records; ++i) {
        // Reading a subtable's format moves the file position away from the records, so every
        // round seeks its own record anew.
        if ((error = Seek(cmap->offset + 4 + 8 * static_cast<std::uint32_t>(i))) < 0) return error;
        const std::uint16_t platform = U16(m_file, &error);
        const std::uint16_t encoding = U16(m_file, &error);
        const std::uint32_t offset = U32(m_file, &error);
        if (error < 0) return error;
        // A record whose subtable has no room for its two-byte format is passed over, not refused,
        // and the other maps can still serve. The sum is made in 64 bits, so an offset of
        // 0xFFFFFFFF cannot wrap round to a small one.
        if (offset + 2ull > cmap->length) continue;
        if ((error = Seek(cmap->offset + offset)) < 0) return error;
        const std::uint16_t format = U16(m_file, &error);
        if (error < 0) return error;
        // Of several maps with the same format the last record wins, here and for formats 6 and 4.
        if (format == 0) format0 = offset;
        if (format == 6) format6 = offset;
        // A format-4 map is read by what its platform and encoding say: the Unicode
        // platform and Windows Unicode as Unicode, Windows symbol as symbol, Windows and
        // Macintosh Japanese as Shift-JIS; others (Macintosh Roman among them) are not
        // taken, so a Unicode-platform map is never read as a symbol font.
        const int mode = platform == 0                      ? 0
                         : platform == 3 && encoding == 0   ? 10
                         : platform == 3 && encoding == 1   ? 0
                         : platform == 3 && encoding == 2   ? 1
                         : platform == 1 && encoding == 1   ? 1
                                                            : -1;
        if (format == 4 && mode >= 0) {
            format4 = offset;
            mode4 = mode;
        }
    }
    // Format 4 comes before format 0, and format 0 before format 6, whatever their order in the
    // font.
    if (format4 >= 0) {
        m_mapKind = 4;
        m_format4Mode = mode4;
        m_subtableOffset = cmap->offset + static_cast<std::uint32_t>(format4);
    } else if (format0 >= 0) {
        m_mapKind = 0;
        m_subtableOffset = cmap->offset + static_cast<std::uint32_t>(format0);
    } else if (format6 >= 0) {
        m_mapKind = 6;
        m_subtableOffset = cmap->offset + static_cast<std::uint32_t>(format6);
    } else {
        return Invalid("no usable cmap");
    }
    return 0;
}

// Reads the whole table once; while m_format6 is set, the offset is not looked at again. m_format6
// takes the table after the last good read, so a failure leaves it null and the next call starts
// afresh.
int Cwttfont::LoadFormat6(std::uint32_t offset) {
    if (m_format6 != nullptr) return 0;
    if (m_file == nullptr) return NoFile();
    int error = Seek(offset);
    if (error < 0) return error;
    // A failed read keeps its own code -21, while a readable but different format gives -23.
    if (U16(m_file, &error) != 6 || error < 0) return error < 0 ? error : Invalid("format 6");
    const std::uint16_t length = U16(m_file, &error);
    U16(m_file, &error);  // language
    auto* table = new (std::nothrow) Cfmt6array;
    if (table == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    table->firstCode = U16(m_file, &error);
    table->entryCount = U16(m_file, &error);
    // Five two-byte fields stand before the glyphs, so 95 entries need a length of at least 10 +
    // 190 = 200. The check comes before the resize and the reads.
    if (error < 0 || 10u + 2u * table->entryCount > length) {
        delete table;
        return error < 0 ? error : Invalid("format 6 count");
    }
    table->glyphs.resize(table->entryCount);
    for (std::uint16_t& g : table->glyphs) g = U16(m_file, &error);
    if (error < 0) {
        delete table;
        return error;
    }
    m_format6 = table;
    return 0;
}

// Maps a code to a glyph and, when length is given, looks up its data length too. It prepares what
// it needs on the first call: tables, then substitution, then the choice of map. The glyph is 0
// until a look-up sets it, so an unmapped code is a success with glyph 0.
int Cwttfont::GetGlyph(std::uint32_t code, std::int32_t* glyph, int fontIndex, std::int32_t* length) {
    if (glyph == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    *glyph = 0;
    int error = 0;
    // Once tables have been read, fontIndex has no further effect here.
    if (m_tablesRead == 0 && (error = ReadTables(fontIndex, 0)) < 0) return error;
    if ((error = LoadGlyphSubstitution()) < 0) return error;
    if ((error = SelectCharMap()) < 0) return error;
    switch (m_mapKind) {
    case 0: error = LookupFormat0(m_subtableOffset, code, glyph); break;
    // The result is a glyph or a negative error code in one value, so the two are told apart here.
    case 6: *glyph = GetGlyphFormat6(m_subtableOffset, code); error = *glyph < 0 ? *glyph : 0; break;
    case 4:
        if (m_format4Mode == 0 || m_format4Mode == 10) {
            error = LookupFormat4(m_subtableOffset, code, glyph);
        } else if (m_format4Mode == 1) {
            // A Shift-JIS map is searched with the converted code. A positive result of
            // ConvertCode skips the look-up and counts as success with glyph 0.
            std::uint32_t converted = 0;
            error = ConvertCode(code, &converted);
            if (error == 0) error = LookupFormat4(m_subtableOffset, converted, glyph);
        } else {
            error = Invalid("format 4 mode");
        }
        break;
    default: error = Invalid("map kind");
    }
    if (error < 0) return error;
    if (length != nullptr) {
        const std::int32_t n = GetGlyphDataLength(*glyph);
        if (n < 0) return n;
        *length = n;
    }
    return 0;
}

// Takes the difference of two neighbouring location entries, the glyph's own and the next one.
// Equal entries give 0, a glyph without outline; negative results are error codes.
std::int32_t Cwttfont::GetGlyphDataLength(std::int32_t glyph) {
    if (glyph < 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const Cwtttablerecord* loca = FindTable("loca");
    if (loca == nullptr || (m_indexToLocFormat != 0 && m_indexToLocFormat != 1)) return Invalid("loca");
    const std::uint32_t size = m_indexToLocFormat == 0 ? 2 : 4;
    // Entries glyph and glyph + 1 must both lie in the table: glyph 2 with two-byte entries needs
    // (2 + 2) * 2 = 8 bytes.
    if ((static_cast<std::uint64_t>(glyph) + 2) * size > loca->length) {
        comerr_set(-21, nullptr, __LINE__);
        return -21;
    }
    int error = Seek(loca->offset + static_cast<std::uint32_t>(glyph) * size);
    if (error < 0) return error;
    std::uint32_t a, b;
    if (size == 2) {
        a = U16(m_file, &error);
        b = U16(m_file, &error);
    } else {
        a = U32(m_file, &error);
        b = U32(m_file, &error);
    }
    if (error < 0) return error;
    // The entries are unsigned: a falling pair, or an entry beyond the glyph table, is a
    // damaged table, never a length (a negative one would pass for an error code).
    const Cwtttablerecord* glyf = FindTable("glyf");
    // Two-byte entries hold half the offset, so 50 stands for byte 100 when compared with the size
    // of the glyph table.
    const std::uint64_t end = static_cast<std::uint64_t>(b) * (size == 2 ? 2 : 1);
    if (b < a || glyf == nullptr || end > glyf->length) return Invalid("loca entries");
    return static_cast<std::int32_t>(static_cast<std::int64_t>(b) - a);
}

// The range is half open: with first code 32 and 95 entries, codes 32 to 126 are mapped and 127
// gives 0. A code outside it returns before substitution, one inside passes through it.
std::int32_t Cwttfont::GetGlyphFormat6(std::uint32_t offset, std::uint32_t code) {
    const int error = LoadFormat6(offset);
    if (error < 0) return error;
    if (code < m_format6->firstCode || code >= static_cast<std::uint32_t>(m_format6->firstCode) + m_format6->entryCount)
        return 0;
    return SubstituteGlyph(m_format6->glyphs[code - m_format6->firstCode]);
}

// Valid after a format 6 look-up has loaded the table; SelectCharMap alone does not load it, and
// until then the answer is -200.
int Cwttfont::GetFormat6FirstCode() const {
    if (m_mapKind != 6 || m_format6 == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return m_format6->firstCode;
}

int Cwttfont::GetFormat6Count() const {
    if (m_mapKind != 6 || m_format6 == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return m_format6->entryCount;
}

// Frees the loaded maps but keeps the choice in m_mapKind and m_subtableOffset. The pointers must
// become null, since LoadFormat6 takes a set pointer for a loaded table.
void Cwttfont::FreeCharMap() {
    delete m_format4;
    m_format4 = nullptr;
    m_format0.clear();
    delete m_format6;
    m_format6 = nullptr;
}

// Fills m_glyphTable from the chosen map, sorted and without duplicates, with glyph 0 at its
// front. A format 6 map is refused with -23, although GetGlyph can read one.
int Cwttfont::BuildGlyphTable() {
    if (m_conversionState == 9) return 0;
    if (m_file == nullptr) return NoFile();
    FreeCharMap();
    int error = LoadGlyphSubstitution();
    if (error < 0 || (error = SelectCharMap()) < 0) return error;
    if (m_mapKind == 4) {
        if ((error = LoadFormat4(m_subtableOffset)) < 0 || (error = PrepareCodeConversion(m_format4Mode)) < 0 ||
            (error = LookupGlyphInfo4(m_subtableOffset)) < 0)
            return error;
    } else if (m_mapKind == 0) {
        m_glyphTable.clear();
        // A format 0 map covers the 256 one-byte codes; they enter with glyph 0 before the look-up
        // runs over them.
        for (std::uint32_t code = 0; code < 256; ++code) m_glyphTable.push_back({code, 0});
        if ((error = LookupGlyphInfo0(m_subtableOffset)) < 0) return error;
    } else {
        return Invalid("map kind");
    }
    m_glyphTable.SortUnique();
    // After sorting, the smallest glyph is in front, so one look there tells whether glyph 0 is
    // present. Inserting it at the front keeps the order.
    if (m_glyphTable.empty() || m_glyphTable.front().glyph != 0) m_glyphTable.insert(m_glyphTable.begin(), Cglyphinfo{0, 0});
    return 0;
}

// Runs the steps in a fixed order and stops at the first failure. Tables read for look-up alone
// are not enough here: the state must be 2, otherwise they are read again.
int Cwttfont::WriteSubset(const Cwttsubset& subset) {
    int error = 0;
    if (m_tablesRead != 2 && (error = ReadTables(subset.fontIndex, 1)) < 0) return error;
    if ((error = SetSubsetMode(subset.byGlyphList ? 2 : 1)) < 0) return error;
    // A given list keeps its own count; SelectAllGlyphs replaces it with the number it took. The
    // name and build steps both use the result.
    int count = subset.glyphCount;
    error = subset.byGlyphList ? SelectGlyphList(subset.glyphs, subset.glyphCount) : SelectAllGlyphs(&count);
    if (error < 0 || (error = SetSubsetName(subset.fontName, count)) < 0 ||
        (error = BuildSubsetGlyphs(subset.settings, count)) < 0)
        return error;
    return WriteSubsetFont(subset.write, subset.context);
}

// Always works in mode 1 and leaves the glyph list fields of subset unused.
int Cwttfont::WriteSubsetByCodes(const Cwttsubset& subset, std::uint32_t firstCode, std::uint32_t lastCode) {
    int error = 0;
    if (m_tablesRead != 2 && (error = ReadTables(subset.fontIndex, 1)) < 0) return error;
    if ((error = SetSubsetMode(1)) < 0 || (error = SelectGlyphsByCodes(firstCode, lastCode)) < 0) return error;
    // Both ends belong to the range, so 32 to 90 counts 59 codes; a reversed range counts 0. This
    // is the number of codes, not of glyphs found.
    const int count = static_cast<int>(lastCode >= firstCode ? lastCode - firstCode + 1 : 0);
    if ((error = SetSubsetName(subset.fontName, count)) < 0 || (error = BuildSubsetGlyphs(subset.settings, count)) < 0)
        return error;
    return WriteSubsetFont(subset.write, subset.context);
}

