// Reading JW elements into a figure: the figure's set-up from the head (area, layers,
// filters, font styles, palette) and the conversion of every element into records of
// the figure's "STANDARD DTB".
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_read_internal.h"
#include "cad/converters/jww/jww_util.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"

namespace {

// Turns a parsed JW drawing into a figure. SetupFigure must run before ConvertAll: it sets area,
// layers, fonts and palette, then takes the palette copy and clears the colour caches that the
// elements use later. ConvertAll passes the top-level elements to ConvertElement, which builds a
// record by element class, scales its coordinates by the factor of the layer group and writes it.
// A block insert goes through ConvertBlock, which calls ConvertElement again with a transform
// linked to the enclosing ones. The free palette slot and the block budget are shared by the whole
// run, so the order of elements affects both.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr double kPi = 3.14159265358979323846;
// Factor from radians to degrees: the angles of arcs, solids and inserts are stored in radians,
// while the records take degrees.
constexpr double kDeg = 180.0 / kPi;
constexpr char kImageMark[] = "^@BM";
constexpr char kTempMark[] = "%temp%";
constexpr char kGothicFace[] = "ＭＳ ゴシック";
constexpr char kBlockNodePrefix[] = "BaseModule::Group::JwwGrp::";

// Paper lengths in millimetres by paper size code; 0 for an unknown code.
double PaperLength(std::uint32_t code) {
    // The long side of the sheet. SetupFigure derives the short side as 0.707 of it, and takes 0
    // as the sign to leave the figure's area and name as they are.
    switch (code) {
        case 0: return 1189;
        case 1: return 841;
        case 2: return 594;
        case 3: return 420;
        case 4: return 297;
        case 8: return 2378;
        case 9: return 3567;
        case 10: return 4756;
        case 11: return 5945;
        case 12: return 10000;
        case 13: return 50000;
        case 14: return 100000;
        default: return 0;
    }
}

// The palette as an aligned table: ColorInfo is packed.
struct Palette {
    std::uint32_t colours[256];
    // This is a copy, so a colour put into the ColorInfo later does not show up here, and the
    // table has to be built again before the next search.
    explicit Palette(const ColorInfo& info) { std::memcpy(colours, info.Palette, sizeof colours); }
};

}  // namespace

using jww::CharLengths;
using jww::Normalize360;

namespace jww {

double SaneGroupScale(double w) {
    // A zero, negative, non-finite or extreme scale counts as 1:1. LayerScaleOf and GroupFactor
    // both pass through here, so a layer's shown scale and the factor on its coordinates agree
    // about bad values.
    if (!std::isfinite(w) || w <= 1e-6 || w > 1e8) return 1.0;
    return w;
}

// Finds whole numbers with b / a standing for w: 50 gives a = 1, b = 50, and 0.25 gives a = 4, b =
// 1. Both results are at least 1.
void LayerScaleOf(double w, int* a, int* b) {
    w = SaneGroupScale(w);
    std::int64_t A = 1;
    std::int64_t B = 1;
    if (w >= 1.0) {
        B = static_cast<std::int64_t>(w);
        // A fraction left over by the cast is moved into the terms by a factor of ten. For w =
        // 2.5, B starts at 2, then A = 10 and B = 25, and the common divisor 5 leaves 2 and 5.
        while (w > static_cast<double>(B) && A <= 100000) {
            A *= 10;
            B = static_cast<std::int64_t>(w * static_cast<double>(A));
        }
    } else {
        A = static_cast<std::int64_t>(1.0 / w);
        // The mirror case for reductions. For w = 0.4, A starts at 2, then B = 10 and A = 25,
        // which reduces to 5 and 2. The bound on B ends the loop for values that never come out
        // even.
        while (static_cast<double>(B) / w > static_cast<double>(A) && B <= 100000) {
            B *= 10;
            A = static_cast<std::int64_t>(static_cast<double>(B) / w);
        }
    }
    const std::int64_t g = std::gcd(A, B);
    if (g > 1) {
        A /= g;
        B /= g;
    }
    // A scale whose terms still do not fit is rounded to a whole ratio.
    if (A < 1 || B < 1 || A > INT_MAX || B > INT_MAX) {
        // The range kept by SaneGroupScale limits the rounded term to 1e8 for enlargements and 1e6
        // for reductions, so the casts to int below cannot overflow.
        if (w >= 1.0) {
            A = 1;
            B = std::llround(w);
        } else {
            A = std::llround(1.0 / w);
            B = 1;
        }
    }
    *a = static_cast<int>(A);
    *b = static_cast<int>(B);
}

int StyleOfPenStyle(int s) {
    static constexpr int kLow[16] = {0, 0, 2, 2, 1, 3, 3, 4, 4, 6, 0, 0, 0, 0, 0, 0};
    static constexpr int kHigh[16] = {0, 1, 1, 3, 4, 5, 2, 3, 4, 3, 3, 4, 4, 5, 5, 0};
    // Styles 16 to 30 wrap round to the start of the low table, so 18 reads entry 2 and gives 2.
    // Styles 31 to 46 have a table of their own, where 33 reads entry 2 and gives 1. Anything
    // above 46 gives 0.
    if (s < 31) return kLow[s % 16];
    if (s <= 46) return kHigh[s - 31];
    return 0;
}

}  // namespace jww

// ---- Set-up of the figure ----

