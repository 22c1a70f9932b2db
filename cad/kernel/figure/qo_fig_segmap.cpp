// The segment map: the 4 x 4 grid of cells over the figure's sheet and the cells each
// element touches, so that drawing can skip the elements of cells outside a view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_rect.h"

namespace {

constexpr int kCells = 4;

// A cell off the grid (a sheet or an element with coordinates that are no numbers, read
// from a damaged file) has no bit.
std::uint16_t Bit(int column, int row) {
    if (column < 0 || column >= kCells || row < 0 || row >= kCells) return 0;
    return static_cast<std::uint16_t>(1u << (column + kCells * row));
}

// A candidate range of columns or rows: the lowest outside 0 to 3 becomes 0, the
// highest 3.
void Clamp(int& low, int& high) {
    if (low < 0 || low >= kCells) low = 0;
    if (high < 0 || high >= kCells) high = kCells - 1;
}

// The sheet with its cell sizes.
struct Grid {
    DRect area;
    double w;
    double h;
    // A sheet without width or height has no cells: nothing is placed on it.
    bool flat;

    explicit Grid(const DRect& a) : Grid(a, qoCalErrDistGet()) {}
    // Flat where w or h lies within the error distance e of 0, as ZERO tells (the
    // distance read once), or is not finite.
    Grid(const DRect& a, double e)
        : area(a),
          w((a.Max.x - a.Min.x) / kCells),
          h((a.Max.y - a.Min.y) / kCells),
          flat(std::fabs(w) < e || std::fabs(h) < e || !std::isfinite(w) || !std::isfinite(h)) {}

    bool Flat() const { return flat; }
    bool Holds(const DPoint& p) const {
        return !flat && p.x >= area.Min.x && p.x <= area.Max.x && p.y >= area.Min.y && p.y <= area.Max.y;
    }
    // The cell rectangle relative to the sheet's lower-left corner, its corners ordered as
    // CDtRect::SetDt orders them (inline: every segment of every polyline asks).
    CDtRect Cell(int column, int row) const {
        const double x1 = column * w, y1 = row * h, x2 = (column + 1) * w, y2 = (row + 1) * h;
        return CDtRect(DRect{{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2}, {x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1}});
    }
};

bool Inside(const CDtRect& r, const DPoint& p) {
    return r.Min.x <= p.x && p.x <= r.Max.x && r.Min.y <= p.y && p.y <= r.Max.y;
}

// A line end scaled by s, relative to the sheet's lower-left corner, with its cell when
// it lies on the sheet. Polylines place each point once for both segments that meet there.
struct Placed {
    DPoint rel;
    int column = 0;
    int row = 0;
    bool held = false;
};

// Inlined, as InteriorOf: the structures stay in registers for every line and point.
[[gnu::always_inline]] inline Placed Place(const Grid& g, const DPoint& s, const DPoint& p) {
    const DPoint a{s.x * p.x, s.y * p.y};
    Placed out;
    out.held = g.Holds(a);
    if (!out.held) return out;
    out.rel = DPoint{a.x - g.area.Min.x, a.y - g.area.Min.y};
    out.column = static_cast<int>(out.rel.x / g.w);
    out.row = static_cast<int>(out.rel.y / g.h);
    return out;
}

// The inner part of a cell, its bounds pulled in by 2^-48 of themselves: far more than the
// rounding of the cell's corners and of the division that places a point, so that a point
// here certainly takes this cell's column and row and lies inside its rectangle. A line
// between two such points is in this cell alone, found without a division or a test.
struct CellInterior {
    double x0 = 1;
    double x1 = 0;
    double y0 = 1;
    double y1 = 0;
    std::uint16_t bit = 0;

