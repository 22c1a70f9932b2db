// TrueType character maps and glyph look-up of the font object (pdf/wttfont.h): the
// choice of map, formats 0, 4 and 6, the location table and the subset driver, with the
// table directory and the value reader they stand on. Every count and offset read from
// the font is checked against the table or file that holds it.
#include <algorithm>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

std::uint32_t Tag(const char* text) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 | static_cast<unsigned char>(text[3]);
}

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

long FileSize(std::FILE* file) {
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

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

int ttf_readvalue(void* destination, int type, std::FILE* file) {
    if (file == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("Parameter", "fp");
        return -13;
    }
    if (destination == nullptr || type < 0 || type > 4) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    unsigned char bytes[4];
    const std::size_t n = type == 0 || type == 2 ? 2 : 4;
    if (std::fread(bytes, 1, n, file) != n) {
        comerr_set(-21, nullptr, __LINE__);
        return -21;
    }
    if (n == 2) {
        const auto v = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        std::memcpy(destination, &v, 2);
    } else {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                                static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        std::memcpy(destination, &v, 4);
    }
    return 0;
}

int Cwttfont::Seek(std::uint32_t offset) {
    if (m_file == nullptr) return NoFile();
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        comerr_set(-21, nullptr, __LINE__);
        return -21;
    }
    return 0;
}

int Cwttfont::ReadTables(int fontIndex, int forWriting) {
    if (m_file == nullptr) return NoFile();
    const long size = FileSize(m_file);
    int error = Seek(0);
    if (error < 0) return error;
    std::uint32_t start = 0;
    if (U32(m_file, &error) == Tag("ttcf")) {
        U32(m_file, &error);  // version
        const std::uint32_t fonts = U32(m_file, &error);
        if (error < 0 || fonts == 0 || fonts > static_cast<std::uint32_t>(size / 4)) return Invalid("ttcf");
        const std::uint32_t index = fontIndex > 0 && static_cast<std::uint32_t>(fontIndex) < fonts ? static_cast<std::uint32_t>(fontIndex) : 0;
        if ((error = Seek(12 + 4 * index)) < 0) return error;
        start = U32(m_file, &error);
    }
    if (error < 0 || (error = Seek(start + 4)) < 0) return error < 0 ? -21 : error;
    const std::uint16_t count = U16(m_file, &error);
    if (error < 0) return error;
    if (static_cast<long long>(start) + 12 + 16ll * count > size) return Invalid("numTables");
    if ((error = Seek(start + 12)) < 0) return error;
    m_tables.clear();
    for (int i = 0; i < count; ++i) {
        Cwtttablerecord record{};
        record.tag = U32(m_file, &error);
        U32(m_file, &error);  // checksum
        record.offset = U32(m_file, &error);
        record.length = U32(m_file, &error);
        if (error < 0) return error;
        m_tables.push_back(record);
    }
    if (const Cwtttablerecord* head = FindTable("head"); head != nullptr && head->length >= 54) {
        if ((error = Seek(head->offset + 50)) < 0) return error;
        m_indexToLocFormat = static_cast<std::int16_t>(U16(m_file, &error));
        if (error < 0) return error;
    }
    m_tablesRead = forWriting ? 2 : 1;
    return 0;
}

const Cwtttablerecord* Cwttfont::FindTable(const char* tag) const {
    if (tag == nullptr || std::strlen(tag) < 4) return nullptr;
    const std::uint32_t wanted = Tag(tag);
    for (const Cwtttablerecord& record : m_tables)
        if (record.tag == wanted) return &record;
    return nullptr;
}

void Cwttfont::SetSource(std::FILE* file) {
    m_file = file;
    m_tablesRead = 0;
}

