// The view controller's primitives: geometry given in the coordinates of the element being
// drawn goes through the running placement (zoom, rotation, translation) and the layer
// scale of the layer being drawn to the world coordinates of the views.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/element_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Radians per degree: angles are held in degrees, while std::cos and std::sin take radians.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The unsigned form of the -1 that tells DrawSetModal to leave an attribute as it is.
constexpr unsigned kKeep = static_cast<unsigned>(-1);
// Polylines up to this many points are mapped on the stack.
constexpr int kStackPoints = 1024;

}  // namespace

// Maps a point in place: zoom about the element's origin first, then rotation, then the shift by
// Pos - Base. With zoom 2, angle 90 and Pos (10, 0), the point (1, 0) becomes (2, 0), then (0, 2),
// then (10, 2). DrawArc and DrawEllipse depend on this order when they take the zoom out of the
// placement and apply it beforehand.
void CQoViewCtrl::ArrangeMap(double* x, double* y) const {
    // Both zoomed coordinates are needed for each result, so they are kept before x is
    // overwritten.
    const double x1 = m_Arrange.Zoom.x * *x, y1 = m_Arrange.Zoom.y * *y;
    const double c = std::cos(m_Arrange.Angle * kDegree), s = std::sin(m_Arrange.Angle * kDegree);
    *x = x1 * c - y1 * s + (m_Arrange.Pos.x - m_Arrange.Base.x);
    *y = x1 * s + y1 * c + (m_Arrange.Pos.y - m_Arrange.Base.y);
}

// Runs after ArrangeMap and scales about the world origin, so the placement's shift is scaled too:
// with layer scale (2, 1) the placed point (10, 2) becomes (20, 2).
void CQoViewCtrl::LayerMap(double* x, double* y) const {
    *x *= m_LayerScale.x;
    *y *= m_LayerScale.y;
}

// ---- Nested arrange transform ------------------------------------------------------------

int CQoViewCtrl::IsOcfArrange() const {
    // The nested transform is used only when it exists, is switched on, is not stopped for the
    // running placement and is really slanted. In every other case the primitives take the plain
    // way through ArrangeMap and LayerMap.
    return m_pOcfArrange != nullptr && m_bUseOcfArrange != 0 && (m_Arrange.Cond & SMBCOND_STOP) == 0 &&
                   m_pOcfArrange->IsSlant() != 0
               ? 1
               : 0;
}

// Sets or clears the stop bit of the running placement and returns the state before the call, 1
// for enabled. A caller can pass that answer back later to restore what it found.
int CQoViewCtrl::EnableOcfArrange(int enable) {
    const int wasClear = (m_Arrange.Cond & SMBCOND_STOP) == 0 ? 1 : 0;
    if (enable != 0)
        m_Arrange.Cond &= ~SMBCOND_STOP;
    else
        m_Arrange.Cond |= SMBCOND_STOP;
    return wasClear;
}

// Answers 0 without a nested transform, which the primitives take as not mapped and follow with
// their own mapping.
int CQoViewCtrl::OcfTranslate(int count, DPoint* points) {
    return m_pOcfArrange != nullptr ? m_pOcfArrange->Translate(count, points) : 0;
}

// ---- Primitives ---------------------------------------------------------------------------

int CQoViewCtrl::DrawPoint(double x, double y, int size, int colour, int style) {
    // Comes before the views are called, because the lambda reads the members and not the
    // arguments: a locked colour or style therefore wins over the one passed in.
    DrawSetModal(kKeep, -1, -1, colour, style, -1);
    DPoint p{x, y};
    // The mapping works on the copy p, so x and y still hold the element's coordinates if it
    // fails.
    if (IsOcfArrange() != 0 && OcfTranslate(1, &p) != 0) {
        x = p.x;
        y = p.y;
    } else {
        ArrangeMap(&x, &y);
        LayerMap(&x, &y);
    }
    return ForDrawViews(1, [&](CQoView& v) { return v.DrawPoint(x, y, size, m_nDrawColor, m_nDrawStyle); });
}

