/*
 * Creates the interface font, hands out a font name list kept for the whole process, and
 * implements a hash map from a key to a list of distinct texts. The font list is made on first use
 * and stays until the unload function deletes it. The map owns its value lists through plain
 * pointers, so every removal goes through RemoveAll.
 */
#include "cad/convkernel/base/small_containers.h"

#include "cad/convkernel/base/sys_helpers.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/base/zucv_string_list.h"
#include "platform/mfc/map_string.h"

namespace {

// Decides the order in which keys are listed, so it has to match the class library's map.
constexpr unsigned kBuckets = 17;

CZuCvStringList* fontList = nullptr;

}  // namespace

void ZuCvUnloadFontList() {
    delete fontList;
    // Reset so that a later request makes a new list instead of using the deleted one.
    fontList = nullptr;
}

void GetFontInfo(HFONT* font, int bold) {
    if (font == nullptr) return;
    LOGFONTA description{};
    GetFontInfo(description, bold);
    *font = CreateFontIndirectA(&description);
}

int GetZuCvFonts(CStringList* list, int first, int second) {
    if (fontList == nullptr) fontList = new CZuCvStringList(first, second);
    // Runs on each call, so that changed flags take effect on the existing list. A null `list`
    // just prepares the names.
    fontList->MakeFontList(first, second, 0);
    if (list != nullptr)
        for (POSITION p = fontList->GetHeadPosition(); p != nullptr;) list->AddTail(fontList->GetNext(p));
    return 1;
}

CZuCvMapStringToStringList::~CZuCvMapStringToStringList() {
    RemoveAll();
}

const CZuCvMapStringToStringList::Entry* CZuCvMapStringToStringList::Find(const char* key) const {
    // There are no buckets before the first key, and indexing them would be out of range.
    if (m_buckets.empty()) return nullptr;
    for (const Entry& entry : m_buckets[CMapStringToString::HashKey(key) % kBuckets])
        if (entry.key == key) return &entry;
    return nullptr;
}

void CZuCvMapStringToStringList::SetAt(const char* key, const char* value) {
    if (key == nullptr) key = "";
    if (value == nullptr) value = "";
    // A known key does not change the count, and a value already in its list is dropped.
    if (const Entry* entry = Find(key)) {
        if (entry->values->Find(value) == nullptr) entry->values->AddTail(value);
        return;
    }
    if (m_buckets.empty()) m_buckets.resize(kBuckets);
    auto* values = new CStringList(10);
    values->AddTail(value);
    std::vector<Entry>& bucket = m_buckets[CMapStringToString::HashKey(key) % kBuckets];
    bucket.insert(bucket.begin(), Entry{key, values});  // the newest first, as the library walks
    ++m_nCount;
}

int CZuCvMapStringToStringList::Lookup(const char* key, CStringList& values) const {
    values.RemoveAll();
    // `values` was emptied first, so an unknown key leaves it empty; on success it receives
    // copies.
    const Entry* entry = Find(key != nullptr ? key : "");
    if (entry == nullptr) return 0;
    for (POSITION p = entry->values->GetHeadPosition(); p != nullptr;) values.AddTail(entry->values->GetNext(p));
    return 1;
}

int CZuCvMapStringToStringList::GetKeyStrings(CStringList& keys) const {
    keys.RemoveAll();
    for (const std::vector<Entry>& bucket : m_buckets)
        for (const Entry& entry : bucket) keys.AddTail(entry.key);
    return keys.IsEmpty() ? 0 : 1;
}

void CZuCvMapStringToStringList::RemoveAll() {
    // Clearing the vectors frees only the pointers, so the lists are deleted before.
    for (std::vector<Entry>& bucket : m_buckets)
        for (Entry& entry : bucket) delete entry.values;
    m_buckets.clear();
    m_nCount = 0;
}
