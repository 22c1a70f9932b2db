// CQoDimDiameterProc: the entity process of diameter dimension nodes (CQoDimDiameter). It
// reads and writes the node's block DimDiameterAttr (current version 30; the older forms
// 1, 2 and 10 are read, and 62-byte blocks of version 20 or lower are rewritten when a
// figure is loaded), scales the stored text metrics with a zoom, refuses uneven zooms (a
// diameter must stay a circle) and picks the dimension as a whole; its name is "直径寸法".
#pragma once

#include "cad/kernel/dimension/qo_dim_circle_proc.h"

class CQoDimDiameterProc : public CQoDimCircleProcT<0, 5104> {
    VT_DECLARE_DYNCREATE(CQoDimDiameterProc)

public:
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override;
};
