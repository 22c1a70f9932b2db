/*
 * Builds and changes selections kept in work databases, whose entries link back to the figure's
 * elements. The selecting methods call PrepareSelect first; to merge with what is selected they
 * write a scratch database and let ReplaceGroup swap it in. A polyline can be selected by segment:
 * such an entry is a line record linked to the polyline, with the segment's number as an extended
 * attribute. The cutting search fills m_pDtbs instead, searching with a slightly offset polygon
 * and cutting with the one given.
 */
#include "cad/convkernel/drawing/zucv_group_sch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "cad/convkernel/base/number_set.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_work_dtb_list.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_sch_codes.h"

namespace {

constexpr int kNoEntry = INT_MAX;

// --- polylines by segment ---------------------------------------------------------------

int PointCount(const CQoDtbRecord& poly) {
    const DtPolyLine* p = poly.GetDtPolyLine();
    return p != nullptr ? p->Count : 0;
}

bool IsClosed(const CQoDtbRecord& poly) {
    const DtPolyLine* p = poly.GetDtPolyLine();
    return p != nullptr && (p->Condition & kDtPolyClosed) != 0;
}

// Closed, or its first and last points coincide: segment 0 and the last are neighbours.
bool IsRing(const CQoDtbRecord& poly) {
    const DtPolyLine* p = poly.GetDtPolyLine();
    if (p == nullptr || p->Count < 2) return false;
    const DPoint a = p->Points[0], b = p->Points[p->Count - 1];
    return IsClosed(poly) || (ZERO(a.x - b.x) && ZERO(a.y - b.y));
}

// 4 points give 4 segments when closed and 3 when open; 2 points give 1 either way. The closing
// segment has the last number.
int SegmentCount(const CQoDtbRecord& poly) {
    const int n = PointCount(poly);
    if (n < 2) return 0;
    // A closed two-point polyline is one segment.
    return IsClosed(poly) && n > 2 ? n : n - 1;
}

// Needs polyline data and i below SegmentCount; neither is tested here. The modulo serves the
// closing segment: with 4 points, i = 3 runs from point 3 to point 0.
DtLine Segment(const CQoDtbRecord& poly, int i) {
    const DtPolyLine* p = poly.GetDtPolyLine();
    const int n = p->Count;
    return {p->Points[i], p->Points[(i + 1) % n]};
}

// The segments the line crosses, in order along the line.
std::vector<int> CrossedSegments(const CQoDtbRecord& poly, const DtLine& line) {
    // The sort key is the dot product with the line's direction, which is enough for ordering. For
    // a line from (0,0) to (10,0) meeting segment 0 at x = 7 and segment 2 at x = 2, the keys are
    // 70 and 20 and the result is {2, 0}. The order matters to WriteDtbSchLine, where a segment
    // taken earlier can keep its neighbour out.
    std::vector<std::pair<double, int>> hits;
    const double dx = line.End.x - line.Start.x, dy = line.End.y - line.Start.y;
    for (int i = 0; i < SegmentCount(poly); ++i) {
        const DtLine seg = Segment(poly, i);
        DPoint at{};
        if (qoCalIns2l(&line, &seg, &at) != 0) continue;
        hits.emplace_back((at.x - line.Start.x) * dx + (at.y - line.Start.y) * dy, i);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

// A base link of the work database's entry; false without one.
bool EntryLink(CQoWorkDtb* work, int recNo, CQoDtbRecord* rec, int* dtbNo, int* elemNo) {
    // Loops over record numbers also meet deleted records, so those are sorted out here. The
    // outputs count only when the result is true.
    int own = 0, step = 0;
    if (work->Read(recNo, rec, &own, dtbNo, elemNo, &step) < 0 || rec->IsDelete() != 0) return false;
    return *dtbNo >= 0 && *elemNo > 0;
}

std::uint32_t FatherOf(const CQoDtbRecord& rec) { return rec.GetDtbRecordPtr()->Rec.Link.Father; }

}  // namespace

// --- margins ------------------------------------------------------------------------------

CZuCvRectMargin::CZuCvRectMargin(DRect* rect, int flag) : m_pRect(rect), m_Saved(rect != nullptr ? *rect : DRect{}) {
    if (rect == nullptr) return;
    // Flag 0 widens each side, any other value narrows it: 0 to 10 becomes -0.0001 to 10.0001, or
    // 0.0001 to 9.9999. The caller's rectangle itself is changed until the destructor restores it,
    // so it has to outlive this object.
    const double d = flag == 0 ? 0.0001 : -0.0001;
    rect->Min.x -= d;
    rect->Min.y -= d;
    rect->Max.x += d;
    rect->Max.y += d;
}

CZuCvRectMargin::~CZuCvRectMargin() {
    if (m_pRect != nullptr) *m_pRect = m_Saved;
}

// Replaces a closed polygon by its offset until the destructor puts the saved copy back, so the
// polygon has to outlive this object. The side is chosen from the polygon's own direction, so a
// flag means the same for both directions of turning. The polygon stays as it is when it is open
// or crosses itself, or when the offset fails, changes the number of points or crosses itself.
CZuCvPolyMargin::CZuCvPolyMargin(CDtPolyLine* poly, int flag) {
    if (poly == nullptr) return;
    const DtPolyLine* p = poly->GetDtPolyLine();
    CDPointArray self;
    if ((p->Condition & kDtPolyClosed) == 0 || CDtPolyLine::GetSelfCrossPoint(p->Points, p->Count, 1, &self) != 0) return;
    m_Saved = *poly;
    m_pPoly = poly;
    const double d = 10 * qoCalErrDistGet();
    CQoElemArray chain;
    chain.AddDt(p, 0);
    const int dir = chain.CheckDir();
    if (dir == 0) return;
    CDtPolyLine offset(*poly);
    const int side = flag != 0 ? dir : -dir;
    if (offset.Offset(d, side) == 0 || offset.GetCount() != poly->GetCount()) return;
    const DtPolyLine* o = offset.GetDtPolyLine();
    if (CDtPolyLine::GetSelfCrossPoint(o->Points, o->Count, 1, &self) != 0) return;
    *poly = offset;
}

CZuCvPolyMargin::~CZuCvPolyMargin() {
    if (m_pPoly != nullptr) *m_pPoly = m_Saved;
}

// --- the searches ---------------------------------------------------------------------------

int CZuCvGroupSch::SchPolyElem(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, std::uint32_t modeBits,
                               int) {
    CZuCvGroupSch runner;
    runner.SchPolygonElem(sch, fig, layer, polygon, modeBits, 0);
    return 1;
}

int CZuCvGroupSch::SchLineElem(CQoSch* sch, CQoFig* fig, int layer, const DtLine* line, std::uint32_t modeBits, int) {
    if (sch == nullptr) return 1;
    sch->SetFig(fig);
    sch->SetDtbNo(-1);
    // The search mode of the kernel's group search for the bits given.
    const std::uint32_t saved = sch->GetMode();
    // The mask clears the low 13 bits except 0x10 and keeps the higher ones. With modeBits 0, as
    // ZuCvSchLine passes, only kSchModeEntry is added.
    std::uint32_t mode = saved & ~0x1FEFu;
    mode |= (modeBits & kSchRecogCenter) != 0 ? (kSchModeCenter | kSchModeEntry) : kSchModeEntry;
    mode |= modeBits & kSchModeRecogMask;
    mode &= ~kSchModeBreak;
    if ((modeBits & 0x9E8u) != 0) mode |= kSchModeCross;
    sch->SetMode(mode);
    sch->ResetSchElem();
    if (line != nullptr)
        sch->SchElem(layer, line, 0.0);
    else
        sch->SchElem(layer);
    sch->SetMode(saved);
    return 1;
}

namespace {

struct CharSearch {
    CQoSch* sch;
    CQoFig* fig;
    DtLine line;
};

// A text the line touches: its laid-out area on the layout paper holds an end of the
// line or crosses it.
bool LineMeetsText(const CharSearch& search, const CQoDtbRecord& rec) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    if (rec.GetDtChar(&base, &info, &style) == 0) return false;
    if (const ArrangeParam* p = rec.GetDtb() != nullptr ? rec.GetDtb()->GetArrangeParam() : nullptr) {
        // The text is brought to layout coordinates to be compared with the line. The double fmod
        // keeps the slope from 0 to below 360 even for a negative sum: 30 with an angle of -50
        // gives -20, then 340.
        base = GetScaleToLayoutPoint(base, p->Zoom, p->Pos, p->Angle);
        info.Slope = std::fmod(std::fmod(info.Slope + p->Angle, 360.0) + 360.0, 360.0);
    }
    std::uint32_t length = 0;
    const char* text = rec.GetDtCharString(&length);
    const DPoint unit{1.0, 1.0};
    CQoElem area;
    if (qoText2CheckElem(search.fig, &unit, &base, &info, text, &area) == 0) return false;
    const DtPolyLine* outline = area;
    if (outline == nullptr || outline->Count < 3) return false;
    CDtPolyLine closed(outline->Points, outline->Count, 1);
    // The ends are tested as well as the sides, since a short line wholly inside the text crosses
    // no side.
    if (closed.IsInSide(&search.line.Start) != 0 || closed.IsInSide(&search.line.End) != 0) return true;
    for (int i = 0; i < outline->Count; ++i) {
        const DtLine side{outline->Points[i], outline->Points[(i + 1) % outline->Count]};
        DPoint at{};
        if (qoCalIns2l(&search.line, &side, &at) == 0) return true;
    }
    return false;
}

// Runs as the LoopRead callback and passes itself to LoopChildLink for nodes, so texts in nested
// nodes are reached too. A text with a father is entered under the father's number, so the hit is
// the father.
int SchElemCharProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    const auto* search = reinterpret_cast<const CharSearch*>(data);
    if (rec->IsNodeType() != 0) return rec->LoopChildLink(flags, &SchElemCharProc, data) < 0 ? -1 : 0;
    if (rec->IsCharType() == 0 || !LineMeetsText(*search, *rec)) return 0;
    const std::uint32_t father = rec->GetDtbRecordPtr()->Rec.Link.Father;
    const SchElem hit{rec->GetDtb(), father != 0 ? father : rec->GetElemNo(), 0.0};
    search->sch->SchElemEntry(&hit);
    return 0;
}

}  // namespace

