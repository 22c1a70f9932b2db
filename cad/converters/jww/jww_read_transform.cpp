// The transform of one block insert applied to the records made from the block's
// elements. Every kind is scaled in the block's own frame first and then turned by the
// insert's rotation and moved to its insertion point: points, arcs, ellipses, texts and
// images alike, so that a circle through the ends of a line still passes through them
// when the block is scaled unevenly and turned.
#include <algorithm>
#include <cmath>

#include "cad/converters/jww/jww_read_internal.h"
#include "cad/converters/jww/jww_util.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using jww::Normalize360;

// The eccentric angle of a point (relative to the centre) on an ellipse of tilt theta
// and major half axis rl, in [0, 360).
double EccentricAngle(const DPoint& p, double theta, double rl) {
    const double c = cosd(theta);
    const double s = sind(theta);
    const double u = c * p.x + s * p.y;
    const double v = c * p.y - s * p.x;
    // Rounding can put the point a hair outside the axis.
    double angle = acosd(std::clamp(u / rl, -1.0, 1.0));
    if (v < 0.0) angle = 360.0 - angle;
    return Normalize360(angle);
}

// A mirror turns an arc's or ellipse's sense and reflects its end angles about `base`.
template <class Curve>
void Mirror(Curve& c, double base) {
    c.Condition ^= kDtClockwise;
    c.As = base - c.As;
    c.Ae = base - c.Ae;
}

// The arc and the ellipse set their new curve, which may change the record's kind; the
// caller keeps the line attribute. False, the record unchanged, for a curve that shrinks
// to nothing.
bool TransformArc(CQoDtbRecord& rec, const JwwBlockTransform& t) {
    DtArc arc = *rec.GetDtArc();
    const double sx = t.ScaleX;
    const double sy = t.ScaleY;
    arc.Center = jww::TransformPoint(arc.Center, t);
    if (sx < 0.0) Mirror(arc, 180.0);
    if (sy < 0.0) Mirror(arc, 360.0);
    if (std::fabs(std::fabs(sx) - std::fabs(sy)) <= 0.00001) {
        arc.R *= std::fabs(sx);
        arc.As += t.Angle;
        arc.Ae += t.Angle;
        if (arc.R <= 1e-6) return false;
        rec.SetDtArc(&arc);
        return true;
    }
    const DtEllipse e{arc.Center, arc.R * std::fabs(sx), arc.R * std::fabs(sy), t.Angle, arc.As, arc.Ae, arc.Condition};
    rec.SetDtEllipse(&e);
    return true;
}

bool TransformEllipse(CQoDtbRecord& rec, const JwwBlockTransform& t) {
    DtEllipse e = *rec.GetDtEllipse();
    const double sx = t.ScaleX;
    const double sy = t.ScaleY;
    e.Center = jww::TransformPoint(e.Center, t);
    double theta = Normalize360(e.Angle);
    if (theta > 359.99999) theta = 0.0;
    if (std::fabs(std::fabs(sx) - std::fabs(sy)) <= 0.00001 || std::fabs(theta) <= 0.00001) {
        e.Angle = theta;
        if (sx < 0.0) {
            Mirror(e, 360.0);
            e.Angle = 180.0 - e.Angle;
        }
        if (sy < 0.0) {
            Mirror(e, 360.0);
            e.Angle = 360.0 - e.Angle;
        }
        e.Rl *= std::fabs(sx);
        e.Rs *= std::fabs(sy);
        e.Angle += t.Angle;
    } else {
        // A tilted ellipse under an uneven scale: the image of its conjugate half axes.
        const double c = cosd(theta);
        const double s = sind(theta);
        const auto at = [&](double a) {
            return DPoint{sx * (e.Rl * cosd(a) * c - e.Rs * sind(a) * s),
                          sy * (e.Rl * cosd(a) * s + e.Rs * sind(a) * c)};
        };
        const DPoint ps = at(e.As);
        const DPoint pe = at(e.Ae);
        const double x1 = (sx * e.Rl + sy * e.Rs) * c;
        const double y1 = (sy * e.Rl + sx * e.Rs) * s;
        const double phi1 = atan2d(y1, x1);
        const double x2 = (sx * e.Rl - sy * e.Rs) * c;
        const double y2 = (sx * e.Rs - sy * e.Rl) * s;
        const double phi2 = atan2d(y2, x2);
        const double tilt = (phi1 - phi2) / 2.0;
        // The lengths of the two rotating vectors whose sum traces the scaled ellipse: their
        // sum and difference are the new axes. Taken as the vectors' lengths, not through
        // the sine or cosine of one angle, which loses them when that is near 0.
        const double l1 = std::hypot(x1, y1);
        const double l2 = std::hypot(x2, y2);
        e.Rl = std::fabs(l1 + l2) / 2.0;
        e.Rs = std::fabs(l1 - l2) / 2.0;
        e.Angle = tilt + t.Angle;
        if (!(e.Rl > 1e-6) || !(e.Rs > 1e-6)) return false;
        // The ends are scaled but not yet turned: measured on the ellipse before its turn.
        e.As = EccentricAngle(ps, tilt, e.Rl);
        e.Ae = EccentricAngle(pe, tilt, e.Rl);
        if (sx * sy < 0.0) e.Condition ^= kDtClockwise;
    }
    if (ZERO(e.Rl - e.Rs)) {
        DtArc arc{e.Center, e.Rl, e.As + e.Angle, e.Ae + e.Angle, e.Condition};
        qoCalArcAngle(1, &arc);
        rec.SetDtArc(&arc);
    } else {
        rec.SetDtEllipse(&e);
    }
    return true;
}

