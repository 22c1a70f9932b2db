#include "cad/kernel/font/qo_vfont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cad/kernel/font/qo_vfont_testing.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/files/test_folder.h"

namespace {

using W = std::vector<std::uint16_t>;

CQoVFont::VfParam Param(const char* text, std::uint32_t flags = 15) {
    CQoVFont::VfParam p{};
    p.Flags = flags;
    p.Width = 2.0;
    p.Height = 3.0;
    p.Space = 1.0;
    p.LineSpace = 0.5;
    p.String = text;
    return p;
}

std::string Wide(std::initializer_list<char16_t> units) {
    std::string s = "\xFF\xFE";
    for (char16_t u : units) s += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return s + std::string(2, '\0');
}

TEST(VFontLayout, RunsAdvanceAndTheLastLosesItsSpacing) {
    CQoVFont font;
    const auto p = Param("AB");
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 2);
    const CQoVFont::VlData* r = font.RefVlData();
    EXPECT_DOUBLE_EQ(r[0].dAdvance, 3.0);
    EXPECT_DOUBLE_EQ(r[1].dAdvance, 2.0);
    EXPECT_DOUBLE_EQ(r[1].Pos.x - r[0].Pos.x, 3.0);
    EXPECT_EQ(r[0].Flags & CQoVFont::kRunClass, 1u);
    EXPECT_TRUE(r[1].Flags & CQoVFont::kRunLineEnd);
    EXPECT_EQ(font.GetLineCount(), 1);
}

TEST(VFontLayout, AnchorsAndAlignment) {
    // Vbase 0 puts the lowest line LineSpace above Base; Hbase 2 ends the block at Base.
    auto p = Param("AB\x1b_C");
    p.Base = {10.0, 20.0};
    p.Hbase = 2;
    p.Hline = 2;
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    DRect all, line1;
    ASSERT_EQ(font.GetLineArea(-1, &all, 0), 1);
    EXPECT_DOUBLE_EQ(all.Min.y, 20.5);
    EXPECT_DOUBLE_EQ(all.Max.x, 10.0);
    ASSERT_EQ(font.GetLineArea(1, &line1, 0), 1);
    EXPECT_DOUBLE_EQ(line1.Max.x, 10.0);  // right-aligned inside the block
    ASSERT_EQ(font.GetLineArea(-1, &all, 1), 1);
    EXPECT_DOUBLE_EQ(all.Min.y, 20.0);  // the margin reaches Base
    double d;
    EXPECT_EQ(font.PtInRect(&line1.Max, &d), 1);
    const DPoint away{line1.Max.x + 3.0, line1.Min.y - 4.0};
    EXPECT_EQ(font.PtInRect(&away, &d), 0);
    EXPECT_DOUBLE_EQ(d, 5.0);
}

TEST(VFontLayout, TwoNestedLinesFillOneLineHeight) {
    auto p = Param("A\x1b[B\x1b_C\x1b]D", 1 | 2 | 8);
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 4);
    const CQoVFont::VlData* r = font.RefVlData();
    EXPECT_EQ(r[1].nLevel, 1);
    EXPECT_EQ(r[2].nSubLine, 1);
    EXPECT_TRUE(r[1].Flags & CQoVFont::kRunNested);
    const double bottom = r[2].Pos.y - r[2].Height - r[2].LineSpace;
    EXPECT_NEAR(r[0].Pos.y - bottom, p.Height, 1e-12);
    // The text goes on behind the group's right edge, on the outer line.
    EXPECT_NEAR(r[3].Pos.x, std::max(r[1].Pos.x + r[1].dAdvance, r[2].Pos.x + r[2].dAdvance), 1e-12);
    EXPECT_EQ(r[3].nLine, 0);
}

TEST(VFontLayout, DeepNestingIsBoundedAndEscapesBecomeRuns) {
    std::string deep;
    for (int k = 0; k < 20000; ++k) deep += "\x1b[";
    deep += "A";
    auto p = Param(deep.c_str());
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    EXPECT_EQ(font.GetVlCount(), 1);
    EXPECT_LE(font.RefVlData()[0].nLevel, 16);

    // ESC @ is the diameter sign; an unknown escape a special run of itself.
    auto q = Param("\x1b@\x1bZ");
    q.CodePage = 932;
    ASSERT_EQ(font.MakeData(&q, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 2);
    EXPECT_EQ(font.RefVlData()[0].Flags & 0x1F, 0x12u);
    EXPECT_EQ(std::string(font.RefVlData()[0].pText, 2), "\x83\xD3");
    EXPECT_EQ(font.RefVlData()[1].Flags & 0x1F, 0x10u);
    EXPECT_EQ(font.RefVlData()[1].pText[0], 'Z');
}

// A full-width character is as wide in a UTF-16 text (one unit) as in a narrow one (two
// bytes).
TEST(VFontLayout, FullWidthCharactersAreAsWideInUtf16) {
    const std::string wide = Wide({0x4E9C, 0x4E9C});
    for (const char* text : {"\x88\x9f\x88\x9f", wide.c_str()}) {
        auto p = Param(text, 14);
        p.CodePage = 932;
        CQoVFont font;
        ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
        ASSERT_EQ(font.GetVlCount(), 2);
        EXPECT_EQ(font.RefVlData()[0].Flags & CQoVFont::kRunClass, 2u);
        EXPECT_DOUBLE_EQ(font.RefVlData()[0].dAdvance, 2 * 2.0 + 1.0);
        EXPECT_DOUBLE_EQ(font.RefVlData()[1].dAdvance, 2 * 2.0);
    }
}

TEST(VFontLayout, VerticalWritingPutsTheSecondLineLeft) {
    auto p = Param("A\x1b_B", 15 | CQoVFont::kVertical);
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 2);
    const CQoVFont::VlData* r = font.RefVlData();
    EXPECT_LT(r[1].Pos.x, r[0].Pos.x);
    EXPECT_DOUBLE_EQ(r[0].Pos.y, r[1].Pos.y);
    EXPECT_DOUBLE_EQ(r[0].dAdvance, p.Width);
}

