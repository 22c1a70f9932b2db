/*
 * Tidies the lines of a work database where they cross inside a closed boundary: collinear lines
 * are joined, line ends are moved to crossings, inner lines that reach no corner are deleted, and
 * the stretches between crossings are cut out. DoShrinkWrap runs these steps in a fixed order, and
 * each one reads the lines that the previous one stored. The steps after the joining share a table
 * of crossing points, keyed by pairs of element numbers. Its status bits record how many line ends
 * have landed on a crossing: 1 for none yet, 2 after the first and 4, a corner, after the second.
 */
#include "cad/convkernel/road/zucv_shrink_wrap.h"

#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_dt_point_array.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

constexpr int kEtypeLineOnly = 2;
constexpr char kSxfFigureTag[] = "CQoSxfFigureTag";

// Compare yields nonzero for a match, the reverse of strcmp.
bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

CDtLine Segment(const DPoint& start, const DPoint& end) { return CDtLine(DtLine{start, end}); }

CDtLine LineOf(const CQoDtbRecord& record) {
    DtLine line{};
    record.GetDtLine(&line);
    return CDtLine(line);
}

void SetLine(CQoDtbRecord& record, const CDtLine& line) {
    const DtLine value = line;
    record.SetDtLine(&value);
}

}  // namespace

// What the pair and element steps work on.
struct CZuCvShrinkWrap::LoopContext {
    CZuCvShrinkWrap* shrink = nullptr;
    // Null while lines are being joined, because no crossings are known at that stage. The context
    // lives on the stack of the step that starts the loop and is valid only until that loop
    // returns.
    CZuCvShrinkWrapPtArray* points = nullptr;
};

// ---- Crossing points ----

CZuCvShrinkWrapPtArray::CZuCvShrinkWrapPtArray(const CZuCvShrinkWrapPtArray& other) : CObject() {
    // Each point is allocated anew, since every array deletes its own points.
    for (const ShrinkWrapPoint* point : other.m_points) AddPoint(point->nElemNo1, point->nElemNo2, point->pt);
}

// The order of the pair does not matter: (3, 7) finds an entry stored as (7, 3). The position is
// compared too, because one pair may have several entries.
int CZuCvShrinkWrapPtArray::Find(int elem1, int elem2, const DPoint& point) const {
    for (int i = 0; i < GetCount(); ++i) {
        const ShrinkWrapPoint& p = *m_points[i];
        const bool pair = (p.nElemNo1 == elem1 && p.nElemNo2 == elem2) || (p.nElemNo1 == elem2 && p.nElemNo2 == elem1);
        if (pair && SamePoint(p.pt, point)) return i;
    }
    return -1;
}

// Returns the index of the new entry, or -1 when the pair already has this point. The array owns
// the entry until one of the Remove methods deletes it.
int CZuCvShrinkWrapPtArray::AddPoint(int elem1, int elem2, const DPoint& point) {
    if (Find(elem1, elem2, point) >= 0) return -1;
    auto* added = new ShrinkWrapPoint;
    added->nElemNo1 = elem1;
    added->nElemNo2 = elem2;
    added->pt = point;
    m_points.push_back(added);
    return GetCount() - 1;
}

void CZuCvShrinkWrapPtArray::Remove(int elem) {
    // Runs backwards because erasing shifts the later entries down; a forward walk would step over
    // the one that moves into the gap.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_points[i]->nElemNo1 == elem || m_points[i]->nElemNo2 == elem) {
            delete m_points[i];
            m_points.erase(m_points.begin() + i);
        }
    }
}

void CZuCvShrinkWrapPtArray::Remove(int elem1, int elem2, const DPoint& point) {
    const int index = Find(elem1, elem2, point);
    if (index < 0) return;
    delete m_points[index];
    m_points.erase(m_points.begin() + index);
}

void CZuCvShrinkWrapPtArray::RemoveAll() {
    for (ShrinkWrapPoint* point : m_points) delete point;
    m_points.clear();
}

const ShrinkWrapPoint* CZuCvShrinkWrapPtArray::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        DebugAssert(0, "CZuCvShrinkWrapPtArray::GetAt() nIndexが範囲外！！");
        return nullptr;
    }
    return m_points[index];
}

