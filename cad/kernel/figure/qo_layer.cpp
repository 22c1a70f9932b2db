/*
 * Keeps a figure's layers and layer filters in two ordered tables and moves them to and from
 * archives. Layers are found by position or by number; answers to number lookups are cached in
 * m_IndexOfNo, so a change to m_Layers needs LayersChanged before the next lookup. The active
 * layer is kept as a bare position and checked when it is read. The filters' optional layers
 * travel apart from the filter records: SaveExtraData has to run before the filters are stored and
 * LoadExtraData after they are read, with link numbers joining the two.
 */
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_fig.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/mem_file.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoLayer, CObject, 1)
VT_IMPLEMENT_SERIAL(CQoLayerCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kLayerTag = "@Layer@";
constexpr const char* kCtrlTag = "@LayerCtrl@";
// Records of version 2 carry the comment and the rule fields that version 1 lacks; version 3
// carries the named attributes as well.
constexpr std::uint32_t kLayerVersion = 3;
constexpr std::uint32_t kCtrlVersion = 2;

// Takes the entry out and puts it back at the target, clamped into the list; the
// entries between shift towards the gap.
template <class T>
int MoveEntry(CQoPtrArray<T, int>& table, int from, int to) {
    T* entry = table.GetAt(from);  // out of range: CInvalidArgException
    if (entry == nullptr) return 0;
    // The size is taken before the removal, so the highest target is the last position: with 5
    // entries a target of 9 becomes 4, which appends to the 4 entries left.
    to = std::clamp(to, 0, static_cast<int>(table.GetSize()) - 1);
    table.CObArray::RemoveAt(from);
    table.CObArray::InsertAt(to, entry);
    return 1;
}

}  // namespace

// ---- CQoLayer ----

CQoLayer::CQoLayer(const CQoLayer& other) : CObject(other) {
    *this = other;
}

// Takes the number and the use count along with the rest, so a caller that must keep the target's
// number has to put it back, as SetLayer does. The two scale doubles are not copied but worked out
// again from the integers by NormalizeScale.
CQoLayer& CQoLayer::operator=(const CQoLayer& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_wNo = other.m_wNo;
    m_nCondition = other.m_nCondition;
    std::memcpy(m_nScale, other.m_nScale, sizeof m_nScale);
    m_dwFlags = other.m_dwFlags;
    m_dwUsed = other.m_dwUsed;
    m_strComment = other.m_strComment;
    m_dwRuleAttr = other.m_dwRuleAttr;
    m_nRulePen = other.m_nRulePen;
    m_nRuleColorNo = other.m_nRuleColorNo;
    m_nRuleLineStyleNo = other.m_nRuleLineStyleNo;
    m_nRuleFourth = other.m_nRuleFourth;
    m_dwRuleElemType = other.m_dwRuleElemType;
    m_Attr = other.m_Attr;
    NormalizeScale();
    return *this;
}

// Treats elements 0 and 1 as the horizontal pair and 2 and 3 as the vertical one. Resetting a pair
// that holds a zero comes first because the divisions below need a nonzero divisor: 1 and 50 give
// 0.02, while 1 and 0 become 1/1 and give 1.0. It has to run after each write to m_nScale.
void CQoLayer::NormalizeScale() {
    for (int pair = 0; pair < 4; pair += 2)
        if (m_nScale[pair] == 0 || m_nScale[pair + 1] == 0) m_nScale[pair] = m_nScale[pair + 1] = 1;
    m_dScaleX = static_cast<double>(m_nScale[0]) / m_nScale[1];
    m_dScaleY = static_cast<double>(m_nScale[2]) / m_nScale[3];
}

int CQoLayer::SetName(const char* name) {
    if (name == nullptr || *name == 0) return 0;
    m_strName = name;
    return 1;
}

int CQoLayer::SetComment(const char* comment) {
    if (comment == nullptr) return 0;
    m_strComment = comment;
    return 1;
}