TEST(VFontLayout, Utf16SeparatorsAndGdtLetters) {
    // A separator at the start of a text is dropped.
    const std::string lead = Wide({0xE0FF, u'A'});
    auto p = Param(lead.c_str());
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 1);
    EXPECT_TRUE(font.RefVlData()[0].Flags & CQoVFont::kRunWide);

    // "A", separator: linked to the line's first run. The GD&T letter "b" at the start of
    // a line is 1.6 x 1.4 heights wide with half a height of extra spacing.
    const std::string framed = Wide({0xE042, u'A', 0xE0FF});
    p = Param(framed.c_str());
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 3);
    const CQoVFont::VlData* r = font.RefVlData();
    EXPECT_EQ(r[0].Flags & (CQoVFont::kRunGdt | CQoVFont::kRunLineEnd), CQoVFont::kRunGdt | CQoVFont::kRunLineEnd);
    EXPECT_DOUBLE_EQ(r[0].Width, 1.6 * 3.0 * 1.4);
    EXPECT_DOUBLE_EQ(r[0].Space, 1.0 + 1.5);  // full-width spacing and half a height
    EXPECT_EQ(r[2].Flags & 0x2300u, 0x2300u);
    EXPECT_EQ(r[2].nFrameFrom, 0);
    EXPECT_DOUBLE_EQ(r[2].ptCell[0].x, r[0].Pos.x);
    EXPECT_DOUBLE_EQ(r[2].ptCell[1].x, r[2].Pos.x);
    EXPECT_DOUBLE_EQ(r[2].ptCell[0].y, r[0].Pos.y + 0.25);
}

TEST(VFontLayout, EstimatedAreaWithoutLayout) {
    struct Case {
        const char* text;
        std::uint32_t flags;
        double width, height;
        std::uint32_t style = 0;
    } cases[] = {
        {"AB\x1b_C", 15, 2 * 2.0 + 1.0, 2 * 3.5},
        {"\x88\x9f" "A", 14, 3 * 2.0 + 1.0, 3.5},      // full width counts 2 with flag 1 clear
        {"A\x1b[BC\x1b]", 15, 2 * 2.0 + 2 * 1.0, 3.5},  // nested characters count half
        // Vertical writing: a column of full-width characters is two widths across, and
        // each of them one height down it, unless a vertical font turns them.
        {"\x88\x9f" "A", 14 | CQoVFont::kVertical, 0.5 + 2 * 2.0, 1.0 + 2 * 3.0},
        {"\x88\x9f" "A", 14 | CQoVFont::kVertical, 0.5 + 2.0, 1.0 + 3 * 3.0, CQoVFont::kVerticalFont},
    };
    for (const Case& c : cases) {
        auto p = Param(c.text, c.flags);
        p.Style = c.style;
        p.Base = {100.0, 50.0};
        p.Hbase = 1;
        DPoint q[4];
        ASSERT_EQ(CQoVFont::GetArea(&p, q), 1);
        EXPECT_DOUBLE_EQ(q[1].x - q[0].x, c.width) << c.text;
        EXPECT_DOUBLE_EQ(q[0].y - q[3].y, c.height) << c.text;
        EXPECT_DOUBLE_EQ(q[0].x, 100.0 - c.width / 2.0) << c.text;
    }
}

