// Entity conversions into drawing coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_convert.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_matrix.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_spline.h"
#include "cad/dxfdwg/qoad_tables.h"

namespace {

// Turns the degrees of arc records into radians for std::sin and std::cos, and gives ellipse
// parameters their full turn of 2 * kPi.
constexpr double kPi = 3.141592653589793;

// What the callback saw: each record, and the points of polyline pieces.
struct Seen {
    // Copies, because the records handed out live only during the call. Only the record itself is
    // copied, so a table it points to must not be read from here later.
    std::vector<QoadRecord> records;
    // Runs parallel to records: one entry for each, empty for a piece that is not a polyline, so
    // points[i] always belongs to records[i]. The coordinates are stored flat as x, y, x, y.
    std::vector<std::vector<double>> points;
    // Counts from 0. The default of -1 matches no index, so every record is accepted.
    int refuseAt = -1;  // answer 0 to this record
};

// Stores the record before it decides on the answer, so a refused record is counted too: with
// refuseAt = 2 the third call answers 0 and three records are kept.
std::int32_t Collect(QoadCtrl*, QoadRecord* r, void* user) {
    auto& seen = *static_cast<Seen*>(user);
    seen.records.push_back(*r);
    std::vector<double> xy;
    // Only the two polyline types name a point table, so no other record is asked for one. The
    // points are taken out now, while the table is still alive; count is in points, hence 2 *
    // count doubles.
    if (r->head.type == kDxfLwPolyline || r->head.type == kDxfPolyline)
        if (const QoadPointTable* t = qoad::PointsOf(r)) xy.assign(t->points, t->points + 2 * t->count);
    seen.points.push_back(xy);
    return static_cast<int>(seen.records.size()) - 1 == seen.refuseAt ? 0 : 1;
}

struct Control {
    QoadCtrl* c = qoadCreateCtrlHandle();
    // Takes off whatever references a test left open, so tests need not balance their Push calls.
    // The loop stops at depth 1 because the root entry is not one that Push added.
    ~Control() {
        while (qoad::InsertsOf(c)->depth > 1) qoadDeleteInsertinfo(qoad::InsertsOf(c));
        qoadDestroyCtrlHandle(c);
    }
    // Opens a reference: its placement, then the block's base (as the block iterator does).
    void Push(double sx, double sy, double rotation, double tx = 0, double ty = 0, const char* layer = nullptr,
              const char* lineType = nullptr, std::int32_t colour = -1, const double* extrusion = nullptr) {
        // One Push adds two entries, the reference and then the block's base, so a test that wants
        // to undo it must call qoadDeleteInsertinfo twice. Taking off only one would leave the
        // reference's placement in force.
        Insertinfo e;
        qoadInitInsertinfo(&e);
        e.kind = kDxfInsert;
        std::strcpy(e.name, "B");
        e.scale[0] = sx, e.scale[1] = sy;
        e.rotation = rotation;
        e.translation[0] = tx, e.translation[1] = ty;
        // An attribute counts only when its flag is set, so a null name leaves the reference
        // without one. For the colour the mark is a negative number, because 0 is a real value
        // here: it means BYBLOCK.
        if (layer) std::strcpy(e.attr.layer, layer), e.attr.flags |= kQoadLayerGiven;
        if (lineType) std::strcpy(e.attr.lineType, lineType), e.attr.flags |= kQoadLineTypeGiven;
        if (colour >= 0) e.attr.colour = colour, e.attr.flags |= kQoadColourGiven;
        // Without an extrusion the matrix stays as qoadInitInsertinfo set it. With one, the 16
        // doubles built from the direction replace it and turn the whole block.
        if (extrusion) {
            double m[16];
            qoadGetUnitVector(extrusion, m);
            std::memcpy(e.matrix, m, sizeof m);
        }
        // A fatal assertion in a helper returns from the helper only. The test goes on after a
        // failed Push, with the failure recorded.
        ASSERT_EQ(qoadAddInsertinfo(qoad::InsertsOf(c), &e), 1);
        Insertinfo base;
        qoadInitInsertinfo(&base);
        ASSERT_EQ(qoadAddInsertinfo(qoad::InsertsOf(c), &base), 1);
    }
};

// Gives the smallest usable entity: all fields zero, extrusion pointing up so that object and
// world coordinates agree, and layer "0". Only the layer is flagged as given; BYLAYER and 256, the
// DXF colour for by layer, say the same as the missing flags do.
QoadRecord Record(std::int32_t type) {
    QoadRecord r{};
    r.head.type = type;
    r.head.extrusion[2] = 1;
    std::strcpy(r.head.attr.layer, "0");
    r.head.attr.flags = kQoadLayerGiven;
    std::strcpy(r.head.attr.lineType, "BYLAYER");
    r.head.attr.colour = 256;
    return r;
}

TEST(QoadResolveEntityAttr, LayersLineTypesAndColours) {
    Control control;
    QoadLayerRow row{};
    for (auto [name, lineType, colour] : {std::tuple{"0", "HIDDEN", 2}, std::tuple{"WALL", "DASHED", 3},
                                          std::tuple{"OFF", "ByLayer", -5}}) {
        // The row is reused for every layer, so it is cleared first; otherwise bytes of a longer
        // earlier name would remain behind the terminator of a shorter one.
        std::memset(&row, 0, sizeof row);
        std::strcpy(row.name, name), std::strcpy(row.lineType, lineType), row.colour = colour;
        ASSERT_EQ(qoadAddLayer2(&row), 1);
    }
    // An entity that leaves everything to its surroundings: layer "0" takes the layer of the
    // reference, and BYBLOCK and colour 0 take the line type and colour of the reference. The same
    // record is resolved three times below, with only the insert stack changing.
    QoadAttr byBlock{};
    byBlock.flags = kQoadLayerGiven | kQoadLineTypeGiven | kQoadColourGiven;
    std::strcpy(byBlock.layer, "0");
    std::strcpy(byBlock.lineType, "BYBLOCK");
    byBlock.colour = 0;
    QoadAttr out{};
    // In the model space: layer 0's own line type and colour.
    EXPECT_EQ(qoadResolveEntityAttr(control.c, &byBlock, &out), 1);
    EXPECT_STREQ(out.layer, "0");
    EXPECT_STREQ(out.lineType, "HIDDEN");
    EXPECT_EQ(out.colour, 2);
    EXPECT_EQ(out.flags, 7u);
    // Inside an INSERT on WALL with DASHED and 3: all three from it.
    control.Push(1, 1, 0, 0, 0, "WALL", "DASHED", 3);
    EXPECT_EQ(qoadResolveEntityAttr(control.c, &byBlock, &out), 1);
    EXPECT_STREQ(out.layer, "WALL");
    EXPECT_STREQ(out.lineType, "DASHED");
    EXPECT_EQ(out.colour, 3);
    // References that say BYBLOCK all the way out: the resolved layer's pen.
    qoadDeleteInsertinfo(qoad::InsertsOf(control.c));
    // The second of two calls, since one Push added two entries. The next Push then starts again
    // from the bare root.
    qoadDeleteInsertinfo(qoad::InsertsOf(control.c));
    // The reference itself passes line type and colour on with BYBLOCK and 0, and nothing further
    // out supplies them. The layer is already settled as WALL by then, so DASHED and 3 come from
    // its row and not from the row of "0".
    control.Push(1, 1, 0, 0, 0, "WALL", "BYBLOCK", 0);
    EXPECT_EQ(qoadResolveEntityAttr(control.c, &byBlock, &out), 1);
    EXPECT_STREQ(out.lineType, "DASHED");  // WALL's
    EXPECT_EQ(out.colour, 3);
    // A negative colour of the entity stays; a layer's negative colour counts by size; a
    // layer's ByLayer line type is CONTINUOUS; names are case-sensitive.
    QoadAttr entity{};
    // The line type is left unflagged, so it is looked up through layer OFF, while the colour is
    // the entity's own. This separates the two sources of a negative colour: the given -5 must
    // come out unchanged.
    entity.flags = kQoadLayerGiven | kQoadColourGiven;
    std::strcpy(entity.layer, "OFF");
    entity.colour = -5;
    qoadResolveEntityAttr(control.c, &entity, &out);
    EXPECT_EQ(out.colour, -5);
    EXPECT_STREQ(out.lineType, "CONTINUOUS");
    // With the colour flag gone, the -5 still stored in the entity is ignored. The layer's own -5
    // is used instead and comes out as 5.
    entity.flags = kQoadLayerGiven;
    qoadResolveEntityAttr(control.c, &entity, &out);
    EXPECT_EQ(out.colour, 5);
    // Differs from WALL only in case, so no row matches. An unknown layer yields the fallbacks
    // CONTINUOUS and 7 and not an error.
    std::strcpy(entity.layer, "Wall");
    qoadResolveEntityAttr(control.c, &entity, &out);
    EXPECT_STREQ(out.lineType, "CONTINUOUS");
    EXPECT_EQ(out.colour, 7);
    // No layer given: "0", result 0.
    entity.flags = 0;
    // The name "Wall" is still in the layer field, but without its flag it does not count.
    EXPECT_EQ(qoadResolveEntityAttr(control.c, &entity, &out), 0);
}

TEST(QoadAxisExchange, TextsUnderPlacements) {
    // One text under one placement and what must come out. The scales, horizontal and widthFactor
    // are inputs; swapped tells that the two alignment points change places.
    struct Case {
        const char* what;
        double sx, sy;
        std::uint8_t horizontal;
        double widthFactor;
        double rotation, oblique, outWidth;
        std::uint8_t outHorizontal;
        bool swapped;
    };
    // Angles are compared as plain numbers, so a full turn is not the same as 0 here: an
    // unmirrored text is expected with oblique 360 and a mirrored one with 0. A width factor of 0
    // or 0.01 is too small to use and is replaced by 1.
    const Case cases[] = {
        {"model space, width factor 0", 0, 0, 0, 0.0, 0, 360, 1, 0, false},
        {"model space, width factor 0.01", 0, 0, 0, 0.01, 0, 360, 1, 0, false},
        {"mirrored by x scale -1: left becomes right", -1, 1, 0, 1, 0, 0, 1, 2, true},
        {"a centred text keeps its justification", -1, 1, 1, 1, 0, 0, 1, 1, false},
        {"x scale 2 doubles the width factor", 2, 1, 0, 1, 0, 360, 2, 0, false},
    };
    for (const Case& c : cases) {
        Control control;
        // An x scale of 0 in the table marks the model space, where no reference is opened; it
        // does not stand for a collapsed block.
        if (c.sx != 0) control.Push(c.sx, c.sy, 0);
        QoadRecord t = Record(kDxfText);
        t.text.height = 2.5;
        t.text.widthFactor = c.widthFactor;
        // The two points lie 3 apart on one baseline, so the x of the result shows which of them
        // became the first.
        t.text.first[0] = 1, t.text.first[1] = 1;
        t.text.second[0] = 4, t.text.second[1] = 1;
        t.text.horizontal = c.horizontal;
        Seen seen;
        ASSERT_EQ(qoadAxisExchange(control.c, 0, &t, Collect, &seen), 1) << c.what;
        ASSERT_EQ(seen.records.size(), 1u);
        const QoadText& out = seen.records[0].text;
        EXPECT_NEAR(out.rotation, c.rotation, 1e-9) << c.what;
        EXPECT_NEAR(out.oblique, c.oblique, 1e-9) << c.what;
        EXPECT_NEAR(out.height, 2.5, 1e-9) << c.what;
        EXPECT_NEAR(out.widthFactor, c.outWidth, 1e-9) << c.what;
        EXPECT_EQ(out.horizontal, c.outHorizontal) << c.what;
        // Mirroring makes the former right end the left one. With scale -1 the first point must be
        // 4 * -1 = -4, and with scale 2 and no swap it is 1 * 2 = 2.
        const double sx = c.sx == 0 ? 1 : c.sx;
        EXPECT_NEAR(out.first[0], c.swapped ? 4 * sx : 1 * sx, 1e-9) << c.what;
    }
}

TEST(QoadAxisExchange, ObjectCoordinateSystemsApply) {
    // A CIRCLE, a TEXT and a LINE with extrusion (0, 0, -1) in the model space: the
    // circle and the text lie mirrored in x, the line (world coordinates) stays.
    Control control;
    const double down[3] = {0, 0, -1};
    QoadRecord circle = Record(kDxfCircle);
    // By the DXF arbitrary axis rule an extrusion of (0, 0, -1) gives the x axis (-1, 0, 0) and
    // the y axis (0, 1, 0). So x changes sign and y stays: (50, 20) becomes (-50, 20).
    circle.head.extrusion[2] = -1;
    circle.circle.centre[0] = 50, circle.circle.centre[1] = 20, circle.circle.radius = 7;
    Seen seen;
    ASSERT_EQ(qoadAxisExchange(control.c, 0, &circle, Collect, &seen), 1);
    ASSERT_EQ(seen.records.size(), 1u);
    EXPECT_NEAR(seen.records[0].circle.centre[0], -50, 1e-9);
    EXPECT_NEAR(seen.records[0].circle.centre[1], 20, 1e-9);
    // The point is already in world coordinates, so the extrusion has to point up again; left at
    // -1, a reader would mirror the circle a second time.
    EXPECT_EQ(seen.records[0].head.extrusion[2], 1.0);
    QoadRecord arc = Record(kDxfArc);
    arc.head.extrusion[2] = -1;
    arc.arc.radius = 1, arc.arc.start = 0, arc.arc.end = 90;
    // The mirror sends an angle a to 180 - a, so 0 becomes 180 and 90 becomes 90. It also reverses
    // the direction, and the ends are exchanged to keep the sweep counter-clockwise: 90 to 180.
    qoadAxisExchange(control.c, 0, &arc, Collect, &seen);
    EXPECT_NEAR(seen.records[1].arc.start, 90, 1e-9);
    EXPECT_NEAR(seen.records[1].arc.end, 180, 1e-9);
    QoadRecord line = Record(kDxfLine);
    line.head.extrusion[2] = -1;
    line.line.end[0] = 5;
    qoadAxisExchange(control.c, 0, &line, Collect, &seen);
    EXPECT_EQ(seen.records[2].line.end[0], 5.0);
    EXPECT_EQ(seen.records[2].head.extrusion[2], -1.0);  // handed out as it stands
    // An INSERT with extrusion (0, 0, -1) mirrors a line of its block.
    control.Push(1, 1, 0, 10, 0, nullptr, nullptr, -1, down);
    // The reference's translation is also in its mirrored system. The end at x = 5 moves by 10 to
    // 15 and then changes sign to -15; moving after the mirror would give 5. This time the
    // composite was applied, so the extrusion comes out as up.
    qoadAxisExchange(control.c, 0, &line, Collect, &seen);
    EXPECT_NEAR(seen.records[3].line.end[0], -15, 1e-9);
    EXPECT_EQ(seen.records[3].head.extrusion[2], 1.0);
}

TEST(QoadAxisExchange, AReplacedRootEntryMovesEveryKind) {
    Control control;
    Insertinfo root;
    qoadInitInsertinfo(&root);
    root.translation[0] = 100;
    // Replaces the root entry in place and adds nothing to the stack. A conversion that took depth
    // 1 to mean no transformation would leave every entity at its old place.
    ASSERT_EQ(qoadSetArrangementPosition(qoad::InsertsOf(control.c), &root), 1);
    QoadRecord line = Record(kDxfLine), point = Record(kDxfPoint), circle = Record(kDxfCircle);
    QoadRecord mtext = Record(kDxfMText), ellipse = Record(kDxfEllipse);
    circle.circle.radius = 1;
    mtext.mtext.xAxis[0] = 1, mtext.mtext.height = 1;
    ellipse.ellipse.major[0] = 4, ellipse.ellipse.ratio = 0.5, ellipse.ellipse.endParam = 2 * kPi;
    Seen seen;
    // All records go to one Seen. The ellipse must stay last because it hands out several records;
    // the four before it give one each, which fixes the indexes 0 to 3 below.
    for (QoadRecord* r : {&line, &point, &circle, &mtext, &ellipse}) qoadAxisExchange(control.c, 0, r, Collect, &seen);
    // Four single records, the begin frame of the ellipse and at least one piece, so index 5 can
    // be read.
    ASSERT_GE(seen.records.size(), 6u);
    EXPECT_EQ(seen.records[0].line.start[0], 100.0);
    EXPECT_EQ(seen.records[1].point.location[0], 100.0);
    EXPECT_EQ(seen.records[2].circle.centre[0], 100.0);
    EXPECT_EQ(seen.records[3].mtext.insertion[0], 100.0);
    EXPECT_EQ(seen.records[4].head.type, kQoadEllipseBegin);
    // The first piece may be a line or an arc, so its start or its centre is looked at. The
    // tolerance of 4 is the long semi-axis: the check only shows that the piece moved to around
    // 100, not its exact shape.
    EXPECT_NEAR(seen.records[5].head.type == kDxfLine ? seen.records[5].line.start[0] : seen.records[5].arc.centre[0],
                100.0, 4.0);
}

TEST(QoadExcArc, CirclesAndArcsUnderScales) {
    struct Case {
        double sx, sy;
        std::vector<std::int32_t> kinds;
        double radius;
    };
    // An even scale keeps a circle a circle, while an uneven one turns it into an ellipse, of
    // which only the first record's kind is listed. The radius 0 in the last two rows is a filler
    // and is not compared.
    const Case cases[] = {
        {2, 2, {kDxfCircle}, 2},
        {2, 1, {kQoadEllipseBegin}, 0},  // through the ellipse conversion
        {0, 1, {}, 0},                   // collapsed: nothing, result 1
    };
    for (const Case& c : cases) {
        Control control;
        control.Push(c.sx, c.sy, 0);
        QoadRecord circle = Record(kDxfCircle);
        circle.circle.radius = 1;
        Seen seen;
        EXPECT_EQ(qoadAxisExchange(control.c, 0, &circle, Collect, &seen), 1);
        // A collapsed circle is a success without output, so callers cannot take a result of 1 to
        // mean that the callback was called.
        if (c.kinds.empty()) {
            EXPECT_TRUE(seen.records.empty());
            continue;
        }
        ASSERT_FALSE(seen.records.empty());
        EXPECT_EQ(seen.records[0].head.type, c.kinds[0]);
        if (c.kinds[0] == kDxfCircle) { EXPECT_NEAR(seen.records[0].circle.radius, c.radius, 1e-12); }
        if (c.kinds[0] == kQoadEllipseBegin) { EXPECT_EQ(seen.records.back().head.type, kQoadEllipseEnd); }
    }
    // Mirrored by x -1: 0 to 90 becomes 90 to 180; 300 to 60 stays 300 to 420.
    for (auto [sx, start, end, outStart, outEnd] :
         {std::tuple{-1.0, 0.0, 90.0, 90.0, 180.0}, std::tuple{1.0, 300.0, 60.0, 300.0, 420.0}}) {
        Control control;
        control.Push(sx, 1, 0);
        QoadRecord arc = Record(kDxfArc);
        arc.arc.radius = 1, arc.arc.start = start, arc.arc.end = end;
        Seen seen;
        ASSERT_EQ(qoadExcArc(control.c, 0, &arc, Collect, &seen), 1);
        EXPECT_NEAR(seen.records[0].arc.start, outStart, 1e-9);
        // The end is kept above the start by adding a full turn: 60 becomes 420, and the
        // difference 420 - 300 gives the sweep of 120 directly.
        EXPECT_NEAR(seen.records[0].arc.end, outEnd, 1e-9);
    }
}

TEST(QoadBulges, SegmentsToLinesAndArcs) {
    // The vertices lie at (0, 0) and (2, 0). A bulge is the tangent of a quarter of the arc's
    // angle, so 1 is a half circle with the chord as its diameter: centre (1, 0), radius 1.
    QoadRecord a = Record(kDxfVertex), b = Record(kDxfVertex), out;
    b.vertex.location[0] = 2;
    // Different heights show which one a piece takes. An arc lies in one plane and uses the first
    // vertex's, while a line keeps both.
    a.vertex.location[2] = 1, b.vertex.location[2] = 3;
    // The piece takes the first vertex's head, whatever the second's.
    a.head.invisible = 1, a.head.extrusion[2] = -1;
    struct Case {
        double bulge;
        std::int32_t type;
        double start, end;
    };
    // A positive bulge runs counter-clockwise from the first vertex, which lies at -180 seen from
    // the centre, so the arc passes below the chord. A negative one runs clockwise; as arcs are
    // given counter-clockwise, it starts at the second vertex, at 0. A bulge of 1e-7 is treated as
    // straight.
    for (const Case& c : {Case{1, kDxfArc, -180, 0}, Case{-1, kDxfArc, 0, 180}, Case{1e-7, kDxfLine, 0, 0}}) {
        a.vertex.bulge = c.bulge;
        ASSERT_EQ(qoad2VertexesToEntity(&a, &b, &out), 1);
        ASSERT_EQ(out.head.type, c.type);
        EXPECT_EQ(out.head.invisible, 1);
        EXPECT_EQ(out.head.extrusion[2], -1.0);
        if (c.type == kDxfArc) {
            EXPECT_EQ(out.arc.centre[2], 1.0);  // the first vertex's z
            EXPECT_NEAR(out.arc.centre[0], 1, 1e-12);
            EXPECT_NEAR(out.arc.centre[1], 0, 1e-12);
            EXPECT_NEAR(out.arc.radius, 1, 1e-12);
            EXPECT_NEAR(out.arc.start, c.start, 1e-9);
            EXPECT_NEAR(out.arc.end, c.end, 1e-9);
        } else {
            EXPECT_EQ(out.line.start[2], 1.0);
            EXPECT_EQ(out.line.end[2], 3.0);
        }
    }
    // Both inputs must be vertices; another type as the first is answered with 0.
    QoadRecord line = Record(kDxfLine);
    EXPECT_EQ(qoad2VertexesToEntity(&line, &b, &out), 0);
}

TEST(QoadExcSolid, OutlinesOfThreeAndFourCorners) {
    Control control;
    QoadRecord solid = Record(kDxfSolid);
    // The corners of a SOLID are stored crosswise: the third lies above the first and the fourth
    // above the second. Joining them in stored order would draw a bow tie, so the outline goes 1,
    // 2, 4, 3.
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) solid.solid.corner[k][0] = corners[k][0], solid.solid.corner[k][1] = corners[k][1];
    Seen seen;
    ASSERT_EQ(qoadAxisExchange(control.c, 0, &solid, Collect, &seen), 1);
    std::vector<std::pair<double, double>> starts;
    for (const QoadRecord& r : seen.records) starts.emplace_back(r.line.start[0], r.line.start[1]);
    // P1-P2, P2-P4, P4-P3, P3-P1.
    EXPECT_EQ(starts, (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // The outline gets this line type although the record says BYLAYER and resolving was not asked
    // for.
    EXPECT_STREQ(seen.records[0].head.attr.lineType, "CONTINUOUS");
    // A triangle is stored as a SOLID whose last two corners coincide. The edge between them has
    // no length and is left out, which makes three lines.
    solid.solid.corner[3][0] = 0, solid.solid.corner[3][1] = 1;  // the fourth on the third
    seen = Seen{};
    ASSERT_EQ(qoadAxisExchange(control.c, 0, &solid, Collect, &seen), 1);
    EXPECT_EQ(seen.records.size(), 3u);
}

TEST(QoadExcSolid, CornersOfAMirroredSolidComeOutInWorldCoordinates) {
    // Corners are object coordinates; the outline lines are world lines, so a solid
    // drawn with extrusion (0, 0, -1) lies mirrored in x and its lines point up.
    Control control;
    QoadRecord solid = Record(kDxfSolid);
    solid.head.extrusion[2] = -1;
    const double corners[4][2] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
    for (int k = 0; k < 4; ++k) solid.solid.corner[k][0] = corners[k][0], solid.solid.corner[k][1] = corners[k][1];
    Seen seen;
    ASSERT_EQ(qoadAxisExchange(control.c, 0, &solid, Collect, &seen), 1);
    // Fatal, because the loop below reads four records by index.
    ASSERT_EQ(seen.records.size(), 4u);
    const double expected[4][2] = {{-1, 0}, {-2, 0}, {-2, 1}, {-1, 1}};  // P1-P2, P2-P4, P4-P3, P3-P1
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(seen.records[k].line.start[0], expected[k][0], 1e-9) << k;
        EXPECT_NEAR(seen.records[k].line.start[1], expected[k][1], 1e-9) << k;
        EXPECT_EQ(seen.records[k].head.extrusion[2], 1.0) << k;
    }
}

// A polyline record with its vertex table.
struct Poly {
    QoadRecord r;
    VertexTable* table = qoadCreateVertexTable();
    // Each vertex is x, y and bulge. Flags may be shorter than the vertices; those without an
    // entry keep 0.
    Poly(std::int32_t type, const std::vector<std::array<double, 3>>& vertices, bool closed = false,
         const std::vector<std::uint16_t>& flags = {}) {
        r = Record(type);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            QoadRecord v = Record(kDxfVertex);
            v.vertex.location[0] = vertices[i][0], v.vertex.location[1] = vertices[i][1];
            v.vertex.bulge = vertices[i][2];
            if (i < flags.size()) v.vertex.flags = flags[i];
            qoadAddVertexTable(table, &v);
        }
        // The two kinds mark a closed outline with different bits, 0x200 for LWPOLYLINE and 1 for
        // POLYLINE, and hold their tables in different fields.
        if (type == kDxfLwPolyline) {
            r.lwpolyline.flags = closed ? 0x200 : 0;
            r.lwpolyline.vertices = qoad::Slot(table);
        } else {
            r.polyline.flags = closed ? 1 : 0;
            r.polyline.vertices = qoad::Slot(table);
        }
    }
    // A POLYLINE's vertex table goes with its record; an LWPOLYLINE's is the caller's.
    ~Poly() {
        // Exactly one of the two calls may run, as each of them frees the table; the record's type
        // decides which.
        if (r.head.type == kDxfPolyline) qoadDeletePlineData(&r);
        else qoadDestroyVertexTable(table);
    }
};

