// The conventions of the kernel's automation objects: a command target that answers
// IDispatch from its member table, enters the sub-objects it hands out into the
// collection, resolves object arguments through it, and leaves it when destroyed.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cad/kernel/automation/aut_collection.h"
#include "cad/kernel/automation/aut_type_info.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/cmd_target.h"
#include "platform/win/types.h"

class CQoFig;

// The dispinterface id of a coclass of the identity table, or null.
const platform::com::IID* AutDispatchIID(const char* coclass);

// A figure as an automation object holds it without owning it: the figure manager may
// delete the figure while a client still holds the object. The figure's pointer and its
// identity (its time stamp, unique among live figures) are kept, so a deleted figure, or
// a new one at the same address, reads as gone.
class CAutQoFigRef {
public:
    CAutQoFigRef() = default;
    explicit CAutQoFigRef(CQoFig* fig) { Set(fig); }
    void Set(CQoFig* fig);
    // The figure while it lives; null once it was deleted (or never set).
    CQoFig* Get() const;
    bool IsSet() const { return m_pFig != nullptr; }

private:
    CQoFig* m_pFig = nullptr;
    platform::win::FILETIME m_Id{};
};

class CAutQoObject : public CCmdTarget, public platform::com::DispatchObject {
    VT_DECLARE_DYNAMIC(CAutQoObject)

public:
    // The code of the one automation exception the objects raise themselves.
    static constexpr platform::com::WORD kNoObjectError = 503;

    // The object of a dispatch argument when it is of class T, else null.
    template <class T>
    static T* FindArg(platform::com::IDispatch* dispatch) {
        return static_cast<T*>(CAutQoCollection::Find(dispatch, VT_RUNTIME_CLASS(T)));
    }
    // Enters a new object into the collection and hands its single reference to the
    // caller; a null object (nothing could be made) raises exception 503.
    static platform::com::IDispatch* HandOut(CAutQoObject* made);
    // A new T made of args that refers into the owner's data, keeping the owner alive,
    // handed out as HandOut hands out (so memory running out raises exception 503).
    template <class T, class... Args>
    static platform::com::IDispatch* HandOutKeeping(platform::com::DispatchObject* owner, Args&&... args) {
        auto* made = new (std::nothrow) T(std::forward<Args>(args)...);
        if (made) made->KeepAlive(owner);
        return HandOut(made);
    }
    // The objects as one VARIANT: a one-dimensional safe array of VARIANTs from index 0,
    // each holding one object's single reference; every object is entered into the
    // collection. A null entry raises exception 503 after the others are let go.
    static platform::com::VARIANT HandOutArray(const std::vector<CAutQoObject*>& made);

    // An object that refers into another one's data holds a reference on it, so the data
    // lives as long as the referring object does.
    void KeepAlive(platform::com::DispatchObject* owner);

    // Objects are made and dropped by the hundred thousand: freed blocks are kept for the
    // next object of their size.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    // The figure a figure object stands for (while it lives); null for every other object,
    // so a member that asks for a figure object refuses any other.
    virtual CQoFig* GetAutFig() { return nullptr; }

    // An object made over a part of a figure watches the figure. Once the figure has
    // gone, OnFigureGone lets go of what the object held of it, before any member runs
    // (through IDispatch or by name) and before other objects read its data, so each
    // member answers through its own path for an object without data.
    void WatchFigure(CQoFig* fig) { m_Watched.Set(fig); }
    // Watches the figure another object watches (nothing when it watches none).
    void WatchAs(const CAutQoObject& other) { m_Watched = other.m_Watched; }
    void BeforeMember() override { CheckWatchedFigure(); }

protected:
    CAutQoObject() = default;
    // Leaves the collection and lets go of the object it refers into.
    ~CAutQoObject() override;

    // Runs OnFigureGone, once, when the watched figure has gone.
    void CheckWatchedFigure() {
        if (m_Watched.IsSet() && !m_Watched.Get()) {
            m_Watched = CAutQoFigRef();
            OnFigureGone();
        }
    }
    // Drops every pointer into the figure's data (memory the object owns stays until its
    // end, as objects it handed out may still refer into it).
    virtual void OnFigureGone() {}

private:
    platform::com::DispatchObject* m_pOwner = nullptr;
    CAutQoFigRef m_Watched;
};

// Declares a creatable automation class: run-time class with a factory and a member
// table.
#define VT_DECLARE_AUTOMATION(cls)                                      \
    VT_DECLARE_DYNCREATE(cls)                                           \
public:                                                                 \
    const platform::com::DispatchTable& GetDispatchTable() const override; \
    std::string GetObjTypeName() { return kTypeName; }                  \
    static const char* const kTypeName;

// Implements it under the registered name `name`, with the member table
// autMembers_<cls> defined before it; the object answers the dispinterface id that the
// identity table gives the name.
#define VT_IMPLEMENT_AUTOMATION(cls, base, name) \
    VT_IMPLEMENT_AUTOMATION_IID(cls, base, name, AutDispatchIID(name))

// The same with a dispinterface id of its own (null: none).
#define VT_IMPLEMENT_AUTOMATION_IID(cls, base, name, iid)                       \
    VT_IMPLEMENT_AUTOMATION_TABLE(cls, base, name, iid)                         \
    static const CAutQoRuntimeRegistration VT_MFC_CONCAT(autRegistration_, cls){ \
        VT_RUNTIME_CLASS(cls), name};

// A class that clients cannot create by name: only other objects hand it out.
#define VT_IMPLEMENT_AUTOMATION_UNREGISTERED(cls, base, name)                   \
    VT_IMPLEMENT_AUTOMATION_TABLE(cls, base, name, AutDispatchIID(name))

#define VT_IMPLEMENT_AUTOMATION_TABLE(cls, base, name, iid)                     \
    VT_IMPLEMENT_DYNCREATE(cls, base)                                           \
    const char* const cls::kTypeName = name;                                    \
    static const platform::com::DispatchTable& VT_MFC_CONCAT(autTable_, cls)() { \
        static const platform::com::DispatchTable table{                       \
            VT_MFC_CONCAT(autMembers_, cls), std::size(VT_MFC_CONCAT(autMembers_, cls)), \
            iid};                                                               \
        return table;                                                           \
    }                                                                           \
    const platform::com::DispatchTable& cls::GetDispatchTable() const {         \
        return VT_MFC_CONCAT(autTable_, cls)();                                 \
    }                                                                           \
    static const AutDispatchTableEntry VT_MFC_CONCAT(autTableEntry_, cls){     \
        name, &VT_MFC_CONCAT(autTable_, cls)};
