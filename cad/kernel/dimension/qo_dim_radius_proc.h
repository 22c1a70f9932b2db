// CQoDimRadiusProc: the entity process of radius dimension nodes (CQoDimRadius). It keeps
// the node's block DimRadiusAttr as the diameter's process keeps its own, with version 31
// (a jogged leader) read and stored like the current version 30; its name is "半径寸法".
#pragma once

#include "cad/kernel/dimension/qo_dim_circle_proc.h"

class CQoDimRadiusProc : public CQoDimCircleProcT<1, 5103> {
    VT_DECLARE_DYNCREATE(CQoDimRadiusProc)

public:
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
};
