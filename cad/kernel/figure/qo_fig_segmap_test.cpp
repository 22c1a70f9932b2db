#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

struct Segmap : ::testing::Test {
    void SetUp() override {
        DRect area{{0, 0}, {400, 400}};
        fig.figInt.RefFigInfo()->Area = area;
    }
    // Layer 1 scaled twice along x.
    void AddWideLayer() {
        CQoLayer layer;
        layer.SetName("wide");
        layer.SetScaleXY(1);
        ASSERT_EQ(layer.SetScale(2, 1, 1, 1), 1);
        ASSERT_GE(fig.layerCtrl.Add(layer, 1), 0);
        const QoLayerScale s = fig.layerCtrl.GetScale(1);
        ASSERT_EQ(s.x, 2);
        ASSERT_EQ(s.y, 1);
    }
    CTestSettingsFig fig;
};

TEST_F(Segmap, PointsLinesAndRectangles) {
    const CQoFigInt& f = fig.figInt;
    struct PointCase {
        DPoint p;
        std::uint16_t mask;
    } points[] = {{{150, 250}, 0x0200}, {{400, 400}, 0}, {{-1, 10}, 0}, {{0, 0}, 0x0001}, {{399, 10}, 0x0008}};
    for (const PointCase& c : points) EXPECT_EQ(f.GetSegmap(&c.p, -1), c.mask) << c.p.x << "," << c.p.y;

    struct LineCase {
        DtLine l;
        std::uint16_t mask;
    } lines[] = {
        {{{50, 50}, {350, 50}}, 0x000F},
        {{{50, 50}, {450, 50}}, 0},  // an end outside
        // The diagonal, drawn backwards, passes the cells' corners: the cells beside each
        // corner count, as bounds belong to the cells.
        {{{350, 350}, {50, 50}}, 0xCE73},
        {{{50, 150}, {50, 250}}, 0x0110},
    };
    for (const LineCase& c : lines) EXPECT_EQ(f.GetSegmap(&c.l, -1), c.mask) << c.l.Start.x;

    struct RectCase {
        DRect r;
        std::uint16_t mask;
    } rects[] = {
        {{{350, 350}, {50, 50}}, 0xFFFF},  // corners in any order
        {{{0, 0}, {400, 100}}, 0x00FF},    // the top edge lies on row 1 and counts it
        {{{0, 0}, {400, 500}}, 0},
        {{{150, 150}, {160, 160}}, 0x0020},
        // A corner coordinate that is no number gives way to the other corner's.
        {{{std::nan(""), 50}, {350, 350}}, 0x8888},
        {{{50, 50}, {350, std::nan("")}}, 0x000F},
        {{{std::nan(""), std::nan("")}, {std::nan(""), 50}}, 0},
        {{{-0.0, 0}, {0.0, 50}}, 0x0001},
    };
    for (const RectCase& c : rects) EXPECT_EQ(f.GetSegmap(&c.r, -1), c.mask) << c.r.Min.x;

    std::vector<DPoint> inside{{50, 50}, {150, 50}, {150, 150}};
    DtPolyLine pl{3, inside.data(), 0};
    EXPECT_EQ(f.GetSegmap(&pl, -1), 0x0023);
    pl.Condition = 1;  // the closing segment passes the corner of four cells
    EXPECT_EQ(f.GetSegmap(&pl, -1), 0x0033);
    std::vector<DPoint> leaving{{50, 50}, {150, 50}, {450, 50}};
    DtPolyLine out{3, leaving.data(), 0};
    EXPECT_EQ(f.GetSegmap(&out, -1), 0);  // one segment off the sheet
    DtPolyLine single{1, inside.data(), 0};
    EXPECT_EQ(f.GetSegmap(&single, -1), 0);
}

// A bound belongs to the cells on both sides of it: a line, a polyline's last segment or a
// circle that reaches x = 100 is in the second column too, one that stops a hair short is
// not, however close it comes.
TEST_F(Segmap, ElementsReachingACellBound) {
    const CQoFigInt& f = fig.figInt;
    const struct {
        double x;
        std::uint16_t mask;
    } reaches[] = {{100, 0x0003}, {std::nextafter(100.0, 200.0), 0x0003}, {std::nextafter(100.0, 0.0), 0x0001}, {99, 0x0001}};
    for (const auto& c : reaches) {
        const DtLine l{{50, 50}, {c.x, 50}};
        EXPECT_EQ(f.GetSegmap(&l, -1), c.mask) << c.x;
        std::vector<DPoint> run{{50, 50}, {60, 50}, {70, 55}, {c.x, 50}};
        DtPolyLine pl{4, run.data(), 0};
        EXPECT_EQ(f.GetSegmap(&pl, -1), c.mask) << c.x;
        const DtArc circle{{90, 50}, c.x - 90, 0, 360, kDtFull};
        EXPECT_EQ(f.GetSegmap(&circle, -1), c.mask) << c.x;
    }
}

