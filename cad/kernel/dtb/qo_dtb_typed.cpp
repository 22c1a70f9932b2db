// Typed access to the kind data of a record: geometry of points, lines, arcs, ellipses and
// polylines, texts, attribute bytes, node names, and conversion to and from CQoElem.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <emmintrin.h>

#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/text/text.h"

namespace {

// Getter and reference of one kind's value: the pointer when the record is of the kind.
template <class T>
T* KindValue(DtbRecord* r, int etype, T* value) {
    // The address handed in was only computed, never read, so callers may form it for a record of
    // another kind; the test here decides whether they get to see it.
    return r->Rec.Etype == etype ? value : nullptr;
}

// The extent that qoComPmnx grows point by point from the empty start, of the points
// that are also copied to `to` on the way when kCopy. Once the first point is in, the
// rectangle is never empty again, so only the first needs the check; the two lanes of
// SSE2's min and max take the point exactly where it lies strictly below or above (a NaN
// neither replaces nor is replaced), as the comparisons do. Two points a step, in their
// order, give the same doubles.
template <bool kCopy>
[[gnu::always_inline]] inline DRect Extent(const DPoint* points, std::uint32_t count, DPoint* to) {
    // Min above Max marks the rectangle as empty, and this is what a count of 0 returns without
    // reading points or to.
    DRect extent{{1, 1}, {-1, -1}};
    if (count == 0) return extent;
    // One load takes x and y together, so each register holds a whole point, x in the low lane and
    // y in the high one. The unaligned forms are needed because an array of doubles need not start
    // on a 16-byte boundary.
    __m128d low = _mm_loadu_pd(&points[0].x);
    __m128d high = low;
    if constexpr (kCopy) _mm_storeu_pd(&to[0].x, low);
    const DPoint* at = points + 1;
    const DPoint* const end = points + count;
    // The bound is one short of the end so that at[1] still exists. With 4 points the loop takes
    // points 1 and 2 and leaves point 3 to the tail below; with 3 points it takes 1 and 2 and
    // nothing is left; with 1 point it does not run.
    for (const DPoint* const last = end - 1; at < last; at += 2) {
        const __m128d p = _mm_loadu_pd(&at[0].x);
        const __m128d q = _mm_loadu_pd(&at[1].x);
        if constexpr (kCopy) {
            _mm_storeu_pd(&to[at - points].x, p);
            _mm_storeu_pd(&to[at - points + 1].x, q);
        }
        // The operand order matters: SSE2's min and max return the second operand when either one
        // is a NaN or the two are equal. The running value must therefore stay second, or a NaN in
        // a later point would overwrite it.
        low = _mm_min_pd(q, _mm_min_pd(p, low));
        high = _mm_max_pd(q, _mm_max_pd(p, high));
    }
    if (at != end) {
        const __m128d p = _mm_loadu_pd(&at->x);
        if constexpr (kCopy) _mm_storeu_pd(&to[at - points].x, p);
        low = _mm_min_pd(p, low);
        high = _mm_max_pd(p, high);
    }
    _mm_storeu_pd(&extent.Min.x, low);
    _mm_storeu_pd(&extent.Max.x, high);
    return extent;
}

// Where the processor has them, the three-operand forms of the same operations spare the
// register copies. (Not under the thread sanitizer, whose run-time is not yet set up when
// the loader calls the resolver that picks the form.)
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define VT_EXTENT_CLONES __attribute__((target_clones("avx", "default")))
#endif
#endif
#ifndef VT_EXTENT_CLONES
#define VT_EXTENT_CLONES
#endif

// Extent is forced inline so that its body is compiled again inside each clone with that clone's
// instruction set; as an ordinary call, both clones would share one default form.
VT_EXTENT_CLONES DRect PointsExtent(const DPoint* points, std::uint32_t count) {
    return Extent<false>(points, count, nullptr);
}

// The points copied to `to` (before them where the two overlap), and their extent, in one
// pass.
VT_EXTENT_CLONES DRect CopyPointsExtent(DPoint* to, const DPoint* points, std::uint32_t count) {
    // The caller provides room for count points at to; nothing is written when count is 0.
    return Extent<true>(points, count, to);
}

// Shared tail of the copying getters. A null value (wrong kind) gives 0 and leaves out untouched,
// while a null out still gives 1, so a caller can pass null just to test the kind.
template <class T, class U>
int CopyOut(const T* value, U* out) {
    if (value == nullptr) return 0;
    if (out != nullptr) *out = *value;
    return 1;
}

// The point and line of a record through their any-address forms.
DPointAt* PointOf(DtbRecord* r) {
    return reinterpret_cast<DPointAt*>(reinterpret_cast<char*>(r) +
                                       offsetof(DtbRecord, Kind.Point.Point));
}
DtLineAt* LineOf(DtbRecord* r) {
    return reinterpret_cast<DtLineAt*>(reinterpret_cast<char*>(r) +
                                       offsetof(DtbRecord, Kind.Line.Line));
}

// The record's point count that its buffer really holds.
std::uint32_t HeldPoints(const DtbRecord* r) {
    // Count can exceed the array, as SetPolyLineCount changes the number alone. With Count 10 and
    // a Capacity of 6 this gives 6. The limit applies only when Points is the record's own array;
    // for another pointer there is no capacity to compare with, and Count is taken as it is.
    const DtPolyLine& pl = r->Kind.PolyLine.PolyLine;
    if (pl.Points == nullptr || pl.Count <= 0) return 0;
    const auto count = static_cast<std::uint32_t>(pl.Count);
    return pl.Points == r->Points.Ptr ? std::min(count, r->Points.Capacity) : count;
}

constexpr std::string_view kBaseModule = "BaseModule::";

// The length of "BaseModule::" plus the type prefix when the name has it, else 0.
int PrefixLength(std::string_view n, std::string_view type) {
    // The size test comes first because substr throws when its start lies past the end.
    // "BaseModule::Group::A" with the type "Group::" gives 12 + 7 = 19, the offset at which "A"
    // starts.
    if (n.size() < kBaseModule.size() + type.size() ||
        n.substr(0, kBaseModule.size()) != kBaseModule ||
        n.substr(kBaseModule.size(), type.size()) != type)
        return 0;
    return static_cast<int>(kBaseModule.size() + type.size());
}

// A string_view must not be built from a null pointer, since its constructor measures the string;
// the static name tests accept null through this.
std::string_view NameView(const char* name) {
    return name != nullptr ? name : "";
}

// A text buffer up to its first NUL, never past its used bytes: a record read from a
// damaged file may hold a text without one.
std::string_view BufferView(const DtbBuffer& b) {
    return b.Ptr != nullptr ? std::string_view(b.Ptr, strnlen(b.Ptr, b.Length))
                            : std::string_view();
}

int NodeTypeOf(std::string_view name);

// The position is the meaning: node type n is entry n - 1, and the IsNodeType functions below use
// fixed indexes. Reordering or inserting entries changes the type numbers callers receive.
constexpr std::string_view kNodeTypes[] = {
    "Group::", "Dimension::", "Symbol::", "Hatching::", "Picture::", "Figure::", "Union::"};

// Gives 1 to 7, or -1 when no prefix fits. The comparison is case-sensitive and needs the
// "BaseModule::" part, so "Group::A" alone gives -1.
int NodeTypeOf(std::string_view name) {
    for (int type = 1; type <= 7; ++type) {
        if (PrefixLength(name, kNodeTypes[type - 1]) != 0) return type;
    }
    return -1;
}

}  // namespace

