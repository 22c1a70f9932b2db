#include "cad/pdfimport/pipeline/cnvdeloutline.h"

#include <gtest/gtest.h>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

Cfigtextfixed* Text() {
    auto* text = new Cfigtextfixed;
    text->SetText("ABC");
    text->SetFonts(1, "Liberation Sans", "Liberation Sans", "Liberation Sans");
    text->position.Set(100, 100);
    text->height = 10;
    return text;
}

// A filled rectangle from (x, y) up by h (towards smaller y).
Cfigreggon* Outline(double x, double y, double w, double h, int red = 0) {
    auto* polygon = new Cfigreggon;
    polygon->path.AddEmpty();
    Cwbflagposlist* sub = polygon->path.Sub(0);
    sub->AddPoint(kFlagMove, x, y);
    sub->AddPoint(kFlagLine, x + w, y);
    sub->AddPoint(kFlagLine, x + w, y - h);
    sub->AddPoint(kFlagLine, x, y - h);
    polygon->fill.kind = -2;
    polygon->fill.colour.Set(red, 0, 0);
    return polygon;
}

TEST(OutlineDeletion, FakedBoldOutlinesGoAndTheTextTurnsBold) {
    double w = 0, h = 0;
    Cfigtextfixed* probe = Text();
    ASSERT_EQ(cnv_measure_text(*probe, &w, &h), 0);
    delete probe;
    ASSERT_GT(w, 15);
    ASSERT_LT(w, 40);  // a 1000 by 1000 cell: wide letters

    Ccnvdeloutline pass;
    Ccnvdeloutlineopt options;
    pass.SetOption(&options);
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Text());
    chain.AddTail(kFigReggon, Outline(100, 100, w, 8));
    chain.AddTail(kFigReggon, Outline(100 - 2, 101, w + 4, 9));  // within the 40% margin
    chain.AddTail(kFigReggon, Outline(100, 100, w, 8, 255));     // another colour
    chain.AddTail(kFigReggon, Outline(100, 100, w + 20, 8));     // too wide
    chain.AddTail(kFigRegline, new Cfigregline);
    chain.AddTail(kFigReggon, Outline(100, 100, w, 8));          // after a line: no pairing
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "13 32 32 31 32");
    EXPECT_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->IsBold(), 1);

    // With no margin the polygon must lie inside the measured box itself.
    options.tolerance = 0;
    Cfigcininfo exact;
    exact.AddTail(kFigTextFixed, Text());
    exact.AddTail(kFigReggon, Outline(100.5, 99.5, w - 1, 7));
    exact.AddTail(kFigReggon, Outline(99, 100, w, 8));
    ASSERT_EQ(pass.ConvertChain(&exact), 0);
    EXPECT_EQ(KindsOf(exact), "13 32");
}

// A vertical text is measured down its column: its box is a cell wide and three cells
// long for three characters, and an outline along the column goes with the text.
TEST(OutlineDeletion, VerticalTextsAreMeasuredDownTheirColumn) {
    Cfigtextfixed* probe = Text();
    probe->direction = 1;
    double w = 0, h = 0;
    ASSERT_EQ(cnv_measure_text(*probe, &w, &h), 0);
    delete probe;
    EXPECT_NEAR(h, 30, 0.5);  // three cells of 10
    EXPECT_GT(w, 2);
    EXPECT_LT(w, 10);

    Ccnvdeloutline pass;
    Ccnvdeloutlineopt options;
    pass.SetOption(&options);
    Cfigcininfo chain;
    Cfigtextfixed* text = Text();
    text->direction = 1;
    chain.AddTail(kFigTextFixed, text);
    chain.AddTail(kFigReggon, Outline(100, 100, w, h - 1));  // along the column
    chain.AddTail(kFigReggon, Outline(100, 100, 20, 8));      // across it, as if the text ran across
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "13 32");
    EXPECT_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->IsBold(), 1);
}

}  // namespace
