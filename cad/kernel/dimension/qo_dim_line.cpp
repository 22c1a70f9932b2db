/*
 * Builds, edits and reloads a linear dimension from four kinds of input: two measured elements
 * (points or lines), a draw point, a dimension angle and an extension angle relative to it. The
 * element overloads funnel into one builder that checks and sorts the pair, after which the text
 * builder creates two extension lines, the text and the dimension line, in that order. Edits
 * recompute geometry on temporary objects and copy it into the existing parts. DrawPoint,
 * DimAngle, ExtAngle and BaseElem describe the whole and have to agree with the parts, so reading
 * a node derives them again from what the parts hold.
 */
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_line_geom.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLine, CQoDimension)

unsigned long CQoDimLine::m_dwStaticFlags = 0;

namespace {

using dimline::AngleOf;
using dimline::kDeg;
using dimline::PointAt;
using dimline::Through;

// Angles are held in degrees in this code, so the conversion to radians happens here; the result
// has length 1.
DPoint Dir(double angle) { return DPoint{std::cos(angle * kDeg), std::sin(angle * kDeg)}; }
DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
DPoint Sub(const DPoint& a, const DPoint& b) { return DPoint{a.x - b.x, a.y - b.y}; }
// Compares each axis within the kernel tolerance, so points that differ only by rounding count as
// one.
int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

DtElement PointElem(const DPoint& p) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return e;
}
DtElement LineElem(const DtLine& l) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return e;
}
// One point to stand for the element when sides are compared. Its start is enough for a line,
// because measured lines run along the extension direction and all their points lie on the same
// side.
DPoint Anchor(const DtElement& e) { return e.Kind == kDtElemLine ? e.Elem.Line.Start : e.Elem.Point; }

// Lines are shifted parallel by d and points are added to it; an element of another kind stays as
// it is.
void MoveElem(DtElement* e, const DPoint& d) {
    if (e->Kind == kDtElemLine) {
        CDtLine l(e->Elem.Line);
        l.Prll(&d);
        e->Elem.Line = l;
    } else if (e->Kind == kDtElemPoint) {
        e->Elem.Point = Add(e->Elem.Point, d);
    }
}

// Builds an extension line of one side against the dimension line dimLine.
int BuildExtLine(CQoDimExtLine* ext, const DtElement& elem, const DtLine& dimLine,
                 const DimInfo& info, const DPoint* scale) {
    // The element's kind selects the MakeExtLine overload; any other kind yields 0, which callers
    // treat as a failed build.
    if (elem.Kind == kDtElemLine)
        return ext->MakeExtLine(elem.Elem.Line, dimLine, info.ELOffset, info.ELExtension, scale);
    if (elem.Kind == kDtElemPoint)
        return ext->MakeExtLine(elem.Elem.Point, dimLine, info.ELOffset, info.ELExtension, scale);
    return 0;
}

// Where an extension line meets the dimension line R: its end when it has no length,
// else the crossing with R.
int DimEnd(const CQoDimExtLine& ext, const CDtLine& r, DPoint* out) {
    DtLine l{};
    if (ext.GetLine(&l) == 0) return 0;
    CDtLine line(l);
    // A line without length has no direction to intersect with, so its end is taken as the meeting
    // point itself.
    if (line.IsZero()) {
        *out = l.End;
        return 1;
    }
    int onBoth = 0;
    return line.GetCrossPoint(&r, out, &onBoth);
}

}  // namespace

// Angle of direction measured from reference, both in degrees, folded so that opposite directions
// of a line agree. Direction 0 against reference 90 gives -90, then 270, then 90; direction 180
// against 90 gives 90 as well. The result lies from 0 to 180, and a difference of exactly 180
// stays 180.
double qoDimRelativeAngle(double direction, double reference) {
    double a = direction - reference;
    // Values within tolerance of a full turn become exactly 0 before fmod, which could otherwise
    // return something just under 360 that the last step would turn into nearly 180.
    if (ZERO(a) || ZERO(a - 360.0) || ZERO(a + 360.0)) {
        a = 0.0;
    } else {
        a = std::fmod(a, 360.0);
        // fmod keeps the sign of its first argument, so a negative remainder is lifted by one
        // turn.
        if (a < 0) a += 360.0;
        if (ZERO(a) || ZERO(a - 360.0)) a = 0.0;
    }
    if (a > 180.0) a -= 180.0;
    return a;
}

