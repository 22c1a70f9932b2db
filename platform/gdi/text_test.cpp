// Text on the raster back end: LOGFONT heights, ANSI text in its font's code page and wide text, lpDx, escapement,
// vertical faces, extents, metrics and enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using platform::gdi::testing::DibDc;

HFONT Font(const char* face, LONG height, LONG escapement = 0, LONG width = 0, BYTE charset = SHIFTJIS_CHARSET) {
    return platform::gdi::testing::TestFont(face, height, charset, escapement, FW_NORMAL, width);
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Box Ink(const DibDc& d) {
    Box b;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (d.At(x, y) != 0xFFFFFF) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

struct Text {
    DibDc d{200, 200};
    HFONT font;
    explicit Text(HFONT f) : font(f) {
        SelectObject(d.dc, font);
        SetBkMode(d.dc, TRANSPARENT);
        SetTextAlign(d.dc, TA_LEFT | TA_BASELINE);
    }
    ~Text() {
        SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
};

TEST(Text, AnsiTextIsCp932AndDrawsAsTheWideText) {
    Text a(Font("ＭＳ ゴシック", -24)), w(Font("ＭＳ ゴシック", -24));
    const char* ansi = "図面Ab";
    ASSERT_TRUE(TextOutA(a.d.dc, 10, 100, ansi, static_cast<int>(std::strlen(ansi))));
    const WCHAR wide[] = u"図面Ab";
    ASSERT_TRUE(TextOutW(w.d.dc, 10, 100, wide, 4));
    EXPECT_EQ(a.d.Picture(0, 60, 200, 110, 0), w.d.Picture(0, 60, 200, 110, 0));
    const Box box = Ink(a.d);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.bottom, 100 + 6);
    EXPECT_GT(box.Width(), 60);
}

// Bytes are read in the code page of the selected font's character set, as Windows reads
// them: an ANSI text draws and measures as the same characters given wide, and its lpDx
// pairs bytes by that page's characters. CP932 stays CP932 under a Japanese, the default
// or the OEM set.
TEST(Text, AnsiTextIsReadInTheCodePageOfTheFontsCharacterSet) {
    struct Case {
        BYTE charset;
        std::string bytes;
        std::u16string wide;
        std::vector<INT> dx, wideDx;  // per byte, and the same spacing per character
    } cases[] = {
        {SHIFTJIS_CHARSET, "図面Ab", u"図面Ab", {30, 1, 20, 2, 9, 8}, {31, 22, 9, 8}},
        {DEFAULT_CHARSET, "図面Ab", u"図面Ab", {}, {}},
        {OEM_CHARSET, "図\\ｱ", u"図\\ｱ", {}, {}},
        {ANSI_CHARSET, "Caf\xE9 \x80\xD1", u"Café €Ñ", {11, 12, 13, 14, 15, 16, 17}, {11, 12, 13, 14, 15, 16, 17}},
        {GB2312_CHARSET, "\xD6\xD0" "A" "\xCE\xC4", u"中A文", {30, 5, 10, 20, 7}, {35, 10, 27}},
        {CHINESEBIG5_CHARSET, "\xA4\xA4\xA4\xE5", u"中文", {}, {}},
        {HANGUL_CHARSET, "\xB0\xA1" "a", u"\uAC00a", {}, {}},
        {RUSSIAN_CHARSET, "\xD7\xE5", u"Че", {}, {}},
        {GREEK_CHARSET, "\xC1\xE2", u"Αβ", {}, {}},
        // A symbol font's bytes are its glyphs' codes.
        {SYMBOL_CHARSET, "A\xB1", u"A\u00B1", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.charset));
        Text a(Font("ＭＳ ゴシック", -24, 0, 0, c.charset)), w(Font("ＭＳ ゴシック", -24, 0, 0, c.charset));
        const int n = static_cast<int>(c.bytes.size());
        ASSERT_TRUE(ExtTextOutA(a.d.dc, 10, 100, 0, nullptr, c.bytes.data(), n, c.dx.empty() ? nullptr : c.dx.data()));
        ASSERT_TRUE(ExtTextOutW(w.d.dc, 10, 100, 0, nullptr, reinterpret_cast<const WCHAR*>(c.wide.data()),
                                static_cast<UINT>(c.wide.size()), c.wideDx.empty() ? nullptr : c.wideDx.data()));
        EXPECT_EQ(a.d.Picture(0, 60, 200, 110, 0), w.d.Picture(0, 60, 200, 110, 0));
        EXPECT_GT(Ink(a.d).Width(), 20);
        SIZE narrow{}, wide{};
        ASSERT_TRUE(GetTextExtentPoint32A(a.d.dc, c.bytes.data(), n, &narrow));
        ASSERT_TRUE(GetTextExtentPoint32W(w.d.dc, reinterpret_cast<const WCHAR*>(c.wide.data()),
                                          static_cast<int>(c.wide.size()), &wide));
        EXPECT_EQ(narrow.cx, wide.cx);
    }
}

// A byte pair's entries are summed wide and held to an int: the full-width space's pair
// of a damaged file (808464432 + 2147483647) moves the pen by INT_MAX, and the next entry
// brings it back to the start, where the last bar stands.
TEST(Text, LpDxOfAPairSumsPastAnIntWithoutWrapping) {
    Text t(Font("ＭＳ ゴシック", -20));
    const INT dx[4] = {808464432, 2147483647, -2147483647, 0};
    ASSERT_EQ(ExtTextOutA(t.d.dc, 10, 100, 0, nullptr, "\x81\x40||", 4, dx), 1);
    const Box box = Ink(t.d);
    EXPECT_GE(box.left, 10);
    EXPECT_LT(box.left, 20);
    EXPECT_LT(box.right, 30);
}

TEST(Text, DrawTextMeasuresOneLineWithoutDrawingIt) {
    Text t(Font("ＭＳ ゴシック", -24));
    const char* text = "図面Ab";
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(t.d.dc, text, 6, &extent));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(t.d.dc, &tm));
    RECT r{5, 7, 5, 7};
    EXPECT_EQ(DrawTextA(t.d.dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right - r.left, extent.cx);
    EXPECT_EQ(r.bottom - r.top, tm.tmHeight);
    EXPECT_EQ(Ink(t.d).right, INT_MIN);  // nothing drawn
    EXPECT_EQ(DrawTextA(t.d.dc, nullptr, -1, &r, DT_CALCRECT), 0);
}

