// Drawing of the figure document: the page in its draw mode (scale and mapping, the
// sheet, the grid, the chains with their editing marks, the paper outline, cancelling),
// the drawing and marks of the region, clip, ellipse, arc and polyline shapes, and the
// engine's stroked outlines and arcs they use.
#include <cmath>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/geom.h"

namespace {

// The engine's select calls return the object they displaced. Putting that back yields the pen or
// brush made for this drawing, which is deleted only then, as GDI does not delete an object still
// selected into a DC. A null old means nothing was selected, so nothing may be deleted.
void Restore(HDC hdc, HGDIOBJ old) {
    if (old == nullptr) return;
    HGDIOBJ made = SelectObject(hdc, old);
    if (made != nullptr) DeleteObject(made);
}

// Pen, brush, raster operation, background mode, a saved state and the engine's
// mapping around body; everything put back afterwards.
template <typename Body>
int Stroked(Cwddraw* draw, const Cwdcomattr& a, HDC hdc, bool save, Body body) {
    int error = 0;
    HGDIOBJ pen = draw->SelectLinePen(a, hdc, &error);
    if (pen == nullptr) return error;
    // The pen is already in the DC when the brush fails, so it has to be taken out before the
    // error is returned; a failing pen leaves nothing to undo.
    HGDIOBJ brush = draw->SelectFillBrush(a, hdc, &error);
    if (brush == nullptr) {
        Restore(hdc, pen);
        return error;
    }
    const int rop = SetROP2(hdc, a.rop2);
    const Cwdgbl* g = draw->GetGlobals();
    const int bk = SetBkMode(hdc, g != nullptr ? g->backgroundMode : TRANSPARENT);
    // The state is saved after pen and brush went in, so RestoreDC brings both back as selected
    // and the two Restore calls at the end still find them. Saving earlier would deselect them
    // here, and Restore would then delete the DC's former objects.
    const int saved = save ? SaveDC(hdc) : 0;
    draw->SetScaledMapMode(hdc);
    body();
    draw->RestoreMapMode(hdc);
    if (saved != 0) RestoreDC(hdc, saved);
    SetBkMode(hdc, bk);
    SetROP2(hdc, rop);
    Restore(hdc, brush);
    Restore(hdc, pen);
    return 0;
}

// The outline of marked points: a thin broken pen, no brush.
struct MarkOutline : Cwdattr {
    explicit MarkOutline(const Cdrawopt* options) {
        penWidth = 0.0;
        lineKind = 2;
        fillKind = -1;
        if (options != nullptr) rop2 = options->rop2;
    }
};

// The drawing's fill rule (non-zero winding or even-odd) from a shape's.
void SetFillRule(const Cdrawopt* options, int rule) {
    // The rule is written into the globals that all shapes of a drawing share, so it must be set
    // before each path is filled and stays in force after it. Without globals the call does
    // nothing.
    if (options != nullptr && options->globals != nullptr) options->globals->fillMode = rule != 0 ? 1 : 0;
}

int PenCompatFault(int mode) {
    comerr_set(-200, nullptr, __LINE__);
    comerr_addint("PenCompat", mode);
    return -200;
}

// The marks of flagged lists: red at line points, blue at Bezier points, plain at moves.
void PointMarks(Cfigcom* shape, HDC hdc, const Cdrawopt* options, const Cfigflagpointstbl& path) {
    Cfigcolor red, blue;
    red.Set(255, 0, 0);
    blue.Set(0, 0, 255);
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist* list = path.Sub(i);
        for (int j = 0; j < list->GetCount(); ++j) {
            Cwbflagposref p = list->At(j);
            shape->DrawGrip(hdc, options, p->x, p->y, p->flag == 2 ? &red : p->flag == 4 ? &blue : nullptr);
        }
    }
}

// A rectangle at 10,10 of size 4 by 6 has corner marks at x 10 and 14, y 10 and 16; edgeGrips adds
// the middles of the sides, at x 12 and y 13.
void RectMarks(Cfigcom* shape, HDC hdc, const Cdrawopt* options, const Cwbrect& r) {
    const double x = r.x, y = r.y, x2 = r.GetMaxX(), y2 = r.GetMaxY();
    shape->DrawGrip(hdc, options, x, y, nullptr);
    shape->DrawGrip(hdc, options, x2, y, nullptr);
    shape->DrawGrip(hdc, options, x, y2, nullptr);
    shape->DrawGrip(hdc, options, x2, y2, nullptr);
    if (options != nullptr && options->edgeGrips) {
        const double mx = x + r.width / 2, my = y + r.height / 2;
        shape->DrawGrip(hdc, options, x, my, nullptr);
        shape->DrawGrip(hdc, options, mx, y, nullptr);
        shape->DrawGrip(hdc, options, mx, y2, nullptr);
        shape->DrawGrip(hdc, options, x2, my, nullptr);
    }
}

