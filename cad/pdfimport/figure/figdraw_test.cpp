/*
 * Checks figure drawing without stored images, by three kinds of evidence: the order in which
 * probe shapes are asked to draw, pixel counts on small white bitmaps, and the calls noted by a
 * recording device context. The document tests go through DrawDocument, where mode, layer, ids and
 * cancelling decide which shapes get a body and which get marks. The tests of single kinds mostly
 * call DrawBody and DrawGrips directly with options built by hand. Such options only point at the
 * globals, dimension and labels, so what a draw leaves in the globals can be read afterwards, and
 * switching the labels affects the next draw.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figlabels.h"
#include "cad/pdfimport/figure/figole.h"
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
    // The kind stays that of the box base class, so the document treats a probe as an ordinary
    // shape. The log is shared by the probes of a page, which is what makes their order visible.
    explicit Probe(std::string* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    // A body adds "a " to the log and marks add "a* ", so "a a* m " reads as body and marks of a,
    // then the body of m. Resolution and viewport are noted here because the document puts them
    // back before DrawDocument returns.
    int DrawBody(HDC hdc, const Cdrawopt* options) override {
        *m_log += m_tag + " ";
        if (options != nullptr && options->globals != nullptr) resolution = options->globals->resolutionX;
        SIZE extent{0, 0};
        GetViewportExtEx(hdc, &extent);
        viewport = extent.cx;
        // Runs in the middle of the page, after the log entry, so a test can act while the drawing
        // is under way.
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

// A group's own shape that notes what was asked of it.
class GroupProbe : public Cfiggroup {
public:
    // Derives from the group class so that it can sit on a kFigGroup node. A body entry in the log
    // would show that the group itself was drawn.
    GroupProbe(std::string* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    int DrawBody(HDC, const Cdrawopt*) override {
        *m_log += m_tag + " ";
        return 0;
    }
    int DrawGrips(HDC, const Cdrawopt*) override {
        *m_log += m_tag + "* ";
        return 0;
    }

private:
    std::string* m_log;
    std::string m_tag;
};

// The probes keep a pointer to log, so a Page must not be copied or moved once Add has been
// called.
struct Page {
    Cfigs doc{&Papers()};
    std::string log;
    Cwdgbl globals;
    Cwddim dimension;
    // The ids go to the list node, not to the shape: parent is the group it lies in, own the id it
    // carries itself. Passing a list puts the probe among the members of another shape instead of
    // on the page.
    Probe* Add(const char* tag, int parent = 0, int own = 0, Cfigcininfo* list = nullptr) {
        auto* p = new Probe(&log, tag);
        (list != nullptr ? list : &doc.page.shapes)->AddTail(p->kind, p)->SetIds(parent, own);
        return p;
    }
    int Draw(HDC hdc, int mode, int layer = 0) {
        // Each draw starts with an empty log, while the globals carry over from one draw to the
        // next.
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
    // The node of the group itself, and a shape that is no group on a node with an own id.
    page.doc.page.shapes.AddTail(kFigGroup, new GroupProbe(&page.log, "g"))->SetIds(0, 7);
    // The own id counts here, not just the kind: modes 0 and 1 skip this probe, modes 2, 5 and 8
    // give it marks but no body, and the output modes draw its body.
    page.Add("o", 0, 9);
    struct Case {
        int mode;
        const char* log;
    } cases[] = {
        {0, "a m "},
        {1, "a a* m m* "},
        // Inside a group: drawn, no marks; the group's own node is not drawn, but gets
        // its marks where the mode marks top-level shapes.
        {2, "a a* m g* o* "},
        {8, "a m g* o* "},
        {5, "a a* m g* o* "},
        // The output modes draw every shape but the group itself.
        {1003, "a m o "},
        {-1, "a m o "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page.Draw(dc.dc, c.mode), 0);
        EXPECT_EQ(page.log, c.log) << c.mode;
    }
    // Marks only in the chain being edited.
    page.doc.editOverlay = 1;
    // The same call gave "a a* m m* " in the loop; with the overlay on, the bodies stay and both
    // marks go.
    page.Draw(dc.dc, 1);
    EXPECT_EQ(page.log, "a m ");
}

TEST(FigureDrawing, LayersAndVariableData) {
    platform::gdi::testing::DibDc dc(64, 64);
    Page page;
    page.Add("zero");
    page.Add("one")->layer = 1;
    page.Add("two")->layer = 2;
    // A shape on layer 0 is drawn whatever layer is asked for; of the others only the matching one
    // is, so "one" drops out.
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
    // The first node holds the plain probe "zero", which shows that skipTextLike does not hold
    // back other kinds.
    EXPECT_EQ(page.doc.page.shapes.ShapeOf(page.doc.page.shapes.GetFirst())->IsDrawable(&options), 1);
}

TEST(FigureDrawing, PrinterModeMapsToItsResolution) {
    platform::gdi::Surface surface(200, 200, 32, true);
    platform::gdi::DeviceDcOptions o;
    o.technology = DT_RASPRINTER;
    o.logPixels = 300;
    // Printable and physical size are equal, so the page has no margins. The 200 pixels also
    // differ from the 300 per inch, so the viewport check below cannot pass by taking the width.
    o.horzRes = o.physicalWidth = o.vertRes = o.physicalHeight = 200;
    HDC dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
    Page page;
    Probe* p = page.Add("p");
    // A start value other than 300 / 72 = 4.1667 shows both steps: the probe must see the
    // printer's value during the draw, and 1.0 must be back after it.
    page.globals.resolutionX = 1.0;
    EXPECT_EQ(page.Draw(dc, 1001), 0);
    EXPECT_EQ(p->viewport, 300);
    EXPECT_DOUBLE_EQ(p->resolution, 300.0 / 72.0);
    // Put back afterwards.
    EXPECT_EQ(page.globals.resolutionX, 1.0);
    SIZE extent{0, 0};
    GetViewportExtEx(dc, &extent);
    EXPECT_NE(extent.cx, 300);
    // The device draws into the surface, so the context is deleted while the surface still exists.
    DeleteDC(dc);
}

TEST(FigureDrawing, ShadingPaintsThroughItsMembers) {
    platform::gdi::testing::DibDc dc(64, 64);
    Page page;
    auto* shading = new Cfigshadingpaint;
    page.doc.page.shapes.AddTail(shading->kind, shading);
    page.Add("inside", 0, 0, &shading->paintMembers);
    EXPECT_EQ(page.Draw(dc.dc, 1000), 0);
    EXPECT_EQ(page.log, "inside ");
    page.log.clear();
    // DrawBody gets these options directly, not by way of DrawDocument, so they carry no document.
    // The member is then not reached, yet the result is still 0; only a null device context or
    // null options give -11.
    Cdrawopt alone(1000, 0, &page.globals, &page.dimension);
    EXPECT_EQ(shading->DrawBody(dc.dc, &alone), 0);  // no document: nothing
    EXPECT_EQ(page.log, "");
    EXPECT_EQ(shading->DrawBody(nullptr, &alone), -11);
    EXPECT_EQ(shading->DrawBody(dc.dc, nullptr), -11);
}

// SaveDC and RestoreDC calls of a recording DC, and whether the mapping is back.
void ExpectRestored(HDC dc) {
    // Must run before DeleteDC, as it reads both the recording and the context itself.
    int saves = 0, restores = 0;
    for (const auto& call : platform::gdi::RecordedCalls(dc)) {
        saves += call.name == "SaveDC";
        restores += call.name == "RestoreDC";
    }
    // Without this, a draw that saved nothing would pass as 0 equal to 0.
    EXPECT_GT(saves, 0);
    EXPECT_EQ(saves, restores);
    // Equal counts alone do not tell that the right state came back, so the mapping mode is
    // checked against the one a new context starts with.
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
}

TEST(FigureDrawing, PenCompatibilityFaultEndsThePage) {
    platform::gdi::RecordingOptions ro;
    HDC recording = platform::gdi::CreateRecordingDC(ro);
    Page page;
    auto* line = new Cfigpolyline;
    line->AddPoint(1, 1);
    line->AddPoint(20, 20);
    page.doc.page.shapes.AddTail(line->kind, line);
    page.Add("after");
    page.log.clear();
    // Page::Draw builds its own options and offers no way to set penMode, so the document is
    // called directly.
    Cdrawopt options(1000, 0, &page.globals, &page.dimension);
    options.penMode = 3;
    // The fault of the polyline becomes the result of the whole page, and the probe after it is
    // never asked to draw.
    EXPECT_EQ(page.doc.DrawDocument(recording, &options), -200);
    EXPECT_EQ(page.log, "");
    ExpectRestored(recording);
    DeleteDC(recording);
}

TEST(FigureDrawing, CancelFromAnotherThreadRestoresTheDevice) {
    platform::gdi::RecordingOptions o;
    HDC dc = platform::gdi::CreateRecordingDC(o);
    Page page;
    Probe* first = page.Add("first");
    page.Add("second");
    // Joining inside the body fixes the timing: the request is in place before the first shape
    // returns. It also means that Cancel must not wait for the running draw, or both threads would
    // hang.
    first->onDraw = [&] { std::thread([&] { page.doc.Cancel(); }).join(); };
    EXPECT_EQ(page.Draw(dc, 1), -999);
    // The cancel takes effect between shapes: the first still gets its marks, the second gets
    // nothing.
    EXPECT_EQ(page.log, "first first* ");
    ExpectRestored(dc);
    DeleteDC(dc);
}

TEST(FigureDrawing, KindsDrawOntoTheRaster) {
    Cwdgbl globals;
    Cwddim dimension;
    globals.scale = 1.0;
    Cdrawopt options(1000, 0, &globals, &dimension);
    // Counts the pixels that are no longer white, which relies on a new bitmap being white
    // throughout.
    auto inked = [](const platform::gdi::testing::DibDc& dc) { return dc.width * dc.height - dc.Count(RGB(255, 255, 255)); };
    {
        platform::gdi::testing::DibDc dc(40, 40);
        Cfigreggon region;
        region.fill.kind = -2;
        region.fill.colour.SetBlack();
        region.path.AddEmpty();
        for (const auto& [f, x, y] : {std::tuple{6, 5.0, 5.0}, {2, 30.0, 5.0}, {2, 30.0, 30.0}, {2, 5.0, 30.0}})
            region.path.Sub(0)->AddPoint(f, x, y);
        region.fillRule = 1;
        EXPECT_EQ(region.DrawBody(dc.dc, &options), 0);
        // The square is 25 by 25, about 625 pixels; 400 leaves room for the edges and still rules
        // out a bare outline.
        EXPECT_GT(dc.Count(RGB(0, 0, 0)), 400);
        EXPECT_EQ(globals.fillMode, 1);  // the region's rule for the drawing
        // A fresh bitmap, so that the red found comes from the marks alone.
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
        // The arc has its centre at y 20 and a radius of 10, so a full circle would reach y 30.
        // Starting at 23 allows three rows for the width of the pen at the ends of the arc.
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
    // Mode 6 counts as success and not as an error: the result is 0 and the bitmap stays white.
    Cdrawopt six(6, 0, &globals, &dimension);
    EXPECT_EQ(text.DrawGrips(none.dc, &six), 0);
    EXPECT_EQ(none.Count(RGB(255, 255, 255)), none.width * none.height);
}

TEST(FigureDrawing, FurtherKinds) {
    Cwdgbl globals;
    Cwddim dimension;
    globals.scale = 1.0;
    Cdrawopt options(1000, 0, &globals, &dimension);
    auto inked = [](const platform::gdi::testing::DibDc& dc) { return dc.width * dc.height - dc.Count(RGB(255, 255, 255)); };
    // The polygon's fill rule stays with the drawing.
    Cfigpolygon polygon;
    polygon.fill.kind = -2;
    polygon.fill.colour.SetBlack();
    for (const auto& [x, y] : {std::pair{2.0, 2.0}, {30.0, 2.0}, {30.0, 30.0}}) polygon.AddPoint(x, y);
    polygon.fillRule = 1;
    platform::gdi::testing::DibDc a(40, 40);
    EXPECT_EQ(polygon.DrawBody(a.dc, &options), 0);
    EXPECT_EQ(globals.fillMode, 1);
    // The triangle covers about 28 * 28 / 2 = 392 pixels, so 200 proves a fill and not just three
    // edges.
    EXPECT_GT(a.Count(RGB(0, 0, 0)), 200);
    // A closed spline through three points fills; an open one of two points draws a line.
    Cfigcspline closed;
    closed.fill.kind = -2;
    closed.fill.colour.SetBlack();
    for (const auto& [x, y] : {std::pair{5.0, 5.0}, {35.0, 5.0}, {20.0, 35.0}}) closed.AddPoint(x, y);
    platform::gdi::testing::DibDc b(40, 40);
    EXPECT_EQ(closed.DrawBody(b.dc, &options), 0);
    EXPECT_GT(b.Count(RGB(0, 0, 0)), 150);
    Cfigospline open;
    open.AddPoint(2, 20);
    open.AddPoint(38, 20);
    platform::gdi::testing::DibDc c(40, 40);
    EXPECT_EQ(open.DrawBody(c.dc, &options), 0);
    EXPECT_GT(inked(c), 20);
    // A spline without points is valid input: it returns 0 and leaves the bitmap untouched.
    Cfigospline empty;
    platform::gdi::testing::DibDc d(40, 40);
    EXPECT_EQ(empty.DrawBody(d.dc, &options), 0);
    EXPECT_EQ(inked(d), 0);
    // The rounded box leaves its corners out.
    Cfigrbox box;
    box.rect.Set(2, 2, 30, 30);
    box.cornerSize = 12;
    box.fill.kind = -2;
    box.fill.colour.SetBlack();
    platform::gdi::testing::DibDc e(40, 40);
    EXPECT_EQ(box.DrawBody(e.dc, &options), 0);
    // Whether 12 is taken as the radius or the diameter of the corner, (3, 3) lies outside the
    // curve: 15.6 from the centre (14, 14), or 7.1 from (8, 8) with radius 6. The pixel at (16,
    // 16) is near the middle of the box and must be filled.
    EXPECT_EQ(e.At(3, 3), RGB(255, 255, 255));
    EXPECT_EQ(e.At(16, 16), RGB(0, 0, 0));
}

// The rows of text an information frame drew: the distinct baselines of its text calls.
int TextRows(HDC dc) {
    // The recorded arguments start after the device context, so args[1] is y. A label and its
    // value written at the same y count as one row.
    std::vector<long long> rows;
    for (const auto& call : platform::gdi::RecordedCalls(dc))
        if (call.name == "ExtTextOutW" && call.args.size() > 1 &&
            std::find(rows.begin(), rows.end(), call.args[1]) == rows.end())
            rows.push_back(call.args[1]);
    return static_cast<int>(rows.size());
}

TEST(FigureDrawing, InformationFrames) {
    Cfigdrawlabels labels;
    ASSERT_EQ(labels.Load((BrennickSettingsFolder() + "/figlabels.prop").c_str()), 0);
    EXPECT_STRNE(labels.GetText("got"), "");
    EXPECT_STRNE(labels.GetText("min"), "");
    // A given face is returned as it is; an empty or null one falls back to the label "got" when
    // the second argument is 1 and to "min" when it is 0.
    EXPECT_STREQ(GetDefaultFontName("Face", 1, labels), "Face");
    EXPECT_STREQ(GetDefaultFontName("", 1, labels), labels.GetText("got"));
    EXPECT_STREQ(GetDefaultFontName(nullptr, 0, labels), labels.GetText("min"));
    // A value without a label yields an empty string, not null.
    EXPECT_STREQ(labels.GetValueText("bar1d.kind", 99), "");
    Cwdgbl globals;
    Cwddim dimension;
    Cdrawopt options(1000, 0, &globals, &dimension);
    options.labels = &labels;
    auto rows = [&](Cfigcom* shape) {
        platform::gdi::RecordingOptions o;
        // A new recording for each shape, so the counts of earlier draws do not add up. The
        // options are captured by reference, so the label set chosen last applies.
        HDC dc = platform::gdi::CreateRecordingDC(o);
        EXPECT_EQ(shape->DrawBody(dc, &options), 0);
        const int n = TextRows(dc);
        DeleteDC(dc);
        return n;
    };
    Cfigtextframe frame;
    frame.rect.Set(0, 0, 200, 200);
    EXPECT_EQ(rows(&frame), 6);
    // Empty labels of the double-byte and kana faces leave their lines out.
    Cfigdrawlabels fewer;
    // Four labels give four rows where the full set gave six.
    for (const char* key : {"frame.name", "frame.twh", "frame.size", "frame.pitch"}) fewer.Set(key, "x");
    options.labels = &fewer;
    EXPECT_EQ(rows(&frame), 4);
    options.labels = &labels;
    Cfigbar1d bar;
    bar.rect.Set(0, 0, 200, 200);
    EXPECT_EQ(rows(&bar), 5);
    // The fixed width adds one line to the five.
    bar.fixedWidthOn = 1;
    EXPECT_EQ(rows(&bar), 6);
    // The two-dimensional code writes vertically, a call a character: one-letter labels
    // show which lines there are.
    Cfigdrawlabels letters;
    for (const char* key : {"bar2d.name", "bar2d.kind", "bar2d.dswitch", "bar2d.version", "bar2d.auto", "bar2d.level",
                            "bar2d.o.2", "bar2d.osuffix"})
        letters.Set(key, std::string(1, key[6]).c_str());
    // "bar2d." has six characters, so key[6] is the first letter after it, such as "v" for the
    // version; each label then costs exactly one text call.
    options.labels = &letters;
    auto characters = [&](Cfigcom* shape) {
        platform::gdi::RecordingOptions o;
        HDC dc = platform::gdi::CreateRecordingDC(o);
        EXPECT_EQ(shape->DrawBody(dc, &options), 0);
        int n = 0;
        for (const auto& call : platform::gdi::RecordedCalls(dc)) n += call.name == "ExtTextOutW";
        DeleteDC(dc);
        return n;
    };
    Cfigbar2d code;
    code.rect.Set(0, 0, 200, 200);
    code.barKind = 2;  // name + "unknown", kind, d switch: neither version nor rows and columns
    // The 8 is one letter for the name plus the seven of "unknown"; with the kind and the d switch
    // that makes 10 calls.
    EXPECT_EQ(characters(&code), 8 + 1 + 1);
    code.barKind = 0;  // and the version (automatic), the level and the o value with its suffix
    code.oValue = 2;
    // The first 2 is the version letter with the one for automatic, the last 2 the label bar2d.o.2
    // picked by oValue with its suffix, 15 calls in all.
    EXPECT_EQ(characters(&code), 8 + 1 + 2 + 1 + 1 + 2);
    options.labels = &labels;
    Cfiggraph graph;
    graph.rect.Set(0, 0, 200, 200);
    EXPECT_EQ(rows(&graph), 7);
    Cwddraw engine;
    Cwdattr attributes;
    // A null third argument is refused with -200, the same code that ended the page in the pen
    // test.
    EXPECT_EQ(BeginClipToRect(&engine, attributes, nullptr, Cwbrect(0, 0, 1, 1)), -200);
}

}  // namespace
