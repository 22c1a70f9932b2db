/*
 * Pins down the behaviour of the element array by building small arrays and checking counts,
 * kinds, parameters, geometry and archived bytes. Much of it turns on polylines: one polyline
 * fills a head item and as many continuation items as its points need, so item indices and element
 * counts differ, and whatever replaces or walks elements has to keep the group whole. The helpers
 * build polylines with predictable points and list the item kinds, so that a test can compare a
 * whole layout at once. The tests share no state; within a test the steps build on each other, so
 * their order matters.
 */
#include "cad/kernel/elem/qo_elem_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

// The x of each point equals its index, so a lost, repeated or swapped point shows up in a plain
// comparison. The y runs 0, 1, 2 and repeats, which keeps the points off a single line.
std::vector<DPoint> Points(int n) {
    std::vector<DPoint> pts;
    for (int i = 0; i < n; ++i) pts.push_back(DPoint{double(i), double(i % 3)});
    return pts;
}

CQoElem PolyElem(int n, int closed = 0) {
    const std::vector<DPoint> pts = Points(n);
    CDtPolyLine pl(pts.data(), n, closed);
    return CQoElem(pl);
}

// Lists one kind per item, not per element, so continuation items appear too. In the lists
// compared below, 0 is a point, 1 a line, 2 an arc, 6 a polyline head and 7 a continuation.
std::vector<int> Kinds(const CQoElemArray& a) {
    std::vector<int> k;
    for (int i = 0; i < a.GetCount(); ++i) k.push_back(a.GetKind(i));
    return k;
}

}  // namespace

// The cases sit on the edges of the item layout: a head takes up to 3 points and a continuation up
// to 4. So 3 points fit in the head alone, 4 need a second item, 7 = 3 + 4 just fill it, and 8
// need a third.
TEST(QoElemArray, PolylinesTakeItemsAndRunOnAcrossThem) {
    struct Case {
        int points, items;
    } cases[] = {{3, 1}, {4, 2}, {7, 2}, {8, 3}};
    for (const Case& k : cases) {
        CQoElemArray a;
        const std::vector<DPoint> pts = Points(k.points);
        ASSERT_EQ(a.AddDt(pts.data(), k.points, 0, 0.0f, 9), 0);
        EXPECT_EQ(a.GetCount(), k.items) << k.points;
        DtElem view;
        long param = 0;
        ASSERT_EQ(a.GetElem(0, &view, &param), kDtElemPolyLine);
        EXPECT_EQ(param, 9);
        ASSERT_EQ(view.PolyLine.Count, k.points);
        // The view's points are the array's own, contiguous over the continuation items.
        for (int i = 0; i < k.points; ++i) EXPECT_EQ(view.PolyLine.Points[i].x, double(i)) << k.points;
        // Loop calls back once per element, so a polyline over three items still counts as one
        // visit. The counter's address travels through the long user argument, which must be wide
        // enough for a pointer.
        int visits = 0;
        a.Loop([](int, int, DtElem*, long user) {
            ++*reinterpret_cast<int*>(user);
            return 0;
        }, reinterpret_cast<long>(&visits));
        EXPECT_EQ(visits, 1);
        if (k.items > 1) {
            DtElem raw;
            // The two overloads treat a continuation differently: the raw one reports its kind,
            // while the CQoElem one returns 0 because such an item is no element by itself.
            EXPECT_EQ(a.GetElem(1, &raw, nullptr), kDtElemPolyLineNext);
            CQoElem e;
            EXPECT_EQ(a.GetElem(1, &e, nullptr), 0);
        }
    }
}

TEST(QoElemArray, SettingAndInserting) {
    CQoElemArray a;
    const DtLine l{{0, 0}, {1, 0}};
    a.AddDt(&l, 5);
    const DPoint p{3, 3};
    // A parameter of -1 keeps the one already stored, here 5.
    a.SetDt(0, &p, -1);
    EXPECT_EQ(a.GetParam(0), 5);
    // An index past the end appends: index 7 in an array of one item yields index 1. There is no
    // old parameter to keep, so -1 ends up as 0.
    EXPECT_EQ(a.SetDt(7, &p, -1), 1);
    EXPECT_EQ(a.GetParam(1), 0);
    EXPECT_EQ(a.GetParam(9), -1);
    DtElem out;
    EXPECT_EQ(a.GetElem(-1, &out, nullptr), -1);
    // An empty element is not inserted as an item.
    EXPECT_EQ(a.InsertElem(0, CQoElem(), 0), -1);
    EXPECT_EQ(a.AddElem(CQoElem(), 0), -1);
    EXPECT_EQ(a.GetCount(), 2);
    // Inserting an element clears the closed flag. The next and previous indices wrap round the
    // ends even so.
    a.SetClose(1);
    a.InsertElem(0, CQoElem(&p), 0);
    EXPECT_EQ(a.IsClose(), 0);
    EXPECT_EQ(a.GetNextIndex(a.GetCount() - 1), 0);
    EXPECT_EQ(a.GetPrevIndex(0), a.GetCount() - 1);
}

