// The TrueType font object of the PDF reader: a single font or a collection read from a
// stdio file of the caller, its table directory and header values, the chosen character
// map and the glyph information table. The character-map choice and look-ups, the
// location table and the subset driver are in common/ttcmap.cpp; the directory, the
// header values, formats 0 and 4, the outline list and the glyph substitution hook in
// fonts/ttfreader.cpp. The subset builder's steps are virtual operations still supplied
// by a derived class.
//
// All values in the font file are big-endian. The file is outside input: every offset
// and count is checked against the table that holds it and the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class Cglyphsubsttbl;
class Clongtbl;
class Cwunicode;
class Cwttfparam;
class Cwstring;

// Reads a big-endian value: types 0 and 2 two bytes, 1, 3 and 4 four bytes. 0; -13
// ("Parameter" = "fp") without a file, -11 for a missing destination or a type above 4,
// -21 for a short read.
// Type 4 is a Fixed number delivered as a double.
int ttf_readvalue(void* destination, int type, std::FILE* file);
// The same conversion from bytes; -11 for a type above 4 or a null pointer.
int ttf_decodevalue(const unsigned char* bytes, void* destination, int type);
// Writes the low 16 bits (type 0) or all 32 bits (type 1) of *value big-endian; -11.
int ttf_encodevalue(const std::uint32_t* value, unsigned char* buffer, int type);

// One record of the table directory. keep marks the tables a rebuilt font takes; data
// holds a loaded table (empty until loaded) and tailFill the zero bytes that pad it to
// a multiple of four.
struct Ctblinf {
    std::uint32_t tag = 0;
    std::uint32_t offset = 0;
    std::uint32_t checksum = 0;
    std::uint32_t length = 0;
    std::int32_t keep = 0;
    std::vector<std::uint8_t> data;  // dataLength bytes, then tailFill zero bytes
    std::uint32_t dataLength = 0;
    std::uint32_t tailFill = 0;
};

// A code and the glyph a rebuilt cmap maps it to.
struct Cwttpair {
    std::uint16_t code;
    std::uint16_t glyph;
};

// A run of consecutive codes: its first and last element and their count.
struct Cwttsegment {
    int first;
    int last;
    int count;
};

// The segments of pairs in increasing code order; a code 0 stands alone, and a final
// segment holds the terminal element (index count: code 0xFFFF, glyph 0) unless the
// last code is 0xFFFF. *elements receives count. Returns the number of segments.
int ttf_pairsegments(std::vector<Cwttsegment>* segments, const Cwttpair* pairs, int count, int* elements);
// The code/glyph pairs of a used-index rebuild, with an index over them by code.
class Cusedindextbl {
public:
    virtual ~Cusedindextbl() = default;
    int Add(const Cwttpair* pair);
    // Sorts an index over the pairs by code (equal codes keep their order).
    int BuildIndex();
    // The pairs in code order, once the index is built.
    std::vector<Cwttpair> SortedPairs() const;
    std::vector<Cwttpair> pairs;
    std::vector<int> index;
};

// Told of each code a used-index rebuild gives a glyph: (caller table, glyph, pair).
using Cwttadder = int (*)(void* callerTable, std::uint16_t glyph, const Cwttpair* pair);

// The segments of a used-index table in code order; *total counts every element placed,
// the terminal one included. Returns the number of segments.
int ttf_indexsegments(std::vector<Cwttsegment>* segments, int* total, const std::vector<Cwttpair>& sorted);

// Pads the record's data with zero bytes to a multiple of four (tailFill).
int ttf_padtable(Ctblinf* record);

// What a rebuild is given: the writer (bytes, user, count; negative on failure), the
// pairs of a new cmap (or none to keep the font's own), the font name, the face, the
// PDF descent (thousandths of an em) and the proportional flag; descentOut, when given,
// receives a corrected descent.
struct Cwttrebuild {
    int (*writer)(const void* bytes, void* user, std::size_t count) = nullptr;
    void* user = nullptr;
    const Cwttpair* pairs = nullptr;
    int pairCount = 0;
    const char* fontName = nullptr;
    int face = 0;
    int newCmap = 0;
    int pdfDescent = 0;
    int* descentOut = nullptr;
    int proportional = 0;
};
using Cwtttablerecord = Ctblinf;
using Ctblinftbl = std::vector<Ctblinf>;

// A format-4 subtable: per segment endCode, startCode and idDelta; the word array is
// idRangeOffset[segCount] followed by the glyphIdArray, so that the format's offset
// arithmetic works inside it.
class Cfmt4array {
public:
    virtual ~Cfmt4array() = default;
    int SegmentCount() const { return static_cast<int>(segments.size() / 3); }
    std::vector<std::uint16_t> segments;
    std::vector<std::uint16_t> words;
};

