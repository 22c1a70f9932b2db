/*
 * Small one-bit images, drawn from rows of text, go through the tracer, and its flat point list is
 * split back into polylines whose text form can be compared exactly. Centerline and outline runs
 * are checked on separate shapes, with the length limit, the tolerance, the failure codes and
 * cancelling covered on the way. The last test crops a generated A0 scan and compares its outlines
 * with potrace's rings and with a plain count of black pixels. In each test the image object is
 * declared before the tracer that uses its handle, so it is destroyed after it.
 */
#include "cad/kernel/image/raster_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/image_testing.h"

namespace {

using cad::image::testing::Quad;

// A one-bit image from rows of text, first stored row first: '#' black, '.' white.
HBITMAP FromStoredRows(CQoDIB& dib, const std::vector<std::string>& rows) {
    // The width comes from rows[0], so there must be at least one row and no row may be longer
    // than the first. Only '#' cells are written; the rest rely on the new image being white. The
    // handle returned still belongs to dib.
    int h = static_cast<int>(rows.size());
    dib.CreateNewDIB(1, static_cast<int>(rows[0].size()), h, 0);
    for (int r = 0; r < h; ++r)
        for (std::size_t x = 0; x < rows[r].size(); ++x)
            if (rows[r][x] == '#') dib.SetPixel1(static_cast<int>(x), r, 0);
    return dib.GetBitmapHandle();
}

using Polylines = std::vector<std::vector<POINT>>;
// Undoes the packing of the output: a point whose x has bit 31 set opens a new polyline. The first
// point must carry the mark, because out.back() has nothing to refer to before that. For example x
// = 0x80000005 starts a polyline at x = 5.
Polylines Split(const std::vector<POINT>& points) {
    Polylines out;
    for (POINT p : points) {
        if (static_cast<std::uint32_t>(p.x) & 0x80000000u) {
            out.emplace_back();
            p.x = static_cast<LONG>(static_cast<std::uint32_t>(p.x) & 0x7FFFFFFFu);
        }
        out.back().push_back(p);
    }
    return out;
}
// Gives one string per polyline, such as "(5,2)(24,2)", so that a failed comparison prints the
// whole path and polylines can be sorted.
std::string Text(const std::vector<POINT>& poly) {
    std::string s;
    for (POINT p : poly) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// Pixels 5 to 24 of row 2 are black, so the two ends are (5,2) and (24,2). The return value counts
// points, not polylines, hence 2 for one line.
TEST(CQoRasVec, AHorizontalLineIsOneCenterline) {
    std::vector<std::string> rows(5, std::string(30, '.'));
    for (int x = 5; x < 25; ++x) rows[2][x] = '#';
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, rows));
    EXPECT_EQ(tracer.MakePolyPoints(0x20), 2);
    Polylines lines = Split(tracer.rGetPolyPoints());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Text(lines[0]), "(5,2)(24,2)");
    // The line is 19 long, below the limit of 50, so it is dropped and the points of the previous
    // run are gone too. This run also keeps the bits, which the next one needs.
    tracer.SetMinPolyLength(50);
    EXPECT_EQ(tracer.MakePolyPoints(0x20), 0);
    EXPECT_TRUE(tracer.rGetPolyPoints().empty());
    // Without 0x20 the traced pixels are erased.
    tracer.SetMinPolyLength(1);
    EXPECT_EQ(tracer.MakePolyPoints(0), 2);
    EXPECT_EQ(tracer.MakePolyPoints(0), 0);
}

// The arms cover 1 to 9 in both directions and cross at (5,5), so each of the four routes is four
// steps long and straight.
TEST(CQoRasVec, APlusSignHasOneNodeAndFourRoutes) {
    std::vector<std::string> rows(11, std::string(11, '.'));
    for (int i = 1; i < 10; ++i) rows[5][i] = rows[i][5] = '#';
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, rows));
    tracer.MakePolyPoints(0);
    Polylines lines = Split(tracer.rGetPolyPoints());
    ASSERT_EQ(lines.size(), 4u);
    // Every route runs from the centre (5, 5) to an arm's end.
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(Text(l));
    // Sorting the texts keeps the test independent of the order in which the routes are traced.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"(5,5)(1,5)", "(5,5)(5,1)", "(5,5)(5,9)", "(5,5)(9,5)"}));
}

