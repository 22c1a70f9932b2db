// What the node processes of the diameter and the radius share: the typed reading and
// storing of their block (DimDiameterAttr, current version 30; the older forms 1, 2 and
// 10 are read, and 62-byte blocks of version 20 or lower are rewritten when a figure is
// loaded), the text metrics scaled with a zoom, the refusal of uneven zooms (the measured
// circle must stay a circle) and the pick of the dimension as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

// Jog 1 also reads and stores version 31 (the radius's jogged leader) like version 30;
// NameId is the kind's name in the kernel's resources. Kinds add the node they create.
template <int Jog, int NameId>
class CQoDimCircleProcT : public CQoDimensionProc {
public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    // The kind's name for a readable block.
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    // Both factors become the smaller; 1 only when they were equal.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    // 0 without a block (or for an unknown version); 1 with the block, or with only its
    // head when it is marked invalid.
    virtual int GetExAttr(CQoDtbRecord* rec, DimDiameterAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimDiameterAttr* attr);
};

// The diameter's and the radius's: the only two.
extern template class CQoDimCircleProcT<0, 5104>;
extern template class CQoDimCircleProcT<1, 5103>;
