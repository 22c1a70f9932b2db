/*
 * Builds type libraries in memory from dispatch member tables and answers ITypeLib and ITypeInfo
 * from them. For each class the library's constructor lays down a dispinterface, filled from the
 * member table, and then a coclass that refers to it by index. The type objects have no count of
 * their own: their AddRef and Release go to the library, so a reference to one keeps the whole
 * library alive. Registered providers supply libraries to FindRegisteredTypeInfo, which asks them
 * in order of registration.
 */
#include "platform/com/type_info.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/connection_point.h"

namespace platform::com {

namespace {

class MemoryTypeLibrary;

BSTR AllocName(const std::string& name) { return SysAllocStringCp932(name); }

// The information of one type; references go to its library, which owns it.
class MemoryTypeInfo final : public ITypeInfo {
public:
    // One described entry. `desc.params` points into `params` of the same entry once AddMembers
    // has finished, so a copy of an entry would still point at the original's list.
    struct Function {
        FUNCDESC desc;
        std::string name;
        std::vector<VARTYPE> params;
        std::vector<std::string> paramNames;  // a put's value has none
    };

    MemoryTypeInfo(MemoryTypeLibrary* library, UINT index, std::string name, TYPEATTR attr)
        : library_(library), index_(index), name_(std::move(name)), attr_(attr) {}

    // A dispinterface's entries in the order of the table.
    void AddMembers(const DispatchTable& table);
    // A coclass: the library's type at `ref` is its default interface.
    void SetImplemented(HREFTYPE ref) {
        implemented_ = ref;
        attr_.cImplTypes = 1;
    }
    const std::string& Name() const { return name_; }
    const TYPEATTR& Attr() const { return attr_; }
    const std::vector<Function>& Functions() const { return functions_; }

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeAttr(const TYPEATTR** attr) override;
    HRESULT GetFuncDesc(UINT index, const FUNCDESC** desc) override;
    HRESULT GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) override;
    HRESULT GetIDsOfNames(char16_t** names, UINT count, MEMBERID* ids) override;
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, ULONG* helpContext,
                             BSTR* helpFile) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override;
    HRESULT GetImplTypeFlags(UINT index, int* flags) override;
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
    HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;

private:
    // The get and put of a property share an id, and the first entry, the get, is returned. Both
    // carry the same name and parameter names, so callers that want only those need not tell them
    // apart.
    const Function* FindMember(MEMBERID id) const {
        for (const Function& f : functions_) {
            if (f.desc.memid == id) return &f;
        }
        return nullptr;
    }
    void Add(MEMBERID id, INVOKEKIND kind, std::string name, VARTYPE result,
             std::vector<VARTYPE> params, std::vector<std::string> paramNames) {
        // A braced list is evaluated from left to right, so the count is read before `params` is
        // moved away. The pointer to the types stays null until AddMembers sets it.
        functions_.push_back({FUNCDESC{id, kind, result, static_cast<UINT>(params.size()), nullptr},
                              std::move(name), std::move(params), std::move(paramNames)});
    }

    // Not counted: the library owns this object, and a counted reference back would keep the
    // library from ever reaching zero.
    MemoryTypeLibrary* library_;
    UINT index_;
    std::string name_;
    TYPEATTR attr_;
    std::vector<Function> functions_;
    // Means something only while `attr_.cImplTypes` is 1; the getters check that count first.
    HREFTYPE implemented_ = 0;
};

// Hashes the 16 bytes of a GUID as two 64-bit halves. The copy avoids reading the GUID through a
// pointer of another type, and the assertion ensures that the halves cover it exactly.
struct GuidHash {
    std::size_t operator()(const GUID& guid) const {
        std::uint64_t parts[2];
        static_assert(sizeof(GUID) == sizeof(parts));
        std::memcpy(parts, &guid, sizeof parts);
        return std::hash<std::uint64_t>{}(parts[0] * 31 + parts[1]);
    }
};

