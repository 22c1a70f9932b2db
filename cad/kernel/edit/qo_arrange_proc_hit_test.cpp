// Hit tests of placed parts through the element search: the content of a placement is
// found where it is drawn, an area answers before the content, and the search comes out
// of every test as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/search/qo_group_sch.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;

LinAttr Pen(int pen) {
    LinAttr a{};
    a.Pen = static_cast<std::uint8_t>(pen);
    a.ColorNo = 1;
    return a;
}

_ArrangeExAttr At(std::uint32_t link, DPoint pos) {
    _ArrangeExAttr a{};
    a.Link = link;
    a.Pos = pos;
    a.Zoom = {1, 1};
    return a;
}

// "L", two lines meeting at its origin, placed plainly at x 100, with a shown area at 200,
// with a hidden area at 300, twice inside "N" at 400, and with pen 5 forced at 500.
struct Scene {
    DrawTestFig fig;
    CQoArrangeCtrl arrange{&fig};
    std::uint32_t plain = 0, shown = 0, hidden = 0, nested = 0, forced = 0;

    Scene() {
        CQoLayer base;
        base.SetName("base");
        base.SetCondition(2);
        fig.layerCtrl.Add(base, 1);
        CQoLayer half;
        half.SetName("half");
        half.SetCondition(2);
        half.SetScale(2, 1, 2, 1);
        fig.layerCtrl.Add(half, 2);
        fig.layerCtrl.SetActive(1);
        CQoDtbCtrl& d = fig.dtbCtrl;
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def = At(0, {0, 0});
        const std::uint32_t l = arrange.WriteBegin(no, 1, "BaseModule::Symbol::L", 0, &def, nullptr);
        d.Write(no, 1, DtLine{{0, 0}, {20, 0}}, Pen(1));
        d.Write(no, 1, DtLine{{0, 0}, {0, 10}}, Pen(1));
        arrange.WriteEnd(no);
        const std::uint32_t n = arrange.WriteBegin(no, 1, "BaseModule::Symbol::N", 0, &def, nullptr);
        for (double x : {0.0, 25.0}) {
            _ArrangeExAttr inner = At(l, {x, 0});
            arrange.WriteBegin(no, 1, "BaseModule::Symbol::L", 0, &inner, nullptr);
            arrange.WriteEnd(no);
        }
        arrange.WriteEnd(no);
        plain = Place(At(l, {100, 0}), nullptr);
        shown = PlaceWithArea(l, 200, 1);
        hidden = PlaceWithArea(l, 300, 0);
        nested = Place(At(n, {400, 0}), nullptr, "BaseModule::Symbol::N");
        _ArrangeExAttr2 pen5{};
        pen5.ExAttr = At(l, {500, 0});
        pen5.ExAttr.Cond = SMBCOND_EXATTR2;
        pen5.Pen = 5;
        pen5.Color = -1;
        forced = Place(pen5.ExAttr, nullptr);
    }
    std::uint32_t Place(_ArrangeExAttr a, CQoAreaElemArray* area, const char* name = "BaseModule::Symbol::L",
                        int layer = 1) {
        const std::uint32_t no = arrange.WriteBegin(fig.standard, layer, name, 0, &a, area);
        arrange.WriteEnd(fig.standard);
        return no;
    }
    // The area: the square of side 10 around the placement point.
    std::uint32_t PlaceWithArea(std::uint32_t def, double x, int shownOutline, int layer = 1) {
        CQoAreaElemArray area;
        const DtLine edges[] = {{{x - 5, -5}, {x + 5, -5}},
                                {{x + 5, -5}, {x + 5, 5}},
                                {{x + 5, 5}, {x - 5, 5}},
                                {{x - 5, 5}, {x - 5, -5}}};
        for (const DtLine& e : edges) area.AddDt(&e, 0);
        area.EndArea();
        area.m_nVisible = shownOutline;
        _ArrangeExAttr a = At(def, {x, 0});
        a.Cond = SMBCOND_ARRANGEAREA;
        return Place(a, &area, "BaseModule::Symbol::L", layer);
    }
};

