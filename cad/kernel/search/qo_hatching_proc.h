// CQoHatchingProc: the entity process of hatching nodes. Every operation attaches a
// temporary CQoHatching to the node record and works through it: transforms, drawing,
// resolution into plain records, extents, masks, layer rules and the distance checks of
// the element search. The transforms change the caller's record in memory; storing it
// is the caller's business. The process keeps no state.
#pragma once

#include "cad/kernel/dtb/qo_sub_entity_proc.h"

class CQoHatchingProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoHatchingProc)

public:
    // Always 1, also for a record that is no hatching.
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip, unsigned long flags) override;
    // Maps the colour and line style numbers into the destination figure; 0, so that the
    // caller copies the record itself.
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) override;
    // Resolves the node in place; 1.
    int ChangeEasyNode(CQoDtbRecord* rec) override;
    // The work loops rebuilt before the record is stored.
    int DtbWrite(CQoDtbRecord* rec) override;
    int DtbUpdate(CQoDtbRecord* rec) override;
    using CQoEntityProc::SetUseStyle;
    int SetUseStyle(CQoDtbRecord* rec, CQoLineStyleCtrl* styles) override;
    int OnPreFigLoad(CQoFig* fig, const char* path) override;
    void OnFigLoad(CQoDtbRecord* rec, const char* path) override;
    int TranslateRecord(CQoDtbRecord* rec) override;

    const char* GetName(CQoDtbRecord* rec) const override;
    int CanParm(CQoDtbRecord*) override { return 1; }
    int AskModifyType(CQoDtbRecord*, int) override { return 0; }
    int IsValid(CQoDtbRecord* rec) override;
    // With SMBCOND_RESOLVEKEEP the kind record adapts to the placement and 0 is
    // returned; else the hatching is resolved into the target (in place replacing the
    // node) and 1 is returned.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* target, int targetDtb) override;
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int level, CQoElemMask* mask, DRect* rect) override;
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) override;
    int DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                       int* code) override;
    int DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                      int* code) override;
    int DistCheckLine(const DtLine* l, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                      int* code) override;
    int DistCheckArc(const DtArc* a, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                     int* code) override;
    int DistCheckCir(const DtArc* c, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                     int* code) override;
    int DistCheckEllipse(const DtEllipse* e, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                         int* code) override;
    int DistCheckPolyLine(const DtPolyLine* pl, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist,
                          int* code) override;
    int DistCheckAll(CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist, int* code) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) override;
    int TemplateCheck(CQoDtbRecord* rec, unsigned long* flags, ArrangeParam* param) override;
};
