// CQoDimensionProc: the entity process of a dimension node, the node record whose children
// are a dimension's parts, and the base of every kind's node process. It decides how a
// dimension is picked as a whole, when a node is still valid, how a dimension is exploded
// into a plain node with plain children, and it cleans stale dimension data out of a
// figure before the figure is saved.
#pragma once

#include <memory>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"

class CQoDimension;

class CQoDimensionProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimensionProc)

public:
    using CQoDimEntityProc::GetExAttr;

    int ChangeEasyNode(CQoDtbRecord* rec) override;
    // Cleans the figure's records before a save; 0.
    int OnPreFigSave(CQoFig* fig, const char* path) override;
    // Mode 0 turns a top-level dimension into a plain node; 0 in every case.
    int AskModifyType(CQoDtbRecord* rec, int mode) override;
    int IsValid(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    // The children tested as one object; 1.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    // The whole dimension inside a window of the window-pick mode.
    int DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint* point, SchHost* sch,
                      double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // As the base, then a node whose head lacks DIMATTR_TOPLEVEL gets condition bit 25.
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // Resolves every child (and with attrs the node's attribute records) through its
    // process; 1 when every one resolved.
    virtual int ResolveDimChild(CQoDtbRecord* rec, const ArrangeParam* arrange,
                                CQoDtbCtrl* target, int targetDtb, int attrs);

    // Record-walk callbacks (a negative result stops the walk).
    static int CheckChildProc(std::uint32_t flags, CQoDtbRecord* rec, long fig);
    static int PreFigSaveProc(std::uint32_t flags, CQoDtbRecord* rec, long fig);

    // Whether a save turns a dimension plain after its Read gave this result.
    static int IsLostDimension(int readResult);

protected:
    // The node's children tested as one object (needTopLevel: only for a node whose head
    // has DIMATTR_TOPLEVEL); the hit then stands for the whole dimension. 1.
    int DistCheckChildren(CQoDtbRecord* rec, SchHost* sch, double* distance, int* flags, int needTopLevel);
    // Turns the record, when it is its own top-level dimension, into a plain node of plain
    // records in place (rec is read again); 1 when every record was rewritten.
    int MakePlain(CQoDtbRecord* rec);
    // The serial dimension that holds the member record rec, read whole from rec's
    // database; null when rec is its own top-level node, when the serial's record cannot be
    // read or is deleted, or when its process is no serialProc or it reads as invalid.
    std::unique_ptr<CQoDimension> ReadHoldingSerial(const CQoDtbRecord* rec, const char* serialProc);
};

// The scale of the kinds that only follow even zooms: both factors become the smaller one;
// 1 when they were equal (within the scale tolerance), 0 for an uneven scale and for none.
int qoDimEvenZoomScale(DPoint* scale);
