/*
 * Stores a curve's definition in the extended attribute of a polyline record and regenerates the
 * polyline from it. CQoCurveRec sizes, fills and checks that entry; storing a definition does not
 * touch the polyline, so MakePolyline has to follow. CQoCurveProc works on records that already
 * exist: its methods attach a CQoCurveRec as a view, change the stored points in place and detach,
 * and the plain transforms then leave the polyline to the base process. The attribute pointers
 * passed around here point into the record's own entry, so they must not be kept across a call
 * that resizes or clears it.
 */
#include "cad/kernel/edit/qo_curve_proc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/ex_attr_name.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/geom/bezier.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/nurbs.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoCurveProc, CQoEntityProc)
static CQoEntityProcRuntime g_curveProc(VT_RUNTIME_CLASS(CQoCurveProc));

namespace {

constexpr const char* kCurveProcName = "CQoCurveProc";
// The name as records store it, compared without making it up each time.
constexpr char kCurveProcStored[kExAttrNameBytes] = "CQoCurveProc";
// 24 and 56 bytes, held by the asserts in the header. Both are multiples of 8, so points, knots
// and weights that follow a head keep the alignment of doubles that the entry has.
constexpr std::size_t kHeadBytes = sizeof(CQoCurveRec::tDTPOLYLINE_EXCURVEATTR);
constexpr std::size_t kNurbsHeadBytes = sizeof(CQoCurveRec::tDTPOLYLINE_NURBSATTR);
// The entry of a freshly initialised record.
constexpr std::size_t kInitBytes = 40;

using CurveAttr = CQoCurveRec::tDTPOLYLINE_EXCURVEATTR;
using NurbsAttr = CQoCurveRec::tDTPOLYLINE_NURBSATTR;

// Where the NURBS block starts, counted from the attribute: 4 points give 24 + 64 = 88. A Count of
// 0 still reserves one point and gives 40, the size of an initialised entry.
std::size_t NurbsOffset(const CurveAttr* attr) {
    const std::size_t points = attr->Count > 0 ? static_cast<std::size_t>(attr->Count) : 1;
    return kHeadBytes + points * sizeof(DPoint);
}

// The knots and weights that a block claims must lie inside its Size.
bool NurbsFits(const CurveAttr* attr, const NurbsAttr* nurbs) {
    // Tag has no terminating zero, hence the comparison of exactly four bytes. A negative
    // KnotCount must be refused before the cast below, which would turn it into a huge size.
    if (std::memcmp(nurbs->Tag, "NRBS", 4) != 0 || nurbs->KnotCount < 0 ||
        nurbs->Size < static_cast<std::int32_t>(kNurbsHeadBytes))
        return false;
    // With 4 points, 8 knots and weights the block needs 56 + 64 + 32 = 152 bytes: a Size of 152
    // passes, 151 does not.
    std::size_t need = kNurbsHeadBytes + static_cast<std::size_t>(nurbs->KnotCount) * 8;
    // The number of weights is not stored in the block: it is the Count of the attribute, one
    // weight per defining point.
    if ((nurbs->Flags & CQoCurveRec::kNurbsWeights) != 0)
        need += static_cast<std::size_t>(attr->Count > 0 ? attr->Count : 0) * 8;
    // A Size larger than needed is accepted; the surplus bytes are part of the block but are never
    // read as knots or weights.
    return need <= static_cast<std::size_t>(nurbs->Size);
}

// The weights start right behind the last knot. The block must have passed NurbsFits, because
// nothing is checked here; null stands for a curve without weights.
const double* WeightsOf(const NurbsAttr* nurbs) {
    return (nurbs->Flags & CQoCurveRec::kNurbsWeights) != 0
               ? nurbs->GetKnots() + nurbs->KnotCount
               : nullptr;
}

// The record's entry when its extended attribute is the curve process's, as GetExAttr
// gives it.
const void* CurveEntry(const DtbRecord* r, std::uint32_t* size) {
    // On a different name *size is left unwritten, which is why the callers set it to 0
    // beforehand.
    if (!qoExAttrNameEquals(kCurveProcStored, r->ExAttrName)) return nullptr;
    *size = r->ExAttr.Length;
    return r->ExAttr.Ptr;
}

// An exact comparison: (0, 0) is the stored form of "no tangent", while a tangent of any other
// length, however small, counts as given.
bool IsZero(const DPoint& p) { return p.x == 0.0 && p.y == 0.0; }

}  // namespace

