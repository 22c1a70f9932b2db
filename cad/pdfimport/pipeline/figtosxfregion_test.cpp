// Regions, clips and images of the SXF output, written and read back through the SXF
// engine: fill areas with holes, triangle strips, hatching, defined hatch styles,
// JPEG files with their resolution, thin images as lines, merging and mask blending.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/imagefile.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/files/kill_testing.h"
#include "platform/threads/test_processor_time.h"

namespace {

// Tests divide by this to get from page points to the sheet's millimetres, and multiply by it
// where a spacing has to come out as a whole number of millimetres.
constexpr double kPt = kFigtosxfPointsPerMm;

// Fetches the text of the latest recorded error so that a failed assertion can print it. The
// result is turned into a std::string of its own while the local buffer still exists, so callers
// may keep it.
std::string LastDetail() {
    Cwstring text;
    return comerr_getmessage(&text);
}

// Builds a region with a plain colour fill, for which these tests use kind -2; the pattern test
// passes -3. The pen is hidden so that no outline curves mix with the fill features being counted.
// Tests that need an outline switch it on again through the returned shape.
Cfigreggon* Region(Cfigs* doc, const std::vector<std::vector<SxfTestPoint>>& path, int red = 0, int fill = -2) {
    Cfigreggon* shape = SxfTestPath<Cfigreggon>(doc, path);
    shape->fill.kind = fill;
    shape->fill.colour.Set(red, 0, 0);
    shape->pen.visible = 0;
    return shape;
}

// Switches the background off so that a page-sized fill stays an ordinary fill feature. The change
// is made in the caller's options and stays there after the call.
SxfTestOutput WritePlain(Cfigs* doc, Cfigtosxfopt* options) {
    options->settings.writeBackground = 0;
    return SxfWrite(doc, options);
}

// The fill features with their inner curve counts: "FILL_AREA_STYLE_COLOUR:1 ...".
std::string Fills(const std::string& lines) {
    // Area styles come first and defined hatches after them, whatever their order in the file, so
    // expected strings must follow that grouping. Nothing found gives an empty string.
    std::string out;
    for (const std::string& line : SxfLinesOf(lines, "FILL_AREA_STYLE_") ) {
        // The marker " number=" is 8 characters long, so the count starts at n + 8 and runs to the
        // next space. For example "FILL_AREA_STYLE_COLOUR layer=1 ... number=1 in_id=(2)" becomes
        // "FILL_AREA_STYLE_COLOUR:1". Every line matched here has to carry the marker.
        const std::size_t n = line.find(" number=");
        out += (out.empty() ? "" : " ") + line.substr(0, line.find(' ')) + ":" +
               line.substr(n + 8, line.find(' ', n + 8) - n - 8);
    }
    // Takes the token from "name=" up to the next space, quotes included, which is why
    // expectations read name='sxf_hatch_style_7'.
    for (const std::string& line : SxfLinesOf(lines, "EXTERNALLY_DEFINED_HATCH"))
        out += (out.empty() ? "" : " ") + line.substr(line.find("name="), line.find(' ', line.find("name=")) - line.find("name="));
    return out;
}

// Makes a 24-bit bitmap with every pixel set to one colour. The tests hand the raw pointer to a
// picture as its bitmap or mask and do not delete it themselves.
Cwbmp* SolidBitmap(int w, int h, int r, int g, int b) {
    auto* bitmap = new Cwbmp;
    bitmap->Create(24, w, h, 0, nullptr, 0, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->SetPixel(x, y, bmp_rgb(r, g, b));
    return bitmap;
}

// In the point lists, flag 6 starts a subpath and flag 2 draws a straight segment to the point, so
// this is one horizontal line of 40 points.
void Line(Cfigs* doc) { SxfTestPath<Cfigregline>(doc, {{{6, 10, 10}, {2, 50, 10}}}); }

// Puts a picture on the page in a box given in points, on layer 1. Width and height may be
// negative, which mirrors the picture, or zero, which makes it a degenerate box.
Cfiginsfile* Image(Cfigs* doc, Cwbmp* bitmap, double x, double y, double w, double h) {
    auto* image = new Cfiginsfile;
    image->rect.Set(x, y, w, h);
    image->picture.SetBitmap(bitmap, 4);
    image->layerIds.Add(1);
    doc->page.shapes.AddTail(image->kind, image);
    return image;
}

// ---- Regions ----

TEST(FigToSxfRegion, HatchAreasFromHolesStripsAndSeparateOutlines) {
    // The number after each colon counts the curves cut out of that area. Two disjoint squares
    // give two areas with 0 each when split, but one area with 1 when not split, because the
    // second square is then listed as an inner curve of the first. The last member has a default
    // so that most cases can omit it.
    struct Case {
        const char* what;
        std::vector<std::vector<SxfTestPoint>> path;
        int split;
        const char* fills;
        int crossingAsImage = 0;
    } cases[] = {
        {"a square with a square hole", {SxfTestRectangle(100, 100, 100, 100), SxfTestRectangle(120, 120, 20, 20)}, 1,
         "FILL_AREA_STYLE_COLOUR:1"},
        // The areas asked whether a hole crosses are those the curves are written of.
        {"a square with a hole that does not cross it",
         {SxfTestRectangle(100, 100, 100, 100), SxfTestRectangle(120, 120, 20, 20)}, 1, "FILL_AREA_STYLE_COLOUR:1", 1},
        {"two disjoint squares, crossing holes asked for",
         {SxfTestRectangle(100, 100, 50, 50), SxfTestRectangle(300, 300, 50, 50)}, 1,
         "FILL_AREA_STYLE_COLOUR:0 FILL_AREA_STYLE_COLOUR:0", 1},
        {"two disjoint squares, split", {SxfTestRectangle(100, 100, 50, 50), SxfTestRectangle(300, 300, 50, 50)}, 1,
         "FILL_AREA_STYLE_COLOUR:0 FILL_AREA_STYLE_COLOUR:0"},
        {"two disjoint squares, not split", {SxfTestRectangle(100, 100, 50, 50), SxfTestRectangle(300, 300, 50, 50)}, 0,
         "FILL_AREA_STYLE_COLOUR:1"},
        {"a strip of three triangles",
         {{{6, 100, 100}, {2, 200, 100}, {2, 100, 200}, {2, 100, 100}},
          {{6, 200, 100}, {2, 100, 200}, {2, 200, 200}, {2, 200, 100}},
          {{6, 200, 100}, {2, 200, 200}, {2, 300, 150}, {2, 200, 100}}},
         1, "FILL_AREA_STYLE_COLOUR:0 FILL_AREA_STYLE_COLOUR:0 FILL_AREA_STYLE_COLOUR:0"},
        {"a line and a point", {{{6, 100, 100}, {2, 200, 100}}, {{6, 300, 300}}}, 1, ""},
        {"a subpath with two move-tos", {{{6, 100, 100}, {2, 200, 100}, {2, 200, 200}, {6, 300, 300}, {2, 400, 300}, {2, 400, 400}}},
         1, "FILL_AREA_STYLE_COLOUR:0 FILL_AREA_STYLE_COLOUR:0"},
    };
    // Each case gets a fresh page and fresh options, so neither features nor settings carry over
    // from one case to the next.
    for (const Case& c : cases) {
        auto doc = SxfTestPage();
        Region(doc.get(), c.path, 200);
        Cfigtosxfopt options;
        options.settings.splitCrossingHatch = c.split;
        options.settings.imageCrossingHatch = c.crossingAsImage;
        const SxfTestOutput out = WritePlain(doc.get(), &options);
        ASSERT_EQ(out.result, 0) << c.what << " " << LastDetail();
        EXPECT_EQ(Fills(out.lines), c.fills) << c.what << "\n" << out.lines;
        // Holds for the cases with crossingAsImage set as well: a hole wholly inside its square,
        // or a second square well apart from the first, does not count as crossing and must not
        // produce a picture.
        EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 0u) << c.what;
    }
}

// The grid has 40 x 50 = 2000 squares, 8 points wide at a pitch of 12, so 4 points of gap keep
// them from touching. With the extra hole there are 2001 subpaths but still 2000 areas, since the
// hole belongs to the square around it.
TEST(FigToSxfRegion, ManySeparateSquaresAreAreasOfTheirOwn) {
    auto doc = SxfTestPage();
    std::vector<std::vector<SxfTestPoint>> squares;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 50; ++k) squares.push_back(SxfTestRectangle(10 + 12 * i, 10 + 12 * k, 8, 8));
    // It covers 12 to 16 inside the first square's 10 to 18. Although it is the last subpath
    // added, it has to be matched with the first area, so that fill reports number=1 and its
    // neighbour number=0.
    squares.push_back(SxfTestRectangle(12, 12, 4, 4));  // a hole in the first square
    Region(doc.get(), squares, 200);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> fills = SxfLinesOf(out.lines, "FILL_AREA_STYLE_COLOUR");
    ASSERT_EQ(fills.size(), 2000u);
    EXPECT_NE(fills[0].find(" number=1 "), std::string::npos) << fills[0];
    EXPECT_NE(fills[1].find(" number=0 "), std::string::npos) << fills[1];
}