    bool Holds(const DPoint& rel) const { return rel.x >= x0 && rel.x <= x1 && rel.y >= y0 && rel.y <= y1; }
};

// The interior of the cell of a placed point that lies in it; none (holding nothing) for a
// point elsewhere or cells so small or large that their bounds could under- or overflow.
[[gnu::always_inline]] inline CellInterior InteriorOf(const Grid& g, const Placed& p) {
    CellInterior in;
    if (!p.held || p.column < 0 || p.column >= kCells || p.row < 0 || p.row >= kCells) return in;
    if (!(g.w > 1e-280 && g.w < 1e280 && g.h > 1e-280 && g.h < 1e280)) return in;
    constexpr double kIn = 1 + 0x1p-48, kOut = 1 - 0x1p-48;
    const CellInterior cell{p.column == 0 ? 0.0 : p.column * g.w * kIn, (p.column + 1) * g.w * kOut,
                            p.row == 0 ? 0.0 : p.row * g.h * kIn, (p.row + 1) * g.h * kOut, Bit(p.column, p.row)};
    return cell.Holds(p.rel) ? cell : in;
}

// Whether a line touches a cell that holds neither of its ends, told without the crossing
// test where that test's answer is certain: the cell apart from the line's box widened by
// the error distance e (the test's own first step), the cell's corners all on one side of
// the line farther than 2e and the rounding (no point of the test lies within e of both),
// or the line crossing a side clearly, farther than e and the rounding from the side's
// ends and its own (the test finds that crossing). The rounding is bounded by 2^-46 of the
// largest coordinate, 65 times that for a crossing of a side that the line meets at no
// less than 1 in 64; the test decides the rest.
struct CellReach {
    DPoint s, t;
    double dx, dy, ax, ay, l1;
    double boxX0, boxX1, boxY0, boxY1;
    double missBy = 0;  // a corner's cross product beyond which the line misses
    double clear = 0;   // how far a crossing must lie from an end
    bool usable = false;
    bool crossings = false;

    CellReach(const DtLine& rel, const Grid& g, double e)
        : s(rel.Start),
          t(rel.End),
          dx(t.x - s.x),
          dy(t.y - s.y),
          ax(std::fabs(dx)),
          ay(std::fabs(dy)),
          l1(ax + ay),
          boxX0((s.x < t.x ? s.x : t.x) - e),
          boxX1((s.x < t.x ? t.x : s.x) + e),
          boxY0((s.y < t.y ? s.y : t.y) - e),
          boxY1((s.y < t.y ? t.y : s.y) + e) {
        // A finite l1 has both ends finite.
        const double m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(t.x), std::fabs(t.y),
                                   4 * std::fabs(g.w), 4 * std::fabs(g.h)});
        usable = e > 0 && e < 1e300 && std::isfinite(l1) && l1 > 0 && m < 1e100;
        if (!usable) return;
        const double round = 0x1p-46 * m;
        missBy = (2 * e * (1 + 0x1p-30) + 8 * round) * l1;
        clear = e * (1 + 0x1p-30) + 2 * 65 * round;
        crossings = 16 * 65 * round < e;
    }

    // 1 touches, 0 misses, -1 for the test to tell.
    int Decide(const DRect& cell) const {
        if (!usable) return -1;
        if (cell.Min.x > boxX1 || cell.Min.y > boxY1 || boxX0 > cell.Max.x || boxY0 > cell.Max.y) return 0;
        const auto cross = [&](double x, double y) { return (x - s.x) * dy - (y - s.y) * dx; };
        const double k0 = cross(cell.Min.x, cell.Min.y), k1 = cross(cell.Max.x, cell.Min.y);
        const double k2 = cross(cell.Max.x, cell.Max.y), k3 = cross(cell.Min.x, cell.Max.y);
        if ((k0 > missBy && k1 > missBy && k2 > missBy && k3 > missBy) ||
            (k0 < -missBy && k1 < -missBy && k2 < -missBy && k3 < -missBy))
            return 0;
        if (!crossings) return -1;
        // A side at v from lo to hi, which the line's coordinate passes from a to b, crossed
        // at `along`.
        const auto crosses = [&](double v, double a, double b, double lo, double hi, double along) {
            return ((a < v - clear && b > v + clear) || (a > v + clear && b < v - clear)) && along > lo + clear &&
                   along < hi - clear;
        };
        // The crossing test takes the line and a side as parallel below 1e-6 of their
        // product of lengths.
        if (ax * 64 >= l1 && ax * (cell.Max.y - cell.Min.y) > 1e-6) {
            for (const double x : {cell.Min.x, cell.Max.x})
                if (crosses(x, s.x, t.x, cell.Min.y, cell.Max.y, s.y + (x - s.x) * (dy / dx))) return 1;
        }
        if (ay * 64 >= l1 && ay * (cell.Max.x - cell.Min.x) > 1e-6) {
            for (const double y : {cell.Min.y, cell.Max.y})
                if (crosses(y, s.y, t.y, cell.Min.x, cell.Max.x, s.x + (y - s.y) * (dx / dy))) return 1;
        }
        return -1;
    }
};

