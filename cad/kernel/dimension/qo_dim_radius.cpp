/*
 * Builds, drags, rebuilds and reloads a radius dimension, which is a list of parts: a line from
 * the centre to the circle, a leader with an optional landing or a jogged polyline, and a text.
 * Each MakeDimension overload wraps one Build method in an undo object, since a build may fail
 * after parts have been made. Parts are found again by their role bits, and DIMATTR_TEXTLINE marks
 * the line that carries the text. After a read, the target circle, the flags and DrawPoint are
 * derived again from the parts, so the builders and AfterReadProc must agree on line directions
 * and role bits.
 */
#include "cad/kernel/dimension/qo_dim_radius.h"

#include <cstring>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_diameter_parts.h"
#include "cad/kernel/dimension/qo_dim_radius_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimRadius, CQoDimension)

namespace {

DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
DPoint Times(const DPoint& a, double s) { return DPoint{a.x * s, a.y * s}; }
DPoint Mid(const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
double Dist(const DPoint& a, const DPoint& b) { return cad::calc::Distance(a, b); }

// Left of the directed line from `from` along angle.
bool LeftOf(const DPoint& from, double angle, const DPoint& p) {
    // Only the side answered as -1 counts as left; any other answer gives false.
    const CDtLine probe(DtLine{from, Add(from, Times(qoDimDir(angle), 100.0))});
    return probe.Position(&p) == -1;
}

}  // namespace

// Init is called from the constructor, so it is this class's version that runs even when a derived
// object is being built.
CQoDimRadius::CQoDimRadius() { Init(nullptr); }

CQoDimRadius::CQoDimRadius(CQoFig* fig) { Init(fig); }

// The base copy brings the entity's own data (role and state bits, record, parts).
CQoDimRadius::CQoDimRadius(const CQoDimRadius& other) : CQoDimension(other) { CopyRadius(other); }

CQoDimRadius& CQoDimRadius::operator=(const CQoDimRadius& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyRadius(other);
    }
    return *this;
}

// Copies what Target points to and not the pointer, so both objects keep a target of their own. It
// covers only this class's fields; the callers copy the base first.
int CQoDimRadius::CopyRadius(const CQoDimRadius& other) {
    RadLineFlag = other.RadLineFlag;
    RadLineTipFlag = other.RadLineTipFlag;
    DrawPoint = other.DrawPoint;
    *Target = *other.Target;
    return 1;
}

// Target has to exist already, as it is cleared through the pointer. The assignment to DimAttr
// drops every other role and state bit.
void CQoDimRadius::SetDefaults() {
    RadLineFlag = 0;
    RadLineTipFlag = 0;
    Target->Clear();
    DrawPoint = DPoint{0.0, 0.0};
    DimAttr = DIMATTR_DIMENSION;
    Modified = 1;
    SetNodeName();
}

// The settings are stored in this object's record first, so that the copy starts with a current
// block. The caller owns the result.
CQoDimEntity* CQoDimRadius::Clone() {
    SetExAttrDataToRec();
    return new CQoDimRadius(*this);
}

// The base goes first, so that the defaults set here are the ones that remain.
void CQoDimRadius::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    SetDefaults();
}

int CQoDimRadius::SetTarget(const DtArc* arc) { return qoDimSetCircleTarget(Target.get(), arc); }
int CQoDimRadius::SetTarget(const CQoDtbRecord& rec) { return qoDimSetCircleTarget(Target.get(), rec); }
int CQoDimRadius::GetTarget(DtArc* out) const { return qoDimGetCircleTarget(*Target, out); }

// The jog has no flag of its own: a part with the DIMATTR_LEADER3 role is the only sign of it, and
// it also decides the block version.
int CQoDimRadius::HasJog() const { return GetEntHead(DIMATTR_LEADER3, 3) != nullptr ? 1 : 0; }

// --- part builders ------------------------------------------------------------------------

int CQoDimRadius::MakeRadLine(const DPoint& p) {
    // The line starts at the centre and ends at the crossing found towards p: centre (0,0) and
    // crossing (6,8) give (0,0) to (6,8). AfterReadProc relies on this direction. An existing
    // radius line is reused, so building again adds no second one.
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    QoDimCrossing x;
    if (GetDimInfo(&info) == 0 || arc == nullptr || qoDimCrossTowards(*arc, p, &x) == 0) return 0;
    bool created = false;
    auto* rad = qoDimFindOrCreatePart<CQoDimTipArrow>(this, DIMATTR_DIM, &created);
    rad->SetLine(arc->Center, x.X, DIMATTR_DIM);
    rad->SetTip(0, info.LineAttr.Tipe);  // the arrowhead at the circle only
    // A hidden radius line is still made, because the builders read its end point and its tip.
    rad->SetInvisible(RadLineFlag == 0 ? 1 : 0);
    return qoDimFinishLinePart(this, rad, created);
}

