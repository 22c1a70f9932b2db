/*
 * Builds a roughness symbol of triangles, circles, a leg, a flat line and up to six texts,
 * standing on a line or arc. Callers set the kind, element and texts first and then call
 * MakeDimension, which gets foot and direction from StartBuild and adds the parts one by one.
 * BasePoint and DirPoint are stamped on the lines, circles and leader, and AfterReadProc recovers
 * them and the texts from stored parts. ModifyDimension uses those two points to rebuild the
 * symbol in a temporary object under new settings. Kind, form and count travel through the
 * attribute block instead.
 */
#include "cad/kernel/dimension/qo_dim_finish.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_finish_proc.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dimension/qo_dim_symbol.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimFinish, CQoDimension)

namespace {

constexpr char kRoughSeparator[] = "\x1B_";  // upper part over lower part

DPoint Mid(const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// Brings an angle into 0 up to but not including 360: -90 becomes 270 and 450 becomes 90. The last
// test is needed because a tiny negative remainder plus 360 lands just under 360, which must also
// count as 0.
double Reduce(double a) {
    if (ZERO(a) || ZERO(a - 360.0)) return 0.0;
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
    if (ZERO(a) || ZERO(a - 360.0)) return 0.0;
    return a;
}

// The circle through the midpoints of the triangle's sides.
int InscribedCircle(const DPoint& p0, const DPoint& p1, const DPoint& p2, DtArc* out) {
    // In an equilateral triangle the inscribed circle touches the sides at their midpoints, so
    // three midpoints are enough. A side of 3 gives a radius of about 0.866.
    const DPoint a = Mid(p2, p1), b = Mid(p1, p0), c = Mid(p2, p0);
    if (qoCalArc3p(&a, &b, &c, out) == 0) return 0;
    // The three-point result is made a full circle. AfterReadProc recognises circles by Condition
    // 2, so the end circle could not be found again without it.
    out->As = 0.0;
    out->Ae = 360.0;
    out->Condition = 2;
    return 1;
}

CQoFontStyleCtrl* FontsOf(const CQoFig* fig) { return fig != nullptr ? fig->GetFontStyleCtrl() : nullptr; }

// Returns -1 when there is no text or no rectangle. Callers test for width >= 0 first, so a failed
// measurement neither moves a text nor lengthens the flat line.
double TextWidth(CQoDimMarkText* text, CQoFontStyleCtrl* fonts) {
    DRect r{};
    if (text == nullptr || text->GetTextRect(&r, nullptr, fonts) == 0) return -1.0;
    return r.Max.x - r.Min.x;
}

}  // namespace

CQoDimFinish::CQoDimFinish() { Init(nullptr); }

CQoDimFinish::CQoDimFinish(CQoFig* fig) { Init(fig); }

CQoDimFinish::CQoDimFinish(const CQoDimFinish& other) : CQoDimension(other) { CopyFinish(other); }

// The base part is assigned before the fields of this class, and self-assignment is skipped.
CQoDimFinish& CQoDimFinish::operator=(const CQoDimFinish& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyFinish(other);
    }
    return *this;
}

// DirPoint is copied too: a copy without it would rebuild turned.
void CQoDimFinish::CopyFinish(const CQoDimFinish& other) {
    BasePoint = other.BasePoint;
    // DrawOrg is owned by one object, so the copy gets a point of its own, or none if the source
    // has none.
    DrawOrg = other.DrawOrg != nullptr ? std::make_unique<CDtPoint>(*other.DrawOrg) : nullptr;
    strRoughUpper = other.strRoughUpper;
    strRoughLower = other.strRoughLower;
    strCutOff = other.strCutOff;
    strComment = other.strComment;
    OldType = other.OldType;
    Type = other.Type;
    Count = other.Count;
    Form = other.Form;
    Elem = other.Elem;
    DirPoint = other.DirPoint;
    strText3 = other.strText3;
    strText4 = other.strText4;
    strText5 = other.strText5;
    Flags = other.Flags;
}

// The current settings are written into the record first, so the copy takes an up-to-date
// attribute block with it. The caller owns the result.
CQoDimEntity* CQoDimFinish::Clone() {
    SetExAttrDataToRec();
    return new CQoDimFinish(*this);
}

