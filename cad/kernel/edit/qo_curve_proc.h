// Curves (spline, cubic Bezier, NURBS) stored as ordinary polyline records: the polyline
// holds the generated approximation, and the entity-process entry "CQoCurveProc" keeps the
// definition (defining points and, for a NURBS, order, knots, weights and end tangents).
// Programs that know only polylines still see the approximation; CQoCurveProc keeps the
// definition in step with every transform and regenerates the polyline when it changes.
//
// Stored form of the entry (little-endian), the curve attribute:
//   0 Version (100; 0 freshly initialised)  4 Count  8 CurveType (0 spline, 1 Bezier,
//   2 NURBS)  12 Flags (0x1 closed; Bezier 0x2 doubles the conversion buffer)
//   16 Pitch (double)  24 Count points (16 bytes each)  then, for a NURBS, the block:
//   0 Size (of the whole block)  4 Tag "NRBS"  8 Flags (0x10 points to pass through,
//   0x20 end tangents, 0x40 weights)  12 reserved  16 Order  20 KnotCount
//   24 StartTangent  40 EndTangent ((0, 0): none)  56 knots (doubles)  then, with 0x40,
//   Count weights (doubles).
// Counts and sizes read from a record are checked against the entry's bytes: a curve
// whose Count, KnotCount or Size overruns the entry has no curve (or NURBS) attribute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"

class CQoCurveRec : public CQoDtbRecord {
public:
    // Both layouts are naturally aligned: no packing needed, the asserts below hold them.
    struct tDTPOLYLINE_EXCURVEATTR {
        std::int32_t Version;
        std::int32_t Count;
        std::int32_t CurveType;
        std::uint32_t Flags;
        double Pitch;
        // Count points follow.
        DPoint* GetPoints() { return reinterpret_cast<DPoint*>(this + 1); }
        const DPoint* GetPoints() const { return reinterpret_cast<const DPoint*>(this + 1); }
    };
    struct tDTPOLYLINE_NURBSATTR {
        std::int32_t Size;
        char Tag[4];
        std::uint32_t Flags;
        std::uint32_t Reserve;
        std::int32_t Order;
        std::int32_t KnotCount;
        DPoint StartTangent;
        DPoint EndTangent;
        // KnotCount knots follow, then (flag 0x40) the weights.
        double* GetKnots() { return reinterpret_cast<double*>(this + 1); }
        const double* GetKnots() const { return reinterpret_cast<const double*>(this + 1); }
    };

    static constexpr std::int32_t kVersion = 100;
    static constexpr std::int32_t kSpline = 0;
    static constexpr std::int32_t kBezier = 1;
    static constexpr std::int32_t kNurbs = 2;
    static constexpr std::uint32_t kClosed = 0x1;
    static constexpr std::uint32_t kBezierDouble = 0x2;
    static constexpr std::uint32_t kNurbsPassPoints = 0x10;
    static constexpr std::uint32_t kNurbsTangents = 0x20;
    static constexpr std::uint32_t kNurbsWeights = 0x40;
    // Condition bit of a curve record.
    static constexpr std::uint32_t kCurveMark = 0x40;

    // An empty curve record (InitCurveRec).
    CQoCurveRec();
    // Works on the caller's record, not copied.
    explicit CQoCurveRec(DtbRecord* record) { Attach(record); }
    CQoCurveRec(const CQoCurveRec& other) : CQoDtbRecord(other) {}
    CQoCurveRec& operator=(const CQoCurveRec& other) {
        CQoDtbRecord::operator=(other);
        return *this;
    }

