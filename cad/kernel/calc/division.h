// Division of a line, an arc or an ellipse at a point: the part from the cut towards a
// second, picked point. The cut is taken on the element; the result starts at the cut.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// The part from cut towards pick: 1 with out written, 0 (out unchanged) when the pick lies
// square across the cut. A cut at an end gives the whole line running away from it; a cut
// beyond the segment, or a pick at the cut, runs to the end farther from the cut. out may be l.
int qoDfdrLine(const DtLine* l, DtLine* out, const DPoint* cut, const DPoint* pick) noexcept;
// The arc from the cut towards pick, its angles in the normal form of its direction and no
// longer marked as a full circle: 1, or 0 for a radius that is ZERO. A full circle gives the
// whole turn from the cut, clockwise when the pick lies clockwise of it. out may be c.
int qoDfdrArc(const DtArc* c, DtArc* out, const DPoint* cut, const DPoint* pick) noexcept;
// The same for an ellipse, in its normal form (Rl >= Rs): 0 for an axis that is ZERO or a
// point whose eccentric angle cannot be found. out may be e.
int qoDfdrEllipse(const DtEllipse* e, DtEllipse* out, const DPoint* cut,
                  const DPoint* pick) noexcept;

}  // extern "C"