// A line between two cells that passes the corner of a third, or cuts it, at s beside the
// corner along its sides: the third counts while the line comes within the error distance
// of its sides (so both cells at the corner count for |s| below it), however the cells are
// told apart.
TEST_F(Segmap, LinesPassingACellCorner) {
    const double e = qoCalErrDistGet();
    const struct {
        double s;
        std::uint16_t mask;
    } cases[] = {{-50, 0x0013}, {-3 * e, 0x0013}, {-1.5 * e, 0x0013}, {-0.5 * e, 0x0033}, {0, 0x0033},
                 {0.5 * e, 0x0033}, {1.5 * e, 0x0032}, {3 * e, 0x0032},  {50, 0x0032}};
    for (const auto& c : cases) {
        const DtLine l{{150 + c.s / 2, 50 + c.s / 2}, {50 + c.s / 2, 150 + c.s / 2}};
        EXPECT_EQ(fig.figInt.GetSegmap(&l, -1), c.mask) << c.s / e;
        std::vector<DPoint> run{l.Start, l.End};
        DtPolyLine pl{2, run.data(), 0};
        EXPECT_EQ(fig.figInt.GetSegmap(&pl, -1), c.mask) << c.s / e;
    }
    // On a sheet of 4e-5 the crossings with a cell's sides, 1e-5 long, are taken as those of
    // parallel lines, below 1e-6 of the product of the lengths: the cut cell is not found.
    fig.figInt.RefFigInfo()->Area = DRect{{0, 0}, {4e-5, 4e-5}};
    const CQoErrorDist fine(1e-9);
    const DtLine cut{{1.5e-5, 0.3e-5}, {0.3e-5, 1.5e-5}};
    EXPECT_EQ(fig.figInt.GetSegmap(&cut, -1), 0x0012);
}

TEST_F(Segmap, ArcsAndEllipses) {
    const CQoFigInt& f = fig.figInt;
    const DtArc quarter{{50, 50}, 10, 0, 90, 0};
    EXPECT_EQ(f.GetSegmap(&quarter, -1), 0x0001);
    const DtArc circle{{100, 100}, 60, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&circle, -1), 0x0033);
    const DtArc off{{20, 20}, 60, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&off, -1), 0);

    const DtEllipse full{{100, 100}, 60, 30, 0, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&full, -1), 0x0033);
    const DtEllipse small{{150, 150}, 20, 10, 30, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&small, -1), 0x0020);  // crosses no grid line: its end points
    const DtEllipse tall{{150, 200}, 80, 20, 90, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&tall, -1), 0x0220);
}

// An arc or ellipse is placed when the curve itself lies on the sheet, whatever the
// circle of its long radius does; one reaching past the edge, or lying off the sheet, is
// not.
TEST_F(Segmap, ArcsAndEllipsesAtTheEdgesOfTheSheet) {
    const struct {
        DtArc a;
        std::uint16_t mask;
    } arcs[] = {
        {{{30, 200}, 40, 0, 360, kDtFull}, 0},   // reaches x = -10
        {{{30, 200}, 40, -80, 80, 0}, 0x0110},   // its right part stays
        {{{30, 200}, 20, 0, 360, kDtFull}, 0x0110},
        {{{600, 200}, 10, 0, 360, kDtFull}, 0},  // off the sheet
        {{{-30, -30}, 10, 0, 90, 0}, 0},
    };
    for (const auto& c : arcs)
        EXPECT_EQ(fig.figInt.GetSegmap(&c.a, -1), c.mask) << c.a.R << " at " << c.a.Center.x << ", " << c.a.As;
    const DtEllipse away{{600, 200}, 40, 10, 30, 0, 360, kDtFull};
    EXPECT_EQ(fig.figInt.GetSegmap(&away, -1), 0);

    const struct {
        DtEllipse e;
        std::uint16_t mask;
    } cases[] = {
        {{{30, 200}, 40, 10, 0, 0, 360, kDtFull}, 0},        // reaches x = -10
        {{{30, 200}, 40, 10, 90, 0, 360, kDtFull}, 0x0110},  // upright: x from 20 to 40
        {{{30, 200}, 10, 40, 0, 0, 360, kDtFull}, 0x0110},   // the same, radii given short first
        {{{30, 200}, 40, 10, 0, 90, 270, 0}, 0},             // the left half reaches out
        {{{30, 200}, 40, 10, 0, -80, 80, 0}, 0x0110},        // the right half stays
        {{{200, 200}, 40, 0, 30, 0, 360, kDtFull}, 0x0660},  // without width: as its line
        {{{200, 200}, 40, 10, 30, 0, 360, kDtFull}, 0x0660},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fig.figInt.GetSegmap(&c.e, -1), c.mask) << c.e.Rl << "/" << c.e.Rs << " at " << c.e.Angle << ", "
                                                          << c.e.As << "-" << c.e.Ae;
}

