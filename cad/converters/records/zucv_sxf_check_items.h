// The SXF overlap check items: one class per converter data type that tells the SXF
// checker whether two records of that type are the same element drawn twice. Each test
// runs under its own tolerances (scoped, so the caller's tolerance is back afterwards)
// and stops at the first comparison that fails. The items are registered with the
// checker when the library loads.
#pragma once

#include "cad/convkernel/sxfattr/zucv_sxf_overlap_check.h"
#include "platform/mfc/mfc_string.h"

class CDtPolyLine;
class CQoDimension;
class CQoFig;

// The base of the items: DoOverlapCheck is each item's test, which the checker reaches
// through its own operation. A null argument gives 0.
class CZuCvSXFItemBase : public CZuCvSXFCheckerItem {
public:
    int IsOverlap(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) override {
        return fig != nullptr && first != nullptr && second != nullptr ? DoOverlapCheck(fig, first, second) : 0;
    }
    virtual int DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) = 0;
};

#define ZUCV_SXF_ITEM(cls, base)                                                      \
    class cls : public base {                                                         \
        VT_DECLARE_DYNCREATE(cls)                                                     \
                                                                                      \
    public:                                                                           \
        int DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) override; \
    };

ZUCV_SXF_ITEM(CZuCvSXFPointCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFLineCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFPolyLineCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFArcCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFEllipseCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFCharCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFSplineCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFClothoidCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFSymbolCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFHatchingCheckerItem, CZuCvSXFItemBase)
ZUCV_SXF_ITEM(CZuCvSXFSxfDefSymbolCheckerItem, CZuCvSXFItemBase)

struct _PictureInfo;

// Pictures overlap when they show the same file (names compared without case) in the
// same frame.
class CZuCvSXFPictureCheckerItem : public CZuCvSXFItemBase {
    VT_DECLARE_DYNCREATE(CZuCvSXFPictureCheckerItem)

public:
    int DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) override;
    // The picture's frame: its base point, up its height, across its width and down, put
    // on the point by its horizontal and vertical bases and turned about it by its angle.
    static void MakeFramePolyLine(const _PictureInfo& info, CDtPolyLine* frame);
};

// The dimension items share their part tests here.
class CZuCvSXFDimCheckerItem : public CZuCvSXFItemBase {
public:
    // Reads both records, builds both dimensions and hands them to the kind's test.
    int DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) override;

protected:
    virtual int CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) = 0;
};

#define ZUCV_SXF_DIM_ITEM(cls)                                                        \
    class cls : public CZuCvSXFDimCheckerItem {                                       \
        VT_DECLARE_DYNCREATE(cls)                                                     \
                                                                                      \
    protected:                                                                        \
        int CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) override;   \
    };

ZUCV_SXF_DIM_ITEM(CZuCvSXFDimLSerialCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimASerialCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimRadiusCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimDiameterCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimLeaderCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimBalloonCheckerItem)
ZUCV_SXF_DIM_ITEM(CZuCvSXFDimALSerialCheckerItem)
#undef ZUCV_SXF_DIM_ITEM
#undef ZUCV_SXF_ITEM

// The face name and italic state of a text style number in the figure: a TrueType style
// its own; any other style, and a number without a style, the kernel's Gothic face, italic
// when slanted.
struct ZuCvTextFace {
    CString Face;
    int Italic;
};
ZuCvTextFace ZuCvTextFaceOf(CQoFig* fig, int fontNo, double slant);

// The same number of points and, at the tolerance in force, the same points in order.
int ZuCvSamePolyPoints(const CDtPolyLine& a, const CDtPolyLine& b);
