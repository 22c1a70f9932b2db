// The incremental Delaunay core (Bowyer-Watson): points are inserted one at a time into a
// triangulation that starts as one enclosing triangle; the triangles whose circumcircle
// holds the new point, a point on the circle included, are removed and the hole is
// filled with triangles from its boundary edges to the point.
//
// The order of the resulting triangles is that of a plain array in which every insertion
// scans the triangles from the last to the first, removes those found (the rest keep
// their order) and appends one new triangle per boundary edge, taking the found triangles
// from the highest index down and their edges (first, second), (second, third), (third,
// first) in turn. The cavity is found by walking from the triangle that holds the point
// instead of scanning, which gives the same set: with exact predicates the triangles
// whose closed circumdisk holds the point are edge-connected.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/family/Ombrel/ombrel_predicates.h"

namespace ombrel {

class IncrementalDelaunay {
public:
    // The vertices, construction corners included; the first triangle (its three
    // indexes, any turn) must hold every point inserted later.
    IncrementalDelaunay(std::vector<Vec2> points, const std::array<int, 3>& first);

    // Inserts vertex p. 0 when it lies exactly on an existing vertex or outside the
    // triangulation (nothing changes), else 1.
    int Insert(int p);

    // The live triangles in array order.
    std::vector<std::array<int, 3>> Triangles() const;
    int TriangleCount() const { return m_alive; }

private:
    struct Tri {
        std::array<int, 3> v;
        std::array<int, 3> n;  // neighbour across edge i (opposite vertex i), -1 none
        int mark;              // insertion that last visited it
        bool alive;
    };

    int Locate(int p) const;
    void Compact();
    int GridCell(const Vec2& p) const;

    std::vector<Vec2> m_pts;
    std::vector<Tri> m_tris;
    int m_alive = 0;
    int m_dead = 0;
    int m_last = 0;
    int m_stamp = 0;
    int m_turn = 0;  // turn of every triangle: +1 or -1
    // A coarse grid over the first triangle's box: a recent triangle per cell, where
    // the walk to a new point starts.
    std::vector<int> m_grid;
    int m_gridSide = 1;
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_cell = 1.0;
    // Scratch of one insertion.
    std::vector<int> m_cavity;
    std::vector<int> m_stack;
    std::vector<std::pair<int, int>> m_startAt;
    std::vector<std::pair<int, int>> m_endAt;
};

}  // namespace ombrel
