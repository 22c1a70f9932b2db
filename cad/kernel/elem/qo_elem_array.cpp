/*
 * Holds a flat list of drawing elements in three parallel vectors: fixed-size items, their kinds
 * and a caller's parameter for each slot. A polyline takes a head slot and as many continuation
 * slots as its points need, and HeadItems tells whether such a run is whole before its points are
 * used. Adding, inserting and replacing come down to Put, which keeps the vectors in step, while
 * transforms go through Loop, which hands stored items to a callback for change in place. Extent,
 * length and direction are cached beside the items; the transforms adjust or clear them, and
 * ResetInfo measures them again on request.
 */
#include "cad/kernel/elem/qo_elem_array.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/mfc_string.h"

VT_IMPLEMENT_DYNCREATE(CQoElemArray, CObject)

namespace {

// Storing writes this tag first and loading expects it first, so a changed text no longer matches
// archives already stored.
constexpr const char* kArchiveTag = "@QoElemArray@";
constexpr std::uint32_t kArchiveVersion = 1;

}  // namespace

void CQoElemArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kArchiveTag;
        ar << kArchiveVersion;
        ar << static_cast<std::uint32_t>(m_items.size());
        // An empty array ends after its count. Otherwise two raw blocks follow, the items and then
        // the kinds, so the stored form depends on the memory layout of DtElem.
        if (!m_items.empty()) {
            ar.Write(m_items.data(), static_cast<unsigned>(m_items.size() * sizeof(DtElem)));
            ar.Write(m_kinds.data(), static_cast<unsigned>(m_kinds.size() * sizeof(std::int16_t)));
        }
        return;
    }
    const char* name = GetRuntimeClass()->m_lpszClassName;
    qo_table_archive::ExpectTag(ar, kArchiveTag, name);
    qo_table_archive::ExpectVersion(ar, 0, kArchiveVersion, name);
    std::uint32_t count = 0;
    ar >> count;
    // The count must fit the bytes that remain before anything is allocated.
    if (count > ar.GetRemainingBytes() / (sizeof(DtElem) + sizeof(std::int16_t)))
        throw CArchiveException(CArchiveException::endOfFile, name);
    // Reading goes into local vectors, and the members are replaced only after the kinds have been
    // checked. An exception on the way leaves the array's former contents in place.
    std::vector<DtElem> items(count);
    std::vector<std::int16_t> kinds(count);
    if (count > 0) {
        const unsigned itemBytes = static_cast<unsigned>(count * sizeof(DtElem));
        const unsigned kindBytes = static_cast<unsigned>(count * sizeof(std::int16_t));
        // A short read counts as the end of the file. The items must be read before the kinds, in
        // the order in which they were written.
        if (ar.Read(items.data(), itemBytes) != itemBytes || ar.Read(kinds.data(), kindBytes) != kindBytes)
            throw CArchiveException(CArchiveException::endOfFile, name);
    }
    // A stored item is one of the kinds an array holds; a view (kind 5) would bring a
    // pointer from the file.
    for (std::int16_t k : kinds)
        if (k < kDtElemPoint || k > kDtElemPolyLineNext || k == kDtElemPolyLine)
            throw CArchiveException(CArchiveException::badIndex, name);
    m_nClose = 0;
    m_items = std::move(items);
    m_kinds = std::move(kinds);
    // Parameters are not part of the archive, so each loaded slot starts with 0. The vector still
    // has to get the same size as the other two, because one index serves all three.
    m_params.assign(count, 0);
}

namespace {

// Items a polyline of n points occupies, head included.
unsigned long ItemsFor(unsigned long n) { return (n + 1 + 3) / 4; }

// The points start 16 bytes into the head and run on into the continuation items without a gap, so
// the result can be indexed up to the head's Count. That holds only while the head sits in its
// array with its continuation items behind it.
DPoint* HeadPoints(DtElem* head) {
    return reinterpret_cast<DPoint*>(reinterpret_cast<unsigned char*>(head) + 16);
}

}  // namespace

// Clears the whole item and not just one record, so bytes that a shorter record does not use are
// zero when Serialize writes items out raw.
DtElem CQoElemArray::Zeroed() {
    DtElem e;
    std::memset(&e, 0, sizeof e);
    return e;
}

// An empty extent and a length of 0 both stand for "not known": GetMaxRect and GetLength measure
// again when they meet them.
void CQoElemArray::DropCaches() {
    m_rcExtent.Empty();
    m_dLength = 0.0;
    m_nDir = 0;
}

// New slots are zeroed items of kind 0 with parameter 0. Shrinking may cut a polyline short; its
// head then fails the check in HeadItems and the walks pass over it.
void CQoElemArray::SetCount(unsigned long n) {
    m_nClose = 0;
    m_items.resize(n, Zeroed());
    m_kinds.resize(n, 0);
    m_params.resize(n, 0);
    if (n == 0) DropCaches();
}

// Returns the number of slots the polyline at i takes, head included, or 0 if no whole polyline
// starts there. Nine points need (9 + 4) / 4 = 3 slots: 3 points in the head, 4 in the next item
// and 2 in the last.
int CQoElemArray::HeadItems(int i) const {
    if (i < 0 || i >= GetCount() || m_kinds[i] != kDtElemPolyLineFirst) return 0;
    const DtPolyLine_First& h = m_items[i].PolyLineFirst;
    // A negative Count has to be ruled out before the cast, which would turn it into a huge
    // number. Items must be exactly what Count asks for, neither more nor less.
    if (h.Count < 0 || h.Items != ItemsFor(static_cast<unsigned long>(h.Count))) return 0;
    // This bound must come before the loop, which reads the kinds of the slots behind the head.
    if (static_cast<unsigned long>(i) + h.Items > m_items.size()) return 0;
    for (std::uint32_t k = 1; k < h.Items; ++k)
        if (m_kinds[i + k] != kDtElemPolyLineNext) return 0;
    return static_cast<int>(h.Items);
}