CQoCurveRec::CQoCurveRec() { InitCurveRec(); }

namespace {

// Room for the entry's length bytes that lives as long as the record: its own buffer, a
// buffer of the caller's that is large enough, or else a buffer that the record takes as
// its own (a record keeps a borrowed buffer's address, so the bytes of a local array or a
// passing vector would be gone after the call). Null when memory fails; the name must be
// the curve process's or none.
std::uint8_t* EntryRoom(CQoDtbRecord& rec, std::uint32_t length) {
    // A reference into the record, so after SetEntityProcStored it shows the buffer that the
    // record then has.
    DtbBuffer& b = rec.GetDtbRecordPtr()->ExAttr;
    if ((b.Flags & kDtbBufOwned) == 0) {
        // The borrowed buffer is handed back as the entry's own data, so the entry stays at the
        // address the caller supplied.
        if (b.Ptr != nullptr && b.Capacity >= length) {
            char* own = b.Ptr;
            return rec.SetEntityProcStored(kCurveProcStored, own, length) != 0 ? reinterpret_cast<std::uint8_t*>(own)
                                                                                 : nullptr;
        }
        // The borrowed address is forgotten, not freed, since it belongs to the caller. Pointer
        // and capacity must be reset together with the flag: an owned flag on the old address
        // would make the record treat the caller's memory as its own.
        b.Flags |= kDtbBufOwned;
        b.Ptr = nullptr;
        b.Capacity = 0;
        b.Length = 0;
    }
    // Null data asks for room only. The callers write every byte themselves: InitCurveRec clears
    // them, Definition::Fill overwrites them.
    if (rec.SetEntityProcStored(kCurveProcStored, nullptr, length) == 0) return nullptr;
    return reinterpret_cast<std::uint8_t*>(b.Ptr);
}

// An empty name means that the entry is free, so a plain polyline can become a curve; another
// process's entry is not overwritten.
bool HoldsOtherEntry(const DtbRecord* r) {
    return r->ExAttrName[0] != 0 && !qoExAttrNameEquals(kCurveProcStored, r->ExAttrName);
}

}  // namespace

// Clear comes first because EntryRoom needs a record with no foreign entry name. The mark is set
// even when no room was obtained, so kCurveMark alone does not prove that there is an entry;
// IsCurveRec looks at the entry itself.
void CQoCurveRec::InitCurveRec() {
    Clear();
    SetEtype(kEtypePolyLine);
    if (std::uint8_t* room = EntryRoom(*this, kInitBytes)) std::memset(room, 0, kInitBytes);
    ConditionON(kCurveMark);
}

int CQoCurveRec::IsCurveRec() const {
    if (IsPolyLineType() == 0) return 0;
    std::uint32_t size = 0;
    const void* data = CurveEntry(GetDtbRecordPtr(), &size);
    // The 40 bytes asked for here cover the 24-byte head, so GetCurveAttr can read Count without a
    // further test. The curve mark is not consulted.
    return data != nullptr && (GetCondition() & kElemEntityProc) != 0 && size >= kInitBytes ? 1
                                                                                            : 0;
}

// A result of 0 tells GetNurbsAttr that the attribute lies in the caller's memory, where there is
// no entry length to check against.
std::size_t CQoCurveRec::BytesFrom(const void* attr) const {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(CurveEntry(GetDtbRecordPtr(), &size));
    const auto* at = static_cast<const std::uint8_t*>(attr);
    if (data == nullptr || at < data || at >= data + size) return 0;
    return size - static_cast<std::size_t>(at - data);
}

const CurveAttr* CQoCurveRec::GetCurveAttr() const {
    if (IsCurveRec() == 0) return nullptr;
    std::uint32_t size = 0;
    const auto* attr = static_cast<const CurveAttr*>(CurveEntry(GetDtbRecordPtr(), &size));
    // Count comes from stored data: 3 points need 24 + 48 = 72 bytes, and a shorter entry has no
    // attribute. The negative case is tested first because the cast would make it a huge number.
    if (attr->Count < 0 ||
        kHeadBytes + static_cast<std::size_t>(attr->Count) * sizeof(DPoint) > size)
        return nullptr;
    return attr;
}

// Shares the checks of the const version; the second cast only takes back the const that the first
// one added.
CurveAttr* CQoCurveRec::GetCurveAttr() {
    return const_cast<CurveAttr*>(static_cast<const CQoCurveRec*>(this)->GetCurveAttr());
}

