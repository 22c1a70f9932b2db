// CQoDimRadiusProc: the entity process of radius dimension nodes (CQoDimRadius). It keeps
// the node's block DimRadiusAttr as the diameter's process keeps its own, with version 31
// (a jogged leader) read and stored like the current version 30.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimRadiusProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimRadiusProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    // "半径寸法" for a readable block.
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, CQoSch* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    virtual int GetExAttr(CQoDtbRecord* rec, DimRadiusAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimRadiusAttr* attr);
};
