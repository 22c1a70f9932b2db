/*
 * Lays out one part of a progressive dimension: a leader that serves as extension line, a
 * dimension line with its tip, and the value text. The two MakeDimension overloads build these
 * children from points, one for the origin part and one for a part measured from it. The move
 * methods mostly work out the new layout first, often in a temporary part, and then carry the
 * result over to the existing children. The part's own block holds no points or angles, so the
 * leader's points must stay in step with the part: AfterReadProc rebuilds the part's geometry from
 * them.
 */
#include "cad/kernel/dimension/qo_dim_sr_part.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_sr_geom.h"
#include "cad/kernel/dimension/qo_dim_sr_part_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimSRLeader, CQoDimEntity)
VT_IMPLEMENT_DYNCREATE(CQoDimSRPart, CQoDimension)

using dimsr::Add;
using dimsr::Along;
using dimsr::AngleOf;
using dimsr::Cross;
using dimsr::Dir;
using dimsr::Dist;
using dimsr::PaperStep;
using dimsr::Same;
using dimsr::Sub;
using dimsr::TakeScale;
using dimsr::TakeTextPlace;

// With normalise set, the result is a line direction in [0, 180), so opposite directions give the
// same value: 190 becomes 10, -30 becomes 330 and then 150, and 180 becomes 0. Values within
// tolerance of a multiple of 180 snap to exactly 0.
double qoDimSRNormalizeAngle(double angle, int normalise) {
    if (normalise == 0) return angle;
    if (ZERO(angle) || ZERO(angle - 360.0) || ZERO(angle + 360.0)) return 0.0;
    double a = angle - 360.0 * std::floor(angle / 360.0);
    if (ZERO(a) || ZERO(a - 360.0) || ZERO(a - 180.0)) return 0.0;
    return a > 180.0 ? a - 180.0 : a;
}

namespace {

// Both MakeDimension overloads give the leader this role, and GetEntLeader and ChangeLeader look
// it up by the same bits.
constexpr unsigned long kLeaderRole = DIMATTR_LEADER | DIMATTR_TEXTLINE;

int AngleMode(const DimInfo& info) { return (info.Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0; }

// The offset start of an extension line that runs from `from` along angle to `to` has
// passed its end when the line now points the other way.
int Reverses(const DPoint& start, const DPoint& to, double angle) {
    // The sign of the dot product with the direction decides. At angle 0 with the end at x = 3, an
    // offset start at x = 5 leaves -2 and counts as reversed; a start exactly on the end does not.
    const DPoint d = Sub(to, start);
    return d.x * cosd(angle) + d.y * sind(angle) < 0.0 ? 1 : 0;
}

DPoint PointAt(const CDtPolyLine& pl, int i) {
    DPoint p{};
    pl.GetPoint(i, &p);
    return p;
}

// Points are compared pairwise in order, so the same line stored from its other end counts as
// different.
int SamePolyLine(const CDtPolyLine& a, const CDtPolyLine& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!Same(PointAt(a, i), PointAt(b, i))) return 0;
    return 1;
}

void AddPoint(CDtPolyLine& pl, const DPoint& p) { pl.AddPoint(&p); }


}  // namespace

// --- the leader ---------------------------------------------------------------------------

CQoDimSRLeader::CQoDimSRLeader() { Init(nullptr); }

CQoDimSRLeader::CQoDimSRLeader(CQoFig* fig) : CQoDimEntity(fig) { Init(fig); }

CQoDimSRLeader::CQoDimSRLeader(const CQoDimSRLeader& other) : CQoDimEntity(other) { CopyLeader(other); }

