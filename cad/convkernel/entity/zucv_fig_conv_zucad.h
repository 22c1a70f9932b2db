// The figure converter of drawings of the own older CAD format (".GHT"): a drawing whose
// file-version block is 300 or older becomes a read-only converter drawing with the old
// frame, the converter records, the old layers (the first one renamed from "ZUCAD"), no
// grid display and black and white exchanged. The format is only read.
#pragma once

#include "cad/convkernel/entity/zucv_fig_converter.h"

class CZuCvCustomFigConvZuCad : public virtual CZuCvCustomFigConverter {
    VT_DECLARE_DYNCREATE(CZuCvCustomFigConvZuCad)

public:
    CZuCvCustomFigConvZuCad() = default;
    ~CZuCvCustomFigConvZuCad() override = default;

    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 0; }
    CString GetFileExtString() const override { return ".GHT"; }
    void InitFigInfo(CQoFig& src, CZuCvFig& dst) override;
    // 1 for a drawing with the old format's file-version block of version 300 or less.
    int CanConvert(CQoFig& fig, CQoConverter* converter) override;
    virtual void DoZuCadColor(CQoFig& src, CZuCvFig& dst);

    void DoZuCadLoadExtraData(CQoFig& src, CZuCvFig& dst);
    void ConvertDtbRecords(CQoFig& src, CZuCvFig& dst);
    void CopyDtbElems(CQoFig& src, CZuCvFig& dst);
    void DoZuCadLoadLayer(CQoFig& src, CZuCvFig& dst);
    void DoZuCadLoadGrid(CQoFig& src, CZuCvFig& dst);
    // The old arrows redefined as the converter's filled arrows, under their own numbers.
    void InitTipInfo(CQoFig& src, CZuCvFig& dst);
};