TEST(QoadExcPolyline, StraightRunsArcsAndMirrors) {
    Control control;
    {
        // A closed square, and the same with its first vertex again at the end.
        for (bool repeat : {false, true}) {
            // Closing can be stated by the flag or by repeating the first vertex. Both must give
            // the same single record: the closed flag 0x200 and four points, with the repeated
            // fifth dropped.
            std::vector<std::array<double, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            if (repeat) square.push_back({0, 0, 0});
            Poly p(kDxfLwPolyline, square, !repeat);
            Seen seen;
            ASSERT_EQ(qoadExcLwPolyline(control.c, 0, &p.r, Collect, &seen), 1);
            ASSERT_EQ(seen.records.size(), 1u);
            EXPECT_EQ(seen.records[0].lwpolyline.flags, 0x200);
            EXPECT_EQ(seen.points[0], (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
        }
    }
    {
        // Open, the middle vertex bulged: a LINE, then an ARC; 0.0005 is no bulge.
        Poly p(kDxfPolyline, {{0, 0, 0.0005}, {2, 0, 1}, {4, 0, 0}});
        Seen seen;
        ASSERT_EQ(qoadExcPolyline(control.c, 0, &p.r, Collect, &seen), 1);
        ASSERT_EQ(seen.records.size(), 2u);
        EXPECT_EQ(seen.records[0].head.type, kDxfLine);
        EXPECT_EQ(seen.records[1].head.type, kDxfArc);
        // The arc from (2, 0) to (4, 0) has its centre at (3, 0) and radius 1. It starts at the
        // left end, angle -180, and runs counter-clockwise through -90.
        EXPECT_NEAR(seen.records[1].arc.start, -180, 1e-9);  // passes below: (3, -1)
    }
    {
        // Mirrored by x -1 the same arc passes above its chord: the bulge turns.
        control.Push(-1, 1, 0);
        Poly p(kDxfPolyline, {{2, 0, 1}, {4, 0, 0}});
        Seen seen;
        ASSERT_EQ(qoadExcPolyline(control.c, 0, &p.r, Collect, &seen), 1);
        ASSERT_EQ(seen.records.size(), 1u);
        const QoadArc& a = seen.records[0].arc;
        EXPECT_NEAR(a.centre[0], -3, 1e-9);
        // The middle of the sweep tells the side of the chord whichever end the arc starts from.
        // Here the chord runs between x = -4 and -2, and the middle angle of -90 gives y = 0 - 1 =
        // -1.
        const double mid = (a.start + a.end) / 2;
        EXPECT_NEAR(a.centre[1] + a.radius * std::sin(mid * kPi / 180), -1, 1e-9);  // still below
        // The blocks of this test share one control, so the mirror must be taken off again, with
        // two calls for the two entries of Push.
        qoadDeleteInsertinfo(qoad::InsertsOf(control.c));
        qoadDeleteInsertinfo(qoad::InsertsOf(control.c));
    }
    {
        // A polyface mesh: its face records are not vertices.
        Poly p(kDxfPolyline, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {9, 9, 0}}, false, {192, 192, 192, 128});
        Seen seen;
        ASSERT_EQ(qoadExcPolyline(control.c, 0, &p.r, Collect, &seen), 1);
        EXPECT_EQ(seen.points[0], (std::vector<double>{0, 0, 1, 0, 1, 1}));
    }
    {
        // POLYLINE resolves its attributes when asked; one vertex hands out nothing.
        Poly p(kDxfPolyline, {{0, 0, 0}, {1, 0, 0}});
        Seen seen;
        ASSERT_EQ(qoadExcPolyline(control.c, 1, &p.r, Collect, &seen), 1);
        EXPECT_STREQ(seen.records[0].head.attr.lineType, "CONTINUOUS");
        // A single vertex has no segment, yet the result is still 1.
        Poly one(kDxfPolyline, {{0, 0, 0}});
        seen = Seen{};
        EXPECT_EQ(qoadExcPolyline(control.c, 0, &one.r, Collect, &seen), 1);
        EXPECT_TRUE(seen.records.empty());
    }
    {
        // Inside a reference scaled by 2 the arc of a bulge doubles its radius.
        control.Push(2, 2, 0);
        // A bulge is a ratio, so an even scale leaves it alone and only the chord grows: from 2 to
        // 4, which takes the radius of the half circle from 1 to 2.
        Poly p(kDxfLwPolyline, {{0, 0, 1}, {2, 0, 0}});
        Seen seen;
        qoadExcLwPolyline(control.c, 0, &p.r, Collect, &seen);
        ASSERT_EQ(seen.records.size(), 1u);
        EXPECT_NEAR(seen.records[0].arc.radius, 2, 1e-12);
    }
}

TEST(QoadExcEllipse, PiecesWithinTheToleranceAndFramed) {
    double s = 0, e = 0;
    // Equal angles mean a full turn and not an empty one. For 0 and 0 the end is raised to 360;
    // for 180 and 180 the start is lowered to -180.
    qoadNormalizeAngles(&s, &e);
    EXPECT_EQ(std::pair(s, e), (std::pair{0.0, 360.0}));
    s = 180, e = 180;
    qoadNormalizeAngles(&s, &e);
    EXPECT_EQ(std::pair(s, e), (std::pair{-180.0, 180.0}));

    Control control;
    QoadRecord ellipse = Record(kDxfEllipse);
    // The height of 10 is there to be dropped: the line pieces are expected at z = 0.
    ellipse.ellipse.centre[0] = 5, ellipse.ellipse.centre[2] = 10;
    ellipse.ellipse.major[0] = 10;
    ellipse.ellipse.ratio = 0.5;
    ellipse.ellipse.endParam = 2 * kPi;
    Seen seen;
    ASSERT_NE(qoadAxisExchange(control.c, 0, &ellipse, Collect, &seen), 0);
    ASSERT_GE(seen.records.size(), 3u);
    EXPECT_EQ(seen.records.front().head.type, kQoadEllipseBegin);
    EXPECT_EQ(seen.records.back().head.type, kQoadEllipseEnd);
    // Every piece lies within the sampling tolerance (2 % of the mean semi-axis) of the
    // curve: checked at its ends and middle.
    const double tolerance = (10 + 5) * 0.5 * 0.02;
    auto offCurve = [](double x, double y) {
        // Shifts and scales the ellipse onto the unit circle, where a point on the curve has
        // length 1: (15, 0) gives u = 1, v = 0 and a deviation of 0.
        const double u = (x - 5) / 10, v = y / 5;
        return std::fabs(std::sqrt(u * u + v * v) - 1) * 5;  // about the distance, near the curve
    };
    // Leaves out the first and last record, which are the frames and carry no line or arc.
    for (std::size_t i = 1; i + 1 < seen.records.size(); ++i) {
        const QoadRecord& r = seen.records[i];
        if (r.head.type == kDxfLine) {
            EXPECT_EQ(r.line.start[2], 0.0);
            for (double t : {0.0, 0.5, 1.0})
                EXPECT_LT(offCurve(r.line.start[0] + t * (r.line.end[0] - r.line.start[0]),
                                   r.line.start[1] + t * (r.line.end[1] - r.line.start[1])),
                          tolerance);
        } else {
            ASSERT_EQ(r.head.type, kDxfArc);
            for (double t : {0.0, 0.5, 1.0}) {
                const double a = (r.arc.start + t * (r.arc.end - r.arc.start)) * kPi / 180;
                EXPECT_LT(offCurve(r.arc.centre[0] + r.arc.radius * std::cos(a), r.arc.centre[1] + r.arc.radius * std::sin(a)),
                          tolerance);
            }
        }
    }
    // A callback that refuses the third record: two were handed out, no end, 0 and 112.
    Seen refusing;
    refusing.refuseAt = 2;
    EXPECT_EQ(qoadAxisExchange(control.c, 0, &ellipse, Collect, &refusing), 0);
    // The count includes the refused record itself, which Collect stores before it answers. A
    // fourth would mean that the conversion went on after the refusal, if only to send the end
    // frame.
    EXPECT_EQ(refusing.records.size(), 3u);
    EXPECT_EQ(qoadGetLastError(), kQoadRefused);
}

// A SPLINE record with data of the given items.
struct Spline {
    QoadRecord r = Record(kDxfSpline);
    QoadSplineData* header = nullptr;
    Spline(std::uint16_t degree, const std::vector<double>& knots, const std::vector<std::array<double, 2>>& controls,
           const std::vector<std::array<double, 2>>& fits) {
        r.spline.degree = degree;
        r.spline.knots = static_cast<std::uint16_t>(knots.size());
        r.spline.controls = static_cast<std::uint16_t>(controls.size());
        r.spline.fits = static_cast<std::uint16_t>(fits.size());
        // The items lie in one run: k knots, k weights, then three coordinates for each control
        // point and three for each fit point. There are as many weight places as knots, not as
        // control points, and every offset below depends on this.
        const std::size_t k = knots.size(), count = 2 * k + 3 * (controls.size() + fits.size());
        // An item takes 12 bytes, a group code and a double without padding. At least one item is
        // allocated, so a spline without data still has a block.
        auto* block = platform::win::GlobalAlloc(platform::win::GHND, std::max<std::size_t>(count, 1) * 12);
        auto* items = static_cast<QoadSplineItem*>(platform::win::GlobalLock(block));
        // All weights are 1, so the curve is not rational. The numbers 40 and 41 are the DXF group
        // codes of knots and weights; 10, 20, 30 and 11, 21, 31 below are those of control and fit
        // points.
        for (std::size_t i = 0; i < k; ++i) items[i] = {40, knots[i]}, items[k + i] = {41, 1.0};
        for (std::size_t i = 0; i < controls.size(); ++i) {
            items[2 * k + 3 * i] = {10, controls[i][0]};
            items[2 * k + 3 * i + 1] = {20, controls[i][1]};
            items[2 * k + 3 * i + 2] = {30, 0.0};
        }
        const std::size_t f0 = 2 * k + 3 * controls.size();
        for (std::size_t i = 0; i < fits.size(); ++i) {
            items[f0 + 3 * i] = {11, fits[i][0]};
            items[f0 + 3 * i + 1] = {21, fits[i][1]};
            items[f0 + 3 * i + 2] = {31, 0.0};
        }
        header = static_cast<QoadSplineData*>(platform::win::GlobalAlloc(platform::win::GPTR, sizeof(QoadSplineData)));
        header->count = header->count2 = static_cast<std::int32_t>(count);
        // The header keeps the locked address and not the handle, so the block has to stay locked
        // for as long as the record is used.
        header->items = qoad::Slot(items);
        r.spline.data = qoad::Slot(header);
    }
    ~Spline() { qoadDeleteSplineData(&r); }
    // Reads through the record each time instead of through pointers kept from the constructor,
    // because an expansion rewrites the record's data. The result is a copy and stays valid after
    // later changes.
    std::vector<QoadSplineItem> Items() const {
        const QoadSplineData* d = qoad::SplineDataOf(&r);
        const QoadSplineItem* i = qoad::SplineItems(d);
        return std::vector<QoadSplineItem>(i, i + d->count);
    }
};

TEST(QoadSplineExpansion, FitPointsKnotsAndSampling) {
    // 4 fit points: 6 control points and the knots 0 0 0 0 L1 L1+L2 L L L L.
    Spline s(3, {}, {}, {{0, 0}, {3, 4}, {6, 0}, {9, 4}});
    PGroup points{};
    // Besides filling points, the call writes the control points and knots it computed back into
    // the record, which is why the counts are read from s.r afterwards.
    ASSERT_EQ(qoadSplineToPGroup(&s.r, &points, 0.001), 1);
    EXPECT_EQ(s.r.spline.controls, 6);
    EXPECT_EQ(s.r.spline.knots, 10);
    const auto items = s.Items();
    // The three chords are each 5 long (3 across, 4 up), so the inner knots are 5 and 10 and the
    // end is 15. Six control points of degree 3 need 6 + 3 + 1 = 10 knots.
    const std::vector<double> knots = {0, 0, 0, 0, 5, 10, 15, 15, 15, 15};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(items[i].value, knots[i], 1e-12) << i;
    // The curve passes through its fit points: each lies on the sampled polyline.
    for (auto [fx, fy] : {std::pair{0.0, 0.0}, std::pair{3.0, 4.0}, std::pair{6.0, 0.0}, std::pair{9.0, 4.0}}) {
        // Looks for the nearest sampled point, not the nearest place on a segment, so the samples
        // must be dense enough to have a point within 0.01.
        double best = 1e9;
        for (int i = 0; i < points.count; ++i)
            best = std::min(best, std::hypot(points.points[2 * i] - fx, points.points[2 * i + 1] - fy));
        EXPECT_LT(best, 0.01) << fx << " " << fy;
    }
    // Also resets the pointer to null, so the same group can be filled again by the next
    // expansion.
    qoadDeletePGroup(&points);
    EXPECT_EQ(points.points, nullptr);
    // Two control points and no fit points: nothing to expand.
    Spline two(3, {}, {{0, 0}, {1, 1}}, {});
    // Degree 3 needs at least four control points, and there are no fit points to compute them
    // from.
    EXPECT_EQ(qoadSplineToPGroup(&two.r, &points, 0), 0);
    // A quadratic of three control points is a curve of its own: it passes through its
    // ends and the middle of its control polygon's midpoints.
    Spline quadratic(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {2, 4}, {4, 0}}, {});
    ASSERT_EQ(qoadSplineToPGroup(&quadratic.r, &points, 0.001), 1);
    EXPECT_EQ(quadratic.r.spline.controls, 3);
    // At the middle parameter the curve is (P0 + 2 P1 + P2) / 4, so x is (0 + 4 + 4) / 4 = 2 and y
    // is (0 + 8 + 0) / 4 = 2.
    for (auto [fx, fy] : {std::pair{0.0, 0.0}, std::pair{2.0, 2.0}, std::pair{4.0, 0.0}}) {
        double best = 1e9;
        for (int i = 0; i < points.count; ++i)
            best = std::min(best, std::hypot(points.points[2 * i] - fx, points.points[2 * i + 1] - fy));
        EXPECT_LT(best, 0.01) << fx << " " << fy;
    }
    qoadDeletePGroup(&points);
    // Two control points of a quadratic are too few.
    Spline short2(2, {}, {{0, 0}, {1, 1}}, {});
    EXPECT_EQ(qoadSplineToPGroup(&short2.r, &points, 0), 0);
    // A straight spline: one point per Bezier segment and the end.
    Spline straight(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {});
    ASSERT_EQ(qoadSplineToPGroup(&straight.r, &points, 0), 1);
    // Four control points of degree 3 make one Bezier segment: one point for it and one for the
    // end.
    EXPECT_EQ(points.count, 2);
    qoadDeletePGroup(&points);
}

