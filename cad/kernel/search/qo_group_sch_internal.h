// What the selection group's two sources share.
#pragma once

namespace cad::search::detail {

// A coordinate of 1.7e308: a hit without a point.
inline constexpr double kNoPoint = 1.7e308;

// An element of the figure by database and element number, ordered as the group keeps
// its links.
struct ElemLink {
    int Dtb;
    int Elem;
    friend bool operator<(const ElemLink& a, const ElemLink& b) {
        return a.Dtb != b.Dtb ? a.Dtb < b.Dtb : a.Elem < b.Elem;
    }
};

}  // namespace cad::search::detail