void CJwwData::MarkUsedLayers(std::uint8_t used[32]) const {
    // One bit stands for each of the 256 layers, numbered group * 16 + layer. Group 2, layer 5 is
    // bit 37, that is bit 5 of byte 4. SetupLayers reads the bits with the same arithmetic.
    std::memset(used, 0, 32);
    auto mark = [&](const CQoSyncCObList& list) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const auto* e = static_cast<const CData*>(list.GetAt(pos));
            list.GetNext(pos);
            const int bit = (e->m_nGLayer & 0xF) * 16 + (e->m_nLayer & 0xF);
            // The masks above keep the index inside the 32 bytes, but they would also fold a group
            // of 16 or more onto a real layer; this test leaves such elements unmarked.
            if (e->m_nGLayer < 16 && e->m_nLayer < 16) used[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    };
    // Block definitions are scanned as well as the top-level elements, because their contents are
    // converted with their own layer numbers when the block is inserted.
    mark(m_Elements);
    for (POSITION pos = m_Blocks.GetHeadPosition(); pos != nullptr;)
        mark(static_cast<const CDataList*>(m_Blocks.GetNext(pos))->m_elements);
}

void CJwwData::SetupLayers(const std::uint8_t used[32]) {
    CQoLayerCtrl* layers = m_pFig->GetLayerCtrl();
    if (layers == nullptr) return;
    layers->Remove(-1);
    int active = -1;
    // A write group outside 0 to 15 matches no layer in the loop, and the choice of the active
    // layer then falls to the code after the removal.
    const bool writeGroupValid = m_head.WriteGroup < 16;
    // All 256 layers are added first under their fixed numbers and the empty ones removed
    // afterwards. Names count from 1, so layer 37 (group 2, layer 5) is called "3-6 : ...".
    for (int l = 0; l < 256; ++l) {
        const int g = l / 16;
        const int k = l % 16;
        const CString& group = m_head.GroupNames[g];
        const CString& name = m_head.LayerNames[l];
        CString text;
        if (!group.IsEmpty() && !name.IsEmpty())
            text.Format("%d-%d : [%s] %s", g + 1, k + 1, group.GetString(), name.GetString());
        else if (!name.IsEmpty())
            text.Format("%d-%d : %s", g + 1, k + 1, name.GetString());
        else if (!group.IsEmpty())
            text.Format("%d-%d : [%s] ", g + 1, k + 1, group.GetString());
        else
            text.Format("%d-%d :", g + 1, k + 1);
        CQoLayer layer;
        layer.SetName(text);
        const std::uint32_t state = m_head.Groups[g].LayerState[k];
        // The condition has the values 0, 1 and 2; a larger state in the head is taken as 2.
        layer.SetCondition(state > 2 ? 2 : static_cast<int>(state));
        layer.SetPrint(1);
        int a = 1;
        int b = 1;
        jww::LayerScaleOf(m_head.Groups[g].Scale, &a, &b);
        layer.SetScale(a, b, 0, 0);
        layers->Add(layer, l);
        if (writeGroupValid && g == static_cast<int>(m_head.WriteGroup) &&
            static_cast<std::uint32_t>(k) == m_head.Groups[g].WriteLayer)
            active = l;
    }
    // Layer 0 and the active layer stay; every other layer without elements goes.
    for (int l = 255; l >= 1; --l) {
        if (l == active || (used[l / 8] & (1u << (l % 8))) != 0) continue;
        // The position is looked up by layer number just before the removal, since layers taken
        // out earlier may have left number and position different.
        const int index = layers->GetIndex(l);
        if (index >= 0) layers->Remove(index);
    }
    // Reached when the head names no valid write layer: the write layer of group 0 is tried, then
    // layer 0. This choice comes after the removal, so the layer may be gone already; SetActive
    // then returns 0 and layer 0, which is never removed, takes over.
    if (active < 0) active = m_head.Groups[0].WriteLayer < 16 ? static_cast<int>(m_head.Groups[0].WriteLayer) : 0;
    if (layers->SetActive(active) == 0) layers->SetActive(0);

    // One filter per layer group that holds elements, and one for the first group in any case. The
    // pattern, such as "3-*", relies on the layer names above starting with the group number and a
    // dash, so both formats must change together.
    for (int i = 1; i <= 16; ++i) {
        bool groupUsed = i == 1;
        for (int k = 0; k < 16 && !groupUsed; ++k) {
            const int l = (i - 1) * 16 + k;
            groupUsed = (used[l / 8] & (1u << (l % 8))) != 0;
        }
        if (!groupUsed) continue;
        CString name;
        name.Format("%d-%s", i, m_head.GroupNames[i - 1].GetString());
        CString pattern;
        pattern.Format("%d-*", i);
        CQoFilter filter;
        filter.SetName(name);
        filter.SetFilterString(pattern);
        layers->AddFilter(filter);
    }
}

int CJwwData::NextPaletteSlot(const ColorInfo& info, bool whiteSentinel) {
    // The last entry is taken as the filler colour of the unused tail. With whiteSentinel the tail
    // counts as free only when that colour is white; otherwise the answer is -1.
    const std::uint32_t top = info.Palette[255];
    if (whiteSentinel && top != kWhite) return -1;
    int highest = 0;
    for (int i = 254; i >= 1; --i) {
        if (info.Palette[i] != top) {
            highest = i;
            break;
        }
    }
    // If entry 20 is the last one that differs from the filler, the answer is 22. Entry 21 keeps
    // the filler colour, so a search for that colour from index 0 stops before the slots that are
    // being filled. The result can be 256, one past the table, so callers must test for 255 as
    // well as for -1.
    return highest + 2;
}