int CQoViewCtrl::DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) {
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    DPoint ends[2] = {{x1, y1}, {x2, y2}};
    // The nested mapping already includes the layer scale, so LayerMap must not follow it.
    if (IsOcfArrange() != 0 && OcfTranslate(2, ends) != 0) {
        x1 = ends[0].x, y1 = ends[0].y, x2 = ends[1].x, y2 = ends[1].y;
    } else {
        // A placement that changes nothing is skipped, but the layer scale still applies.
        if (m_Arrange.IsTranslate()) {
            ArrangeMap(&x1, &y1);
            ArrangeMap(&x2, &y2);
        }
        LayerMap(&x1, &y1);
        LayerMap(&x2, &y2);
    }
    return ForDrawViews(
        1, [&](CQoView& v) { return v.DrawLine(x1, y1, x2, y2, m_nDrawColor, m_nDrawStyle, m_nDrawWidth); });
}

int CQoViewCtrl::DrawPoly(const DPoint* points, int count, int closed, int colour, int style, int width) {
    // Refused before DrawSetModal, so a null list or a single point leaves the current colour,
    // style and width alone.
    if (points == nullptr || count < 2) return 0;
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    DPoint local[kStackPoints];
    std::vector<DPoint> heap;
    DPoint* p = local;
    // The vector stays empty for up to 1024 points; a list of 2000 points uses it. It must live as
    // long as p, which the views read below.
    if (count > kStackPoints) {
        heap.resize(static_cast<std::size_t>(count));
        p = heap.data();
    }
    // The points are mapped in place, so the work is done on a copy and the caller's array stays
    // as it was.
    std::copy(points, points + count, p);
    if (IsOcfArrange() != 0 && OcfTranslate(count, p) != 0) {
        // Mapped through every level, the layer scale included.
    } else if (m_Arrange.IsTranslate() || !ZERO(1 - m_LayerScale.x) || !ZERO(1 - m_LayerScale.y)) {
        // Reached when either the placement or the layer scale has an effect. Both maps then run,
        // in this order, because the layer scale applies to the placed point.
        for (int i = 0; i < count; ++i) {
            ArrangeMap(&p[i].x, &p[i].y);
            LayerMap(&p[i].x, &p[i].y);
        }
    }
    return ForDrawViews(
        1, [&](CQoView& v) { return v.DrawPoly(p, count, closed, m_nDrawColor, m_nDrawStyle, m_nDrawWidth); });
}

int CQoViewCtrl::DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) {
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    if (IsOcfArrange() != 0) {
        // A sheared rectangle is no longer axis-parallel.
        const double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
        // The sorted corners run counter-clockwise from the lower left, whichever two opposite
        // corners were given. They stay in element coordinates, as DrawPoly does the slanted
        // mapping.
        const DPoint corners[4] = {{lx, ly}, {hx, ly}, {hx, hy}, {lx, hy}};
        return DrawPoly(corners, 4, 1, colour, style, width);
    }
    if (m_Arrange.IsTranslate()) {
        ArrangeMap(&x1, &y1);
        ArrangeMap(&x2, &y2);
    }
    LayerMap(&x1, &y1);
    LayerMap(&x2, &y2);
    return ForDrawViews(
        1, [&](CQoView& v) { return v.DrawRect(x1, y1, x2, y2, m_nDrawColor, m_nDrawStyle, m_nDrawWidth); });
}

