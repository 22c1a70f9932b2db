// The enumerators that the collections hand out for a client's for-each loop:
// CEnumVariant over an array of VARIANTs filled once, and CEnumVariantList over a live
// list of automation objects. A clone shares its source's data and holds a reference on
// the source, so the data lives while any clone does. Each starts with one reference and
// deletes itself when the last goes.
#pragma once

#include <cstdint>
#include <new>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/com/dispatch.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/list.h"

class CEnumVariant : public CCmdTarget, public platform::com::IEnumVARIANT {
    VT_DECLARE_DYNCREATE(CEnumVariant)

public:
    CEnumVariant() = default;
    // Takes the array (allocated with new[]), as SetContents does.
    CEnumVariant(platform::com::VARIANT* pContents, std::int32_t nCount, std::int32_t nCurrent);
    void SetContents(platform::com::VARIANT* pContents, std::int32_t nCount, std::int32_t nCurrent);

    platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override;
    platform::com::ULONG AddRef() override { return ++m_nReferences; }
    platform::com::ULONG Release() override;
    platform::com::HRESULT Next(platform::com::ULONG celt, platform::com::VARIANT* out,
                                platform::com::ULONG* fetched) override;
    platform::com::HRESULT Skip(platform::com::ULONG celt) override;
    platform::com::HRESULT Reset() override;
    platform::com::HRESULT Clone(platform::com::IEnumVARIANT** copy) override;

    std::int32_t GetCurrent() const { return m_nCurrent; }

protected:
    ~CEnumVariant() override;

private:
    std::int32_t m_nCurrent = 0;
    std::int32_t m_nCount = 0;
    platform::com::VARIANT* m_pContents = nullptr;
    CEnumVariant* m_pClonedFrom = nullptr;
    platform::com::ULONG m_nReferences = 1;
};

// The list's elements are automation objects (platform::com::DispatchObject); the list
// is not owned. An enumerator keeps the host application locked while it lives.
class CEnumVariantList : public CCmdTarget, public platform::com::IEnumVARIANT {
    VT_DECLARE_DYNCREATE(CEnumVariantList)

public:
    CEnumVariantList();
    explicit CEnumVariantList(CObList* pList);
    void SetContents(CObList* pList, POSITION pos);

    platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override;
    platform::com::ULONG AddRef() override { return ++m_nReferences; }
    platform::com::ULONG Release() override;
    platform::com::HRESULT Next(platform::com::ULONG celt, platform::com::VARIANT* out,
                                platform::com::ULONG* fetched) override;
    platform::com::HRESULT Skip(platform::com::ULONG celt) override;
    platform::com::HRESULT Reset() override;
    platform::com::HRESULT Clone(platform::com::IEnumVARIANT** copy) override;

    // The position's index from the head; the count at the end.
    std::int32_t GetIndex() const;

protected:
    ~CEnumVariantList() override;

private:
    CObList* m_pList = nullptr;
    POSITION m_pos = nullptr;
    CEnumVariantList* m_pClonedFrom = nullptr;
    platform::com::ULONG m_nReferences = 1;
};

namespace dorrit {

// A collection's new enumerator as a VARIANT (VT_UNKNOWN with its creation reference):
// a CEnumVariant over `count` new objects, `make(i)` giving object i (from 0) with its
// creation reference. When making one fails, the objects made are let go, the
// enumerator with them, and the error goes on.
template <class Make>
platform::com::VARIANT NewEnumOf(std::int32_t count, Make make) {
    using namespace platform::com;
    auto* enumerator = new (std::nothrow) CEnumVariant;
    if (!enumerator) ThrowNoObject();
    if (count > 0) {
        auto* contents = new (std::nothrow) VARIANT[static_cast<std::size_t>(count)];
        if (!contents) {
            enumerator->Release();
            ThrowNoObject();
        }
        for (std::int32_t i = 0; i < count; ++i) VariantInit(&contents[i]);
        try {
            for (std::int32_t i = 0; i < count; ++i) contents[i] = DispatchVariant(make(i));
        } catch (...) {
            for (std::int32_t i = 0; i < count; ++i) VariantClear(&contents[i]);
            delete[] contents;
            enumerator->Release();
            throw;
        }
        enumerator->SetContents(contents, count, 0);
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = enumerator;
    return v;
}

}  // namespace dorrit