TEST(QoElemArray, AShorterPolylineLeavesNoSurplusItems) {
    CQoElemArray a;
    a.AddElem(PolyElem(9), 1);
    const DPoint tail{50, 50};
    a.AddDt(&tail, 2);
    ASSERT_EQ(Kinds(a), (std::vector<int>{6, 7, 7, 0}));
    // Four points need two items where nine took three (3 + 4 + 2). The surplus continuation has
    // to go, or it would stand as a stray item before the point, which now moves from index 3 to
    // 2.
    a.SetElem(0, PolyElem(4), -1);
    EXPECT_EQ(Kinds(a), (std::vector<int>{6, 7, 0}));
    CQoElem e;
    ASSERT_EQ(a.GetElem(0, &e, nullptr), 1);
    EXPECT_EQ(e.m_PolyLine.GetCount(), 4);
    ASSERT_EQ(a.GetElem(2, &e, nullptr), 1);
    EXPECT_EQ(e.m_Point.x, 50.0);
    // A longer one inserts the items it needs in front of the next element.
    a.SetElem(0, PolyElem(12), -1);
    EXPECT_EQ(Kinds(a), (std::vector<int>{6, 7, 7, 7, 0}));
    ASSERT_EQ(a.GetElem(0, &e, nullptr), 1);
    EXPECT_EQ(e.m_PolyLine.GetCount(), 12);
}

TEST(QoElemArray, HeadsThatDoNotFitTheirItemsAreRefused) {
    CQoElemArray a;
    a.AddElem(PolyElem(8), 0);
    DtElem head;
    ASSERT_EQ(a.GetElem(0, &head, nullptr), kDtElemPolyLine);
    // A damaged head claiming 40 points over its three items.
    DtElem raw;
    std::memset(&raw, 0, sizeof raw);
    // 40 points do need 11 items, a head and 10 continuations for the other 37, so the head agrees
    // with itself. It is refused because the array holds only three items, and reading on would
    // run past them.
    raw.PolyLineFirst.Count = 40;
    raw.PolyLineFirst.Items = 11;
    a.SetElem(0, kDtElemPolyLineFirst, &raw, -1);
    EXPECT_EQ(a.GetElem(0, &head, nullptr), -1);
    CQoElem e;
    EXPECT_EQ(a.GetElem(0, &e, nullptr), 0);
    DRect r;
    EXPECT_EQ(a.GetMaxRect(&r), 0);
    // The callback would return 1, so the 0 shows that the damaged element is not handed to it.
    EXPECT_EQ(a.Loop([](int, int, DtElem*, long) { return 1; }, 0), 0);
    // Item counts that disagree with the point count are refused as well.
    raw.PolyLineFirst.Count = 8;
    raw.PolyLineFirst.Items = 2;
    a.SetElem(0, kDtElemPolyLineFirst, &raw, -1);
    EXPECT_EQ(a.GetElem(0, &head, nullptr), -1);
}

TEST(QoElemArray, ZoomTurnsArcsAndEllipsesIntoEachOther) {
    CQoElemArray a;
    const DtArc arc{{0, 0}, 2, 0, 90, 0};
    a.AddDt(&arc, 0);
    const DPoint origin{0, 0};
    const DPoint twice{2, 2};
    const double before = a.GetLength();
    // Equal factors keep the arc an arc: the radius goes from 2 to 4 and the length doubles. The
    // unequal stretch that follows starts from radius 4, which gives the radii 8 and 4.
    a.Zoom(&origin, &twice);
    EXPECT_EQ(a.GetKind(0), kDtElemArc);
    EXPECT_DOUBLE_EQ(a.GetLength(), 2.0 * before);
    const DPoint stretch{2, 1};
    a.Zoom(&origin, &stretch);
    EXPECT_EQ(a.GetKind(0), kDtElemEllipse);
    CQoElem e;
    a.GetElem(0, &e, nullptr);
    EXPECT_NEAR(e.m_Ellipse.Rl, 8.0, 1e-9);
    EXPECT_NEAR(e.m_Ellipse.Rs, 4.0, 1e-9);
    // An ellipse whose radii come out equal turns back into an arc, its angles turned by
    // the inclination.
    CQoElemArray b;
    // The inclination of 90 puts the long radius 4 along y and the short radius 2 along x.
    // Doubling x alone makes both 4 and moves the centre from x = 1 to 2; the angles 0 to 90
    // become 90 to 180.
    const DtEllipse el{{1, 1}, 4, 2, 90, 0, 90, 0};
    b.AddDt(&el, 0);
    const DPoint squash{2, 1};
    b.Zoom(&origin, &squash);
    ASSERT_EQ(b.GetKind(0), kDtElemArc);
    b.GetElem(0, &e, nullptr);
    EXPECT_NEAR(e.m_Arc.R, 4.0, 1e-9);
    EXPECT_NEAR(e.m_Arc.Center.x, 2.0, 1e-9);
    EXPECT_NEAR(e.m_Arc.As, 90.0, 1e-6);
    EXPECT_NEAR(e.m_Arc.Ae, 180.0, 1e-6);
}

