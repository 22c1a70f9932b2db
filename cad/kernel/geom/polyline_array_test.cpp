#include "cad/kernel/geom/polyline_array.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cad/kernel/geom/polyline_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using cad::geom::testing::ExpectPoints;

CDtPolyLine* New(std::initializer_list<DPoint> pts, int closed = 0) {
    return new CDtPolyLine(pts.begin(), static_cast<int>(pts.size()), closed);
}

TEST(CDtPolyLineArray, OwnsItsPolylines) {
    CDtPolyLineArray arr;
    CDtPolyLine* a = New({{0, 0}, {1, 0}});
    EXPECT_EQ(arr.Add(a), 0);
    const DPoint tri[] = {{0, 0}, {1, 0}, {1, 1}};
    CDtPolyLine closed(tri, 3, 1);
    closed.SetCondition(0x0807);
    EXPECT_EQ(arr.AddDt(closed), 1);
    EXPECT_EQ(arr.GetPolyLine(1)->GetCondition(), 0x0807);
    EXPECT_NE(arr.GetPolyLine(1), &closed);
    EXPECT_EQ(arr.Find(a), 0);
    EXPECT_EQ(arr.Find(&closed), -1);  // by address, not by geometry
    EXPECT_THROW(arr.GetPolyLine(2), CInvalidArgException);
    EXPECT_THROW(arr.GetPolyLine(-1), CInvalidArgException);
    DRect r{{0.5, -3}, {0.5, -3}};
    EXPECT_EQ(arr.GetMaxRect(&r, 1), 1);
    EXPECT_EQ(r.Min.y, -3);
    EXPECT_EQ(r.Max.x, 1);
    EXPECT_EQ(arr.GetMaxRect(&r, 2), 0);

    // A polyline that is not an entry is left alone.
    CDtPolyLine outside;
    arr.Destroy(&outside);
    EXPECT_EQ(arr.GetCount(), 2);
    arr.Destroy(a);
    EXPECT_EQ(arr.GetCount(), 1);
    arr.Add(New({{5, 5}, {5, 5}, {5, 5}}));
    arr.Add(New({{0, 0}, {0, 0}, {3, 0}}));
    arr.NormalizeAll();  // the polyline of equal points goes
    ASSERT_EQ(arr.GetCount(), 2);
    ExpectPoints(*arr.GetPolyLine(1), {{0, 0}, {3, 0}});
    arr.Remove(0);
    EXPECT_EQ(arr.GetCount(), 1);
    arr.Remove(-1);
    EXPECT_EQ(arr.GetCount(), 0);
    arr.Add(New({{1, 1}}));
    arr.Destroy(nullptr);
    EXPECT_EQ(arr.GetCount(), 0);
}

TEST(CDtPolyLineArray, CreatedByItsClassName) {
    const CRuntimeClass* rc = CRuntimeClass::FromName("CDtPolyLineArray");
    ASSERT_EQ(rc, VT_RUNTIME_CLASS(CDtPolyLineArray));
    std::unique_ptr<CObject> obj(rc->CreateObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(VT_RUNTIME_CLASS(CDtPolyLineArray)));
    EXPECT_EQ(static_cast<CDtPolyLineArray*>(obj.get())->GetCount(), 0);
}

