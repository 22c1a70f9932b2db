// CQoDimALSerialProc: the entity process of serial arc-length dimension nodes
// (CQoDimALSerial). It keeps the serial angular process's block layout under its own name
// and, when a search asks for whole serial dimensions, keeps the chain's arc-length
// members out of the hit list so that the chain is listed once.
#pragma once

#include "cad/kernel/dimension/qo_dim_aserial_proc.h"

class CQoDimALSerialProc : public CQoDimASerialProc {
    VT_DECLARE_DYNCREATE(CQoDimALSerialProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* sch,
                       double* distance, int* flags) override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
};
