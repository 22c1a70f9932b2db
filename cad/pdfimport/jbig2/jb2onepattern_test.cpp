// One pattern at every cell of a turned grid: each way of drawing, in bands of a few rows
// and in one band, against combining the cells one by one in the grid's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cad/pdfimport/jbig2/jb2encoder_testing.h"
#include "cad/pdfimport/jbig2/jb2onepattern.h"

namespace {

// The reference drawing. The shift by 8 rounds down, also below zero: in "partly outside" cell (0,
// 1) has x = (-768 + 300) >> 8 = -468 >> 8 = -2.
std::unique_ptr<Cwjb2bmp> CellByCell(int w, int h, int fill, const Cwjb2bmp& pattern, const Jb2Grid& g, int op) {
    std::unique_ptr<Cwjb2bmp> region(Cwjb2bmp::Make(w, h, nullptr, nullptr, nullptr));
    region->Fill(fill);
    // Grid rows go outermost because under REPLACE the later of two overlapping cells must win;
    // the sums stay 64-bit until shifted.
    for (std::int64_t mg = 0; mg < g.gh; ++mg)
        for (std::int64_t ng = 0; ng < g.gw; ++ng)
            region->Combine(&pattern, static_cast<int>((g.gx + mg * g.sy + ng * g.sx) >> 8),
                            static_cast<int>((g.gy + mg * g.sx - ng * g.sy) >> 8), op);
    return region;
}

TEST(Jb2OnePattern, EveryWayGivesTheCellsOwnDrawing) {
    std::unique_ptr<Cwjb2bmp> small(Cwjb2bmp::Make(3, 3, nullptr, nullptr, nullptr));
    // One pixel in each row and column, placed so that a pattern mirrored left to right would
    // show.
    small->SetPixel(0, 0, 1), small->SetPixel(2, 1, 1), small->SetPixel(1, 2, 1);
    // Wider than a 56-pixel piece and than a word.
    std::unique_ptr<Cwjb2bmp> wide(Cwjb2bmp::Make(70, 5, nullptr, nullptr, nullptr));
    Jb2TestPicture(wide.get(), 7u);
    // On the 61-pixel-wide regions a 200-bit band is about 3 rows, so this pattern reaches across
    // several bands.
    std::unique_ptr<Cwjb2bmp> tall(Cwjb2bmp::Make(2, 12, nullptr, nullptr, nullptr));
    Jb2TestPicture(tall.get(), 5u);
    std::unique_ptr<Cwjb2bmp> dot(Cwjb2bmp::Make(1, 1, nullptr, nullptr, nullptr));
    dot->Fill(1);
    const Cwjb2bmp* patterns[] = {small.get(), wide.get(), tall.get(), dot.get()};
    // In "cells on one origin", cells 1 and 2 of row 0 both fall at (2, -3), so under XOR they
    // cancel. In "far origin, largest steps" ng * sx passes 32 bits, and one cell alone can touch
    // the region: mg 0, ng 65536, at (-1, 20).
    struct Case {
        const char* name;
        int w, h;
        Jb2Grid grid;
    } cases[] = {
        {"partly outside", 61, 37, {-3 << 8, 5 << 8, 300, 170, 30, 30}},
        {"cells on one origin", 61, 37, {2 << 8, -2 << 8, 100, 60, 90, 60}},
        {"negative step x", 61, 37, {60 << 8, 10 << 8, -200, 333, 25, 25}},
        {"negative step y", 61, 37, {0, 40 << 8, 384, -128, 30, 30}},
        {"whole pixels", 61, 37, {30 << 8, 30 << 8, -256, 256, 20, 20}},
        {"whole pixels at the top and left edges", 61, 37, {-2 << 8, 0, 256, 512, 40, 40}},
        {"a 255/256 fraction at the bottom and right edges", 61, 37, {(5 << 8) + 255, (3 << 8) + 255, 256, 256, 70, 70}},
        {"narrow region", 5, 90, {-100 << 8, 0, 700, 20, 12, 40}},
        {"tiny steps", 61, 37, {10 << 8, 10 << 8, 1, 1, 300, 300}},
        {"grid far outside", 61, 37, {-1000 << 8, -1000 << 8, 256, 1, 10, 10}},
        {"far origin, largest steps", 61, 37, {2147483647, -60416, -32768, -1, 70000, 2}},
    };
    // Both fills are needed: OR cannot change a region of 1s, nor AND a region of 0s.
    for (const Case& c : cases)
        for (const Cwjb2bmp* pattern : patterns)
            for (int op = 0; op <= 4; ++op)
                for (int fill = 0; fill <= 1; ++fill) {
                    // Drawn once per operator and fill, since neither the way nor the band size
                    // may change the pixels.
                    const auto expected = Jb2TestRows(*CellByCell(c.w, c.h, fill, *pattern, c.grid, op));
                    // Every way can be paired with every operator, as one that does not serve the
                    // operator draws the cells.
                    for (Jb2OnePatternWay way : {Jb2OnePatternWay::kCheaper, Jb2OnePatternWay::kCells, Jb2OnePatternWay::kMask,
                                                  Jb2OnePatternWay::kLastCell})
                        for (std::int64_t bandBits : {std::int64_t{200}, std::int64_t{1} << 20}) {
                            // Drawing changes the region in place, so each run starts from a new
                            // one.
                            std::unique_ptr<Cwjb2bmp> region(Cwjb2bmp::Make(c.w, c.h, nullptr, nullptr, nullptr));
                            region->Fill(fill);
                            ASSERT_EQ(Jb2DrawOnePattern(region.get(), *pattern, c.grid, op, way, bandBits), 0);
                            EXPECT_EQ(Jb2TestRows(*region), expected)
                                << c.name << ", pattern " << pattern->GetWidth() << "x" << pattern->GetHeight() << ", op "
                                << op << ", fill " << fill << ", way " << static_cast<int>(way) << ", band " << bandBits;
                        }
                }
}

}  // namespace