// An ellipse that touches the grid lines x = 100 and 200 is in the cells on both sides of
// each; one that misses them by a hair still counts the line it is tested to touch; one
// that keeps clear of them is only in its own cell.
TEST_F(Segmap, AnEllipseTouchingGridLines) {
    const struct {
        double rl;
        std::uint16_t mask;
    } cases[] = {{50, 0x0070}, {50 - 1e-9, 0x0060}, {49, 0x0020}};
    for (const auto& c : cases) {
        const DtEllipse e{{150, 150}, c.rl, 20, 0, 0, 360, kDtFull};
        EXPECT_EQ(fig.figInt.GetSegmap(&e, -1), c.mask) << c.rl;
        // The left half, whose ends lie in the middle cell: only the crossing tells.
        const DtEllipse left{{150, 150}, c.rl, 20, 0, 90, 270, 0};
        EXPECT_EQ(fig.figInt.GetSegmap(&left, -1), c.mask & 0x0030) << c.rl << ", left half";
    }
}

// A flat ellipse along the top of the sheet crosses the grid lines x = 100 and 200 less
// than one unit below the top edge: its cells there are all marked, so that drawing does
// not skip it.
TEST_F(Segmap, AnEllipseAtTheTopEdgeKeepsEveryCellItCrosses) {
    const DtEllipse flat{{150, 399.6}, 60, 0.3, 0, 0, 360, kDtFull};
    EXPECT_EQ(fig.figInt.GetSegmap(&flat, -1), 0x7000);
    const DtEllipse rightEdge{{399.6, 150}, 60, 0.3, 90, 0, 360, kDtFull};
    EXPECT_EQ(fig.figInt.GetSegmap(&rightEdge, -1), 0x0888);
}

// A sheet without height places nothing (and divides by no zero).
TEST_F(Segmap, AFlatSheetPlacesNothing) {
    fig.figInt.RefFigInfo()->Area = DRect{{0, 0}, {400, 0}};
    const DPoint p{10, 0};
    const DtLine l{{0, 0}, {10, 0}};
    const DRect r{{0, 0}, {10, 0}};
    const DtArc a{{10, 0}, 1, 0, 90, 0};
    const DtEllipse e{{10, 0}, 2, 1, 0, 0, 360, kDtFull};
    EXPECT_EQ(fig.figInt.GetSegmap(&p, -1), 0);
    EXPECT_EQ(fig.figInt.GetSegmap(&l, -1), 0);
    EXPECT_EQ(fig.figInt.GetSegmap(&r, -1), 0);
    EXPECT_EQ(fig.figInt.GetSegmap(&a, -1), 0);
    EXPECT_EQ(fig.figInt.GetSegmap(&e, -1), 0);
    // Records of every kind, as the database's write maps them, in the cells they would
    // take on the square sheet of the other tests; and a sheet whose width is no number.
    DPoint corner[] = {{10, 0}, {150, 0}, {150, 150}};
    char bytes[] = "AB";
    DtbRecord records[6]{};
    const std::uint16_t kinds[] = {kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine, kEtypeChar};
    for (int i = 0; i < 6; ++i) records[i].Rec.Etype = kinds[i];
    records[0].Kind.Point.Point = p;
    records[1].Kind.Line.Line = DtLine{{10, 10}, {150, 10}};
    records[2].Kind.Arc.Arc = DtArc{{50, 100}, 40, 0, 360, kDtFull};
    records[3].Kind.Ellipse.Ellipse = DtEllipse{{100, 100}, 60, 30, 0, 0, 360, kDtFull};
    records[4].Points.Count = 3;
    records[4].Points.Ptr = corner;
    records[5].Kind.Char.Base = DPoint{150, 50};
    records[5].Kind.Char.Info.Height = 10;
    records[5].Kind.Char.Info.Width = 10;
    records[5].Text.Ptr = bytes;
    records[5].Text.Length = 2;
    const std::uint16_t onSquare[] = {0x0001, 0x0003, 0x0011, 0x0033, 0x0023, 0x0002};
    const DRect sheets[] = {{{0, 0}, {400, 0}}, {{0, 0}, {std::nan(""), 400}}, {{0, 0}, {400, 400}}};
    for (const DRect& sheet : sheets) {
        fig.figInt.RefFigInfo()->Area = sheet;
        const bool square = sheet.Max.y == 400 && sheet.Max.x == 400;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(fig.figInt.GetSegmap(&records[i], -1), square ? onSquare[i] : 0)
                << kinds[i] << " on " << sheet.Max.x << " x " << sheet.Max.y;
    }
}

