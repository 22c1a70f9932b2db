// CQoDimArcLenProc: the entity process of arc-length dimension nodes (CQoDimArcLen). It
// keeps the measured arc of the block DimArcLenAttr in step with moves, rotations, even
// zooms and mirrors of the node, and marks the block invalid for an uneven zoom, which an
// arc cannot follow.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimArcLenProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimArcLenProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Both factors become the smaller one; 1 when they were equal, 0 otherwise or without
    // a scale.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // Versions 10 and 11: the block and 1; a block marked invalid: its head and 1; no
    // block or another version: 0.
    virtual int GetExAttr(CQoDtbRecord* rec, DimArcLenAttr* out) const;
    // The stored block of version 10 or 11 takes the arc and the mode word; another
    // version is marked invalid; 1. 0 without a record, a buffer or a stored block.
    virtual int SetExAttr(CQoDtbRecord* rec, const DimArcLenAttr* attr);
};
