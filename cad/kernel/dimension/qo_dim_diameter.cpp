/*
 * Builds, edits, restores and transforms a diameter dimension as a list of parts around one arc
 * record. A build lays the dimension line through the centre, then a leader, extension or landing
 * as the picked points need, and last the text; later steps find the parts again by their role
 * bits. Both builds run under QoDimBuildUndo, while rebuilding for a new setting works on a
 * temporary node. Target, DrawPoint and the parts describe the same figure, so each transform
 * changes all three.
 */
#include "cad/kernel/dimension/qo_dim_diameter.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_diameter_parts.h"
#include "cad/kernel/dimension/qo_dim_diameter_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/geom/dt_line.h"

VT_IMPLEMENT_DYNCREATE(CQoDimDiameter, CQoDimension)

namespace {

DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
DPoint Sub(const DPoint& a, const DPoint& b) { return DPoint{a.x - b.x, a.y - b.y}; }
DPoint Times(const DPoint& a, double s) { return DPoint{a.x * s, a.y * s}; }
double Dist(const DPoint& a, const DPoint& b) { return cad::calc::Distance(a, b); }

}  // namespace

CQoDimDiameter::CQoDimDiameter() { Init(nullptr); }

CQoDimDiameter::CQoDimDiameter(CQoFig* fig) { Init(fig); }

// The base copy brings the entity's own data (role and state bits, record, parts).
CQoDimDiameter::CQoDimDiameter(const CQoDimDiameter& other) : CQoDimension(other) { CopyDiameter(other); }

CQoDimDiameter& CQoDimDiameter::operator=(const CQoDimDiameter& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyDiameter(other);
    }
    return *this;
}

// Target is copied by value into this node's own record, so two nodes never share an arc.
int CQoDimDiameter::CopyDiameter(const CQoDimDiameter& other) {
    DiaLineFlag = other.DiaLineFlag;
    AddDLExtensionFlag = other.AddDLExtensionFlag;
    PreFixFlag = other.PreFixFlag;
    DrawPoint = other.DrawPoint;
    *Target = *other.Target;
    return 1;
}

// Also empties Target, so after Init a target has to be set before anything can be built.
void CQoDimDiameter::SetDefaults() {
    DiaLineFlag = 0;
    AddDLExtensionFlag = 1;
    PreFixFlag = 1;
    Target->Clear();
    DrawPoint = DPoint{0.0, 0.0};
    DimAttr = DIMATTR_DIMENSION;
    Modified = 1;
    SetNodeName();
}

CQoDimEntity* CQoDimDiameter::Clone() {
    // The settings go into the record first, because the copy takes them over with the record.
    SetExAttrDataToRec();
    return new CQoDimDiameter(*this);
}

void CQoDimDiameter::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    SetDefaults();
}

// --- the target ---------------------------------------------------------------------------

int CQoDimDiameter::SetTarget(const DtArc* arc) { return qoDimSetCircleTarget(Target.get(), arc); }
int CQoDimDiameter::SetTarget(const CQoDtbRecord& rec) { return qoDimSetCircleTarget(Target.get(), rec); }
int CQoDimDiameter::GetTarget(DtArc* out) const { return qoDimGetCircleTarget(*Target, out); }

// --- part builders ------------------------------------------------------------------------

int CQoDimDiameter::MakeDiaLine(const DPoint& p) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr) return 0;
    QoDimCrossing x;
    if (qoDimCrossTowards(*arc, p, &x) == 0) return 0;
    // With centre (0,0), R 5 and p (8,0) the line runs from (-5,0) to (5,0). If the arc covers
    // just the far side, the crossing is (-5,0) and becomes Start, so End is on the side of p
    // either way; MakeExtDimLine relies on that.
    const DPoint across = Times(qoDimDir(x.Angle), arc->R);
    // Across the circle through the centre, ending on the side of p.
    const DtLine line = x.Reversed == 0 ? DtLine{Sub(arc->Center, across), x.X} : DtLine{x.X, Add(arc->Center, across)};
    bool created = false;
    auto* dim = qoDimFindOrCreatePart<CQoDimTipArrow>(this, DIMATTR_DIM, &created);
    dim->SetLine(&line, DIMATTR_DIM);
    dim->SetTip(info.LineAttr.Tips, info.LineAttr.Tipe);
    // The line is created even when it is not to be shown, since later steps need its geometry.
    dim->SetInvisible(x.Reversed != 0 || DiaLineFlag == 0 ? 1 : 0);
    return qoDimFinishLinePart(this, dim, created);
}

