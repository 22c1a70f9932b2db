// Ellipses and circles as CIRCLE and ELLIPSE features; elliptic arcs as ARC, or as
// ELLIPSE_ARC when their radii differ, with their dash patterns.
#include <cmath>

#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace sxf = platform::sxf;

namespace {

constexpr double kPi = 3.14159265358979323846;

double Normalised(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

// The start and end angles of an arc as written: 0 to 360, an end of 0 made 360, and an
// end of 360 lowered by 1e-11 so that readers do not take it as 0.
void ArcAngles(const Cwbangle& range, double* start, double* end) {
    *start = Normalised(range.GetStart());
    *end = Normalised(range.GetStart() + range.GetSweep());
    if (*end == 0.0) *end = 360.0;
    if (*end >= 360.0 - 0.00001) *end -= 1e-11;
}

int SampleState(const Cfigellipse& shape, double from, double to, bool full, const Cwbrect& paper) {
    const double r = shape.radii.x;
    // Each point sampled, the centre moved by the radius times a cosine or sine, rounds to
    // no farther out than the centre moved by the whole radius: a box the paper's core
    // holds is on the paper, and there is always a point.
    const Cfigtosxfpapercore core(paper);
    const double reach = std::fabs(r);
    if (core.Holds(shape.centre.x - reach, shape.centre.y - reach) &&
        core.Holds(shape.centre.x + reach, shape.centre.y + reach))
        return figtosxf_classifyresult(true, false);
    std::vector<Cfigtosxfcalcpoint> points;
    auto add = [&](double a) { points.push_back({shape.centre.x + r * std::cos(a), shape.centre.y - r * std::sin(a)}); };
    if (full) {
        const double step = 2 * kPi / 10;
        for (double a = 0; a < 2 * kPi - 1e-12; a += step) add(a);
        add(2 * kPi);
    } else {
        if (to < from) std::swap(from, to);
        const double step = (to - from) * 0.1;
        double a = from;
        if (step > 0) {
            for (; a < to; a += step) add(a);
        }
        add(a);
    }
    return figtosxf_classifypoints(points, paper);
}

// The centre in sheet mm and positive radii: a negative x radius moves the centre to
// smaller x, a negative y radius to larger y.
void SheetCircle(const Cfigtosxfopt* options, const Cfigellipse& shape, double* cx, double* cy, double* rx,
                 double* ry) {
    *cx = shape.centre.x;
    *cy = shape.centre.y;
    figtosxf_topaper(options, cx, cy);
    *rx = shape.radii.x / kFigtosxfPointsPerMm;
    *ry = shape.radii.y / kFigtosxfPointsPerMm;
    if (*rx < 0) {
        *rx = -*rx;
        *cx -= *rx;
    }
    if (*ry < 0) {
        *ry = -*ry;
        *cy += *ry;
    }
}

}  // namespace

int Cfigtosxfellipse::Attach(Cfigcom* shape) {
    m_shape = shape;
    m_ellipse = static_cast<Cfigellipse*>(shape);
    return 0;
}

int Cfigtosxfellipse::Register(Cfigtosxfopt* options) {
    int r = RegisterWidth(options, m_shape->pen.width);
    if (r >= 0) r = RegisterColour(options, m_shape->pen.colour);
    if (r < 0) return r;
    const Cfigtosxfdashes dashes(m_shape->pen);
    return options->RegisterLineType(dashes.segments, dashes.count);
}

int Cfigtosxfellipse::Classify(Cfigtosxfopt*, const Cwbrect& paper, int* state) {
    *state = SampleState(*m_ellipse, 0, 0, true, paper);
    return 0;
}

int Cfigtosxfellipse::Write(Cfigtosxfopt* options) {
    const int layer = options->GetLayerNo(m_shape->layerIds);
    const int colour = options->GetColourNo(m_shape->pen.colour);
    const int width = options->GetWidthNo(m_shape->pen.width);
    const Cfigtosxfdashes dashes(m_shape->pen);
    const int type = options->LineTypeNo(dashes.segments, dashes.count);
    double cx, cy, rx, ry;
    SheetCircle(options, *m_ellipse, &cx, &cy, &rx, &ry);
    if (std::fabs(m_ellipse->radii.x - m_ellipse->radii.y) <= 0.00001) {
        // A circle's centre moves only for its (x) radius.
        cy = m_ellipse->centre.y;
        double ignored = m_ellipse->centre.x;
        figtosxf_topaper(options, &ignored, &cy);
        const sxf::CircleStruct circle{layer, colour, type, width, cx, cy, rx};
        return options->WriteFeature("CIRCLE", &circle);
    }
    const sxf::EllipseStruct ellipse{layer, colour, type, width, cx, cy, rx, ry, 0.0};
    return options->WriteFeature("ELLIPSE", &ellipse);
}

int Cfigtosxfellarc::Attach(Cfigcom* shape) {
    m_arc = static_cast<Cfigellarc*>(shape);
    return Cfigtosxfellipse::Attach(shape);
}

int Cfigtosxfellarc::Classify(Cfigtosxfopt*, const Cwbrect& paper, int* state) {
    double start = 0, end = 0;
    ArcAngles(m_arc->range, &start, &end);
    *state = SampleState(*m_arc, start * kPi / 180, end * kPi / 180, false, paper);
    return 0;
}

int Cfigtosxfellarc::Write(Cfigtosxfopt* options) {
    const int layer = options->GetLayerNo(m_shape->layerIds);
    const int colour = options->GetColourNo(m_shape->pen.colour);
    const int width = options->GetWidthNo(m_shape->pen.width);
    const Cfigtosxfdashes dashes(m_shape->pen);
    const int type = options->LineTypeNo(dashes.segments, dashes.count);
    double cx, cy, rx, ry, start, end;
    SheetCircle(options, *m_arc, &cx, &cy, &rx, &ry);
    ArcAngles(m_arc->range, &start, &end);
    if (std::fabs(m_arc->radii.x - m_arc->radii.y) <= 0.00001) {
        cy = m_arc->centre.y;
        double ignored = m_arc->centre.x;
        figtosxf_topaper(options, &ignored, &cy);
        const sxf::ArcStruct arc{layer, colour, type, width, cx, cy, rx, 0, start, end};
        return options->WriteFeature("ARC", &arc);
    }
    // An arc of an ellipse stays one: a circular arc of its x radius would be wrong.
    const sxf::EllipseArcStruct arc{layer, colour, type, width, cx, cy, rx, ry, 0, 0.0, start, end};
    return options->WriteFeature("ELLIPSE_ARC", &arc);
}
