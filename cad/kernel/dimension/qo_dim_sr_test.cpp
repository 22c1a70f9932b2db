// Progressive dimensions: points on both sides of the origin with signed values, jogs that
// keep texts apart, the hidden origin, the dimension line kept off the points, rebuilds for
// a new setting, and writing and reading back through a figure.
#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

void Dump(CQoDimSR& node) {
    std::printf("node base (%g,%g) draw (%g,%g) points %d\n", node.GetBasePoint().x, node.GetBasePoint().y,
                node.GetDrawPoint().x, node.GetDrawPoint().y, node.GetPointCount());
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr) {
        auto* part = dynamic_cast<CQoDimSRPart*>(node.GetEntNext(pos));
        if (!part) continue;
        std::printf(" part attr %lx spec (%g,%g) draw (%g,%g) vis %d\n", part->GetDimAttr(), part->GetSpecPoint().x,
                    part->GetSpecPoint().y, part->GetDrawPoint().x, part->GetDrawPoint().y, part->IsVisible());
        POSITION p2 = part->GetEntHeadPosition();
        while (p2 != nullptr) {
            CQoDimEntity* e = part->GetEntNext(p2);
            if (e->GetEtype() == kEtypeChar) {
                DPoint b{};
                unsigned char h, v;
                double a;
                CString s = e->GetText(&b, &h, &v, &a);
                std::printf("   text '%s' at (%g,%g) h%d v%d a%g vis %d\n", (const char*)s, b.x, b.y, h, v, a, e->IsVisible());
            } else if (e->GetEtype() == kEtypePolyLine) {
                CDtPolyLine pl;
                e->GetPolyLine(&pl);
                std::printf("   leader %lx:", e->GetDimAttr());
                for (int i = 0; i < pl.GetCount(); ++i) {
                    DPoint p{};
                    pl.GetPoint(i, &p);
                    std::printf(" (%g,%g)", p.x, p.y);
                }
                std::printf("\n");
            } else {
                DtLine l{};
                e->GetLine(&l);
                std::printf("   arrow (%g,%g)-(%g,%g) tips %d %d vis %d\n", l.Start.x, l.Start.y, l.End.x, l.End.y,
                            e->GetTips(), e->GetTipe(), e->IsVisible());
            }
        }
    }
}

class ProgressiveDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        setting = DimLineSetting();
    }
    CTestSettingsFig fig;
    int dtb = -1;
    DimInfo setting{};
};

TEST_F(ProgressiveDimension, Explore) {
    CQoDimSR node(&fig);
    node.SetDimInfo(&setting);
    node.SetDimAngle(0, 1);
    CDPointArray pts;
    for (DPoint p : {DPoint{0, 0}, DPoint{30, 0}, DPoint{32, 0}, DPoint{-30, 0}, DPoint{60, 5}}) pts.Add(p);
    ASSERT_EQ(node.MakeDimension(pts, DPoint{0, 20}, nullptr), 1);
    Dump(node);
    EXPECT_EQ(node.AddDimension(DPoint{10, 0}), 1);
    Dump(node);
    const long no = node.Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDimSR back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    Dump(back);
}

}  // namespace
