// Boxes, groups, ellipses, arcs and polylines; regions and clips; links, OLE shapes and
// the shading paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figsettings.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtransp.h"

namespace {

// Returns the bounds as minimum x, minimum y, maximum x, maximum y, so index 0 is the left side
// and index 3 the upper y. The four locals start unset, so GetBounds must write all of them, for
// an empty shape too.
std::vector<double> Bounds(const Cfigcom& s) {
    double a, b, c, d;
    s.GetBounds(&a, &b, &c, &d);
    return {a, b, c, d};
}

// Flattens a sub-path into (flag, x, y) tuples, which compare in one step with an expected list. A
// null sub-path gives an empty vector, so a missing path shows up as a mismatch and not as a
// crash.
std::vector<std::tuple<int, double, double>> Points(const Cwbflagposlist* sub) {
    std::vector<std::tuple<int, double, double>> v;
    for (int i = 0; sub != nullptr && i < sub->GetCount(); ++i) v.emplace_back(sub->At(i)->flag, sub->At(i)->x, sub->At(i)->y);
    return v;
}

TEST(Snapping, TruncatesThenRoundsUpPastHalf) {
    // The rest must be more than half a pitch to go up: 15 leaves exactly 5 and stays at 10, while
    // 25.5 leaves 5.5 over 20 and becomes 30. Negative values only lose their rest: -16 truncates
    // to -10, and a rest of -6 is not above 5.
    for (auto [v, want] : {std::pair{14.0, 10.0}, {15.0, 10.0}, {16.0, 20.0}, {-16.0, -10.0}, {-14.0, -10.0}, {0.0, 0.0},
                           {25.5, 30.0}})
        EXPECT_EQ(fig_snap(v, 10.0), want) << v;
    Cfiggrid grid;
    Cfigbox box;
    box.rect.Set(16, 14, -4, 26);  // normalised first: x 12, width 4
    box.SnapToGrid(&grid, 0);
    // Position and size are snapped separately: x 12 becomes 10, width 4 becomes 0, y 14 becomes
    // 10 and height 26 becomes 30. A small box may therefore collapse to zero width.
    EXPECT_EQ(Bounds(box), (std::vector<double>{10, 10, 10, 40}));
    box.rect.Set(16, 14, 4, 26);
    // With bit 0 set the size is left alone; the width of 4 would otherwise go to 0 as above.
    box.SnapToGrid(&grid, 1);
    EXPECT_EQ(box.rect.width, 4.0);
    Cfigellipse circle;
    circle.centre.Set(14, 26);
    circle.radii.Set(16, 16);
    // Different pitches are needed to show the circle rule. On a pitch of 4 the y radius of 16
    // would stay 16, but equal radii both take the x result, 20. The centre still uses its own
    // pitch: 26 leaves 2 over 24, which is not more than half.
    grid.pitchY.SetPoints(4);
    circle.SnapToGrid(&grid, 0);
    EXPECT_EQ(circle.centre.y, 24.0);
    EXPECT_EQ(circle.radii.x, 20.0);
    EXPECT_EQ(circle.radii.y, 20.0);  // a circle stays a circle
}

TEST(Boxes, MoveScaleRotateAlign) {
    Cfigbox box;
    box.rect.Set(10, 10, -4, 6);
    // The corners at x 10 and 6 scale to 20 and 12, and the result is normalised, so the negative
    // width is gone and x runs from 12 to 20.
    box.Scale(0, 0, 2, 1, 0);
    EXPECT_EQ(Bounds(box), (std::vector<double>{12, 10, 20, 16}));
    struct Turn {
        double angle;
        double w, h;
    };
    // Quarter turns swap width and height, half and full turns keep them. An angle of -90 has to
    // act like 270, and 360 like no turn.
    for (const Turn& t : {Turn{90, 4, 10}, Turn{180, 10, 4}, Turn{270, 4, 10}, Turn{-90, 4, 10}, Turn{360, 10, 4}}) {
        Cfigbox b;
        b.rect.Set(20, 0, -10, 4);  // normalised first: origin (10, 0)
        b.Rotate(t.angle, 0, 0);
        EXPECT_NEAR(b.rect.width, t.w, 1e-9) << t.angle;
        EXPECT_NEAR(b.rect.height, t.h, 1e-9) << t.angle;
    }
    // 90 degrees: the origin (10, 0) goes to (0, -10), and the size turns about it.
    Cfigbox b;
    b.rect.Set(10, 0, 10, 4);
    b.Rotate(90, 0, 0);
    EXPECT_NEAR(b.rect.x, 0, 1e-9);
    // The size (10, 4) turns into (4, -10) from the origin at y -10. Normalising moves the origin
    // to the far end, y -20, and makes the height 10.
    EXPECT_NEAR(b.rect.y, -20, 1e-9);
    b.rect.Set(1, 2, 3, 4);
    b.Move(1, -1);
    EXPECT_EQ(Bounds(b), (std::vector<double>{2, 1, 5, 5}));
    // Edges 1 and 2 are the minimum and maximum x, 3 and 4 the minimum and maximum y. The whole
    // box shifts and keeps its size: edge 2 at x 5 brought to 0 moves everything by -5, so x runs
    // from -3 to 0. Edge 0 leaves a box where it is.
    for (auto [edge, want] : {std::pair{1, std::vector<double>{0, 1, 3, 5}}, {2, {-3, 1, 0, 5}}, {3, {2, 0, 5, 4}},
                              {4, {2, -4, 5, 0}}, {0, {2, 1, 5, 5}}}) {
        // A new box for each edge, so that one alignment does not shift the start of the next.
        Cfigbox a;
        a.rect.Set(2, 1, 3, 4);
        a.AlignEdge(edge, 0);
        EXPECT_EQ(Bounds(a), want) << edge;
    }
    Cfigregline path;
    b.rect.Set(1, 2, 3, 4);
    // The path starts at the minimum corner and goes along y first. The first point carries flag
    // 6, the others 2, and the start is not repeated at the end.
    EXPECT_EQ(b.ToPath(&path, nullptr, 0, 1), 0);
    EXPECT_EQ(Points(path.path.Sub(0)),
              (std::vector<std::tuple<int, double, double>>{{6, 1, 2}, {2, 1, 6}, {2, 4, 6}, {2, 4, 2}}));
}

// A mirrored picture covers the area of the turned box, and its mirrored side stays
// negative: the same side after a half turn, the other after a quarter turn.
TEST(Boxes, AMirroredPictureKeepsItsMirrorThroughATurn) {
    // The size is given with its sign, followed by the signs expected after the turn. With (-10,
    // 4) at 90 degrees the mirrored side of 10 becomes the height, so the height is negative. At
    // 45 degrees the size becomes 0 by 0, which leaves no sign to keep.
    struct Case {
        double w, h, angle;
        bool negativeWidth, negativeHeight;
    } const cases[] = {
        {-10, 4, 180, true, false}, {10, -4, 180, false, true}, {-10, 4, 90, false, true},
        {10, -4, 90, true, false},  {-10, 4, 270, false, true}, {-10, -4, 90, true, true},
        {10, 4, 90, false, false},  {-10, 4, 45, false, false},
    };
    for (const Case& c : cases) {
        Ct3figinsfile picture;
        picture.rect.Set(20, 5, c.w, c.h);
        picture.Rotate(c.angle, 3, 1);
        Cfigbox box;
        // A plain box with the same input serves as the reference for the area, because its
        // rotation normalises before and after.
        box.rect.Set(20, 5, c.w, c.h);
        box.Rotate(c.angle, 3, 1);
        // Only a copy is normalised; the signs of the picture's own rectangle are still needed for
        // the last two checks.
        Cwbrect area = picture.rect;
        area.Normalize();
        EXPECT_NEAR(area.x, box.rect.x, 1e-9) << c.w << " " << c.h << " " << c.angle;
        EXPECT_NEAR(area.y, box.rect.y, 1e-9) << c.w << " " << c.h << " " << c.angle;
        EXPECT_NEAR(area.width, box.rect.width, 1e-9) << c.w << " " << c.h << " " << c.angle;
        EXPECT_NEAR(area.height, box.rect.height, 1e-9) << c.w << " " << c.h << " " << c.angle;
        EXPECT_EQ(picture.rect.width < 0, c.negativeWidth) << c.w << " " << c.h << " " << c.angle;
        EXPECT_EQ(picture.rect.height < 0, c.negativeHeight) << c.w << " " << c.h << " " << c.angle;
    }
}

TEST(Ellipses, BoundsAlignRotateScaleAndPaths) {
    Cfigellipse e;
    e.centre.Set(10, 10);
    e.radii.Set(5, 2);
    e.Rotate(270, 10, 10);
    EXPECT_EQ(e.radii.x, 2.0);
    EXPECT_EQ(e.radii.y, 5.0);
    e.Rotate(180, 0, 0);
    EXPECT_EQ(e.radii.x, 2.0);
    EXPECT_NEAR(e.centre.x, -10, 1e-9);
    // Edge 0 counts as edge 1 for an ellipse, whereas a box ignores it. The left side goes from
    // -12 to 0, which puts the centre at x 2.
    e.AlignEdge(0, 0);  // as edge 1
    EXPECT_NEAR(Bounds(e)[0], 0, 1e-9);
    e.AlignEdge(3, 1);
    EXPECT_NEAR(Bounds(e)[1], 1, 1e-9);
    // A negative factor mirrors the centre but leaves the radius positive: centre 2 becomes -4 and
    // radius 2 becomes 4, so x runs from -8 to 0.
    e.Scale(0, 0, -2, 1, 0);
    EXPECT_NEAR(e.radii.x, 4, 1e-9);
    EXPECT_NEAR(Bounds(e)[2], 0, 1e-9);
    // The negative width is accepted: x runs from -8 to 0, which gives radius 4 and centre -4.
    e.SetFromRect(Cwbrect(0, 0, -8, 6));
    EXPECT_EQ(e.radii.x, 4.0);
    EXPECT_EQ(e.centre.x, -4.0);

    Cfigellipse circle;
    circle.centre.Set(0, 0);
    circle.radii.Set(1, 1);
    circle.pen.width = 2;
    Cfigreggon region;
    EXPECT_EQ(circle.ToPathWithStyle(&region, nullptr, 0, 1), 0);
    const auto pts = Points(region.path.Sub(0));
    // One start point and three more for each quarter make 1 + 4 * 3 = 13. The last point falls on
    // the start, (1, 0).
    ASSERT_EQ(pts.size(), 13u);
    EXPECT_EQ(std::get<0>(pts[0]), 6);
    EXPECT_EQ(std::get<0>(pts[12]), 4);
    EXPECT_NEAR(std::get<1>(pts[12]), 1, 1e-6);
    EXPECT_EQ(region.pen.width, 2.0);

    Cfigellarc pie;
    pie.centre.Set(5, 5);
    pie.radii.Set(2, 2);
    pie.arcKind = 2;
    Cfigregline arcPath;
    pie.ToPath(&arcPath, nullptr, 0, 1);
    const auto arc = Points(arcPath.path.Sub(0));
    ASSERT_EQ(arc.size(), 5u);  // one quarter and the centre
    EXPECT_EQ(arc.back(), std::make_tuple(2, 5.0, 5.0));
    // The turn is about the pie's own centre and its radii are equal, so only the angle range can
    // show it: the start goes from 0 to 90 and the sweep stays 90.
    pie.Rotate(90, 5, 5);
    EXPECT_NEAR(pie.range.GetStart(), 90, 1e-9);
    EXPECT_NEAR(pie.range.GetSweep(), 90, 1e-9);
    // Clone returns a new shape through the base pointer, and the caller has to delete it.
    Cfigcom* copy = pie.Clone();
    EXPECT_EQ(static_cast<Cfigellarc*>(copy)->arcKind, 2);
    EXPECT_NEAR(static_cast<Cfigellarc*>(copy)->range.GetStart(), 90, 1e-9);
    delete copy;
}

TEST(Polylines, EditMoveRotateAndPaths) {
    Cfigpolyline line;
    // The index is past the end of an empty line, so the call must return -1 without writing
    // through the null outputs.
    EXPECT_EQ(line.GetPoint(0, nullptr, nullptr), -1);
    Cfigregline path;
    // A line with fewer than two points still gives a three-point path. With no points it sits at
    // (10, 10); with one, that point is repeated.
    line.ToPath(&path, nullptr, 0, 1);
    EXPECT_EQ(Points(path.path.Sub(0)),
              (std::vector<std::tuple<int, double, double>>{{6, 10, 10}, {2, 10, 10}, {2, 10, 10}}));
    line.AddPoint(3, 4);
    // The last argument clears the target first; without it the three points of the previous call
    // could remain in the path.
    line.ToPath(&path, nullptr, 0, 1);
    EXPECT_EQ(Points(path.path.Sub(0)), (std::vector<std::tuple<int, double, double>>{{6, 3, 4}, {2, 3, 4}, {2, 3, 4}}));
    line.AddPoint(5, 8);
    line.Rotate(30, 0, 0);
    double x = 0, y = 0;
    line.GetPoint(1, &x, &y);
    // A turn about (0, 0) keeps the distance from there, so the check holds whichever way the
    // angle runs.
    EXPECT_NEAR(std::hypot(x, y), std::hypot(5, 8), 1e-9);
    line.Scale(1, 1, 2, 2, 0);
    line.AlignEdge(4, 100);
    EXPECT_NEAR(Bounds(line)[3], 100, 1e-9);
    line.RemoveLastPoint();
    EXPECT_EQ(line.points.GetCount(), 1);
    Cfigcom* copy = line.Clone();
    // Clearing the source after cloning shows that the copy holds its own point list.
    line.Clear();
    EXPECT_EQ(line.points.GetCount(), 0);
    EXPECT_EQ(static_cast<Cfigpolyline*>(copy)->points.GetCount(), 1);
    delete copy;
}

// A page list as the readers leave it: members before their group node; the group's own
// chain holds the members and the group last (CopyGroupInto).
struct Page {
    Cfigcininfo list{1};
    // Plain pointers to shapes held by the list's nodes; Page itself deletes nothing.
    Cfiggroup* outer = nullptr;
    Cfiggroup* inner = nullptr;
    Page() {
        auto box = [](double x) {
            auto* b = new Cfigbox;
            b->rect.Set(x, 0, 1, 1);
            return b;
        };
        inner = new Cfiggroup;
        outer = new Cfiggroup;
        // In this data the first id is the group a node lies in, 0 for none, and the second is the
        // group it heads, 0 for a plain shape. Two boxes lie in group 2, whose node lies in group
        // 1 together with the third box.
        list.AddTail(4, box(0))->SetIds(2, 0);
        list.AddTail(4, box(2))->SetIds(2, 0);
        list.AddTail(15, inner)->SetIds(1, 2);
        list.AddTail(4, box(10))->SetIds(1, 0);
        list.AddTail(15, outer)->SetIds(0, 1);
        // The inner chain gets three nodes, its two boxes and itself. The outer chain gets all
        // five, so the nested boxes are in both chains and refer to the same shapes.
        list.CopyGroupInto(list.FindNode(inner), &inner->chain);
        list.CopyGroupInto(list.FindNode(outer), &outer->chain);
        // The inner box is worked out first because the outer union also covers the inner group.
        // For the outer group the snap without a grid does the same job: its bounds come out as 0
        // to 11.
        inner->RecomputeBounds();
        outer->SnapToGrid(nullptr, 0);
    }
};

TEST(Groups, MembersFollowTheGroup) {
    Page page;
    EXPECT_EQ(Bounds(*page.inner), (std::vector<double>{0, 0, 3, 1}));
    EXPECT_EQ(Bounds(*page.outer), (std::vector<double>{0, 0, 11, 1}));
    // The outer chain lists the nested boxes as well as the inner group. If the inner group passed
    // the move on too, the first box would end at 10 and not at 5.
    page.outer->Move(5, 1);
    std::vector<double> xs;
    for (Ccindata* n = page.list.GetFirst(); n != nullptr; n = n->GetNext()) xs.push_back(Bounds(*page.list.ShapeOf(n))[0]);
    EXPECT_EQ(xs, (std::vector<double>{5, 7, 5, 15, 5}));  // nested members moved once
    page.outer->AlignEdge(1, 0);
    EXPECT_EQ(Bounds(*page.list.ShapeOf(page.list.GetFirst()))[0], 0.0);

    int change = 0;
    EXPECT_EQ(page.outer->Select(0, 3, &change, nullptr), 3);
    EXPECT_EQ(change, 5);  // the group and its four members
    EXPECT_EQ(page.list.ShapeOf(page.list.GetFirst())->selected, 3);
    // The change is signed and is overwritten on each call; if it were added up, 5 and -5 would
    // read as 0 here.
    page.outer->Select(0, 0, &change, nullptr);
    EXPECT_EQ(change, -5);
    page.outer->SetLayer(7);
    EXPECT_EQ(page.list.ShapeOf(page.list.GetFirst())->layer, 7);

    Cfiggroup empty;
    empty.rect.Set(1, 1, 1, 1);
    // Without members neither the move nor the scale touches the group's rectangle.
    empty.Move(5, 5);
    empty.Scale(0, 0, 3, 3, 0);
    EXPECT_EQ(Bounds(empty), (std::vector<double>{1, 1, 2, 2}));
}

TEST(Groups, ClonesAreDeepAndOwnTheirMembers) {
    Page page;
    Cfigcom* copy = page.outer->Clone();
    ASSERT_NE(copy, nullptr);
    auto* group = static_cast<Cfiggroup*>(copy);
    ASSERT_EQ(group->chain.GetCount(), 5);
    // The last node of the copied chain must refer to the copy itself, not to the source group.
    EXPECT_EQ(group->chain.ShapeOf(group->chain.GetLast()), group);
    auto* nested = static_cast<Cfiggroup*>(group->chain.ShapeOf(group->chain.GetFirst()->GetNext()->GetNext()));
    ASSERT_EQ(nested->kind, 15);
    EXPECT_NE(nested, page.inner);
    EXPECT_EQ(nested->chain.GetCount(), 3);  // its own members copied in
    // The nested copy shares its members with the outer copy's chain, as in the source. Separate
    // clones would let the two chains drift apart when the group moves.
    EXPECT_EQ(nested->chain.ShapeOf(nested->chain.GetFirst()), group->chain.ShapeOf(group->chain.GetFirst()));
    // Moving the copy leaves the source alone.
    group->Move(100, 0);
    EXPECT_EQ(Bounds(*nested->chain.ShapeOf(nested->chain.GetFirst()))[0], 100.0);
    EXPECT_EQ(Bounds(*page.list.ShapeOf(page.list.GetFirst()))[0], 0.0);
    // Members reachable through both chains must be freed by one of them only, or they would be
    // deleted twice.
    delete copy;  // deletes its members once each

    Cfigcininfo pageCopy;
    EXPECT_EQ(pageCopy.CopyFrom(page.list), 0);
    // Nested members are not added again through the groups' own chains: five nodes in, five out.
    EXPECT_EQ(pageCopy.GetCount(), 5);
}

TEST(Regions, PathsBoundsAndCache) {
    Cfigreggon region;
    EXPECT_EQ(region.HasContent(), 0);
    Cfigbox box;
    box.rect.Set(5, 1, 2, 2);
    box.ToPath(&region, nullptr, 0, 1);
    // The rectangle is a cache of the path's bounds and does not follow a newly built path until
    // this call.
    region.UpdateRect();
    region.mark = 1;
    EXPECT_EQ(region.HasContent(), 1);
    EXPECT_EQ(Bounds(region), (std::vector<double>{5, 1, 7, 3}));
    Cfigreggon target;
    for (int i = 0; i < 3; ++i) target.path.AddEmpty();
    // Clearing first removes the three empty sub-paths; otherwise the count would not be 1.
    EXPECT_EQ(region.ToPath(&target, nullptr, 0, 1), 0);
    EXPECT_EQ(target.path.GetCount(), 1);
    EXPECT_EQ(target.path.IsEqual(region.path), 1);
    Cfigcom* clone = region.Clone();
    EXPECT_EQ(static_cast<Cfigreggon*>(clone)->mark, 1);
    EXPECT_EQ(clone->kind, 32);
    delete clone;

    // Scaling about (5, 1) takes x 7 to 9 and y 3 to 7, and it also brings the cached rectangle
    // along.
    region.Scale(5, 1, 2, 3, 0);
    EXPECT_EQ(Bounds(region), (std::vector<double>{5, 1, 9, 7}));
    EXPECT_EQ(region.rect.GetMaxX(), 9.0);
    // The path moves by -9, from 5..9 to -4..0. Unlike scaling, aligning leaves the cache alone,
    // so callers that need the rectangle must update it.
    region.AlignEdge(2, 0);
    EXPECT_EQ(Bounds(region)[2], 0.0);
    EXPECT_EQ(region.rect.GetMaxX(), 9.0);  // the cache keeps its value
    region.Rotate(90, 0, 0);  // (x, y) becomes (y, -x)
    EXPECT_NEAR(Bounds(region)[0], 1, 1e-9);
    EXPECT_NEAR(Bounds(region)[3], 4, 1e-9);
    // Clearing empties the path, so the bounds are all 0 at once, but the cached width stays until
    // UpdateRect.
    region.Clear();
    EXPECT_EQ(Bounds(region), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_NE(region.rect.width, 0.0);
    region.UpdateRect();
    EXPECT_EQ(region.rect.width, 0.0);
}

// Polylines and polygons come from blocks of their own, clips and transparencies from
// the heap: shapes of all four made, freed through the base (some on another thread) and
// made again past a block's worth keep their own values and never share storage.
TEST(Regions, ShapesMadeAndFreedInAnyOrderStayApart) {
    std::vector<std::unique_ptr<Cfigcom>> shapes;
    // Counts on across both calls of make, so each shape has its own tag from 0 to 599, and the
    // tag modulo 4 gives its class.
    int made = 0;
    auto make = [&](int n) {
        for (int i = 0; i < n; ++i, ++made) {
            Cfigregline* shape = nullptr;
            switch (made % 4) {
                case 0: shape = new (std::nothrow) Cfigregline; break;
                case 1: shape = new Cfigreggon; break;
                case 2: shape = new (std::nothrow) Cfigclip; break;
                default: shape = new Cfigtransparent; break;
            }
            // ASSERT_NE returns from the lambda only; the test body would go on after it.
            ASSERT_NE(shape, nullptr);
            // The tag is stored in the shape and again in its path point, so storage shared by two
            // shapes would show as a wrong value.
            shape->fillRule = made;
            shape->path.AddEmpty();
            shape->path.Sub(0)->AddPoint(6, made, -made);
            shapes.emplace_back(shape);
        }
    };
    make(300);
    // Even tags are the polylines and clips, so this frees 150 shapes and leaves gaps between the
    // living ones.
    for (std::size_t i = 0; i < shapes.size(); i += 2) shapes[i].reset();
    // Frees 50 of the odd tags, polygons and transparencies in turn, on a thread other than the
    // one that made them. The join comes before the next make, since both work on the same vector.
    std::thread([&] {
        for (std::size_t i = 1; i < shapes.size(); i += 6) shapes[i].reset();
    }).join();
    make(300);
    const int kinds[] = {kFigRegline, kFigReggon, kFigClip, kFigTransparent};
    std::vector<std::pair<const char*, const char*>> ranges;
    for (const auto& shape : shapes) {
        if (!shape) continue;
        const auto* region = static_cast<const Cfigregline*>(shape.get());
        const int tag = region->fillRule;
        EXPECT_EQ(shape->kind, kinds[tag % 4]) << tag;
        ASSERT_EQ(region->path.GetCount(), 1) << tag;
        EXPECT_EQ(region->path.Sub(0)->PosAt(0).x, tag);
        EXPECT_EQ(region->path.Sub(0)->PosAt(0).y, -tag);
        const std::size_t size = tag % 4 == 2 ? sizeof(Cfigclip) : tag % 4 == 3 ? sizeof(Cfigtransparent)
                                                                                : sizeof(Cfigregline);
        const char* at = reinterpret_cast<const char*>(shape.get());
        ranges.emplace_back(at, at + size);
    }
    // Once sorted by start address, an overlap between any two shapes must also show between
    // neighbours, so one pass is enough.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first) << i;
}

TEST(Clips, MembersNumbersAndCopies) {
    Cfigclip clip;
    Cfigbox frame;
    frame.rect.Set(5, 0, 10, 10);
    frame.ToPath(&clip, nullptr, 0, 1);
    auto* member = new Cfigbox;
    member->rect.Set(2, 3, 4, 4);
    member->SetName("m");
    clip.clipMembers.AddTail(4, member);
    double x = 0, y = 0;
    // The corners cover the path and the members together: the member starts at x 2 and the path
    // at 5, so corner 1 has x 2. Corner 4 is the path's far end, (15, 10).
    clip.GetCorner(1, &x, &y);
    EXPECT_EQ(x, 2.0);
    clip.GetCorner(4, &x, &y);
    EXPECT_EQ(x, 15.0);
    EXPECT_EQ(y, 10.0);
    clip.clipMembers.AddTail(999, new Cfignull);
    // Alignment goes by the path alone: its left side goes from 5 to 0, and the same offset of -5
    // takes the member from 2 to -3. The bounds then read 0 although a member lies further left.
    clip.AlignEdge(1, 0);
    EXPECT_EQ(Bounds(clip)[0], 0.0);
    EXPECT_EQ(member->rect.x, -3.0);
    clip.Move(1, 0);
    EXPECT_EQ(member->rect.x, -2.0);

    Cfigcom* copy = clip.Clone();
    ASSERT_NE(copy, nullptr);
    auto* clipCopy = static_cast<Cfigclip*>(copy);
    // The clone takes a clip number of its own, and its members are new shapes too.
    EXPECT_NE(clipCopy->GetClipNumber(), clip.GetClipNumber());
    EXPECT_EQ(clipCopy->clipMembers.GetCount(), 2);
    EXPECT_NE(clipCopy->clipMembers.ShapeOf(clipCopy->clipMembers.GetFirst()), member);
    Cfigclip named;
    named.clipMembers.AddTail(4, new Cfigbox);
    Cfigcopytoopt keep;
    keep.options = 1;
    clip.CopyTo(&named, &keep);
    // The target's old members go; the clones keep the names they were made with.
    EXPECT_STREQ(named.clipMembers.ShapeOf(named.clipMembers.GetFirst())->GetName(), "m");
    EXPECT_EQ(named.clipMembers.GetCount(), 2);
    delete copy;

    clip.pen.colour.Set(255, 0, 0);
    member->pen.colour.Set(0, 255, 0);
    // The conversion reaches the members as well as the clip's own pen, and pure green comes out
    // lighter than pure red.
    clip.ToGrey16();
    EXPECT_EQ(clip.pen.colour.red, 60);
    EXPECT_EQ(member->pen.colour.red, 135);
    clip.Rotate(180, 0, 0);
    EXPECT_NEAR(member->rect.x, -2.0, 1e-9);  // (-2, 3, 4, 4) turned: x from -(-2 + 4)
    clip.Clear();
    EXPECT_EQ(clip.clipMembers.GetCount(), 0);
}

TEST(Clips, NumbersStayUniqueAcrossThreads) {
    // The outer vector has its full size before the threads start and each thread writes only its
    // own entry, so the test needs no lock.
    std::vector<std::vector<int>> numbers(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&numbers, t] {
            for (int i = 0; i < 500; ++i) {
                // Each clip is gone before the next is made, so a number must not be given out
                // again after its clip is destroyed.
                Cfigclip c;
                numbers[t].push_back(c.GetClipNumber());
            }
        });
    for (auto& t : threads) t.join();
    // The set drops duplicates, so the count reaches 4 * 500 = 2000 only if no number came up
    // twice.
    std::set<int> all;
    for (const auto& v : numbers) all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), 2000u);
}

