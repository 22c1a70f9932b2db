// CQoDimMarkEntProc: the process of mark entities. Their two points follow the record's
// moves, rotations and mirrors (a mirror keeps the mark's direction relative to its
// position); a zoom that does not scale shapes only moves the mark.
//
// CQoDimArcMarkEntProc: the marks of arc dimensions, which stay upright when rotated or
// mirrored (the entities' text-angle rule decides when a mark is turned over).
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimMarkEntProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimMarkEntProc)

public:
    using CQoDimEntityProc::GetExAttr;
    using CQoDimEntityProc::SetExAttr;

    static constexpr std::uint32_t kBlockVersion = 10;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

    // Version 10 only: 0 without a block or for another version, 1 with the head only
    // when the block is invalid or short.
    virtual int GetExAttr(CQoDtbRecord* rec, DimMarkEntAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimMarkEntAttr& attr);

protected:
    // The block when it is readable and valid: 1 with *out filled; a block that cannot be
    // read marks the record invalid.
    int ReadValid(CQoDtbRecord* rec, DimMarkEntAttr* out);
    // 1 when the zoom scales shapes here (flag bit 0, or a definition being arranged).
    virtual int ScalesShapes(const CQoDtbRecord* rec, unsigned long flags) const;
};

class CQoDimArcMarkEntProc : public CQoDimMarkEntProc {
    VT_DECLARE_DYNCREATE(CQoDimArcMarkEntProc)

public:
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

protected:
    int ScalesShapes(const CQoDtbRecord* rec, unsigned long flags) const override;
};
