// The clothoid type: a polyline record whose points approximate a clothoid and which keeps
// the clothoid's defining values as its master data. Every geometric edit changes the
// definition and recomputes the points; an edit that no clothoid can follow (a zoom with
// different X and Y ratios) turns the record into a plain polyline. Checks use record
// kind 9; a clothoid is never checked as a frame line.
#pragma once

#include "cad/converters/entities/ent_arc_proc.h"
#include "cad/converters/entities/ent_line_proc.h"
#include "cad/convkernel/entity/zucv_record.h"

class CWardleEntityProc : public CZuCvLineEntityProc {
    VT_DECLARE_DYNCREATE(CWardleEntityProc)

public:
    int PrllRecord(CQoDtbRecord* rec, const DPoint* move) override;
    // The alignment angle comes back into [0, 360).
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    // A uniform zoom scales the definition (0 for a zero ratio); a non-uniform one makes
    // the record a polyline.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* ratio, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override { return 0; }
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override {
        return CZuCvEntityProc::Extend(rec, start, end);
    }
    // Both halves become plain converter polylines.
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int CanParm(CQoDtbRecord*) override { return 0; }
    int IsValid(CQoDtbRecord* rec) override;
    // A polyline that keeps the definition under "DTZUCLOTHOID"; with tips, under a node
    // "BaseModule::Group::ClothoidRec".
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // The clothoid's centre point.
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    unsigned long GetControlCount(CQoDtbRecord*) override { return 0; }
    unsigned long GetControlPoints(CQoDtbRecord*, DPoint*) override { return 0; }
    // The mean of the middle points of the drawn polyline's segments.
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int GetZuCvLength(CQoDtbRecord* rec, double* length) override;
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int CheckZuCvFillElem(CZuCvRecord* rec) override { return rec != nullptr ? rec->IsFillElem() : 0; }
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    // The record becomes a plain converter polyline that keeps its line-end sizes. 1.
    int ConvertPolyline(CQoDtbRecord* rec) override;
    int GetZuCvDType() override { return 9; }
    int GetEType() override { return 32; }
    virtual const char* GetClothoidProcName() const { return "CWardleEntityProc"; }
};

// Brings an alignment angle into [0, 360) by whole turns.
double EntNormaliseAlignment(double angle);

// The arc's block layout with the clothoid group.
class CWardlePropertyEntityProc : public CZuCvArcPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CWardlePropertyEntityProc)

protected:
    void AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CWardleStdCheckEntityProc : public CZuCvLineStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CWardleStdCheckEntityProc)

public:
    int CheckPatternLineStyle(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineWidth(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineColor(CZuCvCheckPatternData*) override { return 1; }

protected:
    int RecKind() const override { return 9; }
    bool IsFrameElement(const CZuCvStdCheckItemGroup*) const override { return false; }
};

class CWardleSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CWardleSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
    int PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) override {
        return PrintFillWhiteCheckSub(rec, colours);
    }
};
