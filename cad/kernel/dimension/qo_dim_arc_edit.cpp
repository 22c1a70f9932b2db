// The editing members of the angular dimension: extended dimension lines, a new radius, a
// new base element on one side, the position of a probe against the arc, the form of the
// angle and the base and through points of each side.
#include <cmath>
#include <cstring>
#include <memory>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_arc_shared.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

using namespace dimarc;

namespace {

constexpr double kPi = 3.141592653589793;

double Sense(int clockwise) { return clockwise != 0 ? -1.0 : 1.0; }

}  // namespace

// --- extended dimension lines --------------------------------------------------------------

int CQoDimArc::SetExtDimLine(unsigned long sides, unsigned long textSides, double* opening1, double* opening2) {
    return qoDimArcSetExtDimLine(this, Clockwise, sides, textSides, opening1, opening2);
}

// --- a new radius ---------------------------------------------------------------------------

int CQoDimArc::ModifyDimension(const DPoint& point, double* factor) {
    if (GetEntCount() == 0) return 0;
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 3);
    DtArc a{};
    if (dim == nullptr || dim->GetArc(&a) == 0) return 0;
    const double d = CDtPoint::GetDistance(&DrawPoint, &Center);
    double k = 0.0, step = 0.0;
    if (factor != nullptr) {
        k = *factor;
        step = d * k - d;
    } else {
        const double p = CDtPoint::GetDistance(&point, &Center);
        if (ZERO(p) || ZERO(d)) return 0;
        k = p / d;
        step = p - d;
    }
    if (ZERO(k)) return 0;
    const DPoint f{k, k};
    CDtArc moved(a);
    qoZoomDtArc(&Center, &f, &moved);
    DimInfo info{};
    GetDimInfo(&info);
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(3)) continue;
        const unsigned long attr = part->GetDimAttr();
        if ((attr & DIMATTR_EXTLINE) != 0) {
            auto* ext = dynamic_cast<CQoDimExtLine*>(part);
            if ((attr & DIMATTR_MADE) == 0 || ext == nullptr) {
                part->SetDeleteNext(1);
                continue;
            }
            const DtElement& e = BaseElem[(attr & DIMATTR_FIRST) != 0 ? 0 : 1];
            CQoDimExtLine temp(Fig);
            temp.SetParent(this);
            temp.SetDimAttr(attr & (DIMATTR_FIRST | DIMATTR_SECOND));
            const int made = e.Kind == kDtElemLine
                                 ? temp.MakeExtLine(e.Elem.Line, moved, info.ELOffset, info.ELExtension, &Scale)
                                 : temp.MakeExtLine(e.Elem.Point, moved, info.ELOffset, info.ELExtension, &Scale);
            if (made == 0) return 0;
            DtLine line{};
            temp.GetLine(&line);
            ext->SetLine(&line, 0);
            DimExtLineAttr block{};
            temp.GetExtLineAttr(&block);
            block.Head.DimAttr = ext->GetDimAttr() | (block.Head.DimAttr & DIMATTR_MADE);
            ext->SetExtLineAttr(block);
        } else if ((attr & DIMATTR_EXTDLINE) != 0) {
            DtArc e{};
            part->GetArc(&e);
            const double length = CDtArc(e).GetLength();
            part->Zoom(Center, k, k);
            if (!ZERO(length) && (attr & DIMATTR_TEXTLINE) == 0 && part->GetArc(&e) != 0) {
                const double r = moved.R;
                const double opening = length < r && !ZERO(length - r) ? length * 360.0 / (2.0 * kPi * r) : 15.0;
                CDtArc arc(e);
                arc.SetOpenAngle(opening, (attr & DIMATTR_FIRST) != 0 ? 1 : 0);
                part->SetArc(&arc, 0);
            }
        } else if (part->GetDtbRecord() != nullptr && part->GetDtbRecord()->IsCharType()) {
            DPoint b{};
            part->GetText(&b, nullptr, nullptr, nullptr);
            const double dir = DirectionOf(Center, b) * kDeg;
            part->Move(std::cos(dir) * step, std::sin(dir) * step);
        } else {
            part->Zoom(Center, k, k);
        }
    }
    qoZoomDtPoint(&Center, &f, &DrawPoint);
    Modified = 1;
    return 1;
}

