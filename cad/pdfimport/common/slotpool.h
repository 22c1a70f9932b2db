// Slots of one size for objects a page makes and frees by the hundred thousand (chain
// nodes, polylines): taken from blocks of their own, so that they neither lie among the
// page's point lists nor keep freed lists from joining. Each thread takes and gives back
// slots of its own without a lock; the slots of a thread that ends go to the threads that
// go on. Blocks live as long as the process: a slot may be given back on another thread
// than the one that took it, after that thread ended, or by a static list at exit.
#pragma once

#include <cstddef>

class Cslotpool {
public:
    // A pool lives to the end of the process (made with new and never deleted), so that
    // it stays reachable from every thread's end and every static list's.
    Cslotpool(std::size_t slotSize, std::size_t slotsPerBlock);
    Cslotpool(const Cslotpool&) = delete;
    Cslotpool& operator=(const Cslotpool&) = delete;

    // A slot, or null when no block can be had.
    void* Take() noexcept;
    void Give(void* slot) noexcept;
    // For a class's operator new and delete: a slot for an object of the pool's size, the
    // heap's room for one of another size (a derived class); null, or std::bad_alloc
    // thrown, when there is none.
    void* Allocate(std::size_t size) noexcept;
    void* AllocateOrThrow(std::size_t size);
    void Free(void* object, std::size_t size) noexcept;

    // At the end of the calling thread: its slots go to the threads that go on.
    void EndThread() noexcept;

    // The blocks made so far.
    std::size_t BlocksForTesting();

private:
    struct Shared;
    std::size_t m_size, m_perBlock;
    // The pool's place among the few pools of the process, for each thread's own slots.
    int m_index;
    Shared* m_shared;
};
