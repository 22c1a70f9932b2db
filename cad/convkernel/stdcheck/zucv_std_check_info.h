// What one run of the drawing-standard check found. Per drawing layer a check info binds
// the layer to its standard layer and its error list; an error list holds one error kind
// per faulty element, an error kind one error info per finding. The drawing-level half
// (CZuCvStdPlanCheckInfo) holds the drawing-level findings, the pens, text heights and
// forbidden characters met in the element pass with the host's amendment targets, and
// the drawing-level tests. Every indexed getter raises CInvalidArgException outside its
// list.
//
// Record kinds: 2 line, polyline or spline; 3 arc or ellipse; 4 text; 5 point;
// 6 dimension; 7 number element; 8 hatching; 9 clothoid; 10 outer-frame element.
// Element error kinds: 0/1/2 line style, width, colour; 4/5/6 text height, colour,
// forbidden string; 7 point colour; 8-10 and 11-13 dimension; 14-16 and 17-19 number
// element; 20-22 hatching pattern; 23-25 outer frame. Drawing error kinds: 3 width ratio;
// 26 margins; 27 frame element off the frame layer; 28 file name; 29 paper size;
// 30 sheet coordinates; 31 layer name; 32 outer-frame layer; 33 title frame; 34 title
// frame size; 35 a layer file of a format this system cannot read.
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoDtb;
class CZuCvSheet;
class CZuCvFlame;
class CZuCvFlameList;
class CZuCvLineWidth;
class CZuCvLineWidthGroupList;
class CZuCvStdLayerInfo;
class CZuCvStdPlanItem;

inline constexpr int kZuCvPlanErrorLayerFileVersion = 35;

class CZuCvStdErrorInfo : public CObject {
public:
    CZuCvStdErrorInfo() = default;
    CZuCvStdErrorInfo(int elemNo, int dtbNo, int errorKind, const CString& comment)
        : m_nElemNo(elemNo), m_nDtbNo(dtbNo), m_nErrorKind(errorKind), m_comment(comment) {}
    int GetElemNo() const { return m_nElemNo; }
    int GetDtbNo() const { return m_nDtbNo; }
    int GetErrorKind() const { return m_nErrorKind; }
    const char* GetErrorComment() const { return m_comment.GetString(); }
    int GetRead() const { return m_nRead; }
    void SetRead(int v) { m_nRead = v; }
    int GetIsAmend() const { return m_bAmend; }
    void SetIsAmend(int v) { m_bAmend = v; }

private:
    std::int32_t m_nElemNo = 0;
    std::int32_t m_nDtbNo = 0;
    std::int32_t m_nErrorKind = 0;
    CString m_comment;
    std::int32_t m_nRead = 0;
    std::int32_t m_bAmend = 1;
};

class CZuCvStdErrorKind : public CObject {
public:
    // Also takes the record kind as the element kind.
    int Add(int elemNo, int dtbNo, int recKind, int errorKind, const CString& comment);
    CZuCvStdErrorInfo* GetErrorInfo(int i) const { return m_infos.GetAt(i); }
    int GetErrorInfoCount() const { return m_infos.GetCount(); }
    // Own error infos plus those of every sub-kind.
    int GetErrorCount() const;
    int AddKind() { return m_kinds.Add(new CZuCvStdErrorKind); }
    CZuCvStdErrorKind* GetErrorKind(int i) const { return m_kinds.GetAt(i); }
    int GetErrorKindCount() const { return m_kinds.GetCount(); }
    void DeleteKind(int i) { m_kinds.Delete(i); }
    int GetElemKind() const { return m_nElemKind; }
    int GetRead() const { return m_nRead; }
    void SetRead(int v) { m_nRead = v; }

private:
    std::int32_t m_nElemKind = 0;
    std::int32_t m_nRead = 0;
    ZuCvOwnedArray<CZuCvStdErrorInfo> m_infos;
    ZuCvOwnedArray<CZuCvStdErrorKind> m_kinds;
};

class CZuCvStdErrorList : public CObject {
public:
    int Add() { return m_kinds.Add(new CZuCvStdErrorKind); }
    CZuCvStdErrorKind* GetErrorKind(int i) const { return m_kinds.GetAt(i); }
    int GetErrorCount() const { return m_kinds.GetCount(); }
    void Delete(int i) { m_kinds.Delete(i); }
    int GetSymbolElemNo() const { return m_nSymbolElemNo; }
    void SetSymbolElemNo(int v) { m_nSymbolElemNo = v; }
    int GetSymbolDtbNo() const { return m_nSymbolDtbNo; }
    void SetSymbolDtbNo(int v) { m_nSymbolDtbNo = v; }
    int GetSymbolError() const { return m_bSymbolError; }
    void SetSymbolError(int v) { m_bSymbolError = v; }

private:
    ZuCvOwnedArray<CZuCvStdErrorKind> m_kinds;
    std::int32_t m_nSymbolElemNo = 0;
    std::int32_t m_nSymbolDtbNo = 0;
    std::int32_t m_bSymbolError = 0;
};

