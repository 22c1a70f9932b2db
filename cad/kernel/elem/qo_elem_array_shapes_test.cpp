// Inside tests and area properties of element arrays over real outlines, against GEOS's
// values and the polygon formulas in testdata/elem_shapes.txt (see elem_shapes.py).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

// The one expected answer is compared with the boundary counted and not counted, so a probe has to
// lie off the outline.
struct Probe {
    DPoint p;
    int inside;
};

// On a corner the answer can depend on whether the boundary counts, hence one expected value for
// each setting.
struct Vertex {
    DPoint p;
    int withBoundary, withoutBoundary;
};

// One record of the fixture file: the outline as elements, the expected area properties, and the
// points to test with their answers. The edge points carry no answer, because it follows from the
// boundary setting alone.
struct Shape {
    std::string name;
    CQoElemArray elements;
    double area = 0;
    DPoint centroid{}, moments{};
    double ixy = 0;
    std::vector<Probe> probes;
    std::vector<DPoint> edges;
    std::vector<Vertex> vertices;
};

// Reads the fixture line by line, the first word deciding how the rest is parsed. Values gather in
// cur from "shape" on, and only "end" stores the record, so one cut off before its "end" is
// dropped. Lines with an unknown first word are skipped, and a file that cannot be opened gives an
// empty list, which SetUp turns into a failure.
std::vector<Shape> LoadShapes() {
    std::ifstream in(VT_TESTDATA_DIR "/elem_shapes.txt");
    std::vector<Shape> out;
    Shape cur;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "shape") {
            // Starts from an empty record, so elements and probes of the previous shape do not
            // carry over.
            cur = Shape{};
            s >> cur.name;
        } else if (key == "line") {
            DtLine l;
            s >> l.Start.x >> l.Start.y >> l.End.x >> l.End.y;
            cur.elements.AddDt(&l, 0);
        } else if (key == "arc") {
            double cx, cy, r, as, ae;
            int cw;
            s >> cx >> cy >> r >> as >> ae >> cw;
            std::uint16_t condition = cw ? kDtClockwise : 0;
            // An arc line has no field for a whole turn, so the bit comes from the span: 0 to 360
            // sets it, 0 to 180 does not. An ellipse line states it in its last field.
            if (ae - as == 360.0) condition |= kDtFull;
            const DtArc a{{cx, cy}, r, as, ae, condition};
            cur.elements.AddDt(&a, 0);
        } else if (key == "ellipse") {
            double cx, cy, rl, rs, angle, as, ae;
            int cw, full;
            s >> cx >> cy >> rl >> rs >> angle >> as >> ae >> cw >> full;
            const std::uint16_t condition = (cw ? kDtClockwise : 0) | (full ? kDtFull : 0);
            const DtEllipse e{{cx, cy}, rl, rs, angle, as, ae, condition};
            cur.elements.AddDt(&e, 0);
        } else if (key == "poly") {
            int closed, n;
            s >> closed >> n;
            // The count has to be read before the points, since it sizes the vector that the loop
            // fills.
            std::vector<DPoint> pts(n);
            for (DPoint& p : pts) s >> p.x >> p.y;
            cur.elements.AddDt(pts.data(), n, static_cast<unsigned short>(closed), 0.0f, 0);
        } else if (key == "rect") {
            DRect r;
            s >> r.Min.x >> r.Min.y >> r.Max.x >> r.Max.y;
            cur.elements.AddDt(&r, 0);
        } else if (key == "area") {
            s >> cur.area;
        } else if (key == "centroid") {
            s >> cur.centroid.x >> cur.centroid.y;
        } else if (key == "moments") {
            s >> cur.moments.x >> cur.moments.y >> cur.ixy;
        } else if (key == "point") {
            Probe p;
            s >> p.p.x >> p.p.y >> p.inside;
            cur.probes.push_back(p);
        } else if (key == "edge") {
            DPoint p;
            s >> p.x >> p.y;
            cur.edges.push_back(p);
        } else if (key == "vertex") {
            Vertex v;
            s >> v.p.x >> v.p.y >> v.withBoundary >> v.withoutBoundary;
            cur.vertices.push_back(v);
        } else if (key == "end") {
            // The outlines are closed; the inside tests and the arcs' side need the flag.
            cur.elements.SetClose(1);
            out.push_back(cur);
        }
    }
    return out;
}

// The protected self-crossing test opened for the tests.
class TestArray : public CQoElemArray {
public:
    // Takes a copy, so the shared outline is not touched.
    explicit TestArray(const CQoElemArray& a) : CQoElemArray(a) {}
    using CQoElemArray::CheckSelfCross;
};

