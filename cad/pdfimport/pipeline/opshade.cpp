// Shading fills: an axial shading becomes bands of parallel stripes, a radial one rings,
// each a solid-coloured shape inside one shading-paint shape, limited to the clip or the
// page and the shading's bounding box.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfpattern.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Takes the caller's __LINE__, so that the record names the failing step and not this helper.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

struct Box {
    double x0, y0, x1, y1;
};

// Accepts rectangles with negative width or height. Cutting to whole numbers moves a side by less
// than 1, so the extra unit makes the box enclose the rectangle: 10.4 to 50.7 becomes 9 to 51.
Box WorkingBox(const Cwbrect& r) {
    double x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    double y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    return {static_cast<int>(x0) - 1.0, static_cast<int>(y0) - 1.0, static_cast<int>(x1) + 1.0,
            static_cast<int>(y1) + 1.0};
}

// The new shape is already in the target when it is returned, so callers fill its paintMembers but
// must not delete it. Null stands for a failed allocation or a failed insertion.
Cfigshadingpaint* NewPaint(const Cpdfgstate& state, Ccininfo* target) {
    auto* paint = new (std::nothrow) Cfigshadingpaint;
    if (paint == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    paint->layerIds.CopyFrom(state.layerIds);
    if (target->AddTail(paint->kind, paint) == nullptr) {
        delete paint;
        return nullptr;
    }
    return paint;
}

// The range of the colour parameter, 0 to 1 unless the shading gives exactly two values.
void Domain(const Cpdfshade23* s, double* t0, double* t1) {
    *t0 = 0, *t1 = 1;
    if (s->m_domain.GetCount() == 2) {
        *t0 = s->m_domain.GetValue(0, nullptr);
        *t1 = s->m_domain.GetValue(1, nullptr);
    }
}

}  // namespace

// Builds the text for a shading that is left out. A null name selects the wording for a pattern,
// which has no resource name to show.
std::string ShadingNotice(const char* name, int type) {
    const std::string what = name != nullptr ? std::string("シェーディング ") + name : std::string("シェーディングのパターン");
    return what + " (型 " + std::to_string(type) + ") は扱えないため省きました";
}