TEST_F(Segmap, LayerScales) {
    AddWideLayer();
    const CQoFigInt& f = fig.figInt;
    const DPoint p{100, 50};
    EXPECT_EQ(f.GetSegmap(&p, 1), 0x0004);  // x doubled to 200
    EXPECT_EQ(f.GetSegmap(&p, -1), 0x0002);
    // Lines and every segment of a polyline are scaled before they are placed.
    const DtLine l{{50, 50}, {150, 50}};
    EXPECT_EQ(f.GetSegmap(&l, 1), 0x000E);
    EXPECT_EQ(f.GetSegmap(&l, -1), 0x0003);
    std::vector<DPoint> corner{{50, 50}, {150, 50}, {150, 150}};
    DtPolyLine pl{3, corner.data(), 0};
    EXPECT_EQ(f.GetSegmap(&pl, 1), 0x008E);
    EXPECT_EQ(f.GetSegmap(&pl, -1), 0x0023);
    std::vector<DPoint> leaving{{50, 50}, {150, 50}, {250, 50}};  // 500 on the wide layer
    DtPolyLine out{3, leaving.data(), 0};
    EXPECT_EQ(f.GetSegmap(&out, 1), 0);
    EXPECT_EQ(f.GetSegmap(&out, -1), 0x0007);
    // A circle on the wide layer is an ellipse twice as wide.
    const DtArc circle{{50, 100}, 40, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&circle, -1), 0x0011);
    EXPECT_EQ(f.GetSegmap(&circle, 1), 0x0033);
    const DtEllipse e{{60, 100}, 40, 20, 0, 0, 360, kDtFull};
    EXPECT_EQ(f.GetSegmap(&e, 1), 0);
    DtbRecChar text{};
    text.Base = DPoint{50, 50};
    text.Info.Height = 10;
    text.Info.Width = 10;
    EXPECT_EQ(f.GetSegmap(&text, "AB", 1), 0);
}