// Owns its types and starts with one reference, which belongs to the creator. It deletes itself on
// the last Release, so it must live on the heap; the private destructor keeps others from deleting
// it directly.
class MemoryTypeLibrary final : public ITypeLib {
public:
    MemoryTypeLibrary(const TypeLibraryAttributes& attributes,
                      std::span<const TypeLibraryClass> classes);
    MemoryTypeLibrary(const MemoryTypeLibrary&) = delete;
    MemoryTypeLibrary& operator=(const MemoryTypeLibrary&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The new count is kept in a local because no member may be read after `delete this`.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    UINT GetTypeInfoCount() override { return static_cast<UINT>(types_.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override;
    HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) override;
    HRESULT GetLibAttr(const TLIBATTR** attr) override;
    HRESULT GetDocumentation(int index, BSTR* name, BSTR* doc, ULONG* helpContext,
                             BSTR* helpFile) override;
    HRESULT FindName(const char16_t* name, ITypeInfo** infos, MEMBERID* ids,
                     USHORT* found) override;

private:
    ~MemoryTypeLibrary() = default;

    std::atomic<ULONG> references_{1};
    std::string name_;
    TLIBATTR attr_;
    std::vector<std::unique_ptr<MemoryTypeInfo>> types_;
    // Holds interface ids and class ids alike, each giving an index into `types_`.
    std::unordered_map<GUID, UINT, GuidHash> byGuid_;
};

// Names are ASCII; they compare as the member tables compare them.
bool NameEquals(const std::string& name, const char16_t* text) {
    return DispatchNameEquals(name.c_str(), text);
}

// Each output may be null when the caller does not want it. The name is a newly allocated string
// on each call.
HRESULT Describe(const std::string& own, BSTR* name, BSTR* doc, ULONG* helpContext,
                 BSTR* helpFile) {
    if (name) *name = AllocName(own);
    if (doc) *doc = nullptr;  // no help strings
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    return S_OK;
}

// A member's comma-separated parameter names, split; none when the table gives none.
std::vector<std::string> ParameterNames(const DispatchMember& member) {
    std::vector<std::string> names;
    if (!member.paramNames || !*member.paramNames) return names;
    std::string_view rest(member.paramNames);
    for (;;) {
        // "DtbNo,FatherNo" is cut at position 5, leaving "FatherNo"; with no further comma, substr
        // takes the whole rest and the loop ends. A trailing comma would give an empty last name.
        const std::size_t comma = rest.find(',');
        names.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return names;
}

// ---- type information ----

void MemoryTypeInfo::AddMembers(const DispatchTable& table) {
    for (std::size_t i = 0; i < table.count; ++i) {
        const DispatchMember& m = table.members[i];
        // The id comes from the table position, not from the number of entries added, so it agrees
        // with the DISPID that Invoke expects. A read-write property at position 0 adds two
        // entries with id 1, and a method after it gets id 2.
        const MEMBERID id = static_cast<MEMBERID>(i + 1);
        // An alias entry made by DispDefaultValue has a null type list and a count of 0, which
        // gives an empty vector.
        std::vector<VARTYPE> params(m.paramTypes, m.paramTypes + m.params);
        if (m.alias) {
            // The search skips aliases, so it finds the real member whose type and parameters the
            // alias entry lacks. An alias that names no member is left out.
            int target = FindDispatchMember(table, m.name);
            if (target < 0) continue;
            const DispatchMember& t = table.members[target];
            // The underscore keeps the two entries apart by name: an alias of "Value" becomes
            // "_Value" with DISPID_VALUE, while looking up "Value" still gives the member's own
            // id. For a property only the get is described here.
            Add(DISPID_VALUE, t.property ? INVOKE_PROPERTYGET : INVOKE_FUNC,
                std::string("_") + m.name, t.type,
                std::vector<VARTYPE>(t.paramTypes, t.paramTypes + t.params), ParameterNames(t));
        } else if (!m.property) {
            Add(id, INVOKE_FUNC, m.name, m.type, std::move(params), ParameterNames(m));
        } else {
            if (m.put) {
                // A put takes the index parameters and then the value, the order
                // CallDispatchMember uses. A VT_BSTR property with one VT_I4 index has a get with
                // {VT_I4} and a put with {VT_I4, VT_BSTR}. The copy must be made before `params`
                // is moved into the get.
                std::vector<VARTYPE> withValue = params;
                withValue.push_back(m.type);
                Add(id, INVOKE_PROPERTYGET, m.name, m.type, std::move(params), ParameterNames(m));
                Add(id, INVOKE_PROPERTYPUT, m.name, VT_EMPTY, std::move(withValue),
                    ParameterNames(m));
            } else {
                Add(id, INVOKE_PROPERTYGET, m.name, m.type, std::move(params), ParameterNames(m));
            }
        }
    }
    // The parameter lists have their final places now.
    for (Function& f : functions_) f.desc.params = f.params.data();
    // Counts entries, not table members, so a read-write property counts twice. This is the range
    // of indexes GetFuncDesc accepts.
    attr_.cFuncs = static_cast<WORD>(functions_.size());
}

HRESULT MemoryTypeInfo::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<ITypeInfo>(this, IID_ITypeInfo, iid, object);
}

ULONG MemoryTypeInfo::AddRef() { return library_->AddRef(); }
// The last Release deletes the library and this object with it, so nothing here may be touched
// after the call.
ULONG MemoryTypeInfo::Release() { return library_->Release(); }

// Hands out a pointer into this object rather than a copy; it stays good only while the caller
// holds a reference to the type or its library. GetFuncDesc does the same.
HRESULT MemoryTypeInfo::GetTypeAttr(const TYPEATTR** attr) {
    if (!attr) return E_POINTER;
    *attr = &attr_;
    return S_OK;
}

HRESULT MemoryTypeInfo::GetFuncDesc(UINT index, const FUNCDESC** desc) {
    if (!desc) return E_POINTER;
    *desc = nullptr;
    if (index >= functions_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = &functions_[index].desc;
    return S_OK;
}

HRESULT MemoryTypeInfo::GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) {
    if (!names || !count) return E_INVALIDARG;
    *count = 0;
    const Function* f = FindMember(id);
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    // The member's name, then its parameters' as far as `max` has room.
    if (max == 0) return S_OK;
    names[(*count)++] = AllocName(f->name);
    // `count` is also the next free slot. With `max` 2 and a member of two named parameters, the
    // caller gets the member's name and the first parameter's, and a count of 2.
    for (const std::string& parameter : f->paramNames) {
        if (*count == max) break;
        names[(*count)++] = AllocName(parameter);
    }
    return S_OK;
}

// The first name is a member and the rest are its parameters. For a member with the parameter
// names "DtbNo,FatherNo", asking for the member and "FatherNo" gives its id and 1. One unknown
// name makes the result DISP_E_UNKNOWNNAME, but the ids that were found are still filled in.
HRESULT MemoryTypeInfo::GetIDsOfNames(char16_t** names, UINT count, MEMBERID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    const Function* member = nullptr;
    for (const Function& f : functions_) {
        if (NameEquals(f.name, names[0])) {
            member = &f;
            break;
        }
    }
    ids[0] = member ? member->desc.memid : DISPID_UNKNOWN;
    bool allKnown = member != nullptr;
    // The further names are the member's parameters: each gives its position from 0.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // Without a member there are no parameters to search, but the loop goes on so that every
        // slot is set to DISPID_UNKNOWN.
        if (!member) continue;
        const auto& parameters = member->paramNames;
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            if (NameEquals(parameters[p], names[i])) {
                ids[i] = static_cast<MEMBERID>(p);
                break;
            }
        }
        if (ids[i] == DISPID_UNKNOWN) allKnown = false;
    }
    return allKnown ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT MemoryTypeInfo::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc,
                                         ULONG* helpContext, BSTR* helpFile) {
    // This id asks about the type itself, so it is handled before the search through the members.
    if (id == MEMBERID_NIL) return Describe(name_, name, doc, helpContext, helpFile);
    const Function* f = FindMember(id);
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    return Describe(f->name, name, doc, helpContext, helpFile);
}