void CQoDimFinish::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_DIMENSION);
    strRoughUpper.Empty();
    strRoughLower.Empty();
    strCutOff.Empty();
    strComment.Empty();
    strText3.Empty();
    strText4.Empty();
    strText5.Empty();
    OldType = 0;
    Type = 0;
    Count = 1;
    Form = 1;
    std::memset(&Elem, 0, sizeof Elem);
    DrawOrg.reset();
    Flags = 0;
}

// --- settings -----------------------------------------------------------------------------

void CQoDimFinish::SetType(int type, int withLine, int count) {
    // Earlier choices are cleared before the arguments are looked at, so a rejected value falls
    // back to the plain symbol instead of keeping the previous one.
    OldType = 0;
    Type = 0;
    Count = 1;
    Form = 1;
    if (type >= 0 && type <= 3) Type = type;
    if (withLine != 0) Form = 2;
    // Repeats exist only for type 1 with the line: (1, 1, 3) gives three triangles, while (2, 1,
    // 3) or a count of 100 leaves one.
    if (Type == 1 && withLine != 0 && count >= 1 && count <= 99) Count = count;
}

// Kinds 0 and 1 are stored as 1 and 2, because OldType 0 means the current style. Form 0 keeps the
// long leg from being drawn, and only the second kind takes a count.
void CQoDimFinish::SetOldType(int oldKind, int count) {
    OldType = 0;
    Form = 0;
    Count = 1;
    if (oldKind == 0 || oldKind == 1) OldType = oldKind + 1;
    if (OldType == 2 && count >= 1 && count <= 99) Count = count;
}

// The element is a tagged union, so only the member named by Kind may be read. A kind that is
// neither line nor arc clears the stored element and returns 0.
int CQoDimFinish::SetElem(const DtElement& elem) {
    if (elem.Kind == kDtElemLine) return SetElem(elem.Elem.Line);
    if (elem.Kind == kDtElemArc) return SetElem(elem.Elem.Arc);
    std::memset(&Elem, 0, sizeof Elem);
    return 0;
}

int CQoDimFinish::SetElem(const DtLine& line) {
    // The old element is cleared before the check. After a refusal nothing usable is left, and
    // GetFinishAngle then yields angle 0 and foot (0, 0).
    std::memset(&Elem, 0, sizeof Elem);
    if (ZERO(CDtLine(line).GetLength())) return 0;
    Elem.Kind = kDtElemLine;
    Elem.Elem.Line = line;
    return 1;
}

int CQoDimFinish::SetElem(const DtArc& arc) {
    std::memset(&Elem, 0, sizeof Elem);
    // An arc without a radius has no tangent to stand the symbol on.
    if (ZERO(arc.R)) return 0;
    Elem.Kind = kDtElemArc;
    Elem.Elem.Arc = arc;
    return 1;
}

// The point decides on which side of the element the symbol stands, and it lasts for one build
// only, since StartBuild drops it.
void CQoDimFinish::SetPointDrawOrg(const DPoint& point) { DrawOrg = std::make_unique<CDtPoint>(point); }

// Returns the direction of the symbol's base line and, if asked, the foot of the point on the
// element. The side comes from DrawOrg when one is set, while the foot depends on the point alone.
double CQoDimFinish::GetFinishAngle(const DPoint& point, const DtElement& element, DPoint* foot) const {
    const DPoint side = DrawOrg != nullptr ? DPoint(*DrawOrg) : point;
    double angle = 0.0;
    DPoint at{0.0, 0.0};
    if (element.Kind == kDtElemLine && !ZERO(CDtLine(element.Elem.Line).GetLength())) {
        const CDtLine line(element.Elem.Line);
        angle = line.GetAngle();
        if (line.Position(&side) == 1) angle += 180.0;
        line.Perln(&point, &at, nullptr);
    } else if (element.Kind == kDtElemArc && !ZERO(element.Elem.Arc.R)) {
        const DtArc arc = element.Elem.Arc;
        const double a = atan2d(point.y - arc.Center.y, point.x - arc.Center.x);
        // The base line follows the tangent. For a point at (20, 0) and a circle of radius 10
        // about the origin, a is 0, the angle -90 becomes 270 and the foot is (10, 0); the symbol,
        // raised 90 degrees from its base line, then points outwards.
        angle = a - 90.0;
        const double d = std::hypot(side.x - arc.Center.x, side.y - arc.Center.y);
        // Inside the circle the symbol is turned to face the centre. A side point exactly on the
        // circle counts as inside.
        if (d <= arc.R) angle += 180.0;
        at = DPoint{arc.Center.x + arc.R * cosd(a), arc.Center.y + arc.R * sind(a)};
    }
    if (foot != nullptr) *foot = at;
    return Reduce(angle);
}