// The area alone must be the full layout's to the bit, whichever way it is measured.
TEST(VFontLayout, AreaAloneIsTheFullLayoutsToTheBit) {
    std::mt19937 random(20261229);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto number = [&]() {
        switch (pick(8)) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return -std::ldexp(static_cast<double>(random()), -28);
            case 3: return std::nan("");
            default: return std::ldexp(static_cast<double>(random()), -29);
        }
    };
    // Pieces of Shift-JIS texts: half-width letters and kana, spaces, full-width pairs, a
    // full-width space, escapes, and a lead byte whose trail byte is the terminator.
    const char* const pieces[] = {"A", "7", " ", "\xB1", "\x88\x9F", "\x81\x40", "\xE0\x1B",
                                  "\x1B_", "\x1B[", "\x1B]", "\x1B@", "\x1B", "\x81"};
    int measured = 0;
    for (int n = 0; n < 10000; ++n) {
        std::string text;
        // Now and then a text without escapes longer than the runs a short measure keeps.
        const bool longText = pick(40) == 0;
        for (int k = longText ? 60 + pick(20) : pick(12); k > 0; --k)
            text += pieces[pick(!longText && pick(4) == 0 ? 13 : 7)];
        CQoVFont::VfParam p{};
        p.Flags = static_cast<std::uint32_t>(random()) & (pick(4) == 0 ? 0x203Fu : 0x1Fu);
        p.Flags |= CQoVFont::kLayoutOnly;
        p.Style = pick(3) == 0 ? CQoVFont::kVerticalFont : 0;
        p.Base = {number(), number()};
        p.Width = number();
        p.Height = number();
        p.Slant = pick(4) == 0 ? number() : 0.0;
        p.Slope = pick(2) == 0 ? number() : 0.0;
        p.Space = number();
        p.LineSpace = number();
        p.Hbase = pick(5) - 1;
        p.Vbase = pick(5) - 1;
        p.Hline = static_cast<std::int16_t>(pick(4));
        p.CodePage = pick(3) == 0 ? 1252 : 932;
        p.String = text.c_str();
        CQoVFont full, alone;
        DPoint expected[4] = {}, got[4] = {};
        const int made = full.MakeData(&p, 0.0, 0) != 0 ? full.GetArea(expected) : 0;
        ASSERT_EQ(alone.MakeArea(&p, 0.0, got), made) << n;
        ASSERT_EQ(std::memcmp(expected, got, sizeof got), 0) << n;
        if (made != 0 && alone.GetVlCount() == 0) ++measured;
    }
    // Most cases must take the measure without runs, or the comparison proves little.
    EXPECT_GT(measured, 1500);
}

// Half-width texts are measured from their first and last two runs: the edges those give
// must be the full layout's, also where a spacing so wide that the last run loses its
// width in rounding leaves the run before it reaching further once shifted.
TEST(VFontLayout, HalfWidthTextsAreMeasuredFromTheirEndRuns) {
    const std::string longText(100, 'x');
    const struct {
        const char* text;
        double width, space, baseX;
        int hbase;
        bool beforeLastReachesFurther;
    } cases[] = {
        {"ABC", 0.25, 2.98e17, 172.0, 0, true},
        {"No.12345", 2.5, 0.0, 10.0, 1, false},
        {"A", 2.0, 1.0, -3.0, 2, false},
        {longText.c_str(), 0.1, 0.3, 7.0, 1, false},
        // Half-width kana, then a full-width character: the second takes the walk.
        {"\xB1\xB2 \xDD", 1.0, 0.5, 0.0, 0, false},
        {"AB\x88\x9F", 1.0, 0.5, 0.0, 0, false},
    };
    for (const auto& c : cases) {
        auto p = Param(c.text, 15 | CQoVFont::kLayoutOnly);
        p.Width = c.width;
        p.Space = c.space;
        p.Base = {c.baseX, 5.0};
        p.Hbase = c.hbase;
        CQoVFont full, alone;
        DPoint expected[4] = {}, got[4] = {};
        ASSERT_EQ(full.MakeData(&p, 0.0, 0), 1) << c.text;
        ASSERT_EQ(full.GetArea(expected), 1);
        ASSERT_EQ(alone.MakeArea(&p, 0.0, got), 1) << c.text;
        EXPECT_EQ(std::memcmp(expected, got, sizeof got), 0) << c.text;
        EXPECT_EQ(alone.GetVlCount(), 0) << c.text;
        const int runs = full.GetVlCount();
        const CQoVFont::VlData* r = full.RefVlData();
        if (runs >= 2) {
            const double lastEdge = r[runs - 1].Pos.x + r[runs - 1].dAdvance;
            const double beforeEdge = r[runs - 2].Pos.x + r[runs - 2].dAdvance;
            EXPECT_EQ(beforeEdge > lastEdge, c.beforeLastReachesFurther) << c.text;
        }
    }
}

