/*
 * Tests the selection group as a set of links to figure elements, kept in element order, and of
 * point records that store a search hit. Hits reach the group through merges, direct adds or
 * searches by window, polygon and circle; Linked and Points then read it back as lists of numbers.
 * With toggle set an entry already present is taken out, without it the entry stays once. Later
 * tests cover a separate database naming the elements of points, the selection of elements to move
 * or stretch, and what copying a group and closing its figure do to its database.
 */
#include "cad/kernel/search/qo_group_sch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

using cad::search::testing::GroupFigure;

class GroupSch : public GroupFigure {
protected:
    void SetUp() override {
        GroupFigure::SetUp();
        // The tests count on elements 1 to 6 being these lines, with element n at y = n - 1 from x
        // = 0 to 10; element 3, for example, ends at (10, 2).
        for (int i = 0; i < 6; ++i) Line({0.0, double(i)}, {10.0, double(i)});
    }
    // Puts the elements into the group through a merge without toggle.
    void Fill(CQoGroupSch& g, const std::vector<int>& elems) {
        // A failing ASSERT in here leaves just this helper; the test that called it goes on with
        // whatever the group holds.
        CQoSch sch(&fig, -1);
        for (int e : elems) sch.GetDataSchElem().push_back(Hit(e));
        ASSERT_EQ(g.EntSchElemResult(&sch, &fig, 0), 1);
    }
    SchPoint Point(DPoint p, int kind, int elem1, int elem2 = 0) {
        SchPoint hit{};
        hit.Kind = kind;
        hit.LayNo = 1;
        hit.Point = p;
        // A hit names its database by handle id, while AddElement takes the database number.
        // Element number 0 means no element, and its id then stays 0 as well.
        const std::uint32_t id = ctrl->GetPtr(no)->GetHandleId();
        hit.Dtb1 = elem1 != 0 ? id : 0;
        hit.ElemNo1 = elem1;
        hit.Dtb2 = elem2 != 0 ? id : 0;
        hit.ElemNo2 = elem2;
        return hit;
    }
};

// With toggle, the hits {3, 4} on {1, 3, 5} take 3 out and put 4 in, giving {1, 4, 5}. The result
// tells whether the group holds something afterwards, so the 0 for toggling the whole group out is
// no error.
TEST_F(GroupSch, MergesHitsInOrderWithAndWithoutToggle) {
    const struct {
        std::vector<int> group, hits;
        int toggle;
        std::vector<int> after;
        int result;
    } cases[] = {
        {{}, {5, 2, 3}, 0, {2, 3, 5}, 1},           // an empty group takes the hits in order
        {{1, 3, 5}, {3, 4}, 0, {1, 3, 4, 5}, 1},    // a hit already there stays once
        {{1, 3, 5}, {3, 4}, 1, {1, 4, 5}, 1},       // toggle takes it out
        {{1, 3, 5}, {5, 3, 1}, 1, {}, 0},           // toggling the whole group empties it
        {{1, 3, 5}, {1, 3, 5}, 0, {1, 3, 5}, 1},    // without toggle nothing changes
        {{2, 4}, {}, 1, {2, 4}, 1},                  // no hits: the group is kept
    };
    for (const auto& c : cases) {
        CQoGroupSch g;
        if (!c.group.empty()) Fill(g, c.group);
        CQoSch sch(&fig, -1);
        for (int e : c.hits) sch.GetDataSchElem().push_back(Hit(e));
        EXPECT_EQ(g.EntSchElemResult(&sch, &fig, c.toggle), c.result);
        EXPECT_EQ(Linked(g), c.after);
        EXPECT_EQ(g.GetDtb()->GetColorNo() & kGroupSchCutMarker, 0);
    }
}

