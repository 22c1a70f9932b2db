/*
 * Checks the glyph tables, the built-in widths and the width range table against known values. The
 * glyph tests switch one map between kinds, so they cover rebuilding the index as well as the
 * rows. The width tests install a list into a font and read it back by code, then build
 * overlapping ranges by hand and compare whole tables.
 */
#include "cad/pdfimport/fonts/fontenc.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/widthtbl.h"

namespace {

TEST(GlyphTables, LatinRowsByEveryKind) {
    Cfontencmap map;
    EXPECT_EQ(map.GetCount(), 230);
    EXPECT_EQ(map.GetKind(), -99);
    EXPECT_EQ(map.FindGlyph(0xE1), nullptr) << "no index yet";
    struct Case {
        int kind;
        int code;
        const char* glyph;
    };
    // Code 0xE1 appears under three kinds with three different glyphs, so an index left on the
    // previous kind would be caught. The two MacRoman and Standard space cases reach the same
    // glyph name through codes 202 and 32.
    const Case cases[] = {
        {kEncStandard, 0xE1, "AE"},        {kEncMacRoman, 0xE1, "periodcentered"}, {kEncWinAnsi, 0xE1, "aacute"},
        {kEncStandard, 32, "space"},       {kEncMacRoman, 202, "space"},           {kEncWinAnsi, 76, "L"},
        {kEncStandard, 0xAE, "fi"},        {kEncMacRoman, 0xDB, "currency"},       {kEncWinAnsi, 0x80, "Euro"},
        {kEncStandard, 0xE8, "Lslash"},    {kEncWinAnsi, 0x27, "quotesingle"},     {kEncStandard, 0x27, "quoteright"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(map.SetKind(c.kind), 0);
        const Cfontencrow* row = map.FindGlyph(c.code);
        ASSERT_NE(row, nullptr) << c.kind << " " << c.code;
        EXPECT_STREQ(row->name, c.glyph) << c.kind << " " << c.code;
        EXPECT_EQ(map.FindGlyph(0), nullptr);
    }
    // The last case left the map on Standard, so this call has to rebuild, not just keep the
    // current index.
    EXPECT_EQ(map.SetKind(7), 0);
    EXPECT_EQ(map.GetKind(), kEncWinAnsi) << "another kind becomes WinAnsi";
    EXPECT_EQ(map.FindGlyph(129), nullptr) << "an unassigned WinAnsi code";

    ASSERT_EQ(map.SetKind(kEncGlyphName), 0);
    // The blanks around the name are dropped by the token comparison.
    const Cfontencrow* fi = map.FindGlyph(" fi ");
    ASSERT_NE(fi, nullptr);
    // A glyph without a WinAnsi code has 0 there and offers its replacement text instead.
    EXPECT_EQ(fi->winansi, 0);
    EXPECT_EQ(fi->unicode, 0xFB01);
    EXPECT_STREQ(fi->replacement, "fi");
    // Lslash shares WinAnsi code 76 with L, yet the search for 76 above must give L: among equal
    // keys the first row in table order wins.
    EXPECT_EQ(map.FindGlyph("Lslash")->winansi, 76);
    EXPECT_EQ(map.FindGlyph("lslash")->winansi, 108);
    EXPECT_EQ(map.FindGlyph("minus")->standard, 0);
    // Two rows are named space, with MacRoman codes 32 and 202; the search by name must return the
    // former.
    EXPECT_EQ(map.FindGlyph("space")->macroman, 32) << "the first space row";
    EXPECT_EQ(map.FindGlyph("breve")->unicode, 0x02D8);
    EXPECT_EQ(map.FindGlyph("Omega"), nullptr);
    EXPECT_EQ(map.FindGlyph("Aacute")->unicode, 0) << "no other row has a Unicode value";
}

TEST(GlyphTables, SymbolAndZapfDingbats) {
    Csymbolmap symbols;
    EXPECT_EQ(symbols.GetCount(), 189);
    EXPECT_EQ(Csymbolmap(1).GetCount(), 0);
    ASSERT_EQ(symbols.SetKind(kSymGlyphName), 0);
    EXPECT_EQ(symbols.Find("Omega")->code, 87);
    EXPECT_EQ(symbols.Find("Omega")->unicode, 0x03A9);
    EXPECT_EQ(symbols.Find("copyrightserif")->unicode, 0xF6D9);
    EXPECT_EQ(symbols.Find("bracerightbt")->unicode, 0xF8FE);
    ASSERT_EQ(symbols.SetKind(kSymCode), 0);
    EXPECT_STREQ(symbols.Find(160)->name, "Euro");
    EXPECT_STREQ(symbols.Find(0x61)->name, "alpha");
    ASSERT_EQ(symbols.SetKind(kSymUnicode), 0);
    EXPECT_STREQ(symbols.Find(0x2200)->name, "universal");
    // The map was on Unicode, so an unknown kind has to move it back to names.
    ASSERT_EQ(symbols.SetKind(9), 0);
    EXPECT_EQ(symbols.GetKind(), kSymGlyphName);

    EXPECT_EQ(MapZapfDingbatsCode(0x33), 0xFC);
    EXPECT_EQ(MapZapfDingbatsCode(0x34), 0xFC);
    EXPECT_EQ(MapZapfDingbatsCode(0x48), 0xAB);
    // The neighbour of the two check mark codes passes through unchanged.
    EXPECT_EQ(MapZapfDingbatsCode(0x35), 0x35);
    EXPECT_EQ(LookupBaseEncoding("/MacExpertEncoding"), 2);
    EXPECT_EQ(LookupBaseEncoding("/StandardEncoding"), 0);
    EXPECT_EQ(LookupBaseEncoding("/WinAnsiEncoding"), 1);
}

TEST(GlyphTables, BuiltInWidths) {
    struct Case {
        int (*install)(Cpdfgenericfnt*);
        int code;
        double width;
    };
    // Besides ordinary glyphs, the cases take codes without one, such as 127, which must give 0,
    // and codes near the end of the lists, such as 255.
    const Case cases[] = {
        {SetHelveticaWidths, 32, 278},     {SetHelveticaWidths, 64, 1015},   {SetHelveticaWidths, 39, 191},
        {SetHelveticaWidths, 176, 333},    {SetHelveticaWidths, 127, 0},     {SetHelveticaWidths, 160, 0},
        {SetHelveticaWidths, 173, 0},      {SetHelveticaWidths, 255, 500},   {SetTimesRomanWidths, 176, 333},
        {SetTimesBoldWidths, 65, 722},     {SetHelveticaBoldWidths, 65, 722}, {SetTimesItalicWidths, 65, 611},
        {SetTimesBoldItalicWidths, 65, 667}, {SetSymbolWidths, 160, 750},    {SetSymbolWidths, 165, 713},
        {SetSymbolWidths, 127, 0},         {SetSymbolWidths, 254, 494},      {SetSymbolWidths, 240, 0},
        {SetZapfDingbatsWidths, 32, 278},  {SetZapfDingbatsWidths, 127, 0},  {SetZapfDingbatsWidths, 150, 0},
        {SetZapfDingbatsWidths, 240, 0},   {SetZapfDingbatsWidths, 141, 334},
    };
    for (const Case& c : cases) {
        Cpdfgenericfnt font;
        ASSERT_EQ(c.install(&font), 0);
        ASSERT_NE(font.m_widths, nullptr);
        EXPECT_EQ(font.m_widths->GetWidth(c.code), c.width) << c.code;
    }
    // Courier needs no list: one default width of 600 serves its codes, so m_widths stays null.
    Cpdfgenericfnt courier;
    EXPECT_EQ(SetCourierWidths(&courier), 0);
    EXPECT_EQ(courier.m_dw, 600);
    EXPECT_EQ(courier.m_widths, nullptr);
    // A null font is accepted and reported as success.
    EXPECT_EQ(SetHelveticaWidths(nullptr), 0);
}

TEST(WidthTable, CoveredRangesAndCompatibility) {
    Cwidthtbl table;
    // Added first but covered by 10 to 20, so it is dropped and code 12 gives 500. The second 10
    // to 20 loses to the first, while 18 to 30 reaches past 20 and stays, which leaves two
    // entries.
    table.AddRange(12, 12, 700);
    table.AddRange(10, 20, 500);
    table.AddRange(10, 20, 900);
    table.AddRange(18, 30, 600);
    ASSERT_EQ(table.BuildIndex(), 0);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.EntryAt(0)->first, 10);
    EXPECT_EQ(table.EntryAt(0)->width, 500);
    EXPECT_EQ(table.GetWidth(12), 500);
    EXPECT_EQ(table.GetWidth(30), 600);
    EXPECT_EQ(table.GetWidth(31), 0);

    Cwidthtbl other;
    other.AddRange(10, 15, 500);
    other.AddRange(40, 50, 100);
    ASSERT_EQ(other.BuildIndex(), 0);
    Cwidthtbl wide;
    // The upper end is the largest 32-bit int, so code that steps one past the end of a range
    // would overflow here.
    wide.AddRange(0, 0x7FFFFFFF, 500);
    ASSERT_EQ(wide.BuildIndex(), 0);
    // Compatible means equal widths where both tables have a code. These share 10 to 15, at 500 in
    // both; 40 to 50 is in one table only and does not count.
    EXPECT_EQ(other.IsCompatible(table), 1);
    EXPECT_EQ(table.IsCompatible(other), 1);
    EXPECT_EQ(wide.IsCompatible(other), 0) << "codes 40 to 50 differ";
    EXPECT_EQ(other.IsCompatible(wide), 0);
    EXPECT_EQ(table.IsEqual(table), 1);
    EXPECT_EQ(table.IsEqual(other), 0);
}

}  // namespace
