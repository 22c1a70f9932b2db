// The editing and reading steps that the angular and the arc-length dimensions share, on
// a dimension whose dimension line (first part with DIMATTR_DIM) is an arc; cw is the
// dimension's clockwise flag. Results 1 success, 0 failure; angles in degrees.
#pragma once

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"

// Extended dimension lines beyond the arc's ends (flags 0x100000 side 1, 0x200000 side 2;
// flags bit 0x1 leaves side 1 alone, bit 0x2 stops after it). Both text bits give 0.
int qoDimArcSetExtDimLine(CQoDimension* dim, int cw, unsigned long flags, unsigned long textFlags,
                          const double* opening1, const double* opening2);
// The probe from the arc's centre towards the point (kind 0) or along the line (kind 1).
int qoDimArcCheckPointPosition(CQoDimension* dim, const DtElement& e, int* where);
// The extended dimension line of a side (0 the first, at the arc's start) follows the
// dimension arc a, keeping its opening; nothing without one.
void qoDimArcFollowExtDimLine(CQoDimension* dim, int side, const DtArc& a, int cw);
// After a stretch the text part takes the place, bases, angle and value of the rebuilt
// dimension's text from, and its block, keeping its own prefix, suffix and attribute word.
void qoDimArcTakeText(CQoDimEntity* part, CQoDimEntity* from);

// After a read: the extended dimension lines (null ones passed over) take their arcs
// normalised; 0 when one of them does not join the dimension arc a.
int qoDimArcNormaliseExtDimLines(CQoDimEntity* const (&extended)[2], const DtArc& a);
