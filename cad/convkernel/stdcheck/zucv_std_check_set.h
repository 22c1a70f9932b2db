// The settings of the drawing-standard check: which checks run with which tolerances
// (CZuCvStdCheckSet, registry section "StdCheckSet") and which findings the automatic
// amendment may change (CZuCvStdAutoAmendSet, "StdAutoAmendSet"). Switches and integers
// are stored as DWORDs, doubles as their 8 bytes; a section whose "KeyExists" is 0 or
// missing gives the defaults of SetInit(1). Lengths are millimetres.
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"

// Nonzero means on. The fields are std::int32_t because LoadFromReg fills them through
// std::int32_t pointers, and their order matters because SetInit assigns by position.
struct tagStdCheckPlanInfoSet {
    std::int32_t PlanFileName, PlanLayerName, PlanPaperSize, PlanCoordinate, PlanTTLLayer;
};
struct tagStdCheckFrameSet {
    std::int32_t FrameLineStyle, FrameLineWidth, FrameLineColor, FrameSpace;
};
// The base size is in whole millimetres, 100 by 60 by default. Upper is declared ahead of Lower
// and both are doubles, so swapping them would still compile and silently exchange 0.4 and 0.5 in
// SetInit.
struct tagStdCheckTTLFrameSet {
    std::int32_t TTLFrameExistLayer, TTLFrameWidthHeight;
    std::int32_t TTLFrameBaseWidth, TTLFrameBaseHeight;
    double TTLFrameRangeUpper, TTLFrameRangeLower;
};
struct tagStdCheckLineSet {
    std::int32_t LineStyle, LineWidth, LineColor, LineGroup;
};
// The ranges are distances from a standard height: with StrRangeUp at 0.1, a text of 3.6 passes
// against 3.5.
struct tagStdCheckStrSet {
    std::int32_t StrHeight, StrColor, StrNoUseStr;
    double StrRangeUp, StrRangeDown;
};
struct tagStdCheckDimAttrSet {
    std::int32_t DimAttr;
};
// Not a check, so no group test looks at it.
struct tagStdOtherSet {
    std::int32_t ShowMasterSaveDlg;
};

class CZuCvStdCheckSet {
public:
    // Every switch off, sizes and tolerances 0.
    CZuCvStdCheckSet() = default;

    void SetInit(int on);
    // The getters return the live group, so a write through the pointer changes the settings at
    // once. The pointer lasts as long as this object.
    tagStdCheckPlanInfoSet* GetStdCheckPlanInfoSet() { return &m_plan; }
    tagStdCheckFrameSet* GetStdCheckFrameSet() { return &m_frame; }
    tagStdCheckTTLFrameSet* GetStdCheckTTLFrameSet() { return &m_ttl; }
    tagStdCheckLineSet* GetStdCheckLineSet() { return &m_line; }
    tagStdCheckStrSet* GetStdCheckStrSet() { return &m_str; }
    tagStdCheckDimAttrSet* GetStdCheckDimAttrSet() { return &m_dim; }
    tagStdOtherSet* GetStdOtherSet() { return &m_other; }
    // Each setter replaces its whole group. To change one field, copy the group from the getter,
    // alter the copy and pass it back.
    void SetStdCheckPlanInfoSet(tagStdCheckPlanInfoSet s) { m_plan = s; }
    void SetStdCheckFrameSet(tagStdCheckFrameSet s) { m_frame = s; }
    void SetStdCheckTTLFrameSet(const tagStdCheckTTLFrameSet& s) { m_ttl = s; }
    void SetStdCheckLineSet(tagStdCheckLineSet s) { m_line = s; }
    void SetStdCheckStrSet(tagStdCheckStrSet s) { m_str = s; }
    void SetStdCheckDimAttrSet(tagStdCheckDimAttrSet s) { m_dim = s; }
    void SetStdOtherSet(tagStdOtherSet s) { m_other = s; }
    // 1 when a switch of the group is on (sizes and tolerances do not count).
    int IsCheckPlanInfo() const;
    int IsCheckFrame() const;
    int IsCheckLine() const;
    int IsCheckStr() const;
    // Hands back the switch as stored, where the four tests above reduce theirs to 0 or 1.
    int IsCheckDimAttr() const { return m_dim.DimAttr; }

    // Replaces every group, so settings that were changed and not saved are lost.
    void LoadFromReg();
    void SaveToReg() const;

private:
    // The empty braces zero each group, which is why a default-constructed object has no check
    // switched on. SetInit or LoadFromReg must follow to get the usual defaults.
    tagStdCheckPlanInfoSet m_plan{};
    tagStdCheckFrameSet m_frame{};
    tagStdCheckTTLFrameSet m_ttl{};
    tagStdCheckLineSet m_line{};
    tagStdCheckStrSet m_str{};
    tagStdCheckDimAttrSet m_dim{};
    tagStdOtherSet m_other{};
};

class CZuCvStdAutoAmendSet {
public:
    // Unlike a new CZuCvStdCheckSet, a new object starts with its amendments switched on.
    CZuCvStdAutoAmendSet() { SetInit(1); }

    // The two lists are left as they are.
    void SetInit(int on);
    int GetLineStyleAmend() const { return m_lineStyle; }
    void SetLineStyleAmend(int v) { m_lineStyle = v; }
    int GetLineWidthAmend() const { return m_lineWidth; }
    void SetLineWidthAmend(int v) { m_lineWidth = v; }
    int GetColorAmend() const { return m_color; }
    void SetColorAmend(int v) { m_color = v; }
    int GetNoUseStrAmend() const { return m_noUseStr; }
    void SetNoUseStrAmend(int v) { m_noUseStr = v; }
    int GetStrHeightAmend() const { return m_strHeight; }
    void SetStrHeightAmend(int v) { m_strHeight = v; }
    // SetInit keeps All and None opposite, but the setters store what they are given, one switch
    // at a time.
    int GetLineWidthSTDAll() const { return m_stdAll; }
    void SetLineWidthSTDAll(int v) { m_stdAll = v; }
    int GetLineWidthSTDNone() const { return m_stdNone; }
    void SetLineWidthSTDNone(int v) { m_stdNone = v; }
    int GetLineWidthSTDRatio() const { return m_stdRatio; }
    void SetLineWidthSTDRatio(int v) { m_stdRatio = v; }
    // Signed: a negative value is kept and survives saving and loading.
    int GetLineWidthRatio() const { return m_ratio; }
    void SetLineWidthRatio(int v) { m_ratio = v; }

    // The lists grow through the Add methods, and nothing in this class clears them. Reading index
    // 0 of an empty list raises CInvalidArgException.
    int AddLineWidth(int n) { return m_lineWidths.Add(n); }
    int GetLineWidth(int i) const { return m_lineWidths.GetAt(i); }
    int GetLineWidthCount() const { return m_lineWidths.GetCount(); }
    int AddStrHeight(double h) { return m_strHeights.Add(h); }
    double GetStrHeight(int i) const { return m_strHeights.GetAt(i); }
    int GetStrHeightCount() const { return m_strHeights.GetCount(); }

    void LoadFromReg();
    void SaveToReg() const;

private:
    // These zeros never show, since the constructor runs SetInit(1) right after them.
    std::int32_t m_lineStyle = 0, m_lineWidth = 0, m_color = 0, m_noUseStr = 0, m_strHeight = 0;
    ZuCvValueArray<int> m_lineWidths;
    ZuCvValueArray<double> m_strHeights;
    std::int32_t m_stdAll = 0, m_stdNone = 0, m_stdRatio = 0, m_ratio = 0;
};
