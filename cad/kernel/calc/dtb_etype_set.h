// The sets of record kinds (RecHead.Etype) that the kernel tests a kind against, each
// named once beside the kind's dispatch (dtb_etype.h), so that a new kind joins a set in
// one place. A header of its own, as a test of a set needs none of the dispatch.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"

// Whether a stored kind is exactly one of the kinds named: IsEtypeIn<kEtypeLine, kEtypeArc>(k).
// Each kind is one bit, so the test is one mask and a check that a single bit is set.
template <std::uint16_t... E>
[[gnu::always_inline]] constexpr bool IsEtypeIn(int etype) {
    static_assert(((E != 0 && (E & (E - 1)) == 0) && ...), "a stored kind is a single bit");
    constexpr unsigned mask = (static_cast<unsigned>(E) | ...);
    const auto bits = static_cast<unsigned>(etype);
    return (bits & mask) != 0 && (bits & (bits - 1u)) == 0;
}

// Whether two stored kinds are the two named, in either order.
template <std::uint16_t A, std::uint16_t B>
[[gnu::always_inline]] constexpr bool IsEtypePairOf(int first, int second) {
    return (IsEtypeIn<A>(first) && IsEtypeIn<B>(second)) ||
           (IsEtypeIn<B>(first) && IsEtypeIn<A>(second));
}

// The curve kinds: line, arc, ellipse and polyline, the kinds with a line attribute and
// tips.
[[gnu::always_inline]] constexpr bool IsCurveEtype(int etype) {
    return IsEtypeIn<kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>(etype);
}

// The kinds whose record fits its first cell: point, line, arc and ellipse.
[[gnu::always_inline]] constexpr bool IsSingleCellEtype(int etype) {
    return IsEtypeIn<kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse>(etype);
}

// The kinds with a variable part past their first cell: text, polyline, attribute and
// node.
[[gnu::always_inline]] constexpr bool HasVariablePartEtype(int etype) {
    return IsEtypeIn<kEtypeChar, kEtypePolyLine, kEtypeAttr, kEtypeNode>(etype);
}
