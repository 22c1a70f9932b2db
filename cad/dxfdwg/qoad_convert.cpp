/*
 * Turns analysed records into simple shapes in drawing coordinates and hands them to the caller's
 * output function. The dispatcher qoadAxisExchange moves lines, points and texts itself and sends
 * other kinds to their own handlers. Solids, attributes and leaders are rebuilt as lines, arcs or
 * texts that pass through the dispatcher again, ellipses are sampled and refitted as lines and
 * arcs, and bulged polylines are split at their arcs. The placing matrix and the inherited layer,
 * line type and colour both come from the control's reference stack, so that stack must match the
 * block being walked before a call. An output that returns 0 refuses the record.
 */
#include "cad/dxfdwg/qoad_convert.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_matrix.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "platform/text/text.h"

namespace qoad {
// Gives point tables a handle kind of their own. It has to stand before the first Slot or Find on
// a QoadPointTable.
template <> struct SlotKind<QoadPointTable> { static constexpr std::uint32_t value = kHandleDxfPointTable; };
}  // namespace qoad

namespace {

// kDegree turns degrees into radians and kRadian turns radians into degrees.
constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
// One tolerance for lengths in drawing units, angles in degrees and bulges alike.
constexpr double kEps = 1e-6;

struct P3 {
    double x, y, z;
};

// qoadTransform works in place, so the coordinates go through a local array. The translation of
// these matrices sits in elements 12 to 14.
P3 Apply(const double m[16], double x, double y, double z) {
    double p[3] = {x, y, z};
    qoadTransform(p, m);
    return {p[0], p[1], p[2]};
}

// Leaves z out: a shape tilted out of the drawing plane is measured by its projection, which is
// what qoadCheckExcArc needs to tell a circle from an ellipse.
double Planar(const P3& a, const P3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double Direction(const P3& from, const P3& to) {
    return qoadCalcAngle(to.y - from.y, to.x - from.x);
}

// Called once the points are in drawing coordinates. With the old extrusion kept, a reader of the
// record would apply the object coordinate system a second time.
void SetUp(QoadRecord& r) {
    r.head.extrusion[0] = 0;
    r.head.extrusion[1] = 0;
    r.head.extrusion[2] = 1;
}

bool EqualsIgnoreCase(const char* a, const char* b) {
    return platform::text::CompareIgnoreAsciiCase(a, b) == 0;
}

// ---- Attributes ----

// The line type and the colour of a layer's row, or the defaults when there is none.
void LayerLineType(const QoadLayerTable* table, const char* layer, char* lineType) {
    if (table) qoadLayerToLineAndPen(table, layer, lineType, nullptr);
    else std::strcpy(lineType, "CONTINUOUS");
}
std::int32_t LayerColour(const QoadLayerTable* table, const char* layer) {
    std::int32_t colour = 7;
    if (table) qoadLayerToLineAndPen(table, layer, nullptr, &colour);
    return colour;
}

const QoadLayerTable* LayersOf(const QoadCtrl* control) {
    qoad::NameTables* names = qoad::NamesOf(control);
    return names ? &names->layers : nullptr;
}

// Walks the open references from the innermost: the entry the BYBLOCK rule reaches
// first (entries whose flags are all 0 are passed over, and so is the first one left
// when it stands on layer 0), then each one outward.
template <class Visit>
void WalkReferences(const InsCtrl* stack, Visit visit) {
    const Insertinfo* entries = qoad::Entries(stack);
    if (entries == nullptr) return;
    bool first = true;
    // Index 0 is the root and is left out: with a depth of 3 the walk sees entry 2 and then entry
    // 1. A visitor that returns true ends it.
    for (std::int32_t i = stack->depth - 1; i >= 1; --i) {
        const Insertinfo& e = entries[i];
        if (e.attr.flags == 0) continue;
        if (first) {
            first = false;
            if (std::strcmp(e.attr.layer, "0") == 0) continue;
        }
        if (visit(e)) return;
    }
}

// ---- Polylines ----

QoadSlot RegisterPoints(QoadPointTable* points) {
    // The slot names a table on the caller's stack, so it has to be forgotten before that table
    // goes out of scope.
    return qoad::Slot(points);
}

}  // namespace

namespace qoad {

// For output functions: the polylines handed out by qosdMakePolyline carry a point table in their
// vertices slot, and it lives only as long as the output call. A type other than kDxfPolyline is
// read through the lwpolyline fields, so pass polyline records only.
QoadPointTable* PointsOf(const QoadRecord* record) {
    if (record == nullptr) return nullptr;
    const QoadSlot slot = record->head.type == kDxfPolyline ? record->polyline.vertices : record->lwpolyline.vertices;
    return Find<QoadPointTable>(slot);
}

// Gives the matrix that carries the record's points into the drawing. With ocs set, the entity's
// object coordinate system is applied first and the composite of the open references after it;
// without it the points count as world coordinates. A control without a stack contributes the
// plain starting matrix.
void EntityMatrix(const QoadCtrl* control, const QoadRecord* record, bool ocs, double m[16]) {
    double composite[16];
    qoadInitMatrix(composite);
    if (const InsCtrl* stack = InsertsOf(control))
        std::memcpy(composite, reinterpret_cast<const std::uint8_t*>(stack) + offsetof(InsCtrl, composite),
                    sizeof composite);
    if (!ocs) {
        std::memcpy(m, composite, sizeof composite);
        return;
    }
    double extrusion[3] = {record->head.extrusion[0], record->head.extrusion[1], record->head.extrusion[2]};
    qoadGetUnitVector(extrusion, m);
    // m is operand and result at once, so qoadMultiMatrix must go on allowing that.
    qoadMultiMatrix(m, composite, m);
}

// Writes the resolved attributes into the record it is given, which is why the callers here pass a
// copy.
std::int32_t Output(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user) {
    if (resolve) {
        QoadAttr attr = record->head.attr;
        qoadResolveEntityAttr(control, &attr, &attr);
        record->head.attr = attr;
    }
    return output(control, record, user);
}

// Frames the pieces between a begin and an end record, all sent through one reused record with the
// attributes of the model. The result is that of the last output call. A refusal gives 0 and ends
// the sequence at once, without an end record.
std::int32_t OutputPieces(QoadCtrl* control, const QoadRecord& model, std::int32_t begin, std::int32_t end,
                          QoadPieceTable* pieces, QoadOutput output, void* user, const char* operation,
                          bool endOnlyIfBeginKept) {
    QoadRecord r;
    std::memset(&r, 0, sizeof r);
    r.head.reserved = model.head.reserved;
    r.head.invisible = model.head.invisible;
    r.head.attr = model.head.attr;
    SetUp(r);
    r.head.type = begin;
    std::int32_t last = output(control, &r, user);
    if (last == 0) {
        SetError(kQoadRefused, operation);
        return 0;
    }
    // A caller that retypes the begin record tells us it wants no closing frame.
    const bool close = !endOnlyIfBeginKept || r.head.type == begin;
    // Whether to close is settled before this loop, because the pieces overwrite r.head.type.
    for (std::int32_t i = 0; i < pieces->count; ++i) {
        QoadSegment s;
        if (!QoadReadSegment(pieces, i, &s)) break;
        // Clears what the previous piece left in the shared storage. The z values are not set
        // below and therefore stay 0.
        std::memset(&r.raw, 0, sizeof r.raw);
        if (s.type == kQoadLineSegment) {
            r.head.type = kDxfLine;
            r.line.start[0] = s.startX, r.line.start[1] = s.startY;
            r.line.end[0] = s.endX, r.line.end[1] = s.endY;
        } else {
            r.head.type = kDxfArc;
            r.arc.centre[0] = s.centerX, r.arc.centre[1] = s.centerY;
            r.arc.radius = s.radius;
            // The pieces run counter-clockwise from start to end.
            r.arc.start = s.direction ? s.endAngle : s.startAngle;
            // A piece with direction set that runs from 90 to 0 goes out as an arc from 0 to 90.
            r.arc.end = s.direction ? s.startAngle : s.endAngle;
        }
        last = output(control, &r, user);
        if (last == 0) {
            SetError(kQoadRefused, operation);
            return 0;
        }
    }
    if (!close) return last;
    std::memset(&r.raw, 0, sizeof r.raw);
    r.head.type = end;
    last = output(control, &r, user);
    if (last == 0) SetError(kQoadRefused, operation);
    return last;
}

// The matrix comes from the caller, so that an arc squeezed into an ellipse can take this path
// with its object coordinates. A failure to sample or fit returns 1: the entity is dropped and the
// walk can go on. Only a refusing output gives 0.
std::int32_t ExcEllipse(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user,
                        const double matrix[16]) {
    const QoadEllipse& e = record->ellipse;
    const double a = std::hypot(e.major[0], e.major[1]);
    const double b = a * e.ratio;
    double s = e.startParam * kRadian, t = e.endParam * kRadian;
    const double rotation = qoadCalcAngle(e.major[1], e.major[0]);
    // Two percent of the mean half axis: half axes of 100 and 50 give 75 * 0.02 = 1.5, and the fit
    // below then gets 1.5 * 0.4 = 0.6.
    const double tolerance = (a + b) * 0.5 * 0.02;
    // Brings the end angle above the start. Parameters of 0 and a full turn come back as 0 and
    // 360, which the closing test below depends on.
    qoadNormalizeAngles(&s, &t);
    QoadPointTable points{};
    const double centre[2] = {e.centre[0], e.centre[1]};
    if (!qoadSampleEllipse(a, b, centre, rotation, tolerance, s, t, &points)) {
        SetError(kQoadOther, "qoadExcEllipse");
        qoadClearPointTable(&points);
        return 1;
    }
    // Into drawing coordinates; a whole ellipse closes exactly.
    const double z = e.centre[2];
    for (std::int32_t i = 0; i < points.count; ++i) {
        const P3 p = Apply(matrix, points.points[2 * i], points.points[2 * i + 1], z);
        points.points[2 * i] = p.x;
        points.points[2 * i + 1] = p.y;
    }
    // Rounding could leave a small gap between the first and the last sample, so the last is made
    // a copy of the first.
    if (std::fabs(t - s - 360.0) < kEps && points.count > 1) {
        points.points[2 * (points.count - 1)] = points.points[0];
        points.points[2 * (points.count - 1) + 1] = points.points[1];
    }
    QoadPieceTable* pieces = qoadCreatePieceTable();
    if (pieces == nullptr) {
        qoadClearPointTable(&points);
        return 1;
    }
    if (!qoadFitLinesArcs(static_cast<std::int32_t>(control->options & 1), tolerance * 0.4, &points, pieces)) {
        SetError(kQoadOther, "qoadExcEllipse");
        qoadFreePieceTable(pieces);
        qoadClearPointTable(&points);
        return 1;
    }
    // The attributes are resolved once into the model, from which OutputPieces copies them to the
    // pieces; the caller's record keeps its own.
    QoadRecord model = *record;
    if (resolve) qoadResolveEntityAttr(control, &record->head.attr, &model.head.attr);
    const std::int32_t r =
        OutputPieces(control, model, kQoadEllipseBegin, kQoadEllipseEnd, pieces, output, user, "qoadExcEllipse");
    qoadFreePieceTable(pieces);
    qoadClearPointTable(&points);
    return r;
}

}  // namespace qoad

extern "C" {

// ---- Layers, line types and pens ----

std::int32_t qoadLayerToLineAndPen(const QoadLayerTable* table, const char* layer, char* lineType,
                                   std::int32_t* colour) {
    // Either result may be left out with null, but not both. The return value is 1 only when the
    // values asked for came from the layer's row; the defaults are written in the other cases too,
    // so the results can be used either way.
    if (table == nullptr || layer == nullptr || (lineType == nullptr && colour == nullptr)) {
        qoad::SetError(kQoadBadArgument, "qoadLayerToLineAndPen");
        return 0;
    }
    const std::int32_t row = qoad::FindLayer(*table, layer);
    bool found = true;
    if (lineType) {
        if (row >= 0) {
            // The copy is bounded at 512, so the caller's buffer must hold that many characters.
            dxf::CopyField(lineType, 512, table->rows[row].lineType);
            // A layer cannot inherit from a layer or a block, so these names fall back to the
            // default as an empty one does.
            if (lineType[0] == 0 || EqualsIgnoreCase(lineType, "BYLAYER") || EqualsIgnoreCase(lineType, "BYBLOCK")) {
                std::strcpy(lineType, "CONTINUOUS");
                found = false;
            }
        } else {
            std::strcpy(lineType, "CONTINUOUS");
            found = false;
        }
    }
    if (colour) {
        // A negative colour marks a layer that is switched off, and its number still counts: -3
        // gives 3. The values 0 (BYBLOCK) and 256 (BYLAYER) name no colour on a layer and give 7.
        const std::int32_t c = row >= 0 ? std::abs(table->rows[row].colour) : 0;
        if (row < 0 || c == 256 || c == 0) {
            *colour = 7;
            found = false;
        } else {
            *colour = c;
        }
    }
    return found ? 1 : 0;
}

// Settles layer, line type and colour to explicit values, the layer first because the other two
// fall back on it. The result is built apart and copied at the end, so in and out may be the same
// object. A return of 0 with valid arguments means that no layer was given and "0" was taken; out
// is filled all the same.
std::int32_t qoadResolveEntityAttr(QoadCtrl* control, const QoadAttr* in, QoadAttr* out) {
    if (control == nullptr || in == nullptr) {
        if (out) {
            std::strcpy(out->layer, "0");
            std::strcpy(out->lineType, "CONTINUOUS");
            out->colour = 7;
        }
        return 0;
    }
    if (out == nullptr) return 0;
    const QoadLayerTable* layers = LayersOf(control);
    const InsCtrl* stack = qoad::InsertsOf(control);
    const Insertinfo* entries = qoad::Entries(stack);
    QoadAttr result;
    std::memset(&result, 0, sizeof result);
    std::int32_t answer = 1;
    // The layer, and layer 0 inside a reference takes the reference's layer.
    if ((in->flags & kQoadLayerGiven) && in->layer[0] != 0) {
        std::memcpy(result.layer, in->layer, sizeof result.layer);
    } else {
        std::strcpy(result.layer, "0");
        answer = 0;
    }
    if (std::strcmp(result.layer, "0") == 0 && entries) {
        // Looks outward for the nearest reference on a layer other than 0. An entity on 0 inside a
        // reference on 0, itself inside one on WALLS, ends up on WALLS.
        for (std::int32_t i = stack->depth - 1; i >= 1; --i) {
            const Insertinfo& e = entries[i];
            if ((e.attr.flags & kQoadLayerGiven) && e.attr.layer[0] != 0 && std::strcmp(e.attr.layer, "0") != 0) {
                std::memcpy(result.layer, e.attr.layer, sizeof result.layer);
                break;
            }
        }
    }
    // The line type.
    const bool lineTypeGiven = (in->flags & kQoadLineTypeGiven) && in->lineType[0] != 0;
    // Stays false for BYLAYER, for an empty or missing name and for a BYBLOCK that no reference
    // answers; the entity's resolved layer then decides.
    bool haveLineType = false;
    if (lineTypeGiven && !EqualsIgnoreCase(in->lineType, "BYLAYER") && !EqualsIgnoreCase(in->lineType, "BYBLOCK")) {
        std::memcpy(result.lineType, in->lineType, sizeof result.lineType);
        haveLineType = true;
    } else if (lineTypeGiven && EqualsIgnoreCase(in->lineType, "BYBLOCK")) {
        WalkReferences(stack, [&](const Insertinfo& e) {
            // A reference that is itself BYLAYER answers with the line type of its own layer, not
            // of the entity's. A BYBLOCK one passes the question outward.
            if (e.attr.lineType[0] == 0 || EqualsIgnoreCase(e.attr.lineType, "BYLAYER")) {
                LayerLineType(layers, e.attr.layer, result.lineType);
                haveLineType = true;
                return true;
            }
            if (EqualsIgnoreCase(e.attr.lineType, "BYBLOCK")) return false;
            std::memcpy(result.lineType, e.attr.lineType, sizeof result.lineType);
            haveLineType = true;
            return true;
        });
    }
    if (!haveLineType) LayerLineType(layers, result.layer, result.lineType);
    // The colour.
    const std::int32_t colour = in->colour;
    bool haveColour = false;
    // 0 is BYBLOCK and 256 BYLAYER; another number is the entity's own colour and is kept with its
    // sign.
    if ((in->flags & kQoadColourGiven) && colour != 0 && std::abs(colour) != 256) {
        result.colour = colour;
        haveColour = true;
    } else if ((in->flags & kQoadColourGiven) && colour == 0) {
        // A reference without a colour, or with 256, answers with its layer's colour: an entity of
        // colour 0 in such a reference on a layer of colour 3 becomes 3. A reference of colour 0
        // passes the question on.
        WalkReferences(stack, [&](const Insertinfo& e) {
            const bool given = e.attr.flags & kQoadColourGiven;
            if (given && std::abs(e.attr.colour) != 256 && e.attr.colour != 0) {
                result.colour = e.attr.colour;
                haveColour = true;
                return true;
            }
            if (given && e.attr.colour == 0) return false;
            result.colour = LayerColour(layers, e.attr.layer);
            haveColour = true;
            return true;
        });
    }
    if (!haveColour) result.colour = LayerColour(layers, result.layer);
    // Marks the three values as given, so that they count as explicit if the record is resolved
    // again.
    result.flags = kQoadLayerGiven | kQoadLineTypeGiven | kQoadColourGiven;
    std::memcpy(out, &result, sizeof result);
    return answer;
}

// ---- Angles ----

double qoadAngleSweep(double a, double b) {
    // The counter-clockwise way from a to b in degrees: 350 to 10 gives -340 + 360 = 20. The order
    // matters, since 10 to 350 gives 340.
    double d = b - a;
    while (d < 0.0) d += 360.0;
    while (d > 360.0) d -= 360.0;
    if (std::fabs(d) >= kEps && std::fabs(d - 360.0) >= kEps) return d;
    // The directions coincide: settled on the points of a circle of radius 100.
    const double ax = 100 * qoadCosDeg(a), ay = 100 * qoadSinDeg(a);
    const double bx = 100 * qoadCosDeg(b), by = 100 * qoadSinDeg(b);
    // Equal directions can mean nothing or a full turn, and the original numbers decide: 30 and 30
    // give 0, while 0 and 360 give 360.
    if (std::fabs(ax - bx) < kEps && std::fabs(ay - by) < kEps) return std::fabs(b - a) < kEps ? 0.0 : 360.0;
    if (std::fabs((ax + bx) / 2) < kEps && std::fabs((ay + by) / 2) < kEps) return 180.0;
    const double cross = (bx - ax) * (0 - ay) - (by - ay) * (0 - ax);
    if (std::fabs(cross) < kEps) return 180.0;
    return cross <= 0 ? 0.0 : 360.0;
}

// Tells whether direction c lies on the counter-clockwise way from a to b, both ends included.
// From 350 to 20 the sweep is 30, so 10 (20 away) is inside and 30 (40 away) is not. An empty or
// full sweep accepts every direction. The mirror tests for texts and arcs are built on this.
std::int32_t qoadAngleWithinSweep(double a, double b, double c) {
    const double ab = qoadAngleSweep(a, b);
    if (std::fabs(ab) < kEps || std::fabs(ab - 360.0) < kEps) return 1;
    return qoadAngleSweep(a, c) <= ab ? 1 : 0;
}

// Brings both angles into one turn and then makes start smaller than end, lowering start where
// needed: 350 and 10 become -10 and 10. Either pointer may be null; the other angle is then only
// reduced.
std::int32_t qoadNormalizeAngles(double* start, double* end) {
    auto reduce = [](double* v) {
        if (v == nullptr) return;
        // Snapping comes before the reduction: without it -0.0000001 would end up just below 360
        // instead of at 0, and a value just short of 360 would not become 0.
        if (std::fabs(*v) < kEps) *v = 0.0;
        if (std::fabs(*v - 360.0) < kEps) *v = 360.0;
        *v -= 360.0 * std::floor(*v / 360.0);
    };
    reduce(start);
    reduce(end);
    if (start && end) {
        if (std::fabs(*start - *end) < kEps) {
            // Equal angles stand for a full turn. At 0 the end is raised, giving 0 to 360;
            // elsewhere the start is lowered, so 90 and 90 become -270 and 90.
            if (*end == 0.0) *end = 360.0;
            else *start -= 360.0;
        } else if (*end < *start) {
            *start -= 360.0;
        }
    }
    return 1;
}

// ---- Dispatcher and the simple kinds ----

std::int32_t qoadAxisExchange(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                              void* user) {
    if (control == nullptr || record == nullptr || output == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadAxisExchange");
        return 0;
    }
    // Kinds with a handler of their own leave here. The rest are moved on a copy by the second
    // switch, and a kind that neither switch knows is handed out with its geometry untouched.
    switch (record->head.type) {
        case kDxfArc:
        case kDxfCircle:
            if (qoad::InsertsOf(control)) return qoadExcArc(control, resolve, record, output, user);
            break;
        case kDxfEllipse: return qoadExcEllipse(control, resolve, record, output, user);
        case kDxfPolyline: return qoadExcPolyline(control, resolve, record, output, user);
        case kDxfAttrib: return qoadExcAttrib(control, resolve, record, output, user);
        case kDxfSolid: return qoadExcSolid(control, resolve, record, output, user);
        case kDxfLwPolyline: return qoadExcLwPolyline(control, resolve, record, output, user);
        case kDxfSpline: return qoadExcSpline(control, resolve, record, output, user);
        default: break;
    }
    QoadRecord copy = *record;
    double m[16];
    // Every kind follows the composite, in the model space too (where a host may have
    // placed the whole drawing); depth 1 with the plain root leaves it where it is.
    const InsCtrl* stack = qoad::InsertsOf(control);
    // True while a block reference is open, as the root alone makes a depth of 1. Lines and points
    // then get the plain extrusion; in the model space they keep theirs.
    const bool inside = stack && stack->depth > 1;
    switch (copy.head.type) {
        case kDxfLine: {
            qoad::EntityMatrix(control, &copy, false, m);
            const P3 a = Apply(m, copy.line.start[0], copy.line.start[1], copy.line.start[2]);
            const P3 b = Apply(m, copy.line.end[0], copy.line.end[1], copy.line.end[2]);
            copy.line.start[0] = a.x, copy.line.start[1] = a.y, copy.line.start[2] = a.z;
            copy.line.end[0] = b.x, copy.line.end[1] = b.y, copy.line.end[2] = b.z;
            if (inside) SetUp(copy);
            break;
        }
        case kDxfPoint: {
            qoad::EntityMatrix(control, &copy, false, m);
            const P3 p = Apply(m, copy.point.location[0], copy.point.location[1], copy.point.location[2]);
            copy.point.location[0] = p.x, copy.point.location[1] = p.y, copy.point.location[2] = p.z;
            if (inside) SetUp(copy);
            break;
        }
        case kDxfText: {
            // A text has no points to move but height, slant, width and rotation. So probe points
            // are laid along its baseline and its up direction, sent through the matrix, and the
            // values are measured again from their images.
            qoad::EntityMatrix(control, &copy, true, m);
            QoadText& t = copy.text;
            const double h = t.height, r = t.rotation, o = t.oblique;
            if (t.widthFactor == 0.0) t.widthFactor = 1.0;
            // The baseline probe is the height times the width factor, so 10 and 0.8 give 8. For a
            // factor below 0.05 the height itself is used, which keeps the probe long enough to
            // take a direction from it.
            const double w = t.widthFactor < 0.05 ? h : h * t.widthFactor;
            const double x = t.first[0], y = t.first[1], z = t.first[2];
            const P3 p0 = Apply(m, x, y, z);
            const P3 u = Apply(m, x + h * qoadCosDeg(r + 90 - o), y + h * qoadSinDeg(r + 90 - o), z);
            const P3 run = Apply(m, x + w * qoadCosDeg(r), y + w * qoadSinDeg(r), z);
            const P3 a2 = Apply(m, t.second[0], t.second[1], z);
            const P3 d = Apply(m, x + h * qoadCosDeg(r + 45 - o), y + h * qoadSinDeg(r + 45 - o), z);
            t.first[0] = p0.x, t.first[1] = p0.y, t.first[2] = p0.z;
            t.second[0] = a2.x, t.second[1] = a2.y;
            double rr = Direction(p0, run);
            const double up = Direction(p0, u);
            // The slant is how far the up direction falls short of the perpendicular: a baseline
            // at 0 and up at 75 give a sweep of 345 from 90, and 360 - 345 = 15.
            double oo = 360.0 - qoadAngleSweep(rr + 90.0, up);
            // An upright text flipped over its baseline measures 180 here, which is no slant.
            if (std::fabs(oo - 180.0) < kEps) oo = 0.0;
            // The diagonal probe lies between baseline and up. Unmirrored directions of 0, 90 and
            // 45 pass the test; mirrored ones of 0, 270 and 315 fail it, since 315 is beyond the
            // sweep of 270.
            if (!qoadAngleWithinSweep(rr, up, Direction(p0, d))) {
                // Mirrored: turned to read the other way, its justification kept.
                rr += 180.0;
                if (rr > 360.0 - kEps) rr -= 360.0;
                // Turned by 180 degrees, the text would run to the other side of its point, so
                // left (0) and right (2) change places and the two anchor points with them.
                // Centred kinds 1 and 4 look the same from both sides and stay.
                if (t.horizontal != 1 && t.horizontal != 4) {
                    t.horizontal = t.horizontal == 2 ? 0 : 2;
                    t.vertical = 0;
                    t.first[0] = a2.x, t.first[1] = a2.y, t.first[2] = a2.z;
                    t.second[0] = p0.x, t.second[1] = p0.y;
                }
            }
            // Takes the slant out of the up length: 10 at a slant of 15 gives sin(75) * 10 = 9.66.
            const double hh = std::fabs(qoadSinDeg(90.0 - oo) * Planar(u, p0));
            t.height = hh;
            // Must use the new height: scaled by 2, an upright text of height 10 and factor 0.8
            // has a run of 16 and a height of 20, again 0.8. A height collapsed to 0 keeps the old
            // factor and avoids the division.
            t.widthFactor = hh > 0 ? Planar(run, p0) / hh : t.widthFactor;
            t.rotation = rr;
            t.oblique = oo;
            SetUp(copy);
            break;
        }
        case kDxfMText: {
            // The plain model space leaves it as it stands; any other placement moves it.
            qoad::EntityMatrix(control, &copy, false, m);
            double identity[16];
            qoadInitMatrix(identity);
            if (!inside && std::memcmp(m, identity, sizeof identity) == 0) break;
            QoadMText& t = copy.mtext;
            // The direction comes from the x axis vector, and the probes work as for a text.
            // Height and width are measured apart, so an uneven scale changes each in its own way,
            // and a width of 0 stays 0.
            const double d = qoadCalcAngle(t.xAxis[1], t.xAxis[0]);
            const double h = t.height, w = t.width;
            const double x = t.insertion[0], y = t.insertion[1], z = t.insertion[2];
            const P3 p0 = Apply(m, x, y, z);
            const P3 u = Apply(m, x + h * qoadCosDeg(d + 90), y + h * qoadSinDeg(d + 90), z);
            const P3 xa = Apply(m, x + h * qoadCosDeg(d), y + h * qoadSinDeg(d), z);
            const P3 wa = Apply(m, x + w * qoadCosDeg(d), y + w * qoadSinDeg(d), z);
            t.insertion[0] = p0.x, t.insertion[1] = p0.y, t.insertion[2] = p0.z;
            const double dd = Direction(p0, xa);
            t.xAxis[0] = qoadCosDeg(dd), t.xAxis[1] = qoadSinDeg(dd);
            t.height = Planar(u, p0);
            t.width = Planar(wa, p0);
            break;
        }
        default: break;
    }
    return qoad::Output(control, resolve, &copy, output, user);
}

// Draws a solid as its outline. Only the object coordinate system is applied here; the lines then
// go through qoadAxisExchange, which adds the composite. Applying the composite here as well would
// place the solid twice.
std::int32_t qoadExcSolid(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                          void* user) {
    if (control == nullptr || record == nullptr || output == nullptr || record->head.type != kDxfSolid) {
        qoad::SetError(kQoadBadArgument, "qoadExcSolid");
        return 0;
    }
    // The corners lie in the solid's object coordinate system: its outline lines are
    // carried into world coordinates here, as lines of the plain model space are.
    double ocs[16];
    double extrusion[3] = {record->head.extrusion[0], record->head.extrusion[1], record->head.extrusion[2]};
    qoadGetUnitVector(extrusion, ocs);
    P3 c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = Apply(ocs, record->solid.corner[k][0], record->solid.corner[k][1], record->solid.corner[k][2]);
    const double d34 = std::sqrt((c[2].x - c[3].x) * (c[2].x - c[3].x) + (c[2].y - c[3].y) * (c[2].y - c[3].y) +
                                 (c[2].z - c[3].z) * (c[2].z - c[3].z));
    std::vector<std::pair<int, int>> edges;
    // A solid stores its last two corners crosswise, so the outline runs 0, 1, 3, 2; in stored
    // order it would cross itself. When corners 2 and 3 coincide the solid is a triangle, and the
    // edge between them is left out.
    if (d34 >= kEps) edges = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    else edges = {{0, 1}, {1, 2}, {2, 0}};
    QoadRecord line;
    std::memset(&line, 0, sizeof line);
    line.head = record->head;
    line.head.type = kDxfLine;
    SetUp(line);
    // The outline is drawn solid whatever line type the entity has. The flag makes
    // qoadResolveEntityAttr accept the name as given.
    std::strcpy(line.head.attr.lineType, "CONTINUOUS");
    line.head.attr.flags |= kQoadLineTypeGiven;
    for (const auto& [a, b] : edges) {
        line.line.start[0] = c[a].x, line.line.start[1] = c[a].y, line.line.start[2] = c[a].z;
        line.line.end[0] = c[b].x, line.line.end[1] = c[b].y, line.line.end[2] = c[b].z;
        QoadRecord piece = line;
        if (qoadAxisExchange(control, resolve, &piece, output, user) == 0) return 0;
    }
    return 1;
}

// ---- Arcs and circles ----

std::int32_t qoadCheckExcArc(QoadCtrl* control, const QoadRecord* record) {
    // Finds what the matrix makes of an arc or circle. It gives the record's own type while the
    // shape stays round, kDxfEllipse when it is stretched, kDxfLine when it is seen edge-on, and 0
    // when it shrinks to a point or the arguments are bad.
    if (control == nullptr || record == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadCheckExcArc");
        return 0;
    }
    if (record->head.type != kDxfArc && record->head.type != kDxfCircle) {
        qoad::SetError(kQoadBadArgument, "qoadCheckExcArc");
        return 0;
    }
    double m[16];
    qoad::EntityMatrix(control, record, true, m);
    // The circle fields serve an arc as well, so both layouts must keep centre and radius in the
    // same place.
    const double x = record->circle.centre[0], y = record->circle.centre[1], z = record->circle.centre[2];
    const double r = record->circle.radius;
    const P3 q0 = Apply(m, x, y, z), qx = Apply(m, x + r, y, z);
    // The point at 45 degrees is needed because a stretch along the diagonal leaves the points at
    // 0 and 90 equally far from the centre. Only this third distance then shows the difference.
    const P3 q45 = Apply(m, x + r * qoadCosDeg(45), y + r * qoadSinDeg(45), z), qy = Apply(m, x, y + r, z);
    const double d1 = Planar(qx, q0), d2 = Planar(q45, q0), d3 = Planar(qy, q0);
    if (std::fabs(d1 - d2) < kEps && std::fabs(d2 - d3) < kEps) return d1 < kEps ? 0 : record->head.type;
    if (Planar(qx, qy) < kEps) return kDxfLine;
    // Twice the area of the triangle of the three image points: close to 0 they lie on one line.
    // Radius 10 stretched by 2 along x gives (20, 0), (14.14, 7.07) and (0, 10), about -82.8,
    // hence an ellipse.
    const double cross = (qy.x - qx.x) * (q45.y - qx.y) - (qy.y - qx.y) * (q45.x - qx.x);
    return std::fabs(cross) < kEps ? kDxfLine : kDxfEllipse;
}

// Moves an arc or circle and chooses the output by the shape that qoadCheckExcArc reports.
// Whatever comes out has left the object coordinate system, so the extrusion is set to plain z.
std::int32_t qoadExcArc(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output, void* user) {
    if (control == nullptr || record == nullptr || output == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadExcArc");
        return 0;
    }
    QoadRecord copy = *record;
    // An arc from 350 to 10 becomes -10 to 10, so that the ellipse branch gets parameters that
    // rise.
    if (copy.head.type == kDxfArc && copy.arc.start > copy.arc.end) copy.arc.start -= 360.0;
    const std::int32_t kind = qoadCheckExcArc(control, &copy);
    double m[16];
    qoad::EntityMatrix(control, &copy, true, m);
    const double x = copy.circle.centre[0], y = copy.circle.centre[1], z = copy.circle.centre[2];
    const double r = copy.circle.radius;
    if (kind == kDxfCircle) {
        const P3 c = Apply(m, x, y, z), e = Apply(m, x + r, y, z);
        copy.circle.centre[0] = c.x, copy.circle.centre[1] = c.y, copy.circle.centre[2] = c.z;
        copy.circle.radius = Planar(c, e);
    } else if (kind == kDxfArc) {
        const double start = copy.arc.start, s = qoadAngleSweep(copy.arc.start, copy.arc.end);
        const P3 c = Apply(m, x, y, z);
        const P3 ps = Apply(m, x + r * qoadCosDeg(start), y + r * qoadSinDeg(start), z);
        const P3 pe = Apply(m, x + r * qoadCosDeg(copy.arc.end), y + r * qoadSinDeg(copy.arc.end), z);
        const P3 pd = Apply(m, x + r * qoadCosDeg(start + s / 2), y + r * qoadSinDeg(start + s / 2), z);
        // The image of the arc's middle tells the direction. An arc from 0 to 90 mirrored left to
        // right has images at 180 and 90 with the middle at 135, outside the sweep from 180 to 90,
        // so it starts at 90.
        const double as = Direction(c, ps), ae = Direction(c, pe), ad = Direction(c, pd);
        copy.arc.centre[0] = c.x, copy.arc.centre[1] = c.y, copy.arc.centre[2] = c.z;
        copy.arc.radius = Planar(ps, c);
        // A mirrored arc starts at the image of its end.
        copy.arc.start = qoadAngleWithinSweep(as, ae, ad) ? as : ae;
        // The sweep survives the matrix, as the shape is still round. The end is counted on from
        // the start and may pass 360.
        copy.arc.end = copy.arc.start + s;
    } else if (kind == kDxfEllipse) {
        QoadRecord e;
        std::memset(&e, 0, sizeof e);
        e.head = copy.head;
        e.head.type = kDxfEllipse;
        SetUp(e);
        // The circle is described unmoved, with ratio 1, and m goes along as the matrix. The
        // samples become an ellipse only when ExcEllipse applies it; moving the centre here would
        // apply m twice.
        e.ellipse.centre[0] = x, e.ellipse.centre[1] = y, e.ellipse.centre[2] = z;
        e.ellipse.major[0] = r;
        e.ellipse.ratio = 1.0;
        if (copy.head.type == kDxfArc) {
            // The arc's degrees become radians, because ExcEllipse reads its parameters as
            // radians.
            e.ellipse.startParam = copy.arc.start * kDegree;
            e.ellipse.endParam = copy.arc.end * kDegree;
        } else {
            e.ellipse.startParam = 0.0;
            e.ellipse.endParam = 6.283185307179586;
        }
        // Its points are the arc's: in the arc's object coordinate system.
        return qoad::ExcEllipse(control, resolve, &e, output, user, m);
    } else {
        return 1;  // collapsed to a line or a point: nothing to hand out
    }
    SetUp(copy);
    return qoad::Output(control, resolve, &copy, output, user);
}

// Builds the arc between two vertices from the bulge, the tangent of a quarter of the included
// angle. From (0, 0) to (10, 0) a bulge of 1 gives 180 degrees, radius 5, centre (5, 0) and the
// angles -180 to 0, the half below the chord. The bulge must not be 0, since its sine divides the
// chord; the callers here sort out flat segments first.
void qoadBulgeToArc(const double first[2], const double second[2], double bulge, double centre[2], double* radius,
                    double* start, double* end) {
    const double theta = 4.0 * std::atan(bulge);
    const double h = theta / 2.0;
    const double c = std::hypot(second[0] - first[0], second[1] - first[1]);
    const double r = (c / 2.0) / std::sin(h);
    const double alpha = std::atan2(second[1] - first[1], second[0] - first[0]) + (3.141592653589793 / 2.0 - h);
    // r keeps its sign here: a negative bulge gives a negative r, which puts the centre on the
    // other side of the chord. Only the stored radius is made positive.
    centre[0] = first[0] + r * std::cos(alpha);
    centre[1] = first[1] + r * std::sin(alpha);
    *radius = std::fabs(r);
    double a = qoadCalcAngle(first[1] - centre[1], first[0] - centre[0]);
    double b = qoadCalcAngle(second[1] - centre[1], second[0] - centre[0]);
    // Arcs run counter-clockwise, so a clockwise segment is described from its second point to its
    // first.
    if (bulge < 0) std::swap(a, b);
    a -= 360.0 * std::floor(a / 360.0);
    b -= 360.0 * std::floor(b / 360.0);
    // The start never exceeds the end, but it may be negative.
    if (a > b) a -= 360.0;
    *start = a;
    *end = b;
}

// Makes the segment that begins at vertex: bulge, attributes and extrusion come from it, and next
// supplies only the end point. The coordinates are not moved, so the result still has to go
// through qoadAxisExchange.
std::int32_t qoad2VertexesToEntity(const QoadRecord* vertex, const QoadRecord* next, QoadRecord* out) {
    if (vertex == nullptr || next == nullptr || out == nullptr || vertex->head.type != kDxfVertex ||
        next->head.type != kDxfVertex) {
        qoad::SetError(kQoadBadArgument, "qoad2VertexesToEntity");
        return 0;
    }
    std::memset(out, 0, sizeof *out);
    out->head.reserved = vertex->head.reserved;
    out->head.invisible = vertex->head.invisible;
    out->head.attr = vertex->head.attr;
    for (int i = 0; i < 3; ++i) out->head.extrusion[i] = vertex->head.extrusion[i];
    const double b = vertex->vertex.bulge;
    if (std::fabs(b) < kEps) {
        out->head.type = kDxfLine;
        for (int i = 0; i < 3; ++i) {
            out->line.start[i] = vertex->vertex.location[i];
            out->line.end[i] = next->vertex.location[i];
        }
        return 1;
    }
    out->head.type = kDxfArc;
    const double p1[2] = {vertex->vertex.location[0], vertex->vertex.location[1]};
    const double p2[2] = {next->vertex.location[0], next->vertex.location[1]};
    double c[2], radius, start, end;
    qoadBulgeToArc(p1, p2, b, c, &radius, &start, &end);
    out->arc.centre[0] = c[0], out->arc.centre[1] = c[1], out->arc.centre[2] = vertex->vertex.location[2];
    out->arc.radius = radius;
    out->arc.start = start;
    out->arc.end = end;
    return 1;
}

std::int32_t qoadExcEllipse(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                            void* user) {
    if (control == nullptr || record == nullptr || output == nullptr || record->head.type != kDxfEllipse) {
        qoad::SetError(kQoadBadArgument, "qoadExcEllipse");
        return 0;
    }
    double m[16];
    qoad::EntityMatrix(control, record, false, m);  // an ELLIPSE stands in world coordinates
    return qoad::ExcEllipse(control, resolve, record, output, user, m);
}

// ---- Polylines ----

std::int32_t qosdMakePolyline(QoadCtrl* control, VertexTable* vertices, QoadRecord* record, QoadOutput output,
                              void* user) {
    // Returns -1 when there is nothing to draw, which the callers take as success. Without bulges
    // the polyline goes out whole and the output's answer is returned; with bulges it goes out in
    // pieces and the result is 1.
    if (record == nullptr || (record->head.type != kDxfPolyline && record->head.type != kDxfLwPolyline)) return -1;
    const bool lw = record->head.type == kDxfLwPolyline;
    const QoadRecord* all = qoad::Records(vertices);
    if (all == nullptr) return -1;
    // The vertices, without the face records of a polyface mesh.
    std::vector<const QoadRecord*> v;
    for (std::int32_t i = 0; i < vertices->count; ++i) {
        const std::uint16_t flags = all[i].vertex.flags;
        // A vertex with both 64 and 128 set is a mesh corner and stays; 128 alone marks a face
        // record, which has no position of its own.
        if ((flags & 128) && !(flags & 64)) continue;
        v.push_back(&all[i]);
    }
    bool closed = lw ? (record->lwpolyline.flags & 0x200) != 0 : (record->polyline.flags & 1) != 0;
    std::size_t n = v.size();
    if (n < 2) return -1;
    // A polyline that ends on its starting point counts as closed and loses the repeated vertex: a
    // square stored with five vertices goes on with four. Keeping it would add a closing segment
    // of no length.
    if (std::hypot(v[0]->vertex.location[0] - v[n - 1]->vertex.location[0],
                   v[0]->vertex.location[1] - v[n - 1]->vertex.location[1]) < kEps) {
        closed = true;
        --n;
    }
    // Tested again, as two coinciding vertices leave only one.
    if (n < 2) return -1;
    double m[16];
    qoad::EntityMatrix(control, record, true, m);
    // A mirroring matrix turns every arc the other way.
    const double sign = (m[0] * m[5] - m[1] * m[4]) < 0 ? -1.0 : 1.0;
    std::vector<P3> p(n);
    bool bulged = false;
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = Apply(m, v[i]->vertex.location[0], v[i]->vertex.location[1], v[i]->vertex.location[2]);
        // A bulge belongs to the segment that starts at its vertex, so the one on the last vertex
        // of an open polyline does not count. Bulges up to 0.001 pass as straight, here and in the
        // loop below.
        if (std::fabs(v[i]->vertex.bulge) > 0.001 && (closed || i + 1 < n)) bulged = true;
    }
    // The output gets a copy of the control, so what it changes there is gone afterwards.
    QoadCtrl fields = control ? *control : QoadCtrl{};
    QoadRecord piece = *record;
    SetUp(piece);
    // Hands out one straight run, given as vertex indexes. An index equal to n means vertex 0
    // again, hence the remainder. Two points of a bulged polyline become a line and a longer run
    // an open lightweight polyline; a polyline without bulges keeps its own type and its closed
    // flag.
    auto handOut = [&](const std::vector<std::size_t>& run, bool wholeClosed) -> std::int32_t {
        QoadPointTable table{};
        table.count = table.capacity = static_cast<std::int32_t>(run.size());
        std::vector<double> xy(2 * run.size());
        for (std::size_t k = 0; k < run.size(); ++k) {
            xy[2 * k] = p[run[k] % n].x;
            xy[2 * k + 1] = p[run[k] % n].y;
        }
        table.points = xy.data();
        // Table and coordinates are local to this call. The slot is forgotten after the output
        // returns, so an output that wants the points later must copy them.
        const QoadSlot slot = RegisterPoints(&table);
        if (run.size() == 2 && !wholeClosed && bulged) {
            piece.head.type = kDxfLine;
            std::memset(&piece.raw, 0, sizeof piece.raw);
            piece.line.start[0] = xy[0], piece.line.start[1] = xy[1];
            piece.line.end[0] = xy[2], piece.line.end[1] = xy[3];
        } else if (bulged) {
            piece.head.type = kDxfLwPolyline;
            std::memset(&piece.raw, 0, sizeof piece.raw);
            piece.lwpolyline.count = static_cast<std::uint32_t>(run.size());
            piece.lwpolyline.vertices = slot;
        } else if (lw) {
            piece.lwpolyline.flags = wholeClosed ? 0x200 : 0;
            piece.lwpolyline.vertices = slot;
        } else {
            piece.polyline.flags = wholeClosed ? 1 : 0;
            piece.polyline.vertices = slot;
        }
        const std::int32_t r = output(&fields, &piece, user);
        (void)qoad::Forget(slot);
        return r;
    };
    if (!bulged) {
        std::vector<std::size_t> run(n);
        for (std::size_t i = 0; i < n; ++i) run[i] = i;
        return handOut(run, closed);
    }
    std::vector<std::size_t> run;
    // A closed polyline takes one step more, to join the last vertex to the first: with n = 4 the
    // step i = 4 has prev = 3 and j = 0.
    const std::size_t stop = closed ? n + 1 : n;
    for (std::size_t i = 1; i < stop; ++i) {
        const std::size_t prev = i - 1, j = i % n;
        const double b = v[prev]->vertex.bulge * sign;
        if (std::fabs(b) > 0.001) {
            // The straight run collected so far goes out before the arc, which keeps the pieces in
            // the order of the polyline.
            if (run.size() >= 2 && handOut(run, false) == 0) qoad::SetError(kQoadRefused, "qosdMakePolyline");
            run.clear();
            const double a[2] = {p[prev].x, p[prev].y}, c[2] = {p[j].x, p[j].y};
            double centre[2], radius, start, end;
            qoadBulgeToArc(a, c, b, centre, &radius, &start, &end);
            piece.head.type = kDxfArc;
            std::memset(&piece.raw, 0, sizeof piece.raw);
            piece.arc.centre[0] = centre[0], piece.arc.centre[1] = centre[1];
            piece.arc.radius = radius;
            piece.arc.start = start;
            piece.arc.end = end;
            output(&fields, &piece, user);
        } else {
            if (run.empty()) run.push_back(prev);
            run.push_back(i);
        }
    }
    // The run still open after the last segment; an arc at the end leaves it empty.
    if (run.size() >= 2 && handOut(run, false) == 0) qoad::SetError(kQoadRefused, "qosdMakePolyline");
    return 1;
}

// Shared by both polyline kinds, with operation naming the entry point in the error. The
// attributes are resolved once on a copy, before the split, so the pieces inherit them. A -1 from
// qosdMakePolyline becomes 1: an empty polyline does not stop the walk.
static std::int32_t ExcPolyline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                                void* user, const char* operation) {
    if (control == nullptr || record == nullptr || output == nullptr) {
        qoad::SetError(kQoadBadArgument, operation);
        return 0;
    }
    VertexTable* vertices = qoad::VerticesOf(record);
    if (vertices == nullptr) {
        qoad::SetError(kQoadNoData, operation);
        return 0;
    }
    QoadRecord copy = *record;
    if (resolve) {
        QoadAttr attr = copy.head.attr;
        qoadResolveEntityAttr(control, &attr, &attr);
        copy.head.attr = attr;
    }
    return qosdMakePolyline(control, vertices, &copy, output, user) == 0 ? 0 : 1;
}