// Bit 0 of a static member, so the switch acts on every linear dimension in the process and not on
// a single object. The other bits are preserved.
void CQoDimLine::DisableNarrowProc(int off) {
    if (off != 0) m_dwStaticFlags |= 1u;
    else m_dwStaticFlags &= ~1ul;
}

int CQoDimLine::IsDisableNarrowProc() { return (m_dwStaticFlags & 1u) != 0 ? 1 : 0; }

CQoDimLine::CQoDimLine() { Init(nullptr); }

CQoDimLine::CQoDimLine(CQoFig* fig) { Init(fig); }

// The base class copies its own share first; CopyLine adds just the fields declared at this level.
// Assignment follows the same order, so a new field must be added to CopyLine to survive both.
CQoDimLine::CQoDimLine(const CQoDimLine& other) : CQoDimension(other) { CopyLine(other); }

CQoDimLine& CQoDimLine::operator=(const CQoDimLine& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyLine(other);
    }
    return *this;
}

int CQoDimLine::CopyLine(const CQoDimLine& other) {
    DrawPoint = other.DrawPoint;
    DimAngle = other.DimAngle;
    ExtAngle = other.ExtAngle;
    BaseElem[0] = other.BaseElem[0];
    BaseElem[1] = other.BaseElem[1];
    return 1;
}

// The copy is allocated with new, and whoever receives it has to delete it.
CQoDimEntity* CQoDimLine::Clone() { return new CQoDimLine(*this); }

// Starts as a horizontal dimension with upright extension lines (0 and 90 degrees). The base Init
// runs first so that the values set below are the ones that remain, DimAttr among them.
void CQoDimLine::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    DrawPoint = DPoint{0.0, 0.0};
    DimAngle = 0.0;
    ExtAngle = 90.0;
    std::memset(BaseElem, 0, sizeof BaseElem);
    DimAttr = DIMATTR_DIMENSION;
    Modified = 1;
    SetNodeName();
}

// Yields 0 when the node has no setting, so text can be laid out without one.
int CQoDimLine::TextAngleMode() const {
    const DimInfo* info = GetDimInfo();
    return info != nullptr && (info->Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0;
}

// --- builders -----------------------------------------------------------------------------

int CQoDimLine::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& drawPoint,
                              double angle, const DPoint* scale, CQoDimParamText* text) {
    return MakeDimension(PointElem(p1), PointElem(p2), drawPoint, angle, scale, text);
}

int CQoDimLine::MakeDimension(const DPoint& p, const DtLine& line, const DPoint& drawPoint,
                              double angle, const DPoint* scale, CQoDimParamText* text) {
    return MakeDimension(PointElem(p), LineElem(line), drawPoint, angle, scale, text);
}

int CQoDimLine::MakeDimension(const DtLine& line, const DPoint& p, const DPoint& drawPoint,
                              double angle, const DPoint* scale, CQoDimParamText* text) {
    return MakeDimension(LineElem(line), PointElem(p), drawPoint, angle, scale, text);
}

int CQoDimLine::MakeDimension(const DtLine& line, const DPoint& drawPoint, double angle,
                              const DPoint* scale, CQoDimParamText* text) {
    // The line is measured by its two ends, passed as points. ExtAngle therefore keeps its present
    // value instead of following the line, and the dimension line may run parallel to the line,
    // which the line elements of the other overloads do not allow.
    return MakeDimension(PointElem(line.Start), PointElem(line.End), drawPoint, angle, scale,
                         text);
}

int CQoDimLine::MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& drawPoint,
                              double angle, const DPoint* scale, CQoDimParamText* text) {
    return MakeDimension(LineElem(l1), LineElem(l2), drawPoint, angle, scale, text);
}