// Returns the kind, or -1 with the output left untouched. A polyline head is reported as
// kDtElemPolyLine with a view of its points, while a continuation slot comes back raw under its
// own kind.
int CQoElemArray::GetElem(int i, DtElem* out, long* param) const {
    if (i < 0 || i >= GetCount()) return -1;
    const int kind = m_kinds[i];
    if (kind == kDtElemPolyLineFirst) {
        // A head whose counts do not fit the items behind it would hand out a view past
        // the array's storage.
        if (HeadItems(i) == 0) return -1;
        const DtPolyLine_First& h = m_items[i].PolyLineFirst;
        *out = Zeroed();
        out->PolyLine.Count = h.Count;
        // The view points into the array's own storage and owns nothing. Adding, inserting or
        // removing items can move that storage, so the view must be used up before the array
        // changes.
        out->PolyLine.Points = HeadPoints(const_cast<DtElem*>(&m_items[i]));
        out->PolyLine.Condition = h.Condition;
        if (param != nullptr) *param = m_params[i];
        return kDtElemPolyLine;
    }
    *out = m_items[i];
    if (param != nullptr) *param = m_params[i];
    return kind;
}

int CQoElemArray::GetElem(int i, CQoElem* out, long* param) const {
    DtElem item;
    const int kind = GetElem(i, &item, param);
    // Continuation slots are no elements of their own, so they give 0 just as a bad index or a
    // broken head does. The output element is not touched then.
    if (kind < 0 || kind == kDtElemPolyLineNext) return 0;
    out->SetDt(kind, &item);
    return 1;
}

// --- adding, inserting and replacing -------------------------------------------------

int CQoElemArray::Put(int i, int kind, const DtElem& item, long param, bool insert) {
    m_nClose = 0;
    // An index outside the array means "append", and callers pass -1 for it on purpose. The
    // returned index tells where the item really went.
    if (i < 0 || i >= GetCount()) {
        m_items.push_back(item);
        m_kinds.push_back(static_cast<std::int16_t>(kind));
        m_params.push_back(param);
        return GetCount() - 1;
    }
    // Inserting shifts the later slots up by one in all three vectors. Leaving one of them out
    // would pair items with the wrong kinds or parameters.
    if (insert) {
        m_items.insert(m_items.begin() + i, item);
        m_kinds.insert(m_kinds.begin() + i, static_cast<std::int16_t>(kind));
        m_params.insert(m_params.begin() + i, param);
        return i;
    }
    m_items[i] = item;
    m_kinds[i] = static_cast<std::int16_t>(kind);
    // On replacement a parameter of -1 keeps the one already there. When appending or inserting,
    // -1 has no such meaning and is stored as it is.
    if (param != -1) m_params[i] = param;
    return i;
}

// A kind-5 item is a view holding a pointer to points elsewhere: it enters the array as
// the polyline it shows (a head and its continuation items), never as its bytes.
int CQoElemArray::AddElem(int kind, const DtElem* item, long param) {
    if (kind == kDtElemPolyLine) return AddDt(&item->PolyLine, param);
    return Put(-1, kind, *item, param, true);
}

// For a polyline the parameter goes to each slot it takes, whereas AddElem gives it to the head
// alone.
int CQoElemArray::InsertElem(int i, int kind, const DtElem* item, long param) {
    if (kind == kDtElemPolyLine) return InsertDt(i, &item->PolyLine, param);
    return Put(i, kind, *item, param, true);
}

namespace {

// A zeroed item holding the record: every record starts at byte 0 of the item.
template <class Rec>
DtElem ItemOf(const Rec* r) {
    DtElem e;
    std::memset(&e, 0, sizeof e);
    // Copies exactly the bytes of the record, so Rec must not be larger than DtElem. What lies
    // behind it stays zero.
    std::memcpy(&e, r, sizeof(Rec));
    return e;
}

}  // namespace

// The one-slot records share this path: pad to a full item, tag with the kind, append through
// index -1. Polylines need PutPolyLine because they can span several slots.
int CQoElemArray::AddDt(const DPoint* p, long param) { return Put(-1, kDtElemPoint, ItemOf(p), param, true); }
int CQoElemArray::AddDt(const DtLine* l, long param) { return Put(-1, kDtElemLine, ItemOf(l), param, true); }
int CQoElemArray::AddDt(const DtArc* a, long param) { return Put(-1, kDtElemArc, ItemOf(a), param, true); }
int CQoElemArray::AddDt(const DRect* r, long param) { return Put(-1, kDtElemRect, ItemOf(r), param, true); }
int CQoElemArray::AddDt(const DtEllipse* e, long param) {
    return Put(-1, kDtElemEllipse, ItemOf(e), param, true);
}
// These put the item before slot i and move the rest up. An index out of range appends.
int CQoElemArray::InsertDt(int i, const DPoint* p, long param) { return Put(i, kDtElemPoint, ItemOf(p), param, true); }
int CQoElemArray::InsertDt(int i, const DtLine* l, long param) { return Put(i, kDtElemLine, ItemOf(l), param, true); }
int CQoElemArray::InsertDt(int i, const DtArc* a, long param) { return Put(i, kDtElemArc, ItemOf(a), param, true); }
int CQoElemArray::InsertDt(int i, const DRect* r, long param) { return Put(i, kDtElemRect, ItemOf(r), param, true); }
int CQoElemArray::InsertDt(int i, const DtEllipse* e, long param) {
    return Put(i, kDtElemEllipse, ItemOf(e), param, true);
}

