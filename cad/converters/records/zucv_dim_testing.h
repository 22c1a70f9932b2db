// For the dimension record tests: converter processes of the kinds under their converter
// names (the entity processors register the real ones), a linear serial chain written
// into a figure, and the linear dimension setting.
#pragma once

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace dim_testing {

// The kind's object bound to the record; the kind record's own read.
template <class Rec>
CQoDimEntity* BindRec(const CQoDtbRecord* rec) {
    auto* dim = new Rec(rec != nullptr ? rec->GetFig() : nullptr);
    if (rec != nullptr && dim->SetDtbRecord(*rec) == 0) {
        delete dim;
        return nullptr;
    }
    return dim;
}

inline DimInfo Setting() {
    DimInfo info = DimLineSetting();
    info.Attr |= DIMINFO_NOJUNCTION;
    return info;
}

// A chain of points on y = 0 at the xs, its dimension line through (0, 10), written into
// the figure's standard database; the node's element number.
inline long WriteChain(CZuCvFig& fig, CZuCvDimLSerialRec& node, std::initializer_list<double> xs) {
    const DimInfo info = Setting();
    node.SetDimInfo(&info);
    for (double x : xs) EXPECT_GE(node.AddElemAndSort(DimPointTarget(x, 0), 1), 0);
    EXPECT_EQ(node.MakeDimension(DPoint{0, 10}, 0.0, 90.0, 0, nullptr), 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    return node.ZuCvWrite(ctrl, ctrl->FindName("STANDARD DTB"), 0);
}

}  // namespace dim_testing
