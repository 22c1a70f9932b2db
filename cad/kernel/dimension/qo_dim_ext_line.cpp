/*
 * Builds an extension line from a base point or base line to a dimension line or to one end of a
 * dimension arc. Each MakeExtLine stores the base and hands over to BuildAgainstLine or
 * BuildAgainstArc, which find the point on the dimension, open the gap at the base, add the
 * overshoot and pass the result to Finish. Gap and overshoot are paper lengths that PaperVector
 * turns into drawing units. Finish sets DIMATTR_MADE, without which the block functions at the end
 * neither write nor read the base and dimension point.
 */
#include "cad/kernel/dimension/qo_dim_ext_line.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"

VT_IMPLEMENT_DYNCREATE(CQoDimExtLine, CQoDimEntity)

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compares each axis within the tolerance, so points that differ by rounding count as one.
int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The side of p against the directed line: -1 left, 1 right, 0 on it.
int SideOf(const DtLine& line, const DPoint& p) {
    int side = 0;
    return qoCalPosln(&line, &p, &side) != 0 ? side : 0;
}

// The ray has length 1 and serves for its direction, so callers must use functions that extend
// lines beyond their ends.
DtLine Ray(const DPoint& centre, double angle) {
    return DtLine{centre, DPoint{centre.x + cosd(angle), centre.y + sind(angle)}};
}

}  // namespace

CQoDimExtLine::CQoDimExtLine() { SetDefaults(); }

CQoDimExtLine::CQoDimExtLine(CQoFig* fig) : CQoDimEntity(fig) { SetDefaults(); }

CQoDimExtLine::CQoDimExtLine(const CQoDimExtLine& other) : CQoDimEntity(other) { *this = other; }

// The copy constructor also runs through here, so a new field has to be added in this one place to
// be copied, and in SetDefaults to be initialised.
CQoDimExtLine& CQoDimExtLine::operator=(const CQoDimExtLine& other) {
    if (this == &other) return *this;
    CQoDimEntity::operator=(other);
    BaseKind = other.BaseKind;
    BasePoint = other.BasePoint;
    BaseLine = other.BaseLine;
    DimPoint = other.DimPoint;
    DimAngle = other.DimAngle;
    ExtAngle = other.ExtAngle;
    return *this;
}

// Runs after the base class has been set up, because it replaces the base's attribute word. The
// default of 90 degrees makes the line perpendicular to the dimension direction.
void CQoDimExtLine::SetDefaults() {
    DimAttr = DIMATTR_EXTLINE;
    Modified = 1;
    BaseKind = 0;
    BasePoint = DPoint{};
    BaseLine = DtLine{};
    DimPoint = DPoint{};
    DimAngle = 0.0;
    ExtAngle = 90.0;
}

CQoDimEntity* CQoDimExtLine::Clone() {
    // The block is brought up to date first, so that the copied record carries the current values.
    // This is why cloning changes the source and is not const.
    SetExAttrDataToRec();
    return new CQoDimExtLine(*this);
}

void CQoDimExtLine::Init(CQoFig* fig) {
    CQoDimEntity::Init(fig);
    SetDefaults();
}

int CQoDimExtLine::ApplyDimInfo() {
    if (Parent == nullptr) return 0;
    const DimInfo* info = Parent->GetDimInfo();
    if (info == nullptr) return 0;
    LinAttr attr = info->LineAttr;
    // Tips belong to the dimension line, so those of the setting are not passed on.
    attr.Tips = attr.Tipe = 0;
    if (DtbRecord->SetLineAttr(&attr) == 0) return 0;
    Modified = 1;
    return 1;
}

DPoint CQoDimExtLine::GetBasePoint() const {
    if (BaseKind != 1) return BasePoint;
    DtLine own{};
    // Without a drawn line there is nothing to measure against, and the dimension point stands in.
    if (GetLine(&own) == 0 || ZERO(Dist(own.Start, own.End))) return DimPoint;
    double toStart = 0.0;
    double toEnd = 0.0;
    qoMesDistPL(&BaseLine.Start, &own, &toStart, nullptr);
    qoMesDistPL(&BaseLine.End, &own, &toEnd, nullptr);
    // Picks the end of the base line nearer to the drawn line. With the drawn line on x = 10 and a
    // base from (0,0) to (9,0) the distances are 10 and 1, so End is returned; a tie also gives
    // End.
    return toEnd > toStart ? BaseLine.Start : BaseLine.End;
}

DtElement CQoDimExtLine::GetBaseElem() const {
    DtElement e{};
    e.Kind = BaseKind;
    if (BaseKind == 1)
        e.Elem.Line = BaseLine;
    else
        e.Elem.Point = BasePoint;
    return e;
}