double TurnAngle(double angle, const JwwBlockTransform& t) {
    if (t.ScaleX < 0.0) angle = 180.0 - angle;
    if (t.ScaleY < 0.0) angle = 360.0 - angle;
    return angle + t.Angle;
}

}  // namespace

namespace jww {

DPoint TransformPoint(const DPoint& p, const JwwBlockTransform& t) {
    const double c = cosd(t.Angle);
    const double s = sind(t.Angle);
    const double x = t.ScaleX * p.x;
    const double y = t.ScaleY * p.y;
    return {x * c - y * s + t.Offset.x, x * s + y * c + t.Offset.y};
}

bool TransformRecord(CQoDtbRecord& rec, const JwwBlockTransform& t) {
    return DispatchEtype(rec.GetEtype(), [&](auto kind) -> bool {
        using K = decltype(kind);
        if constexpr (IsEtype<K, kEtypePoint>) {
            DPointAt* p = rec.RefDtPoint();
            *p = TransformPoint(*p, t);
            return true;
        } else if constexpr (IsEtype<K, kEtypeLine>) {
            DtLineAt* l = rec.RefDtLine();
            l->Start = TransformPoint(l->Start, t);
            l->End = TransformPoint(l->End, t);
            return true;
        } else if constexpr (IsEtype<K, kEtypeArc, kEtypeEllipse>) {
            LinAttr attr{};
            rec.GetLineAttr(&attr);
            if (!(IsEtype<K, kEtypeArc> ? TransformArc(rec, t) : TransformEllipse(rec, t))) return false;
            rec.SetLineAttr(&attr);
            return true;
        } else if constexpr (IsEtype<K, kEtypePolyLine>) {
            CDtPolyLine pl;
            rec.GetDtPolyLine(&pl);
            const int condition = pl.GetCondition();
            for (int i = 0; i < pl.GetCount(); ++i) {
                DPoint p{};
                pl.GetPoint(i, &p);
                p = TransformPoint(p, t);
                pl.SetPoint(i, &p);
            }
            pl.SetCondition(condition);
            LinAttr attr{};
            rec.GetLineAttr(&attr);
            rec.SetDtPolyLine(pl);
            rec.SetLineAttr(&attr);
            return true;
        } else if constexpr (IsEtype<K, kEtypeChar>) {
            DtbRecChar* c = rec.RefDtbRecChar();
            c->Base = TransformPoint(c->Base, t);
            ChrInfo& info = c->Info;
            info.Slope = TurnAngle(info.Slope, t);
            info.Height *= std::fabs(t.ScaleY);
            info.LineSpace *= std::fabs(t.ScaleY);
            info.Width *= std::fabs(t.ScaleX);
            info.Space *= std::fabs(t.ScaleX);
            return info.Height > 1e-6 && info.Width > 1e-6;
        } else {
            return true;
        }
    });
}

void TransformImage(ImagePlace& image, const JwwBlockTransform& t) {
    image.Pos = TransformPoint(image.Pos, t);
    image.Angle = TurnAngle(image.Angle, t);
    image.Width *= std::fabs(t.ScaleX);
    image.Height *= std::fabs(t.ScaleY);
}

}  // namespace jww
