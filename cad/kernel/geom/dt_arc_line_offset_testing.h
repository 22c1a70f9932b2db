// Test helpers for offsets of real outlines: the outlines of testdata/offset_shapes.txt
// (see offset_shapes.py) with GEOS's buffer areas and inside probes, their chains, exact
// areas and distance checks, and the loop driver that offsets a prepared copy and splits
// the result at its self-crossings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_array.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace cad::geom::testing {



struct Buffer {
    double distance;
    bool round;
    double area;
};

struct Probe {
    DPoint p;
    int inside;
};

struct Outline {
    std::string name;
    std::vector<DPoint> v;
    std::vector<double> bulge;
    std::vector<Buffer> buffers;
    std::vector<Probe> probes;
};

inline std::vector<Outline> LoadOutlines(const std::string& path) {
    std::ifstream in(path);
    std::vector<Outline> out;
    Outline cur;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "shape") {
            cur = Outline{};
            s >> cur.name;
        } else if (key == "v") {
            DPoint p;
            double b;
            s >> p.x >> p.y >> b;
            cur.v.push_back(p);
            cur.bulge.push_back(b);
        } else if (key == "buffer") {
            Buffer b;
            std::string join;
            s >> b.distance >> join >> b.area;
            b.round = join == "round";
            cur.buffers.push_back(b);
        } else if (key == "point") {
            Probe p;
            s >> p.p.x >> p.p.y >> p.inside;
            cur.probes.push_back(p);
        } else if (key == "end") {
            out.push_back(cur);
        }
    }
    return out;
}

// The closed outline as a chain: a bulge b between two vertices is an arc of 4 atan |b|,
// counter-clockwise for b > 0; above a half circle it takes two items.
inline TestChain ToChain(const Outline& o) {
    TestChain c;
    const std::size_t n = o.v.size();
    c.AddPoint(&o.v[0], 0.0);
    double closing = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint a = o.v[i];
        const DPoint b = o.v[(i + 1) % n];
        const double bulge = o.bulge[i];
        double r = 0.0;
        if (bulge != 0.0) {
            const double chord = cad::calc::Distance(a, b);
            const double sweep = 4.0 * std::atan(std::fabs(bulge));
            const double radius = chord / (2.0 * std::sin(sweep / 2.0));
            r = bulge > 0.0 ? -radius : radius;
            if (std::fabs(bulge) > 1.0) {
                // The arc's middle lies the sagitta away from the chord, right of it for b > 0.
                const double s = bulge * chord / 2.0;
                const DPoint mid{(a.x + b.x) / 2.0 + s * (b.y - a.y) / chord,
                                 (a.y + b.y) / 2.0 - s * (b.x - a.x) / chord};
                c.AddPoint(&mid, r);
            }
        }
        if (i + 1 < n) {
            c.AddPoint(&b, r);
        } else {
            closing = r;
        }
    }
    c.SetClose(1, closing);
    return c;
}

// The signed area enclosed by the chain, arcs exact (counter-clockwise positive).
inline double ChainArea(const CDtArcLine& c) {
    double twice = 0.0;
    CDtLineArc piece;
    for (int k = 0; c.GetDt(k, &piece) != 0; ++k) {
        if (piece.IsLine()) {
            const DtLine l = piece.m_Line;
            twice += l.Start.x * l.End.y - l.End.x * l.Start.y;
            continue;
        }
        const CDtArc a(piece.m_Arc);
        const double open = a.GetOpenAngle() * M_PI / 180.0;
        const double t0 = a.As * M_PI / 180.0;
        const double t1 = a.IsCW() ? t0 - open : t0 + open;
        const DPoint cc = a.Center;
        twice += a.R * cc.x * (std::sin(t1) - std::sin(t0)) -
                 a.R * cc.y * (std::cos(t1) - std::cos(t0)) + a.R * a.R * (t1 - t0);
    }
    return twice / 2.0;
}

// Whether p lies at distance d from the curve of one of the source's pieces, prolonged (a
// line's infinite line; an arc's full circle or its tangents at its tips): what a sharp
// corner keeps.
inline bool AtProlongedDistance(const CDtArcLine& src, const DPoint& p, double d) {
    CDtLineArc piece;
    for (int k = 0; src.GetDt(k, &piece) != 0; ++k) {
        auto fromLine = [&](const DPoint& a, double angle) {
            const double dx = std::cos(angle * M_PI / 180.0);
            const double dy = std::sin(angle * M_PI / 180.0);
            return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x));
        };
        if (piece.IsLine()) {
            if (std::fabs(fromLine(piece.m_Line.Start, piece.m_Line.GetAngle()) - d) < 1e-6)
                return true;
            continue;
        }
        const CDtArc a(piece.m_Arc);
        const DPoint cc = a.Center;
        if (std::fabs(std::fabs(cad::calc::Distance(cc, p) - a.R) - d) < 1e-6) return true;
        StLine s0{}, s1{};
        a.GetTipTangentLine(&s0, &s1);
        if (std::fabs(fromLine(s0.Pos, s0.Angle) - d) < 1e-6 ||
            std::fabs(fromLine(s1.Pos, s1.Angle) - d) < 1e-6)
            return true;
    }
    return false;
}

