/*
 * Implements the geometry of boxes, groups, ellipses, elliptic arcs and polylines: bounds, moving,
 * scaling, turning, snapping, copying and conversion to a path. The shapes share the fig_ helpers
 * for edge offsets, rectangles and snapping, while each CopyTo first runs its base class and then
 * adds its own fields. A group is a box plus a chain of nodes that may include the group itself,
 * so walks over the chain leave that node out or treat it specially. The chain's last node is the
 * reference whose own id the direct members carry as parent id, and a flag tells whether the group
 * deletes its members.
 */
#include "cad/pdfimport/figure/figshapes.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figsettings.h"
#include "cad/pdfimport/figure/geom.h"

namespace {

// The quarter turns of an angle (0 to 3), or -1 for another angle.
int QuarterTurns(double angle) {
    // fmod keeps the sign of the angle, so negative remainders are lifted by 360: -90 becomes 270
    // and returns 3. The comparison is exact, so 90.001 counts as no quarter turn.
    const double a = std::fmod(angle, 360.0);
    const double r = a < 0 ? a + 360.0 : a;
    for (int q = 0; q < 4; ++q)
        if (r == 90.0 * q) return q;
    return -1;
}

}  // namespace

int Cfigflagpointstbl::AddEmpty() {
    auto* sub = new (std::nothrow) Cwbflagposlist;
    if (sub == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // The table takes a copy of what it is given.
    const int added = AddItem(sub);
    // Since the table holds its own copy, the temporary list is deleted whether or not the
    // insertion worked.
    delete sub;
    return added < 0 ? -201 : 0;
}

// For values from zero up this is the nearest multiple, with an exact half going down: at pitch
// 10, 14 and 15 give 10 and 16 gives 20. Pitch 0 means no snapping and also avoids the division.
double fig_snap(double value, double pitch) {
    if (pitch == 0.0) return value;
    double r = pitch * std::trunc(value / pitch);
    if (pitch / 2.0 < value - r) r += pitch;
    return r;
}

// Edges 1 to 4 are least x, greatest x, least y and greatest y; another number gives no offset.
// With maxX 50, aligning edge 2 to 80 gives dx 30 and dy 0.
void fig_edgeoffset(int edge, double coordinate, double minX, double minY, double maxX, double maxY, double* dx,
                    double* dy) {
    *dx = *dy = 0.0;
    switch (edge) {
    case 1: *dx = coordinate - minX; break;
    case 2: *dx = coordinate - maxX; break;
    case 3: *dy = coordinate - minY; break;
    case 4: *dy = coordinate - maxY; break;
    default: break;
    }
}

void fig_alignoffset(const Cfigcom& shape, int edge, double coordinate, double* dx, double* dy) {
    double x1, y1, x2, y2;
    shape.GetBounds(&x1, &y1, &x2, &y2);
    fig_edgeoffset(edge, coordinate, x1, y1, x2, y2, dx, dy);
}

void fig_rectbounds(const Cwbrect& r, double* minX, double* minY, double* maxX, double* maxY) {
    *minX = r.x;
    *minY = r.y;
    *maxX = r.GetMaxX();
    *maxY = r.GetMaxY();
}

// Both corners are scaled about the origin point and the size is taken from their difference. A
// negative factor makes that size negative: x 10 and width 20 scaled by -1 about 0 give x -10 and
// width -20, which is why Normalize must follow.
void fig_scalerect(Cwbrect* r, double ox, double oy, double fx, double fy) {
    const double x1 = ox + (r->x - ox) * fx, y1 = oy + (r->y - oy) * fy;
    const double x2 = ox + (r->GetMaxX() - ox) * fx, y2 = oy + (r->GetMaxY() - oy) * fy;
    r->Set(x1, y1, x2 - x1, y2 - y1);
    r->Normalize();
}

// One corner is turned as a point, and the sides are laid out from it with signs that show where
// they now run. A 20 by 5 rectangle turned by 90 gets width 5 and height -20 before the final
// Normalize. Angles other than quarter turns keep only the turned corner, with size 0.
void fig_rotaterect(Cwbrect* r, double angle, double cx, double cy) {
    r->Normalize();
    double x = 0, y = 0;
    fig_rotatepoint(r->x, r->y, cx, cy, angle, &x, &y);
    const double w = r->width, h = r->height;
    switch (QuarterTurns(angle)) {
    case 0: r->Set(x, y, w, h); break;
    case 1: r->Set(x, y, h, -w); break;
    case 2: r->Set(x, y, -w, -h); break;
    case 3: r->Set(x, y, -h, w); break;
    default: r->Set(x, y, 0.0, 0.0); break;
    }
    r->Normalize();
}

// ---- Box ----

void Cfigbox::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    *minX = rect.x;
    *minY = rect.y;
    *maxX = rect.x + rect.width;
    *maxY = rect.y + rect.height;
}

