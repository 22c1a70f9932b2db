/*
 * Keeps a selection of elements and points, the group, in a work database, and fills it from
 * searches run on a CQoSch. Prepare opens the databases on the figure and must succeed before the
 * group is changed. Element searches go through RunSearch and are then merged into the group in
 * link order by way of the scratch set m_MergeDtb. Points become marker records in the group,
 * while the elements they lie on go to the optional m_pPointElemDtb. The transform methods choose
 * between whole elements and single points for stretching. Where toggle is used, a nonzero value
 * takes out what is already selected.
 */
#include "cad/kernel/search/qo_group_sch.h"

#include <algorithm>
#include <vector>

#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_input_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_group_sch_internal.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CQoGroupSch, CQoFigObject)

using cad::search::detail::ElemLink;
using cad::search::detail::kNoPoint;

namespace {

constexpr int kGroupOrder = 5;
constexpr int kGroupColor = 0x10002;  // system colour 2
constexpr std::uint32_t kMergeCondition = 0x201;  // hidden scratch set
constexpr int kGroupPointColor = 0x10006;
constexpr int kDefaultPointStyle = 11;
// Larger groups are drawn in the views' large passes.
constexpr long kLargeGroup = 500;

// Search shapes of RunSearch.
constexpr int kShapeRect = 0;
constexpr int kShapePolygon = 1;
constexpr int kShapeCircle = 2;

// The recognisers whose points may lie on elements that cross the shape.
constexpr std::uint32_t kCrossingRecognisers = 0x9E8;

// The database entry n of a work set copied into another: a reference stays a reference,
// an own record (with its node children) is copied. The new entry's number, 0 or less on
// failure.
long CopyEntry(CQoWorkDtb& from, int n, CQoWorkDtb& to) {
    // The step and base link are carried over in both cases, so the copy can still be found by its
    // element.
    CQoDtbTemp* source = from.GetDtbTemp();
    CQoDtbTemp* destination = to.GetDtbTemp();
    if (source == nullptr || destination == nullptr) return 0;
    int own = 0;
    int baseDtb = -1;
    int baseElem = 0;
    int step = 0;
    if (source->GetBaseLink(n, &own, &baseDtb, &baseElem, &step) == 0) return 0;
    if (own == 0) return to.Write(baseDtb, baseElem, step);
    CQoDtbRecord rec;
    if (from.Read(n, &rec, nullptr, nullptr, nullptr, nullptr) < 0) return 0;
    // The record is written before its children, because CopyChild needs the number of the new
    // entry.
    const long written = to.Write(&rec, baseDtb, baseElem, step);
    if (written > 0) CQoDtbTemp::CopyChild(&rec, static_cast<int>(written), destination, source);
    return written;
}

// The group's entries with a link, in record order.
std::vector<std::pair<int, ElemLink>> LinkedEntries(const CQoWorkDtb& group) {
    // Entry numbers start at 1. Entries without a link to an element, such as free points, are
    // left out.
    std::vector<std::pair<int, ElemLink>> out;
    const long count = group.GetCount();
    for (long n = 1; n <= count; ++n) {
        ElemLink link{};
        if (group.GetBaseLink(static_cast<int>(n), &link.Dtb, &link.Elem, nullptr) == 0) continue;
        out.emplace_back(static_cast<int>(n), link);
    }
    return out;
}

// An element slot of a hit as a link; Dtb -1 when it names none (or a database gone).
ElemLink LinkOf(const SchPoint& point, int slot) {
    // A hit holds a handle id, not a database number, so the number is looked up afresh on each
    // call. Callers test for Dtb below 0.
    const std::uint32_t id = slot == 0 ? point.Dtb1 : point.Dtb2;
    const std::int32_t elem = slot == 0 ? point.ElemNo1 : point.ElemNo2;
    const CQoDtb* dtb = CQoDtb::FromHandleId(id);
    if (dtb == nullptr || elem == 0) return {-1, 0};
    return {dtb->GetDtbNo(), elem};
}

// Two empty slots, both 0, count as the same element, so hits on a single element can be compared
// slot by slot as well.
bool SameElem(std::uint32_t dtbA, std::int32_t elemA, std::uint32_t dtbB, std::int32_t elemB) {
    return dtbA == dtbB && elemA == elemB;
}

// A line, an open arc or ellipse, an open polyline: the elements a stretch moves by an end.
bool HasEnds(const CQoDtbRecord& rec) {
    // No tip points means no ends. A closed polyline is ruled out by its flag; for lines, arcs and
    // ellipses the tip points alone decide.
    DPoint s{};
    DPoint e{};
    if (rec.GetTipPoint(&s, &e) == 0) return false;
    if (rec.IsPolyLineType() != 0) return (rec.GetDtPolyLine()->Condition & kDtPolyClosed) == 0;
    return rec.IsLineType() != 0 || rec.IsArcType() != 0 || rec.IsEllipseType() != 0;
}

}  // namespace

// The group starts on the object's own database, so it can be used without Attach. The pointer
// then refers to a member, which is why copying needs the care taken below.
CQoGroupSch::CQoGroupSch()
    : m_OwnDtb(kGroupOrder, kGroupColor, 1), m_MergeDtb(kGroupOrder, kGroupColor, kMergeCondition) {
    m_pGroupDtb = &m_OwnDtb;
    std::fill(std::begin(m_aDispPointStyle), std::end(m_aDispPointStyle), kDefaultPointStyle);
}

