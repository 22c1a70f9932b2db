// The view's drawing primitives: each clips in world coordinates, maps to device pixels and
// hands integer points to the GDI layer. Arcs and ellipses are divided into polylines here.
#include <algorithm>
#include <cmath>
#include <memory>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"

namespace {

// DrawPoly keeps up to this many translated points on the stack and allocates a heap buffer only
// for longer outlines.
constexpr int kStackPoints = 1024;
// ArcDivCount returns at most 216 divisions, and n divisions need n + 1 points. This size must
// grow with that limit, or the curve loops write past their buffers.
constexpr int kArcPoints = 217;

}  // namespace

// Divides the arc's world length by the world length of one division, the GDI layer's division
// length over the view factor. With radius 10, a sweep of 90 degrees and a division of 0.1, the
// length is about 15.7 and the count 157.
int CQoView::ArcDivCount(double sweep, double radius) const {
    const double seg = m_pGdi->GetScaledDivLength() / m_dFactor;
    double n = std::fabs(sweep) * radius * cad::calc::detail::kPi / 180.0 / seg;
    // The limit is tested before the cast because converting a double too large for int is
    // undefined.
    int count = n < 216.0 ? static_cast<int>(n) : 216;  // also for a NaN length
    count = std::clamp(count, 16, 216);
    // Halving comes after the clamp, so short sweeps get 8 to 108 divisions. The count is never
    // zero, and the callers divide by it.
    if (std::fabs(sweep) < 15.0) count /= 2;
    return count;
}

int CQoView::DrawPoint(double x, double y, int size, int colour, int kind) {
    if (!CanDraw()) return 0;
    // Only the point itself is tested; size plays no part, so a mark centred outside is dropped
    // whole.
    if (PointMap(x, y) != 0) return 0;
    int dx = 0, dy = 0;
    Translate(x, y, &dx, &dy);
    return m_pGdi->Mark(dx, dy, size, colour, kind);
}

int CQoView::DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) {
    if (!CanDraw()) return 0;
    // ClipLine shortens the segment in place, so the translation below sees only the visible part.
    if (ClipLine(&x1, &y1, &x2, &y2) == 0) return 0;
    int ax, ay, bx, by;
    Translate(x1, y1, &ax, &ay);
    Translate(x2, y2, &bx, &by);
    return m_pGdi->Line(ax, ay, bx, by, colour, style, width);
}

// Takes one of three routes: a single polyline when a path is open or every point is inside,
// nothing when the points are trivially rejected, and otherwise segment by segment with clipping.
int CQoView::DrawPoly(const DPoint* points, int count, int close, int colour, int style, int width) {
    if (!CanDraw()) return 0;
    if (points == nullptr || count < 2) return 0;
    // Closing adds the first point again as a last one: four points give n = 5, and at(4) returns
    // points[0]. Two points stay a single segment even when closed.
    const int n = close != 0 && count > 2 ? count + 1 : count;
    auto at = [&](int i) -> const DPoint& { return points[i < count ? i : 0]; };
    const bool path = IsPathMode(1) != 0;
    unsigned set = 0;
    // Each bit of set stands for one region code that occurred. Codes 0 and 4 give 1 | 16 = 17,
    // and exactly 1 means that every point has code 0.
    if (!path)
        for (int i = 0; i < count; ++i) set |= 1u << PointMap(points[i].x, points[i].y);
    // An open path gets the outline unclipped and in one piece, since clipped segments would no
    // longer form one connected figure.
    if (path || set == 1) {
        POINT stack[kStackPoints];
        std::unique_ptr<POINT[]> heap;
        POINT* buf = stack;
        if (n > kStackPoints) {
            heap.reset(new POINT[n]);
            buf = heap.get();
        }
        for (int i = 0; i < n; ++i) Translate(&at(i), &buf[i]);
        return m_pGdi->Polyline(buf, n, colour, style, width, 1);
    }
    if (IsTrivialReject(set)) return 0;
    bool first = true;
    for (int i = 1; i < n; ++i) {
        // ClipLine changes its arguments, so it works on copies; the next segment has to start
        // from the original vertex.
        double x1 = at(i - 1).x, y1 = at(i - 1).y, x2 = at(i).x, y2 = at(i).y;
        if (ClipLine(&x1, &y1, &x2, &y2) == 0) continue;
        POINT seg[2];
        Translate(x1, y1, &seg[0].x, &seg[0].y);
        Translate(x2, y2, &seg[1].x, &seg[1].y);
        // The last argument is 1 for the first segment actually drawn and 0 for later ones;
        // segments clipped away do not use it up.
        m_pGdi->Polyline(seg, 2, colour, style, width, first ? 1 : 0);
        first = false;
    }
    return 1;
}

int CQoView::DrawPolygon(const DPoint* points, int count, int colour) {
    if (!CanDraw()) return 0;
    if (points == nullptr || count < 2) return 0;
    std::vector<POINT> buf(static_cast<std::size_t>(count));
    // Points are translated without clipping, because a fill needs the whole outline and not
    // separately cut edges.
    for (int i = 0; i < count; ++i) Translate(&points[i], &buf[i]);
    return m_pGdi->Polygon(buf.data(), count, colour);
}

