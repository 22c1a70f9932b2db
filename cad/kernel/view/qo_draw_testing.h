// Test figure for drawing: the settings, element databases, layers, styles, line-end
// shapes and views of one figure, bound to it, with "STANDARD DTB" as database 0.
#pragma once

#include <initializer_list>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace cad::kernel::view::testing {

class DrawTestFig : public CQoFig {
public:
    DrawTestFig() : CQoFig(NoControllers{}) {
        m_pFigInt = &figInt;
        m_pDtbCtrl = &dtbCtrl;
        m_pLayerCtrl = &layerCtrl;
        m_pViewCtrl = &viewCtrl;
        m_pLineStyleCtrl = &lineStyles;
        m_pTipInfoCtrl = &tips;
        m_pFontStyleCtrl = &fontStyles;
        m_pCharStyleCtrl = &charStyles;
        for (CQoFigEntity* e : std::initializer_list<CQoFigEntity*>{&figInt, &dtbCtrl, &layerCtrl, &viewCtrl,
                                                                    &lineStyles, &tips, &fontStyles, &charStyles})
            e->SetFig(this);
        standard = dtbCtrl.Create("STANDARD DTB");
    }
    ~DrawTestFig() override {
        viewCtrl.Remove(-1);
        m_pFigInt = nullptr;
        m_pDtbCtrl = nullptr;
        m_pLayerCtrl = nullptr;
        m_pViewCtrl = nullptr;
        m_pLineStyleCtrl = nullptr;
        m_pTipInfoCtrl = nullptr;
        m_pFontStyleCtrl = nullptr;
        m_pCharStyleCtrl = nullptr;
    }
    void SetPath(const char* path) { m_strPathName = path; }

    CQoFigInt figInt;
    CQoDtbCtrl dtbCtrl;
    CQoLayerCtrl layerCtrl;
    CQoViewCtrl viewCtrl;
    CQoLineStyleCtrl lineStyles;
    CQoTipInfoCtrl tips;
    CQoFontStyleCtrl fontStyles;
    CQoCharStyleCtrl charStyles;
    int standard = -1;
};

}  // namespace cad::kernel::view::testing