HRESULT MemoryTypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* ref) {
    if (!ref) return E_POINTER;
    // A dispinterface has a count of 0, so every index fails; a coclass accepts only index 0.
    if (index >= attr_.cImplTypes) return TYPE_E_ELEMENTNOTFOUND;
    *ref = implemented_;
    return S_OK;
}

HRESULT MemoryTypeInfo::GetImplTypeFlags(UINT index, int* flags) {
    if (!flags) return E_POINTER;
    if (index >= attr_.cImplTypes) return TYPE_E_ELEMENTNOTFOUND;
    *flags = IMPLTYPEFLAG_FDEFAULT;
    return S_OK;
}

HRESULT MemoryTypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // A type reference is simply an index into the library's types, so the value from
    // GetRefTypeOfImplType can be passed straight in here.
    if (ref >= library_->GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
    return library_->GetTypeInfo(ref, info);
}

HRESULT MemoryTypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
    if (!lib) return E_POINTER;
    // The caller receives its own reference to the library; the index is optional.
    library_->AddRef();
    *lib = library_;
    if (index) *index = index_;
    return S_OK;
}

// ---- library ----

MemoryTypeLibrary::MemoryTypeLibrary(const TypeLibraryAttributes& attributes,
                                     std::span<const TypeLibraryClass> classes)
    : name_(attributes.name),
      attr_{attributes.libid, attributes.lcid, SYS_WIN32, attributes.major, attributes.minor, 0} {
    // Two types per class. The type objects are held by pointer and never move, but `info` below
    // refers to a slot of the vector and must not be used after a later growth of it.
    types_.reserve(classes.size() * 2);
    for (const TypeLibraryClass& c : classes) {
        // Class n takes the indexes 2n and 2n + 1: the first class has 0 and 1, the second 2 and
        // 3. The coclass relies on this when it refers to its dispinterface.
        const UINT dispinterface = static_cast<UINT>(types_.size());
        TYPEATTR attr{c.iid, attr_.lcid, TKIND_DISPATCH, 0, 0, 0, TYPEFLAG_FDISPATCHABLE, 0, 0};
        auto& info = types_.emplace_back(
            std::make_unique<MemoryTypeInfo>(this, dispinterface, c.dispinterface, attr));
        // A class without a member table still gets its dispinterface, with no functions, so the
        // numbering holds.
        if (c.members) info->AddMembers(*c.members);
        // emplace keeps an existing entry, so when two classes share an interface id, the lookup
        // by GUID gives the first one's type. The other is still reached by index.
        byGuid_.emplace(c.iid, dispinterface);

        const UINT coclass = dispinterface + 1;
        attr = TYPEATTR{c.clsid, attr_.lcid, TKIND_COCLASS, 0, 0, 0, TYPEFLAG_FCANCREATE, 0, 0};
        types_.emplace_back(std::make_unique<MemoryTypeInfo>(this, coclass, c.coclass, attr))
            ->SetImplemented(dispinterface);
        byGuid_.emplace(c.clsid, coclass);
    }
}