// --- building -------------------------------------------------------------------------------

double CQoDimFinish::StartBuild(const DPoint& point, DPoint* foot, double* paperAngle) {
    const double theta = GetFinishAngle(point, Elem, foot);
    // This must come after GetFinishAngle, which still needs the side point. Clearing it keeps the
    // next build from inheriting this one's side.
    DrawOrg.reset();
    *paperAngle = atan2d(sind(theta) * Scale.y, cosd(theta) * Scale.x);
    DimInfo info{};
    GetDimInfo(&info);
    BasePoint = *foot;
    // Only the direction from BasePoint to DirPoint matters later; the distance of one FinishSize
    // keeps the two apart so that an angle can be read from them.
    DirPoint = CDtPoint(foot->x + info.FinishSize * cosd(theta), foot->y + info.FinishSize * sind(theta));
    // The end circle belongs to the form with the flat line, so the flag is dropped for the other
    // forms.
    if (Form != 2) Flags &= ~LegEndCircle;
    return theta;
}

int CQoDimFinish::MakeDimension(const DPoint& point, const DPoint* scale) {
    // Old parts go first, so after a return of 0 the previous symbol is no longer there.
    RemoveAllEnt();
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    // A null scale keeps the one already set. The leader variant relies on this when it calls in
    // here.
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    if (OldType == 1) return MakeDimOldType(point);

    const double F = info.FinishSize;
    DPoint p0{};
    double phi = 0.0;
    const double theta = StartBuild(point, &p0, &phi);
    // Steps are taken by paper angle, so 60 degrees stays 60 on paper when the two axis scales
    // differ. With scale (2, 1) a model angle of 45 is about 26.57 on paper.
    auto u = [&](double a) { return qoDimPaperStep(a, Scale); };
    // For F = 3, angle 0, scale 1 and the foot at the origin: p1 is (-1.5, 2.6), p2 (1.5, 2.6), p3
    // (3, 5.2), pm (0, 2.6) and d (1.5, 0).
    DPoint p1 = qoDimAddScaled(p0, F, u(phi + 120.0));
    DPoint p2 = qoDimAddScaled(p0, F, u(phi + 60.0));
    const DPoint p3 = qoDimAddScaled(p0, 2.0 * F, u(phi + 60.0));
    DPoint pm = Mid(p1, p2);
    const DPoint d = qoDimAddScaled(DPoint{0.0, 0.0}, F / 2.0, u(phi));
    const DPoint base = BasePoint, dir = DirPoint;
    // The long leg and texts 1 to 5 stand on the first triangle; the repeats move P0 to P2.
    const DPoint legStart = p2, foot = p0;

    if (qoDimAddMarkLine(this, p0, p1, base, dir) == nullptr) return 0;
    if (qoDimAddMarkLine(this, p0, p2, base, dir) == nullptr) return 0;
    DtArc circle{};
    int haveCircle = 0;
    // The top side closes the triangle. OldType can only be 2 here, as 1 has already branched off,
    // and a row of several triangles is closed too.
    if (Type == 1 || OldType != 0 || Count > 1) {
        if (qoDimAddMarkLine(this, p1, p2, base, dir) == nullptr) return 0;
    } else if (Type == 2) {
        if (InscribedCircle(p0, p1, p2, &circle) == 0) return 0;
        haveCircle = 1;
        if (qoDimAddMarkCircle(this, circle.Center, circle.R, base, dir) == nullptr) return 0;
    }
    if ((Flags & LegEndCircle) != 0) {
        // The end circle borrows the radius of the inscribed one, which is computed here unless
        // type 2 has already done so.
        if (haveCircle == 0 && InscribedCircle(p0, p1, p2, &circle) == 0) return 0;
        if (qoDimAddMarkCircle(this, p3, circle.R, base, dir) == nullptr) return 0;
    }
    for (int i = 1; i < Count; ++i) {
        if (Elem.Kind == kDtElemArc) {
            const DPoint c = Elem.Elem.Arc.Center;
            // On an arc each repeat turns about the centre by the angle from p2 to p1, so the new
            // p2 falls where the old p1 was and neighbouring triangles touch at their top corners.
            const double turn = atan2d(p1.y - c.y, p1.x - c.x) - atan2d(p2.y - c.y, p2.x - c.x);
            qoRoteDtPoint(&c, turn, &p0);
            qoRoteDtPoint(&c, turn, &p1);
            qoRoteDtPoint(&c, turn, &p2);
            qoRoteDtPoint(&c, turn / 2.0, &pm);
        } else {
            // On a line the same is done by shifting back by F. In the example p2 goes from (1.5,
            // 2.6) to (-1.5, 2.6), the old p1.
            p0 = qoDimAddScaled(p0, -F, u(phi));
            p1 = qoDimAddScaled(p1, -F, u(phi));
            p2 = qoDimAddScaled(p2, -F, u(phi));
            // Half steps keep pm at the middle of the whole row: with three triangles of side 3
            // the top runs from -7.5 to 1.5 and pm ends at -3.
            pm = qoDimAddScaled(pm, -F / 2.0, u(phi));
        }
        if (qoDimAddMarkLine(this, p0, p1, base, dir) == nullptr ||
            qoDimAddMarkLine(this, p0, p2, base, dir) == nullptr ||
            qoDimAddMarkLine(this, p1, p2, base, dir) == nullptr)
            return 0;
    }

    int out = 0;
    const int mode = (info.Attr & DIMINFO_ARCANGLEMODE) != 0 ? 1 : 0;
    // When `out` comes back set, the horizontal and vertical text bases below swap 0 and 2, so
    // that the texts stay at their places beside the symbol.
    const double textAngle = CQoDimEntity::GetTextAngle(mode, theta, &out);
    CQoFontStyleCtrl* fonts = FontsOf(Fig);
    CString rough = strRoughUpper;
    // The separator is added only when both parts are present, so a single upper part stays an
    // ordinary one-line text.
    if (!strRoughUpper.IsEmpty() && !strRoughLower.IsEmpty()) rough += CString(kRoughSeparator) + strRoughLower;
    const double w0 = CDtLine::ScaleLength(F, theta, Scale, 1);
    const DPoint first = BasePoint;
    if (!rough.IsEmpty()) {
        const int triangles = OldType == 2;
        CQoDimMarkText* t0 = qoDimAddMarkText(this, rough, triangles ? pm : p2, triangles ? 1 : (out ? 0 : 2),
                                              out ? 2 : 0, textAngle, first, 0);
        if (t0 == nullptr) return 0;
        // A text narrower than one triangle side is centred over the triangle at pm; a wider one
        // stays at p2. With a side of 3, a width of 2.4 is centred and 3.5 is not. The old
        // triangle row was placed on pm from the start.
        const double width = TextWidth(t0, fonts);
        if (width >= 0.0 && width < w0 && !triangles) {
            t0->SetTextHBase(1);
            t0->SetTextBasePoint(pm);
        }
    }
    // The flat line is never shorter than one triangle side, even with no texts beside it.
    double w = w0;
    if (Form == 2) {
        struct Row {
            const CString* text;
            DPoint anchor;
            int hbase, vbase;
        };
        const DPoint atEnd = DPoint{p3.x + d.x, p3.y + d.y};
        // The position in this table plus one is the text's ID. AfterReadProc sorts stored texts
        // by the same IDs, so the rows cannot be reordered on their own.
        const Row rows[] = {
            {&strCutOff, atEnd, out ? 2 : 0, out ? 0 : 2},
            {&strComment, atEnd, out ? 2 : 0, out ? 2 : 0},
            {&strText3, qoDimAddScaled(DPoint{foot.x + d.x, foot.y + d.y}, F, u(phi)), out ? 2 : 0, out ? 2 : 0},
            {&strText4, DPoint{foot.x + d.x, foot.y + d.y}, out ? 2 : 0, out ? 2 : 0},
            {&strText5, DPoint{foot.x - d.x, foot.y - d.y}, out ? 0 : 2, out ? 2 : 0},
        };
        const double margin = CDtLine::ScaleLength(F / 2.0, theta, Scale, 1);
        for (int id = 1; id <= 5; ++id) {
            const Row& row = rows[id - 1];
            if (row.text->IsEmpty()) continue;
            CQoDimMarkText* t =
                qoDimAddMarkText(this, *row.text, row.anchor, row.hbase, row.vbase, textAngle, first, id);
            if (t == nullptr) return 0;
            // Only texts 1 to 3 may lengthen the flat line; 4 and 5 stand at the foot of the
            // symbol. A text 7 wide with F = 3 asks for 7 + 1.5 = 8.5, the margin covering the
            // half step d between p3 and the text.
            if (id <= 3) {
                const double width = TextWidth(t, fonts);
                if (width >= 0.0 && width + margin > w) w = width + margin;
            }
        }
    }
    // The leg starts at the saved legStart because the repeats have moved p2 away from the first
    // triangle.
    if (Form > 0 && qoDimAddMarkLine(this, legStart, p3, base, dir) == nullptr) return 0;
    if (Form == 2) {
        // w was measured with mode 1 of ScaleLength, so it goes back through mode 0 before it
        // serves as a step along phi.
        const double l = CDtLine::ScaleLength(w, atan2d(sind(theta) / Scale.y, cosd(theta) / Scale.x), Scale, 0);
        if (qoDimAddMarkLine(this, p3, qoDimAddScaled(p3, l, u(phi)), base, dir) == nullptr) return 0;
    }
    return 1;
}

