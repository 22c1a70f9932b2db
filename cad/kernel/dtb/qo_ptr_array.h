// CQoPtrArray: the numbered owning table of the figure's named resources (character,
// font and line styles, line-end shapes, the user log, layers, filters, extra data). The
// array order is the display and file order; a map finds an entry by its number. With
// the owning flag set, removing an entry deletes it.
#pragma once

#include <unordered_map>

#include "platform/mfc/array.h"
#include "platform/mfc/exceptions.h"

template <class TYPE, class KEY = int>
class CQoPtrArray : public CObArray {
public:
    explicit CQoPtrArray(int owning = 1) : m_bOwning(owning) {}
    CQoPtrArray(const CQoPtrArray&) = delete;
    CQoPtrArray& operator=(const CQoPtrArray&) = delete;
    ~CQoPtrArray() override { RemoveAll(); }

    void SetOwning(int owning) { m_bOwning = owning; }
    int IsOwning() const { return m_bOwning; }

    TYPE* GetAt(INT_PTR i) const { return static_cast<TYPE*>(CObArray::GetAt(i)); }
    TYPE* operator[](INT_PTR i) const { return GetAt(i); }

    // Appends the entry under the number; its index.
    INT_PTR Add(KEY number, TYPE* entry) {
        m_map[number] = entry;
        return CObArray::Add(entry);
    }
    // The entry held under the number, or null.
    TYPE* Lookup(KEY number) const {
        const auto it = m_map.find(number);
        return it == m_map.end() ? nullptr : it->second;
    }
    // Index of the entry under the number, -1 when none.
    INT_PTR GetIndexOfNo(KEY number) const {
        TYPE* entry = Lookup(number);
        return entry == nullptr ? -1 : Find(entry);
    }
    // Index of the pointer, -1 for a null or absent one.
    INT_PTR Find(const TYPE* entry) const {
        if (entry == nullptr) return -1;
        for (INT_PTR i = 0; i < GetSize(); ++i)
            if (CObArray::GetAt(i) == entry) return i;
        return -1;
    }
    // Puts the pointer at the index (out of range: CInvalidArgException); the map is not
    // touched.
    INT_PTR Replace(INT_PTR i, TYPE* entry) {
        CObArray::SetAt(i, entry);
        return i;
    }
    // Files the entry under the number, in place of the one filed there; the array is not
    // touched.
    void Rebind(KEY number, TYPE* entry) { m_map[number] = entry; }
    // Removes the entry at the index under its number; the number becomes the hint.
    void RemoveAt(INT_PTR i, KEY number) {
        TYPE* entry = GetAt(i);
        CObArray::RemoveAt(i);
        const auto it = m_map.find(number);
        if (it != m_map.end() && it->second == entry) m_map.erase(it);
        m_nHint = static_cast<int>(number);
        if (m_bOwning) delete entry;
    }
    void RemoveAll() {
        if (m_bOwning)
            for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
        CObArray::RemoveAll();
        m_map.clear();
        m_nHint = 0;
    }
    // Exchanges two entries (out of range: CInvalidArgException); 0 when either is null.
    int Swap(INT_PTR a, INT_PTR b) {
        TYPE* pa = GetAt(a);
        TYPE* pb = GetAt(b);
        if (pa == nullptr || pb == nullptr) return 0;
        CObArray::SetAt(a, pb);
        CObArray::SetAt(b, pa);
        return 1;
    }

    // A free number of [lowest, highest]: the hint when it is free, else the lowest free
    // one. The hint then moves to the next free number above the result, or the lowest
    // free one below it. False when every number is taken.
    bool GetFreeNo(KEY lowest, KEY highest, KEY* out, bool skipHint = false) {
        const int lo = static_cast<int>(lowest), hi = static_cast<int>(highest);
        int found = -1;
        if (!skipHint && m_nHint >= lo && m_nHint <= hi && IsFree(m_nHint)) found = m_nHint;
        for (int n = lo; found < 0 && n <= hi; ++n)
            if (IsFree(n)) found = n;
        m_nHint = lo - 1;
        if (found < 0) return false;
        for (int n = found + 1; n <= hi; ++n)
            if (IsFree(n)) {
                m_nHint = n;
                break;
            }
        if (m_nHint == lo - 1)
            for (int n = lo; n < found; ++n)
                if (IsFree(n)) {
                    m_nHint = n;
                    break;
                }
        if (out != nullptr) *out = static_cast<KEY>(found);
        return true;
    }
    int GetHint() const { return m_nHint; }

private:
    bool IsFree(int n) const { return Lookup(static_cast<KEY>(n)) == nullptr; }

    std::unordered_map<KEY, TYPE*> m_map;
    int m_bOwning;
    int m_nHint = 0;
};
