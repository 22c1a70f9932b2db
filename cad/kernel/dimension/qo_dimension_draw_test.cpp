// Drawing a dimension through the view controller: parts draw with their own colour and
// style, zero-length and hidden parts are passed over; an arc-length text adds its symbol.
#include <memory>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

// One drawing pass of the entity; its result, the view's calls in f.
int DrawOnce(RecordingFigure& f, CQoDimEntity& entity) {
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();
    if (v.DrawBegin(0, f.dc.dc, 0) != 1) return -1;
    const int drawn = entity.Draw(&v);
    v.DrawEnd();
    return drawn;
}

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

    EXPECT_EQ(DrawOnce(f, node), 1);
    int lines = 0, texts = 0;
    for (const auto& c : f.view->calls) {
        if (c.kind == 'L') ++lines;
        if (c.kind == 'X') ++texts;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, 1);

    CQoViewCtrl& v = f.fig.viewCtrl;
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

namespace {

// An arc-length text draws its arc symbol over the text, unless the setting does without.
TEST(DimensionDraw, AnArcLengthTextDrawsItsSymbol) {
    for (const std::uint32_t attr : {0u, DIMINFO_NOARCSYMBOL}) {
        RecordingFigure f;
        CQoFig* fig = &f.fig;
        CQoDimension node(fig);
        DimInfo info{};
        info.CharInfo.Height = 3.5;
        info.CharInfo.Width = 3;
        info.Attr = attr;
        node.SetDimInfo(&info);
        auto* text = new CQoDimArcText(fig);
        text->SetText({10, 20}, 1, 0, 0, "25", DIMATTR_TEXT);
        node.AddEntTail(text, 1);
        EXPECT_EQ(DrawOnce(f, *text), 1) << attr;
        EXPECT_EQ(f.view->Count('X'), 1) << attr;
        EXPECT_EQ(f.view->Count('A'), attr == 0 ? 1 : 0) << attr;
        if (attr != 0) continue;
        // Over the text's base, not beside it.
        for (const auto& c : f.view->calls) {
            if (c.kind == 'A') { EXPECT_GT(c.y, 20.0); }
        }
        text->SetInvisible(1);
        EXPECT_EQ(DrawOnce(f, *text), 1);
        EXPECT_TRUE(f.view->calls.empty());
        EXPECT_EQ(text->Draw(nullptr), 0);
    }
}

}  // namespace

// An arc or elliptic arc part that sweeps nothing is of zero length like a point-long
// line: not drawn.
TEST(DimensionDraw, ArcPartsOfNoSweepArePassedOver) {
    RecordingFigure f;
    CQoFig* fig = &f.fig;
    CQoDimEntity quarter(fig);
    quarter.SetArc({0, 0}, 10, 0, 90, DIMATTR_DIM);
    CQoDimEntity none(fig);
    none.SetArc({0, 0}, 10, 30, 30, DIMATTR_DIM);
    EXPECT_EQ(DrawOnce(f, quarter), 1);
    EXPECT_EQ(f.view->Count('A'), 1);
    EXPECT_EQ(DrawOnce(f, none), 1);
    EXPECT_EQ(f.view->Count('A'), 0);

    auto ellipse = [&](double as, double ae) {
        auto part = std::make_unique<CQoDimEntity>(fig);
        CQoDtbRecord* rec = part->GetDtbRecord();
        rec->SetEtype(kEtypeEllipse);
        const DtEllipse e{{0, 0}, 20, 10, 0, as, ae, 0};
        rec->SetDtEllipse(&e);
        return part;
    };
    EXPECT_EQ(DrawOnce(f, *ellipse(0, 90)), 1);
    EXPECT_EQ(f.view->Count('E'), 1);
    EXPECT_EQ(DrawOnce(f, *ellipse(45, 45)), 1);
    EXPECT_EQ(f.view->Count('E'), 0);
}
