// The element drawer: dash tables, pen widths, curve segments, fills, point markers and
// the output filters.
#include <gtest/gtest.h>

#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "platform/files/test_folder.h"

namespace {

using namespace wendle::testing;

// The page's content stream, uncompressed.
std::string Content(const std::string& qdf) {
    // The search for the stream starts behind the page marker, so streams of earlier objects are
    // passed over. When the marker is missing the result is an empty string, and the 7 added to
    // begin is the length of "stream\n".
    const std::size_t at = qdf.find("%% Contents for page 1");
    const std::size_t begin = qdf.find("stream\n", at);
    const std::size_t end = qdf.find("endstream", begin);
    return at == std::string::npos ? std::string() : qdf.substr(begin + 7, end - begin - 7);
}

// The search resumes one character after a match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The member order matters. The folder must exist before config builds its path from it, and the
// writer is constructed last so that it already sees the redirected XDG_CONFIG_HOME.
struct Writer {
    platform::files::TestFolder folder{"wendle-draw"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoWendle pdf;
    // Saves to the same path on each call, so one Writer can save several figures or settings in
    // turn and the text returned belongs to the latest save.
    std::string Page(Figure& f) {
        const std::string path = folder.path() + "/draw.pdf";
        EXPECT_EQ(pdf.DoSave(path.c_str(), &f.fig, nullptr, nullptr), 1);
        return Content(Qdf(path));
    }
};

TEST(WendleDraw, DashTablesInPoints) {
    struct Case {
        std::vector<std::pair<float, float>> pairs;
        std::vector<int> values;
        int scale;
    } cases[] = {
        {{{5, 2}}, {14, 5}, 1},
        {{{5, 2}}, {14, 5}, 100},  // millimetres on paper, whatever the figure scale
        {{{50, 20}}, {107, 50}, 1},
        {std::vector<std::pair<float, float>>(8, {40, 10}), std::vector<int>{14, 3, 14, 3, 14, 3, 14, 3, 14, 3, 14, 3, 14, 3, 14, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        Figure f({{0, 0}, {100, 100}}, 1, c.scale);
        CQoWendle pdf;
        // No save runs here, so the test sets the figure and the two scale fields that
        // BuildLinePitchTable is to work from. At scale 100 a figure unit is 0.0283 points, yet
        // the expected table is the same as at scale 1.
        pdf.m_pWorkFig = &f.fig;
        pdf.m_dFigScale = 1.0 / c.scale;
        pdf.m_dPointsPerUnit = 72.0 / 25.4 / c.scale;
        const int style = f.DashStyle("Dash", c.pairs);
        pdf.BuildLinePitchTable();
        const _tPDFLINEPITCH* entry = nullptr;
        for (const _tPDFLINEPITCH& e : pdf.m_LinePitch)
            if (e.StyleNo == style) entry = &e;
        // Stops this test before the null entry is dereferenced; the count is asserted next for
        // the same reason, as the loop indexes up to it.
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->Count, static_cast<int>(c.values.size()));
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(entry->Values[i], c.values[i]) << i;
        // The figure belongs to f and was only lent to the writer, so the pointer is cleared
        // before the writer is destroyed.
        pdf.m_pWorkFig = nullptr;
    }
}

TEST(WendleDraw, PenWidthsAreMillimetresOnPaperUpToOneHundredPoints) {
    for (int scale : {1, 50}) {
        SCOPED_TRACE(scale);
        Writer w;
        // The area grows with the scale, so the sheet stays 100 mm wide and both runs must give
        // the same widths. Pen 1 is 50 mm, which is 141.7 points and is held to 100; pen 2 is 1
        // mm, which is 72 / 25.4 = 2.83465 points.
        Figure f({{0, 0}, {100.0 * scale, 100.0 * scale}}, 1, scale);
        ColorInfo colours{};
        f.fig.GetFigInt()->GetColorInfo(&colours);
        colours.Pen[1].PenWidth = 50;
        colours.Pen[2].PenWidth = 1;
        f.fig.GetFigInt()->SetColorInfo(&colours);
        LinAttr wide = Figure::Attr(1);
        wide.Pen = 1;
        LinAttr thin = Figure::Attr(1);
        thin.Pen = 2;
        f.Line({0, 0}, {10, 10}, 1, wide);
        f.Line({0, 10}, {10, 20}, 1, thin);
        const std::string page = w.Page(f);
        EXPECT_TRUE(Contains(page, "\n100 w\n")) << page;
        EXPECT_TRUE(Contains(page, "\n2.83465 w\n")) << page;
    }
}

// The count of curve operators stands for the segments. From 350 to 10 through zero is 20 degrees
// and takes one; 90 degrees takes two, as 90 / 60 is rounded up; a full turn takes six. The same
// 350 and 10 under condition 1 also take six, so more than 300 degrees are drawn there.
TEST(WendleDraw, EllipticArcsInSegmentsOfAtMostSixtyDegrees) {
    struct Case {
        double as, ae;
        int condition;
        std::size_t curves;
    } cases[] = {{350, 10, 0, 1}, {350, 10, 1, 6}, {0, 360, 2, 6}, {0, 90, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.as);
        Writer w;
        Figure f;
        f.Ctrl()->Write(f.Dtb(), 1, DtEllipse{{50, 50}, 30, 10, 0, c.as, c.ae, static_cast<std::uint16_t>(c.condition)},
                        Figure::Attr(1));
        EXPECT_EQ(Count(w.Page(f), " c\n"), c.curves);
    }
}

TEST(WendleDraw, FilledAndOpenPolylines) {
    struct Case {
        unsigned condition;
        const char* paint;
        const char* fill;
    } cases[] = {
        {0x03, "\nB\n", "0 1 0 rg"},    // filled in palette entry 2 (the fill word 3)
        {0x21, "\nB\n", "1 1 1 rg"},    // filled white
        {0x01, "\nS\n", nullptr},       // closed without a fill bit: only stroked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        Writer w;
        Figure f;
        // Hatching translation is the kernel's; without its process the fill stays on the element.
        f.Polygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, c.condition, Figure::Attr(1, 0, 3));
        const std::string page = w.Page(f);
        // B fills and strokes in one step, while f* only fills, by the even-odd rule. Either one
        // counts as filled, so the test does not depend on whether the outline is painted together
        // with the fill.
        const bool filled = Contains(page, "\nB\n") || Contains(page, "\nf*\n");
        EXPECT_EQ(filled, c.fill != nullptr) << page;
        if (c.fill != nullptr) { EXPECT_TRUE(Contains(page, c.fill)) << page; }
    }
}

TEST(WendleDraw, PointMarkersAndTheOutputFilters) {
    // Each separate stroke of a marker begins with one m operator, so moves is the number of
    // subpaths the marker is built from.
    struct Case {
        int marker;
        std::size_t moves;
    } cases[] = {{0, 2}, {2, 2}, {3, 1}, {4, 2}, {9, 3}, {10, 1}, {15, 3}, {16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Writer w;
        Figure f;
        PntAttr point{};
        point.ColorNo = 1;
        point.Style = static_cast<std::uint8_t>(c.marker);
        f.Ctrl()->Write(f.Dtb(), 1, DPoint{50, 50}, point);
        EXPECT_EQ(Count(w.Page(f), " m\n"), c.moves);
    }
    Writer w;
    Figure f;
    f.Ctrl()->Write(f.Dtb(), 1, DPoint{50, 50}, PntAttr{});
    f.Line({0, 0}, {10, 10});
    // With point output off, the single move that remains is the one of the line.
    w.pdf.OutEntPoint = 0;
    EXPECT_EQ(Count(w.Page(f), " m\n"), 1u);
}

TEST(WendleDraw, LayerTypeFilters) {
    struct Case {
        int layerType;
        bool hiddenDrawn;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerType);
        Writer w;
        w.pdf.LayerType = c.layerType;
        Figure f;
        // The line on layer 2 is the probe: its content opens with "/OC /L2 BDC", so that text on
        // the page shows whether the filter let the layer through.
        f.Line({0, 0}, {10, 10}, 1);
        f.Line({20, 20}, {30, 30}, 2);
        EXPECT_EQ(Contains(w.Page(f), "/OC /L2 BDC"), c.hiddenDrawn);
    }
    // The active layer is drawn under LayerType 1 even when hidden.
    Writer w;
    w.pdf.LayerType = 1;
    Figure f;
    f.fig.GetLayerCtrl()->SetActive(2);
    f.Line({20, 20}, {30, 30}, 2);
    EXPECT_TRUE(Contains(w.Page(f), "/OC /L2 BDC"));
}

TEST(WendleDraw, MonochromeAndReversedWhite) {
    Writer w;
    Figure f;
    f.Line({0, 0}, {10, 10}, 1, Figure::Attr(2));  // red
    f.Line({0, 10}, {10, 20}, 1, Figure::Attr(8));  // white: drawn black
    const std::string colour = w.Page(f);
    EXPECT_TRUE(Contains(colour, "1 0 0 RG"));
    EXPECT_FALSE(Contains(colour, "1 1 1 RG"));
    w.pdf.MonoCrome = 1;
    // The second save uses the same writer and the same figure, so it also shows that the setting
    // takes effect between two saves.
    const std::string mono = w.Page(f);
    EXPECT_FALSE(Contains(mono, "1 0 0 RG"));
    // The caller's palette is left as it was.
    ColorInfo colours{};
    f.fig.GetFigInt()->GetColorInfo(&colours);
    // A COLORREF keeps red in its low byte, so 0x0000FF is pure red. Colour number 2 is found at
    // index 1, since colour numbers start at 1.
    EXPECT_EQ(colours.Palette[1], 0x0000FFu);
}

}  // namespace

namespace {

// A line's end shapes become elements of their own; the caller's record keeps them.
TEST(WendleDraw, LineEndShapesAreDrawnAsElements) {
    Writer w;
    Figure f;
    LinAttr arrows = Figure::Attr(1);
    arrows.Tips = 1;
    arrows.Tipe = 1;
    const long line = f.Line({10, 50}, {90, 50}, 1, arrows);
    // The same line without end shapes gives the base count. EMC closes a marked-content section,
    // so more of them in the other page means that more elements were drawn.
    const std::string plain = [&] {
        Figure g;
        g.Line({10, 50}, {90, 50}, 1, Figure::Attr(1));
        return w.Page(g);
    }();
    const std::string withEnds = w.Page(f);
    EXPECT_GT(Count(withEnds, "EMC"), Count(plain, "EMC"));
    CQoDtbRecord rec;
    f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(line), &rec);
    int start = 0, end = 0;
    rec.GetTip(&start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
}

// An area whose lower-left corner is far from the origin is drawn from the page's corner;
// one within 2 % of its size is not moved.
TEST(WendleDraw, TheOriginShiftPutsTheAreaOnThePage) {
    // The first area is 1000 by 800 with its corner at -500, 200, so it is moved and the line
    // starts at 0 0. In the second the corner is 5 off on a width of 1000, or 0.5 %, so it stays
    // and 5 mm appears as 5 * 72 / 25.4 = 14.17323 points.
    struct Case {
        DRect area;
        const char* start;
    } cases[] = {
        {{{-500, 200}, {500, 1000}}, "0 0 m\n"},
        {{{5, 5}, {1005, 805}}, "14.17323 14.17323 m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Writer w;
        Figure f(c.area);
        f.Line(c.area.Min, {c.area.Min.x + 10, c.area.Min.y + 10});
        EXPECT_TRUE(Contains(w.Page(f), c.start)) << w.Page(f);
        FigInfo info{};
        f.fig.GetFigInt()->GetFigInfo(&info);
        // The shift must not reach the caller's figure, whose area is read back after the saves.
        EXPECT_EQ(info.Area.Min.x, c.area.Min.x);
    }
}

}  // namespace

namespace {

TEST(WendleDraw, AuxiliaryLinesAndTransparency) {
    for (int out : {1, 0}) {
        SCOPED_TRACE(out);
        Writer w;
        w.pdf.OutAuxLine = out;
        Figure f;
        CQoLineStyle aux;
        aux.SetName("Aux");
        aux.SetBaseNo(6);
        // The style number is read from the entry held by the style control, as the line refers to
        // its style by that number. This line is the one that disappears when OutAuxLine is 0.
        const int style = f.fig.GetLineStyleCtrl()->GetAt(f.fig.GetLineStyleCtrl()->Add(aux, 300))->GetStyleNo();
        f.Line({0, 0}, {10, 10}, 1, Figure::Attr(1, style));
        f.Line({0, 20}, {10, 30}, 1, Figure::Attr(1));
        EXPECT_EQ(Count(w.Page(f), " m\n"), out != 0 ? 2u : 1u);
    }
    // An opaque hatching needs no transparency state.
    Writer w;
    Figure f;
    f.Hatch(10, 10, 30, 2, 0);
    const std::string page = w.Page(f);
    EXPECT_FALSE(Contains(page, " gs\n"));
    // The fill itself must be there, otherwise an empty page would also pass the check for a
    // missing gs.
    EXPECT_TRUE(Contains(page, "\nf*\n"));
}

}  // namespace