void Cfigbox::EdgeOffset(int edge, double coordinate, double* dx, double* dy) const {
    fig_edgeoffset(edge, coordinate, rect.x, rect.y, rect.GetMaxX(), rect.GetMaxY(), dx, dy);
}

void Cfigbox::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    EdgeOffset(edge, coordinate, &dx, &dy);
    rect.x += dx;
    rect.y += dy;
}

void Cfigbox::Move(double dx, double dy) {
    rect.x += dx;
    rect.y += dy;
}

void Cfigbox::Scale(double ox, double oy, double fx, double fy, int) { fig_scalerect(&rect, ox, oy, fx, fy); }

void Cfigbox::Rotate(double angle, double cx, double cy) { fig_rotaterect(&rect, angle, cx, cy); }

int Cfigbox::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    if (target == nullptr) return -200;
    if (clearFirst) target->path.RemoveAll();
    const int added = target->path.AddEmpty();
    if (added < 0) return added;
    Cwbflagposlist* sub = target->path.Sub(0);
    // Flag 6 starts the outline and 2 adds a straight side. The first corner is not repeated at
    // the end, so the path holds four points.
    sub->AddPoint(6, rect.x, rect.y);
    sub->AddPoint(2, rect.x, rect.y + rect.height);
    sub->AddPoint(2, rect.x + rect.width, rect.y + rect.height);
    sub->AddPoint(2, rect.x + rect.width, rect.y);
    return 0;
}

// Position and size are snapped separately. At pitch 10, x 16 and width 24 become 20 and 20, so
// the right edge lands on 40. Bit 1 of the flags keeps the size and snaps only the corner.
int Cfigbox::SnapToGrid(const Cfiggrid* grid, int flags) {
    if (grid == nullptr) return 0;
    const double px = grid->pitchX.ToPoints(), py = grid->pitchY.ToPoints();
    rect.Normalize();
    rect.x = fig_snap(rect.x, px);
    rect.y = fig_snap(rect.y, py);
    if ((flags & 1) == 0) {
        rect.width = fig_snap(rect.width, px);
        rect.height = fig_snap(rect.height, py);
    }
    return 0;
}

int Cfigbox::DrawBody(HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup p(*this, options);
    // Set between the setup and DrawBox, so that a plain box has square corners whatever radius
    // the setup brought along.
    p.a.cornerRadius = 0.0;
    p.draw.DrawBox(p.a, hdc, rect);
    return 0;
}

int Cfigbox::DrawGrips(HDC hdc, const Cdrawopt* options) {
    const double x = rect.x, y = rect.y, x2 = rect.GetMaxX(), y2 = rect.GetMaxY();
    DrawGrip(hdc, options, x, y, nullptr);
    DrawGrip(hdc, options, x2, y, nullptr);
    DrawGrip(hdc, options, x, y2, nullptr);
    DrawGrip(hdc, options, x2, y2, nullptr);
    // The four grips at the middle of the sides appear only on request; without options just the
    // corners are drawn.
    if (options != nullptr && options->edgeGrips) {
        const double mx = x + rect.width / 2, my = y + rect.height / 2;
        DrawGrip(hdc, options, x, my, nullptr);
        DrawGrip(hdc, options, mx, y, nullptr);
        DrawGrip(hdc, options, mx, y2, nullptr);
        DrawGrip(hdc, options, x2, my, nullptr);
    }
    return 0;
}

int Cfigbox::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigcom::CopyTo(target, options);
    if (result < 0) return result;
    // A target of another class gets the common attributes alone and the call still succeeds. The
    // test against this keeps a box from being assigned to itself.
    if (auto* box = dynamic_cast<Cfigbox*>(target); box != nullptr && box != this) box->rect.Assign(rect);
    return 0;
}

Cfigcom* Cfigbox::Clone() const { return fig_clone(*this); }