void CJwwData::SetupPalette() {
    CQoFigInt* fi = m_pFig->GetFigInt();
    ColorInfo ci{};
    fi->GetColorInfo(&ci);
    int slot = NextPaletteSlot(ci, true);
    // Searches the working copy, including colours added a moment ago, so two pens of the same
    // colour share one entry.
    auto exact = [&](std::uint32_t colour) {
        for (int i = 0; i < 256; ++i) {
            if (ci.Palette[i] == colour) return i;
        }
        return -1;
    };
    // Entry 0 of the screen pens goes to the system pen, entries 1 to 8 to the figure's pens 0 to
    // 7.
    for (int j = 0; j <= 8; ++j) {
        const std::uint32_t colour = m_head.ScreenPens[j].Color;
        int pos = exact(colour);
        if (pos < 0) {
            if (slot >= 0 && slot <= 255) {
                ci.Palette[slot] = colour;
                pos = slot++;
            } else {
                // No free slot: the nearest colour stands for the pen.
                Palette table(ci);
                qoFindPaletteIndex2(table.colours, 256, colour, &pos);
            }
        }
        if (pos < 0) continue;
        if (j == 0)
            ci.SysPen[0].SysPenIndex = static_cast<std::int16_t>(pos);
        else
            ci.Pen[j - 1].PenIndex = static_cast<std::int16_t>(pos);
    }
    // The standard colours come after the pens and take only what slots remain, so a full palette
    // costs a standard colour and not a pen colour.
    for (std::uint32_t colour : kJwwStandardColors) {
        if (slot < 0 || slot > 255) break;
        if (exact(colour) >= 0) continue;
        ci.Palette[slot++] = colour;
    }
    // SolidColor goes on filling from here. A value of -1 tells it to work out a slot itself; 256
    // means that the palette is full.
    m_nFreePaletteSlot = slot;
    fi->SetColorInfo(&ci);
}

int CJwwData::SetupFigure(int readPenColor) {
    m_nReadPenColor = readPenColor != 0 ? 1 : 0;
    CQoFigInt* fi = m_pFig->GetFigInt();
    const double d = PaperLength(m_head.PaperSize);
    fi->SetLCID(kLcidJapanese, 1);
    // These drawings are read at 1:1 with every layer in state 2. The head is overwritten here
    // because SetupLayers below reads scale, write layer and state from it. ConvertAll later
    // replaces their area by the extent of the records.
    if (m_nJws != 0) {
        for (JwwHead::Group& g : m_head.Groups) {
            g.Scale = 1.0;
            g.WriteLayer = 0;
            for (std::uint32_t& s : g.LayerState) s = 2;
        }
    }
    if (d > 0.0) {
        FigInfo info{};
        fi->GetFigInfo(&info);
        // The sheet is centred on the origin: code 4 (297) gives x from -148.5 to 148.5 and y from
        // about -105 to 105.
        const DRect area{{-d / 2.0, -0.707 * d / 2.0}, {d / 2.0, 0.707 * d / 2.0}};
        info.Area = area;
        fi->SetArea(&area, 1);
        info.ScaleNumerator = 1;
        info.ScaleDenominator = 1;
        info.FigScale = 1.0;
        fi->SetFigInfo(&info);
        fi->SetFigInfoString("Name", m_head.Memo);
    }
    std::uint8_t used[32];
    MarkUsedLayers(used);
    SetupLayers(used);

    if (CQoFontStyleCtrl* fonts = m_pFig->GetFontStyleCtrl(); fonts != nullptr) {
        CQoFontStyle style;
        style.SetTwice(1);
        style.SetTwiceSpace(0);
        // A figure without font styles ends up with two, a plain one and then one with the Gothic
        // face. A figure with one style gets just the second, and one with two or more keeps its
        // own.
        if (fonts->GetCount() == 0) fonts->Add(style, -1);
        if (fonts->GetCount() <= 1) {
            style.SetFaceName(kGothicFace);
            fonts->Add(style, -1);
        }
    }
    // The order matters: the copy in m_ColorInfo must include the pen colours that SetupPalette
    // has just added, and the caches hold indexes into the former palette.
    if (m_nReadPenColor != 0) SetupPalette();
    fi->GetColorInfo(&m_ColorInfo);
    m_ExtendedColorCache.clear();
    m_SolidColorCache.clear();
    return 0;
}

// ---- Attributes ----

int CJwwData::ExtendedColorNo(std::uint32_t colour) {
    const auto found = m_ExtendedColorCache.find(colour);
    if (found != m_ExtendedColorCache.end()) return found->second;
    int pos = -1;
    // The search uses the palette as it stood at the end of SetupFigure. Colours that SolidColor
    // adds later are not seen, so the result for a pen does not depend on which solids came before
    // it.
    Palette table(m_ColorInfo);
    const int r = qoFindPaletteIndex2(table.colours, 256, colour, &pos);
    // Colour numbers are palette indexes plus one, with 0 for no colour of its own. The 0 is
    // cached too, so a failed search is not repeated.
    const int colorNo = r > 0 && pos >= 0 ? pos + 1 : 0;
    m_ExtendedColorCache.emplace(colour, colorNo);
    return colorNo;
}

