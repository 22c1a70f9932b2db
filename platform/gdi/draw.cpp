// Lines, shapes, pixels, paths, regions and clipping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/gdi/dc.h"

namespace platform::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

int Round(double v) {
    return DeviceRound(v);
}

// The cosmetic styles in pixels: dash 18 on 6 off, dot 3 on 3 off, as the display draws them.
StrokeStyle CosmeticStyle(const Pen& pen) {
    StrokeStyle s;
    switch (pen.style & PS_STYLE_MASK) {
        case PS_DASH: s.dashes = {18, 6}; break;
        case PS_DOT: s.dashes = {3, 3}; break;
        case PS_DASHDOT: s.dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: s.dashes = {9, 3, 3, 3, 3, 3}; break;
        case PS_ALTERNATE: s.dashes = {1, 1}; break;
        case PS_USERSTYLE: {
            // A run of length 0 is kept (a pattern that starts with a gap), unless every
            // run is 0, which would never advance.
            DWORD sum = 0;
            for (DWORD d : pen.user) sum |= d;
            for (DWORD d : pen.user)
                s.dashes.push_back(static_cast<int>(std::min<DWORD>(sum ? d : 1, 1 << 20)));
            break;
        }
        default: break;
    }
    return s;
}

// A geometric pen's own dash lengths are logical units, so they scale with the mapping as
// its width does; a cosmetic pen's are device pixels.
StrokeStyle PenStyle(const Dc& dc, const Pen& pen) {
    StrokeStyle s = CosmeticStyle(pen);
    if ((pen.style & PS_TYPE_MASK) == PS_GEOMETRIC && (pen.style & PS_STYLE_MASK) == PS_USERSTYLE) {
        const double scale = std::fabs(dc.ScaleX());
        for (int& d : s.dashes)
            if (d > 0) d = static_cast<int>(std::min(std::max(1.0, std::round(d * scale)), double{1 << 20}));
    }
    return s;
}

// Cuts a -> b to the part inside the reach; false where none of it is. A cut point lies
// on the side it crosses, its other coordinate reckoned from the nearer end, so that a
// segment whose ends lie far off keeps its place where it crosses the reach.
bool ClipToReach(const DashReach& r, PointF* a, PointF* b) {
    const PointF p = *a, q = *b;
    const double dx = q.x - p.x, dy = q.y - p.y;
    double t0 = 0, t1 = 1;
    int side0 = -1, side1 = -1;  // 0 left, 1 right, 2 top, 3 bottom
    // Liang-Barsky: each side narrows [t0, t1].
    auto edge = [&](double along, double room, int side) {
        if (along == 0) return room >= 0;
        const double t = room / along;
        if (along < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t, side0 = side;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t, side1 = side;
        }
        return true;
    };
    if (!edge(-dx, p.x - r.left, 0) || !edge(dx, r.right - p.x, 1) || !edge(-dy, p.y - r.top, 2) ||
        !edge(dy, r.bottom - p.y, 3) || !(t0 <= t1))
        return false;
    auto onSide = [&](int side) {
        const double at = side == 0 ? r.left : side == 1 ? r.right : side == 2 ? r.top : r.bottom;
        if (side < 2) {
            const double slope = dy / dx;
            const double y = std::fabs(at - p.x) <= std::fabs(q.x - at) ? p.y + (at - p.x) * slope : q.y - (q.x - at) * slope;
            return PointF{at, std::clamp(y, r.top, r.bottom)};
        }
        const double slope = dx / dy;
        const double x = std::fabs(at - p.y) <= std::fabs(q.y - at) ? p.x + (at - p.y) * slope : q.x - (q.y - at) * slope;
        return PointF{std::clamp(x, r.left, r.right), at};
    };
    if (side0 >= 0) *a = onSide(side0);
    if (side1 >= 0) *b = onSide(side1);
    return true;
}

// The most runs one dashed stroke is cut into. A stroke of a drawing makes far fewer on
// any surface; past them the rest of the stroke is drawn solid, which is what dashes that
// fine look like, so that a stroke of any length costs a bounded amount.
constexpr std::size_t kMostDashRuns = std::size_t{1} << 18;

// A segment with an end this far beyond the reach is cut to it; segments nearer are cut
// into dashes whole, as they always were.
constexpr double kNearDashes = 4096;

double DeviceWidth(const Dc& dc, const Pen& pen) {
    if ((pen.style & PS_TYPE_MASK) == PS_COSMETIC && !pen.user.empty()) return 1;
    // A pen of width 0 is one pixel at any scale.
    if (pen.width == 0) return 0;
    return pen.width * dc.ScaleX();
}

bool NullPen(const Dc& dc) {
    return !dc.state.pen || (dc.state.pen->style & PS_STYLE_MASK) == PS_NULL;
}

// Whether the DC's pen draws one device pixel wide: as a cosmetic pen, whatever its type.
bool ThinPen(const Dc& dc) {
    return DeviceWidth(dc, *dc.state.pen) <= 1.5;
}

// Draws one polyline of rounded device pixels with the DC's thin pen.
void StrokeThin(Dc& dc, const std::vector<POINT>& pts) {
    const Pen& pen = *dc.state.pen;
    const Ink ink = dc.PenInk();
    const StrokeStyle style = PenStyle(dc, pen);
    if (!style.dashes.empty() && dc.state.bkMode == OPAQUE) {
        StrokeStyle gaps;
        gaps.dashes.push_back(0);
        gaps.dashes.insert(gaps.dashes.end(), style.dashes.begin(), style.dashes.end());
        Ink back = ink;
        back.colour = dc.state.bkColour;
        dc.device->Stroke(pts, gaps, back, dc.Clip());
    }
    dc.device->Stroke(pts, style, ink, dc.Clip());
}

