// CQoDimSRProc: the entity process of progressive dimension nodes (CQoDimSR). It reads and
// writes the node's block DimSRAttr (the dimension setting: texts, lines, number format),
// rewrites blocks of the older float layout, takes any zoom (uneven ones too: the parts
// keep their own geometry) and scales the stored text metrics with a zoom of shapes, and
// picks the dimension as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"

class CQoDimSRProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimSRProc)

public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int TranslateRecord(CQoDtbRecord* rec) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    // Every scale suits a progressive dimension; the scale is left as it is.
    int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const override;

    // 0 without a block, or for a version other than 30 and 10; else 1 (only the head when
    // it is marked invalid). Version 10 keeps its version word, its older attribute forms
    // converted.
    virtual int GetExAttr(CQoDtbRecord* rec, DimSRAttr* out) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const DimSRAttr* attr);
};