// The engine fetches points by index through this callback and takes 0 as the end of the list. The
// context must be a Cwbposlist; the callers cast its const away to pass it, which holds as long as
// it is only read here.
int NextPoint(int i, void* context, Cwdpos* out) {
    const auto* points = static_cast<const Cwbposlist*>(context);
    if (i >= points->GetCount()) return 0;
    out->Set(points->GetX(i), points->GetY(i));
    return 1;
}


}  // namespace

// ---- The engine's outlines and arcs ----

int Cwddraw::StrokeClosedPaths(const Cwdcomattr& a, HDC hdc, const Cwbflagposlistlist& path) {
    if (hdc == nullptr || path.GetCount() == 0) return 0;
    return Stroked(this, a, hdc, true, [&] {
        BeginPath(hdc);
        for (int i = 0; i < path.GetCount(); ++i) {
            const Cwbflagposlist* list = path.At(i);
            POINT start{0, 0};
            for (int j = 0; j < list->GetCount(); ++j) {
                Cwbflagposref p = list->At(j);
                const POINT q{ToInt(ToDeviceX(p->x)), ToInt(ToDeviceY(p->y))};
                // Flag 6 starts a new figure within the same list, so the one before it is closed
                // first. For A, B, C, D with flag 6, E the lines are A-B, B-C, C-A, D-E, and the
                // line after the loop adds E-D. At index 0 there is nothing to close.
                if (j == 0 || p->flag == 6) {
                    if (j > 0) LineTo(hdc, start.x, start.y);
                    MoveToEx(hdc, q.x, q.y, nullptr);
                    start = q;
                } else {
                    LineTo(hdc, q.x, q.y);
                }
            }
            if (list->GetCount() > 0) LineTo(hdc, start.x, start.y);
        }
        EndPath(hdc);
        ::StrokePath(hdc);
    });
}

int Cwddraw::StrokeOpenPaths(const Cwdcomattr& a, HDC hdc, const Cwbflagposlistlist& path) {
    if (hdc == nullptr || path.GetCount() == 0) return 0;
    return Stroked(this, a, hdc, true, [&] {
        for (int i = 0; i < path.GetCount(); ++i) {
            const Cwbflagposlist* list = path.At(i);
            POINT start{0, 0};
            for (int j = 0; j < list->GetCount(); ++j) {
                Cwbflagposref p = list->At(j);
                const POINT q{ToInt(ToDeviceX(p->x)), ToInt(ToDeviceY(p->y))};
                if (j == 0) {
                    MoveToEx(hdc, q.x, q.y, nullptr);
                    start = q;
                } else if (p->flag == 6) {
                    LineTo(hdc, start.x, start.y);
                    MoveToEx(hdc, q.x, q.y, nullptr);
                    start = q;
                } else {
                    LineTo(hdc, q.x, q.y);
                }
            }
        }
    });
}

int Cwddraw::DrawArc(const Cwdattr& a, HDC hdc, double cx, double cy, double rx, double ry, double start,
                     double sweep, int arcType) {
    if (hdc == nullptr || arcType < 1 || arcType > 3) return 0;
    Cwbpos from, to;
    // Start and end are rounded to whole angles, the end from the unrounded sum: start 30.4 and
    // sweep 45.3 give 30 and 76, where rounding each part would give 75.
    GetEllipseRadialPoint(cx, cy, rx, ry, static_cast<int>(std::lround(start)), &from);
    GetEllipseRadialPoint(cx, cy, rx, ry, static_cast<int>(std::lround(start + sweep)), &to);
    return Stroked(this, a, hdc, false, [&] {
        const int l = ToInt(ToDeviceX(cx - rx)), t = ToInt(ToDeviceY(cy - ry));
        // GDI leaves out the right and bottom edge of the bounding rectangle, so both get one more
        // pixel. Unscaled, centre 50 and radius 10 give 40 to 61.
        const int r = ToInt(ToDeviceX(cx + rx)) + 1, b = ToInt(ToDeviceY(cy + ry)) + 1;
        const int x1 = ToInt(ToDeviceX(from.x)), y1 = ToInt(ToDeviceY(from.y));
        const int x2 = ToInt(ToDeviceX(to.x)), y2 = ToInt(ToDeviceY(to.y));
        if (arcType == 1) Arc(hdc, l, t, r, b, x1, y1, x2, y2);
        else if (arcType == 2) Pie(hdc, l, t, r, b, x1, y1, x2, y2);
        else Chord(hdc, l, t, r, b, x1, y1, x2, y2);
    });
}

