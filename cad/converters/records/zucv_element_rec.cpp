/*
 * Ties each drawing element kind (line, arc, point, polyline, ellipse) to a typed data block kept
 * in its record under an entity proc name. The element classes share one pattern: thin methods
 * pass that name, and an element or data type code, to shared block helpers that set up, store,
 * copy or find the block. On top of this, the point class packs fill colour and style into one
 * number and adds a height to the flat point, and the ellipse class edits its tip data. The arc
 * class also builds circles from three records by sorting them by kind and picking a solver from a
 * sum of weights.
 */
#include "cad/converters/records/zucv_element_rec.h"

#include <algorithm>
#include <array>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"

using carrowby::CopyRecBlock;
using carrowby::FindRecBlock;
using carrowby::HasRecEntityProc;
using carrowby::InitElementData;
using carrowby::InitElementRecord;
using carrowby::SetRecBlock;

namespace {

// These wrap the same entity proc constants that the store and copy methods pass directly. Both
// forms must keep naming the same proc for a kind, or a block written through one path would not
// be found through the other.
constexpr ZuCvStoredName kPointName{kZuCvPointEntityProc};
constexpr ZuCvStoredName kLineName{kZuCvLineEntityProc};
constexpr ZuCvStoredName kPolylineName{kZuCvPolylineEntityProc};
constexpr ZuCvStoredName kArcName{kZuCvArcEntityProc};
constexpr ZuCvStoredName kEllipseName{kZuCvEllipseEntityProc};

}  // namespace

// --- line --------------------------------------------------------------------------

int CZuCvLineRec::SetZuCvLineData(const ZuCv_LineData* d) { return SetRecBlock(*this, kZuCvLineEntityProc, d); }
int CZuCvLineRec::GetZuCvLineData(ZuCv_LineData* d) const { return CopyRecBlock(*this, kZuCvLineEntityProc, d); }
ZuCv_LineData* CZuCvLineRec::GetZuCvLineData() const { return GetZuCvLineData(*this); }
// Takes a const record yet returns a writable pointer, so constness does not stop a caller from
// changing the block. Test the result for null before use, as the point methods below do.
ZuCv_LineData* CZuCvLineRec::GetZuCvLineData(const CZuCvRecord& rec) { return FindRecBlock<ZuCv_LineData>(rec, kLineName); }
int CZuCvLineRec::SetInitRecData() { return SetInitRecData(*this); }
// The starting values come from the shared tip defaults, which arcs, polylines and ellipses use
// too; points start from an empty attribute struct instead.
int CZuCvLineRec::SetInitRecData(CZuCvRecord& rec) { return SetInitRecData(rec, ZuCvDefaultTipData()); }
int CZuCvLineRec::SetInitRecData(CZuCvRecord& rec, const ZuCv_LineData& data) {
    return InitElementData(rec, kLineName, data, ZUCV_DTYPE_LINE);
}
// Works from the element type code, whereas SetInitRecData works from the proc name, a data block
// and a ZUCV_DTYPE code. The two calls set up different things, and neither calls the other here.
int CZuCvLineRec::InitZuCvRecord() { return InitElementRecord(*this, kEtypeLine); }

// --- arc ---------------------------------------------------------------------------

int CZuCvArcRec::SetZuCvArcData(const ZuCv_ArcData* d) { return SetRecBlock(*this, kZuCvArcEntityProc, d); }
int CZuCvArcRec::GetZuCvArcData(ZuCv_ArcData* d) const { return CopyRecBlock(*this, kZuCvArcEntityProc, d); }
ZuCv_ArcData* CZuCvArcRec::GetZuCvArcData() const { return GetZuCvArcData(*this); }
ZuCv_ArcData* CZuCvArcRec::GetZuCvArcData(const CZuCvRecord& rec) { return FindRecBlock<ZuCv_ArcData>(rec, kArcName); }
// The test goes by entity proc name, not by element type, so it asks a different question from a
// check on GetEtype.
int CZuCvArcRec::IsZuCvArcRec() const { return HasRecEntityProc(*this, kZuCvArcEntityProc); }
int CZuCvArcRec::SetInitRecData() { return SetInitRecData(*this); }
int CZuCvArcRec::SetInitRecData(CZuCvRecord& rec) { return SetInitRecData(rec, ZuCvDefaultTipData()); }
int CZuCvArcRec::SetInitRecData(CZuCvRecord& rec, const ZuCv_ArcData& data) {
    return InitElementData(rec, kArcName, data, ZUCV_DTYPE_ARC);
}
int CZuCvArcRec::InitZuCvRecord() { return InitElementRecord(*this, kEtypeArc); }