// Walks along the axis in steps of one figure unit and lays a line across it at each step,
// coloured by the position on the axis. useUser selects the current user matrix, otherwise the
// base matrix applies.
int Coperatorcnv::PaintAxial(Cpdfshade23* shading, Ccininfo* target, const Cwbrect& paintRect, int useUser) {
    if (shading->m_coords.GetCount() != 4) return Fail(-11, __LINE__);
    const Cpdfmatrix& m = useUser ? m_user : m_base;
    double X0 = shading->m_coords.GetValue(0, nullptr), Y0 = shading->m_coords.GetValue(1, nullptr);
    double X1 = shading->m_coords.GetValue(2, nullptr), Y1 = shading->m_coords.GetValue(3, nullptr);
    m.TransformPoint(&X0, &Y0);
    m.TransformPoint(&X1, &Y1);
    const double dx = X1 - X0, dy = Y1 - Y0, L = std::sqrt(dx * dx + dy * dy);
    // An axis without length has no direction, and the divisions below would fail.
    if (L <= 0) return 0;
    const double ux = dx / L, uy = dy / L;
    // One stripe at the start and one after each whole unit: a length of 100.5 gives 101 stripes,
    // at 0 to 100.
    const int N = static_cast<int>(L) + 1;
    const bool vertical = std::fabs(dx) < 0.0001, horizontal = !vertical && std::fabs(dy) < 0.0001;
    // Slope of the stripes, perpendicular to the axis. For dx 30 and dy 40 the length is 50, the
    // unit vector (0.6, 0.8) and the slope -0.75. Axes along x or y are handled apart, as the
    // formula would divide by zero or give a slope of zero.
    const double slope = vertical || horizontal ? 0 : -1.0 / (dy / dx);
    const Box b = WorkingBox(paintRect);
    Cfigshadingpaint* paint = NewPaint(m_gstate, target);
    if (paint == nullptr) return -201;
    double t0, t1;
    Domain(shading, &t0, &t1);
    Cpdfrgb previous{-1, -1, -1};
    Cfigreggon* band = nullptr;
    for (int i = 0; i < N; ++i) {
        const double qx = X0 + i * ux, qy = Y0 + i * uy;
        // Projection of the stripe's point on the axis: 0 at its start, 1 at its end.
        const double t = (dy * (qy - Y0) + dx * (qx - X0)) / (dx * dx + dy * dy);
        double s;
        if (t < 0) {
            if (!shading->m_extendstart) continue;
            s = t0;
        } else if (t > 1) {
            if (!shading->m_extendend) continue;
            s = t1;
        } else {
            s = t0 + t * (t1 - t0);
        }
        double ex[2], ey[2];
        int found = 0;
        if (vertical) {
            // The axis runs along y, so the stripe runs along x from one side of the box to the
            // other.
            ex[0] = b.x0, ey[0] = qy, ex[1] = b.x1, ey[1] = qy, found = 2;
        } else if (horizontal) {
            ex[0] = qx, ey[0] = b.y0, ex[1] = qx, ey[1] = b.y1, found = 2;
        } else {
            // An oblique stripe is the line y = slope * x + k. It is cut first with the left and
            // right sides of the box, then with the other two. The test of found keeps the writes
            // within the two entries of ex and ey.
            const double k = qy - slope * qx;
            for (double x : {b.x0, b.x1}) {
                const double y = slope * x + k;
                if (found < 2 && y >= b.y0 && y <= b.y1) ex[found] = x, ey[found++] = y;
            }
            for (double y : {b.y0, b.y1}) {
                const double x = (y - k) / slope;
                if (found < 2 && x >= b.x0 && x <= b.x1) ex[found] = x, ey[found++] = y;
            }
        }
        // A line that does not meet the border of the box twice has no stripe to draw.
        if (found != 2) continue;
        Cpdfrgb colour;
        if (int e = shading->GetColorAt(s, &colour); e < 0) return e;
        // Neighbouring stripes of equal colour share one band, so a stretch of constant colour
        // costs one figure and not one for each unit.
        if (band == nullptr || colour.red != previous.red || colour.green != previous.green ||
            colour.blue != previous.blue) {
            band = new (std::nothrow) Cfigreggon;
            if (band == nullptr) return Fail(-201, __LINE__);
            band->fill.kind = -2;
            band->fill.colour.red = band->pen.colour.red = colour.red;
            band->fill.colour.green = band->pen.colour.green = colour.green;
            band->fill.colour.blue = band->pen.colour.blue = colour.blue;
            // The stripes lie one unit apart; a pen wider than that lets neighbours overlap and
            // leaves no gaps between them.
            band->pen.width = 2.0;
            // Bands are made without NewFigure, so the layers have to be copied here.
            band->layerIds.CopyFrom(m_gstate.layerIds);
            // From here on paint holds the band, and later failures must not delete it.
            if (paint->paintMembers.AddTail(band->kind, band) == nullptr) {
                delete band;
                return -201;
            }
            previous = colour;
        }
        auto* sub = new (std::nothrow) Cwbflagposlist;
        if (sub == nullptr) return Fail(-201, __LINE__);
        sub->AddPoint(6, ex[0], ey[0]);
        sub->AddPoint(2, ex[1], ey[1]);
        // The first and last stripes are closed against the box behind them, so the areas
        // before and after the axis are covered.
        if (i == 0 || i == N - 1) {
            // The sign points away from the axis: backwards for the first stripe, forwards for the
            // last. With an axis running towards larger y, the first stripe is closed at b.y0 and
            // the last at b.y1.
            const double sign = i == 0 ? -1 : 1;
            if (vertical) {
                const double y = sign * uy > 0 ? b.y1 : b.y0;
                sub->AddPoint(2, ex[1], y);
                sub->AddPoint(2, ex[0], y);
            } else if (horizontal) {
                const double x = sign * ux > 0 ? b.x1 : b.x0;
                sub->AddPoint(2, x, ey[1]);
                sub->AddPoint(2, x, ey[0]);
            } else {
                sub->AddPoint(2, sign * ux > 0 ? b.x1 : b.x0, sign * uy > 0 ? b.y1 : b.y0);
            }
            sub->AddPoint(2, ex[0], ey[0]);
        }
        if (int e = TakeSubpath(&band->path, sub); e < 0) return e;
        band->UpdateRect();
    }
    paint->rect.Set(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    return 0;
}

// Draws the circles between the start and the end circle as unfilled rings, close enough for their
// outlines to cover the area. The coordinates are centre and radius of the start, then of the end.
int Coperatorcnv::PaintRadial(Cpdfshade23* shading, Ccininfo* target, const Cwbrect& paintRect) {
    if (shading->m_coords.GetCount() != 6) return Fail(-11, __LINE__);
    double c[6];
    for (int i = 0; i < 6; ++i) c[i] = shading->m_coords.GetValue(i, nullptr);
    // Two circles without radius cover nothing.
    if (std::fabs(c[2]) < 0.0001 && std::fabs(c[5]) < 0.0001) return 0;
    double t0, t1;
    Domain(shading, &t0, &t1);
    if (std::fabs(t1 - t0) < 0.0001) return Fail(-11, __LINE__);
    const Cpdfmatrix& m = m_user;
    // Rings stay ellipses along the axes unless the matrix turns or shears them; those
    // become polygons of the circle drawn through the matrix.
    const bool axisAligned = std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9;
    const double det = m.a * m.d - m.b * m.c;
    // The corners of the box are taken back through the inverse matrix, which does not exist when
    // the determinant is zero.
    if (std::fabs(det) < 1e-12) return 0;
    const Box b = WorkingBox(paintRect);
    // The box's corners in user space, for the coverage test.
    double ux[4], uy[4];
    {
        const double xs[4] = {b.x0, b.x1, b.x1, b.x0}, ys[4] = {b.y0, b.y0, b.y1, b.y1};
        for (int i = 0; i < 4; ++i) {
            const double dx = xs[i] - m.e, dy = ys[i] - m.f;
            // The inverse of x' = a*x + c*y + e and y' = b*x + d*y + f. In user space the rings
            // are true circles, so the distance to the centre is enough for the test, whatever the
            // matrix.
            ux[i] = (m.d * dx - m.c * dy) / det;
            uy[i] = (-m.b * dx + m.a * dy) / det;
        }
    }
    // True if the four corners lie within part of the radius. A circle is convex, so the whole box
    // then lies inside it as well.
    auto covers = [&](double cx, double cy, double r, double part) {
        if (r <= 0) return false;
        for (int i = 0; i < 4; ++i)
            if (std::hypot(ux[i] - cx, uy[i] - cy) > r * part) return false;
        return true;
    };
    double fx0 = c[0], fy0 = c[1], fx1 = c[3], fy1 = c[4];
    m.TransformPoint(&fx0, &fy0);
    m.TransformPoint(&fx1, &fy1);
    const double scale = std::sqrt(std::fabs(det));
    // Steps from the start circle to the end circle: the larger shift of the centre along x or y,
    // or twice the change of radius if that change is larger. Equal centres with radii 0 and 50 at
    // scale 1 give 100 steps, so the rings lie 0.5 apart.
    double n = std::max(std::fabs(fx1 - fx0), std::fabs(fy1 - fy0));
    const double dr = std::fabs(c[5] - c[2]) * scale;
    if (dr > n) n = 2 * dr;
    if (n < 1) n = 1;
    Cfigshadingpaint* paint = NewPaint(m_gstate, target);
    if (paint == nullptr) return -201;
    // Extended before its start, rings are drawn from a negative step, the start circle
    // having a radius: inside it where the rings grow, past it where they narrow.
    int k = shading->m_extendstart && c[2] >= 0.0001 ? -static_cast<int>(n) : 0;
    // Ends the loop where an extended shading never comes to cover the box, as with circles of
    // equal radius. With 100 steps and a box of 200 by 100 it is 400 + 1200 + 16 = 1616 passes.
    const int limit = static_cast<int>(n) * 4 + static_cast<int>((b.x1 - b.x0) + (b.y1 - b.y0)) * 4 + 16;
    for (int guard = 0; guard < limit; ++k, ++guard) {
        // n is a double, so this is no integer division, and t need not hit 1 exactly.
        const double t = k / n;
        const double cx = c[0] + t * (c[3] - c[0]), cy = c[1] + t * (c[4] - c[1]);
        const double r = c[2] + t * (c[5] - c[2]);
        double s;
        if (t > 1) {
            // Past the end circle the colour stays that of t1. The rings stop if the shading is
            // not extended, or once a ring encloses the whole box.
            if (!shading->m_extendend || covers(cx, cy, r, 1.0)) break;
            s = t1;
        } else if (t < 0) {
            s = t0;
        } else {
            s = t0 + t * (t1 - t0);
        }
        // Skipped and not ended, since the radius may become positive later. Extended from radius
        // 10 to 30, it is -10 at t = -1, 0 at t = -0.5 and positive after that.
        if (r <= 0) continue;
        Cpdfrgb colour;
        Cfigcom* ring = nullptr;
        if (axisAligned) {
            double x = cx, y = cy;
            m.TransformPoint(&x, &y);
            // Without turning or shearing the matrix just scales the radii: a = 2, d = -1 and r =
            // 5 give 10 and 5.
            const double ax = std::fabs(m.a) * r, ay = std::fabs(m.d) * r;
            // Rings entirely outside the box draw nothing.
            if (x + ax < b.x0 || x - ax > b.x1 || y + ay < b.y0 || y - ay > b.y1) continue;
            auto* e = new (std::nothrow) Cfigellipse;
            if (e == nullptr) return Fail(-201, __LINE__);
            e->centre.Set(x, y);
            e->radii.Set(ax, ay);
            ring = e;
        } else {
            // Four cubic arcs of the circle, mapped point by point: a matrix keeps them.
            constexpr double kArc = 0.5522847498;
            // The unit circle as a start point and three points for each of the four arcs; the
            // last point equals the first.
            const double pts[13][2] = {{1, 0},     {1, kArc},  {kArc, 1},   {0, 1},      {-kArc, 1},
                                       {-1, kArc}, {-1, 0},    {-1, -kArc}, {-kArc, -1}, {0, -1},
                                       {kArc, -1}, {1, -kArc}, {1, 0}};
            auto* sub = new (std::nothrow) Cwbflagposlist;
            auto* polygon = new (std::nothrow) Cfigreggon;
            // One of the two allocations may have succeeded; deleting a null pointer does nothing.
            if (sub == nullptr || polygon == nullptr) {
                delete sub;
                delete polygon;
                return Fail(-201, __LINE__);
            }
            for (int i = 0; i < 13; ++i) {
                double x = cx + r * pts[i][0], y = cy + r * pts[i][1];
                m.TransformPoint(&x, &y);
                sub->AddPoint(i == 0 ? 6 : 4, x, y);
            }
            TakeSubpath(&polygon->path, sub);
            polygon->UpdateRect();
            double x0, y0, x1, y1;
            polygon->GetBounds(&x0, &y0, &x1, &y1);
            // The same test as for ellipses, but here the polygon already exists and has to be
            // deleted before going on.
            if (x1 < b.x0 || x0 > b.x1 || y1 < b.y0 || y0 > b.y1) {
                delete polygon;
                continue;
            }
            ring = polygon;
        }
        // The colour is asked for after the box tests, so skipped rings cost no evaluation. The
        // ring is in no list yet, so an error has to delete it.
        if (int e = shading->GetColorAt(s, &colour); e < 0) {
            delete ring;
            return e;
        }
        ring->pen.width = 2.0;
        ring->pen.colour.red = colour.red;
        ring->pen.colour.green = colour.green;
        ring->pen.colour.blue = colour.blue;
        ring->fill.kind = -1;
        ring->layerIds.CopyFrom(m_gstate.layerIds);
        if (paint->paintMembers.AddTail(ring->kind, ring) == nullptr) {
            delete ring;
            return -201;
        }
        if (t >= 0 && t <= 1 && covers(cx, cy, r, 0.7)) break;
    }
    paint->rect.Set(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    return 0;
}

int Coperatorcnv::op_shfill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    const char* name = o->Get(0, nullptr, nullptr);
    Cpdfresobj* entry = m_cnv->Shadings().Find(name);
    if (entry == nullptr || entry->position == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Shading", name);
        return -23;
    }
    Cpdfinput* input = m_cnv->GetInput();
    Cpdfreadsts back;
    // The shading is read through the input shared with the rest of the import. Its position is
    // saved here and put back before the first return after the move, so that reading goes on
    // where it was.
    input->SaveState(&back);
    input->RestoreState(entry->position);
    int number = 0;
    const int type = m_cnv->GetShadingType(&number);
    std::unique_ptr<Cpdfshade23> shading;
    int error = 0;
    // Other types are not loaded; they are just reported below.
    if (type == 2 || type == 3) shading.reset(m_cnv->GetShading(&error));
    input->RestoreState(&back);
    // A stroke after the shading must not join a figure drawn before it, as it would then lie
    // beneath the shading.
    m_lastpainted = nullptr;
    if (type < 0) return type;
    if (type != 2 && type != 3) {
        // An unsupported type is reported and counts as handled, so the rest of the content is
        // still converted.
        m_cnv->ReportUnsupported(Cpdfbase::kReportShading, name, ShadingNotice(name, type).c_str(), Cpdfbase::kLeftOut);
        return 0;
    }
    if (!shading) return error;
    Cwlog* log = GetTraceLog();
    Cwbrect clip;
    if (m_gstate.container != nullptr) {
        double x0, y0, x1, y1;
        m_gstate.container->GetBounds(&x0, &y0, &x1, &y1);
        clip.Set(x0, y0, x1 - x0, y1 - y0);
        if (log->IsEnabled()) log->Print("op_shfill(): clip used[%.3f %.3f %.3f %.3f]\r\n", x0, y0, x1, y1);
    } else {
        clip = m_cnv->GetPageRect();
        if (log->IsEnabled()) log->Print("op_shfill(): NO CLIP\r\n");
    }
    Cwbrect paintRect;
    if (shading->m_bbox) {
        double x0 = shading->m_bbox[0], y0 = shading->m_bbox[1], x1 = shading->m_bbox[2], y1 = shading->m_bbox[3];
        UserToFigure(&x0, &y0);
        UserToFigure(&x1, &y1);
        // The matrix may mirror an axis, so the transformed corners are put in order again.
        Cwbrect box(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
        const bool inside = clip.x >= box.x && clip.y >= box.y && clip.x + clip.width <= box.x + box.width &&
                            clip.y + clip.height <= box.y + box.height;
        paintRect = inside ? box : clip;
        if (log->IsEnabled()) log->Print(inside ? "BBox rect is used\r\n" : "clip rect is used\r\n");
    } else if (auto* container = dynamic_cast<Cfigregline*>(m_gstate.container)) {
        container->path.GetBounds(&paintRect);
    } else {
        const Cwbrect& page = m_cnv->GetPageRect();
        // Without a box or a clip path the area runs from the origin to the far edges of the page:
        // a page at x 10 with width 200 gives a width of 210.
        paintRect.Set(0, 0, page.x + page.width, page.y + page.height);
    }
    Ccininfo* list = ShapeTarget(t);
    return type == 2 ? PaintAxial(shading.get(), list, paintRect, 1) : PaintRadial(shading.get(), list, paintRect);
}