// ---- Regions and the clip ----

int Cfigregline::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options);
    const int mode = options != nullptr ? options->penMode : 88;
    if (mode == 0) return p.draw.StrokePath(p.a, hdc, path);
    if (mode == 1 || mode == 2 || mode == 88) return p.draw.DrawPathPoints(p.a, hdc, path);
    return PenCompatFault(mode);
}

int Cfigregline::DrawGrips(HDC hdc, const Cdrawopt* options) {
    PointMarks(this, hdc, options, path);
    Cwddraw draw;
    fig_setengine(&draw, options);
    return draw.StrokeOpenPaths(MarkOutline(options), hdc, path);
}

int Cfigreggon::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options);
    SetFillRule(options, fillRule);
    return p.draw.FillPath(p.a, hdc, path);
}

int Cfigreggon::DrawGrips(HDC hdc, const Cdrawopt* options) {
    PointMarks(this, hdc, options, path);
    Cwddraw draw;
    fig_setengine(&draw, options);
    return draw.StrokeClosedPaths(MarkOutline(options), hdc, path);
}

int Cfigclip::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options, false);
    Cwddraw& draw = p.draw;
    Cwdattr& a = p.a;
    SetFillRule(options, fillRule);
    // A failed BeginClip returns at once, without EndClip. From here on each way out passes
    // EndClip, so a failing child ends the loop but not the function, and its error takes
    // precedence over that of EndClip.
    int r = draw.BeginClip(a, hdc, path);
    if (r < 0) return r;
    auto* document = options != nullptr ? static_cast<Cfigs*>(options->document) : nullptr;
    for (Ccindata* node = clipMembers.GetFirst(); node != nullptr && r >= 0; node = node->GetNext()) {
        Cfigcom* child = clipMembers.ShapeOf(node);
        // Groups are passed over, as in DrawChain. A child with members goes back to DrawChain,
        // where layer filter, marks and cancelling apply to those members; without a document it
        // draws itself.
        if (child == nullptr || child->kind == kFigGroup) continue;
        if (child->GetMembers() != nullptr && document != nullptr)
            r = document->DrawChain(hdc, const_cast<Cdrawopt*>(options), *child->GetMembers());
        else
            r = child->DrawBody(hdc, options);
    }
    const int ended = draw.EndClip(a, hdc);
    return r < 0 ? r : ended;
}

int Cfigclip::DrawGrips(HDC hdc, const Cdrawopt* options) {
    PointMarks(this, hdc, options, path);
    Cwddraw draw;
    fig_setengine(&draw, options);
    return draw.FillPath(MarkOutline(options), hdc, path);
}

// ---- Ellipse, arc and polyline ----

int Cfigellipse::DrawBody(HDC hdc, const Cdrawopt* options) {
    // The ellipse is turned into a temporary region with its style and drawn like one, so it also
    // sets the drawing's fill rule on the way.
    Cfigreggon region;
    const int r = ToPathWithStyle(&region, nullptr, 0, 1);
    if (r < 0) return r;
    return region.DrawBody(hdc, options);
}

int Cfigellipse::DrawGrips(HDC hdc, const Cdrawopt* options) {
    RectMarks(this, hdc, options, Cwbrect(centre.x - radii.x, centre.y - radii.y, 2 * radii.x, 2 * radii.y));
    return 0;
}

int Cfigellarc::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options);
    return p.draw.DrawArc(p.a, hdc, centre.x, centre.y, radii.x, radii.y, range.GetStart(), range.GetSweep(), arcKind);
}



