/*
 * Builds, moves, removes and checks the arcs that carry an angular or arc-length dimension line
 * past its ends, and probes where a direction meets that line. Editing starts from the part that
 * holds DIMATTR_DIM: its arc gives centre, radius and ends, and a sign of -1 for a clockwise
 * dimension reverses the outward steps. An extension shares one end with the dimension arc, takes
 * over the tip there and may take over the text line bit. The follow step reads the new ends from
 * the arc it is given, so that arc has to be settled first.
 */
#include "cad/kernel/dimension/qo_dim_arc_shared.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

using dimarc::DirectionOf;
using dimarc::kDeg;
using dimarc::PointOn;
constexpr double kPi = 3.141592653589793;

// The opening that an extended dimension line of a radius r gets by default: 15 degrees,
// or the angle of the setting's extension when that is shorter than r (0 for none).
double DefaultOpening(const DimInfo& info, const DPoint& scale, double r) {
    // The smaller factor is used, and a zero factor leaves the extension unscaled instead of
    // dividing by it. With DLExtension 10, scale 2 and r 20, ext is 5 and the opening 5 * 360 / (2
    // * pi * 20), about 14.3 degrees.
    const double s = scale.x < scale.y ? scale.x : scale.y;
    const double ext = s != 0 ? info.DLExtension / s : info.DLExtension;
    if (ext < r && !ZERO(ext - r)) return ext > 0 ? ext * 360.0 / (2.0 * kPi * r) : 0.0;
    return 15.0;
}

// A caller's opening wins only when it is positive beyond the tolerance; null, zero and negative
// values fall back to the setting.
double OpeningOf(const DimInfo& info, const DPoint& scale, double r, const double* given) {
    if (given != nullptr && !ZERO(*given) && *given > 0) return *given;
    return DefaultOpening(info, scale, r);
}

// The opening an extension must have to carry a text of width w on radius r; 0 when the
// arc length is enough.
double TextOpening(double w, double length, double r) {
    if (w <= length) return 0.0;
    // Half the width against the radius gives half the angle: w 10 on r 20 gives 2 * atan(5 / 20),
    // about 28.1 degrees. The cap of 90 meets the formula at h = r, where atan(1) is 45 degrees,
    // so the opening does not jump there.
    const double h = w / 2.0;
    if (h > r || ZERO(h - r)) return 90.0;
    return 2.0 * std::atan(h / r) / kDeg;
}

// A part with an element number is only marked and stays in the list; one without is taken out and
// freed, so the caller's pointer is dead afterwards.
void RemovePart(CQoDimension* dim, CQoDimEntity* part) {
    if (part->GetElemNo() != 0) {
        part->SetDeleteNext(1);
        return;
    }
    const POSITION pos = dim->FindEnt(part, nullptr);
    if (pos != nullptr) delete dim->RemoveEnt(pos);
}

// Takes the carrier bit away from every other valid part that holds it.
void MoveCarrier(CQoDimension* dim, CQoDimEntity* to) {
    CQoDimEntity* had = dim->GetEntHead(DIMATTR_TEXTLINE, 3);
    if (had != nullptr && had != to) had->SetDimAttr(had->GetDimAttr() & ~DIMATTR_TEXTLINE);
}

int TextWidth(CQoDimension* dim, double* width) {
    DRect rect{};
    CQoFig* fig = dim->GetFig();
    // Without a figure the text is measured with no font style control. On failure width is left
    // untouched.
    if (dim->GetTextRect(&rect, nullptr, fig != nullptr ? fig->GetFontStyleCtrl() : nullptr) == 0) return 0;
    *width = rect.Max.x - rect.Min.x;
    return 1;
}

