// The nested arrange transform: when it reports a shear, and how it maps points, ellipses
// and directions level by level.
#include "cad/kernel/view/qo_ocf_arrange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

_ArrangeExAttr Level(DPoint pos, double angle, DPoint zoom, std::uint32_t cond = 0) {
    _ArrangeExAttr a{};
    a.Pos = pos;
    a.Angle = angle;
    a.Zoom = zoom;
    a.Cond = cond;
    return a;
}

// A stack bound to its own running parameter and layer scale; levels entered outermost
// first.
struct Stack {
    CQoArrangeParam ref;
    DPoint layerScale{1, 1};
    CQoOcfArrange ocf{nullptr};

    Stack() {
        ocf.SetRefArrange(&ref, &layerScale);
        ocf.Init(nullptr, nullptr, 1);
    }
    void Enter(const _ArrangeExAttr& a) {
        ref.Cond |= a.Cond;
        ++ref.Level;
        ocf.AddTransform(&ref, nullptr, &a, nullptr);
    }
};

// Is p on the ellipse e (within 1e-9 of its implicit equation)?
double OffEllipse(const DtEllipse& e, DPoint p) {
    const double c = cosd(-e.Angle), s = sind(-e.Angle);
    const double dx = p.x - e.Center.x, dy = p.y - e.Center.y;
    const double u = dx * c - dy * s, v = dx * s + dy * c;
    return (u / e.Rl) * (u / e.Rl) + (v / e.Rs) * (v / e.Rs) - 1;
}

DPoint EllipsePoint(const DtEllipse& e, double t) {
    const double x = e.Rl * cosd(t), y = e.Rs * sind(t);
    return {e.Center.x + x * cosd(e.Angle) - y * sind(e.Angle), e.Center.y + x * sind(e.Angle) + y * cosd(e.Angle)};
}

TEST(OcfArrange, SlantOnlyWhenAnUnevenZoomStandsOutsideARotation) {
    {
        Stack s;  // zoom then rotation in one level: a single parameter maps it
        s.Enter(Level({0, 0}, 30, {2, 1}));
        EXPECT_EQ(s.ocf.IsSlant(), 0);
        DPoint p{1, 0};
        EXPECT_EQ(s.ocf.Translate(1, &p), 0);
        EXPECT_DOUBLE_EQ(p.x, 1);
    }
    {
        Stack s;  // a rotated placement inside an unevenly zoomed one
        s.Enter(Level({10, 0}, 0, {2, 1}));
        s.Enter(Level({0, 5}, 30, {1, 1}));
        EXPECT_EQ(s.ocf.IsSlant(), 1);
        EXPECT_EQ(s.ocf.GetAt(2).TransKind, kOcfKindRotation);
        EXPECT_EQ(s.ocf.GetAt(1).TransKind, kOcfKindRotation | kOcfKindUneven | kOcfKindSlant);
        DPoint p{1, 0};
        ASSERT_EQ(s.ocf.Translate(1, &p), 1);
        EXPECT_NEAR(p.x, 2 * cosd(30) + 10, 1e-12);
        EXPECT_NEAR(p.y, sind(30) + 5, 1e-12);
        // The layer scale zooms the placed content, not where the placements put it.
        s.layerScale = {3, 1};
        p = {1, 0};
        s.ocf.Translate(1, &p);
        EXPECT_NEAR(p.x, 3 * 2 * cosd(30) + 10, 1e-12);
        DtEllipse e{{1, 0}, 1, 1, 0, 0, 360, 0};
        ASSERT_EQ(s.ocf.Translate(&e), 1);
        EXPECT_NEAR(e.Center.x, 3 * 2 * cosd(30) + 10, 1e-12);
        EXPECT_NEAR(std::max(e.Rl, e.Rs), 6, 1e-9);

        // Leaving the inner level ends the shear; element 0 is never removed.
        EXPECT_EQ(s.ocf.RemoveTransform(&s.ref), 2);
        EXPECT_EQ(s.ocf.IsSlant(), 0);
        EXPECT_EQ(s.ocf.RemoveTransform(&s.ref), 1);
        EXPECT_EQ(s.ocf.RemoveTransform(&s.ref), 1);
        EXPECT_EQ(s.ocf.GetAt(0).LayNo, 0xFFFE);
    }
}