// Adds texts to the hits already in sch without resetting them, from the active database only. The
// callback gets the address of a local, valid only until this method returns.
int CZuCvGroupSch::SchLineElemChar(CQoSch* sch, CQoFig* fig, int, const DtLine* line) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (sch == nullptr || line == nullptr || ctrl == nullptr) return 1;
    CharSearch search{sch, fig, *line};
    ctrl->LoopRead(ctrl->GetActiveDtbNo(), 0x500, &SchElemCharProc, reinterpret_cast<long>(&search), 1);
    return 1;
}

int CZuCvGroupSch::SchRectElem(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, std::uint32_t modeBits, int) {
    CQoGroupSch::SchRectElem(sch, fig, layer, rect, modeBits, 0);
    return 1;
}

// Has to run before a selection reads or writes the group. It clears the cut marker, binds the
// object to the figure and opens a group that has no temporary database; that is tested again
// after SetFig. Returns 0 only without a group.
int CZuCvGroupSch::PrepareSelect(CQoFig* fig) {
    CQoWorkDtb* group = GetDtb();
    if (group == nullptr) return 0;
    group->SetColorNo(group->GetColorNo() & ~kGroupSchCutMarker);
    if (fig != GetFig() || group->GetDtbTemp() == nullptr) {
        SetFig(fig);
        if (group->GetDtbTemp() == nullptr) group->Open(fig);
    }
    return 1;
}

