// Line paths as LINE, POLYLINE and SPLINE features, and the output geometry helpers.
//
// An SXF spline is a piecewise cubic Bézier curve given by its control points (3k + 1 of
// them: the start, then two control points and an end point per piece; P21 files hold it
// as a BEZIER_CURVE of degree 3), which is exactly the form of the curves of a PDF path,
// so a curve run is written with its points as they are.
#include <algorithm>
#include <cmath>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace sxf = platform::sxf;

namespace {

constexpr double kPi = 3.14159265358979323846;

int FlagError(int flag, int line) {
    comerr_set(-200, nullptr, line);
    comerr_addint("flag", flag);
    return -200;
}

double ZeroNear(double v) { return std::fabs(v) <= 0.00001 ? 0.0 : v; }

}  // namespace

// ---- Geometry ----

bool Cfigtosxfcalcpoint::IsNear(const Cfigtosxfcalcpoint& o, double tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
}

double Cfigtosxfcalcpoint::Distance(const Cfigtosxfcalcpoint& o) const { return std::hypot(o.x - x, o.y - y); }

double Cfigtosxfcalcpoint::DirectionRadians(const Cfigtosxfcalcpoint& to) const {
    const double length = Distance(to);
    if (length <= 0.0) return 0.0;
    double angle = std::acos(std::clamp((to.x - x) / length, -1.0, 1.0));
    if (to.y - y < 0) angle = 2 * kPi - angle;
    return angle;
}

double Cfigtosxfcalcpoint::DirectionDegrees(const Cfigtosxfcalcpoint& to) const {
    return DirectionRadians(to) * 180.0 / kPi;
}

double Cfigtosxfcalcpoint::AngleBetween(const Cfigtosxfcalcpoint& a, const Cfigtosxfcalcpoint& b) const {
    return std::fabs(std::fmod(DirectionDegrees(a), 180.0) - std::fmod(DirectionDegrees(b), 180.0));
}

void Cfigtosxfcalcpoint::MoveBy(double angle, double distance) {
    x += std::cos(angle) * distance;
    y += std::sin(angle) * distance;
}

void Cfigtosxfcalcpointlist::AddUnique(const Cfigtosxfcalcpoint& p) {
    for (const Cfigtosxfcalcpoint& q : points) {
        if (q.IsEqual(p)) return;
    }
    points.push_back(p);
}