    // Clears the record: a polyline with the entry "CQoCurveProc" of 40 zero bytes and the
    // curve mark 0x40 (not yet a usable curve).
    void InitCurveRec();
    // 1 for a polyline whose entry is "CQoCurveProc" with at least 40 bytes.
    int IsCurveRec() const;
    // The curve attribute, null unless the entry holds its Count points.
    const tDTPOLYLINE_EXCURVEATTR* GetCurveAttr() const;
    tDTPOLYLINE_EXCURVEATTR* GetCurveAttr();
    // The NURBS block after the points (one point counted when Count is 0) of a NURBS
    // curve: null unless its tag is "NRBS" and its Size, knots and weights fit the entry.
    // attr null: the record's own attribute.
    const tDTPOLYLINE_NURBSATTR* GetNurbsAttr(const tDTPOLYLINE_EXCURVEATTR* attr = nullptr) const;
    tDTPOLYLINE_NURBSATTR* GetNurbsAttr(const tDTPOLYLINE_EXCURVEATTR* attr = nullptr);
    // Stores the definition as the entry (type 2 with a block whose tag is not "NRBS" or
    // whose Size is not positive becomes a Bezier without it) and marks the record
    // 0x80000040. The stored length, -1 for count <= 0 or no memory, -2 when the record
    // holds another extended attribute.
    int SetCurveAttr(int count, const DPoint* points, int type, std::uint32_t flags, double pitch,
                     const tDTPOLYLINE_NURBSATTR* nurbs = nullptr);
    // InitCurveRec and then SetCurveAttr in one, the entry named and sized once: the same
    // record and result.
    int InitCurveAttr(int count, const DPoint* points, int type, std::uint32_t flags, double pitch,
                      const tDTPOLYLINE_NURBSATTR* nurbs = nullptr);
    // CurveType, -2 without a curve attribute.
    int GetCurveType() const;
    // 1 for an order-4 NURBS through given points.
    int CanConvertToControlPoints() const;
    // The curve as cubic Bezier control points in *points (heap, freed by the caller with
    // free); *weights (when given) null. The point count, -1 when it cannot be converted.
    int MakeBezeir3(DPoint** points, double** weights,
                    const tDTPOLYLINE_EXCURVEATTR* attr = nullptr);
    // Regenerates the record's polyline from the definition: its point count; -2 without
    // a curve attribute, -3 for fewer than 2 points, -1 when nothing is generated.
    int MakePolyline();

private:
    // The bytes of the entry from attr on, 0 when attr does not lie in it.
    std::size_t BytesFrom(const void* attr) const;
};

static_assert(sizeof(CQoCurveRec::tDTPOLYLINE_EXCURVEATTR) == 24);
static_assert(sizeof(CQoCurveRec::tDTPOLYLINE_NURBSATTR) == 56 &&
              offsetof(CQoCurveRec::tDTPOLYLINE_NURBSATTR, KnotCount) == 20 &&
              offsetof(CQoCurveRec::tDTPOLYLINE_NURBSATTR, EndTangent) == 40);

class CQoCurveProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoCurveProc)

public:
    // Each transform changes the definition, then the polyline as the base process does.
    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    // Knots are scaled by the horizontal factor.
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    // Tangents are left as they are.
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    // Defining points inside the window move; the polyline is regenerated when one did. 1.
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                   unsigned long flags) override;
    // "スプライン", "ベジェ", "ナーブス" or "曲線" for a curve; else the base name.
    const char* GetName(CQoDtbRecord* rec) const override;
    int CanParm(CQoDtbRecord*) override { return 1; }
    int IsValid(CQoDtbRecord* rec) override;
    // In place the record becomes its plain polyline (the entry and the curve mark go);
    // into another database the polyline is written plain and the record stays a curve. 1.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* target,
                int targetNo) override;

    // Count and a pointer to the stored defining points (changes go into the record); 0
    // with count 0 without a curve attribute.
    static int GetControlPoint(CQoDtbRecord* rec, int* count, DPoint** points);
    // KnotCount and a pointer to the stored knots when positive; 1, 0 without a NURBS
    // block (count 0).
    static int GetKnotNotArray(CQoDtbRecord* rec, int* count, double** knots);
};