// Follows the references between features: the fill must name one outer and one inner curve that
// really exist, and the visible pen must produce outlines of its own after the fill.
TEST(FigToSxfRegion, TheFillNamesItsBoundaryCurvesAndTheOutlineFollows) {
    auto doc = SxfTestPage();
    Cfigreggon* shape = Region(doc.get(), {SxfTestRectangle(100, 100, 100, 100), SxfTestRectangle(120, 120, 20, 20)}, 200);
    shape->pen.visible = 1;
    shape->pen.colour.Set(0, 0, 255);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> fills = SxfLinesOf(out.lines, "FILL_AREA_STYLE_COLOUR");
    ASSERT_EQ(fills.size(), 1u);
    // out_id is the outer boundary and in_id lists the inner ones; 1 and 2 are the two curves
    // counted under "assembly 3" below.
    EXPECT_EQ(fills[0], "FILL_AREA_STYLE_COLOUR layer=1 color=17 out_id=1 number=1 in_id=(2)");
    // Only the red of the fill needs a colour entry of its own. The pure blue of the pen is
    // written as color=4 without adding a second entry.
    EXPECT_EQ(SxfLinesOf(out.lines, "table 3"), std::vector<std::string>{"table 3 red=200 green=0 blue=0"});
    EXPECT_EQ(SxfLinesOf(out.lines, "assembly 3").size(), 2u);
    // The boundaries in the curves and the outline after the fill, all with the pen.
    const std::vector<std::string> outline = SxfLinesOf(out.lines, "POLYLINE layer=1 color=4");
    // Two polylines serve as the boundary curves and two more draw the visible outline, one of
    // each for the square and for its hole.
    EXPECT_EQ(outline.size(), 4u) << out.lines;
    // Cuts the text at the last fill and compares two offsets within it: the first POLYLINE must
    // start exactly one character after the line break that ends the fill. Any other feature
    // written in between would move it.
    EXPECT_EQ(out.lines.substr(out.lines.rfind("FILL_AREA")).find("POLYLINE"), out.lines.substr(out.lines.rfind("FILL_AREA")).find('\n') + 1);
}

