// The hatching's definition, its loops and the conversion to and from the stored block.
#include "cad/kernel/search/qo_hatching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching_internal.h"

// Keeps a hatching as a list of boundary loops whose elements lie one after another in a single
// array, with a count per loop. The loops live in the object's own arrays, filled through the
// AddLoop overloads, or in the block stored on an attached record; GetTables hides the difference
// from readers. Loops can be added or removed only while no record is attached. New elements
// collect in an open loop until a null element closes it. CreateInfo packs the closed loops into
// one block, and the static GetInfo checks such a block before Attach points at it.
VT_IMPLEMENT_DYNCREATE(CQoHatching, CObject)

int CQoHatching::m_iACColor = -1;
int CQoHatching::m_iACFillColor = -1;
int CQoHatching::m_nMaxResolveLineCnt = 0;

namespace {

constexpr char kEntityClass[] = "CQoHatchingProc";
constexpr char kNodeName[] = "BaseModule::Hatching::";
// The position in this table is the node type number, so the order must stay as it is. GetNodeType
// and KindSuffix both use a literal 6 as the length, so a new suffix needs both changed.
constexpr const char* kSuffixes[] = {"Fill", "Line", "Pattern", "Line2", "Pattern2", "Area_control"};
// Covers the three curve kinds that CurveChunks sets, 0x1000, 0x2000 and 0x4000. A polyline head
// with one of them holds defining points rather than points on the outline.
constexpr std::uint16_t kCurveBits = 0x7000;

// An inverted rectangle counts as empty, so the first point replaces both corners instead of being
// merged with them.
void Widen(DRect* r, const DPoint& p) {
    if (r->Max.x < r->Min.x || r->Max.y < r->Min.y) {
        r->Min = r->Max = p;
        return;
    }
    r->Min.x = std::min(r->Min.x, p.x);
    r->Min.y = std::min(r->Min.y, p.y);
    r->Max.x = std::max(r->Max.x, p.x);
    r->Max.y = std::max(r->Max.y, p.y);
}

// An empty rectangle has to be skipped here, because its inverted corners would otherwise be taken
// as two real points.
void WidenRect(DRect* r, const DRect& e) {
    if (e.Max.x < e.Min.x || e.Max.y < e.Min.y) return;
    Widen(r, e.Min);
    Widen(r, e.Max);
}

DtElement Element(int kind) {
    DtElement e{};
    e.Kind = kind;
    return e;
}

}  // namespace

