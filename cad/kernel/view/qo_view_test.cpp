#include "cad/kernel/view/qo_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/view/qo_gdi.h"
#include "platform/mfc/exceptions.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using platform::gdi::testing::DibDc;

// A view over device pixels 0..w, 0..h showing the world rectangle given.
void Place(CQoView& v, int w, int h, double x0, double y0, double x1, double y1) {
    const RECT dev{0, 0, w, h};
    const DRect area{{x0, y0}, {x1, y1}};
    ASSERT_EQ(v.SetArea(&dev, &area, &area, 0), 1);
}

TEST(ViewMapping, WorldToDeviceAndBackWithTruncationAndYDirection) {
    CQoView v{DefaultFigServices().GetViewImages()};
    Place(v, 200, 100, 0, 0, 200, 100);
    EXPECT_DOUBLE_EQ(v.GetFactor(), 1.0);
    struct Case {
        double x, y;
        int dx, dy;
    } cases[] = {
        {0, 0, 0, 100}, {200, 100, 200, 0}, {10.4, 20.4, 10, 80}, {10.5, 20.5, 11, 79}, {-0.6, -0.6, 0, 100},
        {-1.6, 0, -1, 100},
    };
    for (const Case& c : cases) {
        int dx = 0, dy = 0;
        v.Translate(c.x, c.y, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.x;
        EXPECT_EQ(dy, c.dy) << c.y;
    }
    double x = 0, y = 0;
    v.Translate(50, 30, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, 70);

    // A y-up device (flag given to the bracket): the area's bottom-left is the device's top-left.
    DibDc d(201, 101);
    ASSERT_EQ(v.DrawBegin(d.dc, CQoView::kDrawYUp), 1);
    EXPECT_EQ(v.IsYaxisPositive(), 1);
    int dx = -1, dy = -1;
    v.Translate(0.0, 0.0, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    v.Translate(50, 30, &x, &y);
    EXPECT_DOUBLE_EQ(y, 30);
    v.DrawEnd();

    // Scales apply to world values before the mapping; axis 2 of a length ignores both.
    v.SetScale(2, 0);
    double sx = 0, sy = 0;
    v.GetScale(&sx, &sy);
    EXPECT_EQ(sx, 2.0);
    EXPECT_EQ(sy, 1.0);
    v.Translate(25.0, 0.0, &dx, &dy);
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(v.Translate(10.0, 0), 20);
    EXPECT_EQ(v.Translate(10.0, 1), 10);
    EXPECT_EQ(v.Translate(10.0, 2), 10);
    EXPECT_DOUBLE_EQ(v.Translate(20, 0), 10.0);
    v.Translate(50, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 25.0);
    // The clip box is the area divided by the scales; PtInArea looks at the area unscaled.
    EXPECT_EQ(v.PointMap(99, 50), 0u);
    EXPECT_EQ(v.PointMap(101, 50), 2u);
    EXPECT_EQ(v.PointMap(-1, 101), 1u | 8u);
    EXPECT_EQ(v.PtInArea(150.0, 50.0), 1);
    EXPECT_EQ(v.PtInArea(200, 101), 0);
}

TEST(ViewAreas, SetAreaFitsRefusesAndKeepsScaleOnResize) {
    CQoView v{DefaultFigServices().GetViewImages()};
    const RECT dev{0, 0, 300, 100};
    const DRect square{{0, 0}, {100, 100}};
    ASSERT_EQ(v.SetArea(&dev, &square, nullptr, 0), 1);
    DRect got{}, req{};
    v.GetArea(nullptr, &got, nullptr, 0);
    v.GetArea(nullptr, &req, nullptr, 1);
    EXPECT_DOUBLE_EQ(got.Min.x, -100);
    EXPECT_DOUBLE_EQ(got.Max.x, 200);
    EXPECT_DOUBLE_EQ(got.Min.y, 0);
    EXPECT_DOUBLE_EQ(v.GetFactor(), 1.0);
    EXPECT_DOUBLE_EQ(req.Max.x, 100);

    const RECT reversed{300, 100, 0, 0}, flat{0, 0, 0, 100};
    EXPECT_EQ(v.SetArea(&reversed, nullptr, nullptr, 0), 1);
    EXPECT_EQ(v.SetArea(&flat, nullptr, nullptr, 0), 0);
    const DRect wide{{0, 0}, {1e13, 1}}, far{{0, 0}, {2e14, 1}};
    EXPECT_EQ(v.SetArea(nullptr, &wide, nullptr, 0), 0);
    EXPECT_EQ(v.SetArea(nullptr, &far, nullptr, 0), 0);
    v.GetArea(nullptr, &got, nullptr, 0);
    EXPECT_DOUBLE_EQ(got.Max.x, 200);  // unchanged by the refusals

    // A window 60 pixels wider at the same factor shows 60 world units more on the right.
    const RECT wider{0, 0, 360, 100};
    ASSERT_EQ(v.SetArea(&wider, nullptr, nullptr, 0), 1);
    v.GetArea(nullptr, &got, nullptr, 0);
    EXPECT_DOUBLE_EQ(v.GetFactor(), 1.0);
    EXPECT_DOUBLE_EQ(got.Min.x, -100);
    EXPECT_DOUBLE_EQ(got.Max.x, 260);

    // Zoom 2 about the centre halves the extents; zoom 0 and an empty scroll refuse.
    ASSERT_EQ(v.Zoom(2.0, nullptr), 1);
    v.GetArea(nullptr, &got, nullptr, 0);
    EXPECT_DOUBLE_EQ(got.Min.x, -10);
    EXPECT_DOUBLE_EQ(got.Max.x, 170);
    EXPECT_DOUBLE_EQ(got.Min.y, 25);
    EXPECT_DOUBLE_EQ(got.Max.y, 75);
    EXPECT_DOUBLE_EQ(v.GetFactor(), 2.0);
    EXPECT_EQ(v.Zoom(0.0, nullptr), 0);
    EXPECT_EQ(v.Scroll(0, 0), 0);
    EXPECT_EQ(v.Scroll(0.0, 0.0), 0);
    ASSERT_EQ(v.Scroll(20, 10), 1);  // device pixels divided by the factor only
    v.GetArea(nullptr, &got, nullptr, 0);
    EXPECT_DOUBLE_EQ(got.Min.x, 0);
    EXPECT_DOUBLE_EQ(got.Min.y, 30);
}

TEST(ViewAreas, InitialAreasAndSpot) {
    CQoView v{DefaultFigServices().GetViewImages()};
    const RECT dev{0, 0, 100, 100};
    const DRect a{{0, 0}, {10, 10}}, b{{5, 5}, {25, 25}}, c{{-5, -5}, {5, 5}};
    DRect got{};
    // The current entry asked for while there is none.
    EXPECT_THROW(v.GetInitArea(-1, &got), CInvalidArgException);
    EXPECT_EQ(v.GetInitArea(0, &got), 0);
    ASSERT_EQ(v.SetArea(&dev, &a, &a, 1), 1);
    EXPECT_EQ(v.GetInitAreaCount(), 1);
    EXPECT_EQ(v.GetInitAreaCurIndex(), 0);
    for (int i = 0; i < 20; ++i) v.AddInitArea(&b);
    EXPECT_EQ(v.GetInitAreaCount(), 21);
    EXPECT_EQ(v.SetInitArea(2, &c), 1);
    EXPECT_EQ(v.SetInitArea(21, &c), 0);
    v.SetInitAreaCurIndex(2);
    EXPECT_EQ(v.GetInitAreaCurIndex(), 2);
    v.GetArea(nullptr, nullptr, &got, 0);
    EXPECT_DOUBLE_EQ(got.Min.x, -5);  // the entry became the full area too
    v.SetInitAreaCurIndex(21);
    EXPECT_EQ(v.GetInitAreaCurIndex(), 2);
    v.RemoveInitArea(1);
    EXPECT_EQ(v.GetInitAreaCount(), 20);
    EXPECT_EQ(v.GetInitAreaCurIndex(), 1);
    ASSERT_EQ(v.GetInitArea(-1, &got), 1);
    EXPECT_DOUBLE_EQ(got.Min.x, -5);
    v.RemoveInitArea(0);
    EXPECT_EQ(v.GetInitAreaCount(), 0);
    EXPECT_EQ(v.GetInitAreaCurIndex(), -1);
    EXPECT_THROW(v.GetInitArea(-1, &got), CInvalidArgException);

    EXPECT_EQ(v.GetAreaSpot(nullptr), 0);
    v.SetAreaSpot(&b);
    EXPECT_EQ(v.GetAreaSpot(&got), 1);
    EXPECT_DOUBLE_EQ(got.Max.x, 25);
    v.SetArea(nullptr, nullptr, &a, 0);  // a new full area empties the spot
    EXPECT_EQ(v.GetAreaSpot(nullptr), 0);
}

TEST(ViewSync, RingsFollowZoomAndCanBeSwitchedOff) {
    ManagedViewFig figure;
    CQoView &a = figure.View(1), &b = figure.View(2), &c = figure.View(3);
    Place(a, 100, 100, 0, 0, 100, 100);
    Place(b, 100, 100, 0, 0, 200, 200);
    Place(c, 100, 100, 1000, 1000, 1050, 1050);
    ASSERT_EQ(a.SetSyncView(&b, 0), 1);
    ASSERT_EQ(a.SetSyncView(&c, 0), 1);
    EXPECT_EQ(a.GetSyncView(), &c);
    EXPECT_EQ(c.GetSyncView(), &b);
    EXPECT_EQ(b.GetSyncView(), &a);
    EXPECT_EQ(a.IsSyncView(&b), 1);
    EXPECT_EQ(a.IsSyncView(&a), 1);
    EXPECT_EQ(a.SetSyncView(&a, 0), 0);
    EXPECT_EQ(CQoView::IsEnableSyncView(1), 1);

    // Zoom a by 2 about (25, 25): c and b follow in proportion, and the circuit ends.
    ASSERT_EQ(a.Zoom(2.0, 25.0, 25.0), 1);
    DRect ga{}, gb{}, gc{};
    a.GetArea(nullptr, &ga, nullptr, 0);
    b.GetArea(nullptr, &gb, nullptr, 0);
    c.GetArea(nullptr, &gc, nullptr, 0);
    EXPECT_DOUBLE_EQ(ga.Min.x, 0);
    EXPECT_DOUBLE_EQ(ga.Max.x, 50);
    EXPECT_DOUBLE_EQ(gc.Min.x, 1000);
    EXPECT_DOUBLE_EQ(gc.Max.x, 1025);
    EXPECT_DOUBLE_EQ(gb.Min.x, 0);
    EXPECT_DOUBLE_EQ(gb.Max.x, 100);
    EXPECT_DOUBLE_EQ(gb.Max.y, 100);

    // Switched off, a zoom moves only the view itself; the ring stays and works again.
    CQoView::EnableSyncView(0, 0);
    ASSERT_EQ(a.Zoom(0.5, nullptr), 1);
    b.GetArea(nullptr, &gb, nullptr, 0);
    EXPECT_DOUBLE_EQ(gb.Max.x, 100);
    EXPECT_EQ(a.GetSyncView(), &c);
    CQoView::EnableSyncView(1, 0);
    ASSERT_EQ(a.Scroll(10.0, 0.0), 1);
    b.GetArea(nullptr, &gb, nullptr, 0);
    EXPECT_DOUBLE_EQ(gb.Min.x, 10);  // a and b show the same extent now

    // Leaving: c out of the three-ring keeps a and b linked; then a two-ring dissolves.
    EXPECT_EQ(c.RemoveSyncView(0), 1);
    EXPECT_EQ(a.GetSyncView(), &b);
    EXPECT_EQ(b.GetSyncView(), &a);
    EXPECT_EQ(b.RemoveSyncView(0), 1);
    EXPECT_EQ(a.GetSyncView(), nullptr);
    EXPECT_EQ(b.GetSyncView(), nullptr);
    EXPECT_EQ(a.RemoveSyncView(0), 0);
    a.SetSyncView(&b, 0);
    CQoView::RemoveAllSyncView(&b, 0);
    EXPECT_EQ(a.GetSyncView(), nullptr);
    EXPECT_EQ(CQoView::IsEnableSyncView(1), 0);
}

// The lookups by window and DC and the process-wide ring operations walk the views of the
// figures of the figure manager: a view that no figure holds is not found, and a ring of
// such views alone is left alone; a figure's ring is dissolved whole, its other members
// included.
TEST(ViewSync, LookupsAndRingsOfAllFiguresWalkTheFiguresViews) {
    ManagedViewFig first, second;
    CQoView& f1 = first.View(1);
    CQoView& f2 = second.View(1);
    CQoView loose{DefaultFigServices().GetViewImages()}, x{DefaultFigServices().GetViewImages()},
        y{DefaultFigServices().GetViewImages()};
    const HWND window = reinterpret_cast<HWND>(9);
    loose.SetWindow(window);
    EXPECT_EQ(CQoView::GetView(window), nullptr);
    f2.SetWindow(window);
    EXPECT_EQ(CQoView::GetView(window), &f2);
    f1.SetWindow(window);
    EXPECT_EQ(CQoView::GetView(window), &f1);  // the first figure first
    Place(f2, 40, 30, 0, 0, 40, 30);
    Place(loose, 40, 30, 0, 0, 40, 30);
    DibDc d(41, 31), e(41, 31);
    ASSERT_EQ(loose.DrawBegin(d.dc, 0), 1);
    EXPECT_EQ(CQoView::GetView(d.dc), nullptr);
    loose.DrawEnd();
    ASSERT_EQ(f2.DrawBegin(e.dc, 0), 1);
    EXPECT_EQ(CQoView::GetView(e.dc), &f2);
    f2.DrawEnd();
    EXPECT_EQ(CQoView::GetView(e.dc), nullptr);  // drawing closed

    ASSERT_EQ(x.SetSyncView(&y, 0), 1);
    EXPECT_EQ(CQoView::IsEnableSyncView(1), 0);  // no figure's view is in a ring
    ASSERT_EQ(f1.SetSyncView(&loose, 0), 1);
    EXPECT_EQ(CQoView::IsEnableSyncView(1), 1);
    EXPECT_EQ(CQoView::RemoveAllSyncView(nullptr, 0), 1);
    EXPECT_EQ(f1.GetSyncView(), nullptr);
    EXPECT_EQ(loose.GetSyncView(), nullptr);
    EXPECT_EQ(x.GetSyncView(), &y);
    EXPECT_EQ(CQoView::IsEnableSyncView(1), 0);
    x.RemoveSyncView(0);
    f1.SetWindow(nullptr);
    f2.SetWindow(nullptr);
    loose.SetWindow(nullptr);
}

TEST(ViewSync, RepaintFollowsTheRingThroughTheHostAndFramesInYellow) {
    static std::vector<HWND> invalidated;
    invalidated.clear();
    CQoView::WindowHost host;
    host.invalidate = [](HWND w, const RECT*, int) { invalidated.push_back(w); };
    CQoView::SetWindowHost(host);
    CQoView a{DefaultFigServices().GetViewImages()}, b{DefaultFigServices().GetViewImages()};
    a.SetWindow(reinterpret_cast<HWND>(1));
    b.SetWindow(reinterpret_cast<HWND>(2));
    Place(a, 50, 40, 0, 0, 50, 40);
    a.SetSyncView(&b, 0);
    EXPECT_EQ(a.Redraw(0, 0), 1);
    ASSERT_EQ(invalidated.size(), 2u);
    EXPECT_EQ(invalidated[1], reinterpret_cast<HWND>(2));
    CQoView::EnableSyncView(0, 0);
    invalidated.clear();
    a.Redraw(0, 0);
    EXPECT_EQ(invalidated.size(), 1u);
    EXPECT_EQ(a.DrawSyncView(nullptr, 0xFFFFFFFF), 0);
    CQoView::EnableSyncView(1, 0);
    DibDc d(51, 41);
    EXPECT_EQ(a.DrawSyncView(d.dc, 0xFFFFFFFF), 1);
    EXPECT_EQ(d.At(2, 20), 0x00FFFFu);
    EXPECT_EQ(d.At(3, 20), 0x00FFFFu);
    EXPECT_EQ(d.At(25, 20), 0xFFFFFFu);  // hollow inside
    a.RemoveSyncView(0);
    a.SetWindow(nullptr);
    b.SetWindow(nullptr);
    CQoView::SetWindowHost(CQoView::WindowHost{});
}

TEST(ViewSync, AMaximisedDocumentLendsItsDeviceRectangleWhileTheOthersFollow) {
    CQoView::WindowHost host;
    host.isMaximisedDocument = [](HWND w) { return w == reinterpret_cast<HWND>(7) ? 1 : 0; };
    CQoView::SetWindowHost(host);
    CQoView a{DefaultFigServices().GetViewImages()}, b{DefaultFigServices().GetViewImages()};
    a.SetWindow(reinterpret_cast<HWND>(7));
    Place(a, 400, 100, 0, 0, 400, 100);
    Place(b, 100, 100, 0, 0, 100, 100);
    a.SetSyncView(&b, 0);
    ASSERT_EQ(a.Zoom(2.0, 200.0, 50.0), 1);
    RECT dev{};
    DRect gb{};
    b.GetArea(&dev, &gb, nullptr, 0);
    EXPECT_EQ(dev.right, 100);  // its own rectangle given back
    // At a's size b followed a's change to (100, 25) - (300, 75) at factor 2; back at its
    // own 100 pixels it keeps that factor and the left part.
    EXPECT_DOUBLE_EQ(b.GetFactor(), 2.0);
    EXPECT_DOUBLE_EQ(gb.Min.x, 100.0);
    EXPECT_DOUBLE_EQ(gb.Max.x, 150.0);
    EXPECT_DOUBLE_EQ(gb.Max.y, 75.0);
    a.RemoveSyncView(0);
    a.SetWindow(nullptr);
    CQoView::SetWindowHost(CQoView::WindowHost{});
}

TEST(ViewPaths, InvalidatePathHandsTheRegionOfThePathToTheWindow) {
    static int calls = 0;
    static RECT box{};
    CQoView::WindowHost host;
    host.invalidateRegion = [](HWND, HRGN region, int) {
        ++calls;
        GetRgnBox(region, &box);
        return 1;
    };
    CQoView::SetWindowHost(host);
    CQoView v{DefaultFigServices().GetViewImages()};
    Place(v, 100, 100, 0, 0, 100, 100);
    DibDc d(101, 101);
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    EXPECT_EQ(v.InvalidatePath(0), 0);  // no window
    v.SetWindow(reinterpret_cast<HWND>(3));
    v.BeginPath(0);
    v.DrawRect(10, 10, 40, 30, 0, 0, 1);
    v.EndPath(0);
    EXPECT_EQ(v.InvalidatePath(1), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 70);
    v.DrawEnd();
    v.SetWindow(nullptr);
    CQoView::SetWindowHost(CQoView::WindowHost{});
}

TEST(ViewBracket, NestingForeignDcSuppressionAndOffscreenImage) {
    CQoView v{DefaultFigServices().GetViewImages()};
    Place(v, 40, 30, 0, 0, 40, 30);
    DibDc d(41, 31), other(41, 31);
    EXPECT_EQ(v.DrawBegin(nullptr, 0), 0);  // neither DC nor window
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    EXPECT_EQ(v.DrawBegin(nullptr, 0), 1);
    EXPECT_EQ(v.DrawBegin(other.dc, 0), 0);
    EXPECT_EQ(v.GetDC(), d.dc);
    EXPECT_EQ(CQoView::GetView(d.dc), nullptr);  // no figure holds the view
    v.DrawEnd();
    EXPECT_EQ(v.GetDC(), d.dc);
    v.DrawEnd();
    EXPECT_EQ(v.GetDC(), nullptr);
    EXPECT_EQ(v.DrawLine(0, 0, 10, 10, 0, 0, 1), 0);  // drawing closed

    ASSERT_EQ(v.DrawBegin(d.dc, CQoView::kDrawSuppressed), 1);
    EXPECT_EQ(v.GetDC(), nullptr);
    EXPECT_EQ(v.DrawLine(0, 0, 10, 10, 0, 0, 1), 0);
    v.DrawEnd();

    // Off-screen: nothing reaches the device before DrawEnd; the image outlives the bracket.
    ASSERT_EQ(v.DrawBegin(d.dc, CQoView::kDrawOffscreen), 1);
    EXPECT_NE(v.GetDC(), d.dc);
    EXPECT_EQ(v.DrawLine(5, 15, 35, 15, 0, 0, 1), 1);
    v.DrawFlush();
    EXPECT_EQ(d.At(20, 15), 0xFFFFFFu);
    v.DrawEnd();
    EXPECT_EQ(d.At(20, 15), 0u);
    ASSERT_NE(v.GetImage(), nullptr);
    DibDc copy(41, 31);
    EXPECT_EQ(v.RedrawImage(copy.dc), 1);
    EXPECT_EQ(copy.At(20, 15), 0u);
    // A second bracket starts from what the device shows.
    DibDc blank(41, 31);
    ASSERT_EQ(v.DrawBegin(blank.dc, CQoView::kDrawOffscreen), 1);
    v.DrawEnd();
    EXPECT_EQ(blank.At(20, 15), 0xFFFFFFu);
    v.ResetImage();
    EXPECT_EQ(v.RedrawImage(copy.dc), 0);

    // A copy draws nothing before its own bracket and owns no image.
    CQoView w(v);
    EXPECT_EQ(w.GetDC(), nullptr);
    EXPECT_EQ(w.GetImage(), nullptr);
    EXPECT_EQ(w.GetNo(), -1);
    EXPECT_DOUBLE_EQ(w.GetFactor(), v.GetFactor());
}

TEST(ViewBracket, TargetDcObjectIsKeptForTheOutermostBracketOnly) {
    CQoView v{DefaultFigServices().GetViewImages()};
    Place(v, 40, 30, 0, 0, 40, 30);
    DibDc d(41, 31);
    EXPECT_EQ(v.GetTargetDC(), nullptr);  // drawing closed
    CDC given(d.dc);
    ASSERT_EQ(v.DrawBeginEx(&given, 0), 1);
    EXPECT_EQ(v.GetTargetDC(), &given);
    EXPECT_EQ(v.GetDC(), d.dc);
    // An inner level does not replace the object the outermost one was opened with.
    CDC inner(d.dc);
    ASSERT_EQ(v.DrawBeginEx(&inner, 0), 1);
    EXPECT_EQ(v.GetTargetDC(), &given);
    v.DrawEnd();
    EXPECT_EQ(v.GetTargetDC(), &given);
    v.DrawEnd();
    EXPECT_EQ(v.GetTargetDC(), nullptr);

    // A bracket on a bare handle hands out a wrapper of the DC being drawn on.
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    ASSERT_NE(v.GetTargetDC(), nullptr);
    EXPECT_EQ(v.GetTargetDC()->GetSafeHdc(), d.dc);
    v.DrawEnd();
    ASSERT_EQ(v.DrawBeginEx(&given, CQoView::kDrawOffscreen), 1);
    EXPECT_EQ(v.GetTargetDC(), &given);  // the object, though drawing goes to the image
    v.DrawEnd();
    // Without a DC object and without a window nothing opens.
    EXPECT_EQ(v.DrawBeginEx(nullptr, 0), 0);
    EXPECT_EQ(v.GetTargetDC(), nullptr);

    // Each view owns its font engine; a copy gets its own.
    CQoView w(v);
    ASSERT_NE(v.GetVFont(), nullptr);
    ASSERT_NE(w.GetVFont(), nullptr);
    EXPECT_NE(w.GetVFont(), v.GetVFont());
    // A copy made while drawing is open has drawing closed, without the object.
    ASSERT_EQ(v.DrawBeginEx(&given, 0), 1);
    w = v;
    EXPECT_EQ(w.GetTargetDC(), nullptr);
    v.DrawEnd();
}

// Counts the points that reach the layer's own path (nothing is clipped in path mode).
int PathPoints(CQoView& v) {
    const CQoPolygon* path = v.GetGdi()->GetPath();
    return path != nullptr ? static_cast<int>(path->GetPoints().size()) : -1;
}

TEST(ViewPrimitives, ArcDivisionAndClosedPolylines) {
    CQoView v{DefaultFigServices().GetViewImages()};
    // A factor of 0.8 makes the layer's 8-pixel division 10 world units.
    Place(v, 400, 400, -250, -250, 250, 250);
    ASSERT_DOUBLE_EQ(v.GetFactor(), 0.8);
    ASSERT_EQ(CQoGdi::GetDivLength(), 8);
    DibDc d(401, 401);
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    struct Case {
        double r, a1, a2;
        int points;
    } cases[] = {{100, 0, 360, 63}, {100, 0, 10, 9}, {1e6, 0, 360, 217}, {1, 0, 360, 17}};
    for (const Case& c : cases) {
        v.BeginPath(1);
        EXPECT_EQ(v.DrawArc(0, 0, c.r, c.a1, c.a2, 1, 0, 0, 1), 1);
        EXPECT_EQ(PathPoints(v), c.points) << c.r << " " << c.a2;
        v.EndPath(1);
        v.AbortPath(1);
    }
    const DPoint tri[3] = {{0, 0}, {50, 0}, {0, 50}};
    v.BeginPath(1);
    v.DrawPoly(tri, 3, 1, 0, 0, 1);
    EXPECT_EQ(PathPoints(v), 4);
    v.EndPath(1);
    v.AbortPath(1);
    v.BeginPath(1);
    v.DrawPoly(tri, 2, 1, 0, 0, 1);
    EXPECT_EQ(PathPoints(v), 2);
    v.EndPath(1);
    v.AbortPath(1);
    EXPECT_EQ(v.DrawPoly(tri, 1, 0, 0, 0, 1), 0);
    // A point just outside the clip box draws no part of its mark.
    EXPECT_EQ(v.DrawPoint(250.5, 0, 9, 0, 1), 0);
    EXPECT_EQ(v.DrawPoint(245, 0, 9, 0, 1), 1);
    v.DrawEnd();
}

// Replacing DrawPoly changes every drawing that ends in it.
struct PolyRecorder : CQoView {
    PolyRecorder() : CQoView(DefaultFigServices().GetViewImages()) {}
    std::vector<std::vector<DPoint>> polys;
    int lines = 0;
    int DrawPoly(const DPoint* p, int n, int close, int, int, int) override {
        polys.emplace_back(p, p + n);
        if (close) polys.back().push_back(p[0]);
        return 1;
    }
    int DrawLine(double, double, double, double, int, int, int) override {
        ++lines;
        return 1;
    }
    double arc[3] = {0, 0, 0};
    int DrawArc(double, double, double, double a1, double a2, int ccw, int, int, int) override {
        arc[0] = a1;
        arc[1] = a2;
        arc[2] = ccw;
        return 1;
    }
};

TEST(ViewPrimitives, OverloadsGoThroughTheVirtualSlots) {
    PolyRecorder v;
    const DRect r{{1, 2}, {3, 4}};
    v.Draw(&r, 0, 0, 1);
    ASSERT_EQ(v.polys.size(), 1u);
    ASSERT_EQ(v.polys[0].size(), 5u);
    EXPECT_DOUBLE_EQ(v.polys[0][1].y, 4);
    EXPECT_DOUBLE_EQ(v.polys[0][2].x, 3);

    CQoElemArray elems;
    for (int i = 0; i < 10; ++i) {
        const DtLine l{{double(i), 0}, {double(i), 1}};
        elems.AddDt(&l, 0);
    }
    v.Draw(elems, 5, 2, 0, 0, 1, 8);
    EXPECT_EQ(v.lines, 2);
    v.lines = 0;
    const int list[3] = {1, 3, 12};
    EXPECT_EQ(v.Draw(elems, list, 3, 0, 0, 1, 8), 1);
    EXPECT_EQ(v.lines, 2);  // index 12 is not in the array
    EXPECT_EQ(v.Draw(elems, list, -1, 0, 0, 1, 8), 0);
    EXPECT_EQ(v.lines, 2);
    v.Draw(elems, nullptr, 0, 0, 0, 1, 8);
    EXPECT_EQ(v.lines, 12);

    DtElement e[2]{};
    e[0].Kind = kDtElemRect;
    e[0].Elem.Rect = r;
    e[1].Kind = kDtElemPolyLineFirst;
    e[1].Elem.PolyLineFirst.Count = 3;
    e[1].Elem.PolyLineFirst.Items = 1;
    e[1].Elem.PolyLineFirst.Condition = kDtPolyClosed;
    for (int i = 0; i < 3; ++i) e[1].Elem.PolyLineFirst.Points[i] = DPoint{double(i), double(i * i)};
    v.Draw(e, 2, 0, 0, 1);
    // A whole arc is drawn from 0 to 360 whatever its angles; clockwise clears ccw.
    const DtArc whole{{0, 0}, 5, 30, 60, static_cast<std::uint16_t>(kDtFull | kDtClockwise)};
    v.Draw(&whole, 0, 0, 1);
    EXPECT_EQ(v.arc[0], 0.0);
    EXPECT_EQ(v.arc[1], 360.0);
    EXPECT_EQ(v.arc[2], 0.0);
    ASSERT_EQ(v.polys.size(), 3u);
    EXPECT_EQ(v.polys[2].size(), 4u);
    EXPECT_DOUBLE_EQ(v.polys[2][2].y, 4);
}

TEST(ViewPrimitives, PolylineLeavingTheBoxIsDrawnInVisibleSegments) {
    CQoView v{DefaultFigServices().GetViewImages()};
    Place(v, 100, 100, 0, 0, 100, 100);
    DibDc d(101, 101);
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    const DPoint pts[3] = {{10, 50}, {90, 50}, {150, 50}};
    EXPECT_EQ(v.DrawPoly(pts, 3, 0, 0, 0, 1), 1);
    const DPoint away[2] = {{200, 10}, {300, 90}};
    EXPECT_EQ(v.DrawPoly(away, 2, 0, 0, 0, 1), 0);
    v.DrawEnd();
    EXPECT_EQ(d.At(10, 50), 0u);
    EXPECT_EQ(d.At(99, 50), 0u);
    EXPECT_EQ(d.At(9, 50), 0xFFFFFFu);
}

}  // namespace
