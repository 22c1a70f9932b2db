// ZuCvServices: the converter kernel's figure services: the kernel's own, but every
// figure, controller, database, layer, style, extra-data block and view it makes is of the
// converter kernel's data-free class over the kernel's. A figure made with them
// (CZuCvFig's constructors) is therefore one of the converter kernel's drawings through
// and through, and ZuCvFig reaches it soundly.
#pragma once

#include "cad/kernel/services/kernel_services.h"

class ZuCvServices : public KernelServices {
public:
    constexpr ZuCvServices() = default;

    CQoFig* NewFig(int number) const override;
    CQoFig* NewFig(const CQoFig& src) const override;
    CQoFigInt* NewFigInt(CQoFig* fig) const override;
    CQoDtbCtrl* NewDtbCtrl(CQoFig* fig) const override;
    CQoLayerCtrl* NewLayerCtrl(CQoFig* fig) const override;
    CQoLineStyleCtrl* NewLineStyleCtrl(CQoFig* fig) const override;
    CQoCharStyleCtrl* NewCharStyleCtrl(CQoFig* fig) const override;
    CQoFontStyleCtrl* NewFontStyleCtrl(CQoFig* fig) const override;
    CQoUserLogCtrl* NewUserLogCtrl(CQoFig* fig) const override;
    CQoTipInfoCtrl* NewTipInfoCtrl(CQoFig* fig) const override;
    CQoExtraDataCtrl* NewExtraDataCtrl(CQoFig* fig) const override;
    CQoUndoCtrl* NewUndoCtrl(CQoFig* fig) const override;
    CQoDtb* NewDtb() const override;
    CQoDtb* NewDtb(const char* name) const override;
    CQoExtraData* NewExtraData() const override;
    CQoExtraData* NewExtraData(const CQoExtraData& src) const override;
    CQoLayer* NewLayer(const CQoLayer& src) const override;
    CQoLineStyle* NewLineStyle(const CQoLineStyle& src) const override;
    CQoCharStyle* NewCharStyle(const CQoCharStyle& src) const override;
    CQoFontStyle* NewFontStyle(const CQoFontStyle& src) const override;
    CQoTipInfo* NewTipInfo(const CQoTipInfo& src) const override;
    CQoUserLog* NewUserLog(const CQoUserLog& src) const override;
    CQoView* NewView() const override;
    CQoView* NewView(const CQoView& src) const override;
    FigViews* NewViews(CQoFig& fig) const override;
};