// --- points, lines, arcs, ellipses -----------------------------------------------------

void CQoDtbRecord::SetDtPoint(const DPoint* p) {
    // The kind changes even when p is null; such a call turns the record into a point and leaves
    // the stored coordinates as they were. The line, arc, ellipse and text setters follow the same
    // pattern.
    m_pRec->Rec.Etype = kEtypePoint;
    if (p != nullptr) m_pRec->Kind.Point.Point = *p;
}
int CQoDtbRecord::GetDtPoint(DPoint* p) const {
    return CopyOut(GetDtPoint(), p);
}
const DPointAt* CQoDtbRecord::GetDtPoint() const {
    return KindValue(m_pRec, kEtypePoint, PointOf(m_pRec));
}
// The result points into the record, so writing through it changes the record directly. It is null
// for another kind, as with the other Ref functions here.
DPointAt* CQoDtbRecord::RefDtPoint() {
    return KindValue(m_pRec, kEtypePoint, PointOf(m_pRec));
}

// Works only on a record that already is a point and does not change the kind, so SetDtPoint has
// to come first.
int CQoDtbRecord::SetPointAttr(const PntAttr* a) {
    PntAttr* own = RefPointAttr();
    if (own == nullptr || a == nullptr) return 0;
    *own = *a;
    return 1;
}
int CQoDtbRecord::GetPointAttr(PntAttr* a) const {
    return CopyOut(GetPointAttr(), a);
}
const PntAttr* CQoDtbRecord::GetPointAttr() const {
    return KindValue(m_pRec, kEtypePoint, &m_pRec->Kind.Point.Attr);
}
PntAttr* CQoDtbRecord::RefPointAttr() {
    return KindValue(m_pRec, kEtypePoint, &m_pRec->Kind.Point.Attr);
}

