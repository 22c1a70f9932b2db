/*
 * Supplies the geometry, part building, dragging, rebuilding and block storage behind the circle
 * dimensions. Line builders find or create a part by its role, set its line and hand it to
 * qoDimFinishLinePart, which adds it to the node if it is new. Dragging is a pair: qoDimDragBegin
 * fills a QoDimDrag, the caller adjusts it, and qoDimDragEnd writes it to the parts. Reading and
 * storing a block both branch on the version found in the record. Angles are in degrees
 * throughout.
 */
#include "cad/kernel/dimension/qo_dim_diameter_parts.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr std::uint32_t kCircleBytes = sizeof(DimDiameterAttr);
// Version 1 has no DigitsZero yet.
constexpr std::uint32_t kVersion1Bytes = offsetof(DimDiameterAttr, DigitsZero);

// Version 31 is current just for the kind with a jog; for the other it is unknown and its block is
// not read.
int Current(std::int32_t v, int jog) { return v == 30 || (jog != 0 && v == 31); }
int Older(std::int32_t v) { return v == 1 || v == 2 || v == 10; }

DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
DPoint Times(const DPoint& a, double s) { return DPoint{a.x * s, a.y * s}; }

}  // namespace

int qoDimSamePoint(const DPoint& a, const DPoint& b) { return cad::calc::SamePoint(a, b) ? 1 : 0; }
double qoDimAngleOf(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }
DPoint qoDimDir(double angle) { return DPoint{cosd(angle), sind(angle)}; }

DtArc qoDimFullCircle(const DPoint& centre, double r) {
    DtArc arc{};
    arc.Center = centre;
    arc.R = r;
    arc.As = 0.0;
    arc.Ae = 360.0;
    arc.Condition = 2;
    return arc;
}

// Parts that are not tip arrows carry no scale of their own and count as 1.
double qoDimStartScale(const CQoDimEntity* part) {
    const auto* tip = dynamic_cast<const CQoDimTipArrow*>(part);
    return tip != nullptr ? tip->GetScaleTips() : 1.0;
}

double qoDimEndScale(const CQoDimEntity* part) {
    const auto* tip = dynamic_cast<const CQoDimTipArrow*>(part);
    return tip != nullptr ? tip->GetScaleTipe() : 1.0;
}

// Looks from the centre towards p first, then the opposite way, since an arc may have no point on
// the side of p. The segment is 2R long so that it passes through the circle. For an arc from 315
// to 45 degrees with R 5 and p at (-3,0), the second try finds (5,0): Reversed is 1, while Angle
// stays 180, the direction to p.
int qoDimCrossTowards(const DtArc& arc, const DPoint& p, QoDimCrossing* out) {
    const DPoint& c = arc.Center;
    // A point on the centre has no direction, so 0 degrees stands in for it.
    const double a = ZERO(cad::calc::Distance(c, p)) ? 0.0 : qoDimAngleOf(c, p);
    for (int reversed = 0; reversed < 2; ++reversed) {
        const DPoint reach = Add(c, Times(qoDimDir(a), reversed == 0 ? 2.0 * arc.R : -2.0 * arc.R));
        const DtLine seg{c, reach};
        DPoint found[2]{};
        int count = 0;
        qoCalInslc(&seg, &arc, found, &count);
        if (count > 0) {
            out->X = found[0];
            out->Angle = a;
            out->Reversed = reversed;
            return 1;
        }
    }
    return 0;
}

// The flag created tells whether the part still has to join the node's list; one that was found
// there must not be added twice.
int qoDimFinishLinePart(CQoDimension* node, CQoDimEntity* part, bool created) {
    if (CQoDtbRecord* rec = part->GetDtbRecord()) rec->ConditionON(DIMCOND_FIXEDPART);
    if (created) return node->AddEntTail(part, 1) != nullptr ? 1 : 0;
    return 1;
}