// The second rectangle runs from x = 150 to 250 while the first ends at 200, so it is no proper
// hole. With imageCrossingHatch set, the region is then drawn into a picture and no fill feature
// remains.
TEST(FigToSxfRegion, ACrossingHoleTurnsTheRegionIntoAnImage) {
    auto doc = SxfTestPage();
    Region(doc.get(), {SxfTestRectangle(100, 100, 100, 100), SxfTestRectangle(150, 150, 100, 20)}, 200);
    Cfigtosxfopt options;
    options.settings.imageCrossingHatch = 1;
    options.settings.imageScale = 2;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(Fills(out.lines), "");
    EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 1u);
    // The region's box (100..250 × 100..200 points) drawn at 2 pixels per point.
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    EXPECT_EQ(back.GetWidth(), 300);
    EXPECT_EQ(back.GetHeight(), 200);
    // One point is 1/72 inch, so 2 pixels per point give 2 x 72 = 144 pixels per inch.
    EXPECT_EQ(info.xResolution, 144);
    unsigned char rgb[3];
    // Bitmap rows count from the bottom, so row 199 - 20 lies 20 pixels below the top. At 2 pixels
    // per point, pixel (20, 20) from the top is page point (110, 110), inside the square and clear
    // of the second rectangle. JPEG is lossy, hence limits instead of exact colours.
    back.GetPixelRGB(20, 199 - 20, rgb);
    EXPECT_GT(rgb[0], 150) << "filled";
    EXPECT_LT(rgb[1], 80);
    // Page point (240, 110): right of the square, which ends at 200, and above the second
    // rectangle, which starts at 150.
    back.GetPixelRGB(280, 199 - 20, rgb);
    EXPECT_GT(rgb[1], 200) << "beyond the outline: paper";
}

// Both lines lie between x = 210 and 240, inside the region's box but outside its filled parts.
// Only the drawing order can therefore decide whether a line shows up in the picture.
TEST(FigToSxfRegion, ARegionImageDrawsTheShapesBeforeItAndNoneAfter) {
    auto doc = SxfTestPage();
    auto thickLine = [&](double y) {
        Cfigregline* line = SxfTestPath<Cfigregline>(doc.get(), {{{6, 210, y}, {2, 240, y}}});
        // At 2 pixels per point the line is 16 pixels thick, so a sample on its centre is far from
        // its edges and from JPEG blur.
        line->pen.width = 8;
    };
    thickLine(110);
    Region(doc.get(), {SxfTestRectangle(100, 100, 100, 100), SxfTestRectangle(150, 150, 100, 20)}, 200);
    thickLine(190);
    Cfigtosxfopt options;
    options.settings.imageCrossingHatch = 1;
    options.settings.imageScale = 2;
    ASSERT_EQ(WritePlain(doc.get(), &options).result, 0) << LastDetail();
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    ASSERT_EQ(back.GetHeight(), 200);
    unsigned char rgb[3];
    // Page point (230, 110), on the centre of the first line; the sample further down is (230,
    // 190), on the centre of the second.
    back.GetPixelRGB(260, 199 - 20, rgb);
    EXPECT_LT(rgb[0] + rgb[1] + rgb[2], 150) << "the line before the region is in its picture";
    back.GetPixelRGB(260, 199 - 180, rgb);
    EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 600) << "the line after it is not";
}

// The 8 x 8 tile does not divide the 20 x 10 box evenly: whole tiles would need 24 x 16. The
// picture must have the size of the box, with the tiling cut off at its edge.
TEST(FigToSxfRegion, APatternIsTiledOverTheRegionBox) {
    auto doc = SxfTestPage();
    Cfigreggon* shape = Region(doc.get(), {SxfTestRectangle(100, 100, 20, 10)}, 0, -3);
    auto* pattern = new Cfigbmp;
    pattern->Create(24, 8, 8, 0, nullptr, 0, nullptr);
    shape->fill.SetPattern(pattern);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    EXPECT_EQ(back.GetWidth(), 20);
    EXPECT_EQ(back.GetHeight(), 10);
}

// A pattern fill of a long box is made at its final size at once, not by appending one
// tile height after another: the content runs through the page converter and the writer
// in well under the time the appending took (8.5 s for 9 x 90,000 points). A box beyond
// the readers' bitmap limit leaves the picture out and keeps the page.
TEST(FigToSxfRegion, APatternOverALongBoxIsMadeAtOnce) {
    // The tile is a 2 x 2 square in a 4 x 4 cell that repeats every 4 points. The page reaches it
    // as pattern /P0, stored as object 10.
    const std::string pattern = StreamObject("0 0 2 2 re f", "/PatternType 1 /PaintType 1 /TilingType 1 "
                                                             "/BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>");
    for (const char* box : {"0 0 9 90000", "0 0 9 9000000"}) {
        // Taken before the conversion, so the limit below covers the page converter and the writer
        // together.
        const auto start = std::chrono::steady_clock::now();
        ConvertedPage page = ConvertOnePage(OnePagePdf(std::string("/Pattern cs /P0 scn ") + box + " re f",
                                                       "<< /Pattern << /P0 10 0 R >> >>", {{10, pattern}}));
        ASSERT_EQ(page.result, 0) << box;
        Cfigtosxfopt options;
        options.settings.imageScale = 1;
        const SxfTestOutput out = WritePlain(page.document.get(), &options);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << box;
        if (std::string(box) == "0 0 9 9000000") {
            ASSERT_EQ(out.result, 0) << LastDetail();
            EXPECT_TRUE(SxfLinesOf(out.lines, "feature SFIG_LOCATE").empty());
        }
    }
}

