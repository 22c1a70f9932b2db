/*
 * Implements two IEnumVARIANT enumerators, one over an array of VARIANTs that it owns and one over
 * a list it only borrows. Both hand out copies through CopyOut, move their position by the number
 * delivered and answer S_FALSE when fewer were left than asked for. A clone starts at its source's
 * position, then moves on its own, and holds a reference that keeps the source alive.
 */
#include "cad/ole/automation/enum_variant.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/com/dispatch_object.h"
#include "platform/mfc/ole_lock.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(CEnumVariant, CCmdTarget)
VT_IMPLEMENT_DYNCREATE(CEnumVariantList, CCmdTarget)

namespace {

// Copies `from` into the initialised `out`; on a failed copy the copies made are cleared.
HRESULT CopyOut(const VARIANT* from, VARIANT* out, std::int32_t n) {
    // VariantCopy clears its target first, so the caller's slots, which may be uninitialised, must
    // be made empty before it runs.
    for (std::int32_t i = 0; i < n; ++i) VariantInit(&out[i]);
    for (std::int32_t i = 0; i < n; ++i) {
        if (FAILED(VariantCopy(&out[i], &from[i]))) {
            for (std::int32_t j = 0; j < i; ++j) VariantClear(&out[j]);
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

}  // namespace

// ---- CEnumVariant ----

CEnumVariant::CEnumVariant(VARIANT* pContents, std::int32_t nCount, std::int32_t nCurrent) {
    SetContents(pContents, nCount, nCurrent);
}

// The array held before is not freed, so call this on an enumerator that has none; clones made
// earlier keep their old pointer.
void CEnumVariant::SetContents(VARIANT* pContents, std::int32_t nCount, std::int32_t nCurrent) {
    m_pContents = pContents;
    m_nCount = nCount;
    m_nCurrent = nCurrent;
}

CEnumVariant::~CEnumVariant() {
    // A clone must not free the array, which belongs to the first enumerator of the chain.
    // Dropping its reference may delete the source in turn.
    if (m_pClonedFrom) {
        m_pClonedFrom->Release();
        return;
    }
    for (std::int32_t i = 0; i < m_nCount && m_pContents; ++i) VariantClear(&m_pContents[i]);
    delete[] m_pContents;
}

HRESULT CEnumVariant::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<IEnumVARIANT>(this, IID_IEnumVARIANT, iid, object);
}

ULONG CEnumVariant::Release() {
    const ULONG left = --m_nReferences;
    if (left == 0) delete this;
    return left;
}

HRESULT CEnumVariant::Next(ULONG celt, VARIANT* out, ULONG* fetched) {
    if (fetched) *fetched = 0;
    // The 64-bit arithmetic keeps a large celt from wrapping. With 5 items at position 3, a
    // request for 4 gives n = 2, S_FALSE and position 5; a request for 0 gives S_OK and needs no
    // out.
    const std::int64_t remaining = static_cast<std::int64_t>(m_nCount) - m_nCurrent;
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(remaining, celt));
    if (n > 0) {
        if (!out) return E_POINTER;
        if (FAILED(CopyOut(m_pContents + m_nCurrent, out, static_cast<std::int32_t>(n)))) return E_OUTOFMEMORY;
    }
    // Moved only after the copy has succeeded, so a failed call leaves the position where it was.
    m_nCurrent += static_cast<std::int32_t>(n);
    if (fetched) *fetched = static_cast<ULONG>(n);
    return n == static_cast<std::int64_t>(celt) ? S_OK : S_FALSE;
}

HRESULT CEnumVariant::Skip(ULONG celt) {
    std::int64_t n = celt;
    if (m_nCurrent + n > m_nCount) n = std::max<std::int64_t>(0, m_nCount - m_nCurrent);
    m_nCurrent += static_cast<std::int32_t>(n);
    return n == static_cast<std::int64_t>(celt) ? S_OK : S_FALSE;
}

HRESULT CEnumVariant::Reset() {
    m_nCurrent = 0;
    return S_OK;
}

HRESULT CEnumVariant::Clone(IEnumVARIANT** copy) {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    auto* clone = new (std::nothrow) CEnumVariant(m_pContents, m_nCount, m_nCurrent);
    if (!clone) return E_OUTOFMEMORY;
    // This link stops the clone's destructor from freeing the shared array; the AddRef below pairs
    // with the Release there.
    clone->m_pClonedFrom = this;
    AddRef();
    *copy = clone;
    return S_OK;
}

// ---- CEnumVariantList ----

CEnumVariantList::CEnumVariantList() { AfxOleLockApp(); }

CEnumVariantList::CEnumVariantList(CObList* pList) : m_pList(pList), m_pos(pList ? pList->GetHeadPosition() : nullptr) {
    AfxOleLockApp();
}

void CEnumVariantList::SetContents(CObList* pList, POSITION pos) {
    m_pList = pList;
    m_pos = pos;
}

CEnumVariantList::~CEnumVariantList() {
    if (m_pClonedFrom) m_pClonedFrom->Release();
    AfxOleUnlockApp();
}

HRESULT CEnumVariantList::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<IEnumVARIANT>(this, IID_IEnumVARIANT, iid, object);
}

