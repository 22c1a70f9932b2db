// The process's class objects and its classes-root entries, in place of the system's
// class registration (CoRegisterClassObject) and of HKEY_CLASSES_ROOT.
//
// Servers here live only inside the process: a class object registered here can be
// reached by code of this process alone, and the classes-root entries are a table of
// this process, which nothing outside reads. Keys are "\"-separated paths compared
// without ASCII letter case; each key has a default value (a string, possibly empty).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/object_table.h"

namespace platform::com {

inline constexpr IID IID_IClassFactory{0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// CoRegisterClassObject: enters the class object (taking a reference); the cookie
// revokes it. A later registration of the same class id takes precedence.
HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* classObject, ULONG* cookie);
HRESULT CoRevokeClassObject(ULONG cookie);
// The class object of the class id, with a reference; REGDB_E_CLASSNOTREG without one.
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object);
// A new object through the class object of the class id.
HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", capitals, as StringFromGUID2 writes it.
std::string GuidToString(const GUID& guid);

// The classes-root table.
// Creates the key and its parents and sets its default value.
void SetClassesRootValue(std::string_view key, std::string_view value);
// The default value of the key; none when the key does not exist.
std::optional<std::string> QueryClassesRootValue(std::string_view key);
// Deletes the key with its subkeys; false when it did not exist.
bool DeleteClassesRootKey(std::string_view key);
bool ClassesRootKeyExists(std::string_view key);

}  // namespace platform::com
