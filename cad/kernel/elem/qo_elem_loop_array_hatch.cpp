// Hatch lines through the loops, and the boundary walks that lead from the end of one
// hatch line to the start of the next.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

constexpr long kLow = 0xFFFF;

long SwapHalves(long p) {
    const unsigned long u = static_cast<unsigned long>(p) & 0xFFFFFFFFUL;
    return static_cast<long>(static_cast<std::int32_t>(((u & 0xFFFF) << 16) | ((u >> 16) & 0xFFFF)));
}

DtLine Reversed(const DtLine& l) { return DtLine{l.End, l.Start}; }

// The length measured now: pieces cut after an earlier measure keep its cached value.
double Measured(CQoElemArray& a) {
    a.ResetInfo(2);
    return a.GetLength();
}

// The elements of one loop that a horizontal scan line can meet, kept up to date as the
// scan moves on in one direction: an element is taken in when the scan reaches its extent
// and let go when the scan has left it. The list stays in index order, so the crossings
// come out as a walk over all elements would give them.
class ScanCandidates {
public:
    // Loops this small are walked whole.
    static constexpr int kWorthIt = 32;

    ScanCandidates(const CQoElemArray& loop, bool upwards) : m_upwards(upwards) {
        if (loop.GetCount() < kWorthIt) return;
        // Wider than any tolerance the crossing search applies at an element's ends.
        const double margin = 16.0 * qoCalErrDistGet();
        CQoElem e;
        for (int i = 0; i < loop.GetCount(); ++i) {
            const int kind = loop.GetKind(i);
            if (kind == kDtElemPolyLineNext) continue;
            DRect box{{1.0, 1.0}, {-1.0, -1.0}};
            if (!loop.GetElem(i, &e, nullptr) || !e.GetMaxRect(&box) || box.Max.y < box.Min.y ||
                !std::isfinite(box.Min.y) || !std::isfinite(box.Max.y)) {
                m_always.push_back(i);
                continue;
            }
            m_spans.push_back(Span{box.Min.y - margin, box.Max.y + margin, i});
        }
        std::sort(m_spans.begin(), m_spans.end(), [upwards](const Span& a, const Span& b) {
            return upwards ? a.lo < b.lo : a.hi > b.hi;
        });
        m_active = m_always;
        m_used = true;
    }

    // The candidates for the scan line at y; null when the loop is walked whole.
    const std::vector<int>* At(double y) {
        if (!m_used) return nullptr;
        for (; m_next < m_spans.size() && (m_upwards ? m_spans[m_next].lo <= y : m_spans[m_next].hi >= y); ++m_next) {
            const Span& s = m_spans[m_next];
            m_open.push_back(s);
            m_active.insert(std::lower_bound(m_active.begin(), m_active.end(), s.index), s.index);
        }
        for (std::size_t k = 0; k < m_open.size();) {
            const Span& s = m_open[k];
            if (m_upwards ? s.hi >= y : s.lo <= y) {
                ++k;
                continue;
            }
            m_active.erase(std::lower_bound(m_active.begin(), m_active.end(), s.index));
            m_open[k] = m_open.back();
            m_open.pop_back();
        }
        return &m_active;
    }

private:
    struct Span {
        double lo, hi;
        int index;
    };
    bool m_upwards;
    bool m_used = false;
    std::vector<Span> m_spans, m_open;
    std::vector<int> m_always, m_active;
    std::size_t m_next = 0;
};

}  // namespace