// One side of qoDimArcSetExtDimLine.
void SetSideExtension(CQoDimension* dim, CQoDimEntity* line, const DtArc& a, double s, int side, int want,
                      int carriesText, double opening, const DimInfo& info) {
    const unsigned long sideBit = side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND;
    CQoDimEntity* existing = dim->GetEntHead(DIMATTR_EXTDLINE | sideBit, 3);
    if (want == 0) {
        if (existing == nullptr) return;
        // The text line bit goes back to the dimension line before the part is removed, or the
        // text would lose its carrier.
        if ((existing->GetDimAttr() & DIMATTR_TEXTLINE) != 0)
            line->SetDimAttr(line->GetDimAttr() | DIMATTR_TEXTLINE);
        RemovePart(dim, existing);
        return;
    }
    // A zero opening leaves an existing extension as it is; removal goes through want alone.
    if (ZERO(opening)) return;
    DtArc e = a;
    // The extension ends where the arc starts, so its free end lies s * opening before that: a
    // start of 0 with an opening of 10 gives -10 to 0, and 10 to 0 when clockwise.
    if (side == 0) {
        e.Ae = a.As;
        e.As = a.As - s * opening;
    } else {
        e.As = a.Ae;
        e.Ae = a.Ae + s * opening;
    }
    qoCalArcAngle(1, &e);
    double w = 0;
    if (carriesText != 0 && TextWidth(dim, &w) != 0) {
        // The arc length of the chosen opening is compared with the text width. At R 20 an opening
        // of 10 degrees is about 3.5 long, so a text 10 wide widens it to about 28.1 degrees. Only
        // the free end moves; the end shared with the dimension arc stays.
        const double more = TextOpening(w, 2.0 * kPi * a.R * opening / 360.0, e.R);
        if (more > 0) {
            if (side == 0) e.As = e.Ae - s * more;
            else e.Ae = e.As + s * more;
            qoCalArcAngle(1, &e);
        }
    }
    auto* tip = dynamic_cast<CQoDimTipArrow*>(line);
    CQoDimEntity* part = existing;
    // An existing part starts from its own attribute word, so a text line bit it already holds
    // survives an edit that asks for no text.
    unsigned long word = existing != nullptr ? existing->GetDimAttr() : (DIMATTR_EXTDLINE | sideBit);
    if (part == nullptr) {
        auto* arrow = new CQoDimTipArrow(dim->GetFig());
        arrow->SetParent(dim);
        // The new tip sits at the shared end, which is the start of one arc and the end of the
        // other; hence the crossed scales.
        if (tip != nullptr) {
            if (side == 0) arrow->SetScaleTipe(tip->GetScaleTips(), 0);
            else arrow->SetScaleTips(tip->GetScaleTipe(), 0);
        }
        part = arrow;
    }
    if (carriesText != 0) {
        word |= DIMATTR_TEXTLINE;
        MoveCarrier(dim, part);
    }
    part->SetArc(&e, word);
    if (side == 0) part->SetTip(0, info.LineAttr.Tips);
    else part->SetTip(info.LineAttr.Tips, 0);
    if (existing == nullptr) {
        dim->AddEntTail(part, 1);
        if (side == 0) part->SetTip(0, info.LineAttr.Tips);
        else part->SetTip(info.LineAttr.Tips, 0);
    }
    // The extension now shows the tip at the shared end, so the dimension line drops its own;
    // otherwise two tips would meet at one point.
    if (side == 0) line->SetTips(0);
    else line->SetTipe(0);
}

}  // namespace

int qoDimArcSetExtDimLine(CQoDimension* dim, int cw, unsigned long flags, unsigned long textFlags,
                          const double* opening1, const double* opening2) {
    if (dim == nullptr) return 0;
    // The text can sit on one side only, so a request for both is refused before anything is
    // changed.
    if ((textFlags & (DIMATTR_FIRST | DIMATTR_SECOND)) == (DIMATTR_FIRST | DIMATTR_SECOND)) return 0;
    CQoDimEntity* line = dim->GetEntHead(DIMATTR_DIM, 0);
    DtArc a{};
    if (line == nullptr || line->GetArc(&a) == 0) return 0;
    DimInfo info{};
    if (dim->GetDimInfo(&info) == 0) return 0;
    const double s = cw != 0 ? -1.0 : 1.0;
    if ((flags & 0x1u) == 0) {
        SetSideExtension(dim, line, a, s, 0, (flags & DIMATTR_FIRST) != 0 ? 1 : 0,
                         (textFlags & DIMATTR_FIRST) != 0 ? 1 : 0,
                         OpeningOf(info, dim->GetScale(), a.R, opening1), info);
    }
    // Side 1 has been handled by now, so stopping here counts as success.
    if ((flags & 0x2u) != 0) return 1;
    const double opening = OpeningOf(info, dim->GetScale(), a.R, opening2);
    if ((flags & DIMATTR_SECOND) != 0 && ZERO(opening)) return 1;
    SetSideExtension(dim, line, a, s, 1, (flags & DIMATTR_SECOND) != 0 ? 1 : 0,
                     (textFlags & DIMATTR_SECOND) != 0 ? 1 : 0, opening, info);
    return 1;
}