// A lone pixel gives no polyline and counts as 0, while a tracer without a bitmap answers -1 in
// both modes. An 8-bit image is refused with -2 whether or not a copy is asked for, and a later
// Attach of a valid image still succeeds.
TEST(CQoRasVec, SinglePixelsAndMissingBitmaps) {
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, {".....", "..#..", "....."}));
    EXPECT_EQ(tracer.MakePolyPoints(0), 0);
    CQoRasVec empty;
    EXPECT_EQ(empty.MakePolyPoints(1), -1);
    EXPECT_EQ(empty.MakePolyPoints(0), -1);
    CQoDIB grey;
    grey.CreateNewDIB(8, 4, 4, 0);
    EXPECT_EQ(empty.Attach(grey.GetBitmapHandle(), 0), -2);
    EXPECT_EQ(empty.Attach(grey.GetBitmapHandle(), 1), -2);
    EXPECT_EQ(empty.Attach(nullptr, 1), -1);
    ASSERT_EQ(empty.Attach(dib.GetBitmapHandle(), 1), 0);
    EXPECT_NE(empty.GetBitmapHandle(), dib.GetBitmapHandle());  // its own copy
}

TEST(CQoRasVec, OutlineOfASquareOnTheCornerLattice) {
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}));
    EXPECT_GT(tracer.MakePolyPoints(1), 0);
    Polylines lines = Split(tracer.rGetPolyPoints());
    ASSERT_EQ(lines.size(), 1u);
    const auto& l = lines[0];
    EXPECT_EQ(l.front().x, l.back().x);
    EXPECT_EQ(l.front().y, l.back().y);  // closed
    // Four corners plus the first one repeated; points along the straight sides have been
    // simplified away.
    EXPECT_EQ(l.size(), 5u);
    // The starting values lie outside the 7 x 7 image, so the first point replaces them.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (POINT p : l) {
        minX = std::min<int>(minX, p.x), maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y), maxY = std::max<int>(maxY, p.y);
    }
    // The square covers columns 2 to 4 and rows 2 to 4. Lattice x is the column plus one, giving 3
    // to 6, while lattice y has no such shift, giving 2 to 5.
    EXPECT_EQ(minX, 3);  // column 2 + 1
    EXPECT_EQ(maxX, 6);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxY, 5);
}

// The pixel in column 2 of row 0 has lattice corners at x 3 and 4 and y 0 and 1, which are the
// coordinates expected below.
TEST(CQoRasVec, OutlinesTouchingTheFirstStoredRowStayOpen) {
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, {"..#..", ".....", "....."}));
    tracer.MakePolyPoints(1);
    // The side along row 0 is never traced; its bottom meets the sides against their
    // direction, so the three sides stay apart and nothing closes.
    Polylines lines = Split(tracer.rGetPolyPoints());
    std::vector<std::string> texts;
    for (const auto& l : lines) {
        EXPECT_FALSE(l.front().x == l.back().x && l.front().y == l.back().y) << Text(l);
        texts.push_back(Text(l));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"(3,0)(3,1)", "(4,1)(3,1)", "(4,1)(4,0)"}));
}

TEST(CQoRasVec, SimplificationKeepsSharpCornersAndDropsSmallBends) {
    // A long shallow zigzag within the tolerance becomes one segment; a reversal is kept.
    std::vector<std::string> rows(6, std::string(40, '.'));
    // The row changes every five columns: x 2 to 4 lie in row 2, 5 to 9 in row 3, 10 to 14 in row
    // 2 again.
    for (int x = 2; x < 36; ++x) rows[2 + (x / 5) % 2][x] = '#';
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, rows));
    tracer.MakePolyPoints(0x20);
    Polylines lines = Split(tracer.rGetPolyPoints());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2u) << Text(lines[0]);
    // With 0.5 the one-row steps exceed the tolerance and bends must remain. Both runs pass 0x20,
    // so the second traces the same pixels.
    tracer.SetPntTollerance(0.5);
    tracer.MakePolyPoints(0x20);
    EXPECT_GT(Split(tracer.rGetPolyPoints())[0].size(), 2u);
}

int CancelAtOnce(int, long) {
    return 9999;
}

TEST(CQoRasVec, CancelStillReportsTheOutput) {
    CQoDIB dib;
    CQoRasVec tracer(FromStoredRows(dib, {".....", ".###.", "....."}));
    // The callback is shared by the whole process, so it is reset at the end of the test to keep
    // it from cancelling later ones.
    CQoRasVec::SetProgressFunc(CancelAtOnce, 0);
    EXPECT_EQ(tracer.MakePolyPoints(1), 0);
    CQoRasVec::SetProgressFunc(nullptr, 0);
}