// Picks the shape that the circle takes on its way to the views. Under a slant or an uneven zoom
// it goes on as an ellipse through DrawEllipse; otherwise it stays an arc until an uneven layer
// scale makes it an ellipse of the view.
int CQoViewCtrl::DrawArc(double cx, double cy, double r, double start, double end, int ccw, int colour, int style,
                         int width) {
    // A circle is handed on as an ellipse with two equal radii and no rotation.
    if (IsOcfArrange() != 0) return DrawEllipse(cx, cy, r, r, 0, start, end, ccw, colour, style, width);
    if (!EQSCALE(m_Arrange.Zoom.x, m_Arrange.Zoom.y)) {
        // An unevenly zoomed arc is an ellipse, drawn under the placement without its zoom.
        const DtArc arc{{cx, cy}, r, start, end, static_cast<std::uint16_t>(ccw != 0 ? 0 : kDtClockwise)};
        DtEllipse e{};
        const DPoint zoom = m_Arrange.Zoom;
        ScaleArc(&arc, &zoom, &e);
        // The zoom is already contained in e. Left in the placement it would be applied a second
        // time by DrawEllipse, or send the call into its uneven zoom branch.
        m_Arrange.Zoom = {1, 1};
        const int result = DrawEllipse(e.Center.x, e.Center.y, e.Rl, e.Rs, e.Angle, e.As, e.Ae, ccw, colour, style,
                                       width);
        // Put back before returning, since the elements drawn next use the same placement.
        m_Arrange.Zoom = zoom;
        return result;
    }
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    // Both zooms are equal here, so the x zoom serves for the radius. With zoom 2 and angle 90,
    // radius 1 from 0 to 90 degrees becomes radius 2 from 90 to 180.
    if (m_Arrange.IsTranslate()) {
        ArrangeMap(&cx, &cy);
        r *= m_Arrange.Zoom.x;
        start += m_Arrange.Angle;
        end += m_Arrange.Angle;
    }
    const double sx = m_LayerScale.x, sy = m_LayerScale.y;
    // Without an uneven layer scale sx equals sy, so sx alone scales the centre and the radius and
    // the arc stays an arc.
    if (!IsScaleXY())
        return ForDrawViews(1, [&](CQoView& v) {
            return v.DrawArc(cx * sx, cy * sx, r * sx, start, end, ccw, m_nDrawColor, m_nDrawStyle, m_nDrawWidth);
        });
    return ForDrawViews(1, [&](CQoView& v) {
        // Each radius takes the scale of its own axis while start and end stay. With layer scale
        // (2, 1), a circle of radius 1 at (1, 1) becomes an ellipse at (2, 1) with radii 2 and 1.
        return v.DrawEllipse(cx * sx, cy * sy, r * sx, r * sy, 0, start, end, ccw, m_nDrawColor, m_nDrawStyle,
                             m_nDrawWidth);
    });
}

