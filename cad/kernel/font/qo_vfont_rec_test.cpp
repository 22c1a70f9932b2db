/*
 * Checks how CQoRecVFont turns a base point, character information and a string into VfParam, and
 * what a layout then makes of them. Styles are added to a table under a number, and ChrInfo
 * selects one through FontNo. The static ToVfParam is tested through an output the caller
 * supplies, the member one through a null output and RefVfParam. The last test takes its table
 * from a figure, which gives the code page and view scale that a style or call leaves open.
 */
#include "cad/kernel/font/qo_vfont_rec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

ChrInfo Info(std::uint8_t fontNo, std::uint8_t option) {
    ChrInfo info{};
    info.Height = 3.0;
    info.Width = 2.0;
    info.Space = 0.5;
    info.LineSpace = 1.0;
    info.Slope = 10.0;
    info.Attr.Hbase = 1;
    info.Attr.Vbase = 2;
    info.Attr.Hline = 1;
    info.Attr.FontNo = fontNo;
    info.Attr.Option = option;
    return info;
}

TEST(RecVFont, ParametersFromCharacterInformationAndFontStyles) {
    CQoFontStyleCtrl styles;
    CQoFontStyle stroke;
    stroke.SetTwice(1);
    stroke.SetDetailed(1);
    ASSERT_GE(styles.Add(stroke, 3), 0);
    CQoFontStyle face;
    ASSERT_TRUE(face.SetFaceName("IPAGothic"));
    face.SetBold(1);
    face.SetUnderLine(1);
    ASSERT_GE(styles.Add(face, 4), 0);

    const DPoint base{5.0, 6.0};
    // Flags 47 is 15 plus 0x20, the bit that option 1 adds. Style 3 then clears bit 0 and sets
    // 0x10, so the third row expects 47 -> 46 -> 62.
    struct Case {
        std::uint8_t fontNo, option;
        std::uint32_t flags, style;
        bool face;
    } cases[] = {
        {9, 0, 15, 0, false},              // no such style: the defaults
        {9, 1, 47, 0, false},              // vertical writing from the option
        {3, 1, (47 & ~1u) | 0x10, 0, false},  // twice width, detailed
        {4, 0, 15, CQoVFont::kBold | CQoVFont::kUnderline, true},
    };
    for (const Case& c : cases) {
        const ChrInfo info = Info(c.fontNo, c.option);
        CQoVFont::VfParam p{};
        ASSERT_EQ(CQoRecVFont::ToVfParam(&styles, &base, &info, "AB", &p), 1);
        EXPECT_EQ(p.Flags, c.flags) << int(c.fontNo);
        // The pitch is the installed face's own.
        const std::uint32_t pitch = c.face && styles.GetStyle(std::uint16_t{4})->IsVariablePitch() ? 0x80 : 0;
        EXPECT_EQ(p.Style, c.style | pitch) << int(c.fontNo);
        // A null FaceName and an empty one both count as no face here.
        EXPECT_EQ(p.FaceName != nullptr && *p.FaceName, c.face) << int(c.fontNo);
        EXPECT_EQ(p.Hbase, 1);
        EXPECT_EQ(p.Vbase, 2);
        EXPECT_EQ(p.Hline, 1);
        EXPECT_EQ(p.Slope, 10.0);
        EXPECT_EQ(p.Base.x, 5.0);
    }
    const ChrInfo info = Info(3, 0);
    CQoVFont::VfParam p{};
    EXPECT_EQ(CQoRecVFont::ToVfParam(&styles, nullptr, &info, "A", &p), 0);
    EXPECT_EQ(CQoRecVFont::ToVfParam(&styles, &base, &info, nullptr, &p), 0);
}

