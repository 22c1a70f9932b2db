// Corner information of the area search: where a traced loop would turn from its current
// element onto a candidate element, how far along the current element that corner lies,
// how sharply and to which side the candidate turns, and the candidate cut to leave the
// corner. The area search keeps the best corner of all candidates near the current
// element.
//
// Works on value copies of the geometry (no database access). Angles are degrees; points
// compare with the process-wide error distance, angles at the radius of the curve
// concerned. The traced side a is -1 for tracing to the left (the area search's only
// use) and 1 for the right; sides follow CStLine::Position: -1 left of the current
// direction, 1 right, 0 straight on or undecided.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"

class CQoDtbRecord;
class CQoElem;
class CStLine;
class CDtLine;
class CDtArc;
class CDtEllipse;
class CDtPolyLine;

// One candidate corner.
struct CornerInfo {
    // Where the candidate starts.
    DPoint Point;
    // Distance along the current element from its start to the corner; for a candidate
    // that turns to the other side 2L - d (L when it touches the current element's end).
    // kNoCorner means no corner.
    double Pos;
    // qoCaAngleSub(current direction, candidate direction), -180..180, positive left.
    double Turn;
    // 0 for a line or polyline; an arc's radius, negative for a clockwise arc; an
    // ellipse's major radius.
    double Radius;
    std::int32_t Side;

    static constexpr double kNoCorner = 1.7e308;
    void Clear() { *this = CornerInfo{{0, 0}, kNoCorner, 0, 0, 0}; }
};

// The corner computations of the area search, kept apart from the search's state.
class CQoSchAreaCorner {
public:
    // 1 when the candidate gives a corner: the best one in info and the candidate record's
    // geometry replaced by the candidate cut to leave it; 0 otherwise (info's position then
    // kNoCorner). The current record is only read.
    static int LoopElemCornerInfo(int a, const CQoDtbRecord& current, CQoDtbRecord* candidate, CornerInfo* info);
    // The same on elements (lines, arcs, ellipses, polylines).
    static int LoopElemCornerInfo(int a, const CQoElem& current, CQoElem* candidate, CornerInfo* info);

    // Cut the candidate in place to start at the corner line's point and leave towards
    // the traced side; fill the corner point, turn, radius and (when still 0) side. 1, or
    // 0 when the candidate cannot leave the point. An arc candidate reads a positive
    // radius already in info as the current arc's (arc after arc).
    static int LoopElemCornerInfoLine(int a, const CStLine& corner, CDtLine* candidate, CornerInfo* info);
    static int LoopElemCornerInfoArc(int a, const CStLine& corner, CDtArc* candidate, CornerInfo* info);
    static int LoopElemCornerInfoEllipse(int a, const CStLine& corner, CDtEllipse* candidate, CornerInfo* info);
    static int LoopElemCornerInfoPolyLine(int a, const CStLine& corner, CDtPolyLine* candidate, CornerInfo* info);
};