// The inside test over all polylines together: an outline with a hole.
TEST(CDtPolyLineArray, CrossingsAndInsideOverAllPolylines) {
    CDtPolyLineArray arr;
    arr.Add(New({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1));
    arr.Add(New({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, 1));
    CDPointArray pts;
    const DPoint c{5, 5};
    EXPECT_EQ(arr.GetCrossPoint(&c, 0.0, &pts), 4);
    EXPECT_EQ(pts[0].x, 10);  // in polyline order
    EXPECT_EQ(pts[2].x, 7);
    struct Case {
        DPoint p;
        int inside;
    };
    for (const Case& k : {Case{{5, 5}, 0}, Case{{1, 5}, 1}, Case{{8, 2}, 1}, Case{{12, 5}, 0}}) {
        EXPECT_EQ(arr.IsInSide(&k.p), k.inside) << k.p.x << " " << k.p.y;
    }
    // Open polylines count as well: no closed or area bit is asked for.
    CDtPolyLineArray open;
    open.Add(New({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(open.IsInSide(&c), 1);
}

TEST(CDtPolyLineArray, CrossDivide) {
    struct Case {
        std::vector<DPoint> pl;
        int closed;
        std::vector<DPoint> cuts;
        int keep;
        std::vector<std::vector<DPoint>> want;
        std::vector<int> wantClosed;
    };
    const std::vector<DPoint> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, 0, {{4, 0}}, 1, {{{0, 0}, {4, 0}}}, {0}},
        {{{0, 0}, {10, 0}}, 0, {{4, 0}}, 0, {{{4, 0}, {10, 0}}}, {0}},
        // A cut at the start point while dropping: the kept stretch starts there.
        {{{0, 0}, {10, 0}}, 0, {{0, 0}, {4, 0}}, 0, {{{0, 0}, {4, 0}}}, {0}},
        {{{0, 0}, {10, 0}, {10, 10}},
         0,
         {{2, 0}, {8, 0}, {10, 5}},
         1,
         {{{0, 0}, {2, 0}}, {{8, 0}, {10, 0}, {10, 5}}},
         {0, 0}},
        // Closed without cuts: the whole loop comes back.
        {sq, 1, {}, 1, {sq}, {1}},
        // Closed, cut twice and kept from the start: the stretch that runs back to the
        // start stays a polyline of its own.
        {sq, 1, {{5, 0}, {5, 10}}, 1, {{{0, 0}, {5, 0}}, {{5, 10}, {0, 10}, {0, 0}}}, {0, 0}},
        {sq, 1, {{5, 0}, {5, 10}}, 0, {{{5, 0}, {10, 0}, {10, 10}, {5, 10}}}, {0}},
    };
    for (const Case& c : cases) {
        CDtPolyLineArray arr;
        CDtPolyLine pl(c.pl.data(), static_cast<int>(c.pl.size()), c.closed);
        CDPointArray cuts(c.cuts.data(), static_cast<int>(c.cuts.size()));
        EXPECT_EQ(CDtPolyLineArray::CrossDivide(&arr, &pl, &cuts, c.keep), 1);
        EXPECT_EQ(cuts.GetCount(), 0);  // every cut consumed
        ASSERT_EQ(arr.GetCount(), static_cast<int>(c.want.size())) << c.cuts.size();
        for (int i = 0; i < arr.GetCount(); ++i) {
            ExpectPoints(*arr.GetPolyLine(i), c.want[i]);
            EXPECT_EQ(arr.GetPolyLine(i)->IsClose(), c.wantClosed[i]);
        }
    }
    CDtPolyLineArray arr;
    CDtPolyLine empty;
    CDPointArray none;
    EXPECT_EQ(CDtPolyLineArray::CrossDivide(&arr, &empty, &none, 1), 0);

    // Pieces already in the array: a kept stretch continues the polyline that ends where
    // it starts, and a cut joins the polyline that starts there.
    CDtPolyLineArray pieces;
    pieces.Add(New({{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
    CDtPolyLine left(std::vector<DPoint>{{5, 10}, {0, 10}, {0, 0}, {5, 0}}.data(), 4, 0);
    EXPECT_EQ(CDtPolyLineArray::CrossDivide(&pieces, &left, &none, 1), 1);
    ASSERT_EQ(pieces.GetCount(), 1);
    ExpectPoints(*pieces.GetPolyLine(0), {{5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(pieces.GetPolyLine(0)->IsClose(), 1);

    CDtPolyLineArray joined;
    joined.Add(New({{5, 10}, {0, 10}}));
    CDtPolyLine run(std::vector<DPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}.data(), 4, 0);
    const DPoint cut{5, 10};
    CDPointArray at(&cut, 1);
    EXPECT_EQ(CDtPolyLineArray::CrossDivide(&joined, &run, &at, 1), 1);
    ASSERT_EQ(joined.GetCount(), 1);
    ExpectPoints(*joined.GetPolyLine(0), {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}});
    EXPECT_EQ(joined.GetPolyLine(0)->IsClose(), 0);
}

// Each self-crossing is met twice along the path but listed once: the walk cuts at its
// first meeting only, so a figure eight keeps the stretch up to its crossing.
TEST(CDtPolyLineArray, SelfCrossDivide) {
    CDtPolyLineArray arr;
    CDtPolyLine eight(std::vector<DPoint>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}.data(), 4, 1);
    EXPECT_EQ(arr.SelfCrossDivide(&eight, 1), 1);
    ExpectPoints(*arr.GetPolyLine(0), {{0, 0}, {1, 1}});
    EXPECT_EQ(arr.SelfCrossDivide(&eight, 0), 1);
    ExpectPoints(*arr.GetPolyLine(0), {{1, 1}, {2, 2}, {2, 0}, {0, 2}, {0, 0}});
    // Without self-crossings the loop comes back whole; the array is emptied first.
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    CDtPolyLine gear = shapes.at("gear").Make();
    EXPECT_EQ(arr.SelfCrossDivide(&gear, 1), 1);
    EXPECT_EQ(*arr.GetPolyLine(0) == gear, 1);
    EXPECT_EQ(arr.SelfCrossDivide(&gear, 0), 0);
}

}  // namespace
