/*
 * Converts SXF features into drawing database records and back. Going in, qoSxfFeatureToRecord
 * first pulls layer, colour, line type and width out of the feature's body, then builds the
 * geometry or node name for its kind. Plain curves share one geometry writer with a second route,
 * SxfPlainCurveCodes and SxfPlainCurveToRecord, where the caller supplies the finished layer and
 * line attributes. Going out, qoSxfRecordToCurve picks the feature by the record's kind, trying a
 * clothoid and then a spline before it settles for a polyline. SXF numbers layers and line types
 * from 1 and the records from 0, so each direction shifts by one. Point arrays put into a feature
 * are allocated with new[] and belong to whoever holds the feature.
 */
#include "cad/converters/sxf/conv/sxf_feature_record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/clothoid/clothoid.h"
#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/geom/bezier.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/nurbs.h"

namespace {

// The attributes every kind with a line carries at the head of its body.
struct Head {
    // A kind without one of these values leaves it at 0; a text, for example, has no line width
    // and so ends up with pen 0.
    int layer = 0, color = 0, lineType = 0, lineWidth = 0, font = 0;
};

// Works for any body that names these five fields alike, so a new line kind needs only a case in
// HeadOf.
template <class Body>
Head LineHead(const Body& b) {
    return Head{b.layer, b.color, b.lineType, b.lineWidth, b.font};
}

// Reads the union member that belongs to the kind. An unknown kind gives false and leaves *h
// untouched, which makes qoSxfFeatureToRecord give up before it changes the record.
bool HeadOf(const QoSxfFeatureRecord& f, Head* h) {
    switch (f.kind) {
        case kQoSxfLine: *h = LineHead(f.line); return true;
        case kQoSxfCircle: *h = LineHead(f.circle); return true;
        case kQoSxfArc: *h = LineHead(f.arc); return true;
        case kQoSxfEllipse: *h = LineHead(f.ellipse); return true;
        case kQoSxfEllipseArc: *h = LineHead(f.ellipseArc); return true;
        case kQoSxfPolyline: *h = LineHead(f.polyline); return true;
        case kQoSxfSpline: *h = LineHead(f.spline); return true;
        case kQoSxfClothoid: *h = LineHead(f.clothoid); return true;
        case kQoSxfDimLinear: *h = LineHead(f.dimLinear); return true;
        // Angular and curve dimensions share the dimAngular body.
        case kQoSxfDimAngular:
        case kQoSxfDimCurve: *h = LineHead(f.dimAngular); return true;
        case kQoSxfDimRadius: *h = LineHead(f.dimRadius); return true;
        case kQoSxfDimDiameter: *h = LineHead(f.dimDiameter); return true;
        case kQoSxfLabel: *h = LineHead(f.label); return true;
        case kQoSxfBalloon: *h = LineHead(f.balloon); return true;
        case kQoSxfText: *h = Head{f.text.layer, f.text.color, 0, 0, f.text.font}; return true;
        // The marker code travels in the line type's place; the conversion itself reads it from
        // the body again.
        case kQoSxfPointMarker: *h = Head{f.pointMarker.layer, f.pointMarker.color, f.pointMarker.markerCode, 0, 0}; return true;
        case kQoSxfSymbolDefined: *h = Head{f.symbolDefined.layer, f.symbolDefined.color, 0, 0, 0}; return true;
        case kQoSxfFigLocate: *h = Head{f.figLocate.layer, 0, 0, 0, 0}; return true;
        case kQoSxfHatchDefined: *h = Head{f.hatchDefined.layer, 0, 0, 0, 0}; return true;
        case kQoSxfHatchFill: *h = Head{f.hatchFill.layer, f.hatchFill.color, 0, 0, 0}; return true;
        case kQoSxfHatchUser: *h = Head{f.hatchUser.layer, 0, 0, 0, 0}; return true;
        case kQoSxfHatchTiles: *h = Head{f.hatchTiles.layer, f.hatchTiles.color, 0, 0, 0}; return true;
        // These kinds have no layer, so the head stays all zero and the record's layer number
        // becomes 65535, which is 0 - 1 in 16 bits.
        case kQoSxfEndMarker:
        case 10:
        case kQoSxfTitleAttr: *h = Head{}; return true;
        default: return false;
    }
}

// SXF line widths 1 to 16 are the pens 0 to 15; 0 and anything beyond wrap as 4 bits.
int PenOfWidth(int width) { return width >= 1 ? (width - 1) & 15 : 0; }

// Point styles of the SXF marker codes. The asterisk (1) has no point style of its own and
// takes the machine origin (7), which writes back as 1.
int PointStyleOfMarker(int code) {
    // Codes outside 1 to 7, 0 included, take style 4.
    switch (code) {
        case 1: return 7;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 5: return 10;
        case 6: return 6;
        case 7: return 5;
        default: return 4;
    }
}

// For kinds whose body has a line type. That code counts from 1 and the style from 0, so type 1 is
// style 0, while a code of 0 would wrap to 255. The colour number is stored unshifted.
void SetLine(CQoDtbRecord& r, const Head& h, int pen) {
    const LinAttr a{static_cast<std::uint8_t>(pen), static_cast<std::uint16_t>(h.color),
                    static_cast<std::uint8_t>(h.lineType - 1), 0, 0, 0};
    r.SetLineAttr(&a);
}

// The geometry of a plain curve written into the record with the curve's kind, as
// SetDtLine, SetDtArc and SetDtEllipse write it; the curve's line attributes, null for
// the other kinds.
LinAttr* SetCurveGeometry(const QoSxfFeatureRecord& f, DtbRecord& r) {
    // The returned pointer leads into r itself: writing through it changes the record, and it is
    // valid only as long as r. For any other kind r is left as it was.
    switch (f.kind) {
        case kQoSxfLine:
            r.Rec.Etype = kEtypeLine;
            r.Kind.Line.Line = DtLine{{f.line.startX, f.line.startY}, {f.line.endX, f.line.endY}};
            return &r.Kind.Line.Attr;
        case kQoSxfCircle:
            r.Rec.Etype = kEtypeArc;
            // A circle is stored as an arc from 0 to 360 with the full flag, which FullTest looks
            // at first on the way back.
            r.Kind.Arc.Arc = DtArc{{f.circle.centerX, f.circle.centerY}, f.circle.radius, 0.0, 360.0, kDtFull};
            return &r.Kind.Arc.Attr;
        case kQoSxfArc:
            r.Rec.Etype = kEtypeArc;
            // Any nonzero direction becomes bit 0 of the condition, the bit qoSxfRecordToCurve
            // reads back as the direction.
            r.Kind.Arc.Arc = DtArc{{f.arc.centerX, f.arc.centerY}, f.arc.radius, f.arc.startAngle, f.arc.endAngle,
                                   static_cast<std::uint16_t>(f.arc.direction != 0 ? 1 : 0)};
            return &r.Kind.Arc.Attr;
        case kQoSxfEllipse: {
            const auto& e = f.ellipse;
            r.Rec.Etype = kEtypeEllipse;
            r.Kind.Ellipse.Ellipse = DtEllipse{{e.centerX, e.centerY}, e.radiusX, e.radiusY, e.rotation, 0.0, 360.0, kDtFull};
            return &r.Kind.Ellipse.Attr;
        }
        case kQoSxfEllipseArc: {
            const auto& e = f.ellipseArc;
            r.Rec.Etype = kEtypeEllipse;
            r.Kind.Ellipse.Ellipse = DtEllipse{{e.centerX, e.centerY}, e.radiusX, e.radiusY, e.rotation, e.startAngle,
                                               e.endAngle, static_cast<std::uint16_t>(e.direction != 0 ? 1 : 0)};
            return &r.Kind.Ellipse.Attr;
        }
        default:
            return nullptr;
    }
}

// The codes are passed on as the feature has them, still counted from 1; the font is left out.
template <class Body>
SxfLineCodes CodesOf(const Body& b) {
    return SxfLineCodes{b.layer, b.color, b.lineType, b.lineWidth};
}

// Clears the whole buffer before copying, so name must have room for kSxfNameBufferBytes whatever
// max says. The copy is limited to max characters and the terminator, or to the buffer if that is
// smaller.
void CopyName(char* name, const std::string& text, std::size_t max) {
    std::memset(name, 0, kSxfNameBufferBytes);
    qoCopyString(name, text.c_str(), static_cast<std::int32_t>(std::min<std::size_t>(max + 1, kSxfNameBufferBytes)), 1);
}

// "BaseModule::Group::" + the placed figure's name without a trailing "_[#digits]" + the
// suffix of the placement's symbol type.
std::string PlacementName(const QoSxfFigLocateBody& b, int id) {
    // The length is bounded by the field, so a name that fills it without a terminator is still
    // read correctly.
    std::string figure(b.name, strnlen(b.name, sizeof b.name));
    const std::size_t mark = figure.rfind("_[#");
    // The closing bracket guarantees at least four characters from the mark on, so the subtraction
    // below cannot go under zero. A mark at position 0 is kept, as stripping it would leave no
    // name.
    if (mark != std::string::npos && mark > 0 && !figure.empty() && figure.back() == ']') {
        // For "P_[#12]" the mark is at 1 and the size 7, so two characters from position 4 give
        // "12" and the name becomes "P". A name ending in "_[#G12]" is kept whole, because G is
        // not a digit.
        const std::string digits = figure.substr(mark + 3, figure.size() - mark - 4);
        if (digits.find_first_not_of("0123456789") == std::string::npos) figure.resize(mark);
    }
    static const char* const kSuffix[] = {"_[#FM%d]", "_[#FG%d]", "_[#G%d]", "_[#P%d]"};
    char suffix[32];
    // The symbol type must be 1 to 4, which qoSxfFeatureToRecord checks before calling. Type 3
    // with id 7 gives "_[#G7]".
    std::snprintf(suffix, sizeof suffix, kSuffix[b.symbolType - 1], id);
    return "BaseModule::Group::" + figure + suffix;
}

}  // namespace