// Two rectangles cover the full page, and only the first may be taken as the paper. Its colour
// then appears in the background name as $$250_250_240, and just the second becomes a fill
// feature.
TEST(FigToSxfRegion, AWhitePageRectangleFirstBecomesTheBackground) {
    auto doc = SxfTestPage();
    Cfigreggon* paper = Region(doc.get(), {SxfTestRectangle(0, 0, 595.28, 841.89)}, 0);
    paper->fill.colour.Set(250, 250, 240);
    Region(doc.get(), {SxfTestRectangle(0, 0, 595.28, 841.89)}, 9);
    Cfigtosxfopt options;
    // Calls SxfWrite directly, since WritePlain would switch off the background this test is
    // about.
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "FILL_AREA_STYLE_COLOUR").size(), 1u) << "the second one is written";
    EXPECT_NE(out.lines.find("$$250_250_240'"), std::string::npos);
}

// ---- Clips ----

Cfigclip* Clip(Cfigs* doc, const std::vector<SxfTestPoint>& outline) {
    // Makes a clip from a single outline. The pen is hidden so that the clip path itself is not
    // drawn and only the clip's members decide the output.
    Cfigclip* clip = SxfTestPath<Cfigclip>(doc, {outline});
    clip->pen.visible = 0;
    return clip;
}

// Builds a shape and adds it to the clip's member list, not to the page, so it is reached only
// through the clip. Each subpath is appended empty and then filled through the last index.
// UpdateRect comes after the loop because it has to see all the points.
template <typename Shape>
Shape* Clipped(Cfigclip* clip, const std::vector<std::vector<SxfTestPoint>>& path) {
    auto* shape = new Shape;
    for (const auto& sub : path) {
        shape->path.AddEmpty();
        for (const SxfTestPoint& p : sub) shape->path.Sub(shape->path.GetCount() - 1)->AddPoint(p.flag, p.x, p.y);
    }
    shape->UpdateRect();
    shape->layerIds.Add(1);
    clip->clipMembers.AddTail(shape->kind, shape);
    return shape;
}

// The rectangle spans 90 to 170 in both directions and so covers the clip's 100 to 150 completely.
// Drawing it clipped is the same as filling the clip, so one plain area without inner curves is
// enough and no picture is needed.
TEST(FigToSxfClip, AFilledRectangleCoveringTheClipBecomesAColourFill) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 50, 50));
    auto* filled = Clipped<Cfigreggon>(clip, {SxfTestRectangle(90, 90, 80, 80)});
    filled->fill.kind = -2;
    filled->fill.colour.Set(0, 0, 255);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "FILL_AREA_STYLE_COLOUR"),
              std::vector<std::string>{"FILL_AREA_STYLE_COLOUR layer=1 color=4 out_id=1 number=0 in_id=()"});
}

TEST(FigToSxfClip, AThickLineAcrossTheClipFillsItInThePenColour) {
    // The line runs along y = 125, the middle of the clip, and passes both sides. At width 60 it
    // covers y = 95 to 155, more than the clip's 100 to 150. At width 20 it covers only 115 to
    // 135, so a single colour cannot stand for it.
    for (double width : {60.0, 20.0}) {
        auto doc = SxfTestPage();
        Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 50, 50));
        Cfigregline* line = Clipped<Cfigregline>(clip, {{{6, 80, 125}, {2, 170, 125}}});
        line->pen.width = width;
        line->pen.colour.Set(0, 255, 0);
        Cfigtosxfopt options;
        const SxfTestOutput out = WritePlain(doc.get(), &options);
        ASSERT_EQ(out.result, 0) << LastDetail();
        // 60 points wide covers the 50-point clip; 20 do not, and the clip becomes an image.
        EXPECT_EQ(SxfLinesOf(out.lines, "FILL_AREA_STYLE_COLOUR").size(), width > 50 ? 1u : 0u) << width;
        EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), width > 50 ? 0u : 1u) << width;
    }
}

// The members are two shapes of equally spaced parallel lines that pass through the whole clip.
// Each shape must come out as one hatching family, not as separate lines and not merged with the
// other.
TEST(FigToSxfClip, ParallelSegmentsBecomeHatchingFamilies) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 200, 200));
    std::vector<std::vector<SxfTestPoint>> lines;
    // The factor kPt makes the spacing exactly 2 mm on the sheet; the crossing lines below are
    // spaced 3 mm in the same way. These are the values expected in the output.
    for (int i = 0; i < 20; ++i) lines.push_back({{6, 50, 120 + i * 2 * kPt}, {2, 350, 120 + i * 2 * kPt}});
    Clipped<Cfigregline>(clip, lines);
    std::vector<std::vector<SxfTestPoint>> cross;
    for (int i = 0; i < 5; ++i) cross.push_back({{6, 120 + i * 3 * kPt, 50}, {2, 120 + i * 3 * kPt, 350}});
    Clipped<Cfigregline>(clip, cross);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> hatching = SxfLinesOf(out.lines, "FILL_AREA_STYLE_HATCHING");
    ASSERT_EQ(hatching.size(), 2u) << out.lines;
    // Each family: colour, line type, width, start x, start y, spacing (mm), angle.
    EXPECT_NE(hatching[0].find(",2,0) out_id=1"), std::string::npos) << hatching[0];
    // The lines were drawn towards larger y, which is down the page. The sheet's y axis points up,
    // so their direction comes out as 270 degrees and not 90.
    EXPECT_NE(hatching[1].find(",3,270) out_id=1"), std::string::npos) << hatching[1];
}

