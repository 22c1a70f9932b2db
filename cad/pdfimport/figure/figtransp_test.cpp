#include "cad/pdfimport/figure/figtransp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/pdf/wlog.h"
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

// What the trace log got while `run` ran with it on (or attached but off).
std::string Traced(const std::function<void()>& run, int enabled = 1) {
    std::FILE* trace = std::tmpfile();
    EXPECT_NE(trace, nullptr);
    if (trace == nullptr) return {};
    GetTraceLog()->AttachStream(trace, enabled);
    run();
    GetTraceLog()->AttachStream(nullptr, 0);
    std::rewind(trace);
    std::string text;
    for (int c; (c = std::fgetc(trace)) != EOF;) text += static_cast<char>(c);
    std::fclose(trace);
    return text;
}

int Occurrences(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

TEST(TransparencyPrint, TheRouteGoesToTheTraceLog) {
    // Two groups on a page: the page walk starts once and goes on once.
    PrintPage page;
    auto* second = new Cfigtransparent;
    Cfigbox* box = Box(40, 20, 10, 10, 255, 0, 0);
    second->clipMembers.AddTail(box->kind, box);
    page.doc.page.shapes.AddTail(second->kind, second);
    Printer printer(60, 40);
    const std::string text = Traced([&] { ASSERT_EQ(page.Draw(printer.dc, kDrawPrinter), 0); });
    for (const char* step : {"printdraw", "printdrawprep", "printdrawmain", "printdrawmaintr", "chaindrawaddbg",
                             "chaindrawbg", "alltransprint", "printdrawend"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Occurrences(text, std::string("Cfigtransparent::") + step + "() : start\r\n"), 2);
        EXPECT_EQ(Occurrences(text, std::string("Cfigtransparent::") + step + "() : end\r\n"), 2);
    }
    EXPECT_EQ(text.rfind("Cfigtransparent::printdraw() : start\r\nCfigtransparent::printdrawprep() : start\r\n", 0), 0u);
    EXPECT_EQ(Occurrences(text, " cinlist : first\r\n"), 1);
    EXPECT_EQ(Occurrences(text, " cinlist : other\r\n"), 1);
    // The first group's two boxes and the second's one.
    EXPECT_EQ(Occurrences(text, "one transprint(): start\r\n"), 3);
    EXPECT_EQ(Occurrences(text, "one transprint(): end\r\n"), 3);
    EXPECT_EQ(Occurrences(text, "\n"), Occurrences(text, "\r\n"));
    EXPECT_EQ(Occurrences(text, " out of paper"), 0);
    // Off, nothing is written.
    PrintPage quiet;
    Printer other(60, 40);
    EXPECT_EQ(Traced([&] { ASSERT_EQ(quiet.Draw(other.dc, kDrawPrinter), 0); }, 0), "");

    // A group off the page, and an empty page walk.
    PrintPage off;
    off.group->Move(200, 0);
    Printer third(60, 40);
    EXPECT_EQ(Occurrences(Traced([&] { ASSERT_EQ(off.Draw(third.dc, kDrawPrinter), 0); }), " out of paper\r\n"), 2);
    Cfigs empty{&Papers()};
    Cfigtransparent alone;
    Cfigbox* lone = Box(0, 0, 5, 5, 255, 0, 0);
    alone.clipMembers.AddTail(lone->kind, lone);
    Cwdgbl globals;
    Cwddim dimension;
    Cdrawopt options(kDrawBitmap, 0, &globals, &dimension);
    options.document = &empty;
    Printer blank(60, 40, 0);
    const std::string walk = Traced([&] { alone.printdraw(blank.dc, &alone.clipMembers, &options); });
    EXPECT_EQ(Occurrences(walk, "GetDeviceCaps(LOGPIXELSX) : 0\r\n"), 1);
    EXPECT_EQ(Occurrences(walk, "Cfigtransparent::chaindrawbg(): end: data null\r\n"), 1);
}

// A 24-bit bitmap of one grey value per column band: the left half `left`, the rest `right`.
Cwbmp* Bands(int w, int h, int left, int right) {
    auto* b = new Cwbmp;
    EXPECT_EQ(b->Create(24, w, h, 0, nullptr, 0, nullptr), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = x < w / 2 ? left : right;
            b->SetPixel(x, y, bmp_rgb(v, v, v));
        }
    return b;
}

// A grey page with a red box drawn through a mask bitmap over 20 x 10 units at (10, 10):
// its left half fully covered (255), its right half at 128.
struct MaskPage {
    Cfigs doc{&Papers()};
    Cwdgbl globals;
    Cwddim dimension;
    MaskPage() {
        globals.scale = 1.0;
        doc.page.shapes.AddTail(kFigBox, Box(0, 0, 60, 40, 100, 100, 100));
        auto* group = new Cfigtransparent;
        Cfigbox* box = Box(10, 10, 20, 10, 255, 0, 0);
        group->clipMembers.AddTail(box->kind, box);
        group->maskBitmap.reset(Bands(20, 10, 255, 128));
        group->maskOrigin = Cwbpos(10, 10);
        doc.page.shapes.AddTail(group->kind, group);
    }
    int Draw(HDC hdc, int purpose) {
        Cdrawopt options(purpose, 0, &globals, &dimension);
        return doc.DrawDocument(hdc, &options);
    }
};

TEST(SoftMask, AMaskBitmapMixesByItsCoverageOnScreenAndInPrint) {
    MaskPage screenPage, printPage, devicePage;
    platform::gdi::testing::DibDc screen(60, 40);
    ASSERT_EQ(screenPage.Draw(screen.dc, kDrawBitmap), 0);
    EXPECT_EQ(screen.At(12, 12), RGB(255, 0, 0));    // covered: the content
    EXPECT_EQ(screen.At(25, 12), RGB(177, 49, 49));  // half: (127 * 100 + 128 * 255) / 255, (127 * 100) / 255
    EXPECT_EQ(screen.At(5, 5), RGB(100, 100, 100));  // outside the mask: the page
    Printer printer(60, 40);
    ASSERT_EQ(printPage.Draw(printer.dc, kDrawPrinter), 0);
    Printer device(60, 40);
    Cdrawopt options(kDrawPrinter, 0, &devicePage.globals, &devicePage.dimension);
    options.deviceSoftMaskPath = 1;
    ASSERT_EQ(devicePage.doc.DrawDocument(device.dc, &options), 0);
    int differing = 0, deviceDiffering = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            differing += screen.At(x, y) != printer.At(x, y) ? 1 : 0;
            deviceDiffering += screen.At(x, y) != device.At(x, y) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(deviceDiffering, 0);
}

TEST(SoftMask, APictureWithAnExtraBitmapIsDrawnThroughIt) {
    platform::gdi::testing::DibDc dc(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(dc.dc, x, y, RGB(0, 0, 0));
    Cfiginsfile picture;
    picture.rect.Set(0, 0, 40, 20);
    picture.pen.visible = 0;
    picture.fitMode = 0;
    picture.picture.SetBitmap(Bands(40, 20, 200, 200), 4);
    picture.picture.SetExtraBitmap(Bands(40, 20, 255, 0));
    picture.maskMode = 5;  // composited on the screen too
    Cwdgbl globals;
    globals.scale = 1.0;
    Cwddim dimension;
    Cdrawopt options(kDrawBitmap, 0, &globals, &dimension);
    ASSERT_EQ(picture.DrawBody(dc.dc, &options), 0);
    EXPECT_EQ(dc.At(5, 10), RGB(200, 200, 200));  // the mask lets the picture through
    EXPECT_EQ(dc.At(35, 10), RGB(0, 0, 0));       // and keeps it out
    EXPECT_NE(picture.picture.GetExtraBitmap(), nullptr);  // given back
    EXPECT_EQ(options.softMaskBusy, 0);
    // On a page, printed through the page bitmaps and at the device, as on the screen.
    auto page = [](Cfigs& doc) {
        doc.page.shapes.AddTail(kFigBox, Box(0, 0, 40, 20, 0, 0, 0));
        auto* p = new Cfiginsfile;
        p->rect.Set(0, 0, 40, 20);
        p->pen.visible = 0;
        p->fitMode = 0;
        p->picture.SetBitmap(Bands(40, 20, 200, 200), 4);
        p->picture.SetExtraBitmap(Bands(40, 20, 255, 0));
        p->maskMode = 5;
        doc.page.shapes.AddTail(p->kind, p);
    };
    Cfigs onScreen{&Papers()}, onPaper{&Papers()}, onDevice{&Papers()};
    page(onScreen);
    page(onPaper);
    page(onDevice);
    platform::gdi::testing::DibDc screen(40, 20);
    Cdrawopt screenOptions(kDrawBitmap, 0, &globals, &dimension);
    ASSERT_EQ(onScreen.DrawDocument(screen.dc, &screenOptions), 0);
    Printer printer(40, 20), device(40, 20);
    Cdrawopt printOptions(kDrawPrinter, 0, &globals, &dimension);
    ASSERT_EQ(onPaper.DrawDocument(printer.dc, &printOptions), 0);
    Cdrawopt deviceOptions(kDrawPrinter, 0, &globals, &dimension);
    deviceOptions.deviceSoftMaskPath = 1;
    ASSERT_EQ(onDevice.DrawDocument(device.dc, &deviceOptions), 0);
    EXPECT_EQ(screen.At(5, 10), RGB(200, 200, 200));
    EXPECT_EQ(screen.At(35, 10), RGB(0, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(printer.At(x, y), screen.At(x, y)) << x << "," << y;
            ASSERT_EQ(device.At(x, y), screen.At(x, y)) << x << "," << y;
        }
    // Met while another soft mask is being drawn: plainly.
    options.softMaskBusy = 1;
    ASSERT_EQ(picture.DrawBody(dc.dc, &options), 0);
    EXPECT_EQ(dc.At(35, 10), RGB(200, 200, 200));
    options.softMaskBusy = 0;
    // Mask mode 1 on the screen draws the picture plainly; printed, it is composited.
    picture.maskMode = 1;
    platform::gdi::testing::DibDc plain(40, 20);
    ASSERT_EQ(picture.DrawBody(plain.dc, &options), 0);
    EXPECT_EQ(plain.At(35, 10), RGB(200, 200, 200));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(dc.dc, x, y, RGB(0, 0, 0));
    options.printing = 1;
    ASSERT_EQ(picture.DrawBody(dc.dc, &options), 0);
    EXPECT_EQ(dc.At(5, 10), RGB(200, 200, 200));
    EXPECT_EQ(dc.At(35, 10), RGB(0, 0, 0));
}

TEST(SoftMask, PrintRoutesGoToTheTraceLog) {
    auto page = [](Cfigs& doc) {
        auto* p = new Cfiginsfile;
        p->rect.Set(0, 0, 40, 20);
        p->pen.visible = 0;
        p->fitMode = 0;
        p->maskMode = 5;
        p->picture.SetBitmap(Bands(40, 20, 200, 200), 4);
        p->picture.SetExtraBitmap(Bands(40, 20, 255, 0));
        doc.page.shapes.AddTail(p->kind, p);
    };
    Cwdgbl globals;
    globals.scale = 1.0;
    Cwddim dimension;
    Cfigs onPaper{&Papers()}, onDevice{&Papers()};
    page(onPaper);
    page(onDevice);
    Printer printer(40, 20), device(40, 20);
    const std::string paper = Traced([&] {
        Cdrawopt options(kDrawPrinter, 0, &globals, &dimension);
        ASSERT_EQ(onPaper.DrawDocument(printer.dc, &options), 0);
    });
    EXPECT_EQ(Occurrences(paper, "Cfigtransparent::printdrawmainso() : start\r\n"), 1);
    EXPECT_EQ(Occurrences(paper, "Cfigtransparent::softmaskprint() : end\r\n"), 1);
    EXPECT_EQ(Occurrences(paper, "print_softmask"), 0);
    const std::string atDevice = Traced([&] {
        Cdrawopt options(kDrawPrinter, 0, &globals, &dimension);
        options.deviceSoftMaskPath = 1;
        ASSERT_EQ(onDevice.DrawDocument(device.dc, &options), 0);
    });
    EXPECT_EQ(atDevice, "print_softmask(): start\r\nprint_softmask(): end\r\n");
}

// A copy holds its own content and mask: the settings and the mask origin come over, the
// content and the mask are copies, and a target's earlier mask does not survive a copy
// from a shape without one (it would draw through a mask that is not its source's).
TEST(Transparency, CopiesItsSettingsContentAndMask) {
    Cfigtransparent source;
    Cfigbox* box = Box(10, 10, 20, 10, 255, 0, 0);
    source.clipMembers.AddTail(box->kind, box);
    source.composite = 0;
    source.opacity = 40;
    source.blendMode = 1;
    source.maskOrigin = Cwbpos(3, 4);
    source.maskBitmap.reset(Bands(4, 2, 255, 0));

    std::unique_ptr<Cfigcom> made(source.Clone());
    auto* copy = dynamic_cast<Cfigtransparent*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetClipNumber(), source.GetClipNumber());
    EXPECT_EQ(copy->composite, 0);
    EXPECT_EQ(copy->opacity, 40);
    EXPECT_EQ(copy->blendMode, 1);
    EXPECT_EQ(copy->maskOrigin.x, 3);
    EXPECT_EQ(copy->maskOrigin.y, 4);
    ASSERT_NE(copy->maskBitmap, nullptr);
    EXPECT_NE(copy->maskBitmap.get(), source.maskBitmap.get());
    EXPECT_EQ(copy->maskBitmap->IsSame(*source.maskBitmap), 1);
    ASSERT_EQ(copy->clipMembers.GetCount(), 1);
    Cfigcom* member = copy->clipMembers.ShapeOf(copy->clipMembers.GetFirst());
    ASSERT_NE(member, box);
    member->Move(5, 0);
    EXPECT_EQ(box->rect.x, 10);

    Cfigtransparent plain;
    ASSERT_EQ(plain.CopyTo(copy, nullptr), 0);
    EXPECT_EQ(copy->maskBitmap, nullptr);
    EXPECT_EQ(copy->clipMembers.GetCount(), 0);
    EXPECT_EQ(copy->opacity, 100);
}

}  // namespace
