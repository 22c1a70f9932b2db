// One SXF feature record and one kernel element record, each way. Reading: lines,
// circles, arcs, ellipses, texts, point markers, splines and clothoids become elements;
// symbols, dimensions, labels, balloons and figure placements become node records whose
// node name goes into the caller's 320-byte name buffer (and a text's string as well).
// Writing: points, lines, arcs, ellipses, texts, polylines, splines, clothoids and nodes
// become features. Only what is listed is set; the callers apply their colour, line
// type, line width and layer tables afterwards.
#pragma once

#include <cstdint>

#include "cad/converters/sxfexchange/sxf_exchange.h"

class CQoDtbRecord;
struct LinAttr;

inline constexpr int kSxfNameBufferBytes = 320;
// The sub-extended attribute under which other libraries' clothoid polylines keep their
// clothoid (64 bytes).
inline constexpr char kDtZuClothoidEntry[] = "DTZUCLOTHOID";

// 1, or 0 for a null argument, a kind outside -1 and 1 to 25, or a clothoid that gives
// fewer than 2 points (its record kind is then 0). A spline whose polyline cannot be made
// gives 1 with record kind 0.
int qoSxfFeatureToRecord(const QoSxfFeatureRecord* feature, CQoDtbRecord* record, char* name);

// The codes at the head of a line, circle, arc, ellipse or elliptic arc, the plain curves,
// which become a record of their geometry alone: true for those kinds.
struct SxfLineCodes {
    std::int32_t layer, color, lineType, lineWidth;
};
bool SxfPlainCurveCodes(const QoSxfFeatureRecord& feature, SxfLineCodes* codes);
// A plain curve into the record with the layer and the line attributes that the caller
// took from its tables for the codes: the record qoSxfFeatureToRecord makes once those
// are applied to it, each field set once.
void SxfPlainCurveToRecord(const QoSxfFeatureRecord& feature, std::uint16_t layer, const LinAttr& attr,
                           CQoDtbRecord* record);
// 1, or 0 for a null argument or an arc or elliptic arc whose start and end angles round
// to the same value (the feature kind then stays 0). The point arrays put into the
// feature are allocated with new[] and belong to the caller. A full arc gets the full
// bit in the record's own condition.
int qoSxfRecordToCurve(CQoDtbRecord* record, const char* text, QoSxfFeatureRecord* feature);