// The glyph of a code by the published format-4 rule; 0 when no segment holds it or
// the glyph word lies outside the array.
std::uint16_t ttf_fmt4lookup(const Cfmt4array& table, std::uint32_t code);

// A character code and the glyph it maps to.
struct Cglyphinfo {
    std::uint32_t code;
    std::int32_t glyph;
};

// The glyph-information table: entries in the order they were made until sorted.
class Cglphinftbl : public std::vector<Cglyphinfo> {
public:
    // Sorts by glyph (unsigned) and drops every entry whose glyph equals that of the
    // entry before it; entries of one glyph keep their order, so the first stays.
    void SortUnique();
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
    virtual ~Cwttfont();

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
    void SetUnicode(Cwunicode* unicode) { m_unicode = unicode; }
    void Clear();

    // ---- File kind, faces and the table directory ----
    // 1 single font, 2 collection; -23 for any other first word (nothing remembered).
    int GetFileKind();
    // Faces of a collection, 0 for a single font; negative on failure.
    int GetFaceCount();
    // Offset of the directory of face 1..numFonts of a collection; 0 for a single font.
    int GetFaceOffset(int face, std::uint32_t* offset);
    // Reads the directory at the offset, then head, maxp, hhea and vhea's count.
    int ReadTableDir(std::uint32_t offset, int keepName);
    // Face 0 reads the directory at offset 0; collections count faces from 1.
    int ReadFontDir(int face);
    int ReadFontDirForRebuild(int face);
    // The directory for reading (forWriting 0) or for a rebuild (name table kept).
    int ReadTables(int face, int forWriting);
    int ReadHead();
    int ReadMaxp();
    int ReadHhea();

    // ---- Character maps, formats 0 and 4 ----
    int LoadFormat0(std::uint32_t offset);
    int LoadFormat4(std::uint32_t offset);
    int LookupFormat0(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph);
    int LookupFormat4(std::uint32_t offset, std::uint32_t code, std::int32_t* glyph);
    int LookupGlyphInfo0(std::uint32_t offset);
    int LookupGlyphInfo4(std::uint32_t offset);
    // Converts the codes of the glyph information table to the map's code kind.
    int ConvertGlyphInfoCodes(int kind);
    // Appends every glyph but glyph 0 whose outline data is not empty.
    int ListOutlineGlyphs(Clongtbl* list, int face);

    // ---- Rebuild into an installable font ----
    // Runs the steps below in order; 0 or the first failure.
    int Rebuild(const Cwttrebuild& rebuild);
    // Loads the tables a rebuild copies (mode 2 also the cmap) and compacts glyf.
    int LoadTables(int mode);
    int LoadTable(Ctblinf* record);
    // Drops glyph data of 10 bytes or less and packs the rest; rewrites loca.
    int CompactGlyf();
    int MakeMappedCmap(const Cwttpair* pairs, int count);
    // Gives every glyph with outline data a Unicode character the local code page has,
    // in Unicode order from entry 33 of the Unicode tables; each pair goes to the adder.
    int BuildUsedIndex(void* callerTable, Cwttadder adder);
    int MakeUsedIndexCmap(void* callerTable, Cwttadder adder);
    int MakeIndexCmap(const Cusedindextbl& used);
    // The rebuild with a used-index cmap; encoding 1 and a proportional OS/2 table.
    int RebuildWithUsedIndex(const Cwttrebuild& rebuild, void* callerTable, Cwttadder adder);
    const Cusedindextbl* GetUsedIndex() const { return m_usedIndex; }
    // Writes a cmap of one Windows Unicode format-4 subtable: every code through
    // glyphIdArray. element(k) gives element k of the segments.
    int outnewcmap(const Cwttsegment* segments, int segmentCount, int elementCount,
                   Cwttpair (*element)(const void* elements, int index), const void* elements);
    // The encoding id of the font's own cmap (Windows first, else the last Macintosh).
    int GetCmapEncoding(int* isWindows);
    int MakeName(const char* fontName, int encodingId);
    int MakeOs2(int keepIfUnchanged, int pdfDescent, int encodingId, int* descentOut, int proportional);
    int TableChecksum(Ctblinf* record);
    int WriteFont(int (*writer)(const void* bytes, void* user, std::size_t count), void* user);

    // ---- Face parameters of an installed font (fonts/ttfparam.cpp) ----
    int ReadFaceNames(Cwttfparam* record, int languageId);
    // The first name record of the platform, language (not compared when 0 or the platform
    // is not Windows) and name id; empty text when there is none.
    int ReadNameString(std::uint32_t nameOffset, Cwstring* text, int platformId, int languageId, int nameId);
    int ReadFaceBBox(Cwttfparam* record);
    int ReadOs2Metrics(Cwttfparam* record);
    int ReadItalicAngle(Cwttfparam* record);
    int ReadMaxWidth(Cwttfparam* record);

