#include "cad/pdfimport/pipeline/cnvcom.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtext.h"

int Ccnvcom::Run(Cfigs* document, Ccnvcomopt* options) {
    if (document == nullptr) return 0;
    int r = SetOption(options);
    if (r < 0) return r;
    r = ConvertChain(&document->page.shapes);
    if (r < 0) return r;
    r = ConvertChain(&document->page.overlay);
    if (r < 0) return r;
    if (document->separateShapes != nullptr) {
        r = ConvertChain(document->separateShapes);
        if (r < 0) return r;
    }
    return 0;
}

int Csortlayerlist::Compare(Clongval a, Clongval b) const {
    const auto* first = reinterpret_cast<const Cfiglayer*>(a);
    const auto* second = reinterpret_cast<const Cfiglayer*>(b);
    if (first == nullptr || second == nullptr) return 0;
    if (mode == 1) {
        const auto* p = reinterpret_cast<const unsigned char*>(first->name.GetStr());
        const auto* q = reinterpret_cast<const unsigned char*>(second->name.GetStr());
        for (;; ++p, ++q) {
            if (*p != *q) return *p < *q ? -1 : 1;
            if (*p == 0) return 0;
        }
    }
    if (mode == 2) return first->number < second->number ? -1 : (first->number > second->number ? 1 : 0);
    com_debughook();
    return 0;
}

int Csortlayerlist::SortLayers(Cfiglayerlist* layers, int sortMode) {
    mode = sortMode;
    RemoveAll();
    for (int i = 0; i < layers->GetCount(); ++i) {
        const int r = Clongtbl::Add(layers->GetValue(i, nullptr));
        if (r < 0) {
            RemoveAll();
            return r;
        }
    }
    Sort();
    // The layers stay owned by the given list; only their order changes.
    for (int i = 0; i < layers->GetCount(); ++i) *layers->GetPtr(i) = GetValue(i, nullptr);
    RemoveAll();
    return 0;
}


double cnv_direction_rad(const Cwbpos& p, const Cwbpos& q) {
    if (cnv_point_equal(p, q)) return 0.0;
    const double dx = q.x - p.x, dy = q.y - p.y;
    double angle;
    // Along an axis the cosine is exactly 1, -1 or 0 (the root of a square is the number
    // itself), whose arc cosines are 0, pi and pi / 2: a row of texts or a grid line needs
    // no arc cosine.
    if (dy == 0.0 && std::fabs(dx) < 1e150) {
        angle = dx > 0.0 ? 0.0 : M_PI;
    } else if (dx == 0.0 && !std::isnan(dy)) {
        angle = M_PI / 2;
    } else {
        double c = dx / std::sqrt(dx * dx + dy * dy);
        if (c > 1.0) c = 1.0;
        if (c < -1.0) c = -1.0;
        angle = std::acos(c);
    }
    if (p.y - q.y < 0) angle = 2.0 * M_PI - angle;
    if (angle >= 2.0 * M_PI) angle -= 2.0 * M_PI;
    return angle;
}

double cnv_direction_deg(const Cwbpos& p, const Cwbpos& q) { return cnv_direction_rad(p, q) * 180.0 / M_PI; }

double cnv_angle_diff(double a, double b) {
    const double d1 = NormalizeDegrees(a - b);
    const double d2 = NormalizeDegrees(a + 360.0 - b);
    const double d3 = NormalizeDegrees(b + 360.0 - a);
    double m = d1 < d2 ? d1 : d2;
    return m < d3 ? m : d3;
}

void cnv_move_point(Cwbpos* point, double angle, double d) {
    point->x += d * std::cos(angle);
    point->y += d * std::sin(-angle);
}

double cnv_twice_diff(double a, double b) { return 2.0 * (a - b); }

