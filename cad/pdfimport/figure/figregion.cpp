/*
 * Implements shapes made of flagged point lists and the clip, which adds member shapes of its own.
 * Geometry changes go through the path point by point or as one offset, with the box base class
 * handling the rest of the shape. A clip applies the region's operation to itself and repeats it
 * on its members, so both stay in register. Copying runs up the class chain, each level adding its
 * own fields, and negative results stop it.
 */
#include "cad/pdfimport/figure/figregion.h"

#include <algorithm>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/slotpool.h"
#include "cad/pdfimport/figure/figsettings.h"

// ---- Region ----

namespace {

// Both classes are allocated from slots of one size, so a field that makes Cfigreggon larger than
// Cfigregline stops the build here.
static_assert(sizeof(Cfigreggon) == sizeof(Cfigregline), "a polygon takes a polyline's slot");

// The pool is created on first use and never destroyed, so a shape deleted during process exit can
// still return its slot.
Cslotpool& Slots() {
    static auto* pool = new Cslotpool(sizeof(Cfigregline), 128);
    return *pool;
}

}  // namespace

// The size passed on is that of the class being created, which may be a derived one that inherits
// these operators.
void* Cfigregline::operator new(std::size_t size) { return Slots().AllocateOrThrow(size); }
void* Cfigregline::operator new(std::size_t size, const std::nothrow_t&) noexcept { return Slots().Allocate(size); }
void Cfigregline::operator delete(void* shape, std::size_t size) noexcept { Slots().Free(shape, size); }
// Only a constructor that throws comes here, and those of both pooled classes do not.
void Cfigregline::operator delete(void* shape, const std::nothrow_t&) noexcept {
    Slots().Free(shape, sizeof(Cfigregline));
}

// Hands op copies of each coordinate pair and writes the result back with the point's flag
// unchanged, so the structure of the path survives any change of geometry.
template <typename Op>
void Cfigregline::ForPoints(Op op) {
    for (int i = 0; i < path.GetCount(); ++i) {
        Cwbflagposlist* sub = path.Sub(i);
        for (int j = 0; j < sub->GetCount(); ++j) {
            Cwbflagposref p = sub->At(j);
            double x = p->x, y = p->y;
            op(&x, &y);
            sub->SetPointAt(j, p->flag, x, y);
        }
    }
}

void Cfigregline::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    Cwbrect r;
    path.GetBounds(&r);
    fig_rectbounds(r, minX, minY, maxX, maxY);
}

void Cfigregline::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    fig_alignoffset(*this, edge, coordinate, &dx, &dy);
    path.Offset(dx, dy);
}

void Cfigregline::Move(double dx, double dy) {
    path.Offset(dx, dy);
    rect.Offset(dx, dy);
}

void Cfigregline::Scale(double ox, double oy, double fx, double fy, int flag) {
    // Scales about (ox, oy), which stays fixed: with ox 10 and fx 2, an x of 15 becomes 10 + 5 * 2
    // = 20.
    ForPoints([&](double* x, double* y) {
        *x = ox + (*x - ox) * fx;
        *y = oy + (*y - oy) * fy;
    });
    Cfigbox::Scale(ox, oy, fx, fy, flag);
}

void Cfigregline::Rotate(double angle, double cx, double cy) {
    Cfigbox::Rotate(angle, cx, cy);
    ForPoints([&](double* x, double* y) { fig_rotatepoint(*x, *y, cx, cy, angle, x, y); });
}

// Without a grid nothing moves and the result is still 0. The pitches are converted to points
// first, because the path is kept in that unit.
int Cfigregline::SnapToGrid(const Cfiggrid* grid, int) {
    if (grid == nullptr) return 0;
    const double px = grid->pitchX.ToPoints(), py = grid->pitchY.ToPoints();
    ForPoints([&](double* x, double* y) {
        *x = fig_snap(*x, px);
        *y = fig_snap(*y, py);
    });
    return 0;
}

int Cfigregline::ToPath(Cfigregline* target, Cwdtattr*, int, int clearFirst) const {
    if (target == nullptr) return -200;
    // Must come before the clearing, which would otherwise empty the very path to be copied.
    if (target == this) return 0;
    if (clearFirst) target->path.RemoveAll();
    return target->path.CopyFrom(path);
}

int Cfigregline::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigbox::CopyTo(target, options);
    if (result < 0) return result;
    // A target that is not a region keeps what the box level copied, and the call still succeeds.
    auto* r = dynamic_cast<Cfigregline*>(target);
    if (r == nullptr || r == this) return 0;
    r->fillRule = fillRule;
    return r->path.CopyFrom(path);
}

Cfigcom* Cfigregline::Clone() const { return fig_clone(*this); }

void Cfigregline::Clear() {
    Cfigcom::Clear();
    path.RemoveAll();
}

// Brings rect back in line with the path; bounds from (2, 3) to (12, 8) give a width of 10 and a
// height of 5.
void Cfigregline::UpdateRect() {
    double x1, y1, x2, y2;
    GetBounds(&x1, &y1, &x2, &y2);
    rect.Set(x1, y1, x2 - x1, y2 - y1);
}

