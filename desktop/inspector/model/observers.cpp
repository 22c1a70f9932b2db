#include "desktop/inspector/model/observers.h"

#include <algorithm>

namespace {

template <class T>
void EraseFirst(std::vector<T*>& list, const T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

}  // namespace

// ---- TNotifyObserver ----

void TNotifyObserver::Update() {
    if (OnNotify) OnNotify(this);
}

// ---- TSubject ----

int TSubject::Attach(TObserver* Observer) {
    Observers.push_back(Observer);
    return GetObserverCount() - 1;
}

void TSubject::Detach(TObserver* Observer) {
    EraseFirst(Observers, Observer);
}

void TSubject::Notify() {
    const std::size_t count = Observers.size();
    for (std::size_t i = 0; i < count && i < Observers.size(); ++i) {
        if (TObserver* observer = Observers[i]) observer->Update();
    }
}

int TSubject::IndexOf(const TObserver* Observer) const {
    const auto found = std::find(Observers.begin(), Observers.end(), Observer);
    return found == Observers.end() ? -1 : static_cast<int>(found - Observers.begin());
}

// ---- TCustomPovObserver ----

TCustomPovObserver::~TCustomPovObserver() {
    // Detaching the last entry clears Subject, so the subject is held here.
    TSubject* subject = Subject;
    if (subject == nullptr) return;
    while (subject->IndexOf(this) >= 0) subject->Detach(this);
    Subject = nullptr;
}

// ---- TCustomPovSubject ----

TCustomPovSubject::~TCustomPovSubject() {
    // Each step removes one entry, so the entry at i is always the last one left.
    for (int i = GetObserverCount() - 1; i >= 0; --i) {
        TObserver* observer = Observers[i];
        if (auto* pov = dynamic_cast<TCustomPovObserver*>(observer)) pov->SetSubject(nullptr);
        Detach(observer);
    }
}

int TCustomPovSubject::Attach(TObserver* Observer) {
    auto* pov = dynamic_cast<TCustomPovObserver*>(Observer);
    if (pov != nullptr && pov->Subject != nullptr && pov->Subject != this) {
        TSubject* previous = pov->Subject;
        while (previous->IndexOf(pov) >= 0) previous->Detach(pov);
    }
    const int index = TSubject::Attach(Observer);
    if (pov != nullptr) pov->SetSubject(this);
    return index;
}

void TCustomPovSubject::Detach(TObserver* Observer) {
    TSubject::Detach(Observer);
    auto* pov = dynamic_cast<TCustomPovObserver*>(Observer);
    if (pov != nullptr && pov->Subject == this && IndexOf(pov) < 0) pov->SetSubject(nullptr);
}

// ---- TDestructibleInterfacedObject ----

HRESULT TDestructibleInterfacedObject::QueryInterface(const TGUID& IID, void** Object) {
    void* found = GetInterface(IID);
    if (Object != nullptr) *Object = found;
    return found != nullptr ? S_OK : E_NOINTERFACE;
}

void* TDestructibleInterfacedObject::GetInterface(const TGUID& IID) {
    return IID == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
}

// ---- TObservers ----

void TObservers::Attach(IObserver* Observer) {
    ObserverList.push_back(Observer);
}

void TObservers::Detach(IObserver* Observer) {
    EraseFirst(ObserverList, Observer);
}

void TObservers::Notify(vcl::TObject* Sender, std::int32_t Code) {
    const std::size_t count = ObserverList.size();
    for (std::size_t i = 0; i < count && i < ObserverList.size(); ++i) {
        ObserverList[i]->Update(Sender, Code);
    }
}

void* TObservers::GetInterface(const TGUID& IID) {
    if (IID == IID_ISubject) return static_cast<ISubject*>(this);
    return TDestructibleInterfacedObject::GetInterface(IID);
}