// The cells a line between two placed ends touches. Most lines lie within one cell: that
// answer needs no crossing test.
std::uint16_t SegmentCells(const Grid& g, const Placed& from, const Placed& to) {
    if (!from.held || !to.held) return 0;
    const DtLine rel{from.rel, to.rel};
    int c0 = from.column, c1 = to.column;
    int r0 = from.row, r1 = to.row;
    if (c0 > c1) std::swap(c0, c1);
    if (r0 > r1) std::swap(r0, r1);
    Clamp(c0, c1);
    Clamp(r0, r1);
    // Taken when a cell holds neither end: most lines that leave a cell end in the next.
    std::optional<CellReach> reach;
    std::uint16_t mask = 0;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            const CDtRect cell = g.Cell(c, r);
            // A cell holding an end is touched, as the test answers.
            int touched = 1;
            if (!Inside(cell, rel.Start) && !Inside(cell, rel.End)) {
                if (!reach) reach.emplace(rel, g, qoCalErrDistGet());
                touched = reach->Decide(cell);
                if (touched < 0) touched = cell.Check(&rel) != 0 ? 1 : 0;
            }
            if (touched != 0) mask |= Bit(c, r);
        }
    return mask;
}

// std::fmin and std::fmax as the masks need them, without the library calls (a text's
// mask takes twenty, every arc or ellipse a few): a NaN gives way to the other operand as
// there. A tie of +0 and -0 may give either, which places nothing in another cell and
// cannot happen between absolute values.
double Lower(double a, double b) {
    return b < a || std::isnan(a) ? b : a;
}
double Higher(double a, double b) {
    return b > a || std::isnan(a) ? b : a;
}

// A point's two coordinates in one register, for a text's box of four corners.
using Pair = double __attribute__((vector_size(16)));

Pair PairOf(const DPoint& p) {
    return Pair{p.x, p.y};
}

// Where a circle lies against the sheet, with room for the rounding of the points that
// the range checks compute on it: an arc or ellipse within it lies wholly on the sheet or
// wholly off it, as those checks would find; one near an edge gets the full check.
enum class Side { On, Off, Across };

[[gnu::always_inline]] inline Side CircleSide(const DRect& area, const DPoint& centre, double radius) {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius)) return Side::Across;
    const double r = std::fabs(radius);
    const double reach = r + 1e-9 * (std::fabs(centre.x) + std::fabs(centre.y) + r) + 1e-9;
    if (centre.x - reach > area.Min.x && centre.x + reach < area.Max.x && centre.y - reach > area.Min.y &&
        centre.y + reach < area.Max.y)
        return Side::On;
    if (centre.x + reach < Lower(area.Min.x, area.Max.x) || centre.x - reach > Higher(area.Min.x, area.Max.x) ||
        centre.y + reach < Lower(area.Min.y, area.Max.y) || centre.y - reach > Higher(area.Min.y, area.Max.y))
        return Side::Off;
    return Side::Across;
}

// An arc by the circle of its radius; angles that are no numbers, or no radius, get the
// full check.
Side ArcSide(const DRect& area, const DtArc& a) {
    if (!std::isfinite(a.As) || !std::isfinite(a.Ae) || !(std::fabs(a.R) > 1e-100)) return Side::Across;
    return CircleSide(area, a.Center, a.R);
}