// Draws a wave of two arcs that meet at q3. For F = 3, angle 0 and scale 1 it runs through (-3,
// 0), (-1.5, 2), (0, 1), (1.5, 0) and (3, 2).
int CQoDimFinish::MakeDimOldType(const DPoint& point) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    const double F = info.FinishSize;
    DPoint p0{};
    double phi = 0.0;
    const double theta = StartBuild(point, &p0, &phi);
    // Both axes are divided by the smaller scale, and the unit vectors carry no scale of their
    // own, so the wave keeps its proportions when the scales differ.
    const double m = Scale.x < Scale.y ? Scale.x : Scale.y;
    const double g = 2.0 * F / 3.0;
    const double psi = phi + 90.0;
    const DPoint along{cosd(phi), sind(phi)}, across{cosd(psi), sind(psi)};
    const DPoint q1 = qoDimAddScaled(p0, -F / m, along);
    const DPoint q2 = qoDimAddScaled(Mid(q1, p0), g / m, across);
    const DPoint q3 = qoDimAddScaled(p0, g / (2.0 * m), across);
    const DPoint q4 = qoDimAddScaled(p0, F / (2.0 * m), along);
    const DPoint q5 = qoDimAddScaled(qoDimAddScaled(p0, F / m, along), g / m, across);
    const DPoint base = BasePoint, dir = DirPoint;
    // The loop walks over the start points of the arcs and tells them apart by address: q1 goes
    // through q2 to q3, q3 through q4 to q5.
    for (const DPoint* arc3 : {&q1, &q3}) {
        DtElement e{};
        e.Kind = kDtElemArc;
        const DPoint* mid = arc3 == &q1 ? &q2 : &q4;
        const DPoint* end = arc3 == &q1 ? &q3 : &q5;
        if (qoCalArc3p(arc3, mid, end, &e.Elem.Arc) == 0) return 0;
        if (qoDimAddMarkElem(this, e, base, dir, 0) == nullptr) return 0;
    }
    // The wave alone is a complete symbol, so having no text counts as success.
    if (strRoughUpper.IsEmpty()) return 1;
    CString rough = strRoughUpper;
    if (!strRoughLower.IsEmpty()) rough += CString(kRoughSeparator) + strRoughLower;
    int out = 0;
    const int mode = (info.Attr & DIMINFO_ARCANGLEMODE) != 0 ? 1 : 0;
    const double t = CQoDimEntity::GetTextAngle(mode, theta, &out);
    DPoint anchor = qoDimAddScaled(p0, g, across);
    // Unless `out` is set, the anchor is moved by one line space at right angles to the reading
    // direction, straight down for a text angle of 0.
    if (out == 0 && !ZERO(info.CharInfo.LineSpace)) {
        const double beta = atan2d(sind(t) * Scale.y, cosd(t) * Scale.x) - 90.0;
        anchor = qoDimAddScaled(anchor, info.CharInfo.LineSpace / m, DPoint{cosd(beta), sind(beta)});
    }
    return qoDimAddMarkText(this, rough, anchor, 1, out ? 2 : 0, t, BasePoint, 0) != nullptr ? 1 : 0;
}

