// Drawing values, lengths and angles.
#include <cmath>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/wbvalues.h"

namespace {

void ExpectRect(const Cwbrect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}

TEST(Rectangles, ExtendNormalizeAndContain) {
    Cwbrect r;
    r.ExtendToPoint(-2, 5);
    ExpectRect(r, -2, 0, 2, 5);
    Cwbrect n(10, 0, -4, 1);
    n.Normalize();
    ExpectRect(n, 6, 0, 4, 1);
    const Cwbrect box(0, 0, 10, 10);
    EXPECT_EQ(box.Contains(Cwbpos(10, 0)), 1);
    EXPECT_EQ(box.Contains(Cwbpos(10.001, 0)), 0);
    EXPECT_EQ(Cwbrect(0, 0, 10, 5).IsInside(box), 1);
    EXPECT_EQ(Cwbrect(10, 10, -10, -10).IsInside(box), 1);
    EXPECT_EQ(Cwbrect(1, 1, 10, 5).IsInside(box), 0);
    EXPECT_EQ(Cwbpos(1, 1).IsNear(Cwbpos(1.5, 0.5), 0.5), 1);
    EXPECT_EQ(Cwbpos(1, 1).IsNear(Cwbpos(1.6, 1), 0.5), 0);
    Cwbrect tall(0, 0, 2, 6);
    tall.MakeSquare();
    ExpectRect(tall, 0, 2, 2, 2);
    Cwbrect minimum(0, 0, 10, 10);
    minimum.SetMinX(4);
    ExpectRect(minimum, 4, 0, 6, 10);
    EXPECT_EQ(Cwbrect(0, 0, 2, 3).IsStackedY(Cwbrect(0, 3, 2, 1), 0), 1);
    EXPECT_EQ(Cwbrect(0, 3, 2, 1).IsStackedY(Cwbrect(0, 0, 2, 3), 0), 0);
    EXPECT_EQ(Cwbrect(0, 3, 2, 1).IsStackedY(Cwbrect(0, 0, 2, 3), 1), 1);
}

TEST(PointLists, CopyBoundsAndEquality) {
    Cwbposlist longer, shorter;
    for (int i = 0; i < 4; ++i) longer.AddPoint(i, -i);
    shorter.AddPoint(7, 8);
    longer.CopyFrom(shorter);
    ASSERT_EQ(longer.GetCount(), 1);
    EXPECT_EQ(longer.GetX(0), 7);
    Cwbposlist empty;
    longer.CopyFrom(empty);
    EXPECT_EQ(longer.GetCount(), 0);
    double x = 99, y = 99;
    EXPECT_EQ(shorter.GetPoint(1, &x, &y), -1);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(shorter.SetPointAt(3, 0, 0), -200);
    Cwbrect bounds;
    empty.GetBounds(&bounds);
    ExpectRect(bounds, 0, 0, 0, 0);
    shorter.AddPoint(-1, 10);
    shorter.GetBounds(&bounds);
    ExpectRect(bounds, -1, 8, 8, 2);

    // A path of a move, a line and one Bezier segment (flags 6, 2, 4 4 4).
    Cwbflagposlist a, b;
    for (auto [flag, px, py] : {std::tuple{6, 0.0, 0.0}, {2, 10.0, 0.0}, {4, 12.0, 2.0}, {4, 12.0, 8.0}, {4, 10.0, 10.0}})
        a.AddPoint(flag, px, py);
    b.CopyFrom(a);
    EXPECT_EQ(a.IsEqual(b), 1);
    b.AddPoint(2, 0, 10);
    EXPECT_EQ(a.IsEqual(b), 0);
    EXPECT_EQ(b.IsEqual(a), 0);
    int flag = 0;
    EXPECT_EQ(a.GetPoint(2, &flag, nullptr, nullptr), 0);
    EXPECT_EQ(flag, 4);

    Cwbflagposlistlist path, other;
    path.AddItem(&a);
    path.AddItem(&b);
    EXPECT_NE(path.At(0), &a);  // a deep copy
    other.CopyFrom(path);
    EXPECT_EQ(path.IsEqual(other), 1);
    path.Offset(1, 1);
    EXPECT_EQ(path.IsEqual(other), 0);
    path.GetBounds(&bounds);
    ExpectRect(bounds, 1, 1, 12, 10);
}

// A path's bounds are those of a rectangle grown point by point, to the last bit: with
// these values the width grown (170.40000000000001) is not the largest x less the least.
TEST(PointLists, PathBoundsGrowAsARectangleDoes) {
    const std::vector<std::pair<double, double>> points = {
        {-39.5, 0.7}, {99.8, 0.2}, {-70.6, -1e-9}, {0.30000000000000004, 5.5}, {-3.3, 1e16}, {2.2, -7.1}};
    Cwbflagposlistlist path;
    Cwbflagposlist sub;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 3) {
            path.AddItem(&sub);
            sub.RemoveAll();
        }
        sub.AddPoint(sub.GetCount() == 0 ? 6 : 2, points[i].first, points[i].second);
    }
    path.AddItem(&sub);
    Cwbrect grown(points[0].first, points[0].second, 0, 0);
    for (const auto& [x, y] : points) grown.ExtendToPointVirtual(x, y);
    for (Cwbrect* bounds : std::initializer_list<Cwbrect*>{new Cwbrect, new Cwdrect}) {
        path.GetBounds(bounds);
        EXPECT_EQ(bounds->x, grown.x);
        EXPECT_EQ(bounds->y, grown.y);
        EXPECT_EQ(bounds->width, grown.width);
        EXPECT_EQ(bounds->height, grown.height);
        delete bounds;
    }
    // Grown a list at a time, the bounds come to the same bits; after an empty first list
    // they stay empty, as GetBounds leaves them.
    Cwbflagposlist empty;
    for (const bool emptyFirst : {false, true}) {
        Cwbflagposlistlist growing;
        Cwbrect bounds(7, 7, 7, 7);
        if (emptyFirst) {
            growing.AddItem(&empty);
            growing.ExtendBounds(0, &bounds);
        }
        for (int i = 0; i < path.GetCount(); ++i) {
            growing.AddItem(const_cast<Cwbflagposlist*>(path.At(i)));
            growing.ExtendBounds(growing.GetCount() - 1, &bounds);
        }
        Cwbrect whole;
        growing.GetBounds(&whole);
        EXPECT_EQ(bounds.x, emptyFirst ? 0.0 : grown.x);
        EXPECT_EQ(bounds.width, emptyFirst ? 0.0 : grown.width);
        EXPECT_EQ(bounds.height, emptyFirst ? 0.0 : grown.height);
        EXPECT_EQ(whole.x, bounds.x);
        EXPECT_EQ(whole.y, bounds.y);
        EXPECT_EQ(whole.width, bounds.width);
        EXPECT_EQ(whole.height, bounds.height);
    }
}