TEST(Links, KindsTargetsAndCopies) {
    Cfiglink link;
    EXPECT_EQ(link.GetKind(), 0);
    struct Case {
        int kind, made;
        char letter;
    };
    for (const Case& c : {Case{0, 0, 'n'}, Case{1, 1, 'c'}, Case{2, 2, 's'}, Case{3, 3, 'u'}, Case{4, 4, 'p'},
                          Case{5, 5, 'd'}, Case{6, 0, 'n'}, Case{-1, 0, 'n'}}) {
        // Kinds outside 0 to 5 fall back to 0, as 6 and -1 show, and kind 0 may have no target,
        // hence the null test below. The text is set in every case.
        Cfiglinkbase* target = link.SetKind(c.kind, "t");
        EXPECT_EQ(link.GetKind(), c.made) << c.kind;
        EXPECT_EQ(target != nullptr ? target->GetKind() : 0, c.made);
        EXPECT_STREQ(link.GetText(), "t");
        EXPECT_EQ(fig_linkkindletter(c.kind), c.letter);
    }
    auto* page = static_cast<Cfiglinkpage*>(link.SetKind(4, nullptr));
    EXPECT_EQ(page->jump + page->page, 0);

    Cfiglink url;
    static_cast<Cfiglinkurl*>(url.SetKind(3, "site"))->url.Set("http://a/");
    Cfiglink copy;
    // Gives the copy a target of another kind and a text, both of which CopyFrom has to replace.
    copy.SetKind(5, "old");
    EXPECT_EQ(copy.CopyFrom(url), 0);
    EXPECT_EQ(copy.GetKind(), 3);
    // Changing the copied target must not reach the source, so the copy needs a target of its own.
    static_cast<Cfiglinkurl*>(copy.GetTarget())->url.Set("http://b/");
    EXPECT_STREQ(static_cast<Cfiglinkurl*>(url.GetTarget())->url.GetStr(), "http://a/");
    // Clear(1) drops the target and keeps the text; Clear(0) empties the text as well.
    copy.Clear(1);
    EXPECT_EQ(copy.GetKind(), 0);
    EXPECT_STREQ(copy.GetText(), "site");
    copy.Clear(0);
    EXPECT_STREQ(copy.GetText(), "");
    auto* dll = static_cast<Cfiglinkdll*>(copy.SetKind(5, nullptr));
    dll->library.Set("x.dll");
    dll->function.Set("f");
    Cfiglinkbase* dllCopy = dll->Clone();
    EXPECT_STREQ(static_cast<Cfiglinkdll*>(dllCopy)->function.GetStr(), "f");
    // The page target still belongs to the first link, which has not changed since. Copying
    // between different classes returns -11.
    EXPECT_EQ(dllCopy->CopyFrom(*page), -11);
    delete dllCopy;
    // The one-text targets copy their text from their own class only.
    Cfiglinkcom com;
    com.target.Set("c");
    Cfiglinkshell shell;
    shell.command.Set("ls");
    EXPECT_EQ(shell.CopyFrom(com), -11);
    EXPECT_STREQ(shell.command.GetStr(), "ls");
    Cfiglinkbase* comCopy = com.Clone();
    ASSERT_NE(comCopy, nullptr);
    EXPECT_STREQ(static_cast<Cfiglinkcom*>(comCopy)->target.GetStr(), "c");
    EXPECT_EQ(comCopy->CopyFrom(shell), -11);
    delete comCopy;
}

