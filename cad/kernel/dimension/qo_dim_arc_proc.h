// CQoDimArcProc: the entity process of angular dimension nodes (CQoDimArc). It keeps the
// block DimArcAttr (the two base elements and the vertex, and the reference axis of version
// 11) in step with moves, rotations, even zooms and mirrors of the node, upgrades the
// 100-byte blocks of versions 1 and 10, and takes a deleted member out of its serial angular
// dimension, splitting an open chain in two.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimASerial;

class CQoDimArcProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimArcProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // Takes the member out of its serial angular dimension; 1.
    int DtbDelete(CQoDtbRecord* rec) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Only even scales: both factors become the smaller; 1 when they were equal.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // 0 without a block or for an unknown version; 1 with the block (versions 1 and 10
    // reported as 11 with the last word 0; an invalid block gives its head only).
    virtual int GetExAttr(CQoDtbRecord* rec, DimArcAttr* out) const;
    // Removes the member numbered elemNo from the serial; 0 when it is not an angular member.
    virtual int DeleteNode(CQoDimASerial* serial, unsigned long elemNo, unsigned long* out);
    virtual int SetExAttr(CQoDtbRecord* rec, const DimArcAttr* attr);
};
