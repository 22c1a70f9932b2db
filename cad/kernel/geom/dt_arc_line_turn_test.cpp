/*
 * Checks the list of item indices that a chain keeps for its turn points. TurnArcPointAdd appends
 * an item to the chain and its index to the list, and TurnArcArrayPack trims trailing indices past
 * the chain's count and returns how many went. The list belongs to the thread, not to a chain, so
 * each test empties it before use.
 */
#include <gtest/gtest.h>

#include <thread>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using namespace cad::geom::testing;

TEST(CDtArcLineTurnPoints, AddRecordsTheNewItem) {
    TestChain::TurnArcArray().RemoveAll();
    TestChain c = Chain({{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{3, 0}, 0}});
    const DPoint p{3, 5};
    EXPECT_EQ(c.TurnArcPointAdd(&p), 1);
    ASSERT_EQ(c.GetCount(), 5);
    ArcLine it;
    c.GetDt(4, &it);
    EXPECT_EQ(it.Point.y, 5.0);
    EXPECT_EQ(it.Radius, 0.0);
    ASSERT_EQ(TestChain::TurnArcArray().GetSize(), 1);
    EXPECT_EQ(TestChain::TurnArcArray().GetAt(0), 4);
}

TEST(CDtArcLineTurnPoints, PackDropsTrailingEntriesBeyondTheItems) {
    CArray<int, int>& list = TestChain::TurnArcArray();
    list.RemoveAll();
    TestChain c;
    c.SetCount(10);
    // With 10 items, 12 lies past the count and goes, while 3 and 9 stay.
    for (int v : {3, 9, 12}) list.Add(v);
    EXPECT_EQ(c.TurnArcArrayPack(), 1);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(1), 9);
    // An entry equal to the count names the closing vertex and stays; only the trailing run
    // above the count goes.
    list.RemoveAll();
    // The trimming from the back stops at 10, so the 11 ahead of it survives although it exceeds
    // the count.
    for (int v : {11, 10, 14, 15}) list.Add(v);
    EXPECT_EQ(c.TurnArcArrayPack(), 2);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(c.TurnArcArrayPack(), 0);
    list.RemoveAll();
    EXPECT_EQ(c.TurnArcArrayPack(), 0);
}

TEST(CDtArcLineTurnPoints, EachThreadKeepsItsOwnList) {
    CArray<int, int>& mine = TestChain::TurnArcArray();
    mine.RemoveAll();
    TestChain c = Chain({{{0, 0}, 0}});
    const DPoint p{1, 1};
    c.TurnArcPointAdd(&p);
    int otherSize = -1;
    int otherFirst = -1;
    std::thread worker([&] {
        TestChain w;
        for (int i = 0; i < 1000; ++i) w.TurnArcPointAdd(&p);
        otherSize = static_cast<int>(TestChain::TurnArcArray().GetSize());
        otherFirst = TestChain::TurnArcArray().GetAt(0);
    });
    // This chain began with one item, so its indices run from 1 to 1001; the worker's empty chain
    // starts at 0.
    for (int i = 0; i < 1000; ++i) c.TurnArcPointAdd(&p);
    worker.join();
    EXPECT_EQ(otherSize, 1000);
    EXPECT_EQ(otherFirst, 0);
    ASSERT_EQ(mine.GetSize(), 1001);
    for (int i = 0; i < 1001; ++i) ASSERT_EQ(mine.GetAt(i), i + 1);
}

}  // namespace
