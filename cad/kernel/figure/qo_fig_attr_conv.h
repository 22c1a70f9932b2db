// CQoFigAttrConv: turns the attribute numbers of a source figure (element database,
// layer, text style, font, line style, line-end shape, colour) into the numbers that mean
// the same in a destination figure. The process controller owns one for each transfer
// between two figures and hands it to the entity processes that copy records.
//
// Per kind a table remembers each answer; a kind whose table was not built translates a
// number to itself (GetDtbDir: null), and the table getters give null.
//
// This header carries the converter's interface. Building the tables from the two
// figures (matching and adding entries by name, the palette search) comes with the
// attribute conversion itself: until then Reset builds no table, so every translation
// keeps its number. The translations are virtual so that a caller's test can stand a
// converter with tables of its own in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/object.h"

class CQoDtb;
class CQoFig;

class CQoFigAttrConv : public CObject {
    VT_DECLARE_DYNCREATE(CQoFigAttrConv)

public:
    // Use bits: which tables Reset builds.
    static constexpr std::uint32_t kUseDtb = 0x1;
    static constexpr std::uint32_t kUseLayer = 0x2;
    static constexpr std::uint32_t kUseCharStyle = 0x4;
    static constexpr std::uint32_t kUseLineStyle = 0x8;
    static constexpr std::uint32_t kUseLineTip = 0x10;
    static constexpr std::uint32_t kUseFont = 0x20;
    static constexpr std::uint32_t kUseColor = 0x40;

    CQoFigAttrConv() = default;
    CQoFigAttrConv(CQoFig* src, CQoFig* dir, std::uint32_t use);
    CQoFigAttrConv(const CQoFigAttrConv& other) : CObject() { *this = other; }
    CQoFigAttrConv& operator=(const CQoFigAttrConv& other);
    ~CQoFigAttrConv() override = default;

    CQoFig* GetFigSrc() const { return m_pFigSrc; }
    void SetFigSrc(CQoFig* fig) { m_pFigSrc = fig; }
    CQoFig* GetFigDir() const { return m_pFigDir; }
    void SetFigDir(CQoFig* fig) { m_pFigDir = fig; }
    std::uint32_t GetUse() const { return m_dwUse; }
    void SetUse(std::uint32_t use) { m_dwUse = use; }
    void UseON(std::uint32_t bits) { m_dwUse |= bits; }
    void UseOFF(std::uint32_t bits) { m_dwUse &= ~bits; }

    // Frees the tables; 1 when tables were built, 0 for missing or identical figures.
    virtual int Reset();

    virtual const int* GetDtbTbl() const { return Table(m_aDtb); }
    virtual const int* GetLayNoTbl() const { return Table(m_aLayer); }
    virtual const int* GetCharStyleTbl() const { return Table(m_aCharStyle); }
    virtual const int* GetFontTbl() const { return Table(m_aFont); }
    virtual const int* GetLineStyleTbl() const { return Table(m_aLineStyle); }
    virtual const int* GetLineTipTbl() const { return Table(m_aLineTip); }
    virtual const int* GetColorTbl() const { return Table(m_aColor); }

    // The destination database for a source database number; null without a table.
    virtual CQoDtb* GetDtbDir(int srcDtbNo);
    virtual int GetLayNoDir(int layer) { return layer; }
    virtual int GetFontDir(int font) { return font; }
    virtual int GetCharStyleDir(int style) { return style; }
    virtual int GetLineStyleDir(int style) { return style; }
    virtual int GetLineTipDir(int shape) { return shape; }
    virtual int GetColorDir(int color) { return color; }
    // The number of appended destination layers put in the source's order; 0.
    virtual int AppendLayerSort() { return 0; }

protected:
    static const int* Table(const std::vector<int>& t) { return t.empty() ? nullptr : t.data(); }

    CQoFig* m_pFigSrc = nullptr;
    CQoFig* m_pFigDir = nullptr;
    std::uint32_t m_dwUse = 0;
    std::vector<int> m_aDtb;
    std::vector<int> m_aLayer;
    std::vector<int> m_aCharStyle;
    std::vector<int> m_aFont;
    std::vector<int> m_aLineStyle;
    std::vector<int> m_aLineTip;
    std::vector<int> m_aColor;
};
