// Test figure: owns an element database controller and an undo controller bound to it,
// and is made with the kernel's services or with those a test gives.
#pragma once

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/services/kernel_services.h"

// The kernel's services, with the hatchings of a test's own while it sets them.
class CTestEditServices final : public KernelServices {
public:
    const Hatchings& GetHatchings() const override {
        return hatchings != nullptr ? *hatchings : KernelServices::GetHatchings();
    }
    const Hatchings* hatchings = nullptr;
};

class CTestEditFig : public CQoFig {
public:
    explicit CTestEditFig(const FigServices& services = DefaultFigServices())
        : CQoFig(NoControllers{}, services) {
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
