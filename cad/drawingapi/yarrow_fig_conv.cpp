/*
 * Construction takes the converter front's own-CAD converter off the shared manager and
 * destruction takes this one off, without putting the front's back.
 */
#include "cad/drawingapi/yarrow_fig_conv.h"

#include "cad/convkernel/entity/zucv_fig_conv_manager.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFigConvZuCadGraphicCad, CZuCvCustomFigConvZuCad)

CZuCvFigConvZuCadGraphicCad::CZuCvFigConvZuCadGraphicCad() {
    RemoveFrontConverter();
}

CZuCvFigConvZuCadGraphicCad::~CZuCvFigConvZuCadGraphicCad() {
    GetZuCvFigConvManager()->RemoveFigConverter(this);
}

bool CZuCvFigConvZuCadGraphicCad::RemoveFrontConverter() {
    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    CZuCvCustomFigConverter* front = manager->GetFigConverter("CZuCvFigConvZuCad");
    // A failed lookup skips the removal and gives false, which the constructor ignores.
    return front != nullptr && manager->RemoveFigConverter(front) != 0;
}
