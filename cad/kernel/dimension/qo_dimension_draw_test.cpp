// Drawing a dimension through the view controller: parts draw with their own colour and
// style, zero-length and hidden parts are passed over.
#include <memory>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

TEST(DimensionDraw, PartsDrawThemselvesAndSkipWhatShowsNothing) {
    RecordingFigure f;
    CQoFig* fig = &f.fig;
    CQoDimension node(fig);
    auto add = [&](DPoint a, DPoint b) {
        auto* e = new CQoDimEntity(fig);
        e->SetLine(a, b, DIMATTR_DIM);
        node.AddEntTail(e, 0);
        return e;
    };
    add({0, 0}, {100, 0});
    add({50, 50}, {50, 50});              // zero length: nothing to draw
    add({0, 10}, {100, 10})->SetInvisible(1);
    auto* text = new CQoDimEntity(fig);
    text->SetText({10, 20}, 0, 0, 0, "25", DIMATTR_TEXT);
    node.AddEntTail(text, 0);

    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(node.Draw(&v), 1);
    v.DrawEnd();
    int lines = 0, texts = 0;
    for (const auto& c : f.view->calls) {
        if (c.kind == 'L') ++lines;
        if (c.kind == 'X') ++texts;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 1);

    CQoDimEntity zero(fig);
    zero.SetLine({1, 1}, {1, 1}, DIMATTR_DIM);
    EXPECT_EQ(zero.Draw(&v), 1);
    EXPECT_EQ(zero.Draw(nullptr), 0);
    CQoDimension empty(fig);
    EXPECT_EQ(empty.Draw(&v), 0);
    node.SetInvisible(1);
    EXPECT_EQ(node.Draw(&v), 1);
}

}  // namespace