TEST(OcfArrange, UseModeTwoForcesTheStackAndStopSwitchesItOff) {
    const int old = CQoViewCtrl::SetUseOcfArrange(2);
    Stack s;
    s.Enter(Level({5, 0}, 90, {2, 2}));
    EXPECT_EQ(s.ocf.IsSlant(), 1);
    DPoint p{1, 0};
    ASSERT_EQ(s.ocf.Translate(1, &p), 1);
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    CQoViewCtrl::SetUseOcfArrange(old);

    // Init without force while a level is entered keeps the stack and stops the mapping.
    Stack t;
    t.Enter(Level({10, 0}, 0, {2, 1}));
    t.Enter(Level({0, 0}, 30, {1, 1}));
    EXPECT_EQ(t.ocf.Init(nullptr, nullptr, 0), 1);
    EXPECT_EQ(t.ocf.GetCount(), 3);
    EXPECT_NE(t.ref.Cond & SMBCOND_STOP, 0u);
    DPoint q{1, 0};
    EXPECT_EQ(t.ocf.Translate(1, &q), 1);
    EXPECT_DOUBLE_EQ(q.x, 1);
    t.ocf.Init(nullptr, nullptr, 1);
    EXPECT_EQ(t.ocf.GetCount(), 1);
}

TEST(OcfArrange, TheStackMapsAsTheSingleParameterWhereThatCan) {
    // Mode 2 maps a plain placement through the stack: the same point as the placement
    // followed by the layer scale, whose translation does not grow with the scale.
    const int old = CQoViewCtrl::SetUseOcfArrange(2);
    Stack s;
    s.layerScale = {3, 2};
    _ArrangeExAttr placed = Level({10, 5}, 30, {2, 1});
    placed.Base = {4, -3};  // moves both points of the parameter alike: no shift
    s.ref.Base = {7, 7};
    s.Enter(placed);
    DPoint p{1, 1};
    ASSERT_EQ(s.ocf.Translate(1, &p), 1);
    const DPoint z{2 * 1, 1 * 1};
    EXPECT_NEAR(p.x, 3 * (z.x * cosd(30) - z.y * sind(30)) + 10, 1e-12);
    EXPECT_NEAR(p.y, 2 * (z.x * sind(30) + z.y * cosd(30)) + 5, 1e-12);
    CQoViewCtrl::SetUseOcfArrange(old);
}

TEST(OcfArrange, AFixedZoomOrAngleOverridesTheLevelsOutsideIt) {
    const int old = CQoViewCtrl::SetUseOcfArrange(2);
    struct Case {
        _ArrangeExAttr outer, inner;
        DPoint want;  // the image of (1, 0)
    } const cases[] = {
        {Level({0, 0}, 0, {2, 2}, SMBCOND_FIXZOOM), Level({0, 0}, 0, {3, 3}), {2, 0}},
        {Level({0, 0}, 0, {2, 2}, SMBCOND_FIXZOOM), Level({0, 0}, 0, {3, 3}, SMBCOND_FIXZOOM), {3, 0}},
        {Level({0, 0}, 90, {1, 1}, SMBCOND_FIXANGLE), Level({0, 0}, 45, {1, 1}), {0, 1}},
        {Level({0, 0}, 90, {1, 1}), Level({0, 0}, 30, {1, 1}, SMBCOND_FIXANGLE), {cosd(30), sind(30)}},
        {Level({0, 0}, 0, {1, 1}), Level({0, 0}, 0, {2, 2}, SMBCOND_FIXZOOM), {2, 0}},
    };
    for (const Case& c : cases) {
        Stack s;
        s.Enter(c.outer);
        s.Enter(c.inner);
        DPoint p{1, 0};
        ASSERT_EQ(s.ocf.Translate(1, &p), 1);
        EXPECT_NEAR(p.x, c.want.x, 1e-12);
        EXPECT_NEAR(p.y, c.want.y, 1e-12);
    }
    CQoViewCtrl::SetUseOcfArrange(old);
}

TEST(OcfArrange, AReplacingLevelTakesTheInnermostPlaceButNeverTheLayerElement) {
    Stack s;
    s.Enter(Level({0, 0}, 0, {2, 2}, SMBCOND_REPLACE));  // over element 0: pushed
    ASSERT_EQ(s.ocf.GetCount(), 2);
    EXPECT_EQ(s.ocf.GetAt(0).LayNo, 0xFFFE);
    s.Enter(Level({0, 0}, 45, {1, 1}, SMBCOND_REPLACE));
    ASSERT_EQ(s.ocf.GetCount(), 2);
    EXPECT_EQ(s.ocf.GetAt(1).Angle, 45);
    EXPECT_EQ(s.ocf.GetAt(1).Level, 1);
}