HRESULT MemoryTypeLibrary::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<ITypeLib>(this, IID_ITypeLib, iid, object);
}

HRESULT MemoryTypeLibrary::GetTypeInfo(UINT index, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index >= types_.size()) return TYPE_E_ELEMENTNOTFOUND;
    // This is the reference the caller gives back through the type's Release, which goes to the
    // library.
    AddRef();
    *info = types_[index].get();
    return S_OK;
}

HRESULT MemoryTypeLibrary::GetTypeInfoType(UINT index, TYPEKIND* kind) {
    if (!kind) return E_POINTER;
    if (index >= types_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = types_[index]->Attr().typekind;
    return S_OK;
}

HRESULT MemoryTypeLibrary::GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    auto it = byGuid_.find(guid);
    if (it == byGuid_.end()) return TYPE_E_ELEMENTNOTFOUND;
    // Goes through GetTypeInfo so that the reference is taken in one place.
    return GetTypeInfo(it->second, info);
}

HRESULT MemoryTypeLibrary::GetLibAttr(const TLIBATTR** attr) {
    if (!attr) return E_POINTER;
    *attr = &attr_;
    return S_OK;
}

HRESULT MemoryTypeLibrary::GetDocumentation(int index, BSTR* name, BSTR* doc,
                                            ULONG* helpContext, BSTR* helpFile) {
    // Index -1 stands for the library itself; from 0 on it is a type.
    if (index == -1) return Describe(name_, name, doc, helpContext, helpFile);
    if (index < 0 || static_cast<std::size_t>(index) >= types_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Describe(types_[index]->Name(), name, doc, helpContext, helpFile);
}

// On entry `found` holds the room in both arrays, on return the number of slots filled. Each
// filled slot carries a reference the caller must release.
HRESULT MemoryTypeLibrary::FindName(const char16_t* name, ITypeInfo** infos, MEMBERID* ids,
                                    USHORT* found) {
    if (!name || !infos || !ids || !found) return E_INVALIDARG;
    const USHORT room = *found;
    USHORT given = 0;
    auto give = [&](MemoryTypeInfo& info, MEMBERID id) {
        AddRef();
        infos[given] = &info;
        ids[given] = id;
        ++given;
    };
    for (auto& type : types_) {
        // Checked before each type, and a type gives at most one match, so `given` cannot pass the
        // room; room for 0 writes nothing.
        if (given == room) break;
        if (NameEquals(type->Name(), name)) {
            give(*type, MEMBERID_NIL);
            // A type whose own name matches is given once with MEMBERID_NIL, and its members are
            // not searched.
            continue;
        }
        // A property's get and put are one member.
        for (const auto& f : type->Functions()) {
            if (NameEquals(f.name, name)) {
                give(*type, f.desc.memid);
                break;
            }
        }
    }
    *found = given;
    return S_OK;
}

struct Registry {
    std::mutex lock;
    std::vector<TypeLibraryProvider> providers;
};
Registry& TheRegistry() {
    // Built on first use, so a provider can be registered from a static initializer in another
    // source file, whatever order those run in.
    static Registry registry;
    return registry;
}

}  // namespace