// Deals with the slanted placement first, then the uneven zoom, then the uneven layer scale. It
// answers 1 on the paths that call the views directly, whatever the views return.
int CQoViewCtrl::DrawEllipse(double cx, double cy, double rl, double rs, double angle, double start, double end,
                             int ccw, int colour, int style, int width) {
    if (IsOcfArrange() != 0) {
        DtEllipse e{{cx, cy}, rl, rs, angle, start, end, static_cast<std::uint16_t>(ccw != 0 ? 0 : kDtClockwise)};
        if (m_pOcfArrange->Translate(&e) == 0) {
            // Not mappable as an ellipse: its points go through the stack one by one.
            DPoint points[33];
            const DPoint unit{1, 1};
            // The unit zoom keeps the points in element coordinates, because DrawPoly maps them
            // through the stack. A full ellipse gives 32 segments and so 33 points, which fill the
            // array.
            const unsigned n = ScaleEllipse(&e, &unit, points);
            // ScaleEllipse returns the number of segments, one less than the number of points. The
            // chain is left open: a full ellipse already ends where it began.
            return DrawPoly(points, static_cast<int>(n + 1), 0, colour, style, width);
        }
        DrawSetModal(kKeep, -1, -1, colour, style, width);
        // The turning direction is read back from the mapped ellipse, not taken from ccw, so a
        // change made by the mapping reaches the views.
        const int mappedCcw = (e.Condition & kDtClockwise) == 0 ? 1 : 0;
        ForDrawViews(1, [&](CQoView& v) {
            return v.DrawEllipse(e.Center.x, e.Center.y, e.Rl, e.Rs, e.Angle, e.As, e.Ae, mappedCcw, m_nDrawColor,
                                 m_nDrawStyle, m_nDrawWidth);
        });
        return 1;
    }
    if (!EQSCALE(m_Arrange.Zoom.x, m_Arrange.Zoom.y)) {
        // Zoomed per axis about the origin; the rotation and translation stay.
        DtEllipse e{{cx, cy}, rl, rs, angle, start, end, static_cast<std::uint16_t>(ccw != 0 ? 0 : kDtClockwise)};
        const DPoint zoom = m_Arrange.Zoom;
        // With the zoom at 1 the call below cannot enter this branch again, and the zoom that
        // Scale works into e is not applied twice.
        m_Arrange.Zoom = {1, 1};
        int result;
        // A result of 0 leads to an arc: an ellipse with radii 1 and 2 under zoom (2, 1) is a
        // circle of radius 2. An arc has no rotation of its own, so the ellipse's angle is added
        // to start and end.
        if (CDtEllipse::Scale(&e, zoom) != 0)
            result = DrawEllipse(e.Center.x, e.Center.y, e.Rl, e.Rs, e.Angle, e.As, e.Ae, ccw, colour, style, width);
        else
            result = DrawArc(e.Center.x, e.Center.y, e.Rl, e.Angle + e.As, e.Angle + e.Ae, ccw, colour, style, width);
        m_Arrange.Zoom = zoom;
        return result;
    }
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    // The zooms are equal here, so the x zoom scales both radii. Start and end are counted from
    // the ellipse's own axis and turn with its angle, so they do not change.
    if (m_Arrange.IsTranslate()) {
        ArrangeMap(&cx, &cy);
        rl *= m_Arrange.Zoom.x;
        rs *= m_Arrange.Zoom.x;
        angle += m_Arrange.Angle;
    }
    const double sx = m_LayerScale.x, sy = m_LayerScale.y;
    if (!IsScaleXY()) {
        ForDrawViews(1, [&](CQoView& v) {
            return v.DrawEllipse(cx * sx, cy * sx, rl * sx, rs * sx, angle, start, end, ccw, m_nDrawColor,
                                 m_nDrawStyle, m_nDrawWidth);
        });
        return 1;
    }
    // A rotated ellipse under an uneven layer scale is no ellipse of the view's world: the
    // view's own scales carry the layer scale for the call.
    ForDrawViews(1, [&](CQoView& v) {
        double vx = 1, vy = 1;
        // The view's scales are read first and multiplied, not replaced, so a scale the view
        // already has stays in effect and can be restored after the drawing.
        v.GetScale(&vx, &vy);
        v.SetScale(vx * sx, vy * sy);
        // Centre and radii go out without the layer scale, which the view now applies itself.
        v.DrawEllipse(cx, cy, rl, rs, angle, start, end, ccw, m_nDrawColor, m_nDrawStyle, m_nDrawWidth);
        v.SetScale(vx, vy);
        return 1;
    });
    return 1;
}