// How much of a box a convex outline covers: none where the box lies beyond one of the
// outline's sides or edges (a piece of a wide pen at a slant reaches over the box with
// its own box and nowhere near it), all of it where every corner lies inside or on an
// edge, else a part.
enum class Cover { kNone, kPart, kAll };
Cover ConvexCover(const std::vector<PointF>& outline, double left, double top, double right,
                  double bottom) {
    const auto beyond = [&](auto&& out) {
        return std::all_of(outline.begin(), outline.end(), out);
    };
    if (beyond([&](PointF p) { return p.x < left; }) ||
        beyond([&](PointF p) { return p.x > right; }) ||
        beyond([&](PointF p) { return p.y < top; }) ||
        beyond([&](PointF p) { return p.y > bottom; }))
        return Cover::kNone;
    double twiceArea = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PointF a = outline[i], b = outline[(i + 1) % outline.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (outline.size() < 3 || twiceArea == 0) return Cover::kPart;
    const PointF corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    bool all = true;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PointF a = outline[i], b = outline[(i + 1) % outline.size()];
        int outside = 0;
        for (const PointF c : corners)
            if (((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * twiceArea < 0) ++outside;
        if (outside == 4) return Cover::kNone;
        all = all && outside == 0;
    }
    return all ? Cover::kAll : Cover::kPart;
}

// Draws one polyline (device pixels) with the DC's pen.
void StrokeDevice(Dc& dc, const std::vector<PointF>& points, bool closed) {
    if (NullPen(dc) || points.empty()) return;
    if (ThinPen(dc)) {
        std::vector<POINT>& pts = dc.strokeBuffer;
        pts.clear();
        for (const PointF& p : points) pts.push_back({Round(p.x), Round(p.y)});
        if (closed && pts.size() > 1) pts.push_back(pts.front());
        StrokeThin(dc, pts);
        return;
    }
    const Pen& pen = *dc.state.pen;
    const double width = std::max(DeviceWidth(dc, pen), 1.0);
    const StrokeStyle style = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC ? PenStyle(dc, pen) : StrokeStyle{};
    RECT surface;
    const RECT* visible = SeenArea(*dc.device, &surface);
    if (style.dashes.empty()) {
        dc.device->Fill(WidenPolyline(points, closed, width, pen.style, visible), WINDING,
                        dc.PenInk(), dc.Clip());
        return;
    }
    // A wide dashed pen: each drawn run is widened on its own, with the pen's ends.
    std::vector<std::vector<PointF>> pieces;
    // Dashes show within the pen's width of the device's area; a miter reaches five
    // widths from its corner.
    const double beyond = ((pen.style & PS_JOIN_MASK) == PS_JOIN_MITER ? 5 : 1) * width + 2;
    RECT area;
    const bool bounded = dc.device->DashArea(&area);
    const DashReach reach{area.left - beyond, area.top - beyond, area.right + beyond, area.bottom + beyond};
    // Each dash is widened over that area too, and only its pieces that reach the area
    // are kept; one that covers it all is the whole stroke there. A pen many times wider
    // than the area makes thousands of dashes around it, each as wide as the pen: a
    // recording of one 56,892 pixels wide made each end a disc of 4,096 points (23 GB).
    const RECT* seen = bounded ? &area : nullptr;
    const double m = 2;  // the widening's room for the pixels at the area's edge
    const double left = seen ? seen->left - m : 0, top = seen ? seen->top - m : 0;
    const double right = seen ? seen->right + m : 0, bottom = seen ? seen->bottom + m : 0;
    // The runs' ends share 2^20 points: a run of thousands of dashes, each a disc of a
    // pen hundreds of pixels wide, keeps a point every few pixels of their rims.
    const auto runs = DashRuns(points, closed, style.dashes, bounded ? &reach : nullptr);
    const std::size_t runPoints = (std::size_t{1} << 20) / std::max<std::size_t>(1, runs.size());
    for (const auto& run : runs) {
        for (auto& piece : WidenPolyline(run, false, width, pen.style, seen,
                                         std::min(runPoints, std::size_t{1} << 16))) {
            const Cover cover = seen ? ConvexCover(piece, left, top, right, bottom) : Cover::kPart;
            if (cover == Cover::kNone) continue;
            if (cover == Cover::kAll) {
                pieces.assign(1, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
                dc.device->Fill(pieces, WINDING, dc.PenInk(), dc.Clip());
                return;
            }
            pieces.push_back(std::move(piece));
        }
    }
    dc.device->Fill(pieces, WINDING, dc.PenInk(), dc.Clip());
}

void FillDevice(Dc& dc, const std::vector<std::vector<PointF>>& contours, int fillMode) {
    Ink ink;
    if (!dc.BrushInk(&ink)) return;
    dc.device->Fill(contours, fillMode, ink, dc.Clip());
}

}  // namespace

// The drawn runs of a polyline under a dash pattern of device lengths (on, off, ...).
// Only dashes inside `reach` (where given) can show: a segment that runs far beyond it is
// cut to it, and the pattern moved on over each part cut away by that part's length, to
// the remainder of a period, whatever the length. A cut ends the run that was drawn.
std::vector<std::vector<PointF>> DashRuns(const std::vector<PointF>& points, bool closed, const std::vector<int>& dashes,
                                          const DashReach* reach) {
    std::vector<std::vector<PointF>> runs;
    std::vector<PointF> path = points;
    if (closed && path.size() > 1) path.push_back(path.front());
    double total = 0;
    for (int d : dashes) total += d;
    if (path.size() < 2 || total <= 0) return {path};
    // An odd count of lengths runs through twice to a period, on and off swapped the
    // second time; the entries as ends from the start of the period.
    std::vector<double> ends;
    for (int pass = 0; pass < (dashes.size() % 2 != 0 ? 2 : 1); ++pass)
        for (int d : dashes) ends.push_back((ends.empty() ? 0.0 : ends.back()) + d);
    const double period = ends.back();
    std::size_t index = 0;
    double left = ends[0];
    bool on = true;
    // Once the stroke has made its most runs the rest of it is one run.
    bool solid = false;
    std::vector<PointF> run{path[0]};
    auto finish = [&] {
        if (on && run.size() > 1) {
            runs.push_back(std::move(run));
            if (runs.size() >= kMostDashRuns) solid = true;
        }
        run.clear();
    };
    // Moves the pattern on by `length` without drawing.
    auto skip = [&](double length) {
        finish();
        if (solid) {
            on = true;
            return;
        }
        double at = std::fmod(ends[index] - left + (std::isfinite(length) ? std::fmod(length, period) : 0.0), period);
        if (!(at >= 0)) at = 0;
        index = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin()) % ends.size();
        left = ends[index] - at;
        on = index % 2 == 0;
    };
    // Cuts a -> b, `length` long, into runs; one too long to measure is drawn as it stands.
    auto walk = [&](PointF a, const PointF b, double length) {
        if (!std::isfinite(length)) {
            skip(0);
            run = {a, b};
            finish();
            return;
        }
        if (run.empty()) run = {a};
        while (!solid && length > left) {
            const double t = left / length;
            const PointF cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (on) {
                run.push_back(cut);
                finish();
            }
            run = {cut};
            length -= left;
            a = cut;
            on = !on;
            index = (index + 1) % ends.size();
            left = ends[index] - (index > 0 ? ends[index - 1] : 0.0);
        }
        if (solid) on = true;
        left -= length;
        if (on) run.push_back(b);
        else run = {b};
    };
    for (std::size_t i = 1; i < path.size(); ++i) {
        const PointF a = path[i - 1], b = path[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (reach == nullptr || (reach->Near(a, kNearDashes) && reach->Near(b, kNearDashes))) {
            walk(a, b, length);
            continue;
        }
        PointF from = a, to = b;
        if (!ClipToReach(*reach, &from, &to)) {
            skip(length);
            continue;
        }
        if (from.x != a.x || from.y != a.y) skip(std::hypot(from.x - a.x, from.y - a.y));
        walk(from, to, std::hypot(to.x - from.x, to.y - from.y));
        if (to.x != b.x || to.y != b.y) skip(std::hypot(b.x - to.x, b.y - to.y));
    }
    finish();
    return runs;
}

// Path recording: points in device pixels.
void PathMove(Path& p, PointF a) {
    p.points.push_back(a);
    p.types.push_back(PT_MOVETO);
}
void PathLine(Path& p, PointF a) {
    if (p.types.empty()) {
        PathMove(p, a);
        return;
    }
    p.points.push_back(a);
    p.types.push_back(PT_LINETO);
}
void PathClose(Path& p) {
    if (!p.types.empty()) p.types.back() |= PT_CLOSEFIGURE;
}
void PathFigure(Path& p, const std::vector<PointF>& pts, bool closed) {
    if (pts.empty()) return;
    PathMove(p, pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) PathLine(p, pts[i]);
    if (closed) PathClose(p);
}

namespace {

std::vector<PointF> ToDevice(const Dc& dc, const POINT* pts, int n) {
    std::vector<PointF> out;
    out.reserve(std::max(n, 0));
    for (int i = 0; i < n; ++i) out.push_back(dc.ToDevice(pts[i].x, pts[i].y));
    return out;
}

// Lines from the current position through the points, into the path or onto the device.
void LinesFromCurrent(Dc& dc, const std::vector<PointF>& pts) {
    const PointF start = dc.ToDevice(dc.state.current.x, dc.state.current.y);
    if (dc.path.open) {
        if (dc.path.types.empty()) PathMove(dc.path, start);
        for (const PointF& p : pts) PathLine(dc.path, p);
        return;
    }
    std::vector<PointF> line{start};
    line.insert(line.end(), pts.begin(), pts.end());
    StrokeDevice(dc, line, false);
}

}  // namespace

// Flattened Bézier pieces from p0 through the control triples.
std::vector<PointF> FlattenBezier(PointF p0, const std::vector<PointF>& controls) {
    std::vector<PointF> out;
    for (std::size_t i = 0; i + 2 < controls.size() + 0 && i + 2 < controls.size(); i += 3) {
        const PointF c1 = controls[i], c2 = controls[i + 1], p3 = controls[i + 2];
        const double len = std::hypot(c1.x - p0.x, c1.y - p0.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                           std::hypot(p3.x - c2.x, p3.y - c2.y);
        const int n = std::clamp(static_cast<int>(len / 2), 4, 256);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n, u = 1 - t;
            out.push_back({u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                           u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y});
        }
        p0 = p3;
    }
    return out;
}

namespace {

// A shape: the interior with the brush, then the outline with the pen.
// Raster operations that undo themselves when applied twice.
bool Inverting(int rop2) {
    return rop2 == R2_XORPEN || rop2 == R2_NOT || rop2 == R2_NOTXORPEN;
}

void Shapes(Dc& dc, const std::vector<std::vector<PointF>>& outlines, const std::vector<std::vector<PointF>>& fills) {
    if (dc.path.open) {
        for (const auto& o : outlines) PathFigure(dc.path, o, true);
        return;
    }
    // Under an inverting operation the fill leaves the outline's pixels to the pen, so that
    // no pixel is inverted twice.
    if (Inverting(dc.state.rop2) && !NullPen(dc) && DeviceWidth(dc, *dc.state.pen) <= 1.5) {
        // Only the outline's pixels on the surface can be filled: those off it are never
        // walked, however far the outline reaches.
        const RECT surface{0, 0, dc.device->Width(), dc.device->Height()};
        Region ring;
        for (const auto& o : outlines) {
            std::vector<POINT> pts;
            for (const PointF& p : o) pts.push_back({Round(p.x), Round(p.y)});
            if (!pts.empty()) pts.push_back(pts.front());
            ring = Region::Combine(ring, LinePixels(pts, surface), RGN_OR);
        }
        const std::optional<Region> saved = dc.state.clip;
        const Region whole = Region::FromRect(0, 0, dc.device->Width(), dc.device->Height());
        dc.state.clip = Region::Combine(saved ? *saved : whole, ring, RGN_DIFF);
        FillDevice(dc, fills, dc.state.fillMode);
        dc.state.clip = saved;
    } else {
        FillDevice(dc, fills, dc.state.fillMode);
    }
    for (const auto& o : outlines) StrokeDevice(dc, o, true);
}

void Shape(Dc& dc, const std::vector<PointF>& outline, const std::vector<PointF>& fill) {
    Shapes(dc, {outline}, {fill});
}

struct Box {
    double l, t, r, b;
};

// A box in device pixels, normalised; the pen's inside-frame style pulls it in.
Box DeviceBox(const Dc& dc, int l, int t, int r, int b) {
    PointF a = dc.ToDevice(l, t), c = dc.ToDevice(r, b);
    Box box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    box = {std::round(box.l), std::round(box.t), std::round(box.r), std::round(box.b)};
    if (!NullPen(dc) && (dc.state.pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME) {
        const double w = DeviceWidth(dc, *dc.state.pen);
        if (w > 1) {
            const double h = std::floor(w / 2);
            box = {box.l + h, box.t + h, box.r - h, box.b - h};
        }
    }
    return box;
}

// The ellipse of a box: the outline through the pixel centres of the box's edge pixels.
void EllipseOfBox(const Box& box, double* cx, double* cy, double* rx, double* ry) {
    *cx = (box.l + box.r - 1) / 2.0;
    *cy = (box.t + box.b - 1) / 2.0;
    *rx = std::max(0.0, (box.r - box.l - 1) / 2.0);
    *ry = std::max(0.0, (box.b - box.t - 1) / 2.0);
}

// Radial angles of the arc calls: counter-clockwise on screen, from the box's centre.
double RadialAngle(double cx, double cy, PointF p) {
    return std::atan2(-(p.y - cy), p.x - cx);
}

enum class ArcKind { Arc, Chord, Pie };

BOOL ArcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    const char* names[] = {"Arc", "Chord", "Pie"};
    dc->Record(names[static_cast<int>(kind)], {l, t, r, b, x1, y1, x2, y2});
    const Box box = DeviceBox(*dc, l, t, r, b);
    double cx, cy, rx, ry;
    EllipseOfBox(box, &cx, &cy, &rx, &ry);
    double a0 = RadialAngle(cx, cy, dc->ToDevice(x1, y1));
    double a1 = RadialAngle(cx, cy, dc->ToDevice(x2, y2));
    while (a1 <= a0) a1 += 2 * kPi;
    std::vector<PointF> arc = EllipsePoints(cx, cy, rx, ry, a0, a1);
    for (PointF& p : arc) p = {std::round(p.x), std::round(p.y)};
    if (kind == ArcKind::Arc) {
        if (dc->path.open) {
            PathFigure(dc->path, arc, false);
            return 1;
        }
        StrokeDevice(*dc, arc, false);
        return 1;
    }
    std::vector<PointF> outline = arc;
    if (kind == ArcKind::Pie) outline.push_back({std::round(cx), std::round(cy)});
    std::vector<PointF> fill;
    for (const PointF& p : outline) fill.push_back({p.x + 0.5, p.y + 0.5});
    Shape(*dc, outline, fill);
    return 1;
}

}  // namespace

namespace {

// The points of an arc: one every two pixels of its length, from 8 up to `most`.
int ArcPointCount(double rx, double ry, double sweep, int most) {
    const double perimeter = (rx + ry) * std::fabs(sweep);
    return std::clamp(static_cast<int>(std::fmin(perimeter / 2.0, 1e9)), 8, std::max(8, most));
}

std::vector<PointF> ArcPoints(double cx, double cy, double rx, double ry, double a0, double a1, int n) {
    const double sweep = a1 - a0;
    std::vector<PointF> out;
    out.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return out;
}

}  // namespace

std::vector<PointF> EllipsePoints(double cx, double cy, double rx, double ry, double a0, double a1) {
    return ArcPoints(cx, cy, rx, ry, a0, a1, ArcPointCount(rx, ry, a1 - a0, 4096));
}

std::vector<std::vector<PointF>> WidenPolyline(const std::vector<PointF>& in, bool closed,
                                               double width, DWORD style, const RECT* visible,
                                               std::size_t sharedPoints) {
    std::vector<PointF> pts;
    for (const PointF& p : in)
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
    if (closed && pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
    std::vector<std::vector<PointF>> pieces;
    const double h = width / 2.0;
    auto orient = [&pieces](std::vector<PointF>& c) {
        double area = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const PointF a = c[i], b = c[(i + 1) % c.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) std::reverse(c.begin(), c.end());
        pieces.push_back(std::move(c));
    };
    const DWORD cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Pens from CreatePen have round ends and joins.
    const bool roundCap = !geometric || cap == PS_ENDCAP_ROUND;
    const bool roundJoin = !geometric || join == PS_JOIN_ROUND;
    // The round ends and joins of one line share their points (2^16 by default): a pen of
    // a file can be as wide as it likes and each of its discs would take 4096 points,
    // which the fill then sorts; a pen of a drawing keeps every point it needs.
    const std::size_t discs = (roundJoin ? pts.size() : 0) + (roundCap ? 2 : 0);
    const int discPoints =
        ArcPointCount(h, h, 2 * kPi,
                      static_cast<int>(std::min<std::size_t>(
                          4096, sharedPoints / std::max<std::size_t>(1, discs))));
    // Every disc is the same circle moved: its points are worked out once for each count,
    // which a line's discs and the next lines of the same pen share.
    thread_local std::vector<PointF> circle;
    // Where the outline can show, with room for the pixels at its edge: a disc that
    // misses it is left out and a disc that covers it becomes it, so that a pen many
    // times wider than the surface costs four points a disc and not thousands.
    const double margin = 2.0;
    const double inradius = h * std::cos(kPi / discPoints) - margin;
    const double left = visible ? visible->left - margin : 0,
                 top = visible ? visible->top - margin : 0;
    const double right = visible ? visible->right + margin : 0,
                 bottom = visible ? visible->bottom + margin : 0;
    auto disc = [&](PointF c) {
        if (visible) {
            if (c.x + h < left || c.x - h > right || c.y + h < top || c.y - h > bottom) return;
            const double fx = std::max(std::fabs(left - c.x), std::fabs(right - c.x));
            const double fy = std::max(std::fabs(top - c.y), std::fabs(bottom - c.y));
            if (std::hypot(fx, fy) < inradius) {
                std::vector<PointF> box{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
                orient(box);
                return;
            }
        }
        const int n = discPoints;
        if (circle.size() != static_cast<std::size_t>(n) + 1)
            circle = ArcPoints(0, 0, 1, 1, 0, 2 * kPi, n);
        // A disc that crosses the edge: each run of its points beyond one side of the
        // surface is given by its first and last, whose chord stays beyond that side, so
        // that the points near the surface and every pixel stay as they were. The runs'
        // indices come from the angles where the circle passes each side, a point short
        // at each end. Without a surface there are no runs and every point is given.
        std::vector<std::pair<int, int>> runs;
        const double perIndex = n / (2 * kPi);
        auto beyond = [&](double from, double to) {  // angles, from < to, within [-2pi, 4pi]
            for (double shift : {-2 * kPi, 0.0, 2 * kPi}) {
                const int s = static_cast<int>(std::ceil((from + shift) * perIndex)) + 1;
                const int e = static_cast<int>(std::floor((to + shift) * perIndex)) - 1;
                if (std::max(s, 0) + 1 < std::min(e, n))
                    runs.emplace_back(std::max(s, 0), std::min(e, n));
            }
        };
        // Points are (cos a, -sin a) about the centre, y growing downward; a quotient
        // rounded past 1 is the circle touching the side.
        auto acos = [](double q) { return std::acos(std::clamp(q, -1.0, 1.0)); };
        auto asin = [](double q) { return std::asin(std::clamp(q, -1.0, 1.0)); };
        if (visible) {
            if (double q = (left - c.x) / h; q > -1) beyond(acos(q), 2 * kPi - acos(q));
            if (double q = (right - c.x) / h; q < 1) beyond(-acos(q), acos(q));
            if (double q = (c.y - top) / h; q < 1) beyond(asin(q), kPi - asin(q));
            if (double q = (c.y - bottom) / h; q > -1) beyond(kPi - asin(q), 2 * kPi + asin(q));
        }
        auto point = [&](int i) { return PointF{c.x + h * circle[i].x, c.y + h * circle[i].y}; };
        std::vector<PointF> d;
        for (int i = 0; i < n;) {
            d.push_back(point(i));
            int next = i + 1;
            for (const auto& [s, e] : runs)
                if (s <= i && i < e) next = std::max(next, e);
            i = next;
        }
        orient(d);
    };
    if (pts.size() == 1) {
        if (roundCap) disc(pts[0]);
        return pieces;
    }
    const std::size_t segments = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        PointF a = pts[i], b = pts[(i + 1) % pts.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        if (!closed && cap == PS_ENDCAP_SQUARE && geometric) {
            if (i == 0) a = {a.x - ux * h, a.y - uy * h};
            if (i + 1 == segments) b = {b.x + ux * h, b.y + uy * h};
        }
        const double nx = -uy * h, ny = ux * h;
        std::vector<PointF> quad{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        orient(quad);
    }
    // Joins at the inner vertices (all of them when closed).
    const std::size_t first = closed ? 0 : 1, last = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = first; i < last; ++i) {
        const PointF p = pts[i];
        if (roundJoin) {
            disc(p);
            continue;
        }
        const PointF prev = pts[(i + pts.size() - 1) % pts.size()], next = pts[(i + 1) % pts.size()];
        const double l1 = std::hypot(p.x - prev.x, p.y - prev.y), l2 = std::hypot(next.x - p.x, next.y - p.y);
        const double n1x = -(p.y - prev.y) / l1 * h, n1y = (p.x - prev.x) / l1 * h;
        const double n2x = -(next.y - p.y) / l2 * h, n2y = (next.x - p.x) / l2 * h;
        for (int side : {1, -1}) {
            std::vector<PointF> tri{p, {p.x + side * n1x, p.y + side * n1y}, {p.x + side * n2x, p.y + side * n2y}};
            if (join == PS_JOIN_MITER) {
                const double bx = n1x + n2x, by = n1y + n2y, bl = std::hypot(bx, by);
                const double cosHalf = bl / (2 * h);
                if (cosHalf > 0.1) {
                    const double m = h / cosHalf;
                    tri.insert(tri.begin() + 2, {p.x + side * bx / bl * m, p.y + side * by / bl * m});
                }
            }
            orient(tri);
        }
    }
    if (!closed && roundCap) {
        disc(pts.front());
        disc(pts.back());
    }
    return pieces;
}

std::vector<std::vector<PointF>> Path::Figures(std::vector<bool>* closed) const {
    std::vector<std::vector<PointF>> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if ((types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO || out.empty()) {
            out.emplace_back();
            if (closed) closed->push_back(false);
        }
        out.back().push_back(points[i]);
        if ((types[i] & PT_CLOSEFIGURE) && closed) closed->back() = true;
    }
    return out;
}

}  // namespace platform::gdi

using namespace platform::gdi;

#define VT_DC_OR(value)     \
    Dc* dc = LookupDc(hdc); \
    if (!dc) return value

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    VT_DC_OR(0);
    dc->Record("MoveToEx", {x, y});
    if (old) *old = dc->state.current;
    dc->state.current = {x, y};
    if (dc->path.open) {
        // A move ends the figure; a lone move is dropped when the next one comes.
        if (!dc->path.types.empty() && (dc->path.types.back() & ~PT_CLOSEFIGURE) == PT_MOVETO) {
            dc->path.points.pop_back();
            dc->path.types.pop_back();
        }
        PathMove(dc->path, dc->ToDevice(x, y));
    }
    return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
    VT_DC_OR(0);
    dc->Record("LineTo", {x, y});
    LinesFromCurrent(*dc, {dc->ToDevice(x, y)});
    dc->state.current = {x, y};
    return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
    VT_DC_OR(0);
    if (out) *out = dc->state.current;
    return 1;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    VT_DC_OR(0);
    if (!points || count < 2) return 0;
    dc->Record("Polyline", {count}, points, count);
    const auto pts = ToDevice(*dc, points, count);
    if (dc->path.open)
        PathFigure(dc->path, pts, false);
    else
        StrokeDevice(*dc, pts, false);
    return 1;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    VT_DC_OR(0);
    if (!points || count == 0) return 0;
    dc->Record("PolylineTo", {count}, points, static_cast<int>(count));
    LinesFromCurrent(*dc, ToDevice(*dc, points, static_cast<int>(count)));
    dc->state.current = points[count - 1];
    return 1;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD figures) {
    VT_DC_OR(0);
    if (!points || !counts) return 0;
    std::size_t total = 0;
    for (DWORD i = 0; i < figures; ++i) {
        if (counts[i] < 2) return 0;
        total += counts[i];
    }
    dc->Record("PolyPolyline", {figures}, points, static_cast<int>(total));
    const POINT* p = points;
    for (DWORD i = 0; i < figures; ++i) {
        const auto pts = ToDevice(*dc, p, static_cast<int>(counts[i]));
        if (dc->path.open)
            PathFigure(dc->path, pts, false);
        else
            StrokeDevice(*dc, pts, false);
        p += counts[i];
    }
    return 1;
}

namespace {

// Walks the figures of a PolyDraw call with points mapped to P, handing each figure of
// two points or more to draw. Béziers come only with PointF.
template <class P, class Map, class Draw>
void PolyDrawFigures(Dc& dc, const POINT* points, const BYTE* types, int count, std::vector<P>& line, Map map,
                     Draw draw) {
    line.assign(1, map(dc.state.current));
    P figureStart = line[0];
    auto flush = [&] {
        if (line.size() > 1) draw(line);
    };
    for (int i = 0; i < count; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        const P p = map(points[i]);
        if (t == PT_MOVETO) {
            flush();
            line.assign(1, p);
            figureStart = p;
        } else if (t == PT_LINETO) {
            line.push_back(p);
        } else if constexpr (std::is_same_v<P, PointF>) {
            const std::vector<PointF> c{p, map(points[i + 1]), map(points[i + 2])};
            const auto flat = FlattenBezier(line.back(), c);
            line.insert(line.end(), flat.begin(), flat.end());
            i += 2;
        }
        if (types[i] & PT_CLOSEFIGURE) {
            line.push_back(figureStart);
            flush();
            line.assign(1, figureStart);
        }
        dc.state.current = points[i];
    }
    flush();
}

}  // namespace

BOOL PolyDraw(HDC hdc, const POINT* points, const BYTE* types, int count) {
    VT_DC_OR(0);
    if (!points || !types || count < 0) return 0;
    // The whole call is checked first: a bad type or an incomplete Bézier draws nothing.
    bool curves = false;
    for (int i = 0; i < count; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t != PT_MOVETO && t != PT_LINETO && t != PT_BEZIERTO) return 0;
        if (t == PT_BEZIERTO) {
            if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return 0;
            curves = true;
            i += 2;
        }
    }
    dc->Record("PolyDraw", {count}, points, count, types);
    const DcState& s = dc->state;
    // Straight figures with a thin pen in MM_TEXT map each point by a whole-pixel offset,
    // which is what rounding the mapped point gives: the points go straight to pixels.
    if (!curves && !dc->path.open && s.mapMode == MM_TEXT && s.graphicsMode != GM_ADVANCED && !NullPen(*dc) &&
        ThinPen(*dc)) {
        const long long dx = static_cast<long long>(s.viewportOrg.x) - s.windowOrg.x;
        const long long dy = static_cast<long long>(s.viewportOrg.y) - s.windowOrg.y;
        auto pixel = [&](const POINT& p) {
            constexpr long long kFar = 1 << 30;  // DeviceRound's bound
            return POINT{static_cast<LONG>(std::clamp(p.x + dx, -kFar, kFar)),
                         static_cast<LONG>(std::clamp(p.y + dy, -kFar, kFar))};
        };
        PolyDrawFigures(*dc, points, types, count, dc->strokeBuffer, pixel,
                        [&](const std::vector<POINT>& figure) { StrokeThin(*dc, figure); });
        return 1;
    }
    PolyDrawFigures(
        *dc, points, types, count, dc->lineBuffer, [&](const POINT& p) { return dc->ToDevice(p.x, p.y); },
        [&](const std::vector<PointF>& figure) {
            if (dc->path.open)
                PathFigure(dc->path, figure, false);
            else
                StrokeDevice(*dc, figure, false);
        });
    return 1;
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
    VT_DC_OR(0);
    if (!points || count % 3 != 0) return 0;
    dc->Record("PolyBezierTo", {count}, points, static_cast<int>(count));
    const auto flat = FlattenBezier(dc->ToDevice(dc->state.current.x, dc->state.current.y),
                                    ToDevice(*dc, points, static_cast<int>(count)));
    LinesFromCurrent(*dc, flat);
    if (count) dc->state.current = points[count - 1];
    return 1;
}

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
    VT_DC_OR(0);
    if (!points || count < 4 || (count - 1) % 3 != 0) return 0;
    dc->Record("PolyBezier", {count}, points, static_cast<int>(count));
    std::vector<PointF> line{dc->ToDevice(points[0].x, points[0].y)};
    const auto flat = FlattenBezier(line[0], ToDevice(*dc, points + 1, static_cast<int>(count - 1)));
    line.insert(line.end(), flat.begin(), flat.end());
    if (dc->path.open)
        PathFigure(dc->path, line, false);
    else
        StrokeDevice(*dc, line, false);
    return 1;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    VT_DC_OR(0);
    if (!points || count < 2) return 0;
    dc->Record("Polygon", {count}, points, count);
    auto pts = ToDevice(*dc, points, count);
    for (PointF& p : pts) p = {std::round(p.x), std::round(p.y)};
    Shape(*dc, pts, pts);
    return 1;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    VT_DC_OR(0);
    if (!points || !counts || polygons <= 0) return 0;
    int total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return 0;
        total += counts[i];
    }
    dc->Record("PolyPolygon", {polygons}, points, total);
    std::vector<std::vector<PointF>> contours;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        auto pts = ToDevice(*dc, p, counts[i]);
        for (PointF& q : pts) q = {std::round(q.x), std::round(q.y)};
        contours.push_back(std::move(pts));
        p += counts[i];
    }
    Shapes(*dc, contours, contours);
    return 1;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    VT_DC_OR(0);
    dc->Record("Rectangle", {l, t, r, b});
    const Box box = DeviceBox(*dc, l, t, r, b);
    // The outline runs through the box's edge pixels: right and bottom are excluded.
    const std::vector<PointF> outline{{box.l, box.t}, {box.r - 1, box.t}, {box.r - 1, box.b - 1}, {box.l, box.b - 1}};
    // Without a pen the interior stops one pixel short on the right and bottom.
    const double inset = NullPen(*dc) ? 1 : 0;
    const std::vector<PointF> fill{{box.l, box.t}, {box.r - inset, box.t}, {box.r - inset, box.b - inset},
                                   {box.l, box.b - inset}};
    if (dc->path.open) {
        PathFigure(dc->path, {{box.l, box.t}, {box.r, box.t}, {box.r, box.b}, {box.l, box.b}}, true);
        return 1;
    }
    Shape(*dc, outline, fill);
    return 1;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
    VT_DC_OR(0);
    dc->Record("RoundRect", {l, t, r, b, w, h});
    const Box box = DeviceBox(*dc, l, t, r, b);
    const double rx = std::min(std::fabs(w * dc->ScaleX()) / 2, (box.r - box.l - 1) / 2);
    const double ry = std::min(std::fabs(h * dc->ScaleY()) / 2, (box.b - box.t - 1) / 2);
    std::vector<PointF> outline;
    auto corner = [&](double cx, double cy, double a0) {
        auto pts = EllipsePoints(cx, cy, rx, ry, a0, a0 + kPi / 2);
        outline.insert(outline.end(), pts.begin(), pts.end());
    };
    corner(box.r - 1 - rx, box.t + ry, 0);
    corner(box.l + rx, box.t + ry, kPi / 2);
    corner(box.l + rx, box.b - 1 - ry, kPi);
    corner(box.r - 1 - rx, box.b - 1 - ry, 3 * kPi / 2);
    for (PointF& p : outline) p = {std::round(p.x), std::round(p.y)};
    std::vector<PointF> fill;
    for (const PointF& p : outline) fill.push_back({p.x + 0.5, p.y + 0.5});
    Shape(*dc, outline, fill);
    return 1;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
    VT_DC_OR(0);
    dc->Record("Ellipse", {l, t, r, b});
    const Box box = DeviceBox(*dc, l, t, r, b);
    double cx, cy, rx, ry;
    EllipseOfBox(box, &cx, &cy, &rx, &ry);
    std::vector<PointF> outline = EllipsePoints(cx, cy, rx, ry, 0, 2 * kPi);
    outline.pop_back();
    for (PointF& p : outline) p = {std::round(p.x), std::round(p.y)};
    const double grow = NullPen(*dc) ? 0.0 : 0.5;
    std::vector<PointF> fill = EllipsePoints(cx + 0.5, cy + 0.5, rx + grow, ry + grow, 0, 2 * kPi);
    Shape(*dc, outline, fill);
    return 1;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(hdc, ArcKind::Arc, l, t, r, b, x1, y1, x2, y2);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(hdc, ArcKind::Chord, l, t, r, b, x1, y1, x2, y2);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(hdc, ArcKind::Pie, l, t, r, b, x1, y1, x2, y2);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    VT_DC_OR(CLR_INVALID);
    dc->Record("SetPixel", {x, y, colour});
    const POINT p = dc->ToDevicePoint(x, y);
    if (p.x < 0 || p.y < 0 || p.x >= dc->device->Width() || p.y >= dc->device->Height()) return CLR_INVALID;
    // The pixel takes the DC's binary raster operation, so XOR feedback marks undo themselves.
    dc->device->Pixel(p.x, p.y, colour & 0xFFFFFF, dc->state.rop2, dc->Clip());
    return dc->device->GetPixel(p.x, p.y);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) {
    VT_DC_OR(0);
    dc->Record("SetPixelV", {x, y, colour});
    const POINT p = dc->ToDevicePoint(x, y);
    if (p.x < 0 || p.y < 0 || p.x >= dc->device->Width() || p.y >= dc->device->Height()) return 0;
    dc->device->Pixel(p.x, p.y, colour & 0xFFFFFF, dc->state.rop2, dc->Clip());
    return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    VT_DC_OR(CLR_INVALID);
    dc->Record("GetPixel", {x, y});
    const POINT p = dc->ToDevicePoint(x, y);
    if (dc->state.clip && !dc->state.clip->Contains(p.x, p.y)) return CLR_INVALID;
    return dc->device->GetPixel(p.x, p.y);
}