int CQoDimRadius::MakeLeadLine(const DPoint& p) { return qoDimMakeCircleLeader(this, *Target, p); }

int CQoDimRadius::MakeLeadLine2(const DPoint& p) { return qoDimMakeCircleLanding(this, *Target, p); }

// --- building -----------------------------------------------------------------------------

int CQoDimRadius::MakeDimension(const DPoint& p, const DPoint* scale, CQoDimParamText* param) {
    // State is captured before the build, as the builder can return 0 with parts already made or
    // changed; Keep receives that result and passes on the answer. RadLineTipFlag is not listed
    // because the builders only read it.
    QoDimBuildUndo undo(EntList, Scale, DrawPoint, *Target, Modified, {&RadLineFlag}, scale);
    return undo.Keep(BuildOnePoint(p, param));
}

int CQoDimRadius::BuildOnePoint(const DPoint& p, CQoDimParamText* param) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr || MakeRadLine(p) == 0) return 0;
    CQoDimEntity* rad = GetEntHead(DIMATTR_DIM, 2);
    DtLine d{};
    if (rad == nullptr || rad->GetLine(&d) == 0) return 0;
    CQoDimEntity* line = rad;
    // The text sits on the radius line only if p lies on it and the line is shown. With a visible
    // line from (0,0) to (10,0), p (4,0) needs no leader, while p (4,3) gets one.
    const int onRad = qoCalOnlin(&d, &p) != 0 && rad->IsVisible() ? 1 : 0;
    if (onRad == 0) {
        if (MakeLeadLine(p) == 0 || (line = GetEntHead(DIMATTR_LEADER, 2)) == nullptr) return 0;
        // Only one visible arrowhead may stay at the circle. With RadLineTipFlag 0 the leader has
        // it and the radius line gives its own up; with 1 a visible radius line keeps it and the
        // leader loses its start tip.
        if (RadLineTipFlag == 0) rad->SetTipe(0);
        else if (rad->IsVisible()) line->SetTips(0);
    }
    // AfterReadProc looks for this bit and marks the dimension invalid when no part has it.
    line->SetDimAttr(line->GetDimAttr() | DIMATTR_TEXTLINE);
    // The direction from the centre to p is handed on only when a leader was made; on the radius
    // line the helper gets null.
    const double fallback = qoDimAngleOf(arc->Center, p);
    const QoDimCircleText text{arc->R, kDimRadiusPrefix, param};
    return qoDimPlaceCircleText(this, line, onRad, p, onRad == 0 ? &fallback : nullptr, text, &DrawPoint);
}

int CQoDimRadius::MakeDimension(const DPoint& p, const DPoint& p2, const DPoint* scale,
                                CQoDimParamText* param) {
    QoDimBuildUndo undo(EntList, Scale, DrawPoint, *Target, Modified, {&RadLineFlag}, scale);
    return undo.Keep(BuildTwoPoint(p, p2, param));
}

int CQoDimRadius::BuildTwoPoint(const DPoint& p, const DPoint& p2, CQoDimParamText* param) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr) return 0;
    const bool same = qoDimSamePoint(p, p2) != 0;
    // A bend point on the arc is refused before any part is touched.
    if (qoCalOnArc(arc, &p) != 0 || MakeRadLine(p) == 0) return 0;
    CQoDimEntity* rad = GetEntHead(DIMATTR_DIM, 2);
    if (rad != nullptr && rad->IsVisible() && RadLineTipFlag == 0) rad->SetTipe(0);
    if (MakeLeadLine(p) == 0) return 0;
    int pos = 0;
    // While the radius line is switched on, p must be at position 1 of the arc. This fails after
    // parts have been made, so it depends on the caller's undo.
    if (rad != nullptr && RadLineFlag == 1 && (qoCalPosar(arc, &p, &pos) == 0 || pos != 1)) return 0;
    CQoDimEntity* leader = GetEntHead(DIMATTR_LEADER, 2);
    if (RadLineTipFlag == 1 && rad != nullptr && rad->IsVisible() && leader != nullptr) leader->SetTips(0);
    // With both picks at one point the result is the radius line and leader alone: neither landing
    // nor text is made, yet the build succeeds.
    if (same) {
        DrawPoint = p;
        return 1;
    }
    CQoDimEntity* landing = nullptr;
    if (MakeLeadLine2(p2) == 0 || (landing = GetEntHead(DIMATTR_LEADER2, 2)) == nullptr) return 0;
    // The text belongs to the landing here, so the leader is not marked as the text line.
    landing->SetDimAttr(landing->GetDimAttr() | DIMATTR_TEXTLINE);
    const QoDimCircleText text{arc->R, kDimRadiusPrefix, param};
    return qoDimPlaceCircleText(this, landing, 0, p2, nullptr, text, &DrawPoint);
}