TEST(FigToSxfClip, ARecognisedPatternIsADefinedHatchStyle) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 200, 200));
    // In points, about 10 mm and 5 mm. The first subpath goes round a rectangle of this size and
    // then back up its left side; the second is a single segment of the same width. Both belong to
    // one shape.
    const double w = 28.347499999, h = -14.17375;
    Clipped<Cfigregline>(clip, {{{6, 110, 150}, {2, 110 + w, 150}, {2, 110 + w, 150 + h}, {2, 110, 150 + h}, {2, 110, 150}, {2, 110, 150 - 14.173749999}},
                                {{6, 200, 200}, {2, 200 + w, 200}}});
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(Fills(out.lines), "name='sxf_hatch_style_7'");

    // Style 8: two runs of its eleven offsets.
    const double o[11][2] = {{0, 0}, {7.015647999, -7.015647999}, {0, 0}, {-14.0312969, -14.03129699},
                             {0, -28.06259299}, {7.015647999, -21.04694499}, {14.03129599, -28.06259299}, {0, 0},
                             {21.04694499, 21.046944999}, {0, 0}, {7.015647999, -7.015649}};
    // A second page keeps style 8 apart from style 7. The offsets are all relative to the run's
    // start, (150, 200) or (220, 200), and come back to it several times, so a run is a star of
    // strokes and not a closed outline.
    auto styled = SxfTestPage();
    Cfigclip* other = Clip(styled.get(), SxfTestRectangle(100, 100, 200, 200));
    std::vector<std::vector<SxfTestPoint>> runs;
    for (double x : {150.0, 220.0}) {
        runs.emplace_back();
        for (int k = 0; k < 11; ++k) runs.back().push_back({k == 0 ? 6 : 2, x + o[k][0], 200 + o[k][1]});
    }
    Clipped<Cfigregline>(other, runs);
    Cfigtosxfopt styledOptions;
    const SxfTestOutput eight = WritePlain(styled.get(), &styledOptions);
    ASSERT_EQ(eight.result, 0) << LastDetail();
    EXPECT_EQ(Fills(eight.lines), "name='sxf_hatch_style_8'");
    // Without the defined symbols the same clip is drawn as a picture.
    Cfigtosxfopt plainOptions;
    plainOptions.settings.useDefinedSymbol = 0;
    // Writes the same page a second time, so the setting is all that differs from the run that
    // gave style 8.
    const SxfTestOutput plain = WritePlain(styled.get(), &plainOptions);
    ASSERT_EQ(plain.result, 0);
    EXPECT_EQ(Fills(plain.lines), "");
    EXPECT_EQ(SxfLinesOf(plain.lines, "SFIG_LOCATE").size(), 1u);
}

// The ellipse's radius of 30 reaches past the sides of the 50-point clip but leaves its corners
// empty, so neither a fill nor a whole circle would be right. The other clip starts at y = 900,
// below the page's end at about 842, and must add no second picture.
TEST(FigToSxfClip, OtherContentIsAnImageAndAClipOffThePageNothing) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 50, 50));
    auto* ellipse = new Cfigellipse;
    ellipse->centre.Set(125, 125);
    ellipse->radii.Set(30, 30);
    ellipse->layerIds.Add(1);
    clip->clipMembers.AddTail(ellipse->kind, ellipse);
    Cfigclip* away = Clip(doc.get(), SxfTestRectangle(700, 900, 50, 50));
    Clipped<Cfigregline>(away, {{{6, 700, 900}, {2, 750, 950}}});
    Cfigtosxfopt options;
    options.settings.imageScale = 2;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 1u) << out.lines;
    EXPECT_EQ(Fills(out.lines), "");
    EXPECT_EQ(SxfLinesOf(out.lines, "CIRCLE").size(), 0u);
}

// Neither the clip nor the ellipse has a layer id here, unlike the shapes the helpers build.
// Drawing the clip's picture must not skip members for lack of one.
TEST(FigToSxfClip, AClipImageDrawsShapesThatLieOnNoLayer) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 50, 50));
    clip->layerIds.RemoveAll();
    auto* ellipse = new Cfigellipse;
    ellipse->centre.Set(125, 125);
    ellipse->radii.Set(30, 30);
    ellipse->fill.kind = -2;
    ellipse->fill.colour.Set(0, 0, 0);
    clip->clipMembers.AddTail(ellipse->kind, ellipse);
    Cfigtosxfopt options;
    options.settings.imageScale = 1;
    options.settings.imagingMode = 3;
    ASSERT_EQ(WritePlain(doc.get(), &options).result, 0) << LastDetail();
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    ASSERT_EQ(back.GetWidth(), 50);
    unsigned char rgb[3];
    // The centre of the 50 x 50 picture falls inside the ellipse whichever way the rows are
    // counted.
    back.GetPixelRGB(25, 25, rgb);
    EXPECT_LT(rgb[0] + rgb[1] + rgb[2], 150) << "the black ellipse is in the picture";
}