class VFontGlyphTest : public ::testing::Test {
protected:
    platform::files::TestFolder dir{"vfont_glyph"};
    void SetUp() override {
        VfdImage img;
        // "Ａ" (entry 220): width code 20, a 7-point polyline and a 2-point one.
        W a{7};
        for (int k = 0; k < 7; ++k) a.insert(a.end(), {VfdImage::Value(k * 30), VfdImage::Value(k % 2 * 100)});
        a.insert(a.end(), {2, 0, 0, 200, 0});
        img.AddGlyph(220, 20, a);
        // "あ" (entry 283): full width; pen move to (300,100), counter-clockwise arc about
        // (200,100) from 0 to 90 degrees.
        img.AddGlyph(283, 35, W{0x2001, 300, 100, 0x6000 | 100, 0, 900, 200, 200});
        // "Ｂ" (entry 221): a pen move to (250,150) and a clockwise circle of radius 50
        // through it at 90 degrees.
        img.AddGlyph(221, 30, W{0x2001, 250, 150, 0x8000 | 50, 900});
        const std::string path = dir.path() + "/builtin.vfd";
        std::ofstream(path, std::ios::binary) << img.Bytes();
        CQoVFont::SetBuiltInPath(path.c_str());
    }
    void TearDown() override { CQoVFont::SetBuiltInPath(nullptr); }
};

TEST_F(VFontGlyphTest, StrokeGlyphsArePlacedInTheirCells) {
    CQoVFont font;
    auto p = Param("A");
    p.Width = p.Height = 350.0;  // one font unit per figure unit
    p.Space = 0.0;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 1);
    const DtElement* e = font.RefVfData();
    ASSERT_EQ(font.GetVfCount(), 3);  // head, continuation, line
    EXPECT_EQ(e[0].Kind, kDtElemPolyLineFirst);
    EXPECT_EQ(e[0].Elem.PolyLineFirst.Count, 7);
    EXPECT_EQ(e[0].Elem.PolyLineFirst.Items, 2u);
    EXPECT_EQ(e[1].Kind, kDtElemPolyLineNext);
    EXPECT_EQ(e[2].Kind, kDtElemLine);
    // The 200-unit glyph is moved right by 75; the cell top is the run's top.
    const CQoVFont::VlData& r = font.RefVlData()[0];
    EXPECT_DOUBLE_EQ(e[0].Elem.PolyLineFirst.Points[0].x, r.Pos.x + 75.0);
    EXPECT_DOUBLE_EQ(e[0].Elem.PolyLineFirst.Points[0].y, r.Pos.y - 350.0);
    EXPECT_EQ(r.nElem, 3);
    EXPECT_EQ(r.pElem, e);
    int index = 0;
    CDtPolyLine poly;
    ASSERT_EQ(CQoVFont::GetVfDataPolyLine(e, &index, &poly), 1);
    EXPECT_EQ(index, 2);
}

TEST_F(VFontGlyphTest, ArcStrokesBecomeTwoArcsMeetingHalfway) {
    CQoVFont font;
    auto p = Param("\x82\xA0", 15);
    p.Width = p.Height = 350.0;
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    ASSERT_EQ(font.GetVfCount(), 2);
    const DtElement* e = font.RefVfData();
    const CQoVFont::VlData& r = font.RefVlData()[0];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(e[k].Kind, kDtElemArc);
        EXPECT_NEAR(e[k].Elem.Arc.Center.x, r.Pos.x + 200.0, 1e-6);
        EXPECT_NEAR(e[k].Elem.Arc.Center.y, r.Pos.y - 250.0, 1e-6);
        EXPECT_NEAR(e[k].Elem.Arc.R, 100.0, 1e-6);
    }
    EXPECT_NEAR(e[0].Elem.Arc.Ae, 45.0, 1e-6);
    EXPECT_NEAR(e[1].Elem.Arc.As, 45.0, 1e-6);

    // Without the built-in font the text still lays out, with no glyphs.
    CQoVFont::SetBuiltInPath((dir.path() + "/none.vfd").c_str());
    CQoVFont other;
    CQoVFont copy;
    copy = font;
    EXPECT_EQ(copy.GetVfCount(), 2);
    EXPECT_EQ(copy.RefVlData()[0].pElem, copy.RefVfData());
}

// Each glyph is decoded once per mapped font and then only placed: a glyph placed again,
// turned, moved and scaled, gives the very bytes a fresh decode gives there.
TEST_F(VFontGlyphTest, AGlyphPlacedAgainGivesTheElementsOfAFreshDecode) {
    auto make = [](const CQoVFont::VfParam& p) {
        CQoVFont font;
        EXPECT_EQ(font.MakeData(&p, 1.0, 0), 1);
        return std::vector<DtElement>(font.RefVfData(), font.RefVfData() + font.GetVfCount());
    };
    auto first = Param("A\x82\xA0" "B");
    first.Width = first.Height = 350.0;
    auto again = first;
    again.Width = 500.0;
    again.Height = 280.0;
    again.Slope = 30.0;
    again.Base = {7.0, -3.0};
    const std::vector<DtElement> cold = make(first);
    const std::vector<DtElement> cached = make(again);
    // No font object is left, so the next one maps the file anew and decodes afresh.
    CQoVFont::SetBuiltInPath((dir.path() + "/builtin.vfd").c_str());
    const std::vector<DtElement> fresh = make(again);
    ASSERT_EQ(cached.size(), fresh.size());
    ASSERT_EQ(cold.size(), fresh.size());
    std::vector<int> kinds;
    for (const DtElement& e : fresh) kinds.push_back(e.Kind);
    // The polyline (head and continuation), the line, two arc halves and the circle.
    EXPECT_EQ(kinds, (std::vector<int>{kDtElemPolyLineFirst, kDtElemPolyLineNext, kDtElemLine, kDtElemArc,
                                       kDtElemArc, kDtElemArc}));
    EXPECT_EQ(std::memcmp(cached.data(), fresh.data(), fresh.size() * sizeof(DtElement)), 0);
    EXPECT_NE(std::memcmp(cold.data(), fresh.data(), fresh.size() * sizeof(DtElement)), 0);
    EXPECT_NEAR(fresh.back().Elem.Arc.R, 50.0 * 500.0 / 350.0, 1e-9);
}

