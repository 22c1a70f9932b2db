// The automation interfaces that clients hand the kernel: IUnknown, IDispatch and
// IEnumVARIANT, as abstract classes with automation's methods, results and reference
// counting. Interface ids are automation's well-known GUIDs.
#pragma once

#include <atomic>
#include <vector>

#include "platform/com/variant.h"

namespace platform::com {

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2, Data3;
    std::uint8_t Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;

// A GUID from its registry text without braces, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
consteval GUID MakeGuid(const char (&text)[37]) {
    auto hex = [&](int from, int digits) {
        std::uint32_t value = 0;
        for (int i = from; i < from + digits; ++i) {
            char c = text[i];
            int d = c >= '0' && c <= '9' ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : throw "not a GUID";
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        return value;
    };
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "not a GUID";
    GUID guid{hex(0, 8), static_cast<std::uint16_t>(hex(9, 4)),
              static_cast<std::uint16_t>(hex(14, 4)), {}};
    guid.Data4[0] = static_cast<std::uint8_t>(hex(19, 2));
    guid.Data4[1] = static_cast<std::uint8_t>(hex(21, 2));
    for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<std::uint8_t>(hex(24 + 2 * i, 2));
    return guid;
}

inline constexpr IID IID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown{0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumVARIANT{0x00020404, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 8;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

struct DISPPARAMS {
    VARIANT* rgvarg;  // the arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    ULONG dwHelpContext;
    HRESULT scode;
};

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;  // objects go by Release
};

// QueryInterface of an object with one interface I besides IUnknown, whose id is `own`.
template <class I>
HRESULT QueryOneInterface(I* self, const IID& own, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == own) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, void** info) = 0;
    virtual HRESULT GetIDsOfNames(const IID& iid, char16_t** names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, const IID& iid, LCID locale, WORD flags,
                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                           UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct IEnumVARIANT : IUnknown {
    // Copies up to `count` elements into `out` (initialised by the caller); S_FALSE when
    // fewer remained.
    virtual HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

protected:
    ~IEnumVARIANT() = default;
};

// A stream of bytes: what the kernel reads figures from. Seek origins 0 start, 1 current,
// 2 end.
struct IStream : IUnknown {
    virtual HRESULT Read(void* to, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* from, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) = 0;

protected:
    ~IStream() = default;
};

// An enumerator over copies of a list of values, for the collections' new-enumerator
// property. Starts with one reference.
class VariantEnumerator final : public IEnumVARIANT {
public:
    explicit VariantEnumerator(const std::vector<VARIANT>& values);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** copy) override;

private:
    ~VariantEnumerator();

    std::atomic<ULONG> references_{1};
    std::vector<VARIANT> values_;
    std::size_t next_ = 0;
};

}  // namespace platform::com
