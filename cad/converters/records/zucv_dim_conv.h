// The element converters of kernel dimensions: a dimension node becomes the converter
// dimension record of its kind after its parts have their colours and fonts made
// explicit; the parts become converter lines and texts, arrowheads get their tip sizes or
// are split into elements. Arc-length, arc and line dimension nodes are left to the other
// converters.
#pragma once

#include "cad/converters/records/zucv_elem_conv.h"

struct DimInfo;
struct LinAttr;
class CQoFig;

// The shared preparation of the per-kind converters: the dimension's settings completed
// once for its top-level node, then every child prepared and written back.
class CZuCvElemConvNodeDimension : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvNodeDimension)

public:
    // The number of records written, -1 when there were none.
    int DoConvert(CZuCvRecord& rec) override;
    int IsInstalledFont(const char* face) const { return Fonts.Has(face); }

    // The completion of a dimension's settings from the figure's (colours from the pens,
    // line-end kinds of the dimension's own shapes moved past the two added system ones,
    // unset values taken from the figure).
    static void CompleteDimInfo(CQoFig* fig, DimInfo* info, const DimInfo& figure);

protected:
    int Prepare(CZuCvRecord& node, int depth);

private:
    CZuCvInstalledFonts Fonts;
};

ZUCV_ELEM_CONV(CZuCvElemConvNodeDimLSerial, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimASerial, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimALSerial, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimRadius, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimDiameter, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimLeader, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimBalloon, CZuCvElemConvNodeDimension)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimEntity, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimExtLine, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimText, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimArcText, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimUnknown, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimArc, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimArcLen, CZuCvCadElemConverter)
ZUCV_ELEM_CONV(CZuCvElemConvNodeDimLine, CZuCvCadElemConverter)

class CZuCvElemConvNodeDimTipArrow : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvElemConvNodeDimTipArrow)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    int DoConvert(CZuCvRecord& rec) override;
    int DoConvertNoResolveTip(CZuCvRecord& rec) override;

private:
    int Convert(CZuCvRecord& rec, bool split);
};
