// Where the text of a linear dimension goes: the narrow check (the text is wider than the
// dimension line), the text on its text line, a leader that carries the text away, and the
// dimension-line extensions beyond the extension lines.
#include <cmath>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_geom.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using dimline::AngleOf;
using dimline::kDeg;
using dimline::PointAt;
using dimline::Through;

// SetExtDimLine looks an extension piece up by this pair of bits and gives the same pair to a new
// one, so a later call finds the piece again instead of adding a second.
constexpr unsigned long kExtFirst = DIMATTR_EXTDLINE | DIMATTR_FIRST;
constexpr unsigned long kExtSecond = DIMATTR_EXTDLINE | DIMATTR_SECOND;

// A null pointer, or a zero or negative component, falls back to 1 for that axis alone: (0, 2)
// becomes (1, 2). UpdateTextPosition divides by the result, so it must never hold a zero.
DPoint PositiveScale(const DPoint* scale) {
    DPoint s{1.0, 1.0};
    if (scale != nullptr) {
        if (scale->x > 0) s.x = scale->x;
        if (scale->y > 0) s.y = scale->y;
    }
    return s;
}

// The model direction perpendicular, on paper, to the model direction angle.
double PaperNormal(double angle, const DPoint& s) {
    const double paper = CDtLine::ScaleAngle(angle, s, 0);
    return CDtLine::ScaleAngle(paper + 90.0, s, 1);
}

// Compares directions in degrees modulo a full turn, so -90 and 270 match. The second test catches
// a remainder that rounding leaves just under 360.
int SameAngle(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return ZERO(d) || ZERO(d - 360.0);
}

// A missing text or a failed measurement counts as width 0. AddLeader then gets a landing on the
// bend itself, and SetExtDimLine lengthens nothing.
double Width(CQoDimEntity* text, CQoFig* fig) {
    if (text == nullptr) return 0.0;
    DRect rect{};
    if (text->GetTextRect(&rect, nullptr, fig != nullptr ? fig->GetFontStyleCtrl() : nullptr) == 0)
        return 0.0;
    return rect.Max.x - rect.Min.x;
}

}  // namespace

// The text line is whichever entity bears DIMATTR_TEXTLINE: the dimension line, a leader or an
// extension piece. This hands back one entity, so code that passes the bit on also clears it on
// the former holder.
CQoDimEntity* CQoDimLine::FindTextLine() { return GetEntHead(DIMATTR_TEXTLINE, 3); }

// Compares the dimension line's length on paper with the width of the laid-out text. A 0 return
// leaves the flags as they were. When the text turns out too wide, only DimAttr is set here; the
// text's own bit follows in UpdateTextPosition, which therefore has to run afterwards.
int CQoDimLine::SetNarrowFlag(const DPoint* scale) {
    const DPoint s = PositiveScale(scale);
    if (!IsValid(3)) return 0;
    CQoDimEntity* text = FindDimText();
    if (text == nullptr) return 0;
    if (IsDisableNarrowProc()) {
        DimAttr &= ~static_cast<unsigned long>(DIMATTR_NARROW);
        text->SetDimAttr(text->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_NARROW));
        Modified = 1;
        return 1;
    }
    double width = 0.0, slope = 0.0;
    if (qoDimLaidOutTextWidth(*text, Fig, &width, &slope) == 0) return 0;
    CQoDimEntity* dim = FindDimensionLine();
    DtLine d{};
    if (dim == nullptr || dim->GetLine(&d) == 0) return 0;
    const double length = CDtLine::ScaleLength(CDtLine(d).GetLength(), slope, s, 0);
    const unsigned long narrow = DIMATTR_NARROW;
    // A line exactly as long as the text is not narrow. With a leader the text no longer sits on
    // the dimension line, so its length stops mattering.
    if (length < width && FindLeader() == nullptr) {
        DimAttr |= narrow;
    } else {
        DimAttr &= ~narrow;
        text->SetDimAttr(text->GetDimAttr() & ~narrow);
    }
    Modified = 1;
    return 1;
}

int CQoDimLine::OptimizeDimLine() {
    UpdateTextPosition();
    return 1;
}