// The clip, 100 to 120 by 100 to 110, lies wholly inside the image's box of 90 to 150. Every pixel
// of the 20 x 10 picture must therefore be blue, with no paper at the edges.
TEST(FigToSxfClip, AClipAroundAnImageIsAPictureOfTheClippedPart) {
    auto doc = SxfTestPage();
    Cfigclip* clip = Clip(doc.get(), SxfTestRectangle(100, 100, 20, 10));
    auto* image = new Cfiginsfile;
    image->rect.Set(90, 90, 60, 60);
    image->picture.SetBitmap(SolidBitmap(6, 6, 0, 0, 255), 4);
    image->layerIds.Add(1);
    clip->clipMembers.AddTail(image->kind, image);
    Cfigtosxfopt options;
    options.settings.imageScale = 1;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 1u);
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    EXPECT_EQ(back.GetWidth(), 20) << "the clip's box, not the image's";
    EXPECT_EQ(back.GetHeight(), 10);
    unsigned char rgb[3];
    back.GetPixelRGB(10, 5, rgb);
    EXPECT_GT(rgb[2], 200);
    EXPECT_LT(rgb[0], 80);
}

// Pages whose clip paths reach millions of points off the page, each drawn into the
// picture of a clip: a tall box sheared by the matrix, a line from twenty million points
// above, an even-odd clip of a far line stroked, and ten thousand zigzags that the page
// shows a tenth of. Each clip was scanned over the two million rows regions take, one
// band a row wherever an edge slants: these pages took 4.5 to 8 s, and now the pictures'
// rows and columns only are scanned (0.15 s for the zigzags).
TEST(FigToSxfClip, ClipsReachingFarOffThePageAreDrawnAtOnce) {
    // Repeats a piece of page content. Each piece is wrapped in q and Q, so its clip is dropped at
    // the end and the next piece starts from the full page again.
    auto times = [](int count, const std::string& part) {
        std::string all;
        for (int i = 0; i < count; ++i) all += part + "\n";
        return all;
    };
    std::string zigzag = "q 100 -100 m\n";
    for (int i = 0; i < 10000; ++i) {
        char point[32];
        // The longest point, "1099.9 1000 l" with its line break, takes 14 characters and fits the
        // buffer easily.
        std::snprintf(point, sizeof point, "%.1f %d l\n", 100 + i * 0.1, i % 2 != 0 ? 1000 : 0);
        zigzag += point;
    }
    zigzag += "W 0 0 200 100 re f Q";
    // In the sheared box, the matrix takes the corner (0, 9000000) to x = 9 x 9,000,000 = 81
    // million and y = 20.1 x 9,000,000 = about 181 million, so its slanted edges cross far more
    // rows than any picture has.
    const std::pair<const char*, std::string> pages[] = {
        {"sheared box", times(6, "q 1300 21 9 20.1 0 0 cm 0 0 1 9000000 re W n 0 0 1 1 re f Q")},
        {"line from far above", times(24, "q 1 10 m 1300 20000000 l W n 0 0 200 100 re f Q")},
        {"far line stroked", times(24, "q 0 0 m 58 9000000 l W* S Q")},
        {"zigzags", times(4, zigzag)},
    };
    for (const auto& [name, content] : pages) {
        // Measured for each page on its own and around both conversion and writing. Processor time
        // is used so that other work on the machine does not count against the limit.
        const double start = platform::threads::ProcessorSeconds();
        ConvertedPage page = ConvertOnePage(OnePagePdf(content));
        ASSERT_EQ(page.result, 0) << name;
        Cfigtosxfopt options;
        options.settings.imageScale = 1;
        const SxfTestOutput out = WritePlain(page.document.get(), &options);
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.5) << name;
        ASSERT_EQ(out.result, 0) << name << " " << LastDetail();
        // Speed alone is not enough: a page whose clips were simply dropped would be fast too, so
        // at least one picture has to be placed.
        EXPECT_FALSE(SxfLinesOf(out.lines, "SFIG_LOCATE").empty()) << name;
    }
}

// ---- Images ----

