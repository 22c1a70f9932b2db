// Entity conversions into drawing coordinates: each takes (control, resolve, record,
// output, user). The record is in its block's coordinates; the conversion brings it
// through the object coordinate system of its extrusion (for the kinds DXF places in
// one: TEXT, ARC, CIRCLE, SOLID, POLYLINE, LWPOLYLINE) and the composite matrix of the
// block reference stack, breaks it into simpler entities where the matrix demands, and
// hands each result to the output callback, with its layer, line type and colour
// resolved first when `resolve` is non-zero. The records handed out belong to the
// conversion and live only during the call. Kinds 900/901 frame the pieces of one
// ellipse, 902/903 those of one expanded spline.
#pragma once

#include <cstdint>

#include "cad/arcfit/line_arc_fit.h"
#include "cad/dxfdwg/qoad_types.h"

// Non-zero accepts the record. user: the caller's own value, passed through unchanged.
using QoadOutput = std::int32_t (*)(QoadCtrl* control, QoadRecord* record, void* user);

extern "C" {
// Layers, line types and pens.
std::int32_t qoadLayerToLineAndPen(const QoadLayerTable* table, const char* layer, char* lineType,
                                   std::int32_t* colour);
std::int32_t qoadResolveEntityAttr(QoadCtrl* control, const QoadAttr* in, QoadAttr* out);

// Angles (degrees): the counter-clockwise sweep from a to b (0 to 360); whether c lies
// within the sweep from a to b.
double qoadAngleSweep(double a, double b);
std::int32_t qoadAngleWithinSweep(double a, double b, double c);
std::int32_t qoadNormalizeAngles(double* start, double* end);

std::int32_t qoadAxisExchange(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                              void* user);
std::int32_t qoadExcSolid(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                          void* user);
std::int32_t qoadCheckExcArc(QoadCtrl* control, const QoadRecord* record);
std::int32_t qoadExcArc(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user);
std::int32_t qoad2VertexesToEntity(const QoadRecord* vertex, const QoadRecord* next, QoadRecord* out);
// centre (2 doubles), radius, start and end angle (degrees, counter-clockwise).
void qoadBulgeToArc(const double first[2], const double second[2], double bulge, double centre[2], double* radius,
                    double* start, double* end);
std::int32_t qoadExcEllipse(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                            void* user);
std::int32_t qoadExcPolyline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                             void* user);
std::int32_t qoadExcLwPolyline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                               void* user);
std::int32_t qosdMakePolyline(QoadCtrl* control, VertexTable* vertices, QoadRecord* record, QoadOutput output,
                              void* user);
std::int32_t qoadExcSpline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user);
std::int32_t qoadExcLeader(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user);
std::int32_t qoadExcAttrib(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user);
}

namespace qoad {

// The point table a piece record of a polyline conversion names.
QoadPointTable* PointsOf(const QoadRecord* record);
// The matrix that brings a record's points into drawing coordinates: the object
// coordinate system of its extrusion (when `ocs`) times the composite.
void EntityMatrix(const QoadCtrl* control, const QoadRecord* record, bool ocs, double m[16]);
// Resolves (when asked) and hands the record to the callback.
std::int32_t Output(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user);
// The ellipse conversion with the matrix its points are carried by.
std::int32_t ExcEllipse(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user,
                        const double matrix[16]);
// Frames and fitted pieces of a point sequence: the begin record, each line or arc, the
// end record; 112 when the callback refuses one.
std::int32_t OutputPieces(QoadCtrl* control, const QoadRecord& model, std::int32_t begin, std::int32_t end,
                          QoadPieceTable* pieces, QoadOutput output, void* user, const char* operation,
                          bool endOnlyIfBeginKept = false);

}  // namespace qoad