void CQoDtbRecord::SetDtLine(const DtLine* l) {
    m_pRec->Rec.Etype = kEtypeLine;
    if (l != nullptr) m_pRec->Kind.Line.Line = *l;
}
int CQoDtbRecord::GetDtLine(DtLine* l) const {
    return CopyOut(GetDtLine(), l);
}
const DtLineAt* CQoDtbRecord::GetDtLine() const {
    return KindValue(m_pRec, kEtypeLine, LineOf(m_pRec));
}
DtLineAt* CQoDtbRecord::RefDtLine() {
    return KindValue(m_pRec, kEtypeLine, LineOf(m_pRec));
}

void CQoDtbRecord::SetDtArc(const DtArc* a) {
    m_pRec->Rec.Etype = kEtypeArc;
    if (a != nullptr) m_pRec->Kind.Arc.Arc = *a;
}
int CQoDtbRecord::GetDtArc(DtArc* a) const {
    return CopyOut(GetDtArc(), a);
}
const DtArc* CQoDtbRecord::GetDtArc() const {
    return KindValue(m_pRec, kEtypeArc, &m_pRec->Kind.Arc.Arc);
}
DtArc* CQoDtbRecord::RefDtArc() {
    return KindValue(m_pRec, kEtypeArc, &m_pRec->Kind.Arc.Arc);
}

void CQoDtbRecord::SetDtEllipse(const DtEllipse* e) {
    m_pRec->Rec.Etype = kEtypeEllipse;
    if (e != nullptr) m_pRec->Kind.Ellipse.Ellipse = *e;
}
int CQoDtbRecord::GetDtEllipse(DtEllipse* e) const {
    return CopyOut(GetDtEllipse(), e);
}
const DtEllipse* CQoDtbRecord::GetDtEllipse() const {
    return KindValue(m_pRec, kEtypeEllipse, &m_pRec->Kind.Ellipse.Ellipse);
}
DtEllipse* CQoDtbRecord::RefDtEllipse() {
    return KindValue(m_pRec, kEtypeEllipse, &m_pRec->Kind.Ellipse.Ellipse);
}

// Returns 0 and changes nothing when LineAttrOf offers no attributes for this record or a is null;
// it never sets the kind.
int CQoDtbRecord::SetLineAttr(const LinAttr* a) {
    LinAttr* own = RefLineAttr();
    if (own == nullptr || a == nullptr) return 0;
    *own = *a;
    return 1;
}
int CQoDtbRecord::GetLineAttr(LinAttr* a) const {
    return CopyOut(GetLineAttr(), a);
}
const LinAttr* CQoDtbRecord::GetLineAttr() const {
    return LineAttrOf();
}
LinAttr* CQoDtbRecord::RefLineAttr() {
    return LineAttrOf();
}

// ElemAttr is the head that LinAttr starts with.
static_assert(offsetof(LinAttr, Pen) == offsetof(ElemAttr, Pen) &&
              offsetof(LinAttr, ColorNo) == offsetof(ElemAttr, ColorNo) &&
              offsetof(LinAttr, Style) == offsetof(ElemAttr, Style));

// Writes only the head of the record's LinAttr, so the fields behind Style keep their values.
// SetDtElem differs: it replaces the whole LinAttr.
int CQoDtbRecord::SetElemAttr(const ElemAttr* a) {
    ElemAttr* own = RefElemAttr();
    if (own == nullptr || a == nullptr) return 0;
    *own = *a;
    return 1;
}
int CQoDtbRecord::GetElemAttr(ElemAttr* a) const {
    return CopyOut(GetElemAttr(), a);
}
// The cast relies on the offsets asserted above: a change to the order of Pen, ColorNo or Style in
// either struct stops the build there instead of mixing up the values here.
const ElemAttr* CQoDtbRecord::GetElemAttr() const {
    return reinterpret_cast<const ElemAttr*>(LineAttrOf());
}
ElemAttr* CQoDtbRecord::RefElemAttr() {
    return reinterpret_cast<ElemAttr*>(LineAttrOf());
}

// --- polylines -------------------------------------------------------------------------