std::int32_t qoadExcPolyline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                             void* user) {
    return ExcPolyline(control, resolve, record, output, user, "qoadExcPolyline");
}

std::int32_t qoadExcLwPolyline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                               void* user) {
    // Only a wrong type is caught here; a null record goes on to ExcPolyline, which reports it as
    // a bad argument.
    if (record && record->head.type != kDxfLwPolyline) {
        qoad::SetError(kQoadNoData, "qoadExcLwPolyline");
        return 0;
    }
    return ExcPolyline(control, resolve, record, output, user, "qoadExcLwPolyline");
}

// ---- Splines ----

std::int32_t qoadExcSpline(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user) {
    // Moves a spline by carrying its points and tangents over; its other items keep their values.
    // The output may be null here, and the result is then 1.
    if (control == nullptr || record == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadExcSpline");
        return 0;
    }
    const QoadSplineData* data = qoad::SplineDataOf(record);
    const QoadSplineItem* items = qoad::SplineItems(data);
    if (record->head.type != kDxfSpline || items == nullptr) {
        qoad::SetError(kQoadNoData, "qoadExcSpline");
        return 0;
    }
    // The spline handed out is a copy with data of its own: the caller's record and its
    // data stay as they are, however often they are converted.
    QoadRecord copy = *record;
    // The items are changed in place below, so they are copied first and the new header points to
    // the copy through slots of its own.
    std::vector<QoadSplineItem> own(items, items + data->count);
    QoadSplineData header{data->count, data->count, 0};
    header.items = qoad::Slot(own.data());
    const QoadSlot headerSlot = qoad::Slot(&header);
    copy.spline.data = headerSlot;
    double m[16];
    qoad::EntityMatrix(control, record, false, m);
    // Tangents are directions: the linear part only.
    double linear[16];
    std::memcpy(linear, m, sizeof linear);
    // With the translation cleared, a tangent is turned and scaled but not shifted by the position
    // of the block.
    linear[12] = linear[13] = linear[14] = 0.0;
    const P3 st = Apply(linear, copy.spline.startTangent[0], copy.spline.startTangent[1], copy.spline.startTangent[2]);
    const P3 et = Apply(linear, copy.spline.endTangent[0], copy.spline.endTangent[1], copy.spline.endTangent[2]);
    copy.spline.startTangent[0] = st.x, copy.spline.startTangent[1] = st.y, copy.spline.startTangent[2] = st.z;
    copy.spline.endTangent[0] = et.x, copy.spline.endTangent[1] = et.y, copy.spline.endTangent[2] = et.z;
    // Moves count points whose coordinates lie in separate items. For point k it looks for the
    // item number k, counted from 0, of each of the three codes.
    auto points = [&](std::int32_t count, std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) {
        for (std::int32_t k = 0; k < count; ++k) {
            int found[3] = {-1, -1, -1};
            int seen[3] = {0, 0, 0};
            for (std::int32_t i = 0; i < data->count && (found[0] < 0 || found[1] < 0 || found[2] < 0); ++i) {
                const std::uint32_t code = own[i].code;
                const int axis = code == cx ? 0 : code == cy ? 1 : code == cz ? 2 : -1;
                // The count rises at every item of that axis until the right one is found: for k =
                // 1 the first x item compares 0 with 1 and is passed, the second compares 1 with 1
                // and is taken.
                if (axis >= 0 && found[axis] < 0 && seen[axis]++ == k) found[axis] = i;
            }
            // An incomplete x or y ends the work, since later points would be incomplete too. A
            // missing z is read as 0 and not written back.
            if (found[0] < 0 || found[1] < 0) return;
            const P3 q = Apply(m, own[found[0]].value, own[found[1]].value, found[2] >= 0 ? own[found[2]].value : 0.0);
            own[found[0]].value = q.x;
            own[found[1]].value = q.y;
            if (found[2] >= 0) own[found[2]].value = q.z;
        }
    };
    points(copy.spline.controls, 10, 20, 30);
    points(copy.spline.fits, 11, 21, 31);
    if (resolve) {
        QoadAttr attr = copy.head.attr;
        qoadResolveEntityAttr(control, &attr, &attr);
        copy.head.attr = attr;
    }
    const std::int32_t r = output ? output(control, &copy, user) : 1;
    // Both slots lead to local data and must be forgotten before it goes away; an output has to
    // copy the items it wants to keep.
    header.items = qoad::Forget(header.items);
    (void)qoad::Forget(headerSlot);
    return r;
}

