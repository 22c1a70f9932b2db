/*
 * Gives out, resizes, locks and frees memory under global handles, with malloc beneath. A fixed
 * block's handle is its address; a moveable block's is an id that stays the same when its bytes
 * move. One table leads from handle to block and another from address to handle, and both change
 * under one mutex so that they agree.
 */
#include "platform/win/system/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform::win {
namespace {

struct Block {
    void* bytes = nullptr;
    // The size asked for, which is 0 for an empty block even though one byte was allocated.
    std::size_t size = 0;
    bool moveable = false;
    unsigned locks = 0;
};

// Handles of moveable blocks are ids with the low bit set, which no address of bytes
// from malloc has, so the two kinds never collide.
struct Heap {
    std::mutex mutex;
    std::unordered_map<HGLOBAL, Block> blocks;
    std::unordered_map<const void*, HGLOBAL> byAddress;
    std::uintptr_t nextId = 0x10001;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;  // never destroyed: blocks may be freed at exit
    return *heap;
}

void* NewBytes(std::size_t bytes, bool zero) {
    // malloc(0) may give null; a block of no bytes still needs an address of its own.
    void* p = std::malloc(bytes ? bytes : 1);
    if (p && zero) std::memset(p, 0, bytes ? bytes : 1);
    return p;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    void* p = NewBytes(bytes, flags & GMEM_ZEROINIT);
    if (!p) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Block block{p, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
    HGLOBAL handle = p;
    if (block.moveable) {
        handle = reinterpret_cast<HGLOBAL>(heap.nextId);
        // Steps of 2 keep the low bit set: 0x10001, 0x10003 and so on.
        heap.nextId += 2;
    }
    heap.blocks.emplace(handle, block);
    heap.byAddress.emplace(p, handle);
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t bytes, UINT flags) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    // A locked block is refused because its address is in use and realloc could move it.
    if (it == heap.blocks.end() || it->second.locks > 0) return nullptr;
    Block block = it->second;
    void* p = std::realloc(block.bytes, bytes ? bytes : 1);
    // A failed realloc leaves the old bytes valid, and neither table has changed yet, so the
    // handle still works.
    if (!p) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > block.size)
        std::memset(static_cast<char*>(p) + block.size, 0, bytes - block.size);
    // The old address must go, since malloc may give it to a later block and emplace would not
    // replace a stale entry.
    heap.byAddress.erase(block.bytes);
    block.bytes = p;
    block.size = bytes;
    HGLOBAL result = handle;
    // A fixed block's handle follows its address, so the caller must go on with the returned one.
    if (!block.moveable) {
        heap.blocks.erase(it);
        result = p;
        heap.blocks.emplace(result, block);
    } else {
        it->second = block;
    }
    heap.byAddress.emplace(p, result);
    return result;
}

void* GlobalLock(HGLOBAL handle) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    if (it == heap.blocks.end()) return nullptr;
    // Fixed blocks are not counted, and the count stops at GMEM_LOCKCOUNT.
    if (it->second.moveable && it->second.locks < GMEM_LOCKCOUNT) ++it->second.locks;
    return it->second.bytes;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    if (it == heap.blocks.end() || it->second.locks == 0) return kFalse;
    // Going from 2 locks to 1 gives kTrue, from 1 to 0 kFalse, the same answer as for an unknown
    // or unlocked handle.
    return --it->second.locks > 0 ? kTrue : kFalse;
}

std::size_t GlobalSize(HGLOBAL handle) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    return it == heap.blocks.end() ? 0 : it->second.size;
}

UINT GlobalFlags(HGLOBAL handle) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    return it == heap.blocks.end() ? GMEM_INVALID_HANDLE : it->second.locks;
}

HGLOBAL GlobalHandle(const void* bytes) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    // Only the start address of a block is found, not one inside it.
    auto it = heap.byAddress.find(bytes);
    return it == heap.byAddress.end() ? nullptr : it->second;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto it = heap.blocks.find(handle);
    // Getting the handle back means failure; null means that the block was freed.
    if (it == heap.blocks.end()) return handle;
    heap.byAddress.erase(it->second.bytes);
    std::free(it->second.bytes);
    heap.blocks.erase(it);
    return nullptr;
}

}  // namespace platform::win
