// Type information built in memory from member tables, in place of a type library file:
// what early-binding clients learn of a dispinterface (its members with their DISPIDs,
// kinds and types) and of the coclass that implements it. The shapes follow automation's
// ITypeInfo and ITypeLib, cut to what a member table can tell: no help strings, and no
// parameter names (the tables hold none, so GetNames gives a member's name only).
#pragma once

#include <span>
#include <string>

#include "platform/com/dispatch_object.h"

namespace platform::com {

using MEMBERID = DISPID;
using HREFTYPE = std::uint32_t;
constexpr MEMBERID MEMBERID_NIL = -1;

inline constexpr IID IID_ITypeInfo{0x00020401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeLib{0x00020402, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);

enum TYPEKIND : int {
    TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS,
    TKIND_ALIAS, TKIND_UNION
};
enum INVOKEKIND : int {
    INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8
};
enum SYSKIND : int { SYS_WIN16, SYS_WIN32, SYS_MAC, SYS_WIN64 };
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr int IMPLTYPEFLAG_FDEFAULT = 0x1;

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
    WORD cFuncs;      // entries for GetFuncDesc (a read-write property has two)
    WORD cVars;
    WORD cImplTypes;  // a coclass: its dispinterface
    WORD wTypeFlags;
    WORD wMajorVerNum, wMinorVerNum;
};

// One entry of a dispinterface: a method, or a property's get or put.
struct FUNCDESC {
    MEMBERID memid;
    INVOKEKIND invkind;
    VARTYPE result;         // as the member table gives it; VT_EMPTY: none
    UINT cParams;
    const VARTYPE* params;  // cParams of them; a put's value comes last
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum, wMinorVerNum;
    WORD wLibFlags;
};

struct ITypeLib;

// The descriptions a GetTypeAttr or GetFuncDesc hands out stay valid while the caller
// holds a reference; there is nothing to release.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(const TYPEATTR** attr) = 0;
    virtual HRESULT GetFuncDesc(UINT index, const FUNCDESC** desc) = 0;
    // The member's name; the caller frees the BSTRs.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) = 0;
    // Names match without regard to case; only the first (the member's) is known.
    virtual HRESULT GetIDsOfNames(char16_t** names, UINT count, MEMBERID* ids) = 0;
    // MEMBERID_NIL: the type itself. Every out pointer may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, ULONG* helpContext,
                                     BSTR* helpFile) = 0;
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, int* flags) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(const TLIBATTR** attr) = 0;
    // Index -1: the library itself.
    virtual HRESULT GetDocumentation(int index, BSTR* name, BSTR* doc, ULONG* helpContext,
                                     BSTR* helpFile) = 0;
    // The types and members of that name (without regard to case), a type's own as
    // MEMBERID_NIL: `found` holds the room in `infos` and `ids` and receives the number
    // given, each info with a reference for the caller.
    virtual HRESULT FindName(const char16_t* name, ITypeInfo** infos, MEMBERID* ids,
                             USHORT* found) = 0;

protected:
    ~ITypeLib() = default;
};

// One coclass of a library and the dispinterface it implements as its default.
struct TypeLibraryClass {
    std::string coclass;
    std::string dispinterface;
    IID iid;
    GUID clsid;
    const DispatchTable* members;  // null: a dispinterface without members
};

struct TypeLibraryAttributes {
    std::string name;
    GUID libid;
    WORD major, minor;
    LCID lcid;
};

// A library that holds, for each class in order, its dispinterface and then its coclass.
// A dispinterface lists the table's members by position (DISPID = position from 1); the
// default-value entry becomes "_" + the member it stands for, with DISPID 0. The caller
// gets the one reference.
ITypeLib* CreateTypeLibrary(const TypeLibraryAttributes& attributes,
                            std::span<const TypeLibraryClass> classes);

// A library of the process, built on the first call and alive as long as the process.
using TypeLibraryProvider = ITypeLib* (*)();
// Makes a library's types known to the objects of the process: an object whose
// dispinterface it describes hands that out as its type information.
void RegisterTypeLibrary(TypeLibraryProvider provider);
// The type of that GUID and kind in the registered libraries, with a reference for the
// caller; TYPE_E_ELEMENTNOTFOUND when none describes it, TYPE_E_CANTLOADLIBRARY when no
// library is registered.
HRESULT FindRegisteredTypeInfo(const GUID& guid, TYPEKIND kind, ITypeInfo** info);

}  // namespace platform::com