int CQoElemLoopArray::Hatching(const DPoint* base, double pitch, double angle, HatchProc fn, long user) {
    // A pitch of no length would scan the same line for ever.
    if (ZERO(pitch)) return 0;
    CQoElemLoopArray rotated(*this);
    rotated.Rote(base, -angle);
    // The extents let each loop's crossing search pass over the scan lines that miss it.
    rotated.ResetInfo(1, -1);
    DRect r;
    if (!rotated.GetMaxRect(&r)) return 1;
    const double minY = r.Min.y, maxY = r.Max.y;
    double y0;
    if (ZEROGR(pitch)) {
        y0 = base->y + pitch * std::trunc((minY - base->y + 1e-10) / pitch);
    } else {
        const double p = std::fabs(pitch);
        y0 = base->y + p * std::trunc((maxY - base->y + 1e-10) / p);
    }
    // Scan lines cost time whether they cross anything or not, and a damaged extent or
    // pitch asks for any number of them: more than 65536 for each element of the loops
    // are not scanned.
    double elements = 0;
    for (const CQoElemArray* loop : rotated.m_loops)
        if (loop != nullptr) elements += loop->GetCount();
    const double lines = (maxY - minY) / std::fabs(pitch) + 1.0;
    if (lines > 65536.0 * std::max(1.0, elements)) return 0;
    std::vector<ScanCandidates> candidates;
    for (const CQoElemArray* loop : rotated.m_loops)
        candidates.emplace_back(loop != nullptr ? *loop : CQoElemArray(), pitch > 0);
    CQoLoopCrossInfoArray::List crossings;
    CDPointArray here;
    for (long k = 0;; ++k) {
        const double y = y0 + static_cast<double>(k) * pitch;
        if (pitch > 0 ? !(y < maxY) : !ZEROOVER(y - minY)) break;
        const StLine scan{{base->x, y}, 0.0};
        crossings.clear();
        for (int i = 0; i < rotated.GetCount(); ++i) {
            const CQoElemArray* loop = rotated.m_loops[i];
            if (loop == nullptr) continue;
            const DRect& box = loop->GetRectCache();
            const double e = qoCalErrDistGet();
            if (box.Min.x <= box.Max.x && (y < box.Min.y - e || y > box.Max.y + e)) continue;
            if (loop->GetCrossPoint(&scan, &here, candidates[i].At(y)) < 2) continue;
            for (int j = 0; j < here.GetCount(); ++j) crossings.push_back(LoopCrossInfo{here[j], 0.0, i});
        }
        if (crossings.empty() || crossings.size() % 2 != 0) continue;
        CQoLoopCrossInfoArray::SortCrossInfoX(&crossings);
        for (std::size_t j = 0; j + 1 < crossings.size(); j += 2) {
            CDtLine seg(DtLine{crossings[j].Point, crossings[j + 1].Point});
            if (seg.IsZero()) continue;
            qoRoteDtLine(base, angle, &seg);
            if (fn(&seg, crossings[j].Loop, crossings[j + 1].Loop, user) < 0) return 0;
        }
    }
    return 1;
}

int CQoElemLoopArray::HatchingFunc(const DtLine* line, int startLoop, int endLoop, long user) {
    auto* out = reinterpret_cast<CQoElemArray*>(user);
    out->AddDt(line, static_cast<long>(endLoop) * 65536 + (startLoop & 0xFFFF));
    return 0;
}

int CQoElemLoopArray::Hatching(const DPoint* base, double pitch, double angle, CQoElemArray* out) {
    return Hatching(base, pitch, angle, HatchingFunc, reinterpret_cast<long>(out));
}

int CQoElemLoopArray::FindLine(const CQoElemArray& lines, int loop, const CQoElem& piece, const CDtLine&, int, int,
                               double, CQoElem* found, long* foundParam) {
    CQoElem work(piece);
    int result = -1;
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (lines.GetKind(i) != kDtElemLine) continue;
        DtElem item;
        long param = 0;
        lines.GetElem(i, &item, &param);
        DtLine l = item.Line;
        auto take = [&](const DtLine& line, long p) {
            result = i;
            if (found != nullptr) found->SetDt(&line);
            if (foundParam != nullptr) *foundParam = p;
        };
        if ((param & kLow) == loop && work.IsOnLine(&l.Start, 0)) {
            work.SetTipPoint(nullptr, &l.Start);
            take(l, param);
            if (((param >> 16) & kLow) == loop && work.IsOnLine(&l.End, 0)) {
                l = Reversed(l);
                param = SwapHalves(param);
                work.SetTipPoint(nullptr, &l.Start);
                take(l, param);
            }
        }
        if (((param >> 16) & kLow) == loop && work.IsOnLine(&l.End, 0)) {
            l = Reversed(l);
            param = SwapHalves(param);
            work.SetTipPoint(nullptr, &l.Start);
            take(l, param);
        }
    }
    return result;
}

