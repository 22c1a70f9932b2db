#include "cad/pdfimport/figure/figtransp.h"

#include <gtest/gtest.h>

#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r | g << 8 | b << 16); }

TEST(Transparency, BlendColour) {
    struct Case {
        std::uint32_t fg, bg;
        int mode, opacity;
        std::uint32_t expected;
    } cases[] = {
        {Rgb(200, 100, 50), Rgb(10, 20, 30), 0, 100, Rgb(200, 100, 50)},  // opaque: the content
        {Rgb(200, 100, 50), Rgb(10, 20, 30), 0, 0, Rgb(10, 20, 30)},       // clear: the background
        {Rgb(200, 100, 0), Rgb(0, 0, 200), 0, 50, Rgb(100, 50, 100)},
        {Rgb(200, 100, 50), Rgb(255, 255, 255), 1, 100, Rgb(200, 100, 50)},  // multiply over white
        {Rgb(200, 100, 50), Rgb(0, 0, 0), 1, 100, Rgb(0, 0, 0)},             // and over black
        {Rgb(200, 100, 50), Rgb(255, 255, 255), 1, 50, Rgb(227, 177, 152)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fig_blendcolor(c.fg, c.bg, c.mode, c.opacity), c.expected) << c.opacity << " " << c.mode;
}

// A grey page with a transparency of two red boxes and a gap between them.
struct Scene {
    platform::gdi::testing::DibDc dc{60, 40};
    Cwdgbl globals;
    Cwddim dimension;
    Cfigtransparent group;
    Scene(int opacity, int mode, COLORREF page) {
        globals.scale = 1.0;
        for (int y = 0; y < dc.height; ++y)
            for (int x = 0; x < dc.width; ++x) SetPixel(dc.dc, x, y, page);
        for (double x : {10.0, 30.0}) {
            auto* box = new Cfigbox;
            box->rect.Set(x, 10, 10, 10);
            box->pen.visible = 0;
            box->fill.kind = -2;
            box->fill.colour.Set(255, 0, 0);
            group.clipMembers.AddTail(box->kind, box);
        }
        group.opacity = opacity;
        group.blendMode = mode;
    }
    int Draw() {
        Cdrawopt options(1000, 0, &globals, &dimension);
        return group.DrawBody(dc.dc, &options);
    }
};

TEST(Transparency, CompositesOverTheDevice) {
    struct Case {
        int opacity, mode;
        COLORREF page, inside;
    } cases[] = {
        {100, 0, RGB(128, 128, 128), RGB(255, 0, 0)},
        {0, 0, RGB(128, 128, 128), RGB(128, 128, 128)},
        {50, 0, RGB(0, 0, 0), RGB(127, 0, 0)},
        {100, 1, RGB(255, 255, 255), RGB(255, 0, 0)},
        {100, 1, RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Scene s(c.opacity, c.mode, c.page);
        ASSERT_EQ(s.Draw(), 0);
        EXPECT_EQ(s.dc.At(15, 15), c.inside) << c.opacity << " " << c.mode;
        // The gap between the boxes, inside the content rectangle, keeps the page.
        EXPECT_EQ(s.dc.At(25, 15), c.page) << c.opacity << " " << c.mode;
        EXPECT_EQ(s.dc.At(5, 5), c.page);
        EXPECT_EQ(GetMapMode(s.dc.dc), MM_TEXT);
    }
    // Composite 0 draws the content as a clip's members.
    Scene plain(0, 0, RGB(128, 128, 128));
    plain.group.composite = 0;
    ASSERT_EQ(plain.Draw(), 0);
    EXPECT_EQ(plain.dc.At(15, 15), RGB(255, 0, 0));
}

TEST(Transparency, ContentRectangle) {
    Scene s(100, 0, RGB(255, 255, 255));
    Cdrawopt options(1000, 0, &s.globals, &s.dimension);
    const Cwbrect r = s.group.GetContentRect(&options);
    // The boxes from 10 to 40 across, widened by one unit for the pen.
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.GetMaxX(), 41);
    EXPECT_EQ(r.y, 9);
    EXPECT_EQ(r.GetMaxY(), 21);
}

}  // namespace
