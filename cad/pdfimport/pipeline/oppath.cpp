// Path construction, painting and clipping: points are turned into figure coordinates
// when they are added; strokes become open regions or unfilled polygons, fills become
// polygons without outline, clips become clip shapes that hold what is drawn after them.
#include <cmath>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Records the code and hands it back, so that a failing step is a single return statement. The
// line is an argument because __LINE__ in here would name this helper instead of the place that
// failed.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

double PointX(const Cwbflagposlist& s, int i) {
    int f = 0;
    double x = 0, y = 0;
    s.GetPoint(i, &f, &x, &y);
    return x;
}

double PointY(const Cwbflagposlist& s, int i) {
    int f = 0;
    double x = 0, y = 0;
    s.GetPoint(i, &f, &x, &y);
    return y;
}

// Rectangles of re: thin ones widened to 0.3 for strokes and fills. -200 for a rectangle
// that does not hold five points (the caller deletes it).
int ThinRectangleRule(Cpflagpoints* sub, bool widen) {
    // State 1 marks a rectangle from re that has not been handled yet; open and closed subpaths of
    // other origin leave unchanged. Moving to state 2 keeps the subpath closed and stops a second
    // pass from widening it again.
    if (sub->state != 1) return 0;
    if (sub->GetCount() != 5) return -200;
    sub->state = 2;
    if (!widen) return 0;
    const double x0 = PointX(*sub, 0), y0 = PointY(*sub, 0);
    const double x1 = PointX(*sub, 1), y1 = PointY(*sub, 1), x2 = PointX(*sub, 2), y2 = PointY(*sub, 2);
    // Signed extents from the first corner to the opposite one; the sign keeps the direction in
    // which the rectangle was drawn.
    double w = (x2 != x1 ? x2 : x1) - x0;
    double h = (y2 != y1 ? y2 : y1) - y0;
    const double aw = std::fabs(w), ah = std::fabs(h);
    // Rectangles of at least 1 both ways stay as they are, and so do those with a side under
    // 0.0001. In between, sides below 0.3 grow: 0.1 by 50 becomes 0.3 by 50, while 0.5 by 50 keeps
    // its size.
    if ((aw >= 1 && ah >= 1) || aw < 0.0001 || ah < 0.0001) return 0;
    if (aw < 0.3) w = w < 0 ? -0.3 : 0.3;
    if (ah < 0.3) h = h < 0 ? -0.3 : 0.3;
    // When points 1 and 2 differ in x, the first edge of an axis-parallel rectangle ran along y.
    // The corners are rebuilt in that same order, so the winding, which the nonzero fill rule
    // depends on, does not turn round.
    const bool xFirst = x1 != x2;
    sub->RemoveAll();
    sub->AddPoint(6, x0, y0);
    if (xFirst) {
        sub->AddPoint(2, x0, y0 + h);
        sub->AddPoint(2, x0 + w, y0 + h);
        sub->AddPoint(2, x0 + w, y0);
    } else {
        sub->AddPoint(2, x0 + w, y0);
        sub->AddPoint(2, x0 + w, y0 + h);
        sub->AddPoint(2, x0, y0 + h);
    }
    sub->AddPoint(2, x0, y0);
    return 0;
}

// Whether the subpath is an axis-parallel rectangle; its bounds into r.
bool IsAxisRectangle(const Cpflagpoints& s, Cwbrect* r) {
    const int n = s.GetCount();
    // A rectangle from re passes by its state, without a look at its points. Others need four
    // points, or five with the last equal to the first.
    bool rect = s.state == 1;
    if (!rect && (n == 4 || (n == 5 && PointX(s, 4) == PointX(s, 0) && PointY(s, 4) == PointY(s, 0)))) {
        rect = true;
        for (int i = 1; i <= 3 && rect; ++i) {
            int f = 0;
            double x = 0, y = 0;
            s.GetPoint(i, &f, &x, &y);
            const double px = PointX(s, i - 1), py = PointY(s, i - 1);
            // Flag 2 is a straight line, so a curve point ends the test, and so does an edge
            // without length. Coordinates are compared exactly: an edge tilted by the smallest
            // amount fails.
            if (f != 2 || (x == px && y == py)) rect = false;
            // Edges alternate: vertical and horizontal, in either order.
            const bool vertical = x == px, horizontal = y == py;
            if (!vertical && !horizontal) rect = false;
        }
        if (rect) {
            const bool firstVertical = PointX(s, 1) == PointX(s, 0);
            for (int i = 1; i <= 3 && rect; ++i) {
                const bool vertical = PointX(s, i) == PointX(s, i - 1);
                // Edges 1 and 3 must share one direction and edge 2 must cross it. For (0,0),
                // (10,0), (10,5), (0,5) the values of vertical have to be false, true, false.
                if (vertical != (((i - 1) % 2 == 0) == firstVertical)) rect = false;
            }
        }
    }
    // On failure r is left as the caller passed it.
    if (rect) s.GetBounds(r);
    return rect;
}

}  // namespace

