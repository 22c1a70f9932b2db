// The arc type (circles and circular arcs): the line's processes with arc geometry, the
// arc group 50400 to 50407 and a fill (Condition bit 4). Checks use record kind 3; a
// filled arc has its fill colour checked before its line colour.
#pragma once

#include "cad/converters/entities/ent_line_proc.h"
#include "cad/convkernel/entity/zucv_record.h"

class CZuCvArcEntityProc : public CZuCvLineEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvArcEntityProc)

public:
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override {
        return CZuCvEntityProc::ParmRecord(rec, move, rect, mode, flags);
    }
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // Also 0 for a record of zero length (within 1e-6).
    int IsValid(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    unsigned long GetControlCount(CQoDtbRecord*) override { return 0; }
    unsigned long GetControlPoints(CQoDtbRecord*, DPoint*) override { return 0; }
    // A full circle's centre; an arc's mean of its start, end and middle points.
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int CheckZuCvFillElem(CZuCvRecord* rec) override { return rec != nullptr ? rec->IsFillElem() : 0; }
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 5; }
    int GetEType() override { return 4; }
};

class CZuCvArcPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvArcPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    // The type's own group; the types that share the arc's block layout (fill items
    // after the line attribute) replace these.
    virtual void AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    virtual void SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvArcStdCheckEntityProc : public CZuCvLineStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvArcStdCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int CheckPatternLineStyle(CZuCvCheckPatternData* pattern) override { return PatternCheck(pattern, 3, 0); }
    int CheckPatternLineWidth(CZuCvCheckPatternData* pattern) override { return PatternCheck(pattern, 3, 1); }
    int CheckPatternLineColor(CZuCvCheckPatternData* pattern) override { return PatternCheck(pattern, 3, 2); }
    // No frame branch.
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;

protected:
    // The record kind of the style, width and colour checks.
    int RecKind() const override { return 3; }
};

class CZuCvArcSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvArcSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
    int PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) override {
        return PrintFillWhiteCheckSub(rec, colours);
    }
    // 0 for a full circle, and for moving one end point onto the other.
    int CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) override;
};
