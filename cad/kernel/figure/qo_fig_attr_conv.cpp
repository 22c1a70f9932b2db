/*
 * Translates the database, layer, style, line-end shape and colour numbers of one figure into the
 * numbers that mean the same in another, adding to the destination what it lacks. Reset builds one
 * table per kind selected in m_dwUse, indexed by source number. The database table is filled there
 * at once; the others fill as numbers are asked for, so a repeated number costs one lookup. An
 * empty table means the kind is not translated: its number comes back unchanged, or for a database
 * the answer is null. AppendLayerSort belongs after the layers have been translated, since it
 * reorders those added since Reset.
 */
#include "cad/kernel/figure/qo_fig_attr_conv.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/locale_helper.h"

VT_IMPLEMENT_DYNCREATE(CQoFigAttrConv, CObject)

namespace {

// Kept apart from 0, which is a valid remembered answer in these tables.
constexpr int kNotYet = -1;
constexpr int kNoLayer = 0xFFFF;
constexpr int kStyleTableSize = 256;
constexpr int kTipTableSize = 64;
constexpr int kBuiltInTips = 16;
// Colours count from 1, so colours 1 to 256 use slots 1 to 256 and slot 0 stays unused.
constexpr int kColorTableSize = 257;

// The translation every named kind shares: the remembered answer, else the destination
// entry found for the source entry, else a copy of it added with a free number and
// recorded for undo. 0 (not remembered) when the source entry is missing or the copy
// cannot be added.
template <class Entry, class Ctrl, class FindDir, class NumberOf, class Prepare, class Added>
int Translate(std::vector<int>& table, std::size_t slot, const Entry* src, Ctrl* dir,
              FindDir findDir, NumberOf numberOf, Prepare prepare, Added added) {
    if (table[slot] != kNotYet) return table[slot];
    if (src == nullptr || dir == nullptr) return 0;
    if (const Entry* found = findDir(*src); found != nullptr) {
        table[slot] = numberOf(*found);
        return table[slot];
    }
    Entry copy(*src);
    // prepare runs before the entry is added, so that whatever the copy depends on can be
    // translated first; added then adjusts the entry in the destination's own table, before the
    // addition is recorded for undo.
    prepare(copy);
    const int index = dir->Add(copy, -1);
    Entry* entry = index >= 0 ? dir->GetAt(index) : nullptr;
    if (entry == nullptr) return 0;
    added(*entry);
    dir->PutUndoRecAdd(index);
    // The number is read from the stored entry, not from the local copy, which may still carry the
    // source's number.
    table[slot] = numberOf(*entry);
    return table[slot];
}

template <class Entry>
void Nothing(Entry&) {}

bool InTable(const std::vector<int>& table, int n) {
    return n >= 0 && static_cast<std::size_t>(n) < table.size();
}

}  // namespace

// Construction may already change the destination: with kUseDtb set, Reset creates the databases
// missing there.
CQoFigAttrConv::CQoFigAttrConv(CQoFig* src, CQoFig* dir, std::uint32_t use)
    : m_pFigSrc(src), m_pFigDir(dir), m_dwUse(use) {
    Reset();
}

CQoFigAttrConv& CQoFigAttrConv::operator=(const CQoFigAttrConv& other) {
    if (this == &other) return *this;
    m_pFigSrc = other.m_pFigSrc;
    m_pFigDir = other.m_pFigDir;
    m_dwUse = other.m_dwUse;
    // Reset must come before the answers are taken over, because it clears the tables and sizes
    // them for the figures as they are now. It also counts the destination's layers afresh, so
    // AppendLayerSort on this object covers layers added after the assignment.
    Reset();
    const auto take = [](std::vector<int>& mine, const std::vector<int>& theirs) {
        // The sizes can differ when the source figure has gained layers or databases since the
        // other object's Reset; the shorter length bounds the copy, and slots beyond it keep what
        // Reset put there.
        std::copy_n(theirs.begin(), std::min(mine.size(), theirs.size()), mine.begin());
    };
    take(m_aDtb, other.m_aDtb);
    take(m_aLayer, other.m_aLayer);
    take(m_aFont, other.m_aFont);
    take(m_aCharStyle, other.m_aCharStyle);
    take(m_aLineStyle, other.m_aLineStyle);
    take(m_aColor, other.m_aColor);
    m_SrcColorInfo = other.m_SrcColorInfo;
    m_DirColorInfo = other.m_DirColorInfo;
    return *this;
}