int CQoDimRadius::MakeDimension(const DPoint& p, const DPoint& p2, const DPoint& p3, const DPoint* scale,
                                CQoDimParamText* param) {
    QoDimBuildUndo undo(EntList, Scale, DrawPoint, *Target, Modified, {&RadLineFlag}, scale);
    return undo.Keep(BuildJogged(p, p2, p3, param));
}

int CQoDimRadius::BuildJogged(const DPoint& p, const DPoint& p2, const DPoint& p3, CQoDimParamText* param) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr) return 0;
    const double fromCentre = Dist(arc->Center, p);
    // With radius 10, a p at distance 12 from the centre is refused, as are the centre itself and
    // a point on the arc; distance 4 is accepted. The ZERO test keeps a rounding difference at the
    // circle from counting as outside.
    if ((fromCentre > arc->R && !ZERO(fromCentre - arc->R)) || qoDimSamePoint(p, arc->Center) ||
        qoCalOnArc(arc, &p) != 0)
        return 0;
    // Must come before MakeRadLine, which reads the flag to hide the line. The line is still
    // needed for its end point on the circle, where the jog begins.
    RadLineFlag = 0;
    if (MakeRadLine(p) == 0) return 0;
    DtLine d{};
    CQoDimEntity* rad = GetEntHead(DIMATTR_DIM, 2);
    if (rad == nullptr || rad->GetLine(&d) == 0) return 0;
    const DPoint x = d.End;
    // The order is fixed: the circle point first, then the three picks. The rebuild in
    // ModifyDimension reads points 1 to 3 back as its picks.
    const DPoint points[4] = {x, p, p2, p3};
    CDtPolyLine pl(points, 4, 0);
    auto* jog = new CQoDimTipArrow(Fig);
    jog->SetParent(this);
    jog->SetPolyLine(pl, DIMATTR_LEADER3 | DIMATTR_TEXTLINE);
    jog->SetTip(info.LineAttr.Tips, 0);
    // The jog is always a new part. If it cannot be added, nothing else holds it, so it is deleted
    // here.
    if (qoDimFinishLinePart(this, jog, true) == 0) {
        delete jog;
        return 0;
    }
    const double angle = CQoDimEntity::GetTextAngle(qoDimTextAngleMode(this), qoDimAngleOf(x, p), nullptr);
    // The text goes to the middle of the first leg: x (10,0) and p (4,0) give (7,0).
    DrawPoint = Mid(x, p);
    return qoDimPutCircleText(this, DrawPoint, 1, angle, QoDimCircleText{arc->R, kDimRadiusPrefix, param}, nullptr);
}

// --- editing ------------------------------------------------------------------------------