// Both places count: after h or re the open subpath is empty, yet the path still has finished
// subpaths and a current point at m_startx, m_starty.
int Coperatorcnv::PathIsEmpty() const {
    return (m_current == nullptr || m_current->GetCount() == 0) && m_subpaths.GetCount() == 0;
}

// Moves the open subpath, with its state, to the end of m_subpaths and leaves m_current empty and
// open again. m_current must not be null; the callers test that first.
int Coperatorcnv::TakeCurrent() {
    // A list of the subpath's own size: the current one keeps its room for the next
    // subpath, so that a path of many subpaths grows no block point by point.
    auto* sub = new (std::nothrow) Cpflagpoints;
    if (sub == nullptr || sub->CopyFrom(*m_current) < 0) {
        delete sub;
        return Fail(-201, __LINE__);
    }
    sub->state = m_current->state;
    m_current->Empty();
    m_current->state = 0;
    return m_subpaths.Take(sub);
}

// Run before a new subpath starts and before painting. An empty current subpath adds nothing, so
// an m straight after h leaves no empty entry in m_subpaths.
int Coperatorcnv::GatherPath() {
    if (m_current == nullptr) return -200;
    if (m_current->GetCount() == 0) return 0;
    return TakeCurrent();
}

// False means that the operator is to be left out. The callers then return 0 and not an error, so
// a stray operator does not stop the conversion.
bool Coperatorcnv::ContinuesPath(const char* op, const char* what, bool seed) {
    // The path has a current point from its m or re on, until a painting operator or n
    // ends it.
    if (PathIsEmpty()) {
        if (m_cnv != nullptr && m_cnv->IsReporting()) {
            const std::string text = std::string("現在点がないため、") + what + " (" + op + ") を省きました";
            m_cnv->ReportUnsupported(Cpdfbase::kReportOperator, op, text.c_str(), Cpdfbase::kLeftOut);
        }
        return false;
    }
    // After h or re the next line or curve starts where the last subpath began, so a move point is
    // put there first. The start is already in figure coordinates and must not pass through
    // UserToFigure again.
    if (seed && m_current->GetCount() == 0) m_current->AddPoint(6, m_startx, m_starty);
    return true;
}

// Takes user coordinates. Flag 6 starts a subpath, 2 is the end of a line, 4 a point of a curve.
int Coperatorcnv::AddPathPoint(int flag, double x, double y) {
    UserToFigure(&x, &y);
    // After a paint recorded as a fill, the next path gets a figure of its own. After open strokes
    // m_lastpainted stays, which lets Paint add further strokes to the same figure.
    if (m_paintflags & kPaintFill) m_lastpainted = nullptr;
    return m_current->AddPoint(flag, x, y) < 0 ? Fail(-201, __LINE__) : 0;
}

int Coperatorcnv::op_moveto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 2, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    double x = 0, y = 0;
    GetNumber(o, 0, &x);
    GetNumber(o, 1, &y);
    // The open subpath is stored first; otherwise the new move point would be appended to it.
    if (int e = GatherPath(); e < 0) return e;
    if (int e = AddPathPoint(6, x, y); e < 0) return e;
    int flag = 0;
    // The start is read back from the list because AddPathPoint transforms its own copies: x and y
    // here are still user coordinates, while m_startx and m_starty have to be figure coordinates.
    m_current->GetPoint(m_current->GetCount() - 1, &flag, &m_startx, &m_starty);
    return 0;
}

int Coperatorcnv::op_lineto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 2, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    double x = 0, y = 0;
    GetNumber(o, 0, &x);
    GetNumber(o, 1, &y);
    if (!ContinuesPath("l", "直線", true)) return 0;
    return AddPathPoint(2, x, y);
}

int Coperatorcnv::op_curveto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 6, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (!ContinuesPath("c", "曲線", true)) return 0;
    // Three points make one cubic segment: two control points and the end, which becomes the new
    // current point.
    for (int i = 0; i < 6; i += 2) {
        double x = 0, y = 0;
        GetNumber(o, i, &x);
        GetNumber(o, i + 1, &y);
        if (int e = AddPathPoint(4, x, y); e < 0) return e;
    }
    return 0;
}