int CQoView::DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) {
    // The corners run round the outline, so that closing it in DrawPoly adds the fourth side.
    const DPoint pts[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    return DrawPoly(pts, 4, 1, colour, style, width);
}

int CQoView::DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                     int width) {
    if (!CanDraw()) return 0;
    // Clipping works on a counterclockwise range, so a clockwise arc has its ends swapped. From 90
    // to 0 it becomes 0 to 90; below, first = 90 and sweep = -90 bring back the requested
    // direction.
    double s0 = ccw != 0 ? a1 : a2, e0 = ccw != 0 ? a2 : a1;
    qoCalArcAngle360(&s0, &e0);
    double ranges[9][2];
    int count = 0;
    if (ClipArc2(cx, cy, r, s0, e0, ranges, &count) == 0) return 0;
    for (int k = 0; k < count; ++k) {
        double s = ranges[k][0], e = ranges[k][1];
        // A visible range of practically no sweep is widened a little at both ends, but never
        // beyond the arc's own limits.
        if (ZEROANGLE(e - s, 0.0)) {
            s = std::max(s - EPD(0.0), s0);
            e = std::min(e + EPD(0.0), e0);
        }
        const double first = ccw != 0 ? s : e;
        const double sweep = ccw != 0 ? e - s : s - e;
        const int n = ArcDivCount(sweep, r);
        // One sine and cosine serve the whole range, as each point is the previous one turned
        // about the centre by step.
        const double step = sweep / n, c = cosd(step), sn = sind(step);
        POINT buf[kArcPoints];
        double x = cx + r * cosd(first), y = cy + r * sind(first);
        for (int i = 0; i <= n; ++i) {
            Translate(x, y, &buf[i].x, &buf[i].y);
            // Both new coordinates are computed from the old pair before either is stored. With
            // centre (0, 0) and a step of 90, (1, 0) becomes (0, 1).
            const double nx = cx + c * (x - cx) - sn * (y - cy);
            const double ny = cy + c * (y - cy) + sn * (x - cx);
            x = nx;
            y = ny;
        }
        m_pGdi->Polyline(buf, n + 1, colour, style, width, 1);
    }
    return 1;
}

int CQoView::DrawEllipse(double cx, double cy, double rl, double rs, double angle, double a1, double a2, int ccw,
                         int colour, int style, int width) {
    double s0 = ccw != 0 ? a1 : a2, e0 = ccw != 0 ? a2 : a1;
    qoCalArcAngle360(&s0, &e0);
    double ranges[9][2];
    int count = 0;
    if (ClipEllipse(cx, cy, rl, rs, angle, s0, e0, ranges, &count) == 0) return 0;
    const double ca = cosd(angle), sa = sind(angle);
    for (int k = 0; k < count; ++k) {
        const double s = ranges[k][0], e = ranges[k][1];
        const double first = ccw != 0 ? s : e;
        const double sweep = ccw != 0 ? e - s : s - e;
        // The mean of the radii stands in for a circle's radius: 40 and 20 are divided as for
        // radius 30.
        const int n = ArcDivCount(sweep, (rl + rs) / 2);
        const double step = sweep / n;
        POINT buf[kArcPoints];
        for (int i = 0; i <= n; ++i) {
            const double t = first + i * step;
            // Here t is the ellipse parameter, with u and v measured along its own axes. The next
            // line turns them by angle and shifts them to the centre: rl = 2, angle = 90 and t = 0
            // give (cx, cy + 2).
            const double u = rl * cosd(t), v = rs * sind(t);
            Translate(cx + ca * u - sa * v, cy + sa * u + ca * v, &buf[i].x, &buf[i].y);
        }
        m_pGdi->Polyline(buf, n + 1, colour, style, width, 1);
    }
    return 1;
}

int CQoView::DrawBack(int colour) {
    if (!CanDraw()) return 0;
    return m_pGdi->FillRect(m_rcDevice.left, m_rcDevice.top, m_rcDevice.right, m_rcDevice.bottom, colour);
}