// An attached group database and the point element database are taken over as pointers, so both
// objects then work on the same sets.
CQoGroupSch::CQoGroupSch(const CQoGroupSch& other)
    : CQoFigObject(other),
      m_OwnDtb(other.m_OwnDtb),
      m_MergeDtb(other.m_MergeDtb),
      m_pPointElemDtb(other.m_pPointElemDtb),
      m_recWork1(other.m_recWork1),
      m_recWork2(other.m_recWork2),
      m_pfnSchRectEntryCheck(other.m_pfnSchRectEntryCheck),
      m_lSchRectEntryCheckValue(other.m_lSchRectEntryCheckValue) {
    // A copy of a group on its own database uses its own copy of it, which shares the
    // records, so that it does not point into the other object.
    m_pGroupDtb = other.m_pGroupDtb == &other.m_OwnDtb ? &m_OwnDtb : other.m_pGroupDtb;
    std::copy(std::begin(other.m_aDispPointStyle), std::end(other.m_aDispPointStyle),
              std::begin(m_aDispPointStyle));
}

CQoGroupSch& CQoGroupSch::operator=(const CQoGroupSch& other) {
    if (this == &other) return *this;
    CQoFigObject::operator=(other);
    m_OwnDtb = other.m_OwnDtb;
    m_MergeDtb = other.m_MergeDtb;
    // The same rule as in the copy constructor: a pointer to the other object's own database
    // becomes a pointer to this one's.
    m_pGroupDtb = other.m_pGroupDtb == &other.m_OwnDtb ? &m_OwnDtb : other.m_pGroupDtb;
    m_pPointElemDtb = other.m_pPointElemDtb;
    std::copy(std::begin(other.m_aDispPointStyle), std::end(other.m_aDispPointStyle),
              std::begin(m_aDispPointStyle));
    m_recWork1 = other.m_recWork1;
    m_recWork2 = other.m_recWork2;
    m_pfnSchRectEntryCheck = other.m_pfnSchRectEntryCheck;
    m_lSchRectEntryCheckValue = other.m_lSchRectEntryCheckValue;
    return *this;
}

// ---- binding -----------------------------------------------------------------------------

void CQoGroupSch::SetFig(FigHost* host) {
    // Binding to the figure already bound does nothing and keeps the selection. Any other figure,
    // or none, closes all databases; Prepare opens the group and point databases again when they
    // are next needed. The own database may be closed twice, once as itself and once as the group.
    CQoFig* fig = host != nullptr ? host->GetFigure() : nullptr;
    if (fig == GetFig()) return;
    CQoFigObject::SetFig(fig);
    m_OwnDtb.Close();
    m_MergeDtb.Close();
    if (m_pGroupDtb != nullptr) m_pGroupDtb->Close();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->Close();
}

int CQoGroupSch::FigClose(CQoFig* fig) {
    // Returns 0 and changes nothing unless the closing figure is the one bound here.
    if (fig == nullptr || fig != GetFig()) return 0;
    if (m_pGroupDtb != nullptr) m_pGroupDtb->FigClose(fig);
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->FigClose(fig);
    m_OwnDtb.FigClose(fig);
    m_MergeDtb.FigClose(fig);
    CQoFigObject::FigClose(fig);
    return 1;
}

namespace {

// The four databases once each (the group database is usually the own one).
template <class Fn>
void ForEachDtb(CQoWorkDtb* group, CQoWorkDtb* points, CQoWorkDtb* own, CQoWorkDtb* merge,
                Fn fn) {
    CQoWorkDtb* all[] = {group, points, own, merge};
    for (int i = 0; i < 4; ++i) {
        // A pointer already seen among the first i is skipped. With {own, null, own, merge} the
        // function runs for own and merge, once each.
        if (all[i] == nullptr || std::find(all, all + i, all[i]) != all + i) continue;
        fn(*all[i]);
    }
}

}  // namespace

int CQoGroupSch::Sleep() {
    ForEachDtb(m_pGroupDtb, m_pPointElemDtb, &m_OwnDtb, &m_MergeDtb,
               [](CQoWorkDtb& d) { d.Sleep(); });
    return 1;
}

int CQoGroupSch::Resume() {
    ForEachDtb(m_pGroupDtb, m_pPointElemDtb, &m_OwnDtb, &m_MergeDtb,
               [](CQoWorkDtb& d) { d.Resume(); });
    return 1;
}

long CQoGroupSch::GetCount() const {
    // Without a group database the count is 0, so callers can test it without looking at the
    // pointer.
    return m_pGroupDtb != nullptr ? m_pGroupDtb->GetCount() : 0;
}

void CQoGroupSch::Attach(CQoWorkDtb* dtb) {
    // SetFig must come before the pointer changes. It closes the current group database when the
    // figure differs, and with the new pointer in place it would close the one being attached.
    if (dtb != nullptr && dtb->GetFig() != nullptr) SetFig(dtb->GetFig());
    m_pGroupDtb = dtb;
}

CQoWorkDtb* CQoGroupSch::Detach() {
    // Leaves no group database at all, not the own one, so Prepare fails and the count is 0 until
    // the next Attach.
    CQoWorkDtb* dtb = m_pGroupDtb;
    m_pGroupDtb = nullptr;
    return dtb;
}

void CQoGroupSch::AttachPointElemDtb(CQoWorkDtb* dtb) {
    // Bound before the pointer is stored for the same reason as in Attach; a different figure
    // closes the group as well. With null, Add stops recording elements and FindPoint compares
    // only layer and position.
    if (dtb != nullptr && dtb->GetFig() != nullptr) SetFig(dtb->GetFig());
    m_pPointElemDtb = dtb;
}

CQoWorkDtb* CQoGroupSch::DetachPointElemDtb() {
    CQoWorkDtb* dtb = m_pPointElemDtb;
    m_pPointElemDtb = nullptr;
    return dtb;
}

