// The polyline type (open and closed polylines, filled or not), the ellipse type
// (ellipses and elliptic arcs) and the text-background sub-entity process. The polyline
// splits into line records and has full vertex editing; the ellipse re-runs the element
// conversion after a parametric move and resolves with its inclination brought into
// 0 to 360 degrees.
#pragma once

#include "cad/converters/entities/ent_arc_proc.h"
#include "cad/converters/entities/ent_line_proc.h"

class CDtPolyLine;

class CZuCvPolylineEntityProc : public CZuCvLineEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPolylineEntityProc)

public:
    // A move that collapses the polyline keeps its old points (the rest of the move stays).
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override;
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // 0, nothing written, for a polyline of at most one point or of zero length.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    unsigned long GetControlCount(CQoDtbRecord*) override { return 0; }
    unsigned long GetControlPoints(CQoDtbRecord*, DPoint*) override { return 0; }
    // One line record per segment (the tips only at the polyline's ends), written into
    // work when given, else beside the polyline; the polyline record is deleted.
    int ToLine(CQoDtbRecord* rec, CQoWorkDtb* work) override;
    // The mean of the segments' middle points (a closed polyline of three points or more
    // counts its closing segment); (0, 0) for a single point.
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int CheckZuCvFillElem(CZuCvRecord* rec) override { return rec != nullptr ? rec->IsFillElem() : 0; }
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 4; }
    int GetEType() override { return 32; }
};

// The arc's block layout with the polyline group, which only shows values.
class CZuCvPolylinePropertyEntityProc : public CZuCvArcPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPolylinePropertyEntityProc)

protected:
    void AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetOwnGroup(CQoDtbRecord*, CZuCvEntityBlock*) override {}
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

// The line's checks, except that a filled polyline is checked as an ordinary element
// even in a frame, with its fill colour before its line colour. The pattern checks pass.
class CZuCvPolyLineStdCheckEntityProc : public CZuCvLineStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPolyLineStdCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int CheckPatternLineStyle(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineWidth(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineColor(CZuCvCheckPatternData*) override { return 1; }
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvPolylineSubEntityProc : public CZuCvLineSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPolylineSubEntityProc)

public:
    int PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) override {
        return PrintFillWhiteCheckSub(rec, colours);
    }
    int CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) override;
    int CanDeletePass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) override;
    int DeletePass(CQoDtbRecord* rec, int index, int, int) override;
    int CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) override;
    int AddPass(CQoDtbRecord* rec, const DPoint* point, int index, int, int) override;
    // The insertion index of a new vertex nearest to point; the spline asks it of its
    // control points.
    static int CanAddPassOn(const CDtPolyLine& poly, const DPoint* point, int* index);
};

class CZuCvEllipseEntityProc : public CZuCvArcEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvEllipseEntityProc)

public:
    // The base move, then the element conversion of the moved record.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override;
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // Rl then Rs; Rs first when swapXY is set.
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 6; }
    int GetEType() override { return 16; }
    virtual int GetEllipseTipInfo(CQoDtbRecord* rec, _ZuCvTipInfo* info);
    virtual int SetEllipseTipInfo(CQoDtbRecord* rec, _ZuCvTipInfo* info);
};

class CZuCvEllipsePropertyEntityProc : public CZuCvArcPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvEllipsePropertyEntityProc)

protected:
    void AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

// The arc's checks (record kind 3); the pattern checks pass.
class CZuCvEllipseStdCheckEntityProc : public CZuCvArcStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvEllipseStdCheckEntityProc)

public:
    int CheckPatternLineStyle(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineWidth(CZuCvCheckPatternData*) override { return 1; }
    int CheckPatternLineColor(CZuCvCheckPatternData*) override { return 1; }
};

class CZuCvEllipseSubEntityProc : public CZuCvArcSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvEllipseSubEntityProc)

public:
    // 0 for a full ellipse and for moving one end point onto the other.
    int CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) override;
};

// Records that name the text background find a process; it keeps every base behaviour.
class CZuCvCharBackSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCharBackSubEntityProc)
};
