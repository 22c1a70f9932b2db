// CQoDimASerialProc: the entity process of serial angular dimension nodes (CQoDimASerial).
// It reads and writes the node's block DimASerialAttr (the layout and versions of the serial
// linear block), rewrites older float blocks, takes only even zooms, scaling the stored
// setting with them, and picks the chain as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimASerialProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimASerialProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    // For a search of whole dimensions (mode 0x2000000): a hit when the rectangle holds
    // the whole node.
    int DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint* point, SchHost* sch,
                      double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // 0 without a block; 1 with the block (only the flags when it is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, DimASerialAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimASerialAttr* attr);
};