// All geometric overloads end here. The kinds and directions are checked before any field is set,
// so input refused by those checks leaves the node's description unchanged. Two points keep the
// current ExtAngle; as soon as a line takes part, the angle comes from that line.
int CQoDimLine::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& drawPoint,
                              double angle, const DPoint* scale, CQoDimParamText* text) {
    const int k1 = e1.Kind, k2 = e2.Kind;
    if (!IsDtElemIn<kDtElemPoint, kDtElemLine>(k1) || !IsDtElemIn<kDtElemPoint, kDtElemLine>(k2)) return 0;
    const CDtLine dimDir = Through(drawPoint, angle);
    double ext = ExtAngle;
    if (k1 == kDtElemLine || k2 == kDtElemLine) {
        const CDtLine measured(k1 == kDtElemLine ? e1.Elem.Line : e2.Elem.Line);
        if (measured.IsZero()) return 0;
        // The extension lines run along the measured line, so the dimension line must cross it.
        if (measured.IsParallel(&dimDir)) return 0;
        // Both extension lines share the one ExtAngle, so two measured lines must be parallel, and
        // neither may be without length.
        if (k1 == kDtElemLine && k2 == kDtElemLine) {
            const CDtLine other(e2.Elem.Line);
            if (other.IsZero() || !measured.IsParallel(&other)) return 0;
        }
        // Stored relative to the dimension line: a measured line at 120 degrees under a dimension
        // angle of 30 gives 90, and so does the same line drawn the other way, at 300.
        ext = qoDimRelativeAngle(measured.GetAngle(), angle);
    }
    DrawPoint = drawPoint;
    DimAngle = angle;
    ExtAngle = ext;
    // A null scale keeps the one the node already has.
    if (scale != nullptr) Scale = *scale;
    BaseElem[0] = e1;
    BaseElem[1] = e2;
    // Needs BaseElem, DimAngle and ExtAngle as just set, and must precede the build, which takes
    // element 0 as the first side.
    if (SortElem() == 0) return 0;
    return MakeDimension(text);
}

// Puts the pair in a fixed order: afterwards the second anchor lies on the positive side of the
// extension direction drawn through the first. Callers may therefore pass the elements either way
// round.
int CQoDimLine::SortElem() {
    const DPoint a1 = Anchor(BaseElem[0]);
    const DPoint a2 = Anchor(BaseElem[1]);
    const CDtLine ref = Through(a1, DimAngle + ExtAngle);
    const int side = ref.Position(&a2);
    // Both anchors on the same extension line leave no distance to measure, so there is no
    // dimension to build.
    if (side == 0) return 0;
    if (side < 0) {
        const DtElement t = BaseElem[0];
        BaseElem[0] = BaseElem[1];
        BaseElem[1] = t;
    }
    return 1;
}

int CQoDimLine::MakeDimension(CQoDimParamText* text) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    // An unset or negative factor counts as 1 for the extension lines; Scale itself is not
    // changed.
    const DPoint s{Scale.x > 0 ? Scale.x : 1.0, Scale.y > 0 ? Scale.y : 1.0};
    const CDtLine r = Through(DrawPoint, DimAngle);
    const unsigned long sarrow = DimAttr & DIMATTR_SARROW;

    // The extension lines come first because the points where they meet the dimension line r
    // become its two ends, and the text and the arrow line are both placed from those.
    DPoint ends[2]{};
    for (int side = 0; side < 2; ++side) {
        auto* ext = new CQoDimExtLine(Fig);
        ext->SetParent(this);
        ext->SetDimAngle(DimAngle);
        ext->SetExtAngle(ExtAngle);
        // Until it is added to the part list this extension line belongs to the loop, so a failed
        // build or a missing crossing has to delete it here.
        if (BuildExtLine(ext, BaseElem[side], r, info, &s) == 0 || DimEnd(*ext, r, &ends[side]) == 0) {
            delete ext;
            return 0;
        }
        // The side bit is what edits and reading use later to match the part with BaseElem[0] or
        // BaseElem[1].
        ext->SetDimAttr(ext->GetDimAttr() | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND) | sarrow);
        AddEntTail(ext, 1);
    }
    const DPoint& start = ends[0];
    const DPoint& end = ends[1];

    auto* dimText = new CQoDimText(Fig);
    dimText->SetParent(this);
    const char* prefix = text != nullptr ? static_cast<const char*>(text->GetPrefix()) : "";
    const char* suffix = text != nullptr ? static_cast<const char*>(text->GetSuffix()) : "";
    // The measured difference is the default content. A valid value in text replaces it, and only
    // without such a value is a valid fixed text used; prefix and suffix go with all three.
    CString string = dimText->MakeDimString(end.x - start.x, end.y - start.y, prefix, suffix);
    if (text != nullptr && text->IsValidDimValue()) {
        // The scale has to be set before the string is made from the given value.
        if (text->IsValidDimScale()) dimText->SetDimScale(text->GetDimScale());
        DSize value{};
        text->GetDimValue(&value);
        string = dimText->MakeDimString(value.cx, value.cy, prefix, suffix);
    } else if (text != nullptr && text->IsValid()) {
        string = dimText->MakeDimString(static_cast<const char*>(text->GetText()), prefix, suffix);
    }
    const DPoint mid{(start.x + end.x) / 2.0, (start.y + end.y) / 2.0};
    // The text sits at the middle of the dimension line: ends (0, 5) and (30, 5) place it at (15,
    // 5). Its angle comes from DimAngle and the setting's angle mode.
    dimText->SetText(mid, 1, 0, GetTextAngle(TextAngleMode(), DimAngle, nullptr), string,
                     DIMATTR_TEXT | sarrow);
    if (CQoDtbRecord* rec = dimText->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
    AddEntTail(dimText, 1);

    auto* dimLine = new CQoDimTipArrow(Fig);
    dimLine->SetParent(this);
    dimLine->SetLine(start, end, DIMATTR_DIM | DIMATTR_TEXTLINE | sarrow);
    AddEntTail(dimLine, 1);
    dimLine->SetTip(info.LineAttr.Tips, info.LineAttr.Tipe);
    if (CQoDtbRecord* rec = dimLine->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);

    // Runs last, when both extension lines, the text and the dimension line are in the list.
    SetNarrowFlag(&Scale);
    return 1;
}

