// Helpers shared by the point recognisers of CQoSch: reading a candidate's record, the
// layer scale of a record and the pick point in the record's own coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/search/qo_sch.h"

class CQoLayerCtrl;
class CQoDtb;

namespace cad::kernel::search {

// The record of a candidate: the stored cell for the one-cell kinds (points, lines, arcs,
// ellipses, whose cells have the record's layout), the full record for polylines. Null
// when the element is gone, is a continuation or a kind the recognisers do not read.
class CandidateRecord {
public:
    const DtbRecord* Read(const SchElem& cand);

private:
    CQoDtbRecord m_full;
};

// Calls fn (candidate, record) for every candidate whose record can be read; the sum of
// what fn returns (the points it added).
template <class Fn>
int EachCandidate(const std::vector<SchElem>& cands, Fn fn) {
    int added = 0;
    CandidateRecord reader;
    for (std::size_t i = 0; i < cands.size(); ++i) {
        SchElem cand = cands[i];
        if (const DtbRecord* rec = reader.Read(cand)) added += fn(cand, rec);
    }
    return added;
}

// The scale of a layer: (1, 1) without a layer controller or for no layer.
DPoint LayerScale(const CQoLayerCtrl* layers, int layer);
// The scale a record's coordinates are drawn with: (1, 1) for a record that keeps no layer
// scale, else its layer's.
DPoint RecordScale(const CQoLayerCtrl* layers, const DtbRecord* rec);
// The search point brought into the coordinates of a record of the candidate's database:
// through that database's placement when every database is searched with its own, else
// divided by the record's scale. *zoom (may be null) gets the placement's zoom, (1, 1)
// when the point was not mapped.
DPoint PickInElem(DPoint pick, std::uint32_t mode, const SchElem& cand, DPoint scale, DPoint* zoom);

inline bool SameScale(DPoint a, DPoint b) { return a.x == b.x && a.y == b.y; }

// A bottom-up merge sort of a vector by a three-way comparator. The point and hit
// comparators compare within tolerances and are not transitive, which the standard sorts
// do not allow; this one stays inside the vector whatever the comparator says.
template <class T, class Cmp>
void MergeSort(std::vector<T>& v, Cmp cmp) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::vector<T> tmp(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = lo + width < n ? lo + width : n;
            const std::size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = cmp(v[j], v[i]) < 0 ? v[j++] : v[i++];
            while (i < mid) tmp[k++] = v[i++];
            while (j < hi) tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
}

}  // namespace cad::kernel::search