class CZuCvStdPlanErrorInfo : public CObject {
public:
    CZuCvStdPlanErrorInfo() = default;
    CZuCvStdPlanErrorInfo(int kind, const CString& comment) : m_nKind(kind), m_comment(comment) {}
    int GetPlanErrorKind() const { return m_nKind; }
    const char* GetPlanErrorComment() const { return m_comment.GetString(); }
    int GetRead() const { return m_nRead; }
    void SetRead(int v) { m_nRead = v; }

private:
    std::int32_t m_nKind = 0;
    CString m_comment;
    std::int32_t m_nRead = 0;
};

// The error list is the check manager's; the check info never deletes it.
class CZuCvStdCheckInfo : public CObject {
public:
    CZuCvStdCheckInfo() = default;
    CZuCvStdCheckInfo(CZuCvStdLayerInfo* layer, CZuCvStdErrorList* errors, int check, int layerNo)
        : m_pLayer(layer), m_pErrors(errors), m_bCheck(check), m_nLayerNo(layerNo) {}
    CZuCvStdLayerInfo* GetStdLayerInfo() const { return m_pLayer; }
    CZuCvStdErrorList* GetStdErrorList() const { return m_pErrors; }
    int IsCheck() const { return m_bCheck; }
    int GetRead() const { return m_nRead; }
    void SetRead(int v) { m_nRead = v; }
    int GetLayerNo() const { return m_nLayerNo; }
    void SetLayerNo(int v) { m_nLayerNo = v; }

private:
    CZuCvStdLayerInfo* m_pLayer = nullptr;
    CZuCvStdErrorList* m_pErrors = nullptr;
    std::int32_t m_bCheck = 0;
    std::int32_t m_nRead = 0;
    std::int32_t m_nLayerNo = 0;
};

// Check infos by layer number: the first of a number is found.
class CZuCvStdCheckInfoArray {
public:
    int AddCheckInfo(CZuCvStdLayerInfo* layer, CZuCvStdErrorList* errors, int check, int layerNo) {
        return m_infos.Add(new CZuCvStdCheckInfo(layer, errors, check, layerNo));
    }
    CZuCvStdCheckInfo* GetStdCheckInfo(int i) const { return m_infos.GetAt(i); }
    int GetStdCheckInfoCount() const { return m_infos.GetCount(); }
    CZuCvStdCheckInfo* FindStdCheckInfo(int layerNo) const;
    void StdCheckInfoClear() { m_infos.Clear(); }

private:
    ZuCvOwnedArray<CZuCvStdCheckInfo> m_infos;
};

class CZuCvStdSymbolCheckInfo : public CObject, public CZuCvStdCheckInfoArray {
public:
    int GetElemNo() const { return m_nElemNo; }
    void SetElemNo(int v) { m_nElemNo = v; }
    int GetDtbNo() const { return m_nDtbNo; }
    void SetDtbNo(int v) { m_nDtbNo = v; }
    int GetParentElemNo() const { return m_nParentElemNo; }
    void SetParentElemNo(int v) { m_nParentElemNo = v; }
    int GetParentDtbNo() const { return m_nParentDtbNo; }
    void SetParentDtbNo(int v) { m_nParentDtbNo = v; }
    CString GetSymbolName() const { return m_name; }
    void SetSymbolName(const CString& n) { m_name = n; }

private:
    std::int32_t m_nElemNo = 0, m_nDtbNo = 0, m_nParentElemNo = 0, m_nParentDtbNo = 0;
    CString m_name;
};

class CZuCvStdPlanCheckInfo : public CObject {
public:
    int Add(int code, const CString& text) { return m_errors.Add(new CZuCvStdPlanErrorInfo(code, text)); }
    CZuCvStdPlanErrorInfo* GetErrorComment(int i) const { return m_errors.GetAt(i); }
    int GetErrorCount() const { return m_errors.GetCount(); }

    // -1 when the pen is already listed.
    int AddUseLineWidth(int pen);
    int FindUseLineWidthNo(int pen) const;
    int GetUseLineWidth(int i) const { return static_cast<int>(m_useWidths.GetAt(i)); }
    int GetUseLineWidthCount() const { return m_useWidths.GetCount(); }
    // -1 when the pen is already in the amend list.
    int AddAmendLineWidth(int pen);
    int GetAmendLineWidth(int i) const { return static_cast<int>(m_amendWidths.GetAt(i)); }
    void SetAmendLineWidth(int i, int pen) { m_amendWidths.SetAt(i, static_cast<unsigned>(pen)); }
    int GetAmendLineWidthCount() const { return m_amendWidths.GetCount(); }