namespace {

// A record's part in the construction: its weight in the combination sum (a record of
// kind 0 stands for the radius; 0 for a kind the construction does not take) and its
// geometry.
struct CircleInput {
    // Also the sort key that puts the three inputs into the order the solvers expect.
    std::uint16_t etype = 0;
    int weight = 0;
    // Only the member matching etype is filled; the other two stay zeroed, so a solver must be
    // given the member that belongs to the kind.
    DPoint point{};
    DtLine line{};
    DtArc arc{};
};

// Turns a record into a weighted input. The weights are powers of 16, so in a sum of three each
// hexadecimal digit counts one kind and can never carry: two points and an arc give 1 + 1 + 256 =
// 258, which is 0x102.
CircleInput InputOf(const CQoDtbRecord& rec) {
    CircleInput in;
    in.etype = rec.GetEtype();
    const auto cases = DtbEtypeCases{
        [&](DtbEtype<kEtypePoint>) {
            in.weight = 1;
            rec.GetDtPoint(&in.point);
        },
        [&](DtbEtype<kEtypeLine>) {
            in.weight = 16;
            rec.GetDtLine(&in.line);
        },
        [&](DtbEtype<kEtypeArc>) {
            in.weight = 256;
            rec.GetDtArc(&in.arc);
        },
        [&](DtbNoEtype none) { in.weight = none.Etype == 0 ? 4096 : 0; },
        [](auto) {},
    };
    // Kinds without a case of their own land in the catch-all lambda, which leaves the weight at 0
    // and so makes GenerateCircle reject the record.
    DispatchEtype(in.etype, cases);
    return in;
}

}  // namespace

// Finds the circles fixed by three records, or by two records and a radius, and returns how many
// were written. The order of a, b and c does not affect which solver runs. The value r is used
// only when one record has kind 0. The caller must supply out as an array with room for every
// solution, since some combinations have several; three circles, for instance, can have up to
// eight common tangent circles.
int CZuCvArcRec::GenerateCircle(CQoDtbRecord& a, CQoDtbRecord& b, CQoDtbRecord& c, double r, DtArc* out) {
    if (out == nullptr) return 0;
    // Being a named object, it lives until the function returns and so spans the solver calls
    // below; an unnamed temporary would be gone at the end of this statement.
    const CQoErrorDist tolerance(0.001);
    std::array<CircleInput, 3> in{InputOf(a), InputOf(b), InputOf(c)};
    int sum = 0;
    for (const CircleInput& i : in) {
        if (i.weight == 0) return 0;  // a text, ellipse, polyline or node takes no part
        sum += i.weight;
    }
    // The cases below rely on ascending type codes giving radius, point, line, arc, so that g0, g1
    // and g2 hold the geometry each solver reads. Being stable, the sort keeps inputs of the same
    // kind in the caller's order.
    std::stable_sort(in.begin(), in.end(),
                     [](const CircleInput& x, const CircleInput& y) { return x.etype < y.etype; });
    const CircleInput& g0 = in[0];
    const CircleInput& g1 = in[1];
    const CircleInput& g2 = in[2];
    int count = 0;
    // Each sum stands for exactly one mix of kinds. A line, a point and a radius record, in any
    // order, give 16 + 1 + 4096 = 4113; after sorting, g0 is the radius record, g1 the point and
    // g2 the line.
    switch (sum) {
    case 3: count = qoCalArcPPP(&g0.point, &g1.point, &g2.point, out); break;
    case 18: count = qoCalArcPPL(&g0.point, &g1.point, &g2.line, out); break;
    case 33: count = qoCalArcPLL(&g0.point, &g1.line, &g2.line, out); break;
    case 48: count = qoCalArcLLL(&g0.line, &g1.line, &g2.line, out); break;
    case 258: count = qoCalArcPPA(&g0.point, &g1.point, &g2.arc, out); break;
    case 273: count = qoCalArcPLA(&g0.point, &g1.line, &g2.arc, out); break;
    case 288: count = qoCalArcLLA(&g0.line, &g1.line, &g2.arc, out); break;
    case 513: count = qoCalArcPAA(&g0.point, &g1.arc, &g2.arc, out); break;
    case 528: count = qoCalArcLAA(&g0.line, &g1.arc, &g2.arc, out); break;
    case 768: count = qoCalArcAAA(&g0.arc, &g1.arc, &g2.arc, out); break;
    // From here on g0 is the kind 0 record, which carries no geometry, so the radius comes from r
    // and only g1 and g2 are read.
    case 4098: count = qoCalArcRPP(r, &g1.point, &g2.point, out); break;
    case 4113: count = qoCalArcRPL(r, &g1.point, &g2.line, out); break;
    case 4128: count = qoCalArcRLL(r, &g1.line, &g2.line, out); break;
    case 4353: count = qoCalArcRPA(r, &g1.point, &g2.arc, out); break;
    case 4368: count = qoCalArcRLA(r, &g1.line, &g2.arc, out); break;
    case 4608: count = qoCalArcRAA(r, &g1.arc, &g2.arc, out); break;
    // Reached only with two or more radius records, for example 4096 + 4096 + 1 = 8193; every mix
    // with at most one has its own case.
    default: return 0;
    }
    // Every solution is marked as a full circle from 0 to 360 degrees, whatever angles the solver
    // left. With a count of zero the loop does not run and out is not touched here.
    for (int i = 0; i < count; ++i) {
        out[i].As = 0;
        out[i].Ae = 360;
        out[i].Condition = kDtFull;
    }
    return count;
}