// The outlines are loaded once for the whole suite and shared by its tests, so a change made to
// one is seen by the tests that run later. Tests that reopen, turn or measure an outline for their
// own use therefore do it on a copy.
class ElemShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_shapes = new std::vector<Shape>(LoadShapes()); }
    static void TearDownTestSuite() { delete s_shapes; }
    // A missing or cut fixture fails every test instead of letting the loops pass on nothing.
    void SetUp() override { ASSERT_GE(s_shapes->size(), 20u) << "elem_shapes.txt is missing or short"; }
    static std::vector<Shape>* s_shapes;
};

std::vector<Shape>* ElemShapes::s_shapes = nullptr;

TEST_F(ElemShapes, OutlinesCloseAndHaveADirection) {
    for (Shape& s : *s_shapes) {
        // The loader has set the close flag, so it is cleared on a copy first; otherwise the flag
        // alone could give the answer and the end points would go untested.
        CQoElemArray open(s.elements);
        open.SetClose(0);
        EXPECT_EQ(open.CheckClose(1), 1) << s.name;
        // A lone rectangle has no direction of travel.
        if (s.name != "rectangle") { EXPECT_NE(open.CheckDir(0), 0) << s.name; }
        // Called with null, the search returns 1 at the first crossing it keeps, so 0 means that
        // no element of the outline yielded one.
        EXPECT_EQ(TestArray(s.elements).CheckSelfCross(nullptr), 0) << s.name;
        // The tests that loop over the probes would pass on an empty list; the fixed count rules
        // that out.
        EXPECT_EQ(s.probes.size(), 40u) << s.name;
    }
}

TEST_F(ElemShapes, InsideAgreesWithGeos) {
    for (Shape& s : *s_shapes) {
        CQoElemArray& a = s.elements;
        // The pass without the cache has to come first, because nothing in the loop drops the
        // cache once it is filled.
        for (int pass = 0; pass < 2; ++pass) {
            // Without and with the extent cache, which lets the tests reject early.
            if (pass == 1) {
                DRect r;
                // Called for its effect on the array; the rectangle itself is not used.
                ASSERT_EQ(a.GetMaxRect(&r), 1) << s.name;
            }
            for (const Probe& pr : s.probes) {
                EXPECT_EQ(a.IsInSide(&pr.p), pr.inside) << s.name << " " << pr.p.x << "," << pr.p.y;
                EXPECT_EQ(a.IsInSide(&pr.p, 1), pr.inside) << s.name << " " << pr.p.x << "," << pr.p.y;
            }
            // On the outline: inside when the boundary counts, outside when it does not.
            for (const DPoint& p : s.edges) {
                EXPECT_EQ(a.IsInSide(&p, 1), 1) << s.name << " edge " << p.x << "," << p.y;
                EXPECT_EQ(a.IsInSide(&p, 0), 0) << s.name << " edge " << p.x << "," << p.y;
            }
            // A vertex counts as a boundary point where the line crosses the outline there;
            // where the line only touches, the answer is that of the points beside it.
            for (const Vertex& v : s.vertices) {
                EXPECT_EQ(a.IsInSide(&v.p, 1), v.withBoundary) << s.name << " vertex " << v.p.x << "," << v.p.y;
                EXPECT_EQ(a.IsInSide(&v.p, 0), v.withoutBoundary) << s.name << " vertex " << v.p.x << "," << v.p.y;
            }
        }
    }
}

TEST_F(ElemShapes, AreaPropertiesAgreeWithGeosAndThePolygonFormulas) {
    for (const Shape& s : *s_shapes) {
        double length = 0, area = 0, ixy = 0;
        DPoint c{}, m{};
        ASSERT_EQ(s.elements.Analize(&length, &area, &c, &m, &ixy), 1) << s.name;
        // A length that stands for the size of the shape, so that the centroid's tolerance grows
        // with it: an area of 10000 gives 100 and a tolerance of 1e-4.
        const double size = std::sqrt(s.area);
        EXPECT_NEAR(area, s.area, 1e-6 * s.area) << s.name;
        EXPECT_NEAR(c.x, s.centroid.x, 1e-6 * size) << s.name;
        EXPECT_NEAR(c.y, s.centroid.y, 1e-6 * size) << s.name;
        // The mixed moment can be zero for a symmetric shape, where a tolerance relative to itself
        // would shrink to nothing; the sum of the other two serves as the scale for all three.
        const double scale = std::fabs(s.moments.x) + std::fabs(s.moments.y);
        EXPECT_NEAR(m.x, s.moments.x, 1e-6 * scale) << s.name;
        EXPECT_NEAR(m.y, s.moments.y, 1e-6 * scale) << s.name;
        EXPECT_NEAR(ixy, s.ixy, 1e-6 * scale) << s.name;
        EXPECT_GT(length, 0.0) << s.name;
    }
}

