// CQoDimBalloonProc: the entity process of balloon nodes (CQoDimBalloon). It keeps the
// leader's block under its own name, and a zoom scales the balloon radius with the text
// setting.
#pragma once

#include "cad/kernel/dimension/qo_dim_leader_proc.h"

class CQoDimBalloonProc : public CQoDimLeaderProc {
    VT_DECLARE_DYNCREATE(CQoDimBalloonProc)

public:
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
};