int Coperatorcnv::op_curveto_v(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 4, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (!ContinuesPath("v", "曲線", true)) return 0;
    // The current point, the last of the subpath, is the first control point.
    double cx = 0, cy = 0;
    int flag = 0;
    m_current->GetPoint(m_current->GetCount() - 1, &flag, &cx, &cy);
    if (m_paintflags & kPaintFill) m_lastpainted = nullptr;
    // Added directly and not through AddPathPoint, since the point is already transformed.
    // ContinuesPath has seeded an empty subpath, so there was a last point to read.
    if (m_current->AddPoint(4, cx, cy) < 0) return Fail(-201, __LINE__);
    for (int i = 0; i < 4; i += 2) {
        double x = 0, y = 0;
        GetNumber(o, i, &x);
        GetNumber(o, i + 1, &y);
        if (int e = AddPathPoint(4, x, y); e < 0) return e;
    }
    return 0;
}

int Coperatorcnv::op_curveto_y(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 4, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (!ContinuesPath("y", "曲線", true)) return 0;
    double x = 0, y = 0;
    for (int i = 0; i < 4; i += 2) {
        GetNumber(o, i, &x);
        GetNumber(o, i + 1, &y);
        if (int e = AddPathPoint(4, x, y); e < 0) return e;
    }
    // After the loop x and y still hold the last pair, the end point. Adding it again lets the
    // second control point coincide with the end and completes the three points of the segment.
    return AddPathPoint(4, x, y);
}

int Coperatorcnv::op_rectpath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 4, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    double v[4];
    for (int i = 0; i < 4; ++i) GetNumber(o, i, &v[i]);
    // An open subpath goes in ahead of the rectangle, which bypasses m_current, so the subpaths
    // keep the order of the content.
    if (int e = GatherPath(); e < 0) return e;
    auto* sub = new (std::nothrow) Cpflagpoints;
    if (sub == nullptr) return Fail(-201, __LINE__);
    // The operands are x, y, width and height: 10 20 30 5 gives (10,20), (40,20), (40,25), (10,25)
    // and (10,20) again. The corners are transformed one by one, so a turning matrix turns the
    // rectangle too.
    const double corners[5][2] = {{v[0], v[1]}, {v[0] + v[2], v[1]}, {v[0] + v[2], v[1] + v[3]}, {v[0], v[1] + v[3]},
                                  {v[0], v[1]}};
    for (int i = 0; i < 5; ++i) {
        double x = corners[i][0], y = corners[i][1];
        UserToFigure(&x, &y);
        sub->AddPoint(i == 0 ? 6 : 2, x, y);
        if (i == 0) {
            // A line or curve straight after re continues from this corner, through the seed in
            // ContinuesPath.
            m_startx = x;
            m_starty = y;
        }
    }
    if (m_paintflags & kPaintFill) m_lastpainted = nullptr;
    // ThinRectangleRule and IsAxisRectangle recognise the rectangle by this state. The rule
    // rejects it with -200 if it does not have exactly five points.
    sub->state = 1;
    return m_subpaths.Take(sub);
}

int Coperatorcnv::op_closepath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (!ContinuesPath("h", "パスを閉じる演算子", false)) return 0;
    if (m_current->AddPoint(2, m_startx, m_starty) < 0) return Fail(-201, __LINE__);
    // A state other than 0 makes Paint treat the subpath as closed. m_startx and m_starty stay, as
    // they are the current point after h.
    m_current->state = 2;
    return TakeCurrent();
}

// Drops the path without painting it. A clip made from the same path holds copies, so it is not
// affected.
int Coperatorcnv::op_newpath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    m_current->RemoveAll();
    m_current->state = 0;
    m_subpaths.RemoveAll();
    return 0;
}