CQoDimSRLeader& CQoDimSRLeader::operator=(const CQoDimSRLeader& other) {
    if (this != &other) {
        CQoDimEntity::operator=(other);
        CopyLeader(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment, which both copy the base class first. A new
// leader field needs an entry here, in Init and in the two attribute methods, or it gets lost on
// cloning or storing.
void CQoDimSRLeader::CopyLeader(const CQoDimSRLeader& other) {
    TextOnShelf = other.TextOnShelf;
    Side = other.Side;
    SpecPoint = other.SpecPoint;
    FootPoint = other.FootPoint;
    DirPoint = other.DirPoint;
    BasePoint = other.BasePoint;
    Width = other.Width;
    ELExtension = other.ELExtension;
    ELOffset = other.ELOffset;
}

// The attributes go into the record before the copy is made, so the copy starts from a record that
// matches the fields. The caller owns the result.
CQoDimEntity* CQoDimSRLeader::Clone() {
    SetExAttrDataToRec();
    return new CQoDimSRLeader(*this);
}

void CQoDimSRLeader::Init(CQoFig* fig) {
    // Read before the base Init runs, so the lengths below come from the parent the leader had on
    // entry.
    const CQoDimension* parent = Parent;
    CQoDimEntity::Init(fig);
    DimAttr = DIMATTR_LEADER;
    Modified = 1;
    TextOnShelf = 0;
    Side = 0;
    SpecPoint = FootPoint = DirPoint = BasePoint = DPoint{0.0, 0.0};
    Width = ELExtension = ELOffset = 0.0;
    if (const DimInfo* info = parent != nullptr ? parent->GetDimInfo() : nullptr) {
        Width = info->CharInfo.Width;
        ELExtension = info->ELExtension;
        ELOffset = info->ELOffset;
    }
}

// A zero width is refused and leaves all three lengths as they were; negative values lose their
// sign.
int CQoDimSRLeader::SetSRLeaderInfo(double width, double elOffset, double elExtension) {
    if (ZERO(width)) return 0;
    Width = std::fabs(width);
    ELOffset = std::fabs(elOffset);
    ELExtension = std::fabs(elExtension);
    return 1;
}

int CQoDimSRLeader::SetAttrPoints(int side, const DPoint& specPoint, const DPoint& footPoint,
                                  const DPoint& basePoint, const DPoint& dirPoint) {
    Side = side;
    SpecPoint = specPoint;
    FootPoint = footPoint;
    BasePoint = basePoint;
    DirPoint = dirPoint;
    return 1;
}

// Returns 0 for a null target or when the header can't be filled. For an invalid leader it still
// returns 1, but with only the header and version set and the rest zero.
int CQoDimSRLeader::GetSRLeaderAttr(DimSRLeaderAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    if (GetExAttrData(&out->Head) == 0) return 0;
    out->Version = 20;
    if (!IsValid(1)) return 1;
    out->TextOnShelf = TextOnShelf;
    out->Side = Side;
    out->SpecPoint = SpecPoint;
    out->FootPoint = FootPoint;
    out->DirPoint = DirPoint;
    out->BasePoint = BasePoint;
    // The lengths in force are the setting's, not the ones last read.
    if (const DimInfo* info = Parent != nullptr ? Parent->GetDimInfo() : nullptr) {
        out->Width = info->CharInfo.Width;
        out->ELExtension = info->ELExtension;
        out->ELOffset = info->ELOffset;
    }
    return 1;
}

// The header is taken in either case; a block marked invalid leaves the points and lengths
// untouched.
int CQoDimSRLeader::SetSRLeaderAttr(const DimSRLeaderAttr& attr) {
    SetExAttrData(attr.Head);
    if ((attr.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    TextOnShelf = attr.TextOnShelf;
    Side = attr.Side;
    SpecPoint = attr.SpecPoint;
    FootPoint = attr.FootPoint;
    DirPoint = attr.DirPoint;
    BasePoint = attr.BasePoint;
    Width = attr.Width;
    ELExtension = attr.ELExtension;
    ELOffset = attr.ELOffset;
    return 1;
}

int CQoDimSRLeader::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimSRLeaderProc>(&CQoDimSRLeader::SetSRLeaderAttr);
}

int CQoDimSRLeader::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimSRLeaderProc>(DIMCOND_FIXEDPART, &CQoDimSRLeader::GetSRLeaderAttr);
}

// --- the part -----------------------------------------------------------------------------

CQoDimSRPart::CQoDimSRPart() { Init(nullptr); }

CQoDimSRPart::CQoDimSRPart(CQoFig* fig) : CQoDimension(fig) { Init(fig); }

CQoDimSRPart::CQoDimSRPart(const CQoDimSRPart& other) : CQoDimension(other) { CopyPart(other); }

CQoDimSRPart& CQoDimSRPart::operator=(const CQoDimSRPart& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyPart(other);
    }
    return *this;
}

// Covers the part's own fields only, after the base class has been copied by the caller; the
// children are not handled here.
void CQoDimSRPart::CopyPart(const CQoDimSRPart& other) {
    BasePoint = other.BasePoint;
    SpecPoint = other.SpecPoint;
    DrawPoint = other.DrawPoint;
    DimAngle = other.DimAngle;
    ExtAngle = other.ExtAngle;
    TextOnShelf = other.TextOnShelf;
    ELExtension = other.ELExtension;
    ELOffset = other.ELOffset;
}

CQoDimEntity* CQoDimSRPart::Clone() {
    SetExAttrDataToRec();
    return new CQoDimSRPart(*this);
}

void CQoDimSRPart::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_DIMENSION);
    BasePoint = SpecPoint = DrawPoint = DPoint{0.0, 0.0};
    DimAngle = 0.0;
    // ExtAngle is relative to DimAngle: extension lines run along DimAngle + ExtAngle, which by
    // default is square to the dimension line.
    ExtAngle = 90.0;
    TextOnShelf = 0;
    ELExtension = ELOffset = 0.0;
}

// PrepareTemporary passes 0 for normalise, because folding the angle into [0, 180) could turn the
// direction round and with it the sign of the measured value.
void CQoDimSRPart::SetDimAngle(double angle, int normalise) {
    DimAngle = qoDimSRNormalizeAngle(angle, normalise);
}

CQoDimSRLeader* CQoDimSRPart::GetEntLeader() const {
    return dynamic_cast<CQoDimSRLeader*>(GetEntHead(kLeaderRole, 3));
}

CQoDimEntity* CQoDimSRPart::GetEntText() const { return GetEntHead(DIMATTR_TEXT, 3); }

CQoDimEntity* CQoDimSRPart::GetEntArrow() const { return GetEntHead(DIMATTR_DIM, 3); }

// Shortest extension line that the layout accepts, in model units along the extension direction.
// With character width 3, offset 1 and extension 2 the paper length is 3.3 + 1 + 4 = 8.3 before
// scaling. Callers let a length equal to it within tolerance pass.
double CQoDimSRPart::MinExtension(const DimInfo& info) const {
    const double paper = info.CharInfo.Width * 1.1 + info.ELOffset + 2.0 * info.ELExtension;
    return CDtLine::ScaleLength(paper, DimAngle + ExtAngle, Scale, 1);
}

