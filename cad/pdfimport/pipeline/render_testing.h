// For tests: where pdftoppm draws a page, as the bounds of the pixels of each pure
// colour, to compare with the bounds of the shapes a conversion made.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/pdfimport/common/file_testing.h"

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool Empty() const { return x1 < x0; }
    void Add(double a0, double b0, double a1, double b1) {
        x0 = std::fmin(x0, a0), y0 = std::fmin(y0, b0), x1 = std::fmax(x1, a1), y1 = std::fmax(y1, b1);
    }
};

using Rgb = std::vector<int>;

// The bounds of the pixels of each colour that pdftoppm draws at 72 dpi (one pixel a point).
inline std::map<Rgb, Box> RenderedBounds(const std::string& pdf) {
    std::map<Rgb, Box> out;
    const std::string prefix = pdf + ".render";
    if (std::system(("pdftoppm -r 72 -singlefile '" + pdf + "' '" + prefix + "' 2>/dev/null").c_str()) != 0)
        return out;
    const std::string ppm = ReadFileBytes(prefix + ".ppm");
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3) return out;
    const unsigned char* px = reinterpret_cast<const unsigned char*>(ppm.data()) + used + 1;
    if (ppm.size() < static_cast<std::size_t>(used + 1 + 3 * w * h)) return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + 3 * (y * w + x);
            if ((p[0] != 0 && p[0] != 255) || (p[1] != 0 && p[1] != 255) || (p[2] != 0 && p[2] != 255)) continue;
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            out[{p[0], p[1], p[2]}].Add(x, y, x + 1, y + 1);
        }
    return out;
}


// The four sides of two boxes within the tolerance.
inline void ExpectBoxNear(const Box& got, const Box& want, double tolerance) {
    EXPECT_NEAR(got.x0, want.x0, tolerance);
    EXPECT_NEAR(got.y0, want.y0, tolerance);
    EXPECT_NEAR(got.x1, want.x1, tolerance);
    EXPECT_NEAR(got.y1, want.y1, tolerance);
}