int qoDimArcCheckPointPosition(CQoDimension* dim, const DtElement& e, int* where) {
    if (dim == nullptr) return 0;
    CQoDimEntity* line = dim->GetEntHead(DIMATTR_DIM, 0);
    DtArc a{};
    if (line == nullptr || line->GetArc(&a) == 0) return 0;
    double dir = 0;
    if (e.Kind == kDtElemPoint) dir = DirectionOf(a.Center, e.Elem.Point);
    else if (e.Kind == kDtElemLine) dir = CDtLine(e.Elem.Line).GetAngle();
    else return 0;
    const CDtArc arc(a);
    DPoint s{}, t{};
    arc.GetTipPoint(&s, &t);
    // Twice the radius takes the probe past the circle however near the given point was to the
    // centre; only the direction counts.
    const DtLine probe{a.Center, PointOn(a.Center, 2.0 * a.R, dir)};
    DPoint x[2]{};
    if (arc.GetCrossPoint(&probe, x) > 0) {
        const double ds = CDtPoint::GetDistance(&s, &x[0]), de = CDtPoint::GetDistance(&t, &x[0]);
        // A hit gives 3 at equal distance from both tips, 4 nearer the end and 2 nearer the start.
        // A miss returns 0 with code 6 on the end's side or 0 on the start's.
        if (where != nullptr) *where = ZERO(ds - de) ? 3 : (ds > de ? 4 : 2);
        return 1;
    }
    if (where != nullptr) {
        *where = CDtPoint::GetDistance(&probe.End, &t) < CDtPoint::GetDistance(&probe.End, &s) ? 6 : 0;
    }
    return 0;
}

void qoDimArcFollowExtDimLine(CQoDimension* dim, int side, const DtArc& a, int cw) {
    CQoDimEntity* ext = dim->GetEntHead(DIMATTR_EXTDLINE | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND), 0);
    DtArc e{};
    if (ext == nullptr || ext->GetArc(&e) == 0) return;
    // Measured before the angles are replaced, since the old arc is the only source of the
    // opening. Centre and radius are not taken from a, so a changed radius needs its own step.
    const double o = CQoDimArc::GetInteriorAngle(e);
    const double s = cw != 0 ? -1.0 : 1.0;
    if (side == 0) {
        e.As = a.As - s * o;
        e.Ae = a.As;
    } else {
        e.As = a.Ae;
        e.Ae = a.Ae + s * o;
    }
    ext->SetArc(&e, 0);
}

void qoDimArcTakeText(CQoDimEntity* part, CQoDimEntity* from) {
    if (part == nullptr || from == nullptr) return;
    DPoint b{};
    unsigned char hb = 0, vb = 0;
    double angle = 0.0;
    const CString whole = from->GetText(&b, &hb, &vb, &angle);
    auto* theirs = dynamic_cast<CQoDimText*>(from);
    const CString value = theirs != nullptr ? theirs->GetDimString(1) : whole;
    auto* own = dynamic_cast<CQoDimText*>(part);
    // Prefix and suffix are read before SetText puts a new string in the part.
    const CString prefix = own != nullptr ? own->GetPrefix() : CString();
    const CString suffix = own != nullptr ? own->GetSuffix() : CString();
    part->SetText(b, hb, vb, angle, prefix + value + suffix, 0);
    if (own == nullptr || theirs == nullptr) return;
    DimTextAttr block{}, mine{};
    theirs->GetTextAttr(&block);
    own->GetTextAttr(&mine);
    // The string was put together with this part's prefix and suffix, so the lengths in the copied
    // block have to be this part's as well.
    if (!prefix.IsEmpty() || !suffix.IsEmpty()) {
        block.PrefixLength = mine.PrefixLength;
        block.SuffixLength = mine.SuffixLength;
    }
    block.Head = mine.Head;
    own->SetTextAttr(block);
}

int qoDimArcNormaliseExtDimLines(CQoDimEntity* const (&extended)[2], const DtArc& a) {
    int joined = 1;
    for (CQoDimEntity* x : extended) {
        DtArc e{};
        if (x == nullptr || x->GetArc(&e) == 0) continue;
        qoCalArcAngle(1, &e);
        // Written back even when the joint fails below, and the loop goes on, so one bad side does
        // not leave the other unnormalised.
        x->SetArc(&e, 0);
        // Bind works on a copy made for this side, so nothing it does to the arc can reach the
        // test of the other side.
        CDtArc dimArc(a);
        if (dimArc.Bind(&e, 1) == 0) joined = 0;
    }
    return joined;
}