namespace {

// The binary raster operation that a ternary one without source is.
int Rop2OfPatternRop(DWORD rop) {
    for (int r2 = R2_BLACK; r2 <= R2_WHITE; ++r2) {
        bool same = true;
        for (std::uint32_t p : {0u, 1u})
            for (std::uint32_t d : {0u, 1u})
                if ((ApplyRop2(r2, p, d) & 1) != (ApplyRop3(rop, p, 0, d) & 1) ||
                    (ApplyRop2(r2, p, d) & 1) != (ApplyRop3(rop, p, 1, d) & 1))
                    same = false;
        if (same) return r2;
    }
    return R2_COPYPEN;
}

void FillDeviceRegion(Dc& dc, const Region& region, Ink ink) {
    Region r = dc.state.clip ? Region::Combine(region, *dc.state.clip, RGN_AND) : region;
    dc.device->FillRegion(r, ink);
}

bool InkOfBrush(const Dc& dc, HBRUSH brush, Ink* out) {
    auto b = LookupAs<Brush>(brush, OBJ_BRUSH);
    if (!b || b->style == BS_NULL) return false;
    Ink ink;
    ink.colour = b->dcBrush ? dc.state.dcBrushColour : b->colour;
    ink.origin = dc.state.brushOrg;
    ink.background = dc.state.bkColour;
    ink.opaqueBackground = dc.state.bkMode == OPAQUE;
    if (b->style == BS_HATCHED) ink.hatch = b->hatch;
    if (b->style == BS_PATTERN) ink.pattern = b->pattern;
    *out = ink;
    return true;
}

Region DeviceRect(const Dc& dc, int l, int t, int r, int b) {
    const POINT a = dc.ToDevicePoint(l, t), c = dc.ToDevicePoint(r, b);
    return Region::FromRect(a.x, a.y, c.x, c.y);
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    VT_DC_OR(0);
    dc->Record("PatBlt", {x, y, w, h, rop});
    Ink ink;
    if (!dc->BrushInk(&ink)) ink = Ink{};
    ink.rop2 = Rop2OfPatternRop(rop);
    FillDeviceRegion(*dc, DeviceRect(*dc, x, y, x + w, y + h), ink);
    return 1;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    VT_DC_OR(0);
    if (!rect) return 0;
    dc->Record("FillRect", {rect->left, rect->top, rect->right, rect->bottom});
    Ink ink;
    if (!InkOfBrush(*dc, brush, &ink)) return 0;
    FillDeviceRegion(*dc, DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom), ink);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    VT_DC_OR(0);
    if (!rect) return 0;
    Ink ink;
    if (!InkOfBrush(*dc, brush, &ink)) return 0;
    const Region outer = DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    const RECT o = outer.Box();
    const Region inner = Region::FromRect(o.left + 1, o.top + 1, o.right - 1, o.bottom - 1);
    FillDeviceRegion(*dc, Region::Combine(outer, inner, RGN_DIFF), ink);
    return 1;
}