// --- edits --------------------------------------------------------------------------------

int CQoDimLine::ModifyDimension(const DPoint& point, const DPoint* offset) {
    // Moves the dimension line without measuring anew. The text and the dimension line are shifted
    // as they are, while the extension lines are recomputed from their base elements, since these
    // stay where they are.
    if (GetEntCount() == 0) return 0;
    CQoDimEntity* dim = FindDimensionLine();
    DtLine d{};
    if (dim == nullptr || !dim->IsValid(1) || dim->GetLine(&d) == 0) return 0;
    DPoint q{};
    if (offset != nullptr) {
        q = *offset;
    } else {
        // Without an offset the shift runs along the extension direction, so the line passes
        // through point and keeps its length. With a level dimension line at y = 10 and ExtAngle
        // 90, the point (7, 25) crosses it at (7, 10), which gives a shift of (0, 15).
        const CDtLine through = Through(point, DimAngle + ExtAngle);
        DPoint cross{};
        int onBoth = 0;
        if (through.GetCrossPoint(&d, &cross, &onBoth) == 0) return 0;
        q = Sub(point, cross);
    }
    CDtLine moved(d);
    moved.Prll(&q);
    DimInfo info{};
    GetDimInfo(&info);

    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(1)) continue;
        auto* ext = dynamic_cast<CQoDimExtLine*>(part);
        if (ext == nullptr || (part->GetDimAttr() & DIMATTR_EXTLINE) == 0) {
            part->Move(q.x, q.y);
            continue;
        }
        // Extension lines lacking the made bit have no base element to be recomputed from, so they
        // are marked for deletion instead.
        if ((part->GetDimAttr() & DIMATTR_MADE) == 0) {
            part->SetDeleteNext(1);
            continue;
        }
        const int side = (part->GetDimAttr() & DIMATTR_FIRST) != 0 ? 0 : 1;
        DtElement& elem = BaseElem[side];
        // A single-arrow member measured from its own hidden point follows the line.
        if (elem.Kind == kDtElemPoint && (DimAttr & DIMATTR_SARROW) != 0 &&
            SamePoint(elem.Elem.Point, DrawPoint) && !part->IsVisible())
            elem.Elem.Point = Add(elem.Elem.Point, q);
        // The new geometry is worked out on a temporary with the same parent and angles, then
        // copied over, so the existing part object stays in the list.
        CQoDimExtLine temp(Fig);
        temp.SetParent(this);
        temp.SetDimAngle(DimAngle);
        temp.SetExtAngle(ExtAngle);
        if (BuildExtLine(&temp, elem, moved, info, &Scale) == 0) return 0;
        DtLine line{};
        temp.GetLine(&line);
        // The bits are joined, so the part keeps its side and made bits along with whatever the
        // rebuild sets.
        const unsigned long bits = part->GetDimAttr() | temp.GetDimAttr();
        ext->SetLine(&line, 0);
        DimExtLineAttr attr{};
        temp.GetExtLineAttr(&attr);
        ext->SetExtLineAttr(attr);
        ext->SetDimAttr(bits);
    }
    // Must wait until after the loop, which compares base points with the old DrawPoint.
    DrawPoint = Add(DrawPoint, q);
    Modified = 1;
    return 1;
}