// Height of one text line plus its line space, in model units. The measured rectangle is used when
// the text can supply one; otherwise, also for a null text, the character height of the setting
// stands in.
double CQoDimSRPart::TextLineHeight(CQoDimEntity* text, const DimInfo& info, double angle) {
    double tw = 0.0;
    DRect rect{};
    if (text != nullptr &&
        text->GetTextRect(&rect, nullptr, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) != 0)
        tw = rect.Max.y - rect.Min.y;
    else
        tw = CDtLine::ScaleLength(info.CharInfo.Height, angle + 90.0, Scale, 1);
    return tw + CDtLine::ScaleLength(info.CharInfo.LineSpace, angle + 90.0, Scale, 1);
}

// Sets the parent and the record condition only; the caller still has to put the child in the list
// with AddEntTail.
void CQoDimSRPart::AdoptLine(CQoDimEntity* part) {
    part->SetParent(this);
    part->GetDtbRecord()->ConditionON(DIMCOND_FIXEDPART);
}

// Clears the text's line space unless the character style asks for it; a style number without a
// style counts as not asking. Text on a shelf, text of another element type and a part without a
// figure or style control keep theirs.
void CQoDimSRPart::ApplyLineSpaceRule(CQoDimEntity* text, const DimInfo& info) const {
    if (TextOnShelf != 0 || Fig == nullptr || text->GetEtype() != kEtypeChar) return;
    const CQoCharStyleCtrl* styles = Fig->GetCharStyleCtrl();
    if (styles == nullptr) return;
    const CQoCharStyle* style = styles->GetStyle(info.StyleNo);
    if (style == nullptr || style->IsUseLineDist() == 0) text->GetDtbRecord()->RefDtbRecChar()->Info.LineSpace = 0.0;
}

// A temporary part must share the setting, both angles and the scale, or its layout would not be
// comparable with this part's.
void CQoDimSRPart::PrepareTemporary(CQoDimSRPart& temp) const {
    if (const DimInfo* info = GetDimInfo()) temp.SetDimInfo(info);
    temp.SetDimAngle(DimAngle, 0);
    temp.ExtAngle = ExtAngle;
    temp.Scale = Scale;
}


// Builds the origin part, whose value is 0. With DimAngle 0, ExtAngle 90, p = (10, 0) and q = (50,
// 20), the extension line runs from p to d = (10, 20). The children are removed before anything is
// checked, so a return of 0 leaves the part without them; MoveDrawPoint avoids this by building in
// a temporary part.
int CQoDimSRPart::MakeDimension(const DPoint& p, const DPoint& q, const DPoint* scale) {
    RemoveAllEnt();
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    TakeScale(*this, scale);
    // MoveDrawPoint and AfterReadProc tell the origin part from the others by this mark.
    DimAttr |= DIMATTR_FIRST;
    Modified = 1;
    if (ZERO(Dist(p, q))) return 0;
    const double phi = DimAngle + ExtAngle;
    DPoint d{};
    if (Cross(Along(p, phi), Along(q, DimAngle), &d) == 0) return 0;
    DrawPoint = d;
    const CDtLine e(&p, &d);
    const double length = e.GetLength();
    const double h = MinExtension(info);
    if (ZERO(length) || (length < h && !ZERO(length - h))) return 0;
    SpecPoint = p;
    BasePoint = d;
    const double eAngle = e.GetAngle();
    // The visible line starts ELOffset away from the measured point. If that gap carries the start
    // past d, there is nothing left to draw and the layout fails.
    DPoint start = p;
    if (!ZERO(info.ELOffset)) {
        start = Add(p, PaperStep(eAngle, info.ELOffset, Scale));
        if (Reverses(start, d, eAngle)) return 0;
    }

    auto leader = std::make_unique<CQoDimSRLeader>(Fig);
    AdoptLine(leader.get());
    CDtPolyLine pl;
    AddPoint(pl, start);
    AddPoint(pl, d);
    leader->SetPolyLine(pl, kLeaderRole);
    leader->SetTip(0, 0);
    // For the origin the last point only records a direction: it lies 10 units from d along
    // DimAngle, and AfterReadProc gets DimAngle back from the pair.
    leader->SetAttrPoints(0, p, d, d, Add(d, Dir(DimAngle, 10.0)));
    AddEntTail(leader.release(), 1);

    int turned = 0;
    const double tAng = GetTextAngle(AngleMode(info), eAngle, &turned);
    const DPoint base = Add(d, PaperStep(eAngle, 0.25 * info.CharInfo.Width, Scale));
    auto text = std::make_unique<CQoDimText>(Fig);
    text->SetParent(this);
    const CString string = text->MakeDimString(0.0, 0.0, (info.Attr & DIMINFO_SR_NOSIGN) != 0 ? nullptr : " ", nullptr);
    text->SetText(base, turned != 0 ? 2 : 0, TextOnShelf != 0 ? 0 : 1, tAng, string, DIMATTR_TEXT);
    const std::uint32_t hidden = DIMINFO_SR_ARROW | DIMINFO_SR_NOORIGIN;
    // The origin's text is hidden only when both bits are set; one alone leaves it visible.
    if ((info.Attr & hidden) == hidden) text->SetInvisible(1);
    // The list takes the text over on release, so this plain pointer is what the line space step
    // below works with.
    CQoDimText* own = text.get();
    AddEntTail(text.release(), 1);
    ApplyLineSpaceRule(own, info);

    // Must come last: ChangeLeader looks up the leader among the children and measures the text.
    // If it can't add the shelf, the part goes on without one and still counts as made.
    if (TextOnShelf != 0 && ChangeLeader(1) == 0) TextOnShelf = 0;
    return 1;
}