// --- a new base element ---------------------------------------------------------------------

int CQoDimArc::StretchDimension(const DPoint& point, int firstSide) {
    return StretchDimension(PointElem(point), firstSide);
}

int CQoDimArc::StretchDimension(const DtLine& line, int firstSide) {
    return StretchDimension(LineElem(line), firstSide);
}

int CQoDimArc::StretchDimension(const DtElement& elem, int firstSide) {
    const int side = firstSide != 0 ? 0 : 1;
    if (RefAxis != 0 && BaseElem[side].Kind != kDtElemLine) return 0;
    auto temp = std::make_unique<CQoDimArc>(Fig);
    temp->SetDimAttr(DIMATTR_DIMENSION);
    temp->SetDimInfo(GetDimInfo());
    DPoint draw = DrawPoint;
    const double g = elem.Kind == kDtElemLine ? CDtLine(elem.Elem.Line).GetAngle() : DirectionOf(Center, elem.Elem.Point);
    if (CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 0)) {
        DtArc a{};
        if (dim->GetArc(&a) != 0) {
            temp->SetCircle(a.Center, a.R, (a.Condition & kDtClockwise) != 0 ? 1 : 0);
            if (side == 0) a.As = g;
            else a.Ae = g;
            qoCalArcAngle(1, &a);
            const double m = a.As + Sense(Clockwise) * GetInteriorAngle(a) / 2.0;
            draw = PointOn(Center, a.R, m);
        }
    }
    int changed = side;
    if (RefAxis != 0) {
        DtLine l{};
        if (elem.Kind == kDtElemPoint) {
            l = DtLine{Center, elem.Elem.Point};
        } else if (SamePoint(elem.Elem.Line.Start, Center)) {
            l = DtLine{Center, elem.Elem.Line.End};
        } else if (SamePoint(elem.Elem.Line.End, Center)) {
            l = DtLine{Center, elem.Elem.Line.Start};
        } else {
            return 0;
        }
        temp->SetPointCenter(Center);
        if (temp->MakeDimension(static_cast<int>(RefAxis & (kAxisHorizontal | kAxisVertical)), l, draw, &Scale) == 0)
            return 0;
        changed = temp->BaseElem[0].Kind == kDtElemLine ? 0 : 1;
    } else {
        const DtElement& e1 = side == 0 ? elem : BaseElem[0];
        const DtElement& e2 = side == 0 ? BaseElem[1] : elem;
        if (temp->MakeDimension(e1, e2, Center, draw, &Scale) == 0) return 0;
    }
    CQoDimEntity* tText = temp->GetEntHead(DIMATTR_TEXT, 3);
    CQoDimEntity* tDim = temp->GetEntHead(DIMATTR_DIM, 3);
    auto* tExt = dynamic_cast<CQoDimExtLine*>(temp->FindExtLine(changed));
    auto* tOther = RefAxis != 0 ? dynamic_cast<CQoDimExtLine*>(temp->FindExtLine(1 - changed)) : nullptr;
    DtArc n{};
    if (tDim != nullptr) tDim->GetArc(&n);
    const auto takeExt = [](CQoDimEntity* part, CQoDimExtLine* from) {
        auto* ext = dynamic_cast<CQoDimExtLine*>(part);
        if (ext == nullptr || from == nullptr) return;
        DtLine line{};
        from->GetLine(&line);
        ext->SetLine(&line, 0);
        DimExtLineAttr block{};
        from->GetExtLineAttr(&block);
        block.Head.DimAttr = ext->GetDimAttr() | (block.Head.DimAttr & DIMATTR_MADE);
        ext->SetExtLineAttr(block);
    };
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(3)) continue;
        const unsigned long attr = part->GetDimAttr();
        if ((attr & (DIMATTR_DIM | DIMATTR_TEXT | DIMATTR_EXTLINE)) == 0) continue;
        if ((attr & DIMATTR_DIM) != 0) {
            if (tDim != nullptr) part->SetArc(&n, 0);
        } else if ((attr & DIMATTR_EXTLINE) != 0) {
            const int partSide = (attr & DIMATTR_FIRST) != 0 ? 0 : 1;
            if (partSide == changed) takeExt(part, tExt);
            else if (tOther != nullptr) takeExt(part, tOther);
        } else if ((attr & DIMATTR_TEXT) != 0 && tText != nullptr) {
            qoDimArcTakeText(part, tText);
        }
    }
    BaseElem[0] = temp->BaseElem[0];
    BaseElem[1] = temp->BaseElem[1];
    if (tDim != nullptr) qoDimArcFollowExtDimLine(this, changed, n, Clockwise);
    CQoDimension::SetModifiedFlag(1, 0);
    SetNarrowFlag(&Scale);
    return 1;
}

