// Removal of the turned pieces of an offset chain: a piece marked kTurned runs against the
// chain and makes it cross itself; the elements before and after it are cut at their
// crossing and everything between them goes. The passes repeat while they remove
// something; each crossing search first compares the bounding boxes of the elements, so a
// pass costs box tests for the pairs that are far apart.
#include <algorithm>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"
#include "cad/kernel/geom/point_array.h"

namespace {

struct Box {
    double x0, y0, x1, y1;
    bool valid;
};

class TurnCleaner {
public:
    explicit TurnCleaner(CQoElemArray* chain) : m_c(chain) { Refresh(); }

    int Count() const { return m_c->GetCount(); }
    bool Turned(int k) const { return (m_c->GetParam(k) & CQoElemArray::kTurned) != 0; }
    int TurnedCount() const {
        int n = 0;
        for (int k = 0; k < Count(); ++k)
            if (Turned(k) && m_c->GetKind(k) != kDtElemPolyLineNext) ++n;
        return n;
    }
    int NextTurned(int from) const {
        for (int k = std::max(from, 0); k < Count(); ++k)
            if (Turned(k) && m_c->GetKind(k) != kDtElemPolyLineNext) return k;
        return -1;
    }
    bool Elem(int k, CQoElem* e) const { return k >= 0 && k < Count() && m_c->GetElem(k, e, nullptr) == 1; }