int CJwwData::ToLineAttr(const CData* e, LinAttr* attr) {
    *attr = LinAttr{};
    // Pens 1 to 16 become 0 to 15, and other numbers below 101 become pen 0. From 101 on the
    // number means an extended pen: 105 gives pen 4 and the colour of ExtPens[5], as that table is
    // read from entry 1.
    const int c = e->m_nPenColor;
    if (c < 101) {
        attr->Pen = static_cast<std::uint8_t>(c >= 1 && c <= 16 ? c - 1 : 0);
    } else {
        const int extended = c - 101;
        attr->Pen = static_cast<std::uint8_t>(extended < 16 ? extended : 0);
        // Archives before version 420 are read with 16 extended pens, later ones with 256. Beyond
        // the limit ColorNo stays 0 and ExtPens is not touched.
        const int limit = JwwGetArchiveVersion() < 420 ? 16 : 256;
        if (extended < limit)
            attr->ColorNo = static_cast<std::uint16_t>(ExtendedColorNo(m_head.ExtPens[c - 100].Color));
    }
    attr->Style = static_cast<std::uint8_t>(jww::StyleOfPenStyle(e->m_nPenStyle));
    return 0;
}

int CJwwData::SolidColor(std::uint32_t rgb, LinAttr* attr) {
    int pos = -1;
    bool exact = false;
    if (const auto found = m_SolidColorCache.find(rgb); found != m_SolidColorCache.end()) {
        pos = found->second;
        exact = true;
    } else {
        ColorInfo ci{};
        // The palette is fetched from the figure again because earlier solids may have added
        // colours to it; m_ColorInfo would not show them.
        m_pFig->GetFigInt()->GetColorInfo(&ci);
        Palette table(ci);
        exact = qoFindPaletteIndex(table.colours, rgb, &pos, 0) == 1;
        if (exact) m_SolidColorCache.emplace(rgb, pos);
        // New entries are made only when pen colours are read. Otherwise the index found by the
        // search is used as it is, and it is not cached, since the cache is for exact colours
        // alone.
        if (!exact && m_nReadPenColor != 0) {
            const int nearest = pos;
            // Needed when SetupPalette did not run to a usable slot. Here a tail of any one colour
            // counts as free, not just a white one. The slot is kept, so later solids continue
            // behind this one.
            if (m_nFreePaletteSlot < 0) m_nFreePaletteSlot = NextPaletteSlot(ci, false);
            if (m_nFreePaletteSlot >= 0 && m_nFreePaletteSlot <= 255) {
                pos = m_nFreePaletteSlot++;
                ci.Palette[pos] = rgb;
                m_pFig->GetFigInt()->SetColorInfo(&ci);
                m_SolidColorCache.emplace(rgb, pos);
                exact = true;
            } else {
                // No slot left: the nearest colour, and no fill colour of its own.
                attr->ColorNo = static_cast<std::uint16_t>(nearest >= 0 ? nearest + 1 : 0);
                attr->FillNo = 0;
                return 0;
            }
        }
    }
    if (pos < 0) {
        attr->ColorNo = 0;
        attr->FillNo = 0;
        return 0;
    }
    attr->ColorNo = static_cast<std::uint16_t>(pos + 1);
    // The fill number is the colour number limited to 12 bits; with 256 palette entries it is at
    // most 256, so the mask changes nothing in range.
    attr->FillNo = static_cast<std::uint16_t>((pos + 1) & 0xFFF);
    return 0;
}

double CJwwData::GroupFactor(int group) const {
    // Coordinates are multiplied by this factor: in a group of scale 50 a point at 10 lands at
    // 500. Text heights and picture sizes are not multiplied by it.
    if (m_nJws != 0 || group < 0 || group > 15) return 1.0;
    return jww::SaneGroupScale(m_head.Groups[group].Scale);
}

// ---- Elements ----

void CJwwData::Log(const char* text) const {
    if (m_pSync != nullptr) m_pSync->OutputLog(1, text);
}