// Builds a part measured from the origin: p is the measured point, q the origin's point on the
// dimension line and r the start of this part's arrow line. With DimAngle 0, ExtAngle 90, p = (30,
// 5), q = (0, 20) and r = (12, 20), x is (0, 5), the extension line needs a length of 15 and the
// measured step is (30, 0).
int CQoDimSRPart::MakeDimension(const DPoint& p, const DPoint& q, const DPoint& r, const DPoint* scale,
                                MakeDimParam* param) {
    RemoveAllEnt();
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    TakeScale(*this, scale);
    // Mode 0 allows the text to be moved clear of its neighbour; any other mode ignores PrevPoint
    // and leaves the text in line with its point.
    const int mode = param != nullptr ? param->Mode : 0;
    const DPoint* prev = param != nullptr && mode == 0 ? param->PrevPoint : nullptr;
    const double phi = DimAngle + ExtAngle;
    const int angleMode = AngleMode(info);

    const double tAng = GetTextAngle(angleMode, phi, nullptr);
    // The guide lines through q, r and the previous text point all run along the text direction
    // with the same sense. StrictlyBetween depends on this, as it compares signs of sides.
    const DPoint back = Dir(tAng, 100.0);
    const CDtLine l1(Sub(q, back).x, Sub(q, back).y, q.x, q.y);
    const int sameQR = ZERO(Dist(q, r));
    const CDtLine l4 = sameQR ? l1 : CDtLine(r.x - back.x, r.y - back.y, r.x, r.y);

    DPoint x{};
    if (Cross(Along(p, DimAngle), l1, &x) == 0) return 0;
    // x is the point level with p on the origin's guide line, so its distance to q is the
    // extension length, and p - x is the value to print.
    const double level = Dist(x, q);
    const double h = MinExtension(info);
    // A point on the dimension line, or too near it for its text, has no extension line.
    if (ZERO(level) || (level < h && !ZERO(level - h))) return 0;

    const double vAng = AngleOf(x, p);
    // Compares two vectors of length 10. The same direction gives a gap of 0 and sign 1; opposite
    // directions give a gap of 20 and sign -1. The sign selects the text's prefix and is kept as
    // the leader's Side.
    const DPoint gap = Sub(Dir(DimAngle, 10.0), Dir(vAng, 10.0));
    const int sign = std::hypot(gap.x, gap.y) <= 10.0 ? 1 : -1;

    auto text = std::make_unique<CQoDimText>(Fig);
    text->SetParent(this);
    const char* prefix = (info.Attr & DIMINFO_SR_NOSIGN) != 0 ? nullptr : (sign < 0 ? "-" : " ");
    const CString string = text->MakeDimString(p.x - x.x, p.y - x.y, prefix, nullptr);
    // The base point is provisional: the text needs its string, setting and line space before it
    // can be measured, and its measured height decides where it goes.
    text->SetText(DPoint{0.0, 0.0}, 0, TextOnShelf != 0 ? 0 : 1, tAng, string, DIMATTR_TEXT);
    text->GetDtbRecord()->ConditionON(DIMCOND_FIXEDPART);
    text->ApplyDimInfo();
    ApplyLineSpaceRule(text.get(), info);

    const double tw = TextLineHeight(text.get(), info, tAng);
    // One text line, pointing away from the origin on the side where p lies.
    const DPoint s = Dir(vAng, tw);

    // Separation: a text within one line of its neighbour's moves one line beyond it.
    int jogged = 0;
    DPoint t{};
    if (mode == 0) {
        // With a text line of 4 and the previous text at 10 along the dimension line, a point at
        // 12 falls between 10 and 14, so its text goes to 14.
        if (prev != nullptr) {
            const CDtLine lp(prev->x - back.x, prev->y - back.y, prev->x, prev->y);
            if (dimsr::StrictlyBetween(p, lp, dimsr::Moved(lp, s))) {
                t = Add(*prev, s);
                jogged = 1;
            }
        } else if (dimsr::StrictlyBetween(p, l1, dimsr::Moved(l4, s))) {
            t = Add(sameQR ? q : r, s);
            jogged = 1;
        }
    }
    if (jogged == 0) {
        // When q and r coincide they give no direction for the dimension line, so a step s from q
        // supplies it.
        const DPoint to = sameQR ? Add(q, s) : r;
        if (Cross(Along(p, phi), CDtLine(&q, &to), &t) == 0) return 0;
    }
    SpecPoint = p;
    BasePoint = q;
    DrawPoint = t;

    CDtLine arrowLine(&r, &t);
    DPoint foot = t;
    // For a jogged part t is where the text goes, while foot is where the straight extension line
    // would meet the dimension line. It has to be found before arrowLine is shifted below.
    if (jogged != 0 && Cross(Along(p, phi), arrowLine, &foot) == 0) return 0;
    CDtLine e(&p, &foot);
    const double eAngle = e.GetAngle();
    int turned = 0;
    // Asked again with the real direction of the extension line, which may run opposite to the phi
    // used for tAng when the dimension line lies on the other side of p.
    GetTextAngle(angleMode, eAngle, &turned);
    if (turned != 0) text->SetTextHBase(2);
    text->SetTextBasePoint(Add(t, PaperStep(eAngle, 0.25 * info.CharInfo.Width, Scale)));

    if (!ZERO(info.ELOffset)) {
        e.Start = Add(p, PaperStep(eAngle, info.ELOffset, Scale));
        if (Reverses(e.Start, foot, eAngle)) return 0;
    }
    const DPoint v = ZERO(info.ELExtension) ? DPoint{0.0, 0.0} : PaperStep(eAngle, info.ELExtension, Scale);
    const DPoint minusV{-v.x, -v.y};
    // The dimension line is pulled back towards p by ELExtension, so the extension line reaches
    // past it by that length.
    arrowLine.Prll(&minusV);
    if (jogged != 0) {
        // The jog in numbers: with the text point t at height 20, extension 2, width 3, scale 1
        // and the extension line running upwards, the dimension line lies at 18. The extension
        // line stops at 13, slants over to the text's position at 16 and runs straight up to 20.
        const DPoint w = Add(Add(v, v), PaperStep(eAngle, info.CharInfo.Width, Scale));
        DPoint end{};
        if (Cross(e, Along(Sub(t, w), DimAngle), &end) == 0) return 0;
        e.End = end;
    }

    CDtPolyLine pl;
    AddPoint(pl, e.Start);
    AddPoint(pl, e.End);
    if (jogged != 0) {
        const DPoint bend = Sub(t, Add(v, v));
        // Without an extension step the bend falls on t and is left out, which gives a jogged
        // leader three points instead of four.
        if (!Same(bend, t)) AddPoint(pl, bend);
        AddPoint(pl, t);
    }
    auto leader = std::make_unique<CQoDimSRLeader>(Fig);
    AdoptLine(leader.get());
    leader->SetPolyLine(pl, kLeaderRole | (jogged != 0 ? DIMATTR_NARROW : 0));
    leader->SetTip(0, 0);
    // AfterReadProc takes ExtAngle from p to foot. Storing t as the foot would tilt that angle for
    // a jogged part; t goes in as the direction point instead and comes back as DrawPoint.
    leader->SetAttrPoints(sign, p, foot, q, t);
    // The part tells its re-layouts that its text stands off its extension line.
    if (jogged != 0)
        DimAttr |= DIMATTR_NARROW;
    else
        DimAttr &= ~static_cast<unsigned long>(DIMATTR_NARROW);
    Modified = 1;
    AddEntTail(leader.release(), 1);

    auto arrow = std::make_unique<CQoDimTipArrow>(Fig);
    AdoptLine(arrow.get());
    arrow->SetLine(&arrowLine, DIMATTR_DIM);
    arrow->SetTip(0, info.LineAttr.Tipe);
    // The dimension line is made in any case and only hidden without the arrow bit, so the moves
    // and AfterReadProc still have a child to look for.
    arrow->SetInvisible((info.Attr & DIMINFO_SR_ARROW) == 0 ? 1 : 0);
    AddEntTail(arrow.release(), 1);
    CQoDimText* own = text.get();
    AddEntTail(text.release(), 1);
    ApplyLineSpaceRule(own, info);

    if (TextOnShelf != 0 && ChangeLeader(1) == 0) TextOnShelf = 0;
    return 1;
}

