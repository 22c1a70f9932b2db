// The plain records that carry one element without a class around it: the 64-byte union
// DtElem, the 68-byte DtElement (a kind word and a DtElem), and DtPolyLine_First, the head
// item of a stored polyline.
//
// Element kinds: -1 empty, 0 point, 1 line, 2 arc, 3 rectangle, 4 ellipse, 5 polyline view,
// 6 polyline head item, 7 polyline continuation item. A polyline of n points is stored as
// one head item with the first min(n, 3) points and ceil((n - 3) / 4) continuation items of
// up to four points each. In an element array the items are 64 bytes apart, so the n points
// run on contiguously from byte 16 of the head; in a run of DtElement records each record
// carries its own kind word, so a reader steps 68 bytes per record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

inline constexpr int kDtElemEmpty = -1;
inline constexpr int kDtElemPoint = 0;
inline constexpr int kDtElemLine = 1;
inline constexpr int kDtElemArc = 2;
inline constexpr int kDtElemRect = 3;
inline constexpr int kDtElemEllipse = 4;
inline constexpr int kDtElemPolyLine = 5;
inline constexpr int kDtElemPolyLineFirst = 6;
inline constexpr int kDtElemPolyLineNext = 7;

// Condition bits 12 to 15 of a stored polyline: any of them set marks its points as the
// defining points of a curve (0x1000 an interpolating spline, else a cubic Bezier curve;
// 0x2000 the smoothing flag of the Bezier generator), with Curve as the sampling step.
inline constexpr std::uint16_t kDtPolyCurveKinds = 0xF000;
inline constexpr std::uint16_t kDtPolyCurveSpline = 0x1000;
inline constexpr std::uint16_t kDtPolyCurveSmooth = 0x2000;

struct VT_PACKED DtPolyLine_First {
    std::int32_t Count;
    // Items the polyline occupies, head included: ceil((Count + 1) / 4).
    std::uint32_t Items;
    std::uint16_t Condition;
    std::uint16_t Reserved;
    float Curve;
    // The first points; the others follow in the continuation items.
    DPoint Points[3];
};

union VT_PACKED DtElem {
    DPoint Point;
    DtLine Line;
    DtArc Arc;
    DRect Rect;
    DtEllipse Ellipse;
    DtPolyLine PolyLine;
    DtPolyLine_First PolyLineFirst;
    // A continuation item.
    DPoint Points[4];
};

struct VT_PACKED DtElement {
    std::int32_t Kind;
    DtElem Elem;
};

static_assert(sizeof(DtPolyLine_First) == 64 && offsetof(DtPolyLine_First, Condition) == 8 &&
              offsetof(DtPolyLine_First, Curve) == 12 && offsetof(DtPolyLine_First, Points) == 16);
// The per-kind layout of an item: arc Condition at 40, ellipse Condition at 56, the head's
// count, item count, Condition, curve parameter and points at 0, 4, 8, 12 and 16. A kind-5
// view holds a native pointer and lives only in memory; it never enters an array or a
// store as bytes.
static_assert(sizeof(DtElem) == 64);
static_assert(offsetof(DtElem, Arc.Condition) == 40 && offsetof(DtElem, Ellipse.Condition) == 56);
static_assert(offsetof(DtElem, Rect.Max) == 16 && offsetof(DtElem, Line.End) == 16);
static_assert(offsetof(DtElem, PolyLineFirst.Items) == 4 && offsetof(DtElem, Points[1]) == 16);
static_assert(sizeof(DtElement) == 68 && offsetof(DtElement, Elem) == 4);