// A record is mapped by its kind's geometry at its layer's scale; a text by its bytes up
// to a zero or the end of its length, whichever comes first.
TEST_F(Segmap, RecordsByTheirKind) {
    AddWideLayer();
    std::vector<DPoint> corner{{50, 50}, {150, 50}, {150, 150}};
    const auto record = [](std::uint16_t kind) {
        DtbRecord r{};
        r.Rec.Etype = kind;
        return r;
    };
    DtbRecord point = record(kEtypePoint);
    point.Kind.Point.Point = DPoint{100, 50};
    DtbRecord line = record(kEtypeLine);
    line.Kind.Line.Line = DtLine{{50, 50}, {150, 50}};
    DtbRecord arc = record(kEtypeArc);
    arc.Kind.Arc.Arc = DtArc{{50, 100}, 40, 0, 360, kDtFull};
    DtbRecord ellipse = record(kEtypeEllipse);
    ellipse.Kind.Ellipse.Ellipse = DtEllipse{{100, 100}, 60, 30, 0, 0, 360, kDtFull};
    DtbRecord polyline = record(kEtypePolyLine);
    polyline.Points.Count = 3;
    polyline.Points.Ptr = corner.data();
    DtbRecord node = record(kEtypeNode);
    const struct {
        const DtbRecord* rec;
        int layer;
        std::uint16_t mask;
    } cases[] = {
        {&point, -1, 0x0002},    {&point, 1, 0x0004},    {&line, -1, 0x0003},    {&line, 1, 0x000E},
        {&arc, -1, 0x0011},      {&arc, 1, 0x0033},      {&ellipse, -1, 0x0033}, {&ellipse, 1, 0},
        {&polyline, -1, 0x0023}, {&polyline, 1, 0x008E}, {&node, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fig.figInt.GetSegmap(c.rec, c.layer), c.mask)
            << c.rec->Rec.Etype << " on layer " << c.layer;
    EXPECT_EQ(fig.figInt.GetSegmap(static_cast<const DtbRecord*>(nullptr), -1), 0);

    // Ten characters of about 10 from x = 150 reach the third column, two do not.
    char bytes[] = "ABCDEFGHIJ";
    DtbRecord text = record(kEtypeChar);
    text.Kind.Char.Base = DPoint{150, 50};
    text.Kind.Char.Info.Height = 10;
    text.Kind.Char.Info.Width = 10;
    text.Kind.Char.Info.Space = 1;
    text.Text.Ptr = bytes;
    const struct {
        std::uint32_t length;
        std::uint16_t mask;
    } texts[] = {{sizeof bytes, 0x0006}, {10, 0x0006}, {2, 0x0002}, {0, 0}};
    for (const auto& c : texts) {
        text.Text.Length = c.length;
        EXPECT_EQ(fig.figInt.GetSegmap(&text, -1), c.mask) << c.length;
    }
    text.Text.Ptr = nullptr;
    EXPECT_EQ(fig.figInt.GetSegmap(&text, -1), 0);

    // Behind FF FE a text is UTF-16: its units up to a zero unit or its length, of which a
    // last odd byte is no unit. From x = 80 one character stays in the first column, two
    // reach the second.
    text.Kind.Char.Base = DPoint{80, 50};
    const struct {
        std::vector<char> bytes;
        std::uint32_t length;
        std::uint16_t mask;
    } wide[] = {
        {{'\xFF', '\xFE', 'A', 0, 'B', 0, 0, 0}, 8, 0x0003},  // ends within its length
        {{'\xFF', '\xFE', 'A', 0, 'B', 0}, 6, 0x0003},        // fills its length
        {{'\xFF', '\xFE', 'A', 0, 'B'}, 5, 0x0001},           // a half unit
        {{'\xFF', '\xFE', 'A', 0, 0, 0, 'B', 0}, 8, 0x0001},  // the zero unit ends it
        {{'\xFF', '\xFE', 'A', 0, 'B', 0}, 4, 0x0001},
        {{'\xFF', '\xFE', 'A', 0, 'B', 0}, 2, 0},
    };
    for (const auto& c : wide) {
        // Held alone, so that nothing behind the bytes can lengthen the text.
        std::vector<char> bytes = c.bytes;
        text.Text.Ptr = bytes.data();
        text.Text.Length = c.length;
        EXPECT_EQ(fig.figInt.GetSegmap(&text, -1), c.mask) << c.bytes.size() << " bytes, length " << c.length;
    }
}

TEST_F(Segmap, TextsAreLaidOutWithTheirKeywordsReplaced) {
    fig.figInt.SetFigInfoString("Name", "ABCDEFGHIJ");
    DtbRecChar text{};
    text.Base = DPoint{150, 50};
    text.Info.Height = 10;
    text.Info.Width = 10;
    text.Info.Space = 1;
    // The name's ten characters reach the third column; the keyword's three would not.
    EXPECT_EQ(fig.figInt.GetSegmap(&text, "%M%", -1), 0x0006);
    EXPECT_EQ(fig.figInt.GetSegmap(&text, "M%M", -1), 0x0002);
}

TEST_F(Segmap, TextsByTheirLaidOutRectangle) {
    DtbRecChar text{};
    text.Base = DPoint{90, 50};
    text.Info.Height = 10;
    text.Info.Width = 10;
    text.Info.Space = 1;
    text.Info.LineSpace = 1;
    // Two characters of about 10 from x = 90 reach into the second column.
    EXPECT_EQ(fig.figInt.GetSegmap(&text, "AB", -1), 0x0003);
    text.Base = DPoint{20, 20};
    EXPECT_EQ(fig.figInt.GetSegmap(&text, "AB", -1), 0x0001);
    text.Base = DPoint{395, 20};  // runs off the sheet
    EXPECT_EQ(fig.figInt.GetSegmap(&text, "AB", -1), 0);
}

}  // namespace