TEST_F(VFontGlyphTest, UnderlineAndSlopeRotateAboutBase) {
    CQoVFont font;
    auto p = Param("A");
    p.Style = CQoVFont::kUnderline;
    p.Slope = 90.0;
    p.Base = {5.0, 5.0};
    ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1);
    const DtElement& last = font.RefVfData()[font.GetVfCount() - 1];
    ASSERT_EQ(last.Kind, kDtElemLine);
    // The underline runs along the turned baseline: straight up from its start.
    EXPECT_NEAR(last.Elem.Line.Start.x, last.Elem.Line.End.x, 1e-9);
    EXPECT_NEAR(last.Elem.Line.End.y - last.Elem.Line.Start.y, 2.0, 1e-9);
    DPoint c[4];
    ASSERT_EQ(font.GetArea(c), 1);
    EXPECT_NEAR(c[0].x, 5.0 - 3.0 - 0.5, 1e-9);
}

TEST(VFontTrueType, FaceRunsGetFontsMeasuresAndPaths) {
    LOGFONTA lf{};
    ASSERT_EQ(CQoVFont::GetLogFont("IPAGothic", &lf, 128), 1);
    EXPECT_STREQ(lf.lfFaceName, "IPAGothic");
    EXPECT_EQ(CQoVFont::GetLogFont("NoSuchFaceAnywhere", &lf, 0), 0);

    auto p = Param("AB \x88\x9f");
    p.FaceName = "IPAGothic";
    p.CharSet = 128;
    p.Width = 5.0;
    p.Height = 10.0;
    p.Space = 0.0;
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 4.0, 0), 1);
    // "AB", the space, the full-width character: runs by class, each with its font.
    ASSERT_EQ(font.GetVlCount(), 3);
    const CQoVFont::VlData* r = font.RefVlData();
    EXPECT_EQ(r[0].nChars, 2);
    EXPECT_TRUE(r[1].Flags & CQoVFont::kRunHalfSpace);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(r[k].hFont, nullptr) << k;
        EXPECT_GT(r[k].dAdvance, 0.0) << k;
    }
    EXPECT_EQ(font.GetVfCount(), 0);  // no outlines asked
    EXPECT_EQ(r[0].hFont, r[1].hFont);  // one cached font per LOGFONT

    // A copy makes its own fonts.
    CQoVFont copy(font);
    EXPECT_NE(copy.RefVlData()[0].hFont, r[0].hFont);
    EXPECT_NE(copy.RefVlData()[0].hFont, nullptr);
}

// The path of a drawn character into closed polylines: y turned up, a figure ending on
// its start loses that point, each moveto starts a new one.
class PathFont : public CQoVFont {
public:
    using CQoVFont::MakePolyLine;
};

TEST(VFontTrueType, PathFiguresBecomeClosedPolylines) {
    const POINT pts[] = {{0, 0}, {10, 0}, {10, -10}, {0, 0}, {20, 0}, {30, 0}, {30, -5}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
                          PT_MOVETO, PT_LINETO, PT_LINETO};
    PathFont font;
    font.MakePolyLine(pts, types, 7);
    ASSERT_EQ(font.GetVfCount(), 2);
    const DtElement* e = font.RefVfData();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(e[k].Kind, kDtElemPolyLineFirst);
        EXPECT_EQ(e[k].Elem.PolyLineFirst.Count, 3);
        EXPECT_EQ(e[k].Elem.PolyLineFirst.Condition, kDtPolyClosed);
    }
    EXPECT_EQ(e[0].Elem.PolyLineFirst.Points[2].y, 10.0);
    EXPECT_EQ(e[1].Elem.PolyLineFirst.Points[0].x, 20.0);
}

