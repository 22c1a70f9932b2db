/*
 * Moves, turns, zooms and mirrors whole drawing records in place. Each record call gives Dispatch
 * a set of shape transforms and one text transform; Dispatch picks by the record's Etype and
 * returns 1, or 0 for a kind it leaves alone. A text changes in two parts, its base point and its
 * ChrInfo, whose sizes, slope and base sides have rules of their own. A zoom can also change the
 * record's kind between arc and ellipse, so Etype must be read again afterwards.
 */
#include "cad/kernel/calc/record_transforms.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"

namespace {

// Bit 0 of Option decides which zoom factor the two spacings follow and how an oblique slope is
// worked out.
bool IsVertical(const ChrInfo& info) {
    return (info.Attr.Option & 0x1) != 0;
}

// Slope compared without folding, within the error distance itself: at radius 0 the
// angular tolerance is the error distance whatever its size (taken as a radius, a coarse
// error distance of 0.01 would widen it to 90 degrees and make every slope level).
bool SlopeNear(double slope, double a) {
    return qoCalArcAngleIsSame(slope, a, 0.0) != 0;
}

// 0 and 2 are the two opposite sides of a base position; 1 (the middle) stays.
std::uint8_t SwapSides(std::uint8_t v) {
    if (v == 0) return 2;
    if (v == 2) return 0;
    return v;
}

// One half turn added or a turn removed once, so that 360 itself is kept.
double FoldOnce(double n) {
    // 370 becomes 10 and -30 becomes 330; a value more than one turn out of range is not brought
    // all the way back.
    if (n > 360.0) return n - 360.0;
    if (n < 0.0) return n + 360.0;
    return n;
}

void RebuildPolyRect(DtbRecPolyLine& k) {
    const std::int32_t count = k.PolyLine.Count;
    DRect rect;
    // A negative count is taken as 0, which gives the empty rectangle with Min above Max.
    qoComPointArrayMnx(k.PolyLine.Points, count > 0 ? static_cast<std::uint32_t>(count) : 0, &rect);
    k.Rect = rect;
}

void ScaleSizes(ChrInfo& info, double heightFactor, double widthFactor) {
    info.Height *= heightFactor;
    info.Width *= widthFactor;
    // The two spacings trade factors between the writing directions. With a height factor of 2 and
    // a width factor of 3, vertical text gets Space times 2 and LineSpace times 3, other text the
    // reverse.
    if (IsVertical(info)) {
        info.Space *= heightFactor;
        info.LineSpace *= widthFactor;
    } else {
        info.Space *= widthFactor;
        info.LineSpace *= heightFactor;
    }
}

// The outline of an oblique text: its base line and the point above the base point,
// turned by Slope and zoomed about the origin.
void ZoomObliqueChar(double fx, double fy, ChrInfo& info) {
    // The new sizes are found as ratios to the old ones, so a zero height or width would divide by
    // zero; such a text keeps its sizes and slope.
    if (ZERO(info.Height) || ZERO(info.Width)) return;
    const DPoint origin{0.0, 0.0};
    const DPoint factors{fx, fy};
    DtLine baseLine{{0.0, 0.0}, {info.Width, 0.0}};
    DPoint top{0.0, info.Height};
    qoRoteDtLine(&origin, info.Slope, &baseLine);
    qoRoteDtPoint(&origin, info.Slope, &top);
    qoZoomDtLine(&origin, &factors, &baseLine);
    qoZoomDtPoint(&origin, &factors, &top);
    const double w =
        std::hypot(baseLine.End.x - baseLine.Start.x, baseLine.End.y - baseLine.Start.y);
    double h = 0.0;
    // An uneven zoom shears the text's box, so the point above the base is no longer square to the
    // base line. The height is therefore measured against the zoomed base line, not as the length
    // to that point.
    qoCalPerln(&baseLine, &top, nullptr, &h);
    ScaleSizes(info, h / info.Height, w / info.Width);
    // Taken before Slope is overwritten, since both branches below need the old slope.
    const double s = sind(info.Slope);
    const double c = cosd(info.Slope);
    // Horizontal text follows its zoomed base line, vertical text its zoomed upright direction
    // turned back by 90 degrees. A slope of 45 with factors 2 and 1 becomes 26.6 for horizontal
    // text and 63.4 for vertical text.
    info.Slope = IsVertical(info) ? atan2d(s * fx, c * fy) : atan2d(s * fy, c * fx);
}

// An arc record becomes the equal ellipse in place: same centre, attributes and angles.
void ArcToEllipse(DtbRecord* rec) {
    // The kinds share the same bytes of the record, so the arc is copied out before the ellipse is
    // written over it.
    const DtArc arc = rec->Kind.Arc.Arc;
    DtEllipse e{};
    e.Center = arc.Center;
    e.Rl = arc.R;
    e.Rs = arc.R;
    e.Angle = 0.0;
    e.As = arc.As;
    e.Ae = arc.Ae;
    e.Condition = arc.Condition;
    rec->Rec.Etype = kEtypeEllipse;
    rec->Kind.Ellipse.Ellipse = e;
}

void EllipseToArc(DtbRecord* rec) {
    // The arc is complete in a local before the shared bytes are overwritten. Only for equal radii
    // is it the same curve, which the caller has to check first.
    const DtArc arc = cad::calc::EllipseCircle(rec->Kind.Ellipse.Ellipse, 1);
    rec->Rec.Etype = kEtypeArc;
    rec->Kind.Arc.Arc = arc;
}

// Joins several lambdas into one object whose call is chosen by the argument's pointer type, so
// Dispatch can use a single shape for every kind. A shape type left out fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas in the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The value at that byte of the kind data is handed through an aligned copy: the
// record's fields are packed.
template <class T, class F>
void InPlace(std::uint8_t* at, const F& f) {
    // T must match the field stored at that place and be trivially copyable; the bytes are copied
    // without any check.
    T v;
    std::memcpy(&v, at, sizeof v);
    f(&v);
    std::memcpy(at, &v, sizeof v);
}

// The one choice of the kinds that a transform handles; a polyline's points are changed
// through its pointer and its rectangle follows them.
template <class Shape, class Text>
int Dispatch(DtbRecord* rec, const Shape& shape, const Text& text) {
    DtbRecKind& k = rec->Kind;
    // The last case catches every other kind: it returns 0 and leaves the record as it was.
    return DispatchEtype(
        rec->Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                          InPlace<DPoint>(k.Bytes + offsetof(DtbRecPoint, Point), shape);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeLine>) {
                          InPlace<DtLine>(k.Bytes + offsetof(DtbRecLine, Line), shape);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeArc>) {
                          InPlace<DtArc>(k.Bytes + offsetof(DtbRecArc, Arc), shape);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          InPlace<DtEllipse>(k.Bytes + offsetof(DtbRecEllipse, Ellipse), shape);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeChar>) {
                          text(rec);
                          return 1;
                      },
                      [&](DtbEtype<kEtypePolyLine>) {
                          // Only the header is copied: the copy points at the same points, so the
                          // transform changes those of the record and nothing needs writing back.
                          // Records that share a point array would each transform it again.
                          DtPolyLine pl = k.PolyLine.PolyLine;
                          shape(&pl);
                          // Must come after the points have changed, as the rectangle is computed
                          // anew from them.
                          RebuildPolyRect(k.PolyLine);
                          return 1;
                      },
                      [](auto) { return 0; }});
}

