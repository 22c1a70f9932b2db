// Reading JW elements into a figure: the figure's set-up from the head and the records
// every element class becomes, with blocks, texts, solids, colours and images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_read_internal.h"
#include "cad/converters/jww/jww_testing.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using namespace jww::testing;

// JW elements carry their angles in radians, while the figure's records hold degrees, so the tests
// build element angles from kPi and compare record angles with plain degree values.
constexpr double kPi = 3.14159265358979323846;

// A document of the given version bound to a fresh figure; elements are added to its
// element list and the figure is set up and converted by Run.
struct Reading {
    // The body runs after every member has been constructed, so fig can be bound and the address
    // of sync handed over although sync is declared last. Messages logged during conversion end up
    // in sync.lines, which the block and image tests inspect.
    explicit Reading(int version = 600) {
        BindEmpty(doc, fig, version);
        doc.SetSyncUI(&sync);
    }
    // A null list means the document's top-level elements; a block test passes the m_elements of a
    // definition instead. The raw pointer is handed back so that the test can fill in fields after
    // the element is already in the list, which works as long as that happens before Run.
    template <class T>
    T* Add(CQoSyncCObList* list = nullptr) {
        auto* e = new T;
        (list != nullptr ? *list : doc.m_Elements).AddTail(e);
        return e;
    }
    // Inserts refer to a definition by this number and not by position, so an outer definition may
    // insert one that is added after it. The name turns up again in the node record's path and in
    // the log messages.
    CDataList* Definition(std::uint32_t number, const char* name) {
        auto* d = new CDataList;
        d->m_nNumber = number;
        d->m_strName = name;
        doc.m_Blocks.AddTail(d);
        return d;
    }
    // Definitions are linked first, then the figure is set up from the head, then the elements are
    // converted. Head values, definitions and elements therefore have to be complete before the
    // call; a field changed afterwards has no effect on the records.
    void Run(int readPenColor = 0) {
        doc.LinkBlocks();
        doc.SetupFigure(readPenColor);
        doc.ConvertAll();
    }

    // Members are constructed in this order and destroyed in reverse: the lock exists before the
    // figure and the document and outlives both, and the document goes before the figure it is
    // bound to.
    CJwwArchiveLock lock;
    CQoFig fig{-1, DefaultFigServices()};
    CJwwData doc;
    RecordingSync sync;
};

// Returns its argument so that a call can wrap Add and still set a layer on the result. It takes a
// pointer to any line element, so it also fills the lines embedded in a dimension.
CDataSen* Line(CDataSen* l, double x1, double y1, double x2, double y2) {
    l->m_start = {x1, y1};
    l->m_end = {x2, y2};
    return l;
}

// The base line runs along the x axis, so a slope other than 0 in a record must come from a flag
// or a transform. A JW width of 4 is expected as a record Width of 2, while the spacing of 1
// arrives unchanged as Space.
CDataMoji* Text(CDataMoji* m, const char* text, double width = 4.0) {
    m->m_start = {0.0, 0.0};
    m->m_end = {10.0, 0.0};
    m->m_dWidth = width;
    m->m_dHeight = 3.0;
    m->m_dSpacing = 1.0;
    m->m_strText = text;
    return m;
}

std::string TextOf(const CQoDtbRecord& r) {
    CString s;
    r.GetDtCharString(s);
    return s.str();
}

ChrInfo InfoOf(const CQoDtbRecord& r) {
    ChrInfo info{};
    r.GetDtChar(nullptr, &info, nullptr);
    return info;
}

TEST(JwwReadFigure, GroupScaleMultipliesCoordinatesExceptInSymbols) {
    for (const bool jws : {false, true}) {
        Reading r;
        r.doc.m_head.Groups[2].Scale = 50.0;
        if (jws) {
            // A symbol file's head: every group at 1.
            Reading symbol;
            ASSERT_EQ(ReadDocument(ReadFile(Fixture("symbol.jws")), symbol.doc), 0);
            symbol.doc.SetFig(&symbol.fig, StandardDtb(symbol.fig));
            symbol.Run();
            const auto lines = RecordsOfKind(symbol.fig, kEtypeLine);
            ASSERT_EQ(lines.size(), 1u);
            DtLine l{};
            lines[0].GetDtLine(&l);
            EXPECT_EQ(l.Start.x, 1.0);
            EXPECT_EQ(l.End.y, 4.0);
            // A figure layer number is 16 times the JW group plus the layer, both counted from 0:
            // 32 is group 2, layer 0, and the 37 expected further down is 2 * 16 + 5.
            EXPECT_EQ(lines[0].GetLayNo(), 32u);
            // The area is the extent of the symbol (the circle of radius 2 and the line to
            // (3, 4)) widened by 5 % of its larger side.
            FigCtrl fc{};
            symbol.fig.GetFigInt()->GetFigCtrl(&fc);
            // The circle and the line span x from -2 to 3 and y from -2 to 4. The larger side is
            // 6, so the margin is 0.3 on all four sides, also in x where the extent is just 5.
            EXPECT_NEAR(fc.Info.Area.Min.x, -2.3, 1e-9);
            EXPECT_NEAR(fc.Info.Area.Min.y, -2.3, 1e-9);
            EXPECT_NEAR(fc.Info.Area.Max.x, 3.3, 1e-9);
            EXPECT_NEAR(fc.Info.Area.Max.y, 4.3, 1e-9);
            continue;
        }
        auto* e = Line(r.Add<CDataSen>(), 1, 2, 3, 4);
        e->m_nGLayer = 2;
        e->m_nLayer = 5;
        r.Run();
        const auto lines = RecordsOfKind(r.fig, kEtypeLine);
        ASSERT_EQ(lines.size(), 1u);
        DtLine l{};
        lines[0].GetDtLine(&l);
        EXPECT_EQ(l.Start.x, 50.0);
        EXPECT_EQ(l.Start.y, 100.0);
        EXPECT_EQ(l.End.x, 150.0);
        EXPECT_EQ(l.End.y, 200.0);
        EXPECT_EQ(lines[0].GetLayNo(), 37u);
        // The layer of the group takes the scale 1 : 50.
        int a = 0, b = 0;
        r.fig.GetLayerCtrl()->GetLayer(37)->GetScale(&a, &b);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 50);
    }
}

