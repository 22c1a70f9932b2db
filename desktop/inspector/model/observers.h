// The two observer mechanisms of the inspection program. Both notify synchronously in the
// user-interface thread.
//
// Class based: a TSubject keeps references to its TObserver objects (it owns none) and
// calls their Update. A TCustomPovObserver attached to a TCustomPovSubject knows its
// subject, and whichever of the two dies first breaks the link, so neither is left with a
// reference to a freed object.
//
// Interface based: TObservers is an ISubject over IObserver references. It breaks no
// links: its observers detach themselves before it is freed. Objects handed out as these
// interfaces are not reference counted (TDestructibleInterfacedObject): their owner frees
// them, and an interface reference must not outlive the object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/rtl/object.h"

class TObserver : public vcl::TObject {
public:
    virtual void Update() = 0;
};

class TNotifyObserver : public TObserver {
public:
    // Calls OnNotify with this observer when it is set.
    void Update() override;

    vcl::TEvent<TNotifyObserver*> OnNotify;
};

class TSubject : public vcl::TObject {
public:
    // Appends the observer, also when it is already listed; its index.
    virtual int Attach(TObserver* Observer);
    // Removes the first occurrence; nothing when the observer is not listed.
    virtual void Detach(TObserver* Observer);
    // Update of every listed observer in list order. The count is taken before the first
    // call, so an observer must not attach or detach observers from inside Update;
    // should one do so all the same, positions past the shortened list are not visited.
    virtual void Notify();

    int GetObserverCount() const { return static_cast<int>(Observers.size()); }
    TObserver* GetObserver(int Index) const { return Observers.at(Index); }
    int IndexOf(const TObserver* Observer) const;

    // Not owned, in the order of attachment; empty entries are skipped by Notify.
    std::vector<TObserver*> Observers;
};

class TCustomPovSubject;

class TCustomPovObserver : public TNotifyObserver {
public:
    TCustomPovObserver() = default;
    // Detaches itself from its subject: every entry of it, so that a subject to which the
    // observer was attached twice keeps no reference to it.
    ~TCustomPovObserver() override;

    // Stores the link only; nothing is attached or detached.
    void SetSubject(TSubject* Value) { Subject = Value; }

    TSubject* Subject = nullptr;
};

class TCustomPovSubject : public TSubject {
public:
    // Unlinks every observer, the last first; the observers stay alive with no subject.
    ~TCustomPovSubject() override;

    // Appends the observer and, for a TCustomPovObserver, makes this its subject. An
    // observer can be linked to one subject only, so one still attached to another
    // subject leaves that subject first.
    int Attach(TObserver* Observer) override;
    // Removes the first occurrence; a TCustomPovObserver listed no more loses its link
    // to this subject, so the subject may be freed before it.
    void Detach(TObserver* Observer) override;
};

class TPovNotifyObserver : public TCustomPovObserver {
public:
    TSubject* GetSubject() const { return Subject; }
};

// ---- The interface-based mechanism ----

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};

    bool operator==(const TGUID&) const = default;
};

// The standard IUnknown's identity and its three operations.
inline constexpr TGUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The program's own interfaces.
inline constexpr TGUID IID_ISubject{0x5B1C27A0, 0x4D3E, 0x4F61, {0x9A, 0x12, 0, 0, 0, 0, 0, 0x01}};
inline constexpr TGUID IID_IObserver{0x5B1C27A0, 0x4D3E, 0x4F61, {0x9A, 0x12, 0, 0, 0, 0, 0, 0x02}};

class IUnknown {
public:
    virtual HRESULT QueryInterface(const TGUID& IID, void** Object) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class IObserver : public virtual IUnknown {
public:
    // Every notification of the program passes 0 as the code.
    virtual void Update(vcl::TObject* Sender, std::int32_t Code) = 0;

protected:
    ~IObserver() = default;
};

class ISubject : public virtual IUnknown {
public:
    virtual void Attach(IObserver* Observer) = 0;
    virtual void Detach(IObserver* Observer) = 0;
    virtual void Clear() = 0;

protected:
    ~ISubject() = default;
};

class TDestructibleInterfacedObject : public vcl::TObject, public virtual IUnknown {
public:
    // S_OK and the interface when the object implements it, else E_NOINTERFACE (and the
    // result null).
    HRESULT QueryInterface(const TGUID& IID, void** Object) override;
    // No reference counting: the object lives until its owner frees it.
    std::int32_t AddRef() override { return -1; }
    std::int32_t Release() override { return -1; }

protected:
    // The object as the interface, null when it does not implement it.
    virtual void* GetInterface(const TGUID& IID);
};

class TObservers : public TDestructibleInterfacedObject, public ISubject {
public:
    // Appends, also a reference already listed.
    void Attach(IObserver* Observer) override;
    // Removes the first occurrence; nothing when it is not listed.
    void Detach(IObserver* Observer) override;
    void Clear() override { ObserverList.clear(); }

    int GetCount() const { return static_cast<int>(ObserverList.size()); }
    IObserver* GetObserver(int Index) const { return ObserverList.at(Index); }
    // IObserver::Update (Sender, Code) of every entry in order; the count is taken once,
    // as TSubject::Notify does.
    void Notify(vcl::TObject* Sender, std::int32_t Code);

    std::vector<IObserver*> ObserverList;

protected:
    void* GetInterface(const TGUID& IID) override;
};