// Makes the contents of scratch the whole group. Erase runs before RemoveAll, while the old
// entries still exist, and the display stays stopped until the new ones are in. scratch is closed
// here, so callers must be done with it.
void CZuCvGroupSch::ReplaceGroup(CQoWorkDtb& scratch) {
    CQoWorkDtb* group = GetDtb();
    group->StopDisplay();
    group->Erase(-1);
    group->RemoveAll();
    group->Add(scratch);
    group->StartDisplay();
    group->Draw(0);
    scratch.Close();
}

// -1 means an entry without a segment number, one for the whole element. 0 is a real segment, so
// callers test for >= 0.
int CZuCvGroupSch::GetExAttrExtendPolyIndex(const CQoDtbRecord* rec) {
    std::int32_t index = -1;
    if (rec == nullptr || rec->GetSubExAttr(kZuCvGroupSchExtendDataProc, &index) == 0) return -1;
    return index;
}

// Segments of one polyline share their base link, so the stored number has to match too. Gives the
// record number, from 1, or -1.
int CZuCvGroupSch::FindPolyLineLine(CQoWorkDtb* work, int dtbNo, std::uint32_t elemNo, int segment) {
    if (work == nullptr || work->GetDtbTemp() == nullptr) return -1;
    const int count = static_cast<int>(work->GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord rec;
        int d = -1, e = 0;
        if (EntryLink(work, i, &rec, &d, &e) && d == dtbNo && static_cast<std::uint32_t>(e) == elemNo &&
            GetExAttrExtendPolyIndex(&rec) == segment)
            return i;
    }
    return -1;
}

// Makes a line record with the polyline's line attributes and layer, but with Tips and Tipe set to
// 0. The base link names the polyline; only the extended attribute tells its segments apart, so it
// is set before Write.
long CZuCvGroupSch::WriteSegment(CQoWorkDtb* target, const CQoDtbRecord& poly, int dtbNo, std::uint32_t elemNo,
                                 int segment) {
    CQoDtbRecord rec;
    const DtLine line = Segment(poly, segment);
    rec.SetDtLine(&line);
    LinAttr attr{};
    poly.GetLineAttr(&attr);
    attr.Tips = 0;
    attr.Tipe = 0;
    rec.SetLineAttr(&attr);
    rec.SetLayNo(static_cast<int>(poly.GetLayNo()));
    const std::int32_t index = segment;
    rec.SetSubExAttr(kZuCvGroupSchExtendDataProc, &index, sizeof index);
    return target->Write(&rec, dtbNo, static_cast<int>(elemNo), 0);
}

// Callers leave a segment out when this is true. In a ring of 4 segments, segment 0 has the
// candidates -1, 1 and 3, and the range test drops -1. Without count > 1, a ring's only segment
// would be its own neighbour.
bool CZuCvGroupSch::NeighbourSelected(CQoWorkDtb* target, const CQoDtbRecord& poly, int dtbNo, std::uint32_t elemNo,
                                      int segment) {
    const int count = SegmentCount(poly);
    std::vector<int> neighbours = {segment - 1, segment + 1};
    if (IsRing(poly) && count > 1) {
        if (segment == 0) neighbours.push_back(count - 1);
        if (segment == count - 1) neighbours.push_back(0);
    }
    for (const int n : neighbours)
        if (n >= 0 && n < count && FindPolyLineLine(target, dtbNo, elemNo, n) > 0) return true;
    return false;
}

