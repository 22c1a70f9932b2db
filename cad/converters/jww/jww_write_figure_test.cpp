// Collecting a figure as JW elements: coordinates through the layer scale, arcs and their
// angles, filled records as solids, texts with their carets, pen colours and line types,
// and the kinds that are not written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_testing.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using namespace jww::testing;

// Each test writes records into a fresh figure through the Collecting fixture, collects them and
// looks at the elements or pen numbers that come out. Collect empties the document's list first
// and returns pointers into it, so a result holds only until the next collection on the same
// fixture. As checks the class of an element before its fields are read. The expected values are
// worked out by hand from angles, areas and scales, apart from those that ask the kernel's
// palette.
constexpr double kPi = 3.14159265358979323846;

// A figure with layer 0 (1:1) and layer 1 (1:100), and a document bound to it.
struct Collecting {
    // The default version 300 lies below 420, so pen colours come from the pen number unless a
    // test asks for a later version.
    explicit Collecting(int version = 300) {
        SetLayers(fig, {{0, "1-1 : 外形"}, {1, "1-2 : 縮尺", 100}});
        BindEmpty(doc, fig, version);
        // The document gets the figure's own colour table, so ToPenColor and the figure's palette
        // agree on a colour number.
        fig.GetFigInt()->GetColorInfo(&doc.m_ColorInfo);
        doc.SetSyncUI(&sync);
    }
    CQoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
    int Dtb() { return StandardDtb(fig); }
    // The elements made of the figure, in order.
    std::vector<const CData*> Collect() {
        // CollectFigure adds to the list, so without this a second call would return the earlier
        // elements as well.
        doc.m_Elements.DeleteAll();
        doc.CollectFigure();
        std::vector<const CData*> out;
        for (POSITION pos = doc.m_Elements.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<const CData*>(doc.m_Elements.GetNext(pos)));
        return out;
    }
    // Writes a closed polygon with the area flag set; both flags are needed for a fill whose
    // points do not repeat the first one.
    long Filled(const std::vector<DPoint>& points, LinAttr attr, int layer = 0) {
        CDtPolyLine pl(points.data(), static_cast<int>(points.size()), 1);
        pl.SetCondition(kDtPolyClosed | kDtPolyArea);
        return Ctrl()->Write(Dtb(), layer, *pl.GetDtPolyLine(), attr);
    }
    // The base point is (3, 4) throughout, which the position checks of the text tests rely on.
    long Text(const char* text, ChrInfo info, int layer = 0) {
        return Ctrl()->Write(Dtb(), layer, DPoint{3, 4}, info, text);
    }

    // Declared first, so the lock is taken before the other members are built and released after
    // they are gone. The document likewise goes before the figure it is bound to.
    CJwwArchiveLock lock;
    CQoFig fig{-1, DefaultFigServices()};
    CJwwData doc;
    RecordingSync sync;
};

// Gives null for a null element or one of another class. The match is exact, so a class derived
// from T does not pass.
template <class T>
const T* As(const CData* e) {
    return e != nullptr && e->GetRuntimeClass() == VT_RUNTIME_CLASS(T) ? static_cast<const T*>(e) : nullptr;
}

// The width is half the height by default, and an element's m_dWidth is twice this width, so the
// two come out equal at 4.
ChrInfo Info(double height = 4, double width = 2) {
    ChrInfo info{};
    info.Height = height;
    info.Width = width;
    info.Space = 0.5;
    info.Attr.FontNo = 1;
    return info;
}