TEST(Text, ExtentsAtTwoHundredFiftySixPixelsRepeatAndFollowTheEm) {
    for (int run = 0; run < 2; ++run) {
        DibDc d(4, 4);
        HFONT f = Font("ＭＳ ゴシック", -256);
        SelectObject(d.dc, f);
        SIZE s;
        ASSERT_TRUE(GetTextExtentPoint32A(d.dc, "図面AB", 6, &s));
        EXPECT_EQ(s.cx, 2 * 256 + 2 * 128);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(d.dc, &tm));
        EXPECT_EQ(s.cy, tm.tmHeight);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        INT widths[2];
        ASSERT_TRUE(GetCharWidth32W(d.dc, u'A', u'B', widths));
        EXPECT_EQ(widths[0], 128);
        SetTextCharacterExtra(d.dc, 10);
        GetTextExtentPoint32A(d.dc, "AB", 2, &s);
        EXPECT_EQ(s.cx, 2 * 128 + 20);
        SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    // A positive height is the cell: ascent plus descent.
    DibDc d(4, 4);
    HFONT cell = Font("ＭＳ ゴシック", 40);
    SelectObject(d.dc, cell);
    TEXTMETRICA tm;
    GetTextMetricsA(d.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 40, 1);
    // A width halves the glyphs.
    HFONT narrow = Font("ＭＳ ゴシック", -40, 0, 10);
    SelectObject(d.dc, narrow);
    SIZE s;
    GetTextExtentPoint32A(d.dc, "AB", 2, &s);
    EXPECT_EQ(s.cx, 20);
    SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(narrow);
}

TEST(Text, LpDxPlacesEachCharacter) {
    Text t(Font("ＭＳ ゴシック", -20));
    const INT dx[2] = {100, 0};
    ExtTextOutA(t.d.dc, 10, 100, 0, nullptr, "||", 2, dx);
    std::vector<int> columns;
    for (int x = 0; x < 200; ++x)
        for (int y = 80; y < 110; ++y)
            if (t.d.At(x, y) != 0xFFFFFF) {
                if (columns.empty() || x > columns.back() + 1) columns.push_back(x);
                break;
            }
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1] - columns[0], 100);
}

TEST(Text, LpDxOfALeadByteWithoutATrailCoversBothCharacters) {
    // "\x81!": the lead byte has no trail, so the text decodes to two characters and the
    // two byte entries stay two entries (one per character was read past the end).
    Text t(Font("ＭＳ ゴシック", -20));
    const INT dx[2] = {100, 0};
    EXPECT_EQ(ExtTextOutA(t.d.dc, 10, 100, 0, nullptr, "\x81!", 2, dx), 1);
    int rightmost = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 80; y < 110; ++y)
            if (t.d.At(x, y) != 0xFFFFFF) rightmost = x;
    EXPECT_GE(rightmost, 100);  // the "!" stands 100 pixels on
}