int Cfigpolyline::DrawBody(HDC hdc, const Cdrawopt* options) {
    if (points.GetCount() == 0) return 0;
    Cfigdrawsetup p(*this, options, false);
    const int mode = options != nullptr ? options->penMode : 88;
    if (mode == 0) {
        const Cwdpos first(points.GetX(0), points.GetY(0));
        return p.draw.DrawPolylineByCallback(p.a, hdc, first, NextPoint, const_cast<Cwbposlist*>(&points));
    }
    if (mode == 1 || mode == 2 || mode == 88) return p.draw.DrawPolyline(p.a, hdc, points);
    return PenCompatFault(mode);
}

int Cfigpolyline::DrawGrips(HDC hdc, const Cdrawopt* options) {
    for (int i = 0; i < points.GetCount(); ++i) DrawGrip(hdc, options, points.GetX(i), points.GetY(i), nullptr);
    return 0;
}


// ---- Further kinds: splines, rounded box, polygon ----

namespace {

// The control points with the last repeated up to three, closed when asked and open.
int SplineShape(const Cfigpolyline& spline, Cfigpolyline* target, bool close) {
    // 0 tells the callers there is nothing to draw, 1 that target holds the curve. An empty list
    // must leave early, because the padding below repeats the last point, which has to exist.
    if (spline.points.GetCount() == 0) return 0;
    spline.Cfigcom::CopyTo(target, nullptr);
    Cwbposlist control;
    control.CopyFrom(spline.points);
    while (control.GetCount() < 3) control.AddPoint(control.GetX(control.GetCount() - 1), control.GetY(control.GetCount() - 1));
    const int last = control.GetCount() - 1;
    // Padding comes first: A, B becomes A, B, B, and closing then makes A, B, B, A. A single point
    // ends as A, A, A, already closed, and a list whose ends are equal gets no second copy of its
    // start.
    if (close && (control.GetX(0) != control.GetX(last) || control.GetY(0) != control.GetY(last)))
        control.AddPoint(control.GetX(0), control.GetY(0));
    target->points.Clear();
    return fig_splinepoints(control, &target->points) < 0 ? 0 : 1;
}

}  // namespace

int Cfigcspline::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigpolygon polygon;
    // The result of the drawing is dropped and 0 returned, so a spline that cannot be drawn does
    // not end the chain, where a negative result stops everything after it.
    if (SplineShape(*this, &polygon, true) > 0) polygon.DrawBody(hdc, options);
    return 0;
}

int Cfigospline::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigpolyline polyline;
    if (SplineShape(*this, &polyline, false) > 0) polyline.Cfigpolyline::DrawBody(hdc, options);
    return 0;
}

int Cfigrbox::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options);
    p.a.cornerRadius = static_cast<double>(cornerSize);
    p.draw.DrawBox(p.a, hdc, rect);
    return 0;
}

int Cfigpolygon::DrawBody(HDC hdc, const Cdrawopt* options) {
    if (points.GetCount() == 0) return 0;
    Cfigdrawsetup p(*this, options);
    p.a.cornerRadius = 0.0;
    // The fill rule stays with the drawing for the fills and clips after it.
    SetFillRule(options, fillRule);
    const Cwdpos first(points.GetX(0), points.GetY(0));
    p.draw.DrawPolygonByCallback(p.a, hdc, first, NextPoint, const_cast<Cwbposlist*>(&points));
    return 0;
}

// ---- Shading paint ----

