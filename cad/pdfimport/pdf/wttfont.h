// The TrueType/OpenType font object of the PDF reader: its table directory, the chosen
// character map and the glyph information table. The reader's own steps (glyph
// substitution, code conversion for Shift-JIS maps, the subset builder) are virtual
// operations that the reader's font classes supply; the character-map choice and
// look-ups, the location table and the subset driver are here (ttcmap.cpp).
//
// All values in the font file are big-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class Cwunicode;

// Reads a big-endian value: types 0 and 2 two bytes, 1, 3 and 4 four bytes. 0; -13
// ("Parameter" = "fp") without a file, -11 for a missing destination or a type above 4,
// -21 for a short read.
int ttf_readvalue(void* destination, int type, std::FILE* file);

struct Cwtttablerecord {
    std::uint32_t tag;
    std::uint32_t offset;
    std::uint32_t length;
};

// A character code and the glyph it maps to.
struct Cwttglyphinfo {
    std::uint32_t code;
    std::int32_t glyph;
};

class Cfmt6array {
public:
    virtual ~Cfmt6array() = default;
    std::uint16_t firstCode = 0;
    std::uint16_t entryCount = 0;
    std::vector<std::uint16_t> glyphs;
};

// The settings of a reduced font: where it goes and what it holds.
struct Cwttsubset {
    void* context = nullptr;
    int (*write)(void* context, const void* bytes, std::size_t length) = nullptr;
    const std::uint16_t* glyphs = nullptr;
    int glyphCount = 0;
    const char* fontName = nullptr;
    int fontIndex = 0;
    int byGlyphList = 0;
    int settings[3] = {0, 0, 0};
};

class Cwttfont {
public:
    Cwttfont() = default;
    Cwttfont(const Cwttfont&) = delete;
    Cwttfont& operator=(const Cwttfont&) = delete;
    virtual ~Cwttfont() { Clear(); }

    // ---- Character maps and glyphs ----
    int SelectCharMap();
    int GetGlyph(std::uint32_t code, std::int32_t* glyph, int fontIndex, std::int32_t* length);
    std::int32_t GetGlyphDataLength(std::int32_t glyph);
    int LoadFormat6(std::uint32_t offset);
    std::int32_t GetGlyphFormat6(std::uint32_t offset, std::uint32_t code);
    int GetFormat6FirstCode() const;
    int GetFormat6Count() const;
    void FreeCharMap();
    int BuildGlyphTable();
    int WriteSubset(const Cwttsubset& subset);
    int WriteSubsetByCodes(const Cwttsubset& subset, std::uint32_t firstCode, std::uint32_t lastCode);
    const Cwtttablerecord* FindTable(const char* tag) const;
    void SetSource(std::FILE* file);
    void Clear();

    // ---- The reader's steps that the look-ups use ----
    // The table directory (of the font of a collection with that index); 0, -13, -21.
    int ReadTables(int fontIndex, int forWriting);
    int LookupFormat0(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph);
    int LookupFormat4(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph);
    int FillGlyphTableFormat0(std::uint32_t offset);
    int FillGlyphTableFormat4(std::uint32_t offset);
    void SortGlyphTable();
    virtual int LoadGlyphSubstitution() = 0;
    virtual std::int32_t SubstituteGlyph(std::int32_t glyph) = 0;
    virtual int PrepareCodeConversion(int mode) = 0;
    // A code of a Shift-JIS map from the code given (through the Unicode converter).
    virtual int ConvertCode(std::uint32_t code, std::uint32_t* converted) = 0;
    virtual int SetSubsetMode(int mode) = 0;
    virtual int SelectGlyphsByCodes(std::uint32_t first, std::uint32_t last) = 0;
    virtual int SelectAllGlyphs(int* count) = 0;
    virtual int SelectGlyphList(const std::uint16_t* glyphs, int count) = 0;
    virtual int SetSubsetName(const char* name, int count) = 0;
    virtual int BuildSubsetGlyphs(const int settings[3], int count) = 0;
    virtual int WriteSubsetFont(int (*write)(void*, const void*, std::size_t), void* context) = 0;

    int GetMapKind() const { return m_mapKind; }
    int GetFormat4Mode() const { return m_format4Mode; }
    const std::vector<Cwttglyphinfo>& GetGlyphTable() const { return m_glyphTable; }
    std::vector<Cwttglyphinfo>& GlyphTable() { return m_glyphTable; }
    int GetCodeConversionState() const { return m_conversionState; }

protected:
    std::FILE* m_file = nullptr;
    Cwunicode* m_unicode = nullptr;
    std::vector<Cwtttablerecord> m_tables;
    std::vector<Cwttglyphinfo> m_glyphTable;
    int m_indexToLocFormat = 0;
    int m_mapKind = -1;      // -1 none, 0, 4 or 6
    int m_format4Mode = -1;  // 0 Unicode, 1 Shift-JIS, 10 symbol
    std::uint32_t m_subtableOffset = 0;
    int m_tablesRead = 0;    // 0 not read, 1 for reading, 2 for writing
    int m_conversionState = 0;
    void* m_substitution = nullptr;
    int m_substitutionValues[3] = {0, 0, 0};

private:
    // Format 4 segments and glyph array, the format 0 array, the format 6 array.
    struct Format4 {
        std::vector<std::uint16_t> ends, starts, rangeOffsets;
        std::vector<std::int16_t> deltas;
        std::vector<std::uint16_t> glyphIds;
    };
    int LoadFormat4(std::uint32_t offset);
    int LoadFormat0(std::uint32_t offset);
    int Seek(std::uint32_t offset);

    std::vector<Format4> m_format4Cache;  // 0 or 1 entry
    std::vector<std::uint8_t> m_format0;
    Cfmt6array* m_format6 = nullptr;
};