TEST(Text, EscapementTurnsTheRunAndVerticalFacesStandFullWidthGlyphsUp) {
    struct TurnCase {
        const char* face;
        LONG escapement;
        bool wide;  // the bar of 一 runs across
    };
    const TurnCase cases[] = {{"ＭＳ ゴシック", 0, true}, {"ＭＳ ゴシック", 900, false},
                              {"ＭＳ ゴシック", 2700, false}, {"@ＭＳ ゴシック", 2700, true}};
    for (const TurnCase& c : cases) {
        Text t(Font(c.face, -40, c.escapement));
        TextOutA(t.d.dc, 100, 100, "一", 2);
        const Box b = Ink(t.d);
        EXPECT_EQ(b.Width() > b.Height(), c.wide) << c.face << " " << c.escapement;
    }
    // Escapement 900 runs upwards from the origin.
    Text up(Font("ＭＳ ゴシック", -20, 900));
    TextOutA(up.d.dc, 100, 150, "図面図面", 8);
    const Box b = Ink(up.d);
    EXPECT_LT(b.top, 150 - 60);
    EXPECT_LE(b.bottom, 152);
    EXPECT_LT(b.Width(), 30);
}

TEST(Text, OpaqueBackgroundAndClippedRectangles) {
    Text t(Font("ＭＳ ゴシック", -20));
    SetBkMode(t.d.dc, OPAQUE);
    SetBkColor(t.d.dc, RGB(255, 0, 0));
    TextOutA(t.d.dc, 10, 50, "A", 1);
    EXPECT_EQ(t.d.At(11, 50 - 15), RGB(255, 0, 0));  // the cell behind the glyph
    const RECT clip{100, 0, 110, 200};
    SetBkMode(t.d.dc, TRANSPARENT);
    ExtTextOutA(t.d.dc, 100, 150, ETO_CLIPPED, &clip, "図図", 4, nullptr);
    for (int y = 0; y < 200; ++y)
        for (int x = 112; x < 200; ++x) ASSERT_EQ(t.d.At(x, y), 0xFFFFFFu) << x << "," << y;
}

int CollectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, std::intptr_t param) {
    auto* out = reinterpret_cast<std::vector<std::string>*>(param);
    if (type & TRUETYPE_FONTTYPE) out->push_back(lf->lfFaceName);
    return 1;
}

TEST(Text, EnumFontFamiliesExListsJapaneseFacesAndTheirVerticalForms) {
    DibDc d(2, 2);
    std::vector<std::string> faces;
    LOGFONTA filter{};
    filter.lfCharSet = SHIFTJIS_CHARSET;
    EXPECT_EQ(EnumFontFamiliesExA(d.dc, &filter, CollectFace, reinterpret_cast<std::intptr_t>(&faces), 0), 1);
    auto has = [&](const char* f) { return std::find(faces.begin(), faces.end(), f) != faces.end(); };
    EXPECT_TRUE(has("ＭＳ ゴシック"));
    EXPECT_TRUE(has("@ＭＳ ゴシック"));
    EXPECT_TRUE(has("IPAGothic"));
    EXPECT_FALSE(has("Liberation Sans"));
    faces.clear();
    // A face asked for by its name in any of the family's names is reported under that
    // name, vertically too.
    for (const char* face : {"ＭＳ 明朝", "IPA明朝", "@IPA明朝", "IPAMincho"}) {
        faces.clear();
        std::strcpy(filter.lfFaceName, face);
        EnumFontFamiliesExA(d.dc, &filter, CollectFace, reinterpret_cast<std::intptr_t>(&faces), 0);
        EXPECT_EQ(faces, std::vector<std::string>{face});
    }
}

// Each family is listed under every character set its writing systems cover, first under
// the one it always had: a Japanese family under Shift-JIS, a Latin one under ANSI.
int CollectSet(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD, std::intptr_t param) {
    EXPECT_EQ(lf->lfCharSet, tm->tmCharSet);
    reinterpret_cast<std::vector<int>*>(param)->push_back(lf->lfCharSet);
    return 1;
}