namespace {

// Room for count points in a record's own array, which keeps its points only where it is
// large enough, and the count set: the array, or null when memory fails (the count 0 then).
DPoint* PointsRoom(DtbPoints& b, std::uint32_t count) {
    // An array that is large enough is reused and never shrunk. Otherwise the old one is freed
    // before the new one is requested, so its points are not carried over and the source of a
    // following copy must not lie in it.
    if (b.Capacity < count || b.Ptr == nullptr) {
        delete[] b.Ptr;
        b.Ptr = count != 0 ? new (std::nothrow) DPoint[count] : nullptr;
        b.Capacity = b.Ptr != nullptr ? count : 0;
        if (b.Ptr == nullptr && count != 0) {
            b.Count = 0;
            return nullptr;
        }
    }
    // With count 0 and no array the result is null although nothing failed, so callers have to
    // look at count as well before they treat null as an error.
    b.Count = count;
    return b.Ptr;
}

}  // namespace

// Replaces all points of the record. With null points it only makes room and sets the count, and
// the caller fills the returned array. The kind and the polyline header in Kind are not touched;
// SetDtPolyLine keeps those in step.
DPoint* CQoDtbRecord::SetPoints(const DPoint* points, std::uint32_t count) {
    DtbPoints& b = m_pRec->Points;
    // This case must be caught before PointsRoom, which could free the very array the points are
    // in; there is also nothing to copy.
    if (points != nullptr && points == b.Ptr) {
        // The caller wrote into the buffer directly.
        b.Capacity = std::max(b.Capacity, count);
        b.Count = count;
        return b.Ptr;
    }
    DPoint* room = PointsRoom(b, count);
    if (room != nullptr && count != 0 && points != nullptr)
        std::memcpy(room, points, count * sizeof(DPoint));
    return room;
}

// A given rect is stored as it is, without comparing it to the points; without one the extent is
// computed. If memory fails the record is still a polyline, but with 0 points, and the result is
// 0.
int CQoDtbRecord::SetDtPolyLine(const DtPolyLine* pl, const DRect* rect) {
    if (pl == nullptr) return 0;
    // A count that is negative, or that comes without points, is treated as an empty polyline,
    // which is stored successfully.
    const std::uint32_t count =
        pl->Count > 0 && pl->Points != nullptr ? static_cast<std::uint32_t>(pl->Count) : 0;
    m_pRec->Rec.Etype = kEtypePolyLine;
    DtbRecPolyLine& k = m_pRec->Kind.PolyLine;
    DPoint* points = nullptr;
    // Points already in the record's own array are kept out of this branch, since PointsRoom may
    // free that array; they go through SetPoints, which leaves them in place.
    if (rect == nullptr && count != 0 && pl->Points != m_pRec->Points.Ptr) {
        // Points copied in from elsewhere give their extent on the way.
        points = PointsRoom(m_pRec->Points, count);
        k.Rect = points != nullptr ? CopyPointsExtent(points, pl->Points, count)
                                   : PointsExtent(nullptr, 0);
    } else {
        points = SetPoints(pl->Points, count);
        k.Rect = rect != nullptr ? *rect : PointsExtent(points, points != nullptr ? count : 0);
    }
    // Null with a count of 0 is success: an empty polyline on a record that never had an array.
    const bool stored = points != nullptr || count == 0;
    // The header refers to the record's own array, never to the caller's, so the caller may
    // release its points afterwards.
    k.PolyLine = {stored ? static_cast<std::int32_t>(count) : 0, m_pRec->Points.Ptr, pl->Condition};
    return stored ? 1 : 0;
}

int CQoDtbRecord::SetDtPolyLine(const CDtPolyLine& pl, const DRect* rect) {
    return SetDtPolyLine(pl.GetDtPolyLine(), rect);
}

// Hands out the header with its stored Count. The overload for CDtPolyLine below instead passes on
// only the points that HeldPoints confirms.
int CQoDtbRecord::GetDtPolyLine(DtPolyLine* pl, DRect* rect) const {
    const DtPolyLine* own = GetDtPolyLine();
    if (own == nullptr) return 0;
    if (pl != nullptr) *pl = *own;
    if (rect != nullptr) *rect = m_pRec->Kind.PolyLine.Rect;
    return 1;
}

int CQoDtbRecord::GetDtPolyLine(CDtPolyLine* pl, DRect* rect) const {
    const DtPolyLine* own = GetDtPolyLine();
    if (own == nullptr) return 0;
    if (pl != nullptr) {
        pl->SetDt(own->Points, static_cast<int>(HeldPoints(m_pRec)), 0);
        pl->SetCondition(own->Condition);
    }
    if (rect != nullptr) *rect = m_pRec->Kind.PolyLine.Rect;
    return 1;
}