int CQoDimFinish::MakeDimension(const DPoint& tip, const DPoint& bend, const DPoint& at, const DPoint* scale) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    // With tip and bend at the same place the leader has no first segment. This is refused before
    // any existing part is removed.
    if (ZERO(CDtLine(&tip, &bend).GetLength())) return 0;
    const DPoint along{bend.x + 100.0, bend.y};
    // The symbol of a leader stands on a horizontal line through the bend. Its side point is put 1
    // above the foot r, so the symbol is upright wherever the tip lies.
    SetElem(DtLine{bend, along});
    DPoint r{};
    CDtLine(&bend, &along).Perln(&at, &r, nullptr);
    SetPointDrawOrg(DPoint{r.x, r.y + 1.0});
    // This call removes all parts, so the leader can only be added after it.
    if (MakeDimension(r, nullptr) == 0) return 0;
    DPoint c = DirPoint;
    // The leader should run on under the symbol, away from the bend. With the bend at 0, r at -10
    // and F = 3, a DirPoint at -7 is nearer the bend and is mirrored to -13, which becomes the
    // leader's end.
    if (std::hypot(c.x - bend.x, c.y - bend.y) < std::hypot(r.x - bend.x, r.y - bend.y)) c.x = 2.0 * r.x - c.x;
    const double a = atan2d(c.y - bend.y, c.x - bend.x);
    const double aPaper = atan2d(sind(a) * Scale.y, cosd(a) * Scale.x);
    const DPoint last = qoDimAddScaled(r, info.FinishSize, qoDimPaperStep(aPaper, Scale));
    const DPoint points[3] = {tip, bend, last};
    CDtPolyLine leader(points, 3, 0);
    return qoDimAddMarkLeader(this, leader, info.LineAttr.Tips, BasePoint, DirPoint) != nullptr ? 1 : 0;
}

