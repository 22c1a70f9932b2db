/*
 * Builds an arc-length dimension from a measured arc and restores one from its stored parts.
 * MakeDimension settles the type, puts the draw point on the bisector, derives the dimension arc
 * and appends two extension lines, the text and the arrowed line that carries the text. The
 * parallel type trims the dimension arc while the extension lines are made, so text and line must
 * follow them. On reading, the block gives the measured arc and the type, and AfterReadProc takes
 * the dimension arc, draw point and direction from the line part.
 */
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc_len_geom.h"
#include "cad/kernel/dimension/qo_dim_arc_len_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_shared.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_line.h"

VT_IMPLEMENT_DYNCREATE(CQoDimArcLen, CQoDimension)

namespace {

using dimarclen::CrossOnBoth;
using dimarclen::Direction;
using dimarclen::kDeg;
using dimarclen::Toward;

// Works on the full circle, so a crossing outside the arc's present span is found too; the ends
// are still being settled when this is called.
int CrossOnArc(const DtArc& arc, const DtLine& line, DPoint* out) { return dimarclen::CrossOnCircle(arc, line, out); }

// Builds the extension line of one end for the parallel type against the chord q1-q2 and
// gives the dimension arc the direction of its crossing with it; 0 when that fails.
int ParallelExtLine(CQoDimExtLine* ext, const DPoint& base, const DtLine& chord, const DimInfo& info,
                    const DPoint* scale, DtArc* d, int end) {
    // The chord lies square to the bisector, so a line at 90 degrees to it runs parallel to the
    // bisector.
    ext->SetDimAngle(CDtLine(chord).GetAngle());
    ext->SetExtAngle(90.0);
    if (ext->MakeExtLine(base, chord, info.ELOffset, info.ELExtension, scale) == 0) return 0;
    DtLine l{};
    ext->GetLine(&l);
    DPoint x{};
    if (CrossOnArc(*d, l, &x) == 0) {
        // The second try uses a copy with offset 0 just to find the crossing; ext keeps the line
        // made with the real offset.
        CQoDimExtLine again(*ext);
        if (again.MakeExtLine(base, chord, 0.0, info.ELExtension, scale) == 0) return 0;
        again.GetLine(&l);
        if (CrossOnArc(*d, l, &x) == 0) return 0;
    }
    const double a = Direction(d->Center, x);
    if (end == 0) d->As = a;
    else d->Ae = a;
    return 1;
}

}  // namespace

// --- construction -------------------------------------------------------------------------

CQoDimArcLen::CQoDimArcLen() { SetDefaults(); }

CQoDimArcLen::CQoDimArcLen(CQoFig* fig) : CQoDimension(fig) { SetDefaults(); }

// The base copy brings the attribute word and the parts; only this class's fields follow.
CQoDimArcLen::CQoDimArcLen(const CQoDimArcLen& other) : CQoDimension(other) { CopyArcLen(other); }

CQoDimArcLen& CQoDimArcLen::operator=(const CQoDimArcLen& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyArcLen(other);
    }
    return *this;
}

CQoDimArcLen::~CQoDimArcLen() = default;

// Leaves OrgArc and DrawPoint alone; MakeDimension assigns both before it uses them.
void CQoDimArcLen::SetDefaults() {
    DimAttr = DIMATTR_DIMENSION;
    Modified = 1;
    SetNodeName();
    DimArc.reset();
    CW = 0;
    Type = 1;
}

void CQoDimArcLen::CopyArcLen(const CQoDimArcLen& other) {
    DrawPoint = other.DrawPoint;
    OrgArc = other.OrgArc;
    CW = other.CW;
    Type = other.Type;
    // The dimension arc is owned by its node, so a copy gets an arc of its own.
    if (other.DimArc == nullptr) DimArc.reset();
    else DimArc = std::make_unique<DtArc>(*other.DimArc);
}

CQoDimEntity* CQoDimArcLen::Clone() {
    // The block is stored first, so that the record is up to date when the copy is taken. The
    // caller owns the result.
    SetExAttrDataToRec();
    return new CQoDimArcLen(*this);
}

void CQoDimArcLen::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    SetDefaults();
}

void CQoDimArcLen::SetDimArc(const DtArc& arc) {
    // An existing arc is overwritten in place, so a pointer from GetDimArc stays good.
    if (DimArc == nullptr) DimArc = std::make_unique<DtArc>(arc);
    else *DimArc = arc;
    CW = (arc.Condition & kDtClockwise) != 0 ? 1 : 0;
}

