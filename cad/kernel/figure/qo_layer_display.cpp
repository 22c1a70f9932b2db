// The layer table's display state: usage counts, which layers the active filter passes,
// visibility, editability and search targets.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cad/kernel/dtb/dtb_head_walk.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_numbered_table.h"

namespace {

// The records of each layer number, counted in the walk, are passed on to the layers
// after it: a layer is looked up once, not once per record.
void ApplyTally(const DtbLayerTally& tally, const CQoLayerCtrl& ctrl) {
    // Numbers that occur in records but have no layer are passed over. The counts are added to
    // what the layers already hold, so callers clear them beforehand.
    for (const DtbLayerTally::Count& count : tally.counts) {
        CQoLayer* layer = ctrl.GetLayer(count.no);
        if (layer == nullptr) continue;
        // Each record counts once in the layer's use.
        for (std::uint32_t k = 0; k < count.records; ++k) layer->SetUsed(1);
    }
}

// The value the visited layers share, or -1 when they differ or none is visited.
template <class Value>
int Common(const CQoLayerCtrl& ctrl, const CQoFilter* filter, Value value) {
    // The callback is a plain function pointer and cannot capture anything, so the running state
    // travels through the user argument.
    struct Walk {
        Value value;
        int common;
        bool any;
    } walk{value, -1, false};
    const int r = ctrl.FilterLoop(
        filter, -1,
        [](CQoLayer* layer, long user) {
            auto* w = reinterpret_cast<Walk*>(user);
            const int v = w->value(*layer);
            // The first difference ends the walk: conditions 2, 2, 1 stop at the third layer, and
            // the negative answer of FilterLoop becomes the -1 returned.
            if (w->any && v != w->common) return -1;
            w->common = v;
            w->any = true;
            return 0;
        },
        reinterpret_cast<long>(&walk));
    return r < 0 || !walk.any ? -1 : walk.common;
}

// Applies change to every visited layer; the number visited.
template <class Change>
int Each(const CQoLayerCtrl& ctrl, const CQoFilter* filter, Change change) {
    // The callback answers 0 throughout, so the walk is not cut short and count covers all layers
    // the filter passes, used or not.
    struct Walk {
        Change change;
        int count;
    } walk{change, 0};
    ctrl.FilterLoop(
        filter, -1,
        [](CQoLayer* layer, long user) {
            auto* w = reinterpret_cast<Walk*>(user);
            w->change(*layer);
            ++w->count;
            return 0;
        },
        reinterpret_cast<long>(&walk));
    return walk.count;
}

}  // namespace

void CQoLayerCtrl::Modify(const DtbLayerTally& counted) {
    // SetUsed(1) adds to the count, so the old counts have to go before the tally is applied.
    // Refilter comes last because its test may look at the used flag.
    for (int i = 0; i < GetCount(); ++i) m_Layers.GetAt(i)->SetUsed(0);
    ApplyTally(counted, *this);
    Refilter(-1);
}

// A negative number recounts the records of the whole figure and refilters all layers. Any other
// number leaves the counts alone and decides again only whether that layer passes.
void CQoLayerCtrl::Modify(int number) {
    if (number < 0) {
        for (int i = 0; i < GetCount(); ++i) m_Layers.GetAt(i)->SetUsed(0);
        // A record's layer is in its head: no record is read whole for it.
        if (CQoDtbCtrl* dtb = GetDtbCtrl()) {
            DtbLayerTally tally;
            try {
                dtb->DtbLoop(
                    0x301,
                    [](CQoDtb* d, long user) {
                        return qoDtbTallyLayers(d, kLoopDescend, 0xFFFF, reinterpret_cast<DtbLayerTally*>(user));
                    },
                    reinterpret_cast<long>(&tally));
            } catch (...) {
                // The records visited before the failure still count.
                ApplyTally(tally, *this);
                // The exception leaves before Refilter, so the filtering map stays as it was
                // before the call.
                throw;
            }
            ApplyTally(tally, *this);
        }
    }
    Refilter(number);
}