// The A0 scan: thinning and centerlines find the grid's lines; the outlines agree with
// potrace's in count and area.
TEST(CQoRasVec, ScanOfAnA0SheetAgainstPotrace) {
    using namespace cad::image::testing;
    platform::files::TestFolder folder("rasvec");
    std::string tif = folder.path() + "/a0.tif";
    ASSERT_TRUE(MakeA0Scan(folder.path(), tif));
    HBITMAP scan = qoImageLoad(tif.c_str(), nullptr);
    ASSERT_NE(scan, nullptr);
    // A part of the sheet, as picture snapping takes it: 1200 x 1000 pixels.
    CQoDIB part;
    ASSERT_EQ(part.CreateFromBitmap(scan, 300, 9000, 1200, 1000), 0);
    DeleteObject(scan);
    // A white margin, so that no shape touches the first stored row.
    ASSERT_EQ(part.ChangeCanpusSize(2, 2, 2, 2), 0);
    std::string bmp = folder.path() + "/part.bmp";
    ASSERT_EQ(part.SaveToFile("bmp", bmp.c_str(), nullptr), 0);

    CQoRasVec outline(part.GetBitmapHandle());
    // No length limit, so that even the ring of a single pixel enters the count and the area.
    outline.SetMinPolyLength(0);
    ASSERT_GT(outline.MakePolyPoints(1), 0);
    int rings = 0;
    double signedArea = 0;
    for (const auto& s : Split(outline.rGetPolyPoints())) {
        ASSERT_TRUE(s.front().x == s.back().x && s.front().y == s.back().y) << "open outline";
        ++rings;
        // The shoelace sum has no closing term, so it needs the last point to repeat the first, as
        // asserted above. The unit square (0,0)(1,0)(1,1)(0,1)(0,0) gives 1. Rings of holes run
        // the other way and subtract themselves.
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            signedArea += (double(s[i].x) * s[i + 1].y - double(s[i + 1].x) * s[i].y) / 2;
    }
    // potrace without smoothing or speckle removal: outer rings and their holes, in pixels.
    std::string json = Output("potrace -b geojson -a 0 -t 0 -O 0 -u 1 -o - " + bmp);
    int potraceRings = 0;
    double potraceArea = 0;
    for (std::size_t polygon = json.find("\"coordinates\""); polygon != std::string::npos;
         polygon = json.find("\"coordinates\"", polygon + 1)) {
        std::size_t end = json.find("}", polygon);
        // The first ring of a polygon is its outer boundary and the following ones are holes, so
        // their areas are subtracted whatever direction they run in.
        bool outer = true;
        for (std::size_t ring = json.find("[[", polygon); ring < end; ring = json.find("[[", ring + 2)) {
            std::size_t close = json.find("] ]", ring);
            // A ring ends at whichever of the two closing patterns comes first.
            if (std::size_t next = json.find("],\n", ring); next < close) close = next;
            std::vector<std::pair<double, double>> pts;
            for (std::size_t at = ring + 1; at < close; at = json.find("[", at + 1)) {
                double x = 0, y = 0;
                if (std::sscanf(json.c_str() + at, "[%lf, %lf]", &x, &y) == 2) pts.emplace_back(x, y);
            }
            double a = 0;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                a += (pts[i].first * pts[i + 1].second - pts[i + 1].first * pts[i].second) / 2;
            potraceArea += outer ? std::fabs(a) : -std::fabs(a);
            outer = false;
            ++potraceRings;
        }
    }
    ASSERT_GT(potraceRings, 0);
    EXPECT_NEAR(rings, potraceRings, potraceRings * 0.03 + 1);
    EXPECT_NEAR(std::fabs(signedArea), potraceArea, potraceArea * 0.03);
    // And both agree with the black pixels counted.
    int black = 0;
    // The height is made positive for the loop, and rgbReserved is compared with 0, the index of
    // black.
    for (int y = 0; y < std::abs(part.GetHeight()); ++y)
        for (int x = 0; x < part.GetWidth(); ++x) black += part.GetPixel(x, y).rgbReserved == 0;
    // A pixel is one unit square of the lattice, so the area is the pixel count. The sums are
    // whole or half numbers, which doubles hold exactly.
    EXPECT_DOUBLE_EQ(std::fabs(signedArea), black);

    // Thinning then centerlines: every grid line of the part becomes one-pixel lines.
    CQoDIB thin;
    thin.AttachBitmap(part.GetBitmapHandle(), 1);
    CQoRasVec centre(thin.GetBitmapHandle());
    centre.SetMinPolyLength(20);
    ASSERT_GT(centre.MakePolyPoints(0x10 | 0x20), 0);
    Polylines lines = Split(centre.rGetPolyPoints());
    int vertical = 0, horizontal = 0;
    for (const auto& l : lines) {
        // Only two-point polylines are plain straight segments; those with bends are left out of
        // both counts.
        if (l.size() != 2) continue;
        if (l[0].x == l[1].x) ++vertical;
        if (l[0].y == l[1].y) ++horizontal;
    }
    EXPECT_GT(vertical, 0);
    EXPECT_GT(horizontal, 0);
}

}  // namespace
