// CQoFigAttrConv: turns the attribute numbers of a source figure (element database,
// layer, text style, font, line style, line-end shape, colour) into the numbers that mean
// the same in a destination figure. The process controller owns one for each transfer
// between two figures and hands it to the entity processes that copy records.
//
// Reset builds one table per kind named by the use bits; each translation is looked up
// lazily and remembered (-1: not yet translated). A named entry the destination lacks is
// added to it as a copy with a free number, and the addition is recorded for undo there.
// Colours are never added: the destination's same or nearest palette colour is taken. A
// kind whose table was not built translates a number to itself (GetDtbDir: null), and
// the table getters give null. A failed translation gives 0 and is not remembered, so a
// later call tries again.
//
// The translations are virtual so that a caller's test can stand a converter with tables
// of its own in.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/figure/qo_palette.h"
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
    // Takes the figures and use bits, resets, then the other's answers and palettes (the
    // line-end table keeps its preset state).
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

    // 1 when the tables are built; 0 without tables for missing or identical figures, or
    // when a destination database cannot be created.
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
    // 0xFFFF (no layer) stays 0xFFFF.
    virtual int GetLayNoDir(int layer);
    virtual int GetFontDir(int font);
    virtual int GetCharStyleDir(int style);
    virtual int GetLineStyleDir(int style);
    // A Tips or Tipe byte: the built-in shapes 0 to 15 stay, a user shape is translated
    // and the two top bits are kept.
    virtual int GetLineTipDir(int shape);
    // Colour 0 (the pen's colour) stays 0; 1 to 256 name palette entries 0 to 255.
    virtual int GetColorDir(int color);
    // Puts the destination layers appended since Reset into the order of the source
    // layers with the same names; the number appended, 0 when fewer than two.
    virtual int AppendLayerSort();

protected:
    static const int* Table(const std::vector<int>& t) { return t.empty() ? nullptr : t.data(); }
    // Frees every table; the destination layer count at reset becomes -1.
    void Clear();
    // Database walk step of Reset: the destination database of the same name.
    static int DtbNoFunc(CQoDtb* dtb, long conv);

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
    ColorInfo m_SrcColorInfo{};
    ColorInfo m_DirColorInfo{};
    int m_nDirLayerCount = -1;
};