// --- point -------------------------------------------------------------------------

int CZuCvPointRec::SetZuCvPointData(const ZuCvExPntAttr* d) { return SetRecBlock(*this, kZuCvPointEntityProc, d); }
int CZuCvPointRec::GetZuCvPointData(ZuCvExPntAttr* d) const { return CopyRecBlock(*this, kZuCvPointEntityProc, d); }
ZuCvExPntAttr* CZuCvPointRec::GetZuCvPointData() const { return GetZuCvPointData(*this); }
ZuCvExPntAttr* CZuCvPointRec::GetZuCvPointData(const CZuCvRecord& rec) { return FindRecBlock<ZuCvExPntAttr>(rec, kPointName); }
int CZuCvPointRec::IsZuCvPointRec() const { return HasRecEntityProc(*this, kZuCvPointEntityProc); }
int CZuCvPointRec::SetInitRecData() { return SetInitRecData(*this); }
int CZuCvPointRec::SetInitRecData(CZuCvRecord& rec) { return SetInitRecData(rec, ZuCvExPntAttr{}); }
int CZuCvPointRec::SetInitRecData(CZuCvRecord& rec, const ZuCvExPntAttr& data) {
    return InitElementData(rec, kPointName, data, ZUCV_DTYPE_POINT);
}
int CZuCvPointRec::InitZuCvRecord() { return InitElementRecord(*this, kEtypePoint); }

// The -1 for a missing block cannot be confused with a stored number, because SetFillNo keeps only
// 16 unsigned bits.
int CZuCvPointRec::GetFillNo() const {
    const ZuCvExPntAttr* d = GetZuCvPointData();
    return d != nullptr ? d->FillNo : -1;
}

// The low 12 bits hold the colour and the bits above them the style: 0x3005 gives colour 5 here
// and style 3 from GetFillStyleNo.
int CZuCvPointRec::GetFillColorNo() const {
    const ZuCvExPntAttr* d = GetZuCvPointData();
    return d != nullptr ? d->FillNo & 0x0FFF : -1;
}

int CZuCvPointRec::GetFillStyleNo() const {
    const ZuCvExPntAttr* d = GetZuCvPointData();
    return d != nullptr ? d->FillNo >> 12 : -1;
}

// Writes straight through the pointer into the record's block, so no store call follows. It
// replaces colour and style together, and the cast drops anything above 16 bits: 0x12345 is kept
// as 0x2345. Without a block it returns 0 and does not create one.
int CZuCvPointRec::SetFillNo(int fill) {
    ZuCvExPntAttr* d = GetZuCvPointData();
    if (d == nullptr) return 0;
    d->FillNo = static_cast<std::uint16_t>(fill);
    return 1;
}

// Passes the current number along with the new colour, so the result is built from both;
// SetFillStyleNo does the same for the style.
int CZuCvPointRec::SetFillColorNo(int color) {
    ZuCvExPntAttr* d = GetZuCvPointData();
    if (d == nullptr) return 0;
    d->FillNo = carrowby::WithFillColor(d->FillNo, color);
    return 1;
}

int CZuCvPointRec::SetFillStyleNo(int style) {
    ZuCvExPntAttr* d = GetZuCvPointData();
    if (d == nullptr) return 0;
    d->FillNo = carrowby::WithFillStyle(d->FillNo, style);
    return 1;
}