// ---- Leader and attribute ----

std::int32_t qoadExcLeader(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user) {
    // Draws a leader as its segments plus an arrowhead outline. Path type 1 produces no output and
    // counts as success.
    if (control == nullptr || record == nullptr || output == nullptr || record->head.type != kDxfLeader) {
        qoad::SetError(kQoadBadArgument, "qoadExcLeader");
        return 0;
    }
    if (record->leader.pathType == 1) return 1;
    const VertexTable* vertices = qoad::VerticesOf(record);
    const QoadRecord* v = qoad::Records(vertices);
    if (v == nullptr) {
        qoad::SetError(kQoadNoData, "qoadExcLeader");
        return 0;
    }
    // first is read only once made, but the compiler cannot follow that: it starts empty.
    QoadRecord first{}, last, piece;
    bool made = false;
    for (std::int32_t i = 0, j = 1; j < vertices->count; ++j) {
        // When a pair gives no segment, i stays where it is and the next vertex is joined to the
        // last good one.
        if (!qoad2VertexesToEntity(&v[i], &v[j], &piece)) continue;
        // The copies are taken before the exchange, so first and last hold unmoved coordinates and
        // unresolved attributes.
        if (!made) first = piece;
        made = true;
        last = piece;
        if (qoadAxisExchange(control, resolve, &piece, output, user) == 0) return 0;
        i = j;
    }
    char style[33];
    dxf::CopyField(style, sizeof style, record->leader.dimStyle, sizeof record->leader.dimStyle);
    const QoadDimStyleRow* dim = qoad::FindDimStyle(qoad::NamesOf(control), style);
    // Without a segment, the arrowhead flag or the dimension style that supplies the size, the
    // leader goes out with no arrowhead.
    if (made && record->leader.arrowhead != 0 && dim) {
        const double s = dim->arrowSize;
        // If the first segment is an arc, the first two vertices give the tip and the direction,
        // so the arrowhead follows the chord.
        const double sx = first.head.type == kDxfLine ? first.line.start[0] : v[0].vertex.location[0];
        const double sy = first.head.type == kDxfLine ? first.line.start[1] : v[0].vertex.location[1];
        const double sz = first.head.type == kDxfLine ? first.line.start[2] : v[0].vertex.location[2];
        const double ex = first.head.type == kDxfLine ? first.line.end[0] : v[1].vertex.location[0];
        const double ey = first.head.type == kDxfLine ? first.line.end[1] : v[1].vertex.location[1];
        const double theta = qoadCalcAngle(ey - sy, ex - sx);
        // A triangle with its tip at the origin and two sides of length s, 10 degrees to either
        // side of the x axis: a size of 5 puts the back corners at about (4.92, 0.87) and (4.92,
        // -0.87).
        const double shape[3][2] = {{0, 0}, {0.984807753 * s, 0.173648477 * s}, {0.984807753 * s, -0.173648477 * s}};
        P3 q[3];
        for (int k = 0; k < 3; ++k) {
            const double c = qoadCosDeg(theta), sn = qoadSinDeg(theta);
            // Turned to the direction of the leader and moved to its first point, still in the
            // coordinates of the vertices; the exchange below applies the matrix.
            q[k] = {sx + shape[k][0] * c - shape[k][1] * sn, sy + shape[k][0] * sn + shape[k][1] * c, sz};
        }
        // The arrowhead takes its attributes from the last segment, apart from the line type,
        // which is forced to a solid one.
        QoadRecord line = last;
        line.head.type = kDxfLine;
        std::strcpy(line.head.attr.lineType, "CONTINUOUS");
        line.head.attr.flags |= kQoadLineTypeGiven;
        for (int k = 0; k < 3; ++k) {
            const P3& a = q[k];
            // The remainder closes the triangle: 0-1, 1-2, 2-0.
            const P3& b = q[(k + 1) % 3];
            std::memset(&line.raw, 0, sizeof line.raw);
            line.line.start[0] = a.x, line.line.start[1] = a.y, line.line.start[2] = a.z;
            line.line.end[0] = b.x, line.line.end[1] = b.y, line.line.end[2] = b.z;
            QoadRecord copy = line;
            qoadAxisExchange(control, resolve, &copy, output, user);
        }
    }
    return 1;
}

