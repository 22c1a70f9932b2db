// The line renderer of TExtCanvas: patterns walked in device units and wide lines drawn
// as polygons, so patterned and wide lines look alike at any printer resolution.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "desktop/common/graphics/curve_pos.h"
#include "desktop/common/graphics/ext_canvas.h"

using namespace platform::vcl;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

struct Named {
    std::uint32_t pattern;
    int style;
    std::vector<int> bits;
};
const Named kNamed[] = {
    {0xFFFFFFFF, PS_SOLID, {32}},
    {0xFF00FF00, PS_DASH, {8, -8, 8, -8}},
    {0xF0F0F0F0, PS_DOT, {4, -4, 4, -4, 4, -4, 4, -4}},
    {0xFE38FE38, PS_DASHDOT, {7, -3, 3, -3, 7, -3, 3, -3}},
    {0xF888F888, PS_DASHDOTDOT, {5, -3, 1, -3, 1, -3, 5, -3, 1, -3, 1, -3}},
    {0x00000000, PS_NULL, {-32}},
};

const Named* NamedOf(std::uint32_t pattern) {
    for (const auto& n : kNamed)
        if (n.pattern == pattern) return &n;
    return nullptr;
}

}  // namespace

int TExtCanvas::DeviceWidth() const {
    return std::max(1, RoundHalfAway(PenWidth * WidthFactor));
}

bool TExtCanvas::PlatformPenDraws() const {
    const bool solid = PenPattern == 0xFFFFFFFF;
    const int w = DeviceWidth();
    return (solid && w < 2) || (Options == 1 && (solid || w < 2)) || Options > 1 || OutKind != 0;
}

void TExtCanvas::SetupPattern(bool keepPhase) {
    if (!keepPhase || PenPattern != LastPattern) {
        DashIndex = 0;
        DashUsed = 0;
    }
    LastPattern = PenPattern;
    if (const Named* n = NamedOf(PenPattern)) {
        DashHigh = static_cast<int>(n->bits.size()) - 1;
        for (int i = 0; i <= DashHigh; ++i) Dashes[i] = n->bits[i] * PatternUnit;
        LongestRun = std::abs(n->bits[0]);
    } else {
        // Runs of equal bits from the most significant one; the last bit joins the run
        // before it, so a pattern never ends in a one-bit run of its own.
        int runs[32], count = 0, longest = 0;
        bool state = (PenPattern >> 31) & 1;
        int length = 0;
        for (int bit = 0; bit < 32; ++bit) {
            const bool set = (PenPattern >> (31 - bit)) & 1;
            if (set != state && bit >= 1 && bit <= 30) {
                runs[count++] = state ? length : -length;
                longest = std::max(longest, length);
                state = set;
                length = 0;
            }
            ++length;
        }
        runs[count++] = state ? length : -length;
        longest = std::max(longest, length);
        DashHigh = count - 1;
        for (int i = 0; i < count; ++i) Dashes[i] = runs[i] * PatternUnit;
        LongestRun = longest;
    }
    if (DashIndex > DashHigh) DashIndex = 0;
}

// Calls piece(from, to) for each drawn run along a length, moving the pattern phase on.
template <class Piece>
void TExtCanvas::WalkDashes(double length, Piece piece) {
    if (DashHigh == 0) {
        if (Dashes[0] > 0) piece(0.0, length);
        return;
    }
    // A pattern of no length (the unit of a circle of radius 0) draws nothing: its walk
    // went round its empty dashes ten million times.
    bool any = false;
    for (int i = 0; i <= DashHigh && !any; ++i) any = Dashes[i] != 0;
    if (!any) return;
    double pos = 0;
    for (int guard = 0; guard < 10000000; ++guard) {
        const double d = Dashes[DashIndex];
        const double rest = std::abs(d) - DashUsed;
        if (rest <= 0) {  // a degenerate dash
            DashUsed = 0;
            DashIndex = DashIndex >= DashHigh ? 0 : DashIndex + 1;
            continue;
        }
        if (pos + rest < length) {
            if (d > 0) piece(pos, pos + rest);
            pos += rest;
            DashUsed = 0;
            DashIndex = DashIndex >= DashHigh ? 0 : DashIndex + 1;
        } else {
            if (d > 0 && length > pos) piece(pos, length);
            DashUsed += length - pos;
            if (DashUsed >= std::abs(d)) {
                DashUsed = 0;
                DashIndex = DashIndex >= DashHigh ? 0 : DashIndex + 1;
            }
            return;
        }
    }
}

