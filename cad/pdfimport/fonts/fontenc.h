// The glyph tables of simple fonts: the Latin glyph table (230 rows: glyph name and its
// codes in StandardEncoding, MacRomanEncoding and WinAnsiEncoding, with a Unicode value
// and a plain-text replacement for a few), the Symbol glyph table (189 rows: the Symbol
// font's glyphs with their codes and Unicode values), the differences table of a font's
// /Differences, and the ZapfDingbats-to-Wingdings byte map. A code of 0 means that the
// encoding has no code for the glyph.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/ptrindex.h"

struct Cfontencrow {
    const char* name;
    std::uint8_t standard;
    std::uint8_t macroman;
    std::uint8_t winansi;
    std::int32_t unicode;
    const char* replacement;
};

struct Csymbolrow {
    const char* name;
    std::uint16_t unicode;
    std::uint8_t code;
};

// Index kinds of the Latin table.
enum { kEncStandard = 0, kEncWinAnsi = 1, kEncMacRoman = 2, kEncGlyphName = 10 };

// The rows are fixed and never freed; the table holds references to them.
class Cfontencmap : public Cptrtbl {
public:
    Cfontencmap();
    ~Cfontencmap() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void*) override {}

    // Builds the index for the kind (another kind than the four becomes 1); nothing when
    // it is current. 0, -201, -9999.
    int SetKind(int kind);
    int GetKind() const { return m_kind; }
    // The first row (in table order) whose key of the current kind is the one given: a
    // code (kinds 0 to 2, code 0 finds nothing) or a glyph name (kind 10, compared as a
    // token). Null without an index.
    const Cfontencrow* FindGlyph(int code);
    const Cfontencrow* FindGlyph(const char* name);
    const Cfontencrow* RowAt(int i) const { return static_cast<const Cfontencrow*>(ItemAt(i)); }

private:
    Cptrtblindex m_index;
    int m_kind = -99;
};

// Index kinds of the Symbol table.
enum { kSymGlyphName = 0, kSymCode = 1, kSymUnicode = 2 };

class Csymbolmap : public Cptrtbl {
public:
    explicit Csymbolmap(int leaveEmpty = 0);
    ~Csymbolmap() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void*) override {}

    // Another kind than the three becomes 0. 0, -201, -9999.
    int SetKind(int kind);
    int GetKind() const { return m_kind; }
    const Csymbolrow* Find(int key);
    const Csymbolrow* Find(const char* name);
    const Csymbolrow* RowAt(int i) const { return static_cast<const Csymbolrow*>(ItemAt(i)); }

private:
    Cptrtblindex m_index;
    int m_kind = -99;
};

struct Cfntdifent {
    char name[128];
    std::uint8_t mapped;  // WinAnsi (or Symbol) code of the glyph, 0 until resolved or when none
    std::uint8_t code;    // the character code
};

class Cfntdiftbl : public Cptrtbl {
public:
    Cfntdiftbl() = default;
    ~Cfntdiftbl() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    int IsEqual(const Clongtbl& other) const override;

    // The index by character code: 0, -201, -9999.
    int BuildIndex();
    // The first entry for the code, or null.
    Cfntdifent* FindByCode(int code);
    Cfntdifent* EntryAt(int i) const { return static_cast<Cfntdifent*>(ItemAt(i)); }

private:
    Cptrtblindex m_index;
};

// The Wingdings codes of ZapfDingbats' two check marks and star; other bytes unchanged.
unsigned char MapZapfDingbatsCode(unsigned char code);

// /WinAnsiEncoding 1, /MacRomanEncoding and /MacExpertEncoding 2, any other name 0.
int LookupBaseEncoding(const char* name);

// Two names as tokens: equal when they are after white space around them is dropped.
int CompareNameToken(const char* a, const char* b);

// The built-in width lists of the standard fonts: widths for the codes from 32 upward,
// 0 for a code without a glyph, ended by -1.
enum {
    kWidthsHelvetica,
    kWidthsHelveticaBold,
    kWidthsTimesRoman,
    kWidthsTimesBold,
    kWidthsTimesItalic,
    kWidthsTimesBoldItalic,
    kWidthsSymbol,
    kWidthsZapfDingbats,
};
const int* StandardWidthList(int font);
