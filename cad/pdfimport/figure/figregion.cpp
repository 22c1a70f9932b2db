#include "cad/pdfimport/figure/figregion.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figsettings.h"

// ---- Region ----

namespace {

static_assert(sizeof(Cfigreggon) == sizeof(Cfigregline), "a polygon takes a polyline's slot");
constexpr std::size_t kShapesPerBlock = 128;

// The free slots of one thread, linked through their first word, and the rest of the
// block being handed out: a freed shape serves the next one made on the same thread.
struct Cregionslots {
    void* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    // Set once the thread's slots went to the others: it gives and takes there from then on.
    bool ended = false;
};

thread_local Cregionslots t_slots;

// What every thread shares: the blocks, which live as long as the process (a shape may be
// freed on another thread than the one that made it, after that thread ended, or by a
// static list at exit), and the free slots of the threads that ended, for the threads that
// go on; without them each thread that made shapes and ended would keep its slots for good.
// Never destroyed, so that they stay reachable to the end.
struct Cregionpool {
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> blocks;
    void* free = nullptr;
};

Cregionpool& Pool() {
    static auto* pool = new Cregionpool;
    return *pool;
}

void PushSlot(void*& list, void* slot) {
    *static_cast<void**>(slot) = list;
    list = slot;
}

// The thread's free slots and the rest of its block go to the pool when it ends.
struct Cregionslotsend {
    ~Cregionslotsend() {
        Cregionslots& slots = t_slots;
        Cregionpool& pool = Pool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        while (slots.free != nullptr) {
            void* slot = slots.free;
            slots.free = *static_cast<void**>(slot);
            PushSlot(pool.free, slot);
        }
        for (; slots.next != slots.end; slots.next += sizeof(Cfigregline)) PushSlot(pool.free, slots.next);
        slots.ended = true;
    }
};

thread_local Cregionslotsend t_slotsend;

char* NewBlock() noexcept {
    auto block = std::unique_ptr<char[]>(new (std::nothrow) char[kShapesPerBlock * sizeof(Cfigregline)]);
    if (!block) return nullptr;
    char* const slots = block.get();
    Cregionpool& pool = Pool();
    try {
        const std::lock_guard<std::mutex> guard(pool.lock);
        pool.blocks.push_back(std::move(block));
    } catch (...) {
        return nullptr;
    }
    return slots;
}

void* TakeSlot() noexcept {
    Cregionslots& slots = t_slots;
    if (slots.free == nullptr && slots.next == slots.end) {
        // The slots of the threads that ended first, then a new block.
        Cregionpool& pool = Pool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (slots.ended) {
            // After the thread's end (a static at exit): a slot of the pool, else one of the
            // heap's, which is never given back to it but serves as a slot from then on.
            void* slot = pool.free;
            if (slot == nullptr) return ::operator new(sizeof(Cfigregline), std::nothrow);
            pool.free = *static_cast<void**>(slot);
            return slot;
        }
        // Registers the hand-back at the thread's end.
        static_cast<void>(&t_slotsend);
        slots.free = std::exchange(pool.free, nullptr);
    }
    if (slots.free != nullptr) {
        void* slot = slots.free;
        slots.free = *static_cast<void**>(slot);
        return slot;
    }
    if (slots.next == slots.end) {
        char* block = NewBlock();
        if (block == nullptr) return nullptr;
        slots.next = block;
        slots.end = block + kShapesPerBlock * sizeof(Cfigregline);
    }
    void* slot = slots.next;
    slots.next += sizeof(Cfigregline);
    return slot;
}

void GiveSlot(void* slot) noexcept {
    Cregionslots& slots = t_slots;
    if (slots.ended) {
        Cregionpool& pool = Pool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        PushSlot(pool.free, slot);
        return;
    }
    static_cast<void>(&t_slotsend);
    PushSlot(slots.free, slot);
}

}  // namespace

std::size_t Cfigregline::BlocksForTesting() {
    Cregionpool& pool = Pool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    return pool.blocks.size();
}

void* Cfigregline::operator new(std::size_t size) {
    void* shape = operator new(size, std::nothrow);
    if (shape == nullptr) throw std::bad_alloc();
    return shape;
}

void* Cfigregline::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return size == sizeof(Cfigregline) ? TakeSlot() : ::operator new(size, std::nothrow);
}

void Cfigregline::operator delete(void* shape, std::size_t size) noexcept {
    if (shape == nullptr) return;
    if (size == sizeof(Cfigregline))
        GiveSlot(shape);
    else
        ::operator delete(shape);
}

// Only a constructor that throws comes here, and those of both pooled classes do not.
void Cfigregline::operator delete(void* shape, const std::nothrow_t&) noexcept {
    operator delete(shape, sizeof(Cfigregline));
}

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
    if (target == this) return 0;
    if (clearFirst) target->path.RemoveAll();
    return target->path.CopyFrom(path);
}

int Cfigregline::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigbox::CopyTo(target, options);
    if (result < 0) return result;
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

Cfigclip::Cfigclip() : m_clipNumber(++s_counter) { kind = kFigClip; }

void Cfigclip::AlignEdge(int edge, double coordinate) {
    double dx = 0, dy = 0;
    fig_alignoffset(*this, edge, coordinate, &dx, &dy);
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
    if (clip == nullptr || clip == this) return Cfigreggon::CopyTo(target, options);
    clip->Clear();
    const int copied = Cfigreggon::CopyTo(clip, options);
    if (copied < 0) return copied;
    int result = 0;
    for (Ccindata* n = clipMembers.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = clipMembers.ShapeOf(n);
        if (s == nullptr) continue;
        Cfigcom* copy = s->Clone();
        if (copy == nullptr) return -201;
        result = s->CopyTo(copy, options);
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