// ---- Group ----

Cfiggroup::~Cfiggroup() { DeleteOwnedMembers(); }

// A group that does not own its members only drops the nodes and leaves the shapes alive. The flag
// is cleared at the end, so a group that is filled again must be given ownership anew.
void Cfiggroup::DeleteOwnedMembers() {
    if (m_ownsMembers) {
        // Nested groups of a copy share these members in their own chains; only this
        // group deletes them, and never itself.
        while (Ccindata* n = chain.GetFirst()) {
            auto* shape = static_cast<Cfigcom*>(chain.RemoveNode(n));
            if (shape != this) delete shape;
        }
    }
    chain.RemoveAll();
    m_ownsMembers = false;
}

template <typename Op>
void Cfiggroup::ForReferenceMembers(Op op) {
    // The shape of the last node is handled first, unless it is the group itself, then the earlier
    // nodes that name it as parent. If the reference has own id 7, a node with parent id 3 is
    // passed over: it belongs to a nested group, whose own method passes the operation on. Without
    // this filter such members would be changed twice.
    const Ccindata* reference = chain.GetLast();
    if (reference == nullptr) return;
    if (Cfigcom* s = chain.ShapeOf(reference); s != nullptr && s != this) op(s);
    for (const Ccindata* n = reference->GetPrev(); n != nullptr; n = n->GetPrev())
        if (n->GetParentId() == reference->GetOwnId())
            if (Cfigcom* s = chain.ShapeOf(n); s != nullptr && s != this) op(s);
}

void Cfiggroup::Move(double dx, double dy) {
    // With an empty chain even the group's own rectangle stays where it is; Scale follows the same
    // rule.
    if (chain.GetFirst() == nullptr) return;
    Cfigbox::Move(dx, dy);
    ForReferenceMembers([&](Cfigcom* s) { s->Move(dx, dy); });
}

void Cfiggroup::Scale(double ox, double oy, double fx, double fy, int flag) {
    if (chain.GetFirst() == nullptr) return;
    Cfigbox::Scale(ox, oy, fx, fy, flag);
    ForReferenceMembers([&](Cfigcom* s) { s->Scale(ox, oy, fx, fy, flag); });
}

// Overrides the box version, which would shift only the rectangle. Going through Move takes the
// members along.
void Cfiggroup::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    EdgeOffset(edge, coordinate, &dx, &dy);
    Move(dx, dy);
}

// The group's own new state is settled first and then imposed on the members. Both counts add up
// the group's change and those of the members; either output pointer may be null.
int Cfiggroup::Select(int toggle, int value, int* change, int* replaceChange) {
    int c = 0, rc = 0;
    const int state = Cfigcom::Select(toggle, value, &c, &rc);
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        Cfigcom* s = chain.ShapeOf(n);
        if (s == nullptr || s == this) continue;
        int mc = 0, mrc = 0;
        // A member takes the group's state: cleared with 0, set with the state.
        if (state == 0) {
            if (s->IsSelected()) s->Select(0, 0, &mc, &mrc);
        } else if (!s->IsSelected()) {
            s->Select(0, state, &mc, &mrc);
        } else {
            // Already selected, so only the value is replaced and nothing is added to the counts.
            // This also keeps a member from being counted again when a nested group has just
            // selected it.
            s->selected = state;
        }
        c += mc;
        rc += mrc;
    }
    if (change != nullptr) *change = c;
    if (replaceChange != nullptr) *replaceChange = rc;
    return state;
}

void Cfiggroup::SetLayer(int number) {
    layer = number;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = chain.ShapeOf(n); s != nullptr && s != this) s->SetLayer(number);
}

namespace {

// Extends the union (any: it holds something) by a shape's bounds.
void Unite(const Cfigcom* s, bool* any, double u[4]) {
    double b[4];
    s->GetBounds(&b[0], &b[1], &b[2], &b[3]);
    // The first shape supplies the starting values. Starting from the zeros in the array would
    // pull the origin into the union: bounds from 100 to 200 would come out as 0 to 200.
    if (!*any) {
        for (int k = 0; k < 4; ++k) u[k] = b[k];
        *any = true;
        return;
    }
    u[0] = std::min(u[0], b[0]), u[1] = std::min(u[1], b[1]);
    u[2] = std::max(u[2], b[2]), u[3] = std::max(u[3], b[3]);
}

}  // namespace