ShrinkWrapPoint* CZuCvShrinkWrapPtArray::RefAt(int index) {
    if (index < 0 || index >= GetCount()) {
        DebugAssert(0, "CZuCvShrinkWrapPtArray::GetAt() nIndexが範囲外！！");
        return nullptr;
    }
    return m_points[index];
}

// A negative element selects the points of all elements. An entry is taken if it has at least one
// bit of the mask. The same position can come out several times, once for each element crossed
// there, so callers that count positions remove duplicates first.
int CZuCvShrinkWrapPtArray::GetPoints(int elem, CDPointArray& out, std::uint16_t mask) const {
    out.RemoveAll();
    for (const ShrinkWrapPoint* p : m_points) {
        const bool mine = elem < 0 || p->nElemNo1 == elem || p->nElemNo2 == elem;
        if (mine && (p->wStatus & mask) != 0) out.Add(p->pt);
    }
    return out.GetCount() > 0 ? 1 : 0;
}

void CZuCvShrinkWrapPtArray::SetTipStatus(int elem, const DPoint& point) {
    for (ShrinkWrapPoint* p : m_points) {
        if ((p->nElemNo1 != elem && p->nElemNo2 != elem) || !SamePoint(p->pt, point)) continue;
        if ((p->wStatus & 2) != 0) {
            p->wStatus = static_cast<std::uint16_t>((p->wStatus & ~2u) | 4u);
        } else {
            p->wStatus = static_cast<std::uint16_t>((p->wStatus & ~1u) | 2u);
        }
    }
}

// ---- The run ----

CZuCvShrinkWrap::CZuCvShrinkWrap(CQoWorkDtb* work, CDtPolyLine& boundary, PairFilter filter, CQoSyncUI* progress)
    : m_pWorkDtb(work), m_Boundary(boundary), m_Filter(std::move(filter)), m_pProgress(progress) {
    // The inside tests of the later steps need a closed outline.
    m_Boundary.SetClose(1);
}

// Joining comes before the crossings are collected, because it deletes elements whose numbers
// would otherwise be in the table. FlexLine sets the status bits that the last two steps select
// by. Finding no crossings is no failure, only a negative count is. When a step fails, changes
// already stored in the work database are not taken back here.
int CZuCvShrinkWrap::DoShrinkWrap() {
    if (!ElemCheck() || !BindLine()) return 0;
    CZuCvShrinkWrapPtArray points;
    if (GetAllCrossPoints(points) < 0) return 0;
    if (!FlexLine(points) || !MakeOutShape(points)) return 0;
    return RemoveAllCross(points);
}

// Without a progress object the run cannot be cancelled.
int CZuCvShrinkWrap::IsAbort() const { return m_pProgress != nullptr && m_pProgress->IsCancel() != 0 ? 1 : 0; }

// The step's title is a string of the kernel's language resources.
void CZuCvShrinkWrap::ShowProgress(unsigned textId) const {
    if (m_pProgress == nullptr) return;
    m_pProgress->ShowProgress(ZuCvString(textId), 100);
    m_pProgress->StepProgress(0);
}

void CZuCvShrinkWrap::StepProgress(long elemNo) const {
    if (m_pProgress == nullptr) return;
    const long count = m_pWorkDtb->GetCount();
    // Element 30 of 120 gives 25 percent; an empty database gives 0 and avoids the division.
    m_pProgress->StepProgress(count > 0 ? static_cast<int>(static_cast<double>(elemNo) / count * 100.0) : 0);
}

// A link counts only if it is found and names an element of at least 1; the outputs are to be used
// only when 1 is returned.
int CZuCvShrinkWrap::BaseLink(const CQoDtbRecord& record, int& baseDtb, int& baseElem) const {
    int step = 0;
    return m_pWorkDtb->GetBaseLink(static_cast<int>(record.GetElemNo()), &baseDtb, &baseElem, &step) != 0 &&
                   baseElem >= 1
               ? 1
               : 0;
}