void CQoGroupSch::GetSchRectEntryCheckFunc(SchRectEntryCheckFunc* fn, long* value) const {
    if (fn != nullptr) *fn = m_pfnSchRectEntryCheck;
    if (value != nullptr) *value = m_lSchRectEntryCheckValue;
}

void CQoGroupSch::SetSchRectEntryCheckFunc(SchRectEntryCheckFunc fn, long value) {
    // Only SchRect calls the function, passing this value back to it; a result of 0 rejects the
    // hits.
    m_pfnSchRectEntryCheck = fn;
    m_lSchRectEntryCheckValue = value;
}

int CQoGroupSch::GetDispPointStyle(int index) const {
    // An index out of range gives 0, and the setter ignores it. Only the low 16 bits are returned,
    // while Add reads the array directly and narrows the style to 8 bits.
    if (index < 0 || index >= kGroupSchPointKinds) return 0;
    return m_aDispPointStyle[index] & 0xFFFF;
}

void CQoGroupSch::SetDispPointStyle(int index, int style) {
    if (index >= 0 && index < kGroupSchPointKinds) m_aDispPointStyle[index] = style;
}

int CQoGroupSch::Prepare(CQoFig* fig, bool cut) {
    // Makes the group and point databases ready on the bound figure. A null fig keeps the present
    // binding. The result is 1 only if the group has an open database afterwards, which the
    // callers rely on when they use m_pGroupDtb unchecked.
    if (m_pGroupDtb == nullptr) return 0;
    if (fig != nullptr && fig != GetFig()) SetFig(fig);
    CQoFig* bound = GetFig();
    if (bound != nullptr) {
        for (CQoWorkDtb* dtb : {m_pGroupDtb, m_pPointElemDtb}) {
            // A database already open on this figure is left alone; reopening it would lose the
            // selection each time an element is added.
            if (dtb == nullptr || (dtb->GetFig() == bound && dtb->GetDtbTemp() != nullptr))
                continue;
            dtb->Close();
            dtb->Open(bound);
        }
    }
    // The cut marker is one bit of the colour number, set or cleared on every call while the other
    // bits stay.
    const int colour = m_pGroupDtb->GetColorNo();
    m_pGroupDtb->SetColorNo(cut ? (colour | kGroupSchCutMarker) : (colour & ~kGroupSchCutMarker));
    return m_pGroupDtb->GetDtbTemp() != nullptr ? 1 : 0;
}

void CQoGroupSch::DrawGroup(bool largePass) {
    DtbViews* views = GetDtbViews();
    if (views == nullptr || m_pGroupDtb == nullptr || m_pGroupDtb->GetDtbTemp() == nullptr) return;
    // The limit itself is still drawn normally: 500 entries take the plain pass, 501 the large
    // one, and only if the caller allows it.
    const int option = largePass && GetCount() > kLargeGroup ? kDrawLargePass : 0;
    if (views->BeginViewsPass(option) == 0) return;
    views->DrawOnViews(m_pGroupDtb->GetDtbTemp()->GetDtbNo(), -1, kDrawOwnColors);
    views->EndViewsPass();
}

int CQoGroupSch::DeleteLinked(CQoWorkDtb* dtb, int dtbNo, int elemNo) {
    // A null database is accepted because the point element database is optional.
    if (dtb == nullptr) return 0;
    int deleted = 0;
    // Each deletion takes the entry's link away, so the next search finds the next one.
    for (int n = dtb->FindBaseLinkToElemNo(dtbNo, elemNo); n > 0;
         n = dtb->FindBaseLinkToElemNo(dtbNo, elemNo)) {
        // A failed deletion leaves the entry to be found again, so the loop has to stop here.
        if (dtb->Delete(n) == 0) break;
        ++deleted;
    }
    return deleted;
}

// ---- whole elements ----------------------------------------------------------------------

int CQoGroupSch::AddElement(CQoFig* fig, int dtbNo, int elemNo, int toggle) {
    // An element already in the group stays, or leaves with toggle; both count as success. A new
    // one is inserted at its place in link order by rebuilding the group through the scratch set.
    if (Prepare(fig, false) == 0) return 0;
    CQoWorkDtb& group = *m_pGroupDtb;
    if (group.FindBaseLinkToElemNo(dtbNo, elemNo) > 0) {
        if (toggle != 0) {
            DeleteLinked(&group, dtbNo, elemNo);
            group.Pack();
        }
        return 1;
    }
    // Closing and reopening makes sure that nothing of an earlier merge is left in the scratch
    // set.
    m_MergeDtb.Close();
    if (m_MergeDtb.Open(GetFig(), kGroupOrder, kGroupColor, kMergeCondition) < 0) return 0;
    const ElemLink added{dtbNo, elemNo};
    bool written = false;
    // The new element goes in front of the first larger link. With elements 4 and 9 of one
    // database in the group, adding 6 copies 4, writes 6 and then copies 9. If no link is larger,
    // it is written after the loop.
    for (const auto& [n, link] : LinkedEntries(group)) {
        if (!written && added < link) {
            m_MergeDtb.Write(dtbNo, elemNo, 0);
            written = true;
        }
        CopyEntry(group, n, m_MergeDtb);
    }
    if (!written) m_MergeDtb.Write(dtbNo, elemNo, 0);
    // Display is stopped while the group is emptied and refilled, and the finished group is drawn
    // once.
    group.StopDisplay();
    group.RemoveAll();
    group.Add(m_MergeDtb);
    group.StartDisplay();
    DrawGroup(false);
    m_MergeDtb.Close();
    return 1;
}