int CQoDimLine::StretchDimension(const DPoint& point, int firstSide) {
    return StretchDimension(PointElem(point), firstSide);
}

int CQoDimLine::StretchDimension(const DtLine& line, int firstSide) {
    return StretchDimension(LineElem(line), firstSide);
}

// Replaces one measured element; a nonzero firstSide means the first, and the other is kept. A
// complete temporary dimension is built from the kept and the new element, and its geometry is
// copied into the parts of this one.
int CQoDimLine::StretchDimension(const DtElement& elem, int firstSide) {
    if (!IsValid(3)) return 0;
    if (elem.Kind == kDtElemLine) {
        const CDtLine l(elem.Elem.Line);
        const CDtLine ext = Through(l.Start, DimAngle + ExtAngle);
        // A new line has to follow the present extension direction. The builder would otherwise
        // derive another angle from it, and this node's ExtAngle is not updated here.
        if (l.IsZero() || !l.IsParallel(&ext)) return 0;
    }
    const DimInfo* info = GetDimInfo();
    if (info == nullptr) return 0;
    CQoDimLine temp(Fig);
    temp.SetDimAttr(DIMATTR_DIMENSION | (DimAttr & DIMATTR_SARROW));
    // Has to be set before the build, because two point elements keep the ExtAngle they find.
    temp.SetExtAngle(ExtAngle);
    temp.SetDimInfo(info);
    const DtElement kept = BaseElem[firstSide != 0 ? 1 : 0];
    if (temp.MakeDimension(kept, elem, DrawPoint, DimAngle, &Scale, nullptr) == 0) return 0;

    const unsigned long sideBit = firstSide != 0 ? DIMATTR_FIRST : DIMATTR_SECOND;
    auto* tempExt = dynamic_cast<CQoDimExtLine*>(temp.GetEntHead(DIMATTR_EXTLINE | sideBit, 1));
    CQoDimEntity* tempDim = temp.FindDimensionLine();
    auto* tempText = dynamic_cast<CQoDimText*>(temp.FindDimText());

    DtLine line{};
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(GetEntHead(DIMATTR_EXTLINE | sideBit, 1));
        ext != nullptr && tempExt != nullptr && tempExt->GetLine(&line)) {
        ext->SetLine(&line, 0);
        DimExtLineAttr attr{};
        tempExt->GetExtLineAttr(&attr);
        ext->SetExtLineAttr(attr);
    }
    CQoDimEntity* dim = FindDimensionLine();
    DtLine newDim{};
    if (dim != nullptr && tempDim != nullptr && tempDim->GetLine(&newDim)) dim->SetLine(&newDim, 0);
    CQoDimEntity* leader = FindLeader();
    auto* own = dynamic_cast<CQoDimText*>(FindDimText());
    if (own != nullptr && tempText != nullptr) {
        DPoint base{};
        unsigned char hbase = 0, vbase = 0;
        double angle = 0;
        tempText->GetText(&base, &hbase, &vbase, &angle);
        const CString prefix = own->GetPrefix(), suffix = own->GetSuffix();
        CString string = own->GetText(nullptr, nullptr, nullptr, nullptr);
        // With bit 0 of the text's attribute set, the string is made again from the new
        // measurement between the text's own prefix and suffix; otherwise its wording stays and
        // only the position and angle change.
        if ((own->GetAttr() & 1u) != 0) string = prefix + tempText->GetDimString(1) + suffix;
        own->SetText(base, hbase, vbase, angle, string, 0);
        DimTextAttr attr{};
        tempText->GetTextAttr(&attr);
        // The temporary was built without prefix or suffix, so the text's own attribute bits and
        // both lengths are put back before its block is stored.
        attr.Head.DimAttr = static_cast<std::uint32_t>(own->GetDimAttr());
        attr.PrefixLength = prefix.GetLength();
        attr.SuffixLength = suffix.GetLength();
        own->SetTextAttr(attr);
    }
    if (leader != nullptr && own != nullptr && dim != nullptr) {
        CDtPolyLine pl;
        if (leader->GetPolyLine(&pl) && pl.GetCount() >= 2) {
            // The leader is shifted whole until its first vertex lies on the new middle of the
            // dimension line: from (15, 0) to (20, 0) every vertex moves by (5, 0). The last
            // vertex but one, read after the move, is then handed to AddLeader.
            const DPoint mid = CDtLine(newDim).GetMiddlePoint();
            const DPoint first = PointAt(pl, 0);
            leader->Move(mid.x - first.x, mid.y - first.y);
            leader->GetPolyLine(&pl);
            const DPoint bend = PointAt(pl, pl.GetCount() - 2);
            AddLeader(bend, 0);
        }
    }
    // Taken from the temporary because its builder has already sorted the pair.
    BaseElem[0] = temp.BaseElem[0];
    BaseElem[1] = temp.BaseElem[1];
    SetModifiedFlag(1, 0);
    SetNarrowFlag(&Scale);
    return 1;
}