// Carries segment entries over with their records, which keeps line and number. Segments marked in
// crossed are left out, because the caller decides about those itself.
void CZuCvGroupSch::CopySegments(CQoWorkDtb* target, int dtbNo, std::uint32_t elemNo, const std::vector<bool>* crossed) {
    CQoWorkDtb* group = GetDtb();
    const int records = static_cast<int>(group->GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= records; ++i) {
        CQoDtbRecord rec;
        int d = -1, e = 0;
        if (!EntryLink(group, i, &rec, &d, &e) || d != dtbNo || static_cast<std::uint32_t>(e) != elemNo) continue;
        const int segment = GetExAttrExtendPolyIndex(&rec);
        if (segment < 0) continue;
        if (crossed != nullptr && static_cast<std::size_t>(segment) < crossed->size() && (*crossed)[static_cast<std::size_t>(segment)])
            continue;
        target->Write(&rec, d, e, 0);
    }
}

// Decides what one element adds to the new selection in target. existing is its record in the
// group or kNoEntry, a null line means the search did not hit it, and segments 0 asks for whole
// elements. Only toggle > 0 takes out what is selected, by not writing it: what is missing from
// target is gone after ReplaceGroup. Returns 0 without a target, for an unreadable record in
// segment mode, or when the line crosses no segment.
int CZuCvGroupSch::WriteDtbSchLine(CQoWorkDtb* target, int existing, int dtbNo, std::uint32_t elemNo,
                                   const DtLine* line, int segments, int toggle) {
    if (target == nullptr) return 0;
    const bool toggled = toggle > 0;
    CQoDtbRecord rec;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const bool read = ctrl != nullptr && ctrl->Read(dtbNo, elemNo, &rec) >= 0;
    if (segments == 0 || (read && rec.IsPolyLineType() == 0)) {
        if (toggled) {
            if (existing != kNoEntry) GetDtb()->Erase(existing);
            return 1;
        }
        target->Write(dtbNo, static_cast<int>(elemNo), 0);
        return 1;
    }
    if (!read) return 0;
    CQoWorkDtb* group = GetDtb();
    if (existing != kNoEntry) {
        // The polyline's first entry in the group does the work for all of them.
        const int first = group->FindBaseLinkToElemNo(dtbNo, static_cast<int>(elemNo));
        if (first > 0 && first != existing) return 1;
    }
    const int count = SegmentCount(rec);
    if (line == nullptr) {
        CopySegments(target, dtbNo, elemNo, nullptr);
        return 1;
    }
    if (PointCount(rec) < 2) return 1;
    const std::vector<int> crossed = CrossedSegments(rec, *line);
    if (crossed.empty()) return 0;
    // Uncrossed segments are carried over first. If the group holds segments 1 and 5 of an open
    // polyline and the line crosses 5 and 7, 1 is copied and 7 is added; 5 is dropped with toggle
    // 1 and written again with toggle 0.
    if (existing != kNoEntry) {
        std::vector<bool> mask(static_cast<std::size_t>(count), false);
        for (const int c : crossed) mask[static_cast<std::size_t>(c)] = true;
        CopySegments(target, dtbNo, elemNo, &mask);
    }
    for (const int segment : crossed) {
        const int entry = existing != kNoEntry ? FindPolyLineLine(group, dtbNo, elemNo, segment) : -1;
        if (toggled && entry > 0) {
            group->Erase(entry);
            continue;
        }
        // Looks at target, so segments written earlier in this loop count too: with nothing else
        // selected, a line crossing 3 and then 4 takes only 3.
        if (NeighbourSelected(target, rec, dtbNo, elemNo, segment)) continue;
        WriteSegment(target, rec, dtbNo, elemNo, segment);
    }
    return 1;
}

namespace {

using Key = std::pair<int, std::uint32_t>;

// The search's hits in database and element order, each once.
std::vector<Key> SortedHits(CQoSch* sch) {
    // The merges in ZuCvSchLine and ZuCvSchPoly rely on this order when they compare hits with
    // entries.
    std::vector<Key> hits;
    for (const SchElem& h : sch->GetDataSchElem())
        if (h.pDtb != nullptr) hits.emplace_back(h.pDtb->GetDtbNo(), h.ElemNo);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// One entry of the group with a base link: the link, its record number in the group and
// its segment (-1 the whole element).
struct GroupEntry {
    Key key;
    int recNo;
    int segment;
};

// The group's entries with base links, in their order.
std::vector<GroupEntry> GroupEntries(CQoWorkDtb* group) {
    // Record numbers can have gaps, as deleted and unlinked entries are skipped. They fit the
    // group only until ReplaceGroup fills it anew.
    std::vector<GroupEntry> out;
    const int count = group->GetDtbTemp() != nullptr ? static_cast<int>(group->GetDtbTemp()->GetRecordCount()) : 0;
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord rec;
        int d = -1, e = 0;
        if (EntryLink(group, i, &rec, &d, &e))
            out.push_back({{d, static_cast<std::uint32_t>(e)}, i, CZuCvGroupSch::GetExAttrExtendPolyIndex(&rec)});
    }
    return out;
}

// Whether two selections hold the same elements and segments in the same order.
bool SameSelection(const std::vector<GroupEntry>& a, const std::vector<GroupEntry>& b) {
    // recNo is left out, since a rebuild can renumber the same entries.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const GroupEntry& x, const GroupEntry& y) {
        return x.key == y.key && x.segment == y.segment;
    });
}

}  // namespace