TEST_F(ElemShapes, ChainsFromTheOutlinesKeepTheirInside) {
    for (const Shape& s : *s_shapes) {
        CDtArcLine chain;
        // The probes are asked again of the converted chain, so a conversion that loses an element
        // or turns an arc's side shows up as a wrong answer.
        ASSERT_EQ(s.elements.ConvertArcLine(&chain), 1) << s.name;
        EXPECT_EQ(chain.IsClose(), 1) << s.name;
        for (const Probe& pr : s.probes)
            EXPECT_EQ(chain.IsInSide(&pr.p), pr.inside) << s.name << " " << pr.p.x << "," << pr.p.y;
    }
}

// The outline as a ring of points, every curve cut into steps of 0.02 degrees.
std::vector<DPoint> Flatten(const CQoElemArray& a) {
    // Each element adds its start but not its end, which is the start of the next one. This relies
    // on the elements following each other head to tail, and it leaves the ring without doubled
    // points and without a closing point.
    std::vector<DPoint> ring;
    auto sweep = [&](double as, double ae, int cw, bool full, auto at) {
        // A whole turn is taken from the flag, as its span modulo 360 would be 0. Otherwise a
        // negative remainder is brought into one turn: counter-clockwise from 350 to 10 gives
        // -340, then 20, and so about 1000 steps.
        double span = full ? 360.0 : std::fmod(cw ? as - ae : ae - as, 360.0);
        if (span <= 0.0) span += 360.0;
        // At least eight steps, so that a very short arc still keeps some of its bulge.
        const int n = std::max(8, static_cast<int>(span / 0.02));
        for (int k = 0; k < n; ++k) ring.push_back(at(as + (cw ? -1 : 1) * span * k / n));
    };
    CQoElem e;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (!a.GetElem(i, &e, nullptr)) continue;
        VisitDtElem(e, DtElemCases{[&](const CDtLine& l) { ring.push_back(l.Start); },
                                   [&](const CDtArc& c) {
                                       sweep(c.As, c.Ae, c.IsCW(), c.IsCircle(1),
                                             [&](double t) { return c.GetPoint(t); });
                                   },
                                   [&](const CDtEllipse& el) {
                                       sweep(el.As, el.Ae, el.IsCW(), el.IsFull(1), [&](double t) {
                                           DPoint p;
                                           qoCalElpCdEx(&el, t, &p);
                                           return p;
                                       });
                                   },
                                   [&](const CDtPolyLine& pl) {
                                       // An open polyline leaves out its last point, which the
                                       // next element supplies; a closed one has no successor and
                                       // gives all of its points.
                                       for (int k = 0; k + (pl.IsClose() ? 0 : 1) < pl.GetCount();
                                            ++k) {
                                           DPoint p;
                                           pl.GetPoint(k, &p);
                                           ring.push_back(p);
                                       }
                                   },
                                   [&](const CDtRect& r) {
                                       // The corners in order around the rectangle; pairing them
                                       // differently would make the ring cross itself.
                                       for (const DPoint& p : {r.Min, DPoint{r.Max.x, r.Min.y},
                                                               r.Max, DPoint{r.Min.x, r.Max.y}})
                                           ring.push_back(p);
                                   },
                                   [](const auto&) {}});
    }
    return ring;
}

// GEOS's pieces of the horizontal line at y inside the ring, as x ranges, pieces that
// touch joined.
std::vector<std::pair<double, double>> GeosPieces(GEOSContextHandle_t h, const GEOSGeometry* poly, double y,
                                                  double x0, double x1) {
    // The range x0 to x1 has to reach past the ring on both sides, or the outer pieces would be
    // cut short.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
    GEOSCoordSeq_setXY_r(h, seq, 0, x0, y);
    GEOSCoordSeq_setXY_r(h, seq, 1, x1, y);
    GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
    GEOSGeometry* cut = GEOSIntersection_r(h, poly, line);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < GEOSGetNumGeometries_r(h, cut); ++i) {
        const GEOSGeometry* g = GEOSGetGeometryN_r(h, cut, i);
        // Where the line only touches the ring, the intersection is a point, which has no length
        // to hatch.
        if (GEOSGeomTypeId_r(h, g) != GEOS_LINESTRING) continue;
        const GEOSCoordSequence* c = GEOSGeom_getCoordSeq_r(h, g);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(h, c, &n);
        double a = 0, b = 0, yy = 0;
        // A piece lies on one horizontal line, so its first and last points give the whole range;
        // which of them is on the left is not fixed.
        GEOSCoordSeq_getXY_r(h, c, 0, &a, &yy);
        GEOSCoordSeq_getXY_r(h, c, n - 1, &b, &yy);
        out.emplace_back(std::min(a, b), std::max(a, b));
    }
    // Joining looks only at the previous piece, so the pieces must be in order from left to right:
    // 0 to 2 and 2 to 5 then become 0 to 5.
    std::sort(out.begin(), out.end());
    std::vector<std::pair<double, double>> joined;
    for (const auto& p : out) {
        if (!joined.empty() && std::fabs(joined.back().second - p.first) < 1e-9) joined.back().second = p.second;
        else joined.push_back(p);
    }
    // The pieces and their coordinates belong to cut and go with it, and the coordinate sequence
    // made above belongs to line.
    GEOSGeom_destroy_r(h, cut);
    GEOSGeom_destroy_r(h, line);
    return joined;
}

