// Ordering and thinning of the recognised points: the preferred point comes first, and of
// points that coincide only the one of the better kind stays.
#include <utility>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_point_internal.h"

namespace {

// Kinds are compared whole, not bit by bit, so a kind with further bits set does not match.
bool IsCentreOrElem(const SchPoint& p) { return p.Kind == kSchKindCenter || p.Kind == kSchKindElem; }

bool Coincide(const SchPoint& a, const SchPoint& b) {
    return ZERO(a.Point.x - b.Point.x) != 0 && ZERO(a.Point.y - b.Point.y) != 0;
}

// Of two crossings, or of two centres, only the nearer is wanted.
bool BothCrossOrCentre(const SchPoint& a, const SchPoint& b) {
    return (a.Kind == kSchKindCross && b.Kind == kSchKindCross) ||
           (a.Kind == kSchKindCenter && b.Kind == kSchKindCenter);
}

// Equality within a tolerance does not carry over: 0 and 0.8 tolerances are equal, as are 0.8 and
// 1.6, yet 0 is less than 1.6. Sorting by this needs MergeSort, not a standard sort.
int CompareWithin(double a, double b) {
    if (ZERO(a - b) != 0) return 0;
    return a < b ? -1 : 1;
}

}  // namespace

// Orders by x, then y; 0 means that the points coincide.
int CQoSch::CompareSchPointXY(const SchPoint& l, const SchPoint& r) {
    const int x = CompareWithin(l.Point.x, r.Point.x);
    return x != 0 ? x : CompareWithin(l.Point.y, r.Point.y);
}

// Negative when l is preferred. Kind matters here just for choosing the distances to compare; the
// ranks come in through CompareSchPointRank.
int CQoSch::CompareSchPoint(const SchPoint& l, const SchPoint& r) const {
    // A centre or element point is ordered by the element it was found on.
    auto byElement = [this](const SchPoint& a, const SchPoint& b) {
        if (a.Kind == kSchKindElem && b.Kind == kSchKindElem)
            return CompareSchElem(SchPointGetElem(a, 0), SchPointGetElem(b, 0));
        // An element point ties with a corner formed on the same element.
        if (a.Kind == kSchKindElem && b.Kind == kSchKindCorner && (a.ElemNo1 == b.ElemNo1 || a.ElemNo1 == b.ElemNo2))
            return 0;
        return CompareWithin(a.Dist1, b.Dist1);
    };
    if (IsCentreOrElem(l)) return byElement(l, r);
    // The lambda expects the centre or element point on its left, so the arguments are swapped and
    // the answer negated.
    if (IsCentreOrElem(r)) return -byElement(r, l);
    // A real difference in distance decides at once; the tie-breaks below see equally distant
    // points.
    if (ZERO(l.Dist - r.Dist) == 0) return l.Dist < r.Dist ? -1 : 1;
    if (l.Kind == kSchKindTip && r.Kind == kSchKindTip) return l.Dist1 < r.Dist1 ? -1 : l.Dist1 > r.Dist1 ? 1 : 0;
    if ((l.Kind == kSchKindCross && r.Kind == kSchKindCross) || (l.Kind == kSchKindCorner && r.Kind == kSchKindCorner)) {
        const int first = CompareWithin(l.Dist1, r.Dist1);
        return first != 0 ? first : CompareWithin(l.Dist2, r.Dist2);
    }
    // Different kinds at one distance tie. SchPointRankCheck relies on this 0 to recognise
    // coinciding points and let their ranks decide.
    return 0;
}

int CQoSch::CompareSchPointRank(const SchPoint& l, const SchPoint& r) const {
    const int a = GetRank(l.Kind), b = GetRank(r.Kind);
    if (a != b) return a < b ? -1 : 1;
    return CompareSchPoint(l, r);
}