void CQoFigAttrConv::Clear() {
    m_aDtb.clear();
    m_aLayer.clear();
    m_aCharStyle.clear();
    m_aFont.clear();
    m_aLineStyle.clear();
    m_aLineTip.clear();
    m_aColor.clear();
    m_nDirLayerCount = -1;
}

// Called through DtbLoop for a source database, with the converter passed in data. Databases are
// matched by name, and -1 reports one that could be neither found nor created.
int CQoFigAttrConv::DtbNoFunc(CQoDtb* dtb, long data) {
    auto* conv = reinterpret_cast<CQoFigAttrConv*>(data);
    CQoDtbCtrl* dir = conv->m_pFigDir->GetDtbCtrl();
    const CString name = dtb->GetName();
    int no = dir->FindName(name);
    if (no < 0) no = dir->Create(name);
    if (no < 0) return -1;
    // The table is sized by the database count, so a number at or above that count has no slot;
    // GetDtbDir answers null for it.
    if (InTable(conv->m_aDtb, dtb->GetDtbNo())) conv->m_aDtb[static_cast<std::size_t>(dtb->GetDtbNo())] = no;
    return 0;
}

// Returns 0 when a figure is missing, both are the same, or a needed controller is absent. Tables
// not reached by then stay empty, so the numbers of those kinds pass through unchanged.
int CQoFigAttrConv::Reset() {
    Clear();
    if (m_pFigSrc == nullptr || m_pFigDir == nullptr || m_pFigSrc == m_pFigDir) return 0;
    if ((m_dwUse & kUseDtb) != 0) {
        CQoDtbCtrl* src = m_pFigSrc->GetDtbCtrl();
        if (src == nullptr || m_pFigDir->GetDtbCtrl() == nullptr) return 0;
        m_aDtb.assign(static_cast<std::size_t>(src->GetDtbCount()), 0);
        // Work, hidden and non-searchable databases are not visited: their entries stay 0.
        if (src->DtbLoop(0, DtbNoFunc, reinterpret_cast<long>(this)) < 0) return 0;
    }
    if ((m_dwUse & kUseLayer) != 0) {
        const CQoLayerCtrl* src = m_pFigSrc->GetLayerCtrl();
        const CQoLayerCtrl* dir = m_pFigDir->GetLayerCtrl();
        if (src == nullptr || dir == nullptr) return 0;
        // Taken before any layer is translated; AppendLayerSort treats the layers from this index
        // on as the added ones.
        m_nDirLayerCount = dir->GetCount();
        // Layer n uses slot n + 1 and slot 0 stands for "no layer". With a highest number of 5 the
        // table has 7 slots, and layer 5 is in slot 6.
        m_aLayer.assign(static_cast<std::size_t>(src->GetMaxNo() + 2), kNotYet);
    }
    if ((m_dwUse & kUseFont) != 0) m_aFont.assign(kStyleTableSize, kNotYet);
    if ((m_dwUse & kUseCharStyle) != 0) m_aCharStyle.assign(kStyleTableSize, kNotYet);
    if ((m_dwUse & kUseLineStyle) != 0) m_aLineStyle.assign(kStyleTableSize, kNotYet);
    if ((m_dwUse & kUseLineTip) != 0) {
        m_aLineTip.assign(kTipTableSize, kNotYet);
        for (int i = 0; i < kBuiltInTips; ++i) m_aLineTip[static_cast<std::size_t>(i)] = i;
    }
    if ((m_dwUse & kUseColor) != 0) {
        m_aColor.assign(kColorTableSize, kNotYet);
        // Both palettes are read once here, so a palette changed later is not seen until the next
        // Reset.
        if (m_pFigSrc->GetFigInt() != nullptr) m_pFigSrc->GetFigInt()->GetSaveColorInfo(&m_SrcColorInfo);
        if (m_pFigDir->GetFigInt() != nullptr) m_pFigDir->GetFigInt()->GetSaveColorInfo(&m_DirColorInfo);
    }
    return 1;
}

CQoDtb* CQoFigAttrConv::GetDtbDir(int srcDtbNo) {
    if (m_aDtb.empty() || m_pFigDir == nullptr || m_pFigDir->GetDtbCtrl() == nullptr) return nullptr;
    if (!InTable(m_aDtb, srcDtbNo)) return nullptr;
    // An entry left at 0 by Reset leads to the destination's database number 0, not to null.
    return m_pFigDir->GetDtbCtrl()->GetPtr(m_aDtb[static_cast<std::size_t>(srcDtbNo)]);
}