TEST(OcfArrange, DirectionsAndTilesFollowTheStack) {
    Stack s;
    s.Enter(Level({0, 0}, 0, {2, 1}));
    s.Enter(Level({0, 0}, 45, {1, 1}));
    double angle = 0;
    ASSERT_EQ(s.ocf.TranslateAngle(angle), 1);
    EXPECT_NEAR(angle, atan2d(sind(45), 2 * cosd(45)), 1e-9);

    // A tile: zoomed and turned symbol, moved to its grid place turned about the pivot.
    const DPoint zoom{2, 2}, pivot{1, 0}, tile{2, 0};
    s.ocf.InitOcfHatching(&zoom, &pivot, 90, 90);
    s.ocf.PutOcfHatching(&tile);
    DPoint p{1, 0};
    s.ocf.Translate(1, &p);  // (1, 0) -> tile (1, 1 + 2) -> inner 45 -> outer (2, 1)
    const DPoint t{1, 3};
    const DPoint r{t.x * cosd(45) - t.y * sind(45), t.x * sind(45) + t.y * cosd(45)};
    EXPECT_NEAR(p.x, 2 * r.x, 1e-12);
    EXPECT_NEAR(p.y, r.y, 1e-12);
    s.ocf.InitOcfHatching(nullptr, nullptr, 0, 0);
    p = {1, 0};
    s.ocf.Translate(1, &p);
    EXPECT_NEAR(p.x, 2 * cosd(45), 1e-12);
}

TEST(OcfArrange, EllipsesMapThroughTheirSingularValues) {
    {
        // A unit circle turned inside a placement zoomed (2, 1).
        Stack s;
        s.Enter(Level({0, 0}, 0, {2, 1}));
        s.Enter(Level({0, 0}, 30, {1, 1}));
        DtEllipse e{{0, 0}, 1, 1, 0, 0, 360, 0};
        ASSERT_EQ(s.ocf.Translate(&e), 1);
        EXPECT_NEAR(std::max(e.Rl, e.Rs), 2, 1e-9);
        EXPECT_NEAR(std::min(e.Rl, e.Rs), 1, 1e-9);
        EXPECT_NEAR(e.Ae - e.As, 360, 1e-9);
    }
    // Rotated ellipses and arcs through the decomposition: every image point lies on the
    // result, and the arc's ends map to its ends.
    struct Case {
        double rl, rs, angle, as, ae;
        DPoint outerZoom;
        double innerAngle;
        std::uint16_t cond;
    };
    const Case cases[] = {
        {1, 1, 45, 0, 360, {2, 1}, 0, 0},        {2, 1, 45, 10, 120, {2, 1}, 30, 0},
        {3, 0.5, 120, 200, 30, {1, 3}, 70, 0},   {2, 1, 80, 0, 90, {0.5, 2}, 15, kDtClockwise},
        {1, 2, 10, 300, 350, {4, 1}, 200, 0},
    };
    // Mode 2 sends even a stack that does not shear through the decomposition.
    const int old = CQoViewCtrl::SetUseOcfArrange(2);
    for (const Case& c : cases) {
        Stack s;
        s.Enter(Level({3, -2}, 0, c.outerZoom));
        s.Enter(Level({1, 1}, c.innerAngle, {1, 1}));
        const DtEllipse in{{0.5, 0.25}, c.rl, c.rs, c.angle, c.as, c.ae, c.cond};
        DtEllipse out = in;
        ASSERT_EQ(s.ocf.Translate(&out), 1);
        const auto map = [&](DPoint p) {
            s.ocf.Translate(1, &p);
            return p;
        };
        for (double t = 0; t < 360; t += 17) EXPECT_NEAR(OffEllipse(out, map(EllipsePoint(in, t))), 0, 1e-9) << t;
        const DPoint start = map(EllipsePoint(in, c.as)), end = map(EllipsePoint(in, c.ae));
        EXPECT_NEAR(EllipsePoint(out, out.As).x, start.x, 1e-9);
        EXPECT_NEAR(EllipsePoint(out, out.As).y, start.y, 1e-9);
        EXPECT_NEAR(EllipsePoint(out, out.Ae).x, end.x, 1e-9);
        EXPECT_NEAR(EllipsePoint(out, out.Ae).y, end.y, 1e-9);
        EXPECT_EQ(out.Condition & kDtClockwise, c.cond & kDtClockwise);
    }
    CQoViewCtrl::SetUseOcfArrange(old);
}

TEST(OcfArrange, AnEllipseWhoseRadiusVanishesIsRefusedUnchanged) {
    Stack s;
    s.Enter(Level({0, 0}, 0, {2, 1}));
    s.Enter(Level({0, 0}, 30, {1, 1}));
    DtEllipse e{{1, 1}, 1, 0, 20, 0, 360, 0};
    const DtEllipse before = e;
    EXPECT_EQ(s.ocf.Translate(&e), 0);
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
}

}  // namespace
