// Self-crossing outlines: their crossing points become vertices, and the outline is then
// split into simple closed loops by a scan-line walk, so that each loop can be cut into
// the triangles that JW solids are.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_loops.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/polyline_array.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNCREATE(CmyDtArcLine, CDtArcLine)

void CmyDtArcLine::InsertAt(int index, const ArcLine& item) { m_Items.InsertAt(index, item); }

int CmyDtArcLine::FindSelfCross(const DtLine* line, int start, DPoint* points, int capacity, int* count) const {
    return FindSelfCrossElem(line, start, points, capacity, count);
}

namespace {

bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint(a) == CDtPoint(b); }

// The first crossing of segment i with a later segment that is not an end of segment i:
// its segment and point, or -1.
int FirstInnerCrossing(const CmyDtArcLine& chain, int i, DPoint* at) {
    DtLine line{};
    if (chain.GetDtLine(i, &line) == 0) return -1;
    int start = i + 1;
    for (;;) {
        DPoint found[4];
        int count = 0;
        const int a = chain.FindSelfCross(&line, start, found, 4, &count);
        if (a < 0) return -1;
        for (int k = 0; k < count; ++k) {
            if (SamePoint(found[k], line.Start) || SamePoint(found[k], line.End)) continue;
            *at = found[k];
            return a;
        }
        start = a + 1;
    }
}

// The segments whose start or end lies at a point, by an index of their ends sorted by x,
// so that a walk step looks at the few segments there and not at all of them.
class EndIndex {
public:
    explicit EndIndex(const std::vector<DtLine>& segments) {
        m_ends.reserve(segments.size() * 2);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            m_ends.push_back({segments[i].Start.x, segments[i].Start.y, static_cast<int>(i)});
            m_ends.push_back({segments[i].End.x, segments[i].End.y, static_cast<int>(i)});
        }
        std::sort(m_ends.begin(), m_ends.end(), [](const End& a, const End& b) { return a.x < b.x; });
    }
    // The segments with an end at p (as CDtPoint compares), in ascending order.
    void At(const DPoint& p, std::vector<int>* out) const {
        out->clear();
        const double e = qoCalErrDistGet();
        auto it = std::lower_bound(m_ends.begin(), m_ends.end(), p.x - e, [](const End& a, double x) { return a.x < x; });
        for (; it != m_ends.end() && it->x <= p.x + e; ++it) {
            if (SamePoint({it->x, it->y}, p)) out->push_back(it->segment);
        }
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }

private:
    struct End {
        double x;
        double y;
        int segment;
    };
    std::vector<End> m_ends;
};

double SegmentAngle(const DtLine& l) {
    const double a = CDtLine(l).GetAngle();
    return ZERO(a - 360.0) ? 0.0 : a;
}

}  // namespace

CDtPolyLine CJwwData::InsertSelfCrossings(const CDtPolyLine& outline) {
    CmyDtArcLine chain;
    chain.AddDt(outline);
    // Every insertion adds a vertex; a damaged outline must not make the walk endless.
    const long limit = 4L * outline.GetCount() * outline.GetCount() + 16;
    long inserted = 0;
    int i = 0;
    while (i < chain.GetCount() - 1 && inserted < limit) {
        DPoint q{};
        const int a = FirstInnerCrossing(chain, i, &q);
        if (a < 0) {
            ++i;
            continue;
        }
        DtLine segA{};
        DtLine segI{};
        chain.GetDtLine(a, &segA);
        chain.GetDtLine(i, &segI);
        DtLine first{};
        DtLine second{};
        if (CDtLine(segA).Divide(&q, &first, &second) != 0) {
            chain.InsertAt(a + 1, ArcLine{q, 0.0});
            ++inserted;
        }
        if (CDtLine(segI).Divide(&q, &first, &second) != 0) {
            chain.InsertAt(i + 1, ArcLine{q, 0.0});
            ++inserted;
            continue;  // the first part of segment i is looked at again
        }
        ++i;
    }
    CDtPolyLine result;
    int n = chain.GetCount();
    // A closed outline came in with its first point repeated at the end.
    if (outline.IsClose() != 0 && n > 1) {
        DPoint first{};
        DPoint last{};
        chain.GetPoint(0, &first, nullptr);
        chain.GetPoint(n - 1, &last, nullptr);
        if (SamePoint(first, last)) --n;
    }
    for (int k = 0; k < n; ++k) {
        DPoint p{};
        chain.GetPoint(k, &p, nullptr);
        result.AddPoint(&p);
    }
    result.SetCondition(outline.GetCondition());
    return result;
}

