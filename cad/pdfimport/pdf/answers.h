#pragma once

#include <cstdint>
#include <memory>
#include <new>

// The last answers of a look-up by an integer key, one slot for the keys alike modulo N:
// a text repeats its characters, and a table's search costs far more than a slot's test.
// The slots are made when first asked; without the memory for them every question goes
// to the look-up. Forget drops them with the table they answer for.
template <class Value, int N = 256>
class Cpanswers {
public:
    // The answer kept for the key, else the look-up's, kept.
    template <class LookUp>
    Value Get(std::int32_t key, LookUp lookUp) {
        if (m_slots == nullptr) m_slots.reset(new (std::nothrow) Slot[N]());
        if (m_slots == nullptr) return lookUp();
        Slot& slot = m_slots[static_cast<std::uint32_t>(key) % N];
        if (!slot.known || slot.key != key) slot = Slot{key, true, lookUp()};
        return slot.value;
    }
    void Forget() { m_slots.reset(); }

private:
    struct Slot {
        std::int32_t key;
        bool known;
        Value value;
    };
    std::unique_ptr<Slot[]> m_slots;
};