int CQoDimDiameter::MakeLeadLine(const DPoint& p) { return qoDimMakeCircleLeader(this, *Target, p); }

int CQoDimDiameter::MakeLeadLine2(const DPoint& p) { return qoDimMakeCircleLanding(this, *Target, p); }

// Adds a stub beyond Start, the end away from p. The result 0 can also mean that no extension is
// wanted, so the callers ignore it.
int CQoDimDiameter::MakeExtDimLine() {
    const DimInfo* info = GetDimInfo();
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 2);
    DtLine d{};
    if (info == nullptr || AddDLExtensionFlag == 0 || ZERO(info->DLExtension) || !Target->IsArcType() ||
        dim == nullptr || dim->GetLine(&d) == 0)
        return 0;
    // DLExtension is a paper length: the direction is taken on paper and the offsets are divided
    // back by the scale. For a line from (-5,0) to (5,0), DLExtension 10 and scale 2, the stub
    // ends at (-10,0).
    const double b = qoDimAngleOf(d.End, d.Start);
    const double sx = Scale.x != 0.0 ? Scale.x : 1.0, sv = Scale.y != 0.0 ? Scale.y : 1.0;
    const double o = atan2d(sind(b) * sv, cosd(b) * sx);
    const DPoint v{cosd(o) * info->DLExtension / sx, sind(o) * info->DLExtension / sv};
    bool created = false;
    auto* ext = qoDimFindOrCreatePart<CQoDimTipArrow>(this, DIMATTR_EXTDLINE, &created);
    ext->SetLine(d.Start, Add(d.Start, v), DIMATTR_EXTDLINE);
    ext->SetTip(info->LineAttr.Tips, 0);
    return qoDimFinishLinePart(this, ext, created);
}

// --- building -----------------------------------------------------------------------------

int CQoDimDiameter::MakeDimension(const DPoint& p, const DPoint* scale, CQoDimParamText* param) {
    // The undo object must outlive the build: its destructor puts the old state back unless the
    // result was kept.
    QoDimBuildUndo undo(EntList, Scale, DrawPoint, *Target, Modified, {}, scale);
    return undo.Keep(BuildOnePoint(p, param));
}

int CQoDimDiameter::BuildOnePoint(const DPoint& p, CQoDimParamText* param) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr || MakeDiaLine(p) == 0) return 0;
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 2);
    DtLine d{};
    if (dim == nullptr || dim->GetLine(&d) == 0) return 0;
    CQoDimEntity* line = dim;
    // The line passes through the centre in the direction of p, so p lies on it when it is within
    // the radius. With R 5, (3,0) puts the text on the line and (8,0) asks for a leader, as does a
    // hidden line.
    const int onDim = qoCalOnlin(&d, &p) != 0 && dim->IsVisible() ? 1 : 0;
    if (onDim == 0) {
        if (MakeLeadLine(p) == 0 || (line = GetEntHead(DIMATTR_LEADER, 2)) == nullptr) return 0;
        if (dim->IsVisible()) MakeExtDimLine();
        // The leader and the dimension line meet at the crossing, where one arrowhead is enough.
        // The leader keeps its head if the line is hidden or the extension is on; otherwise the
        // line keeps its own.
        if (!dim->IsVisible() || AddDLExtensionFlag == 1) dim->SetTip(0, 0);
        else line->SetTips(0);
    }
    // This bit marks the line that carries the text; dragging and AfterReadProc look the line up
    // by it.
    line->SetDimAttr(line->GetDimAttr() | DIMATTR_TEXTLINE);
    // With a hidden dimension line and p on the circle the leader has no length, so its direction
    // is taken from the centre to p.
    const double fallback = qoDimAngleOf(arc->Center, p);
    const QoDimCircleText text{2.0 * arc->R, Prefix(), param};
    return qoDimPlaceCircleText(this, line, onDim, p, onDim == 0 ? &fallback : nullptr, text, &DrawPoint);
}

int CQoDimDiameter::MakeDimension(const DPoint& p, const DPoint& p2, const DPoint* scale,
                                  CQoDimParamText* param) {
    QoDimBuildUndo undo(EntList, Scale, DrawPoint, *Target, Modified, {}, scale);
    return undo.Keep(BuildTwoPoint(p, p2, param));
}