// --- queries ------------------------------------------------------------------------------

DPoint CQoDimLine::GetBasePoint(int side) const {
    if (side != 0 && side != 1) return DPoint{0.0, 0.0};
    auto* self = const_cast<CQoDimLine*>(this);
    // The extension line's own base point takes precedence; the stored element serves only while
    // that part is absent. A side other than 0 or 1 gives the origin.
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(self->FindExtLine(side))) return ext->GetBasePoint();
    const DtElement& e = BaseElem[side];
    if (e.Kind == kDtElemLine) return CDtLine(e.Elem.Line).GetMiddlePoint();
    return e.Elem.Point;
}

DtElement CQoDimLine::GetBaseElem(int side) const {
    DtElement empty{};
    // A side other than 0 or 1 is answered with the empty kind, which callers can tell from a real
    // point at the origin.
    empty.Kind = kDtElemEmpty;
    if (side != 0 && side != 1) return empty;
    auto* self = const_cast<CQoDimLine*>(this);
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(self->FindExtLine(side))) return ext->GetBaseElem();
    return BaseElem[side];
}

// Sorts p into seven zones along the dimension line: 0 before the start, 1 on the extension
// direction through the start, 2 in the first half, 3 on the middle, 4 in the second half, 5
// through the end and 6 beyond it. Returns 1 for zones 1 to 5 and 0 outside; without a dimension
// line it also returns 0 and leaves zone untouched.
int CQoDimLine::CheckPointPosition(const DPoint& p, int* zone) const {
    auto* self = const_cast<CQoDimLine*>(this);
    CQoDimEntity* dim = self->FindDimensionLine();
    DtLine d{};
    if (dim == nullptr || dim->GetLine(&d) == 0) return 0;
    const double phi = DimAngle + ExtAngle;
    const int a = Through(d.Start, phi).Position(&p);
    const int b = Through(d.End, phi).Position(&p);
    if (zone != nullptr) {
        if (a < 0 && b < 0) *zone = 0;
        else if (a > 0 && b > 0) *zone = 6;
        else if (a == 0) *zone = 1;
        else if (b == 0) *zone = 5;
        else {
            const int m = Through(CDtLine(d).GetMiddlePoint(), phi).Position(&p);
            *zone = m < 0 ? 2 : (m == 0 ? 3 : 4);
        }
    }
    return (a != 0 && a == b) ? 0 : 1;
}

// --- transforms ---------------------------------------------------------------------------

int CQoDimLine::Move(double dx, double dy) {
    // The description moves together with the parts, which the base class shifts.
    const DPoint d{dx, dy};
    MoveElem(&BaseElem[0], d);
    MoveElem(&BaseElem[1], d);
    DrawPoint = Add(DrawPoint, d);
    return CQoDimension::Move(dx, dy);
}

int CQoDimLine::Rotate(const DPoint& centre, double angle) {
    CDtPoint p(DrawPoint);
    p.Rote(&centre, angle);
    DrawPoint = p;
    // ExtAngle needs no change because it is relative to DimAngle. The sum is not folded: 350
    // turned by 20 is held as 370.
    DimAngle += angle;
    return CQoDimension::Rotate(centre, angle);
}

int CQoDimLine::Mirror(const DPoint& p1, const DPoint& p2) {
    const DtLine axis{p1, p2};
    // The angle is mirrored by way of a segment of length 1 from DrawPoint along the dimension
    // line; its mirrored start and direction give both new values.
    const DPoint tip = Add(DrawPoint, Dir(DimAngle));
    CDtLine dir(&DrawPoint, &tip);
    dir.Mirr(&axis);
    DrawPoint = dir.Start;
    DimAngle = dir.GetAngle();
    return CQoDimension::Mirror(p1, p2);
}

