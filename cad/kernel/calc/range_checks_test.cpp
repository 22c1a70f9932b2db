// The circle and rectangle checks against a brute-force sampling of each element: lines,
// arcs, circles, elliptic arcs, ellipses and polylines taken from real outlines (the
// librecad-data and ezdxf shapes of ../geom/testdata/arc_line_shapes.txt), against many
// circles and rectangles around them. Cases where a sample lies too close to the border
// to decide are skipped; the edge cases with exact contact are tested on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/search/record_range_checks.h"

namespace {

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

enum class Kind { Line, Arc, Ellipse, PolyLine };

// Only the field that kind names is filled; the others stay zero, and a polyline is kept as points
// and closed until Checked builds its record.
struct Element {
    explicit Element(Kind k) : kind(k) {}
    Kind kind;
    DtLine line{};
    DtArc arc{};
    DtEllipse ellipse{};
    std::vector<DPoint> points;
    bool closed = false;
    // False for full circles, full ellipses and closed polylines. Sampled then skips its end tests
    // and can give only 0, 1, 4 or -2.
    bool hasEnds = true;
    std::vector<DPoint> samples;  // in order, ends included
};

// Steps per curve, so an arc gets 3001 points. A segment gets a tenth of that, 300, and the window
// in Sampled counts in these samples.
constexpr int kSamples = 3000;

// Both ends are sampled, since Sampled reads the element's ends from the first and last sample.
// With a1 below a0 the samples run clockwise.
void SampleArc(Element& e, const DPoint& c, double r, double a0, double a1) {
    for (int i = 0; i <= kSamples; ++i) {
        const double a = a0 + (a1 - a0) * i / kSamples;
        e.samples.push_back({c.x + r * cosd(a), c.y + r * sind(a)});
    }
}

// As and Ae are angles of the ellipse's parameter, not directions from the centre: the point is
// built on the axes first and then turned by Angle. With Rl 2, Rs 1.1, Angle 30 and t 90 it is (0,
// 1.1) before the turn and (-0.55, 0.95) after it.
void SampleEllipse(Element& e) {
    const DtEllipse& el = e.ellipse;
    const double a0 = e.hasEnds ? el.As : 0.0;
    const double a1 = e.hasEnds ? el.Ae : 360.0;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = a0 + (a1 - a0) * i / kSamples;
        const double x = el.Rl * cosd(t), y = el.Rs * sind(t);
        e.samples.push_back({el.Center.x + x * cosd(el.Angle) - y * sind(el.Angle),
                             el.Center.y + x * sind(el.Angle) + y * cosd(el.Angle)});
    }
}