void TExtCanvas::SkipDashes(double length) {
    if (DashHigh == 0 || !(length > 0)) return;
    double period = 0;
    for (int i = 0; i <= DashHigh; ++i) period += std::abs(Dashes[i]);
    // Whole periods bring the phase back where it was.
    if (period > 0 && length > period) length = std::fmod(length, period);
    WalkDashes(length, [](double, double) {});
}

namespace {

// The stretch [from, to] of the segment p + t (q - p), t from 0 to len, that lies within
// the box, by Liang and Barsky; false when none does.
bool StretchWithin(POINT p, POINT q, double len, const RECT& box, double* from, double* to) {
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    double t0 = 0, t1 = 1;
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {double(p.x) - box.left, double(box.right) - p.x, double(p.y) - box.top,
                          double(box.bottom) - p.y};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            if (qs[i] < 0) return false;
            continue;
        }
        const double t = qs[i] / ps[i];
        if (ps[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    *from = t0 * len;
    *to = t1 * len;
    return true;
}

// The box around a raster surface's clip box within which segments are drawn whole;
// false for other outputs (metafiles keep all they are given). `shown`, when asked for,
// gets the clip box itself.
bool NearSurface(HDC dc, int w, RECT* near, RECT* shown = nullptr) {
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    RECT box;
    if ((technology != DT_RASDISPLAY && technology != DT_RASPRINTER) || GetClipBox(dc, &box) == ERROR)
        return false;
    if (shown) *shown = box;
    constexpr long kNear = 4096;
    *near = RECT{static_cast<LONG>(box.left - kNear - w), static_cast<LONG>(box.top - kNear - w),
                 static_cast<LONG>(box.right + kNear + w), static_cast<LONG>(box.bottom + kNear + w)};
    return true;
}

// The stretches, as lengths along an arc of radius r from angle `start` (radians, dir 1
// counter-clockwise on the page, -1 clockwise) over `length`, in which it can cross the
// box: seen from a centre outside the box, the box lies within the angles of its corners.
std::vector<std::pair<double, double>> ShowingStretches(double cx, double cy, double r, double start,
                                                        double dir, double length, const RECT& box) {
    std::vector<std::pair<double, double>> out;
    const double nearX = std::clamp<double>(cx, box.left, box.right);
    const double nearY = std::clamp<double>(cy, box.top, box.bottom);
    double farthest = 0;
    for (double x : {double(box.left), double(box.right)})
        for (double y : {double(box.top), double(box.bottom)}) farthest = std::max(farthest, std::hypot(x - cx, y - cy));
    if (r < std::hypot(nearX - cx, nearY - cy) || r > farthest) return out;  // it misses the box
    if (nearX == cx && nearY == cy) {
        out.emplace_back(0.0, length);  // the centre lies in the box, whose size bounds r
        return out;
    }
    // The corners' angles on the page (y grows downwards) about the one nearest the box's
    // middle, which the others lie within half a turn of.
    const double middle = std::atan2(cy - (box.top + box.bottom) / 2.0, (box.left + box.right) / 2.0 - cx);
    double low = 0, high = 0;
    for (double x : {double(box.left), double(box.right)})
        for (double y : {double(box.top), double(box.bottom)}) {
            const double d = std::remainder(std::atan2(cy - y, x - cx) - middle, kTwoPi);
            low = std::min(low, d);
            high = std::max(high, d);
        }
    // Along the arc the angle is start + dir * s / r: the window's first stretch at or
    // after s = 0, and the one a turn before it, which may reach past 0.
    const double first = dir > 0 ? middle + low : middle + high;
    double base = std::fmod(dir > 0 ? first - start : start - first, kTwoPi);
    if (base < 0) base += kTwoPi;
    for (double b = base - kTwoPi; b * r < length; b += kTwoPi) {
        const double from = std::max(0.0, b * r), to = std::min(length, (b + high - low) * r);
        if (from < to) out.emplace_back(from, to);
    }
    return out;
}

}  // namespace

void TExtCanvas::PlatformPen(COLORREF colour, int width, int style) {
    if (!OutCanvas) return;
    OutCanvas->SetPen(colour, width, static_cast<TPenStyle>(style), PenMode);
}

void TExtCanvas::RestorePen() {
    if (!OutCanvas) return;
    OutCanvas->SetPen(PenColor, PenWidth, PenColor == clNone ? psClear : psSolid, PenMode);
}

void TExtCanvas::FillBrush() {
    if (OutCanvas) OutCanvas->SetBrush(FillColor, FillStyle);
}

void TExtCanvas::OwnSegment(POINT p, POINT q, int w, const RECT* near, const RECT* shown) {
    HDC dc = Dc();
    if (!dc) return;
    // Device points of a drawing can lie at both ends of their range: the sides in 64 bits.
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    const double theta = std::atan2(dy, dx), len = std::hypot(dx, dy);
    const double c = std::cos(theta), s = std::sin(theta);
    // (0, h) turned by theta; even widths get one more unit on the + side.
    const double h = (w - 1) / 2;
    const double side = theta <= 0 ? -1 : 1;
    const double hx = -h * s * side, hy = h * c * side;
    const double ex = w >= 2 && w % 2 == 0 ? -s * side : 0, ey = w >= 2 && w % 2 == 0 ? c * side : 0;
    // Only the stretch near the surface is drawn; the dashes before and after count for
    // the phase.
    double from = 0, to = len;
    if (near && !StretchWithin(p, q, len, *near, &from, &to)) from = to = len;
    SkipDashes(from);
    // A dash whose pixels all fall outside the clip box is not handed on: a long dashed
    // segment near a small surface made hundreds of thousands of calls that drew nothing.
    // The reach covers the half width and the outline around a wide dash.
    const double reach = h + 2;
    bool lastSkipped = false;
    double lastX = 0, lastY = 0;
    WalkDashes(to - from, [&](double a, double b) {
        a += from;
        b += from;
        const double ax = p.x + c * a, ay = p.y + s * a, bx = p.x + c * b, by = p.y + s * b;
        if (shown && (std::max(ax, bx) + reach < shown->left || std::min(ax, bx) - reach >= shown->right ||
                      std::max(ay, by) + reach < shown->top || std::min(ay, by) - reach >= shown->bottom)) {
            lastSkipped = true;
            lastX = bx, lastY = by;
            return;
        }
        lastSkipped = false;
        if (w < 2) {
            MoveToEx(dc, RoundHalfAway(ax), RoundHalfAway(ay), nullptr);
            ::LineTo(dc, RoundHalfAway(bx), RoundHalfAway(by));
        } else {
            const POINT quad[4] = {{RoundHalfAway(ax + hx + ex), RoundHalfAway(ay + hy + ey)},
                                   {RoundHalfAway(ax - hx), RoundHalfAway(ay - hy)},
                                   {RoundHalfAway(bx - hx), RoundHalfAway(by - hy)},
                                   {RoundHalfAway(bx + hx + ex), RoundHalfAway(by + hy + ey)}};
            ::Polygon(dc, quad, 4);
        }
    });
    // A thin dash ends at its end point: the pen is left where the skipped one would have.
    if (lastSkipped && w < 2) MoveToEx(dc, RoundHalfAway(lastX), RoundHalfAway(lastY), nullptr);
    SkipDashes(len - to);
}

void TExtCanvas::Polyline(std::span<const TDblPoint> points) {
    if (points.empty()) return;
    buffer_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) buffer_[i] = {DevX(points[i].X), DevY(points[i].Y)};
    CurX = points.back().X;
    CurY = points.back().Y;
    DrawDevicePath(buffer_);
}

