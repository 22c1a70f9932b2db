/*
 * Keeps the stack of open placements in a growable block of global memory, with the product of
 * their transforms in the control beside it. Pushing, popping or replacing an entry changes the
 * array first and then has Rebuild multiply the composite afresh, so the two agree after a
 * successful call. The control names its array by a slot, which has to be renewed when the array
 * is reallocated. The push, pop and position calls answer 1 on success and 0 with the error set.
 */
#include "cad/dxfdwg/qoad_insert.h"

#include <cstddef>
#include <cstring>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_matrix.h"
#include "platform/win/system/global_memory.h"

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalHandle;
using platform::win::GlobalLock;
using platform::win::GlobalReAlloc;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

namespace {

// Multiplies from the innermost entry outwards: with row vectors the leftmost factor acts first,
// so three entries give C = E2 x E1 x E0. With no entries, or no array, the composite becomes the
// identity.
void Rebuild(InsCtrl& control) {
    double m[16];
    qoadInitMatrix(m);
    const Insertinfo* entries = qoad::Entries(&control);
    for (std::int32_t i = control.depth - 1; i >= 0 && entries; --i) {
        double e[16];
        qoad::EntryTransform(entries[i], e);
        qoadMultiMatrix(m, e, m);
    }
    std::memcpy(reinterpret_cast<std::uint8_t*>(&control) + offsetof(InsCtrl, composite), m, sizeof m);
}

// Clears the bookkeeping only; Grow has already freed the array when it calls this. With capacity
// 0 and no array, the next push enters Grow again and fails there with kQoadNoData.
void Empty(InsCtrl& control) {
    control.depth = control.capacity = 0;
    control.entries = qoad::Forget(control.entries);
}

bool Grow(InsCtrl& control, const char* operation) {
    Insertinfo* entries = qoad::Entries(&control);
    HGLOBAL block = entries ? GlobalHandle(entries) : nullptr;
    if (block == nullptr) {
        qoad::SetError(kQoadNoData, operation);
        return false;
    }
    // The block is unlocked so that the reallocation may move it. If that fails the old block
    // still exists, so it is freed here, and the whole stack is lost rather than just the new
    // entry.
    GlobalUnlock(block);
    HGLOBAL grown = GlobalReAlloc(block, static_cast<std::size_t>(control.capacity + 10) * sizeof(Insertinfo), GHND);
    if (grown == nullptr) {
        GlobalFree(block);
        Empty(control);
        qoad::SetError(kQoadNoMemory, operation);
        return false;
    }
    auto* moved = static_cast<Insertinfo*>(GlobalLock(grown));
    if (moved == nullptr) {
        GlobalFree(grown);
        Empty(control);
        qoad::SetError(kQoadNoData, operation);
        return false;
    }
    // Grown entries start as fresh ones.
    for (std::int32_t i = control.capacity; i < control.capacity + 10; ++i) qoadInitInsertinfo(&moved[i]);
    // The array may have moved, so the old slot is given up and a new one taken. Entry pointers
    // fetched before the call must be fetched again.
    control.entries = qoad::Forget(control.entries);
    control.entries = qoad::Slot(moved);
    control.capacity += 10;
    return true;
}

}  // namespace

namespace qoad {

Insertinfo* Entries(const InsCtrl* control) {
    return control ? Find<Insertinfo>(control->entries) : nullptr;
}

void EntryTransform(const Insertinfo& entry, double out[16]) {
    qoadInitMatrix(out);
    qoadScaleMatrix(out, entry.scale[0], entry.scale[1], entry.scale[2]);
    qoadRotateZMatrix(out, entry.rotation);
    qoadTranslateMatrix(out, entry.translation[0], entry.translation[1], entry.translation[2]);
    double a[16];
    std::memcpy(a, entry.matrix, sizeof a);
    qoadMultiMatrix(out, a, out);
}

}  // namespace qoad