// A wavy closed outline of 600 lines and 6 arcs, long enough for the hatching to pick the
// elements each scan line can meet.
Shape Wave() {
    Shape w;
    w.name = "wave";
    // Corner i on a circle whose radius swings between 93 and 107 in 13 waves. Index 600 comes
    // back to corner 0 apart from rounding, which closes the outline.
    auto at = [](int i) {
        const double t = 2.0 * M_PI * i / 600.0;
        const double r = 100.0 + 7.0 * std::sin(13.0 * t);
        return DPoint{r * std::cos(t), r * std::sin(t)};
    };
    for (int i = 0; i < 600; ++i) {
        // True for 50, 150 and so on up to 550, which gives the six arcs; each takes the place of
        // the line between its two corners.
        if (i % 100 == 50) {
            // A half circle outward over the chord.
            const DPoint a = at(i), b = at(i + 1);
            const DPoint c{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const double r = std::hypot(b.x - a.x, b.y - a.y) / 2;
            // The centre is the middle of the chord, so b lies exactly opposite a, and 180 degrees
            // clockwise from a's angle ends at b.
            const double as = std::atan2(a.y - c.y, a.x - c.x) * 180 / M_PI;
            const DtArc arc{c, r, as, as - 180, kDtClockwise};
            w.elements.AddDt(&arc, 0);
            continue;
        }
        const DtLine l{at(i), at(i + 1)};
        w.elements.AddDt(&l, 0);
    }
    w.elements.SetClose(1);
    return w;
}

TEST_F(ElemShapes, HatchSegmentsAreGeosIntersectionsOfTheScanLines) {
    GEOSContextHandle_t h = GEOS_init_r();
    // A copy, so that the added wave does not reach the other tests through the shared list.
    std::vector<Shape> shapes = *s_shapes;
    shapes.push_back(Wave());
    for (const Shape& s : shapes) {
        for (double angle : {0.0, 30.0, 90.0, -150.0}) {
            SCOPED_TRACE(s.name + " at " + std::to_string(angle));
            // The last angle scans downwards.
            const double sign = angle < 0 ? -1.0 : 1.0;
            // The uneven decimals make it unlikely that a scan line runs exactly through a corner
            // or along an edge, where the two results could differ by rounding alone.
            const DPoint base{0.1234567, 0.7654321};
            CQoElemLoopArray loops;
            loops.AddDt(s.elements);
            // GEOS sees the outline turned so that the scan lines are horizontal.
            CQoElemArray turned(s.elements);
            // Turning about base leaves base where it is, so in the turned frame scan line k lies
            // at base.y + k * pitch.
            turned.Rote(&base, -angle);
            const std::vector<DPoint> ring = Flatten(turned);
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, ring.size() + 1, 2);
            // GEOS wants a ring whose last point equals its first; the index wraps at the end to
            // repeat point 0.
            for (std::size_t i = 0; i <= ring.size(); ++i)
                GEOSCoordSeq_setXY_r(h, seq, i, ring[i % ring.size()].x, ring[i % ring.size()].y);
            // The ring takes over the sequence and the polygon the ring, so destroying poly later
            // releases all three.
            GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
            double x0, y0, x1, y1;
            GEOSGeom_getXMin_r(h, poly, &x0);
            GEOSGeom_getYMin_r(h, poly, &y0);
            GEOSGeom_getXMax_r(h, poly, &x1);
            GEOSGeom_getYMax_r(h, poly, &y1);
            // The pitch divides the height into 23 steps, so about 23 scan lines meet each shape
            // whatever its size.
            const double size = std::max(x1 - x0, y1 - y0), pitch = (y1 - y0) / 23.0;

            CQoElemArray lines;
            ASSERT_EQ(loops.Hatching(&base, sign * pitch, angle, &lines), 1);
            std::map<long, std::vector<std::pair<double, double>>> mine;
            CQoElem e;
            for (int i = 0; i < lines.GetCount(); ++i) {
                ASSERT_EQ(lines.GetElem(i, &e, nullptr), 1);
                DtLine l = e.m_Line;
                qoRoteDtLine(&base, -angle, &l);
                EXPECT_NEAR(l.Start.y, l.End.y, 1e-9 * size);
                // Turned back, a hatch line lies a whole number of pitches from base up to
                // rounding, so a quotient of 2.9999999 belongs to row 3. The positive pitch is
                // used for the downward scan too, which keeps the row numbers equal to those of
                // the loop below.
                const long k = std::lround((l.Start.y - base.y) / pitch);
                mine[k].emplace_back(std::min(l.Start.x, l.End.x), std::max(l.Start.x, l.End.x));
            }
            int scanned = 0;
            // Begins with the lowest row not below the outline: with y0 = 0, base.y = 0.75 and a
            // pitch of 0.5, the quotient -1.5 rounds up to -1, and that row lies at 0.25.
            for (long k = static_cast<long>(std::ceil((y0 - base.y) / pitch));
                 base.y + static_cast<double>(k) * pitch < y1; ++k) {
                const double y = base.y + static_cast<double>(k) * pitch;
                const auto want = GeosPieces(h, poly, y, x0 - 1, x1 + 1);
                // A row without hatch lines gives an empty list here, so a missing row fails on
                // the count below.
                auto got = mine[k];
                std::sort(got.begin(), got.end());
                // The counts must agree before the loop, which reads both lists with the same
                // index.
                ASSERT_EQ(got.size(), want.size()) << "y " << y;
                for (std::size_t j = 0; j < got.size(); ++j) {
                    EXPECT_NEAR(got[j].first, want[j].first, 1e-5 * size) << "y " << y;
                    EXPECT_NEAR(got[j].second, want[j].second, 1e-5 * size) << "y " << y;
                }
                scanned += !want.empty();
            }
            // Empty rows on both sides would agree as well; this makes sure that GEOS found pieces
            // on most of the rows.
            EXPECT_GE(scanned, 20);
            GEOSGeom_destroy_r(h, poly);
        }
    }
    GEOS_finish_r(h);
}

