// CQoDimWeldingProc: the entity process of welding marks (CQoDimWelding). It reads and
// writes the node's block DimWeldAttr (version 30; version 20 has no extension of the
// reference line; records of version 10 or lower in the float layout are rewritten when a
// figure is loaded), marks the record invalid when a transform meets a block it cannot
// read, and picks the mark as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_symbol_proc.h"

class CQoDimWeldingProc : public CQoDimSymbolProcT<DimWeldAttr> {
    VT_DECLARE_DYNCREATE(CQoDimWeldingProc)

public:
    using CQoDimSymbolProcT::GetExAttr;
    using CQoDimSymbolProcT::SetExAttr;

    int TranslateRecord(CQoDtbRecord* rec) override;
    // "溶接" for a readable record.
    const char* GetName(CQoDtbRecord* rec) const override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetExAttr(CQoDtbRecord* rec, DimWeldAttr* out) const override;
    int SetExAttr(CQoDtbRecord* rec, const DimWeldAttr* attr) override;
};