// Moves the text's base point and anchor to suit the current text line, leaving the angle alone.
// It trusts DIMATTR_NARROW in DimAttr, so call SetNarrowFlag first if the text, line or scale has
// changed.
int CQoDimLine::UpdateTextPosition() {
    if (!IsValid(3) || (DimAttr & DIMATTR_DIMENSION) == 0) return 0;
    const DimInfo* info = GetDimInfo();
    CQoDimEntity* text = FindDimText();
    CQoDimEntity* line = FindTextLine();
    if (info == nullptr || text == nullptr || line == nullptr) return 0;
    CQoDimEntity* dim = FindDimensionLine();
    double gap = 0.0;
    if ((DimAttr & DIMATTR_NARROW) != 0) {
        if (line == dim) {
            text->SetDimAttr(text->GetDimAttr() | DIMATTR_NARROW);
            if ((info->Attr & DIMINFO_NARROWGAP) != 0) gap = info->TextGapL;
        } else {
            text->SetDimAttr(text->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_NARROW));
        }
    }
    DtLine segment{};
    CDtPolyLine pl;
    // A leader is a polyline rather than a line; its last two points form the run that carries the
    // text.
    if (line->GetLine(&segment) == 0) {
        if (line->GetPolyLine(&pl) == 0 || pl.GetCount() < 2) return 0;
        segment = DtLine{PointAt(pl, pl.GetCount() - 2), PointAt(pl, pl.GetCount() - 1)};
    }
    DPoint base{};
    unsigned char hbase = 1;
    if (line == dim) {
        base = CDtLine(segment).GetMiddlePoint();
    } else {
        // Off the dimension line the text is anchored at the outer end of the run and lies back
        // over it. When GetTextAngle turns the text round to keep it readable, its other end has
        // to be the anchor, hence 0 instead of 2.
        base = segment.End;
        int flipped = 0;
        GetTextAngle(TextAngleMode(), CDtLine(segment).GetAngle(), &flipped);
        hbase = flipped != 0 ? 0 : 2;
    }
    if (!ZERO(gap)) {
        const DPoint s = PositiveScale(&Scale);
        double a = 0.0;
        text->GetText(nullptr, nullptr, nullptr, &a);
        // The gap is a paper distance at right angles to the text, so the angle goes to paper
        // first and the offset is divided back into model units. Text at 45 with scale (2, 1) has
        // paper angle 26.57 and normal 116.57; a gap of 1 moves the base by about (-0.22, 0.89).
        const double f = (AngleOf(std::cos(a * kDeg) * s.x, std::sin(a * kDeg) * s.y) + 90.0) * kDeg;
        base.x += std::cos(f) * gap / s.x;
        base.y += std::sin(f) * gap / s.y;
    }
    text->SetTextBasePoint(base);
    text->SetTextBase(hbase, 0);
    return 1;
}

int CQoDimLine::AddLeader(const DPoint& point, int type) { return AddLeader(point, point, type); }