// ---- Paths ----

BOOL BeginPath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("BeginPath", {});
    dc->path.Clear();
    dc->path.open = true;
    return 1;
}

BOOL EndPath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("EndPath", {});
    if (!dc->path.open) return 0;
    dc->path.open = false;
    dc->path.done = true;
    return 1;
}

BOOL AbortPath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("AbortPath", {});
    dc->path.Clear();
    return 1;
}

BOOL CloseFigure(HDC hdc) {
    VT_DC_OR(0);
    if (!dc->path.open || dc->path.types.empty()) return 0;
    PathClose(dc->path);
    return 1;
}

BOOL FlattenPath(HDC hdc) {
    VT_DC_OR(0);
    // Curves enter the path already flattened.
    return dc->path.done ? 1 : 0;
}

int GetPath(HDC hdc, POINT* points, BYTE* types, int size) {
    VT_DC_OR(-1);
    if (!dc->path.done) return -1;
    const int n = static_cast<int>(dc->path.points.size());
    if (size == 0 || !points) return n;
    if (size < n || !types) return -1;
    for (int i = 0; i < n; ++i) {
        const PointF p = dc->ToLogical(dc->path.points[i].x, dc->path.points[i].y);
        points[i] = {Round(p.x), Round(p.y)};
        types[i] = dc->path.types[i];
    }
    return n;
}

