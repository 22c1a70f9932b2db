// The point type (point markers): the converter point data (angle, size factor, Z, fill
// flag and fill word) follows rotations and zooms, the property block has a geometry
// group 50000 to 50003 for one record and a point attribute group 10100 to 10105 shared
// by every selected record, and the drawing-standard check tests the point colour
// (record kind 5, error kind 7).
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

class CZuCvPointEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPointEntityProc)

public:
    // Converter point records only: the point data's angle follows the rotation.
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* zoom, unsigned long flags) override;
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) override;
    // 1 for a converter to SXF.
    int OnPreFigConvert(CQoFig* fig, CQoConverter* converter, const char* path) override;
    // Before an SXF conversion the point's marker form takes its pen, colour, type,
    // angle (in 0 to 360), size factor and position.
    void OnFigConvert(CQoDtbRecord* rec, CQoConverter* converter, const char* path) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // The marker's extent (size factor x 2.5, 1 for styles 16 and 19, divided by the
    // figure scale) about the position merged into rect.
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask, DRect* rect) override;
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    // Draws the converter markers, styles 16 to 24, itself (1); other styles are the
    // kernel's (0).
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int IsBalancePoint(CQoDtbRecord*) override { return 1; }
    int CheckZuCvFillElem(CZuCvRecord* rec) override;
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    int SetZuCvFillNo(CZuCvRecord* rec, int fill) override;
    int GetZuCvFillNo(CZuCvRecord* rec, int* fill) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 1; }
    int GetEType() override { return 1; }
    int ChangeZoomLook(CQoDtbRecord* rec, DPoint zoom) override;
    // The size factor times zoom.x; 0 without point data.
    int SetZoomParam(CQoDtbRecord* rec, DPoint zoom) override;
};

class CZuCvPointPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPointPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvPointStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPointStdCheckEntityProc)

public:
    int CheckPointColor(CZuCvStdCheckItemGroup* group) override;
    // 0, the record untouched, when the group's amend set has the colour amend off.
    int AmendPointColor(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvPointSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPointSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
