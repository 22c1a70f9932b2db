// The element search over placed parts: the elements of a part are hit where the
// placement draws them, for every kind of search shape, and the placed node is the hit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

const LinAttr kLine{1, 1, 1, 0, 0, 0};

_ArrangeExAttr At(std::uint32_t link, DPoint pos, double angle, DPoint zoom) {
    _ArrangeExAttr a{};
    a.Link = link;
    a.Pos = pos;
    a.Angle = angle;
    a.Zoom = zoom;
    return a;
}

// "L" (a line (0, 0)-(20, 0) and a line (0, 0)-(0, 10)) placed at (40, 30), turned by 90
// degrees and zoomed by 2: its long leg runs from (40, 30) to (40, 70), its short one to
// (20, 30).
class PlacedPart : public ::testing::Test {
protected:
    void SetUp() override {
        ShowOnSheet(fig, DRect{{-1000, -1000}, {1000, 1000}});
        fig.layerCtrl.SetActive(0);
        standard = fig.dtbCtrl.Create("STANDARD DTB");
        fig.dtbCtrl.SetActiveDtbNo(standard);
        const int defs = arrange.GetDtbNo();
        _ArrangeExAttr def = At(0, {0, 0}, 0, {1, 1});
        const std::uint32_t l = arrange.WriteBegin(defs, 0, "BaseModule::Symbol::L", 0, &def, nullptr);
        fig.dtbCtrl.Write(defs, 0, DtLine{{0, 0}, {20, 0}}, kLine);
        fig.dtbCtrl.Write(defs, 0, DtLine{{0, 0}, {0, 10}}, kLine);
        arrange.WriteEnd(defs);
        _ArrangeExAttr placedAt = At(l, {40, 30}, 90, {2, 2});
        placed = arrange.WriteBegin(standard, 0, "BaseModule::Symbol::L", 0, &placedAt, nullptr);
        arrange.WriteEnd(standard);
        fig.dtbCtrl.SetActiveDtbNo(standard);
    }
    std::vector<std::uint32_t> Hits(const CQoSch& sch) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < sch.GetSchElemCount(); ++i) {
            SchElem e{};
            sch.GetSchElem(i, &e);
            if (e.pDtb == fig.dtbCtrl.GetPtr(standard)) out.push_back(e.ElemNo);
        }
        return out;
    }

    CTestSettingsFig fig;
    CQoArrangeCtrl arrange{&fig};
    int standard = -1;
    std::uint32_t placed = 0;
};

TEST_F(PlacedPart, HitWhereDrawnForEveryShape) {
    const std::vector<std::uint32_t> node{placed};
    const std::vector<std::uint32_t> none;
    auto run = [&](std::uint32_t mode, const std::function<int(CQoSch&)>& search) {
        CQoSch sch(&fig, -1);
        sch.SetMode(0, mode);
        EXPECT_EQ(search(sch), 1);
        return Hits(sch);
    };
    const std::uint32_t entry = kSchModeEntry | kSchModeTop;
    // Where the long leg is drawn, and where the definition lies unplaced.
    EXPECT_EQ(run(entry, [](CQoSch& s) { const DPoint p{40.2, 60}; return s.SchElem(-1, &p, 0.5); }), node);
    EXPECT_EQ(run(entry, [](CQoSch& s) { const DPoint p{10, 0}; return s.SchElem(-1, &p, 0.5); }), none);
    const DRect around{{15, 25}, {65, 75}};
    EXPECT_EQ(run(entry | kSchModeInside, [&](CQoSch& s) { return s.SchElem(-1, &around, 0.0); }), node);
    const DRect across{{35, 25}, {45, 50}};
    EXPECT_EQ(run(entry | kSchModeInside, [&](CQoSch& s) { return s.SchElem(-1, &across, 0.0); }), none);
    EXPECT_EQ(run(entry | kSchModeCross, [&](CQoSch& s) { return s.SchElem(-1, &across, 0.0); }), node);
    const DtLine seg{{30, 50}, {50, 50}};
    EXPECT_EQ(run(entry, [&](CQoSch& s) { return s.SchElem(-1, &seg, 0.1); }), node);
    const DtCircle circle{{40, 50}, 30};
    EXPECT_EQ(run(entry | kSchModeInside, [&](CQoSch& s) { return s.SchElem(-1, &circle, 0.0); }), node);
    const DtCircle apart{{100, 50}, 30};
    EXPECT_EQ(run(entry | kSchModeInside, [&](CQoSch& s) { return s.SchElem(-1, &apart, 0.0); }), none);
}

}  // namespace