int CQoDimLine::Zoom(const DPoint& base, double sx, double sy) {
    // A zero factor would collapse an axis and leave no usable direction, so it is refused before
    // anything changes.
    if (sx == 0.0 || sy == 0.0) return 0;
    DrawPoint = DPoint{base.x + (DrawPoint.x - base.x) * sx, base.y + (DrawPoint.y - base.y) * sy};
    // Uneven factors turn the line, so the direction is scaled as a vector: 45 degrees with
    // factors 2 and 1 becomes about 26.6. Equal positive factors leave it as it was.
    const DPoint d = Dir(DimAngle);
    DimAngle = AngleOf(d.x * sx, d.y * sy);
    return CQoDimension::Zoom(base, sx, sy);
}

// --- records ------------------------------------------------------------------------------

int CQoDimLine::GetDimLineAttr(DimLineAttr* out) const {
    if (out == nullptr) return 0;
    // Cleared first, so that fields not filled below are written as zeros.
    std::memset(out, 0, sizeof *out);
    GetExAttrData(&out->Head);
    auto* self = const_cast<CQoDimLine*>(this);
    // The block's version depends on the parts: 11 with a leader, 10 without.
    out->Version = self->FindLeader() != nullptr ? 11 : 10;
    DimBaseElem slots[2]{};
    for (int i = 0; i < 2; ++i) {
        if (BaseElem[i].Kind == kDtElemLine) slots[i].Line = BaseElem[i].Elem.Line;
        else slots[i].Point = BaseElem[i].Elem.Point;
    }
    out->BaseKind1 = BaseElem[0].Kind == kDtElemLine ? 1 : 0;
    out->BaseKind2 = BaseElem[1].Kind == kDtElemLine ? 1 : 0;
    out->Base1 = slots[0];
    out->Base2 = slots[1];
    out->DrawPoint = DrawPoint;
    out->DimAngle = DimAngle;
    out->ExtAngle = ExtAngle;
    return 1;
}

// The reverse of GetDimLineAttr. Kind 1 selects the line slot and any other value is read as a
// point, so each element ends up with one of the two kinds the builder accepts.
int CQoDimLine::SetDimLineAttr(const DimLineAttr& attr) {
    const std::int32_t kinds[2] = {attr.BaseKind1, attr.BaseKind2};
    const DimBaseElem slots[2] = {attr.Base1, attr.Base2};
    for (int i = 0; i < 2; ++i)
        BaseElem[i] = kinds[i] == 1 ? LineElem(slots[i].Line) : PointElem(slots[i].Point);
    DrawPoint = attr.DrawPoint;
    DimAngle = attr.DimAngle;
    ExtAngle = attr.ExtAngle;
    return SetExAttrData(attr.Head);
}

int CQoDimLine::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimLineProc>(&CQoDimLine::SetDimLineAttr);
}

int CQoDimLine::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimLineProc>(DIMCOND_PART, &CQoDimLine::GetDimLineAttr);
}

int CQoDimLine::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