// Returns 0 for a null feature or record, an unknown kind or a clothoid that yields no polyline,
// otherwise 1. A 1 does not promise geometry: an empty text or a failed spline also returns it, so
// the record's kind has to be looked at too. Text, dimension, label, balloon and placement kinds
// write to name, which must then hold kSxfNameBufferBytes; the others leave it alone.
int qoSxfFeatureToRecord(const QoSxfFeatureRecord* feature, CQoDtbRecord* record, char* name) {
    if (feature == nullptr || record == nullptr) return 0;
    const QoSxfFeatureRecord& f = *feature;
    Head h;
    if (!HeadOf(f, &h)) return 0;
    record->SetLayNo(static_cast<std::uint16_t>(h.layer - 1));
    const int pen = PenOfWidth(h.lineWidth);
    // Indexed by the distance from kQoSxfDimLinear, so the order must follow the kind codes.
    static const char* const kNodeKinds[] = {"LINEAR_DIMENSION", "ANGULAR_DIMENSION", "RADIUS_DIMENSION",
                                             "DIAMETER_DIMENSION", "LABEL", "BALLOON"};
    switch (f.kind) {
        case kQoSxfLine:
        case kQoSxfCircle:
        case kQoSxfArc:
        case kQoSxfEllipse:
        case kQoSxfEllipseArc:
            SetCurveGeometry(f, *record->GetDtbRecordPtr());
            SetLine(*record, h, pen);
            break;
        case kQoSxfPolyline:
            // Only the kind and the line attributes are set here; the vertices stay in the
            // feature.
            record->SetEtype(kEtypePolyLine);
            SetLine(*record, h, pen);
            break;
        case kQoSxfText: {
            const auto& t = f.text;
            std::memset(name, 0, kSxfNameBufferBytes);
            qoCopyString(name, t.text, kQoSxfTextSize, 1);
            // An empty text leaves the record's kind as it was, and the function still returns 1.
            if (name[0] == '\0') break;
            record->SetEtype(kEtypeChar);
            DtbRecChar* c = record->RefDtbRecChar();
            c->Base = DPoint{t.x, t.y};
            c->Info.Height = t.height;
            c->Info.Width = t.width;
            c->Info.Space = t.spacing;
            c->Info.Slope = t.angle;
            c->Info.Slant = t.slant;
            c->Info.Attr.Pen = static_cast<std::uint8_t>(pen);
            c->Info.Attr.ColorNo = static_cast<std::uint16_t>(h.color);
            // The row is the vertical base and the column the horizontal one; qoSxfRecordToCurve
            // reads them back in the same pairing.
            c->Info.Attr.Vbase = static_cast<std::uint8_t>(t.row);
            c->Info.Attr.Hbase = static_cast<std::uint8_t>(t.column);
            c->Info.Attr.Hline = 0;
            c->Info.Attr.FontNo = static_cast<std::uint8_t>(t.font);
            c->Info.Attr.Option = t.direction == 1 ? 1 : 0;
            record->SetDtCharString(name);
            break;
        }
        case kQoSxfPointMarker: {
            const auto& m = f.pointMarker;
            const PntAttr a{static_cast<std::uint8_t>(pen), static_cast<std::uint16_t>(h.color),
                            static_cast<std::uint8_t>(PointStyleOfMarker(m.markerCode))};
            const DPoint p{m.x, m.y};
            record->SetEtype(kEtypePoint);
            record->SetPointAttr(&a);
            record->SetDtPoint(&p);
            break;
        }
        case kQoSxfSpline: {
            record->SetEtype(kEtypePolyLine);
            SetLine(*record, h, pen);
            // The curve works directly on this record's data, so what it makes ends up in the
            // record without a copy back.
            CQoCurveRec curve(record->GetDtbRecordPtr());
            // Relies on QoSxfPoint and DPoint having the same layout.
            const auto* points = reinterpret_cast<const DPoint*>(f.spline.points);
            // A feature's openClose of 0 means closed, hence the reversed flag. No points at all
            // counts as a failure.
            const int made = f.spline.count > 0 && points != nullptr
                                 ? curve.SetCurveAttr(f.spline.count, points, 1, f.spline.openClose == 0 ? 1u : 0u, 0.0)
                                 : -1;
            // Kind 0 marks the failure; unlike the clothoid below, the return value stays 1.
            if (made < 0 || curve.MakePolyline() < 1) record->SetEtype(0);
            break;
        }
        case kQoSxfSymbolDefined:
            record->SetEtype(kEtypeNode);
            break;
        case kQoSxfDimLinear:
        case kQoSxfDimAngular:
        case kQoSxfDimRadius:
        case kQoSxfDimDiameter:
        case kQoSxfLabel:
        case kQoSxfBalloon:
        case kQoSxfDimCurve: {
            // The curve dimension is named apart because the table does not hold it.
            const char* kind = f.kind == kQoSxfDimCurve ? "CURVE_DIMENSION" : kNodeKinds[f.kind - kQoSxfDimLinear];
            char node[kSxfNameBufferBytes];
            // A linear dimension with id 12 becomes
            // "BaseModule::Dimension::LINEAR_DIMENSION_[#12]".
            std::snprintf(node, sizeof node, "%s%s%s_[#%d]", "BaseModule::", "Dimension::", kind, f.id);
            record->SetEtype(kEtypeNode);
            record->SetDtNode(node);
            CopyName(name, node, 256);
            break;
        }
        case kQoSxfFigLocate: {
            // Cleared before the symbol type is checked, so a type outside 1 to 4 returns with an
            // empty name and no node kind set.
            std::memset(name, 0, kSxfNameBufferBytes);
            const auto& b = f.figLocate;
            if (b.symbolType < 1 || b.symbolType > 4) return 1;
            const std::string node = PlacementName(b, f.id);
            record->SetEtype(kEtypeNode);
            // The name is copied first and the node set from the copy, so both are the same even
            // when the text had to be cut to the buffer.
            CopyName(name, node, kSxfNameBufferBytes - 1);
            record->SetDtNode(name);
            break;
        }
        case kQoSxfClothoid: {
            const auto& c = f.clothoid;
            record->SetEtype(kEtypePolyLine);
            SetLine(*record, h, pen);
            DtZuClothoid z{};
            z.Base = DPoint{c.baseX, c.baseY};
            z.Angle = c.angle;
            z.A = c.parameter;
            z.StartLength = c.startLength;
            z.EndLength = c.endLength;
            z.Direction = c.direction;
            z.Terms = 20;
            // A thousandth of the length between the two ends, whichever is larger: from 0 to 50
            // the pitch is 0.05.
            z.Pitch = std::fabs(c.endLength - c.startLength) / 1000.0;
            CDtPolyLine pl;
            // Fewer than two points make no curve, so the kind is cleared and the caller gets 0.
            if (CDtClothoid(z).MakePolyline(&pl) < 2) {
                record->SetEtype(0);
                return 0;
            }
            record->SetDtPolyLine(pl);
            // Keeps the parameters beside the polyline, whose points alone could not give the
            // clothoid back exactly.
            CQoSxfClothoidSubEntProc::SetSubEntity(record, &z);
            break;
        }
        // Hatches, end markers and title attributes get here with nothing but the layer number
        // set.
        default:
            break;
    }
    return 1;
}