    // Heights equal within the kernel tolerance count as one.
    int AddUseStrHeight(double h);
    int FindUseStrHeightNo(double h) const;
    double GetUseStrHeight(int i) const { return m_useHeights.GetAt(i); }
    int GetUseStrHeightCount() const { return m_useHeights.GetCount(); }
    int AddAmendStrHeight(double h) { return m_amendHeights.Add(h); }
    double GetAmendStrHeight(int i) const { return m_amendHeights.GetAt(i); }
    void SetAmendStrHeight(int i, double h) { m_amendHeights.SetAt(i, h); }
    int GetAmendStrHeightCount() const { return m_amendHeights.GetCount(); }

    int AddNoUseStr(const CString& text);
    CString GetNoUseStr(int i) const { return m_noUse.GetAt(i); }
    int GetNoUseStrCount() const { return m_noUse.GetCount(); }
    int AddAmendStr(const CString& text) { return m_amendStr.Add(text); }
    CString GetAmendStr(int i) const { return m_amendStr.GetAt(i); }
    void SetAmendStr(int i, const CString& text) { m_amendStr.SetAt(i, text); }
    int GetAmendStrCount() const { return m_amendStr.GetCount(); }

    int AddHatchingLinkNo(int n) { return m_hatchLinks.Add(static_cast<unsigned>(n)); }
    int GetHatchingLinkNo(int i) const { return static_cast<int>(m_hatchLinks.GetAt(i)); }
    int GetHatchingLinkNoCount() const { return m_hatchLinks.GetCount(); }
    void ReplaceHatchingLinkNo(int from, int to);
    int IsSameHatchingLinkNo(int n) const;

    int IsTTLLayerError() const { return m_bTTLLayerError; }
    void SetTTLLayerError(int v) { m_bTTLLayerError = v; }
    int IsFrameAmend() const { return m_bFrameAmend; }
    void SetFrameAmend(int v) { m_bFrameAmend = v; }

    void Clear();

    // The drawing-level tests: 1 when the drawing passes.
    int CheckFileName(const CString& fileName, CZuCvStdPlanItem* plan, const CString& format);
    int CheckPaperSize(CZuCvFlameList* frames, const CString& paperText);
    int CheckCoordinate(CZuCvSheet* sheet, CZuCvStdPlanItem* plan);
    int CheckLineGroup(CQoFig* fig, CZuCvLineWidthGroupList* groups, CZuCvLineWidth* widths);

private:
    ZuCvOwnedArray<CZuCvStdPlanErrorInfo> m_errors;
    ZuCvValueArray<unsigned> m_useWidths;
    ZuCvValueArray<unsigned> m_amendWidths;
    ZuCvValueArray<double> m_useHeights;
    ZuCvValueArray<double> m_amendHeights;
    ZuCvValueArray<CString> m_noUse;
    ZuCvValueArray<CString> m_amendStr;
    std::int32_t m_bTTLLayerError = 0;
    ZuCvValueArray<unsigned> m_hatchLinks;
    std::int32_t m_bFrameAmend = 1;
};

class CZuCvStdCheckInfoList : public CObject, public CZuCvStdCheckInfoArray {
public:
    int AddSymbolCheckInfo() { return m_symbols.Add(new CZuCvStdSymbolCheckInfo); }
    CZuCvStdSymbolCheckInfo* GetSymbolCheckInfo(int i) const { return m_symbols.GetAt(i); }
    int GetSymbolCheckInfoCount() const { return m_symbols.GetCount(); }
    void SymbolCheckInfoClear() { m_symbols.Clear(); }
    CZuCvStdPlanCheckInfo* GetStdPlanCheckInfo() { return &m_plan; }

    CZuCvFlame* GetFlame() const { return m_pFlame; }
    void SetFlame(CZuCvFlame* f) { m_pFlame = f; }
    CQoFig* GetFig() const { return m_pFig; }
    void SetFig(CQoFig* f) { m_pFig = f; }
    int GetTTLLayerNo() const { return m_nTTLLayerNo; }
    void SetTTLLayerNo(int v) { m_nTTLLayerNo = v; }
    int GetTTLFrameLayerNo() const { return m_nTTLFrameLayerNo; }
    void SetTTLFrameLayerNo(int v) { m_nTTLFrameLayerNo = v; }
    int GetDrawFrame() const { return m_bDrawFrame; }
    void SetDrawFrame(int v) { m_bDrawFrame = v; }

    // Elements with findings over every error list (symbols included) plus the
    // drawing-level findings.
    int GetErrorCount() const;

private:
    CZuCvStdPlanCheckInfo m_plan;
    ZuCvOwnedArray<CZuCvStdSymbolCheckInfo> m_symbols;
    CZuCvFlame* m_pFlame = nullptr;
    CQoFig* m_pFig = nullptr;
    std::int32_t m_nTTLLayerNo = -1;
    std::int32_t m_bDrawFrame = 0;
    std::int32_t m_nTTLFrameLayerNo = -1;
};
