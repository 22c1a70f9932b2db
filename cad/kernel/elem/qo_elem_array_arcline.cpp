// Rebuilding element chains from lines and circular arcs: runs of short lines and the
// points of polylines are fitted with arcs, ellipses are approximated by arcs through three
// of their points, consecutive arcs of one circle are merged, and polylines are broken up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"

namespace {

using namespace cad::elem;

// The value has two uses: as a direction it means that none is known, tested as a magnitude not
// below kNone, and as a gap or length limit it switches the limit off.
constexpr double kNone = 1.7e308;

double Dist(const DPoint& a, const DPoint& b) { return CDtPoint::GetDistance(&a, &b); }

// The direction of travel of an arc at its start and at its end.
double StartDir(const CDtArc& a) { return a.IsCW() ? a.As - 90.0 : a.As + 90.0; }
// Angles are in degrees and are not brought back into one turn: a counterclockwise arc ending at
// 350 gives 440. Differences therefore go through qoCaAngleSub instead of a plain subtraction.
double EndDir(const CDtArc& a) { return a.IsCW() ? a.Ae - 90.0 : a.Ae + 90.0; }

// The direction of travel at the array's end; kNone when it has no readable end.
double EndDirection(const CQoElemArray& a) {
    StLine end{};
    if (a.GetCount() == 0 || !a.GetTipTangentLine(nullptr, &end)) return kNone;
    return end.Angle;
}

// The points of a polyline with the fitting search over them. A closed polyline reads its
// first point once more at index n.
class Fitter {
public:
    Fitter(const CDtPolyLine& pl, double t, double gap) : m_t(t), m_gap(gap) {
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            m_p.push_back(p);
        }
        m_closed = pl.IsClose() != 0;
        m_length = pl.GetLength();
    }
    int Count() const { return static_cast<int>(m_p.size()); }
    // The last index that can be read: the closing point of a closed polyline included.
    int Last() const { return m_closed ? Count() : Count() - 1; }
    // Every index from Count() on reads point 0, which is how the closing point of a closed
    // polyline is reached. On an open polyline the same index would silently give the first point,
    // so callers compare with Last() before they read.
    const DPoint& P(int i) const { return m_p[static_cast<std::size_t>(i < Count() ? i : 0)]; }
    bool Closed() const { return m_closed; }
    double Length() const { return m_length; }
    double Gap() const { return m_gap; }

    // The length along the points from s to i, 0 when i is not beyond s.
    double Path(int s, int i) const {
        double len = 0.0;
        for (int j = s; j < i; ++j) len += Dist(P(j), P(j + 1));
        return len;
    }
    // Measures the distance of the points from the circle, not from the arc's own stretch of it,
    // and looks only at the points, not at the segments between them. An empty range passes.
    bool WithinTolerance(const CDtArc& a, int from, int to) const {
        const DPoint c = a.Center;
        for (int j = from; j <= to; ++j)
            if (std::fabs(a.R - Dist(c, P(j))) > m_t) return false;
        return true;
    }

