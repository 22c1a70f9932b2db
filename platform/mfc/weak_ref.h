// Weak references to the class library's windows and documents: a wrapper that keeps a
// pointer to a window or a document which the program may destroy at any time asks the
// reference, which answers null once its target has gone.
#pragma once

#include <memory>

namespace platform::mfc {

// An object that weak references can watch. Its flag is cleared when the object ends
// (or, for a window, when the window is destroyed: EndLife); a window created again
// starts a new life, which old references do not see.
class WeakTarget {
public:
    WeakTarget() : alive_(std::make_shared<bool>(true)) {}
    WeakTarget(const WeakTarget&) : WeakTarget() {}
    WeakTarget& operator=(const WeakTarget&) { return *this; }
    ~WeakTarget() { *alive_ = false; }

    std::shared_ptr<const bool> AliveFlag() const { return alive_; }

protected:
    void EndLife() { *alive_ = false; }
    void BeginLife() {
        if (!*alive_) alive_ = std::make_shared<bool>(true);
    }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) { Set(target); }  // NOLINT: implicit, as a pointer is
    void Set(T* target) {
        target_ = target;
        alive_ = target ? target->AliveFlag() : nullptr;
    }
    // The target while it lives; null once it has gone, or when none was set.
    T* Get() const { return alive_ && *alive_ ? target_ : nullptr; }
    // A target was set (it may have gone since).
    bool IsSet() const { return target_ != nullptr; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

}  // namespace platform::mfc