TEST_F(ElemShapes, HatchLinesSewIntoOnePath) {
    for (const Shape& s : *s_shapes) {
        SCOPED_TRACE(s.name);
        CQoElemLoopArray loops;
        loops.AddDt(s.elements);
        DRect r;
        CQoElemArray(s.elements).GetMaxRect(&r);
        const double pitch = (r.Max.y - r.Min.y) / 9.0;
        const DPoint base{0.1234567, 0.7654321};
        CQoElemArray lines, path;
        loops.Hatching(&base, pitch, 0, &lines);
        // Taken before the sewing, which empties lines.
        const int n = lines.GetCount();
        int start = -1;
        ASSERT_EQ(CQoElemLoopArray::SewHatching(loops, lines, pitch, &path, &start, 0), 1);
        EXPECT_EQ(lines.GetCount(), 0);
        // Every hatch line once, joined by pieces of the outline: no bridge, no gap.
        int sewn = 0, bridges = 0, gaps = 0;
        DPoint last{};
        CQoElem e;
        for (int i = 0; i < path.GetCount(); ++i) {
            // The further entries of a polyline are not elements of their own and must not be
            // counted or tested for gaps.
            if (path.GetKind(i) == kDtElemPolyLineNext) continue;
            const long p = path.GetParam(i);
            bridges += (p & CQoElemArray::kBridge) != 0;
            // The loader gives outline elements the parameter 0, so a piece of outline in the path
            // is told from a hatch line by it. A bridge has its own bit and is not counted as
            // sewn.
            sewn += p != 0 && (p & CQoElemArray::kBridge) == 0;
            DPoint a, b;
            ASSERT_EQ(path.GetElem(i, &e, nullptr), 1);
            ASSERT_EQ(e.GetTipPoint(&a, &b), 1);
            // The first element has no predecessor, and last holds no end point yet; after that,
            // each element has to start where the one before it ended.
            gaps += i > 0 && std::hypot(a.x - last.x, a.y - last.y) > 1e-6;
            last = b;
        }
        // A hatch line left out or used twice would change the count.
        EXPECT_EQ(sewn, n);
        EXPECT_EQ(bridges, 0);
        EXPECT_EQ(gaps, 0);
    }
}

}  // namespace