    // The element boxes, grown by the error distance and kept up with every change.
    void Refresh() {
        m_boxes.assign(static_cast<std::size_t>(Count()), Box{0, 0, 0, 0, false});
        for (int k = 0; k < Count(); ++k) m_boxes[k] = BoxOf(k);
    }
    Box BoxOf(int k) const {
        CQoElem el;
        if (!Elem(k, &el)) return Box{0, 0, 0, 0, false};
        DRect r{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
        if (!el.GetMaxRect(&r) || r.Max.x < r.Min.x) return Box{-1.7e308, -1.7e308, 1.7e308, 1.7e308, true};
        const double e = qoCalErrDistGet();
        return Box{r.Min.x - e, r.Min.y - e, r.Max.x + e, r.Max.y + e, true};
    }
    // Element k changed; a polyline may have changed its number of items.
    void Changed(int k) {
        if (static_cast<int>(m_boxes.size()) != Count() || m_c->GetKind(k) == kDtElemPolyLineFirst) Refresh();
        else m_boxes[k] = BoxOf(k);
    }
    void Remove(int from, int n) {
        m_c->Remove(from, n);
        if (n > 0 && from >= 0 && from < static_cast<int>(m_boxes.size()))
            m_boxes.erase(m_boxes.begin() + from, m_boxes.begin() + std::min<std::size_t>(m_boxes.size(), from + n));
        if (static_cast<int>(m_boxes.size()) != Count()) Refresh();
    }
    bool Meet(int i, int k) const {
        const Box& a = m_boxes[i];
        const Box& b = m_boxes[k];
        return a.valid && b.valid && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    }

    // The first element in [from, to) that crosses element i, its crossings into pts; -1
    // when a turned element comes first and stop is set, -2 when none crosses.
    int FindCross(int i, int from, int to, bool stop, CDPointArray* pts) const {
        CQoElem el, other;
        if (!Elem(i, &el)) return -2;
        for (int k = std::max(from, 0); k < std::min(to, Count()); ++k) {
            if (stop && Turned(k)) return -1;
            if (k == i || !Meet(i, k) || !Elem(k, &other)) continue;
            DPoint found[CQoElem::kMaxCross];
            const int n = other.GetCrossPoint(el, found, CQoElem::kMaxCross);
            if (n <= 0) continue;
            pts->RemoveAll();
            for (int j = 0; j < n; ++j) pts->Add(found[j]);
            return k;
        }
        return -2;
    }

    // Of the crossings with element i, the one nearest to its end along it.
    DPoint NearestToEnd(int i, CDPointArray* pts) const {
        CQoElem el;
        Elem(i, &el);
        if (pts->GetCount() > 1) {
            if (el.IsLine()) {
                pts->Sort(el.m_Line.GetAngle() + 180.0);
            } else if (el.IsArc()) {
                el.Sort(*pts);
                DPoint last = (*pts)[pts->GetCount() - 1];
                return last;
            } else {
                DPoint s{}, t{};
                el.GetTipPoint(&s, &t);
                double d = 0.0;
                return (*pts)[pts->FindNear(&t, 0, &d)];
            }
        }
        return (*pts)[0];
    }

    DPoint StartOf(int k) const {
        CQoElem e;
        return Elem(k, &e) ? cad::elem::StartOf(e) : DPoint{};
    }
    DPoint EndOf(int k) const {
        CQoElem e;
        return Elem(k, &e) ? cad::elem::EndOf(e) : DPoint{};
    }
    void SetStart(int k, const DPoint& p) {
        CQoElem e;
        if (!Elem(k, &e)) return;
        e.SetTipPoint(&p, nullptr);
        m_c->SetElem(k, e, -1);
        Changed(k);
    }
    void SetEnd(int k, const DPoint& p) {
        CQoElem e;
        if (!Elem(k, &e)) return;
        e.SetTipPoint(nullptr, &p);
        m_c->SetElem(k, e, -1);
        Changed(k);
    }
    static bool Same(const DPoint& a, const DPoint& b) { return cad::elem::Same(a, b); }

    // I (before K) ends at x unless it starts there (then it goes too), K starts at x
    // unless it ends there (likewise); everything between them goes. The index where the
    // scan goes on.
    int Cut(int i, int k, const DPoint& x) {
        const bool dropI = Same(StartOf(i), x);
        const bool dropK = Same(EndOf(k), x);
        if (!dropK) SetStart(k, x);
        if (!dropI) SetEnd(i, x);
        const int from = dropI ? i : i + 1;
        const int to = dropK ? k : k - 1;
        if (to >= from) Remove(from, to - from + 1);
        return i;
    }
    // I (after K) ends at x and K starts there; the chain then runs from K to I.
    void Wrap(int k, int i, const DPoint& x) {
        SetStart(k, x);
        SetEnd(i, x);
        if (i + 1 < Count()) Remove(i + 1, Count() - i - 1);
        if (k > 0) Remove(0, k);
    }

    bool Crosses(int a, int b) const {
        CDPointArray pts;
        return FindCross(a, b, b + 1, false, &pts) == b;
    }

    // The pass that cuts a turned piece G off at the crossing of an element I before it
    // with one after it; on a closed chain also across the chain's start.
    bool CutAround(bool stop, bool closed) {
        bool changed = false;
        for (int g = NextTurned(0); g >= 0; g = NextTurned(g + 1)) {
            for (int i = g - 1; i >= 0; --i) {
                if (Turned(i)) break;
                CDPointArray pts;
                int k = FindCross(i, g + 1, Count(), stop, &pts);
                if (k >= 0 && i == 0 && pts.GetCount() == 1 && Same(StartOf(0), pts[0])) k = -2;
                if (k >= 0) {
                    g = Cut(i, k, NearestToEnd(i, &pts));
                    changed = true;
                    break;
                }
                if (closed && k == -2) {
                    k = FindCross(i, 0, i - 1, false, &pts);
                    if (k >= 0 && (k > 0 || i + 1 < Count())) {
                        Wrap(k, i, NearestToEnd(i, &pts));
                        changed = true;
                        g = -1;
                        break;
                    }
                }
            }
            if (Count() == 0 || TurnedCount() == 0) break;
        }
        return changed;
    }

    // The pass of a closed chain whose turned piece lies in a loop across the chain's seam:
    // an element I scanned back from the last one (from the one before G when G is last)
    // meets an element K after G that is not next to it; the chain becomes K on to I, and G
    // goes with the rest.
    bool CutSeam() {
        bool changed = false;
        for (int g = NextTurned(0); g >= 0; g = NextTurned(g + 1)) {
            const int last = g == Count() - 1 ? g - 1 : Count() - 1;
            for (int i = last; i >= 0; --i) {
                if (Turned(i)) break;
                CDPointArray pts;
                int k = FindCross(i, g + 1, Count(), true, &pts);
                // Nothing after G (G is last): from the chain's start, as the pass before.
                if (k == -2 && i < g) k = FindCross(i, 0, i - 1, true, &pts);
                if (k < 0 || k >= i - 1 || (i == Count() - 1 && k == 0)) continue;
                Wrap(k, i, NearestToEnd(i, &pts));
                changed = true;
                g = -1;
                break;
            }
            if (Count() == 0 || TurnedCount() == 0) break;
        }
        return changed;
    }

    // A turned piece between an arc and a line (either way round) that the passes above
    // left: the line's carrier is crossed with the carriers of the elements beyond the arc.
    void CutAtCarriers() {
        for (int g = NextTurned(1); g >= 0 && g + 1 < Count(); g = NextTurned(g + 1)) {
            CQoElem before, after;
            if (!Elem(g - 1, &before) || !Elem(g + 1, &after)) continue;
            if (before.IsArc() && !after.IsArc()) {
                for (int k = g - 2; k >= 0 && !Turned(k); --k) {
                    CQoElem e;
                    DPoint x{};
                    if (!Elem(k, &e) || !OnCarrierCross(e, after, cad::elem::EndOf(e), &x)) continue;
                    SetEnd(k, x);
                    SetStart(g + 1, x);
                    Remove(k + 1, g - k);
                    g = k;
                    break;
                }
            } else if (!before.IsArc() && after.IsArc()) {
                for (int k = g + 2; k < Count() && !Turned(k); ++k) {
                    CQoElem e;
                    DPoint x{};
                    if (!Elem(k, &e) || !OnCarrierCross(e, before, cad::elem::EndOf(before), &x)) continue;
                    SetEnd(g - 1, x);
                    SetStart(k, x);
                    Remove(g, k - g);
                    break;
                }
            }
        }
    }

private:
    // Of the crossings of the carriers of on and other that lie on on, the one nearest to near.
    static bool OnCarrierCross(const CQoElem& on, const CQoElem& other, const DPoint& near, DPoint* x) {
        CDPointArray pts;
        on.GetCrossPointEx(other, &pts);
        CDPointArray kept;
        for (int i = 0; i < pts.GetCount(); ++i)
            if (on.IsOnLine(&pts[i], 0)) kept.Add(pts[i]);
        if (kept.GetCount() == 0) return false;
        double d = 0.0;
        *x = kept[kept.FindNear(&near, 0, &d)];
        return true;
    }

    CQoElemArray* m_c;
    std::vector<Box> m_boxes;
};

}  // namespace

int CQoElemArray::TurnDelete(int mode) {
    const int closed = IsClose();
    TurnCleaner t(this);
    if (t.TurnedCount() == 0) {
        SetClose(closed);
        return 1;
    }
    const CQoElemArray saved(*this);

    // Turned pieces that follow each other and cross.
    if (closed && t.TurnedCount() >= 2 && t.Turned(GetCount() - 1) && t.NextTurned(0) == 1 &&
        t.Crosses(GetCount() - 1, 1)) {
        const DPoint end = t.EndOf(1);
        const int li = GetCount() - 1;
        CQoElem last;
        if (t.Elem(li, &last)) {
            DPoint s{}, e{};
            last.GetTipPoint(&s, &e);
            const DtLine l{s, end};
            const long p = GetParam(li) | kTurned;
            SetDt(li, &l, -1);
            SetParam(li, p);
            t.Changed(li);
            t.Remove(0, 2);
        }
    }
    for (int b = t.NextTurned(0); b >= 0;) {
        const int e = t.NextTurned(b + 1);
        if (e < 0) break;
        CQoElem be, ee;
        if (t.Elem(b, &be) && t.Elem(e, &ee) && be.IsLine() && ee.IsLine() && t.Crosses(b, e)) {
            // E now stands at b and is the current piece: it is tried with the next one.
            const DPoint start = t.StartOf(b);
            t.Remove(b, e - b);
            t.SetStart(b, start);
            continue;
        }
        b = e;
    }

    while (t.TurnedCount() > 0 && t.CutAround(true, closed != 0)) {}
    if (closed)
        while (t.TurnedCount() > 0 && t.CutSeam()) {}
    while (t.TurnedCount() > 0 && t.CutAround(false, closed != 0)) {}
    if (t.TurnedCount() > 0) t.CutAtCarriers();

    if (!closed && t.TurnedCount() > 0) {
        if (mode == 0) {
            Copy(saved);
            SetClose(closed);
            return 0;
        }
        Remove(-1, 0);
    }
    SetClose(closed);
    return 1;
}