TEST(JwwReadFigure, DamagedGroupScalesCountAsOne) {
    // The values fail in different ways: NaN makes every ordered comparison false, 0 and -20 are
    // not above the lower limit, 1e300 is finite but far too large, and HUGE_VAL is infinite. In
    // all cases the coordinates must come through unscaled and the layer must read 1 : 1.
    for (const double w : {std::nan(""), 0.0, -20.0, 1e300, HUGE_VAL}) {
        Reading r;
        r.doc.m_head.Groups[0].Scale = w;
        Line(r.Add<CDataSen>(), 1, 2, 3, 4);
        r.Run();
        const auto lines = RecordsOfKind(r.fig, kEtypeLine);
        ASSERT_EQ(lines.size(), 1u);
        DtLine l{};
        lines[0].GetDtLine(&l);
        EXPECT_EQ(l.End.x, 3.0) << w;
        int a = 0, b = 0;
        r.fig.GetLayerCtrl()->GetLayer(0)->GetScale(&a, &b);
        EXPECT_EQ(a, 1) << w;
        EXPECT_EQ(b, 1) << w;
    }
}

TEST(JwwReadFigure, LayerScalesOfGroupScales) {
    // The quotient b / a gives back w in lowest terms: 2.5 is 5 / 2, and a third becomes 3 : 1
    // although the double is not exact. 1e-7 lies below the accepted range and falls back to 1 :
    // 1. 12345678.9 needs the factor 10, and its 123456789 still fits an int.
    const struct {
        double w;
        int a, b;
    } cases[] = {{100, 1, 100}, {0.5, 2, 1}, {2.5, 2, 5}, {1.0 / 3.0, 3, 1}, {1e-7, 1, 1}, {12345678.9, 10, 123456789}};
    for (const auto& c : cases) {
        int a = 0, b = 0;
        jww::LayerScaleOf(c.w, &a, &b);
        EXPECT_EQ(a, c.a) << c.w;
        EXPECT_EQ(b, c.b) << c.w;
    }
}

TEST(JwwReadFigure, ArcsAndEllipses) {
    // The angles as and ae are expected in rising order whatever the sign of the sweep: a start of
    // 180 with a sweep of -90 gives 90 to 180. A sweep of 0 stands for the full circle, so a start
    // of 45 gives 45 to 405. A flatness of 1.0005 still counts as a circle, 1.002 does not, and
    // then the second radius is 2 * 1.002 = 2.004, larger than the first.
    const struct {
        double start, arc, flatness;
        int etype;
        double as, ae, rs;
    } cases[] = {
        {kPi, -kPi / 2, 1.0, kEtypeArc, 90, 180, 0},
        {kPi / 4, 0.0, 1.0, kEtypeArc, 45, 405, 0},
        {0, kPi, 1.0005, kEtypeArc, 0, 180, 0},
        {0, kPi, 1.002, kEtypeEllipse, 0, 180, 2 * 1.002},
    };
    for (const auto& c : cases) {
        Reading r;
        auto* e = r.Add<CDataEnko>();
        e->m_center = {1, 1};
        e->m_dRadius = 2;
        e->m_dStart = c.start;
        e->m_dArc = c.arc;
        e->m_dFlatness = c.flatness;
        r.Run();
        const auto recs = Records(r.fig);
        ASSERT_EQ(recs.size(), 1u);
        ASSERT_EQ(recs[0].GetEtype(), c.etype) << c.flatness;
        if (c.etype == kEtypeArc) {
            const DtArc* a = recs[0].GetDtArc();
            EXPECT_NEAR(a->As, c.as, 1e-9);
            EXPECT_NEAR(a->Ae, c.ae, 1e-9);
            EXPECT_EQ(a->R, 2.0);
        } else {
            const DtEllipse* a = recs[0].GetDtEllipse();
            EXPECT_NEAR(a->Ae, c.ae, 1e-9);
            EXPECT_DOUBLE_EQ(a->Rs, c.rs);
        }
    }
}