// Room taken at once holds the points added after it without moving the block, and the
// points already there keep their values.
TEST(FlaggedPoints, ReservedRoomTakesItsPointsWithoutMoving) {
    Cwbflagposlist list;
    for (int i = 0; i < 3; ++i) list.AddPoint(2, i, 0);
    ASSERT_EQ(list.Reserve(700), 0);
    const Cwbpos* first = list.Coordinates();
    EXPECT_EQ(list.At(2)->x, 2);
    for (int i = 3; i < 700; ++i) ASSERT_EQ(list.AddPoint(2, i, 1), 0);
    EXPECT_EQ(list.Coordinates(), first);
    // The points lie side by side in the one block.
    EXPECT_EQ(&list.PosAt(699) - &list.PosAt(0), 699);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(list.At(i)->x, i);
    // Past the room the list grows on its own.
    ASSERT_EQ(list.AddPoint(2, 700, 1), 0);
    EXPECT_EQ(list.At(700)->x, 700);
    EXPECT_EQ(list.At(701), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
}

// A list that grows keeps its points' values and order; removing a point closes the gap,
// and the list serves again after it is cleared either way.
TEST(FlaggedPoints, GrowingRemovingAndClearingKeepTheRest) {
    Cwbflagposlist list;
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(list.AddPoint(i == 0 ? 6 : 2, i, -i), 0);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(list.At(i)->flag, i == 0 ? 6 : 2);
        ASSERT_EQ(list.At(i)->x, i);
        ASSERT_EQ(list.At(i)->y, -i);
    }
    ASSERT_EQ(list.RemovePointAt(1), 0);
    EXPECT_EQ(list.RemovePointAt(4999), -200);
    EXPECT_EQ(list.RemovePointAt(-1), -200);
    ASSERT_EQ(list.RemovePointAt(4998), 0);
    EXPECT_EQ(list.GetCount(), 4998);
    EXPECT_EQ(list.At(0)->x, 0);
    EXPECT_EQ(list.At(1)->x, 2);
    EXPECT_EQ(list.At(4997)->x, 4998);
    EXPECT_EQ(list.SetPointAt(4998, 2, 0, 0), -1);
    for (void (*clear)(Cwbflagposlist&) : {+[](Cwbflagposlist& l) { l.RemoveAll(); },
                                           +[](Cwbflagposlist& l) { l.Empty(); }}) {
        clear(list);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.At(0), nullptr);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(list.AddPoint(2, i, i), 0);
        double x = 0;
        EXPECT_EQ(list.GetPoint(9, nullptr, &x, nullptr), 0);
        EXPECT_EQ(x, 9);
        EXPECT_EQ(list.GetPoint(10, nullptr, nullptr, nullptr), -1);
    }
    // A copy holds points of its own, also over a longer list it replaces.
    Cwbflagposlist copy;
    for (int i = 0; i < 40; ++i) copy.AddPoint(4, -1, -1);
    ASSERT_EQ(copy.CopyFrom(list), 0);
    EXPECT_EQ(copy.GetCount(), 10);
    EXPECT_EQ(copy.IsEqual(list), 1);
    EXPECT_NE(copy.Coordinates(), list.Coordinates());
    list.Offset(1, 0);
    EXPECT_EQ(copy.At(0)->x, 0);
    EXPECT_EQ(copy.IsEqual(list), 0);
}