namespace qo_hatching {

// Max lies below Min, which Widen and WidenRect read as "nothing yet". An all-zero rectangle would
// not do, since it would count as the point at the origin.
const DRect kEmptyRect{{1, 1}, {-1, -1}};

// Collects the points of a polyline spread over a head element and the elements after it, and
// returns how many elements the chain takes. It returns 0 when the first element is no head or the
// chain would run past count; a head without points still takes 1.
int ChainPoints(const DtElement* elems, int count, std::vector<DPoint>* out) {
    out->clear();
    if (count <= 0 || elems[0].Kind != kDtElemPolyLineFirst) return 0;
    DtPolyLine_First head;
    std::memcpy(&head, &elems[0].Elem.PolyLineFirst, sizeof head);
    const int n = head.Count;
    if (n <= 0) return 1;
    // The head holds three points and each following element four, rounded up. With n = 8 this is
    // 1 + 8 / 4 = 3 elements: points 0 to 2 in the head, 3 to 6 in the next and 7 in the last.
    const int chunks = n <= 3 ? 1 : 1 + (n - 3 + 3) / 4;
    // Must come before the copying, as the point count in the head alone would lead the loop past
    // the end of the array.
    if (chunks > count) return 0;
    for (int i = 0; i < n; ++i) {
        DPoint p;
        if (i < 3) std::memcpy(&p, &elems[0].Elem.PolyLineFirst.Points[i], sizeof p);
        else std::memcpy(&p, &elems[(i - 3) / 4 + 1].Elem.Points[(i - 3) % 4], sizeof p);
        out->push_back(p);
    }
    return chunks;
}

// The count is what remains from this element onwards, so that a polyline head can reach its
// chain. A curved polyline widens the area by its defining points, not by the expanded curve.
void WidenByElement(DRect* r, const DtElement* elems, int count) {
    auto widenBy = [r](const auto& curve) {
        // Starts empty, and the result is used only if GetMaxRect reports success, so a curve
        // without a rectangle leaves the area unchanged.
        DRect x = kEmptyRect;
        if (curve.GetMaxRect(&x) != 0) WidenRect(r, x);
    };
    VisitDtElem(elems[0], DtElemCases{[&](const DtLine& l) {
                                          Widen(r, l.Start);
                                          Widen(r, l.End);
                                      },
                                      [&](const DtArc& a) { widenBy(CDtArc(a)); },
                                      [&](const DtEllipse& el) { widenBy(CDtEllipse(el)); },
                                      [&](const DtPolyLine_First&) {
                                          std::vector<DPoint> pts;
                                          ChainPoints(elems, count, &pts);
                                          for (const DPoint& p : pts) Widen(r, p);
                                      },
                                      [](const auto&) {}});
}

// The reverse of ChainPoints: both must use the same split of three points in the head and four in
// each following element. Items records the number of elements, head included.
std::vector<DtElement> Chunks(const DPoint* pts, int n, std::uint16_t flags, float curve) {
    const int chunks = n <= 3 ? 1 : 1 + (n - 3 + 3) / 4;
    std::vector<DtElement> out(static_cast<std::size_t>(chunks), Element(kDtElemPolyLineNext));
    out[0].Kind = kDtElemPolyLineFirst;
    DtPolyLine_First head{};
    head.Count = n;
    head.Items = static_cast<std::uint32_t>(chunks);
    head.Condition = flags;
    head.Curve = curve;
    for (int i = 0; i < n && i < 3; ++i) head.Points[i] = pts[i];
    std::memcpy(&out[0].Elem.PolyLineFirst, &head, sizeof head);
    for (int i = 3; i < n; ++i)
        std::memcpy(&out[static_cast<std::size_t>((i - 3) / 4 + 1)].Elem.Points[(i - 3) % 4], &pts[i], sizeof(DPoint));
    return out;
}

// Turns a curve into chained elements that keep its defining points, with the curve kind in the
// flag bits. An empty result means that there is no usable curve, with a null or fewer than two
// points, and AddCurveChunks reports it as a failure.
std::vector<DtElement> CurveChunks(const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* curve, CQoCurveRec* owner) {
    if (curve == nullptr || curve->Count < 2) return {};
    auto flags = static_cast<std::uint16_t>(curve->Flags & CQoCurveRec::kClosed);
    const DPoint* pts = curve->GetPoints();
    int n = curve->Count;
    DPoint* bezier = nullptr;
    switch (curve->CurveType) {
    case CQoCurveRec::kSpline: flags |= 0x1000; break;
    case CQoCurveRec::kBezier: flags |= (curve->Flags & CQoCurveRec::kBezierDouble) != 0 ? 0x2000 : 0x4000; break;
    case CQoCurveRec::kNurbs: {
        // As cubic Bezier control points; one that cannot be converted keeps its points
        // as a plain polyline.
        const int made = owner != nullptr ? owner->MakeBezeir3(&bezier, nullptr, curve) : -1;
        // Without an owner made is -1, so the flags get no curve bit and the NURBS is handled as a
        // plain polyline from here on.
        if (made > 1) {
            pts = bezier;
            n = made;
            flags |= 0x2000;
        }
        break;
    }
    default: break;
    }
    std::vector<DtElement> out = Chunks(pts, n, flags, static_cast<float>(curve->Pitch));
    // pts may point into this buffer, so it is released only after Chunks has copied the points.
    // For the other curve kinds it is still null, which free accepts.
    std::free(bezier);
    return out;
}

}  // namespace qo_hatching

using namespace qo_hatching;

CQoHatching::CQoHatching() { Construct(); }

// The result of Attach is not reported; if it fails, the object is simply an empty hatching with
// no record.
CQoHatching::CQoHatching(CQoDtbRecord* record) {
    Construct();
    Attach(record, 1);
}

CQoHatching::~CQoHatching() = default;

void CQoHatching::Construct() {
    m_pRecord = nullptr;
    m_pInfo = nullptr;
    std::memset(&m_Info, 0, sizeof m_Info);
    // Comes after the pointers are cleared, because RemoveLoop does nothing while attached, and
    // after the memset, because it sets the area to the empty rectangle, which the memset would
    // turn into a point at the origin.
    RemoveLoop(-1, -1);
    m_pPatternFig = nullptr;
    m_bPatternReplace = 0;
    m_nPatternDtbNo = -1;
}

// Points the object at the block that the record holds, without making a copy. The old record and
// the own loops are dropped first, so a failed attach leaves an empty, detached object rather than
// the former state.
int CQoHatching::Attach(CQoDtbRecord* record, int flag) {
    // Has to run before RemoveLoop, which returns at once while a record is attached.
    Detach();
    RemoveLoop(-1, -1);
    _HatchInfo* info = GetInfo(record, flag);
    if (info == nullptr) return 0;
    m_pRecord = record;
    m_pInfo = info;
    return 1;
}

// Only forgets the pointers and leaves the record and its block alone. The own arrays take over
// again, and they are empty because Attach cleared them and AddLoop refuses while attached.
void CQoHatching::Detach() {
    m_pRecord = nullptr;
    m_pInfo = nullptr;
}

int CQoHatching::SetParam(const _HatchParam* param) {
    if (param == nullptr) return 0;
    std::memcpy(&m_Info.Param, param, sizeof *param);
    return 1;
}

