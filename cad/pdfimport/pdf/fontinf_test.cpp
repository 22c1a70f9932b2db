/*
 * Checks the font metric loader from end to end: text is put together in memory, written to a file
 * in the test folder and read through Load, and then the metric and logical-font tables are
 * compared with it. Refused input is judged by the result code and by what stays in the two
 * tables. The last test loads the font file of the source tree instead, so it needs the path macro
 * set by the build.
 */
#include "cad/pdfimport/pdf/fontinf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"

namespace {

// The output stream is a temporary that ends with its own statement, so the file is flushed and
// closed before Load opens it. Calls with the same name overwrite one file, while the object may
// be kept between calls to see what a second load adds.
int LoadText(Cwfontinfwin32* info, const std::string& text, const char* name = "fontinf.0") {
    const std::string path = TestFolderPath() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return info->Load(path.c_str());
}

// Version 3.0 selects the older charset mapping, so char_set=0 must come out as 128 and char_set=1
// as 0.
const std::string kHead = "V=3.0\ncode=Ｋｉｒ\n";

// met and lf go in as they are: each must be empty or end with a line break, or the closing brace
// would join the line of the last value.
std::string Block(const std::string& name, const std::string& met, const std::string& lf) {
    return "{\nname=" + name + "\nmet\n" + met + "}\nlf\n" + lf + "}\n}\n";
}

TEST(FontInfo, BlocksAndValues) {
    // The limits in "cw=20 7E" are hexadecimal: 0x7E - 0x20 + 1 = 95 widths. They run from 500 to
    // 594, ten to a line, so the list has to be gathered over ten lines.
    std::string widths95;
    for (int i = 0; i < 95; ++i) widths95 += std::to_string(500 + i) + (i % 10 == 9 ? "\n" : " ");
    Cwfontinfwin32 info;
    ASSERT_EQ(LoadText(&info, kHead + "# a comment\n\n" +
                                  Block("ＭＳ 明朝", "attr=3\nchar_set=0\nflags=6\nbbox=-1 -2 3 4\nwt=1.5 0.5 2 3\n"
                                                     "panose=2 2 6 9\nwidth=3\n 10 20\n30\n}\nunknown=1\n",
                                        "h=-12\nw=6\ncs=128\npf=49\ndw=0.5\ncw=20 7E 0 1\n" + widths95 + "\n}\n") +
                                  Block("Plain", "char_set=1\n", "cs=0\n")),
              0);
    ASSERT_EQ(info.m_metrics.GetCount(), 2);
    ASSERT_EQ(info.m_fonts.GetCount(), 2);
    const Cwfimet* met = info.m_metrics.At(0);
    EXPECT_EQ(met->m_attr, 3);
    EXPECT_EQ(met->m_charset, 128);
    EXPECT_EQ(met->m_flags, 6);
    EXPECT_EQ(met->m_bbox[3], 4);
    EXPECT_EQ(met->m_weights[0], 1.5);
    EXPECT_EQ(met->m_weights[1], 0.5);
    EXPECT_STREQ(met->m_panose, "2 2 6 9");
    ASSERT_EQ(met->m_widthcount, 3);
    EXPECT_EQ(met->m_widths[2], 30);
    EXPECT_STREQ(met->m_sjisname, "ＭＳ 明朝");
    const Cwfifont* font = info.m_fonts.At(0);
    EXPECT_STREQ(font->m_logfont.lfFaceName, "ＭＳ 明朝") << "the name as the file writes it";
    EXPECT_EQ(font->m_logfont.lfHeight, -12);
    EXPECT_EQ(font->m_logfont.lfCharSet, 128);
    EXPECT_EQ(font->m_logfont.lfPitchAndFamily, 49);
    EXPECT_EQ(font->m_defaultwidth, 0.5);
    ASSERT_EQ(font->m_cwlist.GetCount(), 1);
    const Cwficw* range = font->m_cwlist.At(0);
    EXPECT_EQ(range->m_count, 95);
    EXPECT_EQ(range->m_cwidths[0], 500);
    EXPECT_EQ(range->m_cwidths[94], 594);
    EXPECT_EQ(range->m_value4, 1);
    EXPECT_EQ(info.m_metrics.At(1)->m_charset, 0);
    EXPECT_EQ(info.m_metrics.At(1)->m_weights[0], 0) << "no wt: no scaling";

    // Loading again appends.
    ASSERT_EQ(LoadText(&info, "V=2.0\nx=cp1252\n" + Block("Third", "", "")), 0) << "2.0 is read as 3";
    EXPECT_EQ(info.m_fonts.GetCount(), 3);
    EXPECT_EQ(info.m_metrics.GetCount(), 3);
}

TEST(FontInfo, Refusals) {
    struct Case {
        std::string text;
        int result;
        int blocks;
    };
    const Case cases[] = {
        {kHead, 0, 0},
        {"", -21, 0},
        {"X=3.0\ncode=Ｋｉｒ\n", -21, 0},
        {kHead + "{\nmet\n}\n", -21, 0},
        {kHead + "{\nname=A\nmet\n}\n}\n", -21, 0},
        {kHead + Block("A", "bbox=1 2\n", ""), -21, 0},
        // Counts the file cannot hold, or numbers that are not there.
        {kHead + Block("A", "width=2000000000\n1 2\n}\n", ""), -21, 0},
        {kHead + Block("A", "width=-5\n}\n", ""), -21, 0},
        {kHead + Block("A", "width=3\n1 2\n}\n", ""), -21, 0},
        // A bad range inside the logical font is recorded; the block stays.
        {kHead + Block("A", "", "cw=7E 20 0 0\n1 2\n}\n") + Block("B", "", ""), 0, 2},
        {kHead + Block("A", "", "cw=0 FFFFFFFF 0 0\n1\n}\n"), 0, 1},
        {kHead + Block("A", "", "cw=zz\n}\n"), 0, 1},
    };
    // A fresh object for each case keeps the appending of Load out of the counts. The tables must
    // match in length after a failure too: a block with a good "met" part but no "lf" part may
    // leave nothing in either.
    for (const Case& c : cases) {
        Cwfontinfwin32 info;
        EXPECT_EQ(LoadText(&info, c.text), c.result) << c.text;
        EXPECT_EQ(info.m_fonts.GetCount(), c.blocks) << c.text;
        EXPECT_EQ(info.m_metrics.GetCount(), info.m_fonts.GetCount()) << c.text;
        if (c.blocks > 0) {
            EXPECT_EQ(info.m_fonts.At(0)->m_cwlist.GetCount(), 0) << c.text;
        }
    }
    Cwfontinfwin32 missing;
    EXPECT_EQ(missing.Load((TestFolderPath() + "/none/fontinf.0").c_str()), -20);
    EXPECT_EQ(MapFontCharset(9, 3), 255);
    EXPECT_EQ(MapFontCharset(2, 3), 2);
    EXPECT_EQ(MapFontCharset(7, 3), 7);
    EXPECT_EQ(MapFontCharset(0, 4), 0);
}

// Widths written oddly are read as strtol reads them: tabs, carriage returns, blanks at
// the end, comment lines between, signs, zeros in front, numbers too long for the
// quick path; a number run into a letter, or a lone sign, is refused.
TEST(FontInfo, WidthListsReadAsWritten) {
    Cwfontinfwin32 info;
    ASSERT_EQ(LoadText(&info, kHead + Block("A", "width=9\n\t1 -2\t+3  \r\n# between\n 0004 -0\r\n"
                                                 "1234567890 99999999999\n\t 7 -123456789\n}\n", "")),
              0);
    const Cwfimet* met = info.m_metrics.At(0);
    ASSERT_EQ(met->m_widthcount, 9);
    // The ninth-digit-and-beyond value is cut to its low 32 bits, not clamped: with a 64-bit long,
    // 99999999999 - 23 * 4294967296 = 1215752191.
    const int expected[] = {1, -2, 3, 4, 0, 1234567890, static_cast<int>(99999999999L), 7, -123456789};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(met->m_widths[i], expected[i]) << i;
    // "1 - 2" holds a sign apart from its digits; it must not be joined into -2, which would make
    // up the two widths asked for.
    for (const char* bad : {"1 12a\n", "1 -\n", "1 - 2\n"}) {
        Cwfontinfwin32 refused;
        EXPECT_EQ(LoadText(&refused, kHead + Block("A", std::string("width=2\n") + bad + "}\n", "")), -21) << bad;
    }
}

TEST(FontInfo, ShippedFileLoads) {
    Cwfontinfwin32 info;
    ASSERT_EQ(info.Load(VT_SOURCE_DIR "/../../../data/Brennick/fontinf.0"), 0);
    ASSERT_EQ(info.m_fonts.GetCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(info.m_metrics.At(i)->m_widthcount, 224);
        EXPECT_EQ(info.m_metrics.At(i)->m_weights[0], 1);
        EXPECT_EQ(info.m_metrics.At(i)->m_weights[1], 1);
        EXPECT_EQ(info.m_fonts.At(i)->m_cwlist.GetCount(), 1);
    }
    EXPECT_STREQ(info.m_fonts.At(4)->m_logfont.lfFaceName, "Helvetica");
    // The widths start at code 32, so a character's index is its code less 32: 'A' (65) is at 33,
    // and the 224 entries reach code 255.
    EXPECT_EQ(info.m_metrics.At(4)->m_widths[65 - 32], 667);
    EXPECT_EQ(info.m_fonts.At(4)->m_cwlist.At(0)->m_cwidths[64 - 32], 1015);
    EXPECT_EQ(info.m_metrics.At(12)->m_charset, 2) << "Symbol";
}

}  // namespace