// A rectangle search sorts by position, which brings coinciding points together for
// SchPointRankCheckPointRect. Otherwise the preferred points come first. The merge is stable, so
// ties keep the order in which the recognisers entered them.
void CQoSch::SortSchPoint() {
    if (m_arySchPoint.size() < 2) return;
    if (m_pfnDistCheck == &CQoSch::RectDistCheck)
        cad::kernel::search::MergeSort(m_arySchPoint, &CQoSch::CompareSchPointXY);
    else
        cad::kernel::search::MergeSort(m_arySchPoint,
                                       [this](const SchPoint& l, const SchPoint& r) { return CompareSchPoint(l, r); });
}

// Compares each remaining pair, so the cost grows with the square of the list. When the search is
// broken off the list is emptied and 0 returned, so no half-thinned list is left behind.
int CQoSch::SchPointRankCheck() {
    std::vector<SchPoint>& pts = m_arySchPoint;
    const bool keep = (m_dwMode & kSchModeKeepDup) != 0;
    m_nSchElemNum = 0;
    std::size_t i = 0;
    while (i < pts.size()) {
        bool removedI = false;
        std::size_t j = i + 1;
        while (j < pts.size()) {
            ++m_nSchElemNum;
            if (IsSchBreak() != 0) {
                pts.clear();
                return 0;
            }
            const int c = CompareSchPoint(pts[i], pts[j]);
            const bool nearest = BothCrossOrCentre(pts[i], pts[j]);
            if (c < 0 && nearest) {
                if (keep) {
                    std::swap(pts[i], pts[j]);
                    ++j;
                } else {
                    // The next point moves into place j, so j is not advanced.
                    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(j));
                }
                continue;
            }
            // Element points are exempt and stay beside a coinciding point. Otherwise the lower
            // rank wins: a tip (4) on a crossing (3) is removed.
            if (c == 0 && pts[i].Kind != kSchKindElem && pts[j].Kind != kSchKindElem && Coincide(pts[i], pts[j])) {
                const int ri = GetRank(pts[i].Kind), rj = GetRank(pts[j].Kind);
                if (keep) {
                    if (rj < ri) std::swap(pts[i], pts[j]);
                    ++j;
                } else if (ri < rj) {
                    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(j));
                } else if (rj < ri) {
                    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                    removedI = true;
                    break;
                } else {
                    // Two points of equal rank both stay, for instance two tips that tie.
                    ++j;
                }
                continue;
            }
            // After sorting, i is normally the nearer, but the comparison is not transitive, so
            // the opposite case is handled as well.
            if (c > 0 && nearest && !keep) {
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                removedI = true;
                break;
            }
            ++j;
        }
        // A removed point's place holds the next one, which is compared from the start.
        if (!removedI) ++i;
    }
    return 1;
}

// Needs the list sorted by CompareSchPointXY, since the inner loop stops at the first point that
// does not coincide with i. Unlike SchPointRankCheck it leaves crossings at different places
// alone, as a rectangle has no nearest one.
int CQoSch::SchPointRankCheckPointRect() {
    std::vector<SchPoint>& pts = m_arySchPoint;
    m_nSchElemNum = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (pts[i].Kind == 0) continue;
        for (std::size_t j = i + 1; j < pts.size() && CompareSchPointXY(pts[i], pts[j]) == 0; ++j) {
            ++m_nSchElemNum;
            if (IsSchBreak() != 0) {
                pts.clear();
                return 0;
            }
            if (pts[j].Kind == 0) continue;
            // The worse kind goes; of two of one rank the earlier.
            if (GetRank(pts[j].Kind) > GetRank(pts[i].Kind)) {
                // Kind 0 marks a point as removed. Erasing waits until the end, so the indices
                // stay valid during the walk.
                pts[j].Kind = 0;
            } else {
                // Point i is out, so the comparison goes on from the next i; j stays and meets the
                // points after it in its own turn.
                pts[i].Kind = 0;
                break;
            }
        }
    }
    std::erase_if(pts, [](const SchPoint& p) { return p.Kind == 0; });
    return 1;
}
