// Inside tests and area properties of element arrays over real outlines, against GEOS's
// values and the polygon formulas in testdata/elem_shapes.txt (see elem_shapes.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

struct Probe {
    DPoint p;
    int inside;
};

struct Vertex {
    DPoint p;
    int withBoundary, withoutBoundary;
};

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
    explicit TestArray(const CQoElemArray& a) : CQoElemArray(a) {}
    using CQoElemArray::CheckSelfCross;
};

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
        CQoElemArray open(s.elements);
        open.SetClose(0);
        EXPECT_EQ(open.CheckClose(1), 1) << s.name;
        // A lone rectangle has no direction of travel.
        if (s.name != "rectangle") EXPECT_NE(open.CheckDir(0), 0) << s.name;
        EXPECT_EQ(TestArray(s.elements).CheckSelfCross(nullptr), 0) << s.name;
        EXPECT_EQ(s.probes.size(), 40u) << s.name;
    }
}

TEST_F(ElemShapes, InsideAgreesWithGeos) {
    for (Shape& s : *s_shapes) {
        CQoElemArray& a = s.elements;
        for (int pass = 0; pass < 2; ++pass) {
            // Without and with the extent cache, which lets the tests reject early.
            if (pass == 1) {
                DRect r;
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
        const double size = std::sqrt(s.area);
        EXPECT_NEAR(area, s.area, 1e-6 * s.area) << s.name;
        EXPECT_NEAR(c.x, s.centroid.x, 1e-6 * size) << s.name;
        EXPECT_NEAR(c.y, s.centroid.y, 1e-6 * size) << s.name;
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
        ASSERT_EQ(s.elements.ConvertArcLine(&chain), 1) << s.name;
        EXPECT_EQ(chain.IsClose(), 1) << s.name;
        for (const Probe& pr : s.probes)
            EXPECT_EQ(chain.IsInSide(&pr.p), pr.inside) << s.name << " " << pr.p.x << "," << pr.p.y;
    }
}

}  // namespace
