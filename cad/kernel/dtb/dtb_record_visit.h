// The typed geometry of an in-memory element record through the one element-kind dispatch
// (elem/dt_elem.h). A geometric record kind is the element kind whose bit it is (point 1,
// line 2, arc 4, ellipse 16, polyline 32), so the record needs no switch of its own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/elem/dt_elem.h"

static_assert(kEtypePoint == 1u << kDtElemPoint && kEtypeLine == 1u << kDtElemLine &&
              kEtypeArc == 1u << kDtElemArc && kEtypeEllipse == 1u << kDtElemEllipse &&
              kEtypePolyLine == 1u << kDtElemPolyLine);
static_assert(offsetof(DtbRecLine, Line) == offsetof(DtbRecArc, Arc) &&
              offsetof(DtbRecLine, Line) == offsetof(DtbRecEllipse, Ellipse));

namespace dtb_record_detail {

// Where the kind data keeps the geometry of an element kind.
template <int K>
constexpr std::size_t GeometryAt() {
    if constexpr (K == kDtElemPoint)
        return offsetof(DtbRecPoint, Point);
    else if constexpr (K == kDtElemPolyLine)
        return offsetof(DtbRecPolyLine, PolyLine);
    else
        return offsetof(DtbRecLine, Line);
}

}  // namespace dtb_record_detail

// Hands f a copy of the record's DPoint, DtLine, DtArc, DtEllipse or DtPolyLine (a view:
// its points stay where the record keeps them), a text's DtbRecChar, and DtNoElem holding
// the Etype for every other kind (nodes, attributes, unknown kinds). The record is only read.
template <class F>
VT_DT_ELEM_INLINE decltype(auto) VisitDtbRecord(const DtbRecord& rec, F&& f) {
    const std::uint16_t etype = rec.Rec.Etype;
    constexpr std::uint16_t kGeometric =
        kEtypePoint | kEtypeLine | kEtypeArc | kEtypeEllipse | kEtypePolyLine;
    const int kind = (etype & kGeometric) != 0 && std::has_single_bit(etype)
                         ? std::countr_zero(etype)
                         : kDtElemEmpty;
    if (kind == kDtElemEmpty && etype == kEtypeChar) {
        DtbRecChar text;
        std::memcpy(&text, &rec.Kind.Char, sizeof text);
        return f(std::as_const(text));
    }
    return DispatchDtElemKind(kind, [&](auto k) -> decltype(auto) {
        using K = decltype(k);
        if constexpr (std::is_same_v<K, DtElemKind<kDtElemPoint>> ||
                      std::is_same_v<K, DtElemKind<kDtElemLine>> ||
                      std::is_same_v<K, DtElemKind<kDtElemArc>> ||
                      std::is_same_v<K, DtElemKind<kDtElemEllipse>> ||
                      std::is_same_v<K, DtElemKind<kDtElemPolyLine>>) {
            typename DtElemRecord<K::value>::type v;
            std::memcpy(&v, rec.Kind.Bytes + dtb_record_detail::GeometryAt<K::value>(), sizeof v);
            return f(std::as_const(v));
        } else {
            const DtNoElem none{etype};
            return f(none);
        }
    });
}