void Cfigregline::SetRectFromBounds(const Cwbrect& bounds) {
    double x1, y1, x2, y2;
    fig_rectbounds(bounds, &x1, &y1, &x2, &y2);
    rect.Set(x1, y1, x2 - x1, y2 - y1);
}

int Cfigreggon::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigregline::CopyTo(target, options);
    if (result < 0) return result;
    if (auto* r = dynamic_cast<Cfigreggon*>(target); r != nullptr && r != this) r->mark = mark;
    return 0;
}

Cfigcom* Cfigreggon::Clone() const { return fig_clone(*this); }

// ---- Clip ----

// Clips may be made on more than one thread: every clip must get a number of its own.
std::atomic<int> Cfigclip::s_counter{0};

// The atomic increment yields the new value in one step, so the first clip gets 1 and no two
// threads can get the same number.
Cfigclip::Cfigclip() : m_clipNumber(++s_counter) { kind = kFigClip; }

void Cfigclip::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    fig_alignoffset(*this, edge, coordinate, &dx, &dy);
    // The region's Move is named explicitly: the clip's own would already shift the members, and
    // the loop below would shift them again.
    Cfigregline::Move(dx, dy);
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = clipMembers.ShapeOf(n)) s->Move(dx, dy);
}

void Cfigclip::Move(double dx, double dy) {
    Cfigregline::Move(dx, dy);
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = clipMembers.ShapeOf(n); s != nullptr && s->kind != kFigNull) s->Move(dx, dy);
}

void Cfigclip::Scale(double ox, double oy, double fx, double fy, int flag) {
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = clipMembers.ShapeOf(n); s != nullptr && s->kind != kFigNull) s->Scale(ox, oy, fx, fy, flag);
    Cfigregline::Scale(ox, oy, fx, fy, flag);
}

// Works on the union of the clip's bounds and those of its members. Corner 1 is the smallest x and
// y, 2 smallest x with largest y, 3 largest x with smallest y, and other values give the largest
// of both. With a clip from (0, 0) to (10, 10) and a member from (5, 5) to (20, 8), corner 3 is
// (20, 0). Either output may be null.
void Cfigclip::GetCorner(int corner, double* x, double* y) const {
    Cwbrect all;
    GetBoundsRect(&all);
    all.Normalize();
    double x1 = all.x, y1 = all.y, x2 = all.GetMaxX(), y2 = all.GetMaxY();
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = clipMembers.ShapeOf(n);
        if (s == nullptr) continue;
        Cwbrect r;
        s->GetBoundsRect(&r);
        // A negative width or height would put the start beyond the end and spoil the minimum and
        // maximum.
        r.Normalize();
        x1 = std::min(x1, r.x), y1 = std::min(y1, r.y);
        x2 = std::max(x2, r.GetMaxX()), y2 = std::max(y2, r.GetMaxY());
    }
    double cx = x2, cy = y2;
    switch (corner) {
    case 1: cx = x1; cy = y1; break;
    case 2: cx = x1; break;
    case 3: cy = y1; break;
    default: break;
    }
    if (x != nullptr) *x = cx;
    if (y != nullptr) *y = cy;
}

void Cfigclip::Rotate(double angle, double cx, double cy) {
    Cfigregline::Rotate(angle, cx, cy);
    clipMembers.RotateAll(angle, cx, cy, nullptr);
}

void Cfigclip::ToGrey16() {
    Cfigcom::ToGrey16();
    clipMembers.Grey16All(nullptr);
}

void Cfigclip::ToGrey256() {
    Cfigcom::ToGrey256();
    clipMembers.Grey256All(nullptr);
}

void Cfigclip::Clear() {
    Cfigregline::Clear();
    clipMembers.Clear();
}

int Cfigclip::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    auto* clip = dynamic_cast<Cfigclip*>(target);
    // Any other target receives only the region part, without members; copying a clip to itself
    // must not reach the Clear below.
    if (clip == nullptr || clip == this) return Cfigreggon::CopyTo(target, options);
    // Emptied first, so that the members replace those of the target instead of joining them.
    clip->Clear();
    const int copied = Cfigreggon::CopyTo(clip, options);
    if (copied < 0) return copied;
    int result = 0;
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = clipMembers.ShapeOf(n);
        if (s == nullptr) continue;
        Cfigcom* copy = s->Clone();
        if (copy == nullptr) return -201;
        // Clone takes no options, so the caller's are applied by copying once more onto the new
        // shape.
        result = s->CopyTo(copy, options);
        // Once added, the copy belongs to the target's list; only when adding fails must it be
        // deleted here. Members added before a failure stay in the target.
        if (clip->clipMembers.AddTail(copy->kind, copy) == nullptr) {
            delete copy;
            return -201;
        }
    }
    return result;
}

Cfigcom* Cfigclip::Clone() const {
    const Cfigcopytoopt defaults;
    return fig_clone(*this, &defaults);
}

int Cfigclip::ListFiles(std::FILE* output, void* names) { return clipMembers.ListFiles(output, names); }