    // How far one arc from w0 can reach from s on: the index reached with its arc, or -1
    // (arc unchanged).
    int Search(const DPoint& w0, int s, double u, CDtArc* arc) const {
        int last = Last();
        // A segment longer than the gap limit ends the range before it: with a long step from
        // point 3 to point 4, the search from 0 tries no index above 3.
        if (m_gap > 0.0 && m_gap < kNone)
            for (int j = s + 1; j <= Last(); ++j)
                if (Dist(P(j - 1), P(j)) > m_gap) {
                    last = j - 1;
                    break;
                }
        // The candidates run from the farthest index down, so the first one that passes every test
        // is the longest reach and the search can stop there.
        for (int i = last; i > s; --i) {
            CDtArc cand;
            DtArc rec{};
            // The arc passed in is also an input. When the end point coincides with w0, start and
            // end no longer determine a circle, so the caller's circle is taken and opened to
            // exactly one turn. An arc without a radius skips this case.
            if (Same(P(i), w0) && arc->R > 0.0) {
                cand = *arc;
                cand.Condition = static_cast<std::uint16_t>(cand.Condition | kDtFull);
                cand.Ae = cand.IsCW() ? cand.As - 360.0 : cand.As + 360.0;
            } else if (std::fabs(u) < kNone) {
                // With a known direction the arc leaves w0 along u and ends at point i, so no
                // middle point is needed.
                if (!qoCalArcVec(&w0, u, &P(i), &rec)) continue;
                cand = rec;
            } else {
                // Without a direction the arc goes through the point halfway by index. It must lie
                // strictly between the two: for i = s + 1 the middle is s itself, so at least two
                // steps are needed.
                const int mid = (s + i) / 2;
                if (mid <= s || mid >= i) continue;
                if (!qoCalArc3p(&w0, &P(mid), &P(i), &rec)) continue;
                cand = rec;
            }
            if (!cand.IsCircle(0)) {
                // Rejects arcs that are almost straight. The rise over the chord is R(1 -
                // cos(angle / 2)), so the limit of 0.001 R drops openings below about 5.1 degrees;
                // at R = 100 the rise must reach 0.1.
                const DPoint chordMid{(w0.x + P(i).x) / 2.0, (w0.y + P(i).y) / 2.0};
                const DPoint arcMid = cand.GetMiddlePoint();
                if (Dist(arcMid, chordMid) < 0.001 * cand.R) continue;
            }
            // An arc can pass through the same points the long way round. With a path of 10
            // between the points, an arc longer than 15 is refused.
            if (cand.GetLength() > 1.5 * Path(s, i)) continue;
            if (!WithinTolerance(cand, s, i)) continue;
            *arc = cand;
            return i;
        }
        return -1;
    }

private:
    std::vector<DPoint> m_p;
    bool m_closed = false;
    double m_length = 0.0;
    double m_t;
    double m_gap;
};

// True when qoCalArc3p finds no arc through the three points, and *arc then keeps its value. On
// false *arc holds the arc from a through b to c.
bool Collinear(const DPoint& a, const DPoint& b, const DPoint& c, CDtArc* arc) {
    DtArc rec{};
    if (!qoCalArc3p(&a, &b, &c, &rec)) return true;
    *arc = rec;
    return false;
}

}  // namespace

