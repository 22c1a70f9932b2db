// The figure converter of own-CAD drawings in a process that uses this library: the
// converter kernel's own-CAD conversion unchanged, but without its exchange of the black
// and the white colour numbers, so that a drawing keeps the colours it was stored with.
// It takes the place of the converter front's "CZuCvFigConvZuCad".
#pragma once

#include "cad/convkernel/entity/zucv_fig_conv_zucad.h"

class CZuCvFigConvZuCadGraphicCad : public CZuCvCustomFigConvZuCad {
    VT_DECLARE_DYNCREATE(CZuCvFigConvZuCadGraphicCad)

public:
    // Registered with the figure-converter manager by its base; takes the converter
    // front's own-CAD converter off the manager when one is there.
    CZuCvFigConvZuCadGraphicCad();
    ~CZuCvFigConvZuCadGraphicCad() override;

    void DoZuCadColor(CQoFig&, CZuCvFig&) override {}

    // Takes the figure converter named "CZuCvFigConvZuCad" (any letter case) off the
    // manager; true when there was one.
    static bool RemoveFrontConverter();
};