// The record numbers hit by one search, in hit order.
template <class Shape>
std::vector<std::uint32_t> Hits(Scene& s, int layer, const Shape& shape, double dist, std::uint32_t mode,
                                const CQoElemMask* mask = nullptr, std::vector<double>* dists = nullptr) {
    CQoSch sch(&s.fig, s.fig.standard);
    sch.SetMode(0, mode | kSchModeEntry);
    sch.SetElemMask(mask != nullptr ? *mask : s.fig.figInt.GetDrawMask());
    sch.SchElem(layer, &shape, dist);
    sch.SortSchElemDist();
    std::vector<std::uint32_t> out;
    for (const ::SchElem& e : sch.GetDataSchElem()) {
        out.push_back(e.ElemNo);
        if (dists != nullptr) dists->push_back(e.Dist);
    }
    return out;
}

using Numbers = std::vector<std::uint32_t>;

// A symbol's base keeps its paper distance by the layer scale that the search gives for the
// node, which need not be that of the node's layer (a node that ignores the layer scale is
// searched at 1).
TEST(ArrangeHit, TheSymbolBaseTakesTheScaleTheSearchGives) {
    Scene s;
    const std::uint32_t l = s.arrange.Find("BaseModule::Symbol::L");
    ASSERT_NE(l, 0u);
    _ArrangeExAttr a = At(l, {600, 0});
    a.Cond = SMBCOND_LAYER;
    a.Base = {10, 4};
    const std::uint32_t node = s.arrange.WriteBegin(s.fig.standard, 2, "BaseModule::Symbol::L", 0, &a, nullptr);
    s.arrange.WriteEnd(s.fig.standard);
    CQoDtbRecord rec;
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, node, &rec), 0);
    const auto baseX = [&](const DPoint* scale) {
        _ArrangeExAttr copy = *CQoArrangeProc::GetArrangeExAttr(&rec);
        CQoArrangeParam p;
        CQoDtbRecord def;
        EXPECT_EQ(CQoArrangeProc::EnterPlacement(&rec, &copy, &p, &def, scale), 1);
        return p.Base.x;
    };
    const DPoint layer{2, 1}, unscaled{1, 1};
    EXPECT_DOUBLE_EQ(baseX(nullptr), baseX(&layer));
    // The base (10, 4) is 20 by 4 on paper under the layer's scale: 20 further in x.
    EXPECT_DOUBLE_EQ(baseX(&layer) - baseX(&unscaled), 20);
}

TEST(ArrangeHit, PointFindsContentWhereItIsDrawnAndAreasAnswerFirst) {
    Scene s;
    const struct {
        DPoint pick;
        Numbers hits;
    } cases[] = {
        {{110, 0.1}, {s.plain}},   // on the placed line
        {{110, 5}, {}},            // beside it
        {{202, 3}, {s.shown}},     // inside a shown area, no content there
        {{210, 0.1}, {}},          // on content, but outside the area
        {{302, 3}, {}},            // inside a hidden area: the content decides
        {{301, 0.1}, {s.hidden}},  // content inside a hidden area
        {{440, 0.1}, {s.nested}},  // the second placement inside "N", once
    };
    for (const auto& c : cases) {
        std::vector<double> d;
        EXPECT_EQ(Hits(s, -1, c.pick, 0.5, 0, nullptr, &d), c.hits) << c.pick.x << "," << c.pick.y;
        // A shown area is hit at the search tolerance.
        if (c.pick.x == 202 && d.size() == 1) {
            EXPECT_DOUBLE_EQ(d[0], 0.5);
        }
    }
}

TEST(ArrangeHit, LineOnAnotherLayerScaleIsAnsweredWithoutTheContent) {
    Scene s;
    const DtLine line{{190, 2}, {199, 2}};
    std::vector<double> d;
    EXPECT_EQ(Hits(s, 1, line, 0.5, 0, nullptr, &d), Numbers{s.shown});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0], 5);  // from the line's start to the area's edge
    EXPECT_EQ(Hits(s, 2, line, 0.5, 0), Numbers{});
}

