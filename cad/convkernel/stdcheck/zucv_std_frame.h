// The per-standard values besides the layers: paper sizes with their frame margins
// (CZuCvFlame), text heights, used line styles, line widths and their 1:2:4 groups, the
// layout entries of a drawing kind, the dimension settings, and the title-frame files a
// standard offers. Data only; spaces and margins are whole millimetres, widths and
// heights millimetres.
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "platform/mfc/mfc_string.h"

class CZuCvFlame {
public:
    const CString& GetPaperName() const { return m_paperName; }
    void SetPaperName(const CString& n) { m_paperName = n; }
    std::uint32_t GetPaperIndex() const { return m_paperIndex; }
    void SetPaperIndex(std::uint32_t i) { m_paperIndex = i; }
    std::uint32_t GetLeftSpace() const { return m_left; }
    void SetLeftSpace(std::uint32_t v) { m_left = v; }
    std::uint32_t GetRightSpace() const { return m_right; }
    void SetRightSpace(std::uint32_t v) { m_right = v; }
    std::uint32_t GetTopSpace() const { return m_top; }
    void SetTopSpace(std::uint32_t v) { m_top = v; }
    std::uint32_t GetBottomSpace() const { return m_bottom; }
    void SetBottomSpace(std::uint32_t v) { m_bottom = v; }
    std::uint32_t GetLineColor() const { return m_lineColor; }
    void SetLineColor(std::uint32_t v) { m_lineColor = v; }
    // A width number: position from 1 in the standard's width list.
    std::uint32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::uint32_t v) { m_lineWidth = v; }
    int GetIsSpace() const { return m_bSpace; }
    void SetIsSpace(int v) { m_bSpace = v; }
    std::uint32_t GetMinSpace() const { return m_minSpace; }
    void SetMinSpace(std::uint32_t v) { m_minSpace = v; }
    std::uint32_t GetMargin() const { return m_margin; }
    void SetMargin(std::uint32_t v) { m_margin = v; }
    int GetIsMargin() const { return m_bMargin; }
    void SetIsMargin(int v) { m_bMargin = v; }
    std::uint32_t GetMinMargin() const { return m_minMargin; }
    void SetMinMargin(std::uint32_t v) { m_minMargin = v; }
    std::uint32_t GetTitleMarginTop() const { return m_titleTop; }
    void SetTitleMarginTop(std::uint32_t v) { m_titleTop = v; }
    std::uint32_t GetTitleMarginBottom() const { return m_titleBottom; }
    void SetTitleMarginBottom(std::uint32_t v) { m_titleBottom = v; }
    std::uint32_t GetTitleMarginLeft() const { return m_titleLeft; }
    void SetTitleMarginLeft(std::uint32_t v) { m_titleLeft = v; }
    std::uint32_t GetTitleMarginRight() const { return m_titleRight; }
    void SetTitleMarginRight(std::uint32_t v) { m_titleRight = v; }
    int AddTitleFrame(int n) { return m_titleFrames.Add(n); }
    int GetTitleFrame(int i) const { return m_titleFrames.GetAt(i); }
    int GetTitleFrameCount() const { return m_titleFrames.GetCount(); }
    void DeleteTitleFrame(int i) { m_titleFrames.Delete(i); }

private:
    CString m_paperName;
    std::uint32_t m_paperIndex = 0;
    std::uint32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    std::uint32_t m_lineColor = 0;
    std::uint32_t m_lineWidth = 0;
    std::int32_t m_bSpace = 0;
    std::uint32_t m_minSpace = 0;
    std::uint32_t m_margin = 0;
    std::int32_t m_bMargin = 0;
    std::uint32_t m_minMargin = 0;
    std::uint32_t m_titleTop = 0, m_titleBottom = 0, m_titleLeft = 0, m_titleRight = 0;
    ZuCvValueArray<int> m_titleFrames;
};

class CZuCvFlameList {
public:
    int AddFlame() { return m_items.Add(new CZuCvFlame); }
    CZuCvFlame* GetFlame(int i) const { return m_items.GetAt(i); }
    int GetFlameCount() const { return m_items.GetCount(); }
    void DeleteFlame(int i) { m_items.Delete(i); }
    // The first frame whose paper name occurs in the text (case-sensitive); an empty
    // paper name occurs in every text. Null when none.
    CZuCvFlame* FindFlame(const CString& text) const;

private:
    ZuCvOwnedArray<CZuCvFlame> m_items;
};

// Text heights in mm (Add, Delete and Clear as the value array's).
class CZuCvFontSize : public ZuCvValueArray<double> {
public:
    double GetFont(int i) const { return GetAt(i); }
    int GetFontCount() const { return GetCount(); }
};

// Line widths in mm.
class CZuCvLineWidth : public ZuCvValueArray<double> {
public:
    double GetLineWidth(int i) const { return GetAt(i); }
    int GetLineWidthCount() const { return GetCount(); }
};