// Writes a head and its continuation items at i, by insertion or over what stands there, and
// returns the head's index. Put may move the storage between two copies, so points must not lie
// inside this array. With n = 0 only a head is written and points is never read.
int CQoElemArray::PutPolyLine(int i, const DPoint* points, unsigned long n, unsigned short condition,
                              float curve, long param, bool insert, bool everyParam) {
    const unsigned long items = ItemsFor(n);
    DtElem head = Zeroed();
    head.PolyLineFirst.Count = static_cast<std::int32_t>(n);
    head.PolyLineFirst.Items = static_cast<std::uint32_t>(items);
    head.PolyLineFirst.Condition = condition;
    // The curve value is kept only if the condition names one of the curve kinds; otherwise the
    // field is 0.
    head.PolyLineFirst.Curve = (condition & kDtPolyCurveKinds) != 0 ? curve : 0.0f;
    const unsigned long first = std::min(n, 3ul);
    if (first > 0) std::memcpy(head.PolyLineFirst.Points, points, first * sizeof(DPoint));
    // This has to be settled before the head is put, since that call changes GetCount and an index
    // just past the old end would then look valid.
    const bool append = i < 0 || i >= GetCount();
    const int at = Put(i, kDtElemPolyLineFirst, head, param, insert);
    unsigned long done = first;
    for (unsigned long k = 1; k < items; ++k) {
        DtElem next = Zeroed();
        // The head took up to 3 points and each further item takes up to 4. With 9 points, done
        // goes 3, 7, 9 and the last item keeps two zeroed points.
        const unsigned long here = std::min(n - done, 4ul);
        std::memcpy(next.Points, points + done, here * sizeof(DPoint));
        done += here;
        // InsertDt gives the parameter to the continuation items too; AddDt and SetElem leave them
        // at 0.
        const long p = everyParam ? param : 0;
        const int pos = at + static_cast<int>(k);
        if (append || pos >= GetCount()) Put(-1, kDtElemPolyLineNext, next, p, true);
        else if (insert || m_kinds[pos] != kDtElemPolyLineNext) Put(pos, kDtElemPolyLineNext, next, p, true);
        else Put(pos, kDtElemPolyLineNext, next, 0, false);
    }
    if (!insert && !append) {
        // A longer polyline that stood here leaves continuation items behind its last
        // one; they would read as points of no polyline and be stored with the array.
        int pos = at + static_cast<int>(items);
        // Going from 9 points to 2 leaves a head alone, so the 2 old continuation slots behind it
        // are counted here and removed.
        int surplus = 0;
        while (pos + surplus < GetCount() && m_kinds[pos + surplus] == kDtElemPolyLineNext) ++surplus;
        if (surplus > 0) Remove(pos, surplus);
    }
    return at;
}

int CQoElemArray::AddDt(const DPoint* points, unsigned long n, unsigned short condition, float curve,
                        long param) {
    return PutPolyLine(-1, points, n, condition, curve, param, true, false);
}

// A plain polyline record has no curve value, so 0 is passed for it. A negative count is taken as
// 0 and gives an empty polyline of one slot.
int CQoElemArray::AddDt(const DtPolyLine* p, long param) {
    const DtPolyLine v = *p;
    return AddDt(v.Points, static_cast<unsigned long>(std::max(v.Count, 0)), v.Condition, 0.0f, param);
}

// Unlike AddDt, this hands the parameter to the continuation slots as well as to the head.
int CQoElemArray::InsertDt(int i, const DPoint* points, unsigned long n, unsigned short condition,
                           float curve, long param) {
    return PutPolyLine(i, points, n, condition, curve, param, true, true);
}

int CQoElemArray::InsertDt(int i, const DtPolyLine* p, long param) {
    const DtPolyLine v = *p;
    return InsertDt(i, v.Points, static_cast<unsigned long>(std::max(v.Count, 0)), v.Condition, 0.0f, param);
}

// Picks the overload for the shape the element holds. An empty element adds nothing and gives -1.
int CQoElemArray::AddElem(const CQoElem& e, long param) {
    return VisitDtElem(
        e,
        DtElemCases{[&](const CDtPolyLine& pl) { return AddDt(pl.GetDtPolyLine(), param); },
                    [](DtNoElem) { return -1; }, [&](const auto& g) { return AddDt(&g, param); }});
}

int CQoElemArray::InsertElem(int i, const CQoElem& e, long param) {
    // An empty element is not an item: a kind -1 item would be stored and read back as
    // nothing.
    return VisitDtElem(
        e, DtElemCases{
               [&](const CDtPolyLine& pl) { return InsertDt(i, pl.GetDtPolyLine(), param); },
               [](DtNoElem) { return -1; }, [&](const auto& g) { return InsertDt(i, &g, param); }});
}

