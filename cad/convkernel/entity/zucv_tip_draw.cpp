// Line-end tips drawn with each record's own sizes, and those sizes scaled with the
// record. The figure's tip control holds one size for the whole figure; for the time of
// one drawing it is set to a unit arrow, which the per-end scales then size.
#include <cmath>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"

namespace {

// The two values of GetTipKind whose size comes from the record; an end of another kind is drawn
// at scale 1.0.
constexpr int kArrow = -1;
constexpr int kCircle = -2;

// Puts the tip control's sizes and the record's line attribute back when the drawing
// ends, whichever way it ends.
class TipDrawingScope {
public:
    // Must be constructed before the first SetTipSize of a drawing, because it reads the sizes to
    // restore here. The attribute is copied, so later changes to the caller's variable do not
    // reach it.
    TipDrawingScope(CQoTipInfoCtrl& tips, int user, CQoDtbRecord& rec, const LinAttr& attr)
        : m_tips(tips), m_user(user), m_rec(rec), m_attr(attr), m_circle(tips.GetTipSize()) {
        tips.GetTipSize(&m_size);
    }
    // Puts back the attribute given to the constructor, which need not be the one the record had
    // at that moment: ResolveTip passes one with both shapes cleared.
    ~TipDrawingScope() {
        m_tips.SetTipSize(&m_size, m_user);
        m_tips.SetTipSize(m_circle, m_user);
        m_rec.SetLineAttr(&m_attr);
    }
    TipDrawingScope(const TipDrawingScope&) = delete;
    TipDrawingScope& operator=(const TipDrawingScope&) = delete;

private:
    CQoTipInfoCtrl& m_tips;
    int m_user;
    CQoDtbRecord& m_rec;
    LinAttr m_attr;
    DSize m_size{};
    double m_circle;
};

double EndScale(int kind, double arrow, double circle) {
    if (kind == kArrow) return arrow;
    if (kind == kCircle) return circle;
    return 1.0;
}

// The point at distance d from t in direction angle: the offset is made along x and then turned
// about t. For t = (10, 5) and angle 0, d = 2 gives (12, 5) and d = -2 gives (8, 5).
CDtPoint Along(const DPoint& t, double d, double angle) {
    CDtPoint q(t);
    q.Offset(d, 0.0);
    q.Rote(&t, angle);
    return q;
}

// The plain segment q0-q1 that stands for an arrow end of a degenerate angle: across the
// end for a straight angle (by the shape), back along it for a flat one. 0 when the shape
// has none or the segment has no length.
int SubstituteSegment(int shape, int end, const DPoint& t, double s, double a, bool straight, CDtPoint* q0,
                      CDtPoint* q1) {
    *q0 = CDtPoint(t);
    *q1 = CDtPoint(t);
    // A flat arrow becomes a stroke of length s from the tip point. A straight one becomes a bar
    // of length 2s centred on the point for shapes 1, 7, 8 and 12, or half of that bar for 2, 16,
    // 3 and 17, whose side depends on the end.
    if (!straight) {
        *q1 = Along(t, -s, a);
    } else if (shape == 1 || shape == 7 || shape == 8 || shape == 12) {
        *q0 = Along(t, s, a);
        *q1 = Along(t, -s, a);
    } else if (shape == 2 || shape == 16) {
        *q1 = Along(t, end == 0 ? -s : s, a);
    } else if (shape == 3 || shape == 17) {
        *q1 = Along(t, end == 0 ? s : -s, a);
    } else {
        return 0;
    }
    // A scale of zero puts both points on t, and the caller then skips the end.
    return *q0 == *q1 ? 0 : 1;
}

}  // namespace