int CJwwData::ConvertAll() {
    for (POSITION pos = m_Elements.GetHeadPosition(); pos != nullptr;) {
        // Cancelling is noticed between top-level elements, so a block that has been started is
        // finished first. The records written so far stay in the figure, and -1 tells the caller
        // that the run is incomplete.
        if (m_pSync != nullptr && m_pSync->IsCancel() != 0) return -1;
        ConvertElement(static_cast<CData*>(m_Elements.GetNext(pos)), nullptr);
    }
    if (m_nJws == 0) return 0;
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    struct Extent {
        // Minimum above maximum marks a rectangle as unset. The callback starts its own rectangle
        // the same way and skips a record that leaves it like that.
        DRect rect{{1.0, 1.0}, {-1.0, -1.0}};
        bool any = false;
    } extent;
    ctrl->LoopRead(
        m_nDtbNo, 0,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto* x = reinterpret_cast<Extent*>(data);
            // Node records group other records and are left out of the extent.
            if (rec->GetEtype() == kEtypeNode) return 0;
            DRect r{{1.0, 1.0}, {-1.0, -1.0}};
            if (rec->GetMaxRect(&r, 0, 1, nullptr, nullptr) == 0 || r.Max.x < r.Min.x) return 0;
            if (!x->any) {
                x->rect = r;
                x->any = true;
            } else {
                x->rect.Min.x = std::min(x->rect.Min.x, r.Min.x);
                x->rect.Min.y = std::min(x->rect.Min.y, r.Min.y);
                x->rect.Max.x = std::max(x->rect.Max.x, r.Max.x);
                x->rect.Max.y = std::max(x->rect.Max.y, r.Max.y);
            }
            return 0;
        },
        reinterpret_cast<long>(&extent));
    if (!extent.any) return 0;
    // The margin is 5 % of the longer side and is used in both directions: an extent of 200 by 100
    // gets 10 on each side, which makes 220 by 120.
    const double margin =
        0.05 * std::max(extent.rect.Max.x - extent.rect.Min.x, extent.rect.Max.y - extent.rect.Min.y);
    CQoFigInt* fi = m_pFig->GetFigInt();
    FigCtrl fc{};
    fi->GetFigCtrl(&fc);
    const DRect area{{extent.rect.Min.x - margin, extent.rect.Min.y - margin},
                     {extent.rect.Max.x + margin, extent.rect.Max.y + margin}};
    fc.Info.Area = area;
    // The control block is taken all or nothing, and the kernel refuses some of a fresh
    // figure's own settings there: the area then goes in alone.
    if (fi->SetFigCtrl(&fc) == 0) fi->SetArea(&area, 0);
    ctrl->ResetSegmap();
    return 0;
}

const CDataList* CJwwData::FindBlock(std::uint32_t number) {
    // The index is built on the first request and not renewed, so the block list must be complete
    // by then. It points into m_Blocks, which must outlive it. Of two blocks with the same number
    // the first one counts, as emplace does not replace.
    if (!m_bBlockIndexBuilt) {
        for (POSITION pos = m_Blocks.GetHeadPosition(); pos != nullptr;) {
            const auto* list = static_cast<const CDataList*>(m_Blocks.GetNext(pos));
            m_BlockIndex.emplace(list->m_nNumber, list);
        }
        m_bBlockIndexBuilt = true;
    }
    const auto found = m_BlockIndex.find(number);
    return found != m_BlockIndex.end() ? found->second : nullptr;
}

namespace {

// Applies the chain, innermost transform first.
bool TransformChain(CQoDtbRecord& rec, const JwwBlockTransform* t) {
    for (; t != nullptr; t = t->Outer) {
        // One level that cannot be applied drops the record: ConvertElement then writes nothing
        // for it. A null chain, as for top-level elements, succeeds at once.
        if (!jww::TransformRecord(rec, *t)) return false;
    }
    return true;
}

// The text of a CDataMoji as a text record's string, base point and character
// information (steps of the text rewrite); false when it ends up empty.
bool MakeText(const CDataMoji& m, double f, const LinAttr& a, bool removeControl, DPoint* base,
              ChrInfo* info, std::string* out) {
    *base = {m.m_start.x * f, m.m_start.y * f};
    *info = ChrInfo{};
    // Only the base point is multiplied by the group factor; height, width and spacing are taken
    // as they stand. The width is halved here, so the sums below count in half-width cells.
    info->Height = m.m_dHeight;
    info->Width = m.m_dWidth / 2.0;
    info->Space = m.m_dSpacing;
    // The direction comes from the stored start and end points. Scaling both by one positive
    // factor would not change it, so the raw coordinates will do.
    info->Slope = atan2d(m.m_end.y - m.m_start.y, m.m_end.x - m.m_start.x);
    info->Slant = (m.m_nTextFlags & kJwwTextSlanted) != 0 ? 30.0 : 0.0;
    info->LineSpace = 0.0;
    info->Attr.Pen = a.Pen;
    info->Attr.ColorNo = a.ColorNo;
    info->Attr.FontNo = 1;
    std::string text = m.m_strText.str();
    if (text.size() > 2) text = jww::RewriteCarets(text, removeControl);
    // A closing caret and digit n narrow the text to (m - n) / m of its width.
    if (text.size() >= 2 && text[text.size() - 2] == '^' && text.back() >= '1' && text.back() <= '9') {
        // Only when the caret is a character of its own, not a trail byte.
        const std::vector<int> chars = CharLengths(text);
        if (chars.size() >= 2 && chars[chars.size() - 1] == 1 && chars[chars.size() - 2] == 1) {
            const int n = text.back() - '0';
            text.resize(text.size() - 2);
            const int mlen = static_cast<int>(text.size());
            // With 8 bytes left in front of "^2", k is 6 / 8 and width and spacing shrink to 0.75.
            // When n is not below the length the mark is still removed, but the width stays,
            // because the factor would be zero or negative.
            if (n < mlen) {
                const double k = static_cast<double>(mlen - n) / mlen;
                info->Width *= k;
                info->Space *= k;
            }
        }
    }
    // Closing middle dots widen the spacing of the characters before them.
    {
        const std::vector<int> chars = CharLengths(text);
        const int M = static_cast<int>(chars.size());
        int k = 0;
        std::size_t end = text.size();
        // Walks back from the end over two-byte characters 81 45, the Shift-JIS middle dot. The
        // check on the character length keeps the two-byte comparison from reading across a
        // character boundary.
        for (int i = M - 1; i >= 0 && chars[static_cast<std::size_t>(i)] == 2; --i) {
            if (static_cast<unsigned char>(text[end - 2]) != 0x81 || static_cast<unsigned char>(text[end - 1]) != 0x45)
                break;
            ++k;
            end -= 2;
        }
        // A text made up of dots alone keeps them. Otherwise each dot counts as two cells, shared
        // among the gaps that remain: 5 characters with 2 dots leave 3 characters and 2 gaps, so
        // the spacing grows by 4 / 2 = 2 cells. A single remaining character has no gap, and the
        // inner test avoids a division by zero.
        if (k > 0 && k < M) {
            text.resize(end);
            if (k < M - 1) info->Space += 2.0 * k * (info->Width + info->Space) / (M - k - 1);
        }
    }
    if ((m.m_sFlg & kJwwFlagVertical) != 0) {
        info->Attr.Option |= 1;
        info->Attr.Vbase = 2;
        info->Slope += 90.0;
    }
    if (text.empty()) return false;
    *out = std::move(text);
    return true;
}

}  // namespace

