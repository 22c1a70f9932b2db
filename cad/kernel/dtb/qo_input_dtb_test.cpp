#include "cad/kernel/dtb/qo_input_dtb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_views_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// A figure whose views note what they are asked to draw.
class ViewsFig : public CQoFig {
public:
    ViewsFig() : CQoFig(-1, DefaultFigServices()) {}
    DtbViews* GetDtbViews() const override { return &views; }
    mutable RecordingDtbViews views;
};

class InputDtb : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        const std::uint32_t none[8] = {};
        fig.GetFigInt()->GetDrawMask().SetPen(none, 0);
    }
    long Line(double y) {
        return ctrl->Write(no, 1, DtLine{{0, y}, {10, y}}, LinAttr{1, 3, 2, 0, 0, 0});
    }
    SchPoint Hit(DPoint p, int layer, int elem1, int elem2) {
        SchPoint hit{};
        hit.Kind = 3;
        hit.LayNo = layer;
        hit.Point = p;
        hit.Dtb1 = ctrl->GetPtr(no)->GetHandleId();
        hit.ElemNo1 = elem1;
        hit.Dtb2 = elem2 != 0 ? hit.Dtb1 : 0;
        hit.ElemNo2 = elem2;
        hit.Dist = 2.5;  // fields not read here travel along
        return hit;
    }
    int PenOf(CQoInputDtb& set, int n) {
        CQoDtbRecord rec;
        return set.Read(n, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 ? rec.GetPen() : -1;
    }

    ViewsFig fig;
    std::vector<std::string>& drawn = fig.views.log;
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

TEST_F(InputDtb, DefaultsAndCopies) {
    CQoInputDtb set;
    EXPECT_EQ(set.GetOrder(), 6);
    EXPECT_EQ(set.GetColorNo(), 0x10006);
    EXPECT_EQ(set.GetCondition(), 0x20107u);
    EXPECT_EQ(set.GetPointStyle(), 5);
    ASSERT_GE(set.Open(&fig), 0);
    EXPECT_EQ(set.GetDtbTemp()->GetCondition(), 0x20107u);
    set.SetPointStyle(9);
    const CQoInputDtb copy(set);
    EXPECT_EQ(copy.GetDtbTemp(), set.GetDtbTemp());
    EXPECT_EQ(copy.GetPointStyle(), 9);
    CQoInputDtb assigned;
    assigned = set;
    EXPECT_EQ(assigned.GetPointStyle(), 9);
    EXPECT_NE(assigned.GetDtbTemp(), set.GetDtbTemp());
}

TEST_F(InputDtb, EnteredPointsTakeTheFirstDisplayedPen) {
    CQoInputDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    const long p1 = set.Add(DPoint{1, 1}, 1, 1);  // no pen displayed
    EXPECT_EQ(p1, 1);
    fig.GetFigInt()->GetDrawMask().SetPenON(9, 0);
    fig.GetFigInt()->GetDrawMask().SetPenON(3, 0);
    const long p2 = set.Add(DPoint{2, 2}, 1, 0);
    const long p3 = set.Add(DPoint{3, 3}, 1, 0, 12, 0, 0);  // a pen given
    EXPECT_GT(p2, p1);
    EXPECT_GT(p3, p2);
    EXPECT_EQ(PenOf(set, 1), 16);
    EXPECT_EQ(PenOf(set, static_cast<int>(p2)), 3);
    EXPECT_EQ(PenOf(set, static_cast<int>(p3)), 12);

    CQoDtbRecord rec;
    ASSERT_GE(set.Read(1, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rec.GetPointStyle(), 5);
    EXPECT_EQ(rec.GetColorNo(), fig.GetFigInt()->GetSystemColor(0x10006));
    int d = 0;
    int e = -1;
    int s = -1;
    ASSERT_EQ(set.GetBaseLink(1, &d, &e, &s), 1);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(s, 1);
    SchPoint hit{};
    ASSERT_EQ(set.GetPoint(1, &hit, nullptr), 1);
    EXPECT_EQ(hit.Kind, 1);
    EXPECT_EQ(hit.Dtb1, 0u);
    EXPECT_EQ(hit.ElemNo1, 0);
}

TEST_F(InputDtb, TheHitIsKeptWholeAndFollowsTheRecord) {
    const long l1 = Line(0);
    const long l2 = Line(5);
    CQoInputDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    const SchPoint hit = Hit({4, 0}, 1, static_cast<int>(l1), static_cast<int>(l2));
    ASSERT_EQ(set.Add(hit, 2), 1);

    CQoDtbRecord rec;
    ASSERT_GE(set.Read(1, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    std::uint32_t size = 0;
    const void* stored = rec.GetExAttr("CQoInputDtb::SCHPOINT", &size);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(size, 64u);
    EXPECT_EQ(std::memcmp(stored, &hit, 64), 0);

    // Moved to another layer and point, the hit reads with the record's.
    const DPoint moved{7, 8};
    rec.SetDtPoint(&moved);
    rec.SetLayNo(4);
    ASSERT_EQ(set.Update(&rec, nullptr, nullptr, nullptr), 1);
    SchPoint back{};
    int step = 0;
    ASSERT_EQ(set.GetPoint(1, &back, &step), 1);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(back.LayNo, 4);
    EXPECT_EQ(back.Point.x, 7);
    EXPECT_EQ(back.Dist, 2.5);
    EXPECT_EQ(CQoDtb::FromHandleId(back.Dtb1), ctrl->GetPtr(no));
    EXPECT_EQ(back.ElemNo2, l2);

    // The archive form of the record holds 0 where the database ids were.
    std::vector<std::uint8_t> image;
    ASSERT_EQ(qoDtbRecordPackImage(*rec.GetDtbRecordPtr(), image), 1);
    CQoDtbRecord loaded;
    ASSERT_EQ(qoDtbRecordUnpackImage(loaded.GetDtbRecordPtr(), image.data(),
                                     static_cast<std::uint32_t>(image.size())),
              1);
    SchPoint fromFile{};
    ASSERT_EQ(loaded.GetExAttr("CQoInputDtb::SCHPOINT", &fromFile), 1);
    EXPECT_EQ(fromFile.Dtb1, 0u);
    EXPECT_EQ(fromFile.Dtb2, 0u);
    EXPECT_EQ(fromFile.ElemNo1, l1);
    // The record in memory kept its ids.
    ASSERT_EQ(rec.GetExAttr("CQoInputDtb::SCHPOINT", &fromFile), 1);
    EXPECT_EQ(fromFile.Dtb1, hit.Dtb1);
}

TEST_F(InputDtb, FindPointMatchesInsideTheErrorDistanceOnly) {
    const CQoErrorDist tolerance(0.5);
    CQoInputDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    const int a = static_cast<int>(set.Add(DPoint{10, 10}, 2, 1));
    const int b = static_cast<int>(set.Add(DPoint{20, 20}, 3, 1));
    const struct {
        DPoint p;
        int layer;
        int found;
        int foundLayer;
    } cases[] = {
        {{10.25, 9.75}, 2, a, 2}, {{10.25, 9.75}, -1, a, 2}, {{10.25, 9.75}, 3, 0, 0},
        {{10.5, 10}, 2, 0, 0},  // exactly the error distance away
        {{10, 9.5}, -1, 0, 0},    {{20, 20.4}, -1, b, 3},
    };
    for (const auto& c : cases) {
        SchPoint hit{};
        EXPECT_EQ(set.FindPoint(c.p, c.layer, &hit), c.found) << c.p.x << "," << c.p.y;
        if (c.found != 0) {
            EXPECT_EQ(hit.LayNo, c.foundLayer);
        }
    }
}

TEST_F(InputDtb, DeletingAPointRedrawsTheElementsItCovered) {
    const long l1 = Line(0);
    const long l2 = Line(5);
    CQoInputDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    set.Add(Hit({1, 0}, 1, static_cast<int>(l1), 0), 1);
    set.Add(Hit({2, 0}, 1, static_cast<int>(l1), static_cast<int>(l2)), 1);
    set.Add(Hit({3, 0}, 1, static_cast<int>(l2), 0), 1);
    drawn.clear();
    EXPECT_EQ(set.DeletePoint({2, 0}, 1), 1);
    EXPECT_EQ(set.FindPoint({2, 0}, 1, nullptr), 0);
    const std::string s = "draw " + std::to_string(no) + ":";
    // The controller draws the figure's records and the overlays over them.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), s + std::to_string(l1) + " -1"),
              drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), s + std::to_string(l2) + " -1"),
              drawn.end());
    EXPECT_EQ(set.DeletePoint({2, 0}, 1), 0);

    drawn.clear();
    EXPECT_EQ(set.DeletePointAll(), 1);
    EXPECT_EQ(set.FindPoint({1, 0}, -1, nullptr), 0);
    EXPECT_EQ(set.FindPoint({3, 0}, -1, nullptr), 0);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), s + std::to_string(l1) + " -1"),
              drawn.end());
}

