// For tests only: a converter drawing whose layout paper is the active database, with a
// shown layer 1 made active, so that searches and selections find what is written.
#pragma once

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"

namespace convkernel_testing {

// The paper, ready for searches.
inline CZuCvSheet* SearchablePaper(CZuCvFig& fig) {
    fig.InitZuCvFig();
    DRect area{{-1000, -1000}, {1000, 1000}};
    fig.GetFigInt()->SetArea(&area, 0);
    CQoLayer work;
    work.SetName("作業");
    work.SetCondition(2);
    fig.GetLayerCtrl()->Add(work, 1);
    fig.GetLayerCtrl()->SetActive(1);
    CZuCvSheet* paper = ZuCvSheetCtrl(&fig)->GetLayoutPaper();
    fig.GetDtbCtrl()->SetActiveDtbNo(paper->GetDtbNo());
    return paper;
}

}  // namespace convkernel_testing