// True for exactly the kinds SetCurveGeometry can write, so it also tells whether
// SxfPlainCurveToRecord will do anything. On false *codes is untouched.
bool SxfPlainCurveCodes(const QoSxfFeatureRecord& f, SxfLineCodes* codes) {
    switch (f.kind) {
        case kQoSxfLine: *codes = CodesOf(f.line); return true;
        case kQoSxfCircle: *codes = CodesOf(f.circle); return true;
        case kQoSxfArc: *codes = CodesOf(f.arc); return true;
        case kQoSxfEllipse: *codes = CodesOf(f.ellipse); return true;
        case kQoSxfEllipseArc: *codes = CodesOf(f.ellipseArc); return true;
        default: return false;
    }
}

// The layer is stored as given, without the shift by one that qoSxfFeatureToRecord makes, so it
// must already count from 0.
void SxfPlainCurveToRecord(const QoSxfFeatureRecord& feature, std::uint16_t layer, const LinAttr& attr,
                           CQoDtbRecord* record) {
    DtbRecord& r = *record->GetDtbRecordPtr();
    LinAttr* own = SetCurveGeometry(feature, r);
    // Leaves before the layer is written, so a record of another kind stays wholly unchanged.
    if (own == nullptr) return;
    r.Rec.LayNo = layer;
    *own = attr;
}