BOOL StrokePath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("StrokePath", {});
    if (!dc->path.done) return 0;
    std::vector<bool> closed;
    const auto figures = dc->path.Figures(&closed);
    for (std::size_t i = 0; i < figures.size(); ++i) StrokeDevice(*dc, figures[i], closed[i]);
    dc->path.Clear();
    return 1;
}

BOOL FillPath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("FillPath", {});
    if (!dc->path.done) return 0;
    FillDevice(*dc, dc->path.Figures(), dc->state.fillMode);
    dc->path.Clear();
    return 1;
}

BOOL StrokeAndFillPath(HDC hdc) {
    VT_DC_OR(0);
    dc->Record("StrokeAndFillPath", {});
    if (!dc->path.done) return 0;
    std::vector<bool> closed;
    const auto figures = dc->path.Figures(&closed);
    FillDevice(*dc, figures, dc->state.fillMode);
    for (const auto& f : figures) StrokeDevice(*dc, f, true);
    dc->path.Clear();
    return 1;
}

HRGN PathToRegion(HDC hdc) {
    VT_DC_OR(nullptr);
    if (!dc->path.done) return nullptr;
    // On a device with pixels the region is of the path's pixels there, as its clip path's
    // is (the view invalidates what it shows with it); a recording's is the whole path's.
    auto rgn = std::make_shared<Rgn>();
    RECT surface;
    rgn->region = Region::FromPolygons(dc->path.Figures(), dc->state.fillMode, SeenArea(*dc->device, &surface));
    dc->path.Clear();
    return static_cast<HRGN>(Register(rgn));
}

