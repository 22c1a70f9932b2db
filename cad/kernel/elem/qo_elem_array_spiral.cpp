// A path that winds inwards inside a closed loop at a constant spacing, lap after lap, and
// finally runs once round the loop itself. Each lap is made of the previous lap's elements
// offset by the spacing towards the inside and joined end to start; elements that vanish or
// no longer fit are dropped, so the laps shrink until one element or none is left.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using namespace cad::elem;



// Points ordered backwards along a: from its end against its direction.
void BackwardsAlong(const CQoElem& a, std::vector<DPoint>* pts) {
    if (pts->size() < 2) return;
    CDPointArray arr(pts->data(), static_cast<int>(pts->size()));
    if (a.IsLine()) {
        arr.Sort(a.m_Line.GetAngle() + 180.0);
    } else {
        a.Sort(arr);
        std::vector<DPoint> rev(static_cast<const DPoint*>(arr), static_cast<const DPoint*>(arr) + arr.GetCount());
        std::reverse(rev.begin(), rev.end());
        *pts = rev;
        return;
    }
    pts->assign(static_cast<const DPoint*>(arr), static_cast<const DPoint*>(arr) + arr.GetCount());
}

std::vector<DPoint> Crossings(const CQoElem& a, const CQoElem& b, bool carriers) {
    DPoint found[CQoElem::kMaxCross];
    const int n = carriers ? a.GetCrossPointEx(b, found, CQoElem::kMaxCross)
                           : a.GetCrossPoint(b, found, CQoElem::kMaxCross);
    return std::vector<DPoint>(found, found + std::max(n, 0));
}

class SpiralBuilder {
public:
    SpiralBuilder(const CQoElemArray& loop, double x) : m_loop(loop), m_x(x) {}

    int Build(CQoElemArray* out) {
        if (!CQoElemArray::Turn(m_loop, &m_ring) || !m_ring.CheckClose(1)) return 0;
        m_side = m_ring.CheckDir(1);
        if (m_side == 0) return 0;
        DRect box{};
        CQoElemArray sized(m_loop);
        if (!sized.GetMaxRect(&box)) return 0;
        // Each lap moves in by x, so no loop holds more laps than its size over x.
        const int maxLaps = static_cast<int>(std::max(box.Max.x - box.Min.x, box.Max.y - box.Min.y) / m_x) + 1;

        if (!First()) return 0;
        int laps = 0;
        int f = 1;
        while (m_ring.GetCount() > 1 && laps < maxLaps) {
            while (f < m_ring.GetCount()) {
                if (!Step(&f)) break;
            }
            ++laps;
            f = 0;
        }
        if (m_path.GetCount() == 0) return 0;
        EndSpiral();
        Prune();
        m_path.Turn();
        JoinLoop();
        const bool done = laps >= 1 && m_path.GetCount() > 1;
        out->Append(m_path);
        return done ? 1 : 0;
    }

private:
    bool Elem(const CQoElemArray& a, int i, CQoElem* e, long* p = nullptr) const {
        return i >= 0 && i < a.GetCount() && a.GetElem(i, e, p) == 1;
    }

    bool First() {
        while (m_ring.GetCount() > 0) {
            CQoElem e;
            long param = 0;
            if (!Elem(m_ring, 0, &e, &param)) {
                m_ring.Remove(0, 1);
                continue;
            }
            if (e.IsArc()) {
                FirstArc(&e);
            } else if (e.Offset(m_x, m_side) == 0) {
                m_ring.Remove(0, 1);
                continue;
            }
            m_path.AddElem(e, param);
            m_ring.SetElem(0, e, -1);
            m_a = e;
            return true;
        }
        return false;
    }

