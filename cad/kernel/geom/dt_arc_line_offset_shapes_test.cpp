// Offsets and inside tests of real outlines against GEOS's values in
// testdata/offset_shapes.txt (see offset_shapes.py).
#include <gtest/gtest.h>

#include "cad/kernel/geom/dt_arc_line_offset_testing.h"

namespace {

using namespace cad::geom::testing;

// Runs a set of outlines, read once for the suite, through the inside test, the direct chain
// offset and the loop driver, and compares the results with stored values. The outlines sit behind
// one static pointer that the suite creates and deletes; the tests only read them. The last test
// needs no fixture: it builds two small chains by hand whose inner offsets can be worked out on
// paper.
class OffsetShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_outlines = new std::vector<Outline>(LoadOutlines(VT_TESTDATA_DIR "/offset_shapes.txt")); }
    static void TearDownTestSuite() { delete s_outlines; }
    // A missing or cut fixture fails every test instead of letting the loops pass on nothing.
    void SetUp() override {
        ASSERT_GE(s_outlines->size(), 10u) << "offset_shapes.txt is missing or short";
    }
    static std::vector<Outline>* s_outlines;
};

std::vector<Outline>* OffsetShapes::s_outlines = nullptr;

TEST_F(OffsetShapes, FixturesArePresent) {
    ASSERT_GE(s_outlines->size(), 10u);
    for (const Outline& o : *s_outlines) {
        EXPECT_GE(o.v.size(), 3u) << o.name;
        // The guard in SetUp counts outlines only, so an outline without buffers or probes would
        // slip through the inner loops unchecked if its counts were not pinned here.
        EXPECT_EQ(o.buffers.size(), 8u) << o.name;
        EXPECT_EQ(o.probes.size(), 40u) << o.name;
    }
}

TEST_F(OffsetShapes, InsideAgreesWithGeos) {
    for (const Outline& o : *s_outlines) {
        const TestChain c = ToChain(o);
        CDtArcLineArray arr;
        arr.AddDt(c);
        for (const Probe& pr : o.probes) {
            EXPECT_EQ(c.IsInSide(&pr.p), pr.inside) << o.name << " " << pr.p.x << "," << pr.p.y;
            // An array holding just this chain has to give the same answer as the chain itself.
            EXPECT_EQ(arr.IsInSide(&pr.p), pr.inside) << o.name;
        }
    }
}

TEST_F(OffsetShapes, OffsetsKeepTheirDistanceAndGeosArea) {
    for (const Outline& o : *s_outlines) {
        const TestChain src = ToChain(o);
        ASSERT_EQ(src.CheckSelfCross(nullptr), 0) << o.name;
        const int dir = src.CheckDir();
        // A direction of 0 would take the else branch below and pass for a clockwise outline.
        ASSERT_NE(dir, 0) << o.name;
        // The side on which the outline grows: right of a counter-clockwise travel.
        const int outward = dir < 0 ? 1 : -1;
        for (const Buffer& b : o.buffers) {
            const double d = std::fabs(b.distance);
            // The sign of the distance moves into the side: -2 on a counter-clockwise outline (dir
            // -1, outward 1) gives d = 2 and side -1, its left.
            const int side = b.distance > 0 ? outward : -outward;
            SCOPED_TRACE(o.name + " d=" + std::to_string(b.distance) +
                         (b.round ? " round" : " sharp"));
            TestChain out;
            const int r = out.Offset(src, d, side, b.round ? 1 : 0);
            // The list is static and outlives the call, so it is checked before the skip below,
            // for failed offsets too.
            EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);
            if (b.distance < 0 && (r == 0 || out.CheckSelfCross(nullptr) != 0)) {
                // Inwards the outline may split or vanish; the loop layer sorts that out.
                continue;
            }
            ASSERT_EQ(r, 1);
            ASSERT_EQ(out.IsClose(), 1);
            EXPECT_EQ(out.CheckSelfCross(nullptr), 0);
            // The area is compared without its sign, so an outline turned inside out shows up
            // here.
            EXPECT_EQ(out.CheckDir(), dir);
            ExpectAtDistance(src, out, d, b.round);
            // For an area of 100 the tolerance is 0.01 + 0.001 = 0.011.
            EXPECT_NEAR(std::fabs(ChainArea(out)), b.area, 1e-4 * b.area + 1e-3);
        }
    }
}

TEST_F(OffsetShapes, LoopDriverOffsetsInAndOut) {
    ExpectLoopOffsets(*s_outlines, [](const CDtArcLine& src, double d, int side, TestChain* out) {
        *out = TestChain(src);
        // The result can be ignored: OffsetInit works in place and puts the chain back as it was
        // when it returns 0.
        CDtArcLine::OffsetInit(out, d, side, 0);
    });
}

// Half the short side is 3, so 3.5 leaves nothing and 2.5 leaves (10 - 5) x (6 - 5). The corner
// arcs of radius 1 are used up by then, which gives both shapes the same area.
TEST(OffsetLoopDriver, PastTheInscribedCircleNothingIsLeft) {
    // A 10 x 6 rectangle and a rounded one, counter-clockwise: inwards is the left side.
    const TestChain rect = cad::geom::testing::Chain(
        {{{0, 0}, 0}, {{10, 0}, 0}, {{10, 6}, 0}, {{0, 6}, 0}}, true);
    const TestChain rounded = cad::geom::testing::Chain(
        {{{1, 0}, -1}, {{9, 0}, 0}, {{10, 1}, -1}, {{10, 5}, 0}, {{9, 6}, -1}, {{1, 6}, 0}, {{0, 5}, -1},
         {{0, 1}, 0}},
        true);
    for (const TestChain* c : {&rect, &rounded}) {
        std::vector<TestChain> loops;
        OffsetLoop(*c, 3.5, -1, 1, &loops);
        EXPECT_TRUE(loops.empty()) << c->GetCount();
        OffsetLoop(*c, 2.5, -1, 1, &loops);
        ASSERT_EQ(loops.size(), 1u) << c->GetCount();
        EXPECT_NEAR(std::fabs(ChainArea(loops[0])), 5.0 * 1.0, 1e-6);
    }
}

}  // namespace
