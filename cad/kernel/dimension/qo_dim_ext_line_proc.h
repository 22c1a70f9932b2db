// CQoDimExtLineProc: the process of extension lines. It carries the measured base geometry
// and the dimension point of the block along with the record's moves, rotations and
// mirrors; under a zoom that does not scale shapes it rebuilds the line so that its gap
// and overshoot keep their paper lengths; deleting an extension line of any dimension but
// a leader only hides it, so that it still tracks and can be found as a hidden companion.
// Extension lines never carry line-end shapes.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimExtLineProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimExtLineProc)

public:
    using CQoDimEntityProc::GetExAttr;
    using CQoDimEntityProc::SetExAttr;

    static constexpr std::uint32_t kBlockVersion = 20;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                   unsigned long flags) override;
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override;
    int SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) override;
    // 0 when the record was hidden in place of being deleted.
    int DtbDelete(CQoDtbRecord* rec) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Lookup only: no marking.
    const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const override;
    int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const override;

    // Version 20 accepted, 2 copied and reported as 10, 10 to 19 answered with the head
    // only; 0 without a block and for versions 1 and 3 to 9.
    virtual int GetExAttr(CQoDtbRecord* rec, DimExtLineAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimExtLineAttr& attr);

    // A copy of the hidden companion extension line (same dimension point) of the record's
    // dimension, owned by the caller; null when there is none.
    CQoDtbRecord* FindInvisibleExtLine(const CQoDtbRecord* rec) const;

private:
    // The block when it carries base geometry to track: 1 with *out filled.
    int ReadTracked(CQoDtbRecord* rec, DimExtLineAttr* out) const;
    template <class Fn>
    int Carry(CQoDtbRecord* rec, Fn fn);
    // The reference point of an arc or arc-length dimension that holds the record (an
    // arc-length one only in its mode 2); 0 when there is none.
    int ArcReference(const CQoDtbRecord* rec, DPoint* out) const;
    // Passes the new line and base to the hidden companion, if any.
    void UpdateCompanion(const CQoDtbRecord* rec, const DimExtLineAttr& attr, const DtLine& line) const;
};
