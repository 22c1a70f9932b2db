// Plane-geometry helpers that turn curves into chains of straight lines and circular
// arcs: the foot of a perpendicular, the sampling of an elliptic arc into a point list,
// and the fitting of a point sequence with lines and arcs into a segment list. The SXF
// exchange and the DXF library both use them, each under its own names: the DXF names
// (point table, piece table, qoadFitLinesArcs ...) are the same functions on the same
// structs. Angles are degrees.
//
// A mode or option that is not 0 makes the fitting give lines only; the SXF exchange
// passes 1 and so hands ellipses on as lines. A foot lies beyond the segment when
// (foot - a) . (foot - b) is above 1e-6.
//
// The lists keep their items in the global-memory heap (platform/win/system), as the
// libraries hand them on: a point list's pairs are one fixed block, a segment list's
// 48-byte segments one moveable block that a reader locks (QoadReadSegment does).
#pragma once

#include <cstdint>

#include "platform/win/system/global_memory.h"

struct QoadPointList {
    std::int32_t count;
    std::int32_t capacity;
    double* points;  // count (x, y) pairs; a fixed global block, null when empty
};

struct QoadSegmentList {
    std::int32_t count;
    std::int32_t reserved;  // the capacity of the block, in segments
    platform::win::HGLOBAL block;
};

// The byte layout of one segment in the block (48 bytes, packed): an int32 type at 0;
// type 2 a line with start x, start y, end x, end y as doubles at 4, 12, 20, 28; any
// other type (4 here) an arc with an int32 direction at 4 (0 counter-clockwise, 1
// clockwise from the first angle to the last) and centre x, centre y, radius, first and
// last angle as doubles at 8, 16, 24, 32, 40.
constexpr int kQoadSegmentBytes = 48;
constexpr std::int32_t kQoadLineSegment = 2;
constexpr std::int32_t kQoadArcSegment = 4;

// A segment as read out of the block.
struct QoadSegment {
    std::int32_t type;
    std::int32_t direction;  // arcs
    double startX, startY, endX, endY;  // lines
    double centerX, centerY, radius, startAngle, endAngle;  // arcs
};

// The foot of the perpendicular from p onto the line through a and b, and the distance
// of p from that line (when asked for; first set to 0). -1 when a and b coincide
// (|b - a|^2 < 1e-6; the foot is not set), 1 when the foot lies beyond an end of the
// segment (by more than 1e-6), else 0.
std::int32_t qoadPerpendicularFoot(const double a[2], const double b[2], const double p[2],
                                   double foot[2], double* distance);

// Samples the arc of the ellipse with semi-axes a (the larger) and b, rotated by
// `rotation` about the centre, from `from` to `to` (parameter angles) in steps of 360 / n,
// n = trunc((2 pi max(a, b) + 0.999) / tolerance), 8 when that is below 1, 72 when the
// tolerance is not positive. A full 360 range ends with its first point again; a partial
// one ends at `to`, also when it spans more than a turn (the list holds every step). The
// list is replaced. 0 when memory runs out.
std::int32_t qoadSampleEllipseArc(double a, double b, const double centre[2], double rotation,
                                  double tolerance, double from, double to, QoadPointList* out);
// Releases the pairs and zeroes the three fields.
void qoadFreePointList(QoadPointList* list);

// Replaces the polyline of the points by lines and circular arcs that stay within the
// tolerance, appended to `out`; with a non-zero mode only lines are made. Non-zero on
// success; 0 when memory runs out or there are fewer than two points.
std::int32_t qoadFitArcsToPoints(std::int32_t mode, double tolerance, QoadPointList* points,
                                 void* reserved, QoadSegmentList* out);
// An empty segment list, or null; released with qoadFreeSegmentList.
QoadSegmentList* qoadNewSegmentList();
void qoadFreeSegmentList(QoadSegmentList* list);

// Segment i of the list (locking the block while it reads); false when i is outside it.
bool QoadReadSegment(const QoadSegmentList* list, std::int32_t i, QoadSegment* out);

// The same helpers under the DXF library's names.
using QoadPointTable = QoadPointList;
using QoadPieceTable = QoadSegmentList;

extern "C" {
// Sine and cosine of an angle in degrees.
double qoadSinDeg(double angle);
double qoadCosDeg(double angle);
// The direction of (dx, dy) in [0, 360); 0 when both are 0.
double qoadCalcAngle(double dy, double dx);
// The circle through three plane points: 0 with its centre, radius and the angles of the
// first and the last point about it in [0, 360), in the order whose counter-clockwise way
// passes the middle point; 1, nothing written, when the points are collinear (the cross
// product of their differences below 1e-6).
std::int32_t qoCalArc3pCenter(const double first[2], const double middle[2], const double last[2],
                              double centre[2], double* radius, double angles[2]);
// qoadPerpendicularFoot.
std::int32_t qoadProjectPoint(const double a[2], const double b[2], const double p[2], double foot[2],
                              double* distance);
// qoadSampleEllipseArc with the radii in either order; `step` is the tolerance.
std::int32_t qoadSampleEllipse(double r1, double r2, const double centre[2], double rotation, double step,
                               double start, double end, QoadPointTable* table);
QoadPieceTable* qoadCreatePieceTable();
void qoadFreePieceTable(QoadPieceTable* table);
void qoadClearPointTable(QoadPointTable* table);
// 0 when the arc from `first` through `middle` to `last` runs counter-clockwise about the
// centre, 1 when clockwise.
std::int32_t qoadArcDirection(const double first[2], const double centre[2], const double last[2],
                              const double middle[2]);
// qoadFitArcsToPoints.
std::int32_t qoadFitLinesArcs(std::int32_t option, double tolerance, QoadPointTable* points, QoadPieceTable* pieces);
}
