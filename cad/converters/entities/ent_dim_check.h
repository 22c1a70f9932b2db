// The drawing-standard check of dimensions: each dimension line for its line style, width
// and colour, each dimension text for its height, colour and forbidden strings; errors
// are filed for the dimension's top record, at most one per check. The amendments
// correct the parts and write the corrected values into the dimension information, so
// that a rebuild keeps them.
#pragma once

#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

class CQoDimension;
struct DimInfo;

// The dimension information's text brought to a new height: width, spacing and line
// spacing follow by the ratio to the old height (kept when there was none), and the
// character style goes.
void EntScaleDimText(DimInfo* info, double height);

class CZuCvCustomStdDimCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCustomStdDimCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int CheckStrHeight(CZuCvStdCheckItemGroup* group) override;
    int CheckStrColor(CZuCvStdCheckItemGroup* group) override;
    int CheckNoUseStr(CZuCvStdCheckItemGroup* group) override;
    int AmendLineStyle(CZuCvStdCheckItemGroup* group) override;
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;
    int AmendLineColor(CZuCvStdCheckItemGroup* group) override;
    int AmendStrHeight(CZuCvStdCheckItemGroup* group) override;
    int AmendStrColor(CZuCvStdCheckItemGroup* group) override;
    int AmendNoUseStr(CZuCvStdCheckItemGroup* group) override;

    // Tests of the part record that the group carries (SetDimDtbRecord): 1 pass, 0 fail.
    virtual int CheckDimLineStyleSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckDimLineWidthSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckDimLineColorSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckDimStrHeightSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckDimStrColorSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckDimNoUseStrSub(CZuCvStdCheckItemGroup* group);

protected:
    // Serial dimensions: several bodies whose texts are tested for forbidden strings at
    // once, and whose information takes the last amended line's style.
    virtual bool IsPlural() const { return false; }

private:
    // The text check shared by height, colour and forbidden strings.
    int CheckTexts(CZuCvStdCheckItemGroup* group, int errorKind,
                   int (CZuCvCustomStdDimCheckEntityProc::*sub)(CZuCvStdCheckItemGroup*));
    // The dimension information's colour number of the standard's first colour when it is
    // exactly in the palette; 0 otherwise.
    int StdColorNo(CZuCvStdCheckItemGroup* group, CQoDtbRecord* rec, bool font);
    // The colour check of a part: 1 when its palette colour is one of the layer's line
    // (or font) colours, else the report.
    int CheckLayerColour(CZuCvStdCheckItemGroup* group, const ColorInfo& colors, int colorNo, bool font);
};

class CZuCvStdDimSingleCheckEntityProc : public CZuCvCustomStdDimCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvStdDimSingleCheckEntityProc)
};

class CZuCvStdDimPluralCheckEntityProc : public CZuCvCustomStdDimCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvStdDimPluralCheckEntityProc)

public:
    // Every text of the dimension at once: one error naming all their forbidden strings.
    int CheckDimNoUseStrSub(CZuCvStdCheckItemGroup* group) override;

protected:
    bool IsPlural() const override { return true; }
};

#define ENT_DIM_CHECK(cls, base)         \
    class cls : public base {            \
        VT_DECLARE_DYNCREATE(cls)        \
    };
ENT_DIM_CHECK(CZuCvDimLSerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimASerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimALSerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimArcLenStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimRadiusStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimDiameterStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimLeaderStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_DIM_CHECK(CZuCvDimBalloonStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
#undef ENT_DIM_CHECK