// Maps the tip's point and direction to the world first, then draws the shape there. The tip's
// size comes from the tip settings times scale; neither the placement's zoom nor the layer scale
// changes it.
int CQoViewCtrl::DrawTip(int kind, int direction, double x, double y, double angle, double scale, int fill) {
    // Bits 0x40 and 0x80 are flags beside the shape number: 0x43 is shape 3, and 0x40 alone is
    // shape 0, which draws nothing.
    const int k = kind & ~0xC0;
    if (k == 0) return 0;
    CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    if (tips == nullptr) return 0;
    DPoint at{x, y};
    double nestedAngle = angle;
    // Point and angle must both be mappable. The work is done on at and nestedAngle, so when the
    // angle fails the plain way below still starts from the untouched values.
    if (IsOcfArrange() != 0 && OcfTranslate(1, &at) != 0 && m_pOcfArrange->TranslateAngle(nestedAngle) != 0) {
        x = at.x;
        y = at.y;
        angle = nestedAngle;
    } else {
        if (m_Arrange.IsTranslate()) {
            const DPoint zoom = m_Arrange.Zoom;
            // The direction goes through the same steps as the point: the zoom here, then the
            // placement's rotation and the layer scale. A layer scale of 2 by 0.5 turns 45 degrees
            // into about 14.04.
            angle = CDtLine::ScaleAngle(angle, zoom, 0);
            ArrangeMap(&x, &y);
        }
        angle = ScaleAngle(m_Arrange.Angle + angle);
        LayerMap(&x, &y);
    }
    DSize size{};
    tips->GetTipSize(&size);
    double radius = tips->GetTipSize();
    if (k > 15) {
        // A user tip: its elements drawn under a placement at the tip's point and angle.
        const int end = (kind & 0x40) != 0 ? 1 - direction : direction;
        const CQoTipInfo* info = tips->GetTipInfo(k);
        int first = 0;
        // An undefined shape counts as having no elements and returns 0 before any state is
        // changed.
        const int count = info == nullptr ? 0 : info->GetTipCount(end, &first);
        if (count <= 0) return 0;
        // Placement, layer scale and style are all overwritten for the tip's elements and must be
        // back before the next primitive is drawn.
        const CQoArrangeParam saved = m_Arrange;
        const double savedX = m_LayerScale.x, savedY = m_LayerScale.y;
        const int savedStyle = m_nDrawStyle;
        // The point already includes the layer scale; applying it again would move the tip and
        // distort its shape.
        m_LayerScale = DPoint{1.0, 1.0};
        m_Arrange.Zoom = {scale, scale};
        m_Arrange.Angle = angle;
        m_Arrange.Pos = {x, y};
        m_Arrange.Base = {0, 0};
        // The tip's point is mapped already: its elements go through this placement only.
        m_Arrange.Cond |= SMBCOND_STOP;
        // Colour and width are those of the line being drawn. Style 0 replaces the current style,
        // which is why that was saved above.
        Draw(*info, first, count, m_nDrawColor, 0, -1);
        m_Arrange = saved;
        m_LayerScale.x = savedX;
        m_LayerScale.y = savedY;
        m_nDrawStyle = savedStyle;
        return 1;
    }
    size.cx *= scale;
    size.cy *= scale;
    radius *= scale;
    ForDrawViews(1, [&](CQoView& v) {
        // The view's DrawTip takes no colour, style or width, so they are set on the view just
        // before it.
        v.DrawModal(m_nDrawColor, 0, m_nDrawWidth);
        return v.DrawTip(kind, direction, x, y, angle, &size, radius, fill);
    });
    return 1;
}

// Places a picture by its corner, size and angle. The layer scale is left out, unlike in the other
// primitives: with zoom (2, 3), angle 90 and Pos (10, 0), a 5 by 6 picture at (1, 0) turned by 15
// goes to (10, 2) as 10 by 18 turned by 105.
int CQoViewCtrl::DrawPicture(long dtbNo, long elemNo, double x, double y, double w, double h, int colour,
                             unsigned long flags, void* picture, double angle, unsigned long transparent,
                             const char* name) {
    if (IsOcfArrange() != 0) {
        // A slanted placement shows only the picture's frame.
        DrawLine(x, y, x + w, y, colour, 2, 0);
        DrawLine(x + w, y, x + w, y + h, colour, 2, 0);
        DrawLine(x + w, y + h, x, y + h, colour, 2, 0);
        DrawLine(x, y + h, x, y, colour, 2, 0);
        return 1;
    }
    DrawSetModal(kKeep, -1, -1, colour, -1, -1);
    const bool colourLocked = (m_uDrawLock & kLockColor) != 0;
    // Must run before the general rule further down: a picture without a colour of its own, under
    // a locked colour with bit 0x8000, gets 0x30001 and no longer counts as colourless there.
    if (picture != nullptr && colour < 0 && (m_nDrawColor & 0x8000) != 0 && colourLocked) colour = 0x30001;
    ArrangeMap(&x, &y);
    w *= m_Arrange.Zoom.x;
    h *= m_Arrange.Zoom.y;
    angle += m_Arrange.Angle;
    // Without a colour of its own the picture takes the locked one. With no lock the negative
    // value goes on to the view, together with the current colour.
    if (colour < 0 && colourLocked) colour = m_nDrawColor;
    ForDrawViews(1, [&](CQoView& v) {
        return v.DrawPicture(dtbNo, elemNo, x, y, w, h, colour, m_nDrawColor, flags, picture, angle, transparent,
                             name);
    });
    return 1;
}

