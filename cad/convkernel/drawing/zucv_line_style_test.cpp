// The line-style set, its names, the font tidying and the converter kernel's markers on
// the raster back end.
#include "cad/convkernel/drawing/zucv_line_style.h"

#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using platform::gdi::testing::DibDc;

// A style with a name of the set under the foreign number 200 is added first, so that the test
// tells a replaced table from one that was only topped up: topping up by name would have left 200
// in place.
TEST(ZuCvLineStyle, TheSetReplacesWhateverTheFigureHeld) {
    CZuCvFig fig;
    CZuCvLineStyleCtrl& styles = *fig.GetZuCvLineStyleCtrl();
    CQoLineStyle odd;
    odd.SetName("dashed");  // a name of the set, under a number of its own
    styles.Add(odd, 200);
    // The call answers 15 although the table then holds sixteen rows, so its result must not be
    // taken for the count.
    ASSERT_EQ(styles.ZuCvInitSetLineStyle(), 15);
    ASSERT_EQ(styles.GetCount(), 16);
    // With a count of sixteen, finding each of 0 to 15 leaves no room for any other number.
    for (int n = 0; n < 16; ++n) EXPECT_NE(styles.GetStyle(static_cast<std::uint16_t>(n)), nullptr) << n;
    EXPECT_EQ(styles.GetStyle(static_cast<std::uint16_t>(200)), nullptr);

    struct Row {
        int number;
        const char* name;
        int base;
        std::vector<std::pair<float, float>> pitch;
        const char* display;
    };
    const Row rows[] = {
        {0, "continuous", 0, {}, "実線"},
        {6, "quennet supplementary line", 6, {{0.25f, 2.0f}}, "補助線"},
        {7, "dashed spaced", 1, {{6, 6}}, "跳び破線"},
        {15, "double-dashed triplicate-dotted", 5, {{6, 1.5f}, {6, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}},
         "三点二短鎖線"},
        {12, "chain double dash", 4, {{12, 1.5f}, {3.5f, 1.5f}, {3.5f, 1.5f}}, "二点鎖線"},
    };
    // The row's number is the style's number, not its place in the table: "dashed spaced" is
    // number 7 but stands at index 2, as the checks after the loop show.
    for (const Row& row : rows) {
        CZuCvLineStyle* style = styles.GetStyle(static_cast<std::uint16_t>(row.number));
        ASSERT_NE(style, nullptr);
        EXPECT_STREQ(style->GetName(), row.name);
        EXPECT_EQ(style->GetZuCvBaseNo(), row.base) << row.name;
        EXPECT_STREQ(style->GetZuCvStyleName(), row.display);
        LinePitch pitch{};
        style->GetPitch(&pitch);
        // Asserted before the pairs are read, so that a pitch of the wrong length ends the test;
        // for the continuous row the count is 0 and the loop below does not run.
        ASSERT_EQ(pitch.Count, row.pitch.size()) << row.name;
        for (std::size_t i = 0; i < row.pitch.size(); ++i) {
            EXPECT_FLOAT_EQ(pitch.Pair[i].Dash, row.pitch[i].first);
            EXPECT_FLOAT_EQ(pitch.Pair[i].Gap, row.pitch[i].second);
        }
    }
    // The table order: the converter front names style 6 by index 15.
    EXPECT_STREQ(GetZuCvLineStyleName(15), "quennet supplementary line");
    EXPECT_STREQ(GetZuCvLineStyleName(2), "dashed spaced");
    EXPECT_EQ(GetZuCvLineStyleCount(), 16);
}

TEST(ZuCvLineStyle, NamesAndBaseNumbers) {
    CZuCvLineStyle style;
    style.SetName("Dashed");
    EXPECT_STREQ(style.GetZuCvStyleName(), "Dashed");  // case matters
    style.SetName("dashed");
    EXPECT_STREQ(style.GetZuCvStyleName(), "破線");
    CZuCvFig fig;
    CZuCvLineStyleCtrl& styles = *fig.GetZuCvLineStyleCtrl();
    CQoLineStyle nine;
    nine.SetName("nine");
    nine.SetBaseNo(9);
    ASSERT_GE(styles.Add(nine, 9), 0);
    EXPECT_EQ(styles.GetStyle(static_cast<std::uint16_t>(9))->GetZuCvBaseNo(), 9);
    // One style answers 9 through one getter and 0 through the other, so a caller that needs the
    // base number as it was set must not use GetBaseNo.
    EXPECT_EQ(styles.GetStyle(static_cast<std::uint16_t>(9))->GetBaseNo(), 0);
}

TEST(ZuCvLineStyle, InsertItemMovesTheCopyToThePosition) {
    CZuCvFig fig;
    CZuCvLineStyleCtrl& styles = *fig.GetZuCvLineStyleCtrl();
    styles.ZuCvInitSetLineStyle();
    CQoLineStyle extra;
    extra.SetName("extra");
    // The answer 1 reports success, not the position. The style that stood at index 2 moves on to
    // 3.
    EXPECT_EQ(styles.InsertItem(extra, 2), 1);
    EXPECT_EQ(styles.GetCount(), 17);
    EXPECT_STREQ(styles.GetAt(2)->GetName(), "extra");
    EXPECT_STREQ(styles.GetAt(3)->GetName(), "dashed spaced");
    CQoLineStyle last;
    last.SetName("last");
    EXPECT_EQ(styles.InsertItem(last, 17), 1);  // no swap needed
    EXPECT_STREQ(styles.GetAt(17)->GetName(), "last");
}

