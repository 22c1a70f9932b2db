// The slot of one table of calls through which a lower floor of the kernel reaches a
// higher one: the higher floor installs its table when the library loads, and the lower
// floor finds it there (null until then, or once it is taken away). One slot per table
// type for the process.
#pragma once

#include <atomic>

template <class Calls>
class QoCallTable {
public:
    static void Set(const Calls* calls) { m_slot.store(calls); }
    static const Calls* Get() { return m_slot.load(); }

private:
    static inline std::atomic<const Calls*> m_slot{nullptr};
};