// Moves a window of at most three point indices along the polyline. Two indices wait for a third;
// three give a trial arc, which is either replaced by lines or lengthened as far as the tolerance
// allows and then added. The next window starts on the last point used. On a 0 return the pieces
// added so far stay in the array.
int CQoElemArray::SetArcLine(const CDtPolyLine& pl, double t, double e, int k, double d, int g) {
    Remove(-1, 0);
    if (e <= 0.0) e = kNone;
    const Fitter f(pl, t, e);
    if (f.Count() == 0) return 0;
    std::vector<int> w{0};  // the window: indices of W0, W1, W2
    // h is the index of the next point to read; the window holds indices already read.
    int h = 1;
    // The first index passed over since W1 was taken, or -1. These points are not in the window,
    // so an arc that spans them has to be tested against them separately.
    int skipFrom = -1;
    bool haveLast = false;
    CDtArc lastArc;
    // Coinciding ends add nothing and still count as success, so repeated points do not stop the
    // fit or leave lines without length.
    auto addLine = [&](int a, int b) {
        if (Same(f.P(a), f.P(b))) return true;
        const DtLine l{f.P(a), f.P(b)};
        return AddDt(&l, 0) >= 0;
    };
    auto addArc = [&](const CDtArc& a) {
        const DtArc rec = a;
        return AddDt(&rec, 0) >= 0;
    };
    // Three indices give two lines, two give one, and a single index gives none and succeeds.
    auto windowAsLines = [&]() {
        for (std::size_t i = 0; i + 1 < w.size(); ++i)
            if (!addLine(w[i], w[i + 1])) return false;
        return true;
    };
    auto restart = [&](int at) {
        w.assign(1, at);
        h = at + 1;
        skipFrom = -1;
    };
    for (;;) {
        // Read again on each pass because the output grows. The caller's start direction counts
        // only until the first piece has been added.
        const double incoming = GetCount() > 0 ? EndDirection(*this) : d;
        if (h > f.Last() || (!f.Closed() && h >= f.Count())) {
            if (f.Closed() && w.back() != f.Count()) w.push_back(f.Count());
            // What is still in the window has not been added yet. Two indices make a closing line;
            // one index means that the last piece already ended on the last point, so nothing is
            // left to do.
            if (w.size() == 3) {
                CDtArc a;
                if (Collinear(f.P(w[0]), f.P(w[1]), f.P(w[2]), &a)) {
                    if (!windowAsLines()) return 0;
                } else if (!addArc(a)) {
                    return 0;
                }
            } else if (w.size() == 2 && !addLine(w[0], w[1])) {
                return 0;
            }
            return 1;
        }
        if (Dist(f.P(w.back()), f.P(h)) > e) {
            if (!windowAsLines()) return 0;
            haveLast = false;
            restart(h);
            continue;
        }
        w.push_back(h++);
        if (w.size() == 2) continue;

        CDtArc a;
        if (Collinear(f.P(w[0]), f.P(w[1]), f.P(w[2]), &a)) {
            // The points run straight, but the next one comes back close to W1. W2 is then passed
            // over and the next point tried in its place. Close means below 0.1 and also below 5
            // percent of the whole length: for a length of 10 the limit is 0.1, for a length of 1
            // it is 0.05.
            if (h <= f.Last() && Dist(f.P(h), f.P(w[1])) < 0.1 && Dist(f.P(h), f.P(w[1])) < 0.05 * f.Length()) {
                if (skipFrom < 0) skipFrom = w[2];
                w.pop_back();
                continue;
            }
            bool found = false;
            if (skipFrom >= 0) {
                CDtArc arc;
                // Points have been passed over and the new W2 is straight too, so a longer arc
                // from W0 across the skipped stretch gets a try. It has to reach beyond the next
                // unread point; otherwise the window goes out as lines.
                const int reach = f.Search(f.P(w[0]), skipFrom, kNone, &arc);
                if (reach > h) {
                    a = arc;
                    w[1] = (w[0] + reach) / 2;
                    w[2] = reach;
                    h = reach + 1;
                    found = true;
                }
            }
            if (!found) {
                if (!windowAsLines()) return 0;
                haveLast = false;
                restart(w[2]);
                continue;
            }
        }
        // The skipped points must keep near the arc.
        if (skipFrom >= 0 && !f.WithinTolerance(a, skipFrom, w[2] - 1)) {
            // The arc misses a skipped point, so the lines go only as far as the first of them and
            // the fit starts again there, which reads the skipped points once more.
            w[2] = skipFrom;
            if (!windowAsLines()) return 0;
            restart(skipFrom);
            continue;
        }
        // The length check compares the arc with its two chords: with chords of 2 and 2, an arc
        // longer than 6 is replaced by the lines.
        if (g != 0 && (Dist(f.P(w[0]), f.P(w[1])) + Dist(f.P(w[1]), f.P(w[2]))) * 1.5 < a.GetLength()) {
            if (!windowAsLines()) return 0;
            restart(w[2]);
            continue;
        }
        if (k != 0 && haveLast && lastArc.IsCW() == a.IsCW()) {
            // Both arcs turn the same way here, so the sign of the direction step between them,
            // turned round for clockwise arcs, tells whether the joint bends against them. Steps
            // that ZEROANGLE takes as nothing at this radius count as tangent.
            double dd = qoCaAngleSub(EndDir(lastArc), StartDir(a));
            if (ZEROANGLE(dd, a.R)) dd = 0.0;
            if (dd * (a.IsCW() ? -1.0 : 1.0) < 0.0) {
                // Only the first chord goes out as a line. The window keeps its other two indices,
                // so the next pass adds one point and tries a new arc starting one point later.
                if (!addLine(w[0], w[1])) return 0;
                w.erase(w.begin());
                continue;
            }
        }
        // How far one arc from W0 reaches: without a direction and along the incoming one
        // from the point before the window (from W0 when the polyline starts there), along
        // A's from the point after W2; the directed searches win ties.
        CDtArc v = a, u = a, in = a;
        // The results start as copies of the trial arc because Search takes the full circle from
        // the arc it is given. The lower index is held at 0 for a window at the start of the
        // polyline.
        const int before = std::max(w[0] - 1, 0);
        const int rv = f.Search(f.P(w[0]), before, kNone, &v);
        const int ru = f.Search(f.P(w[0]), h + 1, StartDir(a), &u);
        const int ri = std::fabs(incoming) < kNone ? f.Search(f.P(w[0]), before, incoming, &in) : -1;
        int reach = ri;
        CDtArc chosen = in;
        if (ru < rv) {
            reach = rv;
            chosen = v;
        } else if (ri < ru) {
            reach = ru;
            chosen = u;
        }
        DPoint w1 = f.P(w[1]);
        // The longer arc must gain at least three points over W2: with W2 at 2, h is 3 and the
        // reach has to be 5 or more. Its Condition must equal the trial arc's, so a candidate
        // whose kDtFull flag differs is not taken.
        if (reach > h + 1 && chosen.Condition == a.Condition) {
            a = chosen;
            // The middle index no longer belongs to the lengthened arc, so the middle point for
            // the full circle test below comes from the arc itself.
            w1 = a.GetMiddlePoint();
            w[2] = reach;
            h = reach + 1;
        } else if (t > 0.0) {
            // Grown point by point while every point keeps within t of the circle.
            while (h <= f.Last() && Dist(f.P(h), f.P(w[2])) <= e) {
                CDtArc grown;
                DtArc rec{};
                if (Same(f.P(h), f.P(w[0]))) {
                    grown = a;
                    grown.Ae = grown.IsCW() ? grown.As - 360.0 : grown.As + 360.0;
                } else if (qoCalArcVec(&f.P(w[0]), StartDir(a), &f.P(h), &rec)) {
                    // The start point and start direction stay the same while the arc grows, but
                    // its radius changes. That is why all points from W0 on are tested again and
                    // not just the new one.
                    grown = rec;
                } else {
                    break;
                }
                if (!f.WithinTolerance(grown, w[0], h)) break;
                a = grown;
                w[2] = h++;
            }
        }
        // A closed polyline that one arc runs round: a full circle.
        if (f.Closed() && w[2] >= f.Last() - (f.Last() == f.Count() ? 1 : 0) && w[0] == 0 &&
            Dist(f.P(0), w1) < e && a.R > 0.0) {
            a.Condition = static_cast<std::uint16_t>(a.Condition | kDtFull);
            a.Ae = a.IsCW() ? a.As - 360.0 : a.As + 360.0;
            if (!addArc(a)) return 0;
            return 1;
        }
        if (!addArc(a)) return 0;
        lastArc = a;
        haveLast = true;
        restart(w[2]);
    }
}