// The flags lie apart from the coordinates in the block: each point keeps its own flag
// through every change that moves or resizes the block.
TEST(FlaggedPoints, EachPointKeepsItsFlagAsTheBlockChanges) {
    struct Point {
        int flag;
        double x, y;
    };
    std::vector<Point> model;
    Cwbflagposlist list;
    auto same = [&](const Cwbflagposlist& l, const char* step) {
        ASSERT_EQ(l.GetCount(), static_cast<int>(model.size())) << step;
        for (int i = 0; i < l.GetCount(); ++i) {
            const Point& m = model[static_cast<std::size_t>(i)];
            ASSERT_EQ(l.At(i)->flag, m.flag) << step << " " << i;
            ASSERT_EQ(l.Flag(i), m.flag) << step << " " << i;
            ASSERT_EQ(l.At(i)->x, m.x) << step << " " << i;
            ASSERT_EQ(l.PosAt(i).y, m.y) << step << " " << i;
        }
    };
    auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const int flag = i % 3 == 0 ? 6 : (i % 3 == 1 ? 4 : 2);
            ASSERT_EQ(list.AddPoint(flag, i, 0.5 * i), 0);
            model.push_back({flag, static_cast<double>(i), 0.5 * i});
        }
    };
    add(0, 1000);  // grown by doubling from 4
    same(list, "grown");
    ASSERT_EQ(list.Reserve(3001), 0);
    same(list, "reserved");
    add(1000, 1500);
    list.ShrinkToFit();
    same(list, "fitted");
    for (int at : {0, 700, 1497}) {
        ASSERT_EQ(list.RemovePointAt(at), 0);
        model.erase(model.begin() + at);
    }
    same(list, "removed");
    ASSERT_EQ(list.SetPointAt(3, 2, -1, -2), 0);
    model[3] = {2, -1, -2};
    add(1500, 1510);  // grown from a fitted block
    same(list, "grown again");
    Cwbflagposlist copy;
    copy.AddPoint(6, 9, 9);
    ASSERT_EQ(copy.CopyFrom(list), 0);
    same(copy, "copied");
    EXPECT_EQ(copy.IsEqual(list), 1);
    // A flag alone tells the lists apart.
    ASSERT_EQ(copy.SetPointAt(1200, model[1200].flag == 6 ? 2 : 6, model[1200].x, model[1200].y), 0);
    EXPECT_EQ(copy.IsEqual(list), 0);
}

// A list fitted to its points keeps them and grows again when a point comes; an empty
// one gives back all its room.
TEST(FlaggedPoints, FittingKeepsThePoints) {
    Cwbflagposlist list;
    for (int i = 0; i < 37; ++i) ASSERT_EQ(list.AddPoint(i == 0 ? 6 : 4, i, 2 * i), 0);
    list.ShrinkToFit();
    ASSERT_EQ(list.GetCount(), 37);
    for (int i = 0; i < 37; ++i) {
        ASSERT_EQ(list.At(i)->flag, i == 0 ? 6 : 4);
        ASSERT_EQ(list.At(i)->y, 2 * i);
    }
    ASSERT_EQ(list.AddPoint(2, 37, 74), 0);
    EXPECT_EQ(list.At(37)->x, 37);
    EXPECT_EQ(list.At(36)->x, 36);
    list.Empty();
    list.ShrinkToFit();
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(list.AddPoint(6, 1, 1), 0);
    EXPECT_EQ(list.At(0)->x, 1);
}