int CQoGroupSch::EntSchElemResult(CQoSch* sch, CQoFig* fig, int toggle) {
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    std::vector<ElemLink> hits;
    for (const SchElem& hit : sch->GetDataSchElem()) {
        if (hit.pDtb != nullptr) hits.push_back({hit.pDtb->GetDtbNo(), static_cast<int>(hit.ElemNo)});
    }
    // The single pass needs ascending hits, each once; the search leaves them by distance.
    std::sort(hits.begin(), hits.end());
    // Equal means that neither is smaller, so ElemLink needs no operator of its own for this.
    // Since unique removes neighbours only, the sort has to come first.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const ElemLink& a, const ElemLink& b) { return !(a < b) && !(b < a); }),
               hits.end());
    CQoWorkDtb& group = *m_pGroupDtb;

    // An empty group needs no merge: the hits are written directly in order. This path returns 1
    // even if there are no hits.
    if (group.GetCount() == 0) {
        // Display is switched on again only if it was on before, so a group kept hidden by its
        // owner stays hidden.
        const bool shown = (group.GetDtbTemp()->GetCondition() & kDtbStopDisplay) == 0;
        group.StopDisplay();
        for (const ElemLink& hit : hits) group.Write(hit.Dtb, hit.Elem, 0);
        if (shown) {
            group.StartDisplay();
            if (!hits.empty()) DrawGroup(true);
        }
        return 1;
    }

    m_MergeDtb.Close();
    if (m_MergeDtb.Open(GetFig(), kGroupOrder, kGroupColor, kMergeCondition) < 0) return 0;
    // The entry numbers are taken once, before the merge, so the group must not be renumbered
    // until the loops below have finished.
    const std::vector<std::pair<int, ElemLink>> links = LinkedEntries(group);
    bool written = false;
    std::size_t i = 0;
    std::size_t j = 0;
    // Both lists ascend and the smaller head is written first. With hits 3 and 5 and a group of 5
    // and 8, the result is 3, 5, 8, or 3, 8 with toggle.
    while (i < hits.size() && j < links.size()) {
        if (hits[i] < links[j].second) {
            written |= m_MergeDtb.Write(hits[i].Dtb, hits[i].Elem, 0) > 0;
            ++i;
        } else if (links[j].second < hits[i]) {
            written |= CopyEntry(group, links[j].first, m_MergeDtb) > 0;
            ++j;
        } else {
            // The element leaves the group with toggle, else it stays once.
            if (toggle != 0)
                group.Erase(links[j].first);
            else
                written |= CopyEntry(group, links[j].first, m_MergeDtb) > 0;
            ++i;
            ++j;
        }
    }
    // At most one of the lists still has entries here, and all of them follow what has been
    // written.
    for (; i < hits.size(); ++i) written |= m_MergeDtb.Write(hits[i].Dtb, hits[i].Elem, 0) > 0;
    for (; j < links.size(); ++j) written |= CopyEntry(group, links[j].first, m_MergeDtb) > 0;

    group.StopDisplay();
    group.RemoveAll();
    group.Add(m_MergeDtb);
    group.StartDisplay();
    DrawGroup(true);
    m_MergeDtb.Close();
    // 0 also when toggling has emptied the group: hit 5 on a group holding only 5 writes nothing.
    return written ? 1 : 0;
}

// ---- running the element search ----------------------------------------------------------

int CQoGroupSch::RunSearch(CQoSch* sch, CQoFig* fig, int layer, const void* shape, int kind,
                           std::uint32_t modeBits, int sort) {
    // Finds the elements in or on the shape and then the points on them, leaving both in sch; the
    // group is not touched. The shape is cast by kind, so the two must match. The result is 1 even
    // if nothing is found, and only a missing sch gives 0.
    if (sch == nullptr) return 0;
    sch->SetFig(fig);
    sch->SetDtbNo(-1);
    const std::uint32_t saved = sch->GetMode();
    // Clears bits 0 to 12 except bit 4 (0x10), so the caller's mode keeps that bit and everything
    // above. The saved value is put back at the end.
    std::uint32_t mode = saved & ~0x1FEFu;
    mode |= (modeBits & kSchRecogCenter) != 0 ? (kSchModeCenter | kSchModeEntry) : kSchModeEntry;
    mode |= modeBits & kSchModeRecogMask;
    // Comes after the recogniser bits are merged, so that these two modes are off whatever
    // modeBits contains.
    mode &= ~(kSchModeBreak | kSchModeTree);
    if ((modeBits & kCrossingRecognisers) != 0) mode |= kSchModeCross;
    sch->SetMode(mode);
    sch->ResetSchElem();
    // The points recognised belong to this search alone.
    sch->ResetSchPointElem();
    sch->ResetSchPoint();
    // No shape means the whole layer.
    if (shape == nullptr) {
        sch->SchElem(layer);
    } else if (kind == kShapeRect) {
        sch->SchElem(layer, static_cast<const DRect*>(shape), 0.0);
    } else if (kind == kShapeCircle) {
        sch->SchElem(layer, static_cast<const DtCircle*>(shape), 0.0);
    } else {
        const auto* polygon = static_cast<const DtPolyLine*>(shape);
        CDPointArray self;
        // Only a closed polygon that does not cross itself has a clear inside, so only then is it
        // treated as an area. The flag is reset straight after the search, or it would affect
        // later ones.
        const bool area = (polygon->Condition & kDtPolyClosed) != 0 &&
                          CDtPolyLine::GetSelfCrossPoint(polygon->Points, polygon->Count, 1, &self) == 0;
        if (area) sch->m_bPolygonAreaCheck = 1;
        sch->SchElem(layer, polygon, 0.0);
        sch->m_bPolygonAreaCheck = 0;
        if (area) {
            // The corners are stored multiplied by the search's scale: with a scale of (2, 2),
            // corner (3, 4) becomes (6, 8).
            const DPoint scale = sch->GetScale();
            sch->m_aryPointArea.assign(polygon->Points, polygon->Points + polygon->Count);
            for (DPoint& q : sch->m_aryPointArea) q = {q.x * scale.x, q.y * scale.y};
        }
    }
    // The element search is done, so the entry mode goes and the caller's recogniser bits come in
    // before the points are looked for.
    sch->SetMode((sch->GetMode() | modeBits) & ~kSchModeEntry);
    sch->FindPoint(sort);
    // The area belongs to this polygon; left in place, it would still be there for the next search
    // with another shape.
    sch->m_aryPointArea.clear();
    sch->SetMode(saved);
    return 1;
}