// An open outline needs at least one point, because size() - 1 is unsigned. Each segment adds its
// start but not its end, so a shared vertex is sampled once.
void SampleSegments(Element& e, const std::vector<DPoint>& pts, bool closed) {
    const std::size_t n = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        for (int k = 0; k < kSamples / 10; ++k) {
            const double t = static_cast<double>(k) / (kSamples / 10);
            e.samples.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    // Adds the one point the loop leaves out: the true end of an open outline, or the first vertex
    // again for a closed one.
    e.samples.push_back(closed ? pts.front() : pts.back());
}

// Every piece of the outlines, each arc also clockwise, as a full circle and as elliptic arcs and
// ellipses of its size, and each outline as an open and a closed polyline.
std::vector<Element> Fixture() {
    std::ifstream in(VT_SOURCE_DIR "/../geom/testdata/arc_line_shapes.txt");
    // Throwing makes the test fail on a missing file instead of running on no elements.
    if (!in) throw std::runtime_error("arc_line_shapes.txt missing");
    std::vector<Element> out;
    std::vector<DPoint> vertices;
    bool closed = false;
    std::size_t segment = 0;
    std::string line;
    // The lines of a shape depend on their order: "shape" clears the vertices, "v" lines add them,
    // "line" and "arc" lines each use up one segment, and "end" turns the vertices into polylines.
    // The vertices must come before the first "line", which indexes them.
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "shape") {
            std::string name;
            int n;
            s >> name >> closed >> n;
            vertices.clear();
            segment = 0;
        } else if (word == "v") {
            DPoint p;
            s >> p.x >> p.y;
            vertices.push_back(p);
        } else if (word == "line") {
            Element e{Kind::Line};
            // Segment i runs from vertex i to the next, wrapping at the end: with 4 vertices,
            // segment 3 goes from vertex 3 back to vertex 0.
            e.line = {vertices[segment], vertices[(segment + 1) % vertices.size()]};
            SampleSegments(e, {e.line.Start, e.line.End}, false);
            out.push_back(e);
            ++segment;
        } else if (word == "arc") {
            DPoint c;
            double r, a0, a1;
            s >> c.x >> c.y >> r >> a0 >> a1;
            // Keeps the sweep counterclockwise across 0 degrees: 350 to 10 becomes 350 to 370, a
            // sweep of 20 degrees. Interpolating down from 350 to 10 would sample the other 340.
            if (a1 < a0) a1 += 360.0;
            Element arc{Kind::Arc};
            arc.arc = MakeArc(c, r, a0, a1);
            SampleArc(arc, c, r, a0, a1);
            out.push_back(arc);
            Element clockwise{Kind::Arc};
            // The same sweep run backwards: the ends change places in both the record and the
            // samples, so the expected code must not change.
            clockwise.arc = MakeArc(c, r, a1, a0, kDtClockwise);
            SampleArc(clockwise, c, r, a1, a0);
            out.push_back(clockwise);
            Element full{Kind::Arc};
            full.arc = MakeArc(c, r, 0, 360, kDtFull);
            full.hasEnds = false;
            SampleArc(full, c, r, 0, 360);
            out.push_back(full);
            // One elliptic arc over the arc's own angles and one whole ellipse, both flattened to
            // 0.55 of the radius and turned by 30 degrees so that their axes do not line up with
            // the rectangles.
            for (bool ends : {true, false}) {
                Element el{Kind::Ellipse};
                el.hasEnds = ends;
                el.ellipse = MakeEllipse(c, r, r * 0.55, 30.0, ends ? a0 : 0.0, ends ? a1 : 360.0);
                SampleEllipse(el);
                out.push_back(el);
            }
            // An arc takes up a segment too; without this the next "line" would start at the wrong
            // vertex.
            ++segment;
        } else if (word == "end") {
            // The polylines join the vertices by straight segments, so an arc of the outline is
            // replaced by its chord here.
            for (bool close : {false, true}) {
                Element pl{Kind::PolyLine};
                pl.points = vertices;
                pl.closed = close;
                pl.hasEnds = !close;
                SampleSegments(pl, vertices, close);
                out.push_back(pl);
            }
        }
    }
    // Guards against a cut-off file, which would leave too few elements for the comparison to mean
    // much.
    if (out.size() < 50) throw std::runtime_error("arc_line_shapes.txt is short");
    return out;
}

// Signed distance to the range's border: negative inside.
struct Range {
    bool circle;
    DtArc c;
    DRect r;
    // Inside a rectangle both dx and dy are negative and the larger one belongs to the nearest
    // side. For 0..10 by 0..10, the point (3, 5) gives -3 and -5, so -3; the point (13, 14) gives
    // 3 and 4, so the corner distance 5. Min must not exceed Max.
    double Signed(const DPoint& p) const {
        if (circle) return std::hypot(p.x - c.Center.x, p.y - c.Center.y) - c.R;
        const double dx = std::max(r.Min.x - p.x, p.x - r.Max.x);
        const double dy = std::max(r.Min.y - p.y, p.y - r.Max.y);
        if (dx <= 0 && dy <= 0) return std::max(dx, dy);
        return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    }
};