TEST(QoadSplineExpansion, ExpandedSplineFramedAndFailures) {
    Control control;
    Spline s(3, {}, {}, {{0, 0}, {3, 4}, {6, 0}, {9, 4}});
    Seen seen;
    ASSERT_EQ(qoadExpSpline(control.c, 0, &s.r, Collect, &seen), 1);
    ASSERT_GE(seen.records.size(), 3u);
    EXPECT_EQ(seen.records.front().head.type, kQoadSplineBegin);
    EXPECT_EQ(seen.records.back().head.type, kQoadSplineEnd);
    // Failures answer 0 with their error.
    EXPECT_EQ(qoadExpSpline(control.c, 0, nullptr, Collect, &seen), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadArgument);
    Spline two(3, {}, {{0, 0}, {1, 1}}, {});
    // The error is the same as for a refusing callback, although here the callback is never
    // reached because the expansion itself fails.
    EXPECT_EQ(qoadExpSpline(control.c, 0, &two.r, Collect, &seen), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadRefused);
    Seen refusing;
    // Refuses the begin frame, after which neither pieces nor an end frame may follow.
    refusing.refuseAt = 0;
    EXPECT_EQ(qoadExpSpline(control.c, 0, &s.r, Collect, &refusing), 0);
    EXPECT_EQ(refusing.records.size(), 1u);
    // A callback that retypes the begin record still gets the pieces but no end record.
    Seen retyped;
    // Captures nothing, so that it converts to the plain function pointer of QoadOutput. Collect
    // copies the record before the type is changed, so the list still shows the begin frame.
    auto retype = [](QoadCtrl* c, QoadRecord* r, void* user) -> std::int32_t {
        const bool begin = r->head.type == kQoadSplineBegin;
        const std::int32_t answer = Collect(c, r, user);
        if (begin) r->head.type = kDxfLine;
        return answer;
    };
    ASSERT_EQ(qoadExpSpline(control.c, 0, &s.r, retype, &retyped), 1);
    // One less than the normal run, for the missing end frame. This relies on seen still holding
    // only that first run, since the failing calls in between handed out nothing to it.
    ASSERT_EQ(retyped.records.size(), seen.records.size() - 1);
    EXPECT_EQ(retyped.records.front().head.type, kQoadSplineBegin);
    EXPECT_NE(retyped.records.back().head.type, kQoadSplineEnd);
}

