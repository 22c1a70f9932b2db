#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"

namespace {

struct ReadFixture {
    ReadFixture() {
        w.m_pReadFig = &f.fig;
        w.PrepareReadAttributes();
    }
    wendle::testing::Figure f;
    CQoWendle w;
};

TEST(WendleReadAttrs, NewColoursStartAt41) {
    ReadFixture r;
    // The fill-outline and clip colours came first.
    const int first = r.w.GetColorIndex(0x123456, 1);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(r.w.GetColorIndex(0x123456, 1), first);  // found again
    EXPECT_EQ(r.w.GetColorIndex(0x654321, 1), first + 1);
    ColorInfo stored{};
    r.f.fig.GetFigInt()->GetColorInfo(&stored);
    EXPECT_EQ(stored.Palette[first], 0x123456u);

    CQoWendle fresh;
    wendle::testing::Figure g;
    fresh.ReadColor = 0;
    fresh.m_pReadFig = &g.fig;
    fresh.PrepareReadAttributes();
    ColorInfo before{};
    g.fig.GetFigInt()->GetColorInfo(&before);
    const int nearest = fresh.GetColorIndex(0x010203, 1);
    EXPECT_GE(nearest, 0);
    ColorInfo after{};
    g.fig.GetFigInt()->GetColorInfo(&after);
    EXPECT_EQ(std::memcmp(before.Palette, after.Palette, sizeof before.Palette), 0);
}

TEST(WendleReadAttrs, PensFromWidths) {
    ReadFixture r;
    EXPECT_EQ(r.w.GetPenIndex(1.0, 1), 0);  // a width up to 1.001 is 0
    EXPECT_EQ(r.w.GetPenIndex(2.0, 1), 1);
    ColorInfo info = r.w.m_ReadColorInfo;
    EXPECT_NEAR(info.Pen[1].PenWidth, 0.706, 1e-6);
    EXPECT_EQ(r.w.GetPenIndex(2.0, 1), 1);  // reused
    // Scaled by 2 in a level below the top one, 1.002 units are 0.7070 mm: the whole
    // transformation counts. A width of 1 unit is no width whatever the scale.
    r.w.m_GsStack.clear();
    for (const std::array<double, 6>& m : {std::array<double, 6>{25.4 / 72, 0, 0, 25.4 / 72, 0, 0},
                                           std::array<double, 6>{2, 0, 0, 2, 0, 0}, std::array<double, 6>{1, 0, 0, 1, 0, 0}})
        r.w.m_GsStack.push_back({m, {}, {}});
    EXPECT_EQ(r.w.GetPenIndex(1.0, 1), 0);
    EXPECT_EQ(r.w.GetPenIndex(1.002, 1), 1);
    const int wide = r.w.GetPenIndex(3.0, 1);  // 2.1167 mm, a new pen
    EXPECT_GT(wide, 1);
    EXPECT_NEAR(r.w.m_ReadColorInfo.Pen[wide].PenWidth, 2.117, 1e-6);
    // Without adding, the nearest pen by the midpoints of the width table.
    EXPECT_EQ(r.w.GetPenIndex(2.9, 0), wide);
    EXPECT_EQ(r.w.GetPenIndex(1.2, 0), 1);
}

TEST(WendleReadAttrs, LineTypesFromDashArrays) {
    ReadFixture r;
    const int count = r.f.fig.GetLineStyleCtrl()->GetCount();
    const int dash = r.w.GetLineStyleIndex({3, 2, 1}, 1);
    ASSERT_GT(dash, 0);
    EXPECT_EQ(r.f.fig.GetLineStyleCtrl()->GetCount(), count + 1);
    const CQoLineStyle* style = r.f.fig.GetLineStyleCtrl()->GetAt(r.f.fig.GetLineStyleCtrl()->GetIndex(dash));
    ASSERT_NE(style, nullptr);
    LinePitch pitch{};
    style->GetPitch(&pitch);
    // [3 2 1] repeats as 3 2 1 3 2 1: three pairs of 3 on, 2 off, 1 on, 3 off, 2 on, 1 off.
    ASSERT_EQ(pitch.Count, 3);
    const double mm = 25.4 / 72;
    EXPECT_NEAR(pitch.Pair[0].Dash, std::floor(3 * mm * 100 + 0.5) / 100, 1e-6);
    EXPECT_NEAR(pitch.Pair[1].Dash, std::floor(1 * mm * 100 + 0.5) / 100, 1e-6);
    EXPECT_NEAR(pitch.Pair[2].Gap, std::floor(1 * mm * 100 + 0.5) / 100, 1e-6);
    EXPECT_EQ(r.w.GetLineStyleIndex({3.001, 2, 1}, 1), dash);  // equal within 0.005 mm
    EXPECT_EQ(r.f.fig.GetLineStyleCtrl()->GetCount(), count + 1);
    const int single = r.w.GetLineStyleIndex({3}, 1);
    const CQoLineStyle* s = r.f.fig.GetLineStyleCtrl()->GetAt(r.f.fig.GetLineStyleCtrl()->GetIndex(single));
    ASSERT_NE(s, nullptr);
    s->GetPitch(&pitch);
    ASSERT_EQ(pitch.Count, 1);
    EXPECT_FLOAT_EQ(pitch.Pair[0].Dash, pitch.Pair[0].Gap);
    EXPECT_EQ(r.w.GetLineStyleIndex({}, 1), 0);
}

}  // namespace