void TExtCanvas::DrawDevicePath(std::vector<POINT>& pts, bool curve) {
    if (pts.empty()) return;
    HDC dc = Dc();
    const std::size_t n = pts.size();
    const bool closed = n > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y;
    const int w = DeviceWidth();
    patternUnitSaved_ = PatternUnit;
    double total = 0;
    for (std::size_t i = 1; i < n; ++i)
        total += std::hypot(double(pts[i].x) - pts[i - 1].x, double(pts[i].y) - pts[i - 1].y);
    const POINT last = pts.back();
    if (closed) {
        if (total == 0) return;
        int periods = static_cast<int>(total / 32 / PatternUnit);
        if (periods == 0) periods = 1;
        PatternUnit = total / periods / 32;
        SetupPattern(false);
    } else {
        SetupPattern(Continues && pts.front().x == CurDevX && pts.front().y == CurDevY);
    }
    if (FillStyle != bsClear && n > 2) {
        if (writer_ && OutKind != 0) {
            writer_->Polygon(pts, FillColor, FillStyle);
        } else if (dc) {
            FillBrush();
            PlatformPen(clNone, 0, psClear);
            ::Polygon(dc, pts.data(), static_cast<int>(n));
            // Trace the edge in the fill colour so the area reaches the outline exactly.
            PlatformPen(FillColor, w, psSolid);
            ::Polyline(dc, pts.data(), static_cast<int>(n));
        }
    }
    if (PenColor != clNone && PenPattern != 0 && n > 1) {
        if (writer_ && OutKind != 0) {
            if (curve) writer_->Curve(pts);
            else writer_->Polyline(pts, closed);
        } else if (dc && PlatformPenDraws()) {
            const Named* named = NamedOf(PenPattern);
            PlatformPen(PenColor, w < 2 ? 0 : w, named ? named->style : int(PS_SOLID));
            ::Polyline(dc, pts.data(), static_cast<int>(n));
        } else if (dc) {
            PlatformPen(PenColor, 1, psSolid);
            OutCanvas->SetBrush(PenColor, bsSolid);
            // On a raster surface a segment reaching far off it (a drawing's coordinates
            // can be anything) draws its stretch near the surface only: a dash pattern
            // over millions of unseen pixels took seconds. Segments near the surface stay
            // whole, so that every pixel drawn stays where it was.
            RECT near, shown;
            const bool raster = NearSurface(dc, w, &near, &shown);
            for (std::size_t i = 1; i < n; ++i)
                OwnSegment(pts[i - 1], pts[i], w, raster ? &near : nullptr, raster ? &shown : nullptr);
        }
        RestorePen();
    }
    PatternUnit = patternUnitSaved_;
    CurDevX = last.x;
    CurDevY = last.y;
    Continues = true;
}