TEST_F(GroupSch, AddElementInsertsInOrderAndTogglesOut) {
    CQoGroupSch g;
    Fill(g, {2, 5});
    // The three adds go between two links, at the end and at the front, so the order is seen to
    // hold wherever the new link belongs.
    EXPECT_EQ(g.AddElement(&fig, no, 3, 0), 1);
    EXPECT_EQ(g.AddElement(&fig, no, 6, 0), 1);
    EXPECT_EQ(g.AddElement(&fig, no, 1, 0), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(g.AddElement(&fig, no, 3, 0), 1);  // already there: no change
    EXPECT_EQ(Linked(g), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(g.AddElement(&fig, no, 3, 1), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(g.GetCount(), 4);  // packed
}

TEST_F(GroupSch, WithoutGroupDatabaseNothingIsAdded) {
    CQoGroupSch g;
    EXPECT_EQ(g.Detach(), g.GetDtb() == nullptr ? nullptr : g.GetDtb());
    EXPECT_EQ(g.GetDtb(), nullptr);
    CQoSch sch(&fig, -1);
    sch.GetDataSchElem().push_back(Hit(1));
    // After Detach the adding calls return 0 and open no new database, whereas after FigClose
    // AddElement opens one again.
    EXPECT_EQ(g.EntSchElemResult(&sch, &fig, 0), 0);
    EXPECT_EQ(g.AddElement(&fig, no, 1, 0), 0);
    EXPECT_EQ(g.AddPoint(&fig, Point({1, 1}, 0x80, 1), 0, 0), 0);
    EXPECT_EQ(g.GetCount(), 0);
}

TEST_F(GroupSch, RefusingRectangleCheckLeavesTheGroup) {
    CQoGroupSch g;
    Fill(g, {1});
    // The check returns the value registered with it, here 0, which refuses the search. The window
    // below covers the six lines, so an empty result cannot be the cause.
    g.SetSchRectEntryCheckFunc([](CQoSch*, long value) { return static_cast<int>(value); }, 0);
    CQoSch sch(&fig, -1);
    const DRect window{{-1, -1}, {11, 6}};
    EXPECT_EQ(g.SchRect(&sch, &fig, 1, &window, 0), 0);
    EXPECT_EQ(Linked(g), (std::vector<int>{1}));
    CQoGroupSch::SchRectEntryCheckFunc fn = nullptr;
    long value = -1;
    g.GetSchRectEntryCheckFunc(&fn, &value);
    EXPECT_NE(fn, nullptr);
    EXPECT_EQ(value, 0);
}

TEST_F(GroupSch, NewGroupShowsPointStyleElevenForEveryKind) {
    CQoGroupSch g;
    for (int i = 0; i < kGroupSchPointKinds; ++i) EXPECT_EQ(g.GetDispPointStyle(i), 11) << i;
    g.SetDispPointStyle(3, 0x1205);
    EXPECT_EQ(g.GetDispPointStyle(3), 0x1205);
}

TEST_F(GroupSch, PointsAreWrittenFoundAndToggled) {
    CQoGroupSch g;
    const SchPoint tip = Point({10, 2}, 0x80, 3);
    // Toggle is set, yet the point goes in, because there is none like it to take out.
    ASSERT_EQ(g.AddPoint(&fig, tip, 0, 1), 1);
    ASSERT_EQ(Points(g), (std::vector<int>{1}));
    SchPoint back{};
    ASSERT_EQ(g.GetPoint(1, &back), 1);
    EXPECT_EQ(back.Kind, 0x80);
    EXPECT_EQ(back.ElemNo1, 3);
    EXPECT_DOUBLE_EQ(back.Point.x, 10.0);
    EXPECT_EQ(Linked(g), (std::vector<int>{3}));  // linked to its only element
    CQoDtbRecord rec;
    g.GetDtb()->Read(1, &rec, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rec.GetEtype(), kEtypePoint);
    EXPECT_EQ(rec.GetPointStyle(), 11);

    // FindPoint gives the record number, or 0 for no match. Both the place, within the error
    // distance, and the layer have to agree.
    SchPoint near = tip;
    near.Point.x += 1e-8;  // equal within the error distance
    EXPECT_EQ(g.FindPoint(near, 0, 0), 1);
    near.LayNo = 2;
    EXPECT_EQ(g.FindPoint(near, 0, 0), 0);

    EXPECT_EQ(g.AddPoint(&fig, tip, 0, 0), 1);  // kept once without toggle
    EXPECT_EQ(Points(g), (std::vector<int>{1}));
    // Returns 1 although no point is left, unlike EntSchElemResult, which gives 0 for a group it
    // has emptied.
    EXPECT_EQ(g.AddPoint(&fig, tip, 0, 1), 1);  // toggled out
    EXPECT_EQ(Points(g), (std::vector<int>{}));
    EXPECT_EQ(g.AddPoint(&fig, Point({1, 1}, 0, 1), 0, 0), 0);  // kind 0 is no point
}

TEST_F(GroupSch, PointElementDatabaseNamesTheElementsAndMatchesBothWays) {
    CQoGroupSch g;
    CQoWorkDtb elems;
    elems.Open(&fig);
    // While attached, elems collects links to the elements that added hits name: 1 and 2 from the
    // crossing, then 4 from the hit without a point.
    g.AttachPointElemDtb(&elems);
    const SchPoint cross = Point({5, 0}, 0x100, 1, 2);
    ASSERT_EQ(g.AddPoint(&fig, cross, 0, 0), 1);
    EXPECT_EQ(elems.GetCount(), 2);
    EXPECT_EQ(Linked(g), (std::vector<int>{}));  // two elements: the record names neither

    SchPoint swapped = Point({5, 0}, 0x100, 2, 1);
    EXPECT_EQ(g.FindPoint(swapped, 0, 1), 1);
    swapped.Kind = 0x80;  // with a point-element database the kind must match too
    EXPECT_EQ(g.FindPoint(swapped, 0, 1), 0);

    // A hit without point names its element but writes no point record.
    const SchPoint none = Point({1.7e308, 1.7e308}, 0x10, 4);
    EXPECT_GT(g.Add(none), 0);
    EXPECT_EQ(elems.GetCount(), 3);
    EXPECT_EQ(Points(g), (std::vector<int>{1}));

    // Deleting the point also takes its two elements out of elems; 4, which came from another hit,
    // stays.
    EXPECT_EQ(g.DeletePoint(1, &cross), 1);
    EXPECT_EQ(elems.FindBaseLinkToElemNo(no, 1), 0);
    EXPECT_EQ(elems.FindBaseLinkToElemNo(no, 2), 0);
    EXPECT_GT(elems.FindBaseLinkToElemNo(no, 4), 0);
    // elems is declared after g and so destroyed before it; it is detached while it still exists.
    g.DetachPointElemDtb();
}

TEST_F(GroupSch, StoredPointRecordsNameNoDatabase) {
    CQoGroupSch g;
    SchPoint hit = Point({4, 4}, 0x80, 2);
    ASSERT_EQ(g.AddPoint(&fig, hit, 0, 0), 1);
    CQoDtbRecord rec;
    g.GetDtb()->Read(Points(g).at(0), &rec, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(qoDtbRecordPackImage(*rec.GetDtbRecordPtr(), image), 1);
    // The stored hit: kind, layer and point as written, the database slot cleared.
    std::size_t at = 0;
    while (at + sizeof hit <= image.size() && std::memcmp(image.data() + at, &hit, 24) != 0) ++at;
    // The scan compares 24 bytes, kind, layer and the two coordinates, and stops once a whole hit
    // no longer fits. If nothing matched, this assertion fails before the copy below could read
    // beyond the image.
    ASSERT_LE(at + sizeof hit, image.size());
    SchPoint stored{};
    std::memcpy(&stored, image.data() + at, sizeof stored);
    EXPECT_EQ(stored.Dtb1, 0u);
    EXPECT_EQ(stored.ElemNo1, 2);
    // The id in the hit was not 0 to begin with, so the 0 read back came from storing it.
    EXPECT_NE(hit.Dtb1, 0u);
}

// A point record whose hit block is shorter than a whole hit is no point: its bytes are
// never read past the block.
TEST_F(GroupSch, ShortHitBlockCountsAsNone) {
    CQoGroupSch g;
    ASSERT_EQ(g.AddPoint(&fig, Point({1, 1}, 0x80, 1), 0, 0), 1);
    CQoDtbRecord rec;
    const DPoint p{2, 2};
    rec.SetDtPoint(&p);
    rec.SetLayNo(1);
    // The block begins with 0x80 as a tip's would, so its length of 32 bytes is what rules it out.
    const unsigned char half[32] = {0x80};
    rec.SetExAttr("CQoGroupSch::SCHPOINT", half, sizeof half);
    const long shortNo = g.GetDtb()->Write(&rec, -1, 0, 0);
    ASSERT_GT(shortNo, 1);
    EXPECT_EQ(g.GetPoint(1, nullptr), 1);
    SchPoint out{};
    // A mark to show that a failing GetPoint leaves the caller's hit untouched.
    out.Kind = 77;
    EXPECT_EQ(g.GetPoint(static_cast<int>(shortNo), &out), 0);
    EXPECT_EQ(out.Kind, 77);
    SchPoint at = Point({2, 2}, 0x80, 0);
    EXPECT_EQ(g.FindPoint(at, 0, 1), 0);
}

TEST_F(GroupSch, ElementTransformTakesTheOutermostNodeAndTogglesIt) {
    // A group node (type 1) inside a dimension node: the dimension is what moves.
    std::uint32_t dim = 0;
    ASSERT_GT(ctrl->WriteNodeBegin(no, 1, "BaseModule::Dimension::Length", 0, &dim), 0);
    std::uint32_t grp = 0;
    ctrl->WriteNodeBegin(no, 1, "BaseModule::Group::Plain", 0, &grp);
    const long inner = Line({0, 20}, {5, 20});
    ctrl->WriteNodeEnd(no, -1);
    ctrl->WriteNodeEnd(no, -1);

    CQoGroupSch g;
    EXPECT_EQ(g.GetFatherTransform(Read(inner)), dim);
    EXPECT_EQ(g.AddElemTransform(&fig, no, static_cast<int>(inner), 0), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{static_cast<int>(dim)}));
    EXPECT_EQ(g.AddCheckTransform(Read(inner), 0), 1);  // its parent is in the group
    EXPECT_EQ(g.AddElemTransform(&fig, no, static_cast<int>(inner), 0), 1);
    EXPECT_EQ(Linked(g).size(), 1u);
    // The line itself has no link in the group; toggling it takes out the node that stands for it.
    EXPECT_EQ(g.AddElemTransform(&fig, no, static_cast<int>(inner), 1), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{}));
    EXPECT_EQ(g.GetFatherTransform(Read(1)), 0u);
}

TEST_F(GroupSch, WindowSearchMergesItsHits) {
    CQoGroupSch g;
    Fill(g, {1, 6});
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    const DRect window{{-1, 0.5}, {11, 3.5}};  // lines 2 to 4 (y = 1, 2, 3) lie inside
    EXPECT_EQ(g.SchRect(&sch, &fig, 1, &window, 0), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(g.SchRect(&sch, &fig, 1, &window, 1), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{1, 6}));
    EXPECT_EQ(sch.GetMode(), kSchModeTop | kSchModeInside);  // the caller's mode comes back

    // The same lines by polygon and by circle; no shape takes every element.
    const DPoint square[] = {{-1, 0.5}, {11, 0.5}, {11, 3.5}, {-1, 3.5}};
    const DtPolyLine polygon{4, const_cast<DPoint*>(square), kDtPolyClosed};
    CQoGroupSch byPolygon;
    EXPECT_EQ(byPolygon.SchPolygon(&sch, &fig, 1, &polygon, 0), 1);
    EXPECT_EQ(Linked(byPolygon), (std::vector<int>{2, 3, 4}));
    CQoGroupSch byCircle;
    const DtCircle circle{{5, 2}, 5.2};
    EXPECT_EQ(byCircle.SchCircle(&sch, &fig, 1, &circle, 0), 1);
    EXPECT_EQ(Linked(byCircle), (std::vector<int>{2, 3, 4}));
    CQoGroupSch all;
    EXPECT_EQ(all.SchRect(&sch, &fig, 1, nullptr, 0), 1);
    EXPECT_EQ(Linked(all), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(GroupSch, PointSearchFillsAnEmptyGroupWithTheRecognisedPoints) {
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    // The lines run on to x = 10, far outside this window; the point search judges the ends, so
    // the left ones are found even in inside mode.
    const DRect window{{-1, -1}, {1, 2.5}};  // the left ends of the lines at y = 0, 1, 2
    CQoGroupSch g;
    ASSERT_EQ(g.SchPointRect(&sch, &fig, 1, &window, kSchRecogTip, 1, 0, 0), 1);
    std::vector<double> ys;
    for (int n : Points(g)) {
        SchPoint p{};
        g.GetPoint(n, &p);
        EXPECT_EQ(p.Kind, kSchKindTip);
        EXPECT_DOUBLE_EQ(p.Point.x, 0.0);
        ys.push_back(p.Point.y);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(g.SchPointRect(&sch, &fig, 1, &window, kSchRecogTip, 1, 0, 0), 0);  // not empty
    EXPECT_EQ(sch.GetMode(), kSchModeTop | kSchModeInside);
}

// The kinds and coordinates of the group's point records, sorted.
std::vector<std::pair<DPoint, int>> FoundPoints(CQoGroupSch& g, const std::vector<int>& records) {
    std::vector<std::pair<DPoint, int>> out;
    for (int n : records) {
        SchPoint p{};
        g.GetPoint(n, &p);
        const DPoint at = p.Point;
        const int kind = p.Kind;
        out.emplace_back(at, kind);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    return out;
}

TEST_F(GroupSch, PolygonPointSearchTakesThePointsInsideOrOutsideThePolygon) {
    // A triangle over the left ends at y = 0, 1 and 2; (0, 3) lies beyond its slope.
    const DPoint corners[] = {{-1, -1}, {2, -1}, {-1, 4}};
    // The sloping side from (2, -1) to (-1, 4) passes x = 0 at y = -1 + 5 * 2/3, about 2.33,
    // between the line ends at y = 2 and y = 3.
    const DtPolyLine triangle{3, const_cast<DPoint*>(corners), kDtPolyClosed};
    for (const std::uint32_t side : {kSchModeInside, kSchModeOutside}) {
        SCOPED_TRACE(side);
        CQoSch sch(&fig, -1);
        sch.SetMode(kSchModeTop | side);
        CQoGroupSch g;
        ASSERT_EQ(g.SchPointPolygon(&sch, &fig, 1, &triangle, kSchRecogTip, 1, 0, 0), 1);
        std::vector<double> left, right;
        for (const auto& [p, kind] : FoundPoints(g, Points(g))) {
            EXPECT_EQ(kind, kSchKindTip);
            (p.x == 0.0 ? left : right).push_back(p.y);
        }
        if (side == kSchModeInside) {
            EXPECT_EQ(left, (std::vector<double>{0, 1, 2}));
            EXPECT_EQ(right, (std::vector<double>{}));
        } else {
            EXPECT_EQ(left, (std::vector<double>{3, 4, 5}));
            EXPECT_EQ(right, (std::vector<double>{0, 1, 2, 3, 4, 5}));
        }
        EXPECT_EQ(sch.GetMode(), kSchModeTop | side);
    }
}

TEST_F(GroupSch, RectanglePointSearchKeepsTheCrossingWhereATipMeetsAnotherElement) {
    Line({20, 0}, {20, 10});
    Line({15, 5}, {20, 5});  // its end lies on the upright
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    const DRect window{{14, 4}, {21, 6}};
    CQoGroupSch g;
    ASSERT_EQ(g.SchPointRect(&sch, &fig, 1, &window, kSchRecogTip | kSchRecogCross, 1, 0, 0), 1);
    const auto found = FoundPoints(g, Points(g));
    // The end (15, 5), the end (20, 5) and the crossing at (20, 5) lie in the window. The last two
    // share a place, and one record is kept for them, the crossing's.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first.x, 15.0);
    EXPECT_EQ(found[0].second, kSchKindTip);
    EXPECT_EQ(found[1].first.x, 20.0);
    EXPECT_EQ(found[1].first.y, 5.0);
    EXPECT_EQ(found[1].second, kSchKindCross);
}

TEST_F(GroupSch, PointTransformLinksRigidElementsAndKeepsPointsOfParametricOnes) {
    const long full = Arc({30, 30}, 2, 0, 360, kDtFull);  // a full circle is not stretched
    CQoGroupSch g;
    const SchPoint onCircle = Point({32, 30}, 0x80, full);
    EXPECT_EQ(g.AddPointTransform(&fig, onCircle, 0), 1);
    EXPECT_EQ(Linked(g), (std::vector<int>{static_cast<int>(full)}));
    EXPECT_EQ(Points(g), (std::vector<int>{}));
    const SchPoint tip = Point({10, 2}, 0x80, 3);
    EXPECT_EQ(g.AddPointTransform(&fig, tip, 0), 1);
    EXPECT_EQ(Points(g).size(), 1u);
    EXPECT_EQ(g.AddPointTransform(&fig, tip, 1), 1);  // its element is in the group: out
    EXPECT_EQ(Points(g), (std::vector<int>{}));
    EXPECT_EQ(g.AddPointTransform(&fig, Point({10, 2}, 0x100, 3), 0), 0);  // only tips
    // A line whose condition forbids a parametric move is taken whole.
    CQoDtbRecord rigid;
    const DtLine l{{0, 40}, {10, 40}};
    rigid.SetDtLine(&l);
    rigid.ConditionON(kElemNoParm);
    const long fixed = Write(rigid);
    const std::size_t points = Points(g).size();
    EXPECT_EQ(g.AddPointTransform(&fig, Point({10, 40}, 0x80, static_cast<int>(fixed)), 0), 1);
    // Links are kept in element order and this line was written last, so its link comes last.
    EXPECT_EQ(Linked(g).back(), static_cast<int>(fixed));
    EXPECT_EQ(Points(g).size(), points);
}

TEST_F(GroupSch, StretchSelectionTakesWholeElementsAndThePointsInTheWindow) {
    const long inside = Line({2, 12}, {4, 12});
    const long leaving = Line({5, 15}, {15, 15});
    const long entering = Line({15, 16}, {5, 16});
    // Just the middle vertex of this polyline lies in the window. The next one has two vertices
    // inside, (2, 18) and (8, 19), and so yields two points.
    const long through = Poly({{-5, 13}, {5, 13}, {15, 13}});
    const long bulging = Poly({{2, 18}, {12, 18}, {8, 19}});
    Line({20, 30}, {30, 40});
    CQoGroupSch g;
    CQoWorkDtb elems;
    elems.Open(&fig);
    g.AttachPointElemDtb(&elems);
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    const DRect window{{0, 10}, {10, 20}};
    ASSERT_EQ(g.SchRectTransform(&sch, &fig, 1, &window, 0), 1);
    // The inside line as a link, then the first point of each other element linked to it.
    const auto n = [](long e) { return static_cast<int>(e); };
    EXPECT_EQ(Linked(g), (std::vector<int>{n(inside), n(leaving), n(entering), n(through), n(bulging)}));
    struct Want {
        DPoint p;
        long elem;
    };
    // The last point names element 0, because its polyline is already named by the point (2, 18).
    const Want want[] = {{{5, 15}, leaving}, {{5, 16}, entering}, {{5, 13}, through},
                         {{2, 18}, bulging}, {{8, 19}, 0}};
    std::vector<SchPoint> got;
    for (int n : Points(g)) {
        SchPoint p{};
        g.GetPoint(n, &p);
        got.push_back(p);
    }
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Kind, 0x80) << i;
        EXPECT_DOUBLE_EQ(got[i].Point.x, want[i].p.x) << i;
        EXPECT_DOUBLE_EQ(got[i].Point.y, want[i].p.y) << i;
        EXPECT_EQ(got[i].ElemNo1, want[i].elem) << i;  // only the first point names it
    }
    // Each element of a point is named once in the point-element database.
    EXPECT_EQ(elems.GetCount(), 4);
    EXPECT_EQ(g.SchRectTransform(&sch, &fig, 1, &window, 0), 0);  // the group is not empty
    g.DetachPointElemDtb();
}

TEST_F(GroupSch, CopyUsesItsOwnDatabaseCopy) {
    CQoGroupSch g;
    Fill(g, {1, 2});
    g.SetDispPointStyle(0, 4);
    CQoGroupSch copy(g);
    EXPECT_NE(copy.GetDtb(), g.GetDtb());
    // The copy has a work database object of its own, but both objects report the same temporary
    // database beneath them.
    EXPECT_EQ(copy.GetDtb()->GetDtbTemp(), g.GetDtb()->GetDtbTemp());
    EXPECT_EQ(Linked(copy), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.GetDispPointStyle(0), 4);
    EXPECT_EQ(copy.GetFig(), &fig);
}

TEST_F(GroupSch, FigCloseLetsEveryDatabaseGo) {
    CQoGroupSch g;
    Fill(g, {1});
    // The number is read while the group still has its database; after the close it shows that the
    // controller no longer knows that database.
    const int groupNo = g.GetDtb()->GetDtbTemp()->GetDtbNo();
    CQoFig other{-1, DefaultFigServices()};
    EXPECT_EQ(g.FigClose(&other), 0);
    EXPECT_EQ(g.FigClose(&fig), 1);
    EXPECT_EQ(ctrl->GetPtr(groupNo), nullptr);
    EXPECT_EQ(g.GetFig(), nullptr);
    // The next adding operation opens the group again.
    EXPECT_EQ(g.AddElement(&fig, no, 2, 0), 1);
    // Just 2 is linked: the link to element 1 went with the closed database.
    EXPECT_EQ(Linked(g), (std::vector<int>{2}));
}

}  // namespace
