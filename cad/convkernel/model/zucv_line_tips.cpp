// The simple stroke tips of CZuCvCadUtils that the drawing's tip table does not know,
// and the direction of an element at one of its ends.
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// The tip table answers -1 for a stroke kind of its own that it leaves to us.
bool LeftToUs(const CQoFigBase* owner, int kind) {
    // A missing owner or a missing tip table also counts as left to us, so the stroke is still
    // made. Any table answer other than -1 makes the callers return 0.
    const CQoTipInfoCtrl* tips = owner != nullptr ? owner->GetTipInfoCtrl() : nullptr;
    return tips == nullptr || tips->GetTipKind(kind) == -1;
}

// Kinds 1, 7, 8 and 12 are in both lists and get two strokes; 2 and 16 get the first alone, 3 and
// 17 the second alone.
bool FirstSide(int kind) {
    return kind == 1 || kind == 7 || kind == 8 || kind == 12 || kind == 2 || kind == 16;
}

bool SecondSide(int kind) {
    return kind == 1 || kind == 7 || kind == 8 || kind == 12 || kind == 3 || kind == 17;
}

// P offset by (dx, dy) and turned about P.
CDtLine Stroke(const DPoint& p, double dx, double dy, double angle) {
    // The offset is applied before the turn, so dx and dy are measured in the unturned position.
    // With p at (0, 0), an offset of (3, 1) and 180 degrees, q ends at (-3, -1).
    CDtPoint q(p);
    q.Offset(dx, dy);
    q.Rote(&p, angle);
    return CDtLine(&p, &q);
}

// A half turn about the start point, not a mirror image: (0, 0) to (2, 1) becomes (0, 0) to (-2,
// -1).
CDtLine Turned(const CDtLine& stroke) {
    CDtPoint q(stroke.End);
    q.Rote(&stroke.Start, 180.0);
    return CDtLine(&stroke.Start, &q);
}

void StoreLine(CQoDtbRecord* record, const CDtLine& line, int color) {
    record->SetEtype(kEtypeLine);
    LinAttr attr{};
    // The color is cut to 16 bits, so 65537 would be stored as 1.
    attr.ColorNo = static_cast<std::uint16_t>(color);
    record->SetLineAttr(&attr);
    record->SetDtLine(&line);
}

}  // namespace

// Returns 0 when there is no view or the tip table handles the kind. A result of 1 does not
// promise a stroke: a kind in neither side list draws nothing.
int CZuCvCadUtils::DrawTip90(CQoViewCtrl* view, int kind, int direction, int color, const DPoint& p, double d,
                             const DSize& size, double scale) {
    if (view == nullptr || !LeftToUs(view, kind)) return 0;
    // Each stroke covers half the height. With cy 4, scale 0.5 and d 0 it is 1 long, and a
    // two-sided kind spans 2 in total. Direction 0 turns it by 90 degrees, direction 1 by 270.
    const CDtLine first = Stroke(p, d, size.cy * scale * 0.5, direction * 180.0 + 90.0);
    if (FirstSide(kind)) view->Draw(&first, color, 0, -1);
    if (SecondSide(kind)) {
        const CDtLine second = Turned(first);
        view->Draw(&second, color, 0, -1);
    }
    return 1;
}

int CZuCvCadUtils::DrawTip180(CQoViewCtrl* view, int kind, int direction, int color, const DPoint& p, double d,
                              const DSize& size, double scale) {
    if (view == nullptr || !LeftToUs(view, kind)) return 0;
    // The full cx is used here, and kind does not choose a side. Direction 0 leaves the stroke
    // unturned, 1 turns it by 180 degrees.
    const CDtLine stroke = Stroke(p, d, size.cx * scale, direction * 180.0);
    view->Draw(&stroke, color, 0, -1);
    return 1;
}

int CZuCvCadUtils::GetTip90Record(CQoDtbRecord* record, int kind, int direction, int color, const DPoint& p,
                                  double d, const DSize& size, double scale) {
    if (record == nullptr || !LeftToUs(record, kind)) return 0;
    // The same geometry as in DrawTip90; a change to one has to be made in the other, or drawn and
    // stored tips will differ.
    const CDtLine first = Stroke(p, d, size.cy * scale * 0.5, direction * 180.0 + 90.0);
    if (FirstSide(kind)) StoreLine(record, first, color);
    if (SecondSide(kind)) StoreLine(record, Turned(first), color);
    return 1;
}

int CZuCvCadUtils::GetTip180Record(CQoDtbRecord* record, int kind, int direction, int color, const DPoint& p,
                                   double d, const DSize& size, double scale) {
    if (record == nullptr || !LeftToUs(record, kind)) return 0;
    StoreLine(record, Stroke(p, d, size.cx * scale, direction * 180.0), color);
    return 1;
}

// Gives the direction in degrees in which the element runs out through the chosen end; any
// non-zero end means the finish. A result of 0.0 is also returned for a null record or an
// unsupported type, so callers cannot tell that from a true angle of zero.
double CZuCvCadUtils::GetTipBaseLine(CQoDtbRecord* record, int end) {
    if (record == nullptr) return 0.0;
    CDtPoint start, finish;
    record->GetTipPoint(&start, &finish);
    const CDtPoint tip = end == 0 ? start : finish;
    // The tangent of an arc or ellipse at the end, by its turning direction.
    const auto tangent = [end](double as, double ae, std::uint16_t condition) {
        // The half turn at the start makes the direction point away from the element there too.
        // For an arc from 0 to 90 degrees with bit 0 clear, the start gives 0 + 180 + 90 = 270 and
        // the end 90 + 90 = 180. The sum is not brought back below 360: a start at 200 gives 470.
        const double a = end != 0 ? ae : as + 180.0;
        return (condition & 1) != 0 ? a - 90.0 : a + 90.0;
    };
    if (record->IsLineType() != 0) {
        DtLine line{};
        record->GetDtLine(&line);
        const CDtPoint other = end == 0 ? line.End : line.Start;
        return other.GetAngle(&tip);
    }
    if (record->IsArcType() != 0) {
        DtArc arc{};
        record->GetDtArc(&arc);
        return tangent(arc.As, arc.Ae, arc.Condition);
    }
    if (record->IsEllipseType() != 0) {
        DtEllipse e{};
        record->GetDtEllipse(&e);
        // The tangent is first worked out as on a circle, then scaled by the two radii. The tilt
        // e.Angle is added last because the radii lie along the ellipse's own axes.
        const double a = tangent(e.As, e.Ae, e.Condition);
        return CDtLine::ScaleAngle(a, DPoint{e.Rl, e.Rs}, 0) + e.Angle;
    }
    if (record->IsPolyLineType() != 0) {
        CDtPolyLine poly;
        // A single point has no direction, and the check also keeps the count - 2 index below from
        // going negative.
        if (record->GetDtPolyLine(&poly) == 0 || poly.GetCount() < 2) return 0.0;
        DPoint next{};
        // Takes the neighbour of the tip: index 1 at the start, or index 3 at the finish of a
        // five-point polyline.
        poly.GetPoint(end == 0 ? 1 : poly.GetCount() - 2, &next);
        return CDtPoint(next).GetAngle(&tip);
    }
    return 0.0;
}