// Brings the description back in line with the parts after a read. It needs one dimension line and
// a made extension line for each side, all valid; otherwise the node is marked invalid. The first
// match of each wins, and parts with a skip bit are passed over.
int CQoDimLine::AfterReadProc() {
    if (CQoDimension::AfterReadProc() == -1) return -1;
    CQoDimEntity* d = nullptr;
    CQoDimExtLine* x[2] = {nullptr, nullptr};
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr && (d == nullptr || x[0] == nullptr || x[1] == nullptr)) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || (part->GetDimAttr() & DIMATTR_SKIPMASK) != 0) continue;
        const unsigned long a = part->GetDimAttr();
        const bool made = (a & (DIMATTR_MADE | DIMATTR_EXTLINE)) == (DIMATTR_MADE | DIMATTR_EXTLINE);
        // A made extension line may carry the dimension bit too, so it is kept out of this branch
        // and matched by its side bit.
        if ((a & DIMATTR_DIM) != 0 && !made) {
            if (d == nullptr) d = part;
        } else if (made && (a & DIMATTR_FIRST) != 0) {
            if (x[0] == nullptr) x[0] = dynamic_cast<CQoDimExtLine*>(part);
        } else if (made && (a & DIMATTR_SECOND) != 0) {
            if (x[1] == nullptr) x[1] = dynamic_cast<CQoDimExtLine*>(part);
        }
    }
    DtLine l{};
    if (d == nullptr || x[0] == nullptr || x[1] == nullptr || !d->IsValid(1) ||
        !x[0]->IsValid(1) || !x[1]->IsValid(1) || d->GetLine(&l) == 0) {
        return MarkInvalid();
    }
    const CDtLine dimLine(l);
    // A draw point still on the line is kept, as any point of it will do; otherwise the start
    // replaces it.
    if (!dimLine.IsOnLine(&DrawPoint, 1)) DrawPoint = l.Start;
    DimAngle = dimLine.GetAngle();
    if (ZERO(DimAngle) || ZERO(DimAngle - 360.0)) DimAngle = 0.0;
    // Lines without length have no angle of their own and keep the ExtAngle read from the block.
    double angles[2] = {ExtAngle, ExtAngle};
    int collapsed[2] = {0, 0};
    int withLength = 0;
    const DPoint ends[2] = {l.Start, l.End};
    for (int i = 0; i < 2; ++i) {
        DtLine el{};
        x[i]->GetLine(&el);
        CDtLine ext(el);
        DimExtLineAttr attr{};
        x[i]->GetExtLineAttr(&attr);
        if (!ext.IsZero()) {
            ++withLength;
            // A visible extension line keeps its own direction even where it misses the end of the
            // dimension line; only hidden ones are adjusted.
            if (ext.IsOnLine(&ends[i], 1) || x[i]->IsVisible()) {
                angles[i] = qoDimRelativeAngle(ext.GetAngle(), DimAngle);
            } else {
                // A hidden line that no longer reaches the dimension line shrinks onto it.
                attr.DimPoint = ends[i];
                x[i]->SetLine(ends[i], ends[i], 0);
                // A measured line (kind 1) keeps its base; a base point moves along with the
                // collapsed line.
                if (attr.BaseKind != 1) attr.Base.Point = ends[i];
                x[i]->SetExtLineAttr(attr);
                collapsed[i] = 1;
                --withLength;
                x[i]->GetExtLineAttr(&attr);
            }
        }
        // For a hidden extension line the recorded meeting point follows the actual end of the
        // dimension line.
        if (!x[i]->IsVisible() && !SamePoint(attr.DimPoint, ends[i])) {
            attr.DimPoint = ends[i];
            DtLine now{};
            x[i]->GetLine(&now);
            if (CDtLine(now).IsZero() && attr.BaseKind != 1) attr.Base.Point = ends[i];
            x[i]->SetExtLineAttr(attr);
        }
    }
    if (withLength == 2) {
        DtLine a{}, b{};
        x[0]->GetLine(&a);
        x[1]->GetLine(&b);
        DPoint cross{};
        int onBoth = 0;
        // Two extension lines that cross are not parallel and cannot share one ExtAngle, so the
        // hidden ones are shrunk to their meeting points.
        if (CDtLine(a).GetCrossPoint(&b, &cross, &onBoth) != 0) {
            for (int i = 0; i < 2; ++i) {
                if (x[i]->IsVisible()) continue;
                DimExtLineAttr attr{};
                x[i]->GetExtLineAttr(&attr);
                x[i]->SetLine(attr.DimPoint, attr.DimPoint, 0);
                if (attr.BaseKind != 1) attr.Base.Point = attr.DimPoint;
                x[i]->SetExtLineAttr(attr);
                collapsed[i] = 1;
            }
        }
        // Equal angles are taken as they are; otherwise the first side that was not collapsed
        // decides. Angles of 90 and 75 with the first side collapsed give 75, and with both
        // collapsed the default of 90 returns. With fewer than two lines of some length, ExtAngle
        // stays as read.
        if (ZERO(angles[0] - angles[1])) ExtAngle = angles[0];
        else if (!collapsed[0]) ExtAngle = angles[0];
        else if (!collapsed[1]) ExtAngle = angles[1];
        else ExtAngle = 90.0;
    }
    // Comes last, so that the elements include the base points adjusted above.
    for (int i = 0; i < 2; ++i) BaseElem[i] = x[i]->GetBaseElem();
    return 0;
}
