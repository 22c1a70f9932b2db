// CQoDimSRPartProc: the entity process of the parts of progressive dimensions
// (CQoDimSRPart). It keeps the part's block DimSRPartAttr and deletes one measured point:
// the part goes and the rest of the dimension is laid out again, the origin is hidden
// rather than deleted, the only part stays, and the last displayed part takes the whole
// dimension with it.
//
// CQoDimSRLeaderProc: the entity process of their extension lines (CQoDimSRLeader). It
// carries the four points of the block DimSRLeaderAttr through moves, rotations, mirrors
// and zooms, keeps the extension line long enough for its text under a zoom, and widens
// the float blocks of older figures.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimSRPartProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimSRPartProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    // 0 when the deletion is refused (the origin hidden instead, or the only part).
    int DtbDelete(CQoDtbRecord* rec) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    // 0 without a block or for a version other than 10; 1 otherwise (the head only when it
    // is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, DimSRPartAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimSRPartAttr* attr);
};

class CQoDimSRLeaderProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimSRLeaderProc)

public:
    using CQoDimEntityProc::GetExAttr;
    using CQoDimEntityProc::SetExAttr;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // The line attribute without line-end shapes; 1.
    int SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

    // 0 without a block or for a version other than 20; 1 otherwise (the head only when it
    // is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, DimSRLeaderAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimSRLeaderAttr* attr);
};