int Cfigshadingpaint::DrawBody(HDC hdc, const Cdrawopt* options) {
    // Null arguments are an error, while a missing document is not: the members can be drawn only
    // through its DrawChain, so without it the shape is simply left out.
    if (hdc == nullptr || options == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    auto* document = static_cast<Cfigs*>(options->document);
    if (document == nullptr) return 0;
    return document->DrawChain(hdc, const_cast<Cdrawopt*>(options), paintMembers);
}

// ---- Texts ----

namespace {

int DrawString(const Cfigtextfixed& text, HDC hdc, const Cdrawopt* options, bool byPicture) {
    if (com_isempty(text.GetText())) return 0;
    Cwddraw draw;
    fig_setengine(&draw, options);
    Cwdtattr a(nullptr);
    text.MakeTextAttributes(&a, nullptr, options);
    text.PrepareDrawAttributes(options, &a);
    // The cast is valid only because Cfigtextreplace is the one class that passes true. The factor
    // is worked out from the finished attributes, so the height is changed last.
    if (byPicture) a.height *= static_cast<const Cfigtextreplace&>(text).DigitWidthFactor(&a, &draw);
    return draw.DrawText(a, hdc, Cwdtpos(text.position.x, text.position.y), text.GetText());
}

}  // namespace

int Cfigtextfixed::DrawBody(HDC hdc, const Cdrawopt* options) { return DrawString(*this, hdc, options, false); }

int Cfigtextreplace::DrawBody(HDC hdc, const Cdrawopt* options) { return DrawString(*this, hdc, options, true); }

int Cfigtextfixed::DrawGrips(HDC hdc, const Cdrawopt* options) {
    if (options != nullptr && options->purpose == 6) return 0;
    if (outline.GetCount() == 0) {
        Cwddraw draw;
        fig_setengine(&draw, options);
        const int r = BuildOutline(&draw, nullptr, nullptr, options);
        if (r < 0) return r;
    }
    Cwbposlist corners;
    const int r = GetOutlinePoints(&corners);
    if (r < 0) return r;
    for (int i = 0; i < corners.GetCount(); ++i) DrawGrip(hdc, options, corners.GetX(i), corners.GetY(i), nullptr);
    return 0;
}

// ---- The document ----

namespace {

// Whether the node's shape is drawn and gets editing marks in a draw mode.
void ModeRule(int mode, const Ccindata* node, bool* drawn, bool* marks) {
    // Modes 0 to 10 are editing modes. A node inside a group, with ids 2 and 0, is not drawn there
    // but is marked in modes 3 and 8, for example. An outermost group with ids 0 and 1 gets marks
    // in mode 1 alone. For 1000 and the like nodes are drawn without marks.
    const bool own = node->GetOwnId() != 0, parent = node->GetParentId() != 0;
    *drawn = mode < 0 || mode > 10 ? true : !own;
    switch (mode) {
    case 0: *marks = false; break;
    case 1: *marks = !own; break;
    case 8: *marks = own && !parent; break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 10: *marks = !parent; break;
    default: *marks = false; break;
    }
}

}  // namespace

int Cfigs::DrawChain(HDC hdc, Cdrawopt* options, const Cfigcininfo& chain) {
    const int mode = options != nullptr ? options->purpose : 1000;
    for (Ccindata* node = chain.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = chain.ShapeOf(node);
        if (shape == nullptr) continue;
        // Layer 0 passes any filter. A shape that is filtered out takes its members with it, since
        // this walk reaches them only through it.
        if (options != nullptr && options->layerFilter != 0 && shape->layer != 0 && shape->layer != options->layerFilter)
            continue;
        int r = 0;
        if (shape->GetMembers() != nullptr) {
            r = DrawChain(hdc, options, *shape->GetMembers());
        } else if (shape->IsDrawable(options)) {
            bool drawn = false, marks = false;
            ModeRule(mode, node, &drawn, &marks);
            // A group is never drawn itself, in no mode: its members stand in the same
            // chain before it and are drawn there (its own chain only refers to them).
            if (shape->kind == kFigGroup) drawn = false;
            if (marks && options != nullptr && options->handleLayer != 0 && shape->layer != options->handleLayer)
                marks = false;
            // Chains are compared by address, so marks appear in just the chain being edited;
            // shapes in nested chains or other lists of the page are drawn without them.
            if (marks && &chain != GetEditChain()) marks = false;
            // A group's own node is not drawn in the editing modes, yet its handles
            // are what shows it selected: marks do not wait for the shape's drawing.
            if (drawn) r = shape->DrawBody(hdc, options);
            if (r >= 0 && marks) r = shape->DrawGrips(hdc, options);
        }
        if (r < 0) return r;
        // Asked after each shape, so a cancelled drawing stops before the next one. As -999 is
        // negative, it also unwinds the nested calls and reaches DrawDocument's cleanup.
        if (IsCancelled()) return -999;
    }
    return 0;
}

int Cfigs::DrawDocument(HDC hdc, Cdrawopt* options) {
    if (options == nullptr) return -11;
    // These stand in for what the caller did not give. They live on the stack while options points
    // to them, so the pointers have to be put back before returning.
    Cwdgbl fallbackGlobals;
    Cwddim fallbackDimension;
    Cwdgbl* globals = options->globals != nullptr ? options->globals : &fallbackGlobals;
    Cwddim* dimension = options->dimension != nullptr ? options->dimension : &fallbackDimension;
    Cwdgbl* const givenGlobals = options->globals;
    Cwddim* const givenDimension = options->dimension;
    options->globals = globals;
    options->dimension = dimension;
    void* const givenDocument = options->document;
    // Clips and shading paints find DrawChain through this pointer, so it must be set before the
    // first shape is drawn.
    options->document = this;
    const int mode = options->purpose;
    const double savedX = globals->resolutionX, savedY = globals->resolutionY;
    const Cwddim savedDimension = *dimension;
    const int saved = SaveDC(hdc);
    // Everything taken is put back, whichever way the drawing ends.
    auto finish = [&](int result) {
        globals->resolutionX = savedX;
        globals->resolutionY = savedY;
        *dimension = savedDimension;
        if (saved != 0) RestoreDC(hdc, saved);
        options->globals = givenGlobals;
        options->dimension = givenDimension;
        options->document = givenDocument;
        options->ReleaseTransparency();
        return result;
    };
    if (mode == 1001 || mode == 1004) {
        const int dpi = GetDeviceCaps(hdc, LOGPIXELSX);
        if (dpi == 0) return finish(0);
        // The extents have an effect only in a mode such as MM_ANISOTROPIC, so it comes first. 72
        // units then cover one inch of device pixels: at 600 dpi a point is 600 / 72 = 8.33
        // pixels, which the globals record as the resolution.
        SetMapMode(hdc, MM_ANISOTROPIC);
        SetWindowExtEx(hdc, 72, 72, nullptr);
        SetViewportExtEx(hdc, dpi, dpi, nullptr);
        globals->resolutionX = globals->resolutionY = dpi / 72.0;
    }
    const double zoom = show.fitMode != 0 ? GetDisplayScale(0) : show.zoomPercent / 100.0;
    const bool printed = mode == 1000 || mode == 1001 || mode == 1003 || mode == 1004;
    const double factor = printed ? print.scale / 100.0 : 1.0;
    // Modes 1001, 1002 and 1004 ignore the screen zoom and shift by the print offsets; the others
    // zoom. With print scale 50 and zoom 2 the scale is 0.5 for 1001, 1.0 for 1002, which is not
    // in the printed set, 2 * 0.5 = 1.0 for 1000 and 2.0 for editing mode 3.
    if (mode == 1001 || mode == 1002 || mode == 1004) {
        dimension->scaleX = dimension->scaleY = factor;
        dimension->offsetX = print.firstLength.ToPoints();
        dimension->offsetY = print.secondLength.ToPoints();
    } else {
        dimension->scaleX = dimension->scaleY = zoom * factor;
    }
    Cwddraw draw;
    draw.SetGlobals(globals);
    draw.SetDimension(dimension);
    const bool editing = mode < 1001 || mode > 1004;
    int r = 0;
    if (page.sheet.picture.IsLoaded()) {
        // The sheet is the page's ground: its picture alone, with no frame and no fill.
        Cwdattr bare;
        bare.penVisible = 0;
        bare.fillKind = -1;
        r = draw.DrawImage(bare, hdc, &page.sheet.picture, page.sheet.rect, page.sheet.GetFitMode(), nullptr);
    }
    if (r < 0) return finish(r);
    // The grid lies over the sheet and under the shapes. The page size is cut to whole points, so
    // 595.3 counts as 595.
    if (editing)
        grid.Draw(hdc, &draw, std::floor(page.paper.GetWidthPoints()), std::floor(page.paper.GetHeightPoints()),
                  options->gridOptions);
    // What is drawn later covers what came before: overlay, then the page's shapes, then the OLE
    // shapes if there is such a list.
    if ((r = DrawChain(hdc, options, page.overlay)) < 0) return finish(r);
    if ((r = DrawChain(hdc, options, page.shapes)) < 0) return finish(r);
    if (oleShapes != nullptr && (r = DrawChain(hdc, options, *oleShapes)) < 0) return finish(r);
    if (editing) {
        // The outline follows the zoom without the print scale: at 50 percent the shapes shrink
        // inside a paper that keeps its size. The dimension is put back by finish.
        dimension->scaleX = dimension->scaleY = zoom;
        Cfigbox paper;
        paper.rect.Set(0, 0, page.paper.GetWidthPoints(), page.paper.GetHeightPoints());
        paper.pen.visible = 1;
        const Cfigcolor& c = option.colour;
        const bool white = c.red == 255 && c.green == 255 && c.blue == 255;
        paper.fill.kind = white ? -1 : -2;
        paper.fill.colour.Set(c.red, c.green, c.blue);
        paper.DrawBody(hdc, options);
    }
    return finish(0);
}
