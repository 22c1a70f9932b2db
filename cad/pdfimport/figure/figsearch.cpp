// Finding shapes by position: whether a point lies on a shape, which handle or vertex is
// near it, whether a shape lies inside a rectangle, what a point hits, and the document's
// search over one of its lists under a search condition.
#include <algorithm>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/geom.h"

namespace {

bool Near(double x, double y, const Cwbpos& point, double tolerance) {
    return Cwbpos(x, y).IsNear(point, tolerance) != 0;
}

// Works on a copy, so a rectangle stored with a negative width or height keeps its form in the
// shape.
Cwbrect Normalised(const Cwbrect& r) {
    Cwbrect n(r);
    n.Normalize();
    return n;
}

// Edges count as inside. The area must be normalised first: with a negative width no x could
// satisfy both comparisons.
bool Within(double x, double y, const Cwbrect& area) {
    return x >= area.x && x <= area.GetMaxX() && y >= area.y && y <= area.GetMaxY();
}

// ---- Rectangles (the box-like kinds, the ellipse's box and the texts' bounds) ----

int RectContains(const Cwbrect& r, const Cwbpos& point) { return Normalised(r).Contains(point) != 0 ? 1 : 0; }

// Corners are numbered 1 to 4, unlike the point lists, whose indexes start at 0. The result is
// reset first, so a miss leaves no old hit behind. In a box smaller than the tolerance several
// corners may match, and the lowest number wins.
void RectCorner(const Cwbrect& r, Csearchsts* result, const Cwbpos& point, double tolerance) {
    const double corners[4][2] = {{r.x, r.y}, {r.x, r.GetMaxY()}, {r.GetMaxX(), r.y}, {r.GetMaxX(), r.GetMaxY()}};
    *result = Csearchsts();
    for (int i = 0; i < 4; ++i) {
        if (Near(corners[i][0], corners[i][1], point, tolerance)) {
            result->hit = 1;
            result->index = i + 1;
            return;
        }
    }
}

// Two opposite corners are enough because both rectangles are parallel to the axes. It does not
// matter which of the two is the smaller one, so the inner rectangle needs no normalising.
int RectInside(const Cwbrect& r, const Cwbrect& rectangle) {
    const Cwbrect area = Normalised(rectangle);
    return Within(r.x, r.y, area) && Within(r.GetMaxX(), r.GetMaxY(), area) ? 1 : 0;
}

// The frame handles of a 3 x 3 grid, the centre (5) left out.
int RectHandle(const Cwbrect& r, const Cwbpos& point, double tolerance) {
    const double xs[3] = {r.x, r.x + r.width / 2, r.GetMaxX()};
    const double ys[3] = {r.y, r.y + r.height / 2, r.GetMaxY()};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Numbers run down the columns: 1 to 3 at the first x, 4 and 6 in the middle, 7 to 9
            // at the last. For a box from (0,0) to (100,40), a point near (100,20) is column 2,
            // row 1, so handle 8.
            const int handle = column * 3 + row + 1;
            if (handle != 5 && Near(xs[column], ys[row], point, tolerance)) return handle;
        }
    }
    return 0;
}

// Handles are tried before the body, so a point slightly outside the frame still hits when it is
// within the tolerance of a handle. The body test is the shape's own virtual ContainsPoint, which
// may be narrower than the rectangle. A body hit sets only the kind; the handle field keeps what
// it held.
int RectHitTest(const Cfigcom& shape, const Cwbrect& r, const Cwbpos& point, double tolerance, Cfighitresult* result) {
    if (const int handle = RectHandle(r, point, tolerance); handle != 0) {
        if (result != nullptr) {
            result->kind = 2;
            result->handle = handle;
        }
        return 1;
    }
    if (shape.ContainsPoint(point, tolerance) == 0) return 0;
    if (result != nullptr) result->kind = 1;
    return 1;
}

// Centre (50,50) with radii (20,10) gives x 30, y 40, width 40, height 20.
Cwbrect EllipseBox(const Cfigellipse& e) {
    return Cwbrect(e.centre.x - e.radii.x, e.centre.y - e.radii.y, 2 * e.radii.x, 2 * e.radii.y);
}