    // The first element when it is an arc: the offset arc from where its circle meets the
    // ring; else the arc moved with its end tangent, so that the path leaves the loop there.
    void FirstArc(CQoElem* e) {
        const CDtArc src(e->m_Arc);
        CDtArc q(src);
        if (q.Offset(m_x, m_side) && !ZERO(q.R)) {
            CDtArc full(q);
            full.Condition = static_cast<std::uint16_t>(full.Condition | kDtFull);
            DPoint pts[CQoElem::kMaxCross];
            int count = 0;
            const CQoElem circle(static_cast<const DtArc*>(&full));
            if (m_ring.FindCrossElem(circle, pts, CQoElem::kMaxCross, &count, 0) >= 0 && count > 0) {
                const DPoint c = q.Center;
                q.As = CDtPoint(pts[0]).GetAngle(&c);
                q.Normalize();
                e->m_Arc = q;
                m_firstCrossed = true;
                return;
            }
        }
        StLine s0{}, s1{};
        src.GetTipTangentLine(&s0, &s1);
        CStLine moved(&s1);
        moved.Offset(m_x, m_side);
        const DPoint v{moved.Pos.x - s1.Pos.x, moved.Pos.y - s1.Pos.y};
        DPoint ms{}, me{};
        src.GetTipPoint(&ms, &me);
        ms = DPoint{ms.x + v.x, ms.y + v.y};
        me = DPoint{me.x + v.x, me.y + v.y};
        if (ZEROANGLE(180.0 - src.GetOpenAngle(), src.R)) {
            const DPoint c{(ms.x + me.x) / 2.0, (ms.y + me.y) / 2.0};
            e->m_Arc = CDtArc(&c, CDtPoint::GetDistance(&c, &ms), CDtPoint(ms).GetAngle(&c), CDtPoint(me).GetAngle(&c), 0,
                              src.IsCW());
            return;
        }
        CDtArc back;
        if (back.SetDt(&me, s1.Angle + 180.0, &ms, 0)) {
            back.Turn();
            e->m_Arc = back;
        }
    }

    // The join point of A and E (already offset); false when there is none.
    bool JoinPoint(const CQoElem& a, const CQoElem& e, DPoint* x) {
        if (Same(EndOf(a), StartOf(e))) {
            *x = EndOf(a);
            return true;
        }
        std::vector<DPoint> cand;
        const StLine st = StartTangent(a);
        const CStLine aStart(&st);
        if (a.IsLine() && e.IsLine()) {
            DPoint p{};
            const StLine sa{a.m_Line.Start, a.m_Line.GetAngle()}, se{e.m_Line.Start, e.m_Line.GetAngle()};
            const DPoint eEnd = EndOf(e);
            if (CStLine(&sa).GetCrossPoint(&se, &p) && CStLine(&sa).PosFB(&p) >= 0 &&
                CStLine(&eEnd, se.Angle).PosFB(&p) <= 0 && m_loop.IsInSide(&p))
                cand.push_back(p);
        } else if (e.IsLine() && a.IsArc()) {
            cand = Crossings(e, a, true);
        } else if (e.IsArc() && a.IsLine()) {
            for (const DPoint& p : Crossings(a, e, true))
                if (aStart.PosFB(&p) >= 0 && m_loop.IsInSide(&p)) cand.push_back(p);
        } else if (e.IsArc() && a.IsArc()) {
            for (const DPoint& p : Crossings(a, e, true))
                if (a.IsOnLine(&p, 0)) cand.push_back(p);
        }
        if (cand.empty()) return false;
        BackwardsAlong(a, &cand);
        *x = cand[0];
        return true;
    }

    // Removes n ring elements before f, counting back across the ring's start.
    void RemoveRingBefore(int* f, int n) {
        for (int k = 0; k < n && m_ring.GetCount() > 1; ++k) {
            const int i = *f > 0 ? *f - 1 : m_ring.GetCount() - 1;
            m_ring.Remove(i, 1);
            if (i < *f) --*f;
        }
    }

