// The class library's growable arrays: CArray and its fixed kinds CDWordArray, CPtrArray
// and CObArray, and CStringArray.
//
// CDWordArray, CObArray and CStringArray are archived as objects under their class names
// (schema 0), as the class library registers them.
//
// The rules the callers rely on:
// - new elements are zero-filled (value-initialised); SetSize keeps the leading elements;
// - an array that never held elements, or was emptied or sized to 0, has no buffer
//   (GetData() is null);
// - growth: when the buffer must grow, it grows by the growth step, or with a step of 0
//   by an eighth of the size (at least 4, at most 1024 elements), or to the size asked for
//   when that is larger; SetAtGrow, and InsertAt at or beyond the end, grow the array
//   with zero elements first;
// - an index outside [0, size), a negative size or count, and appending an array to
//   itself raise CInvalidArgException; memory exhaustion raises CMemoryException.
// Pointers into the buffer stay valid until the array next changes its size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/object.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override { Release(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    // A negative growBy keeps the current growth step.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(INT_PTR i) const { return m_pData[Checked(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_pData[Checked(i)] = v; }
    TYPE& ElementAt(INT_PTR i) { return m_pData[Checked(i)]; }
    const TYPE& ElementAt(INT_PTR i) const { return m_pData[Checked(i)]; }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    void SetAtGrow(INT_PTR i, ARG_TYPE v);
    INT_PTR Add(ARG_TYPE v) {
        const INT_PTR i = m_nSize;
        SetAtGrow(i, v);
        return i;
    }
    // Returns the index of the first appended element (the old size).
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    void RemoveAt(INT_PTR i, INT_PTR nCount = 1);

    // The count as archives write counts, then each element's raw bytes.
    void Serialize(CArchive& ar) override;

private:
    INT_PTR Checked(INT_PTR i) const {
        if (i < 0 || i >= m_nSize) throw CInvalidArgException();
        return i;
    }
    static TYPE* Allocate(INT_PTR n);
    void Release();

    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
