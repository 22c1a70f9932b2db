/*
 * Builds an arc dimension, which measures the angle between two base elements (points or lines)
 * around a vertex, and keeps it in step with its record. The public builders check their input,
 * set the vertex, draw point and base elements, then end in the MakeDimension without arguments,
 * which creates the extension lines, text and dimension arc as parts. SetNarrowFlag and
 * UpdateTextPosition then work on those finished parts, found by their attribute bits. After a
 * read, AfterReadProc goes the other way and recovers the members from the parts. Builders return
 * 1 on success and 0 when the geometry is refused.
 */
#include "cad/kernel/dimension/qo_dim_arc.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_shared.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

VT_IMPLEMENT_DYNCREATE(CQoDimArc, CQoDimension)

unsigned long CQoDimArc::m_dwStaticFlags = 0;

using namespace dimarc;

// The flag is static, so it applies to every arc dimension at once. It takes effect when
// SetNarrowFlag next runs; flags already set on a dimension stay until then.
void CQoDimArc::DisableNarrowProc(int off) {
    if (off != 0) m_dwStaticFlags |= 1u;
    else m_dwStaticFlags &= ~1ul;
}

int CQoDimArc::IsDisableNarrowProc() { return (m_dwStaticFlags & 1u) != 0 ? 1 : 0; }

CQoDimArc::CQoDimArc() { Init(nullptr); }

CQoDimArc::CQoDimArc(CQoFig* fig) { Init(fig); }

// Init does not run on this path, so FixedRadius must already be null or own a value when CopyArc
// tests it.
CQoDimArc::CQoDimArc(const CQoDimArc& other) : CQoDimension(other) { CopyArc(other); }

CQoDimArc& CQoDimArc::operator=(const CQoDimArc& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyArc(other);
    }
    return *this;
}

CQoDimArc::~CQoDimArc() { delete FixedRadius; }

// FixedRadius is owned and deleted by the destructor, so the value is copied into this object's
// own allocation. Sharing the pointer would delete it twice.
int CQoDimArc::CopyArc(const CQoDimArc& other) {
    DrawPoint = other.DrawPoint;
    Center = other.Center;
    Clockwise = other.Clockwise;
    BaseElem[0] = other.BaseElem[0];
    BaseElem[1] = other.BaseElem[1];
    RefAxis = other.RefAxis;
    if (other.FixedRadius == nullptr) {
        delete FixedRadius;
        FixedRadius = nullptr;
    } else {
        if (FixedRadius == nullptr) FixedRadius = new double(0.0);
        *FixedRadius = *other.FixedRadius;
    }
    return 1;
}

CQoDimEntity* CQoDimArc::Clone() {
    // The extended attribute block is refreshed from the members first, so the record is current
    // when the copy is taken.
    SetExAttrDataToRec();
    return new CQoDimArc(*this);
}

// Center and DrawPoint are left alone; the base elements, radius, direction and reference axis go
// back to zero or null.
void CQoDimArc::ClearArc() {
    std::memset(BaseElem, 0, sizeof BaseElem);
    delete FixedRadius;
    FixedRadius = nullptr;
    Clockwise = 0;
    RefAxis = 0;
}

void CQoDimArc::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    ClearArc();
    // Set after the base Init so that the base cannot overwrite it. UpdateTextPosition refuses to
    // work without this bit.
    DimAttr = DIMATTR_DIMENSION;
    Modified = 1;
    SetNodeName();
}

// Call this before a builder to force the arc radius. A zero or negative radius leaves a stored
// 0.0, which HasFixedRadius treats as no radius, and the direction is then not taken over; the
// centre is taken in either case.
void CQoDimArc::SetCircle(const DPoint& centre, double radius, int clockwise) {
    Center = centre;
    if (FixedRadius == nullptr) FixedRadius = new double(0.0);
    *FixedRadius = 0.0;
    if (!ZERO(radius) && radius > 0.0) {
        *FixedRadius = radius;
        Clockwise = clockwise;
    }
}