// The code the sampling gives, or -2 when it cannot decide: an end near the border, or
// the element grazing the border (near it without changing sides close by).
int Sampled(const Element& e, const Range& range, double margin) {
    std::vector<double> d;
    d.reserve(e.samples.size());
    for (const DPoint& p : e.samples) d.push_back(range.Signed(p));
    const int n = static_cast<int>(d.size());
    constexpr int kWindow = 25;
    bool anyIn = false, anyOut = false;
    for (int i = 0; i < n; ++i) {
        (d[i] < 0 ? anyIn : anyOut) = true;
        // Away from the border the sign alone is reliable; only samples within the margin need the
        // tests below.
        if (std::fabs(d[i]) >= margin) continue;
        // An end this close to the border could fall on either side, which would change the code.
        if (e.hasEnds && (i < kWindow || i >= n - kWindow)) return -2;
        // A real crossing has opposite sides 25 samples before and after, both clear of the
        // margin: distances of -1.5 and 1.4 pass, 1.5 and 1.4 are a graze. The index wraps only
        // for elements without ends, as the line above has already returned for the others.
        const double before = d[(i - kWindow + n) % n], after = d[(i + kWindow) % n];
        if ((before < 0) == (after < 0) || std::fabs(before) < margin || std::fabs(after) < margin)
            return -2;
    }
    if (!e.hasEnds) return anyOut ? (anyIn ? 4 : 1) : 0;
    const bool s = d.front() < 0;
    const bool t = d.back() < 0;
    if (s != t) return 3;
    if (s) return anyOut ? 2 : 0;
    return anyIn ? 4 : 1;
}

// The polyline record borrows the element's points, so it is valid only during this call. The
// const_cast is there because its Points member is a pointer to non-const.
int Checked(const Element& e, const Range& range) {
    DtPolyLine pl{static_cast<std::int32_t>(e.points.size()),
                  const_cast<DPoint*>(e.points.data()),
                  static_cast<std::uint16_t>(e.closed ? kDtPolyClosed : 0)};
    if (range.circle) {
        switch (e.kind) {
            case Kind::Line: return qoCalCirCheckLine(&range.c, &e.line);
            case Kind::Arc: return qoCalCirCheckArc(&range.c, &e.arc);
            case Kind::Ellipse: return qoCalCirCheckEllipse(&range.c, &e.ellipse);
            case Kind::PolyLine: return qoCalCirCheckPolyLine(&range.c, &pl);
        }
    }
    // The rectangle checks take a non-const rectangle and may put its corners in order, so they
    // work on a copy of the const range.
    DRect r = range.r;
    switch (e.kind) {
        case Kind::Line: {
            const DPoint seg[2] = {e.line.Start, e.line.End};
            return qoCalRectCheckLine(&r, seg);
        }
        case Kind::Arc: return qoCalRectCheckArc(&r, &e.arc);
        case Kind::Ellipse: return qoCalRectCheckEllipse(&r, &e.ellipse);
        case Kind::PolyLine: return qoCalRectCheckPolyLine(&r, &pl);
    }
    // No code of Sampled has this value, so an unhandled kind would show up as a mismatch.
    return -3;
}

// Taken from the samples, so it may fall slightly short of a curve's true extent; it only serves
// to place the ranges. At least one sample is needed.
DRect Bounds(const Element& e) {
    DRect b{e.samples[0], e.samples[0]};
    for (const DPoint& p : e.samples) {
        b.Min = {std::min(b.Min.x, p.x), std::min(b.Min.y, p.y)};
        b.Max = {std::max(b.Max.x, p.x), std::max(b.Max.y, p.y)};
    }
    return b;
}

TEST(RangeChecks, AgreeWithSamplingOnRealShapes) {
    const std::vector<Element> elements = Fixture();
    // A fixed seed gives the same ranges on every run, so the element and k in a failure message
    // lead back to the same case.
    unsigned seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The 16 bits
        // taken from it give a value from 0 to 1, both included.
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    int counts[2][5] = {};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        const DRect b = Bounds(e);
        // The lower limit of 1 keeps the ranges spread out around a level or upright line, whose
        // box has no height or width.
        const double w = std::max(b.Max.x - b.Min.x, 1.0), h = std::max(b.Max.y - b.Min.y, 1.0);
        const double size = std::max(w, h);
        for (int k = 0; k < 60; ++k) {
            // The centre falls anywhere from 0.3 of the box before it to 0.3 beyond it. Braces
            // evaluate left to right, so x always takes its random number before y.
            const DPoint at{b.Min.x - 0.3 * w + 1.6 * w * next(), b.Min.y - 0.3 * h + 1.6 * h * next()};
            Range range{};
            range.circle = k % 2 == 0;
            const double extent = size * (0.1 + 1.2 * next());
            range.c = MakeArc(at, extent, 45, 90);  // only Center and R count
            const double rw = extent * (0.5 + next());
            // The top edge is drawn separately from the bottom one, so the rectangle is generally
            // not centred on the point.
            range.r = {{at.x - rw, at.y - extent}, {at.x + rw, at.y + extent * next()}};
            // The margin grows with the element: at a size of 100 it is 0.2.
            const int expected = Sampled(e, range, size * 2e-3);
            if (expected == -2) continue;
            const int got = Checked(e, range);
            EXPECT_EQ(got, expected) << "element " << i << " kind " << int(e.kind)
                                     << (range.circle ? " circle " : " rect ") << k;
            // Skipping -2 above keeps the index within 0 to 4.
            ++counts[range.circle ? 0 : 1][expected];
        }
    }
    // Every code came up for both ranges.
    for (int range = 0; range < 2; ++range)
        for (int code = 0; code < 5; ++code) EXPECT_GT(counts[range][code], 0) << range << " " << code;
}