int CJwwData::ConvertBlock(CDataBlock* insert, const JwwBlockTransform* outer, double f, int layer) {
    const CDataList* list = FindBlock(insert->m_nNumber);
    if (list == nullptr) return 0;
    // Walks the enclosing inserts. Finding the same definition there means that the block contains
    // itself, directly or through others, and would never end.
    for (const JwwBlockTransform* t = outer; t != nullptr; t = t->Outer) {
        if (t->List == list) {
            CString text;
            text.Format("ブロック「%s」は自分自身を挿入しているため、その挿入を読み飛ばしました。",
                        list->m_strName.GetString());
            Log(text);
            return 0;
        }
    }
    // An insert at the top level has depth 1. This limit bounds the recursion, while the budget
    // below bounds the total work: blocks of ten inserts nested five deep already give 100,000
    // elements.
    const int depth = outer != nullptr ? outer->Depth + 1 : 1;
    if (depth > kJwwMaxBlockDepth) {
        CString text;
        text.Format("ブロック「%s」の入れ子が %d 段を超えるため、その挿入を読み飛ばしました。",
                    list->m_strName.GetString(), kJwwMaxBlockDepth);
        Log(text);
        return 0;
    }
    // The budget runs over all inserts of the drawing and is never refilled here, so the message
    // is logged once and not for each insert that follows.
    if (m_nBlockBudget <= 0) {
        if (!m_bBudgetLogged) {
            Log("ブロックの要素が多すぎるため、以降のブロックの挿入を読み飛ばしました。");
            m_bBudgetLogged = true;
        }
        return 0;
    }
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    const CString name = CString(kBlockNodePrefix) + list->m_strName;
    const long node = ctrl->WriteNode(m_nDtbNo, 0xFFFF, name, 0);
    CQoDtb* dtb = ctrl->GetPtr(m_nDtbNo);
    // The records written from here to EndNode belong to the node. The early returns all lie
    // above, so BeginNode and EndNode stay paired; both carry the same condition and must keep it.
    if (node > 0 && dtb != nullptr) dtb->BeginNode(static_cast<std::uint32_t>(node));
    JwwBlockTransform t;
    t.Offset = {insert->m_insert.x * f, insert->m_insert.y * f};
    t.ScaleX = insert->m_dScaleX;
    t.ScaleY = insert->m_dScaleY;
    t.Angle = insert->m_dAngle * kDeg;
    t.Layer = layer;
    t.List = list;
    // The chain consists of objects on the stack of the calling ConvertBlock frames. It is valid
    // during the nested calls and must not be stored.
    t.Outer = outer;
    t.Depth = depth;
    for (POSITION pos = list->m_elements.GetHeadPosition(); pos != nullptr && m_nBlockBudget > 0;) {
        --m_nBlockBudget;
        ConvertElement(static_cast<CData*>(list->m_elements.GetNext(pos)), &t);
    }
    if (node > 0 && dtb != nullptr) dtb->EndNode(-1);
    return 0;
}