// Gives the sweep as a counter-clockwise angle whichever way the arc runs, so callers must apply
// the direction themselves. A clockwise arc from 90 to 0 gives 90, not -90.
double CQoDimArc::GetInteriorAngle(const DtArc& arc) {
    double s = arc.As, e = arc.Ae;
    if ((arc.Condition & kDtClockwise) != 0) qoCalArcAngleCCW(&arc, &s, &e);
    else qoCalArcAngle360(&s, &e);
    return e - s;
}

// A line gives its own direction and does not depend on the vertex. A point is seen from Center,
// so Center must be set first: with Center (0,0), the point (0,5) gives 90.
double CQoDimArc::ElemAngle(const DtElement& e) const {
    if (e.Kind == kDtElemLine) return CDtLine(e.Elem.Line).GetAngle();
    return atan2d(e.Elem.Point.y - Center.y, e.Elem.Point.x - Center.x);
}

// --- builders -----------------------------------------------------------------------------

namespace {

int HasFixedRadius(const double* r) { return r != nullptr && !ZERO(*r) && *r > 0.0; }

}  // namespace

int CQoDimArc::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& centre,
                             const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    Center = centre;
    if (scale != nullptr) Scale = *scale;
    // Without a fixed radius the arc radius is the distance from centre to draw point, so a draw
    // point on the centre would give an arc of radius zero.
    if (!HasFixedRadius(FixedRadius) && SamePoint(draw, centre)) return 0;
    BaseElem[0] = PointElem(p1);
    BaseElem[1] = PointElem(p2);
    return MakeDimension();
}

int CQoDimArc::MakeDimension(const DPoint& p1, const DtLine& l2, const DPoint& centre,
                             const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    Center = centre;
    if (scale != nullptr) Scale = *scale;
    if (!HasFixedRadius(FixedRadius) && SamePoint(draw, centre)) return 0;
    // The line's own direction is used as an arc end angle, which is right just when the line runs
    // through the vertex.
    if (!CDtLine(l2).IsOnLine(&Center, 1)) return 0;
    BaseElem[0] = PointElem(p1);
    BaseElem[1] = LineElem(l2);
    return MakeDimension();
}

int CQoDimArc::MakeDimension(const DtLine& l1, const DPoint& p2, const DPoint& centre,
                             const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    Center = centre;
    if (scale != nullptr) Scale = *scale;
    // This order refuses a draw point at the centre even with a fixed radius.
    if (SamePoint(draw, centre)) return 0;
    if (!CDtLine(l1).IsOnLine(&Center, 1)) return 0;
    BaseElem[0] = LineElem(l1);
    BaseElem[1] = PointElem(p2);
    return MakeDimension();
}

int CQoDimArc::MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& draw,
                             const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    const CDtLine a(l1), b(l2);
    DPoint cross{};
    // Crossing lines fix the vertex themselves, and any Center set earlier is replaced.
    if (a.GetCrossPoint(&b, &cross) != 0) {
        Center = cross;
    } else {
        // Without a crossing the lines are parallel. Lines with an offset between them have no
        // common vertex and are refused; collinear ones go on if they point in opposite
        // directions, such as 0 and 180.
        if (a.Position(&l2) != 0) return 0;
        const double da = a.GetAngle(), db = b.GetAngle();
        if (!ZERO(std::fabs(da - db) - 180.0)) return 0;
        // Collinear and opposite: the preset centre must lie behind both lines.
        for (const DtLine* l : {&l1, &l2}) {
            // Seen from the vertex, the end of each line must lie in the line's own direction.
            // With Center (0,0), a line from (2,0) to (5,0) and one from (-2,0) to (-5,0) both
            // pass.
            const double own = CDtLine(*l).GetAngle();
            const double to = atan2d(l->End.y - Center.y, l->End.x - Center.x);
            if (!SameDirection(own, to)) return 0;
        }
    }
    if (!HasFixedRadius(FixedRadius) && SamePoint(draw, Center)) return 0;
    BaseElem[0] = LineElem(l1);
    BaseElem[1] = LineElem(l2);
    return MakeDimension();
}