namespace {

int CombineClip(Dc& dc, const Region* rgn, int mode) {
    DcState& s = dc.state;
    if (mode == RGN_COPY) {
        if (rgn)
            s.clip = *rgn;
        else
            s.clip.reset();
        return s.clip ? s.clip->Kind() : SIMPLEREGION;
    }
    if (!rgn) return ERROR;
    const Region whole = Region::FromRect(0, 0, dc.device->Width(), dc.device->Height());
    const Region& current = s.clip ? *s.clip : whole;
    s.clip = Region::Combine(current, *rgn, mode);
    return s.clip->Kind();
}

}  // namespace

BOOL SelectClipPath(HDC hdc, int mode) {
    VT_DC_OR(0);
    dc->Record("SelectClipPath", {mode});
    if (!dc->path.done || mode < RGN_AND || mode > RGN_COPY) return 0;
    // Scanned over the surface's rows and columns only, as a fill is: a clip path reaching
    // far off it made a band a row over the two million rows regions take wherever an
    // edge slants (a box sheared to 10^8 rows: 0.1 s a clip).
    RECT surface;
    const Region r = Region::FromPolygons(dc->path.Figures(), dc->state.fillMode, SeenArea(*dc->device, &surface));
    dc->path.Clear();
    return CombineClip(*dc, &r, mode) != ERROR;
}