TEST(VFontTrueType, FittedRunsAndMissingSymbolFace) {
    auto p = Param("AB", 15 | CQoVFont::kFitted);
    p.FaceName = "IPAGothic";
    p.CharSet = 128;
    p.Width = 5.0;
    p.Height = 10.0;
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 4.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 2);  // one run per character
    // A GD&T symbol needs its own face, which is not installed: laid out, drawn empty.
    const std::string gdt = Wide({0xE042});
    p.String = gdt.c_str();
    ASSERT_EQ(font.MakeData(&p, 4.0, 0), 1);
    ASSERT_EQ(font.GetVlCount(), 1);
    EXPECT_TRUE(font.RefVlData()[0].Flags & CQoVFont::kRunNoFont);

    // A UTF-16 text holding a GD&T symbol is laid out fitted though its flags do not ask
    // for it: its letters stand in runs of their own; without the symbol they share one.
    p.Flags = 15;
    const std::string letters = Wide({u'A', u'B'}), withSymbol = Wide({u'A', u'B', 0xE042});
    p.String = letters.c_str();
    ASSERT_EQ(font.MakeData(&p, 4.0, 0), 1);
    EXPECT_EQ(font.GetVlCount(), 1);
    p.String = withSymbol.c_str();
    ASSERT_EQ(font.MakeData(&p, 4.0, 0), 1);
    EXPECT_EQ(font.GetVlCount(), 3);
    EXPECT_EQ(p.Flags, 15u);  // the caller's parameters stay as given
    CQoVFont copy(font);
    EXPECT_EQ(copy.GetVlCount(), 3);
}

