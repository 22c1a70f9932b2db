// The process-wide collection of the kernel's automation objects: the IDispatch pointers
// handed to clients, each with its object, and the registered names from which objects
// are made. Both tables are created on first use and live until the process ends; one
// thread (the host's) drives them, nothing locks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/com/dispatch.h"

class CObject;
struct CRuntimeClass;

class CAutQoCollection {
public:
    CAutQoCollection() = default;
    ~CAutQoCollection() = default;

    // FALSE for a null dispatch or one already entered (the first entry stays).
    static int Add(CObject* object, platform::com::IDispatch* dispatch);
    // The object of a dispatch pointer, if it is of class `kind` (or derived; null: any).
    // A pointer not entered is still found when it belongs to an automation object of
    // this process.
    static CObject* Find(platform::com::IDispatch* dispatch, const CRuntimeClass* kind);
    // The dispatch pointer under which the object is entered, or null.
    static platform::com::IDispatch* Find(const CObject* object);
    static int Remove(const CObject* object);
    // The same, trying first the dispatch pointer the object is most likely entered under.
    static int Remove(const CObject* object, platform::com::IDispatch* likely);
    // A new object of the class registered under that exact name; null when the name is
    // unknown or the object answers no IDispatch. The object is not entered.
    static CObject* CreateAutObject(const char* name);
    // Null name: the class's own name. A later entry replaces an earlier one.
    static void AddAutRuntime(const CRuntimeClass* runtime, const char* name);

    struct Creatable {
        const CRuntimeClass* runtime = nullptr;
        int answersDispatch = -1;  // learnt from the first object made: 1, 0, or -1 unknown
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct Maps {
        std::unordered_map<platform::com::IDispatch*, CObject*> dispatches;
        // The same entries by object, so that releasing many objects stays linear.
        std::unordered_multimap<const CObject*, platform::com::IDispatch*> objects;
        // Exact, case-sensitive names.
        std::unordered_map<std::string, Creatable, NameHash, std::equal_to<>> names;
    };
    static Maps& GetMaps();
};

// Registers a creatable class by name while the library loads.
struct CAutQoRuntimeRegistration {
    CAutQoRuntimeRegistration(const CRuntimeClass* runtime, const char* name) {
        CAutQoCollection::AddAutRuntime(runtime, name);
    }
};
