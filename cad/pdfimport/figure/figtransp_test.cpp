#include "cad/pdfimport/figure/figtransp.h"

#include <gtest/gtest.h>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "platform/gdi/device.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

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

Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) table.AddPaper("a4", 595, 842);
    return table;
}

Cfigbox* Box(double x, double y, double w, double h, int r, int g, int b) {
    auto* box = new Cfigbox;
    box->rect.Set(x, y, w, h);
    box->pen.visible = 0;
    box->fill.kind = -2;
    box->fill.colour.Set(r, g, b);
    return box;
}

// A page of 60 x 40 units: a grey ground, a green bar, a transparency of two red boxes at
// half opacity across the bar, and a blue box drawn after it over part of the group.
struct PrintPage {
    Cfigs doc{&Papers()};
    Cwdgbl globals;
    Cwddim dimension;
    Cfigtransparent* group = new Cfigtransparent;
    PrintPage() {
        globals.scale = 1.0;
        doc.page.shapes.AddTail(kFigBox, Box(0, 0, 60, 40, 128, 128, 128));
        doc.page.shapes.AddTail(kFigBox, Box(0, 12, 60, 6, 0, 255, 0));
        for (double x : {10.0, 30.0}) {
            Cfigbox* box = Box(x, 10, 10, 10, 255, 0, 0);
            group->clipMembers.AddTail(box->kind, box);
        }
        group->opacity = 50;
        doc.page.shapes.AddTail(group->kind, group);
        doc.page.shapes.AddTail(kFigBox, Box(35, 15, 20, 20, 0, 0, 255));
    }
    int Draw(HDC hdc, int purpose) {
        Cdrawopt options(purpose, 0, &globals, &dimension);
        return doc.DrawDocument(hdc, &options);
    }
};

// A printer that cannot be read back: a raster surface behind a printer's device caps.
struct Printer {
    explicit Printer(int w, int h, int dpi = 72) : surface(w, h, 32, true) {
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASPRINTER;
        o.logPixels = dpi;
        o.horzRes = o.physicalWidth = w;
        o.vertRes = o.physicalHeight = h;
        dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
    }
    ~Printer() { DeleteDC(dc); }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    platform::gdi::Surface surface;
    HDC dc = nullptr;
};

TEST(TransparencyPrint, ThePrintRouteGivesWhatTheScreenShows) {
    PrintPage screenPage, printPage;
    platform::gdi::testing::DibDc screen(60, 40);
    ASSERT_EQ(screenPage.Draw(screen.dc, kDrawBitmap), 0);
    Printer printer(60, 40);
    ASSERT_EQ(printPage.Draw(printer.dc, kDrawPrinter), 0);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) differing += screen.At(x, y) != printer.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Spot checks: half red over grey and over green, the gap keeps the bar, blue on top.
    EXPECT_EQ(printer.At(12, 11), RGB(191, 64, 64));
    EXPECT_EQ(printer.At(12, 14), RGB(127, 127, 0));
    EXPECT_EQ(printer.At(25, 14), RGB(0, 255, 0));
    EXPECT_EQ(printer.At(36, 16), RGB(0, 0, 255));
    EXPECT_EQ(GetMapMode(printer.dc), MM_TEXT);
}

TEST(TransparencyPrint, TwoGroupsOnAPageEachMixWithWhatLiesUnder) {
    PrintPage page;
    // A second group after the blue box, over it: half red over blue.
    auto* second = new Cfigtransparent;
    Cfigbox* box = Box(40, 20, 10, 10, 255, 0, 0);
    second->clipMembers.AddTail(box->kind, box);
    second->opacity = 50;
    page.doc.page.shapes.AddTail(second->kind, second);
    Printer printer(60, 40);
    ASSERT_EQ(page.Draw(printer.dc, kDrawPrinterPage), 0);
    EXPECT_EQ(printer.At(45, 25), RGB(127, 0, 127));  // over the blue box drawn between them
    EXPECT_EQ(printer.At(38, 33), RGB(0, 0, 255));    // the blue box, outside the second group
    EXPECT_EQ(printer.At(12, 11), RGB(191, 64, 64));
}

TEST(TransparencyPrint, OutOfThePageOrTooLargeOrAlreadyBusy) {
    // Content wholly outside the printable page prints nothing.
    {
        PrintPage page;
        page.group->Move(200, 0);
        Printer printer(60, 40);
        ASSERT_EQ(page.Draw(printer.dc, kDrawPrinter), 0);
        EXPECT_EQ(printer.At(12, 11), RGB(128, 128, 128));
    }
    // A page too large for its bitmaps: recorded, the content drawn plainly, the page goes on.
    {
        PrintPage page;
        Printer printer(60, 40);
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASPRINTER;
        o.logPixels = 72;
        o.horzRes = 60;
        o.vertRes = 40;
        o.physicalWidth = 200 * 600;  // a 200-inch page at 600 dpi
        o.physicalHeight = 40 * 600;
        HDC huge = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&printer.surface), o);
        comerr_set(0, nullptr, 0);
        ASSERT_EQ(page.Draw(huge, kDrawPrinter), 0);
        EXPECT_EQ(comerr_getno(), -201);
        EXPECT_EQ(GetPixel(huge, 12, 11), RGB(255, 0, 0));  // plainly, opaque
        EXPECT_EQ(GetPixel(huge, 36, 16), RGB(0, 0, 255));  // and the rest of the page
        DeleteDC(huge);
    }
    // A second print route while one runs.
    {
        PrintPage page;
        Printer printer(60, 40);
        Cdrawopt options(kDrawPrinter, 0, &page.globals, &page.dimension);
        options.document = &page.doc;
        options.transparentPrintBusy = 1;
        EXPECT_EQ(page.group->printdraw(printer.dc, &page.group->clipMembers, &options), -200);
        EXPECT_EQ(options.transparentPrintBusy, 1);
    }
}

}  // namespace