int qoDimMakeCircleLeader(CQoDimension* node, const CQoDtbRecord& target, const DPoint& p) {
    DimInfo info{};
    const DtArc* arc = target.GetDtArc();
    if (node->GetDimInfo(&info) == 0 || arc == nullptr) return 0;
    QoDimCrossing x;
    if (qoDimCrossTowards(*arc, p, &x) == 0) return 0;
    bool created = false;
    auto* leader = qoDimFindOrCreatePart<CQoDimTipArrow>(node, DIMATTR_LEADER, &created);
    // After a reversed crossing the leader starts on the far side and runs through the centre to
    // p.
    leader->SetLine(x.X, p, DIMATTR_LEADER);
    leader->SetTip(info.LineAttr.Tips, 0);
    return qoDimFinishLinePart(node, leader, created);
}

// Needs the leader to be built first, since the landing starts at its end. It stays horizontal and
// reaches as far sideways as p: a leader ending at (8,4) and p (12,7) give a landing from (8,4) to
// (12,4).
int qoDimMakeCircleLanding(CQoDimension* node, const CQoDtbRecord& target, const DPoint& p) {
    CQoDimEntity* leader = node->GetEntHead(DIMATTR_LEADER, 2);
    DtLine l{};
    if (target.GetDtArc() == nullptr || leader == nullptr || leader->GetLine(&l) == 0) return 0;
    const DPoint e = l.End;
    const DtLine horizontal{e, DPoint{e.x + 100.0, e.y}};
    DPoint f = e;
    qoCalPerln(&horizontal, &p, &f, nullptr);
    if (qoDimSamePoint(f, e)) {
        DimInfo info{};
        if (node->GetDimInfo(&info) == 0) return 0;
        const double sx = node->GetScale().x != 0.0 ? node->GetScale().x : 1.0;
        // With p straight above or below, the landing would have no length, so it gets one
        // character width to the right in model units: width 3 at scale 2 gives 1.5.
        f = DPoint{e.x + info.CharInfo.Width / sx, e.y};
    }
    bool created = false;
    auto* landing = qoDimFindOrCreatePart<CQoDimEntity>(node, DIMATTR_LEADER2, &created);
    landing->SetLine(e, f, DIMATTR_LEADER2);
    landing->SetTip(0, 0);
    return qoDimFinishLinePart(node, landing, created);
}