TEST(OleAndShading, CopiesOwnTheirParts) {
    Cfigole ole;
    EXPECT_EQ(ole.objectNumber, 0);
    EXPECT_EQ(ole.lockSize, 1);
    EXPECT_EQ(ole.kind, 30);
    // Values other than the defaults, so a clone that merely constructs a new object would fail
    // the checks.
    ole.objectNumber = 12;
    ole.lockSize = 0;
    ole.rect.Set(1, 2, 3, 4);
    Cfigcom* oleCopy = ole.Clone();
    EXPECT_EQ(static_cast<Cfigole*>(oleCopy)->objectNumber, 12);
    EXPECT_EQ(static_cast<Cfigole*>(oleCopy)->lockSize, 0);
    EXPECT_EQ(static_cast<Cfigole*>(oleCopy)->rect.height, 4.0);
    delete oleCopy;

    Cfigshadingpaint paint;
    paint.rect.Set(0, 0, 10, 10);
    auto* stripe = new Cfigbox;
    stripe->rect.Set(0, 0, 10, 1);
    auto* held = new Cfignull;
    paint.paintMembers.AddTail(4, stripe);
    // The null shape must be cloned along with the box, so that the copy also has two members.
    paint.paintMembers.AddTail(999, held);
    Cfigcom* copy = paint.Clone();
    ASSERT_NE(copy, nullptr);
    auto* paintCopy = static_cast<Cfigshadingpaint*>(copy);
    ASSERT_EQ(paintCopy->paintMembers.GetCount(), 2);
    auto* stripeCopy = static_cast<Cfigbox*>(paintCopy->paintMembers.ShapeOf(paintCopy->paintMembers.GetFirst()));
    EXPECT_NE(stripeCopy, stripe);
    // The source's member moves to x 3 and the clone's stays at 0, so the two paints share no
    // shape.
    paint.Move(3, 4);
    EXPECT_EQ(stripe->rect.x, 3.0);
    EXPECT_EQ(stripeCopy->rect.x, 0.0);
    paint.Scale(0, 0, 2, 2, 0);
    EXPECT_EQ(stripe->rect.width, 20.0);
    paint.Rotate(90, 0, 0);
    // Moving and scaling made the stripe 20 by 2; the quarter turn swaps these, so the height is
    // 20.
    EXPECT_NEAR(stripe->rect.height, 20.0, 1e-9);
    delete copy;
    paint.Clear();
    EXPECT_EQ(paint.paintMembers.GetCount(), 0);
}

}  // namespace
