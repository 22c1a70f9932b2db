/*
 * Tests the pass that turns rows of short strokes into one dashed line. The helpers build a path
 * shape with a two-point subpath for each stroke, and a fixture hands the options to the pass
 * before a test puts the shape in a chain and calls ConvertChain. The tests then read the shape
 * back for its pattern, end points and subpaths: first for which rows are recognised, then for how
 * single subpaths are cleaned up.
 */
#include "cad/pdfimport/pipeline/cnvrltodotrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

struct Stroke {
    double x1, y1, x2, y2;
};

// Strokes of the lengths given, with the gaps given between them, along y = 10.
std::vector<Stroke> Row(const std::vector<double>& dashes, const std::vector<double>& gaps, int count,
                        double x = 0.0) {
    // Dashes and gaps repeat by index: {8, 1} with the gap {2} gives 0..8, 10..11, 13..21 and so
    // on, so ten strokes end at 63.
    std::vector<Stroke> out;
    for (int k = 0; k < count; ++k) {
        const double dash = dashes[k % dashes.size()];
        out.push_back({x, 10, x + dash, 10});
        x += dash + gaps[k % gaps.size()];
    }
    return out;
}

Cfigregline* Strokes(const std::vector<Stroke>& strokes, double width = 0.5) {
    auto* line = new Cfigregline;
    for (const Stroke& s : strokes) {
        line->path.AddEmpty();
        Cwbflagposlist* sub = line->path.Sub(line->path.GetCount() - 1);
        sub->AddPoint(kFlagMove, s.x1, s.y1);
        sub->AddPoint(kFlagLine, s.x2, s.y2);
    }
    line->pen.width = width;
    line->layerIds.Add(2);
    return line;
}

std::string Pattern(const Cfiglkind& kind) {
    std::string out;
    char text[32];
    for (int i = 0; i < kind.GetCount(); ++i) {
        // %g keeps six significant digits, so tiny arithmetic noise does not break the comparison;
        // a kind without values gives an empty string.
        std::snprintf(text, sizeof text, "%s%g", i ? "," : "", kind.GetValue(i, nullptr));
        out += text;
    }
    return out;
}

struct DashPass {
    Ccnvrltodotrlopt options;
    Ccnvrltodotrl pass;
    DashPass() {
        options.maxPatternValues = 10.0;
        options.patternTolerance = 0.5 * 2.83464566;
        pass.SetOption(&options);
    }
};

TEST(DashPass, RowsBecomeOneDashedLine) {
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        const char* kinds;
        const char* pattern;  // of the first shape
        double endX;
    } cases[] = {
        {"3 on, 2 off", Row({3}, {2}, 10), "31", "3,2", 48},
        {"dash-dot", Row({8, 1}, {2}, 10), "31", "8,2,1,2", 63},
        {"first dash cut short", [] {
             // The stroke 5..8 is a dash of 6 whose start is missing: the gap up to 10 is still 2,
             // so the pattern must be 6,2 while the line runs from 5 to 80.
             std::vector<Stroke> row = Row({6}, {2}, 9, 10);
             row.insert(row.begin(), {5, 10, 8, 10});
             return row;
         }(), "31", "6,2", 80},
        {"five strokes", Row({3}, {2}, 5), "31", "3,2", 23},
        {"four strokes", Row({3}, {2}, 4), "31", "", 0},
        {"touching strokes", Row({3}, {0}, 10), "31", "", 0},
    };
    for (const Case& c : cases) {
        DashPass dash;
        Cfigcininfo chain;
        chain.AddTail(kFigRegline, Strokes(c.strokes));
        ASSERT_EQ(dash.pass.ConvertChain(&chain), 0) << c.name;
        ASSERT_EQ(KindsOf(chain), c.kinds) << c.name;
        auto* line = ShapeAt<Cfigregline>(chain, 0);
        EXPECT_EQ(Pattern(line->pen.lineKind), c.pattern) << c.name;
        // An empty pattern means the row must stay as it was, with a subpath for each stroke: four
        // strokes are too few, and touching strokes have no gap to repeat.
        if (*c.pattern == '\0') {
            EXPECT_EQ(line->path.GetCount(), static_cast<int>(c.strokes.size())) << c.name;
            continue;
        }
        EXPECT_EQ(line->pen.lineKind.kind, -2);
        EXPECT_EQ(line->pen.lineKind.baseKind, -2);
        EXPECT_EQ(line->layerIds.GetLastId(), 2);
        ASSERT_EQ(line->path.Sub(0)->GetCount(), 2) << c.name;
        EXPECT_EQ(line->path.Sub(0)->At(0)->x, c.strokes.front().x1) << c.name;
        EXPECT_DOUBLE_EQ(line->path.Sub(0)->At(1)->x, c.endX) << c.name;
    }
}

TEST(DashPass, StrokesArePreparedAndOtherSubpathsKept) {
    DashPass dash;
    dash.pass.SetOption(&dash.options);
    Cfigflagpointstbl path;
    // secondFlag goes to the third point (k == 2), so kFlagMove there starts a new piece within
    // the same subpath.
    auto add = [&path](std::vector<std::pair<double, double>> points, int secondFlag = kFlagLine) {
        path.AddEmpty();
        Cwbflagposlist* sub = path.Sub(path.GetCount() - 1);
        for (std::size_t k = 0; k < points.size(); ++k)
            sub->AddPoint(k == 0 ? kFlagMove : (k == 2 ? secondFlag : kFlagLine), points[k].first, points[k].second);
    };
    add({{0, 0}, {0, 5}, {0, 2}, {0, 9}});      // vertical run: one stroke 0..9
    add({{9, 9}, {9, 9}});                      // a dot: widened
    add({{9, 9}, {9, 9}});                      // the same dot again: removed
    add({{1, 1}, {2, 2}, {5, 5}, {7, 7}});      // a slanted run stays
    add({{0, 0}, {4, 0}, {8, 0}}, kFlagMove);   // split at its second start
    Ccnvrltodotrl& pass = dash.pass;
    ASSERT_EQ(pass.SetOption(&dash.options), 0);
    // The pen width comes from the shape in a chain; here the pass starts with 0.
    Cfigcininfo chain;
    Cfigregline* shape = Strokes({});
    shape->path.CopyFrom(path);
    chain.AddTail(kFigRegline, shape);
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    ASSERT_EQ(KindsOf(chain), "31");
    const Cfigflagpointstbl& out = shape->path;
    // Five subpaths go in and five come out: the repeated dot takes one away and the split adds
    // one. The dot at x = 9 grows by half the pen width of 0.5 to each side, hence 8.75 and 9.25.
    ASSERT_EQ(out.GetCount(), 5);
    EXPECT_EQ(out.Sub(0)->GetCount(), 2);
    EXPECT_EQ(out.Sub(0)->At(1)->y, 9);
    EXPECT_EQ(out.Sub(1)->At(0)->x, 8.75);
    EXPECT_EQ(out.Sub(1)->At(1)->x, 9.25);
    EXPECT_EQ(out.Sub(2)->GetCount(), 4);
    EXPECT_EQ(out.Sub(3)->GetCount(), 2);
    EXPECT_EQ(out.Sub(4)->At(0)->x, 8);
}

}  // namespace