// Merges what the line hits with the group. With layout 0 elements are taken whole: hits (0,3) and
// (0,7) against entries (0,5) and (0,7) leave 3, 5 and 7 with toggle 0, but 3 and 5 with toggle 1.
// Another layout value takes polylines by segment. A group that was empty gives 1 even without
// hits.
int CZuCvGroupSch::ZuCvSchLine(CQoSch* sch, CQoFig* fig, int layer, const DtLine* line, int toggle, int layout) {
    if (sch == nullptr || line == nullptr || PrepareSelect(fig) == 0) return 0;
    // Searched with the line itself: the kernel's area test finds nothing crossing a
    // closed polygon of the line's two points, which has no inside.
    SchLineElem(sch, fig, layer, line, 0, 0);
    // The copy is for the segment test against stored polyline points, so it is moved to sheet
    // coordinates only when segments are asked for. The search used the line as given.
    DtLine copy = *line;
    CQoWorkDtb* group = GetDtb();
    if (layout != 0) {
        group->ResetArrangeParam();
        const ArrangeParam* p = group->GetDtbTemp()->GetArrangeParam();
        copy.Start = GetLayoutToScalePoint(copy.Start, p->Zoom, p->Pos, p->Angle);
        copy.End = GetLayoutToScalePoint(copy.End, p->Zoom, p->Pos, p->Angle);
    }
    if (group->GetCount() == 0) {
        for (const SchElem& h : sch->GetDataSchElem())
            if (h.pDtb != nullptr) WriteDtbSchLine(group, kNoEntry, h.pDtb->GetDtbNo(), h.ElemNo, &copy, layout, -1);
        return 1;
    }
    const std::vector<Key> hits = SortedHits(sch);
    CQoWorkDtb scratch(5, 0x10002, 513);
    if (scratch.Open(fig) < 0) return 0;
    const std::vector<GroupEntry> entries = GroupEntries(group);
    std::size_t h = 0, e = 0;
    // The smaller key moves on alone, and its -1 keeps toggle from removing it. For equal keys the
    // inner loop passes all entries of the element; in segment mode WriteDtbSchLine acts on a
    // polyline's first entry and returns early for the others.
    while (h < hits.size() || e < entries.size()) {
        if (e >= entries.size() || (h < hits.size() && hits[h] < entries[e].key)) {
            WriteDtbSchLine(&scratch, kNoEntry, hits[h].first, hits[h].second, &copy, layout, -1);
            ++h;
        } else if (h >= hits.size() || entries[e].key < hits[h]) {
            WriteDtbSchLine(&scratch, entries[e].recNo, entries[e].key.first, entries[e].key.second, nullptr, layout,
                            -1);
            ++e;
        } else {
            const Key key = hits[h];
            for (; e < entries.size() && entries[e].key == key; ++e)
                WriteDtbSchLine(&scratch, entries[e].recNo, key.first, key.second, &copy, layout, toggle);
            ++h;
        }
    }
    ReplaceGroup(scratch);
    return SameSelection(GroupEntries(group), entries) ? 0 : 1;
}

// The merge of ZuCvSchLine for whole elements only. An entry hit again is left out with toggle and
// written back without it. changed notes added and removed elements, so hitting selected ones
// again without toggle gives 0.
int CZuCvGroupSch::ZuCvSchPoly(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int toggle) {
    if (sch == nullptr || polygon == nullptr || PrepareSelect(fig) == 0) return 0;
    SchPolyElem(sch, fig, layer, polygon, 0, 0);
    CQoWorkDtb* group = GetDtb();
    const std::vector<Key> hits = SortedHits(sch);
    if (group->GetCount() == 0) {
        for (const Key& h : hits) group->Write(h.first, static_cast<int>(h.second), 0);
        return 1;
    }
    CQoWorkDtb scratch(5, 0x10002, 513);
    if (scratch.Open(fig) < 0) return 0;
    std::vector<GroupEntry> entries = GroupEntries(group);
    // Segment entries of one polyline stand for the polyline once.
    entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
                  entries.end());
    bool changed = false;
    std::size_t h = 0, e = 0;
    while (h < hits.size() || e < entries.size()) {
        if (e >= entries.size() || (h < hits.size() && hits[h] < entries[e].key)) {
            scratch.Write(hits[h].first, static_cast<int>(hits[h].second), 0);
            changed = true;
            ++h;
        } else if (h >= hits.size() || entries[e].key < hits[h]) {
            scratch.Write(entries[e].key.first, static_cast<int>(entries[e].key.second), 0);
            ++e;
        } else {
            if (toggle != 0)
                changed = true;
            else
                scratch.Write(hits[h].first, static_cast<int>(hits[h].second), 0);
            ++h;
            ++e;
        }
    }
    ReplaceGroup(scratch);
    return changed ? 1 : 0;
}