int CQoHatching::GetParam(_HatchParam* param) const {
    if (param == nullptr) return 0;
    std::memcpy(param, &m_Info.Param, sizeof *param);
    return 1;
}

int CQoHatching::SetPattern(CQoFig* fig, int dtbNo, const DPoint* base, int replace) {
    m_pPatternFig = fig;
    m_nPatternDtbNo = dtbNo;
    // Without a base point the pattern starts from the origin.
    m_PatternBase = base != nullptr ? *base : DPoint{0, 0};
    m_bPatternReplace = replace;
    return 1;
}

int CQoHatching::GetPattern(CQoFig** fig, int* dtbNo, DPoint* base, int* replace) const {
    if (fig != nullptr) *fig = m_pPatternFig;
    if (dtbNo != nullptr) *dtbNo = m_nPatternDtbNo;
    if (base != nullptr) *base = m_PatternBase;
    if (replace != nullptr) *replace = m_bPatternReplace;
    return 1;
}

_HatchInfo* CQoHatching::GetInfo() const {
    if (m_pInfo != nullptr) return m_pInfo;
    // The own header gets its loop count only here, so code that needs a correct nLoop must come
    // through this method and not read m_Info directly.
    m_Info.nLoop = m_nLoop;
    return &m_Info;
}

// The one view of the loops for both kinds of storage. Resolve tables come first, then the
// attached block, then the own arrays. Pointers into the own arrays go stale as soon as AddLoop
// makes them grow, so fetch the tables again after adding.
CQoHatching::Tables CQoHatching::GetTables() const {
    if (m_pResolveTables != nullptr) return *m_pResolveTables;
    if (m_pInfo != nullptr) return GetTables(m_pInfo);
    Tables t;
    t.info = GetInfo();
    t.loops = m_nLoop > 0 ? const_cast<_HatchLoopNum*>(m_LoopArray.data()) : nullptr;
    t.elems = m_nLoop > 0 ? const_cast<DtElement*>(m_ElemArray.data()) : nullptr;
    return t;
}

// Finds the parts of a block from its counts alone: header, loop table, elements, then work
// elements. With two loops of 4 and 2 elements the work elements start at elems + 6. The counts
// are not checked here; GetInfo(record, flag) does that before a block becomes m_pInfo.
CQoHatching::Tables CQoHatching::GetTables(_HatchInfo* block) {
    Tables t;
    t.info = block;
    if (block == nullptr || block->nLoop <= 0) return t;
    auto* bytes = reinterpret_cast<std::uint8_t*>(block);
    t.loops = reinterpret_cast<_HatchLoopNum*>(bytes + sizeof(_HatchInfo));
    std::int64_t elems = 0;
    std::int64_t work = 0;
    for (int i = 0; i < block->nLoop; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, &t.loops[i], sizeof n);
        elems += n.nElem;
        work += n.nWorkElem;
    }
    t.elems = reinterpret_cast<DtElement*>(bytes + sizeof(_HatchInfo) + sizeof(_HatchLoopNum) * block->nLoop);
    if (work > 0) t.work = t.elems + elems;
    return t;
}

// Leaves out the loop still being filled, whose count sits at index m_nLoop, while m_nElem
// includes it. With closed loops of 4 and 3 elements and 2 more in the open one, this gives 7 and
// m_nElem is 9.
int CQoHatching::ClosedElemCount() const {
    int n = 0;
    for (int i = 0; i < m_nLoop; ++i) n += m_LoopArray[static_cast<std::size_t>(i)].nElem;
    return n;
}

void CQoHatching::ResetArea(_HatchInfo* info, const DtElement* elems, int count) const {
    DRect area = kEmptyRect;
    // Each call gets the elements left from i on, so a polyline head sees its whole chain.
    for (int i = 0; i < count; ++i) WidenByElement(&area, elems + i, count - i);
    info->Area = area;
}

// ---- loops ----