TEST(ZuCvFontStyle, AdjustFontDropsOnlyUnusedFonts) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvFontStyleCtrl& fonts = *fig.GetZuCvFontStyleCtrl();
    const int before = fonts.GetCount();
    EXPECT_EQ(fonts.AdjustFont(), 1);
    const int used = fonts.GetCount();
    // Not strictly less, since a new figure may hold no spare font at all.
    EXPECT_LE(used, before);
    EXPECT_EQ(fonts.AdjustFont(), 1);
    EXPECT_EQ(fonts.GetCount(), used);  // all in use: unchanged
    CQoFontStyle spare;
    spare.SetFaceName("spare face");
    ASSERT_GE(fonts.Add(spare, -1), 0);
    EXPECT_EQ(fonts.GetCount(), used + 1);
    // Nothing in the figure uses the spare face, so this font alone goes and the count returns to
    // its earlier value.
    fonts.AdjustFont();
    EXPECT_EQ(fonts.GetCount(), used);
}

// Markers on a white 32-bit DIB in black (colour word 1), centre (10, 10).
struct Markers : ::testing::Test {
    // 21 pixels each way leave ten on either side of the centre.
    DibDc dib{21, 21};
    CZuCvGdi gdi;
    // Read when the fixture is built, before a test can change it: the setting is static and would
    // otherwise carry over into later tests.
    int minimize = CQoGdi::GetMinimizePsetDraw();
    void SetUp() override {
        gdi.SetColor(1, 0x000000);
        ASSERT_EQ(gdi.Begin(dib.dc, 0), 1);
    }
    void TearDown() override {
        gdi.End();
        CQoGdi::SetMinimizePsetDraw(minimize);
    }
    // Returns the square of 2 * half + 1 pixels about the centre as text. Half 3 reads pixels 7 to
    // 13, since the right and bottom bounds passed to Picture are exclusive.
    std::string Draw(int size, int style, int half) {
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(gdi.ZuCvMark(10, 10, size, 1, style), 1);
        // Drawing still held back in gdi has to reach the bitmap before it is read.
        gdi.Flush();
        return dib.Picture(10 - half, 10 - half, 10 + half + 1, 10 + half + 1, 0x000000);
    }
};

TEST_F(Markers, OwnMarkersPixelForPixel) {
    struct Case {
        int size, style, half;
        const char* picture;
    };
    const Case cases[] = {
        {5, 24, 3,
         ".......\n"
         ".#####.\n"
         ".#.#.#.\n"
         ".#####.\n"
         ".#.#.#.\n"
         ".#####.\n"
         ".......\n"},
        {5, 17, 3,
         ".......\n"
         ".#.#.#.\n"
         "..###..\n"
         "...#...\n"
         "..###..\n"
         ".#.#.#.\n"
         ".......\n"},
        {5, 30, 2,  // no such marker: the centre pixel
         ".....\n"
         ".....\n"
         "..#..\n"
         ".....\n"
         ".....\n"},
    };
    for (const Case& c : cases) {
        // The cases share one bitmap, so the previous marker is wiped first.
        PatBlt(dib.dc, 0, 0, 21, 21, WHITENESS);
        EXPECT_EQ(Draw(c.size, c.style, c.half), c.picture) << c.style;
    }
}

// The ring covers pixels 8 to 11 both ways, which puts its middle at 9.5, half a pixel up and left
// of the centre.
TEST_F(Markers, DummyPointIsARingOfHalfTheHalfSize) {
    // d 5, radius 2: the box (8, 8)-(12, 12), its right and bottom edges exclusive.
    EXPECT_EQ(Draw(9, 16, 3),
              ".......\n"
              "..##...\n"
              ".#..#..\n"
              ".#..#..\n"
              "..##...\n"
              ".......\n"
              ".......\n");
}

// For style 19, 11 / 3 = 3.67 rounds to the kernel size 4. Both pictures cover pixels 2 to 18.
TEST_F(Markers, KernelMarkersAsTheKernelDrawsThem) {
    struct Case {
        int style, kernel, kernelSize;
    };
    // 19 draws the kernel's filled circle at a third of the size, rounded.
    const Case cases[] = {{18, 3, 11}, {19, 8, 4}, {20, 2, 11}, {21, 10, 11}, {22, 6, 11}, {23, 5, 11}};
    for (const Case& c : cases) {
        PatBlt(dib.dc, 0, 0, 21, 21, WHITENESS);
        const std::string ours = Draw(11, c.style, 8);
        DibDc other(21, 21);
        CQoGdi kernel;
        kernel.SetColor(1, 0x000000);
        kernel.Begin(other.dc, 0);
        kernel.Mark(10, 10, c.kernelSize, 1, c.kernel);
        kernel.Flush();
        kernel.End();
        EXPECT_EQ(ours, other.Picture(2, 2, 19, 19, 0x000000)) << c.style;
        // Two blank pictures would compare equal, so at least one drawn pixel is required.
        EXPECT_NE(ours.find('#'), std::string::npos) << c.style;
    }
}

TEST_F(Markers, TinyMarkersAndNoContext) {
    CQoGdi::SetMinimizePsetDraw(0);
    EXPECT_EQ(Draw(2, 24, 2), ".....\n.....\n.....\n.....\n.....\n");
    // No wiping is needed here, as the first call left the bitmap white. Draw expects the answer 1
    // in both settings, even where no pixel is set.
    CQoGdi::SetMinimizePsetDraw(1);
    EXPECT_EQ(Draw(2, 24, 2), ".....\n.....\n..#..\n.....\n.....\n");
    CZuCvGdi loose;
    EXPECT_EQ(loose.ZuCvMark(1, 1, 9, 1, 24), 0);
    EXPECT_STREQ(CZuCvGdi().GetRuntimeClass()->m_lpszClassName, "CZuCvGdi");
}

}  // namespace