int CQoDimArc::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& centre,
                             const DPoint& draw, const DPoint* scale) {
    const int k1 = e1.Kind, k2 = e2.Kind;
    if (k1 == kDtElemPoint && k2 == kDtElemPoint)
        return MakeDimension(e1.Elem.Point, e2.Elem.Point, centre, draw, scale);
    if (k1 == kDtElemPoint && k2 == kDtElemLine)
        return MakeDimension(e1.Elem.Point, e2.Elem.Line, centre, draw, scale);
    if (k1 == kDtElemLine && k2 == kDtElemPoint)
        return MakeDimension(e1.Elem.Line, e2.Elem.Point, centre, draw, scale);
    if (k1 == kDtElemLine && k2 == kDtElemLine) {
        // Needed for collinear lines, where the two-line builder cannot compute a vertex and
        // relies on this one. For crossing lines it is overwritten.
        Center = centre;
        return MakeDimension(e1.Elem.Line, e2.Elem.Line, draw, scale);
    }
    return 0;
}

// Measures a line against the horizontal (1) or vertical (2) axis through Center. No centre is
// passed in, so Center must be set beforehand.
int CQoDimArc::MakeDimension(int axis, const DtLine& line, const DPoint& draw, const DPoint* scale) {
    if (axis != 1 && axis != 2) return 0;
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    // The axis number itself becomes the flag bit, so 1 and 2 have to match kAxisHorizontal and
    // kAxisVertical. Clearing both bits first keeps a rebuild from carrying two axes.
    RefAxis = (RefAxis & ~(kAxisHorizontal | kAxisVertical)) | static_cast<std::uint32_t>(axis);
    BaseElem[0] = LineElem(line);
    if (!HasFixedRadius(FixedRadius) && SamePoint(draw, Center)) return 0;
    const CDtLine l(line);
    const double a = l.GetAngle();
    int side = l.Position(&draw);
    // A draw point exactly on the line counts as side 1 and one exactly on the axis as side -1, so
    // the comparison below always has two definite sides.
    if (side == 0) side = 1;
    // The length of 100 has no effect on the result; the point just gives the axis a direction.
    const DPoint tip = axis == 1 ? DPoint{Center.x + 100.0, Center.y} : DPoint{Center.x, Center.y + 100.0};
    int e = CDtLine(&Center, &tip).Position(&draw);
    if (e == 0) e = -1;
    const bool opposite = (side == 1 && e == -1) || (side == -1 && e == 1);
    // A line parallel to the axis makes no angle with it, so it is refused in both directions.
    if (axis == 1 && (ZERO(a) || ZERO(std::fabs(a) - 180.0) || ZERO(a - 360.0))) return 0;
    if (axis == 2 && (ZERO(std::fabs(a) - 90.0) || ZERO(std::fabs(a) - 270.0))) return 0;
    // Chooses which element starts the arc, so that the arc opens towards the draw point. For axis
    // 1 and a line at 30 degrees, side 1 with e 1 is not opposite and the line comes first; side
    // -1 with e 1 is opposite and the axis comes first.
    bool lineFirst = false;
    if (axis == 1) {
        lineFirst = (a < 180.0) != opposite;
    } else {
        const bool middle = a > 90.0 && a < 270.0;
        lineFirst = middle != opposite;
    }
    if (lineFirst) {
        BaseElem[0] = LineElem(line);
        // Center stands in for the axis. It has no direction of its own as seen from the vertex,
        // so MakeDimension replaces its angle by one taken from RefAxis.
        BaseElem[1] = PointElem(Center);
    } else {
        BaseElem[0] = PointElem(Center);
        BaseElem[1] = LineElem(line);
    }
    return MakeDimension();
}