int CQoHatching::AddLoop(const DtElement* elem, int count, int loop, int pos) {
    // Adds elements to a loop, or closes the open loop when elem is null. A negative loop means
    // the open one, and a negative or too large pos means the end of the loop. The attached block
    // has a fixed size, so nothing can be inserted there.
    if (IsAttached() != 0) return 0;
    if (elem == nullptr) {
        while (static_cast<int>(m_LoopArray.size()) <= m_nLoop + 1) m_LoopArray.resize(m_LoopArray.size() + 32);
        // An open loop without elements is not counted, so closing twice in a row does not create
        // an empty loop.
        if (m_LoopArray[static_cast<std::size_t>(m_nLoop)].nElem > 0) ++m_nLoop;
        m_LoopArray[static_cast<std::size_t>(m_nLoop)].nElem = 0;
        // The area is brought up to date when a loop is closed, not with each added element.
        ResetArea(&m_Info, m_ElemArray.data(), m_nElem);
        return 1;
    }
    if (count <= 0) return 0;
    // loop may equal m_nLoop, which names the open loop explicitly; anything beyond would leave a
    // gap in the table.
    if (loop > m_nLoop) return 0;
    while (static_cast<int>(m_LoopArray.size()) <= m_nLoop) m_LoopArray.resize(m_LoopArray.size() + 32);
    if (static_cast<std::size_t>(m_nElem) + static_cast<std::size_t>(count) >= m_ElemArray.size())
        m_ElemArray.resize(m_ElemArray.size() + static_cast<std::size_t>(count) + 256);
    // The flags are changed on copies, since the caller's elements are const.
    std::vector<DtElement> copies(elem, elem + count);
    for (DtElement& e : copies) {
        // The fill bits would make a boundary element paint itself.
        VisitDtElem(
            e,
            DtElemCases{[](DtArc& a) { a.Condition &= static_cast<std::uint16_t>(~kDtArea); },
                        [](DtEllipse& el) { el.Condition &= static_cast<std::uint16_t>(~kDtArea); },
                        [](DtPolyLine_First& head) {
                            head.Condition &= static_cast<std::uint16_t>(~kDtPolyArea);
                        },
                        [](auto&) {}});
    }
    const int target = loop < 0 ? m_nLoop : loop;
    // The open loop is the last one in the array, so its end is m_nElem.
    int at = m_nElem;
    if (loop >= 0) {
        // Elements are stored in loop order, so the place is the sum of the earlier counts plus
        // pos. With loops of 4 and 3 elements, loop 1 and pos 2 give 4 + 2 = 6.
        at = 0;
        for (int i = 0; i < loop; ++i) at += m_LoopArray[static_cast<std::size_t>(i)].nElem;
        const int n = m_LoopArray[static_cast<std::size_t>(loop)].nElem;
        at += pos < 0 || pos > n ? n : pos;
    }
    // The ranges overlap and move upwards, so the copy has to run from the back; a forward copy
    // would overwrite elements not yet moved.
    std::copy_backward(m_ElemArray.begin() + at, m_ElemArray.begin() + m_nElem, m_ElemArray.begin() + m_nElem + count);
    std::copy(copies.begin(), copies.end(), m_ElemArray.begin() + at);
    m_nElem += count;
    m_LoopArray[static_cast<std::size_t>(target)].nElem += count;
    return 1;
}

int CQoHatching::AddLoop(const DtLine* line, int loop, int pos) {
    if (line == nullptr) return 0;
    DtElement e = Element(kDtElemLine);
    std::memcpy(&e.Elem.Line, line, sizeof *line);
    return AddLoop(&e, 1, loop, pos);
}

int CQoHatching::AddLoop(const DtArc* arc, int loop, int pos) {
    if (arc == nullptr) return 0;
    DtElement e = Element(kDtElemArc);
    std::memcpy(&e.Elem.Arc, arc, sizeof *arc);
    return AddLoop(&e, 1, loop, pos);
}

int CQoHatching::AddLoop(const DtEllipse* ellipse, int loop, int pos) {
    if (ellipse == nullptr) return 0;
    DtElement e = Element(kDtElemEllipse);
    std::memcpy(&e.Elem.Ellipse, ellipse, sizeof *ellipse);
    return AddLoop(&e, 1, loop, pos);
}

// Only the closed bit of the condition is kept. The points are split into chained elements, which
// must end up side by side and in order for ChainPoints to read them back.
int CQoHatching::AddLoop(const DtPolyLine* polyline, int loop, int pos) {
    if (polyline == nullptr || polyline->Count < 2 || polyline->Points == nullptr) return 0;
    const std::vector<DtElement> chunks =
        Chunks(polyline->Points, polyline->Count, static_cast<std::uint16_t>(polyline->Condition & kDtPolyClosed), 0);
    for (const DtElement& c : chunks) {
        if (AddLoop(&c, 1, loop, pos) == 0) return 0;
        // Without this step each element would be inserted in front of the one before it and the
        // chain would be reversed. Starting at pos 2, three elements land at 2, 3 and 4. A
        // negative pos appends, which keeps the order by itself.
        if (pos >= 0) ++pos;
    }
    return 1;
}