// The segment flags: bit 0 for every segment, 0x10 the first, 0x20 the closing segment
// of a closed polyline and the one segment of an open two-point one; the last segment of
// a longer open polyline carries no 0x20.
int CQoDtbRecord::GetDtPolyLine(int index, DtLine* line) const {
    // Returns 0 for another kind or for an index outside the segments; a valid segment has at
    // least bit 0, so the result doubles as a success test. The line is optional.
    const DtPolyLine* pl = GetDtPolyLine();
    if (pl == nullptr || index < 0) return 0;
    const auto count = static_cast<int>(HeldPoints(m_pRec));
    const bool closed = (pl->Condition & kDtPolyClosed) != 0;
    // A closed polyline has one segment more, back to its start. With 4 points the last index is 3
    // when closed and 2 when open. An empty or single-point open polyline gets a negative last
    // index, so every request fails.
    const int last = closed ? count - 1 : count - 2;
    if (index > last) return 0;
    int flags = 0x1;
    if (index == 0) flags |= 0x10;
    if (index == last && (closed || count == 2)) flags |= 0x20;
    if (line != nullptr) {
        line->Start = pl->Points[index];
        // Only the closing segment reaches the wrap to point 0: with 4 points, segment 3 runs from
        // point 3 to point 0.
        line->End = pl->Points[index + 1 < count ? index + 1 : 0];
    }
    return flags;
}

const DtPolyLine* CQoDtbRecord::GetDtPolyLine() const {
    return KindValue(m_pRec, kEtypePolyLine, &m_pRec->Kind.PolyLine.PolyLine);
}
DtPolyLine* CQoDtbRecord::RefDtPolyLine() {
    return KindValue(m_pRec, kEtypePolyLine, &m_pRec->Kind.PolyLine.PolyLine);
}

// Another kind gives -1, so that 0 can mean a polyline without points.
int CQoDtbRecord::GetPolyLineCount() const {
    const DtPolyLine* pl = GetDtPolyLine();
    return pl != nullptr ? pl->Count : -1;
}

// Changes the number alone; no points are moved, created or freed. DtPolyLinePointAdd continues
// from this number, so after setting 5 the next added point is written at index 5.
int CQoDtbRecord::SetPolyLineCount(int count) {
    DtPolyLine* pl = RefDtPolyLine();
    if (pl == nullptr) return 0;
    pl->Count = count;
    return 1;
}

// Appends after the header's Count, not after the buffer's own, and then sets both to the same
// value. The record must already be a polyline.
int CQoDtbRecord::DtPolyLinePointAdd(const DPoint* p) {
    DtPolyLine* pl = RefDtPolyLine();
    if (pl == nullptr || p == nullptr) return 0;
    DtbPoints& b = m_pRec->Points;
    const std::uint32_t n = pl->Count > 0 ? static_cast<std::uint32_t>(pl->Count) : 0;
    // Room grows by a fixed step. The first point allocates 256; the 256th (n = 255) finds 256 >=
    // 256 and moves 255 points to an array of 511.
    if (b.Ptr == nullptr || n + 1 >= b.Capacity) {
        auto* grown = new (std::nothrow) DPoint[n + 256];
        // Failure returns before anything is changed, so the polyline and its old array stay
        // usable.
        if (grown == nullptr) return 0;
        const std::uint32_t keep = b.Ptr != nullptr ? std::min(n, b.Capacity) : 0;
        if (keep != 0) std::memcpy(grown, b.Ptr, keep * sizeof(DPoint));
        delete[] b.Ptr;
        b.Ptr = grown;
        b.Capacity = n + 256;
    }
    // The header has to be pointed at the array again because growing freed the old one. For the
    // same reason, a Points pointer taken before this call must not be used after it.
    pl->Points = b.Ptr;
    b.Ptr[n] = *p;
    pl->Count = static_cast<std::int32_t>(n + 1);
    b.Count = n + 1;
    return 1;
}

// Replaces an existing point, or appends when index lies outside the array, negative values
// included. The appended point goes to the end and not to index: with 3 points, index 10 creates
// point 3.
int CQoDtbRecord::SetPoint(int index, const DPoint* p) {
    if (p == nullptr) return 0;
    DtbPoints& b = m_pRec->Points;
    if (index >= 0 && static_cast<std::uint32_t>(index) < b.Count && b.Ptr != nullptr) {
        b.Ptr[index] = *p;
        return 1;
    }
    return DtPolyLinePointAdd(p);
}

// --- texts -----------------------------------------------------------------------------