// Adds the shelf, a last leader point that carries the line along the text, or takes it away when
// add is 0. With an extension step a straight leader has 2 points and a jogged one 4; the shelf
// makes that 3 and 5. Any other count is refused and the leader stays as it was.
int CQoDimSRPart::ChangeLeader(int add) {
    const DimInfo* info = GetDimInfo();
    CQoDimEntity* leader = GetEntHead(kLeaderRole, 0);
    CDtPolyLine pl;
    if (info == nullptr || leader == nullptr || leader->GetPolyLine(&pl) == 0) return 0;
    const int n = pl.GetCount();
    // A jogged leader made without the extension step counts as four points.
    const int b = ZERO(info->ELExtension) && n > 2 ? n + 1 : n;
    if (add == 0) {
        if (b != 3 && b != 5) return 0;
        pl.DelPoint(n - 1);
        leader->SetPolyLine(pl, 0);
        return 1;
    }
    if ((b != 2 && b != 4) || n < 2) return 0;
    DRect rect{};
    if (GetTextRect(&rect, nullptr, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) == 0) return 0;
    const double w = rect.Max.x - rect.Min.x;
    const DPoint last = PointAt(pl, n - 1), before = PointAt(pl, n - 2);
    const double g = b == n ? AngleOf(before, last) : AngleOf(last, before);
    // The measured text width w is already in model units, while the quarter character width is a
    // paper length and needs the scale: w = 12 and width 4 at scale 1 give a shelf of 13.
    AddPoint(pl, Add(Add(last, Dir(g, w)), PaperStep(g, 0.25 * info->CharInfo.Width, Scale)));
    leader->SetPolyLine(pl, 0);
    return 1;
}

// --- re-layout ----------------------------------------------------------------------------

