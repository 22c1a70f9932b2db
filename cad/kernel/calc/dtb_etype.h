// The one dispatch over a record's stored kind (RecHead.Etype).
//
// DispatchEtype calls f with the kind as a compile-time constant, DtbEtype<E> for the
// eight stored kinds (point, line, arc, text, ellipse, polyline, attribute, node), and
// with DtbNoEtype (which carries the number) for any other value. A new kind is added
// here once, and every visit that takes it by a generic case or a catch-all sees it.
// f must take every case (DtbEtypeCases joins one callable a case with a catch-all); its
// results have one common type, void included.
#pragma once

#include <cstdint>
#include <type_traits>

#include "cad/kernel/calc/dtb_record.h"

template <std::uint16_t E>
using DtbEtype = std::integral_constant<std::uint16_t, E>;

struct DtbNoEtype {
    std::uint16_t Etype;
};

// Always inlined, so that a visit costs what a switch written out in its place costs.
template <class F>
[[gnu::always_inline]] inline decltype(auto) DispatchEtype(std::uint16_t etype, F&& f) {
    using R = std::common_type_t<std::invoke_result_t<F&, DtbEtype<kEtypePoint>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeLine>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeArc>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeChar>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeEllipse>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypePolyLine>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeAttr>>,
                                 std::invoke_result_t<F&, DtbEtype<kEtypeNode>>,
                                 std::invoke_result_t<F&, DtbNoEtype>>;
    switch (etype) {
        case kEtypePoint:
            return static_cast<R>(f(DtbEtype<kEtypePoint>{}));
        case kEtypeLine:
            return static_cast<R>(f(DtbEtype<kEtypeLine>{}));
        case kEtypeArc:
            return static_cast<R>(f(DtbEtype<kEtypeArc>{}));
        case kEtypeChar:
            return static_cast<R>(f(DtbEtype<kEtypeChar>{}));
        case kEtypeEllipse:
            return static_cast<R>(f(DtbEtype<kEtypeEllipse>{}));
        case kEtypePolyLine:
            return static_cast<R>(f(DtbEtype<kEtypePolyLine>{}));
        case kEtypeAttr:
            return static_cast<R>(f(DtbEtype<kEtypeAttr>{}));
        case kEtypeNode:
            return static_cast<R>(f(DtbEtype<kEtypeNode>{}));
        default:
            return static_cast<R>(f(DtbNoEtype{etype}));
    }
}

// Whether a dispatched case is one of the kinds named: IsEtype<K, kEtypeLine, kEtypeArc>.
template <class K, std::uint16_t... E>
inline constexpr bool IsEtype = (std::is_same_v<K, DtbEtype<E>> || ...);

// Callables joined into one overload set, for the cases of a dispatch: an exact case wins
// over a generic one.
template <class... F>
struct DtbEtypeCases : F... {
    using F::operator()...;
};
template <class... F>
DtbEtypeCases(F...) -> DtbEtypeCases<F...>;
