// In-place moves, rotations, zooms and mirrors of points and segments. Angles are degrees
// counter-clockwise; a zoom scales per axis about base, or about the origin when base is
// null; a mirror line is the infinite line through the two points of axis.
#pragma once

#include "cad/kernel/geom/records.h"

extern "C" {

void qoPrllDtPoint(const DPoint* ofs, DPoint* p) noexcept;
void qoPrllDtLine(const DPoint* ofs, DtLine* l) noexcept;
// Returns p.
DPoint* qoRoteDtPoint(const DPoint* centre, double angle, DPoint* p) noexcept;
void qoRoteDtLine(const DPoint* centre, double angle, DtLine* l) noexcept;
void qoZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p) noexcept;
void qoZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l) noexcept;
void qoMirrDtPoint(const DtLine* axis, DPoint* p) noexcept;
void qoMirrDtLine(const DtLine* axis, DtLine* l) noexcept;

}  // extern "C"