TEST_F(InputDtb, AHitWhoseDatabaseIsGoneNamesNone) {
    const int other = ctrl->Create("OTHER");
    ASSERT_GE(other, 0);
    const long l = ctrl->Write(other, 1, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 3, 2, 0, 0, 0});
    SchPoint hit{};
    hit.Kind = 3;
    hit.LayNo = 1;
    hit.Dtb1 = ctrl->GetPtr(other)->GetHandleId();
    hit.ElemNo1 = static_cast<int>(l);
    ASSERT_NE(hit.Dtb1, 0u);
    CQoInputDtb set;
    ASSERT_GE(set.Open(&fig), 0);
    set.Add(hit, 1);
    ASSERT_EQ(ctrl->Destroy(other), 1);
    SchPoint back{};
    ASSERT_EQ(set.GetPoint(1, &back, nullptr), 1);
    EXPECT_EQ(CQoDtb::FromHandleId(back.Dtb1), nullptr);
    drawn.clear();
    EXPECT_EQ(set.Delete(1), 1);
    for (const std::string& d : drawn) EXPECT_NE(d.rfind("draw " + std::to_string(other) + ":", 0), 0u) << d;
}

}  // namespace

namespace {

TEST_F(InputDtb, ResumeRedrawsTheWholeSet) {
    CQoInputDtb set;
    const int t = set.Open(&fig);
    ASSERT_GE(t, 0);
    set.Add(DPoint{1, 1}, 1, 1);
    ASSERT_GT(set.Sleep(), 0);
    drawn.clear();
    ASSERT_GT(set.Resume(), 0);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "draw " + std::to_string(t) + ":-1 -1"),
              drawn.end());
}

}  // namespace