int qoDimTextAngleMode(const CQoDimension* node) {
    const DimInfo* info = node->GetDimInfo();
    return info != nullptr && (info->Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0;
}

// The right angle is meant on paper. With unequal factors a model angle plus 90 would not look
// perpendicular there, so the 90 is added between the two conversions.
double qoDimPaperPerp(double angle, const DPoint& scale) {
    return CDtLine::ScaleAngle(CDtLine::ScaleAngle(angle, scale, 0) + 90.0, scale, 1);
}

// The 100 merely gives the ray a second point, and onBoth is ignored, so a foot beyond the ends of
// either is accepted. A line without length or parallel to the direction gives 0.
int qoDimFootAlong(const DtLine& line, const DPoint& p, double angle, DPoint* out) {
    const CDtLine carrier(line);
    const DtLine ray{p, Add(p, Times(qoDimDir(angle), 100.0))};
    if (carrier.IsZero() || carrier.IsParallel(&ray)) return 0;
    int onBoth = 0;
    return carrier.GetCrossPoint(&ray, out, &onBoth) != 0 ? 1 : 0;
}

// Stricter than qoDimFootAlong: the foot must lie on the segment and not behind base. For a line
// along y = 0 and perp 90, base (2,-1) gives (2,0), while base (2,1) gives 0.
int qoDimFootOnSegment(const DtLine& line, const DPoint& base, double perp, DPoint* out) {
    DPoint foot{};
    if (qoDimFootAlong(line, base, perp, &foot) == 0 || qoCalOnlin(&line, &foot) == 0) return 0;
    // Ahead of base along perp (or base itself).
    const DPoint d = qoDimDir(perp);
    if (!qoDimSamePoint(foot, base) && (foot.x - base.x) * d.x + (foot.y - base.y) * d.y < 0.0) return 0;
    *out = foot;
    return 1;
}

int qoDimPutCircleText(CQoDimension* node, const DPoint& at, unsigned char code, double angle,
                       const QoDimCircleText& value, CQoDimText** out) {
    bool created = false;
    auto* text = qoDimFindOrCreatePart<CQoDimText>(node, DIMATTR_TEXT, &created);
    const char* prefix = value.Prefix;
    const char* suffix = "";
    // The prefix and suffix of Param take the place of the kind's own, whatever they are.
    if (value.Param != nullptr) {
        prefix = value.Param->GetPrefix();
        suffix = value.Param->GetSuffix();
    }
    CString string = text->MakeDimString(value.Value, 0.0, prefix, suffix);
    // An overriding value wins over an overriding text; the measured value stands if Param has
    // neither.
    if (value.Param != nullptr && value.Param->IsValidDimValue()) {
        if (value.Param->IsValidDimScale()) text->SetDimScale(value.Param->GetDimScale());
        DSize size{};
        value.Param->GetDimValue(&size);
        string = text->MakeDimString(size.cx, size.cy, prefix, suffix);
    } else if (value.Param != nullptr && value.Param->IsValid()) {
        string = text->MakeDimString(static_cast<const char*>(value.Param->GetText()), prefix, suffix);
    }
    if (text->SetText(at, code, 0, angle, string, DIMATTR_TEXT) == 0) {
        // A new text is not in the node's list yet and has to be freed here; one that was found
        // still belongs to the node.
        if (created) delete text;
        return 0;
    }
    if (created && node->AddEntTail(text, 1) == nullptr) return 0;
    if (out != nullptr) *out = text;
    return 1;
}

int qoDimPlaceCircleText(CQoDimension* node, CQoDimEntity* line, int onDimLine, const DPoint& p,
                         const double* fallback, const QoDimCircleText& value, DPoint* base) {
    DtLine t{};
    if (line == nullptr || line->GetLine(&t) == 0) return 0;
    double ang = qoDimAngleOf(t.Start, t.End);
    // A line without length has no direction of its own, so the caller's angle is used if there is
    // one.
    if (fallback != nullptr && ZERO(CDtLine(t).GetLength())) ang = *fallback;
    const double tAng = CQoDimEntity::GetTextAngle(qoDimTextAngleMode(node), ang, nullptr);
    DPoint at = p;
    unsigned char code = 1;
    if (onDimLine == 0) {
        at = t.End;
        // The code picks which end of the text sits at the line's end, so that the text lies back
        // over the line: 2 if it reads the way the line runs, else 0. A line at 180 degrees with
        // text at 0 gets 0. A difference of 360 counts as none.
        code = ZERO(tAng - ang) || ZERO(std::fabs(tAng - ang) - 360.0) ? 2 : 0;
    }
    CQoDimText* text = nullptr;
    if (qoDimPutCircleText(node, at, code, tAng, value, &text) == 0) return 0;
    if (onDimLine == 0) {
        DRect rect{};
        CQoFig* fig = node->GetFig();
        // The width can be measured only now that the text exists. With a leader from (5,0) to
        // (8,0) and a width of 7 the end moves to (12,0), and the text base has to follow it.
        if (node->GetTextRect(&rect, nullptr, fig != nullptr ? fig->GetFontStyleCtrl() : nullptr) != 0) {
            const double w = rect.Max.x - rect.Min.x;
            const double len = CDtLine(t).GetLength();
            if (!ZERO(w - len) && len < w) {
                // A leader or landing is never shorter than its text.
                t.End = Add(t.Start, Times(qoDimDir(ang), w));
                line->SetLine(&t, 0);
                at = t.End;
                text->SetTextBasePoint(at);
            }
        }
    }
    // Reported last, because lengthening the line may have moved the text.
    if (base != nullptr) *base = at;
    return 1;
}

// Gives 0 for a missing or unmeasurable text, which qoDimDragBegin takes as no distance to keep.
double qoDimTextWidth(CQoDimEntity* text, CQoFig* fig) {
    DRect rect{};
    if (text == nullptr || text->GetTextRect(&rect, nullptr, fig != nullptr ? fig->GetFontStyleCtrl() : nullptr) == 0)
        return 0.0;
    return rect.Max.x - rect.Min.x;
}

int qoDimTextHBase(const CQoDimEntity* text) {
    unsigned char h = 0, v = 0;
    text->GetTextBase(&h, &v);
    return h;
}

// The new part takes the old part's arrowheads, and its tip data with zero scales as 1.
void qoDimCarryTips(CQoDimEntity* from, CQoDimEntity* to) {
    if (from == nullptr || to == nullptr) return;
    int s = 0, e = 0;
    from->GetTip(&s, &e);
    to->SetTip(s, e);
    auto* a = dynamic_cast<CQoDimTipArrow*>(from);
    auto* b = dynamic_cast<CQoDimTipArrow*>(to);
    DimTipArrowAttr attr{};
    // If either part is no tip arrow, the head kinds set above are all that is carried.
    if (a == nullptr || b == nullptr || a->GetTipArrowAttr(&attr) == 0) return;
    if (ZERO(attr.ScaleTips)) attr.ScaleTips = 1.0;
    if (ZERO(attr.ScaleTipe)) attr.ScaleTipe = 1.0;
    // The role of the new part stays its own.
    const unsigned long role = b->GetDimAttr();
    b->SetTipArrowAttr(attr);
    b->SetDimAttr(role);
}

// Gives 1 when the leader runs against the direction from the centre to its start. Opposite
// directions have sines and cosines that cancel, which avoids comparing angles across the 360
// wrap. Centre (0,0) and a leader from (5,0) to (3,0) give 180 and 0: the sines add to 0 and so do
// the cosines, -1 and 1.
int qoDimLeaderPointsIn(const DtLine& leader, const DPoint& centre) {
    const double a1 = qoDimAngleOf(leader.Start, leader.End);
    const double a2 = qoDimAngleOf(centre, leader.Start);
    return ZERO(sind(a1) + sind(a2)) && ZERO(cosd(a1) + cosd(a2)) ? 1 : 0;
}

void qoDimTakeRebuiltParts(CQoDimension* node, CQoDimension& temp) {
    // The old parts are marked before the new ones are appended, or those would be marked too. The
    // parts of temp stay its own, so the node gets clones.
    POSITION pos = node->GetEntHeadPosition();
    while (pos != nullptr)
        if (CQoDimEntity* part = node->GetEntNext(pos)) part->SetDeleteNext(1);
    node->SetDimInfo(temp.GetDimInfo());
    pos = temp.GetEntHeadPosition();
    while (pos != nullptr)
        if (CQoDimEntity* part = temp.GetEntNext(pos)) node->AddEntTail(part->Clone(), 1);
    node->SetModifiedFlag(1, 0);
}

// --- dragging the text and rebuilding ------------------------------------------------------

int qoDimDragBegin(CQoDimension* node, const DPoint& p, QoDimDrag* g) {
    g->Text = node->FindDimText();
    g->Dim = node->FindDimensionLine();
    g->Line = node->GetEntHead(DIMATTR_TEXTLINE, 3);
    if (g->Text == nullptr || g->Dim == nullptr || g->Line == nullptr || g->Line->GetLine(&g->L) == 0 ||
        g->Dim->GetLine(&g->D) == 0)
        return 0;
    g->Width = qoDimTextWidth(g->Text, node->GetFig());
    const double a = qoDimAngleOf(g->L.Start, g->L.End);
    g->Perp = qoDimPaperPerp(a, node->GetScale());
    if (qoDimFootAlong(g->L, p, g->Perp, &g->G) == 0) return 0;
    // One text width along the line, from Start towards End.
    g->Lv = Times(qoDimDir(a), g->Width);
    g->R = g->L;
    g->OnDim = g->Line == g->Dim;
    g->OnLeader = (g->Line->GetDimAttr() & DIMATTR_LEADER) != 0;
    g->Base = g->G;
    // Text on the dimension line needs no clearance from the circle, so Base stays at the foot.
    if (g->OnDim) return 1;
    // Without a width the segment below would have no length and the foot search would fail the
    // whole drag.
    if (!ZERO(g->Width)) {
        // The text keeps a text width off the circle.
        const DtLine s{Add(g->L.Start, Times(g->Lv, -1.0)), Add(g->L.Start, g->Lv)};
        DPoint foot{};
        if (qoDimFootAlong(s, g->G, g->Perp, &foot) == 0) return 0;
        if (qoCalOnlin(&s, &foot) == 0) g->Base = foot;
        else g->Base = cad::calc::Distance(foot, s.Start) < cad::calc::Distance(foot, s.End) ? s.Start : s.End;
    }
    g->R.End = g->Base;
    return 1;
}

int qoDimTextLineOf(const CQoDimEntity* part, DtLine* out) {
    // A part without a plain line counts by its first segment; fewer than two points give 0.
    if (part->GetLine(out) != 0) return 1;
    CDtPolyLine pl;
    if (part->GetPolyLine(&pl) == 0 || pl.GetCount() < 2) return 0;
    pl.GetPoint(0, &out->Start);
    pl.GetPoint(1, &out->End);
    return 1;
}

void qoDimDragEnd(CQoDimension* node, const QoDimDrag& g, int alongTextLine) {
    // A line marked for deletion is left as it is, since the text has already moved to another
    // one.
    if (g.Line->IsDeleteNext() == 0) g.Line->SetLine(&g.R, 0);
    g.Text->SetTextBasePoint(g.Base);
    if (qoDimTextHBase(g.Text) == 1) return;
    DtLine along = g.R;
    if (alongTextLine != 0)
        if (CQoDimEntity* now = node->GetEntHead(DIMATTR_TEXTLINE, 3)) qoDimTextLineOf(now, &along);
    int flipped = 0;
    // The drag may have turned the line round, so the text's base is chosen afresh: 0 if the text
    // angle had to be flipped against the line, else 2.
    CQoDimEntity::GetTextAngle(qoDimTextAngleMode(node), qoDimAngleOf(along.Start, along.End), &flipped);
    g.Text->SetTextHBase(flipped != 0 ? 0 : 2);
}

void qoDimMoveToTail(CQoDimension* node, CQoDimEntity* part) {
    // RemoveEnt hands the part back and it is added again at the end; a part that is not in the
    // list is left alone.
    if (POSITION pos = node->FindEnt(part, nullptr)) node->AddEntTail(node->RemoveEnt(pos), 0);
}

void qoDimRebuildBegin(CQoDimension* node, QoDimRebuild* rb, CQoDimParamText* block) {
    rb->Dim = node->FindDimensionLine();
    rb->Leader = node->FindLeader();
    rb->Landing = node->FindLeader2();
    DtLine l{};
    if (rb->Dim != nullptr && rb->Dim->GetLine(&l) != 0) rb->Q = l.End;
    // Comes after the dimension line so that the leader's end replaces that line's end in Q.
    if (rb->Leader != nullptr && rb->Leader->GetLine(&l) != 0) rb->Q = l.End;
    if (rb->Landing != nullptr && rb->Landing->GetLine(&l) != 0) rb->R = l.End;
    if (auto* text = dynamic_cast<CQoDimText*>(node->FindDimText())) {
        block->SetParam(text);
        // This is a pointer to the caller's object, so block must live as long as rb is used.
        rb->Param = block;
    }
}

// --- the target ---------------------------------------------------------------------------

int qoDimSetCircleTarget(CQoDtbRecord* target, const DtArc* arc) {
    if (arc == nullptr) return 0;
    // The arc passed in must not point into target, which is emptied before the arc is copied.
    target->Clear();
    target->SetDtArc(arc);
    return 1;
}

int qoDimSetCircleTarget(CQoDtbRecord* target, const CQoDtbRecord& rec) {
    // Checked first, so a record of another type leaves the old target in place.
    if (!rec.IsArcType()) return 0;
    *target = rec;
    return 1;
}

int qoDimGetCircleTarget(const CQoDtbRecord& target, DtArc* out) {
    if (out == nullptr) return 0;
    if (target.IsArcType()) target.GetDtArc(out);
    return 1;
}

int qoDimMoveCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, double dx, double dy) {
    DtArc* arc = target.RefDtArc();
    // Returns before drawPoint is touched, so a caller that gets 0 can leave its parts alone and
    // stay consistent.
    if (arc == nullptr) return 0;
    const DPoint d{dx, dy};
    qoPrllDtArc(&d, arc);
    *drawPoint = Add(*drawPoint, d);
    return 1;
}

int qoDimRotateCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& centre, double angle) {
    DtArc* arc = target.RefDtArc();
    if (arc == nullptr) return 0;
    qoRoteDtArc(&centre, angle, arc);
    qoRoteDtPoint(&centre, angle, drawPoint);
    return 1;
}

int qoDimMirrorCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& p1, const DPoint& p2) {
    DtArc* arc = target.RefDtArc();
    if (arc == nullptr) return 0;
    const DtLine axis{p1, p2};
    qoMirrDtArc(&axis, arc);
    qoMirrDtPoint(&axis, drawPoint);
    return 1;
}

int qoDimZoomCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& base, double sx, double sy) {
    DtArc* arc = target.RefDtArc();
    // A zero factor would collapse the circle, so it is refused while arc and point are still
    // unchanged.
    if (sx == 0.0 || sy == 0.0 || arc == nullptr) return 0;
    const DPoint f{sx, sy};
    qoZoomDtArc(&base, &f, arc);
    qoZoomDtPoint(&base, &f, drawPoint);
    return 1;
}

// --- the node block ------------------------------------------------------------------------

int qoDimReadCircleAttr(const CQoDimEntityProc* proc, CQoDtbRecord* rec, DimDiameterAttr* out, int jog) {
    if (out == nullptr) return 0;
    // Cleared first, so a read that stops early leaves no old values in out.
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    out->Settings.Head = head.Head;
    // A marked block yields its head alone, yet the result is 1, so callers have to test
    // DIMATTR_INVALID themselves.
    if (head.Invalid != 0) return 1;
    const auto version = static_cast<std::int32_t>(head.Version);
    const std::uint32_t need = version == 1 ? kVersion1Bytes : kCircleBytes;
    if (Current(version, jog) || Older(version)) {
        // A block cut short of its layout cannot be read.
        if (size < need) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        std::memcpy(out, data, need);
        // Older blocks are brought forward in memory only; the record keeps its version until a
        // store. Version 1 ends before DigitsZero, so that field is filled from Fpunder.
        if (Older(version)) {
            qoDimTranslateSettingsAttr(&out->Settings);
            if (version == 1) out->DigitsZero = out->Settings.Fpunder;
            out->Settings.Version = 10;
        }
        return 1;
    }
    // An unknown version above 29 is passed on and a lower one becomes 0: 31 without a jog stays
    // 31, 15 turns into 0.
    out->Settings.Version = version > 29 ? version : 0;
    return 0;
}