namespace {

// Brings an angle into one turn: 725 gives 5 and -30 gives 330. A negative whole turn gives 360
// rather than 0, as -360 + 2 * 360 shows, so callers must treat both as the same direction.
double Reduce(double a) {
    if (a < 0) return a + (1.0 + std::trunc(std::fabs(a) / 360.0)) * 360.0;
    return a - std::trunc(a / 360.0) * 360.0;
}

// 1 full, 0 an arc, -1 start and end the same after rounding.
int FullTest(std::uint16_t condition, double as, double ae) {
    // The flag decides before the angles, so a full curve with equal start and end is not taken
    // for an empty one.
    if ((condition & kDtFull) != 0) return 1;
    const double rs = RoundByDigits(as, 11);
    const double re = RoundByDigits(ae, 11);
    // Must come before the test on reduced angles, which would call two equal angles a full turn.
    if (rs == re) return -1;
    if (std::fabs(360.0 - std::fabs(re - rs)) < 1e-11) return 1;
    // Catches several whole turns: 10 to 730 reduces to 10 and 10. From -720 to 0 gives 360 and 0,
    // which is why a difference of 360 counts as well.
    const double d = Reduce(re) - Reduce(rs);
    return std::fabs(d) < 1e-11 || std::fabs(360.0 - std::fabs(d)) < 1e-11 ? 1 : 0;
}

// The layer comes in already counted from 1. The colour, like the width, is made from the pen and
// not from ColorNo, and the font keeps the 0 of the cleared feature.
template <class Body>
void SetFeatureLine(Body& b, const QoSxfFeatureRecord&, int layer, const LinAttr& a) {
    b.layer = layer;
    b.color = a.Pen + 1;
    b.lineType = a.Style + 1;
    // The reader's pen of a width code taken back; the writers put their table's code.
    b.lineWidth = a.Pen + 1;
}

// Brings the angle to 0 or more and below 360. The size, here the larger of the text's height and
// width, goes into the tolerance for being close to a full turn.
double TextAngle(double angle, double size) {
    // Without this a tiny negative angle would wrap to just under 360.
    if (ZERO(angle) && angle < 0) angle = 0;
    double n = std::trunc(angle / 360.0);
    // Truncation goes towards zero, so negatives need one turn more: -30 has n = -1 and becomes
    // 330. For -360, n is -2 and the result 360, which the step below turns into 0.
    if (angle < 0) n -= 1;
    angle -= n * 360.0;
    if (ZEROANGLE(360.0 - angle, size)) {
        angle = RoundByDigits(angle, 11);
        if (angle == 360.0) angle = 0;
    }
    return angle;
}

// The extra places at the end are for the caller to fill. The array must be released with
// delete[].
QoSxfPoint* CopyPoints(const DPoint* points, int count, int extra) {
    auto* out = new QoSxfPoint[static_cast<std::size_t>(count + extra)];
    for (int i = 0; i < count; ++i) out[i] = QoSxfPoint{points[i].x, points[i].y};
    return out;
}

// Spline features from a curve record; false when the record is to be written plain.
bool CurveFeature(CQoDtbRecord& record, int layer, const LinAttr& attr, QoSxfFeatureRecord* f) {
    // Every return of false comes before the feature is touched, so the caller can go on and fill
    // it as a polyline.
    const char* proc = record.GetEntityProcName();
    if (proc == nullptr || std::strcmp(proc, "CQoCurveProc") != 0) return false;
    CQoCurveRec curve(record.GetDtbRecordPtr());
    const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* c = curve.GetCurveAttr();
    if (c == nullptr) return false;
    const bool closed = (c->Flags & CQoCurveRec::kClosed) != 0;
    QoSxfSplineBody& s = f->spline;
    if (c->CurveType == 2 && CQo2DNurbs::IsEnable() != 0) {
        DPoint* bezier = nullptr;
        const int n = curve.MakeBezeir3(&bezier, nullptr);
        if (n >= 1 && bezier != nullptr) {
            int count = n;
            // The closed state is carried by openClose, so an end point that repeats the start
            // within tolerance is dropped.
            if (closed && count > 2 && ZERO(bezier[count - 1].x - bezier[0].x) && ZERO(bezier[count - 1].y - bezier[0].y))
                --count;
            f->kind = kQoSxfSpline;
            SetFeatureLine(s, *f, layer, attr);
            s.openClose = closed ? 0 : 1;
            s.count = count;
            s.points = CopyPoints(bezier, count, 0);
            // This array is released with free, unlike the copy in the feature, which comes from
            // new[].
            std::free(bezier);
            return true;
        }
        std::free(bezier);
        return false;
    }
    if (c->CurveType == 1 && c->Count >= 3) {
        // The control points are added in place, so the array needs spare room from the start: 5
        // points get 11 places, or 16 when bit 2 of the flags is set.
        const int room = ((c->Flags & 2u) != 0 ? 2 * c->Count : c->Count) + 6;
        auto* points = new DPoint[static_cast<std::size_t>(room)];
        std::memcpy(points, c->GetPoints(), sizeof(DPoint) * static_cast<std::size_t>(c->Count));
        const int n = CBezierCurve3::AddControlPoints(c->Count, points, c->Flags | 0x1000u);
        f->kind = kQoSxfSpline;
        SetFeatureLine(s, *f, layer, attr);
        s.openClose = closed ? 0 : 1;
        s.count = n;
        s.points = CopyPoints(points, n, 0);
        delete[] points;
        return true;
    }
    return false;
}

}  // namespace