// Builds or reshapes the leader from the middle of the dimension line through bend to a landing
// that carries the text, then makes it the text line. Without entities, without a dimension line,
// or with bend on the middle, it returns 0 and changes nothing.
int CQoDimLine::AddLeader(const DPoint& bend, const DPoint& end, int type) {
    if (GetEntCount() == 0) return 0;
    CQoDimEntity* dim = FindDimensionLine();
    DtLine d{};
    if (dim == nullptr || dim->GetLine(&d) == 0) return 0;
    const CDtLine dimLine(d);
    const DPoint mid = dimLine.GetMiddlePoint();
    if (ZERO(bend.x - mid.x) && ZERO(bend.y - mid.y)) return 0;
    const bool moved = !(ZERO(bend.x - end.x) && ZERO(bend.y - end.y));

    CDtPolyLine pl;
    pl.AddPoint(&mid);
    pl.AddPoint(&bend);
    CQoDimEntity* text = FindDimText();
    const double width = Width(text, Fig);
    const DPoint s = Parent != nullptr ? PositiveScale(&Parent->GetScale()) : DPoint{1.0, 1.0};
    // Type 0 lays the last run along the dimension line, 2 makes it vertical and any other value
    // horizontal.
    const double b = type == 0 ? dimLine.GetAngle() : (type == 2 ? 90.0 : 0.0);
    const int side = Through(mid, PaperNormal(b, s)).Position(&bend);
    // The side of the normal through the middle on which the bend lies chooses the run's
    // direction. With b = 30 it heads at 30 for side 1 and at 210 otherwise.
    const double g = side == 1 ? b : b + 180.0;
    const DPoint step = CQoDimExtLine::PaperVector(g, width, s);
    DPoint landing{bend.x + step.x, bend.y + step.y};
    if (moved) {
        const CDtLine run(&bend, &landing);
        // Only the distance of end along the run counts: end is dropped onto the run's line along
        // the paper normal. A text of width 0 gives a zero run, and the landing then stays on the
        // bend.
        const CDtLine across = Through(end, PaperNormal(b, s));
        DPoint cross{};
        int onBoth = 0;
        if (!run.IsZero() && run.GetCrossPoint(&across, &cross, &onBoth) != 0) {
            const CDtLine toCross(&bend, &cross);
            const DPoint own = PositiveScale(&Scale);
            const double paper = CDtLine::ScaleLength(toCross.GetLength(), toCross.GetAngle(), own, 0);
            // The run is never cut shorter than the text. For a width of 20, a foot 12 away in
            // direction g keeps the run at 20, and one 30 away extends it to 30.
            if (!(paper < width)) landing = cross;
            if (!toCross.IsZero() && !SameAngle(toCross.GetAngle(), g))
                landing = DPoint{2.0 * bend.x - landing.x, 2.0 * bend.y - landing.y};
        }
    }
    pl.AddPoint(&landing);

    // Must be read before the leader takes DIMATTR_TEXTLINE, since afterwards two entities could
    // bear the bit and the former holder might not be the one found.
    CQoDimEntity* former = FindTextLine();
    CQoDimEntity* found = FindLeader();
    auto* leader = dynamic_cast<CQoDimTipArrow*>(found);
    if (leader == nullptr) {
        // A leader of another class cannot take the tip arrow's calls, so it is marked for
        // deletion and replaced; a tip arrow is reused in place.
        if (found != nullptr) found->SetDeleteNext(1);
        leader = new CQoDimTipArrow(Fig);
        leader->SetParent(this);
        leader->SetPolyLine(pl, DIMATTR_LEADER | DIMATTR_TEXTLINE | (DimAttr & DIMATTR_SARROW));
        AddEntTail(leader, 1);
    }
    leader->SetPolyLine(pl, DIMATTR_LEADER | DIMATTR_TEXTLINE | (DimAttr & DIMATTR_SARROW));
    leader->SetTip(0, 0);
    if (CQoDtbRecord* rec = leader->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
    if (former != nullptr && former != leader)
        former->SetDimAttr(former->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_TEXTLINE));

    if (text != nullptr) {
        int flipped = 0;
        const double angle = GetTextAngle(TextAngleMode(), g, &flipped);
        const CString string = text->GetText(nullptr, nullptr, nullptr, nullptr);
        // This sets the text's angle, which UpdateTextPosition will not do; that call later
        // recomputes the base and anchor from the last run.
        text->SetText(landing, flipped != 0 ? 0 : 2, 0, angle, string, 0);
    }
    // Passing no sides removes both extension pieces. This comes after the former text line lost
    // its bit: a piece still bearing it would hand DIMATTR_TEXTLINE to the dimension line beside
    // the leader. A removed piece may also be freed, so former must not be used from here on.
    SetExtDimLine(0, 0, nullptr, nullptr);
    SetNarrowFlag(&Scale);
    UpdateTextPosition();
    return 1;
}

// Having no leader counts as success and changes nothing; only an empty dimension returns 0.
int CQoDimLine::RemoveLeader() {
    if (GetEntCount() == 0) return 0;
    CQoDimEntity* leader = FindLeader();
    if (leader == nullptr) return 1;
    leader->SetDeleteNext(1);
    SetNarrowFlag(&Scale);
    CQoDimEntity* dim = FindDimensionLine();
    if (dim != nullptr) {
        dim->SetDimAttr(dim->GetDimAttr() | DIMATTR_TEXTLINE);
        DtLine d{};
        CQoDimEntity* text = FindDimText();
        if (text != nullptr && dim->GetLine(&d) != 0) {
            DPoint base{};
            unsigned char hbase = 0, vbase = 0;
            double old = 0.0;
            const CString string = text->GetText(&base, &hbase, &vbase, &old);
            // Everything but the angle is written back as read. The text must turn from the
            // leader's direction to that of the dimension line, and UpdateTextPosition then
            // replaces the base.
            text->SetText(base, hbase, vbase,
                          GetTextAngle(TextAngleMode(), CDtLine(d).GetAngle(), nullptr), string, 0);
        }
    }
    SetExtDimLine(0, 0, nullptr, nullptr);
    SetNarrowFlag(&Scale);
    UpdateTextPosition();
    return 1;
}