int CQoDimArc::MakeDimension() {
    // A dimension without a setting has no text or line attributes to build with.
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    // A scale that is not positive falls back to 1, since UpdateTextPosition later divides by both
    // factors.
    if (Scale.x <= 0.0) Scale.x = 1.0;
    if (Scale.y <= 0.0) Scale.y = 1.0;

    CDtArc arc;
    arc.Center = Center;
    arc.R = HasFixedRadius(FixedRadius) ? *FixedRadius : CDtPoint::GetDistance(&Center, &DrawPoint);
    const bool horizontal = (RefAxis & kAxisHorizontal) != 0;
    const bool vertical = (RefAxis & kAxisVertical) != 0;
    double as = ElemAngle(BaseElem[0]);
    double ae = ElemAngle(BaseElem[1]);
    // A point that stands for an axis gets a fixed direction: 0 or 270 as the start, 180 or 90 as
    // the end. This is a first guess, and the wrong half of the axis is corrected below.
    if (BaseElem[0].Kind == kDtElemPoint) {
        if (horizontal) as = 0.0;
        else if (vertical) as = 270.0;
    }
    if (BaseElem[1].Kind == kDtElemPoint) {
        if (horizontal) ae = 180.0;
        else if (vertical) ae = 90.0;
    }
    // Which end came from a point on an axis, for the turn to the near half of the axis.
    int axisEnd = 0;  // 1 the start, 2 the end
    // If both elements are points, the end is the one that may turn. Without an axis flag this
    // value has no effect, because the turn also tests the flags.
    if (BaseElem[1].Kind == kDtElemPoint) axisEnd = 2;
    else if (BaseElem[0].Kind == kDtElemPoint && (horizontal || vertical)) axisEnd = 1;
    arc.As = as;
    arc.Ae = ae;
    arc.Condition = Clockwise != 0 ? kDtClockwise : 0;
    qoCalArcAngle(1, &arc);
    double interior = GetInteriorAngle(arc);
    // An angle against an axis has to stay under 180, so the axis end moves to the other half of
    // the axis. For example, a horizontal start at 0 with the line at 210 spans 210; turning the
    // start to 180 leaves 30.
    if ((horizontal || vertical) && axisEnd != 0 && (interior > 180.0 || ZERO(interior - 180.0))) {
        const double now = axisEnd == 1 ? arc.As : arc.Ae;
        double turned = 0.0;
        if (horizontal) turned = ZERO(now) || ZERO(now - 360.0) ? 180.0 : 0.0;
        else turned = ZERO(now - 90.0) ? 270.0 : 90.0;
        if (axisEnd == 1) arc.As = turned;
        else arc.Ae = turned;
        qoCalArcAngle(1, &arc);
        interior = GetInteriorAngle(arc);
    }
    // The interior angle has no sign, so s carries the direction when stepping from the start. A
    // clockwise arc starting at 90 with interior angle 90 has its middle at 90 - 45 = 45.
    const double s = Clockwise != 0 ? -1.0 : 1.0;
    // With a fixed radius the given draw point no longer sets the size, so it is moved to the
    // middle of the arc before FormOf looks at it.
    if (HasFixedRadius(FixedRadius)) DrawPoint = PointOn(Center, *FixedRadius, arc.As + s * interior / 2.0);

    const int form = FormOf(arc, interior, DrawPoint);
    // These forms put the arc in the opposite sector. Both ends turn by the same half turn, so
    // interior stays valid and is reused for the text.
    if (form == 1 || form == 3) {
        arc.As += 180.0;
        arc.Ae += 180.0;
        qoCalArcAngle(1, &arc);
    }

    for (int side = 0; side < 2; ++side) {
        auto* ext = new CQoDimExtLine(Fig);
        ext->SetParent(this);
        ext->SetDimAttr(ext->GetDimAttr() | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND));
        const DtElement& e = BaseElem[side];
        const int made = e.Kind == kDtElemLine
                             ? ext->MakeExtLine(e.Elem.Line, arc, info.ELOffset, info.ELExtension, &Scale)
                             : ext->MakeExtLine(e.Elem.Point, arc, info.ELOffset, info.ELExtension, &Scale);
        // The part is not in the list yet, so it has to be deleted here.
        if (made == 0) {
            delete ext;
            return 0;
        }
        // The side bit is set again so that the part carries it whatever MakeExtLine did to the
        // attributes. AfterReadProc depends on it to tell first from second.
        ext->SetDimAttr(ext->GetDimAttr() | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND));
        AddEntTail(ext, 1);
    }

    auto* text = new CQoDimText(Fig);
    text->SetParent(this);
    const CString string = text->MakeDimString(interior, nullptr, nullptr);
    const double m = arc.As + s * interior / 2.0;
    // This placement is provisional: OptimizeDimLine sets the position and angle again once the
    // carrier arc exists and the narrow flag is known.
    text->SetText(arc.GetPoint(m), 1, 0, m - 90.0, string, DIMATTR_TEXT);
    if (CQoDtbRecord* rec = text->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
    AddEntTail(text, 1);

    auto* line = new CQoDimTipArrow(Fig);
    line->SetParent(this);
    // The arc takes both roles. SetNarrowFlag looks it up by DIMATTR_DIM, UpdateTextPosition by
    // DIMATTR_TEXTLINE.
    line->SetArc(&arc, DIMATTR_DIM | DIMATTR_TEXTLINE);
    AddEntTail(line, 1);
    line->SetTip(info.LineAttr.Tips, info.LineAttr.Tipe);
    if (CQoDtbRecord* rec = line->GetDtbRecord()) rec->ConditionON(DIMCOND_FIXEDPART);

    // Must come after the text and arc are in the list, because it measures both, and before
    // OptimizeDimLine, because the text gap depends on DIMATTR_NARROW.
    SetNarrowFlag(&Scale);
    OptimizeDimLine();
    // The fixed radius serves one successful build. A later build takes the radius from Center to
    // DrawPoint, unless SetCircle is called again.
    delete FixedRadius;
    FixedRadius = nullptr;
    return 1;
}