TEST(JwwReadFigure, PensColoursAndLineStyles) {
    // Ordinary pens shift down by one, so colour 3 is pen 2. Extended pens count from 101, so 105
    // is pen 4 and 116 is pen 15, and they carry a colour as well. Colours outside the accepted
    // ranges, here 17, 117 and 200, fall back to pen 0 without a colour.
    const struct {
        int penColor, penStyle, pen, style;
        bool colour;
    } cases[] = {{0, 1, 0, 0, false}, {3, 2, 2, 2, false},  {17, 9, 0, 6, false},  {105, 39, 4, 4, true},
                 {200, 47, 0, 0, false}, {116, 31, 15, 0, true}, {117, 16, 0, 0, false}};
    for (const auto& c : cases) {
        Reading r(350);  // extended pens beyond 116 need 420
        // The element never enters the document's list: ToLineAttr is called on it directly, after
        // SetupFigure has prepared the figure, so no records are made.
        CDataSen e;
        e.m_nPenColor = static_cast<std::uint16_t>(c.penColor);
        e.m_nPenStyle = static_cast<std::uint8_t>(c.penStyle);
        r.doc.SetupFigure(0);
        LinAttr a{};
        r.doc.ToLineAttr(&e, &a);
        EXPECT_EQ(a.Pen, c.pen) << c.penColor;
        EXPECT_EQ(a.Style, c.style) << c.penStyle;
        // ColorNo is the palette position plus one, which leaves 0 free to mean that the line has
        // no colour of its own. This is why the palette lookups subtract 1.
        EXPECT_EQ(a.ColorNo != 0, c.colour) << c.penColor;
    }
    // Extended pen 105 is the fifth standard colour, 0x00FFFF: its palette position.
    Reading r;
    CDataSen e;
    e.m_nPenColor = 105;
    r.doc.SetupFigure(0);
    LinAttr a{};
    r.doc.ToLineAttr(&e, &a);
    ASSERT_GT(a.ColorNo, 0);
    EXPECT_EQ(r.fig.GetFigInt()->GetColorPalette(a.ColorNo - 1), 0x00FFFFu);
}

TEST(JwwReadFigure, CaretSequencesOfTexts) {
    const std::string esc = "\x1B";
    // A run of equal carets merges into one escape: in m^d2^d3x the second ^d continues the first,
    // and x ends the run. With control removal, ^* opens a literal stretch in which ^# survives,
    // and the closing ^^ disappears with the opener, leaving a^#b. ^$ takes the character after it
    // along, so x^$yz loses the y. A ^u with nothing after it has nothing to raise and stays as it
    // is.
    const struct {
        const char* text;
        bool removeControl;
        std::string expected;
    } cases[] = {
        {"m^u2", false, "m" + esc + "[2" + esc + "]"},
        {"m^d2^d3x", false, "m" + esc + "[" + esc + "_23" + esc + "]x"},
        {"a^^b", false, "a^^b"},
        {"a^*^#^^b", true, "a^#b"},
        {"a^*^#^^b", false, "a^*^#^^b"},
        {"x^$yz", true, "xz"},
        {"x^oy^%z", true, "xyz"},
        {"表^u", false, "表^u"},   // 0x95 0x5C then a caret that is a character of its own
        {"\x83^u2", false, "\x83^u2"},  // 0x83 0x5E is one character: no caret
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jww::RewriteCarets(c.text, c.removeControl), c.expected);
    }
}

TEST(JwwReadFigure, TextsNarrowWidenAndStandUp) {
    // With k trailing marks among M characters, the marks are dropped and their room is shared
    // among the M - k - 1 gaps that remain. Two marks after ab leave one gap, so Space is 1 + 12 =
    // 13; one mark after abc leaves two gaps, so Space is 1 + 6 / 2 = 4. For abcd^1 width and
    // space both shrink by three quarters, to 1.5 and 0.75.
    const struct {
        const char* text;
        std::uint16_t flags;
        std::string out;
        double width, space;
    } cases[] = {
        {"ab^3", 0, "ab", 2.0, 1.0},                     // 3 is not below 2: widths kept
        {"abcd^1", 0, "abcd", 2.0 * 3 / 4, 1.0 * 3 / 4},  // (4 - 1) / 4
        {"a\x81\x45\x81\x45", 0, "a", 2.0, 1.0},         // k = 2 is not below M - 1 = 2
        {"ab\x81\x45\x81\x45", 0, "ab", 2.0, 1.0 + 2.0 * 2 * 3.0 / 1},
        {"abc\x81\x45", 0, "abc", 2.0, 1.0 + 2.0 * 1 * 3.0 / 2},
        {"\x81\x45", 0, "\x81\x45", 2.0, 1.0},           // only marks: kept
    };
    for (const auto& c : cases) {
        Reading r;
        Text(r.Add<CDataMoji>(), c.text)->m_sFlg = c.flags;
        r.Run();
        const auto texts = RecordsOfKind(r.fig, kEtypeChar);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_EQ(TextOf(texts[0]), c.out) << c.text;
        EXPECT_DOUBLE_EQ(InfoOf(texts[0]).Width, c.width) << c.text;
        EXPECT_DOUBLE_EQ(InfoOf(texts[0]).Space, c.space) << c.text;
    }
    Reading r;
    auto* v = Text(r.Add<CDataMoji>(), "縦");
    v->m_sFlg = kJwwFlagVertical;
    v->m_nTextFlags = kJwwTextSlanted;
    Text(r.Add<CDataMoji>(), "");  // an empty text makes nothing
    r.Run();
    const auto texts = RecordsOfKind(r.fig, kEtypeChar);
    ASSERT_EQ(texts.size(), 1u);
    // The base line is horizontal, so the slope of 90 comes from the vertical flag alone, as do
    // the option bit and the vertical base. The slant of 30 degrees comes from the separate text
    // flag, which shows that the two can be combined.
    const ChrInfo info = InfoOf(texts[0]);
    EXPECT_EQ(info.Attr.Option & 1, 1);
    EXPECT_EQ(info.Attr.Vbase, 2);
    EXPECT_EQ(info.Slope, 90.0);
    EXPECT_EQ(info.Slant, 30.0);
    EXPECT_EQ(info.Attr.FontNo, 1);
}