// A fitted text of a variable-pitch face is measured as a whole, then laid out character by
// character: each advancing by its own measure scaled to the wanted width, with the spacing
// after it but after the line's last.
TEST(VFontTrueType, FittedProportionalRunsSplitPerCharacter) {
    struct Case {
        const char* text;
        std::vector<unsigned> classes;
        std::vector<int> units;
        int spaceAt;  // the half-width space's run, -1 for none
    } cases[] = {
        {"ABC", {1, 1, 1}, {1, 1, 1}, -1},
        {"A \x88\x9f", {1, 1, 2}, {1, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = Param(c.text, 15 | CQoVFont::kFitted | CQoVFont::kLayoutOnly);
        p.Style = CQoVFont::kVariablePitch;
        p.FaceName = "IPAGothic";
        p.CharSet = 128;
        p.CodePage = 932;
        CQoVFont font;
        ASSERT_EQ(font.MakeData(&p, 0.0, 0), 1);
        ASSERT_EQ(font.GetVlCount(), static_cast<int>(c.classes.size()));
        const CQoVFont::VlData* r = font.RefVlData();
        double widths = 0.0;
        int wantedUnits = 0;
        for (int k = 0; k < font.GetVlCount(); ++k) {
            SCOPED_TRACE(k);
            const bool last = k + 1 == font.GetVlCount();
            EXPECT_EQ(r[k].Flags & CQoVFont::kRunClass, c.classes[k]);
            EXPECT_EQ(r[k].nUnits, c.units[k]);
            EXPECT_EQ(r[k].nChars, 1);
            EXPECT_EQ(r[k].pText, c.text + wantedUnits);
            EXPECT_EQ((r[k].Flags & CQoVFont::kRunHalfSpace) != 0, k == c.spaceAt);
            EXPECT_EQ((r[k].Flags & CQoVFont::kRunLineEnd) != 0, last);
            EXPECT_NE(r[k].hFont, nullptr);
            EXPECT_DOUBLE_EQ(r[k].Width, p.Width);  // the text's, as the run had it
            EXPECT_GT(r[k].dAdvance, last ? 0.0 : p.Space);
            if (k > 0) {
                EXPECT_DOUBLE_EQ(r[k].Pos.x, r[k - 1].Pos.x + r[k - 1].dAdvance);
            }
            widths += r[k].dAdvance - (last ? 0.0 : p.Space);
            wantedUnits += c.units[k];
        }
        // Together as wide as the run was wanted, up to the rounding of whole device units.
        EXPECT_NEAR(widths, wantedUnits * p.Width, 0.2 * p.Width);
    }
}

// A damaged drawing's text width (here what a JWW text of width -23,274,275 gives, a
// LOGFONT width of -297,910,721 at the 64-unit height) makes a font at most 64 times as
// wide as high, its sign kept, and so does the width a fitted run is made again with.
// (Where no face serves the run, its advance counts the units times that width: the JWW
// fuzz corpus replays without fonts for that.)
TEST(VFontTrueType, AWidthFarBeyondTheHeightIsBounded) {
    for (const std::uint32_t flags : {15u, 15u | CQoVFont::kFitted}) {
        const bool fitted = (flags & CQoVFont::kFitted) != 0;
        SCOPED_TRACE(fitted ? "fitted" : "measured");
        auto p = Param("-19.44003", flags);
        p.FaceName = "IPAGothic";
        p.CharSet = 128;
        p.Width = -23274275.078125 / 2.0;
        p.Height = 2.5;
        CQoVFont font;
        ASSERT_EQ(font.MakeData(&p, 0.0, 0), 1);
        ASSERT_EQ(font.GetScale(), 64.0 / 2.5);
        ASSERT_GT(font.GetVlCount(), 0);
        for (int k = 0; k < font.GetVlCount(); ++k) {
            const CQoVFont::VlData& run = font.RefVlData()[k];
            ASSERT_NE(run.hFont, nullptr) << k;
            LOGFONTA lf{};
            ASSERT_EQ(GetObjectA(run.hFont, sizeof lf, &lf), static_cast<int>(sizeof lf));
            EXPECT_EQ(lf.lfHeight, -64) << k;
            // Fitting to the negative width asked turns the sign.
            EXPECT_EQ(lf.lfWidth, fitted ? 64 * 64 : -64 * 64) << k;
            EXPECT_TRUE(std::isfinite(run.dAdvance)) << k;
        }
    }
}

TEST(VFontTrueType, PathModeGivesClosedPolylinesPerCharacter) {
    auto p = Param("A\x88\x9f");
    p.FaceName = "IPAGothic";
    p.CharSet = 128;
    p.Width = 20.0;
    p.Height = 40.0;
    p.Space = 0.0;
    CQoVFont font;
    ASSERT_EQ(font.MakeData(&p, 1.0, 1), 1);
    ASSERT_GE(font.GetVfCount(), 3);  // "A" has two figures, the kanji several
    int heads = 0;
    for (int i = 0; i < font.GetVfCount(); ++i) {
        const DtElement& e = font.RefVfData()[i];
        if (e.Kind != kDtElemPolyLineFirst) continue;
        ++heads;
        EXPECT_EQ(e.Elem.PolyLineFirst.Condition, kDtPolyClosed);
        EXPECT_GE(e.Elem.PolyLineFirst.Count, 3);
    }
    EXPECT_GE(heads, 3);
}

// Outline mode: every contour a cubic control polygon (start plus three points a piece)
// that ends where it starts, from a TrueType face and from a CFF OpenType face.
TEST(VFontTrueType, OutlineModeGivesClosedCubicContours) {
    struct Case {
        const char* face;
        const char* text;
        int charset;
    } cases[] = {{"IPAGothic", "AO\x88\x9f", 128}, {"Nimbus Sans", "AO", 0}};
    for (const Case& c : cases) {
        LOGFONTA lf{};
        if (!CQoVFont::GetLogFont(c.face, &lf, c.charset)) {
            ADD_FAILURE() << "face not installed: " << c.face;
            continue;
        }
        auto p = Param(c.text, 15 | CQoVFont::kOutlines);
        p.FaceName = c.face;
        p.CharSet = static_cast<std::uint8_t>(c.charset);
        p.Width = 50.0;
        p.Height = 100.0;
        p.Space = 0.0;
        CQoVFont font;
        ASSERT_EQ(font.MakeData(&p, 1.0, 1), 1) << c.face;
        int contours = 0, curved = 0;
        for (int i = 0; i < font.GetVfCount(); ++i) {
            const DtElement& e = font.RefVfData()[i];
            if (e.Kind != CQoVFont::kBezierHead) continue;
            ++contours;
            const int n = e.Elem.PolyLineFirst.Count;
            ASSERT_GT(n, 3) << c.face;
            EXPECT_EQ((n - 1) % 3, 0) << c.face;
            std::vector<DPoint> pts(n);
            for (int k = 0; k < std::min(n, 3); ++k) pts[k] = e.Elem.PolyLineFirst.Points[k];
            for (int k = 3; k < n; ++k) pts[k] = font.RefVfData()[i + 1 + (k - 3) / 4].Elem.Points[(k - 3) % 4];
            EXPECT_NEAR(pts.front().x, pts.back().x, 1e-9) << c.face;
            EXPECT_NEAR(pts.front().y, pts.back().y, 1e-9) << c.face;
            // A piece whose control points leave the chord is a real curve.
            for (int k = 0; k + 3 < n; k += 3) {
                const DPoint a = pts[k], b = pts[k + 1], d = pts[k + 3];
                const double cross = (d.x - a.x) * (b.y - a.y) - (d.y - a.y) * (b.x - a.x);
                if (std::fabs(cross) > 1e-6) ++curved;
            }
            // The glyphs stand above the baseline of the first line, within the text's cells.
            for (const DPoint& q : pts) {
                EXPECT_GT(q.x, -10.0) << c.face;
                EXPECT_LT(q.x, 200.0) << c.face;
            }
        }
        EXPECT_GE(contours, 4) << c.face;  // "A" 2, "O" 2
        EXPECT_GT(curved, 0) << c.face;
        // Underline and strike-out add one closed bar each to every run.
        const int before = font.GetVfCount();
        p.Style = CQoVFont::kUnderline | CQoVFont::kStrikeOut;
        ASSERT_EQ(font.MakeData(&p, 1.0, 1), 1) << c.face;
        ASSERT_EQ(font.GetVfCount(), before + 4 * font.GetVlCount()) << c.face;  // per run
        const DtElement& last = font.RefVfData()[font.GetVfCount() - 2];
        EXPECT_EQ(last.Kind, kDtElemPolyLineFirst);
        EXPECT_EQ(last.Elem.PolyLineFirst.Count, 4);
        EXPECT_EQ(last.Elem.PolyLineFirst.Condition, kDtPolyClosed);
    }
}

std::vector<DtElement> Elements(const CQoVFont& font) {
    return {font.RefVfData(), font.RefVfData() + font.GetVfCount()};
}

// The glyph elements of a text and of the same text otherwise given, the same to the bit.
void ExpectSameGlyphs(const std::vector<DtElement>& a, const std::vector<DtElement>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(DtElement)), 0) << i;
}