// --- queries --------------------------------------------------------------------------------

int CQoDimArc::CheckPointPosition(const DPoint& point, int* code) { return CheckPointPosition(PointElem(point), code); }

int CQoDimArc::CheckPointPosition(const DtLine& line, int* code) { return CheckPointPosition(LineElem(line), code); }

int CQoDimArc::CheckPointPosition(const DtElement& elem, int* code) {
    return qoDimArcCheckPointPosition(this, elem, code);
}

int CQoDimArc::GetForm() {
    CQoDimEntity* dim = GetEntHead(DIMATTR_DIM, 0);
    DtArc a{};
    if (dim == nullptr || dim->GetArc(&a) == 0) return -1;
    const double ia = GetInteriorAngle(a);
    CDtArc m(a);
    m.As = ElemAngle(BaseElem[0]);
    m.Ae = ElemAngle(BaseElem[1]);
    qoCalArcAngle(1, &m);
    int form = FormOf(a, ia, DrawPoint);
    const CDtArc arc(a);
    if (m != arc) {
        CDtArc turned(m);
        const DPoint centre = m.Center;
        turned.Rote(&centre, 180.0);
        if (turned == arc && form % 2 == 0) ++form;
    }
    return form;
}

DPoint CQoDimArc::GetBasePoint(int side) {
    if (side != 0 && side != 1) return DPoint{0.0, 0.0};
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(FindExtLine(side))) return ext->GetBasePoint();
    const DtElement& e = BaseElem[side];
    if (e.Kind == kDtElemLine)
        return DPoint{(e.Elem.Line.Start.x + e.Elem.Line.End.x) / 2.0, (e.Elem.Line.Start.y + e.Elem.Line.End.y) / 2.0};
    return e.Elem.Point;
}

DtElement CQoDimArc::GetBaseElem(int side) {
    if (side != 0 && side != 1) return DtElement{};
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(FindExtLine(side))) return ext->GetBaseElem();
    return BaseElem[side];
}

DPoint CQoDimArc::GetThroughPoint(int side) {
    if (side != 0 && side != 1) return DPoint{0.0, 0.0};
    if (auto* ext = dynamic_cast<CQoDimExtLine*>(FindExtLine(side))) return ext->GetDimPoint();
    DtArc a{};
    if (CQoDimEntity* dim = FindDimensionLine(); dim != nullptr && dim->GetArc(&a) != 0) {
        DPoint ps{}, pe{};
        CDtArc(a).GetTipPoint(&ps, &pe);
        return side == 0 ? ps : pe;
    }
    return DPoint{0.0, 0.0};
}