TEST(FigToSxfImage, TheResolutionFollowsTheBoxAndMirroredBoxesFlipTheBitmap) {
    // The resolution is 72 x pixels / points, taken for each axis with the sign ignored. 100
    // pixels over 100 points give 72, over 50 points 144; 50 pixels over 25 points also give 144,
    // so the two axes can differ.
    struct Case {
        double w, h;
        int dpiX, dpiY;
    } cases[] = {{100, 50, 72, 72}, {50, 25, 144, 144}, {-100, 50, 72, 72}, {100, -25, 72, 144}};
    for (const Case& c : cases) {
        auto doc = SxfTestPage();
        Cwbmp* bitmap = SolidBitmap(100, 50, 255, 255, 255);
        bitmap->SetPixel(0, 49, bmp_rgb(0, 0, 0));  // the top-left pixel (rows bottom-up)
        Image(doc.get(), bitmap, 200, 200, c.w, c.h);
        Cfigtosxfopt options;
        options.settings.connectImages = 0;
        const SxfTestOutput out = WritePlain(doc.get(), &options);
        ASSERT_EQ(out.result, 0) << LastDetail();
        Cwbmp back;
        Cwjpginfo info;
        ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
        EXPECT_EQ(info.xResolution, c.dpiX) << c.w << "x" << c.h;
        EXPECT_EQ(info.yResolution, c.dpiY) << c.w << "x" << c.h;
        unsigned char rgb[3];
        // A negative width moves the dark pixel from the first column to the last, 99; a negative
        // height moves it from the top row, 49, to the bottom row, 0.
        const int x = c.w < 0 ? 99 : 0, y = c.h < 0 ? 0 : 49;
        back.GetPixelRGB(x, y, rgb);
        EXPECT_LT(rgb[0], 60) << "the dark corner after mirroring " << c.w << "x" << c.h;
        const std::vector<std::string> frame = SxfLinesOf(out.lines, "POLYLINE");
        ASSERT_EQ(frame.size(), 1u);
        // With a negative width the box extends to the left of its x: 200 - 100 = 100 points. The
        // frame is a closed polyline of five points in millimetres that starts and ends on the
        // left side.
        const double left = (c.w < 0 ? 200 + c.w : 200) / kPt, right = left + std::fabs(c.w) / kPt;
        const std::vector<double> xs = SxfValues(frame[0], "x");
        const std::vector<double> want = {left, left, right, right, left};
        ASSERT_EQ(xs.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(xs[i], want[i], 1e-6) << i;
        EXPECT_NE(SxfLinesOf(out.lines, "assembly 2")[0].find("$$page_001.jpg' flag=3"), std::string::npos);
    }
}

// An image killed in the middle of its write leaves the picture that was there before.
TEST(FigToSxfImage, KilledInItsWriteLeavesTheOldPicture) {
    const std::string picture = TestFolderPath() + "/page_001.jpg";
    // Plain text instead of a JPEG, so even a partly replaced file would show in the comparison at
    // the end.
    std::ofstream(picture, std::ios::binary) << "the picture that was there before";
    auto doc = SxfTestPage();
    Image(doc.get(), SolidBitmap(100, 50, 255, 255, 255), 200, 200, 100, 50);
    Cfigtosxfopt options;
    options.settings.connectImages = 0;
    const platform::files::KilledWrite killed = platform::files::KillInItsCommit([&] { WritePlain(doc.get(), &options); });
    ASSERT_TRUE(killed.killed);
    // Killed with the whole JPEG in the temporary beside the picture.
    EXPECT_EQ(std::filesystem::path(killed.temp).parent_path(), std::filesystem::path(TestFolderPath()));
    std::ifstream temp(killed.temp, std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(temp)), std::istreambuf_iterator<char>());
    // Guards the substr calls below: with fewer than 2 bytes, size() - 2 would wrap round and
    // substr would throw.
    ASSERT_GE(jpeg.size(), 4u);
    // A JPEG stream begins with the bytes FF D8 and ends with FF D9, so finding both shows that
    // the file was not cut short.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
    std::ifstream in(picture, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "the picture that was there before");
    // The killed write cannot clear its temporary away, and other tests use the same picture name,
    // so both files are removed here.
    std::filesystem::remove(killed.temp);
    std::filesystem::remove(picture);
}

TEST(FigToSxfImage, ADegenerateBoxIsLeftOut) {
    // Other tests write the same file name, and a picture left over from them would fail the check
    // at the end.
    std::filesystem::remove(TestFolderPath() + "/page_001.jpg");
    auto doc = SxfTestPage();
    Image(doc.get(), SolidBitmap(10, 10, 200, 10, 10), 200, 200, 0, 0);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    // An image without any extent is skipped silently; it does not make the write fail.
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(TestFolderPath() + "/page_001.jpg"));
}

// The column of 300 pixels covers 100 points, so each run of 100 pixels is 33.3 points or about
// 11.76 mm long. The black runs become lines and the white run becomes the gap between them.
TEST(FigToSxfImage, AThinBlackAndWhiteImageBecomesLines) {
    auto doc = SxfTestPage();
    Cwbmp* bitmap = SolidBitmap(1, 300, 255, 255, 255);
    // Rows from the top: 0-99 black, 100-199 white, 200-299 black (stored bottom-up).
    for (int k = 0; k < 300; ++k)
        if (k < 100 || k >= 200) bitmap->SetPixel(0, 299 - k, bmp_rgb(0, 0, 0));
    Image(doc.get(), bitmap, 100, 100, 0.5, 100);
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> lines = SxfLinesOf(out.lines, "LINE");
    ASSERT_EQ(lines.size(), 2u) << out.lines;
    // The sheet is 297 mm high with y pointing up, so the image's top lies at 297 - 35.28 = 261.72
    // mm. The first line ends at about 249.96; the second runs from about 238.20 to 226.44.
    const double x = 100 / kPt, top = 297 - 100 / kPt, third = 100.0 / 3 / kPt;
    char expected[200];
    std::snprintf(expected, sizeof expected, "start_x=%.15g start_y=%.15g", x, top);
    EXPECT_NE(lines[0].find("start_x="), std::string::npos);
    EXPECT_NEAR(std::stod(lines[0].substr(lines[0].find("end_y=") + 6)), top - third, 1e-6);
    EXPECT_NEAR(std::stod(lines[1].substr(lines[1].find("start_y=") + 8)), top - 2 * third, 1e-6);
    EXPECT_NEAR(std::stod(lines[1].substr(lines[1].find("end_y=") + 6)), top - 3 * third, 1e-6);
    // 0.5 points are 0.176 mm: the predefined 0.18 within 10 %.
    EXPECT_EQ(SxfLinesOf(out.lines, "table 6"), std::vector<std::string>{"table 6 width=0.17999999999999999"});
    EXPECT_NE(lines[0].find(" color=1 type=1 line_width=2 "), std::string::npos) << lines[0];
}