// Gives the drawing vector along phi whose length on paper is d. For phi 45, scale (2,1) and d =
// sqrt(5), the paper vector is (2,1) and dividing by the scale gives (1,1), still at 45 degrees.
// Both scale factors must be non-zero.
DPoint CQoDimExtLine::PaperVector(double phi, double d, const DPoint& scale) {
    const double a = atan2d(sind(phi) * scale.y, cosd(phi) * scale.x);
    return DPoint{cosd(a) * d / scale.x, sind(a) * d / scale.y};
}

unsigned long CQoDimExtLine::SideBits() {
    const unsigned long both = DIMATTR_FIRST | DIMATTR_SECOND;
    // A line cannot belong to both sides, so both bits together count as neither. The arc case
    // then finds the side from the geometry.
    if ((DimAttr & both) == both) {
        DimAttr &= ~both;
        Modified = 1;
    }
    return DimAttr & both;
}

int CQoDimExtLine::Finish(const DtLine& line, unsigned long sides) {
    SetLine(&line, sides | DIMATTR_MADE | DIMATTR_EXTLINE);
    SetTip(0, 0);
    return 1;
}

// The sign of side lets one direction phi serve bases on both sides. For a dimension line from
// (0,10) to (10,10), base (3,0), DimAngle 0 and ExtAngle 90, the base lies right, side is 1, and
// offset 1 with extension 2 gives a line from (3,1) to (3,12). DimAngle must match the direction
// of the dimension line.
int CQoDimExtLine::BuildAgainstLine(const DtLine& dimLine, double offset, double extension,
                                    const DPoint& scale) {
    const unsigned long sides = SideBits();
    const double phi = DimAngle + ExtAngle;
    DtLine line{};
    int side = 0;
    DPoint cross{};
    if (BaseKind == 1) {
        if (qoCalIns2lext(&dimLine, &BaseLine, &cross) == 0) return 0;
        DimPoint = cross;
        // The base line already reaches the dimension line, so a line of zero length is kept and
        // no gap or overshoot applies.
        if (qoCalOnlin(&BaseLine, &cross) != 0) return Finish(DtLine{cross, cross}, sides);
        const DPoint start = Dist(BaseLine.End, cross) < Dist(BaseLine.Start, cross) ? BaseLine.End : BaseLine.Start;
        line = DtLine{start, cross};
        side = SideOf(dimLine, start);
    } else {
        const DtLine ray = Ray(BasePoint, phi);
        if (qoCalIns2lext(&ray, &dimLine, &cross) == 0) return 0;
        DimPoint = cross;
        line = DtLine{BasePoint, cross};
        side = SideOf(dimLine, BasePoint);
    }
    // Side 0 means the base lies on the dimension line, which leaves no direction to shift in.
    if (!ZERO(offset) && side != 0) {
        const DPoint v = PaperVector(phi, offset, scale);
        line.Start.x += side * v.x;
        line.Start.y += side * v.y;
        // A gap longer than the way to the dimension line leaves nothing to draw.
        if (SideOf(dimLine, line.Start) == -side) line.Start = line.End;
    }
    // A line swallowed by its gap gets no overshoot, otherwise a loose stub would appear beyond
    // the dimension line.
    if (!ZERO(extension) && side != 0 && !SamePoint(line.Start, line.End)) {
        const DPoint v = PaperVector(phi, extension, scale);
        line.End.x += side * v.x;
        line.End.y += side * v.y;
    }
    return Finish(line, sides);
}