namespace {

// The points of the curve from p0 through p1, p2 to p3 (p3 last) handed to the visitor,
// after `size` points before them in the list they make.
template <class Visit>
void FlattenBezierEach(const Cfigtosxfcalcpoint& p0, const Cfigtosxfcalcpoint& p1, const Cfigtosxfcalcpoint& p2,
                       const Cfigtosxfcalcpoint& p3, std::size_t size, Visit visit) {
    const double length = p0.Distance(p1) + p1.Distance(p2) + p2.Distance(p3);
    // A point per 5 units of the control polygon, at least 10 and at most 4,096 points a
    // curve: the ceiling is a control polygon of 20,480 points, over 7 m, beyond any sheet.
    // Once the list holds as many points as a figure block may, curves give their 10 alone,
    // so a long path grows it by its curves, never by their lengths.
    constexpr double kMinStep = 1.0 / 4096;
    constexpr std::size_t kMaxPoints = static_cast<std::size_t>(kFigMaxBlock) / sizeof(Cfigtosxfcalcpoint);
    double step = 0.1;
    if (length > 0.0 && size < kMaxPoints) step = std::clamp(5.0 / length, kMinStep, 0.1);
    for (double t = 0.0; t < 1.0; t += step) {
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        visit(Cfigtosxfcalcpoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    visit(p3);
}

// The subpath's points as AddSubpath adds them after `count` points, which it counts on.
template <class Visit>
void EachSubpathPoint(const Cwbflagposlist& subpath, std::size_t* count, Visit visit) {
    auto counted = [&](const Cfigtosxfcalcpoint& p) {
        visit(p);
        ++*count;
    };
    Cfigtosxfcalcpoint current;
    for (int i = 0; i < subpath.GetCount(); ++i) {
        Cwbflagposref p = subpath.At(i);
        if (p->flag == 4 && i + 2 < subpath.GetCount() && *count > 0) {
            Cwbflagposref p2 = subpath.At(i + 1);
            Cwbflagposref p3 = subpath.At(i + 2);
            FlattenBezierEach(current, {p->x, p->y}, {p2->x, p2->y}, {p3->x, p3->y}, *count, counted);
            current = {p3->x, p3->y};
            i += 2;
            continue;
        }
        current = {p->x, p->y};
        counted(current);
    }
}

bool OnPaper(const Cfigtosxfcalcpoint& p, const Cwbrect& paper) {
    const double x = ZeroNear(p.x), y = ZeroNear(p.y);
    return x >= paper.x && x <= paper.x + paper.width && y >= paper.y && y <= paper.y + paper.height;
}

// Whether the path has points and the paper's core holds each: then it holds every point
// the curves flatten to, each a weighted mean of points of the path (a curve at the start
// of a subpath after others starts from the origin instead, which is not asked here).
bool WellInside(const Cfigflagpointstbl& path, const Cwbrect& paper) {
    const Cfigtosxfpapercore core(paper);
    bool any = false;
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist& sub = *path.Sub(i);
        const int count = sub.GetCount();
        if (count > 0 && sub.At(0)->flag == 4) return false;
        for (int k = 0; k < count; ++k) {
            const Cwbflagpos& p = *sub.At(k);
            if (!core.Holds(p.x, p.y)) return false;
        }
        any = any || count > 0;
    }
    return any;
}

}  // namespace

void Cfigtosxfcalcpointlist::AddSubpath(const Cwbflagposlist& subpath) {
    std::size_t count = points.size();
    EachSubpathPoint(subpath, &count, [&](const Cfigtosxfcalcpoint& p) { points.push_back(p); });
}

void figtosxf_flattenbezier(const Cfigtosxfcalcpoint& p0, const Cfigtosxfcalcpoint& p1, const Cfigtosxfcalcpoint& p2,
                            const Cfigtosxfcalcpoint& p3, std::vector<Cfigtosxfcalcpoint>* out) {
    FlattenBezierEach(p0, p1, p2, p3, out->size(), [out](const Cfigtosxfcalcpoint& p) { out->push_back(p); });
}

void figtosxf_makedashpattern(const Cfigpen& pen, int* count, double* segments, int limit) {
    *count = 0;
    const Cfiglkind& kind = pen.lineKind;
    if (kind.IsUserPattern() == 0) return;
    int n = kind.GetCount();
    if (n > limit) {
        com_debughook();
        n = limit;
    }
    for (int i = 0; i < n; ++i) segments[i] = kind.GetValue(i, nullptr) / kFigtosxfPointsPerMm;
    if (n % 2 != 0 && n < limit) segments[n++] = segments[0];
    *count = n;
}

Cfigtosxfpapercore::Cfigtosxfpapercore(const Cwbrect& paper) {
    constexpr double kMargin = 0.001;
    constexpr double kFar = 1e8;
    const double l = paper.x + kMargin, r = paper.x + paper.width - kMargin;
    const double b = paper.y + kMargin, t = paper.y + paper.height - kMargin;
    if (std::fabs(l) < kFar && std::fabs(r) < kFar && std::fabs(b) < kFar && std::fabs(t) < kFar) {
        left = l;
        right = r;
        bottom = b;
        top = t;
    }
}

int figtosxf_classifypoints(const std::vector<Cfigtosxfcalcpoint>& points, const Cwbrect& paper) {
    bool inside = false, outside = false;
    for (const Cfigtosxfcalcpoint& p : points) (OnPaper(p, paper) ? inside : outside) = true;
    return figtosxf_classifyresult(inside, outside);
}

// ---- The line path writer ----

int Cfigtosxfregline::Attach(Cfigcom* shape) {
    m_shape = shape;
    m_regline = static_cast<Cfigregline*>(shape);
    return 0;
}

int Cfigtosxfregline::RegisterPen(Cfigtosxfopt* options) {
    int r = RegisterWidth(options, m_shape->pen.width);
    if (r < 0) return r;
    const Cfigtosxfdashes dashes(m_shape->pen);
    if ((r = options->RegisterLineType(dashes.segments, dashes.count)) < 0) return r;
    return RegisterColour(options, m_shape->pen.colour);
}

int Cfigtosxfregline::Register(Cfigtosxfopt* options) { return RegisterPen(options); }

int Cfigtosxfregline::Classify(Cfigtosxfopt*, const Cwbrect& paper, int* state) {
    if (WellInside(m_regline->path, paper)) {
        *state = figtosxf_classifyresult(true, false);
        return 0;
    }
    // The points as a list of them would hold them, classified as they come.
    bool inside = false, outside = false;
    std::size_t count = 0;
    for (int i = 0; i < m_regline->path.GetCount(); ++i)
        EachSubpathPoint(*m_regline->path.Sub(i), &count,
                         [&](const Cfigtosxfcalcpoint& p) { (OnPaper(p, paper) ? inside : outside) = true; });
    *state = figtosxf_classifyresult(inside, outside);
    return 0;
}

int Cfigtosxfregline::Write(Cfigtosxfopt* options) {
    // The subpaths one after another, as one list of sheet points; a path without points
    // writes nothing.
    const Cfigflagpointstbl& path = m_regline->path;
    bool any = false;
    for (int i = 0; i < path.GetCount() && !any; ++i) any = path.Sub(i)->GetCount() > 0;
    if (!any) return 0;
    const int r = WriteEach(options, 1, [&](auto&& visit) {
        for (int i = 0; i < path.GetCount(); ++i) {
            // A subpath's points stand one after another.
            const Cwbflagposlist* sub = path.Sub(i);
            const int count = sub->GetCount();
            const Cwbpos* points = sub->Coordinates();
            for (int k = 0; k < count; ++k) {
                const Cwbpos& p = points[k];
                double x = p.x, y = p.y;
                figtosxf_topaper(options, &x, &y);
                if (const int failed = visit(sub->Flag(k), x, y); failed < 0) return failed;
            }
        }
        return 0;
    });
    return r < 0 ? r : 0;
}

void Cfigtosxfregline::RestoreLengths(const Cfigtosxfopt* options, std::vector<double>* xs,
                                      std::vector<double>* ys) const {
    const std::size_t n = xs->size();
    if (n < 2) return;
    const double unit = options->settings.lineLengthUnit;
    const double tolerance = options->settings.lineLengthTolerance;
    const std::vector<double> ox = *xs, oy = *ys;
    const bool closed = std::fabs(ox.front() - ox.back()) <= 0.00001 && std::fabs(oy.front() - oy.back()) <= 0.00001;
    auto restore = [&](std::size_t a, std::size_t b, std::size_t outA, std::size_t outB) {
        const bool vertical = ox[a] == ox[b], horizontal = oy[a] == oy[b];
        if (vertical == horizontal) return;  // slanted, or of zero length
        const double lo = vertical ? oy[a] : ox[a], hi = vertical ? oy[b] : ox[b];
        const double d = std::fabs(hi - lo);
        double r = d;
        if (unit > 0 && d >= unit) {
            const double below = std::floor(d / unit) * unit;
            r = d - below > below + unit - d ? below + unit : below;
        }
        if (std::fabs(r - d) > tolerance) return;
        const double half = (r - d) / 2 * (hi >= lo ? 1 : -1);
        std::vector<double>& v = vertical ? *ys : *xs;
        v[outA] = lo - half;
        v[outB] = hi + half;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) restore(i, i + 1, i, i + 1);
    if (closed && n > 2) {
        restore(n - 2, 0, n - 2, 0);
        (*xs)[n - 1] = (*xs)[0];
        (*ys)[n - 1] = (*ys)[0];
    }
}

int Cfigtosxfregline::WritePoints(Cfigtosxfopt* options, const Cwbflagposlist& list, int first, int last,
                                  int convert, int allowLine) {
    return WriteEach(options, allowLine, [&](auto&& visit) {
        for (int i = first; i <= last; ++i) {
            Cwbflagposref p = list.At(i);
            if (p == nullptr) return FlagError(0, __LINE__);
            double x = p->x, y = p->y;
            if (convert) figtosxf_topaper(options, &x, &y);
            if (const int failed = visit(p->flag, x, y); failed < 0) return failed;
        }
        return 0;
    });
}

template <class Walk>
int Cfigtosxfregline::WriteEach(Cfigtosxfopt* options, int allowLine, Walk walk) {
    const Cfigtosxfdashes dashes(m_shape->pen);
    const int layer = options->GetLayerNo(m_shape->layerIds);
    const int width = options->GetWidthNo(m_shape->pen.width);
    const int colour = options->GetColourNo(m_shape->pen.colour);
    const int type = options->LineTypeNo(dashes.segments, dashes.count);
    // The options' lists keep their room from one path to the next; each feature borrows
    // them for its write and gives them back.
    Cfigtosxflinescratch& scratch = options->lineScratch;
    std::vector<double>& px = scratch.px;
    std::vector<double>& py = scratch.py;
    std::vector<double>& sx = scratch.sx;
    std::vector<double>& sy = scratch.sy;
    px.clear();
    py.clear();
    sx.clear();
    sy.clear();
    auto addPolyline = [&](double x, double y) {
        if (!px.empty() && std::fabs(px.back() - x) <= 0.00001 && std::fabs(py.back() - y) <= 0.00001) return;
        px.push_back(x);
        py.push_back(y);
    };
    int written = 0;
    auto flush = [&](int kind) -> int {
        int r = 0;
        if (kind == 2) {
            if (options->settings.restoreLineLengths != 0 && px.size() >= 2) {
                RestoreLengths(options, &px, &py);
                // The points that restoring made equal to the one before go.
                std::size_t kept = 0;
                for (std::size_t i = 0; i < px.size(); ++i) {
                    if (kept > 0 && std::fabs(px[kept - 1] - px[i]) <= 0.00001 &&
                        std::fabs(py[kept - 1] - py[i]) <= 0.00001)
                        continue;
                    px[kept] = px[i];
                    py[kept] = py[i];
                    ++kept;
                }
                px.resize(kept);
                py.resize(kept);
            }
            if (px.size() == 2 && allowLine) {
                const sxf::LineStruct line{layer, colour, type, width, px[0], py[0], px[1], py[1]};
                r = options->WriteFeature("LINE", &line);
                if (r >= 0) ++written;
            } else if (px.size() >= 2) {
                sxf::PolylineStruct poly{};
                poly.layer = layer;
                poly.color = colour;
                poly.type = type;
                poly.line_width = width;
                poly.number = static_cast<std::int32_t>(px.size());
                poly.x.swap(px);
                poly.y.swap(py);
                r = options->WriteFeature("POLYLINE", &poly);
                poly.x.swap(px);
                poly.y.swap(py);
                if (r >= 0) ++written;
            }
        } else if (kind == 4) {
            if (sx.size() >= 4) {
                sxf::SplineStruct spline{};
                spline.layer = layer;
                spline.color = colour;
                spline.type = type;
                spline.line_width = width;
                spline.open_close = 1;
                spline.number = static_cast<std::int32_t>(sx.size());
                spline.x.swap(sx);
                spline.y.swap(sy);
                r = options->WriteFeature("SPLINE", &spline);
                spline.x.swap(sx);
                spline.y.swap(sy);
                if (r >= 0) ++written;
            }
        } else if (px.size() != 1 || sx.size() != 1) {
            return FlagError(kind, __LINE__);
        }
        px.clear();
        py.clear();
        sx.clear();
        sy.clear();
        return r;
    };
    int h = 0;
    bool first = true;
    double lastX = 0, lastY = 0;
    const int walked = walk([&](int flag, double x, double y) -> int {
        // Most points carry a line on from a line or a start.
        if (flag == 2 && h != 4) {
            addPolyline(x, y);
            first = false;
            lastX = x;
            lastY = y;
            h = 2;
            return 0;
        }
        int r = 0;
        switch (flag) {
            case 2:
                if (h == 4) {
                    r = flush(4);
                    addPolyline(lastX, lastY);
                }
                addPolyline(x, y);
                break;
            case 4:
                if (h == 2) {
                    r = flush(2);
                    sx.push_back(lastX);
                    sy.push_back(lastY);
                }
                sx.push_back(x);
                sy.push_back(y);
                break;
            case 6:
                if (!first) r = flush(h);
                addPolyline(x, y);
                sx.push_back(x);
                sy.push_back(y);
                break;
            default: return FlagError(flag, __LINE__);
        }
        if (r < 0) return r;
        first = false;
        lastX = x;
        lastY = y;
        h = flag;
        return 0;
    });
    if (walked < 0) return walked;
    const int r = flush(h);
    return r < 0 ? r : written;
}

void Cfigtosxfregline::GetBounds(Cwbrect* out) const {
    m_regline->path.GetBounds(out);
    if (static_cast<long long>(out->width) < 1) out->width = 1.0;
    if (static_cast<long long>(out->height) < 1) out->height = 1.0;
}

int Cfigtosxfregline::IsRectangle(int* code) const {
    *code = 0;
    // Four distinct points or none: a fifth ends the count, so no point meets more than four.
    Cfigtosxfcalcpointlist distinct;
    for (int i = 0; i < m_regline->path.GetCount(); ++i) {
        const Cwbflagposlist* sub = m_regline->path.Sub(i);
        for (int k = 0; k < sub->GetCount(); ++k) {
            distinct.AddUnique({sub->At(k)->x, sub->At(k)->y});
            if (distinct.points.size() > 4) return 0;
        }
    }
    const auto& p = distinct.points;
    if (p.size() != 4) return 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Cfigtosxfcalcpoint& prev = p[(i + 3) % 4];
        const Cfigtosxfcalcpoint& next = p[(i + 1) % 4];
        double a = std::fabs(p[i].DirectionDegrees(prev) - p[i].DirectionDegrees(next));
        if (a > 180) a = 360 - a;
        if (std::fabs(a - 90.0) > 0.00001) return 0;
    }
    return 1;
}