// ---- Regions ----

namespace {

HRGN NewRegion(Region r) {
    auto rgn = std::make_shared<Rgn>();
    rgn->region = std::move(r);
    return static_cast<HRGN>(Register(rgn));
}

std::shared_ptr<Rgn> RegionOf(HRGN h) {
    return LookupAs<Rgn>(h, OBJ_REGION);
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
    return NewRegion(Region::FromRect(l, t, r, b));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2) return nullptr;
    INT counts[1] = {count};
    return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0) return nullptr;
    std::vector<std::vector<PointF>> contours;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0) return nullptr;
        std::vector<PointF> c;
        for (int k = 0; k < counts[i]; ++k) c.push_back({static_cast<double>(p[k].x), static_cast<double>(p[k].y)});
        contours.push_back(std::move(c));
        p += counts[i];
    }
    return NewRegion(Region::FromPolygons(contours, fillMode == WINDING ? WINDING : ALTERNATE));
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    auto pts = EllipsePoints(cx, cy, std::fabs(r - l) / 2.0, std::fabs(b - t) / 2.0, 0, 2 * kPi);
    return NewRegion(Region::FromPolygons({pts}, ALTERNATE));
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data) {
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
    const std::size_t room = (size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    if (data->rdh.nCount > room) return nullptr;
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    const bool identity = !xf || (xf->eM11 == 1 && xf->eM12 == 0 && xf->eM21 == 0 && xf->eM22 == 1);
    if (identity) {
        const double dx = xf ? xf->eDx : 0, dy = xf ? xf->eDy : 0;
        for (RECT& r : rects) {
            r.left += Round(dx);
            r.right += Round(dx);
            r.top += Round(dy);
            r.bottom += Round(dy);
        }
        return NewRegion(Region::FromRects(rects));
    }
    // Under a rotation or shear every rectangle becomes a parallelogram, all of them turning
    // the same way once each rectangle is put right: their union is where the winding is
    // not zero, scanned at once. Joined one at a time, each copied the whole region so far
    // (8,000 rectangles took 2.4 s).
    std::vector<std::vector<PointF>> contours;
    auto map = [&](double x, double y) {
        return PointF{x * xf->eM11 + y * xf->eM21 + xf->eDx, x * xf->eM12 + y * xf->eM22 + xf->eDy};
    };
    for (RECT r : rects) {
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        contours.push_back({map(r.left, r.top), map(r.right, r.top), map(r.right, r.bottom), map(r.left, r.bottom)});
    }
    return NewRegion(Region::FromPolygons(contours, WINDING));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto d = RegionOf(dest), ra = RegionOf(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
        d->region = ra->region;
        return d->region.Kind();
    }
    auto rb = RegionOf(b);
    if (!rb) return ERROR;
    d->region = Region::Combine(ra->region, rb->region, mode);
    return d->region.Kind();
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
    auto d = RegionOf(rgn);
    if (!d) return 0;
    d->region = Region::FromRect(l, t, r, b);
    return 1;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto d = RegionOf(rgn);
    if (!d) return ERROR;
    d->region.Offset(dx, dy);
    return d->region.Kind();
}

int GetRgnBox(HRGN rgn, RECT* out) {
    auto d = RegionOf(rgn);
    if (!d || !out) return ERROR;
    *out = d->region.Box();
    return d->region.Kind();
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* out) {
    auto d = RegionOf(rgn);
    if (!d) return 0;
    const auto rects = d->region.Rects();
    const DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!out) return need;
    if (size < need) return 0;
    out->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                static_cast<DWORD>(rects.size() * sizeof(RECT)), d->region.Box()};
    if (!rects.empty()) std::memcpy(out->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return need;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto d = RegionOf(rgn);
    return d && d->region.Contains(x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = RegionOf(a), rb = RegionOf(b);
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    VT_DC_OR(0);
    auto r = RegionOf(rgn);
    Ink ink;
    if (!r || !InkOfBrush(*dc, brush, &ink)) return 0;
    dc->Record("FillRgn", {});
    FillDeviceRegion(*dc, r->region, ink);
    return 1;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    VT_DC_OR(0);
    auto r = RegionOf(rgn);
    Ink ink;
    if (!r || !dc->BrushInk(&ink)) return 0;
    FillDeviceRegion(*dc, r->region, ink);
    return 1;
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    VT_DC_OR(ERROR);
    dc->Record("ExtSelectClipRgn", {mode});
    if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
    auto r = rgn ? RegionOf(rgn) : nullptr;
    if (rgn && !r) return ERROR;
    return CombineClip(*dc, r ? &r->region : nullptr, mode);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
    VT_DC_OR(ERROR);
    const Region rect = DeviceRect(*dc, l, t, r, b);
    return CombineClip(*dc, &rect, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
    VT_DC_OR(ERROR);
    const Region rect = DeviceRect(*dc, l, t, r, b);
    return CombineClip(*dc, &rect, RGN_DIFF);
}

int GetClipBox(HDC hdc, RECT* out) {
    VT_DC_OR(ERROR);
    if (!out) return ERROR;
    const Region whole = Region::FromRect(0, 0, dc->device->Width(), dc->device->Height());
    const Region& r = dc->state.clip ? *dc->state.clip : whole;
    const RECT box = r.Box();
    const PointF a = dc->ToLogical(box.left, box.top), c = dc->ToLogical(box.right, box.bottom);
    *out = {Round(std::min(a.x, c.x)), Round(std::min(a.y, c.y)), Round(std::max(a.x, c.x)), Round(std::max(a.y, c.y))};
    return r.Kind();
}

int GetClipRgn(HDC hdc, HRGN out) {
    VT_DC_OR(-1);
    auto d = RegionOf(out);
    if (!d) return -1;
    if (!dc->state.clip) return 0;
    d->region = *dc->state.clip;
    return 1;
}