// A search on a layer gives its line in that layer's units, the units the placement's area
// is stored in; a search on no layer gives it on paper, where the area stands at its
// layer's scale.
TEST(ArrangeHit, LineOnTheLayersOwnScaleMeetsTheAreaWhereItStands) {
    Scene s;
    const std::uint32_t halfScaled = s.PlaceWithArea(s.arrange.Find("BaseModule::Symbol::L"), 700, 1, 2);
    const QoLayerScale scale = s.fig.layerCtrl.GetScale(2);
    ASSERT_NE(scale.x, 1.0);
    const DtLine inLayer{{690, 2}, {699, 2}};
    std::vector<double> d;
    EXPECT_EQ(Hits(s, 2, inLayer, 0.5, 0, nullptr, &d), Numbers{halfScaled});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0], 5);
    const DtLine onPaper{{690 * scale.x, 2 * scale.y}, {699 * scale.x, 2 * scale.y}};
    EXPECT_EQ(Hits(s, -2, onPaper, 0.5, 0), Numbers{halfScaled});
    EXPECT_EQ(Hits(s, -2, inLayer, 0.5, 0), Numbers{});
    // The distance of a line's hit is measured along it: the answer carries no outermost
    // mark, where a point's hit at the tolerance does.
    CQoSch sch(&s.fig, s.fig.standard);
    sch.SetMode(0, kSchModeEntry);
    sch.SetLayNo(-2);
    CQoDtbRecord node;
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, s.shown, &node), 0);
    const DPoint unscaled{1, 1};
    const DtLine line{{190, 2}, {199, 2}};
    const DPoint pick{202, 3};
    double dist = kSchNoDist;
    int flags = 0;
    CQoArrangeProc proc;
    ASSERT_EQ(proc.DistCheckLine(&line, &node, &unscaled, &sch, &dist, &flags), 1);
    EXPECT_EQ(flags, 0);
    EXPECT_DOUBLE_EQ(dist, 5);
    ASSERT_EQ(proc.DistCheckPoint(&pick, &node, &unscaled, &sch, &dist, &flags), 1);
    EXPECT_EQ(flags, kSchReasonRestart);
}

TEST(ArrangeHit, RectangleAndCircleAgainstAnArea) {
    Scene s;
    const DRect around{{190, -10}, {210, 10}}, across{{198, -1}, {230, 20}};
    EXPECT_EQ(Hits(s, -1, around, 0.5, kSchModeInside), Numbers{s.shown});
    EXPECT_EQ(Hits(s, -1, across, 0.5, kSchModeInside), Numbers{});
    EXPECT_EQ(Hits(s, -1, across, 0.5, kSchModeInside | kSchModeCross), Numbers{s.shown});
    const DtCircle wide{{200, 0}, 20}, narrow{{200, 0}, 3};
    EXPECT_EQ(Hits(s, -1, wide, 0.5, kSchModeInside), Numbers{s.shown});
    EXPECT_EQ(Hits(s, -1, narrow, 0.5, kSchModeInside), Numbers{});
}

// A polygon reaches a placement's area only as the group search's closed polygon area.
TEST(ArrangeHit, PolygonAreaOfTheGroupSearchAgainstAnArea) {
    Scene s;
    auto hits = [&](std::vector<DPoint> corners, std::uint32_t mode) {
        const DtPolyLine polygon{static_cast<int>(corners.size()), corners.data(), kDtPolyClosed};
        CQoSch sch(&s.fig, s.fig.standard);
        sch.SetMode(mode);
        sch.SetElemMask(s.fig.figInt.GetDrawMask());
        CQoGroupSch group;
        EXPECT_EQ(group.SchPolygonElem(&sch, &s.fig, -1, &polygon, 0, 0), 1);
        Numbers out;
        for (const ::SchElem& e : sch.GetDataSchElem()) {
            if (e.pDtb != nullptr && e.pDtb->GetDtbNo() == s.fig.standard) out.push_back(e.ElemNo);
        }
        return out;
    };
    const std::vector<DPoint> around{{190, -10}, {212, -10}, {212, 10}, {195, 12}, {188, 0}};
    // A notch cuts into the area's left side; its other sides lie inside.
    const std::vector<DPoint> notched{{190, -10}, {210, -10}, {210, 10}, {190, 10}, {197, 0}};
    EXPECT_EQ(hits(around, kSchModeInside), Numbers{s.shown});
    EXPECT_EQ(hits(notched, kSchModeInside), Numbers{});
    EXPECT_EQ(hits(notched, kSchModeInside | kSchModeCross), Numbers{s.shown});
    // With sides wholly outside as well, crossing is not enough.
    const std::vector<DPoint> across{{198, -1}, {230, -1}, {230, 20}, {198, 20}};
    EXPECT_EQ(hits(across, kSchModeInside | kSchModeCross), Numbers{});
    // Wholly outside a polygon that lies beside the area.
    const std::vector<DPoint> beside{{220, -10}, {240, -10}, {240, 10}, {220, 10}};
    EXPECT_EQ(hits(beside, kSchModeInside), Numbers{});
}

