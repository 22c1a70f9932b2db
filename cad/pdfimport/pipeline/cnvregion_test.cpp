#include "cad/pdfimport/pipeline/cnvregion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figserial.h"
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

// A page with what each step of the pass acts on: runs of strokes to merge, among them a
// row of dashes, a closed ring of its own, a repeated subpath, a curve, a text that ends
// a run, a dashed pen, and polylines on the overlay and the separate chain.
std::unique_ptr<Cfigs> MixedDocument() {
    auto document = std::make_unique<Cfigs>(nullptr);
    Cfigcininfo& shapes = document->page.shapes;
    for (int k = 0; k < 10; ++k) shapes.AddTail(kFigRegline, Polyline({{{6, 5.0 * k, 10}, {2, 5.0 * k + 3, 10}}}, 0.5));
    auto* ring = new Cfigregline;
    ring->path.AddEmpty();
    for (int k = 0; k <= 36; ++k) {
        const double a = (k % 36) * 10.0 * M_PI / 180.0;
        ring->path.Sub(0)->AddPoint(k == 0 ? 6 : 2, 100 + 30 * std::cos(a), 100 - 30 * std::sin(a));
    }
    ring->pen.width = 0.75;
    ring->layerIds.Add(1);
    shapes.AddTail(kFigRegline, ring);
    shapes.AddTail(kFigRegline, Polyline({{{6, 0, 50}, {2, 9, 50}, {2, 9, 50}}, {{6, 0, 50}, {2, 9, 50}, {2, 9, 50}}}, 0.5));
    shapes.AddTail(kFigRegline, Polyline({{{6, 0, 0}, {4, 3, 3}, {4, 6, 3}, {4, 6, 0}, {2, 9, 0}}}, 2.0));
    shapes.AddTail(kFigTextFixed, new Cfigtextfixed);
    shapes.AddTail(kFigRegline, Polyline({{{6, 0, 70}, {2, 20, 70}}}, 2.0));
    Cfigregline* dashedPen = Polyline({{{6, 0, 80}, {2, 20, 80}}, {{6, 0, 80}, {2, 20, 80}}}, 2.0);
    dashedPen->pen.lineKind.kind = -2;
    shapes.AddTail(kFigRegline, dashedPen);
    // Paths that flattening, the arc search or the dashed-line pass's split change: a
    // start point on the line point before it, a segment between equal points, a path
    // drawn from a line point, a lone point, a start after a start and a trailing one,
    // and a straight run long enough to be tested as an arc.
    double width = 3.0;
    for (std::initializer_list<FlagPoints> path :
         {std::initializer_list<FlagPoints>{{{6, 0, 60}, {2, 5, 60}}, {{6, 5, 60}, {2, 9, 61}}},
          {{{6, 1, 1}, {2, 1, 1}}},
          {{{2, 0, 95}, {2, 5, 95}}, {{6, 0, 96}, {2, 5, 96}}},
          {{{6, 3, 3}}, {{6, 0, 97}, {2, 5, 97}}},
          {{{6, 0, 98}, {6, 1, 98}, {2, 5, 98}, {6, 7, 98}}}}) {
        shapes.AddTail(kFigRegline, Polyline(path, width));
        width += 0.5;
    }
    auto* straight = new Cfigregline;
    straight->path.AddEmpty();
    for (int k = 0; k < 25; ++k) straight->path.Sub(0)->AddPoint(k == 0 ? 6 : 2, 2.0 * k, 120);
    straight->pen.width = 9.0;
    shapes.AddTail(kFigRegline, straight);
    for (int k = 0; k < 6; ++k)
        document->page.overlay.AddTail(kFigRegline, Polyline({{{6, 10, 4.0 * k}, {2, 10, 4.0 * k + 2}}}, 0.5));
    return document;
}

// The kinds and bounding rectangles of a chain's shapes, to the last bit.
std::string Bounds(const Cfigcininfo& chain) {
    std::string out;
    char text[128];
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const auto* box = dynamic_cast<const Cfigbox*>(chain.ShapeOf(n));
        if (box == nullptr) continue;
        std::snprintf(text, sizeof text, "%d:%.17g,%.17g,%.17g,%.17g ", box->kind, box->rect.x, box->rect.y,
                      box->rect.width, box->rect.height);
        out += text;
    }
    return out;
}