// ---- Geometry values ------------------------------------------------------------------------

int CQoViewCtrl::Draw(const DPoint* point, int size, int colour, int style) {
    // These overloads read through the pointer at once, so it must not be null.
    return DrawPoint(point->x, point->y, size, colour, style);
}

int CQoViewCtrl::Draw(const DtLine* line, int colour, int style, int width) {
    return DrawLine(line->Start.x, line->Start.y, line->End.x, line->End.y, colour, style, width);
}

int CQoViewCtrl::Draw(const DtPolyLine* poly, int colour, int style, int width) {
    return DrawPoly(poly->Points, poly->Count, (poly->Condition & 0x1) != 0 ? 1 : 0, colour, style, width);
}

int CQoViewCtrl::Draw(const DRect* rect, int colour, int style, int width) {
    return DrawRect(rect->Min.x, rect->Min.y, rect->Max.x, rect->Max.y, colour, style, width);
}

int CQoViewCtrl::Draw(const DtArc* arc, int colour, int style, int width) {
    // A full circle ignores its stored start and end, which may both be 0, and is drawn from 0 to
    // 360. Without this it would have no sweep.
    const bool whole = (arc->Condition & kDtFull) != 0;
    return DrawArc(arc->Center.x, arc->Center.y, arc->R, whole ? 0.0 : arc->As, whole ? 360.0 : arc->Ae,
                   (arc->Condition & kDtClockwise) == 0 ? 1 : 0, colour, style, width);
}

int CQoViewCtrl::Draw(const DtEllipse* e, int colour, int style, int width) {
    const bool whole = (e->Condition & kDtFull) != 0;
    return DrawEllipse(e->Center.x, e->Center.y, e->Rl, e->Rs, e->Angle, whole ? 0.0 : e->As, whole ? 360.0 : e->Ae,
                       (e->Condition & kDtClockwise) == 0 ? 1 : 0, colour, style, width);
}

// ---- Element collections -------------------------------------------------------------------

int CQoViewCtrl::DrawElemItem(int kind, const DtElem& item, int colour, int style, int width, int pointSize,
                              int pointStyle) {
    // The kind decides how the item is read. The last case takes every remaining geometry and lets
    // overloading find the matching Draw; points come first because they use a marker size and a
    // style of their own. The kinds without a shape here draw nothing and answer 0.
    return VisitDtElem(kind, item,
                       DtElemCases{[&](const DPoint& p) {
                                       return DrawPoint(p.x, p.y, pointSize, colour, pointStyle);
                                   },
                                   [](const DtPolyLine_First&) { return 0; },
                                   [](const DPoint(&)[4]) { return 0; }, [](DtNoElem) { return 0; },
                                   [&](const auto& g) {
                                       return Draw(&g, colour, style, width);
                                   }});  // line, arc, rectangle, ellipse, polyline
}

int CQoViewCtrl::Draw(const DtElement* elems, int count, int colour, int style, int width) {
    // The attributes are set once for the whole list, and the elements pass -1 to keep them. A
    // null list draws nothing but still answers 1.
    DrawSetModal(kKeep, -1, -1, colour, style, width);
    for (int i = 0; elems != nullptr && i < count; ++i) {
        const DtElement& e = elems[i];
        if (e.Kind == kDtElemPolyLineFirst) {
            // The start of a polyline does not hold its points, so the chain is built from the
            // array beginning at this element.
            const CDtPolyLine chain(&e, 1);
            Draw(chain.GetDtPolyLine(), -1, -1, -1);
        } else {
            DrawElemItem(e.Kind, e.Elem, -1, -1, -1, 8, -1);
        }
    }
    return 1;
}