int CQoGroupSch::SchRectElem(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect,
                             std::uint32_t modeBits, int sort) {
    // The caller reads the hits from sch; neither Prepare nor the group is involved here or in the
    // two methods below.
    return RunSearch(sch, fig, layer, rect, kShapeRect, modeBits, sort);
}

int CQoGroupSch::SchPolygonElem(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                                std::uint32_t modeBits, int sort) {
    return RunSearch(sch, fig, layer, polygon, kShapePolygon, modeBits, sort);
}

int CQoGroupSch::SchCircleElem(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle,
                               std::uint32_t modeBits, int sort) {
    return RunSearch(sch, fig, layer, circle, kShapeCircle, modeBits, sort);
}

int CQoGroupSch::SchRect(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int toggle) {
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    RunSearch(sch, GetFig(), layer, rect, kShapeRect, 0, 0);
    // The check sees the hits before they are merged. If it refuses, the group is unchanged and
    // the hits remain in sch.
    if (m_pfnSchRectEntryCheck != nullptr && m_pfnSchRectEntryCheck(sch, m_lSchRectEntryCheckValue) == 0)
        return 0;
    return EntSchElemResult(sch, GetFig(), toggle);
}

int CQoGroupSch::SchPolygon(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                            int toggle) {
    // As SchRect, but without the entry check, which polygon and circle searches do not consult.
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    RunSearch(sch, GetFig(), layer, polygon, kShapePolygon, 0, 0);
    return EntSchElemResult(sch, GetFig(), toggle);
}

int CQoGroupSch::SchCircle(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle,
                           int toggle) {
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    RunSearch(sch, GetFig(), layer, circle, kShapeCircle, 0, 0);
    return EntSchElemResult(sch, GetFig(), toggle);
}

// ---- points ------------------------------------------------------------------------------

long CQoGroupSch::Add(const SchPoint& point, int pen, int colour, int style) {
    // Writes the elements of the hit first and then the marker. The result is the last entry
    // number written, 0 or less on failure, or 1 if there was nothing to write.
    if (m_pGroupDtb == nullptr || m_pGroupDtb->GetDtbTemp() == nullptr) return 0;
    const ElemLink first = LinkOf(point, 0);
    const ElemLink second = LinkOf(point, 1);
    long result = 1;
    // Each element the hit names gets its own entry, so two points on one element leave two. A
    // failure here returns before the marker is written.
    if (m_pPointElemDtb != nullptr) {
        for (const ElemLink& e : {first, second}) {
            if (e.Dtb < 0) continue;
            result = m_pPointElemDtb->Write(e.Dtb, e.Elem, 0);
            if (result <= 0) return result;
        }
    }
    // A hit without a position only names elements, and these have been recorded above.
    if (point.Point.x == kNoPoint || point.Point.y == kNoPoint) return result;

    CQoFigInt* settings = GetFigInt();
    PntAttr attr{};
    attr.Pen = static_cast<std::uint8_t>(pen == -1 ? qoSchPointPen(GetFigHost()) : pen);
    // An explicit colour wins, then the figure's system colour, and 0 without settings.
    attr.ColorNo = static_cast<std::uint16_t>(
        colour != -1 ? colour : (settings != nullptr ? settings->GetSystemColor(kGroupPointColor) : 0));
    attr.Style = static_cast<std::uint8_t>(
        style != -1 ? style : m_aDispPointStyle[qoSchKindIndexGet(static_cast<std::uint32_t>(point.Kind))]);
    CQoDtbRecord rec;
    qoSchPointRecord(point, attr, kGroupSchPointExAttrName, &rec);
    // Pick points on an element mark it without being drawn.
    if ((point.Kind & kSchKindElem) != 0) rec.ConditionON(kElemHidden);
    // A marker is linked only if it lies on exactly one element, named by the first slot. This
    // link is how DeleteLinked and AddCheckRecord find the point through its element; an
    // intersection of two elements gets none.
    const bool linked = first.Dtb >= 0 && second.Dtb < 0;
    return m_pGroupDtb->Write(&rec, linked ? first.Dtb : -1, linked ? first.Elem : 0, 0);
}

int CQoGroupSch::GetPoint(int recNo, SchPoint* point) {
    if (m_pGroupDtb == nullptr) return 0;
    CQoDtbRecord rec;
    // Entries whose read result is negative or has bit 0 set are not taken as points, and the
    // caller gets 0.
    const int read = m_pGroupDtb->Read(recNo, &rec, nullptr, nullptr, nullptr, nullptr);
    if (read < 0 || (read & 1) != 0) return 0;
    return qoSchPointFromRecord(rec, kGroupSchPointExAttrName, point);
}