// Nested groups contribute their rectangles as they stand and are not recomputed here. Without any
// members the old rectangle is kept.
void Cfiggroup::RecomputeBounds() {
    bool any = false;
    double u[4] = {};
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext())
        if (const Cfigcom* s = chain.ShapeOf(n); s != nullptr && s != this) Unite(s, &any, u);
    if (any) rect.Set(u[0], u[1], u[2] - u[0], u[3] - u[1]);
}

// Nothing is snapped here; the rectangle is rebuilt around the members where they now lie, so they
// have to be snapped beforehand. Nested groups are recomputed before they are united, and the walk
// ends at the group's own node.
int Cfiggroup::SnapToGrid(const Cfiggrid*, int) {
    bool any = false;
    double u[4] = {};
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        Cfigcom* s = chain.ShapeOf(n);
        if (s == this) break;
        if (s == nullptr) continue;
        if (s->kind == kFigGroup) static_cast<Cfiggroup*>(s)->RecomputeBounds();
        Unite(s, &any, u);
    }
    if (any) rect.Set(u[0], u[1], u[2] - u[0], u[3] - u[1]);
    return 0;
}

// Rebuilds the chain node by node in the target. The group's own node is mapped to the target
// itself, plain shapes are cloned, and nested groups get their members afterwards from the new
// chain. A target that is no group, or is this one, is left to the box version.
int Cfiggroup::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    auto* group = dynamic_cast<Cfiggroup*>(target);
    if (group == nullptr || group == this) return Cfigbox::CopyTo(target, options);
    const int based = Cfigbox::CopyTo(group, options);
    if (based < 0) return based;
    group->DeleteOwnedMembers();
    // The copies belong to the new group.
    group->m_ownsMembers = true;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (s == nullptr) continue;
        Cfigcom* copy = nullptr;
        if (s == this) {
            copy = group;
        } else if (s->kind == kFigGroup) {
            auto* nested = new (std::nothrow) Cfiggroup;
            if (nested == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            // The qualified call copies only the box part. The nested members have nodes of their
            // own in this chain and are cloned there; the group version would clone them a second
            // time.
            static_cast<const Cfiggroup*>(s)->Cfigbox::CopyTo(nested, options);
            copy = nested;
        } else {
            copy = s->Clone();
            if (copy == nullptr) return -201;
        }
        Ccindata* node = group->chain.AddTail(n->GetKind(), copy);
        if (node == nullptr) {
            // The copy is in no chain yet, so nothing else would delete it. The target itself
            // belongs to the caller and is spared.
            if (copy != group) delete copy;
            return -201;
        }
        // The ids are taken over unchanged, so parent links between the copies match those of the
        // source. They must be set before CopyGroupInto looks up the members of the nested group.
        node->SetIds(n->GetParentId(), n->GetOwnId());
        if (copy != group && s->kind == kFigGroup) {
            auto* nested = static_cast<Cfiggroup*>(copy);
            if (node->GetOwnId() != 0) {
                // The nested chain gets nodes for shapes that the outer group already owns, so
                // members have to come before their group's node in the chain. A group with own id
                // 0 is skipped.
                const int copied = group->chain.CopyGroupInto(node, &nested->chain);
                if (copied < 0) return copied;
            }
        }
    }
    return 0;
}

Cfigcom* Cfiggroup::Clone() const { return fig_clone(*this); }

void Cfiggroup::Clear() {
    Cfigcom::Clear();
    // Claiming ownership first makes the next call delete the members even when this group did not
    // own them. No other chain may still use those shapes.
    m_ownsMembers = true;
    DeleteOwnedMembers();
}

int Cfiggroup::ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const {
    if (target == nullptr) return -200;
    if (clearFirst) target->path.RemoveAll();
    int result = 0;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (s == nullptr || s == this) continue;
        result = s->ToPath(target, attributes, reserved, 1);
        if (result < 0) return result;
    }
    return result;
}

// ---- Ellipse ----

void Cfigellipse::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    *minX = centre.x - radii.x;
    *minY = centre.y - radii.y;
    *maxX = centre.x + radii.x;
    *maxY = centre.y + radii.y;
}