int CQoElemArray::SetElem(int i, int kind, const DtElem* item, long param) {
    // The view goes in through a CQoElem, so its points are stored as a head with continuation
    // items and not as a pointer.
    if (kind == kDtElemPolyLine) {
        CQoElem e;
        e.SetDt(&item->PolyLine);
        return SetElem(i, e, param);
    }
    // Out of range the item is appended. There is no old parameter to keep in that case, so -1
    // becomes 0 before it reaches Put, which would store it literally.
    if (i < 0 || i >= GetCount()) return Put(-1, kind, *item, param == -1 ? 0 : param, true);
    return Put(i, kind, *item, param, false);
}

// The record is padded to a full item first, and SetElem then decides between replacing and
// appending, so -1 keeps the old parameter here as well.
int CQoElemArray::SetDt(int i, const DPoint* p, long param) { const DtElem e = ItemOf(p); return SetElem(i, kDtElemPoint, &e, param); }
int CQoElemArray::SetDt(int i, const DtLine* l, long param) { const DtElem e = ItemOf(l); return SetElem(i, kDtElemLine, &e, param); }
int CQoElemArray::SetDt(int i, const DtArc* a, long param) { const DtElem e = ItemOf(a); return SetElem(i, kDtElemArc, &e, param); }
int CQoElemArray::SetDt(int i, const DRect* r, long param) { const DtElem e = ItemOf(r); return SetElem(i, kDtElemRect, &e, param); }
int CQoElemArray::SetDt(int i, const DtEllipse* el, long param) {
    const DtElem e = ItemOf(el);
    return SetElem(i, kDtElemEllipse, &e, param);
}

int CQoElemArray::SetElem(int i, const CQoElem& e, long param) {
    return VisitDtElem(
        e, DtElemCases{[&](const CDtPolyLine& pl) {
                           const DtPolyLine* v = pl.GetDtPolyLine();
                           // The same rule as for single items: -1 means "keep" only where a slot
                           // exists, and an appended polyline gets 0.
                           const long p = (i < 0 || i >= GetCount()) && param == -1 ? 0 : param;
                           return PutPolyLine(i, v->Points,
                                              static_cast<unsigned long>(std::max(v->Count, 0)),
                                              v->Condition, 0.0f, p, false, false);
                       },
                       [](DtNoElem) { return -1; },
                       [&](const auto& g) { return SetDt(i, &g, param); }});
}

// An index out of range is ignored. On a polyline this reaches just the given slot, not the rest
// of its run.
void CQoElemArray::SetParam(int i, long value) {
    if (i >= 0 && i < GetCount()) m_params[i] = value;
}

// A negative i clears the whole array along with its caches, whatever n is. Otherwise n counts
// slots and not elements, so a whole polyline needs the number that HeadItems gives.
void CQoElemArray::Remove(int i, int n) {
    m_nClose = 0;
    if (i < 0) {
        m_items.clear();
        m_kinds.clear();
        m_params.clear();
        DropCaches();
        return;
    }
    if (i >= GetCount() || n <= 0) return;
    // The range is cut at the end of the array: with 5 slots, removing 10 from slot 3 takes slots
    // 3 and 4.
    const int end = std::min(GetCount(), i + n);
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
    m_kinds.erase(m_kinds.begin() + i, m_kinds.begin() + end);
    m_params.erase(m_params.begin() + i, m_params.begin() + end);
}

// --- whole arrays --------------------------------------------------------------------

void CQoElemArray::Copy(const CQoElemArray& o) {
    if (this == &o) return;
    // The caches can be taken over as they are, because they describe the very items copied here.
    m_items = o.m_items;
    m_kinds = o.m_kinds;
    m_params = o.m_params;
    m_nClose = o.m_nClose;
    m_rcExtent = o.m_rcExtent;
    m_dLength = o.m_dLength;
    m_nDir = o.m_nDir;
    m_nOuterLoop = o.m_nOuterLoop;
    m_nHoleCount = o.m_nHoleCount;
    m_nSourceIndex = o.m_nSourceIndex;
    m_nDepth = o.m_nDepth;
}

namespace {

// The caches of two arrays put together: the union of the extents (empty if either is),
// the sum of the lengths.
void Combine(CDtRect* extent, double* length, const CDtRect& otherExtent, double otherLength) {
    // An empty extent stands for one not yet measured. A union with it would cover only part of
    // the items, so the result becomes empty too and is measured when next asked for.
    if (extent->IsEmpty() || otherExtent.IsEmpty()) extent->Empty();
    else extent->OR(otherExtent);
    *length += otherLength;
}

}  // namespace

int CQoElemArray::Append(const CQoElemArray& o) {
    // Inserting a vector's own range into itself is not allowed, since the insertion may
    // invalidate the iterators being read. The copy also keeps the caches of the source as they
    // were before the merge.
    const CQoElemArray copy(o);  // o may be this array
    const int first = GetCount();
    m_items.insert(m_items.end(), copy.m_items.begin(), copy.m_items.end());
    m_kinds.insert(m_kinds.end(), copy.m_kinds.begin(), copy.m_kinds.end());
    m_params.insert(m_params.end(), copy.m_params.begin(), copy.m_params.end());
    Combine(&m_rcExtent, &m_dLength, copy.m_rcExtent, copy.m_dLength);
    m_nClose = 0;
    return first;
}