int CQoLayer::SetCondition(int condition) {
    m_nCondition = condition >= 0 && condition <= 2 ? condition : 2;
    return 1;
}

// Switching on counts, switching off clears: the count is not lowered by one. A recount therefore
// calls SetUsed(0) once and then SetUsed(1) for each record, so three records leave the flag set
// and a count of 3.
void CQoLayer::SetUsed(int on) {
    if (on) {
        m_dwFlags |= kUsed;
        ++m_dwUsed;
    } else {
        m_dwFlags &= ~kUsed;
        m_dwUsed = 0;
    }
}

QoLayerScale CQoLayer::GetScale(int* a, int* b, int* c, int* d) const {
    const bool separate = IsScaleXY() != 0;
    if (a) *a = m_nScale[0];
    if (b) *b = m_nScale[1];
    if (c) *c = separate ? m_nScale[2] : m_nScale[0];
    if (d) *d = separate ? m_nScale[3] : m_nScale[1];
    return {m_dScaleX, m_dScaleY};
}

// The separate-scales flag has to be set before the call for c and d to matter. With it, 1, 50, 1,
// 100 gives 0.02 across and 0.01 down; without it both directions become 1/50. A refused call
// leaves the old scale in place.
int CQoLayer::SetScale(int a, int b, int c, int d) {
    if (a < 1 || b < 1) return 0;
    const bool vertical = IsScaleXY() && c >= 1 && d >= 1;
    m_nScale[0] = a;
    m_nScale[1] = b;
    m_nScale[2] = vertical ? c : a;
    m_nScale[3] = vertical ? d : b;
    NormalizeScale();
    return 1;
}

const void* CQoLayer::GetAttr(const char* name, unsigned long* size) const {
    return m_Attr.GetAt(name, size);
}

int CQoLayer::SetAttr(const char* name, const void* data, unsigned long size) {
    return m_Attr.SetAt(name, data, size);
}

int CQoLayer::RemoveAttr(const char* name) {
    if (name == nullptr) {
        m_Attr.RemoveAll();
        return 1;
    }
    return m_Attr.RemoveAt(name);
}

