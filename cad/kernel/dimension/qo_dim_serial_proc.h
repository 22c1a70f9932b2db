// CQoDimLSerialProc: the entity process of serial linear dimension nodes (CQoDimLSerial). It
// reads and writes the node's block DimLSerialAttr (the dimension setting of a top-level
// chain), rewrites older float blocks, refuses uneven zooms of single-arrow dimensions and
// picks the chain as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimLSerialProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimLSerialProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Single-arrow dimensions take only even scales.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // 0 without a block; 1 with the block (only the flags when it is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, DimLSerialAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimLSerialAttr* attr);
};
