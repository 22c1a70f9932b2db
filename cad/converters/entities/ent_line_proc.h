// The line type's four processes: the element process (name, explanation, parametric
// move, division, resolving into plain records, control and balance points, the line-end
// sizes of the converter data), the property process (the line group 50100 to 50105),
// the drawing-standard check of line style, width and colour (record kind 2; frame lines
// kind 10) and the record sub-entity process (pass-point edits and pens).
//
// The other element types of the library follow the same shape; their processes reuse
// the line's checks and pen handling where they behave alike.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

class CZuCvLineEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvLineEntityProc)

public:
    // 0, the record untouched, when the move would leave a line of zero length.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode, unsigned long flags) override;
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override;
    // first takes the part from the start without its end tip, second the rest without
    // its start tip; 0 (both plain copies) when the point does not divide the line.
    int Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // The line as a plain record of database dtbNo; with tips, a group node
    // "BaseModule::Group::LineRec" of the bare line and the tip shapes takes its place. 1.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override { return DrawTip(rec, view, colour); }
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    // Marks both end points, carried by the sheet's scale and turned about its base point
    // by its angle, with the view's point marker (b, a, c).
    int DrawSignAttr(CQoDtbRecord* rec, CQoViewCtrl* view, int a, int b, int c) override;
    unsigned long GetControlCount(CQoDtbRecord* rec) override;
    unsigned long GetControlPoints(CQoDtbRecord* rec, DPoint* points) override;
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int IsBalancePoint(CQoDtbRecord*) override { return 1; }
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 3; }
    int GetEType() override { return 2; }

protected:
    // The shared steps of Resolve for the types with tips: the copy without the process
    // name, in place or through the kernel, or under a group node of that name. adjust,
    // when given, changes the copy's geometry before it is written.
    int ResolveWithTips(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo,
                        const char* procName, const char* nodeName, void (*adjust)(CZuCvRecord&) = nullptr);
    // The same with the copy made by the caller.
    int ResolveCopy(CQoDtbRecord* rec, CZuCvRecord& copy, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo,
                    const char* nodeName);
};

class CZuCvLinePropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvLinePropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
};

class CZuCvLineStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvLineStdCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int CheckPatternLineStyle(CZuCvCheckPatternData* pattern) override;
    int CheckPatternLineWidth(CZuCvCheckPatternData* pattern) override;
    int CheckPatternLineColor(CZuCvCheckPatternData* pattern) override;
    int AmendLineStyle(CZuCvStdCheckItemGroup* group) override;
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;
    int AmendLineColor(CZuCvStdCheckItemGroup* group) override;

protected:
    // The record kind of an element that is not checked as a frame line.
    virtual int RecKind() const { return 2; }
    virtual bool IsFrameElement(const CZuCvStdCheckItemGroup* group) const { return group->IsFrame() != 0; }
    // The pattern checks of a record kind: a temporary group with the pattern's record
    // (and layer information or widths), adding errors off; a failed check adds the
    // record's element number to the pattern's error data.
    int PatternCheck(CZuCvCheckPatternData* pattern, int recKind, int errorKind);
};

class CZuCvLineSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvLineSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
    int CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) override;
    int CanDeletePass(CQoDtbRecord*, const DPoint*, int*, int*, int*) override { return 0; }
    int DeletePass(CQoDtbRecord*, int, int, int) override { return 0; }
    int CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) override;
    // The line becomes the polyline start, point, end keeping its converter line attribute.
    int AddPass(CQoDtbRecord* rec, const DPoint* point, int, int, int) override;
};