// Rebuilds in a temporary object and takes the result over only on success, so a failed rebuild
// leaves points and parts as they were.
int CQoDimFinish::ModifyDimension(const DimInfo& info) {
    if (GetEntCount() == 0) return 0;
    CDtPolyLine leaderPoints;
    const int leader = qoDimFindMarkLeader(this, &leaderPoints) != nullptr && leaderPoints.GetCount() >= 2;
    CQoDimFinish temp(Fig);
    temp.SetDimInfo(&info);
    DtLine line{BasePoint, DirPoint};
    // If both points coincide there is no direction, and SetElem would refuse the line; a
    // horizontal one takes its place.
    if (ZERO(CDtLine(line).GetLength())) line.End = DPoint{BasePoint.x + 100.0, BasePoint.y};
    temp.SetElem(line);
    DPoint side = line.End;
    // Turning the end by 90 degrees about the foot gives a point on the side where the symbol
    // already stands: base (10, 0) and direction (13, 0) give (10, 3).
    qoRoteDtPoint(&line.Start, 90.0, &side);
    temp.SetPointDrawOrg(side);
    temp.strRoughUpper = strRoughUpper;
    temp.strRoughLower = strRoughLower;
    temp.strCutOff = strCutOff;
    temp.strComment = strComment;
    temp.strText3 = strText3;
    temp.strText4 = strText4;
    temp.strText5 = strText5;
    temp.OldType = OldType;
    temp.Type = Type;
    temp.Count = Count;
    temp.Form = Form;
    temp.Flags = Flags;
    const DPoint scale = Scale;
    int built = 0;
    if (leader) {
        DPoint tip{}, bend{};
        leaderPoints.GetPoint(0, &tip);
        leaderPoints.GetPoint(1, &bend);
        // A leader keeps its tip and bend; only the part from the bend onwards is worked out again
        // from BasePoint.
        built = temp.MakeDimension(tip, bend, BasePoint, &scale);
    } else {
        built = temp.MakeDimension(BasePoint, &scale);
    }
    if (built == 0) return 0;
    BasePoint = temp.BasePoint;
    DirPoint = temp.DirPoint;
    return qoDimTakeRebuild(this, temp, info);
}