namespace {

template <typename T>
T* NewFigure(const Cpdfgstate& state, Ccininfo* target) {
    auto* figure = new (std::nothrow) T;
    if (figure == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    state.Cfigcom::CopyTo(figure, nullptr);
    state.ApplyTransparency(figure);
    // Until AddTail succeeds the figure belongs to this function, which deletes it on failure.
    // Afterwards the target holds it and callers must not delete it.
    if (target->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return nullptr;
    }
    return figure;
}

// The figure's box once it took subpaths: `bounds` covers its first `*known` and grows
// over the others.
void GrowBox(Cfigregline* figure, Cwbrect* bounds, int* known) {
    // Starting at *known spares measuring the earlier subpaths again when a figure grows by many
    // small strokes.
    figure->path.ExtendBounds(*known, bounds);
    *known = figure->path.GetCount();
    figure->SetRectFromBounds(*bounds);
}

}  // namespace

// Uses up the path: its subpaths move into the last painted figure or into new ones. With fill at
// 0 the path is stroked, whatever the value of stroke.
int Coperatorcnv::Paint(int fill, int stroke, int evenOdd, Ccininfo* target) {
    if (PathIsEmpty()) return 0;
    if (int e = GatherPath(); e < 0) return e;
    Ccininfo* list = ShapeTarget(target);
    if (!fill) {
        Cfigregline* hand = nullptr;
        // The last figure takes more subpaths if it was an open stroke and no state change was
        // marked since. Otherwise the new subpaths would get the pen of the older state.
        if ((m_paintflags & kPaintStroke) && !(m_paintflags & (kPaintFill | kPaintStateChanged)))
            hand = dynamic_cast<Cfigregline*>(m_lastpainted);
        Cwbrect bounds = m_lastbounds;
        // The stored bounds serve if the figure has as many subpaths as when they were taken;
        // otherwise known is 0 and the box is measured from the first subpath.
        int known = hand != nullptr && hand->path.GetCount() == m_lastboundscount ? m_lastboundscount : 0;
        bool previousClosed = false;
        while (m_subpaths.GetCount() > 0) {
            auto* sub = m_subpaths.Sub(0);
            m_subpaths.RemoveAt(0);  // the table lets go without deleting
            const bool closed = sub->state != 0;
            // A change between closed and open starts a new figure, a run of one sort shares it:
            // open, open, closed, closed, open gives a region with two subpaths, a polygon with
            // two and a region with one.
            if (closed && !previousClosed) {
                auto* polygon = NewFigure<Cfigreggon>(m_gstate, list);
                if (polygon == nullptr) {
                    delete sub;
                    return -201;
                }
                polygon->fill.kind = -1;
                hand = polygon;
                known = 0;
            } else if (!closed && (hand == nullptr || previousClosed)) {
                hand = NewFigure<Cfigregline>(m_gstate, list);
                if (hand == nullptr) {
                    delete sub;
                    return -201;
                }
                known = 0;
            }
            previousClosed = closed;
            if (ThinRectangleRule(sub, true) < 0) {
                // The table has already let go of the subpath, so a rejected one has to be deleted
                // here.
                delete sub;
                continue;
            }
            if (int e = TakeSubpath(&hand->path, sub); e < 0) return e;
            // Done within the loop, because the next subpath may switch hand to another figure.
            GrowBox(hand, &bounds, &known);
        }
        m_lastpainted = hand;
        m_lastbounds = bounds;
        m_lastboundscount = known;
        // A polygon is recorded with the fill bit although it is unfilled, so that the next stroke
        // does not add open lines to it. The assignment also clears kPaintStateChanged.
        m_paintflags = hand != nullptr && hand->kind == kFigReggon ? kPaintStroke | kPaintFill : kPaintStroke;
        return 0;
    }
    const int wanted = stroke ? (kPaintStroke | kPaintFill) : kPaintFill;
    Cfigreggon* figure = nullptr;
    if ((m_paintflags & ~kPaintStateChanged) == wanted && !(m_paintflags & kPaintStateChanged))
        figure = dynamic_cast<Cfigreggon*>(m_lastpainted);
    Cwbrect bounds = m_lastbounds;
    int known = figure != nullptr && figure->path.GetCount() == m_lastboundscount ? m_lastboundscount : 0;
    if (figure == nullptr) {
        figure = NewFigure<Cfigreggon>(m_gstate, list);
        if (figure == nullptr) return -201;
    } else {
        m_gstate.Cfigcom::CopyTo(figure, nullptr);
        m_gstate.ApplyTransparency(figure);
    }
    while (m_subpaths.GetCount() > 0) {
        auto* sub = m_subpaths.Sub(0);
        m_subpaths.RemoveAt(0);
        if (ThinRectangleRule(sub, true) < 0) {
            delete sub;
            continue;
        }
        if (int e = TakeSubpath(&figure->path, sub); e < 0) return e;
    }
    GrowBox(figure, &bounds, &known);
    if (!stroke) figure->pen.visible = 0;
    // The nonzero operators set 1; the even-odd ones keep the figure's default.
    if (!evenOdd) figure->fillRule = 1;
    int result = 0;
    // An error is kept in result and returned last, so the fields below still describe the figure
    // that is already in the list.
    if (m_gstate.shadingPattern != nullptr) result = FillWithShadingPattern(&figure->path, target, figure);
    m_lastpainted = figure;
    m_lastbounds = bounds;
    m_lastboundscount = known;
    m_paintflags = wanted;
    return result;
}

int Coperatorcnv::op_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Paint(0, 1, 0, t);
}