// Null when the link, the control or the base database is missing. Callers then use the
// coordinates as they are.
const ArrangeParam* CZuCvShrinkWrap::BaseArrangement(const CQoDtbRecord& record) const {
    int baseDtb = -1;
    int baseElem = 0;
    if (!BaseLink(record, baseDtb, baseElem)) return nullptr;
    CQoDtbCtrl* ctrl = m_pWorkDtb->GetDtbCtrl();
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(baseDtb) : nullptr;
    return dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
}

// Brings the boundary into the arrangement of the record's base database, so that it can be
// compared with the record's own coordinates. This is done for each record because the base can
// differ from one to the next. A copy is converted, and m_Boundary stays as given.
CDtPolyLine CZuCvShrinkWrap::TranslateBoundary(const CQoDtbRecord& record) const {
    CDtPolyLine boundary(m_Boundary);
    if (const ArrangeParam* arrangement = BaseArrangement(record)) {
        const CQoArrangeParam plain;
        TranslateArrangePoly(&boundary, &plain, arrangement);
    }
    return boundary;
}

// A single element of another type stops the loop, so the run is refused before anything has been
// changed.
int CZuCvShrinkWrap::ElemCheck() {
    const auto visit = [](std::uint32_t, CQoDtbRecord* record, int, int, int, long) -> int {
        return record->GetEtype() == kEtypeLineOnly ? 0 : -1;
    };
    return m_pWorkDtb->LoopRead(0x100, visit, 0, 1) < 0 ? 0 : 1;
}

// Visits each pair once, with the lower number first: elements 1, 2 and 3 give (1, 2), (1, 3) and
// (2, 3). Deleted records are passed over, including those the callback deletes on the way. Only a
// negative result from the callback ends the walk, and the return value is then 0.
int CZuCvShrinkWrap::DtbLoopRead(PairFunc function, void* context) {
    const long count = m_pWorkDtb->GetCount();
    CQoDtbRecord first;
    CQoDtbRecord second;
    for (long i = 0; i <= count; ++i) {
        if (m_pWorkDtb->Read(static_cast<int>(i), &first, nullptr, nullptr, nullptr, nullptr) < 0 || first.IsDelete())
            continue;
        StepProgress(i);
        for (long j = i + 1; j <= count; ++j) {
            if (m_pWorkDtb->Read(static_cast<int>(j), &second, nullptr, nullptr, nullptr, nullptr) < 0 ||
                second.IsDelete())
                continue;
            if (function(&first, &second, context) < 0) return 0;
        }
    }
    return 1;
}

int CZuCvShrinkWrap::BindLine() {
    ShowProgress(16688);  // "結合処理中…"
    LoopContext context{this, nullptr};
    return DtbLoopRead(&CZuCvShrinkWrap::BindLineFunc, &context);
}

// Joins two lines of which one lies on the other's line: the first takes the whole extent and the
// second is deleted. Lines without length are left alone, since they have no direction to compare.
int CZuCvShrinkWrap::BindLineFunc(CQoDtbRecord* first, CQoDtbRecord* second, void* context) {
    CZuCvShrinkWrap* self = static_cast<LoopContext*>(context)->shrink;
    if (self->m_Filter && self->m_Filter(self->m_pWorkDtb, first, second) == 0) return 0;
    if (self->IsAbort()) return -1;
    const CDtLine a = LineOf(*first);
    const CDtLine b = LineOf(*second);
    if (a.IsZero() || b.IsZero()) return 0;
    DtLine layoutA = a;
    DtLine layoutB = b;
    if (const ArrangeParam* arrangement = self->BaseArrangement(*first)) {
        TranslateArrangeLayoutLine(&layoutA, arrangement);
        TranslateArrangeLayoutLine(&layoutB, arrangement);
    }
    // The test is made on the converted copies, while the joined line below is built from the
    // stored coordinates.
    if (!CZuCvDtLine(layoutA).IsOnLine(&layoutB, 1)) return 0;
    CDPointArray ends;
    ends.Add(a.Start);
    ends.Add(a.End);
    ends.Add(b.Start);
    ends.Add(b.End);
    // Sorted along the first line, the outermost ends are at 0 and 3, whichever way the second
    // line runs: 0 to 5 and 9 to 3 become 0 to 9.
    ends.Sort(a.GetAngle());
    SetLine(*first, Segment(ends.GetAt(0), ends.GetAt(3)));
    // The caller's record now holds the longer line, so the remaining pairs of this element are
    // tested against the joined extent.
    self->m_pWorkDtb->Update(first, nullptr, nullptr, nullptr);
    self->m_pWorkDtb->Delete(static_cast<int>(second->GetElemNo()));
    return 1;
}