int CQoFigAttrConv::GetLayNoDir(int layer) {
    if (m_aLayer.empty()) return layer;
    if (layer == kNoLayer) {
        m_aLayer[0] = kNoLayer;
        return kNoLayer;
    }
    // Neither controller is tested for null here: the table is non-empty only if Reset found both.
    const CQoLayerCtrl* src = m_pFigSrc->GetLayerCtrl();
    CQoLayerCtrl* dir = m_pFigDir->GetLayerCtrl();
    const auto findDir = [dir](const CQoLayer& l) { return dir->GetLayer(l.GetName()); };
    const auto numberOf = [](const CQoLayer& l) { return static_cast<int>(l.GetNo()); };
    // The test for a negative layer is needed because layer -1 would otherwise pass as slot 0, the
    // one for "no layer".
    if (!InTable(m_aLayer, layer + 1) || layer < 0) {
        // A layer the source did not have at Reset: translated each time, not remembered.
        std::vector<int> once{kNotYet};
        return Translate(once, 0, src->GetLayer(layer), dir, findDir, numberOf,
                         Nothing<CQoLayer>, Nothing<CQoLayer>);
    }
    return Translate(m_aLayer, static_cast<std::size_t>(layer + 1), src->GetLayer(layer), dir,
                     findDir, numberOf, Nothing<CQoLayer>, Nothing<CQoLayer>);
}

int CQoFigAttrConv::GetFontDir(int font) {
    if (m_aFont.empty()) return font;
    if (!InTable(m_aFont, font)) return 0;
    const CQoFontStyleCtrl* src = m_pFigSrc->GetFontStyleCtrl();
    CQoFontStyleCtrl* dir = m_pFigDir->GetFontStyleCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    const CQoFigInt* srcInt = m_pFigSrc->GetFigInt();
    const CQoFigInt* dirInt = m_pFigDir->GetFigInt();
    const std::uint32_t srcLcid = srcInt != nullptr ? srcInt->GetLCID() : 0;
    const std::uint32_t dirLcid = dirInt != nullptr ? dirInt->GetLCID() : 0;
    return Translate(
        m_aFont, static_cast<std::size_t>(font), src->GetStyle(static_cast<std::uint16_t>(font)),
        dir,
        [dir](const CQoFontStyle& s) -> CQoFontStyle* {
            // Fonts match on the exact name, case included, and the first match in the
            // destination's order wins.
            const CString name = s.GetName(3);
            for (int i = 0; i < dir->GetCount(); ++i)
                if (std::strcmp(dir->GetAt(i)->GetName(3), name) == 0) return dir->GetAt(i);
            return nullptr;
        },
        [](const CQoFontStyle& s) { return static_cast<int>(s.GetStyleNo()); },
        Nothing<CQoFontStyle>,
        [srcLcid, dirLcid](CQoFontStyle& copy) {
            // A copy that names no code page of its own keeps reading as the source did.
            if (srcLcid != dirLcid && copy.GetCodePage() == 0)
                copy.SetCodePage(static_cast<std::uint16_t>(CQoLocaleHelper::GetCP(srcLcid)));
        });
}

int CQoFigAttrConv::GetCharStyleDir(int style) {
    if (m_aCharStyle.empty()) return style;
    if (!InTable(m_aCharStyle, style)) return 0;
    const CQoCharStyleCtrl* src = m_pFigSrc->GetCharStyleCtrl();
    CQoCharStyleCtrl* dir = m_pFigDir->GetCharStyleCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    // Carries the translated font from the prepare step to the added step. Both run only for a
    // newly copied style, so a style found by name keeps the destination's own font. If fonts are
    // not being translated, the source's font number is carried over as it is.
    int font = 0;
    return Translate(
        m_aCharStyle, static_cast<std::size_t>(style),
        src->GetStyle(static_cast<std::uint16_t>(style)), dir,
        [dir](const CQoCharStyle& s) { return dir->GetStyle(s.GetName()); },
        [](const CQoCharStyle& s) { return static_cast<int>(s.GetStyleNo()); },
        [this, &font](CQoCharStyle& copy) {
            font = GetFontDir(static_cast<ChrInfo*>(copy)->Attr.FontNo);
        },
        [&font](CQoCharStyle& added) {
            static_cast<ChrInfo*>(added)->Attr.FontNo = static_cast<std::uint8_t>(font);
        });
}

