// CQoDimLSerialProc: the entity process of serial linear dimension nodes (CQoDimLSerial). It
// reads and writes the node's block DimLSerialAttr (the dimension setting of a top-level
// chain), rewrites older float blocks, refuses uneven zooms of single-arrow dimensions and
// picks the chain as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoSch;

class CQoDimLSerialProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimLSerialProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // The chain picked as a whole from any member's part; 1.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Single-arrow dimensions take only even scales.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // 0 without a block; 1 with the block (only the flags when it is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, DimLSerialAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimLSerialAttr* attr);
};

// The point pick of a dimension node whose members are nodes themselves (serial and leader
// dimensions): the children are checked; when the search's command type asks for whole
// dimensions (0x100000), a hit on a child is checked again, from a fresh read of the node,
// with the children taken as one object, and the hit stands for the whole dimension
// (0x1000 in *flags). 1.
int qoDimNodePointCheck(CQoDtbRecord* rec, CQoSch* sch, double* distance, int* flags);