TEST(QoadExcSpline, PointsMoveTangentsTurnAndTheRecordStays) {
    Control control;
    control.Push(1, 1, 0, 10, 0);
    Spline s(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {});
    s.r.spline.startTangent[0] = 1;
    Seen seen;
    // The second pass proves that the caller's data is untouched: had the first one moved the
    // points in place, x would now come out as 20.
    for (int pass = 0; pass < 2; ++pass) {
        auto keep = [](QoadCtrl*, QoadRecord* r, void* user) -> std::int32_t {
            auto& out = *static_cast<std::vector<double>*>(user);
            const QoadSplineItem* items = qoad::SplineItems(qoad::SplineDataOf(r));
            // Eight knots and eight weights fill the items 0 to 15, so 16 and 17 are x and y of
            // the first control point. A tangent is a direction, which a translation must not
            // change.
            out = {items[16].value, items[17].value, r->spline.startTangent[0]};
            return 1;
        };
        std::vector<double> out;
        ASSERT_EQ(qoadExcSpline(control.c, 0, &s.r, keep, &out), 1);
        EXPECT_EQ(out, (std::vector<double>{10, 0, 1}));  // moved by 10; the tangent is not
    }
    EXPECT_EQ(s.Items()[16].value, 0.0);  // the caller's data as it was
    // A null callback is allowed here and counts as success.
    EXPECT_EQ(qoadExcSpline(control.c, 0, &s.r, nullptr, nullptr), 1);
}

