// CZuCvFig: one converter-kernel drawing, the kernel figure seen through the converter
// kernel (the kernel makes every figure as one, see zucv_model.h). Its controllers are
// reached typed through the getters below.
#pragma once

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_model.h"

class CZuCvFig : public CQoFig {
public:
    // The kernel's figure with the number -1: one that no manager holds.
    CZuCvFig() : CQoFig(-1) {}
    explicit CZuCvFig(int number) : CQoFig(number) {}
    CZuCvFig(const CQoFig& src) : CQoFig(src) {}  // NOLINT: the kernel's copy
    ~CZuCvFig() override = default;

    CZuCvFigInt* GetZuCvFigInt() const { return ZuCvCast<CZuCvFigInt>(GetFigInt()); }
    CZuCvDtbCtrl* GetZuCvDtbCtrl() const { return ZuCvCast<CZuCvDtbCtrl>(GetDtbCtrl()); }
    CZuCvLayerCtrl* GetZuCvLayerCtrl() const { return ZuCvCast<CZuCvLayerCtrl>(GetLayerCtrl()); }
    CZuCvCharStyleCtrl* GetZuCvCharStyleCtrl() const { return ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl()); }
    CZuCvFontStyleCtrl* GetZuCvFontStyleCtrl() const { return ZuCvCast<CZuCvFontStyleCtrl>(GetFontStyleCtrl()); }
    CZuCvLineStyleCtrl* GetZuCvLineStyleCtrl() const { return ZuCvCast<CZuCvLineStyleCtrl>(GetLineStyleCtrl()); }
    CZuCvExtraDataCtrl* GetZuCvExtraDataCtrl() const { return ZuCvCast<CZuCvTitleSection>(GetExtraDataCtrl()); }
    CZuCvTitleSection* GetZuCvTitleSection() const { return ZuCvCast<CZuCvTitleSection>(GetExtraDataCtrl()); }
};

// A kernel figure as a converter-kernel drawing; null stays null.
inline CZuCvFig* ZuCvFig(CQoFig* fig) { return static_cast<CZuCvFig*>(fig); }
