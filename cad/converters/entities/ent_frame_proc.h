// The drawing frame (one per drawing, data type 10): its rectangle follows from the paper
// area and the frame block of the figure, so the processes read that block rather than
// the record. The element process picks the four corners and resolves the frame into
// its polyline; the standard check tests width, colour, margins and layer; the record
// sub-entity process gives the frame's pen to a converter's pen list while it is drawn.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

class CZuCvFrameEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvFrameEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int IsValid(CQoDtbRecord*) override { return 1; }
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // The frame adds nothing to the figure's extent.
    int GetMaxRect(CQoDtbRecord*, const ArrangeParam*, int, CQoElemMask*, DRect*) override { return 1; }
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    // Corner picking of a drawn frame; always 0, a hit shows in the distance and word.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                       int* hit) override;
    // The frame is only ever picked at its corners.
    int DistCheckRect(const DRect*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DistCheckLine(const DtLine*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DistCheckArc(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DistCheckEllipse(const DtEllipse*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DistCheckPolyLine(const DtPolyLine*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DistCheckAll(CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    int DrawSignAttr(CQoDtbRecord* rec, CQoViewCtrl* view, int a, int b, int c) override;
    int GetDataVersion(CQoDtbRecord* rec) override;
    int OnPreFigLoad(CQoFig*, const char*) override { return 1; }
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 10; }
    virtual int GetRecordType(CQoDtbRecord* rec);
    virtual int GetDataType(CQoDtbRecord* rec);
};

class CZuCvFrameStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvFrameStdCheckEntityProc)

public:
    int CheckFrameStyle(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckFrameWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckFrameColor(CZuCvStdCheckItemGroup* group) override;
    int CheckFrameSpace(CZuCvStdCheckItemGroup* group) override;
    int CheckFrameLayer(CZuCvStdCheckItemGroup* group) override;
    int AmendFrameWidth(CZuCvStdCheckItemGroup* group) override;
    int AmendFrameColor(CZuCvStdCheckItemGroup* group) override;
    // Moves the frame to the "InFrame" layer, made as "C" + delimiter + name when missing.
    int AmendFrameLayer(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvFrameSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvFrameSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