// --- building -----------------------------------------------------------------------------

int CQoDimArcLen::MakeDimension(int type, const DtArc& arc, const DPoint& drawPoint, const DPoint* scale) {
    const DimInfo* setting = GetDimInfo();
    if (setting == nullptr) return 0;
    const DimInfo info = *setting;
    if (scale != nullptr) {
        Scale = *scale;
        // Later steps divide by the scale, so a zero or negative factor becomes 1 on its own axis.
        // A null scale keeps the one already held.
        if (ZERO(Scale.x) || Scale.x < 0) Scale.x = 1.0;
        if (ZERO(Scale.y) || Scale.y < 0) Scale.y = 1.0;
    }
    OrgArc = arc;
    const double ia = CQoDimArc::GetInteriorAngle(arc);
    // Parallel lines suit arcs under a half circle: at 180 degrees they would be tangent to the
    // arc at its ends, and beyond that they would run through it. A type 1 request for a 200
    // degree arc therefore becomes type 2.
    if (type != 1) Type = OrgArc.IsCircle(1) ? 3 : 2;
    else Type = ia > 180.0 || ZERO(ia - 180.0) ? 2 : 1;

    const DPoint c = OrgArc.Center;
    const DPoint m = OrgArc.GetMiddlePoint();
    const double b = Direction(c, m);
    const double s = CW != 0 ? -1.0 : 1.0;
    if (Type != 1) {
        // Keeps the distance from the centre and drops the direction: with the centre at (0,0) and
        // the bisector at 90 degrees, (3,4) becomes (0,5).
        DrawPoint = Toward(c, b, CDtPoint::GetDistance(&drawPoint, &c));
    } else {
        CDtLine bisector(DtLine{c, m});
        double dist = 0;
        bisector.Perln(&drawPoint, &DrawPoint, &dist);
    }

    int side = 0;
    double f = 0;
    // A dimension arc already held decides the offset by its radius, and the draw point does not:
    // radii 50 and 60 give side 1 and f 10. Without one, the offset is the draw point's distance
    // from the arc's middle.
    if (DimArc != nullptr) {
        side = ZERO(DimArc->R - OrgArc.R) ? 0 : (OrgArc.R < DimArc->R ? 1 : -1);
        f = std::fabs(DimArc->R - OrgArc.R);
    } else {
        const DtLine tangent{m, Toward(m, b + 90.0, 100.0 * s)};
        if (qoCalPosln(&tangent, &DrawPoint, &side) == 0) side = 0;
        f = CDtPoint::GetDistance(&DrawPoint, &m);
    }

    DtArc d = arc;
    if (Type != 1) {
        // An inward offset must leave a positive radius; with radius 50, an f of 50 or more is
        // refused before any part is made.
        if (side == -1 && (ZERO(OrgArc.R - f) || OrgArc.R - f < 0)) return 0;
        d.R = OrgArc.R + side * f;
    } else if (side * f > 0) {
        // Outward the arc grows about the same centre; inward it keeps its radius and the centre
        // slides back along the bisector. Sliding keeps both ends on the lines through the
        // measured ends, whereas a smaller concentric circle might not reach those lines at all.
        d.R += f;
    } else {
        d.Center = Toward(d.Center, b, side * f);
    }
    if (CW != 0) d.Condition |= kDtClockwise;
    qoCalArcAngle(Type == 3 ? 0 : 1, &d);

    DPoint p1{}, p2{}, q1{}, q2{};
    OrgArc.GetTipPoint(&p1, &p2);
    CDtArc(d).GetTipPoint(&q1, &q2);
    if (Type == 1) {
        DPoint x{};
        // Replaces the concentric tips by the points straight above the measured ends. For radius
        // 50 from 60 to 120 degrees and a new radius of 60, the first line runs at x = 25 and
        // meets the arc at about 65.4 degrees instead of 60. On a miss the tip stays.
        if (CrossOnBoth(d, DtLine{p1, Toward(p1, b, 2.0 * d.R)}, &x) != 0) q1 = x;
        if (CrossOnBoth(d, DtLine{p2, Toward(p2, b, 2.0 * d.R)}, &x) != 0) q2 = x;
    }

    const DPoint bases[2] = {p1, p2};
    for (int end = 0; end < 2; ++end) {
        auto* ext = new CQoDimExtLine(Fig);
        ext->SetParent(this);
        ext->SetDimAttr(ext->GetDimAttr() | (end == 0 ? DIMATTR_FIRST : DIMATTR_SECOND));
        const int made = Type == 1
                             ? ParallelExtLine(ext, bases[end], DtLine{q1, q2}, info, &Scale, &d, end)
                             : ext->MakeExtLine(bases[end], d, info.ELOffset, info.ELExtension, &Scale);
        if (made == 0) {
            // Not in the part list yet, so it has to be freed here.
            delete ext;
            return 0;
        }
        AddEntTail(ext, 1);
    }

    auto* text = new CQoDimArcText(Fig);
    text->SetParent(this);
    // The value is the length of the measured arc, not of the drawn one: radius 50 over 60 degrees
    // gives about 52.36.
    const CString value = text->MakeDimString(OrgArc.GetLength(), 0.0, nullptr, nullptr);
    text->SetText(CDtArc(d).GetMiddlePoint(), 1, 0, GetTextAngle(b - 90.0, nullptr), value, DIMATTR_TEXT);
    if (CQoDtbRecord* rec = text->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
    AddEntTail(text, 1);

    auto* line = new CQoDimTipArrow(Fig);
    line->SetParent(this);
    line->SetArc(&d, DIMATTR_DIM | DIMATTR_TEXTLINE);
    AddEntTail(line, 1);
    line->SetTip(info.LineAttr.Tips, info.LineAttr.Tipe);
    if (CQoDtbRecord* rec = line->GetDtbRecord()) rec->ConditionON(DIMCOND_FIXEDPART);

    // Also refreshes CW, and gives a later MakeDimension on this node its radius.
    SetDimArc(d);
    OptimizeDimLine();
    return 1;
}

int CQoDimArcLen::OptimizeDimLine() {
    // The result is ignored, so a text that could not be placed does not fail the build.
    UpdateTextPosition();
    return 1;
}

int CQoDimArcLen::UpdateTextPosition() {
    const DimInfo* info = GetDimInfo();
    if ((DimAttr & DIMATTR_DIMENSION) == 0 || info == nullptr) return 0;
    CQoDimEntity* text = GetEntHead(DIMATTR_TEXT, 0);
    CQoDimEntity* carrier = GetEntHead(DIMATTR_TEXTLINE, 0);
    if (text == nullptr || carrier == nullptr) return 0;
    const int mode = (info->Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0;
    DPoint at{};
    double angle = 0;
    unsigned char hbase = 1;
    DtLine l{};
    DtArc a{};
    const int onArc = carrier->GetArc(&a);
    if (onArc == 0 && carrier->GetLine(&l) != 0) {
        // On a straight carrier the text sits at the line's end, and a flipped reading direction
        // switches the horizontal base from 0 to 2. On an arc it sits at the middle with base 1.
        at = l.End;
        int flipped = 0;
        angle = GetTextAngle(mode, CDtLine(l).GetAngle(), &flipped);
        hbase = flipped != 0 ? 2 : 0;
    } else if (onArc != 0) {
        at = CDtArc(a).GetMiddlePoint();
        // Minus 90 turns the radial direction into the tangent: at the top of the arc, 90 degrees
        // becomes 0 and the text is level.
        angle = GetTextAngle(mode, Direction(a.Center, at) - 90.0, nullptr);
    } else {
        return 0;
    }
    if ((DimAttr & DIMATTR_NARROW) != 0 && (info->Attr & DIMINFO_NARROWGAP) != 0 && onArc != 0 &&
        (carrier->GetDimAttr() & DIMATTR_DIM) != 0) {
        const double g = info->TextGapL;
        // The gap is measured in scaled space, so the normal is taken there and the shift divided
        // back. With angle 0, scale 2 on both axes and a gap of 3, the text moves up by 1.5.
        const double d = atan2d(std::sin(angle * kDeg) * Scale.y, std::cos(angle * kDeg) * Scale.x) + 90.0;
        at.x += std::cos(d * kDeg) * g / Scale.x;
        at.y += std::sin(d * kDeg) * g / Scale.y;
    }
    // The string is read back and written unchanged; this step moves the text without measuring
    // again.
    const CString string = text->GetText(nullptr, nullptr, nullptr, nullptr);
    text->SetText(at, hbase, 0, angle, string, 0);
    return 1;
}

// --- records ------------------------------------------------------------------------------

int CQoDimArcLen::GetDimArcLenAttr(DimArcLenAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    out->Version = Type == 3 ? 11 : 10;
    out->Arc = OrgArc;
    out->Mode = Type;
    return GetExAttrData(&out->Head);
}

int CQoDimArcLen::SetDimArcLenAttr(const DimArcLenAttr& attr) {
    // The draw point, dimension arc and direction are not taken from the block; AfterReadProc gets
    // them from the line part.
    OrgArc = attr.Arc;
    Type = attr.Mode;
    return SetExAttrData(attr.Head);
}

int CQoDimArcLen::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimArcLenProc>(DIMCOND_FIXEDNODE, &CQoDimArcLen::GetDimArcLenAttr);
}

int CQoDimArcLen::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimArcLenProc>(&CQoDimArcLen::SetDimArcLenAttr);
}

