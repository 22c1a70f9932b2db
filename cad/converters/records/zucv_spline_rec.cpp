/*
 * Keeps a free curve in a polyline record twice over: the control points with their settings in a
 * sub-entity block, and the generated curve in the record's own points. SetCurveAttr writes the
 * block, GetCurveAttr checks it before handing it out, and MakePolyline builds the polyline from
 * it. GetCurveAttr answers null unless the record carries the spline entity name, so a record is
 * initialised before its curve is read. AddPoint and DelPoint edit a copy of the control points
 * and pass it to StoreWith, which stores and regenerates.
 */
#include "cad/converters/records/zucv_spline_rec.h"

#include <cstring>
#include <vector>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

using carrowby::CopyRecBlock;
using carrowby::FindRecBlock;
using carrowby::HasRecEntityProc;
using carrowby::SetRecBlock;

namespace {

// The stored points are packed: copied out, never referenced in place.
DPoint ControlPoint(const ZuCv_SplineData& data, int i) {
    DPoint p;
    std::memcpy(&p, data.Points() + i, sizeof p);
    return p;
}

}  // namespace

int CZuCvSplineRec::SetZuCvSplineTipData(const ZuCv_SplineTipData* d) {
    return SetRecBlock(*this, kZuCvSplineEntityProc, d);
}
int CZuCvSplineRec::GetZuCvSplineTipData(ZuCv_SplineTipData* d) const {
    return CopyRecBlock(*this, kZuCvSplineEntityProc, d);
}
ZuCv_SplineTipData* CZuCvSplineRec::GetZuCvSplineTipData() const {
    return FindRecBlock<ZuCv_SplineTipData>(*this, kZuCvSplineEntityProc);
}
int CZuCvSplineRec::IsZuCvSplineRec() const { return HasRecEntityProc(*this, kZuCvSplineEntityProc); }

int CZuCvSplineRec::SetInitRecData() {
    const ZuCv_SplineTipData zero{};
    // The tip block goes first: when the record refuses it, data type and condition stay as they
    // were.
    if (!SetZuCvSplineTipData(&zero)) return 0;
    SetZuCvDataType(8);
    ConditionON(carrowby::kZuCvElemCondition);
    return 1;
}

int CZuCvSplineRec::InitZuCvRecord() { return carrowby::InitElementRecord(*this, kEtypePolyLine); }

int CZuCvSplineRec::SetCurveAttr(int count, const DPoint* points, int kind, unsigned flags, double pitch) {
    if (count <= 0 || points == nullptr) return -1;
    // Three points need 56 + 3 * 16 = 104 bytes, which is also what a successful call returns.
    const std::size_t size = sizeof(ZuCv_SplineData) + sizeof(DPoint) * static_cast<std::size_t>(count);
    std::vector<std::uint8_t> bytes(size, 0);
    ZuCv_SplineData head{};
    head.Version = kZuCvSplineVersion;
    head.Count = count;
    head.Kind = kind;
    head.Flags = flags;
    head.Pitch = pitch;
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, points, sizeof(DPoint) * static_cast<std::size_t>(count));
    if (!SetCarrowbyData(kZuCvSplineSubEntityProc, bytes.data(), size)) return -2;
    ConditionON(carrowby::kZuCvElemCondition | kElemEntityProc);
    return static_cast<int>(size);
}

ZuCv_SplineData* CZuCvSplineRec::GetCurveAttr() const {
    if (!IsZuCvSplineRec()) return nullptr;
    std::uint32_t size = 0;
    auto* data = static_cast<ZuCv_SplineData*>(const_cast<void*>(GetSubExAttr(kZuCvSplineSubEntityProc, &size)));
    // The count is the file's: it must describe exactly the bytes stored.
    if (data == nullptr || size < sizeof(ZuCv_SplineData) || data->Count < 0 ||
        (size - sizeof(ZuCv_SplineData)) / sizeof(DPoint) != static_cast<std::uint32_t>(data->Count) ||
        (size - sizeof(ZuCv_SplineData)) % sizeof(DPoint) != 0)
        return nullptr;
    // With 104 bytes stored, (104 - 56) / 16 is 3 without remainder, so only a Count of 3 gets
    // here. The pointer leads into the record itself: writing through it changes the stored curve.
    return data;
}

int CZuCvSplineRec::MakePolyline() {
    const ZuCv_SplineData* data = GetCurveAttr();
    if (data == nullptr) return -2;
    if (data->Count <= 1) return -3;
    CDPointArray points;
    for (int i = 0; i < data->Count; ++i) points.Add(ControlPoint(*data, i));
    CDtPolyLine curve;
    if (!curve.GenerateSpline(points, data->Flags, data->Pitch, data->Kind)) return -1;
    const int count = curve.GetCount();
    // An empty result leaves the polyline as it was.
    if (count > 0) SetDtPolyLine(curve);
    return count;
}

// Needs a record whose GetCurveAttr is not null; both callers have tested that. The result tells
// of the storing only, not of the regeneration.
int CZuCvSplineRec::StoreWith(std::vector<DPoint> points) {
    // Storing may move the old block: its settings are read first.
    const ZuCv_SplineData* data = GetCurveAttr();
    const int kind = data->Kind;
    const unsigned flags = data->Flags;
    const double pitch = data->Pitch;
    const int stored = SetCurveAttr(static_cast<int>(points.size()), points.data(), kind, flags, pitch);
    MakePolyline();
    return stored > 0 ? 1 : 0;
}

int CZuCvSplineRec::AddPoint(int index, CDtPoint point) {
    const ZuCv_SplineData* data = GetCurveAttr();
    if (data == nullptr || index < 0 || index > data->Count) return 0;
    std::vector<DPoint> points;
    // Runs one step past the last point so that index Count appends: with 3 points, index 3 is met
    // at i = 3, after all three are copied.
    for (int i = 0; i <= data->Count; ++i) {
        if (i == index) points.push_back(DPoint{point.x, point.y});
        if (i < data->Count) points.push_back(ControlPoint(*data, i));
    }
    return StoreWith(std::move(points));
}

int CZuCvSplineRec::DelPoint(int index) {
    const ZuCv_SplineData* data = GetCurveAttr();
    // Unlike in AddPoint, index Count is refused. Removing the only point gives StoreWith an empty
    // list, which SetCurveAttr turns down before touching the record, so the result is 0.
    if (data == nullptr || index < 0 || index >= data->Count) return 0;
    std::vector<DPoint> points;
    for (int i = 0; i < data->Count; ++i)
        if (i != index) points.push_back(ControlPoint(*data, i));
    return StoreWith(std::move(points));
}
