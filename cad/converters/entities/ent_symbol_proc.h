// Placed symbols: arrange nodes of the kernel whose placement names a definition in the
// figure's arrange database. The property process shows and applies the placement (base
// point, scales, angle, text-size rule) and the symbol's own style (pen and colour, kept
// in the 396-byte form of the placement); the standard check checks the definition's
// elements on behalf of the placed symbol, each definition once per run; the record
// sub-entity process hands the symbol's pens to a converter.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

// The placement with a style of its own: the plain 340 bytes, the marker, the pen and
// the colour.
static_assert(sizeof(_ArrangeExAttr2) == 396 && offsetof(_ArrangeExAttr2, Sign) == 340 &&
              offsetof(_ArrangeExAttr2, Pen) == 348 && offsetof(_ArrangeExAttr2, Color) == 352);

class CZuCvSymbolPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSymbolPropertyEntityProc)

public:
    int OnPreFigLoad(CQoFig*, const char*) override { return 1; }
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvSymbolStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSymbolStdCheckEntityProc)

public:
    // A placed symbol is never tested as a line or a text itself.
    int CheckLineStyle(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckLineWidth(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckLineColor(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckStrHeight(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckStrColor(CZuCvStdCheckItemGroup*) override { return 1; }
    int CheckNoUseStr(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendLineStyle(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendLineWidth(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendLineColor(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendStrHeight(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendStrColor(CZuCvStdCheckItemGroup*) override { return 1; }
    int AmendNoUseStr(CZuCvStdCheckItemGroup*) override { return 1; }
    // The definition's elements checked with the standard of their layers; findings are
    // filed under the outermost placed symbol.
    int CheckSymbol(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvSymbolSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSymbolSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
