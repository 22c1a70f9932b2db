// The plain records that carry one element without a class around it (DtElem, DtElement,
// DtPolyLine_First and the element kinds) are declared with the geometry values, whose
// polylines read stored runs of them; the element layer works on them through here, and
// this header adds the one dispatch over their kinds.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/geom/dt_elem_records.h"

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
// over a generic one. The same join serves the visits of a stored kind.
template <class... F>
using DtElemCases = DtbEtypeCases<F...>;