// Points along every piece of the chain: its start and three inner points.
inline std::vector<DPoint> Samples(const CDtArcLine& c) {
    std::vector<DPoint> out;
    CDtLineArc piece;
    for (int k = 0; c.GetDt(k, &piece) != 0; ++k) {
        for (double f : {0.0, 0.25, 0.5, 0.75}) {
            if (piece.IsLine()) {
                const DtLine l = piece.m_Line;
                out.push_back(DPoint{l.Start.x + f * (l.End.x - l.Start.x),
                                     l.Start.y + f * (l.End.y - l.Start.y)});
            } else {
                const CDtArc a(piece.m_Arc);
                const double open = a.GetOpenAngle();
                out.push_back(a.GetPoint(a.IsCW() ? a.As - f * open : a.As + f * open));
            }
        }
    }
    return out;
}

// Every sampled point of an offset lies at the distance from the source (rounded corners),
// or at least that far and at the distance from a prolonged source piece (sharp corners).
inline void ExpectAtDistance(const CDtArcLine& src, const CDtArcLine& offset, double d, bool round) {
    for (const DPoint& p : Samples(offset)) {
        const double toChain = src.GetDistance(&p, nullptr);
        if (round) {
            EXPECT_NEAR(toChain, d, 1e-6) << p.x << "," << p.y;
        } else {
            EXPECT_GE(toChain, d - 1e-6) << p.x << "," << p.y;
            EXPECT_TRUE(AtProlongedDistance(src, p, d)) << p.x << "," << p.y;
        }
    }
}

// The offset of one closed outline as the loop layer drives it: a copy prepared (by the
// chain's or the element array's OffsetInit), offset with the caller's flags (0x10 added when the rounded-corner flag 0x01
// is clear), and the result split at its self-crossings. The loops that run the way the
// outline runs and keep the distance from it are the offset; the others are turned-over
// pieces. 0 when the offset fails.
inline int OffsetPrepared(const CDtArcLine& src, const CDtArcLine& prepared, double d, int side, int flags,
                          std::vector<TestChain>* loops) {
    loops->clear();
    TestChain out;
    if (out.Offset(prepared, d, side, (flags & 0x01) ? flags : flags | 0x10) == 0) return 0;
    const int dir = src.CheckDir();
    auto keep = [&](const CDtArcLine& c) {
        if (c.GetCount() < 2 || !c.IsClose() || c.CheckDir() != dir) return;
        for (const DPoint& p : Samples(c))
            if (src.GetDistance(&p, nullptr) < d - 1e-6) return;
        loops->push_back(TestChain(c));
    };
    if (out.CheckSelfCross(nullptr) == 0) {
        keep(out);
        return 1;
    }
    CDtArcLineArray parts;
    parts.SelfCrossDivide(&out, 1);
    for (int i = 0; i < parts.GetCount(); ++i)
        if (parts.GetArcLine(i) != nullptr) keep(*parts.GetArcLine(i));
    CDtArcLineArray others;
    others.SelfCrossDivide(&out, 0);
    for (int i = 0; i < others.GetCount(); ++i)
        if (others.GetArcLine(i) != nullptr) keep(*others.GetArcLine(i));
    return 1;
}

inline int OffsetLoop(const CDtArcLine& src, double d, int side, int flags, std::vector<TestChain>* loops) {
    TestChain prepared(src);
    CDtArcLine::OffsetInit(&prepared, d, side, 0);
    return OffsetPrepared(src, prepared, d, side, flags, loops);
}

// block19's spike at (0, 12) is thinner than twice the distance: the preparation bridges
// it, so its sharp inward offset takes the top side's line on to the left side, while
// GEOS's mitre keeps a sliver (0.012 of 63.6) around the spike's inner vertex. The offset
// keeps its distance there; only the area differs.
inline bool SliverAtBridgedSpike(const std::string& name, double distance, bool round) {
    return name == "block19_0" && distance == -2.0 && !round;
}

// Every outline offset by each of its distances, inwards and outwards, rounded and sharp,
// the copy prepared by prepare: the loops keep the distance, cross nowhere and take GEOS's
// area.
using PrepareFn = void (*)(const CDtArcLine& src, double d, int side, TestChain* out);
inline void ExpectLoopOffsets(const std::vector<Outline>& outlines, PrepareFn prepare) {
    for (const Outline& o : outlines) {
        const TestChain src = ToChain(o);
        const int dir = src.CheckDir();
        ASSERT_NE(dir, 0) << o.name;
        const int outward = dir < 0 ? 1 : -1;
        for (const Buffer& b : o.buffers) {
            const double d = std::fabs(b.distance);
            const int side = b.distance > 0 ? outward : -outward;
            SCOPED_TRACE(o.name + " d=" + std::to_string(b.distance) + (b.round ? " round" : " sharp"));
            TestChain prepared;
            prepare(src, d, side, &prepared);
            std::vector<TestChain> loops;
            ASSERT_EQ(OffsetPrepared(src, prepared, d, side, b.round ? 1 : 0, &loops), 1);
            ASSERT_FALSE(loops.empty());
            double area = 0.0;
            for (const TestChain& loop : loops) {
                EXPECT_EQ(loop.CheckSelfCross(nullptr), 0);
                ExpectAtDistance(src, loop, d, b.round);
                area += std::fabs(ChainArea(loop));
            }
            const double tolerance = SliverAtBridgedSpike(o.name, b.distance, b.round) ? 0.02 : 1e-4 * b.area + 1e-3;
            EXPECT_NEAR(area, b.area, tolerance);
        }
    }
}

}  // namespace cad::geom::testing