TEST(JwwReadFigure, LayerNamesFiltersAndActiveLayer) {
    Reading r;
    r.doc.m_head.GroupNames[0] = "A";
    r.doc.m_head.LayerNames[1] = "壁";
    r.doc.m_head.LayerNames[2] = "柱";
    r.doc.m_head.GroupNames[2] = "B";
    r.doc.m_head.Groups[0].LayerState[2] = 7;  // clamped to 2
    r.doc.m_head.Groups[0].LayerState[1] = 1;
    r.doc.m_head.WriteGroup = 2;
    r.doc.m_head.Groups[2].WriteLayer = 4;
    for (int layer : {0, 1, 2}) Line(r.Add<CDataSen>(), 0, 0, 1, 1)->m_nLayer = static_cast<std::uint16_t>(layer);
    Line(r.Add<CDataSen>(), 0, 0, 1, 1)->m_nGLayer = 3;
    r.Run();
    CQoLayerCtrl* layers = r.fig.GetLayerCtrl();
    // Names count groups and layers from 1 while the numbers count from 0: 36 is 2 * 16 + 4 and
    // reads 3-5. The bracketed part appears when the group has a name, even if the layer has none.
    // Group 4 has neither name, so its entry stops at the colon.
    const struct {
        int no;
        const char* name;
        int condition;
    } expected[] = {{0, "1-1 : [A] ", 0}, {1, "1-2 : [A] 壁", 1}, {2, "1-3 : [A] 柱", 2}, {36, "3-5 : [B] ", 0}, {48, "4-1 :", 0}};
    // Four layers hold a line and the fifth is the empty write layer; the other layers of the
    // groups are gone after the conversion.
    ASSERT_EQ(layers->GetCount(), 5);
    for (const auto& e : expected) {
        const CQoLayer* layer = layers->GetLayer(e.no);
        ASSERT_NE(layer, nullptr) << e.no;
        EXPECT_STREQ(layer->GetName(), e.name);
        EXPECT_EQ(layer->GetCondition(), e.condition) << e.no;
    }
    // The write layer of the write group is active and stays though it holds nothing.
    EXPECT_EQ(layers->GetActive(), 36);
    // Filters of group 1 and of the groups with elements, behind the new figure's own two.
    ASSERT_EQ(layers->GetFilterCount(), 4);
    EXPECT_STREQ(layers->GetFilter(0)->GetName(), "全て");
    EXPECT_STREQ(layers->GetFilter(1)->GetName(), "使用中");
    EXPECT_STREQ(layers->GetFilter(2)->GetName(), "1-A");
    EXPECT_STREQ(layers->GetFilter(2)->GetFilterString(), "1-*");
    EXPECT_STREQ(layers->GetFilter(3)->GetName(), "4-");
    // Style 1 is the gothic face with its characters doubled.
    const CQoFontStyle* font = r.fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(1));
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetFaceName(), "ＭＳ ゴシック");
    EXPECT_EQ(font->IsTwice(), 1);
}

TEST(JwwReadFigure, PaperGivesTheFigureArea) {
    const struct {
        std::uint32_t code;
        // The paper's width, with 0 marking a code that has no known size. The area is centred on
        // the origin and its height is 0.707 of the width: 420 gives a maximum x of 210 and a
        // minimum y of -148.47. For the code without a size the memo is not taken over as the
        // figure's name either.
        double d;
    } cases[] = {{0, 1189}, {3, 420}, {14, 100000}, {5, 0}};
    for (const auto& c : cases) {
        Reading r;
        r.doc.m_head.PaperSize = c.code;
        r.doc.m_head.Memo = "題名";
        r.Run();
        FigInfo info{};
        r.fig.GetFigInt()->GetFigInfo(&info);
        if (c.d == 0) {
            EXPECT_STRNE(r.fig.GetFigInt()->GetFigInfoString("Name"), "題名");
            continue;
        }
        EXPECT_DOUBLE_EQ(info.Area.Max.x, c.d / 2);
        EXPECT_DOUBLE_EQ(info.Area.Min.y, -0.707 * c.d / 2);
        EXPECT_EQ(info.ScaleDenominator, 1);
        EXPECT_STREQ(r.fig.GetFigInt()->GetFigInfoString("Name"), "題名");
    }
}