void CQoDimSRPart::FindLayoutParts(CQoDimSRLeader** leader, CQoDimEntity** arrow, CQoDimEntity** text) const {
    *leader = nullptr;
    *arrow = nullptr;
    *text = nullptr;
    // When several children fit a role the last one wins. Whatever is neither a leader nor a text
    // is taken as the arrow line.
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = GetEntNext(pos);
        if (e == nullptr || !e->IsValid(3)) continue;
        const unsigned long a = e->GetDimAttr();
        auto* l = dynamic_cast<CQoDimSRLeader*>(e);
        auto* t = dynamic_cast<CQoDimText*>(e);
        if (l != nullptr && (a & DIMATTR_LEADER) != 0)
            *leader = l;
        else if (t != nullptr && (a & DIMATTR_TEXT) != 0 && (a & DIMATTR_DIM) == 0)
            *text = t;
        else if ((a & DIMATTR_LEADER) == 0 && t == nullptr)
            *arrow = e;
    }
}

// Lays the part out anew for the given q and r and updates only what differs. Returns 0 on
// failure, 1 when leader, draw point or text place were updated, 2 when only the arrow line
// changed and 3 when nothing did. The layout is made in a temporary part first, so a layout that
// can't be made leaves this one unchanged.
int CQoDimSRPart::MoveDrawPoint(const DPoint& q, const DPoint& r, DPoint* prev, unsigned long flags) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || !IsValid(3)) return 0;
    CQoDimSRLeader* leader = nullptr;
    CQoDimEntity *arrow = nullptr, *text = nullptr;
    FindLayoutParts(&leader, &arrow, &text);

    CQoDimSRPart temp(Fig);
    PrepareTemporary(temp);
    int made = 0;
    if ((DimAttr & DIMATTR_FIRST) != 0) {
        made = temp.MakeDimension(SpecPoint, q, &Scale);
    } else {
        // A flag value of 1 switches the separation of neighbouring texts off.
        MakeDimParam param{flags == 1 ? 1 : 0, prev};
        made = temp.MakeDimension(SpecPoint, q, r, &Scale, &param);
    }
    if (made == 0) return 0;
    CQoDimSRLeader* newLeader = nullptr;
    CQoDimEntity *newArrow = nullptr, *newText = nullptr;
    temp.FindLayoutParts(&newLeader, &newArrow, &newText);

    // Bit 1 stands for the leader, 2 for the arrow line and 4 for the draw point.
    int mask = 0;
    if (!Same(temp.DrawPoint, DrawPoint)) {
        SetModifiedFlag(1, 0);
        mask |= 4;
    }
    DrawPoint = temp.DrawPoint;
    BasePoint = temp.BasePoint;
    // Only the jog mark comes from the temporary part; the other bits, such as the origin mark,
    // stay this part's own.
    DimAttr = (DimAttr & ~static_cast<unsigned long>(DIMATTR_NARROW)) | (temp.DimAttr & DIMATTR_NARROW);
    Modified = 1;

    if (newLeader != nullptr && leader == nullptr) {
        // The new child belongs to the temporary part, which ends with this call, so a clone is
        // added.
        AddEntTail(newLeader->Clone(), 1);
        mask |= 1;
    } else if (newLeader == nullptr && leader != nullptr) {
        leader->SetDeleteNext(1);
        mask |= 1;
    } else if (newLeader != nullptr) {
        CDtPolyLine was, now;
        leader->GetPolyLine(&was);
        newLeader->GetPolyLine(&now);
        if (!SamePolyLine(was, now)) {
            leader->SetPolyLine(now, 0);
            // The leader's points go along with its line, since a later read rebuilds the part
            // from them.
            DimSRLeaderAttr attr{};
            newLeader->GetSRLeaderAttr(&attr);
            leader->SetSRLeaderAttr(attr);
            mask |= 1;
        }
    }
    if (newArrow != nullptr && arrow == nullptr) {
        AddEntTail(newArrow->Clone(), 1);
        mask |= 2;
    } else if (newArrow == nullptr && arrow != nullptr) {
        arrow->SetDeleteNext(1);
        mask |= 2;
    } else if (newArrow != nullptr) {
        DtLine was{}, now{};
        arrow->GetLine(&was);
        newArrow->GetLine(&now);
        if (CDtLine(was) != now) {
            arrow->SetLine(&now, 0);
            mask |= 2;
        }
    }
    if (mask == 0) return 3;
    if (mask == 2) return 2;
    if (newText != nullptr && text == nullptr) {
        if (AddEntTail(newText->Clone(), 1) == nullptr) return 0;
    } else if (newText == nullptr && text != nullptr) {
        text->SetDeleteNext(1);
    } else if (newText != nullptr) {
        TakeTextPlace(text, newText);
    }
    return 1;
}