// Returns 0 when there is nothing to draw or the tip sizes cannot be read, and 1 after drawing
// with sizes, even if SegMapCheck kept everything off the view. The tip control and the record are
// changed during the call and restored by the scope object.
int CZuCvEntityProc::DrawTip(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr) return 0;
    LinAttr attr{};
    if (rec->GetLineAttr(&attr) == 0 || (attr.Tips == 0 && attr.Tipe == 0)) return 0;
    CQoTipInfoCtrl* tips = view->GetTipInfoCtrl();
    const int kS = tips != nullptr ? tips->GetTipKind(attr.Tips) : 0;
    const int kE = tips != nullptr ? tips->GetTipKind(attr.Tipe) : 0;
    // A missing tip control gives kind 0 at both ends and so leaves through this branch; below it
    // tips is not null.
    if (kS != kArrow && kS != kCircle && kE != kArrow && kE != kCircle) {
        return view->Draw(rec->GetDtbRecordPtr(), colour, nullptr);
    }
    _ZuCvTipInfo info = kZuCvTipInfoDefault;
    CZuCvRecord zuRec = CZuCvRecord::View(*rec);
    if (GetZuCvTipInfo(&zuRec, &info) == 0) return 0;
    const int user = attr.Tips > 15 || attr.Tipe > 15 ? 1 : 0;
    // From here on every return restores the sizes and the line attribute, so the changes below
    // need no undoing.
    const TipDrawingScope scope(*tips, user, *rec, attr);

    const double a = info.ArrowAngle;
    // Bits 1 and 2 mark a straight arrow at the start and the end, 4 and 8 a flat one; 0x10 and
    // 0x20 record a negative cosine and a negative sine. The low four bits thus tell which arrows
    // need a substitute segment.
    int flags = 0;
    if (kS == kArrow || kE == kArrow) {
        // Size of an arrow whose slanted side has length 1: cos a along the axis and 2 sin a
        // across both sides. An angle of 30 gives 0.866 by 1.0, and the scale of each end then
        // multiplies it.
        double c = std::cos(a * 3.14159265358979323846 / 180.0);
        double w = 2.0 * std::sin(a * 3.14159265358979323846 / 180.0);
        if (c < 0) {
            flags |= 0x10;
        } else if (ZERO(c) != 0) {
            if (kS == kArrow) flags |= 1;
            if (kE == kArrow) flags |= 2;
        }
        if (w < 0) {
            flags |= 0x20;
        } else if (ZERO(w) != 0) {
            if (kS == kArrow) flags |= 4;
            if (kE == kArrow) flags |= 8;
        }
        LinAttr drawn = attr;
        if ((flags & 0xF) == 0) {
            // The size is handed over positive, so its signs move into the shape numbers: a
            // negative sine exchanges shapes 2 and 3, a negative cosine adds 0x40. For -30 degrees
            // the width -1.0 becomes 1.0 and shape 2 becomes 3.
            const auto swap = [](std::uint8_t shape) -> std::uint8_t { return shape == 2 ? 3 : shape == 3 ? 2 : shape; };
            if ((flags & 0x20) != 0) {
                w = -w;
                drawn.Tips = swap(drawn.Tips);
                drawn.Tipe = swap(drawn.Tipe);
            }
            if ((flags & 0x10) != 0) {
                c = -c;
                drawn.Tips = static_cast<std::uint8_t>(drawn.Tips + 0x40);
                drawn.Tipe = static_cast<std::uint8_t>(drawn.Tipe + 0x40);
            }
        } else {
            // A degenerate arrow is removed from the kernel's drawing and replaced by a segment
            // further down. The bits are set for arrow ends alone, so a circle at the other end
            // keeps its shape.
            if ((flags & (1 | 4)) != 0) drawn.Tips = 0;
            if ((flags & (2 | 8)) != 0) drawn.Tipe = 0;
        }
        rec->SetLineAttr(&drawn);
        const DSize unit{c, w};
        tips->SetTipSize(&unit, user);
    }
    // With a unit circle in the control, the circle scale of an end is its size.
    if (kS == kCircle || kE == kCircle) tips->SetTipSize(1.0, user);

    double scales[2] = {EndScale(kS, info.StartArrow, info.StartCircle), EndScale(kE, info.EndArrow, info.EndCircle)};
    // The record and the substitute segments are tested apart, since a segment at an end can reach
    // into the view when the line itself does not.
    if (SegMapCheck(rec, view) != 0) view->Draw(rec->GetDtbRecordPtr(), colour, scales);

    if ((flags & 0xF) != 0) {
        ArrangeParam place{};
        view->GetArrangeParam(&place);
        DPoint ends[2]{};
        rec->GetTipPoint(&ends[0], &ends[1]);
        const bool straight = (flags & (1 | 2)) != 0;
        for (int end = 0; end < 2; ++end) {
            // Only an arrow end is replaced: an end without a tip or with a circle keeps
            // what the kernel drew for it.
            if ((end == 0 ? kS : kE) != kArrow) continue;
            // The shape is read from the saved attribute, because the record's own has been
            // cleared for this end.
            const int shape = end == 0 ? attr.Tips : attr.Tipe;
            const double s = scales[end];
            const DPoint t = ends[end];
            CDtPoint q0(t), q1(t);
            if (SubstituteSegment(shape, end, t, s, a, straight, &q0, &q1) == 0) continue;
            const double base = CZuCvCadUtils::GetTipBaseLine(rec, end);
            CQoDtbRecord segment;
            segment.SetFig(rec->GetFig());
            const DtLine l{q0, q1};
            segment.SetDtLine(&l);
            segment.SetLayNo(static_cast<int>(GetArrangeLayNo(*rec, &place)));
            // The segment was built as if the end pointed along angle 0, so the turn contains the
            // whole zoomed base angle. WriteTipElem passes base minus that angle instead, because
            // its elements already lie along the base.
            GetLayoutToScaleRec(&segment, place.Zoom, t, -CDtLine::ScaleAngle(base, place.Zoom, 0));
            if (SegMapCheck(&segment, view) != 0) {
                // The substitute stands for a tip: it carries no shape of its own, also
                // where the other end keeps a circle.
                LinAttr bare = *rec->GetLineAttr();
                bare.Tips = 0;
                bare.Tipe = 0;
                const DtbRecLine drawnLine{bare, *segment.GetDtLine()};
                view->Draw(&drawnLine, colour, -1, -1, nullptr);
            }
        }
    }
    return 1;
}

