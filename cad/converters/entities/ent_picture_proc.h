// The picture type: the CAD kernel stores, draws and transforms pictures itself; the
// converter side shows and edits a picture's placement and display options in the
// property block, and has a record sub-entity process with the base behaviour.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"

class CZuCvPicturePropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPicturePropertyEntityProc)

public:
    // The sheet row is only shown; the picture group 51000 to 51014.
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    // With the aspect fixed the height follows the width by the image's pixel size.
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvPictureSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPictureSubEntityProc)
};