// Reading mirrors the writing order field by field. The use count is not part of the record, and
// the scale doubles are rebuilt from the integers at the end.
void CQoLayer::Serialize(CArchive& ar) {
    using namespace qo_table_archive;
    if (ar.IsStoring()) {
        ar << CString(kLayerTag) << kLayerVersion << m_strName << m_wNo << m_nCondition
           << m_dwFlags;
        ar.Write(m_nScale, sizeof m_nScale);
        ar << m_strComment << m_dwRuleAttr << m_nRulePen << m_nRuleColorNo << m_nRuleLineStyleNo
           << m_nRuleFourth << m_dwRuleElemType;
        WriteReserved(ar, sizeof m_Reserve);
        m_Attr.Serialize(ar);
        WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    // Only version 3 fills the attributes, and the table's loader reads record after record into
    // one layer object, so those of the previous record have to go first.
    m_Attr.RemoveAll();
    ExpectTag(ar, kLayerTag, "CQoLayer");
    const std::uint32_t version = ExpectVersion(ar, 0, kLayerVersion, "CQoLayer");
    ar >> m_strName >> m_wNo >> m_nCondition >> m_dwFlags;
    ReadFixed(ar, m_nScale, sizeof m_nScale, "CQoLayer");
    // Version 0 lies within the range given to ExpectVersion and is turned away here, after the
    // fixed fields.
    if (version == 0) throw CArchiveException(CArchiveException::badSchema, "CQoLayer");
    if (version == 1) {
        ReadReserved(ar, sizeof m_Reserve, "CQoLayer");
    } else {
        ar >> m_strComment >> m_dwRuleAttr >> m_nRulePen >> m_nRuleColorNo >> m_nRuleLineStyleNo >>
            m_nRuleFourth >> m_dwRuleElemType;
        ReadReserved(ar, sizeof m_Reserve, "CQoLayer");
        if (version == 3) {
            m_Attr.Serialize(ar);
            ReadReserved(ar, sizeof m_Reserve, "CQoLayer");
        }
    }
    // The kUsed bit comes back with the stored flags, but the count starts from zero until the
    // next Modify(-1).
    m_dwUsed = 0;
    NormalizeScale();
}

// ---- CQoLayerCtrl ----

CQoLayerCtrl::CQoLayerCtrl(const CQoLayerCtrl& other) : CQoFigEntity(other) {
    *this = other;
}

// The self check matters because Copy empties this table before it fills it. The mask has both of
// the bits Copy looks at, so filters and layers are taken over together.
CQoLayerCtrl& CQoLayerCtrl::operator=(const CQoLayerCtrl& other) {
    if (this == &other) return *this;
    CQoFigEntity::operator=(other);
    m_nPrinting = other.m_nPrinting;
    Copy(other, 0xFFFF);
    m_nUsedFilter = other.m_nUsedFilter;
    return *this;
}

CQoLayerCtrl::~CQoLayerCtrl() {
    // The map of shown layers goes with the object: emptied first, it is not set whole
    // twice on the way out.
    m_Filtering.clear();
    Remove(-1);
    RemoveFilter(-1);
}

// Positions say nothing about numbers, so the whole table is walked: layers numbered 0, 7 and 3
// give 7.
int CQoLayerCtrl::GetMaxNo() const {
    int highest = -1;
    for (int i = 0; i < GetCount(); ++i)
        highest = std::max<int>(highest, m_Layers.GetAt(i)->GetNo());
    return highest;
}

CQoLayer* CQoLayerCtrl::GetAt(int index) const {
    return qo_numbered_table::At(m_Layers, index);
}

CQoLayer& CQoLayerCtrl::operator[](int index) {
    return qo_numbered_table::Ref(m_Layers, index);
}

int CQoLayerCtrl::GetIndex(const char* name) const {
    return qo_numbered_table::IndexOfName(m_Layers, name);
}

// Fills the cache although it is const. Misses are kept too, as -1, which is why adding a layer
// has to clear the cache: otherwise its number would go on being reported as absent. Asking for
// number 5 with an empty cache grows it to 6 slots, of which 0 to 4 stay kIndexUnknown.
int CQoLayerCtrl::GetIndex(int number) const {
    if (number < 0) return -1;
    const auto slot = static_cast<std::size_t>(number);
    if (slot < m_IndexOfNo.size() && m_IndexOfNo[slot] != kIndexUnknown) return m_IndexOfNo[slot];
    const int index = static_cast<int>(m_Layers.GetIndexOfNo(number));
    // Stored layers carry 16-bit numbers; larger ones are looked up each time.
    if (number <= 0xFFFF) {
        if (slot >= m_IndexOfNo.size()) m_IndexOfNo.resize(slot + 1, kIndexUnknown);
        m_IndexOfNo[slot] = index;
    }
    return index;
}

// A name already in the table is refused even when the number is free. The number in the passed
// layer is ignored: TakeNumber settles the one to use, and the copy gets it.
int CQoLayerCtrl::Add(const CQoLayer& layer, int number) {
    if (GetIndex(layer.GetName()) >= 0) return -1;
    if (!qo_numbered_table::TakeNumber(m_Layers, &number, 0, kHighestNo)) return -1;
    auto* copy = NewEntryCopy(GetFig(), layer, &FigServices::NewLayer);
    copy->m_wNo = static_cast<std::uint16_t>(number);
    const int index = static_cast<int>(m_Layers.Add(number, copy));
    // Has to come before Modify, which looks the new number up and could otherwise meet a cached
    // miss.
    LayersChanged();
    if (GetAt(m_nActive) == nullptr) m_nActive = index;
    // With a number of 0 or more this only filters the one layer; the figure's records are not
    // counted again.
    Modify(number);
    return index;
}

int CQoLayerCtrl::SetLayer(int number, const CQoLayer& layer) {
    CQoLayer* entry = GetLayer(number);
    if (entry == nullptr) return 0;
    // The table files the entry under this number and the cache relies on it, so the assignment
    // must not change it.
    const std::uint16_t keep = entry->m_wNo;
    *entry = layer;
    entry->m_wNo = keep;
    return 1;
}

// The filters, the current layers and the filtering map are cleared of the layer while its number
// can still be read; taking it out of the table is the last step.
int CQoLayerCtrl::Remove(int index) {
    if (index >= GetCount()) return 0;
    if (index < 0) {
        SetFilteringMap(-1, 1);
        for (int f = 0; f < GetFilterCount(); ++f) m_Filters.GetAt(f)->RemoveOptionalLayerAll();
    } else {
        const CQoLayer& layer = *m_Layers.GetAt(index);
        for (int f = 0; f < GetFilterCount(); ++f) m_Filters.GetAt(f)->RemoveOptionalLayer(layer);
        if (CQoFigInt* settings = GetFigInt()) {
            FigCtrl* figCtrl = settings->RefFigCtrl();
            // A style whose current layer goes away is set to 0xFFFF, which no layer gets through
            // Add, so GetCurLayer then answers -1.
            for (int style = 0; style < 4; ++style)
                if (figCtrl->CurLayer[style] == layer.GetNo()) figCtrl->CurLayer[style] = 0xFFFF;
        }
        SetFilteringMap(layer.GetNo(), 0);
    }
    LayersChanged();
    return qo_numbered_table::Remove(m_Layers, index, [](const CQoLayer& l) { return l.GetNo(); });
}

int CQoLayerCtrl::Swap(int a, int b) {
    // Positions are about to change and the cache holds positions. Clearing it early costs no more
    // than a new lookup if the swap throws.
    LayersChanged();
    return m_Layers.Swap(a, b);
}

int CQoLayerCtrl::Move(int from, int to) {
    LayersChanged();
    return MoveEntry(m_Layers, from, to);
}

// The stored position can lie outside the table, for instance after layers were removed, so it is
// checked at each call: position 5 in a table of three gives -1.
int CQoLayerCtrl::GetActiveIndex() const {
    return GetAt(m_nActive) != nullptr ? m_nActive : -1;
}

int CQoLayerCtrl::SetActiveIndex(int index) {
    if (GetAt(index) == nullptr) return 0;
    m_nActive = index;
    return 1;
}

int CQoLayerCtrl::GetActive() const {
    const CQoLayer* layer = GetAt(m_nActive);
    return layer != nullptr ? layer->GetNo() : -1;
}

// An unknown number turns into position -1, which SetActiveIndex refuses; the active layer then
// stays as it was.
int CQoLayerCtrl::SetActive(int number) {
    return SetActiveIndex(GetIndex(number));
}

CQoFilter* CQoLayerCtrl::GetFilter(int index) const {
    return qo_numbered_table::At(m_Filters, index);
}

int CQoLayerCtrl::GetFilterIndex(const char* name) const {
    return qo_numbered_table::IndexOfName(m_Filters, name);
}

int CQoLayerCtrl::AddFilter(const CQoFilter& filter) {
    // Filters carry no numbers: all of them sit under 0.
    return static_cast<int>(m_Filters.Add(0, new CQoFilter(filter)));
}

int CQoLayerCtrl::RemoveFilter(int index) {
    // Without filters all layers pass, the same state Refilter sets up when it finds none.
    // Removing a single filter leaves the map alone until the next Modify.
    if (index < 0) SetFilteringMap(-1, 1);
    return qo_numbered_table::Remove(m_Filters, index, [](const CQoFilter&) { return 0; });
}

int CQoLayerCtrl::SwapFilter(int a, int b) {
    return m_Filters.Swap(a, b);
}

int CQoLayerCtrl::MoveFilter(int from, int to) {
    return MoveEntry(m_Filters, from, to);
}

int CQoLayerCtrl::SetActiveFilter(int index) {
    if (GetFilter(index) == nullptr) return 0;
    m_nActiveFilter = index;
    // Counts the records again and rebuilds the map, and may make another layer active when the
    // new filter hides the present one.
    Modify(-1);
    return 1;
}

void CQoLayerCtrl::Copy(const CQoLayerCtrl& src, int flags) {
    if (this == &src) return;
    if (flags & 0x1) {
        // Sets the whole filtering map, so the source's map can only be taken over afterwards.
        RemoveFilter(-1);
        for (int i = 0; i < src.GetFilterCount(); ++i)
            if (const CQoFilter* filter = src.GetFilter(i)) AddFilter(*filter);
        m_nActiveFilter = src.m_nActiveFilter;
        m_nOutsideVisible = src.m_nOutsideVisible;
        m_Filtering = src.m_Filtering;
        m_nUsedFilter = src.m_nUsedFilter;
    }
    if (flags & 0x2) {
        // After the filters were taken over, their optional layers stay as copied.
        if (flags & 0x1)
            qo_numbered_table::Remove(m_Layers, -1, [](const CQoLayer& l) { return l.GetNo(); });
        else
            Remove(-1);
        // Enters the layers directly instead of through Add: the numbers stay those of the source,
        // and there is no name check and no refiltering for each layer.
        for (int i = 0; i < src.GetCount(); ++i)
            if (const CQoLayer* layer = src.GetAt(i))
                m_Layers.Add(layer->GetNo(), NewEntryCopy(GetFig(), *layer, &FigServices::NewLayer));
        LayersChanged();
        m_nActive = src.m_nActive;
        m_nActiveStyle = src.m_nActiveStyle;
    }
}

void CQoLayerCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kCtrlTag) << kCtrlVersion << static_cast<std::uint32_t>(GetFilterCount())
           << m_nActiveFilter;
        for (int i = 0; i < GetFilterCount(); ++i) m_Filters.GetAt(i)->Serialize(ar);
        ar << static_cast<std::uint32_t>(GetCount()) << m_nActive;
        for (int i = 0; i < GetCount(); ++i) m_Layers.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoLayerCtrl");
    qo_table_archive::ExpectVersion(ar, kCtrlVersion, kCtrlVersion, "CQoLayerCtrl");
    // With the filters gone first, Remove(-1) has none left whose optional layers it would need to
    // clear.
    RemoveFilter(-1);
    Remove(-1);
    try {
        std::uint32_t count = 0;
        ar >> count >> m_nActiveFilter;
        CQoFilter filter;
        for (std::uint32_t i = 0; i < count; ++i) {
            filter.Serialize(ar);
            AddFilter(filter);
        }
        ar >> count >> m_nActive;
        // One object serves for reading all the records; the table receives a copy of it each
        // time.
        CQoLayer layer;
        for (std::uint32_t i = 0; i < count; ++i) {
            layer.Serialize(ar);
            // A repeated number is entered as stored; lookups then find the last one.
            m_Layers.Add(layer.GetNo(), NewEntryCopy(GetFig(), layer, &FigServices::NewLayer));
        }
        // One call after the loop is enough, since the loop itself looks up no number.
        LayersChanged();
    } catch (...) {
        // A damaged layer table must not pass for an empty one: the load fails.
        RemoveFilter(-1);
        Remove(-1);
        throw;
    }
}