    // One element of a lap; false ends the lap.
    bool Step(int* f) {
        CQoElem e;
        long param = 0;
        if (!Elem(m_ring, *f, &e, &param)) {
            m_ring.Remove(*f, 1);
            return true;
        }
        if (e.Offset(m_x, m_side) == 0 || (e.IsArc() && ZERO(e.m_Arc.R))) {
            m_ring.Remove(*f, 1);
            return true;
        }
        const CQoElem copy(e);
        DPoint x{};
        if (!JoinPoint(m_a, e, &x)) {
            if (e.IsLine()) {
                CDtPoint s(e.m_Line.Start);
                s.Move(e.m_Line.GetAngle(), -2.0 * m_x);
                e.m_Line.Start = s;
            }
            // Back along the path for an element that E crosses turning away from the side.
            bool found = false;
            const int n = m_path.GetCount();
            const int reach = std::min(n, m_ring.GetCount() - 1);
            for (int k = 1; k <= reach && !found; ++k) {
                CQoElem p;
                if (!Elem(m_path, n - k, &p)) continue;
                std::vector<DPoint> c = Crossings(p, e, false);
                if (c.empty()) continue;
                const double turn = qoCaAngleSub(p.GetTangentAngle(&c[0]), e.GetTangentAngle(&c[0]));
                if (turn * m_side > 0.0) continue;
                if (k > 1) m_path.Remove(n - k + 1, k - 1);
                RemoveRingBefore(f, k - 1);
                m_a = p;
                BackwardsAlong(p, &c);
                x = c[0];
                found = true;
            }
            if (!found) {
                m_ring.Remove(*f, 1);
                return true;
            }
        }
        // A ends at X (a piece of no length leaves the path), E starts there.
        m_a.SetTipPoint(nullptr, &x);
        int last = m_path.GetCount() - 1;
        if (m_a.IsZero() && last > 0) {
            m_path.Remove(last, 1);
            --last;
            Elem(m_path, last, &m_a);
        }
        e.SetTipPoint(&x, nullptr);
        if (!copy.IsOnLine(&x, 0)) {
            const DtLine added{x, StartOf(copy)};
            const CQoElem piece(&added);
            const int n = m_path.GetCount();
            for (int i = n - 2; i >= std::max(0, n - 2 - m_loop.GetCount()); --i) {
                CQoElem p;
                if (!Elem(m_path, i, &p)) continue;
                // Touching at X, where the lap closes on its own start, is no crossing.
                for (const DPoint& c : Crossings(p, piece, false))
                    if (!Same(c, x)) {
                        m_ring.Remove(*f, 1);
                        return true;
                    }
            }
        }
        // E must go on to the inside of A's end.
        const StLine t = EndTangent(m_a);
        const DPoint ee = EndOf(e);
        if (CStLine(&t).Position(&ee) == -m_side) {
            DPoint mid{};
            if (!(e.IsArc() && e.GetMiddlePoint(&mid) && CStLine(&t).Position(&mid) == m_side)) {
                m_ring.Remove(*f, 1);
                return true;
            }
        }
        if (last >= 0) {
            m_path.SetElem(last, m_a, -1);
            m_path.SetParam(last, -1);
        }
        m_path.AddElem(e, param);
        const int before = *f > 0 ? *f - 1 : m_ring.GetCount() - 1;
        m_ring.SetElem(before, m_a, -1);
        m_ring.SetParam(before, -1);
        m_ring.SetElem(*f, e, -1);
        m_a = e;
        ++*f;
        return true;
    }

    // The innermost element ends a spacing before the path it runs into.
    void EndSpiral() {
        const int n = m_path.GetCount();
        CQoElem b;
        if (n < 2 || !Elem(m_path, n - 1, &b)) return;
        const DPoint s = StartOf(b);
        for (int k = 2; k <= std::min(n, m_ring.GetCount() + 1); ++k) {
            CQoElem p;
            if (!Elem(m_path, n - k, &p)) continue;
            CDPointArray found;
            for (const DPoint& c : Crossings(b, p, false)) found.Add(c);
            found.RemoveSame(&s, 1);
            if (found.GetCount() == 0) continue;
            if (found.GetCount() == 1) {
                const DPoint c = found[0];
                const DtArc ring{c, m_x, 0.0, 360.0, kDtFull};
                std::vector<DPoint> cut = Crossings(b, CQoElem(&ring), false);
                const CStLine towards(&s, CDtPoint(c).GetAngle(&s));
                std::sort(cut.begin(), cut.end(), [&](const DPoint& u, const DPoint& v) {
                    return CDtPoint::GetDistance(&s, &u) < CDtPoint::GetDistance(&s, &v);
                });
                for (const DPoint& q : cut) {
                    if (towards.PosFB(&q) < 0) continue;
                    b.SetTipPoint(nullptr, &q);
                    m_path.SetElem(n - 1, b, -1);
                    return;
                }
            }
            break;
        }
        m_path.Remove(n - 1, 1);
    }