const NurbsAttr* CQoCurveRec::GetNurbsAttr(const CurveAttr* attr) const {
    // The record itself must be a curve even when attr belongs to the caller.
    if (IsCurveRec() == 0) return nullptr;
    if (attr == nullptr) attr = GetCurveAttr();
    if (attr == nullptr || attr->CurveType != kNurbs) return nullptr;
    const std::size_t offset = NurbsOffset(attr);
    // For an attribute outside the entry this is 0 and both length checks are skipped; the caller
    // then answers for a complete block behind the points.
    const std::size_t bytes = BytesFrom(attr);
    // Inside the record's entry the block must fit the bytes that remain.
    if (bytes != 0 && (offset + kNurbsHeadBytes > bytes)) return nullptr;
    const auto* nurbs = reinterpret_cast<const NurbsAttr*>(
        reinterpret_cast<const std::uint8_t*>(attr) + offset);
    // The order of the checks matters: the one above proves that the block's head can be read,
    // this one reads it and proves Size to be at least 56, and only then can Size be added to the
    // offset.
    if (!NurbsFits(attr, nurbs)) return nullptr;
    if (bytes != 0 && offset + static_cast<std::size_t>(nurbs->Size) > bytes) return nullptr;
    return nurbs;
}

NurbsAttr* CQoCurveRec::GetNurbsAttr(const CurveAttr* attr) {
    return const_cast<NurbsAttr*>(static_cast<const CQoCurveRec*>(this)->GetNurbsAttr(attr));
}

namespace {

// A curve definition laid out as its entry: a NURBS block that cannot be stored is dropped
// and the curve becomes a Bezier.
struct Definition {
    // Keeps the pointers, not copies, so points and nurbs must stay valid until Fill has run.
    Definition(int count, const DPoint* points, int type, std::uint32_t flags, double pitch,
               const NurbsAttr* nurbs)
        : count(count), points(points), type(type), flags(flags), pitch(pitch), nurbs(nurbs) {
        // 4 points take 24 + 64 = 88 bytes; a NURBS block with a Size of 120 brings the entry to
        // 208.
        length = kHeadBytes + static_cast<std::size_t>(count) * sizeof(DPoint);
        if (nurbs != nullptr && type == CQoCurveRec::kNurbs) {
            // Only the tag and a positive Size are tested here, and Fill copies Size bytes, so the
            // caller's block must really be that long. Whether knots and weights fit into Size is
            // checked on reading, by NurbsFits.
            if (std::memcmp(nurbs->Tag, "NRBS", 4) == 0 && nurbs->Size > 0) {
                length += static_cast<std::size_t>(nurbs->Size);
            } else {
                this->nurbs = nullptr;
                this->type = CQoCurveRec::kBezier;
            }
        } else {
            // A block passed along with a spline or a Bezier is ignored, in the length as well as
            // in Fill.
            this->nurbs = nullptr;
        }
    }

    // Every one of the length bytes is written, as in a copy of a zeroed entry.
    void Fill(std::uint8_t* data) const {
        // The room is not cleared beforehand. Padding in the head would keep whatever bytes were
        // there and carry them into the stored record.
        static_assert(sizeof(CurveAttr) == 4 * sizeof(std::int32_t) + sizeof(double), "no padding to fill");
        auto* attr = reinterpret_cast<CurveAttr*>(data);
        attr->Version = CQoCurveRec::kVersion;
        attr->Count = count;
        attr->CurveType = type;
        attr->Flags = flags;
        attr->Pitch = pitch;
        std::memcpy(attr->GetPoints(), points, static_cast<std::size_t>(count) * sizeof(DPoint));
        if (nurbs != nullptr)
            std::memcpy(data + kHeadBytes + static_cast<std::size_t>(count) * sizeof(DPoint), nurbs,
                        static_cast<std::size_t>(nurbs->Size));
    }

    int count;
    const DPoint* points;
    // The type that gets stored, which can differ from the one asked for.
    int type;
    std::uint32_t flags;
    double pitch;
    const NurbsAttr* nurbs;
    std::size_t length;
};

}  // namespace