int CJwwData::ConvertImage(const CDataMoji* m, const JwwBlockTransform* t, double f, int layer) {
    // The caller has checked that the text starts with the mark. After it come the path and up to
    // six numbers, all separated by commas; numbers that are missing stay 0.
    const std::string text = m->m_strText.str().substr(std::strlen(kImageMark));
    const std::size_t comma = text.find(',');
    std::string path = text.substr(0, comma);
    double values[6] = {};
    if (comma != std::string::npos) {
        std::size_t at = comma + 1;
        for (double& v : values) {
            if (at > text.size()) break;
            const std::size_t next = text.find(',', at);
            v = std::atof(text.substr(at, next == std::string::npos ? std::string::npos : next - at).c_str());
            if (next == std::string::npos) break;
            at = next + 1;
        }
    }
    const std::string written = path;
    int embedded = 0;
    if (path.compare(0, std::strlen(kTempMark), kTempMark) == 0) {
        const std::string stored = path.substr(std::strlen(kTempMark));
        const auto found = std::find(m_ImageNames.begin(), m_ImageNames.end(), stored);
        // A picture said to be embedded but absent from the list of names is skipped without a
        // message. Otherwise its place in the list, counted from 1, goes into the file name.
        if (found == m_ImageNames.end()) return 0;
        path = ImageFileName(static_cast<int>(found - m_ImageNames.begin()) + 1, stored.c_str()).str();
        embedded = 1;
    } else if (!platform::files::FileExists(path)) {
        CQoPathString own(m_strPath);
        CQoPathString named(path.c_str());
        CString beside = own.GetDir(1) + named.GetFname(1);
        if (platform::files::FileExists(beside.str())) path = beside.str();
    }
    jww::ImagePlace place;
    place.Pos = {m->m_start.x * f, m->m_start.y * f};
    // Of the six numbers the first two are the size and the last is the angle: "100,50,0,0,1,30"
    // is 100 by 50, turned by 30. The other three are not used.
    place.Width = values[0];
    place.Height = values[1];
    place.Angle = values[5];
    // Pictures are written by CQoPicture and bypass the end of ConvertElement, so the transforms
    // of the enclosing blocks have to be applied here, innermost first.
    for (const JwwBlockTransform* x = t; x != nullptr; x = x->Outer) jww::TransformImage(place, *x);
    _PictureParam param{};
    param.Format = kPictureBmp;
    param.LayNo = layer;
    param.Pos = place.Pos;
    param.Width = place.Width;
    param.Height = place.Height;
    param.Angle = place.Angle;
    CQoPicture picture;
    picture.SetParam(&param);
    // Load comes first in the condition so that it runs even without a sync object to log to.
    // After a failure the picture is still written below, keeping its place in the figure.
    if (picture.Load(path.c_str(), embedded, 0) != 0 && m_pSync != nullptr) {
        CString line;
        line.Format("%s画像ファイル [%s] の読み込みが出来ませんでした。", embedded != 0 ? "同梱" : "参照",
                    embedded != 0 ? written.c_str() : path.c_str());
        m_pSync->OutputLog(1, line);
    }
    picture.Write(m_pFig->GetDtbCtrl(), m_nDtbNo, 0);
    return 0;
}