TEST(JwwReadFigure, SolidsBecomeFilledOutlinesAndCircles) {
    Reading r;
    auto* tri = r.Add<CDataSolid>();
    // The fourth corner lies 0.00005 from the third and counts as the same point, so this solid
    // becomes a triangle, while the next one keeps its four corners.
    const DPoint pts[4] = {{0, 0}, {4, 0}, {4, 3}, {4, 3.00005}};
    std::copy(pts, pts + 4, tri->m_points);
    auto* quad = r.Add<CDataSolid>();
    const DPoint q[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    std::copy(q, q + 4, quad->m_points);
    auto* circle = r.Add<CDataSolid>();
    circle->m_nPenStyle = 101;
    // For round solids the four points are a packed parameter list and not corners: the centre,
    // then radius and flatness, then tilt and start angle, then the sweep in the x of the last
    // point. Read as corners they would give a meaningless outline.
    const DPoint c[4] = {{5, 5}, {2, 1}, {0, 0}, {2 * kPi, 100}};
    std::copy(c, c + 4, circle->m_points);
    auto* sector = r.Add<CDataSolid>();
    sector->m_nPenStyle = 105;
    // Radius 2 with flatness 0.5 gives the short half axis 1 checked below, and the tilt of a
    // quarter turn becomes Angle 90. The arc angles are measured from the tilted axis, so the tilt
    // does not enter As and Ae.
    const DPoint s[4] = {{5, 5}, {2, 0.5}, {kPi / 2, 0}, {-kPi / 2, 5}};
    std::copy(s, s + 4, sector->m_points);
    r.Run();
    const auto polys = RecordsOfKind(r.fig, kEtypePolyLine);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].GetPolyLineCount(), 3);
    EXPECT_EQ(polys[1].GetPolyLineCount(), 4);
    EXPECT_EQ(polys[0].GetDtPolyLine()->Condition & 3, 3);
    const auto arcs = RecordsOfKind(r.fig, kEtypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    const DtArc* a = arcs[0].GetDtArc();
    EXPECT_EQ(a->Condition, kDtArea | kDtFull);
    EXPECT_EQ(a->As, 0.0);
    EXPECT_EQ(a->Ae, 360.0);
    const auto ellipses = RecordsOfKind(r.fig, kEtypeEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    const DtEllipse* e = ellipses[0].GetDtEllipse();
    EXPECT_EQ(e->Condition, kDtArea);
    // A negative sweep runs from start + sweep to start.
    EXPECT_NEAR(e->As, -90.0, 1e-9);
    EXPECT_NEAR(e->Ae, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(e->Angle, 90.0);
    EXPECT_EQ(e->Rs, 1.0);
}

TEST(JwwReadFigure, SolidColoursUseThePaletteOrAddTheirColour) {
    for (const int readPenColor : {0, 1}) {
        Reading r;
        auto* exact = r.Add<CDataSolid>();
        exact->m_nPenColor = kJwwRgbPen;
        // The low byte of a colour value is the red component.
        exact->m_nColor = 0x0000FF;  // pure red is in the default palette
        auto* odd = r.Add<CDataSolid>();
        odd->m_nPenColor = kJwwRgbPen;
        odd->m_nColor = 0x123457;
        r.Run(readPenColor);
        const auto polys = RecordsOfKind(r.fig, kEtypePolyLine);
        ASSERT_EQ(polys.size(), 2u);
        CQoFigInt* fi = r.fig.GetFigInt();
        LinAttr a{};
        polys[0].GetLineAttr(&a);
        EXPECT_EQ(fi->GetColorPalette(a.ColorNo - 1), 0x0000FFu);
        // A solid has one colour, so its fill must use the same palette number as its outline.
        EXPECT_EQ(a.FillNo, a.ColorNo);
        polys[1].GetLineAttr(&a);
        // Without ReadPenColor the nearest colour; with it the colour itself.
        EXPECT_EQ(fi->GetColorPalette(a.ColorNo - 1) == 0x123457u, readPenColor == 1);
    }
}

TEST(JwwReadFigure, ReadPenColorPutsTheScreenPensIntoThePalette) {
    Reading r;
    r.doc.m_head.ScreenPens[0].Color = 0xFFFFFF;  // the background: found
    r.doc.m_head.ScreenPens[1].Color = 0x123456;  // not in the palette: added
    r.doc.m_head.ScreenPens[8].Color = 0x0000FF;
    r.Run(1);
    ColorInfo ci{};
    r.fig.GetFigInt()->GetColorInfo(&ci);
    const auto colourOf = [&](int index) { return r.fig.GetFigInt()->GetColorPalette(index); };
    // Screen pen 0 is the background and goes to the system pen, so the drawing pens shift by one:
    // screen pen 1 becomes Pen[0] and screen pen 8 becomes Pen[7]. These indices are palette
    // positions as they stand, without the offset of one that ColorNo has.
    EXPECT_EQ(colourOf(ci.SysPen[0].SysPenIndex), 0xFFFFFFu);
    EXPECT_EQ(colourOf(ci.Pen[0].PenIndex), 0x123456u);
    EXPECT_EQ(colourOf(ci.Pen[7].PenIndex), 0x0000FFu);
    // Every standard colour is in the palette afterwards.
    for (std::uint32_t colour : kJwwStandardColors) {
        bool found = false;
        // Adding the screen pens' colours must not cost a standard colour its place, so all 256
        // entries are searched and the position does not matter.
        for (int i = 0; i < 256 && !found; ++i) found = colourOf(i) == colour;
        EXPECT_TRUE(found) << std::hex << colour;
    }
}

TEST(JwwReadFigure, DimensionsGiveTheirLineTextAndArrows) {
    Reading r(420);
    auto* d = r.Add<CDataSunpou>();
    d->m_nExtended = 1;
    Line(&d->m_line, 0, 0, 50, 0);
    Text(&d->m_text, "50");
    d->m_points[0].m_point = {0, 0};
    d->m_points[0].m_nCode = kJwwArrowMark;
    d->m_points[1].m_point = {50, 0.5};  // not at the end: no arrow there
    d->m_points[1].m_nCode = kJwwArrowMark;
    Line(&d->m_aux[0], 0, 5, 0, -2);
    Line(&d->m_aux[1], 50, 5, 50, 5);  // no length
    r.Run();
    const auto lines = RecordsOfKind(r.fig, kEtypeLine);
    // The dimension line and the first auxiliary line remain; the second auxiliary line starts and
    // ends at (50, 5) and is dropped. The dimension line comes first, which the attribute check
    // relies on.
    ASSERT_EQ(lines.size(), 2u);
    LinAttr a{};
    lines[0].GetLineAttr(&a);
    // The first mark sits exactly on the line's start and turns into an arrow tip there. The
    // second is 0.5 away from the end, so that end stays plain, and neither mark is left behind as
    // a point record.
    EXPECT_EQ(a.Tips, 1);
    EXPECT_EQ(a.Tipe, 0);
    EXPECT_EQ(RecordsOfKind(r.fig, kEtypeChar).size(), 1u);
    EXPECT_TRUE(RecordsOfKind(r.fig, kEtypePoint).empty());
}

TEST(JwwReadFigure, NestedBlocksTurnAndScaleInnerFirst) {
    Reading r;
    CDataList* outer = r.Definition(1, "外側");
    CDataList* inner = r.Definition(2, "内側");
    Line(r.Add<CDataSen>(&outer->m_elements), 0, 0, 1, 0);
    auto* nested = r.Add<CDataBlock>(&outer->m_elements);
    nested->m_insert = {1, 0};
    // The nested insert keeps its default scale and angle and only shifts by (1, 0). The circle's
    // centre thus goes from (0, 0) to (1, 0), is doubled to (2, 0), turned to (0, 2) and moved to
    // (100, 2). Applying the outer insert first would put it at (101, 0).
    nested->m_nNumber = 2;
    auto* circle = r.Add<CDataEnko>(&inner->m_elements);
    circle->m_dRadius = 1;
    circle->m_dArc = 2 * kPi;
    auto* insert = r.Add<CDataBlock>();
    insert->m_insert = {100, 0};
    insert->m_dScaleX = insert->m_dScaleY = 2;
    insert->m_dAngle = kPi / 2;
    insert->m_nNumber = 1;
    r.Run();
    const auto recs = Records(r.fig);
    ASSERT_EQ(recs.size(), 4u);
    // The outer node, its line, the inner node and the inner node's circle.
    EXPECT_EQ(recs[0].GetEtype(), kEtypeNode);
    EXPECT_STREQ(recs[0].GetDtNode(), "BaseModule::Group::JwwGrp::外側");
    EXPECT_EQ(recs[0].GetLayNo(), 0xFFFFu);
    DtLine l{};
    recs[1].GetDtLine(&l);
    EXPECT_NEAR(l.Start.x, 100, 1e-9);
    EXPECT_NEAR(l.End.x, 100, 1e-9);
    EXPECT_NEAR(l.End.y, 2, 1e-9);
    // The tree is kept through element numbers: a record's father link holds the number of its
    // node. The inner node hangs on the outer one, and the circle on the inner node, not on the
    // outermost.
    EXPECT_EQ(recs[1].GetLinkFather(), recs[0].GetElemNo());
    EXPECT_STREQ(recs[2].GetDtNode(), "BaseModule::Group::JwwGrp::内側");
    EXPECT_EQ(recs[2].GetLinkFather(), recs[0].GetElemNo());
    const DtArc* a = recs[3].GetDtArc();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(recs[3].GetLinkFather(), recs[2].GetElemNo());
    EXPECT_NEAR(a->Center.x, 100, 1e-9);
    EXPECT_NEAR(a->Center.y, 2, 1e-9);
    EXPECT_NEAR(a->R, 2, 1e-12);
}

TEST(JwwReadFigure, SelfInsertsAndDeepNestingAreSkippedAndLogged) {
    Reading r;
    CDataList* self = r.Definition(1, "自己");
    Line(r.Add<CDataSen>(&self->m_elements), 0, 0, 1, 0);
    r.Add<CDataBlock>(&self->m_elements)->m_nNumber = 1;
    r.Add<CDataBlock>()->m_nNumber = 1;
    // A chain of 40 definitions, each inserting the next.
    for (std::uint32_t n = 10; n < 50; ++n) {
        CDataList* d = r.Definition(n, "段");
        Line(r.Add<CDataSen>(&d->m_elements), 0, 0, 1, 0);
        r.Add<CDataBlock>(&d->m_elements)->m_nNumber = n + 1;
    }
    r.Add<CDataBlock>()->m_nNumber = 10;
    r.Run();
    ASSERT_EQ(r.sync.lines.size(), 2u);
    EXPECT_NE(r.sync.lines[0].find("自己"), std::string::npos);
    EXPECT_NE(r.sync.lines[1].find("段"), std::string::npos);
    // The self insert's own line once, then 32 levels of the chain.
    EXPECT_EQ(RecordsOfKind(r.fig, kEtypeLine).size(), 1u + kJwwMaxBlockDepth);
}

TEST(JwwReadFigure, BlocksThatMultiplyStopAtTheElementBudget) {
    // Definition 1 inserts definition 2 twenty times; 2 holds twenty lines: 400 lines.
    Reading r;
    r.doc.SetBlockElementLimit(100);
    CDataList* outer = r.Definition(1, "外");
    CDataList* inner = r.Definition(2, "内");
    for (int i = 0; i < 20; ++i) {
        r.Add<CDataBlock>(&outer->m_elements)->m_nNumber = 2;
        Line(r.Add<CDataSen>(&inner->m_elements), 0, i, 1, i);
    }
    r.Add<CDataBlock>()->m_nNumber = 1;
    // Without a limit the two inserts would make 800 lines. The budget spans the whole document
    // and is not renewed for the second insert, and running out of it is logged once, not once per
    // skipped block.
    r.Add<CDataBlock>()->m_nNumber = 1;
    r.Run();
    EXPECT_LE(RecordsOfKind(r.fig, kEtypeLine).size(), 100u);
    // The lower bound makes sure that the limit cuts the block short and keeps what was already
    // converted, instead of dropping the block as a whole.
    EXPECT_GT(RecordsOfKind(r.fig, kEtypeLine).size(), 50u);
    ASSERT_EQ(r.sync.lines.size(), 1u);
    EXPECT_NE(r.sync.lines[0].find("多すぎる"), std::string::npos);
}

TEST(JwwReadFigure, UnevenlyScaledTiltedEllipsesKeepTheirPoints) {
    // In the first case the start point scales to (4.5, 12.99), whose length 13.748 equals the new
    // long half axis; rounding could push the cosine past 1 there, where an arc cosine has no
    // value. In the second the long axis 3 lies along y and the short axis 1 along x, so scaling x
    // by -3 makes both half axes 3 and the record an arc.
    const struct {
        double rl, rs, tilt, start, sweep, sx, sy, turn;
    } cases[] = {
        {7, 3, 30, 30, 180, 1, 3, 0},   // an end exactly on the new major axis
        {3, 1, 90, 0, 90, -3, 1, 0},    // the scaled ellipse is a circle
        {5, 2, 60, 10, 100, 2, 0.5, 0},
        {5, 2, 60, 10, 100, -2, 0.5, 0},
        {5, 2, 60, 10, 100, 2, 0.5, 40},
        // Mirrored: an untilted ellipse and circular arcs keep their kind.
        {5, 2, 0, 10, 100, -2, 1, 0},
        {5, 2, 0, 10, 100, 1, -3, 30},
        {4, 4, 0, 20, 120, -2, 2, 0},
        {4, 4, 0, 20, 120, 3, -3, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilt + c.sx);
        Reading r;
        CDataList* d = r.Definition(1, "楕円");
        auto* e = r.Add<CDataEnko>(&d->m_elements);
        e->m_dRadius = c.rl;
        e->m_dFlatness = c.rs / c.rl;
        e->m_dTilt = c.tilt * kPi / 180;
        e->m_dStart = c.start * kPi / 180;
        e->m_dArc = c.sweep * kPi / 180;
        auto* insert = r.Add<CDataBlock>();
        insert->m_dScaleX = c.sx;
        insert->m_dScaleY = c.sy;
        insert->m_dAngle = c.turn * kPi / 180;
        insert->m_nNumber = 1;
        r.Run();
        const auto recs = Records(r.fig);
        ASSERT_EQ(recs.size(), 2u);
        // The ends of the original arc, scaled in the block, then turned.
        const auto image = [&](double t) {
            const double x = c.rl * cosd(t) * cosd(c.tilt) - c.rs * sind(t) * sind(c.tilt);
            const double y = c.rl * cosd(t) * sind(c.tilt) + c.rs * sind(t) * cosd(c.tilt);
            const double X = c.sx * x;
            const double Y = c.sy * y;
            return DPoint{X * cosd(c.turn) - Y * sind(c.turn), X * sind(c.turn) + Y * cosd(c.turn)};
        };
        DPoint ends[2];
        // An arc's angles are absolute directions, while an ellipse's are eccentric angles
        // measured from its own tilted axis. The two kinds therefore need different formulas to
        // get back to points.
        if (recs[1].GetEtype() == kEtypeArc) {
            const DtArc* a = recs[1].GetDtArc();
            ends[0] = {a->R * cosd(a->As), a->R * sind(a->As)};
            ends[1] = {a->R * cosd(a->Ae), a->R * sind(a->Ae)};
        } else {
            const DtEllipse* el = recs[1].GetDtEllipse();
            const auto at = [&](double t) {
                return DPoint{el->Rl * cosd(t) * cosd(el->Angle) - el->Rs * sind(t) * sind(el->Angle),
                              el->Rl * cosd(t) * sind(el->Angle) + el->Rs * sind(t) * cosd(el->Angle)};
            };
            ends[0] = at(el->As);
            ends[1] = at(el->Ae);
        }
        // The ends are compared in order, start with As and end with Ae, in the mirrored cases
        // too: a mirror flips the clockwise bit of the condition and leaves the two ends in their
        // places.
        const DPoint s = image(c.start);
        const DPoint t = image(c.start + c.sweep);
        EXPECT_NEAR(ends[0].x, s.x, 1e-9);
        EXPECT_NEAR(ends[0].y, s.y, 1e-9);
        EXPECT_NEAR(ends[1].x, t.x, 1e-9);
        EXPECT_NEAR(ends[1].y, t.y, 1e-9);
    }
}

// A turned, unevenly scaled block keeps its lines on its arcs: points are scaled in the
// block first and turned after, as the arc's axes are. Turning the points first would put
// the end of the radius (1, 0) at (0, 1), off the arc's end at (0, 2).
TEST(JwwReadFigure, LinesMeetTheirArcsInATurnedUnevenBlock) {
    Reading r;
    CDataList* d = r.Definition(1, "扇");
    Line(r.Add<CDataSen>(&d->m_elements), 0, 0, 1, 0);
    Line(r.Add<CDataSen>(&d->m_elements), 0, 0, 0, 1);
    auto* arc = r.Add<CDataEnko>(&d->m_elements);
    arc->m_dRadius = 1;
    arc->m_dArc = kPi / 2;
    auto* insert = r.Add<CDataBlock>();
    insert->m_dScaleX = 2;
    insert->m_dScaleY = 1;
    insert->m_dAngle = kPi / 2;
    insert->m_nNumber = 1;
    r.Run();
    const auto lines = RecordsOfKind(r.fig, kEtypeLine);
    const auto ellipses = RecordsOfKind(r.fig, kEtypeEllipse);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(ellipses.size(), 1u);
    const DtEllipse* e = ellipses[0].GetDtEllipse();
    const auto at = [&](double t) {
        return DPoint{e->Center.x + e->Rl * cosd(t) * cosd(e->Angle) - e->Rs * sind(t) * sind(e->Angle),
                      e->Center.y + e->Rl * cosd(t) * sind(e->Angle) + e->Rs * sind(t) * cosd(e->Angle)};
    };
    DtLine radius{}, other{};
    lines[0].GetDtLine(&radius);
    lines[1].GetDtLine(&other);
    EXPECT_NEAR(radius.End.x, 0, 1e-9);
    EXPECT_NEAR(radius.End.y, 2, 1e-9);
    EXPECT_NEAR(at(e->As).x, radius.End.x, 1e-9);
    EXPECT_NEAR(at(e->As).y, radius.End.y, 1e-9);
    // The other radius ends at (0, 1). The scale leaves that point alone because it stretches x
    // only, and the quarter turn takes it to (-1, 0), where the ellipse with half axes 2 and 1 at
    // Angle 90 has its end.
    EXPECT_NEAR(at(e->Ae).x, other.End.x, 1e-9);
    EXPECT_NEAR(at(e->Ae).y, other.End.y, 1e-9);
}

TEST(JwwReadFigure, ImageTextsPlacePictures) {
    Reading r(700);
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("v700.jww")), r.doc, true), 0);
    r.doc.SetFig(&r.fig, StandardDtb(r.fig));
    // The elements of the fixture go, but the pictures stored with the document remain available,
    // so the three texts below are the sole source of records.
    r.doc.m_Elements.DeleteAll();
    for (const char* text : {"^@BM%temp%abc,40,30,0,0,0,15", "^@BM%temp%gone.bmp,1,1", "^@BM/nowhere/x.bmp,5,5"}) {
        auto* m = r.Add<CDataMoji>();
        m->m_start = {5, 6};
        m->m_strText = text;
    }
    r.Run();
    // The image files have to exist while Run converts the texts, so they are removed after it.
    // Doing so ahead of the checks matters, since a failing ASSERT leaves the test at once and
    // would skip the removal.
    r.doc.DeleteImageFiles();
    // The stored bitmap and the missing reference become pictures; an unknown stored name
    // makes nothing.
    const auto nodes = RecordsOfKind(r.fig, kEtypeNode);
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_EQ(r.sync.lines.size(), 1u);
    EXPECT_EQ(r.sync.lines[0], std::string("参照画像ファイル [/nowhere/x.bmp] の読み込みが出来ませんでした。"));
}

}  // namespace