// An ellipse by the circle of its long radius; one without width, or with angles that
// are no numbers, gets the full check.
Side EllipseSide(const DRect& area, const DtEllipse& e) {
    if (!(Lower(std::fabs(e.Rl), std::fabs(e.Rs)) > 1e-100) || !std::isfinite(e.Angle) ||
        !std::isfinite(e.As) || !std::isfinite(e.Ae))
        return Side::Across;
    return CircleSide(area, e.Center, Higher(std::fabs(e.Rl), std::fabs(e.Rs)));
}

// Whether the counter-clockwise angles of an arc or ellipse on the sheet are numbers
// without computing them: its angles are (Side::On tells), and turning them into
// [-360, 360] with an error distance that is a number below 1e300 adds and subtracts no
// more than a few times that distance and 2^30 degrees.
bool AnglesTurnFinite(Side side) {
    return side == Side::On && std::fabs(qoCalErrDistGet()) < 1e300;
}

// How far from an ellipse's centre a grid line can still cross or touch it: beyond its
// long radius by the crossing's tolerances (five error distances, 1e-6 on the focal
// distances) and rounding. Lines farther away give no crossing; an ellipse so large or
// odd that the crossing could fail instead has every line tried (infinity).
double CrossingReach(const Grid& g, const DtEllipse& e) {
    constexpr double kEvery = std::numeric_limits<double>::infinity();
    const double r = Higher(std::fabs(e.Rl), std::fabs(e.Rs));
    // A flat ellipse (short radius 0 or nearly) has crossings far from it in its
    // arithmetic, kept as they are.
    const double shortRadius = Lower(std::fabs(e.Rl), std::fabs(e.Rs));
    if (!(r < 1e100) || !(shortRadius > 1e-100) || !(shortRadius >= 1e-6 * r) || !std::isfinite(e.Center.x) ||
        !std::isfinite(e.Center.y))
        return kEvery;
    // Sheets narrower than the crossing's vertical-line test take the other branch.
    if (!(std::fabs(g.area.Max.x - g.area.Min.x) > 1e-6) || !(std::fabs(g.area.Max.y - g.area.Min.y) > 1e-6))
        return kEvery;
    const double tolerance = 5 * std::fabs(qoCalErrDistGet()) + 1e-6;
    return r + tolerance + 1e-9 * (std::fabs(e.Center.x) + std::fabs(e.Center.y) + r) + 1e-9;
}

// Whether a band from `from` to `from + size` holds v, either bound within the error
// distance.
bool InBand(double v, double from, double size) {
    return ZERO(v - from) || ZERO(v - (from + size)) || (v > from && v < from + size);
}

// The one band (of the four from `first`, each `size` wide) that InBand finds for every
// value within `reach` of v, every other band's bounds farther than the error distance e;
// -1 when that is not certain.
int SoleBand(double v, double reach, double first, double size, double e) {
    const double lo = v - reach, hi = v + reach;
    int band = -1;
    for (int c = 0; c < kCells; ++c) {
        const double from = first + c * size, to = from + size;
        if (from < lo && hi < to) {
            if (band >= 0) return -1;
            band = c;
        } else if (!(lo - from >= e && lo - to >= e) && !(from - hi >= e && to - hi >= e)) {
            return -1;
        }
    }
    return band;
}

// The layer's scale as the figure's layer table gives it. The figure is this library's
// own: its table is taken from it directly, not through the calls the element databases
// reach it by (which answer the same).
[[gnu::always_inline]] inline DPoint ScaleOf(const CQoFig* fig, int layer) {
    const CQoLayerCtrl* layers = layer >= 0 && fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    if (layers == nullptr) return DPoint{1, 1};
    const QoLayerScale s = layers->GetScale(layer);
    return DPoint{s.x, s.y};
}

std::uint16_t PointCells(const Grid& g, const DPoint& s, const DPoint& point) {
    const DPoint p{s.x * point.x, s.y * point.y};
    if (g.Flat() || p.x < g.area.Min.x || p.y < g.area.Min.y) return 0;
    const int c = static_cast<int>((p.x - g.area.Min.x) / g.w);
    const int r = static_cast<int>((p.y - g.area.Min.y) / g.h);
    if (c >= kCells || r >= kCells) return 0;
    return Bit(c, r);
}