TEST(Text, EnumFontFamiliesExListsAFamilyUnderEachSetItsScriptsCover) {
    DibDc d(2, 2);
    const auto setsOf = [&](const char* face, BYTE charset) {
        std::vector<int> sets;
        LOGFONTA filter{};
        filter.lfCharSet = charset;
        std::strcpy(filter.lfFaceName, face);
        EnumFontFamiliesExA(d.dc, &filter, CollectSet, reinterpret_cast<std::intptr_t>(&sets), 0);
        return sets;
    };
    const auto has = [](const std::vector<int>& sets, int set) {
        return std::find(sets.begin(), sets.end(), set) != sets.end();
    };
    const std::vector<int> gothic = setsOf("IPAGothic", DEFAULT_CHARSET);
    ASSERT_FALSE(gothic.empty());
    EXPECT_EQ(gothic.front(), SHIFTJIS_CHARSET);
    EXPECT_TRUE(has(gothic, ANSI_CHARSET));
    EXPECT_FALSE(has(gothic, GB2312_CHARSET));
    EXPECT_EQ(setsOf("@IPAGothic", DEFAULT_CHARSET), gothic);
    const std::vector<int> sans = setsOf("Liberation Sans", DEFAULT_CHARSET);
    ASSERT_FALSE(sans.empty());
    EXPECT_EQ(sans.front(), ANSI_CHARSET);
    EXPECT_TRUE(has(sans, GREEK_CHARSET));
    EXPECT_TRUE(has(sans, RUSSIAN_CHARSET));
    EXPECT_FALSE(has(sans, SHIFTJIS_CHARSET));
    EXPECT_TRUE(setsOf("Liberation Sans", SHIFTJIS_CHARSET).empty());
    EXPECT_EQ(setsOf("OCR-B FJ 10cpi", DEFAULT_CHARSET), std::vector<int>{SYMBOL_CHARSET});
    // The Chinese families (one face each way, where installed).
    for (const auto& [face, set] : {std::pair{"Noto Serif CJK SC", GB2312_CHARSET},
                                    std::pair{"Noto Serif CJK TC", CHINESEBIG5_CHARSET}}) {
        if (!platform::fonts::FindFamily(face)) continue;
        SCOPED_TRACE(face);
        const std::vector<int> cjk = setsOf(face, DEFAULT_CHARSET);
        ASSERT_FALSE(cjk.empty());
        EXPECT_EQ(cjk.front(), SHIFTJIS_CHARSET);
        for (int covered : {GB2312_CHARSET, CHINESEBIG5_CHARSET, HANGUL_CHARSET, ANSI_CHARSET})
            EXPECT_TRUE(has(cjk, covered)) << covered;
        EXPECT_EQ(setsOf(face, set), std::vector<int>{set});
    }
}

}  // namespace

namespace {

// The records of GGO_BEZIER: per contour the start and the kinds of its pieces.
struct OutlineWalk {
    int contours = 0, lines = 0, cubics = 0;
    bool valid = true;
};

OutlineWalk WalkOutline(const std::vector<unsigned char>& buf) {
    OutlineWalk w;
    std::size_t at = 0;
    while (at < buf.size()) {
        TTPOLYGONHEADER h;
        std::memcpy(&h, buf.data() + at, sizeof h);
        if (h.dwType != TT_POLYGON_TYPE || h.cb < sizeof h || at + h.cb > buf.size()) return w.valid = false, w;
        ++w.contours;
        for (std::size_t k = at + sizeof h; k < at + h.cb;) {
            WORD kind, count;
            std::memcpy(&kind, buf.data() + k, 2);
            std::memcpy(&count, buf.data() + k + 2, 2);
            if (kind == TT_PRIM_LINE) w.lines += count;
            else if (kind == TT_PRIM_CSPLINE && count % 3 == 0) w.cubics += count / 3;
            else w.valid = false;
            k += 4 + count * sizeof(POINTFX);
        }
        at += h.cb;
    }
    return w;
}

}  // namespace

TEST(Text, GlyphOutlinesComeAsCubicsFromTrueTypeAndCffFaces) {
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (const char* face : {"IPAGothic", "Nimbus Sans"}) {
        Text t(Font(face, -100));
        GLYPHMETRICS gm{};
        const DWORD need = GetGlyphOutlineW(t.d.dc, 'O', GGO_BEZIER | GGO_UNHINTED, &gm, 0, nullptr, &identity);
        ASSERT_NE(need, static_cast<DWORD>(GDI_ERROR)) << face;
        ASSERT_GT(need, 0u) << face;
        std::vector<unsigned char> buf(need);
        EXPECT_EQ(GetGlyphOutlineW(t.d.dc, 'O', GGO_BEZIER | GGO_UNHINTED, &gm, need, buf.data(), &identity), need);
        const OutlineWalk w = WalkOutline(buf);
        EXPECT_TRUE(w.valid) << face;
        EXPECT_EQ(w.contours, 2) << face;
        EXPECT_GE(w.cubics, 4) << face;
        EXPECT_GT(gm.gmBlackBoxX, 40u) << face;
        EXPECT_GT(gm.gmCellIncX, 40) << face;
        // A buffer too small and a turned matrix are refused.
        EXPECT_EQ(GetGlyphOutlineW(t.d.dc, 'O', GGO_BEZIER, &gm, need - 1, buf.data(), &identity),
                  static_cast<DWORD>(GDI_ERROR));
        const MAT2 turned{{0, 0}, {0, 1}, {0, -1}, {0, 0}};
        EXPECT_EQ(GetGlyphOutlineW(t.d.dc, 'O', GGO_BEZIER, &gm, 0, nullptr, &turned), static_cast<DWORD>(GDI_ERROR));
    }
}