int CQoDimRadius::ModifyDimension(const DPoint& p) {
    QoDimDrag g;
    if (qoDimDragBegin(this, p, &g) == 0) return 0;
    CQoDimEntity* rad = g.Dim;
    CQoDimEntity* line = g.Line;
    // With a hidden radius line none of the cases below applies, and only the text and its carrier
    // line follow the drag.
    if (rad->IsVisible() && (g.OnDim || g.OnLeader)) {
        if (!g.OnDim && qoCalOnlin(&g.D, &g.G) != 0) {
            // Back onto the radius line: the leader goes at the next update.
            g.Base = g.G;
            // The leader is only marked, not removed, because its tip and tip scale are still read
            // just below.
            line->SetDeleteNext(1);
            // With RadLineTipFlag 0 the arrowhead was on the leader, so it moves to the radius
            // line together with its scale.
            if (RadLineTipFlag == 0) {
                rad->SetTip(0, line->GetTips());
                if (auto* tip = dynamic_cast<CQoDimTipArrow*>(rad)) tip->SetScaleTipe(qoDimStartScale(line), 0);
            }
            rad->SetDimAttr(rad->GetDimAttr() | DIMATTR_TEXTLINE);
            g.Text->SetTextHBase(1);
        } else if (!g.OnDim) {
            // The leader stays. The radius line is hidden once the text passes to the left of the
            // perpendicular through the leader's start.
            if (LeftOf(g.L.Start, g.Perp, g.Base)) rad->SetInvisible(1);
        } else if (qoCalOnlin(&g.D, &g.Base) == 0) {
            // The text leaves the radius line.
            const int e = rad->GetTipe();
            // The tip and its scale are read now, because the radius line's tip is cleared further
            // down, after the leader has taken it over.
            const double se = qoDimEndScale(rad);
            // Without an arc target, a full circle is made from the radius line: its start is the
            // centre and its length the radius. It must be set as the target before MakeLeadLine,
            // which builds from Target.
            const DtArc circle = Target->IsArcType() ? *Target->GetDtArc()
                                                     : qoDimFullCircle(g.R.Start, CDtLine(g.R).GetLength());
            QoDimCrossing x;
            if (qoDimCrossTowards(circle, g.Base, &x) == 0) return 0;
            if (!Target->IsArcType()) SetTarget(&circle);
            CQoDimEntity* leader = nullptr;
            if (MakeLeadLine(g.Base) == 0 || (leader = GetEntHead(DIMATTR_LEADER, 2)) == nullptr) return 0;
            const DPoint reach = Add(g.R.End, g.Lv);
            // The leader gets at least the length of g.Lv. With the end at (10,0) and g.Lv (3,0),
            // a base at (11,0) is moved out to (13,0).
            if (Dist(g.R.End, reach) > Dist(g.R.End, g.Base)) g.Base = reach;
            leader->SetLine(g.R.End, g.Base, 0);
            leader->SetTips(e);
            if (auto* tip = dynamic_cast<CQoDimTipArrow*>(leader)) tip->SetScaleTips(se, 0);
            leader->SetDimAttr(leader->GetDimAttr() | DIMATTR_TEXTLINE);
            // The new leader joined the list after the text, so the text is moved behind it again.
            qoDimMoveToTail(this, g.Text);
            // The mark has moved to the leader; leaving it here too would give the text two
            // carrier lines.
            rad->SetDimAttr(rad->GetDimAttr() & ~DIMATTR_TEXTLINE);
            rad->SetTip(0, 0);
            g.Text->SetTextHBase(0);
            if (LeftOf(g.L.End, g.Perp, g.Base)) rad->SetInvisible(1);
        }
    }
    // The base code follows the line that now carries the text.
    qoDimDragEnd(this, g, 1);
    DrawPoint = g.Base;
    Modified = 1;
    return 1;
}

int CQoDimRadius::ModifyDimension(const DimInfo& info, int keepTips) {
    if (GetEntCount() == 0 || !Target->IsArcType()) return 0;
    QoDimRebuild rb;
    CQoDimParamText block;
    qoDimRebuildBegin(this, &rb, &block);
    // The rebuild happens in a separate object, and its parts are taken over only after it
    // succeeds. Flags and target are set first because the builders read them.
    CQoDimRadius temp(Fig);
    temp.SetDimInfo(&info);
    temp.RadLineFlag = RadLineFlag;
    temp.RadLineTipFlag = RadLineTipFlag;
    temp.SetTarget(Target->GetDtArc());
    int ok = 0;
    if (CQoDimEntity* jog = FindLeader3()) {
        // The jog's points after the circle are the three picks of the rebuild.
        CDtPolyLine pl;
        DPoint pts[3]{};
        // A polyline of fewer than four points leaves ok at 0 and the rebuild is refused. Point 0,
        // on the circle, is not passed on, as the build finds it again.
        if (jog->GetPolyLine(&pl) != 0 && pl.GetCount() >= 4) {
            for (int i = 0; i < 3; ++i) pl.GetPoint(i + 1, &pts[i]);
            ok = temp.MakeDimension(pts[0], pts[1], pts[2], &Scale, rb.Param);
        }
    } else {
        ok = qoDimRebuildOnePoint(temp, rb, RadLineFlag, DrawPoint, Target->GetDtArc()->Center, Scale);
    }
    if (ok == 0) return 0;
    temp.SetExAttrDataToRec();
    // Tips are copied from the old parts, so this has to come before the rebuilt parts replace
    // them.
    if (keepTips == 1) {
        if (rb.Dim != nullptr) qoDimCarryTips(rb.Dim, temp.FindDimensionLine());
        if (rb.Leader != nullptr) qoDimCarryTips(rb.Leader, temp.FindLeader());
    }
    qoDimTakeRebuiltParts(this, temp);
    RadLineFlag = temp.RadLineFlag;
    DrawPoint = temp.DrawPoint;
    return 1;
}