// Inline: every line record asks.
[[gnu::always_inline]] inline std::uint16_t LineCells(const Grid& g, const DPoint& s, const DtLine& line) {
    const Placed from = Place(g, s, line.Start);
    if (!from.held) return 0;
    const CellInterior in = InteriorOf(g, from);
    if (in.Holds(DPoint{s.x * line.End.x - g.area.Min.x, s.y * line.End.y - g.area.Min.y}))
        return in.bit;
    return SegmentCells(g, from, Place(g, s, line.End));
}

// The cells of the box from lo to hi, each no greater than the other in neither axis.
std::uint16_t BoxCells(const Grid& g, const DPoint& lo, const DPoint& hi) {
    if (!g.Holds(lo) || !g.Holds(hi)) return 0;
    // An offset below 0 that truncates to 0 still lies before the first cell.
    const auto index = [](double offset, double size) {
        const int i = static_cast<int>(offset / size);
        if (i == 0 && offset < 0) return -1;
        return i < 0 ? -1 : (i > kCells - 1 ? kCells : i);
    };
    const int c0 = index(lo.x - g.area.Min.x, g.w), c1 = index(hi.x - g.area.Min.x, g.w);
    const int r0 = index(lo.y - g.area.Min.y, g.h), r1 = index(hi.y - g.area.Min.y, g.h);
    std::uint16_t mask = 0;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            if (c >= 0 && c < kCells && r >= 0 && r < kCells) mask |= Bit(c, r);
    return mask;
}

std::uint16_t RectCells(const Grid& g, const DPoint& s, const DRect& rect) {
    return BoxCells(g, DPoint{Lower(rect.Min.x, rect.Max.x) * s.x, Lower(rect.Min.y, rect.Max.y) * s.y},
                    DPoint{Higher(rect.Min.x, rect.Max.x) * s.x, Higher(rect.Min.y, rect.Max.y) * s.y});
}

std::uint16_t PolylineCells(const Grid& g, const DPoint& s, const DtPolyLine& polyline) {
    if (polyline.Points == nullptr || polyline.Count < 2) return 0;
    const int count = polyline.Count;
    // A closed polyline has its closing segment too.
    const int segments = (polyline.Condition & 1) != 0 ? count : count - 1;
    const DPoint* points = polyline.Points;
    const auto relative = [&](const DPoint& p) {
        return DPoint{s.x * p.x - g.area.Min.x, s.y * p.y - g.area.Min.y};
    };
    Placed from = Place(g, s, points[0]);
    // Its first segment would start off the sheet.
    if (!from.held) return 0;
    CellInterior in = InteriorOf(g, from);
    // The first segment touches the cell whose interior holds its start.
    std::uint16_t mask = in.bit;
    for (int i = 1; i <= segments; ++i) {
        // The closing segment ends at the first point.
        const int end = i < count ? i : 0;
        // Within the interior of the cell of the point before, as most points are, a point
        // is in that cell and the segment to it touches that cell alone.
        if (in.Holds(relative(points[end]))) continue;
        from.rel = relative(points[i - 1]);
        const Placed to = Place(g, s, points[end]);
        const std::uint16_t m = SegmentCells(g, from, to);
        if (m == 0) return 0;
        mask |= m;
        from = to;
        in = InteriorOf(g, from);
    }
    return mask;
}

}  // namespace

DPoint CQoFigInt::LayerScale(int layer) const {
    return ScaleOf(GetFig(), layer);
}

std::uint16_t CQoFigInt::GetSegmap(const DPoint* point, int layer) const {
    if (point == nullptr) return 0;
    return PointCells(Grid(m_FigCtrl.Info.Area), ScaleOf(GetFig(), layer), *point);
}

std::uint16_t CQoFigInt::GetSegmap(const DtLine* line, int layer) const {
    if (line == nullptr) return 0;
    return LineCells(Grid(m_FigCtrl.Info.Area), ScaleOf(GetFig(), layer), *line);
}

