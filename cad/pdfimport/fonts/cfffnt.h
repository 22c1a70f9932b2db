// CFF font programs (PDF /FontFile3, or the CFF table of an OpenType font): the header,
// the INDEX and DICT structures, charsets and encodings (the program's own or a base
// encoding the PDF font names), CID-keyed programs, and every glyph's outline from its
// Type 2 (or Type 1) charstring. Offsets and lengths in the program are outside input:
// every read is bounded by the data.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/fonts/tonefnt.h"

class Ctoread;

// A row of a built-in code table: codes first .. first + count, string identifiers from
// sid on (in the charset tables the first column only marks a row). Ended by a 0 row.
struct Ccffrange {
    int first;
    int sid;
    int countMinusOne;
};

class Ccfffnt : public Ctonefntcom {
public:
    Ccfffnt();
    ~Ccfffnt() override = default;

    // The PDF font's base encoding (1 WinAnsi, 2 and 3 MacRoman, 4 PDFDoc, others the
    // standard one) in place of the program's own; 0 leaves it unset. The kind in force.
    int SetBaseEncoding(int kind);
    int readfrommem(const unsigned char* data, int length) override;
    // By code, or by CID in a CID-keyed program; notFound 1 when the default glyph stood in.
    int codetopath(int code, Cfigreggon* figure, double x, double y, double size, double angle, double hscale,
                   int* notFound) override;
    // An unknown name draws glyph 0.
    int nametopath(const char* name, Cfigreggon* figure, double x, double y, double size, double angle,
                   double hscale) override;

    // The record into the code index by its code: 1 (nothing inserted) when the code is
    // there already.
    int AddCodeIndex(Ctoletter* letter);
    // The record into the name index; -23 for a name that is there already.
    int AddNameIndex(Ctoletter* letter);
    // One Type 2 charstring into the outline, from a fresh stack at (0, 0).
    int ExecType2CharString(const unsigned char* bytes, int length, Cfigreggon* outline);

    // The glyph of a code or CID, and of a name; null when none.
    const Ctoletter* FindCode(int code) const;
    const Ctoletter* FindName(const char* name) const;
    int GetGlyphCount() const { return m_glyphCount; }
    int IsCidKeyed() const { return m_fdArray != 0; }
    double GetDefaultWidthX() const { return m_defaultWidthX; }
    double GetNominalWidthX() const { return m_nominalWidthX; }
    int GetCharstringType() const { return m_charstringType; }
    int GetVersion() const { return m_version; }

protected:
    int ComposeAccented(Cfigreggon* outline, int baseCode, int accentCode, double dx, double dy) override;

private:
    using Blocks = std::vector<std::vector<unsigned char>>;
    // Count of an INDEX; with blocks, its entries copied out. Negative on failure.
    int ReadIndex(Ctoread* reader, Blocks* blocks);
    int ParseDict(const unsigned char* bytes, int length);
    // The Private DICT the Top (or a Font) DICT names, with its local subroutines.
    int ReadPrivate(Ctoread* reader);
    int ReadCharset(Ctoread* reader);
    int ReadEncoding(Ctoread* reader);
    int ReadFontDicts(Ctoread* reader);
    int ReadFdSelect(Ctoread* reader);
    int ReadCharStrings(Ctoread* reader);
    // The names of a built-in table's codes onto the glyphs that carry them.
    int ApplyCodeTable(const Ccffrange* table);
    int AddCode(int code, Ctoletter* letter);
    const char* SidName(int sid) const;
    int RunType2(const unsigned char* bytes, int length, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current,
                 int* ended);
    int Type2Operator(int op, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current);
    void WidthRule(Cfigreggon* outline, Cstacktbl* stack);

    std::int32_t m_version = 0;
    std::int32_t m_charstringType = 2;
    std::int32_t m_offSize = 0;
    Cstrtbl m_strings;
    std::int32_t m_fullName = 0;
    std::int32_t m_encoding = 0;
    std::int32_t m_charset = 0;
    std::int32_t m_charStrings = 0;
    std::int32_t m_privateSize = 0;
    std::int32_t m_privateOffset = 0;
    std::int32_t m_fdArray = 0;
    std::int32_t m_fdSelect = 0;
    double m_defaultWidthX = 0.0;
    double m_nominalWidthX = 0.0;
    std::int32_t m_glyphCount = 0;
    // (code, glyph) sorted by code; glyphs sorted by name. Neither owns.
    std::vector<std::pair<int, Ctoletter*>> m_codeIndex;
    std::vector<Ctoletter*> m_nameIndex;
    std::int32_t m_hintCount = 0;
    std::int32_t m_baseEncoding = -1;

    // The subroutines of the program: global ones, the local ones of the Private DICT
    // and, in a CID-keyed program, those of every Font DICT with the glyphs' choice.
    std::int32_t m_subrsOffset = 0;
    Blocks m_globalSubrs;
    Blocks m_localSubrs;
    std::vector<Blocks> m_fontSubrs;
    std::vector<std::uint8_t> m_glyphFont;
    const Blocks* m_glyphSubrs = nullptr;
    int m_depth = 0;
    int m_inAccent = 0;  // the parts of an accented glyph are not accented again
    Blocks m_charStringData;
};