// Takes the outline of a record by its type. A node record is walked child by child through this
// same method, so nested nodes work too. Types that are not handled give 0.
int CQoHatching::AddLoop(const CQoDtbRecord* record, int loop, int pos) {
    if (record == nullptr) return 0;
    if (record->IsNodeType() != 0) {
        CQoDtbCtrl* ctrl = record->GetDtbCtrl();
        if (ctrl == nullptr) return 0;
        struct Walk {
            CQoHatching* self;
            int loop;
            int pos;
            // The result starts at 0, so a node without children, or with point children only,
            // reports that nothing was added.
            int result;
        } walk{this, loop, pos, 0};
        record->LoopChildLink(
            0,
            [](std::uint32_t, CQoDtbRecord* child, long data) {
                auto* w = reinterpret_cast<Walk*>(data);
                const int r = w->self->AddLoop(static_cast<const CQoDtbRecord*>(child), w->loop, w->pos);
                // Points cannot bound a hatching and are passed over; another child that cannot be
                // added makes the node fail.
                if (r == 0 && child->IsPointType() == 0) {
                    w->result = 0;
                    return -1;
                }
                if (r != 0) {
                    w->result = r;
                    if (w->pos >= 0) ++w->pos;
                }
                return 0;
            },
            reinterpret_cast<long>(&walk));
        // When appending, the children of one node form one loop, so it is closed here. A nested
        // node closes its own loop the same way. With a given position the elements go into an
        // existing loop and nothing is closed.
        if (pos < 0) AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        return walk.result;
    }
    if (record->IsLineType() != 0) {
        DtLine l;
        return record->GetDtLine(&l) != 0 ? AddLoop(&l, loop, pos) : 0;
    }
    if (record->IsArcType() != 0) {
        DtArc a;
        return record->GetDtArc(&a) != 0 ? AddLoop(&a, loop, pos) : 0;
    }
    if (record->IsEllipseType() != 0) {
        DtEllipse e;
        return record->GetDtEllipse(&e) != 0 ? AddLoop(&e, loop, pos) : 0;
    }
    if (record->IsPolyLineType() != 0) {
        // A curve keeps its defining points and kind; the loop then gets work elements.
        CQoCurveRec curve(record->GetDtbRecordPtr());
        const int type = curve.GetCurveType();
        if (type >= CQoCurveRec::kSpline && type <= CQoCurveRec::kNurbs)
            return AddCurveChunks(CurveChunks(curve.GetCurveAttr(), &curve), loop, pos);
        DtPolyLine p;
        return record->GetDtPolyLine(&p) != 0 ? AddLoop(&p, loop, pos) : 0;
    }
    return 0;
}

int CQoHatching::AddLoop(const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* curve, int loop, int pos) {
    // A NURBS needs the record that holds its block to give control points; without it
    // the defining points are kept as they are.
    return AddCurveChunks(CurveChunks(curve, nullptr), loop, pos);
}

int CQoHatching::AddCurveChunks(const std::vector<DtElement>& chunks, int loop, int pos) {
    if (chunks.empty()) return 0;
    for (const DtElement& c : chunks) {
        if (AddLoop(&c, 1, loop, pos) == 0) return 0;
        if (pos >= 0) ++pos;
    }
    return 1;
}

// Unlike the overloads for single elements, this one closes the loop itself. Sides are appended to
// the open loop, so elements already waiting there end up in the same loop.
int CQoHatching::AddLoop(const DRect* rect) {
    if (rect == nullptr) return 0;
    const DPoint a = rect->Min;
    const DPoint b{rect->Min.x, rect->Max.y};
    const DPoint c = rect->Max;
    const DPoint d{rect->Max.x, rect->Min.y};
    // Each side starts where the last one ended. From (0,0) to (10,5) the path is (0,0), (0,5),
    // (10,5), (10,0) and back.
    const DtLine sides[4] = {{a, b}, {b, c}, {c, d}, {d, a}};
    for (const DtLine& s : sides)
        if (AddLoop(&s) == 0) return 0;
    return AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
}

// A negative loop clears everything, including the open loop; a negative elem removes the whole
// loop. elem counts stored elements, so each chained part of a polyline has its own index.
void CQoHatching::RemoveLoop(int loop, int elem) {
    if (IsAttached() != 0) return;
    if (loop < 0) {
        // All counts are cleared, not just those of closed loops, because AddLoop adds to the
        // count it finds in a slot.
        for (_HatchLoopNum& n : m_LoopArray) n.nElem = 0;
        m_nLoop = 0;
        m_nElem = 0;
        m_Info.Area = kEmptyRect;
        return;
    }
    // The open loop has index m_nLoop and so cannot be removed on its own.
    if (loop >= m_nLoop) return;
    int at = 0;
    for (int i = 0; i < loop; ++i) at += m_LoopArray[static_cast<std::size_t>(i)].nElem;
    _HatchLoopNum& n = m_LoopArray[static_cast<std::size_t>(loop)];
    int drop = n.nElem;
    if (elem >= 0) {
        if (elem >= n.nElem) return;
        at += elem;
        drop = 1;
    }
    std::copy(m_ElemArray.begin() + at + drop, m_ElemArray.begin() + m_nElem, m_ElemArray.begin() + at);
    m_nElem -= drop;
    n.nElem -= drop;
    // A loop that has lost its last element disappears. Erasing its slot moves the later loops and
    // the open one down by one, matching the lower m_nLoop, and the blank slot at the end keeps
    // the table size.
    if (n.nElem == 0) {
        m_LoopArray.erase(m_LoopArray.begin() + loop);
        m_LoopArray.push_back(_HatchLoopNum{});
        --m_nLoop;
    }
}