// Edge 1 shares the default branch, so an unknown edge number aligns the least x, whereas
// fig_edgeoffset moves nothing in that case.
void Cfigellipse::AlignEdge(int edge, double coordinate) {
    switch (edge) {
    case 2: centre.x = coordinate - radii.x; break;
    case 3: centre.y = coordinate + radii.y; break;
    case 4: centre.y = coordinate - radii.y; break;
    default: centre.x = coordinate + radii.x; break;
    }
}

void Cfigellipse::Move(double dx, double dy) { centre.Offset(dx, dy); }

void Cfigellipse::Scale(double ox, double oy, double fx, double fy, int) {
    Cwbrect r;
    GetBoundsRect(&r);
    fig_scalerect(&r, ox, oy, fx, fy);
    SetFromRect(r);
}

// A rectangle at 10, 10 of size 40 by 20 gives centre 30, 20 and radii 20 and 10. The absolute
// values keep the radii positive for a rectangle with negative sides.
void Cfigellipse::SetFromRect(const Cwbrect& r) {
    centre.Set(r.x + r.width / 2, r.y + r.height / 2);
    radii.Set(std::fabs(r.width / 2), std::fabs(r.height / 2));
}

void Cfigellipse::Rotate(double angle, double cx, double cy) {
    double x = 0, y = 0;
    fig_rotatepoint(centre.x, centre.y, cx, cy, angle, &x, &y);
    centre.Set(x, y);
    const int q = QuarterTurns(angle);
    // After a quarter or three-quarter turn the horizontal and vertical axes have changed places;
    // a half turn leaves them as they were.
    if (q == 1 || q == 3) radii.Set(radii.y, radii.x);
}

int Cfigellipse::ArcPath(Cfigregline* target, double start, double end, int clearFirst) const {
    if (target == nullptr) return -200;
    if (clearFirst) target->path.RemoveAll();
    const int added = target->path.AddEmpty();
    if (added < 0) return added;
    Cwbflagposlist* sub = target->path.Sub(0);
    Cwbpos points[kArcMaxPoints];
    // Each curve fills four points, the first of which is where the previous curve ended. The loop
    // therefore skips it, and n curves give 1 + 3n points, 13 for four curves. With no curve the
    // new sub-path stays empty and the result is still 0.
    const int n = ArcToBezier(centre.x, centre.y, radii.x, radii.y, start, end, 0.0, points);
    if (n <= 0) return 0;
    sub->AddPoint(6, points[0].x, points[0].y);
    for (int i = 0; i < n; ++i)
        for (int k = 1; k < 4; ++k) sub->AddPoint(4, points[4 * i + k].x, points[4 * i + k].y);
    return 0;
}

int Cfigellipse::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    return ArcPath(target, 0.0, 360.0, clearFirst);
}

// ToPath comes first because it also rejects a null target. As it is virtual, an arc yields its
// own outline here; the qualified CopyTo then hands over just the common attributes.
int Cfigellipse::ToPathWithStyle(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const {
    const int result = ToPath(target, attributes, reserved, clearFirst);
    if (result < 0) return result;
    return Cfigcom::CopyTo(target, nullptr);
}

int Cfigellipse::SnapToGrid(const Cfiggrid* grid, int flags) {
    if (grid == nullptr) return 0;
    const double px = grid->pitchX.ToPoints(), py = grid->pitchY.ToPoints();
    centre.Set(fig_snap(centre.x, px), fig_snap(centre.y, py));
    if ((flags & 1) == 0) {
        // Equality is tested before snapping, because different pitches would turn a circle into
        // an ellipse. Radii of 14 with pitches 10 and 4 snap to 10 and 12, and the circle then
        // takes 10 for both.
        const bool circle = radii.x == radii.y;
        radii.Set(fig_snap(radii.x, px), fig_snap(radii.y, py));
        if (circle) radii.y = radii.x;
    }
    return 0;
}

int Cfigellipse::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigcom::CopyTo(target, options);
    if (result < 0) return result;
    if (auto* e = dynamic_cast<Cfigellipse*>(target); e != nullptr && e != this) {
        e->centre.Assign(&centre);
        e->radii.Assign(&radii);
    }
    return 0;
}

Cfigcom* Cfigellipse::Clone() const { return fig_clone(*this); }

// ---- Elliptic arc ----