void CQoDtbRecord::SetDtChar(const DPoint* base, const ChrInfo* info, int styleNo) {
    m_pRec->Rec.Etype = kEtypeChar;
    if (base != nullptr) m_pRec->Kind.Char.Base = *base;
    if (info != nullptr) m_pRec->Kind.Char.Info = *info;
    m_pRec->Kind.Char.StyleNo = static_cast<std::uint16_t>(styleNo);
}

int CQoDtbRecord::GetDtChar(DPoint* base, ChrInfo* info, int* styleNo) const {
    if (m_pRec->Rec.Etype != kEtypeChar) return 0;
    if (base != nullptr) *base = m_pRec->Kind.Char.Base;
    if (info != nullptr) *info = m_pRec->Kind.Char.Info;
    if (styleNo != nullptr) *styleNo = m_pRec->Kind.Char.StyleNo;
    return 1;
}

int CQoDtbRecord::SetString(const void* bytes, std::uint32_t size) {
    return qoDtbRecordSetString(m_pRec, bytes, size);
}

int CQoDtbRecord::SetDtCharString(const char* text) {
    m_pRec->Rec.Etype = kEtypeChar;
    if (text == nullptr) text = "";
    // The size includes the terminating NUL, which the length in GetDtCharString relies on: "AB"
    // is passed as 3 bytes.
    return SetString(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

namespace {

CString BufferText(const DtbBuffer& b) {
    return CString(BufferView(b));
}

}  // namespace

// Text is left unchanged when the record is not a text. The content ends at the first NUL, unlike
// the pointer form below, whose length comes from the buffer's byte count.
int CQoDtbRecord::GetDtCharString(CString& text) const {
    if (m_pRec->Rec.Etype != kEtypeChar) return 0;
    text = BufferText(m_pRec->Text);
    return 1;
}

const char* CQoDtbRecord::GetDtCharString(std::uint32_t* length) const {
    if (m_pRec->Rec.Etype != kEtypeChar) return nullptr;
    // Takes off the terminating NUL: a Length of 3 reports 2. The test for 0 keeps the unsigned
    // subtraction from wrapping to a huge value on an empty buffer.
    if (length != nullptr) *length = m_pRec->Text.Length != 0 ? m_pRec->Text.Length - 1 : 0;
    return m_pRec->Text.Ptr;
}

DtbRecChar* CQoDtbRecord::RefDtbRecChar() {
    return KindValue(m_pRec, kEtypeChar, &m_pRec->Kind.Char);
}

// The request selects where the search starts: -1 at the text's font style, -2 at the figure,
// anything lower at the user's default. A request of 0 or more is no request and gives -1.
int CQoDtbRecord::GetTextCodePage(int request) const {
    if (request >= 0) return -1;
    // The text's font style, then the figure's settings; a record without a figure has
    // neither and takes the user's default.
    const FigHost* fig = GetFigHost();
    int codePage = 0;
    if (request == -1 && fig != nullptr && m_pRec->Rec.Etype == kEtypeChar) {
        const DtbRecChar text = m_pRec->Kind.Char;
        codePage = fig->GetFontStyleCodePage(text.Info.Attr.FontNo);
    }
    // Each source counts as having no answer when it gives 0 or less, and the search moves on; a
    // font style without a code page thus falls back to the figure's.
    if ((request == -1 || request == -2) && codePage <= 0 && fig != nullptr)
        codePage = fig->GetFigCodePage();
    if (codePage <= 0) codePage = CQoLocaleHelper::GetCP(CQoLocaleHelper::GetDefaultLCID());
    return codePage;
}

// A negative codePage is a request for GetTextCodePage and is resolved first. The figure then gets
// the first chance to convert; only when there is none, or it returns 0, does the general
// conversion run.
std::u16string CQoDtbRecord::ToWideString(const char* text, int codePage,
                                          unsigned long flags) const {
    if (codePage < 0) codePage = GetTextCodePage(codePage);
    std::u16string wide;
    if (const FigHost* fig = GetFigHost(); fig != nullptr && fig->FigToWideString(text, codePage, flags, &wide) != 0)
        return wide;
    return qoToWideString(text, codePage, flags);
}

// The reverse of ToWideString, with the same order: resolve the code page, ask the figure, then
// convert generally.
CString CQoDtbRecord::ToMBCSString(const char16_t* wide, int codePage, unsigned long flags) const {
    if (codePage < 0) codePage = GetTextCodePage(codePage);
    CString text;
    if (const FigHost* fig = GetFigHost(); fig != nullptr && fig->FigToMBCSString(wide, codePage, flags, &text) != 0)
        return text;
    return qoToMBCSString(wide, codePage, flags);
}

int CQoDtbRecord::IsToleranceText(const char* text, unsigned long flags) const {
    // Declared outside the block because text points into it until the end of the function.
    CString own;
    if (text == nullptr) {
        if (m_pRec->Text.Ptr == nullptr) return 0;
        own = BufferText(m_pRec->Text);
        text = own;
    }
    // The flags choose the test. With 0x001 or 0x200 the text is converted and searched for single
    // characters, and the function returns from here, so the search for the literal "\U+" under
    // 0x100 happens only when neither is set.
    if ((flags & 0x201) != 0) {
        for (const char16_t c : ToWideString(text, -1, 0)) {
            if ((flags & 0x001) != 0 && c >= 0xE041 && c <= 0xE06F) return 1;
            if ((flags & 0x200) != 0 && (c == 0xE0FE || c == 0xE0FF)) return 1;
            if ((flags & 0x800) != 0 && c >= 0xE000 && c <= 0xF8FF) return 1;
        }
        return 0;
    }
    if ((flags & 0x100) != 0)
        return platform::text::FindOnCharacter(text, "\\U+") != std::string_view::npos ? 1 : 0;
    return 0;
}

// --- attribute elements and nodes ------------------------------------------------------

int CQoDtbRecord::SetDtAttr(const void* bytes, std::uint32_t size) {
    m_pRec->Rec.Etype = kEtypeAttr;
    m_pRec->Rec.LayNo = 0xFFFF;
    return SetString(bytes, size);
}

// Counts the terminating NUL into the size, so GetDtAttr reports one byte more than the visible
// text.
int CQoDtbRecord::SetDtAttrString(const char* text) {
    if (text == nullptr) text = "";
    return SetDtAttr(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// The size is set to 0 before the kind is tested, so a caller can rely on it after a null result;
// it must therefore not be null. The returned bytes remain in the record's buffer.
const void* CQoDtbRecord::GetDtAttr(std::uint32_t* size) const {
    *size = 0;
    if (m_pRec->Rec.Etype != kEtypeAttr) return nullptr;
    *size = m_pRec->Text.Length;
    return m_pRec->Text.Ptr;
}

// Stops at the first NUL, so binary attribute data comes out shortened; GetDtAttr is the way to
// read all of it. A missing buffer gives 0 here, whereas GetDtCharString succeeds without one.
int CQoDtbRecord::GetDtAttrString(CString& text) const {
    if (m_pRec->Rec.Etype != kEtypeAttr || m_pRec->Text.Ptr == nullptr) return 0;
    text = BufferText(m_pRec->Text);
    return 1;
}

// A null or empty name is refused before the record is touched, so it keeps its previous kind and
// text.
int CQoDtbRecord::SetDtNode(const char* name) {
    if (name == nullptr || name[0] == 0) return 0;
    SetEtype(kEtypeNode);
    SetString(name, static_cast<std::uint32_t>(std::strlen(name) + 1));
    // Name is no separate copy but refers to the text buffer, so it can be taken only after
    // SetString has stored the name.
    m_pRec->Kind.Node.Name = m_pRec->Text.Ptr;
    return 1;
}

const char* CQoDtbRecord::GetDtNode() const {
    return m_pRec->Rec.Etype == kEtypeNode ? m_pRec->Text.Ptr : nullptr;
}

int CQoDtbRecord::GetDtNode(CString& name) const {
    if (m_pRec->Rec.Etype != kEtypeNode) return 0;
    name = BufferText(m_pRec->Text);
    return 1;
}

int CQoDtbRecord::GetNodeType(const char* name) {
    return NodeTypeOf(NameView(name));
}

// Separates two negative answers: -2 when the record is no node at all, -1 when it is a node whose
// name has none of the known prefixes.
int CQoDtbRecord::GetNodeType() const {
    return m_pRec->Rec.Etype == kEtypeNode ? NodeTypeOf(BufferView(m_pRec->Text)) : -2;
}

// Like its siblings below, this returns the length of the prefix and not just 1, so a caller can
// step over it: "BaseModule::Group::A" gives 19, and name + 19 is "A". A null name gives 0.
int CQoDtbRecord::IsNodeTypeGrp(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[0]);
}
int CQoDtbRecord::IsNodeTypeDim(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[1]);
}
int CQoDtbRecord::IsNodeTypeSym(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[2]);
}
int CQoDtbRecord::IsNodeTypeHat(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[3]);
}
int CQoDtbRecord::IsNodeTypePic(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[4]);
}
int CQoDtbRecord::IsNodeTypeFig(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[5]);
}
int CQoDtbRecord::IsNodeTypeUni(const char* name) {
    return PrefixLength(NameView(name), kNodeTypes[6]);
}