// Each arc goes through three points of the ellipse, one step apart, and starts where the one
// before it ended. A count too small for a single arc (m up to 2 for a full ellipse, up to 0
// otherwise) leaves the array empty and still returns 1.
int CQoElemArray::SetArcLine(const DtEllipse* el, int m) {
    Remove(-1, 0);
    const CDtEllipse ell(*el);
    const double s = ell.IsCW() ? -1.0 : 1.0;
    const bool full = ell.IsFull(0) != 0;
    if ((full && m <= 2) || (!full && m <= 0)) return 1;
    double step = 0.0;
    double t0 = ell.As;
    int pairs = m;
    if (full) {
        // A full ellipse gets m - 2 arcs of two steps each: m = 72 gives 70 arcs with a step of
        // 360 / 140, about 2.57 degrees. Going back one step puts the ellipse's start point in the
        // middle of the first arc.
        step = 360.0 / (2.0 * m - 4.0);
        t0 -= s * step;
        pairs = m - 2;
    } else {
        double a = 0.0, b = 0.0;
        ell.GetAngleCCW(&a, &b);
        // A part of an ellipse gets m arcs: 90 degrees with m = 5 gives steps of 9 and arcs over
        // 18 degrees. The span is measured counterclockwise, and s puts the direction back in.
        step = (b - a) / (2.0 * m);
    }
    DPoint p{};
    ell.GetPoint(t0, &p);
    for (int i = 0; i < pairs; ++i) {
        DPoint q{}, r{};
        ell.GetPoint(t0 + s * step, &q);
        ell.GetPoint(t0 + 2.0 * s * step, &r);
        CDtArc arc;
        if (!arc.SetDt(&p, &q, &r, 0)) {
            const DtLine l{p, r};
            if (AddDt(&l, 0) < 0) return 0;
        } else if (arc.GetOpenAngle() < 90.0) {
            const DtArc rec = arc;
            if (AddDt(&rec, 0) < 0) return 0;
        } else {
            // An arc opening by 90 degrees or more is too coarse, so its stretch of the ellipse is
            // split into three by a recursive call. kDtFull has to be cleared first, or that call
            // would go round the whole ellipse. Each level divides the span by three.
            CDtEllipse piece(ell);
            piece.Condition = static_cast<std::uint16_t>(piece.Condition & ~kDtFull);
            piece.As = t0;
            piece.Ae = t0 + 2.0 * s * step;
            CQoElemArray sub;
            if (!sub.SetArcLine(static_cast<const DtEllipse*>(&piece), 3)) return 0;
            Append(sub);
        }
        t0 += 2.0 * s * step;
        p = r;
    }
    return 1;
}

