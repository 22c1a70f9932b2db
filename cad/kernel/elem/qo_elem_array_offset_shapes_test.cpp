// The real outlines offset as the loop layer drives element chains: each outline as an
// element array, prepared by the element array's OffsetInit, turned into a chain and offset.
#include <gtest/gtest.h>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line_offset_testing.h"

namespace {

using namespace cad::geom::testing;

TEST(OffsetInitElemShapes, PreparedElementChainsOffsetInAndOut) {
    const std::vector<Outline> outlines = LoadOutlines(VT_TESTDATA_DIR "/../../geom/testdata/offset_shapes.txt");
    ASSERT_GE(outlines.size(), 10u) << "offset_shapes.txt is missing or short";
    ExpectLoopOffsets(outlines, [](const CDtArcLine& src, double d, int side, TestChain* out) {
        CQoElemArray arr;
        arr.Copy(src);
        arr.SetClose(1);
        CQoElemArray::OffsetInit(&arr, d, side);
        ASSERT_EQ(arr.IsClose(), 1);
        *out = TestChain();
        arr.ConvertArcLine(out);
    });
}

// After the preparation the chain still runs on from element to element and keeps its
// closed flag, and no arc on the offset side is smaller than the distance: the arcs the
// offset would have used up now have exactly its radius.
TEST(OffsetInitElemShapes, PreparedChainsKeepNoArcBelowTheDistance) {
    const std::vector<Outline> outlines = LoadOutlines(VT_TESTDATA_DIR "/../../geom/testdata/offset_shapes.txt");
    ASSERT_GE(outlines.size(), 10u);
    int changed = 0;
    for (const Outline& o : outlines) {
        const TestChain src = ToChain(o);
        for (double d : {0.5, 2.0, 6.0}) {
            for (int side : {-1, 1}) {
                SCOPED_TRACE(o.name + " d=" + std::to_string(d) + " side " + std::to_string(side));
                CQoElemArray arr;
                arr.Copy(src);
                arr.SetClose(1);
                const int before = arr.GetCount();
                if (CQoElemArray::OffsetInit(&arr, d, side) == 0) {
                    EXPECT_EQ(arr.GetCount(), 0);
                    continue;
                }
                EXPECT_EQ(arr.IsClose(), 1);
                changed += arr.GetCount() != before ? 1 : 0;
                CQoElem e, next;
                for (int i = 0; i < arr.GetCount(); ++i) {
                    ASSERT_EQ(arr.GetElem(i, &e, nullptr), 1);
                    ASSERT_EQ(arr.GetElem((i + 1) % arr.GetCount(), &next, nullptr), 1);
                    DPoint s0{}, e0{}, s1{}, e1{};
                    e.GetTipPoint(&s0, &e0);
                    next.GetTipPoint(&s1, &e1);
                    EXPECT_NEAR(cad::calc::Distance(e0, s1), 0.0, 1e-6) << "junction " << i;
                    const bool shrinks = e.IsArc() && side * (e.m_Arc.IsCW() ? 1 : -1) > 0;
                    if (shrinks) { EXPECT_GE(e.m_Arc.R, d - 1e-6) << "element " << i; }
                }
            }
        }
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