// An emptied list refills the room it kept, also with room reserved in between, and
// takes no new block while the points fit.
TEST(FlaggedPoints, AnEmptiedListRefillsItsRoom) {
    Cwbflagposlist list;
    ASSERT_EQ(list.Reserve(5000), 0);
    const Cwbpos* block = nullptr;
    for (const int count : {3000, 2000, 4000, 10}) {
        list.Empty();
        for (int i = 0; i < count; ++i) {
            if (i == count / 2) {
                ASSERT_EQ(list.Reserve(count / 2 + 700), 0);
            }
            ASSERT_EQ(list.AddPoint(2, i, count), 0);
        }
        if (block == nullptr) block = list.Coordinates();
        EXPECT_EQ(list.Coordinates(), block) << count;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(list.At(i)->x, i) << count;
            ASSERT_EQ(list.At(i)->y, count);
        }
    }
}

TEST(Lengths, ParseConvertFormat) {
    struct Case {
        const char* text;
        int kind;
        double value;
    } cases[] = {{"210mm", 2, 210}, {"5mm10", 5, 5}, {"7mm100", 6, 7}, {"3m", 4, 3},  {"2in", 1, 2},
                 {"8.5inch", 1, 8.5}, {"12", 0, 12}, {"12pt", 0, 12}, {"inch", 0, 0}, {"4CM", 3, 4}};
    for (const Case& c : cases) {
        Ccomlength length;
        length.Parse(c.text);
        EXPECT_EQ(length.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(length.value, c.value) << c.text;
    }
    Ccomlength a4;
    a4.Parse("210mm");
    EXPECT_DOUBLE_EQ(a4.ToPoints(), 210 / (25.399000000001 / 72));
    EXPECT_NE(a4.ToPoints(), 210 / (25.4 / 72));
    Ccomlength tenths;
    tenths.Parse("2100mm10");
    EXPECT_DOUBLE_EQ(tenths.ToPoints(), a4.ToPoints());
    char buffer[330];
    EXPECT_STREQ(a4.Format(buffer), "210mm");
    Ccomlength inches;
    inches.Parse("8.5inch");
    EXPECT_STREQ(inches.Format(buffer), "8.5inch");
    EXPECT_DOUBLE_EQ(inches.ToPoints(), 612);
    EXPECT_EQ(com_todotsperinch(118, 3), 300);
    EXPECT_EQ(com_todotsperinch(3780, 4), 96);
}

TEST(Angles, NormaliseAndRanges) {
    EXPECT_DOUBLE_EQ(NormalizeDegrees(-30.5), 329.5);
    EXPECT_DOUBLE_EQ(NormalizeDegrees(725.25), 5.25);
    // A whole turn and a negative zero come out as a plain zero, an angle within the
    // turn as it is, to the bit.
    EXPECT_FALSE(std::signbit(NormalizeDegrees(-0.0)));
    EXPECT_EQ(NormalizeDegrees(-0.0), 0.0);
    EXPECT_EQ(NormalizeDegrees(360.0), 0.0);
    EXPECT_EQ(NormalizeDegrees(-360.0), 0.0);
    EXPECT_EQ(NormalizeDegrees(359.99999999999994), 359.99999999999994);
    EXPECT_EQ(NormalizeDegrees(0.1 + 0.2), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(NormalizeHundredths(-0.004), 0);
    EXPECT_DOUBLE_EQ(NormalizeHundredths(-90.5), 269.5);
    struct Case {
        double start, sweep;
        double expectStart, expectSweep, expectEnd;
    } cases[] = {{350, 20, 350, 20, 10}, {90, -30, 60, 30, 90}, {10, 360, 10, 0, 10}, {0, 0, 0, 0, 360}};
    for (const Case& c : cases) {
        Cwbangle angle;
        angle.Set(c.start, c.sweep);
        EXPECT_DOUBLE_EQ(angle.GetStart(), c.expectStart);
        EXPECT_DOUBLE_EQ(angle.GetSweep(), c.expectSweep);
        EXPECT_DOUBLE_EQ(angle.GetEnd(), c.expectEnd);
    }
    Cwbangle wrap;
    wrap.SetStartEnd(0, 0);
    EXPECT_DOUBLE_EQ(wrap.GetSweep(), 0);
    EXPECT_DOUBLE_EQ(wrap.GetEnd(), 360);
    wrap.SetStartEnd(300, 30);
    EXPECT_DOUBLE_EQ(wrap.GetSweep(), 90);
    Cwbpos result;
    RotateOffsetPoint(Cwbpos(1, 1), Cwbpos(2, 0), 450, &result);
    EXPECT_NEAR(result.x, 1, 1e-12);
    EXPECT_NEAR(result.y, -1, 1e-12);
}

}  // namespace