int CQoElemArray::ConvertAL(CQoElemArray* out, double t, double L, double c, double q, int k, double d,
                            int g) const {
    // out has to be a different array from this one, because it is emptied before the first
    // element is read.
    out->Remove(-1, 0);
    if (t <= 0.0) t = qoCalErrDistGet();
    if (L <= 0.0) L = kNone;
    // The ratio is brought to a value of at least 1 because it is tested both ways; 0.25 and 4
    // mean the same.
    if (q > 0.0 && q < 1.0) q = 1.0 / q;
    // The points of the current run, not fitted yet. Lines and polylines collect here until
    // something breaks the run.
    std::vector<DPoint> pending;
    double startDir = d;
    // Fits the collected points and appends the result; fewer than two points are dropped. The end
    // direction of the output becomes the start direction of the next fit, or d again when it
    // cannot be read.
    auto flush = [&](int lengthCheck) {
        if (pending.size() >= 2) {
            CDtPolyLine pl;
            pl.SetDt(pending.data(), static_cast<int>(pending.size()), 0);
            CQoElemArray part;
            if (!part.SetArcLine(pl, t, L, k, startDir, lengthCheck)) return false;
            out->Append(part);
            const double end = EndDirection(*out);
            startDir = end < kNone ? end : d;
        }
        pending.clear();
        return true;
    };
    auto addPoint = [&](const DPoint& p) {
        if (pending.empty() || !Same(pending.back(), p)) pending.push_back(p);
    };
    // The pieces of a polyline between its corners; a closed one's last piece runs back to
    // its first point.
    // The pieces of a polyline between its corners. A closed one runs round from its first
    // corner back to it, so a piece may pass through point 0 when that is no corner.
    auto pieces = [&](const CDtPolyLine& pl) {
        std::vector<std::vector<DPoint>> out;
        const int n = pl.GetCount();
        std::vector<int> corners;
        bool cornerAtZero = false;
        // Goes from corner to corner. An index from n on stands for a corner at point 0 of a
        // closed polyline, and an index that does not advance ends the search, which would
        // otherwise go on for ever.
        for (int at = pl.FindCorner(c, q, 0); at > 0; at = pl.FindCorner(c, q, at)) {
            if (at >= n) {
                cornerAtZero = true;
                break;
            }
            if (!corners.empty() && at <= corners.back()) break;
            corners.push_back(at);
        }
        std::vector<int> cuts;
        // Cut indices for 10 points with corners at 3 and 7: an open polyline gives 0, 3, 7, 9; a
        // closed one with a corner at point 0 gives 0, 3, 7, 10; a closed one without it gives 3,
        // 7, 13, whose last piece reads 7, 8, 9, 0, 1, 2, 3. Neighbouring pieces share the corner
        // point.
        if (!pl.IsClose() || cornerAtZero || corners.empty()) {
            cuts.push_back(0);
            cuts.insert(cuts.end(), corners.begin(), corners.end());
            cuts.push_back(pl.IsClose() ? n : n - 1);
        } else {
            cuts = corners;
            cuts.push_back(corners.front() + n);
        }
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            std::vector<DPoint> piece;
            for (int j = cuts[i]; j <= cuts[i + 1]; ++j) {
                DPoint p{};
                pl.GetPoint(j % n, &p);
                piece.push_back(p);
            }
            out.push_back(piece);
        }
        return std::make_pair(out, !corners.empty() || cornerAtZero);
    };

    CQoElem e;
    int i = 0;
    while (i < GetCount()) {
        long param = 0;
        // Continuation items of a polyline answer 0 here and are stepped over, as their points
        // came with the head.
        if (!GetElem(i, &e, &param)) {
            ++i;
            continue;
        }
        bool extend = false;
        // End point, direction and length that the next element is compared with to decide whether
        // it continues the run. They matter only once extend is set.
        DPoint prevEnd{};
        double prevDir = 0.0, prevLen = 0.0;
        // Whole elements go to the output as they are, after the run before them.
        auto whole = [&] {
            if (!flush(0)) return false;
            out->AddElem(e, param);
            return true;
        };
        // A kind without a case of its own goes to the last handler and leaves nothing in out. A
        // false answer means a failed fit and ends the conversion.
        const bool ok = VisitDtElem(
            e, DtElemCases{[&](const CDtLine& l) {
                               if (l.GetLength() > L) return whole();
                               addPoint(l.Start);
                               addPoint(l.End);
                               prevEnd = l.End;
                               prevDir = l.GetAngle();
                               prevLen = l.GetLength();
                               extend = true;
                               return true;
                           },
                           [&](const CDtArc&) { return whole(); },
                           [&](const CDtRect&) { return whole(); },
                           [&](const CDtEllipse& el) {
                               if (!flush(0)) return false;
                               // A finer tolerance takes more arcs. A partial ellipse gets its
                               // share, at least 5: 90 degrees at 72 gives 18, while 10 degrees
                               // would give 2 and is raised to 5. The small addend keeps rounding
                               // from turning 18 into 17.
                               int m = t < 5e-7 ? 288 : (t < 0.0005 ? 144 : 72);
                               if (!el.IsFull(0)) {
                                   double a = 0.0, b = 0.0;
                                   el.GetAngleCCW(&a, &b);
                                   m = std::max(5, static_cast<int>((b - a + 1e-6) * m / 360.0));
                               }
                               CQoElemArray part;
                               if (!part.SetArcLine(static_cast<const DtEllipse*>(&el), m))
                                   return false;
                               out->Append(part);
                               const double end = EndDirection(*out);
                               startDir = end < kNone ? end : d;
                               return true;
                           },
                           [&](const CDtPolyLine& pl) {
                               if (!flush(0)) return false;
                               const auto [parts, cornered] = pieces(pl);
                               if (pl.IsClose()) {
                                   // Without corners the polyline itself is passed on, so that
                                   // SetArcLine sees it as closed and can make one full circle of
                                   // it.
                                   if (!cornered) {
                                       CQoElemArray part;
                                       if (!part.SetArcLine(pl, t, L, k, startDir, 0)) return false;
                                       out->Append(part);
                                       const double end = EndDirection(*out);
                                       startDir = end < kNone ? end : d;
                                   } else {
                                       for (const auto& piece : parts) {
                                           pending = piece;
                                           if (!flush(0)) return false;
                                       }
                                   }
                                   return true;
                               }
                               // The pieces before the last end at a corner and are fitted now.
                               // The last one stays pending, since the elements that follow may
                               // continue it.
                               for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
                                   pending = parts[p];
                                   if (!flush(0)) return false;
                               }
                               if (!parts.empty()) pending = parts.back();
                               if (pending.size() >= 2) {
                                   prevEnd = pending.back();
                                   const DPoint& a = pending[pending.size() - 2];
                                   prevDir = CDtPoint(prevEnd).GetAngle(&a);
                                   DtLine first{};
                                   pl.GetDtLine(0, &first);
                                   prevLen = CDtLine(first).GetLength();
                                   extend = true;
                               }
                               return true;
                           },
                           [](const auto&) { return true; }});
        if (!ok) return 0;
        ++i;
        if (!extend) continue;
        // The run goes on while the following lines and open polylines continue it.
        for (; i < GetCount(); ++i) {
            CQoElem f;
            if (!GetElem(i, &f, nullptr)) continue;
            if (f.IsLine()) {
                const CDtLine& l = f.m_Line;
                const double len = l.GetLength();
                // A corner angle of 0 or less switches this test off.
                if (c > 0.0 && std::fabs(qoCaAngleSub(prevDir, l.GetAngle())) > c) break;
                if (!Same(l.Start, prevEnd)) break;
                // With q = 4, a line of 2 after one of 10 ends the run, because 10 / 2 = 5. Lines
                // without length are exempt, which also avoids dividing by 0.
                if (q > 0.0 && prevLen != 0.0 && len != 0.0 && (len / prevLen > q || prevLen / len > q)) break;
                if (len > L) break;
                addPoint(l.End);
                prevEnd = l.End;
                prevDir = l.GetAngle();
                prevLen = len;
                continue;
            }
            if (f.IsPolyLine() && !f.m_PolyLine.IsClose()) {
                DtLine first{};
                if (!f.m_PolyLine.GetDtLine(0, &first)) break;
                const CDtLine fl(first);
                if (c > 0.0 && std::fabs(qoCaAngleSub(prevDir, fl.GetAngle())) > c) break;
                if (!Same(fl.Start, prevEnd)) break;
                const auto [parts, cornered] = pieces(f.m_PolyLine);
                (void)cornered;
                for (std::size_t p = 0; p < parts.size(); ++p) {
                    for (const DPoint& pt : parts[p]) addPoint(pt);
                    if (p + 1 < parts.size()) {
                        if (!flush(0)) return 0;
                        // The corner point starts the next run. The next piece begins with the
                        // same point, and addPoint drops the repetition.
                        addPoint(parts[p].back());
                    }
                }
                prevEnd = pending.back();
                if (pending.size() >= 2) prevDir = CDtPoint(prevEnd).GetAngle(&pending[pending.size() - 2]);
                prevLen = fl.GetLength();
                continue;
            }
            break;
        }
        // A run broken off by another element is fitted here without the length check. A run that
        // reaches the end of the array stays pending for the last flush, the only one given the
        // caller's g.
        if (i < GetCount() && !flush(0)) return 0;
    }
    return flush(g) ? 1 : 0;
}