// ---- optional layers of the filters in the extra data ----------------------------------

namespace {

constexpr char kExFilterInfo[] = "CQoLayerCtrl::ExFilterInfo";

// The 32-bit words of the set up to its highest flag.
std::uint32_t WordsOf(const CQoFlags& flags) {
    // A highest flag of 31 needs one word, 32 needs two, and an empty set none.
    const int last = flags.FindPrev(1, -1);
    return last < 0 ? 0 : static_cast<std::uint32_t>(last / 32 + 1);
}

}  // namespace

// With create 0 it only looks the block up. A block made here is marked as not to be saved until
// SaveExtraData has something to put in it and clears the mark.
CQoExtraData* CQoLayerCtrl::GetExtraData(int create) const {
    CQoExtraDataCtrl* ctrl = GetExtraDataCtrl();
    if (ctrl == nullptr) return nullptr;
    CQoExtraData* block = ctrl->GetData(kExFilterInfo);
    if (block != nullptr || create == 0) return block;
    block = ctrl->GetDataEx(kExFilterInfo);
    if (block == nullptr) return nullptr;
    block->GetBasePtr();
    block->SetNoSave(1);
    return block;
}

int CQoLayerCtrl::SaveExtraData() {
    CQoExtraData* block = GetExtraData(1);
    if (block == nullptr) return 0;
    block->SetNoSave(0);
    // Room is reserved ahead of writing: 8 bytes, then 8 for each filter plus its words. Two
    // filters, one with highest flag 40 and one with an empty set, give 8 + 16 + 8 = 32.
    std::size_t size = 8;
    for (int i = 0; i < GetFilterCount(); ++i)
        size += 8 + 4 * WordsOf(m_Filters.GetAt(i)->GetOptionalLayers());
    if (block->SetSize(size) == 0 || block->GetBasePtr() == nullptr) return 0;
    std::memset(block->GetBasePtr(), 0, size);
    CQoMemFile file(block);
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::uint32_t>(GetFilterCount());
        for (int i = 0; i < GetFilterCount(); ++i) {
            CQoFilter* filter = m_Filters.GetAt(i);
            // Positions are counted from 1 because LoadExtraData resets used link numbers to 0.
            filter->SetLinkNo(static_cast<std::uint16_t>(i + 1));
            filter->GetOptionalLayers().Serialize(ar);
        }
        // The archive buffers its output, so it has to be closed before the file length is read.
        ar.Close();
    }
    // The block keeps the size reserved for it unless the sets took more.
    const std::size_t written = static_cast<std::size_t>(file.GetLength());
    file.Close();
    block->SetSize(std::max(size, written));
    return 1;
}

