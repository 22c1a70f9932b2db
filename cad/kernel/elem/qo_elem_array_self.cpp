// Self-crossings of an element array and the searches behind them: elements that truly
// cross a given one, the vertex test between an incoming and an outgoing element, and the
// crossing search of the offset clean-up that stops at turned pieces.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/point_array.h"

namespace {

constexpr long kTurnedPiece = 0x40000000;

// The angle as 0 when it lies within the error distance of 0 or of +-180.
double Decided(double a) {
    const double e = qoCalErrDistGet();
    if (std::fabs(a) < e || std::fabs(180.0 - std::fabs(a)) < e) return 0.0;
    return a;
}

}  // namespace

int CQoElemArray::GetElemCount(long mask, int from) const {
    int n = 0;
    for (int i = std::max(from, 0); i < GetCount(); ++i)
        if (m_kinds[i] != kDtElemPolyLineNext && (m_params[i] & mask) != 0) ++n;
    return n;
}

int CQoElemArray::FindCrossElemTurnDelete(const CQoElem& el, DPoint* pts, int capacity, int* count, int from,
                                          int stop) const {
    if (count != nullptr) *count = 0;
    if (!ExtentMeets(el)) return -2;
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (stop && (m_params[i] & kTurnedPiece) != 0) return -1;
        if (!GetElem(i, &e, nullptr)) continue;
        const int n = e.GetCrossPoint(el, pts, capacity);
        if (n <= 0) continue;
        if (count != nullptr) *count = n;
        return i;
    }
    return -2;
}

int CQoElemArray::CheckCrossAngle(const CQoElem& crossed, const DPoint* p, const CQoElem& in, const CQoElem& out) {
    StLine inEnd{}, outStart{};
    if (!in.GetTipTangentLine(nullptr, &inEnd) || !out.GetTipTangentLine(&outStart, nullptr)) return 0;
    const double a = crossed.GetTangentAngle(p);
    if (a == -360.0) return 0;
    const double f = Decided(qoCaAngleSub(a, inEnd.Angle - 180.0));
    const double r = Decided(qoCaAngleSub(a, outStart.Angle));
    return r * f < 0.0 ? 1 : 0;
}

int CQoElemArray::FindSelfCrossElem(const CQoElem& el, int from, DPoint* pts, int capacity, int* count) const {
    if (count != nullptr) *count = 0;
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        if (!e.IsPolyLine() && e == el) continue;
        DPoint found[CQoElem::kMaxCross];
        int flags[CQoElem::kMaxCross] = {};
        const int n = e.GetCrossPoint(el, found, CQoElem::kMaxCross, flags);
        // A single point between two elements that are not both lines is a touch.
        if (n <= 0 || (n == 1 && !(e.IsLine() && el.IsLine()))) continue;
        // A crossing with a polyline on either side is made segment by segment and carries
        // no flags; its points lie on both elements as found.
        const bool unflagged = e.IsPolyLine() || el.IsPolyLine();
        int kept = 0;
        for (int k = 0; k < n && kept < capacity; ++k) {
            if (unflagged) {
                if (kept < 4) pts[kept++] = found[k];
            } else if (flags[k] && kept < 2) {
                pts[kept++] = found[k];
            }
        }
        if (kept == 0) continue;
        if (count != nullptr) *count = kept;
        return i;
    }
    return -1;
}

int CQoElemArray::CheckSelfCross(CDPointArray* out) const {
    if (out != nullptr) out->RemoveAll();
    int any = 0;
    CQoElem a, next, crossing;
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetElem(i, &a, nullptr)) continue;
        DPoint start{}, end{};
        const bool tips = a.GetTipPoint(&start, &end) != 0;
        int ni = -1;
        for (int k = i + 1; k < GetCount() + (m_nClose ? i + 1 : 0); ++k)
            if (GetElem(k % GetCount(), &next, nullptr)) {
                ni = k % GetCount();
                break;
            }
        CDPointArray here;
        DPoint pts[CQoElem::kMaxCross];
        int n = 0;
        for (int from = 0, k; (k = FindSelfCrossElem(a, from, pts, CQoElem::kMaxCross, &n)) >= 0; from = k + 1) {
            if (k == i) continue;
            for (int j = 0; j < n; ++j) {
                const DPoint& p = pts[j];
                if (tips && CDtPoint::Compare(&p, &start)) continue;
                if (tips && CDtPoint::Compare(&p, &end)) {
                    if (k == ni || ni < 0 || !GetElem(k, &crossing, nullptr)) continue;
                    if (!CheckCrossAngle(crossing, &p, a, next)) continue;
                }
                here.Add(p);
            }
        }
        if (here.GetCount() == 0) continue;
        if (a.IsLine() || a.IsArc()) a.Sort(here);
        here.RemoveSameAll(1);
        if (out == nullptr) return 1;
        out->Append(here);
        any = 1;
    }
    return any != 0 && out != nullptr && out->GetCount() > 0 ? 1 : 0;
}