// The caller owns the one reference the new library starts with.
ITypeLib* CreateTypeLibrary(const TypeLibraryAttributes& attributes,
                            std::span<const TypeLibraryClass> classes) {
    return new MemoryTypeLibrary(attributes, classes);
}

void RegisterTypeLibrary(TypeLibraryProvider provider) {
    if (!provider) return;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.providers.push_back(provider);
}

// Asks each provider until a library has the GUID with the wanted kind. TYPE_E_CANTLOADLIBRARY
// comes back only when no provider gave a library, unless a library itself reports it; otherwise
// the last library's failure is returned.
HRESULT FindRegisteredTypeInfo(const GUID& guid, TYPEKIND kind, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    Registry& registry = TheRegistry();
    // The lock is held while providers run and is not recursive, so a provider must not register a
    // library or call this function.
    std::lock_guard guard(registry.lock);
    HRESULT hr = TYPE_E_CANTLOADLIBRARY;
    for (TypeLibraryProvider provider : registry.providers) {
        // The library is not released here, so the provider remains responsible for its reference.
        ITypeLib* library = provider();
        if (!library) continue;
        ITypeInfo* found = nullptr;
        hr = library->GetTypeInfoOfGuid(guid, &found);
        if (SUCCEEDED(hr)) {
            const TYPEATTR* attr = nullptr;
            if (SUCCEEDED(found->GetTypeAttr(&attr)) && attr->typekind == kind) {
                *info = found;
                return S_OK;
            }
            // The GUID belongs to a type of another kind, so its reference is given back and the
            // search goes on. The result is reset because `hr` still says success, which would
            // otherwise be returned with a null `info`.
            found->Release();
            hr = TYPE_E_ELEMENTNOTFOUND;
        }
    }
    return hr;
}

}  // namespace platform::com