// Makes, refreshes or removes the pieces beyond each end. DIMATTR_FIRST and DIMATTR_SECOND in
// sides ask for a piece, bits 1 and 2 leave that end untouched, and an end with neither loses its
// piece. textSides names the piece that carries the text.
int CQoDimLine::SetExtDimLine(unsigned long sides, unsigned long textSides, double* length1,
                              double* length2) {
    if (!IsValid(3)) return 0;
    // The text can lie on one piece only, so asking for both is refused before anything changes.
    if ((textSides & DIMATTR_FIRST) != 0 && (textSides & DIMATTR_SECOND) != 0) return 0;
    CQoDimEntity* dim = FindDimensionLine();
    const DimInfo* info = GetDimInfo();
    DtLine d{};
    if (dim == nullptr || info == nullptr || dim->GetLine(&d) == 0) return 0;
    const auto* tip = dynamic_cast<const CQoDimTipArrow*>(dim);
    const double tipScale[2] = {tip != nullptr ? tip->GetScaleTips() : 1.0,
                                tip != nullptr ? tip->GetScaleTipe() : 1.0};
    const DPoint s = PositiveScale(&Scale);
    const double width = Width(FindDimText(), Fig);

    for (int side = 0; side < 2; ++side) {
        double* given = side == 0 ? length1 : length2;
        // A null, zero or negative length means the DLExtension setting; the caller's value is
        // read and never written.
        double len = given != nullptr && *given > 0 ? *given : info->DLExtension;
        if ((sides & (side == 0 ? 1u : 2u)) != 0) {
            if (side == 0) continue;
            return 1;
        }
        const unsigned long sideBit = side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND;
        const unsigned long role = side == 0 ? kExtFirst : kExtSecond;
        CQoDimEntity* existing = GetEntHead(role, 3);
        if ((sides & sideBit) != 0) {
            const bool textHere = (textSides & sideBit) != 0;
            // The piece must reach under the whole text: with DLExtension 5 and a text 8 wide it
            // becomes 8 long, while without the text it stays 5.
            if (textHere && len < width) len = width;
            // Outward: back from the start, on from the end.
            const DPoint from = side == 0 ? d.Start : d.End;
            // The signs below put the pieces outside only while DimAngle points from d.Start to
            // d.End.
            const DPoint v = CQoDimExtLine::PaperVector(DimAngle, len, s);
            const DPoint to = side == 0 ? DPoint{from.x - v.x, from.y - v.y}
                                        : DPoint{from.x + v.x, from.y + v.y};
            CQoDimEntity* part = existing;
            CQoDimTipArrow* made = nullptr;
            if (part == nullptr) {
                made = new CQoDimTipArrow(Fig);
                made->SetParent(this);
                if (side == 0) made->SetScaleTips(tipScale[0], 0);
                else made->SetScaleTipe(tipScale[1], 0);
                part = made;
            }
            if (textHere || !ZERO(len)) {
                // An existing piece keeps its bits, so one that already carries the text stays the
                // text line even when textSides does not name it.
                unsigned long bits = existing != nullptr ? existing->GetDimAttr() : role;
                if (textHere) {
                    bits |= DIMATTR_TEXTLINE;
                    CQoDimEntity* former = FindTextLine();
                    if (former != nullptr && former != part)
                        former->SetDimAttr(former->GetDimAttr() &
                                           ~static_cast<unsigned long>(DIMATTR_TEXTLINE));
                }
                part->SetLine(from, to, bits | (DimAttr & DIMATTR_SARROW));
                part->SetTip(info->LineAttr.Tips, 0);
                if (CQoDtbRecord* rec = part->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
                if (made != nullptr) AddEntTail(made, 1);
            } else if (made != nullptr) {
                // The new piece was never added to the dimension, so it is still owned here. An
                // existing piece asked for with length 0 keeps its old geometry.
                delete made;
                if (side == 1) return 1;
            }
        } else if (existing != nullptr) {
            // The dimension line takes the text back before the piece goes; otherwise FindTextLine
            // could find nothing and UpdateTextPosition would return 0.
            if ((existing->GetDimAttr() & DIMATTR_TEXTLINE) != 0)
                dim->SetDimAttr(dim->GetDimAttr() | DIMATTR_TEXTLINE);
            // A piece with an element number is only marked for deletion, whereas one numbered 0
            // is detached and freed at once, so pointers to it do not outlive this call.
            if (existing->GetElemNo() != 0) {
                existing->SetDeleteNext(1);
            } else {
                delete RemoveEnt(FindEnt(existing, nullptr));
            }
        }
    }
    return 1;
}
