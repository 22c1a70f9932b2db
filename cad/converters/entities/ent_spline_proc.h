// The spline type: a converter spline record keeps its control points and curve settings
// beside the polyline generated from them. Every transform and edit changes the control
// points first and then the polyline (through the base transform, or by generating it
// again); Resolve hands the curve to the CAD kernel's curve record "CQoCurveProc". The
// spline tips have a sub-entity process of their own.
#pragma once

#include "cad/converters/entities/ent_arc_proc.h"
#include "cad/converters/entities/ent_line_proc.h"

// Curve kinds as the property block shows them.
enum : int { kSplineKindBezier = 0, kSplineKindPolynomial = 1, kSplineKindSmooth = 2 };

class CZuCvSplineEntityProc : public CZuCvLineEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSplineEntityProc)

public:
    int PrllRecord(CQoDtbRecord* rec, const DPoint* move) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* zoom, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // The control points inside rect move and the curve is generated again when one did;
    // 1 (also without curve data).
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override;
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override {
        return CZuCvEntityProc::Extend(rec, start, end);
    }
    // Both parts become plain converter polylines without curve data.
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int CanParm(CQoDtbRecord*) override { return 1; }
    int IsValid(CQoDtbRecord* rec) override;
    // The kernel curve record in place of the spline, under a group node
    // "BaseModule::Group::SplineRec" with the tip shapes when the spline has tips. 0
    // without curve data.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // Snaps to the control points; 1 for a record that is no converter spline.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                       int* hit) override;
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    unsigned long GetControlCount(CQoDtbRecord*) override { return 0; }
    unsigned long GetControlPoints(CQoDtbRecord*, DPoint*) override { return 0; }
    // The mean of the middle points of consecutive control points; (0, 0) for fewer than
    // two.
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int CheckZuCvFillElem(CZuCvRecord* rec) override;
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 8; }
    int GetEType() override { return 32; }
    virtual const char* GetSplineProcName() const { return "CZuCvSplineEntityProc"; }
};

class CZuCvSplinePropertyEntityProc : public CZuCvArcPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSplinePropertyEntityProc)

public:
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    void AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    // The curve kind; the curve is generated again.
    void SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

// The arc's checks with record kind 2; the pattern checks pass.
class CZuCvSplineStdCheckEntityProc : public CZuCvArcStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSplineStdCheckEntityProc)

public:
    int CheckPatternLineStyle(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineWidth(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineColor(CZuCvCheckPatternData*) override { return 1; }

protected:
    int RecKind() const override { return 2; }
};

// Pass edits on the control points.
class CZuCvSplineSubEntityProc : public CZuCvArcSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSplineSubEntityProc)

public:
    int CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) override;
    int CanDeletePass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) override;
    int DeletePass(CQoDtbRecord* rec, int index, int, int) override;
    int CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) override;
    int AddPass(CQoDtbRecord* rec, const DPoint* point, int index, int, int) override;
};

class CZuCvSplineTipSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSplineTipSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
