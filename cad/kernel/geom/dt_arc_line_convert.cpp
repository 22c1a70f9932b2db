// Polylines to chains: runs of points that lie on one circle within a tolerance become arc
// items, everything else stays straight. With an angle limit the polyline is first cut
// into smooth runs, so that sharp corners stay corners.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

double SignedRadius(const DtArc& a) {
    return (a.Condition & kDtClockwise) ? a.R : -a.R;
}

// Above a half circle: a half circle sampled in doubles may come out a hair above 180.
bool AboveHalf(const DtArc& a) {
    const double open = CDtArc(a).GetOpenAngle();
    return open > 180.0 && !qoCalArcAngleIsSame(open, 180.0, a.R);
}

// The points of the fitting window: those of the polyline, and for a closed one point 0
// once more at the end.
struct Points {
    const DPoint* pts;
    int n;
    bool closed;
    int Last() const { return closed ? n : n - 1; }
    const DPoint& operator[](int i) const { return pts[i == n ? 0 : i]; }
};

// Every point from first to last within tol of the arc's circle.
bool OnCircle(const Points& p, int first, int last, const DtArc& a, double tol) {
    const DPoint c = a.Center;
    for (int i = first; i <= last; ++i) {
        if (std::fabs(a.R - cad::calc::Distance(c, p[i])) > tol) return false;
    }
    return true;
}

}  // namespace

void CDtArcLine::AddDt(const CDtPolyLine& pl) {
    const DPoint* pts = pl;
    const int n = pl.GetCount();
    for (int i = 0; i < n; ++i) AddPoint(&pts[i], 0.0);
    if (pl.IsClose() && n > 0) AddPoint(&pts[0], 0.0);
}

int CDtArcLine::ConvertAdd(const CDtPolyLine& pl, double tol) {
    return ConvertRun(pl, pl.GetCount(), pl.IsClose() != 0, tol);
}

int CDtArcLine::ConvertRun(const DPoint* pts, int n, bool closed, double tol) {
    if (n < 1) return 0;
    if (tol <= 0.0) tol = qoCalErrDistGet();
    const Points p{pts, n, closed};
    const int last = p.Last();
    // SetClose leaves a chain that is closed already (one converted into before) as it is;
    // it is opened first so that this run's closing piece is the one stored.
    const auto closeRun = [this](double radius) {
        const int was = m_nClose;
        m_nClose = 0;
        SetClose(1, radius);
        if (m_nClose == 0) m_nClose = was;
    };
    AddPoint(&p[0], 0.0);
    int p0 = 0;  // the last point stored
    while (p0 + 2 <= last) {
        const int i1 = p0 + 1;
        const int i2 = p0 + 2;
        DtArc arc;
        const bool isArc = qoCalArc3p(&p[p0], &p[i1], &p[i2], &arc) != 0;
        if (p.closed && i2 == last) {
            // The window ends with point 0: the chain closes, through the arc when it is at
            // most a half circle, else straight after p1.
            if (isArc && !AboveHalf(arc)) {
                closeRun(SignedRadius(arc));
            } else {
                AddPoint(&p[i1], 0.0);
                closeRun(0.0);
            }
            return 1;
        }
        if (!isArc) {
            AddPoint(&p[i1], 0.0);
            AddPoint(&p[i2], 0.0);
            p0 = i2;
            continue;
        }
        if (AboveHalf(arc)) {
            AddPoint(&p[i1], 0.0);
            p0 = i1;
            continue;
        }
        // Grow the arc point by point through the middle of the arc so far.
        int end = i2;
        for (int q = i2 + 1; q <= last; ++q) {
            const DPoint mid = CDtArc(arc).GetMiddlePoint();
            DtArc cand;
            if (!qoCalArc3p(&p[p0], &mid, &p[q], &cand) || AboveHalf(cand) ||
                !OnCircle(p, p0, q, cand, tol)) {
                break;
            }
            arc = cand;
            end = q;
        }
        AddPoint(&p[end], SignedRadius(arc));
        p0 = end;
    }
    if (p0 + 1 <= last) {
        if (p.closed) {
            // Only point 0 is left: a straight closing piece.
            closeRun(0.0);
            return 1;
        }
        AddPoint(&p[p0 + 1], 0.0);
    }
    // An arc grown up to point 0 ends the chain where it starts: it becomes the closing piece.
    if (p.closed && p0 == last) closeRun(0.0);
    return 1;
}

int CDtArcLine::Convert(const CDtPolyLine& pl, double tol, double angleLimit) {
    Remove(-1, 0);
    if (pl.GetCount() < 1) return 0;
    if (angleLimit <= 0.0) return ConvertAdd(pl, tol);
    DtLine seg;
    if (pl.GetDtLine(0, &seg) == 0) return 0;
    std::vector<DPoint> run;
    const auto flush = [&](const DPoint& end) {
        run.push_back(end);
        const int before = GetCount();
        if (!ConvertRun(run.data(), static_cast<int>(run.size()), false, tol)) return false;
        // The boundary point ends one run and starts the next: it is stored once.
        if (before > 0 && GetCount() > before) {
            const DPoint a = Item(before - 1).Point;
            const DPoint b = Item(before).Point;
            if (a.x == b.x && a.y == b.y) RemoveItem(before);
        }
        run.clear();
        return true;
    };
    CDtLine prev(seg);
    run.push_back(seg.Start);
    for (int i = 1; pl.GetDtLine(i, &seg) != 0; ++i) {
        const CDtLine cur(seg);
        const double a = prev.GetLength();
        const double b = cur.GetLength();
        const bool smooth = !(a > 3.0 * b) && !(b > 3.0 * a) &&
                            std::fabs(qoCaAngleSub(prev.GetAngle(), cur.GetAngle())) < angleLimit;
        // A break ends the run at the break point and starts the next one there.
        if (!smooth && !flush(seg.Start)) return 0;
        run.push_back(seg.Start);
        prev = cur;
    }
    return flush(prev.End) ? 1 : 0;
}