TEST(RangeChecks, CircleEdgeCases) {
    // The angles 30 to 60 must not matter: most contacts tested below lie outside that span.
    const DtArc circle = MakeArc({0, 0}, 10, 30, 60);
    const DPoint on{10, 0};
    EXPECT_EQ(qoCalCirCheckPoint(&circle, &on), 0);
    struct Case {
        DtLine l;
        int code;
    } lines[] = {
        {{{0, 0}, {20, 0}}, 3},
        {{{-20, 1}, {20, 1}}, 4},
        {{{-20, 10}, {20, 10}}, 4},  // tangent
        {{{-20, 12}, {20, 12}}, 1},
        {{{-5, 0}, {5, 0}}, 0},
    };
    for (const Case& k : lines) EXPECT_EQ(qoCalCirCheckLine(&circle, &k.l), k.code) << k.l.Start.y;
    const DtArc smaller = MakeArc({0, 0}, 5, 0, 270);
    const DtArc larger = MakeArc({0, 0}, 15, 0, 360, kDtFull);
    EXPECT_EQ(qoCalCirCheckArc(&circle, &smaller), 0);
    // A full circle around the range neither crosses it nor lies inside, so it is outside.
    EXPECT_EQ(qoCalCirCheckArc(&circle, &larger), 1);
    // An arc on the range's own circle, its radius off by less than the error distance, and
    // an arc inside whose full circle reaches out.
    const DtArc onTheCircle = MakeArc({0, 0}, 10.0000005, 20, 80);
    EXPECT_EQ(qoCalCirCheckArc(&circle, &onTheCircle), 0);
    const DtArc offCentre = MakeArc({6, 0}, 5, 90, 270);
    // The centre distance plus radius is 11, beyond 10, so the quick test does not settle it. The
    // full circles meet at x = 9.25, on the half this arc leaves out; with no crossing, its middle
    // point (1, 0) decides.
    EXPECT_EQ(qoCalCirCheckArc(&circle, &offCentre), 0);
    const DtArc outside = MakeArc({20, 0}, 5, 0, 90);
    EXPECT_EQ(qoCalCirCheckArc(&circle, &outside), 1);

    // Within the bounding square but outside the circle.
    DPoint corner[3] = {{9, 9}, {9.5, 9}, {9.5, 9.5}};
    const DtPolyLine small{3, corner, 0};
    EXPECT_EQ(qoCalCirCheckPolyLine(&circle, &small), 1);
    DPoint around[4] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    DtPolyLine box{4, around, kDtPolyClosed};
    // The codes are about the outline, not the area: a closed polyline that surrounds the circle
    // without touching it is outside.
    EXPECT_EQ(qoCalCirCheckPolyLine(&circle, &box), 1);
    // Moves one corner to the centre, so two sides now have one end inside; a closed outline has
    // no ends of its own and gives 4.
    around[2] = {0, 0};
    EXPECT_EQ(qoCalCirCheckPolyLine(&circle, &box), 4);
    // A polyline of one point is that point.
    DPoint single[1] = {{1, 1}};
    const DtPolyLine dot{1, single, 0};
    EXPECT_EQ(qoCalCirCheckPolyLine(&circle, &dot), 0);
    single[0] = {8, 8};
    // The distance is 11.3, though the point lies within the bounding square.
    EXPECT_EQ(qoCalCirCheckPolyLine(&circle, &dot), 1);
}