int CQoDimDiameter::BuildTwoPoint(const DPoint& p, const DPoint& p2, CQoDimParamText* param) {
    DimInfo info{};
    const DtArc* arc = Target->GetDtArc();
    if (GetDimInfo(&info) == 0 || arc == nullptr) return 0;
    const bool same = qoDimSamePoint(p, p2) != 0;
    // A point on the circle would leave the leader without length, so it is refused before any
    // part is built.
    if (qoCalOnArc(arc, &p) != 0 || MakeDiaLine(p) == 0) return 0;
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 2);
    if (dim != nullptr && (!dim->IsVisible() || AddDLExtensionFlag == 1)) dim->SetTip(0, 0);
    if (MakeLeadLine(p) == 0) return 0;
    if (dim != nullptr) {
        int pos = 0;
        // With the dimension line switched on, p is accepted only where qoCalPosar reports 1;
        // otherwise the undo drops the lines already built.
        if (DiaLineFlag != 0 && (qoCalPosar(arc, &p, &pos) == 0 || pos != 1)) return 0;
        if (dim->IsVisible()) MakeExtDimLine();
    }
    CQoDimEntity* leader = GetEntHead(DIMATTR_LEADER, 2);
    if (dim != nullptr && dim->IsVisible() && AddDLExtensionFlag == 0 && leader != nullptr) leader->SetTips(0);
    // A node built this way has no text, so a later drag of it returns 0.
    if (same) {
        DrawPoint = p;
        return 1;
    }
    CQoDimEntity* landing = nullptr;
    if (MakeLeadLine2(p2) == 0 || (landing = GetEntHead(DIMATTR_LEADER2, 2)) == nullptr) return 0;
    landing->SetDimAttr(landing->GetDimAttr() | DIMATTR_TEXTLINE);
    const QoDimCircleText text{2.0 * arc->R, Prefix(), param};
    // No fallback angle is passed: the landing builder uses a character width if p2 is straight
    // above or below the leader's end.
    return qoDimPlaceCircleText(this, landing, 0, p2, nullptr, text, &DrawPoint);
}

// --- editing ------------------------------------------------------------------------------