int CQoCurveRec::SetCurveAttr(int count, const DPoint* points, int type, std::uint32_t flags,
                              double pitch, const NurbsAttr* nurbs) {
    // The data must lie outside this record's own entry, because the entry is resized before Fill
    // copies from these pointers.
    if (count <= 0 || points == nullptr) return -1;
    const Definition definition(count, points, type, flags, pitch, nurbs);
    const auto length = static_cast<std::uint32_t>(definition.length);
    // Tested before EntryRoom, so a refused record keeps its entry unchanged.
    if (HoldsOtherEntry(GetDtbRecordPtr())) return -2;
    // The entry is sized and filled in place.
    std::uint8_t* room = EntryRoom(*this, length);
    if (room == nullptr) return -2;
    definition.Fill(room);
    // Marked only once the entry is filled; IsCurveRec does not accept the record without
    // kElemEntityProc.
    ConditionON(kElemEntityProc | kCurveMark);
    return static_cast<int>(length);
}

int CQoCurveRec::InitCurveAttr(int count, const DPoint* points, int type, std::uint32_t flags,
                               double pitch, const NurbsAttr* nurbs) {
    DtbRecord* r = GetDtbRecordPtr();
    // The short way needs a buffer that the record owns. A borrowed one goes through EntryRoom
    // below, which either uses it or replaces it.
    if (count > 0 && points != nullptr && (r->ExAttr.Flags & kDtbBufOwned) != 0) {
        const Definition definition(count, points, type, flags, pitch, nurbs);
        Clear();
        SetEtype(kEtypePolyLine);
        // The 40 zero bytes of the initialised entry lie inside the definition's, which
        // overwrites them all; the entry's room grows to the same size either way.
        if (SetEntityProcStored(kCurveProcStored, nullptr, static_cast<std::uint32_t>(definition.length)) !=
            0) {
            // Ptr is read after the call that sized the entry, since that call may have moved the
            // buffer.
            definition.Fill(reinterpret_cast<std::uint8_t*>(r->ExAttr.Ptr));
            ConditionON(kElemEntityProc | kCurveMark);
            return static_cast<int>(definition.length);
        }
    }
    // Also reached with a bad count or null points: the record is then reset to an empty curve
    // before SetCurveAttr returns -1.
    InitCurveRec();
    return SetCurveAttr(count, points, type, flags, pitch, nurbs);
}

int CQoCurveRec::GetCurveType() const {
    const CurveAttr* attr = GetCurveAttr();
    return attr != nullptr ? attr->CurveType : -2;
}

int CQoCurveRec::CanConvertToControlPoints() const {
    const NurbsAttr* nurbs = GetNurbsAttr();
    // Order 4 means degree 3, the degree of the cubic Bezier segments that MakeBezeir3 produces.
    return nurbs != nullptr && nurbs->Order == 4 && (nurbs->Flags & kNurbsPassPoints) != 0 ? 1
                                                                                           : 0;
}

namespace {

// One buffer per thread. Points that BezierPolyline hands out from it last only until its next
// call on the same thread, or until MakePolyline gives the room back.
std::vector<DPoint>& FlatPoints() {
    thread_local std::vector<DPoint> flat;
    return flat;
}

// The Bezier polyline of CDtPolyLine::GenerateSpline, its points flattened into a buffer
// of the thread that keeps its room: copied once into the record, with no array zeroed
// and copied on the way. The head's point count, 0 when nothing is generated.
int BezierPolyline(const CurveAttr* attr, DtPolyLine* head) {
    const int n = attr->Count;
    const DPoint* p = attr->GetPoints();
    // Two points are the straight segment itself: the head borrows the stored points, and the
    // closed and area flags are not carried over.
    if (n == 2) {
        head->Count = 2;
        head->Points = const_cast<DPoint*>(p);
        head->Condition = 0;
        return 2;
    }
    const double step = CBezierCurve3::StepOrDefault(p, n, attr->Pitch, true);
    std::vector<DPoint>& flat = FlatPoints();
    if (CBezierCurve3::GenerateBezier3(p, n, flat, attr->Flags, step) <= 0 || flat.empty()) return 0;
    // Bit 0x8000 of the definition becomes kDtPolyArea, while the closed bit 0x1 passes unchanged:
    // Flags of 0x8001 give 0x1 with kDtPolyApprox and kDtPolyArea.
    constexpr std::uint32_t kArea = 0x8000;
    head->Count = static_cast<std::int32_t>(flat.size());
    head->Points = flat.data();
    head->Condition = static_cast<std::uint16_t>((attr->Flags & CQoCurveRec::kClosed) | kDtPolyApprox |
                                                 ((attr->Flags & kArea) ? kDtPolyArea : 0));
    return head->Count;
}

}  // namespace

