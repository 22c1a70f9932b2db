// CQoCArcProc: keeps a fillet, an arc of a given radius tangent to two connected elements
// (lines, arcs or the end segments of polylines) that are trimmed to its tangent points.
// A radius change first takes the fillet away by extending both elements back to their
// common corner (UpdateCheckCornerElem), then builds the new arc, trims the elements and
// writes the arc (WriteCornerArc); a radius of zero leaves a sharp corner.
//
// The elements and the arc are records in memory; only WriteCornerArc stores them, in
// the controller they were read through. Results: 1 success, 0 failure.
#pragma once

#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;

class CQoCArcProc : public CObject {
    VT_DECLARE_SERIAL(CQoCArcProc)

    CQoCArcProc() = default;

    // The direction in which the element leaves the corner point p, as a line from p.
    // A polyline only when it is open and p is its first or last vertex.
    static int GetCornerVector(const DPoint* p, const CDtLine& line, CDtLine* out);
    static int GetCornerVector(const DPoint* p, const CDtArc& arc, CDtLine* out);
    static int GetCornerVector(const DPoint* p, const CQoDtbRecord& rec, CDtLine* out);

    // The full circle of the fillet of radius r between the two elements.
    int GenerateCircle(const CQoDtbRecord& first, const CQoDtbRecord& second, double r,
                       CDtArc* circle);
    // Takes the fillet away in memory: both elements meet at the corner again.
    int UpdateCheckCornerElem(CQoDtbRecord* arc, CQoDtbRecord* first, CQoDtbRecord* second);
    // Builds the new arc into the arc record and, unless kind is 1, trims the elements: 0
    // failure, 2 when the arc was turned to run from the second element's end, else 1.
    int GetCornerArc(int mode, CQoDtbRecord* first, CQoDtbRecord* second, double r,
                     CQoDtbRecord* arc, int kind);
    // Stores the new fillet: the elements updated (unless kind is 1), the arc updated,
    // written new (linked into the elements' common group) or, for a zero radius,
    // deleted. A negative database number is the active element database.
    int WriteCornerArc(int mode, CQoDtbRecord* arc, CQoDtbRecord* first, CQoDtbRecord* second,
                       double r, int dtbNo, int kind, int reserved);

    int m_iFirstTip = 0;   // 0: the first element meets the corner with its start, 1 its end
    int m_iSecondTip = 0;  // the same for the second element
    CDtPoint m_ArcStart;   // tips of the fillet arc before the change
    CDtPoint m_ArcEnd;
    int m_iCornerIndex = -1;
    CDtPoint m_Corner;     // where the elements meet once the fillet is taken away
    int m_bNoOffset = 0;   // the requested radius is zero or negative
};