int CJwwData::SplitLoops(const CDtPolyLine& outline, CDtPolyLineArray* out) {
    DRect box{{1.0, 1.0}, {-1.0, -1.0}};
    DPoint p0{};
    if (outline.GetPoint(0, &p0) == 0) return out->GetCount();
    box = {p0, p0};
    outline.GetMaxRect(&box);
    CDPointArray vertices(static_cast<const DPoint*>(outline), outline.GetCount());
    vertices.Sort(90.0);
    // The segments of the outline, its closing one included.
    std::vector<DtLine> segments;
    for (int s = 0;; ++s) {
        DtLine l{};
        if (outline.GetDtLine(s, &l) == 0) break;
        segments.push_back(l);
    }
    const int segmentCount = static_cast<int>(segments.size());
    const EndIndex ends(segments);
    std::vector<int> touching;
    // A walk is decided by its first segment and the side the scan's middle point lies on:
    // one begun the same way again would find the same loop, so it is walked once.
    std::vector<std::uint8_t> walked(static_cast<std::size_t>(segmentCount) * 2, 0);
    for (int v = 0; v + 1 < vertices.GetCount(); ++v) {
        const double y0 = vertices.GetAt(v).y;
        const double y1 = vertices.GetAt(v + 1).y;
        if (ZERO(y1 - y0)) continue;
        const double y = (y0 + y1) / 2.0;
        const DtLine scan{{box.Min.x - 10.0, y}, {box.Max.x + 10.0, y}};
        CDPointArray crossings;
        outline.GetCrossPoint(&scan, &crossings);
        crossings.Sort(0.0);
        for (int c = 0; c + 1 < crossings.GetCount(); c += 2) {
            const DPoint a = crossings.GetAt(c);
            const DPoint b = crossings.GetAt(c + 1);
            const DPoint m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
            int current = outline.FindNearLine(&m, 0, nullptr, nullptr);
            if (current < 0 || current >= segmentCount) continue;
            const DtLine s0 = segments[static_cast<std::size_t>(current)];
            const int side = CDtLine(s0).Position(&m);
            std::uint8_t& begun = walked[static_cast<std::size_t>(current) * 2 + (side == -1 ? 1 : 0)];
            if (begun != 0) continue;
            begun = 1;
            CArray<CDtLine, const CDtLine&> loop;
            loop.Add(CDtLine(s0));
            DtLine here = s0;
            bool closed = false;
            for (int step = 0; step < segmentCount && !closed; ++step) {
                // The segments leaving the end of the current one, turned to start there.
                int chosen = -1;
                DtLine chosenLine{};
                double best = 0.0;
                const double inAngle = SegmentAngle(here);
                ends.At(here.End, &touching);
                for (const int k : touching) {
                    if (k == current) continue;
                    DtLine cand = segments[static_cast<std::size_t>(k)];
                    if (SamePoint(cand.End, here.End)) {
                        CDtLine turned(cand);
                        turned.Turn();
                        cand = turned;
                    } else if (!SamePoint(cand.Start, here.End)) {
                        continue;
                    }
                    const double diff = qoCaAngleSub(inAngle, SegmentAngle(cand));
                    if (chosen < 0 || (side == -1 ? diff > best : diff < best)) {
                        chosen = k;
                        chosenLine = cand;
                        best = diff;
                    }
                }
                if (chosen < 0) break;
                loop.Add(CDtLine(chosenLine));
                current = chosen;
                here = chosenLine;
                closed = SamePoint(chosenLine.End, s0.Start);
            }
            if (!closed || loop.GetSize() <= 2) continue;
            CDtPolyLine found;
            found.AddPoint(&s0.Start);
            for (INT_PTR k = 0; k < loop.GetSize(); ++k) {
                const DPoint end = loop[k].End;
                found.AddPoint(&end);
            }
            bool known = false;
            for (int k = 0; k < out->GetCount() && !known; ++k) {
                const CDtPolyLine* other = out->GetPolyLine(k);
                if (other->GetCount() != found.GetCount()) continue;
                bool all = true;
                for (int q = 0; q < found.GetCount() && all; ++q) {
                    DPoint p{};
                    found.GetPoint(q, &p);
                    all = other->FindPoint(&p, 0, 1) >= 0;
                }
                known = all;
            }
            if (!known) out->AddDt(found);
        }
    }
    return out->GetCount();
}
