// Placed symbols: arrange nodes of the kernel whose placement names a definition in the
// figure's arrange database. A symbol with a style of its own (the extended placement)
// hands one pen to a converter; otherwise the definition's elements hand theirs.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"

class CZuCvSymbolSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSymbolSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