// --- reading ------------------------------------------------------------------------------

int CQoDimRadius::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    CQoDimEntity* rad = FindDimensionLine();
    DtLine d{};
    if (rad == nullptr || rad->GetLine(&d) == 0) return MarkInvalid();
    RadLineFlag = rad->IsVisible();
    // The circle comes from the radius line alone: a line from (2,3) to (2,8) gives centre (2,3)
    // and radius 5. The target is a full circle after a read, even if the dimension was made on an
    // arc.
    const DtArc circle = qoDimFullCircle(d.Start, CDtLine(d).GetLength());
    SetTarget(&circle);
    CQoDimEntity* leader = FindLeader();
    // The flag is 1 only for a shown radius line with an end tip whose leader has no start tip,
    // the state the builders leave for it.
    RadLineTipFlag = RadLineFlag == 1 && rad->GetTipe() != 0 && leader != nullptr && leader->GetTips() == 0 ? 1 : 0;
    unsigned char hbase = 0, vbase = 0;
    if (CQoDimEntity* txt = FindDimText()) {
        double angle = 0.0;
        txt->GetText(&DrawPoint, &hbase, &vbase, &angle);
    }
    CQoDimEntity* line = GetEntHead(DIMATTR_TEXTLINE, 3);
    DtLine l{};
    if (line == nullptr || qoDimTextLineOf(line, &l) == 0) return MarkInvalid();
    DPoint foot{};
    // DrawPoint becomes the foot of the text position on its carrier line. For a line from (0,0)
    // to (10,0), a text at (4,1) gives (4,0) with a square perpendicular. When there is no foot, a
    // text with base 1 on the radius line takes the middle, and the other cases take the line's
    // end.
    if (qoDimFootOnSegment(l, DrawPoint, qoDimPaperPerp(qoDimAngleOf(l.Start, l.End), Scale), &foot) != 0)
        DrawPoint = foot;
    else
        DrawPoint = line == rad && hbase == 1 ? Mid(l.Start, l.End) : l.End;
    return 0;
}

// --- the block ----------------------------------------------------------------------------

int CQoDimRadius::GetRadiusAttr(DimRadiusAttr* out) const {
    // Version 31 carries a jogged leader.
    return qoDimNodeSettingsToAttr(*this, HasJog() != 0 ? 31 : 30, out);
}

int CQoDimRadius::SetRadiusAttr(const DimRadiusAttr& attr) {
    SetExAttrData(attr.Settings.Head);
    qoDimAttrToNodeSettings(this, attr);
    return 1;
}

int CQoDimRadius::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimRadiusProc>(&CQoDimRadius::SetRadiusAttr);
}

// Clone and the rebuild call this so that the record carries the current settings before it is
// copied or its parts are handed over.
int CQoDimRadius::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimRadiusProc>(DIMCOND_NODE, &CQoDimRadius::GetRadiusAttr);
}

// --- transforms ---------------------------------------------------------------------------

int CQoDimRadius::Move(double dx, double dy) {
    // The target and DrawPoint go first, and the parts move only if that succeeded, so a refusal
    // never leaves moved parts around an unmoved circle. Rotate, Mirror and Zoom keep the same
    // order.
    return qoDimMoveCircleTarget(*Target, &DrawPoint, dx, dy) != 0 ? CQoDimension::Move(dx, dy) : 0;
}

int CQoDimRadius::Rotate(const DPoint& centre, double angle) {
    return qoDimRotateCircleTarget(*Target, &DrawPoint, centre, angle) != 0 ? CQoDimension::Rotate(centre, angle) : 0;
}

int CQoDimRadius::Mirror(const DPoint& p1, const DPoint& p2) {
    return qoDimMirrorCircleTarget(*Target, &DrawPoint, p1, p2) != 0 ? CQoDimension::Mirror(p1, p2) : 0;
}

int CQoDimRadius::Zoom(const DPoint& base, double sx, double sy) {
    return qoDimZoomCircleTarget(*Target, &DrawPoint, base, sx, sy) != 0 ? CQoDimension::Zoom(base, sx, sy) : 0;
}