// Turns the two corners from the shape's virtual GetBounds into an origin and a size.
Cwbrect BoundsOf(const Cfigcom& shape) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    shape.GetBounds(&x1, &y1, &x2, &y2);
    return Cwbrect(x1, y1, x2 - x1, y2 - y1);
}

// ---- Point lists ----

// A vertex hit, then a body hit: the point-list kinds' answer.
int VertexHitTest(const Cfigcom& shape, const Cwbpos& point, double tolerance, Cfighitresult* result) {
    Csearchsts near;
    shape.FindHandle(&near, point, tolerance);
    int kind = 0;
    // A vertex wins over the body, so a vertex can be picked even where the body is hit too.
    if (near.hit != 0) kind = 3;
    else if (shape.ContainsPoint(point, tolerance) != 0) kind = 1;
    if (kind == 0) return 0;
    if (result != nullptr) {
        result->kind = kind;
        // All fields are written on a hit, so a result used before keeps no old vertex. Index 0 is
        // a real first vertex; only the kind tells it from a body hit.
        result->handle = 0;
        result->vertex = kind == 3 ? near.index : 0;
        result->list = kind == 3 ? near.list : 0;
    }
    return 1;
}

bool NearAnyVertex(const Cwbflagposlist& list, const Cwbpos& point, double tolerance) {
    for (int j = 0; j < list.GetCount(); ++j) {
        Cwbflagposref p = list.At(j);
        // A missing entry ends the test of this list with no hit, even if later points would be
        // near.
        if (p == nullptr) {
            com_debughook();
            return false;
        }
        if (Near(p->x, p->y, point, tolerance)) return true;
    }
    return false;
}

// The flagged point-in-polygon answer of one list.
int FlagAnswer(const Cwbflagposlist& list, const Cwbpos& point) { return PointInFlagPolygon(point.x, point.y, list); }

}  // namespace

// ---- Box-like kinds ----

int Cfigbox::ContainsPoint(const Cwbpos& point, double) const { return RectContains(rect, point); }

void Cfigbox::FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const {
    if (result != nullptr) RectCorner(rect, result, point, tolerance);
}

int Cfigbox::IsInsideRect(const Cwbrect& rectangle) const { return RectInside(rect, rectangle); }

int Cfigbox::HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const {
    return RectHitTest(*this, rect, point, tolerance, result);
}

// ---- Ellipse and elliptic arc: their bounding box ----

int Cfigellipse::ContainsPoint(const Cwbpos& point, double) const { return RectContains(EllipseBox(*this), point); }

// Handles and body both come from the box, so a point in a box corner outside the curve counts as
// on the ellipse.
void Cfigellipse::FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const {
    if (result != nullptr) RectCorner(EllipseBox(*this), result, point, tolerance);
}

int Cfigellipse::IsInsideRect(const Cwbrect& rectangle) const {
    return RectInside(Normalised(EllipseBox(*this)), rectangle);
}

int Cfigellipse::HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const {
    return RectHitTest(*this, EllipseBox(*this), point, tolerance, result);
}

// ---- Polyline family ----

int Cfigpolyline::ContainsPoint(const Cwbpos& point, double tolerance) const {
    const int n = points.GetCount();
    if (n == 0) return 0;
    if (n == 2) {
        const double x1 = points.GetX(0), y1 = points.GetY(0), x2 = points.GetX(1), y2 = points.GetY(1);
        // A vertical or horizontal line is tested as the band of the tolerance around it.
        if (x1 == x2 || y1 == y2) {
            // The band widens the line sideways only. A line from (10,0) to (10,50) with tolerance
            // 2 becomes the box from (8,0) to (12,50): (11,20) is on it, (10,51) is not. HitTest
            // still catches points just past an end, because it looks at the vertices first.
            const double tx = x1 == x2 ? tolerance : 0.0, ty = x1 == x2 ? 0.0 : tolerance;
            Cwbposlist band;
            band.AddPoint(x1 - tx, y1 - ty);
            band.AddPoint(x1 + tx, y1 + ty);
            band.AddPoint(x2 + tx, y2 + ty);
            band.AddPoint(x2 - tx, y2 - ty);
            // The polygon answer is returned as it is, so callers must test for nonzero, not for
            // 1.
            return PointInPolygon(point.x, point.y, band);
        }
    }
    // Sloping lines and longer lists accept only the answer 2; other nonzero answers are not
    // enough for a polyline. The tolerance has no part in this test and works only around the
    // vertices below.
    if (PointInPolygon(point.x, point.y, points) == 2) return 1;
    for (int i = 0; i < n; ++i)
        if (Near(points.GetX(i), points.GetY(i), point, tolerance)) return 1;
    return 0;
}