// The type has to be 1 to 7, as it indexes kNodeTypes without a check. Unlike the static tests by
// name, this gives a plain 1 or 0.
int CQoDtbRecord::IsNodeType(int type) const {
    return m_pRec->Rec.Etype == kEtypeNode &&
                   PrefixLength(BufferView(m_pRec->Text), kNodeTypes[type - 1]) != 0
               ? 1
               : 0;
}

// --- single-element values -------------------------------------------------------------

int CQoDtbRecord::GetElem(CQoElem* elem, ElemAttr* attr) const {
    // A point comes without attributes; a text or another kind is no element value.
    const auto withAttr = [&] {
        if (attr != nullptr) GetElemAttr(attr);
        return 1;
    };
    // For these argument types the compiler prefers the exact lambdas to the generic one, so the
    // generic one receives only the remaining geometry kinds. On a result of 0 neither elem nor
    // attr has been written.
    return VisitDtbRecord(
        *m_pRec, DtElemCases{[&](const DPoint& p) {
                                 elem->SetDt(&p);
                                 return 1;
                             },
                             [&](const DtPolyLine& held) {
                                 // The header is copied so that its count can be cut to the points
                                 // really held, without changing the record and without the
                                 // element reading past the array.
                                 DtPolyLine pl = held;
                                 pl.Count = static_cast<std::int32_t>(HeldPoints(m_pRec));
                                 elem->SetDt(&pl);
                                 return withAttr();
                             },
                             [&](const auto& g) {
                                 elem->SetDt(&g);
                                 return withAttr();
                             },
                             [](const DtbRecChar&) { return 0; }, [](DtNoElem) { return 0; }});
}