// A negative loop asks for the number of closed loops, otherwise for the elements of that loop. An
// index out of range gives -1, which keeps it apart from a loop with 0 elements.
int CQoHatching::GetLoopCount(int loop) const {
    const Tables t = GetTables();
    if (loop < 0) return t.info->nLoop;
    if (loop >= t.info->nLoop) return -1;
    _HatchLoopNum n;
    std::memcpy(&n, &t.loops[loop], sizeof n);
    return n.nElem;
}

int CQoHatching::GetLoopElem(int loop, int elem, DtElement* out) const {
    const Tables t = GetTables();
    if (loop < 0 || loop >= t.info->nLoop || elem < 0 || out == nullptr) return 0;
    int at = 0;
    for (int i = 0; i < loop; ++i) at += t.loops[i].nElem;
    if (elem >= t.loops[loop].nElem) return 0;
    std::memcpy(out, &t.elems[at + elem], sizeof *out);
    return 1;
}

// A negative loop means every loop. The values are written through the tables, so with a record
// attached they go straight into its block. The option is set even when attr is null.
int CQoHatching::SetLoopAttr(int loop, const _HatchAttr* attr, unsigned option) {
    const Tables t = GetTables();
    for (int i = 0; i < t.info->nLoop; ++i) {
        if (loop >= 0 && i != loop) continue;
        t.loops[i].Option = option;
        if (attr != nullptr) std::memcpy(&t.loops[i].Attr, attr, sizeof *attr);
    }
    return 1;
}

int CQoHatching::GetLoopAttr(int loop, _HatchAttr* attr, unsigned* option) const {
    const Tables t = GetTables();
    if (loop < 0 || loop >= t.info->nLoop) return 0;
    if (attr != nullptr) std::memcpy(attr, &t.loops[loop].Attr, sizeof *attr);
    if (option != nullptr) *option = t.loops[loop].Option;
    return 1;
}

// ---- the stored block ----

namespace {

// The work elements of one loop: curved polylines as their expanded points.
std::vector<DtElement> WorkElements(const DtElement* elems, int count) {
    // A loop without a curved polyline gets no work elements at all. As soon as one is curved, the
    // other elements of the loop are repeated too, so that the work elements describe the outline
    // by themselves.
    bool curved = false;
    for (int i = 0; i < count; ++i)
        if (elems[i].Kind == kDtElemPolyLineFirst && (elems[i].Elem.PolyLineFirst.Condition & kCurveBits) != 0)
            curved = true;
    std::vector<DtElement> out;
    if (!curved) return out;
    for (int i = 0; i < count; ++i) {
        const DtElement& e = elems[i];
        if (IsDtElemCellCurve(e.Kind)) {
            out.push_back(e);
        } else if (e.Kind == kDtElemPolyLineFirst) {
            std::vector<DPoint> stored;
            // Only the length of the chain is needed here, for the jump at the end of the branch;
            // the points come from the expanded polyline.
            const int chunks = ChainPoints(elems + i, count - i, &stored);
            if (chunks <= 0) continue;
            CDtPolyLine pl(&e, 1);
            pl.Normalize();
            pl.Bind(0);
            const int n = pl.GetCount();
            if (n > 0) {
                const std::uint16_t closed = static_cast<std::uint16_t>(pl.IsClose());
                // The expanded points are stored with the closed bit alone and no curve bits, so
                // they read as a plain polyline.
                const std::vector<DtElement> c = Chunks(static_cast<const DPoint*>(pl), n, closed, 0);
                out.insert(out.end(), c.begin(), c.end());
            }
            // Skips the rest of the chain. A chain of 3 elements at i = 4 sets i to 6, and the
            // loop goes on at 7.
            i += chunks - 1;
        }
    }
    return out;
}

}  // namespace