int CQoGroupSch::FindPoint(const SchPoint& point, int /*unused*/, int first) {
    // The search starts at first, with anything below 1 meaning the first entry, and returns 0 if
    // no point matches. Passing the last result plus one finds the next match.
    const long count = GetCount();
    for (long n = first < 1 ? 1 : first; n <= count; ++n) {
        SchPoint r{};
        if (GetPoint(static_cast<int>(n), &r) == 0) continue;
        if (r.LayNo != point.LayNo) continue;
        // ZERO gives 0 for a difference beyond the tolerance, so being apart on either axis is
        // enough to rule the point out.
        if (ZERO(r.Point.x - point.Point.x) == 0 || ZERO(r.Point.y - point.Point.y) == 0) continue;
        // With a point element database, points at the same place are told apart by kind and
        // elements too, so an end of one line does not match the end of another that meets it.
        if (m_pPointElemDtb != nullptr) {
            if (r.Kind != point.Kind) continue;
            const bool both = SameElem(r.Dtb1, r.ElemNo1, point.Dtb1, point.ElemNo1) &&
                              SameElem(r.Dtb2, r.ElemNo2, point.Dtb2, point.ElemNo2);
            // An intersection found with its two elements in the other order is still the same
            // point.
            const bool crossed = SameElem(point.Dtb1, point.ElemNo1, r.Dtb2, r.ElemNo2) ||
                                 SameElem(r.Dtb1, r.ElemNo1, point.Dtb2, point.ElemNo2);
            if (!both && !crossed) continue;
        }
        return static_cast<int>(n);
    }
    return 0;
}

int CQoGroupSch::DeletePoint(int recNo, const SchPoint* point) {
    if (m_pGroupDtb == nullptr) return 0;
    // The result tells only about the marker; removing the element entries does not change it.
    const int result = m_pGroupDtb->Delete(recNo);
    if (point != nullptr && m_pPointElemDtb != nullptr) {
        for (int slot : {1, 0}) {
            const ElemLink e = LinkOf(*point, slot);
            if (e.Dtb < 0) continue;
            // Takes out one entry per slot, not all of them as DeleteLinked does, because other
            // points on the same element have entries of their own.
            const int n = m_pPointElemDtb->FindBaseLinkToElemNo(e.Dtb, e.Elem);
            if (n > 0) m_pPointElemDtb->Delete(n);
        }
    }
    return result;
}

int CQoGroupSch::AddPoint(CQoFig* fig, const SchPoint& point, int /*unused*/, int toggle) {
    // Hits without a kind are refused. A point already present stays, or leaves with toggle, and
    // both return 1.
    if (Prepare(fig, false) == 0 || point.Kind == 0) return 0;
    const int found = FindPoint(point, 0, 1);
    if (found > 0) {
        if (toggle != 0) DeletePoint(found, &point);
        return 1;
    }
    return Add(point) > 0 ? 1 : 0;
}

int CQoGroupSch::AddFoundPoints(CQoSch* sch, int pen) {
    // Stops at the first point that cannot be written; those added before it stay in the group.
    // sch must not be null.
    for (const SchPoint& point : sch->GetDataSchPoint()) {
        if (Add(point, pen, -1, -1) <= 0) return 0;
    }
    return 1;
}

int CQoGroupSch::SchPointRect(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect,
                              std::uint32_t modeBits, int sort, int, int) {
    // Fills an empty group with the points found in the rectangle, with display stopped while they
    // are written and one drawing at the end.
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    RunSearch(sch, GetFig(), layer, rect, kShapeRect, modeBits, sort);
    // The test comes after the search, so with a group that is not empty the result is 0 but the
    // hits are in sch for the caller.
    if (GetCount() != 0) return 0;
    CQoWorkDtb& group = *m_pGroupDtb;
    group.StopDisplay();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->StopDisplay();
    AddFoundPoints(sch, -1);
    group.StartDisplay();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->StartDisplay();

    DtbViews* views = GetDtbViews();
    // The count is taken after the points are added, so it decides between the plain and the large
    // pass for the new group. The pass is ended only if it was begun.
    const int begun =
        views != nullptr ? views->BeginViewsPass(GetCount() > kLargeGroup ? kDrawLargePass : 0) : 0;
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->Draw(-1);
    group.Draw(-1);
    if (begun != 0) views->EndViewsPass();
    if (views != nullptr) views->ResetViewImages();
    return 1;
}

int CQoGroupSch::SchPointPolygon(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                                 std::uint32_t modeBits, int sort, int, int) {
    if (sch == nullptr || Prepare(fig, false) == 0) return 0;
    // The same steps as for the rectangle, but the points are written with pen 0 instead of the
    // default pen, and they are drawn without a views pass.
    RunSearch(sch, GetFig(), layer, polygon, kShapePolygon, modeBits, sort);
    if (GetCount() != 0) return 0;
    CQoWorkDtb& group = *m_pGroupDtb;
    group.StopDisplay();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->StopDisplay();
    AddFoundPoints(sch, 0);
    group.StartDisplay();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->StartDisplay();
    if (m_pPointElemDtb != nullptr) m_pPointElemDtb->Draw(-1);
    group.Draw(-1);
    return 1;
}

// ---- stretch selection -------------------------------------------------------------------