int Coperatorcnv::op_closestroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    // Tested first so that an empty path ends quietly; op_closepath would report a left-out h.
    if (PathIsEmpty()) return 0;
    if (int e = op_closepath(o, t, r); e < 0) return e;
    return Paint(0, 1, 0, t);
}

int Coperatorcnv::op_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Paint(1, 0, 0, t);
}

int Coperatorcnv::op_eofill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Paint(1, 0, 1, t);
}

int Coperatorcnv::op_fillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Paint(1, 1, 0, t);
}

int Coperatorcnv::op_eofillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Paint(1, 1, 1, t);
}

int Coperatorcnv::op_closefillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (PathIsEmpty()) return 0;
    // Closing comes first, so that the outline painted next includes the edge back to the start.
    if (int e = op_closepath(o, t, r); e < 0) return e;
    return Paint(1, 1, 0, t);
}

int Coperatorcnv::op_closeeofillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    if (PathIsEmpty()) return 0;
    if (int e = op_closepath(o, t, r); e < 0) return e;
    return Paint(1, 1, 1, t);
}

// Tells whether a new clip would cut nothing away: the path must be one axis-parallel rectangle
// around the bounds of the current container. For a container from 10,10 to 50,40, a rectangle
// from 0,0 to 100,100 is redundant, one from 20,0 to 100,100 is not.
int Coperatorcnv::IsRedundantClip() const {
    if (m_gstate.container == nullptr || m_textclip.GetCount() > 0) return 0;
    const Cpflagpoints* single = nullptr;
    // The path has not been gathered at this point, so its one subpath may be a finished one or
    // still the open one.
    if (m_subpaths.GetCount() == 1 && m_current->GetCount() == 0) single = m_subpaths.Sub(0);
    else if (m_subpaths.GetCount() == 0 && m_current->GetCount() > 0) single = m_current.get();
    Cwbrect rect;
    if (single == nullptr || !IsAxisRectangle(*single, &rect)) return 0;
    double x0, y0, x1, y1;
    m_gstate.container->GetBounds(&x0, &y0, &x1, &y1);
    return rect.x <= x0 && rect.y <= y0 && rect.x + rect.width >= x1 && rect.y + rect.height >= y1 ? 1 : 0;
}

int Coperatorcnv::Clip(int evenOdd, Ccininfo* target, int fromText) {
    if (!fromText && PathIsEmpty()) return 0;
    if (!fromText && IsRedundantClip()) return 0;
    auto* clip = NewFigure<Cfigclip>(m_gstate, ShapeTarget(target));
    if (clip == nullptr) return -201;
    if (!evenOdd) {
        for (int i = 0; i < m_textclip.GetCount(); ++i)
            TakeSubpath(&clip->path, static_cast<Cwbflagposlist*>(m_textclip.ItemAt(i)));
        const int owns = m_textclip.IsOwner();
        // The outlines now belong to the clip's path. Ownership is switched off while the list is
        // emptied, or RemoveAll would delete them, and then restored for later text.
        m_textclip.SetOwner(0);
        m_textclip.RemoveAll();
        m_textclip.SetOwner(owns);
    }
    // The clip gets copies, because the painting operator or n that follows still needs the path.
    // Rectangles are not widened here, so a thin clip keeps its size; one without five points is
    // left out without an error.
    auto copyIn = [&](const Cpflagpoints* sub) {
        if (sub == nullptr || sub->GetCount() == 0) return 0;
        auto* copy = new (std::nothrow) Cpflagpoints;
        if (copy == nullptr) return Fail(-201, __LINE__);
        copy->CopyFrom(*sub);
        copy->state = sub->state;
        if (ThinRectangleRule(copy, false) < 0) {
            delete copy;
            return 0;
        }
        return TakeSubpath(&clip->path, copy);
    };
    for (int i = 0; i < m_subpaths.GetCount(); ++i)
        if (int e = copyIn(m_subpaths.Sub(i)); e < 0) return e;
    if (int e = copyIn(m_current.get()); e < 0) return e;
    clip->UpdateRect();
    if (!evenOdd) clip->fillRule = 1;
    m_gstate.container = clip;
    m_gstate.transparencyTarget = nullptr;
    m_textclip.RemoveAll();
    // A later stroke must not join a figure that was placed outside this clip.
    m_lastpainted = nullptr;
    return 0;
}

// The clip shape is made at once, and the path stays in place for the operator that ends it.
int Coperatorcnv::op_clip(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Clip(0, t, 0);
}

int Coperatorcnv::op_eoclip(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_current == nullptr) return -200;
    return Clip(1, t, 0);
}