extern "C" {

// Starts with room for 15 entries; Grow then adds ten at a time, giving 25, 35 and so on. The
// zeroed control already has depth 0, but its composite needs Rebuild to become the identity.
InsCtrl* qoadCreateInsCtrl() {
    auto* control = static_cast<InsCtrl*>(GlobalAlloc(GPTR, sizeof(InsCtrl)));
    HGLOBAL block = control ? GlobalAlloc(GHND, 15 * sizeof(Insertinfo)) : nullptr;
    auto* entries = block ? static_cast<Insertinfo*>(GlobalLock(block)) : nullptr;
    if (entries == nullptr) {
        if (block) GlobalFree(block);
        if (control) GlobalFree(control);
        qoad::SetError(kQoadNoMemory, "qoadCreateInsCtrl");
        return nullptr;
    }
    for (int i = 0; i < 15; ++i) qoadInitInsertinfo(&entries[i]);
    control->entries = qoad::Slot(entries);
    control->capacity = 15;
    Rebuild(*control);
    return control;
}

void qoadDestroyInsCtrl(InsCtrl* control) {
    if (control == nullptr) return;
    if (Insertinfo* entries = qoad::Entries(control)) {
        HGLOBAL block = GlobalHandle(entries);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    control->entries = qoad::Forget(control->entries);
    GlobalFree(control);
}

// Makes an entry whose transform changes nothing. The scales must be 1, since the zeros left by
// memset would collapse a block into one point.
std::int32_t qoadInitInsertinfo(Insertinfo* entry) {
    if (entry == nullptr) return 0;
    std::memset(entry, 0, sizeof *entry);
    entry->scale[0] = entry->scale[1] = entry->scale[2] = 1.0;
    double identity[16];
    qoadInitMatrix(identity);
    std::memcpy(entry->matrix, identity, sizeof identity);
    return 1;
}

std::int32_t qoadAddInsertinfo(InsCtrl* control, const Insertinfo* entry) {
    if (control == nullptr || entry == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadAddInsertinfo");
        return 0;
    }
    if (control->depth >= control->capacity && !Grow(*control, "qoadAddInsertinfo")) return 0;
    Insertinfo* entries = qoad::Entries(control);
    if (entry->kind == kDxfInsert || entry->kind == kDxfDimension) {
        // Entry 0, the root, is not compared. A match means the same block is already open through
        // the same kind of reference, and going on would nest without end.
        for (std::int32_t i = 1; i < control->depth; ++i) {
            if (entries[i].kind == entry->kind && std::strncmp(entries[i].name, entry->name, sizeof entry->name) == 0) {
                qoad::SetError(kQoadSelfInsert, "qoadAddInsertinfo");
                return 0;
            }
        }
    }
    // The entry is kept as given: what the composite multiplies in is what a pop takes
    // out again.
    std::memcpy(&entries[control->depth], entry, sizeof *entry);
    ++control->depth;
    // A block's base entry has kind 0, so currentKind stays at the reference that opened the
    // block.
    if (entry->kind != 0) control->currentKind = entry->kind;
    Rebuild(*control);
    return 1;
}

std::int32_t qoadDeleteInsertinfo(InsCtrl* control) {
    if (control == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDeleteInsertinfo");
        return 0;
    }
    // Popping an empty stack is no error: the control is put back to its starting state and the
    // call succeeds.
    if (control->depth <= 0) {
        control->currentKind = 0;
        control->depth = 0;
        Rebuild(*control);
        return 1;
    }
    Insertinfo* entries = qoad::Entries(control);
    if (entries) qoadInitInsertinfo(&entries[control->depth - 1]);
    --control->depth;
    std::int32_t kind = 0;
    // Looks down for the nearest entry that has a kind. With the root, an INSERT placement and its
    // base stacked, popping the base still leaves INSERT as the current kind.
    for (std::int32_t i = control->depth - 1; i >= 0 && entries && kind == 0; --i) kind = entries[i].kind;
    control->currentKind = kind;
    Rebuild(*control);
    return 1;
}

// Replaces the root entry's placement but keeps its kind. The depth is left alone, so the new
// position enters the composite only while entry 0 is on the stack.
std::int32_t qoadSetArrangementPosition(InsCtrl* control, const Insertinfo* entry) {
    if (control == nullptr || entry == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadSetArrangementPosition");
        return 0;
    }
    if (control->depth >= control->capacity && !Grow(*control, "qoadSetArrangementPosition")) return 0;
    Insertinfo* entries = qoad::Entries(control);
    const std::int32_t kind = entries[0].kind;
    std::memcpy(&entries[0], entry, sizeof *entry);
    entries[0].kind = kind;
    Rebuild(*control);
    return 1;
}

}  // extern "C"