// With a positive x, an arc takes in the lines and arcs behind it while all of them keep within x
// of the extended arc. Otherwise only neighbouring arcs that CDtArc::Bind joins are merged.
int CQoElemArray::BindArc(double x) {
    const int closed = m_nClose;
    int merged = 0;
    CQoElem e;
    if (x > 0.0) {
        for (int i = 0; i < GetCount(); ++i) {
            long param = 0;
            if (!GetElem(i, &e, &param) || !e.IsArc()) continue;
            CDtArc a(e.m_Arc);
            int j = i + 1;
            for (; j < GetCount(); ++j) {
                CQoElem f;
                if (!GetElem(j, &f, nullptr)) break;
                // The extension is tried on a copy, so that a keeps the last arc that passed when
                // this element does not fit.
                CDtArc ext(a);
                DPoint fs{}, fe{}, mid{};
                if (!f.GetTipPoint(&fs, &fe) || !f.GetMiddlePoint(&mid)) break;
                if (f.IsArc()) {
                    if (f.m_Arc.IsCW() != a.IsCW()) break;
                    if (!ext.GapTipPoint(nullptr, &fe) || ext.GetDistance(&mid, nullptr) > x) break;
                } else if (f.IsLine()) {
                    DPoint ae{};
                    a.GetTipPoint(nullptr, &ae);
                    // A line is taken in only when its end lies within x of the present end of the
                    // arc, so long lines remain.
                    if (Dist(ae, fe) > x) break;
                    if (!ext.GapTipPoint(nullptr, &fe) || ext.GetDistance(&mid, nullptr) > x) break;
                } else {
                    break;
                }
                // Extending the arc can move it away from elements taken in earlier, so these are
                // measured again from i on. The limit j stops the walk with -100, which is not a
                // failure; only -1 is. The record lives on the stack, which is enough as the walk
                // ends before it does.
                BindCheck check(this, ext, x, 0, j);
                if (LoopElem(BindCheckFunc, reinterpret_cast<long>(&check), i) == -1) break;
                a = ext;
            }
            // At least one neighbour was taken in. With i = 3 and j = 6, item 3 becomes the arc
            // with its old parameter and items 4 and 5 are removed.
            if (j - i >= 2) {
                const DtArc rec = a;
                SetDt(i, &rec, param);
                Remove(i + 1, j - i - 1);
                ++merged;
            }
        }
        // Replacing and removing items clears the closed flag, so the value saved at the start is
        // put back.
        m_nClose = closed;
        return merged;
    }
    for (int i = 0; i + 1 < GetCount();) {
        CQoElem f;
        long param = 0;
        if (GetElem(i, &e, &param) && e.IsArc() && GetElem(i + 1, &f, nullptr) && f.IsArc()) {
            CDtArc a(e.m_Arc);
            if (a.Bind(&f.m_Arc, 0)) {
                const DtArc rec = a;
                SetDt(i, &rec, param);
                Remove(i + 1, 1);
                // The index stays, so that the merged arc is tried against its new neighbour.
                continue;
            }
        }
        ++i;
    }
    // In a closed chain the last arc may run on into the first. The joined arc takes the place and
    // parameter of item 0, and the last item goes.
    if (closed && GetCount() > 1) {
        CQoElem f;
        long param = 0;
        const int li = GetCount() - 1;
        if (GetElem(li, &e, &param) && e.IsArc() && GetElem(0, &f, nullptr) && f.IsArc()) {
            CDtArc a(e.m_Arc);
            if (a.Bind(&f.m_Arc, 0)) {
                const DtArc rec = a;
                SetDt(0, &rec, GetParam(0));
                Remove(li, 1);
            }
        }
    }
    m_nClose = closed;
    return 0;
}

