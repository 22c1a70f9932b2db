// The list sort of the run-time library: a stable merge sort driven by a three-way
// comparison (negative, 0, positive).
//
// Every step stays inside the array whatever the comparison answers, so a comparison
// that contradicts itself (a NaN key, a caller's event) gives some order and never a
// crash. The input is only replaced when the whole sort succeeded: a comparison that
// throws leaves it as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::vcl {

template <class T, class Compare>
void MergeSort(std::vector<T>& items, Compare compare) {
    const size_t n = items.size();
    if (n < 2) return;
    std::vector<T> a(items);
    std::vector<T> b(n);
    // Runs of 8 by insertion, bounded by the run's start.
    constexpr size_t kRun = 8;
    for (size_t lo = 0; lo < n; lo += kRun) {
        size_t hi = std::min(lo + kRun, n);
        for (size_t i = lo + 1; i < hi; ++i) {
            T value = a[i];
            size_t j = i;
            while (j > lo && compare(value, a[j - 1]) < 0) {
                a[j] = a[j - 1];
                --j;
            }
            a[j] = value;
        }
    }
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n);
            size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            // Take from the right run only when it sorts strictly before: stable.
            while (i < mid && j < hi) b[k++] = compare(a[j], a[i]) < 0 ? a[j++] : a[i++];
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        a.swap(b);
    }
    items.swap(a);
}

}  // namespace platform::vcl