// Polylines are handled by the segment nearest to pick; other elements go in whole and do not use
// pick. For a removal, Erase comes first, while the record still exists.
int CZuCvGroupSch::AddElementExtend(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const DPoint* pick, int toggle) {
    if (PrepareSelect(fig) == 0) return 0;
    CQoWorkDtb* group = GetDtb();
    group->ResetArrangeParam();
    CQoDtbRecord rec;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || ctrl->Read(dtbNo, elemNo, &rec) < 0) return 0;
    if (rec.IsPolyLineType() != 0) return AddElementExtendPolyLine(fig, dtbNo, elemNo, rec, pick, toggle);
    const int at = group->FindBaseLinkToElemNo(dtbNo, static_cast<int>(elemNo));
    if (at > 0) {
        if (toggle != 0) {
            group->Erase(at);
            group->Delete(at);
            group->Pack();
        }
        return 1;
    }
    return RebuildWith(fig, dtbNo, elemNo, [&](CQoWorkDtb* scratch) { scratch->Write(dtbNo, static_cast<int>(elemNo), 0); });
}

// Copies the group and calls writeNew exactly once on the way, or at the end if no entry passes
// the test below. A new (0,6) among (0,2), (0,5) and (0,9) is written before (0,9). The group is
// untouched until ReplaceGroup, so a failed Open loses nothing.
int CZuCvGroupSch::RebuildWith(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const std::function<void(CQoWorkDtb*)>& writeNew) {
    CQoWorkDtb* group = GetDtb();
    CQoWorkDtb scratch(5, 0x10002, 513);
    if (scratch.Open(fig) < 0) return 0;
    const Key key{dtbNo, elemNo};
    bool written = false;
    const int count = static_cast<int>(group->GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord entry;
        int d = -1, e = 0;
        if (!EntryLink(group, i, &entry, &d, &e)) continue;
        // The new entry goes before the first entry of a database not before its own
        // whose element number is greater than its own.
        if (!written && d >= key.first && static_cast<std::uint32_t>(e) > key.second) {
            writeNew(&scratch);
            written = true;
        }
        // A segment entry is copied with its record; written by its link alone it would lose its
        // segment number and stand for the whole polyline.
        if (GetExAttrExtendPolyIndex(&entry) >= 0)
            scratch.Write(&entry, d, e, 0);
        else
            scratch.Write(d, e, 0);
    }
    if (!written) writeNew(&scratch);
    ReplaceGroup(scratch);
    return 1;
}

int CZuCvGroupSch::AddElementExtendPolyLine(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const CQoDtbRecord& poly,
                                            const DPoint* pick, int toggle) {
    if (PointCount(poly) < 2 || pick == nullptr) return 0;
    int segment = 0;
    // A closed two-point polyline has only segment 0, so no search is made. A negative result of
    // FindNearLine becomes 0, as Segment needs a valid index.
    if (!(IsClosed(poly) && PointCount(poly) == 2)) {
        CDtPolyLine shape;
        poly.GetDtPolyLine(&shape);
        segment = std::max(0, shape.FindNearLine(pick, 0, nullptr, nullptr));
    }
    CQoWorkDtb* group = GetDtb();
    const int at = FindPolyLineLine(group, dtbNo, elemNo, segment);
    if (at > 0) {
        if (toggle != 0) {
            group->Erase(at);
            group->Delete(at);
            group->Pack();
        }
        return 0;
    }
    if (NeighbourSelected(group, poly, dtbNo, elemNo, segment)) return 1;
    return RebuildWith(fig, dtbNo, elemNo,
                       [&](CQoWorkDtb* scratch) { WriteSegment(scratch, poly, dtbNo, elemNo, segment); });
}

// --- the cutting search -----------------------------------------------------------------------

int CZuCvGroupSch::GetCrossPointPoly(const DtPolyLine* polygon, const CQoDtbRecord* rec, CDPointArray* out) {
    if (polygon == nullptr || rec == nullptr || out == nullptr) return 0;
    return CQoGroupSch::GetCrossPointPolygon(polygon, *rec, out);
}

// Element numbers count within their database, so the set's number has to match first.
int CZuCvGroupSch::FindElemList(const CQoDtbRecord* rec, const CZuCvNumberSetList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    for (POSITION at = list->GetHeadPosition(); at != nullptr;) {
        const CZuCvNumberSet* set = list->GetNext(at);
        if (set->GetNo() == rec->GetDtbNo() && set->Find(static_cast<int>(rec->GetElemNo())) >= 0) return 1;
    }
    return 0;
}

