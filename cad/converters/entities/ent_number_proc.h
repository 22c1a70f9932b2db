// The number type: a short text drawn inside a frame (circle, inverted triangle,
// triangle, square or diamond, filled or not). The frame is no geometry of the record: the
// element process draws it about the text each time, measures it, resolves it into plain
// elements, and the property and check processes handle its line and fill attributes
// (record kind 7).
#pragma once

#include <vector>

#include "cad/converters/entities/ent_char_proc.h"

struct ZuCvNumberAttr;

// The frame of a number of text height h about base: D = sqrt(13) / 2 * h; kinds 0 to 4.
struct EntNumberFrame {
    int kind = -1;
    double size = 0;               // D
    DPoint base{};
    std::vector<DPoint> outline;   // closed, for the kinds 1 to 4
};
// The frame before rotation with the scale factors; false (no frame) when D is not a
// number above 0.0001 or the kind is none of 0 to 4. The extent takes every D that is a
// number (anySize): a frame too small to draw still lies at the base point.
bool EntBuildNumberFrame(int kind, DPoint base, double height, DPoint scale, EntNumberFrame* frame,
                         bool anySize = false);

class CZuCvNumberEntityProc : public CZuCvCharEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvNumberEntityProc)

public:
    int CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) override;
    const char* GetName(CQoDtbRecord* rec) const override;
    // Always under a group node "BaseModule::Group::NumberRec": the frame as plain
    // elements and the text.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    // The extent of the frame.
    int GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask, DRect* rect) override;
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    // The frame (filled first when asked), then the text.
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) override;
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* point) override;
    int IsBalancePoint(CQoDtbRecord*) override { return 1; }
    int SetZuCvLineAttr(CZuCvRecord* rec, const ZuCvLinAttr* attr) override;
    int GetZuCvLineAttr(CZuCvRecord* rec, ZuCvLinAttr* attr) override;
    int CheckZuCvFillElem(CZuCvRecord* rec) override;
    int SetZuCvFillElem(CZuCvRecord* rec, int on) override;
    int SetZuCvFillNo(CZuCvRecord* rec, int fill) override;
    int GetZuCvFillNo(CZuCvRecord* rec, int* fill) override;
    int IsUseColorNo(CZuCvRecord* rec, int colorNo) override;
    int ExChangeColorNo(CZuCvRecord* rec, CUIntArray* from, CUIntArray* to) override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 2; }

private:
    // The frame outline drawn into the view about the record's text.
    void DrawFrame(CQoDtbRecord* rec, const ZuCvNumberAttr& data, CQoViewCtrl* view, int colour);
};

class CZuCvNumberPropertyEntityProc : public CZuCvCharPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvNumberPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    void AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    void SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
};

class CZuCvNumberStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvNumberStdCheckEntityProc)

public:
    int CheckLineStyle(CZuCvStdCheckItemGroup* group) override;
    int CheckLineWidth(CZuCvStdCheckItemGroup* group) override;
    // The frame colour, then (when it passed) the fill colour.
    int CheckLineColor(CZuCvStdCheckItemGroup* group) override;
    int CheckStrHeight(CZuCvStdCheckItemGroup* group) override;
    int CheckStrColor(CZuCvStdCheckItemGroup* group) override;
    int CheckNoUseStr(CZuCvStdCheckItemGroup* group) override;
    int AmendLineStyle(CZuCvStdCheckItemGroup* group) override;
    int AmendLineWidth(CZuCvStdCheckItemGroup* group) override;
    int AmendLineColor(CZuCvStdCheckItemGroup* group) override;
    int AmendStrHeight(CZuCvStdCheckItemGroup* group) override;
    int AmendStrColor(CZuCvStdCheckItemGroup* group) override;
    int AmendNoUseStr(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvNumberSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvNumberSubEntityProc)

public:
    // The text colour, then the frame colour.
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    // Two entries per number: the text pen, then the frame pen.
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
    int PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) override {
        return PrintFillWhiteCheckSub(rec, colours);
    }
};