// --- text ---------------------------------------------------------------------------------

int CQoDimArc::OptimizeDimLine() {
    UpdateTextPosition();
    return 1;
}

// Places the text on whichever part carries DIMATTR_TEXTLINE: at the middle of an arc, or at the
// end point of a line. The string is read back and set again unchanged.
int CQoDimArc::UpdateTextPosition() {
    if ((DimAttr & DIMATTR_DIMENSION) == 0) return 0;
    const DimInfo* info = GetDimInfo();
    if (info == nullptr) return 0;
    CQoDimEntity* text = GetEntHead(DIMATTR_TEXT, 3);
    CQoDimEntity* carrier = GetEntHead(DIMATTR_TEXTLINE, 3);
    if (text == nullptr || carrier == nullptr) return 0;
    DPoint point{};
    unsigned char hbase = 0;
    double angle = 0.0;
    DtLine l{};
    DtArc a{};
    const bool isArc = carrier->GetArc(&a) != 0;
    if (!isArc && carrier->GetLine(&l) != 0) {
        point = l.End;
        angle = CDtLine(l).GetAngle();
        // Text that would read upside down is turned by half a turn and given another base: a line
        // at 135 gives text at -45. Exactly 90 and 270 are kept as they are.
        if (angle > 90.0 && angle < 270.0 && !ZERO(angle - 90.0) && !ZERO(angle - 270.0)) {
            hbase = 2;
            angle -= 180.0;
        }
    } else if (isArc) {
        const double s = Clockwise != 0 ? -1.0 : 1.0;
        const double m = a.As + s * GetInteriorAngle(a) / 2.0;
        point = CDtArc(a).GetPoint(m);
        hbase = 1;
        angle = ArcTextAngle(m, (info->Attr & DIMINFO_ARCANGLEMODE) != 0);
    } else {
        return 0;
    }
    double gap = 0.0;
    if ((DimAttr & DIMATTR_NARROW) != 0) {
        // The text is narrow just when it sits on the dimension arc itself. On any other carrier
        // its own bit is cleared, although the dimension keeps DIMATTR_NARROW.
        if (isArc && (carrier->GetDimAttr() & DIMATTR_DIM) != 0) {
            text->SetDimAttr(text->GetDimAttr() | DIMATTR_NARROW);
            if ((info->Attr & DIMINFO_NARROWGAP) != 0) gap = info->TextGapL;
        } else {
            text->SetDimAttr(text->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_NARROW));
        }
    }
    if (!ZERO(gap)) {
        const double sx = Scale.x, sy = Scale.y;
        // The gap is measured at right angles to the text in scaled space, then divided back into
        // model units. With angle 0, gap 2 and scale 1 by 2, the text moves up by 1, which is 2
        // after scaling.
        const double d = atan2d(std::sin(angle * kDeg) * sy, std::cos(angle * kDeg) * sx) + 90.0;
        point.x += std::cos(d * kDeg) * gap / sx;
        point.y += std::sin(d * kDeg) * gap / sy;
    }
    const CString string = text->GetText(nullptr, nullptr, nullptr, nullptr);
    text->SetText(point, hbase, 0, angle, string, 0);
    return 1;
}