int qoDimStoreCircleAttr(CQoDimEntityProc* proc, CQoDtbRecord* rec, const DimDiameterAttr* in, int jog) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr || in == nullptr) return 0;
    const QoDimBlockHead head = qoDimReadHead(data, size);
    if (head.Invalid != 0) return 1;
    // The version in the record decides the case, not the one in the caller's data.
    const auto version = static_cast<std::int32_t>(head.Version);
    // A block of version 1 is read as 10 and written back as 30; if that write fails, the block is
    // marked invalid.
    if (Older(version)) {
        DimDiameterAttr current = *in;
        current.Settings.Version = 30;
        if (proc->SetExAttr(rec, &current, kCircleBytes) == 0) proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    // The contents of an unknown version are not overwritten; the block is only marked.
    if (!Current(version, jog)) {
        proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    proc->SetExAttr(rec, in, kCircleBytes);
    return 1;
}

int qoDimTranslateCircleRecord(CQoDimEntityProc* proc, CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = qoDimFindBlock(proc, rec, &size);
    DimDiameterAttr now{};
    if (data == nullptr || qoDimTranslateDiameterAttr(data, size, &now) == 0) return 0;
    // Stored under the process's own class name and in the current size, whatever size the block
    // was found with.
    return rec->SetEntityProc(proc->GetRuntimeClass()->m_lpszClassName, &now, kCircleBytes) != 0 ? 1 : 0;
}

void qoDimZoomCircleRecord(CQoDimEntityProc* proc, CQoDtbRecord* rec, const DPoint* factors,
                           unsigned long flags, int jog) {
    if (rec == nullptr) return;
    DimDiameterAttr attr{};
    if (qoDimReadCircleAttr(proc, rec, &attr, jog) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    // The text sizes follow the zoom only when bit 0 of flags is set; otherwise the block stays as
    // it is.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0 || (flags & 1u) == 0 || factors == nullptr) return;
    // Works on a copy, so the caller's factors stay as given. Factors 2 and 2 scale the text,
    // while 2 and 1 make GetZoomScale return 0 and the block invalid.
    DPoint s = *factors;
    if (proc->GetZoomScale(rec, &s) == 0) {
        proc->SetInvalidAttr(rec, 1);
        return;
    }
    qoZoomCharInfo(&s, &attr.Settings.CharInfo);
    attr.Settings.StyleNo = 0;
    qoDimStoreCircleAttr(proc, rec, &attr, jog);
}

// --- undo of a failed build ----------------------------------------------------------------

QoDimBuildUndo::QoDimBuildUndo(CList<CQoDimEntity*, CQoDimEntity*>& parts, DPoint& scale, DPoint& drawPoint,
                               CQoDtbRecord& target, int& modified, std::vector<int*> flags,
                               const DPoint* buildScale)
    : Parts(parts), Scale(scale), SavedScale(scale), DrawPoint(drawPoint), SavedDrawPoint(drawPoint),
      Target(target), SavedTarget(target), Modified(modified), SavedModified(modified), Flags(std::move(flags)) {
    while (!Parts.IsEmpty()) Saved.AddTail(Parts.RemoveHead());
    // The old parts now wait in Saved, so the build starts from an empty list. The flags are also
    // held by address and must outlive this object.
    for (int* f : Flags) SavedFlags.push_back(*f);
    // Applied after SavedScale was taken by the initialisers, so that a failure can bring the old
    // scale back.
    if (buildScale != nullptr) Scale = *buildScale;
}

QoDimBuildUndo::~QoDimBuildUndo() {
    // A kept build replaces the old parts, which are deleted here. Otherwise the new parts are
    // deleted, the old ones return in their order, and the saved values are written back.
    if (Kept) {
        while (!Saved.IsEmpty()) delete Saved.RemoveHead();
        return;
    }
    while (!Parts.IsEmpty()) delete Parts.RemoveHead();
    while (!Saved.IsEmpty()) Parts.AddTail(Saved.RemoveHead());
    Scale = SavedScale;
    DrawPoint = SavedDrawPoint;
    Target = SavedTarget;
    Modified = SavedModified;
    for (std::size_t i = 0; i < Flags.size(); ++i) *Flags[i] = SavedFlags[i];
}