int CZuCvShrinkWrap::GetAllCrossPoints(CZuCvShrinkWrapPtArray& points) {
    ShowProgress(16692);  // "交点算出中…"
    points.RemoveAll();
    LoopContext context{this, &points};
    // Cancelling gives -1 and so stays distinct from a drawing with no crossings.
    if (!DtbLoopRead(&CZuCvShrinkWrap::GetCrossPointFunc, &context)) return -1;
    return points.GetCount();
}

int CZuCvShrinkWrap::GetCrossPointFunc(CQoDtbRecord* first, CQoDtbRecord* second, void* context) {
    auto* loop = static_cast<LoopContext*>(context);
    if (loop == nullptr || loop->points == nullptr) return -1;
    CZuCvShrinkWrap* self = loop->shrink;
    if (self->m_Filter && self->m_Filter(self->m_pWorkDtb, first, second) == 0) return 0;
    if (self->IsAbort()) return -1;
    std::vector<DPoint> crossings;
    first->GetCrossPoint(*second, crossings);
    const CDtPolyLine boundary = self->TranslateBoundary(*first);
    for (const DPoint& p : crossings) {
        // Crossings on the outline itself are left out even where the inside test would count
        // them.
        if (!boundary.IsOnLine(&p) && boundary.IsInSide(&p))
            loop->points->AddPoint(static_cast<int>(first->GetElemNo()), static_cast<int>(second->GetElemNo()), p);
    }
    return 0;
}

int CZuCvShrinkWrap::FlexLine(CZuCvShrinkWrapPtArray& points) {
    ShowProgress(16689);  // "伸縮処理中…"
    LoopContext context{this, &points};
    return m_pWorkDtb->LoopRead(0x500, &CZuCvShrinkWrap::FlexLineFunc, reinterpret_cast<long>(&context), 1) < 0 ? 0 : 1;
}

// Moves each end that lies inside the boundary to the outermost crossing on its side; an end
// outside stays where it is. A line from 0 to 10 with both ends inside and crossings at 2 and 8
// becomes 2 to 8. A line with no crossing on it is not changed.
int CZuCvShrinkWrap::FlexLineFunc(std::uint32_t, CQoDtbRecord* record, int, int, int, long user) {
    auto* loop = reinterpret_cast<LoopContext*>(user);
    if (loop == nullptr || loop->points == nullptr) return -1;
    CZuCvShrinkWrap* self = loop->shrink;
    if (self->IsAbort()) return 0;
    self->StepProgress(static_cast<long>(record->GetElemNo()));
    const int elem = static_cast<int>(record->GetElemNo());
    const CDtPolyLine boundary = self->TranslateBoundary(*record);
    const CDtLine line = LineOf(*record);
    CZuCvDtPointArray all;
    loop->points->GetPoints(elem, all, 15);
    CDPointArray on;
    if (all.GetOnLinePoints(line, on, 1) == 0 || on.GetCount() == 0) return 0;
    // Sorted in the line's own direction, so that the first point belongs to the start and the
    // last to the end.
    on.Sort(line.GetAngle());
    CDtLine moved = line;
    if (boundary.IsInSide(&line.Start)) moved.Start = on.GetAt(0);
    if (boundary.IsInSide(&line.End)) moved.End = on.GetAt(on.GetCount() - 1);
    // With both ends inside and a single crossing, both would move to the same point. Such a line
    // keeps its old ends and marks no tip.
    if (moved.IsZero()) return 1;
    // Marked even if the line did not move, since an end that was already on a crossing counts as
    // well. For an end outside the boundary there is no entry, and the call changes nothing.
    loop->points->SetTipStatus(elem, moved.Start);
    loop->points->SetTipStatus(elem, moved.End);
    if (moved != line) {
        SetLine(*record, moved);
        self->m_pWorkDtb->Update(record, nullptr, nullptr, nullptr);
    }
    return 1;
}

