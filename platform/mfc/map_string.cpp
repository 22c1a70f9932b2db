#include "platform/mfc/map_string.h"

#include <cstring>

#include "platform/mfc/exceptions.h"

CMapStringToString::~CMapStringToString() {
    RemoveAll();
}

void CMapStringToString::InitHashTable(unsigned hashSize) {
    if (hashSize == 0) throw CInvalidArgException();
    if (m_table.empty()) m_nHashTableSize = hashSize;
}

std::uint32_t CMapStringToString::HashKey(const char* key) {
    if (key == nullptr) throw CInvalidArgException();
    std::uint32_t hash = 0;
    for (; *key != '\0'; ++key) {
        // The library's characters are signed: bytes from 0x80 on add as negatives.
        hash = (hash << 5) + hash + static_cast<std::uint32_t>(static_cast<signed char>(*key));
    }
    return hash;
}

CMapStringToString::Assoc* CMapStringToString::Find(const char* key, std::uint32_t* bucket,
                                                    std::uint32_t* hash) const {
    *hash = HashKey(key);
    *bucket = *hash % m_nHashTableSize;
    if (m_table.empty()) return nullptr;
    for (Assoc* a = m_table[*bucket]; a != nullptr; a = a->next) {
        if (a->hash == *hash && std::strcmp(a->key.GetString(), key) == 0) return a;
    }
    return nullptr;
}

bool CMapStringToString::Lookup(const char* key, CString& value) const {
    std::uint32_t bucket = 0;
    std::uint32_t hash = 0;
    const Assoc* a = Find(key, &bucket, &hash);
    if (a == nullptr) return false;
    value = a->value;
    return true;
}

CString& CMapStringToString::operator[](const char* key) {
    std::uint32_t bucket = 0;
    std::uint32_t hash = 0;
    Assoc* a = Find(key, &bucket, &hash);
    if (a != nullptr) return a->value;
    if (m_table.empty()) m_table.assign(m_nHashTableSize, nullptr);
    a = new Assoc{m_table[bucket], hash, CString(key), CString()};
    m_table[bucket] = a;
    ++m_nCount;
    return a->value;
}

void CMapStringToString::SetAt(const char* key, const char* value) {
    (*this)[key] = value;
}

bool CMapStringToString::RemoveKey(const char* key) {
    if (m_table.empty()) return false;
    std::uint32_t bucket = 0;
    std::uint32_t hash = 0;
    if (Find(key, &bucket, &hash) == nullptr) return false;
    for (Assoc** link = &m_table[bucket]; *link != nullptr; link = &(*link)->next) {
        Assoc* a = *link;
        if (a->hash == hash && std::strcmp(a->key.GetString(), key) == 0) {
            *link = a->next;
            delete a;
            --m_nCount;
            return true;
        }
    }
    return false;
}

void CMapStringToString::RemoveAll() {
    for (Assoc* head : m_table) {
        while (head != nullptr) {
            Assoc* next = head->next;
            delete head;
            head = next;
        }
    }
    m_table.clear();
    m_nCount = 0;
}

POSITION CMapStringToString::GetStartPosition() const {
    for (Assoc* head : m_table) {
        if (head != nullptr) return reinterpret_cast<POSITION>(head);
    }
    return nullptr;
}

void CMapStringToString::GetNextAssoc(POSITION& pos, CString& key, CString& value) const {
    if (pos == nullptr) throw CInvalidArgException();
    const Assoc* a = reinterpret_cast<const Assoc*>(pos);
    key = a->key;
    value = a->value;
    const Assoc* next = a->next;
    for (std::uint32_t b = a->hash % m_nHashTableSize + 1; next == nullptr && b < m_table.size();
         ++b) {
        next = m_table[b];
    }
    pos = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
}