int CQoDimExtLine::BuildAgainstArc(const DtArc& dimArc, double offset, double extension,
                                   const DPoint& scale) {
    const unsigned long sides = SideBits();
    const DPoint& c = dimArc.Center;
    double theta = 0.0;
    if ((sides & DIMATTR_FIRST) != 0) {
        theta = dimArc.As;
    } else if ((sides & DIMATTR_SECOND) != 0) {
        theta = dimArc.Ae;
    } else {
        const DtLine rayS = Ray(c, dimArc.As);
        const DtLine rayE = Ray(c, dimArc.Ae);
        int onS = 0;
        int onE = 0;
        // When the arc's ends lie opposite each other, both rays fall on one line and both tests
        // succeed. For As 0 and Ae 180 a base point left of the centre has direction 180, which
        // equals Ae, so the end is taken; one to the right keeps the start.
        int tieToEnd = 0;
        if (BaseKind == 1) {
            onS = qoCalParallel(&BaseLine, &rayS);
            onE = qoCalParallel(&BaseLine, &rayE);
            const double lineAngle = atan2d(BaseLine.End.y - BaseLine.Start.y, BaseLine.End.x - BaseLine.Start.x);
            tieToEnd = ZERO(qoCaAngleSub(lineAngle, dimArc.Ae));
        } else {
            onS = qoCalOnlinExt(&rayS, &BasePoint);
            onE = qoCalOnlinExt(&rayE, &BasePoint);
            tieToEnd = ZERO(qoCaAngleSub(atan2d(BasePoint.y - c.y, BasePoint.x - c.x), dimArc.Ae));
        }
        if (onS != 0)
            theta = onE != 0 && tieToEnd != 0 ? dimArc.Ae : dimArc.As;
        else if (onE != 0)
            theta = dimArc.Ae;
        else
            return 0;
    }
    const DPoint h{c.x + dimArc.R * cosd(theta), c.y + dimArc.R * sind(theta)};
    DtLine line{h, h};
    if (BaseKind == 1) {
        if (qoCalOnlin(&BaseLine, &h) == 0)
            line.Start = Dist(BaseLine.Start, h) < Dist(BaseLine.End, h) ? BaseLine.Start : BaseLine.End;
    } else {
        line.Start = BasePoint;
    }
    DimPoint = h;
    // A zero-length line has no direction for atan2d, so gap and overshoot are skipped.
    if (!SamePoint(line.Start, line.End)) {
        const double phi = atan2d(line.End.y - line.Start.y, line.End.x - line.Start.x);
        if (!ZERO(offset)) {
            const DPoint v = PaperVector(phi, offset, scale);
            const double way = Dist(line.Start, DimPoint);
            const double len = std::hypot(v.x, v.y);
            // The gap must be truly shorter than the way to the arc; an equal or longer one
            // collapses the line. With centre (0,0), radius 10, angle 0, base (4,0), offset 1 and
            // extension 2, the line runs from (5,0) to (12,0).
            if (len < way && !ZERO(len - way)) {
                line.Start.x += v.x;
                line.Start.y += v.y;
            } else {
                line.Start = h;
            }
        }
        if (!ZERO(extension) && !SamePoint(line.Start, line.End)) {
            const DPoint v = PaperVector(phi, extension, scale);
            line.End.x += v.x;
            line.End.y += v.y;
        }
    }
    return Finish(line, sides);
}

// The base is stored before the build, so a result of 0 leaves the new base in place beside the
// old drawn line. A null scale means 1 to 1.
int CQoDimExtLine::MakeExtLine(const DPoint& base, const DtLine& dimLine, double offset,
                               double extension, const DPoint* scale) {
    BaseKind = 0;
    BasePoint = base;
    return BuildAgainstLine(dimLine, offset, extension, scale != nullptr ? *scale : DPoint{1.0, 1.0});
}

int CQoDimExtLine::MakeExtLine(const DtLine& base, const DtLine& dimLine, double offset,
                               double extension, const DPoint* scale) {
    BaseKind = 1;
    BaseLine = base;
    return BuildAgainstLine(dimLine, offset, extension, scale != nullptr ? *scale : DPoint{1.0, 1.0});
}

int CQoDimExtLine::MakeExtLine(const DPoint& base, const DtArc& dimArc, double offset,
                               double extension, const DPoint* scale) {
    BaseKind = 0;
    BasePoint = base;
    return BuildAgainstArc(dimArc, offset, extension, scale != nullptr ? *scale : DPoint{1.0, 1.0});
}

int CQoDimExtLine::MakeExtLine(const DtLine& base, const DtArc& dimArc, double offset,
                               double extension, const DPoint* scale) {
    BaseKind = 1;
    BaseLine = base;
    return BuildAgainstArc(dimArc, offset, extension, scale != nullptr ? *scale : DPoint{1.0, 1.0});
}

// Head and version are filled in every case; the rest stays zero unless the line is valid and
// made. Base.Line and Base.Point share the choice by BaseKind, which a reader must check first.
int CQoDimExtLine::GetExtLineAttr(DimExtLineAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimExtLineAttr{};
    GetExAttrData(&out->Head);
    out->Version = kBlockVersion;
    if (IsValid(1) == 0 || (out->Head.DimAttr & DIMATTR_MADE) == 0) return 1;
    out->BaseKind = BaseKind;
    if (BaseKind == 1)
        out->Base.Line = BaseLine;
    else
        out->Base.Point = BasePoint;
    out->DimPoint = DimPoint;
    DimInfo info{};
    if (GetDimInfo(&info) != 0) {
        out->ELExtension = info.ELExtension;
        out->ELOffset = info.ELOffset;
    }
    return 1;
}

int CQoDimExtLine::SetExtLineAttr(const DimExtLineAttr& attr) {
    // The head goes first because IsValid judges by it. An invalid or unmade block still returns 1
    // but leaves the earlier base and dimension point as they were. The angles are not part of
    // what is read back.
    SetExAttrData(attr.Head);
    if (IsValid(1) == 0 || (attr.Head.DimAttr & DIMATTR_MADE) == 0) return 1;
    BaseKind = attr.BaseKind;
    if (BaseKind == 1)
        BaseLine = attr.Base.Line;
    else
        BasePoint = attr.Base.Point;
    DimPoint = attr.DimPoint;
    return 1;
}

int CQoDimExtLine::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimExtLineProc>(&CQoDimExtLine::SetExtLineAttr);
}

int CQoDimExtLine::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimExtLineProc>(DIMCOND_PART, &CQoDimExtLine::GetExtLineAttr);
}
