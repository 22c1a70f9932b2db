// For tests only: point sets from rbox, triangles from qdelaunay, and triangle sets in a
// form that does not depend on point order (each triangle as its sorted corner
// positions).
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"

namespace terrain_testing {

// A triangle as the sorted input positions of its corners.
using IndexTriangle = std::array<int, 3>;

inline IndexTriangle Sorted(int a, int b, int c) {
    IndexTriangle t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

using road_testing::Run;

// The points that `rbox <args>` writes (two-dimensional sets); each height is minus its
// position in the list, so that a surface keeps them in list order and its triangles can
// be traced back to the list.
inline std::vector<DPoint3D> Rbox(const std::string& args) {
    std::istringstream in(Run("rbox " + args));
    std::string header;
    std::getline(in, header);
    int count = 0;
    in >> count;
    std::vector<DPoint3D> points;
    for (int i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        in >> x >> y;
        points.push_back(DPoint3D{x, y, -static_cast<double>(i)});
    }
    return points;
}

// qdelaunay's triangles of the points, written with full precision to its input.
inline std::set<IndexTriangle> Qdelaunay(const std::vector<DPoint3D>& points) {
    char path[] = "/tmp/terrain_qhull_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    FILE* f = fdopen(fd, "w");
    std::fprintf(f, "2\n%zu\n", points.size());
    for (const DPoint3D& p : points) std::fprintf(f, "%.17g %.17g\n", p.x, p.y);
    std::fclose(f);
    std::istringstream in(Run(std::string("qdelaunay i Qt < ") + path));
    std::remove(path);
    int count = 0;
    in >> count;
    std::set<IndexTriangle> out;
    for (int i = 0; i < count; ++i) {
        int a = 0;
        int b = 0;
        int c = 0;
        in >> a >> b >> c;
        out.insert(Sorted(a, b, c));
    }
    return out;
}

// The surface's triangles by the list positions that the heights of their corners hold.
inline std::set<IndexTriangle> Triangles(const CZuCvDtDelaunay& s) {
    std::set<IndexTriangle> out;
    const CZuCvDelaunayCoordinates& p = s.GetCoordinates();
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
        const ZuCvTriangle& t = s.GetTriangles()[i];
        out.insert(Sorted(static_cast<int>(-p[t.v[0]].z), static_cast<int>(-p[t.v[1]].z), static_cast<int>(-p[t.v[2]].z)));
    }
    return out;
}

inline void Load(CZuCvDtDelaunay& s, const std::vector<DPoint3D>& points, double dx = 0.0, double dy = 0.0) {
    s.Clear();
    for (const DPoint3D& p : points) s.GetCoordinates().Add(DPoint3D{p.x + dx, p.y + dy, p.z});
}

}  // namespace terrain_testing
