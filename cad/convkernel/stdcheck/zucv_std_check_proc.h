// The element side of the drawing-standard check. The check manager fills one argument
// record (CZuCvStdCheckItemGroup) per element with the record, the standard data that
// apply to its layer, the settings and the error list, and calls the public check and
// amend operations of the element's standard-check entity process; the per-type
// processes derive from CZuCvCustomStdCheckEntityProc, decide which checks apply, put
// the value to test and the error identity into the group and call the shared routines
// here. A failed test answers 0 and, when the group asks for it, files an error entry; a
// passed test answers 1. An amendment answers 1 when it changed the record.
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "cad/kernel/dtb/color_info.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;
class CZuCvCheckDimensionAttr;
class CZuCvFlame;
class CZuCvFontSize;
class CZuCvLayer;
class CZuCvLayerCtrl;
class CZuCvLayoutList;
class CZuCvLineWidth;
class CZuCvStdAutoAmendSet;
class CZuCvStdCheckInfoList;
class CZuCvStdCheckSet;
class CZuCvStdErrorKind;
class CZuCvStdLayerInfo;
class CZuCvStdPlanCheckInfo;

// Nothing pointed to is owned.
class CZuCvStdCheckItemGroup {
public:
    int GetDtbNo() const { return m_nDtbNo; }
    void SetDtbNo(int v) { m_nDtbNo = v; }
    int GetElemNo() const { return m_nElemNo; }
    void SetElemNo(int v) { m_nElemNo = v; }
    // The kind under which an error is filed, and the error kind of the test.
    int GetRecKind() const { return m_nRecKind; }
    void SetRecKind(int v) { m_nRecKind = v; }
    int GetErrorKind() const { return m_nErrorKind; }
    void SetErrorKind(int v) { m_nErrorKind = v; }
    int GetCheckLineStyle() const { return m_nCheckLineStyle; }
    void SetCheckLineStyle(int v) { m_nCheckLineStyle = v; }
    int GetCheckLineWidth() const { return m_nCheckLineWidth; }
    void SetCheckLineWidth(int v) { m_nCheckLineWidth = v; }
    int GetCheckLineColor() const { return m_nCheckLineColor; }
    void SetCheckLineColor(int v) { m_nCheckLineColor = v; }
    // Negative: the standard's first entry (style, colour) or the plan's amend table.
    int GetAmendLineStyle() const { return m_nAmendLineStyle; }
    void SetAmendLineStyle(int v) { m_nAmendLineStyle = v; }
    int GetAmendLineWidth() const { return m_nAmendLineWidth; }
    void SetAmendLineWidth(int v) { m_nAmendLineWidth = v; }
    int GetAmendLineColor() const { return m_nAmendLineColor; }
    void SetAmendLineColor(int v) { m_nAmendLineColor = v; }
    int GetAmendStrColor() const { return m_nAmendStrColor; }
    void SetAmendStrColor(int v) { m_nAmendStrColor = v; }
    int IsAddError() const { return m_bAddError; }
    void SetAddError(int v) { m_bAddError = v; }
    int IsFrame() const { return m_bFrame; }
    void SetFrame(int v) { m_bFrame = v; }
    CQoDtbRecord* GetDtbRecord() const { return m_pRecord; }
    void SetDtbRecord(CQoDtbRecord* r) { m_pRecord = r; }
    CQoDtbRecord* GetDimDtbRecord() const { return m_pDimRecord; }
    void SetDimDtbRecord(CQoDtbRecord* r) { m_pDimRecord = r; }
    CZuCvStdErrorKind* GetStdErrorKind() const { return m_pErrorKind; }
    void SetStdErrorKind(CZuCvStdErrorKind* k) { m_pErrorKind = k; }
    CZuCvStdLayerInfo* GetStdLayerInfo() const { return m_pLayer; }
    void SetStdLayerInfo(CZuCvStdLayerInfo* l) { m_pLayer = l; }
    CZuCvLineWidth* GetLineWidth() const { return m_pLineWidth; }
    void SetLineWidth(CZuCvLineWidth* w) { m_pLineWidth = w; }
    CZuCvFontSize* GetFontSize() const { return m_pFontSize; }
    void SetFontSize(CZuCvFontSize* f) { m_pFontSize = f; }
    CZuCvStdPlanCheckInfo* GetStdPlanCheckInfo() const { return m_pPlan; }
    void SetStdPlanCheckInfo(CZuCvStdPlanCheckInfo* p) { m_pPlan = p; }
    CZuCvStdCheckSet* GetCheckSet() const { return m_pCheckSet; }
    void SetStdCheckSet(CZuCvStdCheckSet* s) { m_pCheckSet = s; }
    CZuCvFlame* GetFlame() const { return m_pFlame; }
    void SetFlame(CZuCvFlame* f) { m_pFlame = f; }
    CZuCvLayoutList* GetLayoutList() const { return m_pLayouts; }
    void SetLayoutList(CZuCvLayoutList* l) { m_pLayouts = l; }
    CZuCvStdAutoAmendSet* GetAutoAmendSet() const { return m_pAmendSet; }
    void SetStdAutoAmendSet(CZuCvStdAutoAmendSet* s) { m_pAmendSet = s; }
    CZuCvLayerCtrl* GetLayerCtrl() const { return m_pLayerCtrl; }
    void SetLayerCtrl(CZuCvLayerCtrl* c) { m_pLayerCtrl = c; }
    CZuCvStdCheckInfoList* GetStdCheckInfoList() const { return m_pInfoList; }
    void SetStdCheckInfoList(CZuCvStdCheckInfoList* l) { m_pInfoList = l; }
    CZuCvCheckDimensionAttr* GetCheckDimensionAttr() const { return m_pDimAttr; }
    void SetCheckDimensionAttr(CZuCvCheckDimensionAttr* d) { m_pDimAttr = d; }

private:
    std::int32_t m_nDtbNo = 0;
    std::int32_t m_nElemNo = 0;
    std::int32_t m_nRecKind = 2;
    std::int32_t m_nErrorKind = 0;
    std::int32_t m_nCheckLineStyle = -1;
    std::int32_t m_nCheckLineWidth = -1;
    std::int32_t m_nCheckLineColor = -1;
    std::int32_t m_nAmendLineStyle = -1;
    std::int32_t m_nAmendLineWidth = -1;
    std::int32_t m_nAmendLineColor = -1;
    std::int32_t m_nAmendStrColor = -1;
    std::int32_t m_bAddError = 1;
    std::int32_t m_bFrame = 0;
    CQoDtbRecord* m_pRecord = nullptr;
    CQoDtbRecord* m_pDimRecord = nullptr;
    CZuCvStdErrorKind* m_pErrorKind = nullptr;
    CZuCvStdLayerInfo* m_pLayer = nullptr;
    CZuCvLineWidth* m_pLineWidth = nullptr;
    CZuCvFontSize* m_pFontSize = nullptr;
    CZuCvStdPlanCheckInfo* m_pPlan = nullptr;
    CZuCvStdCheckSet* m_pCheckSet = nullptr;
    CZuCvFlame* m_pFlame = nullptr;
    CZuCvLayoutList* m_pLayouts = nullptr;
    CZuCvStdAutoAmendSet* m_pAmendSet = nullptr;
    CZuCvLayerCtrl* m_pLayerCtrl = nullptr;
    CZuCvStdCheckInfoList* m_pInfoList = nullptr;
    CZuCvCheckDimensionAttr* m_pDimAttr = nullptr;
};

