// The root classes of the run-time library: TObject, TPersistent (copying with Assign),
// TComponent (an owner that destroys what it owns) and the event type of handlers bound
// to an object.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class name as the class is written in the source, without namespaces.
    std::string ClassName() const;
};

// A handler bound to its target: a function and the object it runs on, compared by both.
// Bind<&TForm1::Clicked>(form) gives a distinct Code per member function, so that lists
// of handlers can tell handlers apart without comparing their targets.
template <class... Args>
struct TEvent {
    using CodeType = void (*)(void* Data, Args... args);

    CodeType Code = nullptr;
    void* Data = nullptr;

    TEvent() = default;
    TEvent(CodeType code, void* data) : Code(code), Data(data) {}

    template <auto Method, class C>
    static TEvent Bind(C* target) {
        return TEvent(&Thunk<Method, C>, target);
    }

    explicit operator bool() const { return Code != nullptr; }
    void operator()(Args... args) const { Code(Data, args...); }
    bool operator==(const TEvent&) const = default;

private:
    template <auto Method, class C>
    static void Thunk(void* data, Args... args) {
        (static_cast<C*>(data)->*Method)(args...);
    }
};

// The handler type of change and click events: it receives the sender.
using TNotifyEvent = TEvent<TObject*>;

class TPersistent : public TObject {
public:
    // Copies Source into this object. The base asks Source to copy itself into this
    // one (AssignTo); when neither side knows the other's class, EConvertError.
    virtual void Assign(TPersistent* Source);
    // The object that owns this one, nullptr when none. Lists that free their items
    // leave an item alone that names another owner.
    virtual TPersistent* GetOwner() { return nullptr; }

protected:
    virtual void AssignTo(TPersistent* Dest);

private:
    [[noreturn]] void AssignError(TPersistent* Source);
};

// A component belongs to its owner: destroying the owner destroys the components it
// owns, the last inserted first. Destroying a component removes it from its owner.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    TPersistent* GetOwner() override { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const;

    std::string Name;

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

}  // namespace platform::vcl