std::uint16_t CQoFigInt::GetSegmap(const DRect* rect, int layer) const {
    if (rect == nullptr) return 0;
    return RectCells(Grid(m_FigCtrl.Info.Area), ScaleOf(GetFig(), layer), *rect);
}

std::uint16_t CQoFigInt::GetSegmap(const DtPolyLine* polyline, int layer) const {
    if (polyline == nullptr) return 0;
    return PolylineCells(Grid(m_FigCtrl.Info.Area), ScaleOf(GetFig(), layer), *polyline);
}

std::uint16_t CQoFigInt::GetSegmap(const DtArc* arc, int layer) const {
    if (arc == nullptr) return 0;
    const DPoint s = ScaleOf(GetFig(), layer);
    if (s.x != s.y) {
        // The scaling turns the arc into an elliptic arc twice as wide or tall.
        const DtEllipse e{{s.x * arc->Center.x, s.y * arc->Center.y}, s.x * arc->R, s.y * arc->R, 0,
                          arc->As, arc->Ae, arc->Condition};
        return GetSegmap(&e, -1);
    }
    DtArc a = *arc;
    a.Center = DPoint{s.x * arc->Center.x, s.y * arc->Center.y};
    a.R = arc->R * s.x;
    // An arc clearly off the sheet has no cells: that is told before the grid is divided.
    const Side side = ArcSide(m_FigCtrl.Info.Area, a);
    if (side == Side::Off) return 0;
    Grid g(m_FigCtrl.Info.Area);
    if (g.Flat()) return 0;
    if (side == Side::Across && qoCalRectCheckArc(&g.area, &a) != 0) return 0;
    const DPoint c{a.Center.x - g.area.Min.x, a.Center.y - g.area.Min.y};
    int c0 = static_cast<int>((c.x - a.R) / g.w), c1 = static_cast<int>((c.x + a.R) / g.w);
    int r0 = static_cast<int>((c.y - a.R) / g.h), r1 = static_cast<int>((c.y + a.R) / g.h);
    // A circle within the interior of one cell has the arc in that cell alone: every
    // point the cell's check computes on it lies inside the cell.
    const auto oneCell = [&]() -> std::uint16_t {
        Placed low;
        low.rel = DPoint{c.x - a.R, c.y - a.R};
        low.column = c0;
        low.row = r0;
        low.held = true;
        const CellInterior in = InteriorOf(g, low);
        return in.Holds(DPoint{c.x + a.R, c.y + a.R}) ? in.bit : 0;
    };
    // Angles that are numbers turn into numbers, so such an arc needs them only when it
    // spans cells.
    const bool turnsFinite = AnglesTurnFinite(side);
    if (a.R > 0 && turnsFinite)
        if (const std::uint16_t bit = oneCell(); bit != 0) return bit;
    double start = 0, end = 0;
    qoCalArcAngleCCW(&a, &start, &end);
    if (start >= end) start -= 360;
    if (a.R > 0 && !turnsFinite && std::isfinite(start) && std::isfinite(end))
        if (const std::uint16_t bit = oneCell(); bit != 0) return bit;
    Clamp(c0, c1);
    Clamp(r0, r1);
    const DtArc rel{c, a.R, start, end, 0};
    std::uint16_t mask = 0;
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row)
            if (g.Cell(col, row).Check(&rel) != 0) mask |= Bit(col, row);
    return mask;
}

