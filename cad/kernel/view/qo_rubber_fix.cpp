// Cursor fixing of the feedback: angle and length snapping, rectangle constraints, the
// graduation step and the graduated rulers drawn while a length is rounded.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/view/qo_rubber.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Angles are in degrees, and a negative dist steps back against angle. FixRectPoint relies on that
// when it passes a signed distance.
DPoint Along(const DPoint& p, double angle, double dist) {
    return {p.x + dist * cosd(angle), p.y + dist * sind(angle)};
}

double Dist(const DPoint& a, const DPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Two equal points give no usable direction, which is why DispLineGraduate rejects a line of zero
// length before it asks for one.
double Dir(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// The foot of p on the line through base at angle, and p's signed distance from it
// (positive to the left).
DPoint Foot(const DPoint& p, const DPoint& base, double angle, double* across = nullptr) {
    const double c = cosd(angle), s = sind(angle);
    const double dx = p.x - base.x, dy = p.y - base.y;
    // This is the cross product of the unit direction with the offset from base. For base (0,0),
    // angle 0 and p (3,2) it gives 2, and the foot is (3,0).
    if (across != nullptr) *across = -dx * s + dy * c;
    const double t = dx * c + dy * s;
    return {base.x + t * c, base.y + t * s};
}

// p turned by angle degrees about centre.
DPoint Turn(const DPoint& p, const DPoint& centre, double angle) {
    // A positive angle turns counter-clockwise. The rectangle code enters the rectangle's frame
    // with -angle and leaves it with +angle; both turns must use the same centre or the point
    // drifts.
    const double c = cosd(angle), s = sind(angle);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

// Zero counts as positive, so a rounded size multiplied by the sign of a zero offset is kept
// instead of vanishing.
double Sign(double v) {
    return v < 0 ? -1.0 : 1.0;
}

// The style of ruler labels: an upright plain TrueType style, else an italic one, else
// the first style.
int LabelStyle(const CQoFig* fig) {
    const CQoFontStyleCtrl* styles = fig->GetFontStyleCtrl();
    if (styles == nullptr || styles->GetCount() == 0) return 0;
    // The loop value is compared directly with IsItalic(), so the first pass accepts upright
    // styles and the second italic ones. An italic style early in the list therefore loses to an
    // upright one further on.
    for (int italic = 0; italic < 2; ++italic)
        for (int i = 0; i < styles->GetCount(); ++i) {
            const CQoFontStyle* s = styles->GetAt(i);
            if (s != nullptr && s->IsTrueType() && !s->IsStrikeOut() && !s->IsUnderLine() &&
                s->IsItalic() == italic)
                return s->GetStyleNo();
        }
    const CQoFontStyle* first = styles->GetAt(0);
    return first != nullptr ? first->GetStyleNo() : 0;
}

// Gives -1 for steps from 0.5 up, otherwise the decimals needed to show one step. The limits lie
// halfway below each power of ten, so a step that is slightly inexact in binary still lands right:
// 0.1 gives 1, 0.01 gives 2, 0.001 gives 3. The count stops at 5.
int LabelDecimals(double step) {
    if (step >= 0.5) return -1;
    int decimals = 1;
    for (double limit = 0.05; decimals < 5 && step < limit; limit /= 10) ++decimals;
    return decimals;
}

}  // namespace

// The return value and *snapped answer different questions. The result is 1 when the point was
// constrained in some way; *snapped is 1 only when modes 1, 2, 3 or 6 settled the direction. Modes
// 0 and 4 can return 1 with *snapped still 0, and they leave *snappedAngle unwritten, so the
// caller must hold a value there already.
int CQoRubber::FixLinePointEx(DPoint* point, int mode, const DPoint* base, double offset,
                              double angle, double length, double distance, unsigned long* snapped,
                              double* snappedAngle) {
    *snapped = 0;
    // Mode 6 snaps only near a ray. With no catching distance it has nothing to compare with and
    // falls back to the free direction, where a fixed length still applies.
    if (mode == 6 && distance == 0.0) mode = 0;
    switch (mode) {
        case 0:
            if (length == 0.0) return 0;
            *point = Along(*base, Dir(*base, *point), length);
            return 1;
        case 1:
        case 2: {
            const int axis = mode - 1;  // 0 horizontal, 1 vertical
            double* keep = axis == 0 ? &point->x : &point->y;
            double* take = axis == 0 ? &point->y : &point->x;
            const double b = axis == 0 ? base->x : base->y;
            // The side of the base is read before *keep is overwritten, because both the signed
            // length and the reported angle depend on it. In mode 1 with base (10,5), cursor (4,7)
            // and length 3, the point becomes (7,5) and the angle 180.
            const bool negative = *keep < b;
            *take = axis == 0 ? base->y : base->x;
            if (length != 0.0) *keep = b + (negative ? -length : length);
            *snappedAngle = axis == 0 ? (negative ? 180.0 : 0.0) : (negative ? 270.0 : 90.0);
            *snapped = 1;
            return 1;
        }
        case 3:
        case 6: {
            // This also keeps the division below away from a zero step.
            if (!(angle > 0.0 && angle <= 180.0)) return 0;
            const double a = Dir(*base, *point);
            // The nearest multiple is counted from offset, not from zero. With offset 10, angle 30
            // and a cursor direction of 52 degrees, 42 / 30 rounds to 1, so the snap is 30 and the
            // ray runs at 40. The reported angle is the 30, without the offset.
            const double n = std::round((a - offset) / angle);
            const double snap = angle * n;
            const double dir = snap + offset;
            *snappedAngle = snap;
            double across = 0;
            Foot(*point, *base, dir, &across);
            // Only mode 6 can let go of the ray; mode 3 snaps however far the cursor lies from it.
            // A distance exactly equal to the limit already counts as too far.
            const bool tooFar = mode == 6 && distance != 0.0 && distance <= std::fabs(across);
            if (length != 0.0) {
                // A fixed length holds even when the angle does not snap, so the point moves along
                // the cursor's own direction, yet the result is 0 because no ray was taken.
                if (tooFar) {
                    *point = Along(*base, a, length);
                    return 0;
                }
                *point = Along(*base, dir, length);
            } else {
                if (tooFar) return 0;
                *point = Foot(*point, *base, dir);
            }
            *snapped = 1;
            return 1;
        }
        case 4: {
            // The direction is taken from the cursor to the base, so a small difference means that
            // angle points away from the cursor. With base (0,0), cursor (-5,1) and angle 0 the
            // difference is about 11 degrees, and the ray is turned to 180. The turn matters only
            // with a fixed length, since the foot on the line is the same for both directions.
            double diff = std::fmod(std::fabs(angle - Dir(*point, *base)), 360.0);
            if (diff > 180.0) diff = 360.0 - diff;
            // The ray points toward the cursor's side.
            if (diff < 90.0) angle += 180.0;
            *point = length != 0.0 ? Along(*base, angle, length) : Foot(*point, *base, angle);
            return 1;
        }
        default:
            return 0;
    }
}

int CQoRubber::FixLinePoint(DPoint* point, int mode, const DPoint* base, double offset,
                            double angle, double length, double distance) {
    unsigned long snapped = 0;
    double snappedAngle = 0;
    return FixLinePointEx(point, mode, base, offset, angle, length, distance, &snapped,
                          &snappedAngle);
}

// Bits 0xF0000 place the rectangle along its width and 0xF00000 along its height: 1 starts at the
// base, 2 is centred, 4 lies on the opposite side. Low byte 1 forces centring both ways, and other
// nonzero bytes pass through unchanged. For byte 0 an empty placement becomes 1, and centring is
// dropped for a size that is zero: 0x220000 with width 0 and height 5 becomes 0x210000.
int CQoRubber::NormalizeRectMode(int mode, double width, double height) {
    const int byte = mode & 0xFF;
    if (byte == 1) return (mode & static_cast<int>(0xFF22FFFF)) | 0x220000;
    if (byte != 0) return mode;
    if (ZERO(width) && (mode & 0xF0000) == 0x20000) mode = (mode & ~0xF0000) | 0x10000;
    if ((mode & 0xF0000) == 0) mode |= 0x10000;
    if (ZERO(height) && (mode & 0xF00000) == 0x200000) mode = (mode & ~0xF00000) | 0x100000;
    if ((mode & 0xF00000) == 0) mode |= 0x100000;
    return mode;
}

void CQoRubber::FixRectPoint(DPoint* point, int mode, const DPoint* base, double angle,
                             double width, double height) {
    mode = NormalizeRectMode(mode, width, height);
    const int byte = mode & 0xFF;
    // Without bit 0x100 the two sizes act only as a proportion. Both must be positive; testing
    // width first also keeps the division from meeting a zero.
    if ((mode & 0x100) == 0) {
        if (!(width > 0 && height / width > 0)) return;
        DPoint ref = *base;
        // For byte 1 the base is the centre, so the cursor is mirrored through it to get the
        // opposite corner. The vector then spans the whole diagonal, and half of it is laid off
        // from base at the end.
        if (byte == 1) ref = Turn(*point, *base, 180.0);
        const double k = height / width;
        // The vector in the rectangle's frame.
        const DPoint local = Turn(*point, ref, -angle);
        double u = local.x - ref.x, v = local.y - ref.y;
        if (u == 0.0 && v == 0.0) return;
        // The side that falls short of the proportion is stretched, and its sign keeps the
        // cursor's quadrant. With width 4 and height 2, k is 0.5: an offset of (6,1) becomes
        // (6,3), and so does (2,3).
        if (u != 0.0 && k <= std::fabs(v / u))
            u = Sign(u) * std::fabs(v / k);
        else
            v = Sign(v) * std::fabs(u * k);
        const DPoint vec = Turn(DPoint{u, v}, DPoint{0, 0}, angle);
        if (byte != 0)
            *point = {base->x + vec.x / 2, base->y + vec.y / 2};
        else
            *point = {ref.x + vec.x, ref.y + vec.y};
        return;
    }
    // With both sizes given the cursor stays as it is, because RectCorners lays the whole
    // rectangle out from it. With neither there is nothing to hold.
    const bool oneFixed = ZERO(width) != ZERO(height);
    if (!oneFixed) return;
    double dir, dist, fixedAxis;
    if (!ZERO(width)) {
        dir = angle + (width < 0 ? 180.0 : 0.0) + ((mode & 0xF0000) == 0x40000 ? 180.0 : 0.0);
        dist = std::fabs(width) / ((mode & 0xF0000) == 0x20000 ? 2.0 : 1.0);
        fixedAxis = angle;
    } else {
        dir = angle + 90.0 + (height < 0 ? 180.0 : 0.0) +
              ((mode & 0xF00000) == 0x400000 ? 180.0 : 0.0);
        dist = std::fabs(height) / ((mode & 0xF00000) == 0x200000 ? 2.0 : 1.0);
        fixedAxis = angle + 90.0;
    }
    // The point is pinned at the fixed size along one axis and keeps only the cursor's distance
    // across it. For base (0,0), angle 0, a centred width of 10 and cursor (3,7), onAxis is (5,0)
    // and the result (5,7).
    const DPoint onAxis = Along(*base, dir, dist);
    double across = 0;
    Foot(*point, onAxis, fixedAxis, &across);
    *point = Along(onAxis, fixedAxis + 90.0, across);
}

// Chooses the smallest power of ten not below r, but at least 0.001, and rounds *value to match. A
// search distance of 10 at layer scale 2 gives r = 2 and a step of 10. When r is zero or above
// 100000 the result is -1 and *value is untouched, so callers test for a step above zero.
double CQoRubber::FixDistance(double* value) const {
    const double r = m_dSchDist * 0.4 / LayerScale().x;
    if (r > 100000 || ZERO(r)) return -1;
    static const double kLimits[] = {10000, 1000, 100, 10, 1, 0.1, 0.01, 0.001};
    static const double kSteps[] = {100000, 10000, 1000, 100, 10, 1, 0.1, 0.01, 0.001};
    int i = 0;
    while (i < 8 && !(r > kLimits[i])) ++i;
    // The index ties the two tables to the rounding: the step is ten to the power 5 - i, so i - 5
    // is -1 for a step of 10, 0 for 1 and 2 for 0.01.
    if (value != nullptr) *value = CQoNumString::DoubleRounds(*value, i - 5);
    return kSteps[i];
}

// Expects m_dCurAngle and m_dCurDist to describe the line already, as Fix arranges. Returns 0 only
// when there is no view, and 2 otherwise, even if no step could be found or the length was left
// unrounded.
unsigned long CQoRubber::FixLinePointLength(DPoint* point, const DPoint* reference,
                                            const DPoint* base) {
    CQoFig* fig = GetFig();
    CQoViewCtrl* ctrl = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (ctrl == nullptr || ctrl->GetView(m_nViewNo) == nullptr) return 0;
    double len = m_dCurDist;
    const double step = FixDistance(&len);
    if (!(step > 0)) return 2;
    const DPoint candidate = Along(*base, m_dCurAngle, len);
    const DPoint scale = LayerScale();
    // A layer with unequal scales stretches lengths differently by direction, so the search
    // distance must then be converted along the line's own angle.
    const double tolerance = EQSCALE(scale.x, scale.y)
                                 ? m_dSchDist / scale.x
                                 : CDtLine::ScaleLength(m_dSchDist, m_dCurAngle, scale, 1);
    // The rounded length is taken only when its end lies close enough to the reference. The ruler
    // below is drawn either way and follows whichever point was kept.
    if (Dist(*reference, candidate) < tolerance) {
        *point = candidate;
        m_dCurDist = m_dSnapLength = len;
        m_uFix |= kFixLength;
    }
    const DtLine ruler{*base, *point};
    m_dRulerStep = step;
    DispLineGraduate(fig, m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &ruler, step, m_dSchDist, -1, 0,
                     1);
    m_uFix |= kFixRuler;
    return 2;
}

int CQoRubber::Fix(DPoint* point) {
    m_uFix = 0;
    const DPoint cursor = *point;
    int result = 0;
    switch (m_nKind) {
        case kLine:
        case kBalloon:
        case kStLine: {
            DPoint base = m_P.point;
            int mode = static_cast<int>(m_P.mode);
            double offset = 0, angle = m_P.angle, length = m_P.length;
            if (m_nKind == kLine) {
                if ((m_P.flags & 0x20000) != 0) base = m_P.end;
                offset = m_P.offset;
            } else if (m_nKind == kStLine) {
                // Clearing the whole mode also drops bit 0x8000, so in this case no length
                // rounding follows.
                if ((mode & 0xF) == 4) mode = 0;
                length = 0;
            }
            const DPoint scale = LayerScale();
            // The call starts by zeroing *snapped, which here is m_uFix itself. Every other fix
            // bit must therefore be added after it.
            result = FixLinePointEx(point, mode & 0xF, &base, offset, angle, length,
                                    m_dSchDist / scale.x, &m_uFix, &m_dSnapAngle);
            m_dCurAngle = Dir(base, *point);
            m_dCurDist = Dist(base, *point);
            m_uFix |= kFixCurAngle | kFixCurDist;
            if ((mode & 0x8000) != 0 && ZERO(length)) {
                const int low = mode & 0xF;
                // In modes 1 to 4 the point may sit far from the cursor by design, so closeness is
                // measured from the constrained point. In the other modes it is measured from the
                // raw cursor.
                const DPoint reference = low >= 1 && low <= 4 ? *point : cursor;
                if (FixLinePointLength(point, &reference, &base) != 0) result |= 2;
            }
            // Taken again because the length step may have moved the point; m_dCur holds the final
            // angle and distance.
            m_dCur[0] = Dir(base, *point);
            m_dCur[1] = Dist(base, *point);
            return result;
        }
        case kRect:
        case kRectArc:
            return FixRect(point);
        case kEllipse2p:
            if ((m_P.mode & 0xFF) == 0)
                return FixLinePoint(point, 4, &m_P.point, 0, m_P.ellipse.Angle, 0, m_dSchDist);
            return 0;
        default:
            return 0;
    }
}

// Constrains the corner, then rounds whichever sides are free and leaves guide lines in m_aElem[8]
// and [9] for the rulers. Returns 1 only when a side was rounded, even if FixRectPoint moved the
// point.
int CQoRubber::FixRect(DPoint* point) {
    const int mode = static_cast<int>(m_P.mode);
    const int byte = mode & 0xFF;
    const DPoint base = m_P.point;
    const double angle = m_P.angle, width = m_P.width1, height = m_P.width2;
    FixRectPoint(point, mode, &base, angle, width, height);
    DPoint local = Turn(*point, base, -angle);
    double dx = local.x - base.x, dy = local.y - base.y;
    m_dCur[0] = std::fabs(dx);
    m_dCur[1] = std::fabs(dy);
    int result = 0;
    m_aElem[8].Kind = m_aElem[9].Kind = kDtElemEmpty;
    if ((mode & 0x8000) != 0 && !(width != 0.0 && height != 0.0)) {
        bool graduate = true;
        if (m_nKind == kRectArc && m_P.radius != 0.0 &&
            (ZEROOVER(std::fabs(m_P.radius) - m_dCur[0]) ||
             ZEROOVER(std::fabs(m_P.radius) - m_dCur[1])))
            graduate = false;
        // A step of -1 marks a side without a ruler; DrawRectRulers and the guide loop both skip
        // it.
        m_dRectStep[0] = m_dRectStep[1] = -1;
        if (graduate) {
            if (width == 0.0) {
                double w = m_dCur[0];
                m_dRectStep[0] = FixDistance(&w);
                if (m_dRectStep[0] > 0) {
                    m_dCur[0] = w;
                    dx = Sign(dx) * w;
                }
            }
            if (height == 0.0) {
                double h = m_dCur[1];
                m_dRectStep[1] = FixDistance(&h);
                if (m_dRectStep[1] > 0) {
                    m_dCur[1] = h;
                    dy = Sign(dy) * h;
                }
            }
        }
        if (m_dRectStep[0] > 0 || m_dRectStep[1] > 0) {
            const DPoint p{base.x + dx, base.y + dy};
            const bool hCentre = (mode & 0xF0000) == 0x20000,
                       vCentre = (mode & 0xF00000) == 0x200000;
            const bool bothBase = byte != 0 && byte != 2;
            const double e = qoCalErrDistGet();
            const double sy = dy < -e ? -1 : 1, sx = dx < -e ? -1 : 1, sxr = dx > e ? -1 : 1;
            CQoViewCtrl* ctrl = DrawCtrl();
            for (int g = 0; g < 2; ++g) {
                // A guide is built in the unturned frame around base and turned afterwards, so
                // that the choice of side can compare plain x and y.
                if (!(m_dRectStep[g] > 0)) continue;
                DtLine guide;
                if (g == 0) {
                    const double y =
                        bothBase || vCentre || (byte == 0 && height > 0) ? base.y : p.y;
                    guide = DtLine{{base.x, y}, {p.x, y}};
                } else {
                    const double x = bothBase || hCentre || (byte == 0 && width > 0) ? base.x : p.x;
                    guide = DtLine{{x, base.y}, {x, p.y}};
                }
                guide.Start = Turn(guide.Start, base, angle);
                guide.End = Turn(guide.End, base, angle);
                m_aElem[8 + g].Kind = kDtElemLine;
                m_aElem[8 + g].Elem.Line = guide;
                // A centred guide runs through the middle, where no side of the rectangle lies, so
                // the ruler has to draw its own line there.
                m_aRectDrawLine[g] = (g == 0 ? vCentre : hCentre) || byte == 1 ? 1 : 0;
            }
            // This point is no position: x and y carry the label sides of the horizontal and
            // vertical rulers. With dx and dy both positive it holds (-1, 1).
            m_aElem[10].Kind = kDtElemPoint;
            m_aElem[10].Elem.Point = {sxr * sy, sx * sy};
            m_uFix |= kFixRuler;
            if (ctrl != nullptr) DrawRectRulers();
            *point = Turn(p, base, angle);
            m_uFix |= kFixLength;
            result = 1;
        }
    }
    const int h = mode & 0xF0000, v = mode & 0xF00000;
    // The distances above run from the base. Where the base is the centre they are half sizes, so
    // a half width of 30 is reported as 60.
    if (byte == 1 || (byte == 0 && width > 0) || (byte == 2 && h == 0x20000)) m_dCur[0] *= 2;
    if (byte == 1 || (byte == 0 && height > 0) || (byte == 2 && v == 0x200000)) m_dCur[1] *= 2;
    return result;
}

void CQoRubber::DrawRectRulers() {
    for (int g = 0; g < 2; ++g) {
        if (m_aElem[8 + g].Kind != kDtElemLine || ZERO(m_dCur[g]) || !(m_dRectStep[g] > 0))
            continue;
        const int side =
            static_cast<int>(g == 0 ? m_aElem[10].Elem.Point.x : m_aElem[10].Elem.Point.y);
        const DtLine guide = m_aElem[8 + g].Elem.Line;
        DispLineGraduate(GetFig(), m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &guide, m_dRectStep[g],
                         m_dSchDist, side, m_aRectDrawLine[g], 0);
    }
}

// Redraws the rulers from the steps and elements left by earlier calls, without fixing the cursor
// again. A step of zero draws nothing, as DispLineGraduate returns at once.
void CQoRubber::DrawRulers() {
    if (m_nKind == kRect || m_nKind == kRectArc) {
        DrawRectRulers();
        return;
    }
    if ((m_nKind == kArc || m_nKind == kEllipse) && m_nRadiusLine >= 0 &&
        m_aElem[m_nRadiusLine].Kind == kDtElemLine) {
        // The ruler's own line stands for the radius line drawn apart from it.
        const DtLine line = m_aElem[m_nRadiusLine].Elem.Line;
        DispLineGraduate(GetFig(), m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &line, m_dRulerStep,
                         m_dSchDist, -1, 1, 1);
        return;
    }
    if (m_nKind == kLine && m_aElem[1].Kind == kDtElemLine) {
        const DtLine line = m_aElem[1].Elem.Line;
        DispLineGraduate(GetFig(), m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &line, m_dRulerStep,
                         m_dSchDist, -1, 0, 1);
    }
}

void CQoRubber::DispLineGraduate(CQoFig* fig, int view, int layer, int colour, const DtLine* line,
                                 double step, double tick, int side, int drawLine, int extend) {
    (void)side;
    if (ZERO(step) || fig == nullptr || line == nullptr) return;
    const double len = Dist(line->Start, line->End);
    if (ZERO(len)) return;
    CQoViewCtrl* ctrl = fig->GetViewCtrl();
    CQoView* v = ctrl != nullptr ? ctrl->GetView(view) : nullptr;
    if (v == nullptr) return;
    DPoint scale{1, 1};
    if (fig->GetLayerCtrl() != nullptr && layer >= 0) {
        if (const CQoLayer* l = fig->GetLayerCtrl()->GetLayer(layer)) {
            const QoLayerScale s = l->GetScale();
            scale = {s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
        }
    }
    DRect area{};
    if (v->GetArea(nullptr, &area, nullptr, 0) == 0) return;
    // The area is brought into the layer's own units so that it can be compared with the line's
    // coordinates.
    area.Min.x /= scale.x;
    area.Max.x /= scale.x;
    area.Min.y /= scale.y;
    area.Max.y /= scale.y;
    const double angle = Dir(line->Start, line->End);
    // The visible part, as distances along the line from its start; with extend the
    // ruler runs on to the area's edge.
    const double c = cosd(angle), s = sind(angle);
    double t0 = -1e300, t1 = 1e300;
    const double o[2] = {line->Start.x, line->Start.y}, d[2] = {c, s};
    const double lo[2] = {area.Min.x, area.Min.y}, hi[2] = {area.Max.x, area.Max.y};
    // Each axis narrows the range of t in which the line is inside the area. A line parallel to an
    // axis has no crossing there and is either wholly outside that band, which ends the work, or
    // not limited by it.
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-12) {
            if (o[k] < lo[k] || o[k] > hi[k]) return;
            continue;
        }
        double a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    const double segEnd = std::min(t1, len);
    const double segStart = std::max(t0, 0.0);
    if (segStart > segEnd && !(extend != 0 && t1 > len)) return;
    const double visEnd = extend != 0 ? t1 : segEnd;
    // Keeps a tiny step on a long visible stretch from producing a flood of ticks.
    if ((visEnd - segStart) / step > 1000) return;
    // The ruler's start is its base point: ticks begin one step on.
    const int first = static_cast<int>(segStart / step + 1e-8) + 1;
    ctrl->DrawSetModal(0, view, layer, colour, -1, -1);
    ctrl->DrawBegin(view, nullptr, 0);
    if (drawLine != 0)
        ctrl->DrawLine(line->Start.x, line->Start.y, line->End.x, line->End.y, colour, -1, 1);
    // A tick's half length in world units, each part divided by the layer's scale.
    const double half = tick / 2;
    const double ux = -s * half / scale.x, uy = c * half / scale.y;
    for (int n = first; n * step <= visEnd + 1e-9; ++n) {
        const double t = n * step;
        const DPoint f{line->Start.x + t * c, line->Start.y + t * s};
        // Each tenth tick is three times the basic length and each other fifth one twice. Counting
        // n from the start of the line keeps this pattern fixed while the view scrolls.
        const int k = n % 10 == 0 ? 3 : (n % 5 == 0 ? 2 : 1);
        ctrl->DrawLine(f.x - k * ux, f.y - k * uy, f.x + k * ux, f.y + k * uy, colour, -1, 1);
    }
    if (extend != 0 && t1 > len) {
        const DPoint e0 = line->End;
        const DPoint e1{line->Start.x + t1 * c, line->Start.y + t1 * s};
        ctrl->DrawLine(e0.x, e0.y, e1.x, e1.y, colour, -1, 1);
    }
    ctrl->DrawEnd();

    // The labels, every fifth tick, beside the ruler on the given side.
    DtbRecChar text{};
    text.Info.Height = ctrl->Translate(view, 14, 0);
    text.Info.Width = 0.6 * text.Info.Height;
    text.StyleNo = static_cast<std::uint16_t>(LabelStyle(fig));
    const bool upward = RANGEIN(0, angle, 180, 1) != 0 || ZERO(line->End.y - line->Start.y);
    // The text stands across the ruler, and its slope flips by 180 degrees for lines running the
    // other way. Hbase has to swap with it, or the label would run back over the ruler.
    text.Info.Slope = upward ? angle - 90 : angle + 90;
    text.Info.Attr.Hbase = static_cast<std::uint8_t>((side >= 0) == upward ? 0 : 2);
    CQoNumString number(5, LabelDecimals(step), 0);
    ctrl->DrawBegin(view, nullptr, 0);
    // Rounds first up to a multiple of five: 1 gives 5, 7 gives 10.
    for (int n = (first + 4) / 5 * 5; n * step <= visEnd + 1e-9; n += 5) {
        const double t = n * step;
        text.Base = {line->Start.x + t * c - side * 3 * ux, line->Start.y + t * s - side * 3 * uy};
        number = n * step;
        ctrl->Draw(&text, static_cast<const char*>(number), colour, -1);
    }
    ctrl->DrawEnd();
}

// The arc kind keeps the rounding bit in flags, whereas the others keep it in mode.
int CQoRubber::IsSemiAutoAngle() const {
    const unsigned mode = m_P.mode;
    switch (m_nKind) {
        case kLine:
        case kBalloon:
        case kStLine:
            return (mode & 0xF) == 6 || (mode & 0x8000) != 0 ? 1 : 0;
        case kRect:
        case kRectArc:
            return (mode & 0x8000) != 0 ? 1 : 0;
        case kArc:
            return (m_P.flags & 0xFFF) == 0 && (m_P.flags & 0x8000) != 0 ? 1 : 0;
        case kEllipse:
            return (mode & 0xFFF) <= 1 && (mode & 0x8000) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

// The angle means something only when the returned bits say that it snapped; otherwise it may
// remain from an earlier cursor position.
unsigned long CQoRubber::GetFixInfo(double* angle) const {
    if (angle != nullptr) *angle = m_dSnapAngle;
    return m_uFix;
}

unsigned long CQoRubber::GetCurInfo(double* angle, double* distance) const {
    if (angle != nullptr) *angle = m_dCurAngle;
    if (distance != nullptr) *distance = m_dCurDist;
    return m_uFix;
}