// Lists the elements that ZuCvAddElemCutFunc later looks up with FindElemList. A part of a
// dimension is replaced by the outermost one: if 12 has father 10, and 10 is itself part of
// dimension 4, then 4 is listed. A chain that breaks off lists nothing. Other hits are listed
// under their own number, and only for the types tested at the end.
void CZuCvGroupSch::BuildElemList(CQoFig* fig, CQoSch* sch, CZuCvNumberSetList* list) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || sch == nullptr || list == nullptr) return;
    for (const SchElem& hit : sch->GetDataSchElem()) {
        if (hit.pDtb == nullptr) continue;
        const int dtb = hit.pDtb->GetDtbNo();
        CQoDtbRecord rec;
        if (ctrl->Read(dtb, hit.ElemNo, &rec) < 0) continue;
        if (rec.IsFatherTypeDim() != 0) {
            CQoDtbRecord father;
            std::uint32_t no = FatherOf(rec);
            bool found = false;
            // Up through the fathers that are themselves parts of a dimension; bounded by
            // the database's size against damaged links.
            for (std::uint32_t guard = 0; no != 0 && guard <= hit.pDtb->GetRecordCount(); ++guard) {
                if (ctrl->Read(dtb, no, &father) < 0) break;
                if (father.IsFatherTypeDim() == 0) {
                    found = true;
                    break;
                }
                no = FatherOf(father);
            }
            if (found) list->AddData(dtb, static_cast<int>(no));
        } else if (rec.IsNodeTypeHat() != 0 || rec.IsNodeTypePic() != 0 || rec.IsNodeTypeFig() != 0 ||
                   rec.IsFatherTypeGrp() != 0 || rec.IsFatherTypeUni() != 0) {
            list->AddData(dtb, static_cast<int>(hit.ElemNo));
        }
    }
}

// Returns 1 on each path, so the result does not tell whether anything was written. An element
// whose database has no work database in list is passed over.
int CZuCvGroupSch::ZuCvCutElemWrite(const DtPolyLine* polygon, CQoDtbRecord* rec, CZuCvWorkDtbList* list, int keepOutside) {
    if (polygon == nullptr || rec == nullptr || list == nullptr) return 1;
    CQoWorkDtb* target = list->GetPtr(rec->GetDtbNo());
    if (target == nullptr) return 1;
    // The polygon in the element's own sheet coordinates.
    CDtPolyLine own(polygon);
    if (const ArrangeParam* p = rec->GetDtb() != nullptr ? rec->GetDtb()->GetArrangeParam() : nullptr) {
        std::vector<DPoint> points(polygon->Points, polygon->Points + std::max(0, static_cast<int>(polygon->Count)));
        GetLayoutToScalePoints(points.data(), static_cast<int>(points.size()), p->Zoom, p->Pos, p->Angle);
        own = CDtPolyLine(points.data(), static_cast<int>(points.size()), (polygon->Condition & kDtPolyClosed) != 0 ? 1 : 0);
    }
    CutElemWrite(own.GetDtPolyLine(), rec, target, keepOutside);
    return 1;
}

// Copies a node and its children into the work databases, calling itself through LoopChildLink.
// Outside a dimension, nodes of the types Dim, Pic, Fig and Hat are taken only if listed in Elems;
// other nodes need no listing. Returns 0 for skipped elements too.
int CZuCvGroupSch::ZuCvAddElemCutFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* params = reinterpret_cast<CutParams*>(data);
    if (rec == nullptr || params == nullptr) return 0;
    const int dtb = rec->GetDtbNo();
    if (rec->IsNodeType() != 0) {
        const bool dim = rec->IsNodeTypeDim() != 0;
        const bool closedNode = rec->IsNodeTypePic() != 0 || rec->IsNodeTypeFig() != 0;
        if (params->InsideDim == 0 && (dim || closedNode || rec->IsNodeTypeHat() != 0) &&
            FindElemList(rec, params->Elems) == 0)
            return 0;
        const long n = params->Dtbs->Write(dtb, rec, dtb, static_cast<int>(rec->GetElemNo()), 0);
        CQoWorkDtb* work = params->Dtbs->GetPtr(dtb);
        if (n > 0 && work != nullptr && work->GetDtbTemp() != nullptr) {
            CQoDtbTemp* temp = work->GetDtbTemp();
            // Children written by the recursive calls go under the new record n until EndNode gets
            // the level back. Pic and Fig nodes are written without visiting their children.
            const int level = temp->BeginNode(static_cast<std::uint32_t>(n));
            if (!closedNode) {
                // A copy, so that InsideDim reaches this node's children but not the siblings
                // after it.
                CutParams inner = *params;
                inner.InsideDim |= dim ? 1 : 0;
                rec->LoopChildLink(flags, &ZuCvAddElemCutFunc, reinterpret_cast<long>(&inner));
            }
            temp->EndNode(level);
        }
        return 0;
    }
    if (params->InsideDim != 0) {
        // Dimension parts are never cut.
        params->Dtbs->Write(dtb, rec, dtb, static_cast<int>(rec->GetElemNo()), 0);
        return 0;
    }
    // An element with a father is cut only if the father or the element itself is listed; if the
    // father cannot be read, its own listing decides. Elements without a father go straight on.
    if (FatherOf(*rec) != 0) {
        CQoDtbRecord father;
        CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
        if (ctrl == nullptr || ctrl->Read(dtb, FatherOf(*rec), &father) < 0 || FindElemList(&father, params->Elems) == 0)
            if (FindElemList(rec, params->Elems) == 0) return 0;
    }
    params->Group->ZuCvCutElemWrite(params->Polygon, rec, params->Dtbs, params->KeepOutside);
    return 0;
}