int CQoDimDiameter::ModifyDimension(const DPoint& p) {
    QoDimDrag g;
    if (qoDimDragBegin(this, p, &g) == 0) return 0;
    CQoDimEntity* dim = g.Dim;
    CQoDimEntity* line = g.Line;
    const DtLine& l = g.L;
    // G is where p falls on the text's line, Base where the text will stand and R the new text
    // line. With a hidden dimension line, or text on neither that line nor the leader, the cases
    // below are skipped and qoDimDragEnd does the move alone.
    if (dim->IsVisible() && (g.OnDim || g.OnLeader)) {
        CQoDimEntity* ext = FindExtDimensionLine(-1);
        // G decides and not Base, which qoDimDragBegin may already have pushed a text width off
        // the circle.
        if (!g.OnDim && qoCalOnlin(&g.D, &g.G) != 0) {
            // Back inside the circle: the leader and the extension go at the next update.
            g.Base = g.G;
            line->SetDeleteNext(1);
            if (ext != nullptr) ext->SetDeleteNext(1);
            int s = 0, e = 0;
            dim->GetTip(&s, &e);
            // The build may have taken the heads off this line. Start gets the extension's head
            // and End the leader's; without an extension both come from the leader.
            if (s == 0 && e == 0) {
                dim->SetTip(ext != nullptr ? ext->GetTips() : line->GetTips(), line->GetTips());
                if (auto* tip = dynamic_cast<CQoDimTipArrow*>(dim))
                    tip->SetScaleTip(ext != nullptr ? qoDimStartScale(ext) : 1.0, qoDimStartScale(line), 0);
            }
            dim->SetDimAttr(dim->GetDimAttr() | DIMATTR_TEXTLINE);
            g.Text->SetTextHBase(1);
        } else if (!g.OnDim) {
            // The text has changed sides if Base and the leader's start lie on opposite sides of
            // the dimension line turned by 90 degrees about its middle.
            const DPoint m = CDtLine(g.D).GetMiddlePoint();
            CDtLine across(g.D);
            across.Rote(&m, 90.0);
            if (across.Position(&g.Base) * across.Position(&l.Start) < 0) {
                // The text crossed to the other side of the circle.
                CDtLine turned(g.D);
                turned.Turn();
                dim->SetLine(&turned, 0);
                if (ext != nullptr) ext->Rotate(m, 180.0);
                line->Rotate(m, 180.0);
                // Take R 5 about (0,0), a leader from (5,0), text width 4 and a drop at (-7,0).
                // The rotated leader starts at (-5,0) and would be 2 long, so its end goes to
                // (-9,0). Lv still points the old way, hence the subtraction.
                line->GetLine(&g.R);
                g.R.End = g.Base = g.G;
                if (CDtLine(g.R).GetLength() < g.Width) g.R.End = g.Base = Sub(g.R.Start, g.Lv);
            }
        } else if (qoCalOnlin(&g.D, &g.Base) == 0) {
            // The text leaves the circle along the dimension line.
            int s = 0, e = 0;
            dim->GetTip(&s, &e);
            double ss = qoDimStartScale(dim), se = qoDimEndScale(dim);
            // End must be where the text leaves the circle. If G is nearer to Start, the ends are
            // swapped, and Lv, the heads and their scales go with them.
            if (Dist(g.G, l.Start) < Dist(g.G, l.End)) {
                std::swap(g.R.Start, g.R.End);
                g.Lv = Times(g.Lv, -1.0);
                std::swap(s, e);
                std::swap(ss, se);
            }
            const CDtLine r(g.R);
            const DtArc circle = Target->IsArcType() ? *Target->GetDtArc()
                                                     : qoDimFullCircle(r.GetMiddlePoint(), r.GetLength() / 2.0);
            QoDimCrossing x;
            if (qoDimCrossTowards(circle, g.Base, &x) == 0) return 0;
            dim->SetLine(&g.R, 0);
            if (!Target->IsArcType()) SetTarget(&circle);
            CQoDimEntity* leader = nullptr;
            if (MakeLeadLine(g.Base) == 0 || (leader = GetEntHead(DIMATTR_LEADER, 2)) == nullptr) return 0;
            // The leader is at least a text width long: with End (5,0), width 4 and a drop at
            // (7,0) it reaches (9,0).
            const DPoint reach = Add(g.R.End, g.Lv);
            if (Dist(g.R.End, reach) > Dist(g.R.End, g.Base)) g.Base = reach;
            leader->SetLine(g.R.End, g.Base, 0);
            // With the extension on, the End head goes to the leader and the Start head to the
            // extension below, after which the dimension line drops both.
            leader->SetTips(AddDLExtensionFlag == 1 ? e : 0);
            if (auto* tip = dynamic_cast<CQoDimTipArrow*>(leader)) tip->SetScaleTips(se, 0);
            leader->SetDimAttr(leader->GetDimAttr() | DIMATTR_TEXTLINE);
            MakeExtDimLine();
            if (CQoDimEntity* extNow = FindExtDimensionLine(-1)) {
                extNow->SetTips(s);
                if (auto* tip = dynamic_cast<CQoDimTipArrow*>(extNow)) tip->SetScaleTips(ss, 0);
            }
            // Parts created just now were appended behind the text; this makes the text the last
            // part again.
            qoDimMoveToTail(this, g.Text);
            // The leader carries the text now, and a search for the text line must not find the
            // dimension line instead.
            dim->SetDimAttr(dim->GetDimAttr() & ~DIMATTR_TEXTLINE);
            if (AddDLExtensionFlag == 1) dim->SetTip(0, 0);
            g.Text->SetTextHBase(0);
        }
    }
    qoDimDragEnd(this, g, 0);
    DrawPoint = g.Base;
    Modified = 1;
    return 1;
}

int CQoDimDiameter::ModifyDimension(const DimInfo& info, int keepTips) {
    if (GetEntCount() == 0 || !Target->IsArcType()) return 0;
    QoDimRebuild rb;
    CQoDimParamText block;
    qoDimRebuildBegin(this, &rb, &block);
    CQoDimEntity* ext = FindExtDimensionLine(-1);
    // The rebuild happens in a separate node, so a failure returns with this node's parts and
    // state unchanged.
    CQoDimDiameter temp(Fig);
    temp.SetDimInfo(&info);
    temp.DiaLineFlag = DiaLineFlag;
    temp.AddDLExtensionFlag = rb.Leader != nullptr && ext != nullptr ? 1 : 0;
    temp.SetTarget(Target->GetDtArc());
    if (qoDimRebuildOnePoint(temp, rb, DiaLineFlag, DrawPoint, Target->GetDtArc()->Center, Scale) == 0) return 0;
    temp.SetExAttrDataToRec();
    if (keepTips == 1) {
        if (rb.Dim != nullptr) qoDimCarryTips(rb.Dim, temp.FindDimensionLine());
        if (rb.Leader != nullptr) qoDimCarryTips(rb.Leader, temp.FindLeader());
        if (ext != nullptr) qoDimCarryTips(ext, temp.FindExtDimensionLine(-1));
    }
    // The heads have to be carried over before this call, because it clones the parts of temp.
    qoDimTakeRebuiltParts(this, temp);
    DiaLineFlag = temp.DiaLineFlag;
    DrawPoint = temp.DrawPoint;
    return 1;
}