int CJwwData::ConvertElement(CData* e, const JwwBlockTransform* t) {
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    // The same numbering as in SetupLayers: group 2, layer 5 is layer 37.
    const int layer = (e->m_nGLayer & 0xFFF) * 16 + (e->m_nLayer & 0xF);
    const double f = GroupFactor(e->m_nGLayer);
    LinAttr a{};
    ToLineAttr(e, &a);
    CQoDtbRecord rec;
    const CRuntimeClass* cls = e->GetRuntimeClass();
    // The class is compared for identity, so an object of a derived class does not match its base
    // here.
    if (cls == VT_RUNTIME_CLASS(CDataSen)) {
        const auto* s = static_cast<const CDataSen*>(e);
        const DtLine line{{s->m_start.x * f, s->m_start.y * f}, {s->m_end.x * f, s->m_end.y * f}};
        // The low four bits are the tip at the start of the line, the next four the one at its
        // end. The dimension branch below sets the same bits.
        a.Tips = static_cast<std::uint8_t>(s->m_nTip & 0xF);
        a.Tipe = static_cast<std::uint8_t>((s->m_nTip >> 4) & 0xF);
        rec.SetDtLine(&line);
        rec.SetLineAttr(&a);
    } else if (cls == VT_RUNTIME_CLASS(CDataEnko)) {
        const auto* c = static_cast<const CDataEnko*>(e);
        const bool arc = std::fabs(c->m_dFlatness - 1.0) <= 0.001;
        // A circle has no axis of its own, so its tilt is added to the start angle. An ellipse
        // keeps the tilt as a separate value.
        double X = Normalize360((arc ? c->m_dStart + c->m_dTilt : c->m_dStart) * kDeg);
        double Y = c->m_dArc * kDeg;
        // A sweep of zero or of one whole turn in either direction means the full circle.
        if (std::fabs(Y) <= 1e-6 || std::fabs(std::fabs(Y) - 360.0) <= 1e-6) Y = 360.0;
        if (std::fabs(X - 360.0) <= 1e-8) X = 0.0;
        // Records run from the smaller to the larger angle, so a negative sweep swaps the ends:
        // start 90 with sweep -30 becomes 60 to 90.
        const double as = Y >= 0.0 ? X : X + Y;
        const double ae = Y >= 0.0 ? X + Y : X;
        const DPoint centre{c->m_center.x * f, c->m_center.y * f};
        if (arc) {
            const DtArc value{centre, c->m_dRadius * f, as, ae, 0};
            rec.SetDtArc(&value);
        } else {
            const DtEllipse value{centre, c->m_dRadius * f, c->m_dRadius * f * c->m_dFlatness,
                                  c->m_dTilt * kDeg, as, ae, 0};
            rec.SetDtEllipse(&value);
        }
        rec.SetLineAttr(&a);
    } else if (cls == VT_RUNTIME_CLASS(CDataTen)) {
        const auto* p = static_cast<const CDataTen*>(e);
        const DPoint point{p->m_point.x * f, p->m_point.y * f};
        rec.SetDtPoint(&point);
        const PntAttr pa{a.Pen, 0, 1};
        rec.SetPointAttr(&pa);
    } else if (cls == VT_RUNTIME_CLASS(CDataMoji)) {
        const auto* m = static_cast<const CDataMoji*>(e);
        // Pictures are stored as texts with a mark in front. The test must come before MakeText,
        // which would turn the path into visible text.
        if (m->m_strText.str().compare(0, std::strlen(kImageMark), kImageMark) == 0)
            return ConvertImage(m, t, f, layer);
        DPoint base{};
        ChrInfo info{};
        std::string text;
        if (!MakeText(*m, f, a, m_nRemoveControlCharOnRead != 0, &base, &info, &text)) return 0;
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString(text.c_str());
    } else if (cls == VT_RUNTIME_CLASS(CDataSunpou)) {
        auto* d = static_cast<CDataSunpou*>(e);
        if (d->m_nExtended != 0) {
            // Compared in stored coordinates, before any scaling, so the tolerance of 1e-6 does
            // not depend on the group scale.
            const DPoint ends[2] = {d->m_line.m_start, d->m_line.m_end};
            for (int i = 0; i < 2; ++i) {
                const CDataTen& p = d->m_points[i];
                if (p.m_nCode != kJwwArrowMark) continue;
                if (std::hypot(p.m_point.x - ends[i].x, p.m_point.y - ends[i].y) >= 1e-6) continue;
                // Changes the stored line itself. Setting the tip again gives the same value, so a
                // block that is inserted several times converts alike each time.
                d->m_line.m_nTip = i == 0 ? (d->m_line.m_nTip & 0xF0) | 1 : (d->m_line.m_nTip & 0x0F) | 0x10;
            }
        }
        // The parts go through ConvertElement with the same chain, each with its own layer, pen
        // and group factor. The dimension writes no record itself.
        ConvertElement(&d->m_line, t);
        ConvertElement(&d->m_text, t);
        if (d->m_nExtended != 0) {
            for (CDataSen& aux : d->m_aux) {
                if (std::hypot(aux.m_end.x - aux.m_start.x, aux.m_end.y - aux.m_start.y) > 1e-6)
                    ConvertElement(&aux, t);
            }
        }
        return 0;
    } else if (cls == VT_RUNTIME_CLASS(CDataSolid)) {
        const auto* s = static_cast<const CDataSolid*>(e);
        // Drops the colour that ToLineAttr may have set for an extended pen. Only the RGB pen
        // gives a solid a colour and fill number; the others keep just the pen.
        a.ColorNo = 0;
        a.FillNo = 0;
        if (s->m_nPenColor == kJwwRgbPen) SolidColor(s->m_nColor, &a);
        if (s->m_nPenStyle <= 100) {
            const DPoint* q = s->m_points;
            // A triangle is stored with its last corner repeated, so coinciding third and fourth
            // points leave three corners.
            const bool triangle = std::fabs(q[2].x - q[3].x) <= 0.0001 && std::fabs(q[2].y - q[3].y) <= 0.0001;
            DPoint pts[4];
            const int n = triangle ? 3 : 4;
            for (int i = 0; i < n; ++i) pts[i] = {q[i].x * f, q[i].y * f};
            CDtPolyLine outline(pts, n, 1);
            outline.SetCondition(kDtPolyClosed | kDtPolyArea);
            rec.SetDtPolyLine(outline);
        } else {
            // For these styles the four points are not corners but hold the values of a round
            // shape, as unpacked below. The radius is a length and takes the group factor;
            // flatness and angles do not.
            const DPoint* v = s->m_points;
            const DPoint centre{v[0].x * f, v[0].y * f};
            const double radius = v[1].x * f;
            const double flatness = v[1].y;
            const double tilt = v[2].x * kDeg;
            double S = Normalize360(v[2].y * kDeg);
            const double Y = v[3].x * kDeg;
            const double shape = v[3].y;
            double start = S;
            double end = S + Y;
            if (std::fabs(Y) <= 1e-6) end = S + 360.0;
            else if (Y < 0.0) {
                start = S + Y;
                end = S;
            }
            // A full shape ignores the stored start and sweep and is given as 0 to 360 with the
            // kDtFull flag.
            const bool full = (s->m_nPenStyle == 101 || s->m_nPenStyle == 111) && shape == 100.0;
            std::uint16_t condition = kDtArea;
            if (full) {
                start = 0.0;
                end = 360.0;
                condition |= kDtFull;
            }
            if (std::fabs(flatness - 1.0) <= 0.01) {
                // An arc record has no tilt, so it is added to both ends, except for a full
                // circle, where it would only move the 0 to 360 range. The tolerance for a circle
                // is 0.01 here, wider than the 0.001 for plain arcs.
                const double t0 = full ? 0.0 : tilt;
                const DtArc value{centre, radius, start + t0, end + t0, condition};
                rec.SetDtArc(&value);
            } else {
                const DtEllipse value{centre, radius, radius * flatness, tilt, start, end, condition};
                rec.SetDtEllipse(&value);
            }
        }
        rec.SetLineAttr(&a);
    } else if (cls == VT_RUNTIME_CLASS(CDataBlock)) {
        return ConvertBlock(static_cast<CDataBlock*>(e), t, f, layer);
    } else {
        return 0;
    }
    // Reached by the branches that filled one record; pictures, dimensions and blocks have
    // returned already. The transforms work on coordinates that carry the group factor, so they
    // must follow the set-up of the record and precede the write.
    rec.SetLayNo(layer);
    if (!TransformChain(rec, t)) return 0;
    ctrl->Write(m_nDtbNo, rec);
    return 0;
}