// Packs the current loops into one new block, laid out as GetTables(block) expects. The open loop
// is left out, so close it first. The caller owns the block and releases it as a byte array, as
// RebuildWorkLoop does. Null means the block would be too large or memory ran out.
_HatchInfo* CQoHatching::CreateInfo(int* size) const {
    const Tables t = GetTables();
    const int loops = std::max(0, t.info->nLoop);
    std::vector<_HatchLoopNum> table(static_cast<std::size_t>(loops));
    std::vector<DtElement> work;
    std::int64_t elems = 0;
    for (int i = 0; i < loops; ++i) {
        std::memcpy(&table[static_cast<std::size_t>(i)], &t.loops[i], sizeof(_HatchLoopNum));
        const int n = table[static_cast<std::size_t>(i)].nElem;
        const std::vector<DtElement> w = WorkElements(t.elems + elems, n);
        // The work counts go into the new block only: a live table keeps its own until
        // the caller stores the new block.
        table[static_cast<std::size_t>(i)].nWorkElem = static_cast<std::int32_t>(w.size());
        work.insert(work.end(), w.begin(), w.end());
        elems += n;
    }
    const std::int64_t bytes = static_cast<std::int64_t>(sizeof(_HatchInfo)) +
                               static_cast<std::int64_t>(sizeof(_HatchLoopNum)) * loops +
                               static_cast<std::int64_t>(sizeof(DtElement)) * (elems + static_cast<std::int64_t>(work.size()));
    // The size is handed back as an int, so a block beyond that range is refused before anything
    // is allocated.
    if (bytes > std::numeric_limits<std::int32_t>::max()) return nullptr;
    auto* block = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)];
    if (block == nullptr) return nullptr;
    _HatchInfo head;
    std::memcpy(&head, t.info, sizeof head);
    // GetInfo translates a block with a different version, so a new one is stamped with the
    // version this layout belongs to.
    head.Version = kHatchVersion;
    head.nLoop = loops;
    // GetTables works out the positions from the counts, so no table values are kept in the block.
    head.LoopTable = head.ElemTable = head.WorkTable = 0;
    std::uint8_t* p = block;
    std::memcpy(p, &head, sizeof head);
    p += sizeof head;
    if (loops > 0) std::memcpy(p, table.data(), sizeof(_HatchLoopNum) * static_cast<std::size_t>(loops));
    p += sizeof(_HatchLoopNum) * static_cast<std::size_t>(loops);
    if (elems > 0) std::memcpy(p, t.elems, sizeof(DtElement) * static_cast<std::size_t>(elems));
    p += sizeof(DtElement) * static_cast<std::size_t>(elems);
    if (!work.empty()) std::memcpy(p, work.data(), sizeof(DtElement) * work.size());
    if (size != nullptr) *size = static_cast<int>(bytes);
    return reinterpret_cast<_HatchInfo*>(block);
}

// Returns the hatching block of a record after checking it, or null. The pointer is the one
// GetExAttr gave, not a copy, and despite the const record the block may be translated and is
// written to.
_HatchInfo* CQoHatching::GetInfo(const CQoDtbRecord* record, int flag) {
    if (record == nullptr || record->IsDelete() != 0 || record->IsNodeTypeHat() == 0) return nullptr;
    auto* rec = const_cast<CQoDtbRecord*>(record);
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(kEntityClass, &size);
    if (data == nullptr) return nullptr;
    std::uint32_t version = 0;
    // With fewer than four bytes the version stays 0 instead of being read past the end.
    if (size >= 4) std::memcpy(&version, data, 4);
    if (version != kHatchVersion) {
        if (TranslateRecord(rec) == 0) return nullptr;
        // The pointer and size from before the translation may no longer hold, so both are fetched
        // again and the version is checked once more.
        data = rec->GetExAttr(kEntityClass, &size);
        if (data == nullptr || size < 4) return nullptr;
        std::memcpy(&version, data, 4);
        if (version != kHatchVersion) return nullptr;
    }
    if (size < sizeof(_HatchInfo)) return nullptr;
    auto* info = static_cast<_HatchInfo*>(const_cast<void*>(data));
    // Counts come from a file: each is checked and they are summed in 64 bits against
    // the bytes the block holds, so no table can reach past its end.
    const std::int64_t loops = info->nLoop;
    if (loops < 0) return nullptr;
    std::int64_t need = static_cast<std::int64_t>(sizeof(_HatchInfo)) + static_cast<std::int64_t>(sizeof(_HatchLoopNum)) * loops;
    // The loop table has to fit before its entries are read below.
    if (need > size) return nullptr;
    const auto* table = reinterpret_cast<const std::uint8_t*>(info) + sizeof(_HatchInfo);
    std::int64_t elems = 0;
    std::int64_t work = 0;
    for (std::int64_t i = 0; i < loops; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, table + sizeof(_HatchLoopNum) * static_cast<std::size_t>(i), sizeof n);
        if (n.nElem < 0 || n.nWorkElem < 0) return nullptr;
        elems += n.nElem;
        work += n.nWorkElem;
    }
    need += static_cast<std::int64_t>(sizeof(DtElement)) * elems;
    if (need > size) return nullptr;
    need += static_cast<std::int64_t>(sizeof(DtElement)) * work;
    if (need > size) return nullptr;
    info->LoopTable = info->ElemTable = info->WorkTable = 0;
    // The record's own layer number wins over the one stored in the block.
    info->Param.Layer = record->GetLayNo();
    if (ReadChildren(record, info, flag) == 0) return nullptr;
    return info;
}

// Clears only the counts; the work elements stay in the block but are no longer reached, since
// GetTables finds them through these counts. They come last, so the boundary elements keep their
// place.
int CQoHatching::DeleteWorkLoop() {
    const Tables t = GetTables();
    for (int i = 0; i < t.info->nLoop; ++i) t.loops[i].nWorkElem = 0;
    t.info->WorkTable = 0;
    return 1;
}