// The first match in list order wins, so where the last point repeats the first, index 0 is
// reported. Since 0 is a valid index, callers must look at the hit field.
void Cfigpolyline::FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const {
    if (result == nullptr) return;
    *result = Csearchsts();
    for (int i = 0; i < points.GetCount(); ++i) {
        if (Near(points.GetX(i), points.GetY(i), point, tolerance)) {
            result->hit = 1;
            result->index = i;
            return;
        }
    }
}

int Cfigpolyline::IsInsideRect(const Cwbrect& rectangle) const {
    // Without this check an empty polyline would pass the loop and count as inside every
    // rectangle.
    if (points.GetCount() == 0) return 0;
    const Cwbrect area = Normalised(rectangle);
    // Testing the vertices is enough for straight segments: a rectangle is convex, so a segment
    // between two inside points stays inside.
    for (int i = 0; i < points.GetCount(); ++i)
        if (!Within(points.GetX(i), points.GetY(i), area)) return 0;
    return 1;
}

int Cfigpolyline::HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const {
    return VertexHitTest(*this, point, tolerance, result);
}

// ---- Regions ----

int Cfigregline::ContainsPoint(const Cwbpos& point, double tolerance) const {
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist* list = path.Sub(i);
        if (FlagAnswer(*list, point) == 2 || NearAnyVertex(*list, point, tolerance)) return 1;
    }
    return 0;
}

void Cfigregline::FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const {
    if (result == nullptr) return;
    *result = Csearchsts();
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist* list = path.Sub(i);
        for (int j = 0; j < list->GetCount(); ++j) {
            Cwbflagposref p = list->At(j);
            if (p == nullptr) {
                com_debughook();
                // Gives up only this sub-path; the search goes on with the next one.
                break;
            }
            if (Near(p->x, p->y, point, tolerance)) {
                result->hit = 1;
                // Both numbers are needed to find the vertex again: the index counts within its
                // own sub-path and starts anew in each.
                result->index = j;
                result->list = i;
                return;
            }
        }
    }
}

int Cfigregline::IsInsideRect(const Cwbrect& rectangle) const {
    // A region without sub-paths is never inside. A sub-path without points does not count against
    // the region.
    if (path.GetCount() == 0) return 0;
    const Cwbrect area = Normalised(rectangle);
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist* list = path.Sub(i);
        for (int j = 0; j < list->GetCount(); ++j)
            if (!Within(list->At(j)->x, list->At(j)->y, area)) return 0;
    }
    return 1;
}

int Cfigregline::HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const {
    return VertexHitTest(*this, point, tolerance, result);
}

// Each sub-path is judged alone and the fill rule is not consulted. With an outer square from 0 to
// 100 and an inner one from 40 to 60, the point (50,50) hits although even-odd filling would leave
// it blank. The tolerance reaches only the vertices, which are tried after every sub-path has been
// asked.
int Cfigreggon::ContainsPoint(const Cwbpos& point, double tolerance) const {
    for (int i = 0; i < path.GetCount(); ++i)
        if (FlagAnswer(*path.Sub(i), point) != 0) return 1;
    for (int i = 0; i < path.GetCount(); ++i)
        if (NearAnyVertex(*path.Sub(i), point, tolerance)) return 1;
    return 0;
}

// ---- Texts: their outline and bounds ----