// Multiplies the four end sizes by the x factor; the y factor is not used and the arrow angle
// stays. An arrow of 3 with scale (2, 5) becomes 6. Returns 0 if the sizes cannot be read,
// otherwise the result of storing them.
int CZuCvEntityProc::ZoomZuCvTip(CQoDtbRecord* rec, const DPoint* scale) {
    if (rec == nullptr || scale == nullptr) return 0;
    _ZuCvTipInfo info = kZuCvTipInfoDefault;
    CZuCvRecord zuRec = CZuCvRecord::View(*rec);
    if (GetZuCvTipInfo(&zuRec, &info) == 0) return 0;
    info.StartArrow *= scale->x;
    info.StartCircle *= scale->x;
    info.EndArrow *= scale->x;
    info.EndCircle *= scale->x;
    return SetZuCvTipInfo(&zuRec, &info);
}

int CZuCvEntityProc::ChangeZoomLook(CQoDtbRecord* rec, DPoint scale) {
    // This call also rejects a null record, so rec can be dereferenced below.
    if (ZoomZuCvTip(rec, &scale) == 0) return 0;
    // The figure's control is preferred to the record's own. With neither, the record in memory is
    // still changed and the result is still 1.
    CQoDtbCtrl* ctrl = rec->GetFig() != nullptr ? rec->GetFig()->GetDtbCtrl() : rec->GetDtbCtrl();
    if (ctrl != nullptr) ctrl->Update(*rec);
    return 1;
}

// Answers 0 when drawing can be skipped. Records other than lines are not examined and get 1.
int CZuCvEntityProc::SegMapCheck(CQoDtbRecord* rec, CQoViewCtrl* view) {
    if (rec == nullptr || view == nullptr) return 0;
    if (rec->GetEtype() != kEtypeLine) return 1;
    DtLine line{};
    rec->GetDtLine(&line);
    return SegMapCheck(&line, view);
}

// A quick rejection, not an exact clip: 0 means that both ends lie beyond the same side of the
// view, while 1 can also be returned for a line that passes outside a corner.
int CZuCvEntityProc::SegMapCheck(const DtLine* line, CQoViewCtrl* view) {
    if (line == nullptr || view == nullptr) return 0;
    ArrangeParam place{};
    view->GetArrangeParam(&place);
    DtLine l = *line;
    const DPoint origin{0.0, 0.0};
    // Zoom, rotation and shift are applied in this order, the first two about the origin. Shifting
    // earlier would scale and turn the offset as well.
    if (place.Zoom.x != 1.0 || place.Zoom.y != 1.0) {
        const DPoint zoom = place.Zoom;
        qoZoomDtLine(&origin, &zoom, &l);
    }
    if (place.Angle != 0.0) qoRoteDtLine(&origin, place.Angle, &l);
    if (place.Pos.x != 0.0 || place.Pos.y != 0.0) {
        const DPoint offset = place.Pos;
        qoPrllDtLine(&offset, &l);
    }
    CQoView* shown = view->GetView(view->DrawGetView());
    if (shown == nullptr && view->GetCount() == 1) shown = view->GetAt(0);
    // Without a view to test against, the line counts as visible.
    if (shown == nullptr) return 1;
    // Each end sets the bit numbered by its region code. A mask holds the codes of one outside
    // side, for example 4, 5 and 6 in 0x70. Codes 5 and 6 give 0x60, which lies within 0x70, so
    // the line is dropped; codes 1 and 4 give 0x12, which fits no mask, so it is kept. Code 0 sets
    // bit 0, which is in none of the masks.
    const unsigned both = (1u << shown->PointMap(l.Start.x, l.Start.y)) | (1u << shown->PointMap(l.End.x, l.End.y));
    for (unsigned side : {0x70u, 0x700u, 0x222u, 0x444u}) {
        if ((both & ~side) == 0) return 0;
    }
    return 1;
}

