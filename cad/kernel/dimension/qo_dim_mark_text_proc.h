// CQoDimMarkTextProc: the process of mark texts. The record moves, rotates and mirrors as
// plain geometry (not with the text process's upright rule), its base point following;
// a zoom that does not scale shapes only moves the text with its base point. Blocks of the
// older layout are rewritten when a figure is loaded.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_text_proc.h"

class CQoDimMarkTextProc : public CQoDimTextProc {
    VT_DECLARE_DYNCREATE(CQoDimMarkTextProc)

public:
    using CQoDimTextProc::GetExAttr;
    using CQoDimTextProc::SetExAttr;

    static constexpr std::uint32_t kBlockVersion = 20;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;

    // Version 20 (at offset 56) only: 0 without a block or for another version, 1 with the
    // head only when the block is invalid or short.
    virtual int GetExAttr(CQoDtbRecord* rec, DimMarkTextAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimMarkTextAttr& attr);

private:
    // The valid block, or 0 (an unreadable one marks the record invalid).
    int ReadValid(CQoDtbRecord* rec, DimMarkTextAttr* out);
    template <class Fn>
    int MoveBase(CQoDtbRecord* rec, int result, Fn fn);
};