int CQoGroupSch::AddPointTransform(CQoFig* /*fig*/, int layer, const DPoint* point,
                                   const SchElem* elem, int /*unused*/) {
    // Builds a hit for Add. Without a point it is an element hit with no position, which records
    // the element alone; without an element it is a marker with no link.
    SchPoint hit{};
    hit.Kind = point != nullptr ? kSchKindTip : kSchKindElem;
    hit.LayNo = layer;
    hit.Point = point != nullptr ? *point : DPoint{kNoPoint, kNoPoint};
    if (elem != nullptr && elem->pDtb != nullptr) {
        hit.Dtb1 = elem->pDtb->GetHandleId();
        hit.ElemNo1 = static_cast<std::int32_t>(elem->ElemNo);
        hit.Dist1 = elem->Dist;
    }
    return Add(hit) > 0 ? 1 : 0;
}

int CQoGroupSch::SchRectTransform(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect,
                                  int toggle) {
    (void)toggle;
    // Selects what a stretch with this window would move: whole elements by reference, others by
    // the points that lie in the window. It works only on an empty group.
    if (sch == nullptr || rect == nullptr || Prepare(fig, false) == 0) return 0;
    const std::uint32_t saved = sch->GetMode();
    sch->SetMode(saved | kSchModeCross);
    RunSearch(sch, GetFig(), layer, rect, kShapeRect, 0, 0);
    sch->SetMode(saved);
    // The search has run by now, so a caller whose group is in use gets 0 and finds the elements
    // in sch.
    if (GetCount() != 0) return 0;

    // The corners may come in any order, and the window test below needs Min at or below Max:
    // Min.x 10 with Max.x 2 becomes 2 to 10.
    DRect window = *rect;
    if (window.Min.x > window.Max.x) std::swap(window.Min.x, window.Max.x);
    if (window.Min.y > window.Max.y) std::swap(window.Min.y, window.Max.y);
    const bool placed = (saved & kSchModeAllDtb) != 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;

    const std::vector<SchElem> hits = sch->GetDataSchElem();
    for (const SchElem& hit : hits) {
        if (hit.pDtb == nullptr) continue;
        const int dtbNo = hit.pDtb->GetDtbNo();
        CQoDtbRecord rec;
        // A failed read ends the selection with 0; entries of the hits before it remain.
        if (ctrl->Read(dtbNo, hit.ElemNo, &rec) < 0) return 0;
        const int layerOf = static_cast<int>(rec.GetLayNo());
        // Only the first point of an element carries the element itself, so it is recorded once
        // however many vertices are selected.
        bool firstPoint = true;
        auto addPoint = [&](const DPoint* p) {
            AddPointTransform(GetFig(), layerOf, p, firstPoint ? &hit : nullptr, 0);
            firstPoint = false;
        };
        // If the mode covers all databases, the point is first moved by the arrangement of its
        // database, since the window is not in that database's own coordinates. The check takes a
        // pointer that is not const, hence the copy of the window; 0 means inside.
        auto inWindow = [&](DPoint p) {
            if (placed) {
                CQoArrangeParam param;
                static_cast<ArrangeParam&>(param) = *hit.pDtb->GetArrangeParam();
                param.Translate(&p, nullptr, 0);
            }
            DRect r = window;
            return qoCalRectCheckPoint(&r, &p) == 0;
        };
        // Vertices from..to (either direction) that lie in the window.
        auto addVertices = [&](int from, int to) {
            // The order decides which vertex comes first: from 3 to 0 visits 3, 2, 1, 0. Indexes
            // outside the polyline are skipped, so short polylines need no special case in the
            // callers.
            const DtPolyLine* pl = rec.GetDtPolyLine();
            if (pl == nullptr) return;
            const int step = from <= to ? 1 : -1;
            for (int k = from; k != to + step; k += step) {
                if (k < 0 || k >= static_cast<int>(pl->Count)) continue;
                const DPoint v = pl->Points[k];
                if (inWindow(v)) addPoint(&v);
            }
        };
        const bool parm = rec.CanParm() != 0;
        const bool poly = rec.IsPolyLineType() != 0;
        const int count = poly ? rec.GetPolyLineCount() : 0;
        // Both stay zero for an element without ends, so they may be used only after HasEnds has
        // agreed.
        DPoint start{};
        DPoint end{};
        rec.GetTipPoint(&start, &end);
        // In this search Dist is read as a class of how the element meets the window, not as a
        // distance.
        switch (static_cast<int>(hit.Dist)) {
            case 0:
                m_pGroupDtb->Write(dtbNo, static_cast<int>(hit.ElemNo), 0);
                break;
            case 2:
                // The start is taken without a window test, the other vertices only if they lie
                // inside.
                if (parm && poly && HasEnds(rec)) {
                    addPoint(&start);
                    addVertices(1, count - 1);
                }
                break;
            case 3:
                // An element that cannot be changed by its points is taken whole. One without
                // ends, such as a closed polyline, is recorded as an element with no point.
                if (!parm) {
                    m_pGroupDtb->Write(dtbNo, static_cast<int>(hit.ElemNo), 0);
                } else if (!HasEnds(rec)) {
                    addPoint(nullptr);
                } else if (!inWindow(start)) {
                    // With the start outside, the end is the one to move, and the vertices are
                    // visited backwards from it: of five, 3, 2, 1, 0. Otherwise the start leads
                    // and they run forwards.
                    addPoint(&end);
                    if (poly) addVertices(count - 2, 0);
                } else {
                    addPoint(&start);
                    if (poly) addVertices(1, count - 1);
                }
                break;
            case 4:
                // Neither end is assumed to be inside, so every vertex is tested; with none in the
                // window nothing is added.
                if (parm && poly) addVertices(0, count - 1);
                break;
            default:
                break;
        }
    }
    return 1;
}

