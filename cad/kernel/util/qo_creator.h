// QoCreator: where the kernel makes one of the objects that a library above it uses through
// classes of its own (figures, their controllers, databases, layers, styles, extra-data
// blocks), it makes them through this hook. A library that derives data-free classes from
// the kernel's fills the hook when it loads, so that every such object is of the derived
// class and a cast to it is sound. Without a hook the kernel's own class is made.
//
// One hook per kernel class and constructor form, process-wide (the slot is a unique
// symbol, so the kernel and the library that fills it see one slot). Set it before any
// object is made and leave it for the life of the process; reading it is lock-free.
#pragma once

#include <atomic>

template <class Base, class... Args>
class QoCreator {
public:
    using Fn = Base* (*)(Args...);

    static Base* New(Args... args) {
        Fn fn = slot.load(std::memory_order_acquire);
        return fn != nullptr ? fn(args...) : new Base(args...);
    }
    static void Set(Fn fn) { slot.store(fn, std::memory_order_release); }
    static Fn Get() { return slot.load(std::memory_order_acquire); }

    // The derived class's maker for Set: a Derived built from the same arguments.
    template <class Derived>
    static Base* Make(Args... args) {
        return new Derived(args...);
    }

private:
    static inline std::atomic<Fn> slot{nullptr};
};