std::uint16_t CQoFigInt::GetSegmap(const DtEllipse* ellipse, int layer) const {
    if (ellipse == nullptr) return 0;
    // The scale is (1, 1) without a layer or a layer table.
    const DPoint s = ScaleOf(GetFig(), layer);
    if (s.x != s.y) return 0;
    DtEllipse e;
    qoEllipseConvLS(ellipse, &e);
    e.Center = DPoint{s.x * e.Center.x, s.y * e.Center.y};
    e.Rl *= s.x;
    e.Rs *= s.y;
    // The element itself must lie on the sheet: a test on a larger ellipse would only
    // leave more elements unplaced. One clearly off it is told before the grid is divided.
    const Side side = EllipseSide(m_FigCtrl.Info.Area, e);
    if (side == Side::Off) return 0;
    Grid g(m_FigCtrl.Info.Area);
    if (g.Flat()) return 0;
    if (side == Side::Across && qoCalRectCheckEllipse(&g.area, &e) != 0) return 0;
    const double dl = 2 * e.Rl, ds = 2 * e.Rs;
    const DPoint centre = e.Center;
    double span[2] = {0, 0};
    // Angles known to turn into numbers are computed only for an ellipse that may cross
    // the grid.
    const bool turnsFinite = AnglesTurnFinite(side);
    if (!turnsFinite) qoCalElpArcAngleCCW(&e, &span[0], &span[1]);

    const double far = CrossingReach(g, e);
    // Clear of every grid line, the arc is in the cells of its end points; when its whole
    // circle lies in one cell's bands, so do they, and neither needs computing.
    if (far < std::numeric_limits<double>::infinity() && std::isfinite(e.Angle) &&
        (turnsFinite || (std::isfinite(span[0]) && std::isfinite(span[1])))) {
        bool clear = true;
        for (int k = 0; k <= kCells && clear; ++k)
            clear = std::fabs(g.area.Min.x + k * g.w - centre.x) > far && std::fabs(g.area.Min.y + k * g.h - centre.y) > far;
        const double errDist = qoCalErrDistGet();
        if (clear && errDist > 0) {
            // The end points lie within the long radius of the centre, give or take their
            // rounding.
            const double r = Higher(std::fabs(e.Rl), std::fabs(e.Rs));
            const double reach = r + 1e-9 * (std::fabs(centre.x) + std::fabs(centre.y) + r) + 1e-300;
            const int c = SoleBand(centre.x, reach, g.area.Min.x, g.w, errDist);
            const int row = c >= 0 ? SoleBand(centre.y, reach, g.area.Min.y, g.h, errDist) : -1;
            if (row >= 0) return Bit(c, row);
        }
    }
    if (turnsFinite) qoCalElpArcAngleCCW(&e, &span[0], &span[1]);
    std::uint16_t mask = 0;
    // Each grid line runs over the whole sheet: a line stopped short of the top or right
    // edge would miss crossings there and cull an element that is on screen.
    for (int k = 0; k <= kCells; ++k) {
        const double x = g.area.Min.x + k * g.w;
        if (std::fabs(x - centre.x) > far) continue;
        const DPoint p1{x, g.area.Min.y}, p2{x, g.area.Max.y};
        DPoint hit[2];
        short count = 0;
        if (qoCalCrossLineElpArc(&p1, &p2, &centre, dl, ds, e.Angle, span, &hit[0], &hit[1], &count) != 0)
            return mask;
        for (int i = 0; i < count; ++i) {
            if (hit[i].y < g.area.Min.y - qoCalErrDistGet() || hit[i].y > g.area.Max.y + qoCalErrDistGet())
                continue;
            for (int r = 0; r < kCells; ++r) {
                if (!InBand(hit[i].y, g.area.Min.y + r * g.h, g.h)) continue;
                if (k > 0) mask |= Bit(k - 1, r);
                if (k < kCells) mask |= Bit(k, r);
            }
        }
    }
    for (int k = 0; k <= kCells; ++k) {
        const double y = g.area.Min.y + k * g.h;
        if (std::fabs(y - centre.y) > far) continue;
        const DPoint p1{g.area.Min.x, y}, p2{g.area.Max.x, y};
        DPoint hit[2];
        short count = 0;
        if (qoCalCrossLineElpArc(&p1, &p2, &centre, dl, ds, e.Angle, span, &hit[0], &hit[1], &count) != 0)
            return mask;
        for (int i = 0; i < count; ++i) {
            if (hit[i].x < g.area.Min.x - qoCalErrDistGet() || hit[i].x > g.area.Max.x + qoCalErrDistGet())
                continue;
            for (int c = 0; c < kCells; ++c) {
                if (!InBand(hit[i].x, g.area.Min.x + c * g.w, g.w)) continue;
                if (k > 0) mask |= Bit(c, k - 1);
                if (k < kCells) mask |= Bit(c, k);
            }
        }
    }
    if (mask != 0) return mask;
    // Crossing no grid line, the arc lies in the cells of its end points.
    DPoint ends[2];
    if (qoCalElpEndPoints(&centre, dl, ds, e.Angle, span, ends) != 0) return 0;
    for (const DPoint& p : ends)
        for (int c = 0; c < kCells; ++c)
            for (int r = 0; r < kCells; ++r)
                if (InBand(p.x, g.area.Min.x + c * g.w, g.w) && InBand(p.y, g.area.Min.y + r * g.h, g.h))
                    mask |= Bit(c, r);
    return mask;
}

