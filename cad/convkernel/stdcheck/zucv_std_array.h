// The owning typed pointer arrays of the drawing-standard classes: items are appended,
// read and deleted by position, and destroyed with the array, last first. A position
// outside the array raises CInvalidArgException, as the class library's arrays do.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/exceptions.h"

template <class T>
class ZuCvOwnedArray {
public:
    ZuCvOwnedArray() = default;
    ZuCvOwnedArray(const ZuCvOwnedArray&) = delete;
    ZuCvOwnedArray& operator=(const ZuCvOwnedArray&) = delete;
    ~ZuCvOwnedArray() { Clear(); }

    int Add(T* item) {
        m_items.emplace_back(item);
        return static_cast<int>(m_items.size()) - 1;
    }
    void InsertAt(int i, T* item) {
        if (i < 0 || i > GetCount()) throw CInvalidArgException();
        m_items.emplace(m_items.begin() + i, item);
    }
    T* GetAt(int i) const { return m_items[Checked(i)].get(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Delete(int i) { m_items.erase(m_items.begin() + Checked(i)); }
    // Hands the item at the position back to the caller, who owns it from then on.
    T* Release(int i) {
        T* item = m_items[Checked(i)].release();
        m_items.erase(m_items.begin() + i);
        return item;
    }
    void Clear() {
        while (!m_items.empty()) m_items.pop_back();
    }

private:
    std::size_t Checked(int i) const {
        if (i < 0 || i >= GetCount()) throw CInvalidArgException();
        return static_cast<std::size_t>(i);
    }
    std::vector<std::unique_ptr<T>> m_items;
};

// A plain value array with the same position rule.
template <class T>
class ZuCvValueArray {
public:
    int Add(T value) {
        m_items.push_back(value);
        return static_cast<int>(m_items.size()) - 1;
    }
    const T& GetAt(int i) const { return m_items[Checked(i)]; }
    void SetAt(int i, T value) { m_items[Checked(i)] = value; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Delete(int i) { m_items.erase(m_items.begin() + Checked(i)); }
    void Clear() { m_items.clear(); }

private:
    std::size_t Checked(int i) const {
        if (i < 0 || i >= GetCount()) throw CInvalidArgException();
        return static_cast<std::size_t>(i);
    }
    std::vector<T> m_items;
};