TEST(QoadExcLeaderAndAttrib, PiecesArrowheadsAndTexts) {
    Control control;
    QoadDimStyleRow style{};
    std::strcpy(style.name, "STANDARD");
    style.arrowSize = 2.5;
    ASSERT_EQ(qoadAddDimStyle2(&style), 1);
    auto leader = [&](const std::vector<std::array<double, 3>>& points, const char* dimStyle) {
        // The table belongs to p, which frees it when the lambda returns; the leader record only
        // borrows it for the call.
        Poly p(kDxfPolyline, points);
        QoadRecord r = Record(kDxfLeader);
        r.leader.arrowhead = 1;
        std::strcpy(r.leader.dimStyle, dimStyle);
        r.leader.vertices = qoad::Slot(p.table);
        Seen seen;
        EXPECT_EQ(qoadExcLeader(control.c, 0, &r, Collect, &seen), 1);
        r.leader.vertices = qoad::Forget(r.leader.vertices);
        return seen;
    };
    Seen seen = leader({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}, "STANDARD");
    // Two segments of the leader and the three sides of the arrowhead, which follow the segments,
    // so the first side is at index 2.
    ASSERT_EQ(seen.records.size(), 5u);
    const QoadLine& back = seen.records[2].line;  // tip to the first back corner
    EXPECT_EQ(back.start[0], 0.0);
    EXPECT_NEAR(back.end[0], 2.5 * 0.984807753, 1e-12);
    EXPECT_NEAR(back.end[1], 2.5 * 0.173648477, 1e-12);
    // No dimension style of this name was added, so there is no arrow size and only the one
    // segment comes out, even though arrowhead is set.
    EXPECT_EQ(leader({{0, 0, 0}, {10, 0, 0}}, "NONE").records.size(), 1u);
    EXPECT_TRUE(leader({{0, 0, 0}}, "STANDARD").records.empty());

    // An attribute is handed out as a TEXT record, with its value as the text. The style was never
    // set here, so it has to arrive empty.
    QoadRecord attrib = Record(kDxfAttrib);
    std::strcpy(attrib.attrib.value, "ABC");
    attrib.attrib.height = 3.5;
    attrib.attrib.rotation = 30;
    attrib.attrib.widthFactor = 1;
    seen = Seen{};
    ASSERT_EQ(qoadAxisExchange(control.c, 0, &attrib, Collect, &seen), 1);
    ASSERT_EQ(seen.records.size(), 1u);
    EXPECT_EQ(seen.records[0].head.type, kDxfText);
    EXPECT_STREQ(seen.records[0].text.text, "ABC");
    EXPECT_NEAR(seen.records[0].text.height, 3.5, 1e-9);
    EXPECT_NEAR(seen.records[0].text.rotation, 30, 1e-9);
    EXPECT_STREQ(seen.records[0].text.style, "");
    // An invisible attribute is not drawn.
    attrib.attrib.flags = 1;
    seen = Seen{};
    EXPECT_EQ(qoadAxisExchange(control.c, 0, &attrib, Collect, &seen), 1);
    EXPECT_TRUE(seen.records.empty());
}

}  // namespace
