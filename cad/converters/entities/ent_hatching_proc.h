// Hatchings: kernel nodes that fill closed boundary loops with a colour, lines, a pattern
// part or the SXF hatch kinds. The kernel stores, draws and resolves them; the converter
// side explains them (their area), takes and applies common property styles, checks their
// line attributes against the drawing standard (the borders, then the fill, the pattern
// or the SXF hatch lines), hands their pens to converters, keeps their hatch look through
// zooms, and edits the corners of their loops.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/search/qo_hatching.h"

// The loop elements the vertex edits walk: a kind word and 64 bytes of data.
static_assert(sizeof(DtElement) == 68);

class CZuCvHatchingEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHatchingEntityProc)

public:
    // The measured area of the loops.
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
};

class CZuCvHatchingPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHatchingPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    // The fill or hatch part of a style: a fill colour turns a pattern or SXF hatching
    // into a fill; hatch parameters replace the record's. 1 when the record changed.
    int ApplyFillStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style, _HatchInfo* info);
    // A new pattern arrangement under the hatching for the style's reference node; 1.
    int WriteRefArrange(CQoDtbRecord* rec, CZuCvCPEStyle* style, const _ArrangeExAttr* attr);

protected:
    void AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvHatchingStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHatchingStdCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int AmendLineStyle(CZuCvStdCheckItemGroup* group) override;
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;
    int AmendLineColor(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvHatchingSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHatchingSubEntityProc)

public:
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* ratio, unsigned long flags) override;
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
    int PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) override;
    int ZuCvMoveLook(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to) override;
    int CanMovePass(CQoDtbRecord* rec, const DPoint* from, const DPoint* to) override;
    int CanDeletePass(CQoDtbRecord* rec, const DPoint* at, int* element, int* loop, int* point) override;
    int DeletePass(CQoDtbRecord* rec, int element, int loop, int point) override;
    int CanAddPass(CQoDtbRecord* rec, const DPoint* at, int* element, int* loop, int* point) override;
    int AddPass(CQoDtbRecord* rec, const DPoint* at, int element, int loop, int point) override;

    // The number of edges of a loop (lines 1, arcs 2, polylines their points less one),
    // counted no further than limit.
    static int IsEnoughElemCount(const DtElement* cells, int count, int limit);
    // The straight edge of the loops nearest to the point; 0 when the loops have none.
    static int FindNearLoopLine(CQoDtbRecord* rec, const DPoint* at, DtLine* nearest);
    // The indexes of the loop element that holds the edge; 0 when none does.
    static int GetAddLoopIndex(CQoDtbRecord* rec, const DtLine& segment, int* element, int* loop, int* point);
};
