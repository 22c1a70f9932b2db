// CQoDimGToleranceProc: the entity process of geometric tolerances (CQoDimGTolerance). It
// reads and writes the node's block DimGTolAttr (version 30; version 10 holds the older
// character and line attribute forms; records of version 20 or lower in the float layout
// are rewritten when a figure is loaded), marks the record invalid when a transform meets
// a block it cannot read, and picks the frame as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_symbol_proc.h"

class CQoDimGToleranceProc : public CQoDimSymbolProcT<DimGTolAttr> {
    VT_DECLARE_DYNCREATE(CQoDimGToleranceProc)

public:
    using CQoDimSymbolProcT::GetExAttr;
    using CQoDimSymbolProcT::SetExAttr;

    int TranslateRecord(CQoDtbRecord* rec) override;
    // "幾何公差" for the characteristics, "データム" for datums and datum targets.
    const char* GetName(CQoDtbRecord* rec) const override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetExAttr(CQoDtbRecord* rec, DimGTolAttr* out) const override;
    int SetExAttr(CQoDtbRecord* rec, const DimGTolAttr* attr) override;
};