double cnv_power(double x, int n) {
    unsigned long e = n < 0 ? static_cast<unsigned long>(-static_cast<long>(n)) : static_cast<unsigned long>(n);
    double result = 1.0;
    double base = x;
    while (e != 0) {
        if (e & 1UL) result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

int cnv_pen_equal(const Cfigpen& p, const Cfigpen& q) {
    if (p.visible != q.visible) return 0;
    if (p.visible == 0) return 1;
    return cnv_compare(p.width, q.width) == 0 && p.lineKind.IsEqual(q.lineKind) && p.colour.IsEqual(&q.colour) ? 1
                                                                                                             : 0;
}

int cnv_segment_intersection(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3, const Cwbpos& p4, Cwbpos* out) {
    const double e = (p2.y - p1.y) * (p4.x - p3.x) - (p2.x - p1.x) * (p4.y - p3.y);
    if (e == 0.0) return 2;
    const double t = ((p4.x - p3.x) * (p3.y - p1.y) - (p4.y - p3.y) * (p3.x - p1.x)) / e;
    out->x = p1.x + t * (p2.x - p1.x);
    out->y = p1.y + t * (p2.y - p1.y);
    const double u = ((p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x)) / e;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? 1 : 3;
}

namespace {

// Whether the two segments run the same way by their directions in degrees. Out of line:
// the circle's common path, where the segments are surely apart, keeps no room for it.
[[gnu::noinline]] bool SameDirection(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3) {
    return cnv_compare(NormalizeDegrees(cnv_direction_deg(p1, p2)), NormalizeDegrees(cnv_direction_deg(p2, p3))) == 0;
}

}  // namespace

void cnv_circle_3p(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3, Cwbpos* centre, int* ok) {
    *ok = 0;
    if (cnv_point_equal(p1, p2) || cnv_point_equal(p2, p3) || cnv_point_equal(p1, p3)) return;
    // Points on one line, told by their directions in degrees; two segments whose angle
    // is surely far wider than the tolerance need not have theirs worked out.
    static const double kTan = std::tan(0.001 * M_PI / 180.0);
    const double ux = p2.x - p1.x, uy = p2.y - p1.y, vx = p3.x - p2.x, vy = p3.y - p2.y;
    const double dot = ux * vx + uy * vy, cross = ux * vy - uy * vx;
    const bool apart = dot <= 0.0 || std::fabs(cross) > kTan * dot;
    if (!apart && SameDirection(p1, p2, p3)) return;
    const double b = 2 * (p2.x - p1.x), c = 2 * (p2.y - p1.y);
    const double d = p1.x * p1.x + p1.y * p1.y - p2.x * p2.x - p2.y * p2.y;
    const double h = 2 * (p3.x - p1.x), l = 2 * (p3.y - p1.y);
    const double m = p1.x * p1.x + p1.y * p1.y - p3.x * p3.x - p3.y * p3.y;
    const double r = l * b - h * c;
    // Three points on one line that turns back have no circumcircle.
    if (r == 0.0) return;
    centre->x = (m * c - l * d) / r;
    centre->y = (h * d - m * b) / r;
    *ok = 1;
}

double cnv_bezier_step(const Cwbpos& p0, const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3) {
    const double length = cnv_distance(p0, p1) + cnv_distance(p1, p2) + cnv_distance(p2, p3);
    // A point per 1.5 units of the control polygon, at least 10 and at most 4,096 points a
    // curve: the ceiling is a control polygon of 6,144 units, over 2 m, beyond any sheet,
    // and a curve reaching far off it costs no more than that.
    constexpr double kMinStep = 1.0 / 4096;
    const double step = 1.0 / (length / 1.5);
    if (step < kMinStep) return kMinStep;
    return step < 0.1 ? step : 0.1;
}

namespace {

// The points of the curve from p[0] by p[1] and p[2] to p[3]: the point at t = 0, one a
// step on while t stays below 1, then the end; 0 or the error of adding one.
int AddCurvePoints(Cwbflagposlist* out, const Cwbpos (&p)[4]) {
    const double step = cnv_bezier_step(p[0], p[1], p[2], p[3]);
    for (double t = 0.0; t < 1.0; t += step) {
        Cwbpos q;
        cnv_bezier_point(t, p[0], p[1], p[2], p[3], &q);
        if (const int r = out->AddPoint(kFlagLine, q.x, q.y); r < 0) return r;
    }
    return out->AddPoint(kFlagLine, p[3].x, p[3].y);
}

// Whether the point at i (i >= 1) starts a whole curve: it and the two after it are
// curve points.
bool WholeCurveAt(const Cwbflagposlist& points, int i) {
    return i + 2 < points.GetCount() && points.Flag(i) == kFlagBezier && points.Flag(i + 1) == kFlagBezier &&
           points.Flag(i + 2) == kFlagBezier;
}

bool LineOrMove(int flag) { return flag == kFlagLine || flag == kFlagMove; }

}  // namespace

int cnv_flatten_bezier(Cwbflagposlist* out, const Cwbflagposlist& source, int* index) {
    if (source.GetCount() < *index + 2) return 0;
    if (*index < 0) return -1;
    if (!WholeCurveAt(source, *index + 1)) {
        com_debughook();
        return 0;
    }
    const Cwbpos* q = source.Coordinates() + *index;
    const Cwbpos p[4] = {q[0], q[1], q[2], q[3]};
    if (const int r = AddCurvePoints(out, p); r < 0) return r;
    *index += 3;
    return 0;
}

int cnv_flattened_count(const Cwbflagposlistlist& table) {
    long long count = 0;
    for (int s = 0; s < table.GetCount(); ++s) {
        const Cwbflagposlist* sub = table.At(s);
        if (sub == nullptr) continue;
        const Cwbpos* points = sub->Coordinates();
        const int n = sub->GetCount();
        for (int i = 0; i < n; ++i) {
            if (LineOrMove(sub->Flag(i))) {
                ++count;
                continue;
            }
            if (i == 0 || !WholeCurveAt(*sub, i)) continue;
            // The same steps as the flattening takes, and the end point.
            const double step = cnv_bezier_step(points[i - 1], points[i], points[i + 1], points[i + 2]);
            for (double t = 0.0; t < 1.0 && count < INT_MAX; t += step) ++count;
            ++count;
            i += 2;
        }
    }
    return count < INT_MAX ? static_cast<int>(count) : INT_MAX;
}

int cnv_flatten_path(Cwbflagposlist* out, const Cwbflagposlistlist& table) {
    for (int s = 0; s < table.GetCount(); ++s) {
        const Cwbflagposlist* sub = table.At(s);
        if (sub == nullptr) continue;
        const Cwbpos* points = sub->Coordinates();
        const int n = sub->GetCount();
        int i = 0;
        while (i < n) {
            // The line and move points up to the next curve go as they stand: a subpath of
            // lines alone into an empty list is copied whole.
            int end = i;
            while (end < n && LineOrMove(sub->Flag(end))) ++end;
            if (i == 0 && end == n && out->GetCount() == 0) {
                if (const int r = out->CopyFrom(*sub); r < 0) return r;
                break;
            }
            for (; i < end; ++i)
                if (const int r = out->AddPoint(sub->Flag(i), points[i].x, points[i].y); r < 0) return r;
            if (i == n) break;
            if (sub->Flag(i) != kFlagBezier || i == 0) {
                comerr_set(-200, nullptr, __LINE__);
                comerr_addint("flag", sub->Flag(i));
                return -200;
            }
            if (WholeCurveAt(*sub, i)) {
                const Cwbpos p[4] = {points[i - 1], points[i], points[i + 1], points[i + 2]};
                if (const int r = AddCurvePoints(out, p); r < 0) return r;
                i += 3;
            } else {
                // A curve without its three points is passed over point by point, as the
                // count passes over it.
                com_debughook();
                ++i;
            }
        }
    }
    return 0;
}

namespace {

Cwbflagposlist* NewSubpath(Cwbflagposlistlist* table) {
    auto* sub = new (std::nothrow) Cwbflagposlist;
    if (sub == nullptr || table->Add(reinterpret_cast<Clongval>(sub)) < 0) {
        delete sub;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    return sub;
}

int AddPoints(Cwbposlist* out, std::initializer_list<Cwbpos> points) {
    for (const Cwbpos& p : points) {
        const int r = out->AddPoint(p.x, p.y);
        if (r < 0) return r;
    }
    return 0;
}

}  // namespace

int cnv_split_subpaths(const Cwbflagposlistlist& source, Cwbflagposlistlist* out) {
    for (int s = 0; s < source.GetCount(); ++s) {
        const Cwbflagposlist* sub = source.At(s);
        if (sub == nullptr) continue;
        const int n = sub->GetCount();
        // An empty subpath stays as an empty piece.
        Cwbflagposlist* current = n == 0 ? NewSubpath(out) : nullptr;
        if (n == 0 && current == nullptr) return -201;
        for (int i = 0; i < n; ++i) {
            if (i == 0 || sub->Flag(i) == kFlagMove) {
                // Each piece takes the room of its points at once: grown by doubling and
                // shrunk once whole, it would leave holes in the heap behind it.
                int end = i + 1;
                while (end < n && sub->Flag(end) != kFlagMove) ++end;
                current = NewSubpath(out);
                if (current == nullptr) return -201;
                if (const int r = current->Reserve(end - i); r < 0) return r;
            }
            const Cwbpos& p = sub->PosAt(i);
            const int r = current->AddPoint(sub->Flag(i), p.x, p.y);
            if (r < 0) return r;
        }
    }
    return 0;
}

int cnv_move_subpaths(Cwbflagposlistlist* table, Cwbflagposlistlist* source) {
    // Only the pointers move: neither table copies or deletes a subpath on the way.
    const int count = source->GetCount();
    int moved = 0;
    for (; moved < count; ++moved)
        if (table->Clongtbl::Add(source->Clongtbl::GetValue(moved, nullptr)) < 0) break;
    if (moved == count) {
        source->Clongtbl::RemoveAll();
        return 0;
    }
    // The one that did not move stays in the source with those after it.
    for (int i = moved - 1; i >= 0; --i) source->Clongtbl::RemoveAt(i);
    comerr_set(-201, nullptr, __LINE__);
    return -201;
}

int cnv_regline_attributes(const Cfigregline& source, Cfigregline* target) {
    if (target == nullptr || target == &source) return 0;
    const int r = source.Cfigbox::CopyTo(target, nullptr);
    if (r < 0) return r;
    target->fillRule = source.fillRule;
    return 0;
}

int cnv_append_subpaths(Cwbflagposlistlist* out, const Cwbflagposlistlist& source) {
    for (int s = 0; s < source.GetCount(); ++s) {
        const Cwbflagposlist* sub = source.At(s);
        if (sub == nullptr) continue;
        Cwbflagposlist* copy = NewSubpath(out);
        if (copy == nullptr) return -201;
        const int r = copy->CopyFrom(*sub);
        if (r < 0) return r;
    }
    return 0;
}

void cnv_text_box_points(const Cfigtcom& text, Cwbpos corners[4], Cwdfontcachetbl* fonts) {
    const Cfigtextfixed* fixed = text.AsTextFixed();
    const double width = fixed != nullptr ? fixed->EstimateWidth(fonts) : 0.0;
    const double angle = text.rotation * M_PI / 180.0;
    corners[0] = text.position;
    corners[1] = corners[0];
    cnv_move_point(&corners[1], angle, width);
    corners[2] = corners[1];
    cnv_move_point(&corners[2], angle + M_PI / 2, text.height);
    corners[3] = corners[2];
    cnv_move_point(&corners[3], angle + M_PI, width);
}

int cnv_text_box(const Cfigtcom& text, Cwbposlist* out, Cwdfontcachetbl* fonts) {
    Cwbpos corners[4];
    cnv_text_box_points(text, corners, fonts);
    return AddPoints(out, {corners[0], corners[1], corners[2], corners[3]});
}

void cnv_shape_corner_points(const Cfigcom& shape, Cwbpos corners[4], Cwdfontcachetbl* fonts) {
    if (shape.kind == kFigTextFixed) return cnv_text_box_points(static_cast<const Cfigtcom&>(shape), corners, fonts);
    double x = 0, y = 0, maxX = 0, maxY = 0;
    shape.GetBounds(&x, &y, &maxX, &maxY);
    corners[0].Set(x, y);
    corners[1].Set(x, maxY);
    corners[2].Set(maxX, maxY);
    corners[3].Set(maxX, y);
}

int cnv_shape_corners(const Cfigcom& shape, Cwbposlist* out, Cwdfontcachetbl* fonts) {
    out->RemoveAll();
    Cwbpos corners[4];
    cnv_shape_corner_points(shape, corners, fonts);
    return AddPoints(out, {corners[0], corners[1], corners[2], corners[3]});
}
