/*
 * Builds outlines for polygons, rounded boxes and splines, and handles the fields these kinds add
 * to the polyline and box they derive from. Copying, scaling, reading and writing run the base
 * class first or hand it what they do not know, then deal with their own field. Both spline kinds
 * send their points through SplineOutline, which prepares the list, lets fig_splinepoints compute
 * the curve and stores it as short straight lines. Results are passed up as codes, 0 for success
 * and negative for a fault, and a writer stops at the first code that is not 0.
 */
#include "cad/pdfimport/figure/figfurther.h"

#include <cmath>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/geom.h"

namespace {

// The first list of a target, made new (and the table emptied first when asked).
Cwbflagposlist* NewOutline(Cfigregline* target, int clearFirst) {
    // A missing target gives null without recording an error. Callers check the target themselves
    // first, so that they can answer -200 for it and keep -201 for a list that could not be made.
    if (target == nullptr) return nullptr;
    if (clearFirst) target->path.RemoveAll();
    target->path.AddEmpty();
    Cwbflagposlist* sub = target->path.Sub(0);
    if (sub == nullptr) comerr_set(-201, nullptr, __LINE__);
    return sub;
}

int SplineOutline(const Cwbposlist& points, bool closed, Cfigregline* target, int clearFirst) {
    if (target == nullptr) return -200;
    const int n = points.GetCount();
    // Leaves before the target is touched, so an empty spline keeps the old path even when
    // clearing was asked for.
    if (n == 0) return 0;
    // Works on a copy, because padding and closing must not alter the shape's own points. Lists of
    // one or two points are filled up to three with the last point; the spline routine drops these
    // copies again as coincident.
    Cwbposlist through;
    for (int i = 0; i < n; ++i) through.AddPoint(points.GetX(i), points.GetY(i));
    while (through.GetCount() < 3) through.AddPoint(points.GetX(n - 1), points.GetY(n - 1));
    // Adds the first point at the end unless the list already ends there. The comparison is exact,
    // so both (0,0) (10,0) (10,10) and the same list ending in (0,0) give three segments.
    if (closed && (through.GetX(through.GetCount() - 1) != through.GetX(0) ||
                   through.GetY(through.GetCount() - 1) != through.GetY(0)))
        through.AddPoint(through.GetX(0), through.GetY(0));
    Cwbflagposlist* sub = NewOutline(target, clearFirst);
    if (sub == nullptr) return -201;
    Cwbposlist curve;
    fig_splinepoints(through, &curve);
    // Flag 6 starts the figure and flag 2 draws a line to the point, so the curve is stored as a
    // polyline and not as cubic segments.
    for (int i = 0; i < curve.GetCount(); ++i) sub->AddPoint(i == 0 ? 6 : 2, curve.GetX(i), curve.GetY(i));
    return 0;
}

}  // namespace

// ---- Spline points ----

int fig_splinepoints(const Cwbposlist& points, Cwbposlist* out) {
    // Joins neighbouring points by cubics that share a slope at the common point, ten steps to a
    // segment. The result is appended to the output, which is not cleared: first point, ten points
    // a segment, last point once more. Four distinct points give 1 + 30 + 1 = 32.
    const int n = points.GetCount();
    if (out == nullptr) return -200;
    if (n >= 200) return -1;
    if (n == 0) return 0;
    // Coincident neighbours are dropped themselves, so that the curve keeps every
    // distinct point (a shorter list from its end would lose the last ones).
    struct P {
        double x, y;
    };
    // Large enough because 200 points or more were refused above.
    P used[200];
    int m = 0, coincident = 0;
    used[m++] = {points.GetX(0), points.GetY(0)};
    for (int i = 1; i < n; ++i) {
        const double x = points.GetX(i), y = points.GetY(i);
        // Compared with the last point kept, not the last one read, so a run of tiny steps cannot
        // creep away unnoticed.
        if (std::fabs(x - used[m - 1].x) < 1e-6 && std::fabs(y - used[m - 1].y) < 1e-6) {
            ++coincident;
            continue;
        }
        used[m++] = {x, y};
    }
    // Tested before the first AddPoint, so a refused list leaves the output as it was.
    if (coincident > 50) return -2;
    const int last = m - 1;
    out->AddPoint(used[0].x, used[0].y);
    // A single distinct point is put out twice, giving a line of no length instead of an empty
    // curve.
    if (last < 1) {
        out->AddPoint(used[0].x, used[0].y);
        return 0;
    }
    // Past the end it falls back to the first point. This matters with two distinct points, where
    // at(2) does not exist: the start slope becomes twice the difference and the curve is the
    // straight line between them.
    auto at = [&](int j) { return j <= last ? used[j] : used[0]; };
    const P p2 = at(2);
    // The start slope is chosen so that the cubic term of the first segment vanishes. For (0,0)
    // (10,0) (10,10) it is (20 - 5, 0 - 5) = (15, -5).
    const P t0 = {2 * (used[1].x - used[0].x) - (p2.x - used[0].x) / 2, 2 * (used[1].y - used[0].y) - (p2.y - used[0].y) / 2};
    P previous = t0;
    for (int j = 1; j <= last; ++j) {
        P t;
        if (j == last) {
            // The same rule at the far end, using the slope that entered the segment.
            t = {2 * (used[j].x - used[j - 1].x) - previous.x, 2 * (used[j].y - used[j - 1].y) - previous.y};
        } else {
            const P next = at(j + 1);
            // Inner points take half the way from the point before to the point after.
            t = {(next.x - used[j - 1].x) / 2, (next.y - used[j - 1].y) / 2};
        }
        const P d = {used[j].x - used[j - 1].x, used[j].y - used[j - 1].y};
        // Starts at 1 because the segment's start is already in the list; s = 1 lands on the
        // segment's end point.
        for (int k = 1; k <= 10; ++k) {
            const double s = k / 10.0;
            const double x = used[j - 1].x + s * previous.x + s * s * (3 * d.x - 2 * previous.x - t.x) +
                             s * s * s * (previous.x + t.x - 2 * d.x);
            const double y = used[j - 1].y + s * previous.y + s * s * (3 * d.y - 2 * previous.y - t.y) +
                             s * s * s * (previous.y + t.y - 2 * d.y);
            out->AddPoint(x, y);
        }
        // The end slope of this segment is the start slope of the next, which keeps the joint
        // smooth.
        previous = t;
    }
    out->AddPoint(used[last].x, used[last].y);
    return 0;
}