int Cfigellarc::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    const int result = ArcPath(target, range.GetStart(), range.GetEnd(), clearFirst);
    if (result < 0) return result;
    // Kind 2 adds a straight line from the end of the arc to the centre, which makes the outline a
    // sector. Sub(0) exists here because ArcPath has succeeded.
    if (arcKind == 2) target->path.Sub(0)->AddPoint(2, centre.x, centre.y);
    return 0;
}

void Cfigellarc::Rotate(double angle, double cx, double cy) {
    Cfigellipse::Rotate(angle, cx, cy);
    // The angles turn along with the centre: an arc from 0 to 90 turned by 90 is set to 90 and
    // 180.
    range.SetStartEnd(range.GetStart() + angle, range.GetEnd() + angle);
}

int Cfigellarc::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigellipse::CopyTo(target, options);
    if (result < 0) return result;
    if (auto* a = dynamic_cast<Cfigellarc*>(target); a != nullptr && a != this) {
        a->arcKind = arcKind;
        a->range = range;
    }
    return 0;
}

Cfigcom* Cfigellarc::Clone() const { return fig_clone(*this); }

// ---- Polyline ----

void Cfigpolyline::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    Cwbrect r;
    points.GetBounds(&r);
    fig_rectbounds(r, minX, minY, maxX, maxY);
}

void Cfigpolyline::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    fig_alignoffset(*this, edge, coordinate, &dx, &dy);
    points.Offset(dx, dy);
}

void Cfigpolyline::Move(double dx, double dy) { points.Offset(dx, dy); }

void Cfigpolyline::Scale(double ox, double oy, double fx, double fy, int) {
    for (int i = 0; i < points.GetCount(); ++i)
        points.SetPointAt(i, ox + (points.GetX(i) - ox) * fx, oy + (points.GetY(i) - oy) * fy);
}

// Each point is turned by itself, so any angle works, unlike for boxes, which handle only quarter
// turns.
void Cfigpolyline::Rotate(double angle, double cx, double cy) {
    for (int i = 0; i < points.GetCount(); ++i) {
        double x = 0, y = 0;
        fig_rotatepoint(points.GetX(i), points.GetY(i), cx, cy, angle, &x, &y);
        points.SetPointAt(i, x, y);
    }
}

int Cfigpolyline::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    if (target == nullptr) return -200;
    if (clearFirst) target->path.RemoveAll();
    target->path.AddEmpty();
    Cwbflagposlist* sub = target->path.Sub(0);
    if (sub == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const int n = points.GetCount();
    // The path gets at least three points. An empty polyline yields a degenerate figure at 10, 10,
    // and a shorter one repeats its last point: two points A and B become A, B, B.
    if (n == 0) {
        sub->AddPoint(6, 10.0, 10.0);
        sub->AddPoint(2, 10.0, 10.0);
        sub->AddPoint(2, 10.0, 10.0);
        return 0;
    }
    for (int i = 0; i < n; ++i) sub->AddPoint(i == 0 ? 6 : 2, points.GetX(i), points.GetY(i));
    for (int i = n; i < 3; ++i) sub->AddPoint(2, points.GetX(n - 1), points.GetY(n - 1));
    return 0;
}

// The flags are ignored, as a polyline has no separate size to keep. Neighbouring points may fall
// together, but their number stays the same.
int Cfigpolyline::SnapToGrid(const Cfiggrid* grid, int) {
    if (grid == nullptr) return 0;
    const double px = grid->pitchX.ToPoints(), py = grid->pitchY.ToPoints();
    for (int i = 0; i < points.GetCount(); ++i)
        points.SetPointAt(i, fig_snap(points.GetX(i), px), fig_snap(points.GetY(i), py));
    return 0;
}

void Cfigpolyline::Clear() {
    Cfigcom::Clear();
    points.Clear();
}

int Cfigpolyline::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigcom::CopyTo(target, options);
    if (result < 0) return result;
    // The result of copying the points is passed on, so a failure there reaches the caller after
    // the common attributes have already been replaced.
    if (auto* p = dynamic_cast<Cfigpolyline*>(target); p != nullptr && p != this) return p->points.CopyFrom(points);
    return 0;
}

Cfigcom* Cfigpolyline::Clone() const { return fig_clone(*this); }

// An index out of range gives -1 and leaves both outputs untouched.
int Cfigpolyline::GetPoint(int i, double* x, double* y) const {
    if (i < 0 || i >= points.GetCount()) return -1;
    return points.GetPoint(i, x, y);
}