int CQoCurveRec::MakePolyline() {
    const CurveAttr* attr = GetCurveAttr();
    if (attr == nullptr) return -2;
    if (attr->Count <= 1) return -3;
    if (attr->CurveType == kBezier) {
        DtPolyLine head{};
        int made = -1;
        if (BezierPolyline(attr, &head) > 0) {
            // Must come before the room is released below, because head.Points usually points into
            // it.
            SetDtPolyLine(&head);
            made = head.Count;
        }
        // A file's curve of millions of points does not keep its room on the thread.
        constexpr std::size_t kRoomKept = 1 << 16;
        // Swapping with an empty vector frees the memory, which clear() would not. The limit is
        // 65536 points of 16 bytes, 1 MiB per thread.
        if (FlatPoints().capacity() > kRoomKept) std::vector<DPoint>().swap(FlatPoints());
        return made;
    }
    CDtPolyLine pl;
    if (attr->CurveType == kSpline) {
        const CDPointArray points(attr->GetPoints(), attr->Count);
        pl.GenerateSpline(points, attr->Flags, attr->Pitch, attr->CurveType);
    } else if (attr->CurveType == kNurbs) {
        const NurbsAttr* nurbs = GetNurbsAttr(attr);
        // Like the other failures, this returns before SetDtPolyLine, so the record keeps the
        // polyline it had.
        if (nurbs == nullptr) return -1;
        pl.MakeApproximatePolyline(attr->Count, attr->GetPoints(), attr->Flags, attr->Pitch, 2,
                                   nurbs->Flags, nurbs->Order, nurbs->KnotCount, WeightsOf(nurbs),
                                   nurbs->KnotCount > 0 ? nurbs->GetKnots() : nullptr,
                                   &nurbs->StartTangent, &nurbs->EndTangent);
    } else {
        return -1;
    }
    if (pl.GetCount() <= 0) return -1;
    SetDtPolyLine(pl);
    return pl.GetCount();
}

int CQoCurveRec::MakeBezeir3(DPoint** points, double** weights, const CurveAttr* attr) {
    // Both results are cleared before any test, so a caller can pass *points to free after a
    // failure too.
    if (points != nullptr) *points = nullptr;
    if (weights != nullptr) *weights = nullptr;
    if (points == nullptr) return -1;
    if (attr == nullptr) attr = GetCurveAttr();
    if (attr == nullptr || attr->Count <= 0) return -1;
    const int count = attr->Count;
    if (attr->CurveType == kBezier) {
        // The control points are added in place, so the buffer is larger than the input: 4 points
        // get room for 10, or for 14 with kBezierDouble. It comes from calloc because the caller
        // releases it with free.
        const int room = (attr->Flags & kBezierDouble) != 0 ? 2 * count + 6 : count + 6;
        auto* buffer = static_cast<DPoint*>(std::calloc(static_cast<std::size_t>(room),
                                                        sizeof(DPoint)));
        if (buffer == nullptr) return -1;
        std::memcpy(buffer, attr->GetPoints(), static_cast<std::size_t>(count) * sizeof(DPoint));
        // The buffer is handed over whatever this returns, so the caller frees *points even when
        // the result is not positive.
        const int made = CBezierCurve3::AddControlPoints(count, buffer, attr->Flags | 0x1000);
        *points = buffer;
        return made;
    }
    // A spline that is not closed is the order-4 NURBS through its points.
    NurbsAttr spline{};
    // May point at the local block above, which is therefore declared outside the branches and
    // lives to the end of the method.
    const NurbsAttr* nurbs = nullptr;
    if (attr->CurveType == kSpline) {
        if ((attr->Flags & kClosed) != 0) return -1;
        spline.Size = static_cast<std::int32_t>(kNurbsHeadBytes) + 8;
        std::memcpy(spline.Tag, "NRBS", 4);
        spline.Flags = kNurbsPassPoints;
        spline.Order = 4;
        nurbs = &spline;
    } else if (attr->CurveType == kNurbs) {
        nurbs = GetNurbsAttr(attr);
    }
    // Catches a NURBS whose block is unusable and any type other than the three known ones.
    if (nurbs == nullptr) return -1;
    CQo2DNurbs curve;
    curve.SetOrder(nurbs->Order);
    const bool pass = (nurbs->Flags & kNurbsPassPoints) != 0;
    if (pass) {
        const bool tangents = (nurbs->Flags & kNurbsTangents) != 0;
        // A tangent is passed on only when the flag is set and the vector is not (0, 0); null
        // leaves that end free.
        const DPoint* s = tangents && !IsZero(nurbs->StartTangent) ? &nurbs->StartTangent : nullptr;
        const DPoint* e = tangents && !IsZero(nurbs->EndTangent) ? &nurbs->EndTangent : nullptr;
        curve.SetPassPoints(count, attr->GetPoints(), s, e);
    } else {
        curve.SetControlPoints(count, attr->GetPoints(), WeightsOf(nurbs));
    }
    curve.SetKnots(nurbs->KnotCount, nurbs->KnotCount > 0 ? nurbs->GetKnots() : nullptr);
    // Points to pass through are not control points; they have to be converted before the order is
    // raised or the curve is split into Beziers.
    if (pass && curve.PassPointsToControlPoints() <= 0) return -1;
    // A quadratic curve, order 3, is raised to order 4 so that the result is cubic. Other orders
    // go to MakeBezeir as they are.
    if (nurbs->Order == 3 && curve.UpNurbsOrder(4) <= 0) return -1;
    DPoint* made = nullptr;
    double* madeWeights = nullptr;
    const int result = curve.MakeBezeir(&made, &madeWeights);
    // The weights are dropped and *weights stays null: the caller receives points only.
    std::free(madeWeights);
    if (result <= 0) {
        std::free(made);
        return -1;
    }
    *points = made;
    return result;
}