// A narrow text is read in its code page: the glyphs of GB2312 and cp1252 bytes, in path
// and in outline mode, are those of the same characters given as UTF-16, as CP932's are.
TEST(VFontTrueType, NarrowTextsAreReadInTheirCodePage) {
    struct Case {
        std::uint32_t codePage;
        std::uint8_t charset;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {936, 134, "\xD6\xD0\xCE\xC4", u"中文"},
        {1252, 0, "Caf\xE9 \xD1", u"Café Ñ"},
        {932, 128, "\x90\x7D\x96\xCA" "A", u"図面A"},
    };
    for (const std::uint32_t flags : {15u, 15u | CQoVFont::kOutlines}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.codePage << (flags & CQoVFont::kOutlines ? " outlines" : " paths"));
            std::string wide = "\xFF\xFE";
            for (const char16_t u : c.wide) wide += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            wide += std::string(2, '\0');
            std::vector<std::vector<DtElement>> glyphs;
            for (const std::string* text : {&c.bytes, static_cast<const std::string*>(&wide)}) {
                auto p = Param(text->c_str(), flags);
                p.FaceName = "IPAGothic";
                p.CodePage = c.codePage;
                p.CharSet = c.charset;
                p.Width = 20.0;
                p.Height = 40.0;
                p.Space = 0.0;
                CQoVFont font;
                ASSERT_EQ(font.MakeData(&p, 1.0, 1), 1);
                glyphs.push_back(Elements(font));
            }
            ASSERT_GT(glyphs[1].size(), c.wide.size());
            ExpectSameGlyphs(glyphs[0], glyphs[1]);
        }
    }
}

// The stroke font's codes are Shift-JIS: a text in another code page draws its characters.
TEST(VFontBuiltIn, ANarrowTextOfAnotherCodePageDrawsItsCharacters) {
    CQoVFont::SetBuiltInPath(nullptr);
    if (!std::ifstream(CQoVFont::BuiltInPath()))
        GTEST_SKIP() << "no stroke font beside the library: " << CQoVFont::BuiltInPath();
    std::vector<std::vector<DtElement>> glyphs;
    for (const auto& [text, codePage] : {std::pair<const char*, std::uint32_t>{"\xD6\xD0" "A", 936},
                                         {"\x92\x86" "A", 932}}) {
        auto p = Param(text);
        p.CodePage = codePage;
        CQoVFont font;
        ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1) << codePage;
        glyphs.push_back(Elements(font));
    }
    ASSERT_GT(glyphs[1].size(), 3u);  // 中 and A
    ExpectSameGlyphs(glyphs[0], glyphs[1]);
}

TEST(VFontBuiltIn, TheBuiltFontDrawsKanjiKanaAndLatin) {
    CQoVFont::SetBuiltInPath(nullptr);
    if (!std::ifstream(CQoVFont::BuiltInPath()))
        GTEST_SKIP() << "no stroke font beside the library: " << CQoVFont::BuiltInPath();
    CQoVFont font;
    ASSERT_NE(CQoVFont::RefBuiltIn(), nullptr);
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"\x88\x9f", 8}, {"\x82\xa0", 18}, {"A", 3}};
    for (const Case& c : cases) {
        auto p = Param(c.text);
        p.Width = p.Height = 350.0;
        ASSERT_EQ(font.MakeData(&p, 1.0, 0), 1) << c.text;
        ASSERT_EQ(font.GetVfCount(), c.lines) << c.text;
        const CQoVFont::VlData& r = font.RefVlData()[0];
        for (int i = 0; i < font.GetVfCount(); ++i) {
            const DtElement& e = font.RefVfData()[i];
            ASSERT_EQ(e.Kind, kDtElemLine);
            for (const DPoint& q : {e.Elem.Line.Start, e.Elem.Line.End}) {
                EXPECT_GE(q.x, r.Pos.x - 1e-9);
                EXPECT_LE(q.x, r.Pos.x + r.Width + 1e-9);
                EXPECT_GE(q.y, r.Pos.y - r.Height - 1e-9);
                EXPECT_LE(q.y, r.Pos.y + 1e-9);
            }
        }
    }
}

}  // namespace
