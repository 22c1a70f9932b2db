// Records that show other element databases: the draw-database record draws the layout
// paper's records, each only while its own sheet is shown or active; the sheet-display
// record draws one other sheet at that sheet's placement and lets a pick find that
// sheet's elements.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"

class CZuCvDrawDtbEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDrawDtbEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int IsValid(CQoDtbRecord* rec) override;
    // Passes every element mask.
    int MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* result) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int mode) override;
    int GetZuCvDType() override { return 212; }
    int GetEType() override { return 0x1000; }
};

class CZuCvSheetDispEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSheetDispEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int IsValid(CQoDtbRecord* rec) override;
    // The sheet pick only when the search hits elements (mode bit 0x10).
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                       int* hit) override;
    int DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                      int* hit) override;
    int DistCheckLine(const DtLine* line, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                      int* hit) override;
    int DistCheckPolyLine(const DtPolyLine* poly, CQoDtbRecord* rec, const DPoint* base, SchHost* sch,
                          double* distance, int* hit) override;
    int DistCheckAll(CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance, int* hit) override;
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int mode) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord* rec) const override;
    int GetZuCvDType() override { return 211; }
    int GetEType() override { return 0x1000; }
};

class CZuCvSheetDispSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSheetDispSubEntityProc)
};