int CZuCvShrinkWrap::MakeOutShape(CZuCvShrinkWrapPtArray& points) {
    ShowProgress(16690);  // "外形生成処理中…"
    LoopContext context{this, &points};
    return m_pWorkDtb->LoopRead(0x100, &CZuCvShrinkWrap::RemoveUnOutShapeFunc, reinterpret_cast<long>(&context), 1) < 0
               ? 0
               : 1;
}

// Deletes a line that lies with both ends inside the boundary unless at least one end sits on a
// corner, a crossing with status 4. FlexLine must have gone over all lines before, as a corner
// shows only after both of its lines are marked.
int CZuCvShrinkWrap::RemoveUnOutShapeFunc(std::uint32_t, CQoDtbRecord* record, int, int, int, long user) {
    auto* loop = reinterpret_cast<LoopContext*>(user);
    if (loop == nullptr || loop->points == nullptr) return -1;
    CZuCvShrinkWrap* self = loop->shrink;
    if (self->IsAbort()) return 0;
    self->StepProgress(static_cast<long>(record->GetElemNo()));
    const CDtPolyLine boundary = self->TranslateBoundary(*record);
    const CDtLine line = LineOf(*record);
    if (!boundary.IsInSide(&line.Start) || !boundary.IsInSide(&line.End)) return 0;
    const int elem = static_cast<int>(record->GetElemNo());
    CDPointArray corners;
    loop->points->GetPoints(elem, corners, 4);
    if (corners.GetCount() == 0 || (corners.Find(&line.Start, 0, 1) < 0 && corners.Find(&line.End, 0, 1) < 0)) {
        self->m_pWorkDtb->Delete(elem);
        // Its crossings go too; otherwise RemoveAllCross would cut the neighbours where they met a
        // line that is gone.
        loop->points->Remove(elem);
    }
    return 0;
}

// The number of ends inside the boundary decides how a line is cut: none means it passes through,
// one that it enters, two that it lies within. The count is taken once and the walk runs
// downwards, so a record that SplitOuter adds beyond the old count is not visited.
int CZuCvShrinkWrap::RemoveAllCross(CZuCvShrinkWrapPtArray& points) {
    ShowProgress(16691);  // "交点間要素の処理中…"
    const long count = m_pWorkDtb->GetCount();
    CQoDtbRecord record;
    for (long n = count; n >= 1; --n) {
        if (m_pWorkDtb->Read(static_cast<int>(n), &record, nullptr, nullptr, nullptr, nullptr) < 0 ||
            record.IsDelete() || !record.IsLineType())
            continue;
        if (IsAbort()) return 0;
        StepProgress(n);
        const CDtPolyLine boundary = TranslateBoundary(record);
        const CDtLine line = LineOf(record);
        const int inside = (boundary.IsInSide(&line.Start) ? 1 : 0) + (boundary.IsInSide(&line.End) ? 1 : 0);
        if (inside == 0) {
            CDPointArray crossings;
            // Mask 1 leaves out crossings on which a line end has landed, so a line that merely
            // ends on this one does not cut it.
            points.GetPoints(static_cast<int>(n), crossings, 1);
            RectOutTip(record, crossings);
        } else if (inside == 1) {
            RectInOnsideTip(record, points);
        } else {
            RectIn(record, points);
        }
    }
    return 1;
}

// Keeps the two outer pieces and drops what lies between the first and the last point: a line from
// -5 to 15 with points at 3 and 7 becomes -5 to 3 and 7 to 15. The points must be sorted along the
// line and not be empty.
void CZuCvShrinkWrap::SplitOuter(CQoDtbRecord& record, const CDPointArray& sorted) {
    const CDtLine line = LineOf(record);
    // Removed before either piece is stored, so neither of them carries the tag.
    record.DeleteSubExAttr(kSxfFigureTag);
    SetLine(record, Segment(line.Start, sorted.GetAt(0)));
    m_pWorkDtb->Update(&record, nullptr, nullptr, nullptr);
    int baseDtb = -1;
    int baseElem = 0;
    if (!BaseLink(record, baseDtb, baseElem)) {
        DebugAssert(0, "CZuCvShrinkWrap::RectOutTipでBaseLinkの取得に失敗!");
        return;
    }
    // The same record object is used again, so the second piece differs from the first only in its
    // line and is written under the same base element.
    SetLine(record, Segment(sorted.GetAt(sorted.GetCount() - 1), line.End));
    m_pWorkDtb->Write(&record, baseDtb, baseElem, 0);
}