// Decides whether the text fits between the arc's tips and stores the result on both the dimension
// and its text. If the text cannot be measured or there is no dimension arc, it returns 0 and
// leaves the flags unchanged.
int CQoDimArc::SetNarrowFlag(const DPoint* scale) {
    DPoint s{1.0, 1.0};
    if (scale != nullptr) {
        if (scale->x > 0.0) s.x = scale->x;
        if (scale->y > 0.0) s.y = scale->y;
    }
    CQoDimEntity* text = GetEntHead(DIMATTR_TEXT, 0);
    if (text == nullptr) return 0;
    const unsigned long narrow = DIMATTR_NARROW;
    if (IsDisableNarrowProc()) {
        DimAttr &= ~narrow;
        Modified = 1;
        text->SetDimAttr(text->GetDimAttr() & ~narrow);
        return 1;
    }
    double width = 0.0, slope = 0.0;
    if (qoDimLaidOutTextWidth(*text, Fig, &width, &slope) == 0) return 0;
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 0);
    DtArc a{};
    if (dim == nullptr || dim->GetArc(&a) == 0) return 0;
    DPoint ps{}, pe{};
    CDtArc(a).GetTipPoint(&ps, &pe);
    const double chord = CDtLine::ScaleLength(CDtPoint::GetDistance(&ps, &pe), slope, s, 0);
    // From 180 degrees on, the chord shrinks as the arc grows and no longer tells how much room
    // there is, so such arcs count as wide. Otherwise the chord must reach the text width: 14
    // against 20 is narrow, 14 against 14 is wide.
    const bool wide = a.Ae - a.As >= 180.0 || !(chord < width);
    const unsigned long want = wide ? 0ul : narrow;
    // Modified is raised just on a real change, so checking again does not mark an unchanged
    // dimension.
    if ((DimAttr & narrow) != want) {
        DimAttr = (DimAttr & ~narrow) | want;
        Modified = 1;
    }
    if ((text->GetDimAttr() & narrow) != want) text->SetDimAttr((text->GetDimAttr() & ~narrow) | want);
    return 1;
}

// --- blocks -------------------------------------------------------------------------------

int CQoDimArc::GetDimArcAttr(DimArcAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    out->Version = 10;
    const auto slot = [](const DtElement& e) {
        DimBaseElem s{};
        if (e.Kind == kDtElemLine) s.Line = e.Elem.Line;
        else s.Point = e.Elem.Point;
        return s;
    };
    out->Kind1 = static_cast<std::uint32_t>(BaseElem[0].Kind);
    out->Target1 = slot(BaseElem[0]);
    out->Kind2 = static_cast<std::uint32_t>(BaseElem[1].Kind);
    out->Target2 = slot(BaseElem[1]);
    out->Vertex = Center;
    // The same RefAxis test picks the record length in SetExAttrDataToRec, so version and length
    // must change together.
    if (RefAxis != 0) {
        out->Word100 = RefAxis;
        out->Version = 11;
    }
    return GetExAttrData(&out->Head);
}