// prev collects joined elements and goes to out only when the next one does not continue it, so a
// joined element keeps the parameter of its first part. With fewer than two elements nothing is
// done, not even inside a polyline.
int CQoElemArray::Bind(int mode) {
    std::vector<int> idx;
    for (int i = 0; i < GetCount(); ++i)
        if (GetKind(i) != kDtElemPolyLineNext) idx.push_back(i);
    if (idx.size() < 2) return 0;
    auto read = [&](int i, CQoElem* e, long* param) {
        if (!GetElem(i, e, param)) return false;
        // Works on the copy that was read; the shortened polyline reaches this array only if at
        // least one join between elements is made.
        if (e->IsPolyLine()) e->m_PolyLine.Bind(mode);
        return true;
    };
    CQoElemArray out;
    int joins = 0;
    CQoElem prev;
    long prevParam = 0;
    bool havePrev = read(idx[0], &prev, &prevParam);
    for (std::size_t n = 1; n < idx.size(); ++n) {
        CQoElem cur;
        long param = 0;
        if (!read(idx[n], &cur, &param)) continue;
        if (havePrev && prev.GetType() == cur.GetType() && (prev.IsLine() || prev.IsArc() || prev.IsEllipse()) &&
            prev.Bind(cur, mode)) {
            ++joins;
            continue;
        }
        if (havePrev) out.AddElem(prev, prevParam);
        prev = cur;
        prevParam = param;
        havePrev = true;
    }
    if (havePrev) {
        CQoElem first;
        long firstParam = 0;
        bool joined = false;
        // Across the closing joint the last element is joined with the first and replaces it in
        // out. The count test makes sure that they are two different elements: when everything has
        // merged into prev, out is still empty.
        if (m_nClose && out.GetCount() > 0 && out.GetElem(0, &first, &firstParam) && !first.IsPoint() &&
            prev.GetType() == first.GetType() && (prev.IsLine() || prev.IsArc() || prev.IsEllipse()) &&
            prev.Bind(first, mode)) {
            out.SetElem(0, prev, firstParam);
            ++joins;
            joined = true;
        }
        if (!joined) out.AddElem(prev, prevParam);
    }
    if (joins > 0) {
        // Assigning the lists directly leaves this array's closed flag as it was, which the item
        // functions would clear.
        m_items = out.m_items;
        m_kinds = out.m_kinds;
        m_params = out.m_params;
    }
    return joins;
}