// --- reading and the record ---------------------------------------------------------------

int CQoDimFinish::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

// Recovers from the stored parts what the attribute block does not hold: both points, the end
// circle and the texts. Form must already be known, as it decides whether an end circle is looked
// for.
int CQoDimFinish::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    int haveMark = 0, settingsTaken = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || (part->GetDimAttr() & DIMATTR_SKIPMASK) != 0) continue;
        if (auto* mark = dynamic_cast<CQoDimMarkEnt*>(part)) {
            // The parts of one build share the same two points, so the first mark is enough.
            if (haveMark == 0) {
                BasePoint = mark->GetBasePoint();
                DirPoint = mark->GetDirPoint();
                haveMark = 1;
            }
            DtArc arc{};
            // Distance tells the two circles apart. For F = 3 the radius is 0.866: the inscribed
            // centre lies 1.73 from the base, or 2 radii, and the end circle at p3 lies 6 away,
            // nearly 7 radii.
            if (Form == 2 && mark->GetArc(&arc) != 0 && arc.Condition == 2 &&
                std::hypot(arc.Center.x - BasePoint.x, arc.Center.y - BasePoint.y) > 3.0 * arc.R)
                Flags |= LegEndCircle;
        } else if (auto* text = dynamic_cast<CQoDimMarkText*>(part)) {
            const int id = text->GetID();
            // Settings come from the first text with ID 0 to 2. Until one turns up, another text
            // may supply them provisionally and is then overwritten.
            if (settingsTaken == 0) {
                qoDimTakeTextSettings(this, *text);
                if (id >= 0 && id <= 2) settingsTaken = 1;
            }
            CString* slots[] = {&strRoughUpper, &strCutOff, &strComment, &strText3, &strText4, &strText5};
            if (id >= 0 && id <= 5) *slots[id] = text->GetText(nullptr, nullptr, nullptr, nullptr);
        }
    }
    return 0;
}

int CQoDimFinish::GetFinishAttr(DimFinishAttr* out) const {
    if (qoDimNodeSettingsToAttr(*this, kDimSymbolVersion, out,
                                [](const DimInfo& info, DimFinishAttr* a) { a->FinishSize = info.FinishSize; }) == 0)
        return 0;
    // One number holds kind and form: type 1 with the line is 1 * 2 + 2 - 1 = 3, and the old kinds
    // are stored as -1 and -2.
    out->Type = OldType != 0 ? -OldType : Type * 2 + Form - 1;
    out->Count = OldType == 2 || Type == 1 ? Count : 1;
    return 1;
}

int CQoDimFinish::SetFinishAttr(const DimFinishAttr& attr) {
    SetExAttrData(attr.Settings.Head);
    // A block marked invalid carries only its head.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    qoDimAttrToNodeSettings(this, attr, [](const DimFinishAttr& a, DimInfo* info) { info->FinishSize = a.FinishSize; });
    // The defaults come first, so an unknown code leaves the plain symbol. The end circle has no
    // place in the code, so its flag is cleared here and found again by AfterReadProc.
    OldType = 0;
    Type = 0;
    Count = 1;
    Form = 1;
    Flags = 0;
    const int code = attr.Type;
    if (code == -1 || code == -2) {
        OldType = -code;
        Form = 0;
        if (code == -2) Count = attr.Count;
    } else if (code >= 0 && code <= 5) {
        // Undoes the packing: 3 / 2 gives type 1, and 3 % 2 + 1 gives form 2.
        Type = code / 2;
        Form = code % 2 + 1;
        if (Type == 1) Count = attr.Count;
    }
    // Count drives the repeat loop in MakeDimension, so a stored value outside 1 to 99 falls back
    // to a single triangle.
    if (Count < 1 || Count > 99) Count = 1;
    return 1;
}

int CQoDimFinish::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimFinishProc>(&CQoDimFinish::SetFinishAttr);
}

// The counterpart of the read above: GetFinishAttr fills the block that is stored in the record.
// Clone depends on it.
int CQoDimFinish::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimFinishProc>(DIMCOND_NODE, &CQoDimFinish::GetFinishAttr);
}