TEST(QoElemArray, TransformsAndMeasures) {
    CQoElemArray a;
    DRect r;
    // With nothing to measure the call returns 0 and leaves an inverted rectangle, its minimum
    // above its maximum.
    EXPECT_EQ(a.GetMaxRect(&r), 0);
    EXPECT_EQ(r.Min.x, 1.0);
    EXPECT_EQ(r.Max.x, -1.0);
    const DRect box{{0, 0}, {2, 1}};
    a.AddDt(&box, 0);
    const DPoint c{0, 0};
    a.Rote(&c, 90);
    DtElem item;
    a.GetElem(0, &item, nullptr);
    // The corner (2, 1) turns to (-1, 2) and stays in Max, although Min at the origin now has the
    // larger x. The corners are not sorted again after a turn.
    EXPECT_NEAR(item.Rect.Max.x, -1.0, 1e-12);
    EXPECT_NEAR(item.Rect.Max.y, 2.0, 1e-12);

    CQoElemArray open, closed;
    const std::vector<DPoint> tri = {{0, 0}, {3, 0}, {3, 4}};
    open.AddDt(tri.data(), 3, 0, 0.0f, 0);
    closed.AddDt(tri.data(), 3, 1, 0.0f, 0);
    // The sides are 3 and 4; closing the polyline adds the 5 back to the start.
    EXPECT_DOUBLE_EQ(open.GetLength(), 7.0);
    EXPECT_DOUBLE_EQ(closed.GetLength(), 12.0);

    int seen = 0;
    struct Walk {
        int* seen;
        std::vector<int> results;
    } w{&seen, {2, 0, 3}};
    CQoElemArray three;
    for (int i = 0; i < 3; ++i) {
        const DPoint p{double(i), 0};
        three.AddDt(&p, 0);
    }
    auto proc = [](int i, int, DtElem*, long user) { return reinterpret_cast<Walk*>(user)->results[i]; };
    // A result of 0 does not end the walk, since the 3 of the last element comes back.
    EXPECT_EQ(three.Loop(proc, reinterpret_cast<long>(&w)), 3);
    w.results = {0, -5, 7};
    // A negative result is what Loop returns, even with a 7 waiting behind it.
    EXPECT_EQ(three.Loop(proc, reinterpret_cast<long>(&w)), -5);
}

TEST(QoElemArray, CopiesFromChains) {
    CDtArcLine chain;
    const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    chain.AddPoint(&pts[0], 0);
    chain.AddPoint(&pts[1], 0);
    // The non-zero value turns the segment leading to this point into an arc. With the closing
    // line back to the start the chain gives line, arc, line.
    chain.AddPoint(&pts[2], -5);
    chain.SetClose(1);
    CQoElemArray a;
    a.Copy(chain);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.IsClose(), 1);
    EXPECT_EQ(Kinds(a), (std::vector<int>{1, 2, 1}));
    CQoElemArray b(a);
    EXPECT_EQ(b.Append(a), 3);
    EXPECT_EQ(b.GetCount(), 6);
    // Appending leaves the array open, even when the appended one is closed.
    EXPECT_EQ(b.IsClose(), 0);
}

