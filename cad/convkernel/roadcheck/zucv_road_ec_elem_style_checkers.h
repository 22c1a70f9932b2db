// The element checkers of the road base-map check that test how a road element is drawn:
// a road figure name at all, an element kind that suits it, no clothoid, the figure
// name's layer and colour, a point's style, and lines without fill or line ends. Each
// amends by changing the element and writing it back.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

class CQoFig;

class CZuCvRoadECElemNotNameChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotNameChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

// Title and text follow the data type the figure name requires.
class CZuCvRoadECElemNameChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNameChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemClothoidChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemClothoidChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

// Moves the element to the figure name's layer, made when missing.
class CZuCvRoadECElemLayerChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLayerChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
    int IsUIUpdate() override { return 1; }
};

// A hatching is tested and amended loop by loop: its loops carry the boundary colours.
class CZuCvRoadECElemAttrColorChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAttrColorChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
    // 1 when the colour number has the RGB value of the figure name's colour (two numbers
    // of one value agree).
    static int AgreeRGB(int nameIndex, CQoFig* fig, int colorNo);
};

class CZuCvRoadECElemPointStyleChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemPointStyleChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemLineFillChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLineFillChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemLineTipChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLineTipChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};
