// CQoDimLineProc: the entity process of linear dimension nodes (CQoDimLine). It keeps the
// block DimLineAttr (the two measured elements, a point of the dimension line, its
// direction and the angle of the extension lines) in step with moves, rotations, zooms and
// mirrors of the node, takes any zoom (uneven ones too), and takes a deleted linear
// dimension out of its serial dimension so that the rest of the chain stays drawn.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimension;

class CQoDimLineProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimLineProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // Takes the dimension out of its serial dimension; 1.
    int DtbDelete(CQoDtbRecord* rec) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Every scale suits a linear dimension.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;
    // By the class name only: linear dimension nodes stay parametrically editable.
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // 0 without a block; 1 with the block, or with only its head marked invalid when the
    // block is short, invalid or of an unknown version (version 1 reads as 10).
    virtual int GetExAttr(CQoDtbRecord* rec, DimLineAttr* out) const;
    // Removes the linear dimension numbered elemNo from the serial dimension, keeping the
    // rest of the chain's extension lines visible; 0 when it is not a member or the only one.
    virtual int DeleteNode(CQoDimension* serial, unsigned long elemNo, unsigned long* out);
    virtual int SetExAttr(CQoDtbRecord* rec, const DimLineAttr& attr);
};

// The direction normalised into [0, 360], 0 near 0 and 360.
double qoDimNormalizeAngle(double angle);