// Rebuilds the attribute as a text record and sends it through the dispatcher, so that it is
// placed, mirrored and resolved exactly as a text is.
std::int32_t qoadExcAttrib(QoadCtrl* control, std::int32_t resolve, QoadRecord* record, QoadOutput output,
                           void* user) {
    if (control == nullptr || record == nullptr || output == nullptr || record->head.type != kDxfAttrib) {
        qoad::SetError(kQoadBadArgument, "qoadExcAttrib");
        return 0;
    }
    // An invisible attribute (flag 1) is not drawn.
    if (record->attrib.flags & 1) return 1;
    QoadRecord text;
    std::memset(&text, 0, sizeof text);
    text.head = record->head;
    text.head.type = kDxfText;
    const QoadAttrib& a = record->attrib;
    for (int i = 0; i < 3; ++i) text.text.first[i] = a.first[i];
    text.text.height = a.height;
    text.text.rotation = a.rotation;
    text.text.widthFactor = a.widthFactor;
    text.text.oblique = a.oblique;
    text.text.generation = a.generation;
    text.text.horizontal = a.horizontal;
    text.text.vertical = a.vertical;
    text.text.second[0] = a.second[0];
    text.text.second[1] = a.second[1];
    // The style name is read from reserved0, which must be at least as long as the text's style
    // field. The last byte is set to 0, so the name ends even when it fills the field.
    std::memcpy(text.text.style, a.reserved0, sizeof text.text.style);
    text.text.style[sizeof text.text.style - 1] = 0;
    dxf::CopyField(text.text.text, sizeof text.text.text, a.value, sizeof a.value);
    return qoadAxisExchange(control, resolve, &text, output, user);
}

}  // extern "C"