ULONG CEnumVariantList::Release() {
    const ULONG left = --m_nReferences;
    if (left == 0) delete this;
    return left;
}

// A null position means the end, so it maps to the count; otherwise the list is walked from the
// head, at a cost that grows with the index.
std::int32_t CEnumVariantList::GetIndex() const {
    if (!m_pList) return 0;
    if (!m_pos) return static_cast<std::int32_t>(m_pList->GetCount());
    std::int32_t index = 0;
    for (POSITION p = m_pList->GetHeadPosition(); p && p != m_pos; m_pList->GetNext(p)) ++index;
    return index;
}

HRESULT CEnumVariantList::Next(ULONG celt, VARIANT* out, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (!m_pList) return S_FALSE;
    std::int64_t n = std::min<std::int64_t>(m_pList->GetCount() - GetIndex(), celt);
    if (n <= 0) return S_FALSE;
    if (!out) return E_POINTER;
    std::vector<VARIANT> taken;
    // Reserved up front so that push_back cannot throw while entries hold references.
    taken.reserve(static_cast<std::size_t>(n));
    while (static_cast<std::int64_t>(taken.size()) < n && m_pos) {
        CObject* element = m_pList->GetNext(m_pos);
        VARIANT v;
        VariantInit(&v);
        auto* object = dynamic_cast<DispatchObject*>(element);
        v.vt = VT_DISPATCH;
        v.pdispVal = object ? object->GetIDispatch() : nullptr;
        // This reference is for the temporary entry. CopyOut adds the client's own and the
        // clearing loop below drops this one, so the client ends up with one per object.
        if (v.pdispVal) v.pdispVal->AddRef();
        taken.push_back(v);
    }
    n = static_cast<std::int64_t>(taken.size());
    const HRESULT copied = CopyOut(taken.data(), out, static_cast<std::int32_t>(n));
    for (VARIANT& v : taken) VariantClear(&v);
    if (FAILED(copied)) return E_OUTOFMEMORY;
    if (fetched) *fetched = static_cast<ULONG>(n);
    return n == static_cast<std::int64_t>(celt) ? S_OK : S_FALSE;
}

HRESULT CEnumVariantList::Skip(ULONG celt) {
    if (!m_pList) return celt == 0 ? S_OK : S_FALSE;
    std::int64_t n = celt;
    const std::int64_t index = GetIndex();
    // At index 3 of 5, skipping 4 is cut to 2: the position ends as null and the answer is
    // S_FALSE.
    if (index + n > m_pList->GetCount()) n = m_pList->GetCount() - index;
    for (std::int64_t i = 0; i < n && m_pos; ++i) m_pList->GetNext(m_pos);
    return n == static_cast<std::int64_t>(celt) ? S_OK : S_FALSE;
}

HRESULT CEnumVariantList::Reset() {
    // Reads the head afresh, so elements put in front since the last pass are included.
    m_pos = m_pList ? m_pList->GetHeadPosition() : nullptr;
    return S_OK;
}

HRESULT CEnumVariantList::Clone(IEnumVARIANT** copy) {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    auto* clone = new (std::nothrow) CEnumVariantList(m_pList);
    if (!clone) return E_OUTOFMEMORY;
    // The constructor began at the head and took the clone's own application lock, so the position
    // still has to be copied.
    clone->m_pos = m_pos;
    clone->m_pClonedFrom = this;
    AddRef();
    *copy = clone;
    return S_OK;
}
