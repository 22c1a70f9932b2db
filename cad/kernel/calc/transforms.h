// In-place moves, rotations, zooms and mirrors of points, segments, arcs, ellipses and
// polylines. Angles are degrees counter-clockwise; a zoom scales per axis about base, or
// about the origin when base is null; a mirror line is the infinite line through the two
// points of axis. A polyline's points are changed through its pointer, its count never.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

void qoPrllDtPoint(const DPoint* ofs, DPoint* p) noexcept;
void qoPrllDtLine(const DPoint* ofs, DtLine* l) noexcept;
void qoPrllDtArc(const DPoint* ofs, DtArc* arc) noexcept;
void qoPrllDtEllipse(const DPoint* ofs, DtEllipse* e) noexcept;
void qoPrllDtPolyLine(const DPoint* ofs, DtPolyLine* pl) noexcept;

// Returns p.
DPoint* qoRoteDtPoint(const DPoint* centre, double angle, DPoint* p) noexcept;
void qoRoteDtLine(const DPoint* centre, double angle, DtLine* l) noexcept;
// Centre turned, angle added to As and Ae, then normalised in the arc's own direction.
void qoRoteDtArc(const DPoint* centre, double angle, DtArc* arc) noexcept;
// Centre turned, angle added to Angle (not folded); returns the normalisation's result
// (qoCalElpArcAngle).
int qoRoteDtEllipse(const DPoint* centre, double angle, DtEllipse* e) noexcept;
void qoRoteDtPolyLine(const DPoint* centre, double angle, DtPolyLine* pl) noexcept;

void qoZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p) noexcept;
void qoZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l) noexcept;
// Centre zoomed; R multiplied by the smaller factor (factors->y when equal), its sign kept,
// so a negative factor leaves a negative R; angles unchanged. Meant for equal factors: a
// circle stays a circle.
void qoZoomDtArc(const DPoint* base, const DPoint* factors, DtArc* arc) noexcept;
// The affine image of the ellipse: new radii, Angle in 0..360 and eccentric angles of
// the image; a negative product of the factors reverses the direction. Returns the
// result of the final qoCalElpArcAngle (mode 1).
int qoZoomDtEllipse(const DPoint* base, const DPoint* factors, DtEllipse* e) noexcept;
void qoZoomPointArray(const DPoint* base, const DPoint* factors, DPoint* points,
                      unsigned count) noexcept;
void qoZoomDtPolyLine(const DPoint* base, const DPoint* factors, DtPolyLine* pl) noexcept;

void qoMirrDtPoint(const DtLine* axis, DPoint* p) noexcept;
void qoMirrDtLine(const DtLine* axis, DtLine* l) noexcept;
// Centre and tips mirrored, the direction reversed; a full circle stays a whole turn.
void qoMirrDtArc(const DtLine* axis, DtArc* arc) noexcept;
// Written back in the long-axis-first form, the direction reversed; returns the result of
// its qoCalElpArcAngle (mode 0).
int qoMirrDtEllipse(const DtLine* axis, DtEllipse* e) noexcept;
void qoMirrDtPolyLine(const DtLine* axis, DtPolyLine* pl) noexcept;

// Moves Start (end 0) or End (any other value) by ofs.
void qoParmDtLine(const DPoint* ofs, int end, DtLine* l) noexcept;
// Moves one tip by ofs, keeping the arc's height over its chord and its side: 1, or 0
// when refused (a full circle or a chord of ZERO length: the arc unchanged; no arc
// through the new points: the arc cleared). Condition bits 2 to 15 are kept.
int qoParmDtArc(const DPoint* ofs, int end, DtArc* arc) noexcept;

}  // extern "C"