int CQoViewCtrl::Draw(const CQoElem& elem, int colour, int style, int width) {
    // A style of -10 means style 0 here, while -1 goes on unchanged and keeps the current style.
    if (style == -10) style = 0;
    return VisitDtElem(
        elem, DtElemCases{[&](const CDtPoint& p) {
                              // The cast to the plain geometry type selects the Draw overload for
                              // that geometry.
                              Draw(static_cast<const DPoint*>(&p), m_iElementMarkerSize, colour,
                                   style);
                              return 1;
                          },
                          [&](const CDtLine& l) {
                              Draw(static_cast<const DtLine*>(&l), colour, style, width);
                              return 1;
                          },
                          [&](const CDtArc& a) {
                              Draw(static_cast<const DtArc*>(&a), colour, style, width);
                              return 1;
                          },
                          [&](const CDtRect& r) {
                              // An empty rectangle, such as one from (5, 5) to (1, 1), is the only
                              // element that makes this overload answer 0.
                              if (r.IsEmpty() != 0) return 0;
                              Draw(static_cast<const DRect*>(&r), colour, style, width);
                              return 1;
                          },
                          [&](const CDtEllipse& el) {
                              Draw(static_cast<const DtEllipse*>(&el), colour, style, width);
                              return 1;
                          },
                          [&](const CDtPolyLine& pl) {
                              Draw(pl.GetDtPolyLine(), colour, style, width);
                              return 1;
                          },
                          [](DtNoElem) { return 1; }});
}

namespace {

// Carries the drawing arguments through the single user value of LoopRead. It lives on the stack
// of Draw, so it may be used only while the loop runs.
struct ElemDrawContext {
    CQoViewCtrl* ctrl;
    int colour, style, width;
};

// Returns 0 for every element, whatever Draw answered, so that the loop goes on to the end of the
// database.
int DrawReadElem(unsigned long, CQoElem* e, long user) {
    const auto& c = *reinterpret_cast<const ElemDrawContext*>(user);
    c.ctrl->Draw(*e, c.colour, c.style, c.width);
    return 0;
}

}  // namespace

int CQoViewCtrl::Draw(const CQoElementDtb& dtb, const int* elems, int count, int colour, int style, int width) {
    // The list has no end mark, so its length must be given; a negative count reads nothing.
    if (count < 0) return 0;
    // No list means every element, even when count is positive.
    if (count == 0 || elems == nullptr) {
        ElemDrawContext c{this, colour, style, width};
        dtb.LoopRead(DrawReadElem, reinterpret_cast<long>(&c));
        return 1;
    }
    CQoElem e;
    for (int i = 0; i < count; ++i) {
        // The first negative or unreadable number ends the list. What was drawn before it stays,
        // and the answer is still 1.
        if (elems[i] < 0 || dtb.Read(static_cast<unsigned long>(elems[i]), &e) == 0) break;
        Draw(e, colour, style, width);
    }
    return 1;
}

// One element of an array; closed arcs, ellipses and polylines filled through a path.
void CQoViewCtrl::DrawArrayElem(const CQoElemArray& array, int index, int colour, int style, int width) {
    DtElem item{};
    long attribute = 0;
    const int kind = array.GetElem(index, &item, &attribute);
    // Only arcs, ellipses and polylines carry an area flag; the last case makes every other kind
    // unfilled.
    const bool filled = VisitDtElem(
        kind, item,
        DtElemCases{[](const DtArc& a) { return (a.Condition & kDtArea) != 0; },
                    [](const DtEllipse& e) { return (e.Condition & kDtArea) != 0; },
                    [](const DtPolyLine& pl) { return (pl.Condition & kDtPolyArea) != 0; },
                    [](const auto&) { return false; }});
    if (!filled) {
        DrawElemItem(kind, item, colour, style, width, m_iElementMarkerSize, 0);
        return;
    }
    // The outline is recorded between BeginPath and EndPath, because StrokeAndFillPath needs a
    // finished path. Its -1 arguments leave the attributes just set by the outline in force.
    BeginPath(1);
    DrawElemItem(kind, item, colour, style, width, m_iElementMarkerSize, 0);
    EndPath(1);
    StrokeAndFillPath(-1, -1, -1, -1);
    AbortPath(1);
}