namespace {

// Makes the record the element's kind; false for a rectangle or an empty element.
bool SetGeometry(CQoDtbRecord& r, const CQoElem& e) {
    // The generic case at the end takes whatever the exact ones do not, and leaves the record
    // unchanged. An element kind added later would land there and be refused until it gets its own
    // case.
    return VisitDtElem(e, DtElemCases{[&](const CDtPoint& p) {
                                          r.SetDtPoint(static_cast<const DPoint*>(&p));
                                          return true;
                                      },
                                      [&](const CDtLine& l) {
                                          r.SetDtLine(static_cast<const DtLine*>(&l));
                                          return true;
                                      },
                                      [&](const CDtArc& a) {
                                          r.SetDtArc(static_cast<const DtArc*>(&a));
                                          return true;
                                      },
                                      [&](const CDtEllipse& el) {
                                          r.SetDtEllipse(static_cast<const DtEllipse*>(&el));
                                          return true;
                                      },
                                      [&](const CDtPolyLine& pl) {
                                          r.SetDtPolyLine(pl.GetDtPolyLine());
                                          return true;
                                      },
                                      [](const auto&) { return false; }});
}

}  // namespace

// Refuses a rectangle, which SetDtElem accepts, and writes only the head of the attributes, so the
// rest of the record's LinAttr survives.
int CQoDtbRecord::SetElem(const CQoElem* elem, const ElemAttr* attr) {
    if (elem == nullptr || !SetGeometry(*this, *elem)) return 0;
    // The geometry has to be set first, because this test reads the kind it has just given the
    // record. For a point, attr is ignored and the result is still 1.
    if (attr != nullptr && IsCurveEtype(m_pRec->Rec.Etype)) SetElemAttr(attr);
    return 1;
}

// Stores a rectangle as a polyline, since SetGeometry has no case for it. Reading such a record
// back with GetElem therefore gives a polyline element.
int CQoDtbRecord::SetDtElem(const CQoElem* elem, const ElemAttr* attr) {
    if (elem == nullptr) return 0;
    if (elem->GetType() == kDtElemRect) {
        const CDtPolyLine pl(static_cast<const DRect*>(*elem));
        SetDtPolyLine(pl);
    } else if (!SetGeometry(*this, *elem)) {
        return 0;
    }
    if (attr != nullptr && IsCurveEtype(m_pRec->Rec.Etype)) {
        // The three fields behind Style are set to 0, so nothing remains of the attributes the
        // record had before; SetElem would keep them.
        const LinAttr whole{attr->Pen, attr->ColorNo, attr->Style, 0, 0, 0};
        SetLineAttr(&whole);
    }
    return 1;
}
