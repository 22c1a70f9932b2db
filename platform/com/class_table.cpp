/*
 * Keeps two tables for the process, both in the one ClassTables that Tables() creates on first
 * use: class objects by class id and classes-root entries by folded path. CoRegisterClassObject
 * puts a class object in, CoGetClassObject looks it up, and CoCreateInstance goes through that
 * lookup to a factory for the new object. The table owns one reference per registration, taken
 * when it is made and given back by CoRevokeClassObject. Nothing here locks, so callers on several
 * threads must serialise their calls.
 */
#include "platform/com/class_table.h"

#include <cstdio>
#include <map>
#include <vector>

namespace platform::com {

namespace {

struct ClassEntry {
    ULONG cookie;
    CLSID clsid;
    IUnknown* object;
};

struct ClassTables {
    std::vector<ClassEntry> classes;
    ULONG nextCookie = 1;
    // Keys folded to capitals, each with its default value.
    std::map<std::string, std::string> root;
};

ClassTables& Tables() {
    static ClassTables tables;
    return tables;
}

std::string Folded(std::string_view key) {
    std::string folded(key);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    while (!folded.empty() && folded.back() == '\\') folded.pop_back();
    return folded;
}

}  // namespace

HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* classObject, ULONG* cookie) {
    if (!classObject || !cookie) return E_INVALIDARG;
    ClassTables& t = Tables();
    classObject->AddRef();
    *cookie = t.nextCookie++;
    t.classes.push_back({*cookie, clsid, classObject});
    return S_OK;
}

HRESULT CoRevokeClassObject(ULONG cookie) {
    auto& classes = Tables().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->cookie != cookie) continue;
        IUnknown* object = it->object;
        // The entry leaves the table before Release, which may destroy the object and run code
        // that comes back to the table.
        classes.erase(it);
        object->Release();
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    auto& classes = Tables().classes;
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        if (it->clsid == clsid) return it->object->QueryInterface(iid, object);
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, iid, object);
    factory->Release();
    return hr;
}

std::string GuidToString(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

void SetClassesRootValue(std::string_view key, std::string_view value) {
    auto& root = Tables().root;
    // For A\B\C the loop below adds A and A\B; try_emplace leaves a parent that already has a
    // value as it is.
    const std::string folded = Folded(key);
    // Every parent exists with the key.
    for (std::size_t cut = folded.find('\\'); cut != std::string::npos; cut = folded.find('\\', cut + 1))
        root.try_emplace(folded.substr(0, cut));
    root[folded] = std::string(value);
}

std::optional<std::string> QueryClassesRootValue(std::string_view key) {
    auto& root = Tables().root;
    auto it = root.find(Folded(key));
    if (it == root.end()) return std::nullopt;
    return it->second;
}

bool DeleteClassesRootKey(std::string_view key) {
    auto& root = Tables().root;
    const std::string folded = Folded(key);
    if (folded.empty() || !root.erase(folded)) return false;
    // The backslash keeps siblings out: deleting A removes A\B but not AB. The map's order puts
    // the keys with this prefix next to each other, so the loop can stop at the first one without
    // it.
    const std::string prefix = folded + "\\";
    for (auto it = root.lower_bound(prefix); it != root.end() && it->first.starts_with(prefix);)
        it = root.erase(it);
    return true;
}

bool ClassesRootKeyExists(std::string_view key) { return Tables().root.count(Folded(key)) != 0; }

}  // namespace platform::com