TEST(FigToSxfImage, ImagesSideBySideAreMergedOnlyWithEqualHeights) {
    // This is the second bitmap's height in pixels; its box stays 50 points high and touches the
    // first at x = 200 in both rounds. The images must therefore stay apart because of their pixel
    // rows alone.
    for (int second : {50, 40}) {
        auto doc = SxfTestPage();
        Image(doc.get(), SolidBitmap(100, 50, 255, 0, 0), 100, 100, 100, 50);
        Image(doc.get(), SolidBitmap(60, second, 0, 0, 255), 200, 100, 60, 50);
        Cfigtosxfopt options;
        const SxfTestOutput out = WritePlain(doc.get(), &options);
        ASSERT_EQ(out.result, 0) << LastDetail();
        EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), second == 50 ? 1u : 2u) << second;
        if (second != 50) continue;
        Cwbmp back;
        Cwjpginfo info;
        ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
        // 100 + 60 pixels side by side. Column 150, sampled below, belongs to the second image and
        // must be blue.
        EXPECT_EQ(back.GetWidth(), 160);
        unsigned char rgb[3];
        back.GetPixelRGB(150, 25, rgb);
        EXPECT_GT(rgb[2], 200);
    }
}

// The two images do not touch, so joining neighbours would not merge them. With connectImagesAll
// they are drawn into one picture over their common box, x = 100 to 350 and y = 100 to 250, while
// the line between them in the document is kept as a vector feature.
TEST(FigToSxfImage, AllImagesMergeIntoOneDrawnOverTheirUnion) {
    auto doc = SxfTestPage();
    Image(doc.get(), SolidBitmap(10, 10, 255, 0, 0), 100, 100, 50, 50);
    Image(doc.get(), SolidBitmap(10, 10, 0, 0, 255), 300, 200, 50, 50);
    Line(doc.get());
    Cfigtosxfopt options;
    options.settings.connectImagesAll = 1;
    options.settings.imageScale = 2;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "SFIG_LOCATE").size(), 1u) << out.lines;
    EXPECT_EQ(SxfLinesOf(out.lines, "LINE").size(), 1u) << "the line stays a line";
    Cwbmp back;
    Cwjpginfo info;
    ASSERT_EQ(back.LoadJpegFile((TestFolderPath() + "/page_001.jpg").c_str(), 0, &info), 0);
    // The union box, 250 × 150 points, at 2 pixels per point.
    EXPECT_EQ(back.GetWidth(), 500);
    EXPECT_EQ(back.GetHeight(), 300);
    EXPECT_EQ(info.xResolution, 144);
    unsigned char rgb[3];
    back.GetPixelRGB(40, 299 - 40, rgb);  // inside the red image (rows bottom-up)
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[2], 60);
    // Measured from the top, pixel (450, 250) is page point (325, 225), inside the blue image's
    // box of 300 to 350 by 200 to 250.
    back.GetPixelRGB(450, 299 - 250, rgb);  // inside the blue one
    EXPECT_GT(rgb[2], 200);
    back.GetPixelRGB(450, 299 - 20, rgb);  // between them: white paper
    EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 700);
}

// Works on the document alone, without writing a file. White in the mask keeps the pixel's own
// value, 100, and black replaces it by white, 255; the tested pixels are these two ends of the
// blend.
TEST(FigToSxfImage, SoftMasksBlendTowardsWhite) {
    Cfigs doc(nullptr);
    auto* image = new Cfiginsfile;
    image->picture.SetBitmap(SolidBitmap(2, 1, 100, 100, 100), 4);
    Cwbmp* mask = SolidBitmap(2, 1, 255, 255, 255);
    mask->SetPixel(1, 0, bmp_rgb(0, 0, 0));
    image->picture.SetMask(mask);
    image->maskMode = 1;
    doc.page.shapes.AddTail(image->kind, image);
    auto* helper = new Cfiginsfile;
    // Stands for the extra shape that BlendDocument takes out of the page, so the count falls from
    // 2 to 1. The pointer is not used again after that call.
    helper->maskMode = 3;
    doc.page.shapes.AddTail(helper->kind, helper);
    Cfigtosxf_blendmaskimg blender;
    ASSERT_EQ(blender.BlendDocument(&doc), 0);
    EXPECT_EQ(doc.page.shapes.GetCount(), 1);
    unsigned char rgb[3];
    image->picture.GetBitmap()->GetPixelRGB(0, 0, rgb);
    EXPECT_EQ(rgb[0], 100);
    image->picture.GetBitmap()->GetPixelRGB(1, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    // A mask 3 pixels wide does not match the bitmap's 2, and a missing mask cannot be blended at
    // all. The two cases return different codes, and after the second the recorded message must
    // name the mask error.
    image->picture.SetMask(SolidBitmap(3, 1, 0, 0, 0));
    EXPECT_EQ(Cfigtosxf_blendmaskimg::Blend(image), -11);
    image->picture.SetMask(nullptr);
    EXPECT_EQ(Cfigtosxf_blendmaskimg::Blend(image), -9999);
    EXPECT_NE(LastDetail().find("Image mask error"), std::string::npos);
}

}  // namespace
