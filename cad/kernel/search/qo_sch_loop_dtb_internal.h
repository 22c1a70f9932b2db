// Geometry helpers of the loop search database shared by its files.
#pragma once

#include <vector>

#include "cad/kernel/calc/records.h"

class CQoDtbRecord;

namespace cad::search::loop_dtb {

// Each coordinate equal within the kernel tolerance.
bool SamePoint(const DPoint& a, const DPoint& b);
// The direction from c to p in degrees.
double AngleOf(const DPoint& c, const DPoint& p);
// The element's end (start) moved to p: a line's point, an arc's or ellipse's angle; a
// polyline is divided at p and keeps the part before (after) it, unchanged when it
// cannot be divided there.
void MoveEnd(CQoDtbRecord* rec, const DPoint& p);
void MoveStart(CQoDtbRecord* rec, const DPoint& p);
// Reverses a line, arc or ellipse in place.
void Reverse(CQoDtbRecord* rec);
// The crossings that lie on both elements.
std::vector<DPoint> CrossOnBoth(const CQoDtbRecord& a, const CQoDtbRecord& b);
// The crossings of the carriers: the infinite line of a line, the full circle of an arc,
// the full ellipse of an elliptic arc; a polyline is its own carrier.
std::vector<DPoint> CrossCarrier(const CQoDtbRecord& a, const CQoDtbRecord& b);
// The distance of p from the element, or from its carrier.
double DistTo(const CQoDtbRecord& rec, const DPoint& p, bool carrier);
// The start of the element; a full circle or ellipse starts at its start angle.
bool StartOf(const CQoDtbRecord& rec, DPoint* p);
// A full circle or full ellipse (no tip points).
bool IsFullCurve(const CQoDtbRecord& rec);
// A line, arc or ellipse cut at x keeping the part towards pick; 0 when the cut fails.
int CutTowards(CQoDtbRecord* rec, const DPoint& x, const DPoint& pick);
// Points ordered along the element from its start.
void SortAlong(const CQoDtbRecord& rec, std::vector<DPoint>& pts);
// A line, arc, ellipse or polyline too small to be stored.
bool IsDegenerate(const CQoDtbRecord& rec);
// 1 when both records hold the same geometry in the same direction.
int SameGeometry(const CQoDtbRecord& a, const CQoDtbRecord& b);
// The current element lengthened beyond its end to the extent of its source; 1 when it
// changed.
int RestoreExtent(const CQoDtbRecord& source, CQoDtbRecord* cur);

}  // namespace cad::search::loop_dtb