// Returns 0 for null arguments and for an arc or ellipse whose start and end agree, otherwise 1.
// The feature is overwritten with zeros first, so a point array it still owns must be released
// before the call. The text is used for text and node records only, and null counts as empty.
int qoSxfRecordToCurve(CQoDtbRecord* record, const char* text, QoSxfFeatureRecord* feature) {
    if (record == nullptr || feature == nullptr) return 0;
    std::memset(feature, 0, sizeof *feature);
    QoSxfFeatureRecord& f = *feature;
    // The 16-bit cast undoes the wrap on the way in: layer number 65535 becomes 0 again.
    const int layer = static_cast<std::uint16_t>(record->GetLayNo() + 1);
    LinAttr attr{};
    record->GetLineAttr(&attr);
    return DispatchEtype(record->GetEtype(), [&](auto kind) -> int {
        using K = decltype(kind);
        if constexpr (IsEtype<K, kEtypePoint>) {
            PntAttr p{};
            record->GetPointAttr(&p);
            DPoint at{};
            record->GetDtPoint(&at);
            f.kind = kQoSxfPointMarker;
            f.pointMarker.layer = layer;
            f.pointMarker.color = p.Pen + 1;
            f.pointMarker.markerCode = CQoSfcConv::GetSxfMarkerCode(nullptr, p.Style);
            f.pointMarker.x = at.x;
            f.pointMarker.y = at.y;
            // The record was never given the marker's rotation and scale, so fixed values go out.
            f.pointMarker.rotation = 0.0;
            f.pointMarker.scale = 1.0;
            return 1;
        } else if constexpr (IsEtype<K, kEtypeLine>) {
            const DtLine l = *record->GetDtLine();
            f.kind = kQoSxfLine;
            SetFeatureLine(f.line, f, layer, attr);
            f.line.startX = l.Start.x;
            f.line.startY = l.Start.y;
            f.line.endX = l.End.x;
            f.line.endY = l.End.y;
            return 1;
        } else if constexpr (IsEtype<K, kEtypeArc>) {
            DtArc a = *record->RefDtArc();
            const int full = FullTest(a.Condition, a.As, a.Ae);
            if (full < 0) return 0;
            if (full != 0) {
                a.Condition |= kDtFull;
                // The flag is written into the caller's record too, so the conversion can change
                // its source.
                record->RefDtArc()->Condition = a.Condition;
                f.kind = kQoSxfCircle;
                SetFeatureLine(f.circle, f, layer, attr);
                f.circle.centerX = a.Center.x;
                f.circle.centerY = a.Center.y;
                f.circle.radius = a.R;
                return 1;
            }
            f.kind = kQoSxfArc;
            SetFeatureLine(f.arc, f, layer, attr);
            f.arc.centerX = a.Center.x;
            f.arc.centerY = a.Center.y;
            f.arc.radius = a.R;
            f.arc.direction = a.Condition & 1;
            f.arc.startAngle = NormalizeAngle360(a.As);
            f.arc.endAngle = NormalizeAngle360(a.Ae);
            return 1;
        } else if constexpr (IsEtype<K, kEtypeEllipse>) {
            DtEllipse e = *record->RefDtEllipse();
            const int full = FullTest(e.Condition, e.As, e.Ae);
            if (full < 0) return 0;
            if (full != 0) {
                // As with the arc, the source record is marked full as well.
                record->RefDtEllipse()->Condition = static_cast<std::uint16_t>(e.Condition | kDtFull);
                f.kind = kQoSxfEllipse;
                SetFeatureLine(f.ellipse, f, layer, attr);
                f.ellipse.centerX = e.Center.x;
                f.ellipse.centerY = e.Center.y;
                f.ellipse.radiusX = e.Rl;
                f.ellipse.radiusY = e.Rs;
                f.ellipse.rotation = NormalizeAngle360(e.Angle);
                return 1;
            }
            f.kind = kQoSxfEllipseArc;
            auto& b = f.ellipseArc;
            SetFeatureLine(b, f, layer, attr);
            b.centerX = e.Center.x;
            b.centerY = e.Center.y;
            b.radiusX = e.Rl;
            b.radiusY = e.Rs;
            b.rotation = NormalizeAngle360(e.Angle);
            b.direction = e.Condition & 1;
            b.startAngle = NormalizeAngle360(e.As);
            b.endAngle = NormalizeAngle360(e.Ae);
            return 1;
        } else if constexpr (IsEtype<K, kEtypeChar>) {
            const DtbRecChar* c = record->RefDtbRecChar();
            auto& t = f.text;
            f.kind = kQoSxfText;
            t.layer = layer;
            t.color = c->Info.Attr.Pen + 1;
            t.font = 1;
            qoCopyString(t.text, text != nullptr ? text : "", kQoSxfTextSize, 1);
            t.x = c->Base.x;
            t.y = c->Base.y;
            t.height = c->Info.Height;
            t.width = c->Info.Width;
            t.spacing = c->Info.Space;
            t.slant = c->Info.Slant;
            t.column = c->Info.Attr.Hbase;
            t.row = c->Info.Attr.Vbase;
            t.direction = c->Info.Attr.Option & 1;
            t.angle = TextAngle(c->Info.Slope, std::fmax(c->Info.Height, c->Info.Width));
            return 1;
        } else if constexpr (IsEtype<K, kEtypePolyLine>) {
            // A clothoid polyline goes back as its clothoid, under either name it is kept.
            if (record->IsSubExAttrEmpty() == 0) {
                for (const char* entry : {kDtZuClothoidEntry, kSxfClothoidEntry}) {
                    std::uint32_t size = 0;
                    const void* data = record->GetSubExAttr(entry, &size);
                    // Data of another size is not read as a clothoid; the next name is tried, and
                    // after that the record goes on as a curve or polyline.
                    if (data == nullptr || size != sizeof(DtZuClothoid)) continue;
                    DtZuClothoid z;
                    // Copied out rather than cast, so the stored bytes need no particular
                    // alignment.
                    std::memcpy(&z, data, sizeof z);
                    f.kind = kQoSxfClothoid;
                    auto& c = f.clothoid;
                    SetFeatureLine(c, f, layer, attr);
                    c.baseX = z.Base.x;
                    c.baseY = z.Base.y;
                    c.parameter = z.A;
                    c.direction = z.Direction;
                    c.angle = z.Angle;
                    c.startLength = z.StartLength;
                    c.endLength = z.EndLength;
                    return 1;
                }
            }
            if (CurveFeature(*record, layer, attr, feature)) return 1;
            const DtPolyLine* pl = record->GetDtPolyLine();
            const bool closed = (pl->Condition & kDtPolyClosed) != 0;
            // A closed polyline is written with its start repeated at the end, since the feature
            // gets no closed flag here; an empty one stays at 0.
            const int count = pl->Count + (closed && pl->Count > 0 ? 1 : 0);
            QoSxfPoint* points = CopyPoints(pl->Points, pl->Count, closed ? 1 : 0);
            if (closed && pl->Count > 0) points[pl->Count] = points[0];
            int n = count;
            // Removes neighbours that are exactly equal. With A, A, B the B moves down and n
            // becomes 2; i stays put after a removal, so a longer run shrinks to one point. This
            // also takes out the added end point when the polyline already ended on its start.
            for (int i = 0; i + 1 < n;) {
                if (points[i + 1].x == points[i].x && points[i + 1].y == points[i].y) {
                    std::memmove(points + i + 1, points + i + 2, sizeof(QoSxfPoint) * static_cast<std::size_t>(n - i - 2));
                    --n;
                    continue;
                }
                ++i;
            }
            f.kind = kQoSxfPolyline;
            SetFeatureLine(f.polyline, f, layer, attr);
            f.polyline.count = n;
            // Ownership passes to the feature; the array may be longer than count after the
            // removal.
            f.polyline.points = points;
            return 1;
        } else if constexpr (IsEtype<K, kEtypeNode>) {
            // Only the layer, name and unit scale are filled; the rest of the placement stays
            // zero.
            f.kind = kQoSxfFigLocate;
            f.figLocate.layer = layer;
            qoCopyString(f.figLocate.name, text != nullptr ? text : "", kQoSxfTextSize, 1);
            f.figLocate.scaleX = 1.0;
            f.figLocate.scaleY = 1.0;
            return 1;
        } else {
            // Other kinds return 1 with the feature still all zero.
            return 1;
        }
    });
}
