// The outline the element-array benchmarks share: a closed chain of 10^4 line elements on
// a circle of radius 1000 with 50 waves of amplitude 30, and the same ring as a GEOS
// polygon.
#pragma once

#include <geos_c.h>

#include <cmath>

#include "cad/kernel/elem/qo_elem_array.h"

namespace vtbench {

constexpr int kWavyElements = 10000;

inline DPoint WavyPoint(int i) {
    const double t = 2.0 * M_PI * i / kWavyElements;
    const double r = 1000.0 + 30.0 * std::sin(50.0 * t);
    return DPoint{r * std::cos(t), r * std::sin(t)};
}

inline CQoElemArray WavyOutline() {
    CQoElemArray a;
    for (int i = 0; i < kWavyElements; ++i) {
        const DtLine l{WavyPoint(i), WavyPoint((i + 1) % kWavyElements)};
        a.AddDt(&l, 0);
    }
    a.SetClose(1);
    return a;
}

// The ring's points, closed (the first point again at the end).
inline GEOSCoordSequence* WavyGeosCoords(GEOSContextHandle_t h) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, kWavyElements + 1, 2);
    for (int i = 0; i <= kWavyElements; ++i) {
        const DPoint p = WavyPoint(i % kWavyElements);
        GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
    }
    return seq;
}

inline GEOSGeometry* WavyGeosPolygon(GEOSContextHandle_t h) {
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, WavyGeosCoords(h)), nullptr, 0);
}

}  // namespace vtbench
