// CMapStringToString: the class library's hash map from text to text, kept in the
// library's own buckets so that a walk over the map visits the keys in the same order
// as the library does: buckets in index order, and within a bucket the key added last
// first. A key's bucket is its hash modulo the table size (17 unless set by
// InitHashTable before the first key); the hash runs over the key's bytes as signed
// characters, hash = hash * 33 + byte. The table never grows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CMapStringToString : public CObject {
public:
    CMapStringToString() = default;
    ~CMapStringToString() override;
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    unsigned GetHashTableSize() const { return m_nHashTableSize; }
    // Takes effect while the map holds no table yet (before the first key, or after
    // RemoveAll).
    void InitHashTable(unsigned hashSize);

    bool Lookup(const char* key, CString& value) const;
    void SetAt(const char* key, const char* value);
    // The value of the key, added empty when missing.
    CString& operator[](const char* key);
    bool RemoveKey(const char* key);
    void RemoveAll();

    // A walk: null when the map is empty; GetNextAssoc gives null after the last key.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

    static std::uint32_t HashKey(const char* key);

private:
    struct Assoc {
        Assoc* next;
        std::uint32_t hash;
        CString key;
        CString value;
    };
    Assoc* Find(const char* key, std::uint32_t* bucket, std::uint32_t* hash) const;

    std::vector<Assoc*> m_table;
    unsigned m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};
