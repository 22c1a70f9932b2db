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
#include <cstring>
#include <type_traits>
#include <utility>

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

// ---- One dispatch over the element kinds ----------------------------------------------
// DispatchDtElemKind is the one switch over an element kind: it calls f with the kind as
// a compile-time constant, DtElemKind<K> for the kinds 0 to 7, and with DtNoElem (which
// carries the number) for any other kind. VisitDtElem hands f the typed member of a
// stored element instead; the other holders map the constant onto their members the same
// way (an element value: VisitDtElem in qo_elem.h; an element record: VisitDtbRecord in
// dtb/dtb_record_visit.h). f must take every case (DtElemCases joins one callable a case
// with a catch-all); its results have one common type, void included.

template <int K>
using DtElemKind = std::integral_constant<int, K>;

struct DtNoElem {
    int Kind;
};

// The dispatch and its adapters are always inlined, so that a visit costs what a switch
// written out in its place costs: out of line, every case would reach its captures
// through a call and a closure.
#define VT_DT_ELEM_INLINE [[gnu::always_inline]] inline

template <class F>
VT_DT_ELEM_INLINE decltype(auto) DispatchDtElemKind(int kind, F&& f) {
    using R = std::common_type_t<std::invoke_result_t<F&, DtElemKind<kDtElemPoint>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemLine>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemArc>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemRect>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemEllipse>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemPolyLine>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemPolyLineFirst>>,
                                 std::invoke_result_t<F&, DtElemKind<kDtElemPolyLineNext>>,
                                 std::invoke_result_t<F&, DtNoElem>>;
    switch (kind) {
        case kDtElemPoint:
            return static_cast<R>(f(DtElemKind<kDtElemPoint>{}));
        case kDtElemLine:
            return static_cast<R>(f(DtElemKind<kDtElemLine>{}));
        case kDtElemArc:
            return static_cast<R>(f(DtElemKind<kDtElemArc>{}));
        case kDtElemRect:
            return static_cast<R>(f(DtElemKind<kDtElemRect>{}));
        case kDtElemEllipse:
            return static_cast<R>(f(DtElemKind<kDtElemEllipse>{}));
        case kDtElemPolyLine:
            return static_cast<R>(f(DtElemKind<kDtElemPolyLine>{}));
        case kDtElemPolyLineFirst:
            return static_cast<R>(f(DtElemKind<kDtElemPolyLineFirst>{}));
        case kDtElemPolyLineNext:
            return static_cast<R>(f(DtElemKind<kDtElemPolyLineNext>{}));
        default:
            return static_cast<R>(f(DtNoElem{kind}));
    }
}

// The record each kind stores in a DtElem: a point, a line, an arc, a rectangle, an
// ellipse, a polyline view, a polyline head item, a continuation item's four points.
template <int K>
struct DtElemRecord;
template <>
struct DtElemRecord<kDtElemPoint> {
    using type = DPoint;
};
template <>
struct DtElemRecord<kDtElemLine> {
    using type = DtLine;
};
template <>
struct DtElemRecord<kDtElemArc> {
    using type = DtArc;
};
template <>
struct DtElemRecord<kDtElemRect> {
    using type = DRect;
};
template <>
struct DtElemRecord<kDtElemEllipse> {
    using type = DtEllipse;
};
template <>
struct DtElemRecord<kDtElemPolyLine> {
    using type = DtPolyLine;
};
template <>
struct DtElemRecord<kDtElemPolyLineFirst> {
    using type = DtPolyLine_First;
};
template <>
struct DtElemRecord<kDtElemPolyLineNext> {
    using type = DPoint[4];
};

namespace dt_elem_detail {

// The union is packed, so its members are never pointed at: f gets an aligned copy, and
// from a mutable item the copy goes back after the call. f must not change the item
// through another path meanwhile.
template <class Item, class F>
VT_DT_ELEM_INLINE decltype(auto) VisitStored(int kind, Item& item, F& f) {
    return DispatchDtElemKind(kind, [&](auto k) -> decltype(auto) {
        if constexpr (std::is_same_v<decltype(k), DtNoElem>) {
            return f(k);
        } else {
            typename DtElemRecord<decltype(k)::value>::type v;
            std::memcpy(&v, &item, sizeof v);
            if constexpr (std::is_const_v<Item>) {
                return f(std::as_const(v));
            } else if constexpr (std::is_void_v<decltype(f(v))>) {
                f(v);
                std::memcpy(&item, &v, sizeof v);
            } else {
                auto r = f(v);
                std::memcpy(&item, &v, sizeof v);
                return r;
            }
        }
    });
}

}  // namespace dt_elem_detail

template <class F>
VT_DT_ELEM_INLINE decltype(auto) VisitDtElem(int kind, const DtElem& item, F&& f) {
    return dt_elem_detail::VisitStored(kind, item, f);
}
template <class F>
VT_DT_ELEM_INLINE decltype(auto) VisitDtElem(int kind, DtElem& item, F&& f) {
    return dt_elem_detail::VisitStored(kind, item, f);
}
template <class F>
VT_DT_ELEM_INLINE decltype(auto) VisitDtElem(const DtElement& e, F&& f) {
    return dt_elem_detail::VisitStored(e.Kind, e.Elem, f);
}
template <class F>
VT_DT_ELEM_INLINE decltype(auto) VisitDtElem(DtElement& e, F&& f) {
    return dt_elem_detail::VisitStored(e.Kind, e.Elem, f);
}

// Callables joined into one overload set, for the cases of a visit: an exact case wins
// over a generic one.
template <class... F>
struct DtElemCases : F... {
    using F::operator()...;
};
template <class... F>
DtElemCases(F...) -> DtElemCases<F...>;