namespace {

// A curve drawn, or when painted drawn as a path that is stroked and filled.
template <class G>
void DrawCurve(CQoView& view, const G& g, bool painted, int colour, int style, int width) {
    if (!painted) {
        view.Draw(&g, colour, style, width);
        return;
    }
    // The order matters: the curve must be drawn while the path is open, and the path ended before
    // it can be stroked and filled.
    view.BeginPath(1);
    view.Draw(&g, colour, style, width);
    view.EndPath(1);
    view.StrokeAndFillPath(-1, -1, -1, -1, -1);
    view.AbortPath(1);
}

// One item of an element array by kind; painted arcs, ellipses and polylines as a path.
void DrawArrayItem(CQoView& view, const CQoElemArray& elements, int i, int colour, int style,
                   int width, int size) {
    DtElem item{};
    long param = 0;
    const int kind = elements.GetElem(i, &item, &param);
    // Kinds without a case of their own reach the empty last handler and draw nothing. Only points
    // use size.
    VisitDtElem(
        kind, item,
        DtElemCases{[&](const DPoint& v) { view.Draw(&v, size, colour, 0); },
                    [&](const DtLine& v) { view.Draw(&v, colour, style, width); },
                    [&](const DRect& v) { view.Draw(&v, colour, style, width); },
                    [&](const DtArc& v) {
                        DrawCurve(view, v, (v.Condition & kDtArea) != 0, colour, style, width);
                    },
                    [&](const DtEllipse& v) {
                        DrawCurve(view, v, (v.Condition & kDtArea) != 0, colour, style, width);
                    },
                    [&](const DtPolyLine& v) {
                        // Polylines carry their own area flag, distinct from the one tested for
                        // arcs and ellipses.
                        DrawCurve(view, v, (v.Condition & kDtPolyArea) != 0, colour, style, width);
                    },
                    [](const auto&) {}});
}

}  // namespace

int CQoView::Draw(const CQoElemArray& elements, int start, int count, int colour, int style, int width, int size) {
    if (count < 1) return 1;
    for (int i = start; i < start + count; ++i) {
        // Positions outside the array are skipped, not treated as an error: start -2 and count 5
        // on two elements draws 0 and 1.
        if (i < 0 || i >= elements.GetCount()) continue;
        DrawArrayItem(*this, elements, i, colour, style, width, size);
    }
    return 1;
}

int CQoView::Draw(const CQoElemArray& elements, const int* indexes, int count, int colour, int style, int width,
                  int size) {
    if (count < 0) return 0;
    // A null list or a count of zero selects the whole array, unlike the range overload, where a
    // count below one draws nothing.
    if (indexes != nullptr && count > 0) {
        // Invalid indexes are passed over, and an index listed twice is drawn twice.
        for (int k = 0; k < count; ++k)
            if (indexes[k] >= 0 && indexes[k] < elements.GetCount())
                DrawArrayItem(*this, elements, indexes[k], colour, style, width, size);
        return 1;
    }
    for (int i = 0; i < elements.GetCount(); ++i) DrawArrayItem(*this, elements, i, colour, style, width, size);
    return 1;
}

int CQoView::Draw(const DtElement* elements, int count, int colour, int style, int width) {
    // Runs before the null test, so it takes effect even when there are no elements.
    DrawModal(colour, style, width);
    if (elements == nullptr) return 1;
    for (int i = 0; i < count; ++i) {
        const DtElement& e = elements[i];
        // Points ignore the caller's colour and are drawn with size 8 and -1 for colour and kind.
        VisitDtElem(e, DtElemCases{[&](const DPoint& v) { Draw(&v, 8, -1, -1); },
                                   [&](const DtPolyLine_First&) {
                                       // The head with the points stored after it.
                                       const CDtPolyLine poly(&e, 1);
                                       Draw(poly.GetDtPolyLine(), colour, style, width);
                                   },
                                   [](const DPoint(&)[4]) {}, [](DtNoElem) {},
                                   [&](const auto& v) { Draw(&v, colour, style, width); }});
    }
    return 1;
}

int CQoView::Draw(const DtEllipse* e, int colour, int style, int width) {
    // A full ellipse runs from 0 to 360 whatever its stored angles say; the clockwise flag still
    // sets the direction.
    const bool whole = (e->Condition & kDtFull) != 0;
    return DrawEllipse(e->Center.x, e->Center.y, e->Rl, e->Rs, e->Angle, whole ? 0.0 : e->As, whole ? 360.0 : e->Ae,
                       (e->Condition & kDtClockwise) == 0 ? 1 : 0, colour, style, width);
}

int CQoView::Draw(const DtArc* a, int colour, int style, int width) {
    const bool whole = (a->Condition & kDtFull) != 0;
    return DrawArc(a->Center.x, a->Center.y, a->R, whole ? 0.0 : a->As, whole ? 360.0 : a->Ae,
                   (a->Condition & kDtClockwise) == 0 ? 1 : 0, colour, style, width);
}

int CQoView::Draw(const DRect* r, int colour, int style, int width) {
    return DrawRect(r->Min.x, r->Min.y, r->Max.x, r->Max.y, colour, style, width);
}

int CQoView::Draw(const DtPolyLine* p, int colour, int style, int width) {
    // The closed flag is reduced to 0 or 1, and DrawPoly adds the closing segment itself.
    return DrawPoly(p->Points, p->Count, (p->Condition & kDtPolyClosed) != 0 ? 1 : 0, colour, style, width);
}

int CQoView::Draw(const DtLine* l, int colour, int style, int width) {
    return DrawLine(l->Start.x, l->Start.y, l->End.x, l->End.y, colour, style, width);
}

int CQoView::Draw(const DPoint* p, int size, int colour, int kind) { return DrawPoint(p->x, p->y, size, colour, kind); }