// ---- Circles and arcs ----

void TExtCanvas::Circle(double x, double y, double r) {
    ArcSweep(x, y, r, 0, 0);
    CurX = x;
    CurY = y;
    CurDevX = DevX(x);
    CurDevY = DevY(y);
    Continues = false;
}

void TExtCanvas::CircleOnDiameter(double x1, double y1, double x2, double y2) {
    Circle((x1 + x2) / 2, (y1 + y2) / 2, std::hypot(x2 - x1, y2 - y1) / 2);
}

void TExtCanvas::Arc(double x, double y, double r, double startAngle, double endAngle) {
    double sweep = std::fmod(endAngle - startAngle, kTwoPi);
    if (sweep <= 0) sweep += kTwoPi;
    ArcSweep(x, y, r, startAngle, sweep);
}

void TExtCanvas::ArcSweep(double x, double y, double r, double startAngle, double sweep) {
    const double cx = RoundHalfAway(x * FactorX * 2) / 2.0, cy = RoundHalfAway(y * FactorY * 2) / 2.0;
    const double rr = RoundHalfAway(r * LengthFactor * 10) / 10.0;
    DrawArcDevice(cx, cy, rr, startAngle, sweep);
    const double end = startAngle + sweep;
    CurX = x + r * std::cos(end);
    CurY = y - r * std::sin(end);
    CurDevX = DevX(CurX);
    CurDevY = DevY(CurY);
    Continues = false;
}