// Mode 0 shifts the dimension line so that it passes through p and carries the children along. Any
// other mode moves the start of the arrow line to p's position along it and returns 2 if that was
// enough, or 1 after a new layout.
int CQoDimSRPart::MoveDrawPoint(const DPoint& p, int mode, DPoint* prev) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    const double phi = DimAngle + ExtAngle;
    CQoDimSRLeader* leader = GetEntLeader();
    if (mode == 0) {
        DPoint n{};
        if (Cross(Along(SpecPoint, phi), Along(p, DimAngle), &n) == 0) return 0;
        const double length = Dist(SpecPoint, n);
        const double h = MinExtension(info);
        if (ZERO(length) || (length < h && !ZERO(length - h))) return 0;
        CDtPolyLine pl;
        // A jogged text doesn't stand on the extension line through SpecPoint, so its new draw
        // point is taken on the parallel through the leader's last point.
        if (leader != nullptr && (leader->GetDimAttr() & DIMATTR_NARROW) != 0 && leader->GetPolyLine(&pl) != 0 &&
            Cross(Along(p, DimAngle), Along(PointAt(pl, pl.GetCount() - 1), phi), &n) == 0)
            return 0;
        // Past the measured point the part turns over to the other side.
        const CDtLine m = Along(SpecPoint, phi + 90.0);
        const int flip = m.Position(&DrawPoint) * m.Position(&n) == -1 ? 1 : 0;
        CDtPoint target(n.x, n.y);
        // The children are first shifted on their old side and then mirrored. With SpecPoint at
        // height 0, DrawPoint at 20 and a target of -30, the mirrored target is 30, the shift is
        // +10, and the mirror then brings everything to -30.
        if (flip != 0) target.Mirr(&m);
        const DPoint d = Sub(target, DrawPoint);
        if (leader != nullptr && leader->GetPolyLine(&pl) != 0) {
            // Point 0 stays, because it is tied to the measured point, which doesn't move.
            for (int i = 1; i < pl.GetCount(); ++i) {
                const DPoint moved = Add(PointAt(pl, i), d);
                pl.SetPoint(i, &moved);
            }
            leader->SetPolyLine(pl, 0);
            leader->FootPoint = Add(leader->FootPoint, d);
            leader->DirPoint = Add(leader->DirPoint, d);
            leader->BasePoint = Add(leader->BasePoint, d);
        }
        POSITION pos = GetEntHeadPosition();
        while (pos != nullptr) {
            CQoDimEntity* e = GetEntNext(pos);
            // The leader is skipped, having been shifted point by point above; moving it as a
            // whole would shift it twice.
            if (e != nullptr && e != leader && e->IsValid(3)) e->Move(d.x, d.y);
        }
        if (flip != 0) {
            pos = GetEntHeadPosition();
            while (pos != nullptr) {
                CQoDimEntity* e = GetEntNext(pos);
                if (e != nullptr && (e == leader || e->IsValid(3))) e->Mirror(m.Start, m.End);
            }
        }
        // Uses the full step from the old draw point to n, not the shift d, which differs from it
        // after a flip. DrawPoint must therefore be overwritten after this line.
        BasePoint = Add(BasePoint, Sub(n, DrawPoint));
        DrawPoint = n;
        Modified = 1;
        return 1;
    }

    // The origin part is built without an arrow line, so there is no start to move.
    if ((DimAttr & DIMATTR_FIRST) != 0) return 0;
    const double along = AngleOf(SpecPoint, DrawPoint);
    DPoint x{};
    if (Cross(CDtLine(&BasePoint, &DrawPoint), Along(p, along), &x) == 0) return 0;
    const double tw = TextLineHeight(GetEntText(), info, info.CharInfo.Slope);
    // One text line beyond the arrow's new start; a measured point between the base line and here
    // would need its text moved.
    const DPoint n = Add(x, Dir(AngleOf(BasePoint, DrawPoint), tw));
    CQoDimEntity* arrow = GetEntArrow();
    // With no previous text, no jog so far and none needed now, the leader and text can stay, and
    // only the arrow's start slides along its line.
    if (prev == nullptr && !dimsr::StrictlyBetween(SpecPoint, Along(BasePoint, along), Along(n, along)) &&
        (DimAttr & DIMATTR_NARROW) == 0) {
        DtLine line{};
        if (arrow == nullptr || arrow->GetLine(&line) == 0) return 0;
        DPoint start{};
        if (Cross(Along(p, along), CDtLine(line), &start) == 0) return 0;
        if (!Same(start, line.Start)) {
            line.Start = start;
            arrow->SetLine(&line, 0);
        }
        return 2;
    }
    CQoDimSRPart temp(Fig);
    PrepareTemporary(temp);
    MakeDimParam param{0, prev};
    // x takes the place of r, so the arrow line of the new layout starts level with p.
    if (temp.MakeDimension(SpecPoint, BasePoint, x, &Scale, &param) == 0) return 0;
    Modified = 1;
    DimAttr = (DimAttr & ~static_cast<unsigned long>(DIMATTR_NARROW)) | (temp.DimAttr & DIMATTR_NARROW);
    DrawPoint = temp.DrawPoint;
    // Results are copied onto children that exist on both sides; unlike the other overload, this
    // one neither adds nor deletes any.
    CQoDimSRLeader* newLeader = temp.GetEntLeader();
    if (leader != nullptr && newLeader != nullptr) {
        CDtPolyLine now;
        newLeader->GetPolyLine(&now);
        leader->SetPolyLine(now, 0);
        DimSRLeaderAttr attr{};
        newLeader->GetSRLeaderAttr(&attr);
        leader->SetSRLeaderAttr(attr);
    }
    CQoDimEntity* newArrow = temp.GetEntArrow();
    DtLine line{};
    if (arrow != nullptr && newArrow != nullptr && newArrow->GetLine(&line) != 0) arrow->SetLine(&line, 0);
    CQoDimEntity* text = GetEntText();
    CQoDimEntity* newText = temp.GetEntText();
    if (text != nullptr && newText != nullptr) TakeTextPlace(text, newText);
    return 1;
}