namespace {

// a reduced into [0, 360).
double Reduced(double a) {
    // k is the number of whole turns to take off: 750 gives k = 2 and 30, while -30 gives k = -1
    // and 330.
    const double k = a >= 0 ? std::floor(a / 360.0) : -std::floor(-a / 360.0) - 1;
    return a - 360.0 * k;
}

// Context for WriteTipElem, passed by address through LoopElem's long argument. It borrows its
// pointers and lives on the stack of ResolveTip, so it is valid just for the duration of that
// loop. arrange may be null, which means a zoom of 1.
struct ResolveWrite {
    const CQoDtbRecord* templ;
    CQoDtbCtrl* ctrl;
    int dtbNo;
    DPoint t;
    double base;
    const ArrangeParam* arrange;
};

// One element of an expanded shape: a copy of the record's template with that geometry,
// placed on the sheet, without shapes, line style or extended attributes.
int WriteTipElem(int, const CQoElem& e, long, long user) {
    const ResolveWrite& w = *reinterpret_cast<const ResolveWrite*>(user);
    CQoDtbRecord piece(*w.templ);
    piece.SetElem(&e, nullptr);
    const DPoint zoom = w.arrange != nullptr ? w.arrange->Zoom : DPoint{1, 1};
    // The element already lies along the base direction, so the turn is just the difference
    // between that direction before and after zooming.
    GetLayoutToScaleRec(&piece, zoom, w.t, w.base - CDtLine::ScaleAngle(w.base, zoom, 0));
    if (const LinAttr* a = piece.GetLineAttr()) {
        LinAttr plain = *a;
        plain.Tips = 0;
        plain.Tipe = 0;
        plain.Style = 0;
        piece.SetLineAttr(&plain);
    }
    piece.ClearExAttr();
    w.ctrl->Write(w.dtbNo, piece);
    return 0;
}

}  // namespace