int fig_checkpapername(const char* name) {
    static const char* const names[] = {"b3", "a3", "b4", "a4", "b5", "a5", "HAGAKI", "free", "etc"};
    if (name == nullptr) return 1;
    for (const char* n : names)
        if (std::strcmp(n, name) == 0) return 0;
    return 1;
}

// ---- Polygon ----

int Cfigpolygon::ContainsPoint(const Cwbpos& point, double) const {
    // The tolerance is not used: unlike a distance to the edge, the test asks whether the point
    // lies in the area.
    if (points.GetCount() == 0) return 0;
    return PointInPolygon(point.x, point.y, points);
}

int Cfigpolygon::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigpolyline::CopyTo(target, options);
    // The cast fails for a target of another kind, which then receives the polyline part alone.
    // Copying onto itself is left out.
    if (auto* t = dynamic_cast<Cfigpolygon*>(target); t != nullptr && t != this) t->fillRule = fillRule;
    return r;
}

Cfigcom* Cfigpolygon::Clone() const { return fig_clone(*this); }

int Cfigpolygon::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    // Cfigcspline::WriteBlock runs through here as well, so fig_closeblock is called for a closed
    // spline with kFigPolygon first and with kFigCspline afterwards.
    int r = Cfigpolyline::WriteBlock(options, output);
    if (r == 0) r = fig_closeblock(*this, kFigPolygon, output);
    return r;
}

// ---- Rounded box ----

void Cfigrbox::Scale(double originX, double originY, double factorX, double factorY, int flag) {
    Cfigbox::Scale(originX, originY, factorX, factorY, flag);
    // Only the x factor counts, so the corner stays described by one number: 7 scaled by 1.5 is
    // 10.5 and is stored as 10.
    cornerSize = static_cast<std::int32_t>(std::trunc(cornerSize * factorX));
}

int Cfigrbox::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigbox::CopyTo(target, options);
    if (auto* t = dynamic_cast<Cfigrbox*>(target); t != nullptr && t != this) t->cornerSize = cornerSize;
    return r;
}

Cfigcom* Cfigrbox::Clone() const { return fig_clone(*this); }

int Cfigrbox::ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const {
    if (cornerSize == 0) return Cfigbox::ToPath(target, attributes, reserved, clearFirst);
    if (target == nullptr) return -200;
    Cwbflagposlist* sub = NewOutline(target, clearFirst);
    if (sub == nullptr) return -201;
    const double l = rect.x, t = rect.y, w = rect.width, h = rect.height;
    // The curve begins a half corner size from the corner and its control points lie at a quarter.
    // With size 8 the top left corner runs (4,0), (2,0), (0,2), (0,4).
    const double a = cornerSize / 2.0, q = cornerSize / 4.0;
    // The third number is the flag: 6 starts, 2 draws a line, and three 4s in a row make one
    // cubic. One start, four corners of three points and four sides make 17; the last side returns
    // to the start.
    const double p[17][3] = {{l + a, t, 6},         {l + q, t, 4},         {l, t + q, 4},         {l, t + a, 4},
                             {l, t + h - a, 2},     {l, t + h - q, 4},     {l + q, t + h, 4},     {l + a, t + h, 4},
                             {l + w - a, t + h, 2}, {l + w - q, t + h, 4}, {l + w, t + h - q, 4}, {l + w, t + h - a, 4},
                             {l + w, t + a, 2},     {l + w, t + q, 4},     {l + w - q, t, 4},     {l + w - a, t, 4},
                             {l + a, t, 2}};
    for (const auto& point : p) sub->AddPoint(static_cast<int>(point[2]), point[0], point[1]);
    return 0;
}

int Cfigrbox::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("cr=", cornerSize, 1);
    if (r == 0) r = fig_closeblock(*this, kFigRbox, output);
    return r;
}

int Cfigrbox::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    // Keys other than the corner size go to the box, which also decides what an unknown key gives.
    if (std::strcmp(reader->key, "cr") != 0) return Cfigbox::ReadKeyword(reader, options);
    double v = 0;
    if (fig_scanreals(reader->value, 1, &v) != 1) return fig_readfault(reader, __LINE__);
    cornerSize = static_cast<std::int32_t>(std::trunc(v));
    return 0;
}

// ---- Splines ----

Cfigcom* Cfigospline::Clone() const { return fig_clone(*this); }

int Cfigospline::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    return SplineOutline(points, false, target, clearFirst);
}

int Cfigospline::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigpolyline::WriteBlock(options, output);
    if (r == 0) r = fig_closeblock(*this, kFigOspline, output);
    return r;
}

Cfigcom* Cfigcspline::Clone() const { return fig_clone(*this); }

int Cfigcspline::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    return SplineOutline(points, true, target, clearFirst);
}

int Cfigcspline::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigpolygon::WriteBlock(options, output);
    if (r == 0) r = fig_closeblock(*this, kFigCspline, output);
    return r;
}