TEST(RecVFont, EscapedTextsBecomeUtf16AndLayOut) {
    CQoFontStyleCtrl styles;
    CQoFontStyle stroke;
    ASSERT_GE(styles.Add(stroke, 1), 0);
    CQoRecVFont font(&styles);
    const DPoint base{0.0, 0.0};
    const ChrInfo info = Info(1, 0);
    ASSERT_EQ(font.ToVfParam(&base, &info, "A\\U+3042", nullptr), 1);
    // String is a char pointer even when it holds UTF-16, so the units are put together from
    // bytes, low byte first. After the mark FF FE, the seven characters of the escape are one
    // unit, 0x42 0x30, and the terminator takes two zero bytes.
    const auto* s = reinterpret_cast<const unsigned char*>(font.RefVfParam()->String);
    ASSERT_EQ(s[0], 0xFF);
    ASSERT_EQ(s[1], 0xFE);
    EXPECT_EQ(s[2] | (s[3] << 8), u'A');
    EXPECT_EQ(s[4] | (s[5] << 8), 0x3042);
    EXPECT_EQ(s[6] | (s[7] << 8), 0);

    ASSERT_EQ(font.MakeData(&base, &info, "A\\U+3042", 1.0, 1, 0), 1);
    EXPECT_TRUE(font.RefVfParam()->Flags & CQoVFont::kLayoutOnly);
    ASSERT_EQ(font.GetVlCount(), 2);
    EXPECT_TRUE(font.RefVlData()[1].Flags & CQoVFont::kRunWide);
    // A copy lays out from its own parameters and text.
    CQoRecVFont copy(font);
    // The converted text lives in a buffer of the object. A copy that kept the source's pointer
    // would lose its text at the source's next conversion.
    EXPECT_NE(copy.RefVfParam()->String, font.RefVfParam()->String);
    EXPECT_EQ(copy.GetVlCount(), 2);
    // A plain Shift-JIS text stays as given.
    ASSERT_EQ(font.ToVfParam(&base, &info, "AB", nullptr), 1);
    EXPECT_STREQ(font.RefVfParam()->String, "AB");
    // The escape counts wherever it stands, also behind other backslashes; without its
    // "+" it is text.
    const struct {
        const char* text;
        bool wide;
    } cases[] = {{"a\\b\\U+3042", true}, {"\\\\U+3042", true}, {"x\\U", false}, {"\\U-1\\", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(font.ToVfParam(&base, &info, c.text, nullptr), 1);
        // Comparing pointers, not contents, tells whether a conversion took place: an unconverted
        // text is passed on by its own address, so the caller has to keep it alive while the
        // parameters are in use.
        EXPECT_EQ(font.RefVfParam()->String != c.text, c.wide) << c.text;
    }
}

// A style of code page 0 takes its figure's code page, and a text of that page with bytes
// of 0x80 and above is handed on as UTF-16; a text laid out without a scale takes that of
// the figure's active view.
TEST(RecVFont, TheFigureGivesTheCodePageAndTheScale) {
    CQoFig fig(-1, DefaultFigServices());
    fig.GetFigInt()->RefFigCtrl()->LCID = 1033;  // code page 1252
    CQoFontStyleCtrl& styles = *fig.GetFontStyleCtrl();
    CQoFontStyle face;
    ASSERT_TRUE(face.SetFaceName("DejaVu Sans"));  // a face of single-byte texts
    ASSERT_GE(styles.Add(face, 4), 0);
    // Style 4 has to keep code page 0 although the same object is changed and added again as style
    // 5; the first row below relies on that.
    face.SetCodePage(950);
    face.SetBold(1);  // another display name
    ASSERT_GE(styles.Add(face, 5), 0);
    const DPoint base{0.0, 0.0};
    struct Case {
        std::uint8_t fontNo;
        std::uint32_t codePage;
    } cases[] = {{4, 1252}, {5, 950}, {0, 932}};
    for (const Case& c : cases) {
        const ChrInfo info = Info(c.fontNo, 0);
        CQoVFont::VfParam p{};
        ASSERT_EQ(CQoRecVFont::ToVfParam(&styles, &base, &info, "A", &p), 1);
        EXPECT_EQ(p.CodePage, c.codePage) << int(c.fontNo);
    }
    CQoRecVFont font(&styles);
    const ChrInfo info = Info(4, 0);
    // In code page 1252 the byte E9 is one character, U+00E9, but in Shift-JIS it is a lead byte
    // that would take the terminator as its trail byte. As the fourth unit after the mark it
    // stands at bytes 8 and 9.
    ASSERT_EQ(font.ToVfParam(&base, &info, "caf\xE9", nullptr), 1);
    const auto* s = reinterpret_cast<const unsigned char*>(font.RefVfParam()->String);
    ASSERT_EQ(s[0] | (s[1] << 8), 0xFEFF);
    EXPECT_EQ(s[2] | (s[3] << 8), u'c');
    EXPECT_EQ(s[8] | (s[9] << 8), 0xE9);

    CQoViewCtrl* views = fig.GetViewCtrl();
    ASSERT_GE(views->Add(nullptr, 0), 0);
    const RECT device{0, 0, 400, 300};
    const DRect area{{0, 0}, {100, 75}};
    ASSERT_EQ(views->SetArea(0, &device, &area, &area, 0), 1);
    views->SetActive(0);
    // With a factor of 0, the scale check below could pass without the view's factor ever
    // replacing the 0.0 passed in.
    ASSERT_GT(views->GetFactor(0), 0.0);
    font.MakeData(&base, &info, "A", 0.0, 1, 0);
    EXPECT_DOUBLE_EQ(font.GetScale(), views->GetFactor(0));
    // A scale other than 0 wins over the active view's.
    font.MakeData(&base, &info, "A", 2.5, 1, 0);
    EXPECT_DOUBLE_EQ(font.GetScale(), 2.5);
}

}  // namespace