int CQoDimArc::SetDimArcAttr(const DimArcAttr& attr) {
    const auto take = [](std::uint32_t kind, const DimBaseElem& slot, DtElement* e) {
        std::memset(e, 0, sizeof *e);
        // Kind 0 is read as a point and any other value as a line. Since GetDimArcAttr writes the
        // element kind unconverted, the round trip relies on kDtElemPoint being 0.
        if (kind == 0) {
            e->Kind = kDtElemPoint;
            e->Elem.Point = slot.Point;
        } else {
            e->Kind = kDtElemLine;
            e->Elem.Line = slot.Line;
        }
    };
    // When the header is marked invalid, the stored geometry is ignored and the members keep their
    // values; the header still goes to the base class.
    if ((attr.Head.DimAttr & DIMATTR_INVALID) == 0) {
        take(attr.Kind1, attr.Target1, &BaseElem[0]);
        take(attr.Kind2, attr.Target2, &BaseElem[1]);
        Center = attr.Vertex;
        RefAxis = attr.Word100;
    }
    return SetExAttrData(attr.Head);
}

int CQoDimArc::SetExAttrDataToRec() {
    // Only version 11 (with a reference axis) has the full length.
    return StoreExAttrBlock<CQoDimArcProc>(DIMCOND_PART, &CQoDimArc::GetDimArcAttr,
                                           RefAxis != 0 ? sizeof(DimArcAttr) : kDimArcAttrOldBytes);
}

int CQoDimArc::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimArcProc>(&CQoDimArc::SetDimArcAttr);
}

// --- reading ------------------------------------------------------------------------------

int CQoDimArc::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 0);
}

// Rebuilds the members from the parts just read. Both extension lines, the dimension arc and a
// text carrier must be present and valid, or the dimension is marked invalid.
int CQoDimArc::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    CQoDimExtLine* ext[2] = {nullptr, nullptr};
    CQoDimEntity* dim = nullptr;
    CQoDimEntity* extDim[2] = {nullptr, nullptr};
    CQoDimEntity* carrier = nullptr;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || (part->GetDimAttr() & DIMATTR_SKIPMASK) != 0) continue;
        const unsigned long a = part->GetDimAttr();
        // A part without DIMATTR_FIRST counts as the second side, whether or not DIMATTR_SECOND is
        // set.
        const int side = (a & DIMATTR_FIRST) != 0 ? 0 : 1;
        if ((a & (DIMATTR_MADE | DIMATTR_EXTLINE)) == (DIMATTR_MADE | DIMATTR_EXTLINE)) {
            if (ext[side] == nullptr) ext[side] = dynamic_cast<CQoDimExtLine*>(part);
        } else if ((a & DIMATTR_DIM) != 0) {
            if (dim == nullptr) dim = part;
        } else if ((a & DIMATTR_EXTDLINE) != 0) {
            if (extDim[side] == nullptr) extDim[side] = part;
        }
        // Tested apart from the chain above because the dimension arc is often the carrier too.
        // Here a later part replaces an earlier one, while the other slots keep their first match.
        if ((a & DIMATTR_TEXTLINE) != 0) carrier = part;
        if (ext[0] != nullptr && ext[1] != nullptr && dim != nullptr && extDim[0] != nullptr &&
            extDim[1] != nullptr && carrier != nullptr)
            break;
    }
    // If no part is marked as text carrier, the dimension arc takes that role.
    if (carrier == nullptr) carrier = dim;
    DtArc d{};
    if (ext[0] == nullptr || ext[1] == nullptr || dim == nullptr || carrier == nullptr ||
        !ext[0]->IsValid(1) || !ext[1]->IsValid(1) || !dim->IsValid(1) || !carrier->IsValid(1) ||
        dim->GetArc(&d) == 0) {
        return MarkInvalid();
    }
    // The arc has the last word over the vertex from the attribute block. GetDimArcAttr does not
    // write Clockwise or DrawPoint, so they have to be derived from the parts here.
    Center = d.Center;
    Clockwise = (d.Condition & kDtClockwise) != 0 ? 1 : 0;
    DtArc c{};
    DtLine l{};
    if (carrier->GetArc(&c) != 0) DrawPoint = CDtArc(c).GetMiddlePoint();
    else if (carrier->GetLine(&l) != 0) DrawPoint = l.End;
    // A failure here marks the dimension invalid but does not stop the base elements below from
    // being taken over.
    if (qoDimArcNormaliseExtDimLines(extDim, d) == 0) MarkInvalid();
    const DtElement b0 = ext[0]->GetBaseElem(), b1 = ext[1]->GetBaseElem();
    // The extension lines hold the elements they were built from, and these win over the copies in
    // the attribute block.
    if (!SameElem(BaseElem[0], b0) || !SameElem(BaseElem[1], b1)) {
        BaseElem[0] = b0;
        BaseElem[1] = b1;
    }
    return 0;
}

