#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "platform/gdi/device.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

namespace {

Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) table.AddPaper("a4", 595, 842);
    return table;
}

// A shape that notes what was asked of it, and what the device looked like then.
class Probe : public Cfigbox {
public:
    explicit Probe(std::string* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    int DrawBody(HDC hdc, const Cdrawopt* options) override {
        *m_log += m_tag + " ";
        if (options != nullptr && options->globals != nullptr) resolution = options->globals->resolutionX;
        SIZE extent{0, 0};
        GetViewportExtEx(hdc, &extent);
        viewport = extent.cx;
        if (onDraw) onDraw();
        return 0;
    }
    int DrawGrips(HDC, const Cdrawopt*) override {
        *m_log += m_tag + "* ";
        return 0;
    }
    std::function<void()> onDraw;
    double resolution = 0;
    int viewport = 0;

private:
    std::string* m_log;
    std::string m_tag;
};

struct Page {
    Cfigs doc{&Papers()};
    std::string log;
    Cwdgbl globals;
    Cwddim dimension;
    Probe* Add(const char* tag, int parent = 0, int own = 0, Cfigcininfo* list = nullptr) {
        auto* p = new Probe(&log, tag);
        (list != nullptr ? list : &doc.page.shapes)->AddTail(p->kind, p)->SetIds(parent, own);
        return p;
    }
    int Draw(HDC hdc, int mode, int layer = 0) {
        log.clear();
        Cdrawopt options(mode, layer, &globals, &dimension);
        return doc.DrawDocument(hdc, &options);
    }
};

TEST(FigureDrawing, ModesDecideShapesAndMarks) {
    platform::gdi::testing::DibDc dc(64, 64);
    Page page;
    page.Add("a");
    page.Add("m", 7);  // inside group 7
    page.Add("g", 0, 7);  // a node of the group itself
    struct Case {
        int mode;
        const char* log;
    } cases[] = {
        {0, "a m "},
        {1, "a a* m m* "},
        {2, "a a* m "},  // inside a group: drawn, no marks
        {8, "a m "},
        {5, "a a* m "},
        {1003, "a m g "},
        {-1, "a m g "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page.Draw(dc.dc, c.mode), 0);
        EXPECT_EQ(page.log, c.log) << c.mode;
    }
    // Marks only in the chain being edited.
    page.doc.editOverlay = 1;
    page.Draw(dc.dc, 1);
    EXPECT_EQ(page.log, "a m ");
}

TEST(FigureDrawing, LayersAndVariableData) {
    platform::gdi::testing::DibDc dc(64, 64);
    Page page;
    page.Add("zero");
    page.Add("one")->layer = 1;
    page.Add("two")->layer = 2;
    page.Draw(dc.dc, 1000, 2);
    EXPECT_EQ(page.log, "zero two ");
    // Mode 1003 without variable data: the bar code and the text frame are left out.
    auto* bar = new Cfigbar1d;
    bar->rect.Set(0, 0, 10, 10);
    page.doc.page.shapes.AddTail(bar->kind, bar);
    auto* frame = new Cfigtextframe;
    frame->rect.Set(0, 0, 10, 10);
    page.doc.page.shapes.AddTail(frame->kind, frame);
    Cdrawopt options(1003, 0, &page.globals, &page.dimension);
    options.skipTextLike = 1;
    EXPECT_EQ(bar->IsDrawable(&options), 0);
    EXPECT_EQ(frame->IsDrawable(&options), 0);
    EXPECT_EQ(page.doc.page.shapes.ShapeOf(page.doc.page.shapes.GetFirst())->IsDrawable(&options), 1);
}

TEST(FigureDrawing, PrinterModeMapsToItsResolution) {
    platform::gdi::Surface surface(200, 200, 32, true);
    platform::gdi::DeviceDcOptions o;
    o.technology = DT_RASPRINTER;
    o.logPixels = 300;
    o.horzRes = o.physicalWidth = o.vertRes = o.physicalHeight = 200;
    HDC dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
    Page page;
    Probe* p = page.Add("p");
    page.globals.resolutionX = 1.0;
    EXPECT_EQ(page.Draw(dc, 1001), 0);
    EXPECT_EQ(p->viewport, 300);
    EXPECT_DOUBLE_EQ(p->resolution, 300.0 / 72.0);
    // Put back afterwards.
    EXPECT_EQ(page.globals.resolutionX, 1.0);
    SIZE extent{0, 0};
    GetViewportExtEx(dc, &extent);
    EXPECT_NE(extent.cx, 300);
    DeleteDC(dc);
}

TEST(FigureDrawing, PenCompatibilityFaultEndsThePage) {
    platform::gdi::testing::DibDc dc(64, 64);
    Page page;
    auto* line = new Cfigpolyline;
    line->AddPoint(1, 1);
    line->AddPoint(20, 20);
    page.doc.page.shapes.AddTail(line->kind, line);
    page.Add("after");
    page.log.clear();
    Cdrawopt options(1000, 0, &page.globals, &page.dimension);
    options.penMode = 3;
    EXPECT_EQ(page.doc.DrawDocument(dc.dc, &options), -200);
    EXPECT_EQ(page.log, "");
}

TEST(FigureDrawing, CancelFromAnotherThreadRestoresTheDevice) {
    platform::gdi::RecordingOptions o;
    HDC dc = platform::gdi::CreateRecordingDC(o);
    Page page;
    Probe* first = page.Add("first");
    page.Add("second");
    first->onDraw = [&] { std::thread([&] { page.doc.Cancel(); }).join(); };
    EXPECT_EQ(page.Draw(dc, 1), -999);
    EXPECT_EQ(page.log, "first first* ");
    int saves = 0, restores = 0;
    for (const auto& call : platform::gdi::RecordedCalls(dc)) {
        saves += call.name == "SaveDC";
        restores += call.name == "RestoreDC";
    }
    EXPECT_GT(saves, 0);
    EXPECT_EQ(saves, restores);
    DeleteDC(dc);
}

TEST(FigureDrawing, KindsDrawOntoTheRaster) {
    Cwdgbl globals;
    Cwddim dimension;
    globals.scale = 1.0;
    Cdrawopt options(1000, 0, &globals, &dimension);
    auto inked = [](const platform::gdi::testing::DibDc& dc) { return dc.width * dc.height - dc.Count(RGB(255, 255, 255)); };
    {
        platform::gdi::testing::DibDc dc(40, 40);
        Cfigreggon region;
        region.fill.kind = -2;
        region.path.AddEmpty();
        for (const auto& [f, x, y] : {std::tuple{6, 5.0, 5.0}, {2, 30.0, 5.0}, {2, 30.0, 30.0}, {2, 5.0, 30.0}})
            region.path.Sub(0)->AddPoint(f, x, y);
        EXPECT_EQ(region.DrawBody(dc.dc, &options), 0);
        EXPECT_GT(dc.Count(RGB(0, 0, 0)), 400);
        platform::gdi::testing::DibDc marks(40, 40);
        EXPECT_EQ(region.DrawGrips(marks.dc, &options), 0);
        EXPECT_GT(marks.Count(RGB(255, 0, 0)), 0);  // line points marked red
    }
    {
        platform::gdi::testing::DibDc dc(40, 40);
        Cfigpolyline line;
        line.pen.width = 0;
        line.AddPoint(2, 2);
        line.AddPoint(30, 2);
        EXPECT_EQ(line.DrawBody(dc.dc, &options), 0);
        EXPECT_GT(inked(dc), 20);
    }
    {
        platform::gdi::testing::DibDc dc(40, 40);
        Cfigellarc arc;
        arc.centre.Set(20, 20);
        arc.radii.Set(10, 10);
        arc.range.Set(0, 180);
        arc.arcKind = 1;
        EXPECT_EQ(arc.DrawBody(dc.dc, &options), 0);
        EXPECT_GT(inked(dc), 10);
        // Only the upper half (y down: 0 to 180 degrees go up).
        int below = 0;
        for (int y = 23; y < 40; ++y)
            for (int x = 0; x < 40; ++x) below += dc.At(x, y) != RGB(255, 255, 255);
        EXPECT_EQ(below, 0);
    }
}

TEST(FigureDrawing, TextsAndTheirMarks) {
    Cwdgbl globals;
    Cwddim dimension;
    globals.scale = 1.0;
    Cfigtextfixed text;
    text.SetText("HH");
    text.height = 20;
    text.position.Set(5, 30);
    platform::gdi::testing::DibDc dc(80, 40);
    Cdrawopt options(1000, 0, &globals, &dimension);
    EXPECT_EQ(text.DrawBody(dc.dc, &options), 0);
    EXPECT_GT(dc.width * dc.height - dc.Count(RGB(255, 255, 255)), 20);
    // Marks at the corners of the outline, none in draw mode 6.
    platform::gdi::testing::DibDc marks(80, 40);
    EXPECT_EQ(text.DrawGrips(marks.dc, &options), 0);
    EXPECT_GT(text.outline.GetCount(), 0);
    const int inked = marks.width * marks.height - marks.Count(RGB(255, 255, 255));
    EXPECT_GT(inked, 0);
    platform::gdi::testing::DibDc none(80, 40);
    Cdrawopt six(6, 0, &globals, &dimension);
    EXPECT_EQ(text.DrawGrips(none.dc, &six), 0);
    EXPECT_EQ(none.Count(RGB(255, 255, 255)), none.width * none.height);
}

}  // namespace
