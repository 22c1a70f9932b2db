#include "cad/pdfimport/common/slotpool.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Pools of the process: one for each size of object that uses one.
constexpr int kMostPools = 4;

// A thread's free slots of one pool, linked through their first word, and the rest of the
// block it hands out.
struct Cthreadslots {
    void* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

// Trivially destroyed, so that it is still there for a slot given back after the thread's
// end (a static list at exit); `ended` then sends it to the pool.
struct Cthreadpools {
    Cthreadslots slots[kMostPools];
    bool ended = false;
};

thread_local Cthreadpools t_pools;

std::atomic<int> g_pools{0};
std::atomic<Cslotpool*> g_registered[kMostPools];

void Push(void*& list, void* slot) {
    *static_cast<void**>(slot) = list;
    list = slot;
}

void* Pop(void*& list) {
    void* slot = list;
    if (slot != nullptr) list = *static_cast<void**>(slot);
    return slot;
}

}  // namespace

struct Cslotpool::Shared {
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> blocks;
    // The slots of the threads that ended.
    void* free = nullptr;
};

namespace {

// Hands the thread's slots of every pool back when the thread ends.
struct Cthreadend {
    ~Cthreadend();
};

thread_local Cthreadend t_end;

}  // namespace

Cslotpool::Cslotpool(std::size_t slotSize, std::size_t slotsPerBlock)
    : m_size(slotSize < sizeof(void*) ? sizeof(void*) : slotSize),
      m_perBlock(slotsPerBlock > 0 ? slotsPerBlock : 1),
      m_index(g_pools.fetch_add(1)),
      m_shared(new Shared) {
    // A fixed few pools are made, each once, at their first use.
    if (m_index >= kMostPools) std::abort();
    g_registered[m_index].store(this);
}

void* Cslotpool::Take() noexcept {
    Cthreadslots& mine = t_pools.slots[m_index];
    if (void* slot = Pop(mine.free)) return slot;
    if (mine.next == mine.end) {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        if (t_pools.ended) {
            // After the thread's end: a slot of the pool, else one of the heap's, which
            // serves as a slot from then on.
            if (void* slot = Pop(m_shared->free)) return slot;
            return ::operator new(m_size, std::nothrow);
        }
        // Registers the hand-back at the thread's end.
        static_cast<void>(&t_end);
        mine.free = std::exchange(m_shared->free, nullptr);
        if (void* slot = Pop(mine.free)) return slot;
        auto block = std::unique_ptr<char[]>(new (std::nothrow) char[m_perBlock * m_size]);
        if (!block) return nullptr;
        char* const first = block.get();
        try {
            m_shared->blocks.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        mine.next = first;
        mine.end = first + m_perBlock * m_size;
    }
    void* slot = mine.next;
    mine.next += m_size;
    return slot;
}

void Cslotpool::Give(void* slot) noexcept {
    if (slot == nullptr) return;
    if (t_pools.ended) {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        Push(m_shared->free, slot);
        return;
    }
    static_cast<void>(&t_end);
    Push(t_pools.slots[m_index].free, slot);
}

void* Cslotpool::Allocate(std::size_t size) noexcept {
    return size == m_size ? Take() : ::operator new(size, std::nothrow);
}

void* Cslotpool::AllocateOrThrow(std::size_t size) {
    void* object = Allocate(size);
    if (object == nullptr) throw std::bad_alloc();
    return object;
}

void Cslotpool::Free(void* object, std::size_t size) noexcept {
    if (object == nullptr) return;
    if (size == m_size)
        Give(object);
    else
        ::operator delete(object);
}

std::size_t Cslotpool::BlocksForTesting() {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->blocks.size();
}

void Cslotpool::EndThread() noexcept {
    Cthreadslots& mine = t_pools.slots[m_index];
    if (mine.free == nullptr && mine.next == mine.end) return;
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    while (void* slot = Pop(mine.free)) Push(m_shared->free, slot);
    for (; mine.next != mine.end; mine.next += m_size) Push(m_shared->free, mine.next);
}

Cthreadend::~Cthreadend() {
    for (auto& registered : g_registered)
        if (Cslotpool* pool = registered.load()) pool->EndThread();
    t_pools.ended = true;
}