std::uint32_t CQoGroupSch::GetFatherTransform(const CQoDtbRecord& rec) {
    // Walks up the chain of fathers and returns the outermost one whose node type is not 1, or 0
    // if there is none. If an element's father 8 is of type 2 and that one's father 3 is of type
    // 1, the result is 8.
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl == nullptr) ctrl = GetDtbCtrl();
    if (ctrl == nullptr || rec.GetDtb() == nullptr) return 0;
    const int dtbNo = rec.GetDtbNo();
    const std::uint32_t limit = rec.GetDtb()->GetRecordCount();
    std::uint32_t best = 0;
    CQoDtbRecord cur;
    std::uint32_t father = rec.GetLinkFather();
    // A damaged chain must end: no chain is longer than the database.
    for (std::uint32_t steps = 0; father != 0 && steps <= limit; ++steps) {
        // A broken link gives 0, not the best father found so far.
        if (ctrl->Read(dtbNo, father, &cur) < 0) return 0;
        if (cur.GetNodeType() != 1) best = father;
        father = cur.GetLinkFather();
    }
    return best;
}

namespace {

// Carried through the callback's long value, so it must live until the loops that use it return.
// Count includes matches that toggle has already removed.
struct CheckContext {
    CQoGroupSch* Group;
    int Toggle;
    int Count;
};

}  // namespace

int CQoGroupSch::AddCheckRecord(std::uint32_t /*flags*/, CQoDtbRecord* rec, long context) {
    // Called for one record at a time, directly or by LoopChildLink. It returns 1 only for a
    // selected record that stays; with toggle the record leaves both databases and the result is
    // 0, so callers look at Count instead.
    auto* c = reinterpret_cast<CheckContext*>(context);
    CQoWorkDtb* group = c->Group->m_pGroupDtb;
    if (group == nullptr || rec == nullptr) return 0;
    const int dtbNo = rec->GetDtbNo();
    const int elemNo = static_cast<int>(rec->GetElemNo());
    if (group->FindBaseLinkToElemNo(dtbNo, elemNo) <= 0) return 0;
    ++c->Count;
    if (c->Toggle == 0) return 1;
    c->Group->DeleteLinked(group, dtbNo, elemNo);
    c->Group->DeleteLinked(c->Group->m_pPointElemDtb, dtbNo, elemNo);
    return 0;
}

int CQoGroupSch::AddCheckTransform(const CQoDtbRecord& rec, int toggle) {
    CheckContext c{this, toggle, 0};
    const long context = reinterpret_cast<long>(&c);
    // Asks whether the element, one of its fathers or anything below it is selected already, in
    // that order, and with toggle takes those found out. The callback wants a record it may
    // change, so it gets a copy.
    CQoDtbRecord self(rec);
    AddCheckRecord(0, &self, context);
    if (c.Count > 0) return 1;

    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl != nullptr && rec.GetDtb() != nullptr) {
        const std::uint32_t limit = rec.GetDtb()->GetRecordCount();
        CQoDtbRecord father;
        std::uint32_t up = rec.GetLinkFather();
        for (std::uint32_t steps = 0; up != 0 && steps <= limit; ++steps) {
            if (ctrl->Read(rec.GetDtbNo(), up, &father) < 0) break;
            const int before = c.Count;
            AddCheckRecord(0, &father, context);
            // A selected father covers everything beneath it, so its descendants are checked as
            // well. The next father's number is read afterwards, before the record is overwritten.
            if (c.Count > before) father.LoopChildLink(kLoopFullRead | kLoopDescend, AddCheckRecord, context);
            up = father.GetLinkFather();
        }
        if (c.Count > 0) return 1;
    }
    if (rec.IsNodeType() != 0) {
        rec.LoopChildLink(kLoopFullRead | kLoopDescend, AddCheckRecord, context);
        if (c.Count > 0) return 1;
    }
    return 0;
}

int CQoGroupSch::AddElemTransform(CQoFig* fig, int dtbNo, int elemNo, int toggle) {
    if (Prepare(fig, false) == 0) return 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtbRecord rec;
    if (ctrl == nullptr || ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &rec) < 0) return 0;
    // The element is replaced by the outermost father found, so picking one part selects the whole
    // it belongs to.
    const std::uint32_t father = GetFatherTransform(rec);
    if (father != 0 && ctrl->Read(dtbNo, father, &rec) < 0) return 0;
    // Written only if nothing related was selected. The method returns 1 as well when the call has
    // just removed a selection or left one as it was.
    if (AddCheckTransform(rec, toggle) == 0)
        m_pGroupDtb->Write(dtbNo, static_cast<int>(rec.GetElemNo()), 1);
    return 1;
}

int CQoGroupSch::AddPointTransform(CQoFig* fig, const SchPoint& point, int toggle) {
    // Accepts only end points that name an element still in an open database; other hits return 0.
    if (Prepare(fig, false) == 0) return 0;
    const ElemLink first = LinkOf(point, 0);
    if (point.Kind != kSchKindTip || first.Dtb < 0) return 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtbRecord rec;
    if (ctrl == nullptr || ctrl->Read(first.Dtb, static_cast<std::uint32_t>(first.Elem), &rec) < 0)
        return 0;
    const std::uint32_t father = GetFatherTransform(rec);
    if (father != 0 && ctrl->Read(first.Dtb, father, &rec) < 0) return 0;
    if (AddCheckTransform(rec, toggle) != 0) return 1;
    // An element that cannot be changed by its points is selected whole, and the point picked is
    // not stored.
    if (rec.CanParm() == 0) {
        m_pGroupDtb->Write(first.Dtb, static_cast<int>(rec.GetElemNo()), 1);
        return 1;
    }
    return Add(point) > 0 ? 1 : 0;
}