namespace {

// Cuts the path's last element to end where the found line starts.
void EndAtLine(CQoElemArray* path, const CQoElem& found) {
    const int last = path->GetCount() - 1;
    CQoElem e;
    long p = 0;
    if (last < 0 || !found.IsLine() || !path->GetElem(last, &e, &p)) return;
    if (e.SetTipPoint(nullptr, &found.m_Line.Start)) path->SetElem(last, e, p);
}

// The extent of the path reaches both sides of the line.
bool OnBothSides(CQoElemArray* path, const CDtLine& current) {
    DRect r;
    if (!path->GetMaxRect(&r)) return false;
    const CStLine s(&current);
    const DPoint corners[4] = {r.Min, {r.Max.x, r.Min.y}, r.Max, {r.Min.x, r.Max.y}};
    bool right = false, left = false;
    for (const DPoint& c : corners) {
        const int side = s.Position(&c);
        right = right || side > 0;
        left = left || side < 0;
    }
    return right && left;
}

// The boundary with each rectangle as its four sides: a walk cuts the pieces it passes
// at their ends, which a rectangle as a whole does not have.
bool WithRectangleSides(const CQoElemArray& boundary, CQoElemArray* out) {
    bool any = false;
    for (int i = 0; i < boundary.GetCount() && !any; ++i) any = boundary.GetKind(i) == kDtElemRect;
    if (!any) return false;
    out->Remove(-1, 0);
    CQoElem e;
    long p = 0;
    for (int i = 0; i < boundary.GetCount(); ++i) {
        if (!boundary.GetElem(i, &e, &p)) continue;
        if (!e.IsRect()) {
            out->AddElem(e, p);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            DtLine side;
            e.m_Rect.GetDtLine(k, &side);
            out->AddDt(&side, p);
        }
    }
    out->SetClose(boundary.IsClose());
    return true;
}

// The walk of GetSewLine; the other way round is tried only by the outer walk, so that
// the two ways cannot call each other without end.
int SewLineWalk(const CQoElemArray& lines, int loop, const CQoElemArray& boundary, const CDtLine& current, int index,
                int& side, double tolerance, CQoElemArray* path, CQoElem* found, long* foundParam, bool tryOther) {
    using L = CQoElemLoopArray;
    path->Remove(-1, 0);
    if (lines.GetCount() == 0) return -1;
    const DPoint start = current.Start, end = current.End;
    double dist = 0.0;
    const int k = boundary.FindNearElem(&end, 0, &dist, nullptr, 0);
    if (k < 0) return 0;
    CQoElem el;
    long param = 0;
    if (!boundary.GetElem(k, &el, &param)) return 0;
    bool backwards = false, full = false;
    if (el.IsArc() && el.IsOnLine(&start, 0)) {
        full = el.m_Arc.IsCircle(1) != 0;
        const bool cw = side >= 0;
        if ((el.m_Arc.IsCW() != 0) != cw) {
            el.Turn();
            backwards = true;
        }
    } else {
        DPoint es;
        const bool atStart = el.GetTipPoint(&es, nullptr) && CDtPoint::Compare(&es, &end);
        if (el.IsLine() && !atStart) {
            const int pos = CStLine(&current).Position(&el.m_Line.Start);
            backwards = pos != 0 && pos == (side >= 0 ? 1 : -1);
        } else {
            StLine tangent{end, 0.0};
            if (atStart) {
                el.GetTipTangentLine(&tangent, nullptr);
            } else if (el.IsArc()) {
                const double radial =
                    std::atan2(end.y - el.m_Arc.Center.y, end.x - el.m_Arc.Center.x) * 180.0 / M_PI;
                tangent.Angle = radial + (el.m_Arc.IsCW() ? -90.0 : 90.0);
            } else {
                tangent.Angle = el.GetTangentAngle(&end);
            }
            backwards = CStLine(&tangent).Position(&start) * side < 0;
        }
        if (backwards) el.Turn();
    }
    // A circle becomes the whole turn from E round to E, so that it can be cut.
    el.SetTipPoint(&end, nullptr);
    path->AddElem(el, param);
    CQoElem next;
    long nextParam = 0;
    int r = L::FindLine(lines, loop, el, current, index, side, tolerance, &next, &nextParam);
    if (r >= 0 && full) {
        // Around a circle either way may be the shorter one.
        CQoElem forward(el), reverse(el);
        reverse.Turn();
        CQoElem revNext;
        long revParam = 0;
        forward.SetTipPoint(nullptr, &next.m_Line.Start);
        const int rr = L::FindLine(lines, loop, reverse, current, index, -side, tolerance, &revNext, &revParam);
        if (rr >= 0) reverse.SetTipPoint(nullptr, &revNext.m_Line.Start);
        path->Remove(-1, 0);
        if (rr >= 0 && reverse.GetLength() < forward.GetLength()) {
            path->AddElem(reverse, param);
            next = revNext;
            nextParam = revParam;
            r = rr;
        } else {
            path->AddElem(forward, param);
        }
        if (found != nullptr) *found = next;
        if (foundParam != nullptr) *foundParam = nextParam;
        return r;
    }
    bool passedStart = el.IsOnLine(&start, 0) != 0;
    for (int step = 0, i = k; r < 0 && step < boundary.GetCount(); ++step) {
        i = backwards ? boundary.GetPrevIndex(i) : boundary.GetNextIndex(i);
        CQoElem e;
        long p = 0;
        if (!boundary.GetElem(i, &e, &p)) continue;
        if (backwards) e.Turn();
        path->AddElem(e, p);
        passedStart = passedStart || e.IsOnLine(&start, 0);
        r = L::FindLine(lines, loop, e, current, index, side, tolerance, &next, &nextParam);
    }
    if (r >= 0) EndAtLine(path, next);
    if (tryOther && ((!ZERO(tolerance) && passedStart) || (path->GetCount() > 1 && OnBothSides(path, current)))) {
        CQoElemArray other;
        CQoElem otherNext;
        long otherParam = 0;
        int otherSide = -side;
        const int ro = SewLineWalk(lines, loop, boundary, current, index, otherSide, 0.0, &other, &otherNext,
                                   &otherParam, false);
        if (ro >= 0 && other.GetCount() > 0 && (r < 0 || Measured(other) < Measured(*path))) {
            *path = other;
            next = otherNext;
            nextParam = otherParam;
            side = -side;
            r = ro;
        }
    }
    if (r >= 0) {
        if (found != nullptr) *found = next;
        if (foundParam != nullptr) *foundParam = nextParam;
    }
    return r;
}

}  // namespace

int CQoElemLoopArray::GetSewLine(const CQoElemArray& lines, int loop, const CQoElemArray& boundary,
                                 const CDtLine& current, int index, int& side, double tolerance, CQoElemArray* path,
                                 CQoElem* found, long* foundParam) {
    CQoElemArray sides;
    const CQoElemArray& walked = WithRectangleSides(boundary, &sides) ? sides : boundary;
    return SewLineWalk(lines, loop, walked, current, index, side, tolerance, path, found, foundParam, true);
}