int CQoLayerCtrl::LoadExtraData() {
    CQoExtraData* block = GetExtraData(0);
    if (block == nullptr) return 0;
    // The mark means that there is nothing to read: the sets were already handed out or the block
    // was not filled yet.
    if (block->IsNoSave() != 0) return 1;
    CQoMemFile file(block);
    {
        CArchive ar(&file, CArchive::load);
        std::uint32_t count = 0;
        ar >> count;
        for (std::uint32_t link = 1; link <= count; ++link) {
            // The filter at the same position is tried first; the search through all filters is
            // only needed when their order no longer matches the link numbers.
            CQoFilter* owner = GetFilter(static_cast<int>(link) - 1);
            if (owner == nullptr || owner->GetLinkNo() != link) {
                owner = nullptr;
                for (int i = 0; i < GetFilterCount() && owner == nullptr; ++i) {
                    if (m_Filters.GetAt(i)->GetLinkNo() == link) owner = m_Filters.GetAt(i);
                }
            }
            CQoFlags entry;
            // Read even when no filter was found, since the next set starts only where this one
            // ends.
            entry.Serialize(ar);
            if (owner == nullptr) continue;  // no filter of that number: dropped
            owner->GetOptionalLayers() = entry;
            // A link number is used up once its set is delivered, so a later entry cannot match
            // this filter.
            owner->SetLinkNo(0);
        }
    }
    file.Detach();
    // Makes a second load return 1 at once instead of overwriting sets changed since.
    block->SetNoSave(1);
    return 1;
}
