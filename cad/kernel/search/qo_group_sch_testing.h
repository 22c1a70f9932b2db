// A figure with elements on its active layer 1 (scale 1) in its standard database, for
// the tests of the selection group and its cut searches.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_group_sch.h"
#include "cad/kernel/search/qo_sch.h"

namespace cad::search::testing {

// Line-end shapes 3 at the start and 5 at the end, so that the tests see which ends keep
// them.
inline constexpr LinAttr kAttr{1, 3, 2, 3, 5, 0};

class GroupFigure : public ::testing::Test {
protected:
    void SetUp() override {
        ShowOnSheet(fig, DRect{{-1000, -1000}, {1000, 1000}});
        CQoLayer work;
        work.SetName("作業");
        work.SetCondition(2);
        fig.layerCtrl.Add(work, 1);
        fig.layerCtrl.SetActive(1);
        ctrl = fig.GetDtbCtrl();
        no = ctrl->Create("STANDARD DTB");
        ASSERT_GE(no, 0);
        ctrl->SetActiveDtbNo(no);
    }
    long Write(CQoDtbRecord& rec) {
        rec.SetLayNo(1);
        if (rec.GetEtype() != kEtypePoint) rec.SetLineAttr(&kAttr);
        return ctrl->Write(no, rec);
    }
    long Line(DPoint a, DPoint b) {
        CQoDtbRecord rec;
        const DtLine l{a, b};
        rec.SetDtLine(&l);
        return Write(rec);
    }
    long Arc(DPoint c, double r, double as, double ae, std::uint16_t condition = 0) {
        CQoDtbRecord rec;
        const DtArc a{c, r, as, ae, condition};
        rec.SetDtArc(&a);
        return Write(rec);
    }
    long Poly(const std::vector<DPoint>& pts, bool closed = false) {
        CDtPolyLine pl;
        for (const DPoint& p : pts) pl.AddPoint(&p);
        pl.SetClose(closed ? 1 : 0);
        CQoDtbRecord rec;
        rec.SetDtPolyLine(pl);
        return Write(rec);
    }
    CQoDtbRecord Read(long n) {
        CQoDtbRecord rec;
        ctrl->Read(no, static_cast<std::uint32_t>(n), &rec);
        return rec;
    }
    SchElem Hit(long n, double dist = 0.0) {
        return {ctrl->GetPtr(no), static_cast<std::uint32_t>(n), dist};
    }
    // The numbers of the group's point records (records with a whole hit).
    std::vector<int> Points(CQoGroupSch& g) const {
        std::vector<int> out;
        for (long n = 1; n <= g.GetCount(); ++n) {
            if (g.GetPoint(static_cast<int>(n), nullptr) != 0) out.push_back(static_cast<int>(n));
        }
        return out;
    }
    // The element numbers the group's records link to, in record order.
    std::vector<int> Linked(const CQoGroupSch& g) const {
        std::vector<int> out;
        for (long n = 1; n <= g.GetCount(); ++n) {
            int d = -1;
            int e = 0;
            if (g.GetDtb()->GetBaseLink(static_cast<int>(n), &d, &e, nullptr) != 0 && d >= 0)
                out.push_back(e);
        }
        return out;
    }

    CTestSettingsFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

}  // namespace cad::search::testing