    // An element that crosses one two or more places before it is cut off with all after it.
    void Prune() {
        const int loopCount = m_loop.GetCount();
        if (loopCount <= 1) return;
        for (int k = 0; k + 2 < loopCount; ++k) {
            const int i = m_path.GetCount() - 1 - k;
            CQoElem e;
            if (i < 0) break;
            if (!Elem(m_path, i, &e)) continue;
            for (int back = 2; back <= loopCount - k - 1; ++back) {
                CQoElem p;
                if (!Elem(m_path, i - back, &p)) continue;
                if (!Crossings(e, p, false).empty()) {
                    m_path.Remove(i, m_path.GetCount() - i);
                    break;
                }
            }
        }
    }

    // The path's outer end meets the loop, which is then followed once round.
    void JoinLoop() {
        const int n = m_path.GetCount();
        CQoElem a;
        if (n == 0 || !Elem(m_path, n - 1, &a)) return;
        const DPoint end = EndOf(a);
        CQoElem le;
        if (!a.IsLine() && !m_firstCrossed && Elem(m_loop, 0, &le)) {
            // A curve runs on along its end tangent to the loop's first element.
            DPoint p = StartOf(le);
            if (le.IsOnLine(&end, 0)) {
                p = end;
            } else {
                const StLine t = EndTangent(a);
                DPoint found[CQoElem::kMaxCross];
                const int c = le.GetCrossPoint(&t, found, CQoElem::kMaxCross);
                for (int k = 0; k < c; ++k)
                    if (CStLine(&t).PosFB(&found[k]) >= 0) {
                        p = found[k];
                        break;
                    }
                const DtLine lead{end, p};
                m_path.AddDt(&lead, 0);
            }
            FollowLoop(0, le, p);
            return;
        }
        for (int i = 0; i < m_loop.GetCount(); ++i) {
            if (!Elem(m_loop, i, &le)) continue;
            std::vector<DPoint> c;
            for (const DPoint& p : Crossings(le, a, true))
                if (le.IsOnLine(&p, 0)) c.push_back(p);
            if (c.empty()) continue;
            DPoint p = c[0];
            if (c.size() > 1 && CDtPoint::GetDistance(&c[1], &end) < CDtPoint::GetDistance(&c[0], &end)) p = c[1];
            a.SetTipPoint(nullptr, &p);
            m_path.SetElem(n - 1, a, -1);
            m_path.SetParam(n - 1, -1);
            FollowLoop(i, le, p);
            return;
        }
    }

    // The loop once round from p on its element i.
    void FollowLoop(int i, const CQoElem& le, const DPoint& p) {
        CQoElem first, second;
        if (!Same(EndOf(le), p)) {
            if (Same(StartOf(le), p)) m_path.AddElem(le, 0);
            else if (le.Divide(&p, &first, &second)) m_path.AddElem(second, 0);
        }
        for (int k = i + 1; k < m_loop.GetCount(); ++k)
            if (Elem(m_loop, k, &first)) m_path.AddElem(first, 0);
        for (int k = 0; k < i; ++k)
            if (Elem(m_loop, k, &first)) m_path.AddElem(first, 0);
        if (!Same(StartOf(le), p)) {
            if (Same(EndOf(le), p)) m_path.AddElem(le, 0);
            else if (le.Divide(&p, &first, &second)) m_path.AddElem(first, 0);
        }
    }

    const CQoElemArray& m_loop;
    double m_x;
    CQoElemArray m_ring;
    CQoElemArray m_path;
    CQoElem m_a;
    int m_side = 0;
    bool m_firstCrossed = false;
};

}  // namespace

int CQoElemArray::Spiral(const CQoElemArray& loop, double x) {
    // A spacing within the error distance would never move inwards.
    if (std::fabs(x) <= qoCalErrDistGet()) return 0;
    SpiralBuilder b(loop, x);
    return b.Build(this);
}