// --- reading ------------------------------------------------------------------------------

int CQoDimDiameter::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    CQoDimEntity* dim = FindDimensionLine();
    DtLine d{};
    if (dim == nullptr || dim->GetLine(&d) == 0) return MarkInvalid();
    DiaLineFlag = dim->IsVisible();
    const CDtLine dl(d);
    // An arc's extent cannot be told from the line, so the target comes back as a full circle:
    // (-5,0) to (5,0) gives centre (0,0) and radius 5.
    const DtArc circle = qoDimFullCircle(dl.GetMiddlePoint(), dl.GetLength() / 2.0);
    SetTarget(&circle);
    CQoDimEntity* txt = FindDimText();
    CQoDimEntity* line = GetEntHead(DIMATTR_TEXTLINE, 3);
    DtLine l{};
    if (txt == nullptr || line == nullptr || line->GetLine(&l) == 0) return MarkInvalid();
    unsigned char hbase = 0, vbase = 0;
    double angle = 0.0;
    txt->GetText(&DrawPoint, &hbase, &vbase, &angle);
    DPoint foot{};
    // DrawPoint is the text's base dropped onto the text line at a right angle on paper.
    if (qoDimFootOnSegment(l, DrawPoint, qoDimPaperPerp(qoDimAngleOf(l.Start, l.End), Scale), &foot) != 0) {
        DrawPoint = foot;
    } else {
        DrawPoint = l.End;
        // Without a usable foot the line's end serves, but text with base 1 on the dimension line
        // is put a quarter in from End: (2.5,0) on a line from (-5,0) to (5,0).
        if (line == dim && hbase == 1) DrawPoint = Sub(l.End, Times(Sub(l.End, l.Start), 0.25));
    }
    AddDLExtensionFlag = FindExtDimensionLine(-1) != nullptr ? 1 : 0;
    return 0;
}

// --- the block ----------------------------------------------------------------------------

int CQoDimDiameter::GetDiameterAttr(DimDiameterAttr* out) const {
    return qoDimNodeSettingsToAttr(*this, 30, out);
}

int CQoDimDiameter::SetDiameterAttr(const DimDiameterAttr& attr) {
    SetExAttrData(attr.Settings.Head);
    qoDimAttrToNodeSettings(this, attr);
    return 1;
}

int CQoDimDiameter::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimDiameterProc>(&CQoDimDiameter::SetDiameterAttr);
}

int CQoDimDiameter::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimDiameterProc>(DIMCOND_NODE, &CQoDimDiameter::GetDiameterAttr);
}

// --- transforms ---------------------------------------------------------------------------

int CQoDimDiameter::Move(double dx, double dy) {
    // The target goes first: without an arc the result is 0 and the parts stay put, so the two
    // cannot drift apart. Rotate, Mirror and Zoom keep the same order.
    return qoDimMoveCircleTarget(*Target, &DrawPoint, dx, dy) != 0 ? CQoDimension::Move(dx, dy) : 0;
}

int CQoDimDiameter::Rotate(const DPoint& centre, double angle) {
    return qoDimRotateCircleTarget(*Target, &DrawPoint, centre, angle) != 0 ? CQoDimension::Rotate(centre, angle) : 0;
}

int CQoDimDiameter::Mirror(const DPoint& p1, const DPoint& p2) {
    return qoDimMirrorCircleTarget(*Target, &DrawPoint, p1, p2) != 0 ? CQoDimension::Mirror(p1, p2) : 0;
}

int CQoDimDiameter::Zoom(const DPoint& base, double sx, double sy) {
    // A zero factor is refused here as well, before anything has changed.
    return qoDimZoomCircleTarget(*Target, &DrawPoint, base, sx, sy) != 0 ? CQoDimension::Zoom(base, sx, sy) : 0;
}