// --- transforms ---------------------------------------------------------------------------

namespace {

// The packed records are transformed through aligned copies.
template <class Point, class Line>
void EachElem(DtElement* elems, Point point, Line line) {
    for (int i = 0; i < 2; ++i) {
        if (elems[i].Kind == kDtElemLine) {
            DtLine l = elems[i].Elem.Line;
            line(&l);
            elems[i].Elem.Line = l;
        } else {
            DPoint p = elems[i].Elem.Point;
            point(&p);
            elems[i].Elem.Point = p;
        }
    }
}

}  // namespace

// Center and the base elements are members of this class, so each transform handles them here and
// then passes the same arguments to the base class, whose result is returned.
int CQoDimArc::Move(double dx, double dy) {
    const DPoint d{dx, dy};
    qoPrllDtPoint(&d, &Center);
    EachElem(
        BaseElem, [&](DPoint* p) { qoPrllDtPoint(&d, p); }, [&](DtLine* l) { qoPrllDtLine(&d, l); });
    return CQoDimension::Move(dx, dy);
}

int CQoDimArc::Rotate(const DPoint& centre, double angle) {
    qoRoteDtPoint(&centre, angle, &Center);
    EachElem(
        BaseElem, [&](DPoint* p) { qoRoteDtPoint(&centre, angle, p); },
        [&](DtLine* l) { qoRoteDtLine(&centre, angle, l); });
    return CQoDimension::Rotate(centre, angle);
}

int CQoDimArc::Mirror(const DPoint& p1, const DPoint& p2) {
    const DtLine axis{p1, p2};
    qoMirrDtPoint(&axis, &Center);
    EachElem(
        BaseElem, [&](DPoint* p) { qoMirrDtPoint(&axis, p); }, [&](DtLine* l) { qoMirrDtLine(&axis, l); });
    const int result = CQoDimension::Mirror(p1, p2);
    DtArc a{};
    // Mirroring reverses the sense of an arc, so the direction is read back from the dimension arc
    // after the base class has run. Without such an arc Clockwise keeps its value.
    if (CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 0); dim != nullptr && dim->GetArc(&a) != 0)
        Clockwise = (a.Condition & kDtClockwise) != 0 ? 1 : 0;
    return result;
}

int CQoDimArc::Zoom(const DPoint& base, double sx, double sy) {
    // A zero factor would collapse the geometry onto a line or a point, so it is refused before
    // anything changes.
    if (sx == 0.0 || sy == 0.0) return 0;
    const DPoint f{sx, sy};
    qoZoomDtPoint(&base, &f, &Center);
    EachElem(
        BaseElem, [&](DPoint* p) { qoZoomDtPoint(&base, &f, p); },
        [&](DtLine* l) { qoZoomDtLine(&base, &f, l); });
    return CQoDimension::Zoom(base, sx, sy);
}