TEST(RangeChecks, RectangleEdgeCases) {
    // The corners are given in reverse; the point check puts them in order in place, and the later
    // checks use the ordered rectangle.
    DRect r{{10, 10}, {0, 0}};
    const DPoint p{5, 5};
    EXPECT_EQ(qoCalRectCheckPoint(&r, &p), 0);
    EXPECT_EQ(r.Min.x, 0.0);
    EXPECT_EQ(r.Max.y, 10.0);
    const DPoint border{10, 3};
    EXPECT_EQ(qoCalRectCheckPoint(&r, &border), 0);

    // Through the corner (0, 10) only: the corner counts once, so the segment check sees
    // a touch (3) and the element check a pass (4).
    const DPoint seg[2] = {{-1, 9}, {3, 13}};
    EXPECT_EQ(qoCalRectCheckLine(&r, seg), 3);
    DtbRecord rec{};
    rec.Rec.Etype = kEtypeLine;
    rec.Kind.Line.Line = {seg[0], seg[1]};
    EXPECT_EQ(qoCalRectCheck(&r, nullptr, &rec), 4);
    const DPoint across[2] = {{-1, 5}, {11, 5}};
    EXPECT_EQ(qoCalRectCheckLine(&r, across), 4);

    DRect low{{0, 0}, {10, 4}};
    const DtArc upper = MakeArc({5, 0}, 5, 0, 180);
    EXPECT_EQ(qoCalRectCheckArc(&r, &upper), 0);
    // The arc starts and ends on the bottom corners, which count as inside, and rises to 5, above
    // the top edge at 4.
    EXPECT_EQ(qoCalRectCheckArc(&low, &upper), 2);
    const DtArc enclosing = MakeArc({5, 5}, 20, 0, 360, kDtFull);
    EXPECT_EQ(qoCalRectCheckArc(&r, &enclosing), 1);

    DPoint v[3] = {{2, 2}, {5, 20}, {8, 2}};
    DtPolyLine pl{3, v, 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 2);
    // Closing the polyline takes its ends away, so the same crossing changes from 2 to 4.
    pl.Condition = kDtPolyClosed;
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 4);
}

TEST(RangeChecks, RecordsDispatchByKind) {
    DRect r{{0, 0}, {10, 10}};
    const DtArc circle = MakeArc({5, 5}, 3, 0, 0);
    DtbRecord rec{};
    struct Case {
        std::uint16_t etype;
        int rect, circle;
    } cases[] = {{kEtypePoint, 0, 0}, {kEtypeArc, 4, 1}, {kEtypeEllipse, 0, 4},
                 {kEtypeAttr, -1, -1}, {kEtypeNode, -1, -1}};
    // The record is reused, so each pass sets the kind first and then the data that kind reads.
    // The ellipse reaches 4 along x and 2 along y, so it fits the rectangle but crosses the circle
    // of radius 3.
    for (const Case& k : cases) {
        rec.Rec.Etype = k.etype;
        if (k.etype == kEtypePoint) rec.Kind.Point.Point = {5, 6};
        if (k.etype == kEtypeArc) rec.Kind.Arc.Arc = MakeArc({5, 5}, 6, 0, 360, kDtFull);
        if (k.etype == kEtypeEllipse) rec.Kind.Ellipse.Ellipse = MakeEllipse({5, 5}, 4, 2, 0, 0, 360);
        EXPECT_EQ(qoCalRectCheck(&r, nullptr, &rec), k.rect) << k.etype;
        EXPECT_EQ(qoCalCirCheck(&circle, nullptr, &rec), k.circle) << k.etype;
    }
    DPoint v[2] = {{1, 1}, {20, 20}};
    rec.Rec.Etype = kEtypePolyLine;
    rec.Kind.PolyLine.PolyLine = {2, v, 0};
    EXPECT_EQ(qoCalRectCheck(&r, nullptr, &rec), 3);
    // Both ends lie outside the circle while the segment runs through its centre; in the rectangle
    // the start is inside, hence 3 there.
    EXPECT_EQ(qoCalCirCheck(&circle, nullptr, &rec), 4);
}

}  // namespace