void CQoElemArray::Insert(int i, const CQoElemArray& o) {
    const CQoElemArray copy(o);
    // Any index outside the array becomes the end. An index inside a polyline would part its head
    // from its continuation items, and HeadItems would then normally reject it, so i should be the
    // start of an element.
    if (i < 0 || i >= GetCount()) i = GetCount();
    m_items.insert(m_items.begin() + i, copy.m_items.begin(), copy.m_items.end());
    m_kinds.insert(m_kinds.begin() + i, copy.m_kinds.begin(), copy.m_kinds.end());
    m_params.insert(m_params.begin() + i, copy.m_params.begin(), copy.m_params.end());
    Combine(&m_rcExtent, &m_dLength, copy.m_rcExtent, copy.m_dLength);
}

namespace {

// Receives the target array through user and adds one piece of the chain to it with parameter 0. A
// piece that is neither line nor arc is left out.
int AppendPiece(int, int, const CDtLineArc& piece, void* user) {
    auto* a = static_cast<CQoElemArray*>(user);
    if (piece.IsLine()) a->AddDt(static_cast<const DtLine*>(&piece.m_Line), 0);
    else if (piece.IsArc()) a->AddDt(static_cast<const DtArc*>(&piece.m_Arc), 0);
    return 0;
}

}  // namespace

int CQoElemArray::Append(const CDtArcLine& chain) {
    const int before = GetCount();
    m_nClose = 0;
    // The cached extent covers only the old items, so it is emptied and GetMaxRect will measure
    // the old and new ones together.
    m_rcExtent.Empty();
    chain.LoopElem(0, AppendPiece, this);
    m_nClose = 0;
    return before;
}

void CQoElemArray::Copy(const CDtArcLine& chain) {
    // Clears the items and the caches; the loop data below is not touched by Remove and has to be
    // reset by hand.
    Remove(-1, 0);
    m_nOuterLoop = -1;
    m_nHoleCount = 0;
    m_nSourceIndex = -1;
    m_nDepth = 0;
    Append(chain);
    // Must come after Append, which sets this field to 0.
    m_nClose = chain.IsClose();
}

// --- walks ---------------------------------------------------------------------------

int CQoElemArray::Loop(LoopProc fn, long user, int start) {
    // A negative result from fn ends the walk and is returned at once. Otherwise the last nonzero
    // result is returned, or 0 if there was none.
    int last = 0;
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        const int kind = m_kinds[i];
        if (kind == kDtElemPolyLineNext) continue;
        // A head whose run is not whole is passed over, so a callback may use its Count and the
        // points behind it without checking.
        if (kind == kDtElemPolyLineFirst && HeadItems(i) == 0) continue;
        // The callback gets the stored item itself and may change it in place. The kind is passed
        // by value, so a callback that turns the item into another kind has to write m_kinds as
        // well.
        const int r = fn(i, kind, &m_items[i], user);
        if (r < 0) return r;
        if (r != 0) last = r;
    }
    return last;
}

// Walks by the same rules as Loop and also passes the slot's parameter, by value.
int CQoElemArray::LoopEx(LoopExProc fn, long user, int start) {
    int last = 0;
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        const int kind = m_kinds[i];
        if (kind == kDtElemPolyLineNext) continue;
        if (kind == kDtElemPolyLineFirst && HeadItems(i) == 0) continue;
        const int r = fn(i, kind, &m_items[i], m_params[i], user);
        if (r < 0) return r;
        if (r != 0) last = r;
    }
    return last;
}

int CQoElemArray::LoopElem(LoopElemProc fn, long user, int start) const {
    int last = 0;
    // One element is reused for the whole walk, so a callback must not hold on to the reference
    // after it returns.
    CQoElem e;
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        long param = 0;
        // Continuation slots and broken heads give 0 here, so fn is called once per whole element,
        // with the index of its head.
        if (!GetElem(i, &e, &param)) continue;
        const int r = fn(i, e, param, user);
        if (r < 0) return r;
        if (r != 0) last = r;
    }
    return last;
}

// --- transforms ----------------------------------------------------------------------

namespace {

// Runs fn on a copy of the item's record (every record starts at byte 0 of the item) and
// stores it back: the records inside the packed item may lie unaligned.
template <class Rec, class Fn>
void Through(DtElem* item, Fn fn) {
    Rec copy;
    std::memcpy(&copy, item, sizeof copy);
    fn(&copy);
    std::memcpy(item, &copy, sizeof copy);
}

// An ellipse turned or mirrored: its arc angles taken up again and its inclination within
// a turn.
void SettleEllipse(DtEllipse* e) {
    qoCalElpArcAngle(0, e);
    double inclination = e->Angle;
    qoCalAngleCorrect(-360.0, 360.0, e->Rl, &inclination);
    e->Angle = inclination;
}

}  // namespace

