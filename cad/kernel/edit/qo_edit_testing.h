// Test figure: owns an element database controller and an undo controller bound to it.
#pragma once

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

class CTestEditFig : public CQoFig {
public:
    CTestEditFig() : CQoFig(NoControllers{}) {
        m_pDtbCtrl = &dtbCtrl;
        m_pUndoCtrl = &undoCtrl;
        dtbCtrl.SetFig(this);
        undoCtrl.SetFig(this);
    }
    ~CTestEditFig() {
        m_pDtbCtrl = nullptr;
        m_pUndoCtrl = nullptr;
    }
    CQoDtbCtrl dtbCtrl;
    CQoUndoCtrl undoCtrl;
};
