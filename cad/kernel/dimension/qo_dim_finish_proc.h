// CQoDimFinishProc: the entity process of surface-finish symbols (CQoDimFinish). It reads
// and writes the node's block DimFinishAttr (version 30; version 10 holds the older
// character and line attribute forms; records before version 21 are rewritten when a
// figure is loaded), marks the record invalid when a transform meets a block it cannot
// read, and picks the symbol as a whole.
#pragma once

#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_symbol_proc.h"

class CQoDimFinishProc : public CQoDimSymbolProcT<DimFinishAttr> {
    VT_DECLARE_DYNCREATE(CQoDimFinishProc)

public:
    using CQoDimSymbolProcT::GetExAttr;
    using CQoDimSymbolProcT::SetExAttr;

    int TranslateRecord(CQoDtbRecord* rec) override;
    // "仕上げ" for a readable record.
    const char* GetName(CQoDtbRecord* rec) const override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
    int GetExAttr(CQoDtbRecord* rec, DimFinishAttr* out) const override;
    int SetExAttr(CQoDtbRecord* rec, const DimFinishAttr* attr) override;
};
