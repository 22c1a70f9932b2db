// Objects of one size taken from blocks of many, each thread with its own free list: a
// freed object serves the next one made on the same thread. The blocks stay for the life
// of the process, as an object may be freed on another thread, after its pool's thread
// ended, or by a static list at exit.
#pragma once

#include <cstddef>

struct Cfigpoollists {
    void* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

// A new block of the bytes, kept to the end; null when it cannot be had.
char* fig_poolblock(std::size_t bytes) noexcept;

template <std::size_t Size, std::size_t PerBlock>
class Cfigpool {
public:
    static_assert(Size % 8 == 0 && Size >= sizeof(void*), "a slot holds a pointer at 8-byte alignment");
    // Null when no block can be had.
    static void* Take() noexcept {
        Cfigpoollists& lists = t_lists;
        if (lists.free != nullptr) {
            void* slot = lists.free;
            lists.free = *static_cast<void**>(slot);
            return slot;
        }
        if (lists.next == lists.end) {
            char* block = fig_poolblock(Size * PerBlock);
            if (block == nullptr) return nullptr;
            lists.next = block;
            lists.end = block + Size * PerBlock;
        }
        void* slot = lists.next;
        lists.next += Size;
        return slot;
    }
    static void Give(void* slot) noexcept {
        Cfigpoollists& lists = t_lists;
        *static_cast<void**>(slot) = lists.free;
        lists.free = slot;
    }

private:
    static thread_local Cfigpoollists t_lists;
};

template <std::size_t Size, std::size_t PerBlock>
thread_local Cfigpoollists Cfigpool<Size, PerBlock>::t_lists;