// The points come by value because they are thinned out and sorted here. Duplicates go first: two
// elements crossing at one position would otherwise count as two cuts with nothing between them.
// With fewer than two positions the line stays whole.
void CZuCvShrinkWrap::RectOutTip(CQoDtbRecord& record, CDPointArray crossings) {
    crossings.RemoveSameAll(1);
    if (crossings.GetCount() < 2) return;
    crossings.Sort(LineOf(record).GetAngle());
    SplitOuter(record, crossings);
}

// Shortens a line with one end inside to the part from its outer end to the nearest free crossing.
// A line from 0 to 10 that starts outside, with free crossings at 4 and 6, becomes 0 to 4. A line
// with an end on a corner is already finished.
void CZuCvShrinkWrap::RectInOnsideTip(CQoDtbRecord& record, const CZuCvShrinkWrapPtArray& points) {
    const int elem = static_cast<int>(record.GetElemNo());
    CDtLine line = LineOf(record);
    CDPointArray corners;
    points.GetPoints(elem, corners, 4);
    if (corners.Find(&line.Start, 0, 1) >= 0 || corners.Find(&line.End, 0, 1) >= 0) return;
    CDPointArray tips;
    points.GetPoints(elem, tips, 1 | 2);
    tips.RemoveSameAll(1);
    CDPointArray crossings;
    points.GetPoints(elem, crossings, 1);
    crossings.RemoveSameAll(1);
    if (tips.GetCount() == 0 || crossings.GetCount() == 0) return;
    crossings.Sort(line.GetAngle());
    // Crossings are recorded only inside the boundary, so a start that is not among them is the
    // outer end and is kept. Otherwise the end is the outer one, and the line begins at the last
    // crossing.
    if (tips.Find(&line.Start, 0, 1) < 0) {
        line.End = crossings.GetAt(0);
    } else {
        line.Start = crossings.GetAt(crossings.GetCount() - 1);
    }
    SetLine(record, line);
    m_pWorkDtb->Update(&record, nullptr, nullptr, nullptr);
}

// Treats a line that lies within the boundary by the number of its corners. With none it stays as
// it is, with one it keeps the piece beside that corner, and with two it loses its middle.
void CZuCvShrinkWrap::RectIn(CQoDtbRecord& record, const CZuCvShrinkWrapPtArray& points) {
    const int elem = static_cast<int>(record.GetElemNo());
    CDtLine line = LineOf(record);
    CDPointArray corners;
    points.GetPoints(elem, corners, 4);
    corners.RemoveSameAll(0);
    CDPointArray crossings;
    points.GetPoints(elem, crossings, 1);
    crossings.RemoveSameAll(0);
    crossings.Sort(line.GetAngle());
    if (corners.GetCount() == 0) return;
    if (corners.GetCount() == 1) {
        if (crossings.GetCount() == 0) return;
        const DPoint corner = corners.GetAt(0);
        if (SamePoint(corner, line.Start)) {
            // From a corner at 0, with crossings at 4 and 7, the piece 0 to 4 remains. Were the
            // corner at the other end, at 9, it would be 7 to 9.
            line.End = crossings.GetAt(0);
        } else {
            line.Start = crossings.GetAt(crossings.GetCount() - 1);
        }
        SetLine(record, line);
        m_pWorkDtb->Update(&record, nullptr, nullptr, nullptr);
        return;
    }
    if (corners.GetCount() == 2) {
        if (crossings.GetCount() < 2) return;
        // The crossings were sorted above, as SplitOuter requires. With fewer than two of them
        // there is no middle to remove.
        SplitOuter(record, crossings);
        return;
    }
    // A line has two ends and so at most two corners; with more, the line is left unchanged.
    DebugAssert(0, "CZuCvShrinkWrap::RectIn() コーナー点の総数が不正！！");
}