// The transforms of a stored item run on the item in place: a rectangle moves as the line
// of its corners, a polyline head with the points stored after it.
int CQoElemArray::DtElemPrll(int kind, DtElem* item, const DPoint* v) {
    // A rectangle is read as a line whose ends are its two corners, which relies on both records
    // having the same layout. The function returns 1 for a kind it handles and 0 for others.
    const auto line = [&] {
        Through<DtLine>(item, [v](DtLine* l) { qoPrllDtLine(v, l); });
        return 1;
    };
    return DispatchDtElemKind(
        kind,
        DtElemCases{[&](DtElemKind<kDtElemPoint>) {
                        Through<DPoint>(item, [v](DPoint* p) { qoPrllDtPoint(v, p); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemLine>) { return line(); },
                    [&](DtElemKind<kDtElemRect>) { return line(); },
                    [&](DtElemKind<kDtElemArc>) {
                        Through<DtArc>(item, [v](DtArc* a) { qoPrllDtArc(v, a); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemEllipse>) {
                        Through<DtEllipse>(item, [v](DtEllipse* e) { qoPrllDtEllipse(v, e); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemPolyLine>) {
                        Through<DtPolyLine>(item, [v](DtPolyLine* pl) { qoPrllDtPolyLine(v, pl); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemPolyLineFirst>) {
                        // Moves the points in the slots behind the head too, so item must be the
                        // stored item in its array and never a lone copy of the head.
                        CDPointArray::PrllArray(HeadPoints(item), item->PolyLineFirst.Count, v);
                        return 1;
                    },
                    [](auto) { return 0; }});
}

int CQoElemArray::DtElemRote(int kind, DtElem* item, const DPoint* centre, double angle) {
    const auto line = [&] {
        Through<DtLine>(item, [&](DtLine* l) { qoRoteDtLine(centre, angle, l); });
        return 1;
    };
    return DispatchDtElemKind(
        kind,
        DtElemCases{[&](DtElemKind<kDtElemPoint>) {
                        Through<DPoint>(item, [&](DPoint* p) { qoRoteDtPoint(centre, angle, p); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemLine>) { return line(); },
                    [&](DtElemKind<kDtElemRect>) { return line(); },
                    [&](DtElemKind<kDtElemArc>) {
                        Through<DtArc>(item, [&](DtArc* a) {
                            qoRoteDtArc(centre, angle, a);
                            // The rotation has to come first, as the angles settled here are those
                            // it leaves behind.
                            qoCalArcAngle(0, a);
                        });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemEllipse>) {
                        Through<DtEllipse>(item, [&](DtEllipse* e) {
                            qoRoteDtEllipse(centre, angle, e);
                            SettleEllipse(e);
                        });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemPolyLine>) {
                        Through<DtPolyLine>(
                            item, [&](DtPolyLine* pl) { qoRoteDtPolyLine(centre, angle, pl); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemPolyLineFirst>) {
                        CDPointArray::RoteArray(HeadPoints(item), item->PolyLineFirst.Count, centre,
                                                angle);
                        return 1;
                    },
                    [](auto) { return 0; }});
}

int CQoElemArray::DtElemMirr(int kind, DtElem* item, const DtLine* axis) {
    const auto line = [&] {
        Through<DtLine>(item, [axis](DtLine* l) { qoMirrDtLine(axis, l); });
        return 1;
    };
    return DispatchDtElemKind(
        kind, DtElemCases{[&](DtElemKind<kDtElemPoint>) {
                              Through<DPoint>(item, [axis](DPoint* p) { qoMirrDtPoint(axis, p); });
                              return 1;
                          },
                          [&](DtElemKind<kDtElemLine>) { return line(); },
                          [&](DtElemKind<kDtElemRect>) { return line(); },
                          [&](DtElemKind<kDtElemArc>) {
                              Through<DtArc>(item, [axis](DtArc* a) {
                                  qoMirrDtArc(axis, a);
                                  qoCalArcAngle(0, a);
                              });
                              return 1;
                          },
                          [&](DtElemKind<kDtElemEllipse>) {
                              Through<DtEllipse>(item, [axis](DtEllipse* e) {
                                  qoMirrDtEllipse(axis, e);
                                  SettleEllipse(e);
                              });
                              return 1;
                          },
                          [&](DtElemKind<kDtElemPolyLine>) {
                              Through<DtPolyLine>(
                                  item, [axis](DtPolyLine* pl) { qoMirrDtPolyLine(axis, pl); });
                              return 1;
                          },
                          [&](DtElemKind<kDtElemPolyLineFirst>) {
                              // The view lends the stored points to the polyline routine, so these
                              // are mirrored where they lie. Its count and condition are temporary
                              // and are not written back to the head.
                              DtPolyLine view{item->PolyLineFirst.Count, HeadPoints(item), 0};
                              qoMirrDtPolyLine(axis, &view);
                              return 1;
                          },
                          [](auto) { return 0; }});
}

// Returns 0 for a kind it does not handle, 1 if the kind stays, and 2 if an arc became an ellipse
// or the reverse. After 2, item and *kind are both new and the caller must store the kind with the
// item.
int CQoElemArray::DtElemZoom(int* kind, DtElem* item, const DPoint* base, const DPoint* scale) {
    const auto line = [&] {
        Through<DtLine>(item, [&](DtLine* l) { qoZoomDtLine(base, scale, l); });
        return 1;
    };
    return DispatchDtElemKind(
        *kind,
        DtElemCases{[&](DtElemKind<kDtElemPoint>) {
                        Through<DPoint>(item, [&](DPoint* p) { qoZoomDtPoint(base, scale, p); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemLine>) { return line(); },
                    [&](DtElemKind<kDtElemRect>) { return line(); },
                    [&](DtElemKind<kDtElemPolyLine>) {
                        Through<DtPolyLine>(
                            item, [&](DtPolyLine* pl) { qoZoomDtPolyLine(base, scale, pl); });
                        return 1;
                    },
                    [&](DtElemKind<kDtElemPolyLineFirst>) {
                        CDPointArray::ZoomArray(HeadPoints(item), item->PolyLineFirst.Count, scale,
                                                base);
                        return 1;
                    },
                    [&](DtElemKind<kDtElemArc>) {
                        DtArc a = item->Arc;
                        DPoint f = *scale;
                        // A negative factor mirrors the arc about its own centre first, so that the
                        // scaling proper only stretches; the centre still goes where the factor
                        // sends it.
                        if (f.x < 0.0) {
                            // The axis is the vertical line through the arc's centre, so the shape
                            // flips left to right while the centre stays. If y is negative too,
                            // the second mirror makes it a half turn.
                            const DPoint c0 = a.Center;
                            const DtLine axis{c0, DPoint{c0.x, c0.y + 1.0}};
                            qoMirrDtArc(&axis, &a);
                        }
                        if (f.y < 0.0) {
                            const DPoint c0 = a.Center;
                            const DtLine axis{c0, DPoint{c0.x + 1.0, c0.y}};
                            qoMirrDtArc(&axis, &a);
                        }
                        DPoint c = a.Center;
                        // Uses the signed factors from scale, while f loses its signs just below:
                        // the place may cross over the base, but the shape has already been
                        // mirrored.
                        qoZoomDtPoint(base, scale, &c);
                        f.x = std::fabs(f.x);
                        f.y = std::fabs(f.y);
                        // The shape is scaled about its own centre, which therefore stays put and
                        // can then be replaced by c.
                        const DPoint origin{a.Center.x, a.Center.y};
                        if (EQSCALE(f.x, f.y)) {
                            qoZoomDtArc(&origin, &f, &a);
                            a.Center = c;
                            item->Arc = a;
                            return 1;
                        }
                        // The arc starts as an ellipse with equal half-axes and no inclination.
                        // With R = 2 and factors 3 and 1 it becomes an ellipse with half-axes 6
                        // and 2.
                        DtEllipse e{a.Center, a.R, a.R, 0.0, a.As, a.Ae, a.Condition};
                        qoZoomDtEllipse(&origin, &f, &e);
                        e.Center = c;
                        *item = Zeroed();
                        item->Ellipse = e;
                        *kind = kDtElemEllipse;
                        return 2;
                    },
                    [&](DtElemKind<kDtElemEllipse>) {
                        DtEllipse e = item->Ellipse;
                        qoZoomDtEllipse(base, scale, &e);
                        // Half-axes 6 and 2 without inclination, scaled by 1 and 3, both become 6.
                        // Such an ellipse is a circle within tolerance and is stored as an arc.
                        if (!ZERO(e.Rl - e.Rs)) {
                            item->Ellipse = e;
                            return 1;
                        }
                        // The ellipse counts its arc angles from its inclined axis, but an arc has
                        // no inclination, so it is added to both. Angles 10 and 80 at an
                        // inclination of 30 become 40 and 110.
                        DtArc a{e.Center, e.Rl, e.As + e.Angle, e.Ae + e.Angle, e.Condition};
                        qoCalArcAngle(1, &a);
                        *item = Zeroed();
                        item->Arc = a;
                        *kind = kDtElemArc;
                        return 2;
                    },
                    [](auto) { return 0; }});
}

namespace {

// The user records of the transform walks: the array, then the operation's arguments.
struct PrllArgs {
    CQoElemArray* Array;
    DPoint V;
};
struct RoteArgs {
    CQoElemArray* Array;
    DPoint Centre;
    double Angle;
};
// Array is needed here because FuncZoom may have to change the kind stored for an item.
struct ZoomArgs {
    CQoElemArray* Array;
    DPoint Base;
    DPoint Scale;
};
struct MirrArgs {
    CQoElemArray* Array;
    DtLine Axis;
};

}  // namespace

// The user value carries the address of the arguments on the caller's stack, which stay alive for
// the whole walk. The result is 0 even for an unhandled kind, so the walk goes on.
int CQoElemArray::FuncPrll(int, int kind, DtElem* item, long user) {
    DtElemPrll(kind, item, &reinterpret_cast<const PrllArgs*>(user)->V);
    return 0;
}

int CQoElemArray::FuncRote(int, int kind, DtElem* item, long user) {
    const auto* a = reinterpret_cast<const RoteArgs*>(user);
    DtElemRote(kind, item, &a->Centre, a->Angle);
    return 0;
}

int CQoElemArray::FuncZoom(int index, int kind, DtElem* item, long user) {
    const auto* a = reinterpret_cast<const ZoomArgs*>(user);
    // The item already holds the record of its new kind. Without the new kind in m_kinds, its
    // bytes would later be read as the old record.
    if (DtElemZoom(&kind, item, &a->Base, &a->Scale) == 2)
        a->Array->m_kinds[index] = static_cast<std::int16_t>(kind);
    return 0;
}

int CQoElemArray::FuncMirr(int, int kind, DtElem* item, long user) {
    DtElemMirr(kind, item, &reinterpret_cast<const MirrArgs*>(user)->Axis);
    return 0;
}

int CQoElemArray::Prll(const DPoint* v) {
    PrllArgs args{this, *v};
    const int walked = Loop(FuncPrll, reinterpret_cast<long>(&args));
    // A shift moves the extent along with the items and changes neither length nor direction, so
    // no cache has to be dropped.
    if (!m_rcExtent.IsEmpty()) m_rcExtent.Prll(v);
    return walked < 0 ? 0 : 1;
}

int CQoElemArray::Rote(const DPoint* centre, double angle) {
    RoteArgs args{this, *centre, angle};
    const int walked = Loop(FuncRote, reinterpret_cast<long>(&args));
    // The box is parallel to the axes and does not turn with its contents, so it is emptied and
    // measured again when needed.
    m_rcExtent.Empty();
    return walked < 0 ? 0 : 1;
}

int CQoElemArray::Zoom(const DPoint* base, const DPoint* scale) {
    const DPoint origin{0.0, 0.0};
    // A null base means scaling about the origin.
    ZoomArgs args{this, base != nullptr ? *base : origin, *scale};
    const int walked = Loop(FuncZoom, reinterpret_cast<long>(&args));
    if (!m_rcExtent.IsEmpty()) {
        m_rcExtent.Zoom(*scale, &args.Base);
        // A negative factor swaps the corners: 1 to 3 scaled by -2 about 0 gives -2 to -6, which
        // has to be put back in order.
        m_rcExtent.Normalize();
    }
    // Equal factors scale the length by their size, so 10 under -2 and -2 becomes 20. Unequal ones
    // stretch each element differently, so the length is set to 0 and GetLength measures it
    // afresh.
    if (EQSCALE(scale->x, scale->y)) m_dLength *= std::fabs(scale->x);
    else m_dLength = 0.0;
    return walked < 0 ? 0 : 1;
}

int CQoElemArray::Mirr(const DtLine* axis) {
    MirrArgs args{this, *axis};
    const int walked = Loop(FuncMirr, reinterpret_cast<long>(&args));
    m_rcExtent.Empty();
    // Mirroring reverses the sense of a path, so the sign flips; a direction of 0 stays 0.
    m_nDir = -m_nDir;
    return walked < 0 ? 0 : 1;
}

// --- measures ------------------------------------------------------------------------

void CQoElemArray::Measure(DRect* extent, double* length) const {
    // Adds to the caller's extent and length and leaves the caches alone. Points widen the extent
    // only, and continuation slots fall to the last case and add nothing, as their head accounts
    // for them.
    for (int i = 0; i < GetCount(); ++i) {
        const int kind = m_kinds[i];
        const DtElem& it = m_items[i];
        // The stored records are read in place: a polyline head with the points after it.
        DispatchDtElemKind(
            kind,
            DtElemCases{[&](DtElemKind<kDtElemPoint>) { CDtPoint(it.Point).GetMaxRect(extent); },
                        [&](DtElemKind<kDtElemLine>) {
                            CDtLine(it.Line).GetMaxRect(extent);
                            *length += CDtLine(it.Line).GetLength();
                        },
                        [&](DtElemKind<kDtElemArc>) {
                            CDtArc(it.Arc).GetMaxRect(extent);
                            *length += CDtArc(it.Arc).GetLength();
                        },
                        [&](DtElemKind<kDtElemRect>) {
                            // After a transform, Min may lie beyond Max. The corners are therefore
                            // measured as a line, and the sides are taken as absolute values:
                            // corners (3,2) and (0,0) give 2 * (3 + 2) = 10.
                            const DPoint lo = it.Rect.Min, hi = it.Rect.Max;
                            const CDtLine corners(&lo, &hi);
                            corners.GetMaxRect(extent);
                            *length += 2.0 * (std::fabs(it.Rect.Max.x - it.Rect.Min.x) +
                                              std::fabs(it.Rect.Max.y - it.Rect.Min.y));
                        },
                        [&](DtElemKind<kDtElemEllipse>) {
                            CDtEllipse(it.Ellipse).GetMaxRect(extent);
                            *length += CDtEllipse(it.Ellipse).GetLength();
                        },
                        [&](DtElemKind<kDtElemPolyLineFirst>) {
                            // A broken head is left out, since reading its Count of points could
                            // run past the storage.
                            if (HeadItems(i) == 0) return;
                            const CDtPolyLine pl(&it.PolyLineFirst, 1);
                            pl.GetMaxRect(extent);
                            *length += pl.GetLength();
                        },
                        [](auto) {}});
    }
}

double CQoElemArray::GetLength() {
    // Only a positive value counts as known, so an array whose length is 0, such as one of points
    // alone, is measured on each call.
    if (m_dLength > 0.0) return m_dLength;
    // An extent with Max below Min is the empty start value. It is needed for Measure but is not
    // used here.
    DRect extent{{1.0, 1.0}, {-1.0, -1.0}};
    double length = 0.0;
    Measure(&extent, &length);
    m_dLength = length;
    return length;
}

int CQoElemArray::GetMaxRect(DRect* out) {
    if (!m_rcExtent.IsEmpty()) {
        *out = m_rcExtent;
        return 1;
    }
    *out = DRect{{1.0, 1.0}, {-1.0, -1.0}};
    double length = 0.0;
    Measure(out, &length);
    // Still inverted means that nothing was measured: the result is 0, the output keeps the
    // inverted box and no cache is set. A single point has Max equal to Min and does count.
    if (out->Max.x < out->Min.x) return 0;
    m_rcExtent = *out;
    return 1;
}

// The flags are bits: 1 for the extent, 2 for the length, 4 for the direction. With 3 a single
// pass of Measure serves both values, and with 4 alone no measuring takes place.
void CQoElemArray::ResetInfo(int flags) {
    DRect extent{{1.0, 1.0}, {-1.0, -1.0}};
    double length = 0.0;
    if (flags & 3) Measure(&extent, &length);
    if (flags & 1) {
        // An array without measurable items must not leave an old box behind, so the extent is
        // emptied.
        if (extent.Max.x < extent.Min.x) m_rcExtent.Empty();
        else m_rcExtent = extent;
    }
    if (flags & 2) m_dLength = length;
    if (flags & 4) m_nDir = CheckDir(0);
}