// Replaces the block on the attached record with one whose work elements are made anew. It returns
// 0 and leaves the block as it is when no record is attached or no polyline is curved.
int CQoHatching::RebuildWorkLoop() {
    if (m_pRecord == nullptr) return 0;
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    std::int64_t elems = 0;
    for (int i = 0; i < t.info->nLoop; ++i) elems += t.loops[i].nElem;
    bool curved = false;
    for (std::int64_t i = 0; i < elems && !curved; ++i)
        curved = t.elems[i].Kind == kDtElemPolyLineFirst && (t.elems[i].Elem.PolyLineFirst.Condition & kCurveBits) != 0;
    if (!curved) return 0;
    int size = 0;
    _HatchInfo* block = CreateInfo(&size);
    if (block == nullptr) return 0;
    const int stored = m_pRecord->SetEntityProc(kEntityClass, block, static_cast<std::uint32_t>(size));
    delete[] reinterpret_cast<std::uint8_t*>(block);
    // The old m_pInfo belongs to the replaced block, so it is read again from the record. Tables
    // fetched before this point must not be used any more.
    m_pInfo = GetInfo(m_pRecord, 0);
    // Both pointers are kept in step: if the new block cannot be read, the object ends up
    // detached.
    if (m_pInfo == nullptr) m_pRecord = nullptr;
    return stored != 0 && m_pInfo != nullptr ? 1 : 0;
}

// ---- names and settings ----

const char* CQoHatching::GetEntityClassName() { return kEntityClass; }
const char* CQoHatching::GetNodeName() { return kNodeName; }

// Gives the position of the suffix in kSuffixes, or -1. "BaseModule::Hatching::Pattern" gives 2.
// The whole rest of the name is compared, so "Line2" is not mistaken for "Line".
int CQoHatching::GetNodeType(const char* name) {
    if (name == nullptr) return -1;
    const std::size_t prefix = sizeof kNodeName - 1;
    if (std::strncmp(name, kNodeName, prefix) != 0) return -1;
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(name + prefix, kSuffixes[i]) == 0) return i;
    return -1;
}

const char* qo_hatching::KindSuffix(std::uint32_t type) { return type < 6 ? kSuffixes[type] : nullptr; }

// Returns the previous value, so a caller can put it back afterwards. This setting and the two
// below are static and therefore shared by all hatchings.
int CQoHatching::SetACFrameForceColor(int color) { return std::exchange(m_iACColor, color); }
int CQoHatching::GetACFrameForceColor() { return m_iACColor; }
int CQoHatching::SetACFillForceColor(int color) { return std::exchange(m_iACFillColor, color); }
int CQoHatching::GetACFillForceColor() { return m_iACFillColor; }
int CQoHatching::SetMaxResolveLineCnt(int count) { return std::exchange(m_nMaxResolveLineCnt, count); }
int CQoHatching::GetMaxResolveLineCnt() { return m_nMaxResolveLineCnt; }

// Adds the elements as one loop and closes it. On a refusal midway the loop is not closed, and
// what was added so far stays in it.
int CQoHatching::AddLoop(const CQoElemArray& elems) {
    if (elems.GetCount() == 0) return 0;
    bool added = false;
    for (int i = 0; i < elems.GetCount(); ++i) {
        const int kind = elems.GetKind(i);
        // The head already delivers the whole polyline, so its following parts would only be added
        // twice.
        if (kind == kDtElemPolyLineNext) continue;
        DtElem item;
        if (elems.GetElem(i, &item, nullptr) < 0) return 0;
        bool taken = true;
        const int r = VisitDtElem(kind, item,
                                  DtElemCases{[&](const DtLine& l) { return AddLoop(&l); },
                                              [&](const DtArc& arc) { return AddLoop(&arc); },
                                              [&](const DtEllipse& e) { return AddLoop(&e); },
                                              [&](const DtPolyLine& p) { return AddLoop(&p); },
                                              [&](const DtPolyLine_First&) {
                                                  // The head comes back as the whole polyline.
                                                  const DtPolyLine p = item.PolyLine;
                                                  return AddLoop(&p);
                                              },
                                              [&](const DRect& rect) { return AddLoop(&rect); },
                                              [&](const auto&) {
                                                  taken = false;
                                                  return 0;
                                              }});
        // Another kind is passed over once something was added; first, it refuses.
        if (!taken) {
            if (!added) return 0;
            continue;
        }
        if (r == 0) return 0;
        added = true;
    }
    return AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
}

// Each array becomes a loop of its own. A null or empty array stops the work with 0, while the
// loops closed before it remain. With no arrays at all the result is 1.
int CQoHatching::AddLoop(const CQoElemLoopArray& loops) {
    for (int i = 0; i < loops.GetCount(); ++i) {
        const CQoElemArray* loop = loops.GetDt(i);
        if (loop == nullptr || AddLoop(*loop) == 0) return 0;
    }
    return 1;
}
