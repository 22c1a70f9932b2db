// Test figure: a figure that owns its settings, element databases, tables and undo
// history as members, each bound to it, for tests of the settings and their undo.
#pragma once

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"

class CTestSettingsFig : public CQoFig {
public:
    CTestSettingsFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pFigInt = &figInt;
        m_pDtbCtrl = &dtbCtrl;
        m_pLayerCtrl = &layerCtrl;
        m_pLineStyleCtrl = &lineStyleCtrl;
        m_pCharStyleCtrl = &charStyleCtrl;
        m_pFontStyleCtrl = &fontStyleCtrl;
        m_pUserLogCtrl = &userLogCtrl;
        m_pUndoCtrl = &undoCtrl;
        m_pTipInfoCtrl = &tipInfoCtrl;
        m_pExtraDataCtrl = &extraDataCtrl;
        for (CQoFigBase* b : std::initializer_list<CQoFigBase*>{&figInt, &dtbCtrl, &layerCtrl, &lineStyleCtrl,
                                                                 &charStyleCtrl, &fontStyleCtrl, &userLogCtrl,
                                                                 &tipInfoCtrl, &undoCtrl, &extraDataCtrl})
            b->SetFig(this);
        figInt.Default();
        tipInfoCtrl.SetDefault();
    }
    ~CTestSettingsFig() {
        m_pFigInt = nullptr;
        m_pDtbCtrl = nullptr;
        m_pLayerCtrl = nullptr;
        m_pLineStyleCtrl = nullptr;
        m_pCharStyleCtrl = nullptr;
        m_pFontStyleCtrl = nullptr;
        m_pUserLogCtrl = nullptr;
        m_pUndoCtrl = nullptr;
        m_pTipInfoCtrl = nullptr;
        m_pExtraDataCtrl = nullptr;
    }
    // A figure without undo history.
    void ClearUndo() { m_pUndoCtrl = nullptr; }

    CQoFigInt figInt;
    CQoDtbCtrl dtbCtrl;
    CQoLayerCtrl layerCtrl;
    CQoLineStyleCtrl lineStyleCtrl;
    CQoCharStyleCtrl charStyleCtrl;
    CQoFontStyleCtrl fontStyleCtrl;
    CQoUserLogCtrl userLogCtrl;
    CQoTipInfoCtrl tipInfoCtrl;
    CQoUndoCtrl undoCtrl;
    CQoExtraDataCtrl extraDataCtrl;
};

// A figure of the given sheet with one shown layer 0, for tests that look at its drawing.
inline void ShowOnSheet(CQoFig& fig, const DRect& sheet) {
    DRect area = sheet;
    fig.GetFigInt()->SetArea(&area, 0);
    CQoLayer shown;
    shown.SetName("表示");
    shown.SetCondition(2);
    fig.GetLayerCtrl()->Add(shown, 0);
}