// Rebuilds the filtering map from the active filter, for one layer or for all. The full form also
// makes sure, where it can, that the active layer is one that passes, and hands it to the active
// style as its current layer.
void CQoLayerCtrl::Refilter(int number) {
    CQoFilter* filter = GetFilter(m_nActiveFilter);
    if (filter == nullptr) {
        // A position that no longer names a filter falls back to the first one, or to -1 when
        // there is none.
        m_nActiveFilter = GetFilterCount() > 0 ? 0 : -1;
        filter = GetFilter(m_nActiveFilter);
    }
    if (filter == nullptr) {
        SetFilteringMap(-1, 1);
        return;
    }
    m_nOutsideVisible = static_cast<int>(filter->IsOutsideVisible());
    auto passes = [&](const CQoLayer& layer) {
        // While the used filter is on, a layer without records is held back, unless the filter's
        // own GetUsed is nonzero; then the filter alone decides.
        return (!m_nUsedFilter || filter->GetUsed() != 0 || layer.IsUsed()) &&
               filter->Filterring(layer, 1);
    };
    if (number >= 0) {
        const CQoLayer* layer = GetLayer(number);
        SetFilteringMap(number, layer != nullptr && passes(*layer));
    } else {
        // Cleared as a whole so that numbers without a layer do not pass either.
        SetFilteringMap(-1, 0);
        int firstPassing = -1;
        for (int i = 0; i < GetCount(); ++i) {
            const CQoLayer& layer = *m_Layers.GetAt(i);
            const int pass = filter->Filterring(layer, 1);
            // Noted before the used test, as a fallback for the case that this test hides all the
            // layers the filter would let through.
            if (pass && firstPassing < 0) firstPassing = layer.GetNo();
            SetFilteringMap(layer.GetNo(), pass && passes(layer));
        }
        // The active layer changes only when it is hidden or missing. With layers 1, 4 and 7, a
        // filter passing 4 and 7 and layer 1 active, layer 4 takes over. If none is shown, a
        // missing active layer is replaced by number 0 where that exists, and a hidden one by the
        // first the filter alone passes.
        const CQoLayer* active = GetAt(m_nActive);
        if (active != nullptr && IsFiltering(active->GetNo())) {
            // the active layer stays
        } else if (const CQoLayer* shown = GetFilteringLayer(0)) {
            SetActive(shown->GetNo());
        } else if (active == nullptr) {
            SetActive(0);
        } else if (m_nUsedFilter && firstPassing >= 0) {
            SetActive(firstPassing);
        }
    }
    SetCurLayer(-1, GetActive());
}

// A number without a layer is stored as 0xFFFF. Style 0 and styles above 4 have no slot: nothing
// is stored, yet the answer is 1.
int CQoLayerCtrl::SetCurLayer(int style, int number) {
    CQoFigInt* settings = GetFigInt();
    if (settings == nullptr) return 0;
    if (style < 0) style = m_nActiveStyle;
    if (style >= 1 && style <= 4)
        settings->RefFigCtrl()->CurLayer[style - 1] =
            GetLayer(number) != nullptr ? static_cast<std::uint16_t>(number) : std::uint16_t{0xFFFF};
    return 1;
}

int CQoLayerCtrl::GetCurLayer(int style) const {
    CQoFigInt* settings = GetFigInt();
    if (settings == nullptr) return -1;
    if (style < 0) style = m_nActiveStyle;
    if (style < 1 || style > 4) return -1;
    // A slot holding 0xFFFF, or the number of a layer that is gone, finds no layer and gives -1.
    const CQoLayer* layer = GetLayer(static_cast<int>(settings->RefFigCtrl()->CurLayer[style - 1]));
    return layer != nullptr ? layer->GetNo() : -1;
}

void CQoLayerCtrl::SetActiveStyle(int style) {
    // Stored first: changing the filter below records the active layer as the current
    // layer of the active style, which must not be the style being left.
    m_nActiveStyle = style;
    // Style 0 is only recorded; active layer and filter stay as they are.
    if (style > 0) ShowStyleLayer(style);
}

// Makes the style's current layer active and, when the active filter hides it, turns to
// the next filter that shows it.
void CQoLayerCtrl::ShowStyleLayer(int style) {
    // A style without a current layer adopts the active one; otherwise its own layer becomes
    // active.
    const int current = GetCurLayer(style);
    if (current < 0) {
        SetCurLayer(style, GetActive());
    } else {
        SetActive(current);
    }
    const CQoLayer* layer = GetLayer(GetCurLayer(style));
    const CQoFilter* active = GetFilter(m_nActiveFilter);
    // Without filters every layer shows.
    if (layer == nullptr || active == nullptr || active->Filterring(*layer, 1)) return;
    auto shows = [&](int index) { return GetFilter(index)->Filterring(*layer, 1) != 0; };
    // Later filters are tried in rising order, then earlier ones from the nearest back: with
    // filter 2 of 0 to 4 active, the order is 3, 4, 1, 0.
    for (int i = m_nActiveFilter + 1; i < GetFilterCount(); ++i) {
        if (shows(i)) {
            SetActiveFilter(i);
            return;
        }
    }
    int found = -1;
    for (int i = m_nActiveFilter - 1; i >= 0 && found < 0; --i)
        if (shows(i)) found = i;
    if (found < 0) {
        // No filter shows the layer, so the map is emptied. IsVisible still shows the active
        // layer, which it accepts before it asks the map.
        SetFilteringMap(-1, 0);
        return;
    }
    const CQoFilter& before = *GetFilter(found);
    const bool plainUsedLayers = std::strcmp(before.GetFilterString(), "*") == 0 &&
                                 before.GetPrint() == 0 && before.GetUsed() != 0 &&
                                 before.GetScale() == 0 && !before.IsReverse();
    // A filter of this plain form gives way to the first in the list that shows the layer: when 1
    // was found and 0 shows it as well, 0 is taken. The found filter passes the same test, so the
    // loop ends there at the latest.
    if (plainUsedLayers) {
        for (int i = 0; i < GetFilterCount(); ++i) {
            if (shows(i)) {
                found = i;
                break;
            }
        }
    }
    SetActiveFilter(found);
}