// The line-style numbers a standard uses.
class CZuCvUseLineStyle : public ZuCvValueArray<int> {
public:
    int GetLineStyle(int i) const { return GetAt(i); }
    int GetLineStyleCount() const { return GetCount(); }
};

// Thin, thick and extra-thick line: positions from 0 in the standard's width list.
class CZuCvLineWidthGroup {
public:
    std::uint32_t GetSlimLine() const { return m_slim; }
    void SetSlimLine(std::uint32_t v) { m_slim = v; }
    std::uint32_t GetHeavyLine() const { return m_heavy; }
    void SetHeavyLine(std::uint32_t v) { m_heavy = v; }
    std::uint32_t GetSuperHeavyLine() const { return m_superHeavy; }
    void SetSuperHeavyLine(std::uint32_t v) { m_superHeavy = v; }

private:
    std::uint32_t m_slim = 0, m_heavy = 0, m_superHeavy = 0;
};

class CZuCvLineWidthGroupList {
public:
    int Add() { return m_items.Add(new CZuCvLineWidthGroup); }
    CZuCvLineWidthGroup* GetLineWidthGroup(int i) const { return m_items.GetAt(i); }
    int GetLineWidthGroupCount() const { return m_items.GetCount(); }
    void Delete(int i) { m_items.Delete(i); }
    void Clear() { m_items.Clear(); }

private:
    ZuCvOwnedArray<CZuCvLineWidthGroup> m_items;
};

class CZuCvLayoutItem {
public:
    CString GetLayerName() const { return m_layerName; }
    void SetLayerName(CString n) { m_layerName = n; }
    CString GetLayerComment() const { return m_comment; }
    void SetLayerComment(CString c) { m_comment = c; }
    CString GetItemID() const { return m_itemID; }
    void SetItemID(CString id) { m_itemID = id; }

private:
    CString m_layerName;
    CString m_comment;
    CString m_itemID;
};

class CZuCvLayoutList {
public:
    int Add() { return m_items.Add(new CZuCvLayoutItem); }
    CZuCvLayoutItem* GetLayoutItem(int i) const { return m_items.GetAt(i); }
    int GetLayoutListCount() const { return m_items.GetCount(); }
    void Delete(int i) { m_items.Delete(i); }
    // The first entry with exactly that item ID; null when none.
    CZuCvLayoutItem* FindItem(const CString& id) const;
    void SetLayoutList(const CZuCvLayoutList* other);

private:
    ZuCvOwnedArray<CZuCvLayoutItem> m_items;
};

class CZuCvCheckDimensionAttr {
public:
    int IsUseDimensionAttr() const { return m_bUse; }
    int GetDimLineStyle() const { return static_cast<int>(m_style.GetLineStyle()); }
    void SetDimLineStyle(int n) { m_style.SetLineStyle(static_cast<std::uint32_t>(n)), m_bUse = 1; }
    CString GetDimLineStyleName() const { return m_style.GetLineStyleName(); }
    // The name alone does not put the settings in use.
    void SetDimLineStyleName(const CString& n) { m_style.SetLineStyleName(n); }
    double GetDimLineWidth() const { return m_width.GetLineWidth(); }
    void SetDimLineWidth(double w) { m_width.SetLineWidth(w), m_bUse = 1; }
    int GetDimLineWidthKind() const { return static_cast<int>(m_width.GetLineWidthKind()); }
    void SetDimLineWidthKind(int n) { m_width.SetLineWidthKind(static_cast<std::uint32_t>(n)), m_bUse = 1; }
    int AddDimLayer(const CString& name) { return m_layers.Add(new CString(name)); }
    void DeleteDimLayer(int i) { m_layers.Delete(i); }
    void DimLayerClear() { m_layers.Clear(); }
    CString* GetDimLayer(int i) const { return m_layers.GetAt(i); }
    int GetDimLayerCount() const { return m_layers.GetCount(); }
    // Answers 0 for every name: the check never asks the list.
    int IsDimLayer(const CString&) const { return 0; }

private:
    std::int32_t m_bUse = 0;
    CZuCvStdLayerLineStyle m_style;
    CZuCvStdLayerLineWidth m_width;
    ZuCvOwnedArray<CString> m_layers;
};

// The title-frame files a standard offers.
class CZuCvTitleFrameData {
public:
    const CString& GetTitleFrameFileName() const { return m_fileName; }
    void SetTitleFrameFileName(const CString& n) { m_fileName = n; }

private:
    CString m_fileName;
};

class CZuCvTitleFrameDataList {
public:
    int Add() { return m_items.Add(new CZuCvTitleFrameData); }
    CZuCvTitleFrameData* GetItem(int i) const { return m_items.GetAt(i); }
    int GetCount() const { return m_items.GetCount(); }
    void Clear() { m_items.Clear(); }

private:
    ZuCvOwnedArray<CZuCvTitleFrameData> m_items;
};