// The data of a pattern check between the check manager and the processes.
class CZuCvCheckPatternData {
public:
    int GetMode() const { return m_nMode; }
    void SetMode(int v) { m_nMode = v; }
    int GetError() const { return m_nError; }
    void SetError(int v) { m_nError = v; }
    CQoDtbRecord* GetDtbRec() const { return m_pRec; }
    void SetDtbRec(CQoDtbRecord* r) { m_pRec = r; }
    CZuCvStdLayerInfo* GetLayerInfo() const { return m_pLayer; }
    void SetLayerInfo(CZuCvStdLayerInfo* l) { m_pLayer = l; }
    CZuCvStdPlanCheckInfo* GetPlanCheckInfo() const { return m_pPlan; }
    void SetPlanCheckInfo(CZuCvStdPlanCheckInfo* p) { m_pPlan = p; }
    CZuCvLineWidth* GetLineWidth() const { return m_pWidths; }
    void SetLineWidth(CZuCvLineWidth* w) { m_pWidths = w; }
    ColorInfo* GetColorInfo() const { return m_pColors; }
    void SetColorInfo(ColorInfo* c) { m_pColors = c; }
    CZuCvStdAutoAmendSet* GetAutoAmendSet() const { return m_pAmend; }
    void SetAutoAmendSet(CZuCvStdAutoAmendSet* a) { m_pAmend = a; }
    CZuCvFlame* GetFlame() const { return m_pFlame; }
    void SetFlame(CZuCvFlame* f) { m_pFlame = f; }
    int GetCheckState() const { return m_nState; }
    void SetCheckState(int v) { m_nState = v; }
    int AddErrorData(int elemNo) { return m_errors.Add(elemNo); }
    int GetErrorData(int i) const { return m_errors.GetAt(i); }
    int GetErrorDataCount() const { return m_errors.GetCount(); }
    void DeleteErrorData(int i) { m_errors.Delete(i); }

private:
    std::int32_t m_nMode = 0;
    std::int32_t m_nError = 0;
    CQoDtbRecord* m_pRec = nullptr;
    CZuCvStdLayerInfo* m_pLayer = nullptr;
    CZuCvStdPlanCheckInfo* m_pPlan = nullptr;
    CZuCvLineWidth* m_pWidths = nullptr;
    ColorInfo* m_pColors = nullptr;
    CZuCvStdAutoAmendSet* m_pAmend = nullptr;
    CZuCvFlame* m_pFlame = nullptr;
    ZuCvValueArray<int> m_errors;
    std::int32_t m_nState = 0;
};