TEST(ArrangeHit, ForcedPenOpensTheMasksForTheContent) {
    Scene s;
    // The figure's own mask lets every element and node through.
    CQoElemMask onlyPen5(s.fig.figInt.GetDrawMask());
    const std::uint32_t bits[8] = {1u << 5, 0, 0, 0, 0, 0, 0, 0};
    onlyPen5.SetPen(bits, 0);
    EXPECT_EQ(Hits(s, -1, DPoint{510, 0.1}, 0.5, 0, &onlyPen5), Numbers{s.forced});
    EXPECT_EQ(Hits(s, -1, DPoint{110, 0.1}, 0.5, 0, &onlyPen5), Numbers{});
}

TEST(ArrangeHit, SearchWithoutShapeFindsEveryPlacementWithContent) {
    Scene s;
    CQoSch sch(&s.fig, s.fig.standard);
    sch.SetMode(0, kSchModeEntry);
    sch.SetElemMask(s.fig.figInt.GetDrawMask());
    ASSERT_EQ(sch.SchElem(-1), 1);
    sch.SortSchElemDist();
    Numbers hits;
    for (const ::SchElem& e : sch.GetDataSchElem()) hits.push_back(e.ElemNo);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (Numbers{s.plain, s.shown, s.hidden, s.nested, s.forced}));
}

TEST(ArrangeHit, OutermostNodeIsMarkedOnceAndTheSearchIsRestored) {
    Scene s;
    CQoSch sch(&s.fig, s.fig.standard);
    sch.SetMode(0, kSchModeEntry);
    sch.SetElemMask(s.fig.figInt.GetDrawMask());
    const DPoint pick{440, 0.1};
    sch.SchElem(-1, &pick, 0.5);
    CQoDtbRecord node;
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, s.nested, &node), 0);
    const CQoArrangeParam before(sch.GetArrangeParam());
    const std::uint32_t cond = sch.GetSchCond();
    const DPoint scale{1, 1};
    double dist = kSchNoDist;
    int flags = 0;
    CQoArrangeProc proc;
    ASSERT_EQ(proc.DistCheckPoint(&pick, &node, &scale, &sch, &dist, &flags), 1);
    EXPECT_EQ(flags, kSchReasonRestart);
    EXPECT_NEAR(dist, 0.1, 1e-12);
    EXPECT_EQ(CQoArrangeParam(sch.GetArrangeParam()) == before, 1);
    EXPECT_EQ(sch.GetSchCond(), cond);
    // Inside an outer arrange node the mark is left to that node.
    sch.SetSchCond(cond | kSchCondExcluded);
    dist = kSchNoDist;
    flags = 0;
    ASSERT_EQ(proc.DistCheckPoint(&pick, &node, &scale, &sch, &dist, &flags), 1);
    EXPECT_EQ(flags, 0);
    // A record that is no arrange node is not answered.
    CQoDtbRecord line;
    const long plainLine = s.fig.dtbCtrl.Write(s.fig.standard, 1, DtLine{{0, 50}, {20, 50}}, Pen(1));
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, static_cast<std::uint32_t>(plainLine), &line), 0);
    EXPECT_EQ(proc.DistCheckPoint(&pick, &line, &scale, &sch, &dist, &flags), 0);
}

}  // namespace