int Cfigtextfixed::ContainsPoint(const Cwbpos& point, double) const {
    Cwbposlist polygon;
    // A text whose outline fails or is empty cannot be hit. The tolerance is not used, so the
    // point must meet the outline itself.
    if (GetOutlinePoints(&polygon) < 0 || polygon.GetCount() == 0) return 0;
    return PointInPolygon(point.x, point.y, polygon);
}

void Cfigtextfixed::FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const {
    if (result != nullptr) RectCorner(BoundsOf(*this), result, point, tolerance);
}

int Cfigtextfixed::IsInsideRect(const Cwbrect& rectangle) const { return RectInside(BoundsOf(*this), rectangle); }

// Texts report body hits only: the corners FindHandle can give are not consulted here, so no
// handle is ever returned.
int Cfigtextfixed::HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const {
    if (ContainsPoint(point, tolerance) == 0) return 0;
    if (result != nullptr) result->kind = 1;
    return 1;
}

// ---- The document's search ----

Cfigcom* Cfigsearchcond::Accept(const Ccindata* node) const {
    if (node == nullptr) return nullptr;
    auto* shape = static_cast<Cfigcom*>(node->GetObject());
    if (shape == nullptr || !shape->IsAcceptable()) return nullptr;
    // Layer 0 is common to all: a search on layer 3 takes shapes of layers 0 and 3 and refuses
    // those of layer 5.
    if (layer != 0 && shape->layer != 0 && shape->layer != layer) return nullptr;
    if (groupFilter == -1) return shape;
    // A nonzero parent id means the node lies in a group, a nonzero own id that it is a group. A
    // group nested in another has both and matches none of the three bits, so even filter 7
    // refuses it; only -1 lets it through. Filter 0 refuses every shape.
    const bool inGroup = node->GetParentId() != 0, isGroup = node->GetOwnId() != 0;
    if ((groupFilter & 1) != 0 && !inGroup && !isGroup) return shape;
    if ((groupFilter & 4) != 0 && inGroup && !isGroup) return shape;
    if ((groupFilter & 2) != 0 && isGroup && !inGroup) return shape;
    return nullptr;
}

// Unlike HitSearch, this takes the tolerance from the condition and gives the caller the hit
// details. A direction other than 1 or 2 finds nothing.
Cfigcom* Cfigs::SearchFigure(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result) {
    if (condition.direction == 1) return SearchForward(point, condition, result);
    if (condition.direction == 2) return SearchBackward(point, condition, result);
    com_debughook();
    return nullptr;
}

namespace {

// The start node and the step must agree: the last node with a step back, the first with a step
// forward. The condition is asked before the hit test, so a refused shape cannot write into the
// caller's result.
template <typename Step>
Cfigcom* Walk(const Cfigcininfo* list, Ccindata* first, Step step, const Cwbpos& point,
              const Cfigsearchcond& condition, Cfighitresult* result) {
    if (list == nullptr) return nullptr;
    for (Ccindata* node = first; node != nullptr; node = step(node)) {
        Cfigcom* shape = condition.Accept(node);
        if (shape != nullptr && shape->HitTest(point, condition.tolerance, result) != 0) return shape;
    }
    return nullptr;
}

}  // namespace

Cfigcom* Cfigs::SearchBackward(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result) {
    // The separate list may not have been made yet, so it is checked before its last node is
    // taken. The edit chain is never null.
    const Cfigcininfo* list = condition.listChoice != 0 ? separateShapes : GetEditChain();
    return Walk(list, list != nullptr ? list->GetLast() : nullptr, [](Ccindata* n) { return n->GetPrev(); }, point,
                condition, result);
}

// With list choice 0 the overlay switch decides between the overlay and the normal list, so the
// same condition can search different shapes once the switch changes.
Cfigcom* Cfigs::SearchForward(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result) {
    const Cfigcininfo* list = condition.listChoice != 0 ? separateShapes : GetEditChain();
    return Walk(list, list != nullptr ? list->GetFirst() : nullptr, [](Ccindata* n) { return n->GetNext(); }, point,
                condition, result);
}
