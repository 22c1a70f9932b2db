#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using platform::gdi::testing::DibDc;

// A stroke-font text "A" of the given height with its base at (20, 20).
CQoVFont::VfParam Text(double height, DPoint base = {20, 20}) {
    CQoVFont::VfParam p{};
    p.Flags = 15;
    p.Width = height;
    p.Height = height;
    p.Base = base;
    p.String = "A";
    p.CodePage = 932;
    return p;
}

class ViewText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CQoVFont::Mapping(), 1) << "the built-in stroke font beside the kernel";
        const RECT device{0, 0, 100, 100};
        const DRect area{{0, 0}, {100, 100}};
        ASSERT_EQ(view.SetArea(&device, &area, &area, 0), 1);
        limit = CQoView::GetTextDrawLimit();
    }
    void TearDown() override {
        CQoView::SetTextDrawLimit(limit);
        CQoVFont::UnMapping();
    }
    // Draws the text and tells which corners of its character cell got ink.
    int Draw(const CQoVFont::VfParam& p, int* inkedCorners, int* inked) {
        DibDc dc(101, 101);
        EXPECT_EQ(view.DrawBegin(dc.dc, 0), 1);
        const int result = view.Draw(&p, 0);
        view.DrawEnd();
        CQoVFont font;
        font.MakeData(&p, 1.0, 0);
        *inkedCorners = 0;
        if (font.GetVlCount() > 0) {
            const CQoVFont::VlData& run = font.RefVlData()[0];
            for (int i = 0; i < 4; ++i) {
                const DPoint c = run.ptCell[i];
                int x = 0, y = 0;
                view.Translate(c.x, c.y, &x, &y);
                // The frame may fall on the pixel next to the rounded corner.
                bool ink = false;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (dc.At(x + dx, y + dy) != 0xFFFFFF) ink = true;
                if (ink) ++*inkedCorners;
            }
        }
        *inked = 0;
        for (int x = 0; x <= 100; ++x)
            for (int y = 0; y <= 100; ++y)
                if (dc.At(x, y) != 0xFFFFFF) ++*inked;
        return result;
    }

    CQoView view{DefaultFigServices().GetViewImages()};
    int limit = 0;
};

}  // namespace

TEST_F(ViewText, SmallTextsBecomeFramesOfTheirCells) {
    struct Case {
        int limit;
        double height;
        bool frame;
    };
    const Case cases[] = {{4, 4, true}, {4, 5, false}, {0, 4, false}, {0, 20, false}};
    for (const Case& c : cases) {
        CQoView::SetTextDrawLimit(c.limit);
        int corners = 0, inked = 0;
        EXPECT_EQ(Draw(Text(c.height), &corners, &inked), 1) << c.limit << " " << c.height;
        EXPECT_GT(inked, 0) << c.limit << " " << c.height;
        if (c.frame)
            EXPECT_EQ(corners, 4) << c.limit << " " << c.height;
        else
            EXPECT_LT(corners, 4) << c.limit << " " << c.height;  // the strokes of "A"
    }
}

TEST_F(ViewText, TextOutsideTheClipBoxDrawsNothing) {
    CQoView::SetTextDrawLimit(0);
    int corners = 0, inked = 0;
    EXPECT_EQ(Draw(Text(10, {-50, 20}), &corners, &inked), 0);
    EXPECT_EQ(inked, 0);
    // Half inside: drawn.
    EXPECT_EQ(Draw(Text(10, {-5, 20}), &corners, &inked), 1);
    EXPECT_GT(inked, 0);
}

TEST_F(ViewText, NothingWithoutADeviceOrText) {
    const CQoVFont::VfParam p = Text(10);
    EXPECT_EQ(view.Draw(&p, 7), 0);  // no drawing bracket
    DibDc dc(101, 101);
    ASSERT_EQ(view.DrawBegin(dc.dc, 0), 1);
    CQoVFont::VfParam empty = Text(10);
    empty.String = "";
    EXPECT_EQ(view.Draw(&empty, 7), 0);
    // The caller's parameters come back as given, with frames and a y-up device too.
    CQoView::SetTextDrawLimit(100);
    const CQoVFont::VfParam before = Text(10);
    CQoVFont::VfParam same = before;
    EXPECT_EQ(view.Draw(&same, 7), 1);
    EXPECT_EQ(same.Flags, before.Flags);
    EXPECT_EQ(same.hDC, before.hDC);
    view.DrawEnd();
}

namespace {

// The pixels of a TrueType text drawn by the view.
std::vector<COLORREF> TrueTypeImage(CQoView& view, const char* text) {
    CQoVFont::VfParam p{};
    p.Flags = 15;
    p.Width = 20;
    p.Height = 20;
    p.Base = {10, 40};
    p.String = text;
    p.CodePage = 932;
    p.FaceName = "IPAGothic";
    p.CharSet = SHIFTJIS_CHARSET;  // the bytes are CP932
    DibDc dc(101, 101);
    EXPECT_EQ(view.DrawBegin(dc.dc, 0), 1);
    EXPECT_EQ(view.Draw(&p, 0), 1) << text;
    view.DrawEnd();
    std::vector<COLORREF> pixels;
    for (int x = 0; x <= 100; ++x)
        for (int y = 0; y <= 100; ++y) pixels.push_back(dc.At(x, y));
    return pixels;
}

bool Blank(const std::vector<COLORREF>& pixels) {
    for (const COLORREF c : pixels)
        if (c != 0xFFFFFF) return false;
    return true;
}

}  // namespace

// ESC ^ and ESC @ draw as the plus-minus and diameter signs would as characters.
TEST_F(ViewText, TrueTypeEscapesDrawTheirSigns) {
    CQoView::SetTextDrawLimit(0);
    const auto plusMinus = TrueTypeImage(view, "\x1b^");
    const auto diameter = TrueTypeImage(view, "\x1b@");
    EXPECT_FALSE(Blank(plusMinus));
    EXPECT_FALSE(Blank(diameter));
    EXPECT_EQ(plusMinus, TrueTypeImage(view, "±"));
    EXPECT_EQ(diameter, TrueTypeImage(view, "φ"));
    EXPECT_NE(plusMinus, diameter);
}

// A UTF-16 text goes out as wide characters, as its Shift-JIS form does as bytes.
TEST_F(ViewText, WideTextDrawsAsItsNarrowForm) {
    CQoView::SetTextDrawLimit(0);
    const char wide[] = "\xFF\xFE" "A\0" "\x42\x30" "\0\0";  // "A" and U+3042
    const auto image = TrueTypeImage(view, wide);
    EXPECT_FALSE(Blank(image));
    EXPECT_EQ(image, TrueTypeImage(view, "Aあ"));
}

// The built stroke font's kanji, kana and Latin strokes as the view draws them.
TEST_F(ViewText, TheBuiltFontDrawsItsStrokes) {
    const struct {
        const char* text;
        const char* golden;
    } cases[] = {{"\x88\x9f", "stroke_font_a_kanji"}, {"\x82\xa0", "stroke_font_a_kana"}, {"A", "stroke_font_latin_a"}};
    for (const auto& c : cases) {
        CQoVFont::VfParam p = Text(80, {10, 10});
        p.String = c.text;
        DibDc dc(101, 101);
        ASSERT_EQ(view.DrawBegin(dc.dc, 0), 1);
        EXPECT_EQ(view.Draw(&p, 0), 1) << c.golden;
        view.DrawEnd();
        EXPECT_GT(dc.Count(0xFFFFFF), 0);
        cad::kernel::view::testing::ExpectMatchesGolden(dc.bits, dc.width, dc.height, c.golden);
    }
}
