// The real shapes of geom/testdata/arc_line_shapes.txt for the tests: bulge polylines of
// the librecad-data part library and of DXF files written by ezdxf, with ezdxf's arcs,
// lengths, boxes, signed areas and points on the shapes.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/kernel/calc/records.h"

namespace cad::geom::testing {

// Reads a text file line by line into plain shape values, the first word of each line choosing
// which part of the one shape being built the rest fills, until an end line copies that shape into
// the result.
struct ShapeSegment {
    bool arc = false;
    DPoint centre{};
    double r = 0.0;
    double a0 = 0.0;  // counter-clockwise from a0 to a1, degrees
    double a1 = 0.0;
    double bulge = 0.0;
};

struct Shape {
    std::string name;
    bool closed = false;
    std::vector<DPoint> vertices;
    std::vector<ShapeSegment> segments;
    double length = 0.0;
    DRect box{};
    double area = 0.0;
    std::vector<DPoint> samples;
};

inline std::vector<Shape> LoadArcLineShapes(const std::string& path) {
    std::ifstream in(path);
    // Without this test a file that cannot be opened would read as no lines and be reported below
    // as short.
    if (!in) throw std::runtime_error("arc_line_shapes.txt missing");
    std::vector<Shape> shapes;
    Shape cur;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        // Fresh for each line, so a blank line leaves it empty and, like an unknown word, matches
        // no branch and is skipped.
        std::string key;
        s >> key;
        if (key == "shape") {
            int closed = 0;
            int n = 0;
            // Empties the lists too; the end line leaves them filled, and the next shape would
            // otherwise inherit these points and segments.
            cur = Shape{};
            // The name stops at the first white space, so it must be a single word for the two
            // numbers to follow.
            s >> cur.name >> closed >> n;
            cur.closed = closed != 0;
        } else if (key == "v") {
            DPoint p;
            double bulge;
            s >> p.x >> p.y >> bulge;
            cur.vertices.push_back(p);
        } else if (key == "line") {
            // A straight segment carries no numbers: arc stays false and the rest zero, and it
            // keeps its place among the arcs.
            cur.segments.push_back(ShapeSegment{});
        } else if (key == "arc") {
            ShapeSegment g;
            g.arc = true;
            s >> g.centre.x >> g.centre.y >> g.r >> g.a0 >> g.a1 >> g.bulge;
            cur.segments.push_back(g);
        } else if (key == "length") {
            s >> cur.length;
        } else if (key == "bbox") {
            s >> cur.box.Min.x >> cur.box.Min.y >> cur.box.Max.x >> cur.box.Max.y;
        } else if (key == "area") {
            s >> cur.area;
        } else if (key == "sample") {
            DPoint p;
            s >> p.x >> p.y;
            cur.samples.push_back(p);
        } else if (key == "end") {
            // Only here does a shape reach the result, so one cut off before its end line is
            // dropped.
            shapes.push_back(cur);
        }
    }
    // Seven complete shapes throw, eight pass.
    if (shapes.size() < 8) throw std::runtime_error("arc_line_shapes.txt is short");
    return shapes;
}

}  // namespace cad::geom::testing