class CZuCvAmendPatternData {
public:
    int GetMode() const { return m_nMode; }
    void SetMode(int v) { m_nMode = v; }
    int GetLineStyle() const { return m_nLineStyle; }
    void SetLineStyle(int v) { m_nLineStyle = v; }
    int GetLineWidth() const { return m_nLineWidth; }
    void SetLineWidth(int v) { m_nLineWidth = v; }
    int GetLineColorNo() const { return m_nLineColorNo; }
    void SetLineColorNo(int v) { m_nLineColorNo = v; }

private:
    std::int32_t m_nMode = 0, m_nLineStyle = 0, m_nLineWidth = 0, m_nLineColorNo = 0;
};

// The frame-drawn flag of the drawing's frame information when it has a frame record.
int ZuCvStdIsDrawFrame(CQoFig* fig);

// The base of the per-type standard-check processes. The public checks pass and the
// amendments change nothing unless a derived process overrides them. A record finds its
// own through CZuCvRecord::GetZuCvStdCheckEntityProc.
class CZuCvCustomStdCheckEntityProc : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCustomStdCheckEntityProc)

public:
    virtual int CheckFrameStyle(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckFrameWidth(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckFrameColor(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckFrameSpace(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckFrameLayer(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckLineStyle(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckLineWidth(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckLineColor(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckPatternLineStyle(CZuCvCheckPatternData*) { return 1; }
    virtual int CheckPatternLineWidth(CZuCvCheckPatternData*) { return 1; }
    virtual int CheckPatternLineColor(CZuCvCheckPatternData*) { return 1; }
    virtual int CheckStrHeight(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckStrColor(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckNoUseStr(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckPointColor(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int CheckSymbol(CZuCvStdCheckItemGroup*) { return 1; }
    virtual int AmendFrameWidth(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendFrameColor(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendFrameLayer(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendLineStyle(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendLineWidth(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendLineColor(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendStrHeight(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendStrColor(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendNoUseStr(CZuCvStdCheckItemGroup*) { return 0; }
    virtual int AmendPointColor(CZuCvStdCheckItemGroup*) { return 0; }
    // 1 when the record lies on the outer-frame layer: the layer's name without its
    // responsibility part equals "TTL", or the layer the drawing kind's "InFrame" layout
    // names, exactly.
    virtual int IsFrameElem(CQoDtbRecord* rec, CQoFig* fig);
    // The frame-drawn flag of the figure's frame record; 0 without one.
    virtual int IsDrawFrame(CQoFig* fig);

    // The first pen 0 to 15 of the record's figure with that width: 1 and *pen, else 0.
    int GetLineWidthNo(CQoDtbRecord* rec, double width, int* pen);

protected:
    // A copy of the record's figure colours in the member; null without a figure.
    virtual ColorInfo* GetCheckColorInfo(CQoDtbRecord* rec);
    // The forbidden characters of the text, each once, into found: 1 when any.
    virtual int IsNoUseStr(const char* text, CString& found, CZuCvStdPlanCheckInfo* plan, int vertical);
    virtual int CheckLineStyleSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckLineWidthSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckLineColorSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckStrHeightSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckStrColorSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckNoUseStrSub(CZuCvStdCheckItemGroup* group);
    virtual int CheckPointColorSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendLineStyleSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendLineWidthSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendLineColorSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendStrHeightSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendStrColorSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendNoUseStrSub(CZuCvStdCheckItemGroup* group);
    virtual int AmendPointColorSub(CZuCvStdCheckItemGroup* group);

    // The converter layer with the record's layer number, in layer-control order; null.
    CZuCvLayer* GetLayerNo(CQoDtbRecord* rec, CQoFig* fig);

    // The common end of a failed test: files the error when the group asks for it; 0.
    static int Report(CZuCvStdCheckItemGroup* group, const CString& text = CString());

private:
    int CheckColorOf(CZuCvStdCheckItemGroup* group, int colorNo, bool font);
    // The standard's first line colour as a colour number (palette position + 1) when
    // it is exactly in the palette; 0 otherwise.
    int FirstStdColorNo(CZuCvStdCheckItemGroup* group);
    static int Store(CQoDtbRecord* rec);

    ColorInfo m_ColorInfo{};
};