TEST(JwwWriteFigure, LayerScalesAndLayersOfLines) {
    Collecting c;
    // Layer 1 is 1:100, so 1000, 2000 and 3000 come out as 10, 20 and 30.
    c.Ctrl()->Write(c.Dtb(), 1, DtLine{{1000, 2000}, {3000, 2000}}, LinAttr{});
    c.Ctrl()->Write(c.Dtb(), 0, DtLine{{1, 2}, {3, 4}}, LinAttr{});
    c.Ctrl()->Write(c.Dtb(), 37, DtLine{{1, 2}, {3, 4}}, LinAttr{});  // no such layer: 1 : 1
    const auto made = c.Collect();
    ASSERT_EQ(made.size(), 3u);
    const auto* l = As<CDataSen>(made[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->m_start.x, 10);
    EXPECT_DOUBLE_EQ(l->m_start.y, 20);
    EXPECT_DOUBLE_EQ(l->m_end.x, 30);
    EXPECT_EQ(l->m_nLayer, 1);
    EXPECT_EQ(l->m_nGLayer, 0);
    EXPECT_EQ(l->m_nPenWidth, 1);
    EXPECT_EQ(As<CDataSen>(made[1])->m_end.y, 4.0);
    // 37 = 2 * 16 + 5: the number splits into group and layer even though the figure has no such
    // layer.
    EXPECT_EQ(made[2]->m_nGLayer, 2);
    EXPECT_EQ(made[2]->m_nLayer, 5);
}

TEST(JwwWriteFigure, ArcAngles) {
    // The cases cover the full flag, a clockwise arc with its negative sweep, an arc across 0 (350
    // to 370 is 20) and equal angles. The last one is a whole turn by its sweep while its full
    // flag stays 0.
    const struct {
        DtArc arc;
        double start, sweep;
        std::uint32_t full;
    } cases[] = {
        {{{0, 0}, 5, 10, 20, kDtFull}, 0, 2 * kPi, 1},
        {{{0, 0}, 5, 90, 0, kDtClockwise}, kPi / 2, -kPi / 2, 0},
        {{{0, 0}, 5, 350, 10, 0}, 350 * kPi / 180, 20 * kPi / 180, 0},
        {{{0, 0}, 5, 30, 30, 0}, 30 * kPi / 180, 2 * kPi, 0},  // no sweep: a whole turn
    };
    for (const auto& k : cases) {
        Collecting c;
        c.Ctrl()->Write(c.Dtb(), 0, k.arc, LinAttr{});
        const auto made = c.Collect();
        ASSERT_EQ(made.size(), 1u);
        const auto* e = As<CDataEnko>(made[0]);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->m_dStart, k.start, 1e-12) << k.arc.As;
        EXPECT_NEAR(e->m_dArc, k.sweep, 1e-12) << k.arc.As;
        EXPECT_EQ(e->m_nFull, k.full);
        EXPECT_EQ(e->m_dFlatness, 1.0);
    }
}

TEST(JwwWriteFigure, FilledCirclesGiveACircularSolidAndAnOutlineOfAnotherColour) {
    // With the fill number fixed at 5, line colour 5 matches it and leaves the solid alone, while
    // 3 adds the outline as a second element.
    for (const int lineColour : {5, 3}) {
        Collecting c;
        LinAttr attr{};
        attr.ColorNo = static_cast<std::uint16_t>(lineColour);
        attr.FillNo = 5;
        c.Ctrl()->Write(c.Dtb(), 0, DtArc{{10, 20}, 5, 0, 360, kDtFull | kDtArea}, attr);
        const auto made = c.Collect();
        ASSERT_EQ(made.size(), lineColour == 5 ? 1u : 2u);
        const auto* s = As<CDataSolid>(made[0]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_nPenStyle, 101);
        EXPECT_EQ(s->m_nPenColor, kJwwRgbPen);
        // Fill number 5 is palette position 4, since the numbers count from 1.
        EXPECT_EQ(s->m_nColor, c.fig.GetFigInt()->GetColorPalette(4));
        EXPECT_EQ(s->m_points[0].x, 10.0);
        EXPECT_EQ(s->m_points[1].x, 5.0);                    // radius
        EXPECT_NEAR(s->m_points[3].x, 2 * kPi, 1e-12);       // sweep
        EXPECT_EQ(s->m_points[3].y, 100.0);                  // full
        if (lineColour == 3) { EXPECT_NE(As<CDataEnko>(made[1]), nullptr); }
    }
}