int Cwttfont::SelectCharMap() {
    if (m_mapKind != -1) return 0;
    if (m_file == nullptr) return NoFile();
    const Cwtttablerecord* cmap = FindTable("cmap");
    if (cmap == nullptr) return Invalid("cmap");
    int error = Seek(cmap->offset + 2);
    if (error < 0) return error;
    const std::uint16_t records = U16(m_file, &error);
    if (error < 0) return error;
    if (4 + 8ull * records > cmap->length) return Invalid("cmap records");
    std::int64_t format0 = -1, format4 = -1, format6 = -1;
    int mode4 = -1;
    for (int i = 0; i < records; ++i) {
        if ((error = Seek(cmap->offset + 4 + 8 * static_cast<std::uint32_t>(i))) < 0) return error;
        const std::uint16_t platform = U16(m_file, &error);
        const std::uint16_t encoding = U16(m_file, &error);
        const std::uint32_t offset = U32(m_file, &error);
        if (error < 0) return error;
        if (offset + 2ull > cmap->length) continue;
        if ((error = Seek(cmap->offset + offset)) < 0) return error;
        const std::uint16_t format = U16(m_file, &error);
        if (error < 0) return error;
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

int Cwttfont::LoadFormat0(std::uint32_t offset) {
    if (!m_format0.empty()) return 0;
    int error = Seek(offset);
    if (error < 0) return error;
    if (U16(m_file, &error) != 0 || error < 0) return error < 0 ? error : Invalid("format 0");
    if ((error = Seek(offset + 6)) < 0) return error;
    std::vector<std::uint8_t> array(256);
    if (std::fread(array.data(), 1, 256, m_file) != 256) {
        comerr_set(-21, nullptr, __LINE__);
        return -21;
    }
    m_format0 = std::move(array);
    return 0;
}

int Cwttfont::LoadFormat4(std::uint32_t offset) {
    if (!m_format4Cache.empty()) return 0;
    int error = Seek(offset);
    if (error < 0) return error;
    const std::uint16_t format = U16(m_file, &error);
    const std::uint16_t length = U16(m_file, &error);
    U16(m_file, &error);  // language
    const std::uint16_t segments = static_cast<std::uint16_t>(U16(m_file, &error) / 2);
    if (error < 0) return error;
    if (format != 4 || 16u + 8u * segments > length) return Invalid("format 4");
    if ((error = Seek(offset + 14)) < 0) return error;
    Format4 table;
    auto read = [&](std::vector<std::uint16_t>& into) {
        into.resize(segments);
        for (std::uint16_t& v : into) v = U16(m_file, &error);
    };
    read(table.ends);
    U16(m_file, &error);  // reserved pad
    read(table.starts);
    std::vector<std::uint16_t> deltas;
    read(deltas);
    for (std::uint16_t d : deltas) table.deltas.push_back(static_cast<std::int16_t>(d));
    read(table.rangeOffsets);
    const std::size_t glyphs = (length - 16u - 8u * segments) / 2;
    table.glyphIds.resize(glyphs);
    for (std::uint16_t& v : table.glyphIds) v = U16(m_file, &error);
    if (error < 0) return error;
    m_format4Cache.push_back(std::move(table));
    return 0;
}

int Cwttfont::LoadFormat6(std::uint32_t offset) {
    if (m_format6 != nullptr) return 0;
    if (m_file == nullptr) return NoFile();
    int error = Seek(offset);
    if (error < 0) return error;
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

int Cwttfont::LookupFormat0(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph) {
    if (m_file == nullptr) return NoFile();
    const int error = LoadFormat0(offset);
    if (error < 0) return error;
    *glyph = SubstituteGlyph(code < 256 ? m_format0[code] : 0);
    return 0;
}

int Cwttfont::LookupFormat4(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph) {
    if (m_file == nullptr) return NoFile();
    const int error = LoadFormat4(offset);
    if (error < 0) return error;
    const Format4& t = m_format4Cache.front();
    auto look = [&t](std::uint32_t c) -> std::int32_t {
        for (std::size_t i = 0; i < t.ends.size(); ++i) {
            if (t.ends[i] < c) continue;
            if (t.starts[i] > c) return 0;
            if (t.rangeOffsets[i] == 0) return static_cast<std::uint16_t>(c + static_cast<std::uint16_t>(t.deltas[i]));
            const long long index = t.rangeOffsets[i] / 2 + static_cast<long long>(c - t.starts[i]) -
                                    static_cast<long long>(t.ends.size() - i);
            if (index < 0 || static_cast<std::size_t>(index) >= t.glyphIds.size()) return 0;
            const std::uint16_t g = t.glyphIds[static_cast<std::size_t>(index)];
            return g == 0 ? 0 : static_cast<std::uint16_t>(g + static_cast<std::uint16_t>(t.deltas[i]));
        }
        return 0;
    };
    std::int32_t g = code <= 0xFFFF ? look(code) : 0;
    // A symbol font keeps its characters at 0xF000 and up.
    if (g == 0 && m_format4Mode == 10 && code < 256) g = look(static_cast<std::uint16_t>(code - 4096));
    *glyph = SubstituteGlyph(g);
    return 0;
}

int Cwttfont::FillGlyphTableFormat0(std::uint32_t offset) {
    if (m_file == nullptr) return NoFile();
    for (Cwttglyphinfo& info : m_glyphTable) {
        const int error = LookupFormat0(offset, info.code, &info.glyph);
        if (error < 0) return error;
    }
    return 0;
}

int Cwttfont::FillGlyphTableFormat4(std::uint32_t offset) {
    if (m_file == nullptr) return NoFile();
    for (Cwttglyphinfo& info : m_glyphTable) {
        const int error = LookupFormat4(offset, info.code, &info.glyph);
        if (error < 0) return error;
    }
    return 0;
}

void Cwttfont::SortGlyphTable() {
    std::stable_sort(m_glyphTable.begin(), m_glyphTable.end(), [](const Cwttglyphinfo& a, const Cwttglyphinfo& b) {
        return a.glyph != b.glyph ? a.glyph < b.glyph : a.code < b.code;
    });
}

int Cwttfont::GetGlyph(std::uint32_t code, std::int32_t* glyph, int fontIndex, std::int32_t* length) {
    if (glyph == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    *glyph = 0;
    int error = 0;
    if (m_tablesRead == 0 && (error = ReadTables(fontIndex, 0)) < 0) return error;
    if ((error = LoadGlyphSubstitution()) < 0) return error;
    if ((error = SelectCharMap()) < 0) return error;
    switch (m_mapKind) {
    case 0: error = LookupFormat0(m_subtableOffset, code, glyph); break;
    case 6: *glyph = GetGlyphFormat6(m_subtableOffset, code); error = *glyph < 0 ? *glyph : 0; break;
    case 4:
        if (m_format4Mode == 0 || m_format4Mode == 10) {
            error = LookupFormat4(m_subtableOffset, code, glyph);
        } else if (m_format4Mode == 1) {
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

std::int32_t Cwttfont::GetGlyphDataLength(std::int32_t glyph) {
    if (glyph < 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const Cwtttablerecord* loca = FindTable("loca");
    if (loca == nullptr || (m_indexToLocFormat != 0 && m_indexToLocFormat != 1)) return Invalid("loca");
    const std::uint32_t size = m_indexToLocFormat == 0 ? 2 : 4;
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
    return static_cast<std::int32_t>(b) - static_cast<std::int32_t>(a);
}

std::int32_t Cwttfont::GetGlyphFormat6(std::uint32_t offset, std::uint32_t code) {
    const int error = LoadFormat6(offset);
    if (error < 0) return error;
    if (code < m_format6->firstCode || code >= static_cast<std::uint32_t>(m_format6->firstCode) + m_format6->entryCount)
        return 0;
    return SubstituteGlyph(m_format6->glyphs[code - m_format6->firstCode]);
}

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

void Cwttfont::FreeCharMap() {
    m_format4Cache.clear();
    m_format0.clear();
    delete m_format6;
    m_format6 = nullptr;
}

int Cwttfont::BuildGlyphTable() {
    if (m_conversionState == 9) return 0;
    if (m_file == nullptr) return NoFile();
    FreeCharMap();
    int error = LoadGlyphSubstitution();
    if (error < 0 || (error = SelectCharMap()) < 0) return error;
    if (m_mapKind == 4) {
        if ((error = LoadFormat4(m_subtableOffset)) < 0 || (error = PrepareCodeConversion(m_format4Mode)) < 0 ||
            (error = FillGlyphTableFormat4(m_subtableOffset)) < 0)
            return error;
    } else if (m_mapKind == 0) {
        m_glyphTable.clear();
        for (std::uint32_t code = 0; code < 256; ++code) m_glyphTable.push_back({code, 0});
        if ((error = FillGlyphTableFormat0(m_subtableOffset)) < 0) return error;
    } else {
        return Invalid("map kind");
    }
    SortGlyphTable();
    if (m_glyphTable.empty() || m_glyphTable.front().glyph != 0) m_glyphTable.insert(m_glyphTable.begin(), Cwttglyphinfo{0, 0});
    return 0;
}

int Cwttfont::WriteSubset(const Cwttsubset& subset) {
    int error = 0;
    if (m_tablesRead != 2 && (error = ReadTables(subset.fontIndex, 1)) < 0) return error;
    if ((error = SetSubsetMode(subset.byGlyphList ? 2 : 1)) < 0) return error;
    int count = subset.glyphCount;
    error = subset.byGlyphList ? SelectGlyphList(subset.glyphs, subset.glyphCount) : SelectAllGlyphs(&count);
    if (error < 0 || (error = SetSubsetName(subset.fontName, count)) < 0 ||
        (error = BuildSubsetGlyphs(subset.settings, count)) < 0)
        return error;
    return WriteSubsetFont(subset.write, subset.context);
}

int Cwttfont::WriteSubsetByCodes(const Cwttsubset& subset, std::uint32_t firstCode, std::uint32_t lastCode) {
    int error = 0;
    if (m_tablesRead != 2 && (error = ReadTables(subset.fontIndex, 1)) < 0) return error;
    if ((error = SetSubsetMode(1)) < 0 || (error = SelectGlyphsByCodes(firstCode, lastCode)) < 0) return error;
    const int count = static_cast<int>(lastCode >= firstCode ? lastCode - firstCode + 1 : 0);
    if ((error = SetSubsetName(subset.fontName, count)) < 0 || (error = BuildSubsetGlyphs(subset.settings, count)) < 0)
        return error;
    return WriteSubsetFont(subset.write, subset.context);
}

void Cwttfont::Clear() {
    FreeCharMap();
    m_tables.clear();
    m_glyphTable.clear();
    m_mapKind = -1;
    m_format4Mode = -1;
    m_subtableOffset = 0;
    m_tablesRead = 0;
    m_indexToLocFormat = 0;
    m_conversionState = 0;
}