TEST(QoElemArray, ArchivedFormAndWhatLoadingRefuses) {
    using platform::mfc::testing::Bytes;
    using platform::mfc::testing::HexBytes;
    CQoElemArray a;
    const DPoint p{1, 2};
    a.AddDt(&p, 77);
    const Bytes bytes = platform::mfc::testing::Store([&](CArchive& ar) { a.Serialize(ar); });
    Bytes want = HexBytes("0D 40516F456C656D417272617940  01000000  01000000"
                          "000000000000F03F 0000000000000040");
    // The point fills 16 bytes and zeros pad the item to 64, followed by its two kind bytes. The
    // parameter 77 is not stored, so it reads back as 0.
    want.resize(want.size() + 48, 0);
    const Bytes kind = HexBytes("0000");
    want.insert(want.end(), kind.begin(), kind.end());
    EXPECT_EQ(bytes, want);

    CQoElemArray back;
    // Closed beforehand to show that loading resets the flag rather than leaving the old one.
    back.SetClose(1);
    platform::mfc::testing::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.IsClose(), 0);
    EXPECT_EQ(back.GetParam(0), 0);
    CQoElem e;
    ASSERT_EQ(back.GetElem(0, &e, nullptr), 1);
    EXPECT_EQ(e.m_Point.y, 2.0);

    // Returns the cause of the archive exception, or 0 if the bytes load. Each case below damages
    // its own copy in one place, so the cause belongs to that change alone.
    auto refused = [](Bytes b) {
        try {
            CQoElemArray c;
            platform::mfc::testing::Load(b, [&](CArchive& ar) { c.Serialize(ar); });
        } catch (const CArchiveException& x) {
            return x.m_cause;
        }
        return 0;
    };
    Bytes later = bytes;
    later[14] = 2;
    EXPECT_EQ(refused(later), CArchiveException::badSchema);
    Bytes tag = bytes;
    tag[1] = 'X';
    EXPECT_EQ(refused(tag), CArchiveException::badIndex);
    EXPECT_EQ(refused(Bytes(bytes.begin(), bytes.end() - 1)), CArchiveException::endOfFile);
    Bytes view = bytes;
    // Overwrites the first of the two kind bytes. A polyline view holds a pointer to its points,
    // which means nothing once read from a file, so this kind is refused.
    view[view.size() - 2] = kDtElemPolyLine;
    EXPECT_EQ(refused(view), CArchiveException::badIndex);
}

TEST(QoElemArray, AViewEntersAsThePolylineItShows) {
    std::vector<DPoint> pts = Points(5);
    DtElem view;
    std::memset(&view, 0, sizeof view);
    // The view carries count, points and closed flag. It is stored as a head and a continuation,
    // and the flag must survive that.
    view.PolyLine = DtPolyLine{5, pts.data(), 1};
    CQoElemArray a;
    a.AddElem(kDtElemPolyLine, &view, 3);
    EXPECT_EQ(Kinds(a), (std::vector<int>{6, 7}));
    pts[0].x = 99;  // the array holds its own copy
    CQoElem e;
    ASSERT_EQ(a.GetElem(0, &e, nullptr), 1);
    EXPECT_EQ(e.m_PolyLine.GetCount(), 5);
    EXPECT_EQ(e.m_PolyLine.IsClose(), 1);
    DPoint first;
    e.m_PolyLine.GetPoint(0, &first);
    EXPECT_EQ(first.x, 0.0);
}

TEST(QoElemArray, CornerAndTangentArcs) {
    const DtLine bottom{{0, 0}, {10, 0}}, right{{10, 0}, {10, 10}};
    const CQoElem a(&bottom), b(&right);
    DtArc corner;
    DPoint tp[2];
    // Turning left at (10, 0): a corner of radius 2 on the left, tangent 2 back on each side.
    ASSERT_GE(CQoElemArray::ElemConerArc(a, b, 2, -1, &corner, tp), 0);
    EXPECT_NEAR(corner.Center.x, 8, 1e-9);
    EXPECT_NEAR(corner.Center.y, 2, 1e-9);
    EXPECT_NEAR(tp[0].x, 8, 1e-9);
    EXPECT_NEAR(tp[1].y, 2, 1e-9);
    const DPoint p{5, 0};
    // A point has no side to round off. Failure is -1 here, as results from 0 up mean success,
    // whereas the CalArc functions return 1 or 0.
    EXPECT_EQ(CQoElemArray::ElemConerArc(CQoElem(&p), b, 2, -1, &corner, tp), -1);
    // Through (3, 4), touching the bottom line on its left: the centre lies 2 above it.
    const DPoint through{3, 3};
    DtArc t;
    ASSERT_EQ(CQoElemArray::CalArcRPED(2, &through, a, -1, &t), 1);
    // The centre is 2 above the line and 2 from (3, 3), so its x is 3 plus or minus the root of 3.
    // Either solution passes.
    EXPECT_NEAR(t.Center.y, 2, 1e-9);
    EXPECT_NEAR(std::hypot(t.Center.x - 3, t.Center.y - 3), 2, 1e-9);
    EXPECT_EQ(t.Condition & kDtClockwise, 0);
    ASSERT_EQ(CQoElemArray::CalArcREPD(2, a, &through, -1, &t), 1);
    EXPECT_NEAR(std::hypot(t.Center.x - 3, t.Center.y - 3), 2, 1e-9);
    EXPECT_EQ(CQoElemArray::CalArcRPED(2, &through, CQoElem(&p), 1, &t), 0);
}