// Only -1 addresses the whole map. Other negative numbers and those above kHighestNo, 0xFFFF among
// them, are ignored.
void CQoLayerCtrl::SetFilteringMap(int number, int on) {
    if (number == -1)
        std::fill(m_Filtering.begin(), m_Filtering.end(), on != 0);
    else if (number >= 0 && number <= kHighestNo)
        m_Filtering[static_cast<std::size_t>(number)] = on != 0;
}

int CQoLayerCtrl::IsFiltering(int number) const {
    return number >= 0 && number <= kHighestNo && m_Filtering[static_cast<std::size_t>(number)] ? 1
                                                                                                : 0;
}

int CQoLayerCtrl::GetFilteringCount() const {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) count += IsFiltering(m_Layers.GetAt(i)->GetNo());
    return count;
}

CQoLayer* CQoLayerCtrl::GetFilteringLayer(int n) const {
    for (int i = 0; i < GetCount(); ++i)
        if (IsFiltering(m_Layers.GetAt(i)->GetNo()) && n-- == 0) return m_Layers.GetAt(i);
    return nullptr;
}

// The inverse of GetFilteringLayer: the position is the number of passing layers that stand before
// this one in the table.
int CQoLayerCtrl::GetFilteringIndex(int number) const {
    const CQoLayer* layer = GetLayer(number);
    if (layer == nullptr || !IsFiltering(number)) return -1;
    int position = 0;
    for (int i = 0; i < GetCount() && m_Layers.GetAt(i) != layer; ++i)
        position += IsFiltering(m_Layers.GetAt(i)->GetNo());
    return position;
}

// The order of the tests is the order of precedence. A visible lock overrules everything, even
// whether the layer exists; printing then looks at the print flag alone; the active layer shows
// whatever its condition or the filter; the rest need both a nonzero condition and the filter's
// consent.
int CQoLayerCtrl::IsVisible(int number) const {
    if (m_nVisibleLock >= 0) return number == m_nVisibleLock ? 1 : 0;
    const CQoLayer* layer = GetLayer(number);
    if (layer == nullptr) return 0;
    if (m_nPrinting) return layer->IsPrint();
    if (IsActive(number)) return 1;
    return layer->GetCondition() != 0 && (m_nOutsideVisible || IsFiltering(number)) ? 1 : 0;
}

// The visible lock plays no part here. The active layer is editable even with a lower condition,
// but while printing it is judged like the others.
int CQoLayerCtrl::IsEnabled(int number) const {
    const CQoLayer* layer = GetLayer(number);
    if (layer == nullptr) return 0;
    if (!m_nPrinting && IsActive(number)) return 1;
    return layer->GetCondition() == 2 && (m_nOutsideVisible || IsFiltering(number)) ? 1 : 0;
}

// The condition is not asked: a hidden layer that passes the filter is still a target.
int CQoLayerCtrl::IsTarget(int number) const {
    if (GetLayer(number) == nullptr) return 0;
    if (!m_nPrinting && IsActive(number)) return 1;
    return IsFiltering(number);
}

int CQoLayerCtrl::FilterLoop(const CQoFilter* filter, int usedMode, FilterLoopProc proc,
                             long user) const {
    int result = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQoLayer* layer = m_Layers.GetAt(i);
        if (layer == nullptr || (filter != nullptr && !filter->Filterring(*layer, 1))) continue;
        if ((usedMode == 0 && layer->IsUsed()) || (usedMode > 0 && !layer->IsUsed())) continue;
        // A negative answer is returned at once, a positive one is remembered while the walk goes
        // on, so the last positive answer wins; without one the result is 0.
        const int r = proc(layer, user);
        if (r < 0) return r;
        if (r > 0) result = r;
    }
    return result;
}

int CQoLayerCtrl::GetCount(const CQoFilter* filter, int) const {
    return Each(*this, filter, [](CQoLayer&) {});
}