int CQoDimArcLen::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 0);
}

namespace {

// An older text part becomes an arc text that keeps the text's block.
void ConvertOldText(CQoDimArcLen* dim) {
    CQoDimEntity* found = dim->FindDimText();
    auto* old = dynamic_cast<CQoDimText*>(found);
    // The second cast leaves a part alone that is already an arc text.
    if (old == nullptr || dynamic_cast<CQoDimArcText*>(found) != nullptr) return;
    DimTextAttr attr{};
    old->GetTextAttr(&attr);
    CQoDtbRecord rec(*old->GetDtbRecord());
    CString procName;
    if (rec.GetEntityProcName(procName) != 0) rec.DelEntityProc(procName);
    rec.SetEntityProc("CQoDimArcTextProc", &attr, sizeof attr);
    auto* text = new CQoDimArcText(dim->GetFig());
    if (text->SetDtbRecord(rec) == 0) {
        delete text;
        return;
    }
    // The new text goes in behind the old one before that is removed and freed, so it takes over
    // the same place in the order.
    const POSITION pos = dim->FindEnt(old, nullptr);
    dim->InsertEntAfter(pos, text, 0);
    delete dim->RemoveEnt(pos);
}

}  // namespace

int CQoDimArcLen::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    CQoDimEntity* ext[2]{};
    CQoDimEntity* line = nullptr;
    CQoDimEntity* extended[2]{};
    CQoDimEntity* carrier = nullptr;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr && (ext[0] == nullptr || ext[1] == nullptr || line == nullptr || extended[0] == nullptr ||
                              extended[1] == nullptr || carrier == nullptr)) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr) continue;
        const unsigned long a = part->GetDimAttr();
        DtArc arc{};
        // Runs before the skip test, so even a skipped part can supply an arc; a valid line
        // replaces it at the end.
        if ((a & DIMATTR_DIM) != 0 && part->GetArc(&arc) != 0) SetDimArc(arc);
        if ((a & DIMATTR_SKIPMASK) != 0) continue;
        const int side = (a & DIMATTR_FIRST) != 0 ? 0 : 1;
        if ((a & (DIMATTR_MADE | DIMATTR_EXTLINE)) == (DIMATTR_MADE | DIMATTR_EXTLINE)) {
            if (ext[side] == nullptr) ext[side] = part;
        } else if ((a & DIMATTR_DIM) != 0) {
            if (line == nullptr) line = part;
        } else if ((a & DIMATTR_EXTDLINE) != 0) {
            if (extended[side] == nullptr) extended[side] = part;
        }
        // The carrier may be the dimension line itself, as MakeDimension builds it, or an extended
        // line.
        if ((a & DIMATTR_TEXTLINE) != 0 && carrier == nullptr) carrier = part;
    }
    DtArc arc{};
    // Extended lines are optional; both extension lines, the line and the carrier are required.
    if (ext[0] == nullptr || ext[1] == nullptr || line == nullptr || carrier == nullptr || !ext[0]->IsValid(1) ||
        !ext[1]->IsValid(1) || !line->IsValid(1) || !carrier->IsValid(1) || line->GetArc(&arc) == 0) {
        return MarkInvalid();
    }
    // A separate mark part is the sign of an older figure; the text is converted just in that
    // case.
    if (CQoDimEntity* mark = FindArcMark()) {
        mark->SetDeleteNext(1);
        ConvertOldText(this);
    }
    CW = (arc.Condition & kDtClockwise) != 0 ? 1 : 0;
    DrawPoint = CDtArc(arc).GetMiddlePoint();
    if (qoDimArcNormaliseExtDimLines(extended, arc) == 0) MarkInvalid();
    SetDimArc(arc);
    return 0;
}