void TExtCanvas::DrawArcDevice(double cx, double cy, double r, double start, double sweep) {
    HDC dc = Dc();
    const bool full = sweep == 0 || std::abs(sweep) > kTwoPi;
    if (full) {
        start = 0;
        sweep = kTwoPi;
    }
    const double end = start + sweep;
    const POINT p0{RoundHalfAway(cx + r * std::cos(start)), RoundHalfAway(cy - r * std::sin(start))};
    const POINT p1{RoundHalfAway(cx + r * std::cos(end)), RoundHalfAway(cy - r * std::sin(end))};
    if (!full && p0.x == p1.x && p0.y == p1.y && std::abs(sweep) > 0 && std::abs(sweep) < std::numbers::pi) return;
    const int l = RoundHalfAway(cx - r), t = RoundHalfAway(cy - r), rt = RoundHalfAway(cx + r), b = RoundHalfAway(cy + r);
    // GDI arcs run counter-clockwise on the page from their first point to the second.
    const POINT a = sweep >= 0 ? p0 : p1, z = sweep >= 0 ? p1 : p0;
    if (FillStyle != bsClear && writer_ && OutKind != 0) {
        if (full) writer_->FillCircle(cx, cy, r, FillColor, FillStyle);
        else writer_->FillChord(cx, cy, r, start, sweep, FillColor, FillStyle);
    } else if (FillStyle != bsClear && dc && OutKind == 0) {
        FillBrush();
        PlatformPen(clNone, 0, psClear);
        if (full) ::Ellipse(dc, l, t, rt + 1, b + 1);
        else ::Chord(dc, l, t, rt + 1, b + 1, a.x, a.y, z.x, z.y);
    }
    if (PenColor == clNone || PenPattern == 0) return;
    const int w = DeviceWidth();
    if (writer_ && OutKind != 0) {
        if (full) writer_->Circle(cx, cy, r);
        else writer_->Arc(cx, cy, r, start, sweep);
        return;
    }
    if (!dc) return;
    if (PlatformPenDraws() || (full && PenPattern == 0xFFFFFFFF)) {
        const Named* named = NamedOf(PenPattern);
        PlatformPen(PenColor, w < 2 ? 0 : w, named ? named->style : int(PS_SOLID));
        OutCanvas->SetBrush(clNone, bsClear);
        if (full) ::Ellipse(dc, l, t, rt + 1, b + 1);
        else ::Arc(dc, l, t, rt + 1, b + 1, a.x, a.y, z.x, z.y);
        RestorePen();
        return;
    }
    double rOut, rIn, ccx = cx, ccy = cy;
    if (w % 2 == 0) {
        ccx += 0.5;
        ccy += 0.5;
        rOut = r - 1 + w / 2.0;
        rIn = r - 1 - (w - 2) / 2.0;
    } else {
        rOut = r + (w - 1) / 2.0;
        rIn = r - (w - 1) / 2.0;
    }
    patternUnitSaved_ = PatternUnit;
    SetupPattern(false);
    int steps = std::min(9 * LongestRun, 360);
    while (steps > 9 && steps > static_cast<int>(kTwoPi * r)) steps /= 2;
    if (full) {
        int n = static_cast<int>(kTwoPi * r / 32 / PatternUnit);
        if (n < 1) n = 1;
        PatternUnit = kTwoPi * r / n / 32;
        SetupPattern(false);
    }
    PlatformPen(PenColor, 1, psSolid);
    OutCanvas->SetBrush(PenColor, bsSolid);
    const double dir = sweep >= 0 ? 1 : -1;
    const double length = std::abs(sweep) * r;
    auto dashes = [&](double from, double to) {
        WalkDashes(to - from, [&](double s0, double s1) {
            const double a0 = start + dir * (from + s0) / r, a1 = start + dir * (from + s1) / r;
            StrokeRing(ccx, ccy, w < 2 ? r : rOut, w < 2 ? -1 : rIn, a0, a1, steps);
        });
    };
    // A circle of a drawing can be of any size: only the stretches of it that can show
    // near the surface are drawn, the phase counted on through the rest (a radius of a
    // million pixels made a million dashes).
    RECT near;
    double pos = 0;
    if (NearSurface(dc, w, &near)) {
        for (const auto& [from, to] : ShowingStretches(ccx, ccy, r, start, dir, length, near)) {
            SkipDashes(from - pos);
            dashes(from, to);
            pos = to;
        }
        SkipDashes(length - pos);
    } else {
        dashes(0, length);
    }
    PatternUnit = patternUnitSaved_;
    RestorePen();
}

