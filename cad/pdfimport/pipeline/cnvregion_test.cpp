#include "cad/pdfimport/pipeline/cnvregion.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

using FlagPoints = std::initializer_list<std::tuple<int, double, double>>;

Cfigregline* Polyline(std::initializer_list<FlagPoints> subpaths, double width = 1.0, int layer = 1) {
    auto* line = new Cfigregline;
    for (const FlagPoints& points : subpaths) {
        line->path.AddEmpty();
        for (const auto& [flag, x, y] : points) line->path.Sub(line->path.GetCount() - 1)->AddPoint(flag, x, y);
    }
    line->pen.width = width;
    line->layerIds.Add(layer);
    return line;
}

std::string Flags(const Cfigregline& line) {
    std::string out;
    for (int i = 0; i < line.path.GetCount(); ++i) {
        out += "[";
        for (int k = 0; k < line.path.Sub(i)->GetCount(); ++k) out += std::to_string(line.path.Sub(i)->At(k)->flag);
        out += "]";
    }
    return out;
}

TEST(RegionPass, RunsOfOnePenMergeUntilAnotherFigure) {
    Cfigcininfo chain;
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 0}, {2, 1, 0}}}));
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 1}, {2, 1, 1}}}));
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 2}, {2, 1, 2}}}, 2.0));  // another pen
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 3}, {2, 1, 3}}}, 2.0, 7));  // another layer
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 4}, {2, 1, 4}}}, 2.0, 7));
    chain.AddTail(kFigTextFixed, new Cfigtextfixed);
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 5}, {2, 1, 5}}}, 2.0, 7));
    Ccnvregion pass;
    ASSERT_EQ(pass.MergePolylines(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "31 31 31 13 31");
    EXPECT_EQ(ShapeAt<Cfigregline>(chain, 0)->path.GetCount(), 2);
    EXPECT_EQ(ShapeAt<Cfigregline>(chain, 2)->path.GetCount(), 2);
    EXPECT_EQ(ShapeAt<Cfigregline>(chain, 4)->path.GetCount(), 1);
}

TEST(RegionPass, RepeatedSubpathsGoAndPathsAreFlattened) {
    Cfigcininfo chain;
    chain.AddTail(kFigRegline, Polyline({{{6, 0, 0}, {2, 5, 0}}, {{6, 0, 0}, {2, 5, 0}}, {{6, 0, 0}, {2, 5, 1}}}));
    chain.AddTail(kFigRegline,
                  Polyline({{{6, 0, 0}, {2, 0, 0}, {2, 3, 0}, {2, 3, 0}, {4, 3, 3}, {4, 6, 3}, {4, 6, 0}}}, 2.0));
    Ccnvregion pass;
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    // One of the equal subpaths is left; the subpaths live on in one list.
    EXPECT_EQ(Flags(*ShapeAt<Cfigregline>(chain, 0)), "[6262]");
    // A line point on the move point stays, one on a line point goes; the curve starts
    // with a copy of its start point (which goes too, being a line point on a line point).
    const Cfigregline* curve = ShapeAt<Cfigregline>(chain, 1);
    ASSERT_EQ(curve->path.GetCount(), 1);
    const Cwbflagposlist* flat = curve->path.Sub(0);
    EXPECT_EQ(flat->At(0)->flag, kFlagMove);
    EXPECT_EQ(flat->At(1)->x, 0);
    EXPECT_EQ(flat->At(2)->x, 3);
    EXPECT_NE(flat->At(3)->x, 3);
    EXPECT_EQ(flat->At(flat->GetCount() - 1)->x, 6);
    for (int i = 1; i < flat->GetCount(); ++i) EXPECT_EQ(flat->At(i)->flag, kFlagLine);
}

}  // namespace
