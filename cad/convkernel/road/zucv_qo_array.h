// CQoArray: an ordered array whose elements other data refer to by a stable key rather
// than by position (stations by hash, checker items by data type). Positions shift on
// insertion and removal; the key map follows them. CZuCvAutoDelArray owns pointer
// elements and deletes each one that leaves the array while its owner flag is set.
//
// The next free key is only a hint: the lower bound minus 1 (0) means "no free key
// known". Adding a key that is already in use maps the key to the new element and leaves
// the old element without a key.
#pragma once

#include <map>
#include <stdexcept>
#include <vector>

template <class TYPE, class ARG_TYPE, class KEY>
class CQoArray {
public:
    CQoArray() = default;
    CQoArray(const CQoArray&) = default;
    CQoArray& operator=(const CQoArray&) = default;
    virtual ~CQoArray() = default;

    int Add(ARG_TYPE element, KEY key) {
        m_aryData.push_back(element);
        const int index = static_cast<int>(m_aryData.size()) - 1;
        m_mapKey[key] = index;
        CountKey(key);
        return index;
    }

    void InsertAt(int position, ARG_TYPE element, KEY key) {
        if (position < 0 || position > GetSize()) throw std::invalid_argument("CQoArray::InsertAt");
        for (auto& entry : m_mapKey) {
            if (entry.second >= position) ++entry.second;
        }
        m_aryData.insert(m_aryData.begin() + position, element);
        m_mapKey[key] = position;
        CountKey(key);
    }

    virtual void RemoveAt(int position, int count = 1) {
        if (position < 0 || count < 1) return;
        const KEY none = NoKey();
        const KEY first = GetKey(position);
        if (first != none) m_mapKey.erase(first);
        if (m_nCounter == 0) m_nNextKey = first;
        for (int i = position + 1; i < position + count; ++i) {
            const KEY key = GetKey(i);
            if (key != none) m_mapKey.erase(key);
            if (m_nCounter == 0 && key < m_nNextKey) m_nNextKey = key;
        }
        for (auto& entry : m_mapKey) {
            if (entry.second >= position + count) entry.second -= count;
        }
        if (position < GetSize()) {
            const int end = position + count < GetSize() ? position + count : GetSize();
            m_aryData.erase(m_aryData.begin() + position, m_aryData.begin() + end);
        }
    }

    virtual void RemoveAll() {
        m_aryData.clear();
        m_mapKey.clear();
    }

    // The key of the element at `index`; 0 (the lower bound minus 1) when it has none.
    KEY GetKey(int index) const {
        for (const auto& entry : m_mapKey) {
            if (entry.second == index) return entry.first;
        }
        return NoKey();
    }
    // The index of `key`; -1 when no element has it.
    int GetIndex(KEY key) const {
        const auto it = m_mapKey.find(key);
        return it != m_mapKey.end() ? it->second : -1;
    }
    // The key of every index at once (0 for an index without one), for walks over the
    // whole array.
    std::vector<KEY> GetKeys() const {
        std::vector<KEY> keys(m_aryData.size(), NoKey());
        for (const auto& entry : m_mapKey) {
            if (entry.second >= 0 && entry.second < GetSize() && keys[entry.second] == NoKey())
                keys[entry.second] = entry.first;
        }
        return keys;
    }
    int GetSize() const { return static_cast<int>(m_aryData.size()); }
    int GetCount() const { return GetSize(); }
    // An index outside the array raises std::invalid_argument.
    TYPE& GetAt(int index) { return m_aryData.at(CheckIndex(index)); }
    const TYPE& GetAt(int index) const { return m_aryData.at(CheckIndex(index)); }
    TYPE& operator[](int index) { return GetAt(index); }
    const TYPE& operator[](int index) const { return GetAt(index); }

    KEY GetNextKey() const { return m_nNextKey; }
    void SetCounter(int on) { m_nCounter = on; }
    int IsCounter() const { return m_nCounter; }

protected:
    KEY NoKey() const { return static_cast<KEY>(m_nLowerKey - 1); }
    void RestartKeys() { m_nNextKey = m_nLowerKey; }
    int CheckIndex(int index) const {
        if (index < 0 || index >= GetSize()) throw std::invalid_argument("CQoArray index");
        return index;
    }

private:
    void CountKey(KEY key) {
        if (m_nCounter != 0) {
            if (key >= m_nNextKey) {
                if (key < m_nUpperKey) {
                    m_nNextKey = static_cast<KEY>(key + 1);
                } else {
                    m_nNextKey = NoKey();
                    m_nCounter = 0;
                }
            }
        } else if (key == m_nNextKey) {
            m_nNextKey = NoKey();
        }
    }

    std::vector<TYPE> m_aryData;
    std::map<KEY, int> m_mapKey;
    KEY m_nNextKey = 1;
    KEY m_nLowerKey = 1;
    KEY m_nUpperKey = 2147483647;
    int m_nCounter = 0;
};

// The owning form: TYPE is a pointer type.
template <class TYPE, class ARG_TYPE, class KEY>
class CZuCvAutoDelArray : public CQoArray<TYPE, ARG_TYPE, KEY> {
    using Base = CQoArray<TYPE, ARG_TYPE, KEY>;

public:
    CZuCvAutoDelArray() = default;
    // A copy shares the pointed-to objects, so it never owns them.
    CZuCvAutoDelArray(const CZuCvAutoDelArray& src) : Base(src) {}
    CZuCvAutoDelArray& operator=(const CZuCvAutoDelArray& src) {
        if (this != &src) {
            DeleteElements(0, this->GetSize());
            Base::operator=(src);
            m_bAutoDelete = 0;
        }
        return *this;
    }
    ~CZuCvAutoDelArray() override { DeleteElements(0, this->GetSize()); }

    void SetAutoDelete(int on) { m_bAutoDelete = on; }
    int IsAutoDelete() const { return m_bAutoDelete; }

    void RemoveAt(int position, int count = 1) override {
        if (position >= 0 && count > 0) DeleteElements(position, position + count);
        Base::RemoveAt(position, count);
    }
    // Emptied, the array hands out keys from the start again.
    void RemoveAll() override {
        DeleteElements(0, this->GetSize());
        Base::RemoveAll();
        this->RestartKeys();
    }

private:
    void DeleteElements(int from, int to) {
        if (m_bAutoDelete == 0) return;
        if (to > this->GetSize()) to = this->GetSize();
        for (int i = from; i < to; ++i) {
            delete this->GetAt(i);
            this->GetAt(i) = nullptr;
        }
    }

    int m_bAutoDelete = 0;
};