    // ---- Glyph substitution ----
    // Reads the GSUB table once: 0 without one, else the reading's result (the partly
    // read table stays until Clear).
    int LoadGsub();
    std::uint16_t Substitute(std::int32_t glyph);

    // ---- Hooks of the look-ups; the reader's own steps by default ----
    // Substitution never changes a glyph here (all tags are 0), so a GSUB table that
    // cannot be read does not cost the look-up.
    virtual int LoadGlyphSubstitution() {
        LoadGsub();
        return 0;
    }
    virtual std::int32_t SubstituteGlyph(std::int32_t glyph) { return Substitute(glyph); }
    virtual int PrepareCodeConversion(int mode) { return ConvertGlyphInfoCodes(mode); }
    // A code of a Shift-JIS map from a Unicode code (a character without Shift-JIS form
    // becomes a space); -13 without Unicode tables.
    virtual int ConvertCode(std::uint32_t code, std::uint32_t* converted);
    virtual int SetSubsetMode(int mode) = 0;
    virtual int SelectGlyphsByCodes(std::uint32_t first, std::uint32_t last) = 0;
    virtual int SelectAllGlyphs(int* count) = 0;
    virtual int SelectGlyphList(const std::uint16_t* glyphs, int count) = 0;
    virtual int SetSubsetName(const char* name, int count) = 0;
    virtual int BuildSubsetGlyphs(const int settings[3], int count) = 0;
    virtual int WriteSubsetFont(int (*write)(void*, const void*, std::size_t), void* context) = 0;

    int GetMapKind() const { return m_mapKind; }
    int GetFormat4Mode() const { return m_format4Mode; }
    const Cglphinftbl& GetGlyphTable() const { return m_glyphTable; }
    Cglphinftbl& GlyphTable() { return m_glyphTable; }
    int GetCodeConversionState() const { return m_conversionState; }
    int GetLocaFormat() const { return m_indexToLocFormat; }
    int GetNumGlyphs() const { return m_numGlyphs; }
    int GetUnitsPerEm() const { return m_unitsPerEm; }
    int GetAscender() const { return m_ascender; }
    int GetDescender() const { return m_descender; }
    int GetNumberOfHMetrics() const { return m_numberOfHMetrics; }
    int GetNumOfLongVerMetrics() const { return m_numOfLongVerMetrics; }
    // left, bottom, right, top of head.
    void GetBoundingBox(int box[4]) const { box[0] = m_left, box[1] = m_bottom, box[2] = m_right, box[3] = m_top; }
    const Ctblinftbl& GetDirectory() const { return m_tables; }
    const Cglyphsubsttbl* GetGsub() const { return m_gsub; }

protected:
    std::FILE* m_file = nullptr;
    Cwunicode* m_unicode = nullptr;
    int m_fileKind = 0;  // 0 unknown, 1 single font, 2 collection
    Ctblinftbl m_tables;
    Cglphinftbl m_glyphTable;
    int m_indexToLocFormat = 0;
    std::uint16_t m_numGlyphs = 0;
    int m_glyphInfoCodeKind = 0;  // 0 UCS-2, 1 Shift-JIS, 2 EUC-JP
    std::int16_t m_left = 0, m_right = 0, m_bottom = 0, m_top = 0;
    std::uint16_t m_unitsPerEm = 0;
    std::int16_t m_ascender = 0, m_descender = 0;
    std::uint16_t m_numberOfHMetrics = 0;
    std::int16_t m_numOfLongVerMetrics = 0;
    int m_mapKind = -1;      // -1 none, 0, 4 or 6
    int m_format4Mode = -1;  // 0 Unicode, 1 Shift-JIS, 10 symbol
    std::uint32_t m_subtableOffset = 0;
    int m_tablesRead = 0;    // 0 not read, 1 for reading, 2 for writing
    int m_conversionState = 0;
    Cglyphsubsttbl* m_gsub = nullptr;
    Cusedindextbl* m_usedIndex = nullptr;
    // Script, language-system and feature tags of the substitution; 0 throughout.
    std::uint32_t m_gsubScript = 0, m_gsubLangSys = 0, m_gsubFeature = 0;

private:
    int Seek(std::uint32_t offset);
    // The record with the tag, added (kept) when the font has none.
    Ctblinf* FindOrAddTable(const char* tag);
    // Size of the source file, -1 when it cannot be told.
    long long FileSize() const;
    // Whether length bytes at the offset lie inside the table (and the file).
    bool InTable(const Ctblinf& table, std::uint32_t offset, std::uint32_t length) const;
    int ReadAt(std::uint32_t offset, void* value, int type);
    // The bytes of a table, checked against the file's size; -23 for a missing table.
    int ReadTableBytes(const char* tag, std::vector<std::uint8_t>* bytes);

    Cfmt4array* m_format4 = nullptr;
    std::vector<std::uint8_t> m_format0;
    Cfmt6array* m_format6 = nullptr;
};
