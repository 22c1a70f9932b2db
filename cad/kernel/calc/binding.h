// Joining two segments of one straight line, and reversing a segment.
#pragma once

#include "cad/kernel/geom/records.h"

extern "C" {

// Joins a and b when both lie on a's line within tol and overlap or meet: 0 bound (out
// spans both in a's direction), 1 not joinable, 2 opposite directions with sameDirection
// set, 3 b is a reversed with sameDirection set. out may be a.
int qoBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol,
               DtLine* out) noexcept;
void qoInvdLine(DtLine* l) noexcept;

}  // extern "C"