void ZoomText(const DPoint* base, const DPoint* factors, int zoomText, DtbRecChar& text) {
    DPoint p = text.Base;
    qoZoomDtPoint(base, factors, &p);
    text.Base = p;
    // Without text zoom only the base point moves; sizes, slope and style number stay.
    if (zoomText == 0) return;
    ChrInfo info = text.Info;
    qoZoomCharInfo(factors, &info);
    text.Info = info;
    // Cleared only when the sizes were zoomed.
    text.StyleNo = 0;
}

}  // namespace

DtArc cad::calc::EllipseCircle(const DtEllipse& e, int mode) noexcept {
    DtArc arc{};
    arc.Center = e.Center;
    // Only Rl is used, so the result stands for the ellipse only when Rs is equal to it.
    arc.R = e.Rl;
    // The ellipse's angles count from its own axis, the arc's from the x axis: 10 to 100 on an
    // ellipse turned by 30 becomes 40 to 130. The sums can pass 360, so qoCalArcAngle gets them
    // before the arc is returned.
    arc.As = e.As + e.Angle;
    arc.Ae = e.Ae + e.Angle;
    arc.Condition = e.Condition;
    qoCalArcAngle(mode, &arc);
    return arc;
}

extern "C" {

int qoComPointArrayMnx(const DPoint* points, std::uint32_t count, DRect* rect) noexcept {
    *rect = DRect{{1.0, 1.0}, {-1.0, -1.0}};
    // The start value has Min above Max, which marks an empty rectangle. With a count of 0 the
    // caller gets just that and a return of 0, and points is not read.
    for (std::uint32_t i = 0; i < count; ++i) qoComPmnx(rect, &points[i]);
    return count > 0 ? 1 : 0;
}

// A shift leaves sizes and slope alone, so only the base point moves.
void qoPrllDtbRecChar(const DPoint* ofs, DtbRecChar* text) noexcept {
    DPoint p = text->Base;
    qoPrllDtPoint(ofs, &p);
    text->Base = p;
}

// The slope turns by the same angle about any centre, so the centre plays no part; the base point
// is turned by qoRoteDtbRecChar.
void qoRoteDtbRecCharInfo(const DPoint* /*centre*/, double angle, ChrInfo* info) noexcept {
    info->Slope = cad::calc::ReduceTurns(info->Slope + angle);
}

void qoRoteDtbRecChar(const DPoint* centre, double angle, DtbRecChar* text) noexcept {
    DPoint p = text->Base;
    qoRoteDtPoint(centre, angle, &p);
    text->Base = p;
    ChrInfo info = text->Info;
    qoRoteDtbRecCharInfo(centre, angle, &info);
    text->Info = info;
}

void qoZoomCharInfo(const DPoint* factors, ChrInfo* info) noexcept {
    const double fx = factors->x;
    const double fy = factors->y;
    ChrInfo v = *info;
    // Along the x axis the width takes the x factor and the height the y factor. The slope itself
    // is left as it is.
    if (SlopeNear(v.Slope, 0.0) || SlopeNear(v.Slope, 180.0)) {
        ScaleSizes(v, fy, fx);
    } else if (SlopeNear(v.Slope, 90.0) || SlopeNear(v.Slope, 270.0)) {
        // Upright text runs along y, so the factors change places: at slope 90 with factors 2 and
        // 3, Width grows 3 times and Height twice.
        ScaleSizes(v, fx, fy);
    } else {
        ZoomObliqueChar(fx, fy, v);
    }
    *info = v;
}

void qoMirrCharUpright(double oldSlope, double* slope, ChrInfo* info) noexcept {
    // The height serves as the radius of the angular tolerance.
    const double r = info->Height;
    // Old and new slope are both measured from 90 degrees in the same way, so that they can be
    // compared.
    const double a = qoCaAngleSub(0.0, oldSlope - 90.0);
    const double c = qoCaAngleSub(0.0, *slope - 90.0);
    // The slope did not really change, so the text keeps the way it stood.
    if (ZEROANGLE(c - a, r)) return;
    bool turn;
    // The slope went from 90 to 270 or back. Near 180 the sign of an angle difference hangs on
    // rounding, so this case is decided before the sign test below.
    if ((ZEROANGLE(a, r) && ZEROANGLE(180.0 - std::fabs(c), r)) ||
        (ZEROANGLE(180.0 - std::fabs(a), r) && ZEROANGLE(c, r))) {
        turn = true;
    } else {
        turn = c > 0.0 && !ZEROANGLE(c, r);
    }
    if (!turn) return;
    // A half turn about the base point would swing the text to the other side of it; swapping the
    // sides, vertical and horizontal, keeps it in place.
    info->Attr.Vbase = SwapSides(info->Attr.Vbase);
    info->Attr.Hbase = SwapSides(info->Attr.Hbase);
    info->Attr.Hline = SwapSides(info->Attr.Hline);
    *slope = FoldOnce(*slope + 180.0);
}

void qoMirrDtbRecCharInfo(const DtLine* axis, ChrInfo* info, unsigned flags) noexcept {
    ChrInfo v = *info;
    const double a = atan2d(axis->End.y - axis->Start.y, axis->End.x - axis->Start.x);
    // Mirroring a direction gives twice the axis angle less the slope. The added half turn goes
    // with the swap of horizontal sides below, so the text still covers its mirrored place: a
    // left-based text at slope 0, mirrored on a vertical axis, gets 360 and the opposite base
    // side.
    double n = FoldOnce(2.0 * a - v.Slope + 180.0);
    v.Attr.Hbase = SwapSides(v.Attr.Hbase);
    v.Attr.Hline = SwapSides(v.Attr.Hline);
    // Must run while v.Slope still holds the old slope, and after the swap: a half turn here swaps
    // Hbase and Hline back, leaving only Vbase changed.
    if (flags & kMirrKeepUpright) qoMirrCharUpright(v.Slope, &n, &v);
    v.Slope = n;
    *info = v;
}

void qoMirrDtbRecChar(const DtLine* axis, DtbRecord* rec, unsigned flags) noexcept {
    DtbRecChar& text = rec->Kind.Char;
    DPoint p = text.Base;
    qoMirrDtPoint(axis, &p);
    text.Base = p;
    ChrInfo info = text.Info;
    qoMirrDtbRecCharInfo(axis, &info, flags);
    text.Info = info;
}

int qoPrllDtbRecord(const DPoint* ofs, DtbRecord* rec) noexcept {
    return Dispatch(rec,
                    Overloaded{[ofs](DPoint* v) { qoPrllDtPoint(ofs, v); },
                               [ofs](DtLine* v) { qoPrllDtLine(ofs, v); },
                               [ofs](DtArc* v) { qoPrllDtArc(ofs, v); },
                               [ofs](DtEllipse* v) { qoPrllDtEllipse(ofs, v); },
                               [ofs](DtPolyLine* v) { qoPrllDtPolyLine(ofs, v); }},
                    [ofs](DtbRecord* r) { qoPrllDtbRecChar(ofs, &r->Kind.Char); });
}

int qoRoteDtbRecord(const DPoint* centre, double angle, DtbRecord* rec) noexcept {
    return Dispatch(rec,
                    Overloaded{[=](DPoint* v) { qoRoteDtPoint(centre, angle, v); },
                               [=](DtLine* v) { qoRoteDtLine(centre, angle, v); },
                               [=](DtArc* v) { qoRoteDtArc(centre, angle, v); },
                               [=](DtEllipse* v) { qoRoteDtEllipse(centre, angle, v); },
                               [=](DtPolyLine* v) { qoRoteDtPolyLine(centre, angle, v); }},
                    [=](DtbRecord* r) { qoRoteDtbRecChar(centre, angle, &r->Kind.Char); });
}

int qoZoomDtbRecord(const DPoint* base, const DPoint* factors, int zoomText,
                    DtbRecord* rec) noexcept {
    // Noted before an arc may be turned into an ellipse, so that such an arc is not tested for
    // turning back below.
    const bool wasEllipse = rec->Rec.Etype == kEtypeEllipse;
    // An uneven zoom cannot keep a circle: the arc is zoomed as the ellipse it equals.
    if (rec->Rec.Etype == kEtypeArc && !EQSCALE(factors->x, factors->y)) ArcToEllipse(rec);
    const int done =
        Dispatch(rec,
                 Overloaded{[=](DPoint* v) { qoZoomDtPoint(base, factors, v); },
                            [=](DtLine* v) { qoZoomDtLine(base, factors, v); },
                            [=](DtArc* v) { qoZoomDtArc(base, factors, v); },
                            [=](DtEllipse* v) { qoZoomDtEllipse(base, factors, v); },
                            [=](DtPolyLine* v) { qoZoomDtPolyLine(base, factors, v); }},
                 [=](DtbRecord* r) { ZoomText(base, factors, zoomText, r->Kind.Char); });
    if (wasEllipse) {
        const DtEllipse e = rec->Kind.Ellipse.Ellipse;
        // A zoom can even out the radii, as when 4 and 2 along the axes are zoomed by 1 and 2; the
        // record then becomes an arc.
        if (ZERO(e.Rl - e.Rs)) EllipseToArc(rec);
    }
    return done;
}

// The flags matter only for texts; the other shapes are mirrored without them.
int qoMirrDtbRecord(const DtLine* axis, DtbRecord* rec, unsigned flags) noexcept {
    return Dispatch(rec,
                    Overloaded{[axis](DPoint* v) { qoMirrDtPoint(axis, v); },
                               [axis](DtLine* v) { qoMirrDtLine(axis, v); },
                               [axis](DtArc* v) { qoMirrDtArc(axis, v); },
                               [axis](DtEllipse* v) { qoMirrDtEllipse(axis, v); },
                               [axis](DtPolyLine* v) { qoMirrDtPolyLine(axis, v); }},
                    [=](DtbRecord* r) { qoMirrDtbRecChar(axis, r, flags); });
}

}  // extern "C"