std::string Saved(Cfigs* document, const char* name) {
    const std::string path = TestFolderPath() + "/" + name;
    Cfigwopt options;
    if (document->SaveFile(path.c_str(), &options) != 0) return "not saved";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pass takes each polyline through all its steps in one walk; that must end as the
// steps over whole chains one after another would.
TEST(RegionPass, RunEndsAsTheStepsOverWholeChains) {
    struct Case {
        const char* name;
        int arcs, dashes;
        bool options;
    };
    for (const Case c : {Case{"both", 1, 1, true}, Case{"no arcs", 0, 1, true}, Case{"no dashes", 1, 0, true},
                         Case{"neither", 0, 0, true}, Case{"no options", 1, 1, false}}) {
        Ccnvregionopt options;
        options.arcs.minSweep = 45.0;
        options.arcs.enabled = c.arcs;
        options.dashes.maxPatternValues = 10.0;
        options.dashes.enabled = c.dashes;
        Ccnvregionopt* given = c.options ? &options : nullptr;

        std::unique_ptr<Cfigs> walked = MixedDocument();
        Cfigcininfo walkedSeparate;
        walkedSeparate.AddTail(kFigRegline, Polyline({{{6, 0, 90}, {2, 4, 90}}, {{6, 0, 90}, {2, 4, 90}}}));
        walked->separateShapes = &walkedSeparate;
        Ccnvregion pass;
        ASSERT_EQ(pass.Run(walked.get(), given), 0) << c.name;

        std::unique_ptr<Cfigs> stepped = MixedDocument();
        Cfigcininfo steppedSeparate;
        steppedSeparate.AddTail(kFigRegline, Polyline({{{6, 0, 90}, {2, 4, 90}}, {{6, 0, 90}, {2, 4, 90}}}));
        stepped->separateShapes = &steppedSeparate;
        Ccnvregion steps;
        for (Cfigcininfo* chain : {&stepped->page.shapes, &stepped->page.overlay, &steppedSeparate})
            ASSERT_EQ(steps.ConvertChain(chain), 0) << c.name;
        Ccnvrltoarc arcs;
        Ccnvrltodotrl dashes;
        ASSERT_EQ(arcs.Run(stepped.get(), given != nullptr ? &given->arcs : nullptr), 0) << c.name;
        ASSERT_EQ(dashes.Run(stepped.get(), given != nullptr ? &given->dashes : nullptr), 0) << c.name;

        EXPECT_EQ(KindsOf(walked->page.shapes), KindsOf(stepped->page.shapes)) << c.name;
        EXPECT_EQ(KindsOf(walkedSeparate), KindsOf(steppedSeparate)) << c.name;
        EXPECT_EQ(Bounds(walked->page.shapes), Bounds(stepped->page.shapes)) << c.name;
        EXPECT_EQ(Bounds(walked->page.overlay), Bounds(stepped->page.overlay)) << c.name;
        EXPECT_EQ(Saved(walked.get(), "walked.vrd"), Saved(stepped.get(), "stepped.vrd")) << c.name;
        walked->separateShapes = nullptr;
        stepped->separateShapes = nullptr;
    }
    // The fixture reaches every step: with both inner passes the ring became a circle and
    // the row one dashed line.
    std::unique_ptr<Cfigs> document = MixedDocument();
    Ccnvregionopt options;
    options.arcs.minSweep = 45.0;
    options.dashes.maxPatternValues = 10.0;
    Ccnvregion pass;
    ASSERT_EQ(pass.Run(document.get(), &options), 0);
    const std::string kinds = KindsOf(document->page.shapes);
    EXPECT_NE(kinds.find("1"), std::string::npos) << kinds;
    int dashed = 0;
    for (const Ccindata* n = document->page.shapes.GetFirst(); n != nullptr; n = n->GetNext())
        if (document->page.shapes.ShapeOf(n)->pen.lineKind.kind == -2 &&
            document->page.shapes.ShapeOf(n)->pen.lineKind.GetCount() == 2)
            ++dashed;
    EXPECT_EQ(dashed, 1) << kinds;
}

// A page large enough that its arc searches are spread over several cores, in batches:
// runs of arcs, whole circles, rows of dashes and straight runs in pens of their own, in
// both chains. It must end as the steps over whole chains, one after another, end.
std::unique_ptr<Cfigs> LargeDocument(Cfigcininfo* separate) {
    auto document = std::make_unique<Cfigs>(nullptr);
    for (int k = 0; k < 900; ++k) {
        auto* line = new Cfigregline;
        line->pen.width = 0.25 + 0.01 * k;
        line->layerIds.Add(1 + k % 3);
        const double cx = 50.0 * (k % 30), cy = 50.0 * (k / 30), radius = 5.0 + k % 7;
        for (int s = 0; s < 1 + k % 3; ++s) {
            line->path.AddEmpty();
            Cwbflagposlist* sub = line->path.Sub(s);
            switch (k % 4) {
                case 0:  // an arc of 150 degrees, then a straight tail
                    for (int i = 0; i <= 40; ++i) {
                        const double a = (20.0 + 60.0 * s + 150.0 * i / 40) * M_PI / 180.0;
                        sub->AddPoint(i == 0 ? 6 : 2, cx + radius * std::cos(a), cy - radius * std::sin(a));
                    }
                    for (int i = 1; i <= 5; ++i) sub->AddPoint(2, cx - 2.0 * i, cy + 3.0 * s);
                    break;
                case 1:  // a whole circle
                    for (int i = 0; i <= 48; ++i) {
                        const double a = (i % 48) * 7.5 * M_PI / 180.0;
                        sub->AddPoint(i == 0 ? 6 : 2, cx + radius * std::cos(a), cy + s - radius * std::sin(a));
                    }
                    break;
                case 2:  // a straight run long enough to be tested
                    for (int i = 0; i < 30; ++i) sub->AddPoint(i == 0 ? 6 : 2, cx + i, cy + 4.0 * s);
                    break;
                default:  // a row of dashes
                    for (int i = 0; i < 12; ++i) {
                        sub->AddPoint(6, cx + 3.0 * i, cy + 2.0 * s);
                        sub->AddPoint(2, cx + 3.0 * i + 2.0, cy + 2.0 * s);
                    }
            }
        }
        (k % 5 == 4 ? separate : &document->page.shapes)->AddTail(kFigRegline, line);
    }
    return document;
}

TEST(RegionPass, LargePageSearchedOnSeveralCoresEndsAsTheSteps) {
    Ccnvregionopt options;
    options.arcs.minSweep = 45.0;
    options.dashes.maxPatternValues = 10.0;
    const char* cores = std::getenv("VT_THREADS");
    const std::string kept = cores != nullptr ? cores : "";
    setenv("VT_THREADS", "4", 1);
    Cfigcininfo walkedSeparate;
    std::unique_ptr<Cfigs> walked = LargeDocument(&walkedSeparate);
    walked->separateShapes = &walkedSeparate;
    Ccnvregion pass;
    ASSERT_EQ(pass.Run(walked.get(), &options), 0);
    if (cores != nullptr)
        setenv("VT_THREADS", kept.c_str(), 1);
    else
        unsetenv("VT_THREADS");

    Cfigcininfo steppedSeparate;
    std::unique_ptr<Cfigs> stepped = LargeDocument(&steppedSeparate);
    stepped->separateShapes = &steppedSeparate;
    Ccnvregion steps;
    for (Cfigcininfo* chain : {&stepped->page.shapes, &steppedSeparate}) ASSERT_EQ(steps.ConvertChain(chain), 0);
    Ccnvrltoarc arcs;
    Ccnvrltodotrl dashes;
    ASSERT_EQ(arcs.Run(stepped.get(), &options.arcs), 0);
    ASSERT_EQ(dashes.Run(stepped.get(), &options.dashes), 0);

    const std::string kinds = KindsOf(walked->page.shapes);
    EXPECT_EQ(kinds, KindsOf(stepped->page.shapes));
    EXPECT_EQ(KindsOf(walkedSeparate), KindsOf(steppedSeparate));
    EXPECT_EQ(Bounds(walked->page.shapes), Bounds(stepped->page.shapes));
    EXPECT_EQ(Saved(walked.get(), "walked.vrd"), Saved(stepped.get(), "stepped.vrd"));
    // Circles, arcs and dashed lines were all found.
    int circles = 0, arcsFound = 0, dashed = 0;
    for (const Ccindata* n = walked->page.shapes.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* shape = walked->page.shapes.ShapeOf(n);
        circles += shape->kind == kFigEllipse;
        arcsFound += shape->kind == kFigEllarc;
        dashed += shape->kind == kFigRegline && shape->pen.lineKind.kind == -2;
    }
    EXPECT_GT(circles, 100);
    EXPECT_GT(arcsFound, 100);
    EXPECT_GT(dashed, 100);
    walked->separateShapes = nullptr;
    stepped->separateShapes = nullptr;
}

}  // namespace
