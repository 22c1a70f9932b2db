// CZuCvSplineRec: a free curve kept by its control points. The record is a polyline whose
// points are the generated curve; the control points and curve settings are stored beside
// it ("CZuCvSplineSubEntityProc"), so the curve is generated again after every edit of a
// control point. Element kind 0x20, data type 8, a zero 56-byte tip block under
// "CZuCvSplineEntityProc".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kZuCvSplineEntityProc[] = "CZuCvSplineEntityProc";
inline constexpr char kZuCvSplineSubEntityProc[] = "CZuCvSplineSubEntityProc";
inline constexpr std::uint32_t kZuCvSplineVersion = 10001;

using ZuCv_SplineTipData = ZuCv_LineData;

// The stored curve: this head, then Count control points (56 + 16 * Count bytes in all).
struct __attribute__((packed)) ZuCv_SplineData {
    std::uint32_t Version;  // 10001
    std::uint8_t Reserve[32];
    std::int32_t Count;
    std::int32_t Kind;    // 0 a spline through the points, else a cubic Bezier curve
    std::uint32_t Flags;  // 0x1 closed, 0x8000 filled
    double Pitch;         // segment length; at most 1e-9 means automatic
    DPoint* Points() { return reinterpret_cast<DPoint*>(this + 1); }
    const DPoint* Points() const { return reinterpret_cast<const DPoint*>(this + 1); }
};
static_assert(sizeof(ZuCv_SplineData) == 56 && offsetof(ZuCv_SplineData, Count) == 36 &&
              offsetof(ZuCv_SplineData, Kind) == 40 && offsetof(ZuCv_SplineData, Flags) == 44 &&
              offsetof(ZuCv_SplineData, Pitch) == 48);

class CZuCvSplineRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvSplineRec() = default;
    // The same empty record as the default constructor; the argument is not read.
    explicit CZuCvSplineRec(const DtbRecord*) {}
    ~CZuCvSplineRec() override = default;

    int SetZuCvSplineTipData(const ZuCv_SplineTipData* data);
    int GetZuCvSplineTipData(ZuCv_SplineTipData* data) const;
    ZuCv_SplineTipData* GetZuCvSplineTipData() const;
    int IsZuCvSplineRec() const;
    // A zero tip block, data type 8, condition bit 0x40.
    int SetInitRecData();
    int InitZuCvRecord();

    // Stores the curve; its size in bytes, -1 for count <= 0, -2 when the record refuses it.
    int SetCurveAttr(int count, const DPoint* points, int kind, unsigned flags, double pitch);
    // The stored curve, or null for another record or a stored block whose size does not
    // match its count.
    ZuCv_SplineData* GetCurveAttr() const;
    // Generates the curve into the polyline: the point count, -2 without curve data, -3
    // with fewer than 2 control points, -1 when generation fails.
    int MakePolyline();
    // Insert before / remove at the index, store with the same settings and regenerate;
    // 1 when the new data was stored.
    int AddPoint(int index, CDtPoint point);
    int DelPoint(int index);

private:
    int StoreWith(std::vector<DPoint> points);
};