TEST(Text, TextInsideAPathBecomesClosedFiguresAndDrawsNothing) {
    Text t(Font("IPAGothic", -60));
    BeginPath(t.d.dc);
    ASSERT_TRUE(TextOutA(t.d.dc, 20, 100, "AO", 2));
    EndPath(t.d.dc);
    EXPECT_EQ(Ink(t.d).right, INT_MIN);  // nothing drawn
    ASSERT_TRUE(FlattenPath(t.d.dc));
    const int n = GetPath(t.d.dc, nullptr, nullptr, 0);
    ASSERT_GT(n, 8);
    std::vector<POINT> pts(n);
    std::vector<BYTE> types(n);
    ASSERT_EQ(GetPath(t.d.dc, pts.data(), types.data(), n), n);
    int figures = 0, closed = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(types[i] == PT_MOVETO || (types[i] & ~PT_CLOSEFIGURE) == PT_LINETO) << i;  // flattened
        if (types[i] == PT_MOVETO) ++figures;
        if (types[i] & PT_CLOSEFIGURE) ++closed;
        EXPECT_GE(pts[i].x, 20);
        EXPECT_LE(pts[i].y, 101);  // above the baseline
        EXPECT_GE(pts[i].y, 30);
    }
    EXPECT_EQ(figures, 4);
    EXPECT_EQ(closed, 4);
}

TEST(Text, PrivateFontsAreAddedForThisProcessOnly) {
    const char* file = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
    EXPECT_EQ(AddFontResourceExA(file, 0, nullptr), 0);  // the whole system's fonts are not ours
    EXPECT_EQ(AddFontResourceExA("/nonexistent/font.ttf", FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExA(file, FR_PRIVATE, nullptr), 1);
    EXPECT_TRUE(RemoveFontResourceExA(file, FR_PRIVATE, nullptr));
    EXPECT_FALSE(RemoveFontResourceExA(file, FR_PRIVATE, nullptr));
}

namespace {

int AverageWidthProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD, std::intptr_t lParam) {
    if (std::string(font->lfFaceName) != "IPAGothic") return 1;
    *reinterpret_cast<UINT*>(lParam) = reinterpret_cast<const NEWTEXTMETRICA*>(metrics)->ntmAvgWidth;
    return 0;
}

// Enumeration reports a family's average width at its em of 2048.
TEST(FontEnumeration, AverageWidthAtTheEm) {
    HDC dc = GetDC(nullptr);
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    UINT width = 0;
    EnumFontFamiliesExA(dc, &all, AverageWidthProc, reinterpret_cast<std::intptr_t>(&width), 0);
    ReleaseDC(nullptr, dc);
    // IPAGothic's characters are mostly full width: the average lies between half and whole.
    EXPECT_GT(width, 600u);
    EXPECT_LT(width, 2100u);
}

}  // namespace

TEST(Text, OutlineMetricsAnswerTheSizeQueryThenFill) {
    Text t(Font("IPAGothic", -1000));
    const UINT need = GetOutlineTextMetricsA(t.d.dc, 0, nullptr);
    ASSERT_EQ(need, sizeof(OUTLINETEXTMETRICA));
    OUTLINETEXTMETRICA otm{};
    EXPECT_EQ(GetOutlineTextMetricsA(t.d.dc, need - 1, &otm), 0u);
    ASSERT_EQ(GetOutlineTextMetricsA(t.d.dc, need, &otm), need);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(t.d.dc, &tm));
    EXPECT_EQ(otm.otmSize, need);
    EXPECT_EQ(otm.otmTextMetrics.tmAscent, tm.tmAscent);
    EXPECT_EQ(otm.otmDescent, -tm.tmDescent);
    EXPECT_EQ(otm.otmEMSquare, 2048u);  // the units per em of the IPA fonts
    EXPECT_EQ(otm.otmTextMetrics.tmCharSet, tm.tmCharSet);
}
