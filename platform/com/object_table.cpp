/*
 * Keeps two process-wide lists, one of live objects entered under class ids and one of program
 * names with the class ids they stand for. A client turns a name or a braced GUID string into a
 * class id, then asks GetActiveObject for an object of that class. An entry in the running list
 * owns one reference from registration until its cookie is revoked, and each successful lookup
 * hands out another.
 */
#include "platform/com/object_table.h"

#include <string>
#include <vector>

#include "platform/com/dispatch_object.h"

namespace platform::com {
namespace {

struct Running {
    ULONG cookie;
    CLSID clsid;
    IUnknown* object;
};
struct Tables {
    std::vector<Running> running;
    std::vector<std::pair<std::u16string, CLSID>> progIds;
    ULONG nextCookie = 1;
};
Tables& TablesOf() {
    static Tables* tables = new Tables;  // lives as long as the process
    return *tables;
}

// DispatchNameEquals folds ASCII only, so a registered name with a character above 0x7F must match
// exactly, case included.
bool SameNameIgnoringCase(const std::u16string& a, const char16_t* b) {
    std::string narrow;
    for (char16_t c : a) {
        if (c > 0x7F) return a == b;
        narrow += static_cast<char>(c);
    }
    return DispatchNameEquals(narrow.c_str(), b);
}

}  // namespace

HRESULT RegisterActiveObject(IUnknown* object, const CLSID& clsid, ULONG* cookie) {
    if (!object || !cookie) return E_INVALIDARG;
    Tables& tables = TablesOf();
    object->AddRef();
    *cookie = tables.nextCookie++;
    tables.running.push_back({*cookie, clsid, object});
    return S_OK;
}

HRESULT RevokeActiveObject(ULONG cookie) {
    auto& running = TablesOf().running;
    for (auto it = running.begin(); it != running.end(); ++it) {
        if (it->cookie != cookie) continue;
        IUnknown* object = it->object;
        // The entry goes before the Release, which may destroy the object and run code that comes
        // back to this table.
        running.erase(it);
        object->Release();
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT GetActiveObject(const CLSID& clsid, IUnknown** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    auto& running = TablesOf().running;
    // Entries stand in order of registration, so walking backwards meets the newest first. With
    // cookies 1 and 2 under one class, 2 is found until it is revoked, then 1.
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (it->clsid == clsid) {
            it->object->AddRef();
            *object = it->object;
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}

void RegisterProgID(const char16_t* progId, const CLSID& clsid) {
    if (!progId) return;
    for (auto& [name, id] : TablesOf().progIds) {
        if (name == progId) {
            id = clsid;
            return;
        }
    }
    TablesOf().progIds.emplace_back(progId, clsid);
}

HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    for (const auto& [name, id] : TablesOf().progIds) {
        if (SameNameIgnoringCase(name, progId)) {
            *clsid = id;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid) {
    if (!text || !clsid) return E_INVALIDARG;
    std::u16string s(text);
    // 38 is two braces, 32 digits and four hyphens. The fixed length also keeps every index below
    // in range.
    if (s.size() != 38 || s.front() != u'{' || s.back() != u'}') return CO_E_CLASSSTRING;
    auto digit = [](char16_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (s[i] != u'-') return CO_E_CLASSSTRING;
            ++i;
            continue;
        }
        int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return CO_E_CLASSSTRING;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    CLSID id{};
    // The first three fields are put together by value, most significant byte first, whatever the
    // host's byte order: "12345678" gives 0x12345678. The last eight bytes keep their written
    // order.
    id.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    id.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    id.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) id.Data4[i] = bytes[8 + i];
    *clsid = id;
    return S_OK;
}

}  // namespace platform::com
