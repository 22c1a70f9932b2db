// The element-chain offset on real outlines (librecad-data and ezdxf shapes, see
// ../../geom/testdata/offset_shapes.py): each outline as an element array, prepared with
// OffsetInit and offset element by element. The offsets keep their distance from the
// outline, leave no turned piece behind and, where they stay one loop, enclose GEOS's
// buffer area.
#include <gtest/gtest.h>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line_offset_testing.h"

namespace {

using namespace cad::geom::testing;

// An arc that the preparation made of radius d collapses to a point; the corner it leaves
// is rounded around the source vertex even for sharp corners. Sampled points of a sharp
// offset therefore lie at the distance from a prolonged source piece or, on such a corner,
// at the distance itself.
void ExpectSharpDistance(const CDtArcLine& src, const CDtArcLine& offset, double d) {
    for (const DPoint& p : Samples(offset)) {
        const double toChain = src.GetDistance(&p, nullptr);
        EXPECT_GE(toChain, d - 1e-6) << p.x << "," << p.y;
        EXPECT_TRUE(AtProlongedDistance(src, p, d) || std::fabs(toChain - d) < 1e-6) << p.x << "," << p.y;
    }
}

bool HasCornerArc(const CQoElemArray& a) {
    CQoElem e;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetElem(i, &e, nullptr) && e.IsArc() && (a.GetParam(i) & 0x80000000L) != 0) return true;
    return false;
}

TEST(QoElemArrayOffsetShapes, OffsetsKeepTheirDistanceAndLeaveNoTurnedPiece) {
    const std::vector<Outline> outlines = LoadOutlines(VT_TESTDATA_DIR "/../../geom/testdata/offset_shapes.txt");
    ASSERT_GE(outlines.size(), 10u);
    int areas = 0;
    for (const Outline& o : outlines) {
        const TestChain src = ToChain(o);
        const int dir = src.CheckDir();
        const int outward = dir < 0 ? 1 : -1;
        for (const Buffer& b : o.buffers) {
            const double d = std::fabs(b.distance);
            const int side = b.distance > 0 ? outward : -outward;
            SCOPED_TRACE(o.name + " d=" + std::to_string(b.distance) + (b.round ? " round" : " sharp"));
            CQoElemArray arr;
            arr.Copy(src);
            arr.SetClose(1);
            CQoElemArray::OffsetInit(&arr, d, side);
            arr.SetClose(1);
            CQoElemArray out;
            if (out.Offset(arr, d, side, b.round ? 1 : 0) != 1) {
                ADD_FAILURE() << "offset failed";
                continue;
            }
            ASSERT_GT(out.GetCount(), 0);
            for (int i = 0; i < out.GetCount(); ++i)
                EXPECT_EQ(out.GetParam(i) & 0x40000000L, 0) << "turned piece " << i;
            TestChain chain;
            out.ConvertArcLine(&chain);
            if (b.round) ExpectAtDistance(src, chain, d, true);
            else ExpectSharpDistance(src, chain, d);
            if (chain.CheckSelfCross(nullptr) == 0 && chain.IsClose() && (b.round || !HasCornerArc(out))) {
                EXPECT_NEAR(std::fabs(ChainArea(chain)), b.area, 1e-4 * b.area + 1e-3);
                ++areas;
            }
        }
    }
    EXPECT_GT(areas, 0);
}

}  // namespace