// --- the process ------------------------------------------------------------------------

namespace {

// The record's definition, null when it holds none that fits.
CurveAttr* DefinitionOf(CQoDtbRecord* rec, CQoCurveRec& view) {
    // The view stays attached on return, also when the result is null, so each caller detaches it.
    // The result points into the record's entry, not into the view, and outlives the detaching.
    view.Attach(rec->GetDtbRecordPtr());
    return view.GetCurveAttr();
}

}  // namespace

// The same shift is applied to the definition here and to the polyline by the base process, so the
// two stay in step without regenerating. A record without a usable definition gets the base
// treatment alone.
int CQoCurveProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    CQoCurveRec view(nullptr);
    if (CurveAttr* attr = DefinitionOf(rec, view)) {
        for (int i = 0; i < attr->Count; ++i) qoPrllDtPoint(ofs, &attr->GetPoints()[i]);
    }
    view.Detach();
    return CQoEntityProc::PrllRecord(rec, ofs);
}

int CQoCurveProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    CQoCurveRec view(nullptr);
    if (CurveAttr* attr = DefinitionOf(rec, view)) {
        for (int i = 0; i < attr->Count; ++i) qoRoteDtPoint(centre, angle, &attr->GetPoints()[i]);
        // Null for a spline or a Bezier, which have no tangents to turn.
        if (NurbsAttr* nurbs = view.GetNurbsAttr(attr)) {
            // Tangents are directions: turned about the origin.
            const DPoint origin{0.0, 0.0};
            if (!IsZero(nurbs->StartTangent)) qoRoteDtPoint(&origin, angle, &nurbs->StartTangent);
            if (!IsZero(nurbs->EndTangent)) qoRoteDtPoint(&origin, angle, &nurbs->EndTangent);
        }
    }
    view.Detach();
    return CQoEntityProc::RoteRecord(rec, centre, angle);
}

int CQoCurveProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                             unsigned long flags) {
    CQoCurveRec view(nullptr);
    if (CurveAttr* attr = DefinitionOf(rec, view)) {
        for (int i = 0; i < attr->Count; ++i) qoZoomDtPoint(centre, factors, &attr->GetPoints()[i]);
        if (NurbsAttr* nurbs = view.GetNurbsAttr(attr)) {
            // Knots of 0, 1, 2 become 0, 2, 4 with a horizontal factor of 2. NurbsFits has already
            // shown that KnotCount knots lie inside the block.
            for (int i = 0; i < nurbs->KnotCount; ++i) nurbs->GetKnots()[i] *= factors->x;
        }
    }
    view.Detach();
    return CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
}

int CQoCurveProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    CQoCurveRec view(nullptr);
    if (CurveAttr* attr = DefinitionOf(rec, view)) {
        for (int i = 0; i < attr->Count; ++i) qoMirrDtPoint(axis, &attr->GetPoints()[i]);
    }
    view.Detach();
    return CQoEntityProc::MirrRecord(rec, axis, flags);
}

int CQoCurveProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int,
                             unsigned long) {
    CQoCurveRec view(nullptr);
    CurveAttr* attr = DefinitionOf(rec, view);
    if (attr != nullptr && window != nullptr) {
        bool moved = false;
        for (int i = 0; i < attr->Count; ++i) {
            DPoint& p = attr->GetPoints()[i];
            // Points on the window's edge count as inside. Min must not exceed Max, otherwise no
            // point qualifies.
            if (p.x >= window->Min.x && p.x <= window->Max.x && p.y >= window->Min.y &&
                p.y <= window->Max.y) {
                qoPrllDtPoint(ofs, &p);
                moved = true;
            }
        }
        // Moving only some of the points changes the shape, so the polyline cannot simply be
        // shifted along, and the base process is not called. The result of MakePolyline is not
        // passed on.
        if (moved) view.MakePolyline();
    }
    view.Detach();
    return 1;
}

const char* CQoCurveProc::GetName(CQoDtbRecord* rec) const {
    if (rec == nullptr) return nullptr;
    CQoCurveRec view(nullptr);
    const CurveAttr* attr = DefinitionOf(rec, view);
    const int type = attr != nullptr ? attr->CurveType : -1;
    // Asked separately from the definition, and before detaching: an entry whose Count overruns it
    // is still a curve and gets the general name.
    const bool curve = view.IsCurveRec() != 0;
    view.Detach();
    if (!curve) return CQoEntityProc::GetName(rec);
    unsigned id = 5090;
    // Types 0, 1 and 2 select strings 5091, 5092 and 5093; any other type, or a missing
    // definition, keeps 5090.
    if (type >= 0 && type <= 2) id = 5091 + static_cast<unsigned>(type);
    return CQoLocalResource::ToString(KernelExtensionModule(), id);
}

int CQoCurveProc::IsValid(CQoDtbRecord* rec) {
    CQoCurveRec view(rec->GetDtbRecordPtr());
    const int curve = view.IsCurveRec();
    view.Detach();
    return curve;
}

int CQoCurveProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* target,
                          int targetNo) {
    // Both parts must point home: a null target with number 3 is not in place for a record of
    // database 5, while a negative number stands for the record's own.
    const bool inPlace = (target == nullptr || target == rec->GetDtbCtrl()) &&
                         (targetNo < 0 || targetNo == rec->GetDtbNo());
    if (inPlace) {
        // The definition goes before resolving, so what is resolved is a plain polyline; it cannot
        // be recovered afterwards.
        rec->DelEntityProc(kCurveProcName);
        rec->ConditionOFF(CQoCurveRec::kCurveMark);
        rec->Resolve(target, targetNo, param);
        return 1;
    }
    // Without its marks the record resolves as the polyline it holds.
    const std::uint32_t marks = kElemEntityProc | CQoCurveRec::kCurveMark;
    // Only the condition bits are taken off; the entry stays in the record, so putting the bits
    // back makes it a curve again.
    rec->ConditionOFF(marks);
    rec->Resolve(target, targetNo, param);
    rec->ConditionON(marks);
    return 1;
}

int CQoCurveProc::GetControlPoint(CQoDtbRecord* rec, int* count, DPoint** points) {
    *count = 0;
    CQoCurveRec view(nullptr);
    CurveAttr* attr = DefinitionOf(rec, view);
    view.Detach();
    // *points is not written in this case. After changing points through the pointer, the caller
    // has to run MakePolyline, as nothing here regenerates the polyline.
    if (attr == nullptr) return 0;
    *count = attr->Count;
    *points = attr->GetPoints();
    return 1;
}

int CQoCurveProc::GetKnotNotArray(CQoDtbRecord* rec, int* count, double** knots) {
    *count = 0;
    CQoCurveRec view(rec->GetDtbRecordPtr());
    NurbsAttr* nurbs = view.GetNurbsAttr();
    view.Detach();
    if (nurbs == nullptr) return 0;
    // A NURBS without stored knots still returns 1, with *count 0 and *knots unwritten, so the
    // count has to be looked at before the pointer is used.
    if (nurbs->KnotCount > 0) {
        *count = nurbs->KnotCount;
        *knots = nurbs->GetKnots();
    }
    return 1;
}
