// Joining two segments of one straight line, two arcs of one circle or two elliptic arcs of
// one ellipse into one element covering both, and reversing segments and arcs.
//
// Codes of the joins: 0 bound (out holds the joined element), 1 not joinable (not on one
// line, circle or ellipse within the tolerance, or neither overlapping nor touching), 2 the
// directions differ and sameDirection was set, 3 the second element is the first one
// reversed, -1 (lines only) no two outer ends could be chosen. The inputs are read into
// copies first, so out may be the first input.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// Both ends of b within tol of a's line; out runs in a's direction. 3 only with
// sameDirection set (else a is the result).
int qoBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol,
               DtLine* out) noexcept;
// Centres and radii the same within the error distance; ends compared within the angular
// tolerance of the radius. A full circle absorbs the other arc; two arcs that overlap at
// both ends close the circle. The result runs in a's direction. 3 whatever sameDirection
// says. tol is not used.
int qoBindArc(int sameDirection, const DtArc* a, const DtArc* b, double tol, DtArc* out) noexcept;
// The normal forms must have the same Rs and Angles equal or opposite; the arcs of their
// Center, Rl, As, Ae and Condition are then bound as by qoBindArc. The result has a's Angle.
int qoBindEllipse(int sameDirection, const DtEllipse* a, const DtEllipse* b, double tol,
                  DtEllipse* out) noexcept;
void qoInvdLine(DtLine* l) noexcept;
// Toggles the clockwise bit: the arc then runs the other way between the same angles.
void qoInvdArc(DtArc* c) noexcept;

}  // extern "C"