// Writes the shapes at both ends as separate elements into database dtbNo and leaves the record
// without shapes. The returns of 0 all come before the first change to the record. Unlike DrawTip,
// it expands tips of other kinds too, at scale 1.0.
int CZuCvEntityProc::ResolveTip(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    CZuCvRecord zuRec = CZuCvRecord::View(*rec);
    if (zuRec.IsZuCvRecord() == 0) return 0;
    _ZuCvTipInfo info = kZuCvTipInfoDefault;
    if (GetZuCvTipInfo(&zuRec, &info) == 0) return 0;
    CQoTipInfoCtrl* tips = rec->GetFig() != nullptr ? rec->GetFig()->GetTipInfoCtrl() : nullptr;
    if (tips == nullptr) return 0;

    LinAttr attr{};
    rec->GetLineAttr(&attr);
    // Shapes are expanded filled in the record's colour (fill style 0); the record keeps
    // its own fill afterwards, with both shapes cleared.
    LinAttr working = attr;
    // Two attributes are prepared: working is what the scope leaves in the record, expanding is
    // what the shapes are built with. The original attr stays the source for shape numbers and
    // kinds.
    working.Tips = 0;
    working.Tipe = 0;
    LinAttr expanding = working;
    // The low 12 bits of the colour number become the fill number, so that the expanded shape is
    // filled in the line's colour.
    expanding.FillNo = static_cast<std::uint16_t>(attr.ColorNo & 0x0FFF);
    rec->SetLineAttr(&expanding);
    const int kS = tips->GetTipKind(attr.Tips), kE = tips->GetTipKind(attr.Tipe);
    const int user = attr.Tips > 15 || attr.Tipe > 15 ? 1 : 0;
    {
        // The inner block ends the scope before the return, so the figure's tip sizes are restored
        // once both ends are written.
        const TipDrawingScope scope(*tips, user, *rec, working);
        const double a = info.ArrowAngle;
        bool reversed = false, straight[2] = {false, false}, flat[2] = {false, false};
        if (kS == kArrow || kE == kArrow) {
            const double cosA = std::cos(a * 3.14159265358979323846 / 180.0);
            // Absolute values are used here, where DrawTip moves the signs into the shape number.
            // The direction lost this way is restored on the expanded elements by the turns and
            // mirrorings below.
            const double c = std::fabs(cosA), w = std::fabs(2.0 * std::sin(a * 3.14159265358979323846 / 180.0));
            reversed = cosA < 0;
            straight[0] = ZERO(c) != 0 && kS == kArrow;
            straight[1] = ZERO(c) != 0 && kE == kArrow;
            flat[0] = ZERO(w) != 0 && kS == kArrow;
            flat[1] = ZERO(w) != 0 && kE == kArrow;
            const DSize unit{c, w};
            tips->SetTipSize(&unit, user);
        }
        if (kS == kCircle || kE == kCircle) tips->SetTipSize(1.0, user);
        const double scales[2] = {EndScale(kS, info.StartArrow, info.StartCircle),
                                  EndScale(kE, info.EndArrow, info.EndCircle)};
        // Copied while the record holds the expanding attribute without shapes, so the written
        // pieces take over the fill but no tips.
        CQoDtbRecord templ(*rec);
        templ.ClearExAttr();
        DPoint ends[2]{};
        rec->GetTipPoint(&ends[0], &ends[1]);
        const DPoint zoom = arrange != nullptr ? arrange->Zoom : DPoint{1, 1};
        const bool anyStraight = straight[0] || straight[1];
        for (int end = 0; end < 2; ++end) {
            const int shape = end == 0 ? attr.Tips : attr.Tipe;
            if (shape == 0) continue;
            const double base = CZuCvCadUtils::GetTipBaseLine(rec, end);
            const DPoint t = ends[end];
            const double s = scales[end];
            // A degenerate arrow is written as one segment, with the same geometry as in DrawTip,
            // and skips the expansion. The segment is given no line style, as the expanded pieces
            // are.
            if (straight[end] || flat[end]) {
                CDtPoint q0(t), q1(t);
                if (SubstituteSegment(shape, end, t, s, a, anyStraight, &q0, &q1) == 0) continue;
                CQoDtbRecord segment;
                segment.SetFig(rec->GetFig());
                segment.SetLayNo(static_cast<int>(rec->GetLayNo()));
                const DtLine l{q0, q1};
                segment.SetDtLine(&l);
                LinAttr plain = attr;
                plain.Tips = 0;
                plain.Tipe = 0;
                plain.Style = 0;
                segment.SetLineAttr(&plain);
                GetLayoutToScaleRec(&segment, zoom, t, -CDtLine::ScaleAngle(base, zoom, 0));
                ctrl->Write(dtbNo, segment);
                continue;
            }
            // Starts from the attribute without shapes each time, so the record carries the shape
            // of the current end alone while it is expanded.
            LinAttr one = expanding;
            (end == 0 ? one.Tips : one.Tipe) = static_cast<std::uint8_t>(shape);
            rec->SetLineAttr(&one);
            CQoElemArray elems;
            CQoConverter::ExpandElemTip(*rec, end, &elems);
            const double u = Reduced(a);
            // A negative cosine means that the arrow opens to the other side of its point. For 120
            // degrees the unit size uses 0.5, and this half turn makes up for the dropped sign.
            if (reversed) elems.Rote(&t, 180.0);
            const bool secondQuarter = u > 90 && u < 180, fourthQuarter = u > 270 && u < 360;
            CDtLine axis;
            // Supports the mirroring below; it runs through the tip point along the base
            // direction, and its length of 100 has no influence on the result.
            axis.SetDt(&t, base, 100.0);
            if (shape == 10 && (secondQuarter || fourthQuarter)) {
                elems.Mirr(&axis);
            } else if (shape == 2 && (secondQuarter || fourthQuarter)) {
                // The half turn above adds to this one. At the start end with an angle of 120 the
                // elements turn by 180 and then by 240, which is 60 in total. The other end, and
                // shape 3, turn the opposite way.
                elems.Rote(&t, end == 0 ? 2 * a : -2 * a);
            } else if (shape == 3 && (secondQuarter || fourthQuarter)) {
                elems.Rote(&t, end == 0 ? -2 * a : 2 * a);
            } else if (shape == 16 || shape == 17) {
                if (secondQuarter) {
                    elems.Mirr(&axis);
                } else if (u > 180 && u < 270) {
                    CDtLine back;
                    back.SetDt(&t, base + 180.0, 100.0);
                    elems.Mirr(&back);
                }
            }
            const DPoint by{s, s};
            // Scaling comes last and is equal in x and y about the tip point, so the point stays
            // in place and the angles are kept.
            elems.Zoom(&t, &by);
            ResolveWrite write{&templ, ctrl, dtbNo, t, base, arrange};
            elems.LoopElem(WriteTipElem, reinterpret_cast<long>(&write));
        }
    }
    // The scope put the working attribute (both shapes cleared, own fill) back.
    return 1;
}