TYPE* CArray<TYPE, ARG_TYPE>::Allocate(INT_PTR n) {
    if (n > static_cast<INT_PTR>(std::numeric_limits<std::size_t>::max() / sizeof(TYPE) / 2)) {
        throw CMemoryException();
    }
    void* p = ::operator new(static_cast<std::size_t>(n) * sizeof(TYPE), std::nothrow);
    if (p == nullptr) throw CMemoryException();
    return static_cast<TYPE*>(p);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Release() {
    if (m_pData == nullptr) return;
    std::destroy_n(m_pData, m_nSize);
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
    if (nNewSize < 0) throw CInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        Release();
        return;
    }
    if (m_pData == nullptr) {
        const INT_PTR alloc = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
        m_pData = Allocate(alloc);
        std::uninitialized_value_construct_n(m_pData, nNewSize);
        m_nSize = nNewSize;
        m_nMaxSize = alloc;
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize) {
            std::uninitialized_value_construct_n(m_pData + m_nSize, nNewSize - m_nSize);
        } else {
            std::destroy_n(m_pData + nNewSize, m_nSize - nNewSize);
        }
        m_nSize = nNewSize;
        return;
    }
    INT_PTR grow = m_nGrowBy;
    if (grow == 0) {
        // Without a step the buffer grows by an eighth, which keeps the heap quiet.
        grow = m_nSize / 8;
        grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
    }
    const INT_PTR newMax = nNewSize < m_nMaxSize + grow ? m_nMaxSize + grow : nNewSize;
    TYPE* data = Allocate(newMax);
    std::uninitialized_move_n(m_pData, m_nSize, data);
    std::uninitialized_value_construct_n(data + m_nSize, nNewSize - m_nSize);
    std::destroy_n(m_pData, m_nSize);
    ::operator delete(m_pData);
    m_pData = data;
    m_nSize = nNewSize;
    m_nMaxSize = newMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
        Release();
        return;
    }
    TYPE* data = Allocate(m_nSize);
    std::uninitialized_move_n(m_pData, m_nSize, data);
    std::destroy_n(m_pData, m_nSize);
    ::operator delete(m_pData);
    m_pData = data;
    m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR i, ARG_TYPE v) {
    if (i < 0) throw CInvalidArgException();
    if (i >= m_nSize) {
        // v may refer into this array's buffer, which growing frees.
        TYPE copy(v);
        SetSize(i + 1, -1);
        m_pData[i] = std::move(copy);
        return;
    }
    m_pData[i] = v;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    if (this == &src) throw CInvalidArgException();
    const INT_PTR old = m_nSize;
    SetSize(m_nSize + src.m_nSize, -1);
    for (INT_PTR k = 0; k < src.m_nSize; ++k) m_pData[old + k] = src.m_pData[k];
    return old;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
    if (this == &src) return;
    SetSize(src.m_nSize, -1);
    for (INT_PTR k = 0; k < src.m_nSize; ++k) m_pData[k] = src.m_pData[k];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR nCount) {
    if (i < 0 || nCount <= 0) throw CInvalidArgException();
    TYPE copy(v);  // v may refer into the buffer that moves
    if (i >= m_nSize) {
        SetSize(i + nCount, -1);
    } else {
        const INT_PTR old = m_nSize;
        SetSize(m_nSize + nCount, -1);
        std::move_backward(m_pData + i, m_pData + old, m_pData + old + nCount);
    }
    for (INT_PTR k = 0; k < nCount; ++k) m_pData[i + k] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (pNewArray == nullptr || nStartIndex < 0) throw CInvalidArgException();
    const INT_PTR n = pNewArray->m_nSize;
    if (n == 0) return;
    if (pNewArray == this) {
        // Inserting an array into itself inserts the elements as they were before.
        CArray snapshot;
        snapshot.Copy(*this);
        InsertAt(nStartIndex, &snapshot);
        return;
    }
    InsertAt(nStartIndex, pNewArray->m_pData[0], n);
    for (INT_PTR k = 1; k < n; ++k) m_pData[nStartIndex + k] = pNewArray->m_pData[k];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR i, INT_PTR nCount) {
    if (i < 0 || nCount < 0 || nCount > m_nSize - i) throw CInvalidArgException();
    std::move(m_pData + i + nCount, m_pData + m_nSize, m_pData + i);
    std::destroy_n(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<std::uint64_t>(m_nSize));
            if (m_nSize > 0) {
                ar.Write(m_pData, static_cast<unsigned>(m_nSize * sizeof(TYPE)));
            }
        } else {
            const std::uint32_t n = ar.ReadCount();
            ar.CheckRemaining(n, sizeof(TYPE));
            SetSize(n, -1);
            if (n > 0) ar.EnsureRead(m_pData, static_cast<unsigned>(n * sizeof(TYPE)));
        }
    } else {
        // Elements without a raw byte form are archived by the derived arrays that hold them.
        (void)ar;
        throw CNotSupportedException();
    }
}

class CDWordArray : public CArray<std::uint32_t, std::uint32_t> {
    VT_DECLARE_SERIAL(CDWordArray)
};

// Unsigned 32-bit values; archived as raw elements, as CDWordArray.
class CUIntArray : public CArray<unsigned, unsigned> {};

// Pointers have no archived form: Serialize reads and writes nothing.
class CPtrArray : public CArray<void*, void*> {
public:
    void Serialize(CArchive&) override {}
};

// Serialize writes the count and then each element as an object (WriteObject), so that
// shared elements are written once and read back as one object.
class CObArray : public CArray<CObject*, CObject*> {
    VT_DECLARE_SERIAL(CObArray)
    void Serialize(CArchive& ar) override;
};

// Serialize writes the count and then each text as an archive string.
class CStringArray : public CArray<CString, const char*> {
    VT_DECLARE_SERIAL(CStringArray)
    void Serialize(CArchive& ar) override;
};