TEST(JwwWriteFigure, FilledEllipseArcsGiveAnEllipticSolidAndTheirTiltedOutline) {
    Collecting c;
    LinAttr attr{};
    attr.ColorNo = 3;
    attr.FillNo = 5;
    // Radii 6 and 3, a tilt of 30 degrees and a quarter sweep from 0 to 90. The solid and the
    // outline must agree on all of them, and the solid comes first.
    c.Ctrl()->Write(c.Dtb(), 0, DtEllipse{{10, 20}, 6, 3, 30, 0, 90, kDtArea}, attr);
    const auto made = c.Collect();
    ASSERT_EQ(made.size(), 2u);
    const auto* s = As<CDataSolid>(made[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_points[0].x, 10.0);
    EXPECT_EQ(s->m_points[1].x, 6.0);                     // major radius
    EXPECT_EQ(s->m_points[1].y, 0.5);                     // flatness
    EXPECT_NEAR(s->m_points[2].x, kPi / 6, 1e-12);        // tilt
    EXPECT_NEAR(s->m_points[2].y, 0.0, 1e-12);            // start
    EXPECT_NEAR(s->m_points[3].x, kPi / 2, 1e-12);        // sweep
    EXPECT_EQ(s->m_points[3].y, 5.0);                     // a sector
    const auto* e = As<CDataEnko>(made[1]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_dRadius, 6.0);
    EXPECT_EQ(e->m_dFlatness, 0.5);
    EXPECT_NEAR(e->m_dTilt, kPi / 6, 1e-12);
    EXPECT_NEAR(e->m_dStart, 0.0, 1e-12);
    EXPECT_NEAR(e->m_dArc, kPi / 2, 1e-12);
    EXPECT_EQ(e->m_nFull, 0u);
}

TEST(JwwWriteFigure, FilledPolygonsBecomeTriangleAndQuadrangleSolids) {
    Collecting c;
    LinAttr attr{};
    // Line and fill share a colour number, so no outline is made and the counts below are those of
    // the solids alone.
    attr.ColorNo = 2;
    attr.FillNo = 2;
    c.Filled({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, attr);
    const auto square = c.Collect();
    ASSERT_EQ(square.size(), 1u);
    const auto* s = As<CDataSolid>(square[0]);
    ASSERT_NE(s, nullptr);
    // The fourth corner is the square's own last point and not a repeat of the third, which shows
    // that it stayed one solid.
    EXPECT_EQ(s->m_points[3].x, 0.0);
    EXPECT_EQ(s->m_points[3].y, 3.0);

    Collecting p;
    p.Filled({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, attr);
    const auto pentagon = p.Collect();
    // Five corners split into 5 - 2 = 3 triangles.
    ASSERT_EQ(pentagon.size(), 3u);
    double area = 0;
    for (const CData* e : pentagon) {
        const auto* t = As<CDataSolid>(e);
        ASSERT_NE(t, nullptr);
        // A triangle fills the fourth place of its solid with its third corner.
        EXPECT_EQ(t->m_points[3].x, t->m_points[2].x);
        EXPECT_EQ(t->m_points[3].y, t->m_points[2].y);
        const DPoint* q = t->m_points;
        // Half the cross product of two edges is the triangle's area. The absolute value makes the
        // sum independent of the direction in which the corners run.
        area += std::fabs((q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y)) / 2;
    }
    // The cross products along the outline are 0, 12, 19, 11 and 0; half of their sum 42 is 21.
    EXPECT_NEAR(area, 21.0, 1e-9);

    // A crossing outline: cut at its crossing (2, 2) into a triangle on the left and a
    // quadrangle on the right, which is two triangles; the fill keeps its area.
    Collecting b;
    // The point (4, 2) lies on the straight right side and does not change the shape. It brings
    // the ring to five points, and only rings of five or more are searched for crossings.
    b.Filled({{0, 0}, {4, 4}, {4, 2}, {4, 0}, {0, 4}}, attr);
    const auto bow = b.Collect();
    ASSERT_EQ(bow.size(), 3u);
    double bowArea = 0;
    for (const CData* e : bow) {
        const auto* t = As<CDataSolid>(e);
        ASSERT_NE(t, nullptr);
        const DPoint* q = t->m_points;
        bowArea += std::fabs((q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y)) / 2;
    }
    // The two halves have a base of 4 and a height of 2 each, so 4 + 4 = 8. Gaps or overlaps
    // between the triangles would change the sum.
    EXPECT_NEAR(bowArea, 8.0, 1e-9);
}

TEST(JwwWriteFigure, TextEscapesBecomeCarets) {
    // The cases take in a lowered run, a raised run that ends before the text does, the two
    // symbols with a dropped pair after them, and a two-byte character that must get a single
    // caret.
    const struct {
        std::string in, out;
    } cases[] = {
        {"m\x1B[\x1B_2\x1B]", "m^d2"},
        {"m\x1B[23\x1B]x", "m^u2^u3x"},
        {"\x1B@\x1B^\x1B+a", "\x83\xD3\x81\x7D" "a"},
        {"\x1B[表\x1B]", "^u表"},
    };
    for (const auto& k : cases) {
        Collecting c;
        ChrInfo info = Info();
        info.Attr.Option = 1;  // vertical: no layout
        c.Text(k.in.c_str(), info);
        const auto made = c.Collect();
        ASSERT_EQ(made.size(), 1u);
        const auto* m = As<CDataMoji>(made[0]);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->m_strText.str(), k.out);
        EXPECT_EQ(m->m_sFlg, kJwwFlagVertical);
        // The slope is 0, and a vertical text is stored at the slope less 90.
        EXPECT_EQ(m->m_dAngle, -90.0);
        EXPECT_EQ(m->m_dWidth, 4.0);
        // The end lies one width of 2 below the base point at y 4.
        EXPECT_NEAR(m->m_end.y, 4.0 - 2.0, 1e-12);
    }
}

TEST(JwwWriteFigure, LaidOutTextsStartAtTheirAnchor) {
    // The three values put the base point at the start, the middle and the end of the text before
    // the text scale is taken into account.
    for (const int hbase : {0, 1, 2}) {
        Collecting c;
        c.doc.SetTextScale(2.0);
        ChrInfo info = Info();
        info.Slope = 30;
        // Vbase stays 0, so the start moves along the text's direction only and the check below
        // needs no part across it.
        info.Attr.Hbase = static_cast<std::uint8_t>(hbase);
        c.Text("ABC", info);
        const auto made = c.Collect();
        ASSERT_EQ(made.size(), 1u);
        const auto* m = As<CDataMoji>(made[0]);
        ASSERT_NE(m, nullptr);
        const double dx = m->m_end.x - m->m_start.x;
        const double dy = m->m_end.y - m->m_start.y;
        // The width depends on the font, so the test asks only that there is one and checks the
        // direction and the anchor relative to it.
        const double w = std::hypot(dx, dy);
        EXPECT_GT(w, 0.0);
        EXPECT_NEAR(atan2d(dy, dx), 30.0, 1e-9);
        // The base point lies hbase halves of the laid-out width (over the text scale 2) on.
        EXPECT_NEAR(m->m_start.x + hbase * 0.25 * dx, 3.0, 1e-9);
        EXPECT_NEAR(m->m_start.y + hbase * 0.25 * dy, 4.0, 1e-9);
        EXPECT_DOUBLE_EQ(m->m_dHeight, 2.0);  // over the text scale
    }
}

TEST(JwwWriteFigure, PenColoursByVersionScreenPensAndStandardColours) {
    // ToPenColor asks for the archive version with a call that names no document, so this check
    // stands before the fixture for version 600 is built.
    Collecting old(300);
    LinAttr attr{};
    attr.Pen = 10;
    attr.ColorNo = 7;
    EXPECT_EQ(old.doc.ToPenColor(attr.ColorNo, attr.Pen), 3);  // (10 mod 8) + 1, whatever the colour
    Collecting c(600);
    // Palette position 6 belongs to colour number 7. Putting this colour on screen pen 3 makes an
    // exact match possible.
    const std::uint32_t colour = c.fig.GetFigInt()->GetColorPalette(6);
    c.doc.m_head.ScreenPens[3].Color = colour;
    EXPECT_EQ(c.doc.ToPenColor(7, 10), 3);
    // Colour number 0 falls back to the pen even at version 600: (2 mod 8) + 1 is 3.
    EXPECT_EQ(c.doc.ToPenColor(0, 2), 3);
    // One changed bit is enough to lose the match, since screen pens are compared for equality.
    c.doc.m_head.ScreenPens[3].Color = colour ^ 1;
    // Not a screen pen: the nearest standard colour.
    const int pen = c.doc.ToPenColor(7, 10);
    ASSERT_GE(pen, 101);
    ASSERT_LE(pen, 116);
    // The expected pen is found with the same search that ToPenColor uses, so the test fixes the
    // offset of 101 and not a certain colour.
    int nearest = -1;
    qoFindPaletteIndex2(kJwwStandardColors, 16, colour, &nearest);
    EXPECT_EQ(pen, 101 + nearest);
}

TEST(JwwWriteFigure, PenStylesOfLineStyles) {
    Collecting c;
    c.fig.GetLineStyleCtrl()->SetDefault();
    // With the default styles, style numbers 0 to 6 lead to the first seven entries of the base
    // table.
    const int expected[] = {1, 4, 2, 5, 7, 8, 9};
    for (int style = 0; style <= 6; ++style) EXPECT_EQ(c.doc.ToPenStyle(style), expected[style]) << style;
    EXPECT_EQ(c.doc.ToPenStyle(200), 1);  // no such style: base 0
}

TEST(JwwWriteFigure, NodesArePassedOverWithOneLogLinePerKind) {
    Collecting c;
    // Two pictures, a dimension, a group and one node of no named kind, so that all four counters
    // are used and one of them exceeds 1.
    for (const char* name : {"BaseModule::Picture::BMP", "BaseModule::Picture::PNG", "BaseModule::Dimension::Line",
                             "BaseModule::Group::JwwGrp::a", "BaseModule::Hatching::"})
        c.Ctrl()->WriteNode(c.Dtb(), 0, name, 0);
    // A point written after the nodes shows that passing them over does not stop the collection.
    c.Ctrl()->Write(c.Dtb(), 0, DPoint{1, 1}, PntAttr{});
    const auto made = c.Collect();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(As<CDataTen>(made[0]), nullptr);
    const std::vector<std::string> expected{"画像 2 個は JWW の要素にできないため省きました。",
                                            "寸法 1 個は JWW の要素にできないため省きました。",
                                            "ブロック 1 個は JWW の要素にできないため省きました。",
                                            "その他のノード 1 個は JWW の要素にできないため省きました。"};
    // The lines follow the order of the kinds and not that of the records, and the point leaves no
    // line.
    EXPECT_EQ(c.sync.lines, expected);
    // An empty database collects nothing and answers 1.
    Collecting empty;
    EXPECT_EQ(empty.doc.CollectFigure(), 1);
}

}  // namespace