int CQoViewCtrl::Draw(const CQoElemArray& array, const int* indexes, int count, int colour, int style, int width) {
    if (count < 0) return 0;
    if (count > 0 && indexes != nullptr) {
        // An index outside the array is skipped and the rest is still drawn, whereas a bad number
        // in a database list ends that list.
        for (int k = 0; k < count; ++k)
            if (indexes[k] >= 0 && indexes[k] < array.GetCount()) DrawArrayElem(array, indexes[k], colour, style, width);
        return 1;
    }
    // Continuation entries are passed over, since a polyline is drawn as a whole from its first
    // entry.
    for (int i = 0; i < array.GetCount(); ++i)
        if (array.GetKind(i) != kDtElemPolyLineNext) DrawArrayElem(array, i, colour, style, width);
    return 1;
}

// Draws a range and quietly drops what lies outside the array: first -1 with count 3 draws entries
// 0 and 1. A count of 0 draws nothing here, while in the overload with an index list it stands for
// all.
int CQoViewCtrl::Draw(const CQoElemArray& array, int first, int count, int colour, int style, int width) {
    for (int i = first; i < first + count; ++i)
        if (i >= 0 && i < array.GetCount() && array.GetKind(i) != kDtElemPolyLineNext)
            DrawArrayElem(array, i, colour, style, width);
    return 1;
}

// ---- Static helpers ----------------------------------------------------------------------

void CQoViewCtrl::ScaleArc(const DtArc* arc, const DPoint* zoom, DtEllipse* out) {
    // The longer radius must come first in the ellipse. When y has the larger zoom the ellipse is
    // therefore turned by 90 degrees, and start and end go back by 90 to meet the same points:
    // radius 1 under zoom (1, 2) gives radii 2 and 1, angle 90, and 0 to 360 becomes -90 to 270.
    out->Center = {arc->Center.x * zoom->x, arc->Center.y * zoom->y};
    double rotation = 0;
    if (zoom->y < zoom->x) {
        out->Rl = zoom->x * arc->R;
        out->Rs = zoom->y * arc->R;
    } else {
        out->Rs = zoom->x * arc->R;
        out->Rl = zoom->y * arc->R;
        rotation = 90;
    }
    out->Angle = rotation;
    out->As = arc->As - rotation;
    out->Ae = arc->Ae - rotation;
    out->Condition = arc->Condition;
}

// Writes points along the ellipse and returns the number of segments n. The array needs room for n
// + 1 points, at most 33.
unsigned CQoViewCtrl::ScaleEllipse(const DtEllipse* e, const DPoint* zoom, DPoint* out) {
    double from = e->As, to = e->Ae;
    // A clockwise arc is walked from its other end, so the points always run counter-clockwise.
    if ((e->Condition & kDtClockwise) != 0) std::swap(from, to);
    qoCalArcAngle360(&from, &to);
    const double sweep = to - from;
    // Eight segments for each 90 degrees, held between 8 and 32, and halved below 15 degrees. A
    // sweep of 180 gives 16 and one of 30 is raised from 2 to 8; from 355 to 5 the sweep is 10,
    // which gives 8 and then 4.
    int n = static_cast<int>(sweep / 90 * 8);
    n = std::clamp(n, 8, 32);
    if (std::fabs(sweep) < 15) n /= 2;
    const double c = std::cos(e->Angle * kDegree), s = std::sin(e->Angle * kDegree);
    for (int i = 0; i <= n; ++i) {
        const double t = (from + i * sweep / n) * kDegree;
        // The point is turned and moved to the centre before the zoom, so the zoom acts about the
        // origin. With centre (1, 1), radii 2 and 1 and zoom (1, 3), angle 0 gives (3, 3) and
        // angle 90 gives (1, 6).
        const double px = e->Rl * std::cos(t), py = e->Rs * std::sin(t);
        out[i] = {(px * c - py * s + e->Center.x) * zoom->x, (px * s + py * c + e->Center.y) * zoom->y};
    }
    return static_cast<unsigned>(n);
}
