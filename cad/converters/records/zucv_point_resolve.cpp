// Point markers as plain geometry.
#include <cmath>
#include <vector>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Turns p about c by degrees, counterclockwise: (1, 0) about the origin by 90 gives (0, 1).
DPoint Turned(DPoint p, DPoint c, double angle) {
    const double cs = cosd(angle), sn = sind(angle);
    return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

DtLine Turned(DtLine l, DPoint c, double angle) { return {Turned(l.Start, c, angle), Turned(l.End, c, angle)}; }

// Holds what the shapes of one marker share: target, attributes, placed centre, half size and
// turn. Shapes are laid out upright around the centre and turned just before writing.
struct MarkerWriter {
    CQoDtbCtrl* ctrl;
    int dtbNo;
    int layer;
    LinAttr attr;
    DPoint c;
    double h;
    double angle;
    bool filled;

    void Line(const DtLine& l) const { ctrl->Write(dtbNo, layer, l, attr); }
    // The vertical line through the centre, turned.
    void Vertical(double by) const { Line(Turned(DtLine{{c.x, c.y - h}, {c.x, c.y + h}}, c, by)); }
    void Polygon(std::vector<DPoint> points, std::uint16_t condition) const {
        // The vector is this call's own copy, so it can be turned in place; the polyline head only
        // points into it during Write.
        for (DPoint& p : points) p = Turned(p, c, angle);
        DtPolyLine head{};
        head.Count = static_cast<std::int32_t>(points.size());
        head.Points = points.data();
        head.Condition = condition;
        ctrl->Write(dtbNo, layer, head, attr);
    }
    void Square() const {
        const std::uint16_t cond = filled ? kDtPolyClosed | kDtPolyArea : kDtPolyClosed;
        Polygon({{c.x - h, c.y - h}, {c.x - h, c.y + h}, {c.x + h, c.y + h}, {c.x + h, c.y - h}}, cond);
    }
    void Plus() const {
        Vertical(angle);
        Vertical(angle - 90);
    }
};

}  // namespace

// Writes the shapes and a centre point, inside a group node for most kinds, then deletes the
// marker where allowed and draws the result. The argument checks come first, so a return of 0
// means nothing was written.
int CZuCvPointRec::ResolvePoint(const ArrangeParam* place, CQoDtbCtrl* ctrl, int dtbNo, int pointStyle) {
    const ZuCvExPntAttr* data = GetZuCvPointData();
    const PntAttr* pointAttr = GetPointAttr();
    DPoint p{};
    if (data == nullptr || pointAttr == nullptr || ctrl == nullptr || place == nullptr || !GetDtPoint(&p)) return 0;
    const int kind = pointAttr->Style;
    // The full width: a Scale of 2 gives 5, and the writer gets half of it, 2.5.
    const double size = 2.5 * data->Scale;
    MarkerWriter w{ctrl, dtbNo, static_cast<int>(GetLayNo()), LinAttr{}, GetScaleToLayoutPoint(p, place->Zoom, place->Pos, place->Angle),
                   size / 2, data->Angle, (data->Flags & kZuCvPointFilled) != 0};
    w.attr.Pen = pointAttr->Pen;
    w.attr.ColorNo = pointAttr->ColorNo;
    w.attr.FillNo = data->FillNo;

    // Kinds 16 and 19 have no shapes and become a lone point, so they need no group. An unknown
    // kind still gets a group, though an empty one.
    const bool grouped = kind != 16 && kind != 19;
    std::uint32_t nodeNo = 0;
    int depth = 0;
    if (grouped) depth = ctrl->WriteNodeBegin(dtbNo, static_cast<int>(GetLayNo()), "BaseModule::Group::CZuCvPointRec", 0, &nodeNo);
    const double h = w.h, cx = w.c.x, cy = w.c.y;
    switch (kind) {
    case 17:
        w.Vertical(120 + w.angle);
        w.Vertical(60 + w.angle);
        w.Vertical(w.angle);
        break;
    case 18: {
        DtArc arc{w.c, h, 0, 360, kDtFull};
        arc.Condition = static_cast<std::uint16_t>(w.filled ? arc.Condition | kDtArea : arc.Condition & ~kDtArea);
        ctrl->Write(dtbNo, w.layer, arc, w.attr);
        break;
    }
    case 20: w.Plus(); break;
    case 21: w.Square(); break;
    case 22: {
        const std::uint16_t cond = w.filled ? kDtPolyClosed | kDtPolyArea : kDtPolyClosed;
        const double s = size, r3 = std::sqrt(3.0);
        // The apex is 2/3 of size above the centre and the base 1/3 below, which puts the centroid
        // on the marker's point.
        w.Polygon({{cx, cy + 2 * s / 3}, {cx - r3 * s / 3, cy - s / 3}, {cx + r3 * s / 3, cy - s / 3}}, cond);
        break;
    }
    case 23:
        w.Line(Turned(DtLine{{cx - h, cy - h}, {cx + h, cy + h}}, w.c, w.angle));
        // The same diagonal turned by a further -90 degrees completes the cross.
        w.Line(Turned(DtLine{{cx - h, cy - h}, {cx + h, cy + h}}, w.c, w.angle - 90));
        break;
    case 24:
        w.Square();
        w.Plus();
        break;
    default: break;
    }
    long pointNo = 0;
    if (kind < 25) {
        // A copy keeps the marker's pen and colour; only the style is replaced by the caller's.
        PntAttr centre = *pointAttr;
        centre.Style = static_cast<std::uint8_t>(pointStyle);
        pointNo = ctrl->Write(dtbNo, w.layer, w.c, centre);
    }
    if (grouped && depth > 0) ctrl->WriteNodeEnd(dtbNo, -1);

    // The marker goes only at the outermost placement level and when it is stored in the very
    // database written to.
    if (place->Level == 0 && GetDtbCtrl() == ctrl && GetDtbNo() == dtbNo) {
        // Read before Delete, so the number does not depend on the deleted record's links.
        const std::uint32_t father = GetLinkFather();
        ctrl->Delete(*this);
        CQoDtb* dtb = ctrl->GetPtr(dtbNo);
        // Later writes of the caller still go into the father.
        if (dtb != nullptr && father != 0 && dtb->GetNodeBeginLevel() > 0 && dtb->GetNodeInfoLinkFather(-1) == father) {
            dtb->EndNode(-1);
            dtb->BeginNode(father);
        }
    }
    if (grouped && nodeNo != 0)
        ctrl->DrawElem(dtbNo, nodeNo, 0);
    else if (pointNo > 0)
        ctrl->DrawElem(dtbNo, static_cast<std::uint32_t>(pointNo), 0);
    return 1;
}