// One dash of a circle: a polyline on the radius for thin lines (rIn < 0), else a polygon
// forward along the outer radius and back along the inner one.
void TExtCanvas::StrokeRing(double cx, double cy, double rOut, double rIn, double a0, double a1, int stepsPerTurn) {
    HDC dc = Dc();
    const int k = std::clamp(static_cast<int>(std::ceil(std::abs(a1 - a0) / (kTwoPi / stepsPerTurn))), 1, 360);
    std::vector<POINT> ring;
    ring.reserve(2 * (k + 1));
    for (int i = 0; i <= k; ++i) {
        const double a = a0 + (a1 - a0) * i / k;
        ring.push_back({RoundHalfAway(cx + rOut * std::cos(a)), RoundHalfAway(cy - rOut * std::sin(a))});
    }
    if (rIn < 0) {
        ::Polyline(dc, ring.data(), static_cast<int>(ring.size()));
        return;
    }
    for (int i = k; i >= 0; --i) {
        const double a = a0 + (a1 - a0) * i / k;
        ring.push_back({RoundHalfAway(cx + rIn * std::cos(a)), RoundHalfAway(cy - rIn * std::sin(a))});
    }
    ::Polygon(dc, ring.data(), static_cast<int>(ring.size()));
}

// ---- Curves ----

void TExtCanvas::PolyBezier(std::span<const TDblPoint> points) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
    std::vector<POINT> dev(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) dev[i] = {DevX(points[i].X), DevY(points[i].Y)};
    CurX = points.back().X;
    CurY = points.back().Y;
    HDC dc = Dc();
    if (dc && OutKind == 0 && PlatformPenDraws() && FillStyle == bsClear) {
        const Named* named = NamedOf(PenPattern);
        const int w = DeviceWidth();
        if (PenColor != clNone && PenPattern != 0) {
            PlatformPen(PenColor, w < 2 ? 0 : w, named ? named->style : int(PS_SOLID));
            ::PolyBezier(dc, dev.data(), static_cast<DWORD>(dev.size()));
            RestorePen();
        }
        CurDevX = dev.back().x;
        CurDevY = dev.back().y;
        Continues = true;
        return;
    }
    buffer_.assign(1, dev[0]);
    for (std::size_t i = 0; i + 3 < dev.size(); i += 3) {
        TBezierPos pos;
        pos.Init(dev[i], dev[i + 1], dev[i + 2], dev[i + 3]);
        while (pos.Next()) buffer_.push_back(pos.Pos);
    }
    DrawDevicePath(buffer_, true);
}

void TExtCanvas::Ellipse(double x, double y, double r1, double r2, double rotation) {
    if (r1 == r2) {
        Circle(x, y, r1);
        return;
    }
    EllipseArc(x, y, r1, r2, 0, kTwoPi, rotation);
}

void TExtCanvas::EllipseArc(double x, double y, double r1, double r2, double startAngle, double endAngle,
                            double rotation) {
    if (r1 == r2) {
        Arc(x, y, r1, startAngle, endAngle);
        return;
    }
    TEllipseRdPos pos;
    pos.Init({DevX(x), DevY(y)}, RoundHalfAway(r1 * LengthFactor), RoundHalfAway(r2 * LengthFactor), -endAngle,
             -startAngle, -rotation);
    buffer_.assign(1, pos.Pos);
    while (pos.Next()) buffer_.push_back(pos.Pos);
    if (std::abs(std::cos(endAngle - startAngle) - 1) <= 1e-10 && buffer_.size() > 1) buffer_.back() = buffer_.front();
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double ex = r1 * std::cos(endAngle), ey = r2 * std::sin(endAngle);
    CurX = x + ex * c - ey * s;
    CurY = y - (ex * s + ey * c);
    DrawDevicePath(buffer_);
}

void TExtCanvas::Spline(std::span<const TDblPoint> points) {
    if (points.empty()) return;
    std::vector<POINT> dev(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) dev[i] = {DevX(points[i].X), DevY(points[i].Y)};
    TSplinePos pos;
    pos.Init(dev);
    buffer_.assign(1, pos.Pos);
    while (pos.Next()) buffer_.push_back(pos.Pos);
    CurX = points.back().X;
    CurY = points.back().Y;
    DrawDevicePath(buffer_);
}