// Searches twice with the offset polygon, first to list nodes and then for the hits to write, but
// cuts with the polygon as given. Nodes go through ZuCvAddElemCutFunc, texts and hits of class 0
// or 1 are written whole, and the rest is cut. Coinciding points or an m_pDtbs that already
// reports a selection give 0.
int CZuCvGroupSch::ZuCvSchPolyCut(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int) {
    if (m_pDtbs == nullptr || sch == nullptr || polygon == nullptr || polygon->Count < 2) return 0;
    m_pDtbs->SetColorNo(m_pDtbs->GetColorNo() | kGroupSchCutMarker);
    CQoWorkDtb* group = GetDtb();
    if (fig != GetFig() || (group != nullptr && group->GetFig() != fig) || m_pDtbs->GetFig() != fig) {
        SetFig(fig);
        if (group != nullptr && group->GetDtbTemp() == nullptr) group->Open(fig);
        m_pDtbs->SetCondition((m_pDtbs->GetCondition() & ~1u) | 0x100u);
        m_pDtbs->Open(fig, 1);
        if (CQoWorkDtb* points = GetPointElemDtb(); points != nullptr && points->GetDtbTemp() == nullptr) points->Open(fig);
    }
    // A closed polygon is given without repeating its first point.
    for (int i = 0; i < polygon->Count; ++i)
        for (int j = i + 1; j < polygon->Count; ++j)
            if (ZERO(polygon->Points[i].x - polygon->Points[j].x) && ZERO(polygon->Points[i].y - polygon->Points[j].y))
                return 0;
    if (layer == -1 && fig != nullptr && fig->GetLayerCtrl() != nullptr) layer = fig->GetLayerCtrl()->GetActive();
    const std::uint32_t mode = sch->GetMode();
    // A copy, so the caller's polygon stays unchanged for the cutting. Declared before shrink, it
    // is still alive when shrink's destructor restores it.
    CDtPolyLine search(polygon);
    CZuCvPolyMargin shrink(&search, 1);
    CZuCvNumberSetList elems;
    sch->SetMode(((mode | 0x400000u) & ~0x10000u) | 0x20000u);
    SchPolyElem(sch, fig, layer, search.GetDtPolyLine(), 0, 0);
    // Has to read the hits before the second search changes them.
    BuildElemList(fig, sch, &elems);
    sch->SetMode(mode | 0x400000u);
    SchPolyElem(sch, fig, layer, search.GetDtPolyLine(), 0, 0);
    sch->SetMode(mode);
    const int keepOutside = (mode & 0x200000u) != 0 ? 1 : 0;
    if (m_pDtbs->IsSelected() != 0) return 0;
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    m_pDtbs->StopDisplay();
    // A copy, so the loop does not depend on sch while cutting runs. The display is off until
    // StartDisplay, so unusable hits are skipped with continue and never with a return.
    const std::vector<SchElem> hits = sch->GetDataSchElem();
    for (const SchElem& hit : hits) {
        if (hit.pDtb == nullptr) continue;
        const int dtb = hit.pDtb->GetDtbNo();
        CQoDtbRecord rec;
        if (ctrl->Read(dtb, hit.ElemNo, &rec) < 0) continue;
        // Dist is read here as a class number, not as a distance, with its fraction dropped.
        const int cls = static_cast<int>(hit.Dist);
        if (rec.IsNodeType() != 0) {
            CutParams params{this, sch, layer, polygon, search.GetDtPolyLine(), 0, 0, m_pDtbs, &elems, keepOutside};
            ZuCvAddElemCutFunc(0x400, &rec, reinterpret_cast<long>(&params));
        } else if (rec.IsCharType() != 0 || cls == 0 || cls == 1) {
            m_pDtbs->Write(dtb, &rec, dtb, static_cast<int>(hit.ElemNo), 0);
        } else {
            ZuCvCutElemWrite(polygon, &rec, m_pDtbs, keepOutside);
        }
    }
    m_pDtbs->StartDisplay();
    return 1;
}

int CZuCvGroupSch::ZuCvSchRectCut(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int unused) {
    if (rect == nullptr) return 0;
    // The corners run around from Min, and the closed flag stands for the side back to it, since
    // ZuCvSchPolyCut refuses a repeated point. For the same reason a rectangle without width or
    // height gives 0.
    const DPoint corners[4] = {rect->Min, {rect->Max.x, rect->Min.y}, rect->Max, {rect->Min.x, rect->Max.y}};
    CDtPolyLine polygon(corners, 4, 1);
    return ZuCvSchPolyCut(sch, fig, layer, polygon.GetDtPolyLine(), unused);
}