std::uint16_t CQoFigInt::GetSegmap(const DtbRecChar* text, const char* string, int layer) const {
    if (text == nullptr) return 0;
    // The scale is (1, 1) without a layer or a layer table.
    const DPoint s = ScaleOf(GetFig(), layer);
    if (s.x != s.y) return 0;
    const DPoint base{text->Base.x * s.x, text->Base.y * s.y};
    // The text as the views draw it, laid out by them with the figure's font styles (taken
    // from the figure itself, as its layer table is); settings bound to no figure have no
    // views to lay it out and place no text.
    CQoFig* fig = GetFig();
    if (fig == nullptr) return 0;
    DPoint corners[4];
    if (fig->GetServices().TextArea(fig, fig->GetFontStyleCtrl(), &base, &text->Info,
                                    string != nullptr ? string : "", corners) == 0)
        return 0;
    // Lower and Higher of both axes at once, lane by lane.
    Pair lo = PairOf(corners[0]), hi = lo;
    for (int k = 1; k < 4; ++k) {
        const Pair p = PairOf(corners[k]);
        lo = (p < lo) | (lo != lo) ? p : lo;
        hi = (p > hi) | (hi != hi) ? p : hi;
    }
    // The box is ordered already: its bounds are the least and greatest of the same
    // corners, which ordering again could change in the sign of a zero alone, and a NaN
    // bound, no cell's, comes with a NaN other.
    return BoxCells(Grid(m_FigCtrl.Info.Area), DPoint{lo[0], lo[1]}, DPoint{hi[0], hi[1]});
}

namespace {

// The cells of a record on a sheet with cells, by its kind. Apart from the call below, so
// that a record on a sheet without cells (every record a converter writes) does not pay
// for this one's frame.
[[gnu::noinline]] std::uint16_t KindCells(const CQoFigInt& settings, const Grid& g, const DtbRecord& rec,
                                          int layer) {
    const DtbRecKind& k = rec.Kind;
    return DispatchEtype(rec.Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            const DPoint p = k.Point.Point;
            return PointCells(g, ScaleOf(settings.GetFig(), layer), p);
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = k.Line.Line;
            return LineCells(g, ScaleOf(settings.GetFig(), layer), l);
            // Arcs, ellipses and texts are packed types: read where they lie.
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return settings.GetSegmap(&k.Arc.Arc, layer);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return settings.GetSegmap(&k.Ellipse.Ellipse, layer);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine pl{static_cast<std::int32_t>(rec.Points.Count), rec.Points.Ptr,
                                k.PolyLine.PolyLine.Condition};
            return PolylineCells(g, ScaleOf(settings.GetFig(), layer), pl);
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            // The record's text as the layout takes it, read in place where it ends within
            // the record's length.
            std::string copy;
            return settings.GetSegmap(&k.Char, dtb_text::RecordString(rec.Text.Ptr, rec.Text.Length, &copy), layer);
        } else {
            return 0;
        }
    });
}

}  // namespace

std::uint16_t CQoFigInt::GetSegmap(const DtbRecord* rec, int layer) const {
    if (rec == nullptr) return 0;
    // A sheet without cells places no element of any kind: a converter writes its records
    // before it sizes the sheet, and none of them is looked at then.
    const Grid g(m_FigCtrl.Info.Area);
    if (g.Flat()) return 0;
    return KindCells(*this, g, *rec, layer);
}