int CQoElemArray::Resolve() {
    std::vector<DtElem> items;
    std::vector<std::int16_t> kinds;
    std::vector<long> params;
    int replaced = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const int kind = m_kinds[i];
        // The points of continuation items are read through their head, so the items themselves
        // are not carried over.
        if (kind == kDtElemPolyLineNext) continue;
        if (kind != kDtElemPolyLineFirst) {
            items.push_back(m_items[i]);
            kinds.push_back(m_kinds[i]);
            params.push_back(m_params[i]);
            continue;
        }
        CQoElem e;
        if (!GetElem(i, &e, nullptr)) continue;
        ++replaced;
        DtLine seg{};
        // GetDtLine answers 0 beyond the last segment and so ends the loop. Each line inherits the
        // parameter of the polyline's head.
        for (int s = 0; e.m_PolyLine.GetDtLine(s, &seg); ++s) {
            // A line does not fill a whole item, and Serialize writes items as raw bytes, so the
            // rest is set to zero first.
            DtElem item = Zeroed();
            item.Line = seg;
            items.push_back(item);
            kinds.push_back(kDtElemLine);
            params.push_back(m_params[i]);
        }
    }
    const int closed = m_nClose;
    m_items = std::move(items);
    m_kinds = std::move(kinds);
    m_params = std::move(params);
    m_nClose = closed;
    return replaced;
}