// Lengthens or shortens the extension line at the measured end. The new point is projected onto
// the present extension line, so the measured value can't change. Refused when the line would get
// shorter than MinExtension allows.
int CQoDimSRPart::MoveSpecPoint(const DPoint& p, int offsetGiven) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || !IsValid(3)) return 0;
    CQoDimSRLeader* leader = GetEntLeader();
    CDtPolyLine pl;
    if (leader == nullptr || leader->GetPolyLine(&pl) == 0 || pl.GetCount() < 2) return 0;
    DPoint from = p;
    DPoint o{0.0, 0.0};
    if (offsetGiven != 0 && !ZERO(info.ELOffset)) {
        // Here p is the visible start of the line, so the gap is taken off to reach the measured
        // point: with a gap of 2 upwards, a start at height 7 means a point at 5.
        o = PaperStep(AngleOf(PointAt(pl, 0), PointAt(pl, 1)), info.ELOffset, Scale);
        from = Sub(p, o);
    }
    const double phi = DimAngle + ExtAngle;
    const CDtLine ext = Along(SpecPoint, phi);
    DPoint x{}, y{};
    if (Cross(ext, Along(from, DimAngle), &x) == 0 || Cross(ext, Along(DrawPoint, DimAngle), &y) == 0) return 0;
    const double length = Dist(x, y);
    const double h = MinExtension(info);
    if (ZERO(length) || (length < h && !ZERO(length - h))) return 0;
    const CDtLine line = Along(DrawPoint, DimAngle);
    // The measured point may not cross to the other side of the dimension line.
    if (line.Position(&x) * line.Position(&SpecPoint) == -1) return 0;
    SpecPoint = x;
    const DPoint start = Add(x, o);
    pl.SetPoint(0, &start);
    leader->SetPolyLine(pl, 0);
    leader->SpecPoint = x;
    SetModifiedFlag(1, 0);
    return 1;
}

// --- reading ------------------------------------------------------------------------------

int CQoDimSRPart::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

// Restores points, angles and the shelf state from the leader. Returns -1 only when the base class
// fails; missing children mark the part invalid, but as long as there is a leader the fields are
// still filled in.
int CQoDimSRPart::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    CQoDimSRLeader* leader = nullptr;
    CQoDimEntity *arrow = nullptr, *text = nullptr;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = GetEntNext(pos);
        if (e == nullptr || !e->IsValid(3)) continue;
        auto* l = dynamic_cast<CQoDimSRLeader*>(e);
        // The first match for each role counts here, whereas FindLayoutParts keeps the last.
        if (leader == nullptr && l != nullptr && (e->GetDimAttr() & DIMATTR_LEADER) != 0) leader = l;
        if (arrow == nullptr && (e->GetDimAttr() & DIMATTR_DIM) != 0) arrow = e;
        if (text == nullptr && dynamic_cast<CQoDimText*>(e) != nullptr) text = e;
    }
    const int origin = (DimAttr & DIMATTR_FIRST) != 0;
    // An origin part has no arrow line, so its leader fills the place and the check below doesn't
    // reject it.
    if (origin && arrow == nullptr) arrow = leader;
    if (leader == nullptr || arrow == nullptr || text == nullptr) {
        MarkInvalid();
        if (leader == nullptr) return 0;
    }
    CDtPolyLine pl;
    if (leader->GetPolyLine(&pl) == 0) {
        leader->SetDimAttr(leader->GetDimAttr() | DIMATTR_INVALID);
        return MarkInvalid();
    }
    // The origin's DirPoint is only a direction mark 10 units away, so its draw point has to come
    // from BasePoint.
    DrawPoint = origin ? leader->BasePoint : leader->DirPoint;
    BasePoint = leader->BasePoint;
    SpecPoint = leader->SpecPoint;
    // For a part on the negative side the line from base to text runs against DimAngle, so it is
    // read backwards: base at 0 and text at -30 give angle 0, not 180.
    DimAngle = leader->Side == -1 ? AngleOf(leader->DirPoint, leader->BasePoint)
                                  : AngleOf(leader->BasePoint, leader->DirPoint);
    ExtAngle = qoDimRelativeAngle(AngleOf(leader->SpecPoint, leader->FootPoint), DimAngle);
    TextOnShelf = leader->TextOnShelf;
    ELExtension = static_cast<float>(leader->ELExtension);
    ELOffset = static_cast<float>(leader->ELOffset);
    // The shelf point doesn't count; without it at least two points must remain to form an
    // extension line.
    if (pl.GetCount() - (TextOnShelf == 1 ? 1 : 0) < 2) {
        leader->SetDimAttr(leader->GetDimAttr() | DIMATTR_INVALID);
        MarkInvalid();
    }
    auto* dimText = dynamic_cast<CQoDimText*>(text);
    DimInfo info{};
    // A text without the reformat bit takes that bit out of the part's setting as well.
    if (dimText != nullptr && (dimText->GetAttr() & DIMINFO_REFORMAT) == 0 && GetDimInfo(&info) != 0) {
        info.Attr &= ~DIMINFO_REFORMAT;
        SetDimInfo(&info);
    }
    return 0;
}

// --- the block ----------------------------------------------------------------------------

int CQoDimSRPart::GetSRPartAttr(DimSRPartAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    if (GetExAttrData(&out->Head) == 0) return 0;
    if (GetDimInfo() != nullptr) out->Version = 10;
    return 1;
}

int CQoDimSRPart::SetSRPartAttr(const DimSRPartAttr& attr) { return SetExAttrData(attr.Head); }

int CQoDimSRPart::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimSRPartProc>(&CQoDimSRPart::SetSRPartAttr);
}

int CQoDimSRPart::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimSRPartProc>(DIMCOND_FIXEDNODE, &CQoDimSRPart::GetSRPartAttr);
}