// Joins two sources: x and y come from the record's own point geometry, z from the attribute
// block. All checks come before the first write, so on a return of 0 the caller's point is
// unchanged.
int CZuCvPointRec::GetPoint3D(CZuCvDtPoint3D* point) const {
    const ZuCvExPntAttr* d = GetZuCvPointData();
    DPoint p{};
    if (point == nullptr || d == nullptr || !IsPointType() || !GetDtPoint(&p)) return 0;
    point->x = p.x;
    point->y = p.y;
    point->z = d->Z;
    return 1;
}

// --- polyline ----------------------------------------------------------------------

int CZuCvPolylineRec::SetZuCvPolylineData(const ZuCv_PolylineData* d) {
    return SetRecBlock(*this, kZuCvPolylineEntityProc, d);
}
int CZuCvPolylineRec::GetZuCvPolylineData(ZuCv_PolylineData* d) const {
    return CopyRecBlock(*this, kZuCvPolylineEntityProc, d);
}
ZuCv_PolylineData* CZuCvPolylineRec::GetZuCvPolylineData() const { return GetZuCvPolylineData(*this); }
ZuCv_PolylineData* CZuCvPolylineRec::GetZuCvPolylineData(const CZuCvRecord& rec) {
    return FindRecBlock<ZuCv_PolylineData>(rec, kPolylineName);
}
int CZuCvPolylineRec::IsZuCvPolylineRec() const { return HasRecEntityProc(*this, kZuCvPolylineEntityProc); }
int CZuCvPolylineRec::SetInitRecData() { return SetInitRecData(*this); }
int CZuCvPolylineRec::SetInitRecData(CZuCvRecord& rec) { return SetInitRecData(rec, ZuCvDefaultTipData()); }
int CZuCvPolylineRec::SetInitRecData(CZuCvRecord& rec, const ZuCv_PolylineData& data) {
    return InitElementData(rec, kPolylineName, data, ZUCV_DTYPE_POLYLINE);
}
int CZuCvPolylineRec::InitZuCvRecord() { return InitElementRecord(*this, kEtypePolyLine); }

// --- ellipse -----------------------------------------------------------------------

int CZuCvEllipseRec::SetZuCvEllipseData(const ZuCv_EllipseData* d) {
    return SetRecBlock(*this, kZuCvEllipseEntityProc, d);
}
int CZuCvEllipseRec::GetZuCvEllipseData(ZuCv_EllipseData* d) const {
    return CopyRecBlock(*this, kZuCvEllipseEntityProc, d);
}
ZuCv_EllipseData* CZuCvEllipseRec::GetZuCvEllipseData() const { return GetZuCvEllipseData(*this); }
ZuCv_EllipseData* CZuCvEllipseRec::GetZuCvEllipseData(const CZuCvRecord& rec) {
    return FindRecBlock<ZuCv_EllipseData>(rec, kEllipseName);
}
int CZuCvEllipseRec::IsZuCvEllipseRec() const { return HasRecEntityProc(*this, kZuCvEllipseEntityProc); }
int CZuCvEllipseRec::SetInitRecData() { return SetInitRecData(*this); }
int CZuCvEllipseRec::SetInitRecData(CZuCvRecord& rec) { return SetInitRecData(rec, ZuCvDefaultTipData()); }
int CZuCvEllipseRec::SetInitRecData(CZuCvRecord& rec, const ZuCv_EllipseData& data) {
    return InitElementData(rec, kEllipseName, data, ZUCV_DTYPE_ELLIPSE);
}
int CZuCvEllipseRec::InitZuCvRecord() { return InitElementRecord(*this, kEtypeEllipse); }

// Returns a copy, so later changes to info do not reach the record; use SetTipInfo to write them
// back.
int CZuCvEllipseRec::GetTipInfo(_ZuCvTipInfo* info) const {
    const ZuCv_EllipseData* d = GetZuCvEllipseData();
    if (d == nullptr || info == nullptr) return 0;
    *info = d->TipInfo;
    return 1;
}

// Reads the whole block, swaps the tip part and stores the block again, so the other ellipse
// fields keep their values. The read must succeed first: a record without ellipse data gives 0 and
// does not gain a block holding uninitialised fields.
int CZuCvEllipseRec::SetTipInfo(const _ZuCvTipInfo* info) {
    ZuCv_EllipseData data;
    if (info == nullptr || !GetZuCvEllipseData(&data)) return 0;
    data.TipInfo = *info;
    return SetZuCvEllipseData(&data);
}
