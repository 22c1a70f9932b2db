// CQoDimDiameterProc: the entity process of diameter dimension nodes (CQoDimDiameter). It
// reads and writes the node's block DimDiameterAttr (current version 30; the older forms
// 1, 2 and 10 are read, and 62-byte blocks of version 20 or lower are rewritten when a
// figure is loaded), scales the stored text metrics with a zoom, refuses uneven zooms (a
// diameter must stay a circle) and picks the dimension as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimDiameterProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimDiameterProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    // "直径寸法" for a readable block.
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, CQoSch* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Both factors become the smaller; 1 only when they were equal.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    // 0 without a block (or for an unknown version); 1 with the block, or with only its
    // head when it is marked invalid.
    virtual int GetExAttr(CQoDtbRecord* rec, DimDiameterAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimDiameterAttr* attr);
};
