// CQoDimLeaderProc: the entity process of leader dimension nodes (CQoDimLeader). It reads
// and writes the node's block DimLeaderAttr (the dimension setting with the balloon
// radius), rewrites older float blocks, scales the text setting with a zoom and picks the
// leader as a whole. The balloon's process derives from it.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimLeaderProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimLeaderProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Every scale suits a leader: 1, the scale unchanged.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    // 0 without a readable block; 1 with the block (only the flags when it is marked
    // invalid; an older block reports version 10).
    virtual int GetExAttr(CQoDtbRecord* rec, DimLeaderAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimLeaderAttr* attr);

protected:
    // The zoom of the block's text setting, shared with the balloon; the base result.
    int ZoomLeaderRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                         unsigned long flags, int balloon);
};