int CQoFigAttrConv::GetLineStyleDir(int style) {
    if (m_aLineStyle.empty()) return style;
    if (!InTable(m_aLineStyle, style)) return 0;
    const CQoLineStyleCtrl* src = m_pFigSrc->GetLineStyleCtrl();
    CQoLineStyleCtrl* dir = m_pFigDir->GetLineStyleCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    return Translate(
        m_aLineStyle, static_cast<std::size_t>(style),
        src->GetStyle(static_cast<std::uint16_t>(style)), dir,
        [dir](const CQoLineStyle& s) {
            // The built-in styles mean the same under the same number everywhere.
            return s.IsReserved() != 0 ? dir->GetStyle(s.GetStyleNo()) : dir->GetStyle(s.GetName());
        },
        [](const CQoLineStyle& s) { return static_cast<int>(s.GetStyleNo()); },
        Nothing<CQoLineStyle>, Nothing<CQoLineStyle>);
}

int CQoFigAttrConv::GetLineTipDir(int shape) {
    if (m_aLineTip.empty()) return shape;
    // The low bits under kTipMask are the shape's number and the rest are flags. The number
    // indexes the table without a range check, so the mask must not reach past kTipTableSize.
    const int number = shape & static_cast<int>(CQoTipInfoCtrl::kTipMask);
    if (number < kBuiltInTips) return shape;
    const CQoTipInfoCtrl* src = m_pFigSrc->GetTipInfoCtrl();
    CQoTipInfoCtrl* dir = m_pFigDir->GetTipInfoCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    const int translated = Translate(
        m_aLineTip, static_cast<std::size_t>(number), src->GetTipInfo(number), dir,
        [dir](const CQoTipInfo& s) { return dir->GetTipInfo(s.GetName()); },
        [](const CQoTipInfo& s) { return s.GetNo(); }, Nothing<CQoTipInfo>,
        Nothing<CQoTipInfo>);
    if (translated == 0) return 0;
    // Puts the flag bits of the low byte back onto the translated number. A failed translation has
    // already returned 0, dropping the flags too.
    return (shape & ~static_cast<int>(CQoTipInfoCtrl::kTipMask) & 0xFF) | translated;
}

int CQoFigAttrConv::GetColorDir(int color) {
    if (m_aColor.empty()) return color;
    if (color == 0 || !InTable(m_aColor, color)) return color;
    int& entry = m_aColor[static_cast<std::size_t>(color)];
    if (entry != kNotYet) return entry;
    const std::uint32_t wanted = m_SrcColorInfo.Palette[color - 1];
    // The same position is tried first, so a colour keeps its number where both palettes agree,
    // even if the value also occurs earlier.
    if (m_DirColorInfo.Palette[color - 1] == wanted) {
        entry = color;
    } else {
        std::uint32_t palette[256];
        std::memcpy(palette, m_DirColorInfo.Palette, sizeof palette);
        int index = 0;
        qoFindPaletteIndex(palette, wanted, &index, 0);
        // The search gives an index from 0 and colours count from 1: colour 5 looks up Palette[4],
        // and a match at index 9 becomes colour 10.
        entry = 1 + index;
    }
    return entry;
}

// Puts the added layers, which stand in the order they were first asked for, into the source's
// order. Returns how many there are, or 0 when fewer than two leave nothing to sort.
int CQoFigAttrConv::AppendLayerSort() {
    if (m_pFigSrc == nullptr || m_pFigDir == nullptr || m_aLayer.empty()) return 0;
    const CQoLayerCtrl* src = m_pFigSrc->GetLayerCtrl();
    CQoLayerCtrl* dir = m_pFigDir->GetLayerCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    const int first = m_nDirLayerCount;
    const int count = dir->GetCount();
    const int appended = count - first;
    if (appended < 2) return 0;
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(appended));
    for (int j = first; j < count; ++j) {
        const int key = src->GetIndex(dir->GetAt(j)->GetName());
        // A layer whose name the source does not know gets a key above all real indexes and so
        // sorts to the end.
        keys.push_back(key >= 0 ? key : src->GetCount());
    }
    for (int j = 0; j < appended; ++j) {
        for (int i = j + 1; i < appended; ++i) {
            if (keys[static_cast<std::size_t>(j)] > keys[static_cast<std::size_t>(i)]) {
                // Layers and keys must be swapped together, or later comparisons would judge the
                // wrong layer. With first 3 and keys 4, 1, 2, the swaps are 3 with 4, then 4 with
                // 5, leaving keys 1, 2, 4.
                dir->Swap(first + j, first + i);
                std::swap(keys[static_cast<std::size_t>(j)], keys[static_cast<std::size_t>(i)]);
            }
        }
    }
    return appended;
}
