// The boundary-touching check of a hatching: a tip or vertex of a loop element that lies
// within the tolerance of a part of its loop that is not its neighbour at that tip.
#include <algorithm>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/point_array.h"

namespace {

// Long polylines are measured in runs of this many points, so that a run's box can rule
// out most of them at once.
constexpr int kRunPoints = 50;

std::vector<DPoint> Points(const CDtPolyLine& p) {
    std::vector<DPoint> v(static_cast<std::size_t>(std::max(0, p.GetCount())));
    for (int k = 0; k < p.GetCount(); ++k) p.GetPoint(k, &v[static_cast<std::size_t>(k)]);
    return v;
}

CDtPolyLine Open(const std::vector<DPoint>& v) {
    return CDtPolyLine(v.data(), static_cast<int>(v.size()), 0);
}

// The polyline without its last segment: a closed one loses its closing segment, an open
// one its last point.
CDtPolyLine WithoutLastSegment(const CDtPolyLine& f) {
    std::vector<DPoint> v = Points(f);
    if (!f.IsClose() && !v.empty()) v.pop_back();
    return Open(v);
}

// The polyline without its first segment: a closed one starts again at its second point
// and ends at its first, an open one loses its first point.
CDtPolyLine WithoutFirstSegment(const CDtPolyLine& f) {
    std::vector<DPoint> v = Points(f);
    if (v.empty()) return Open(v);
    if (f.IsClose()) std::rotate(v.begin(), v.begin() + 1, v.end());
    else v.erase(v.begin());
    return Open(v);
}

double PointDistance(const CQoElem& f, const DPoint& p) {
    if (f.IsPolyLine()) return f.m_PolyLine.GetDistance(&p, nullptr);
    return f.GetDistance(&p, nullptr);
}

// An inner vertex of a polyline near another element; a polyline F is opened and measured
// run by run.
bool VertexNear(const DPoint& v, const CQoElem& f, double d) {
    if (!f.IsPolyLine()) {
        if (CZuCvElem(f).IsAbsoluteNoCrossPoint(&v, d)) return false;
        return CZuCvDtHatchLoop::IsUnderDistance(f.GetDistance(&v, nullptr), d, 1) != 0;
    }
    std::vector<DPoint> pts = Points(f.m_PolyLine);
    if (f.m_PolyLine.IsClose() && !pts.empty()) pts.push_back(pts.front());
    const int n = static_cast<int>(pts.size());
    for (int first = 0; first < n; first += kRunPoints - 1) {
        const int count = std::min(kRunPoints, n - first);
        const CDtPolyLine run(pts.data() + first, count, 0);
        DRect box{{1, 1}, {-1, -1}};
        if (run.GetMaxRect(&box) && CZuCvElem::IsAbsoluteNoCrossRectPoint(&box, &v, d)) continue;
        if (CZuCvDtHatchLoop::IsUnderDistance(run.GetDistance(&v, nullptr), d, 1)) return true;
        if (count < kRunPoints) break;
    }
    return false;
}

// The arc E apart from F (no crossing) but nearer than d.
bool ArcNear(const CQoElem& e, const CQoElem& f, double d) {
    CDPointArray crossings;
    if (e.GetCrossPoint(f, &crossings) > 0) return false;
    return CZuCvDtHatchLoop::IsUnderDistance(e.GetDistance(f, nullptr), d, 0) != 0;
}

bool ArcNearPolyPart(const CQoElem& e, const CDtPolyLine& part, double d) {
    if (part.GetCount() <= 1) return false;
    CDtPolyLine copy(part);
    return ArcNear(e, CQoElem(copy), d);
}

// One loop's elements (a polyline's continuation items passed over) checked against each
// other.
bool LoopTouches(const CQoElemArray& l, double d) {
    std::vector<CQoElem> elems;
    for (int k = 0; k < l.GetCount(); ++k) {
        CQoElem e;
        if (l.GetKind(k) != kDtElemPolyLineNext && l.GetElem(k, &e, nullptr) != 0) elems.push_back(e);
    }
    const int n = static_cast<int>(elems.size());
    std::vector<char> shortElem(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) shortElem[k] = CZuCvDtHatchLoop::IsShortLengthElem(elems[k], d) != 0;
    for (int k = 0; k < n; ++k) {
        if (shortElem[k]) continue;
        const CQoElem& e = elems[k];
        if (e.IsPolyLine() && CZuCvDtPolyLine(e.m_PolyLine).IsOnLinePoint(d)) return true;
        DPoint s{0, 0}, t{0, 0};
        if (CZuCvDtHatchLoop::GetQoElemSE(e, &s, &t) < 0) continue;
        const int prev = (k - 1 + n) % n;
        const int next = (k + 1) % n;
        const CZuCvElem ze(e);
        for (int i = 0; i < n; ++i) {
            if (i == k || shortElem[i]) continue;
            const CQoElem& f = elems[i];
            if (ze.IsAbsoluteNoCrossElem(f, d)) continue;
            // The tips against F; at a joint the neighbour's joining segment is left out.
            if (i != prev) {
                if (CZuCvDtHatchLoop::IsUnderDistance(PointDistance(f, s), d, 1)) return true;
            } else if (f.IsPolyLine()) {
                const CDtPolyLine rest = WithoutLastSegment(f.m_PolyLine);
                if (CZuCvDtHatchLoop::IsUnderDistance(rest.GetDistance(&s, nullptr), d, 1)) return true;
            }
            if (i != next) {
                if (CZuCvDtHatchLoop::IsUnderDistance(PointDistance(f, t), d, 1)) return true;
            } else if (f.IsPolyLine()) {
                const CDtPolyLine rest = WithoutFirstSegment(f.m_PolyLine);
                if (CZuCvDtHatchLoop::IsUnderDistance(rest.GetDistance(&t, nullptr), d, 1)) return true;
            }
            if (e.IsPolyLine()) {
                const int count = e.m_PolyLine.GetCount();
                const int lastInner = e.m_PolyLine.IsClose() ? count - 1 : count - 2;
                for (int j = 1; j <= lastInner; ++j) {
                    DPoint v;
                    e.m_PolyLine.GetPoint(j, &v);
                    if (VertexNear(v, f, d)) return true;
                }
            }
            if (e.IsArc()) {
                if (i != prev && i != next) {
                    if (ArcNear(e, f, d)) return true;
                    continue;
                }
                if (!f.IsPolyLine()) continue;
                // In a loop of two elements F is both neighbours: both of its tips join E.
                if (i == next) {
                    CDtPolyLine rest = WithoutFirstSegment(f.m_PolyLine);
                    if (n == 2 && rest.GetCount() > 0) rest.DelPoint(rest.GetCount() - 1);
                    if (ArcNearPolyPart(e, rest, d)) return true;
                }
                if (i == prev) {
                    CDtPolyLine rest = WithoutLastSegment(f.m_PolyLine);
                    if (n == 2 && rest.GetCount() > 0) rest.DelPoint(0);
                    if (ArcNearPolyPart(e, rest, d)) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

int CZuCvDtHatchLoop::IsOnLinePoint(double d) const {
    std::vector<CQoElemArray> loops;
    if (!GetDivideLoopArray(loops)) return 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        CQoElemArray l;
        MakeElemArray(static_cast<int>(i), loops[i], l);
        if (LoopTouches(l, d)) return 1;
    }
    return 0;
}