int CQoLayerCtrl::GetCondition(const CQoFilter* filter) const {
    return Common(*this, filter, [](const CQoLayer& l) { return l.GetCondition(); });
}

int CQoLayerCtrl::SetCondition(const CQoFilter* filter, int condition) {
    return Each(*this, filter, [condition](CQoLayer& l) { l.SetCondition(condition); });
}

int CQoLayerCtrl::GetPrint(const CQoFilter* filter) const {
    return Common(*this, filter, [](const CQoLayer& l) { return l.IsPrint(); });
}

int CQoLayerCtrl::SetPrint(const CQoFilter* filter, int on) {
    return Each(*this, filter, [on](CQoLayer& l) { l.SetPrint(on); });
}

int CQoLayerCtrl::GetScaleXY(const CQoFilter* filter) const {
    // The shared value is the flag bit itself, so separate scales give 16 and not 1.
    return Common(*this, filter, [](const CQoLayer& l) { return static_cast<int>(l.IsScaleXY()); });
}

int CQoLayerCtrl::SetScaleXY(const CQoFilter* filter, int on) {
    return Each(*this, filter, [on](CQoLayer& l) { l.SetScaleXY(on); });
}

int CQoLayerCtrl::GetScale(const CQoFilter* filter, int* a, int* b, int* c, int* d) const {
    // Each of the four numbers is merged on its own: -1 means no layer was visited, 0 that the
    // layers differ. Scales 1/50 and 1/100 give a = 1 and b = 0, and a 0 stays because stored
    // scales contain no zeros.
    int out[4] = {-1, -1, -1, -1};
    bool first = true;
    const int count = Each(*this, filter, [&](CQoLayer& l) {
        int v[4];
        l.GetScale(&v[0], &v[1], &v[2], &v[3]);
        for (int k = 0; k < 4; ++k) out[k] = first ? v[k] : (out[k] == v[k] ? v[k] : 0);
        first = false;
    });
    if (a) *a = out[0];
    if (b) *b = out[1];
    if (c) *c = out[2];
    if (d) *d = out[3];
    return count;
}

int CQoLayerCtrl::SetScale(const CQoFilter* filter, int a, int b, int c, int d) {
    // The result counts the layers visited, including those whose own SetScale refuses the values.
    return Each(*this, filter, [=](CQoLayer& l) { l.SetScale(a, b, c, d); });
}

int* CQoLayerCtrl::TargetTableCreate(int kind, const DPoint* scale, std::uint32_t flags) const {
    int* table = nullptr;
    TargetTableReset(table, kind, scale, flags);
    return table;
}

void CQoLayerCtrl::TargetTableReset(int*& table, int kind, const DPoint* scale,
                                    std::uint32_t flags) const {
    // Entry 0 plus one for each number from 0 to the highest: a highest number of 7 needs 9
    // entries, an empty layer table 1.
    const int n = GetMaxNo() + 2;
    // The entry count lives in a hidden word before entry 0.
    if (table == nullptr || table[-1] < n) {
        TargetTableDestroy(table);
        int* block =
            static_cast<int*>(std::malloc(sizeof(int) * (static_cast<std::size_t>(n) + 1)));
        if (block == nullptr) return;
        block[0] = n;
        table = block + 1;
    }
    std::fill(table, table + n, 0);
    table[0] = 1;
    if (kind <= 2) {
        // All wanted flags have to be set in the layer; bits other than these four are dropped
        // from the request.
        const std::uint32_t wanted =
            flags & (CQoLayer::kPrint | CQoLayer::kScaleXY | CQoLayer::kNoTarget | CQoLayer::kUsed);
        for (int i = 0; i < GetCount(); ++i) {
            const CQoLayer& layer = *m_Layers.GetAt(i);
            const int no = layer.GetNo();
            if ((kind == 1 && !IsVisible(no)) || (kind == 2 && !IsEnabled(no))) continue;
            if (scale != nullptr) {
                const QoLayerScale s = layer.GetScale();
                // Exact comparison works for equal ratios: 1/50 and 2/100 divide to the same
                // double.
                if (s.x != scale->x || s.y != scale->y) continue;
            }
            if ((layer.GetFlags() & wanted) != wanted) continue;
            table[no + 1] = 1;
        }
    }
    // The active layer is a target for any kind, even when the tests above passed it over.
    if (const CQoLayer* active = GetAt(m_nActive)) table[active->GetNo() + 1] = 1;
}

void CQoLayerCtrl::TargetTableDestroy(int*& table) {
    if (table == nullptr) return;
    // The allocation starts one word before entry 0, so only tables made by TargetTableReset may
    // be passed in.
    std::free(table - 1);
    table = nullptr;
}
