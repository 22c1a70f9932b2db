// The document catalog and the document information: what the catalog points at is kept
// as reference texts or saved positions, read later by whoever needs it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"
#include "cad/pdfimport/pdf/pdfnames.h"

class Cpdfroot : public Cpdfdictionary {
public:
    ~Cpdfroot() override { Clear(); }
    int ReadKey(int index) override;
    virtual int Read();
    // Forgets the reference texts and the saved positions.
    void Clear();

    char m_outlines[32] = {};
    char m_pages[32] = {};
    Cpdfreadsts* m_acroformpos = nullptr;
    char m_pagemode[128] = {};
    char m_threads[32] = {};
    Cpdfreadsts* m_namespos = nullptr;
    std::unique_ptr<Cpdfvprefer> m_vprefer;
    Cpdfreadsts* m_markinfopos = nullptr;
    Cpdfreadsts* m_openactionpos = nullptr;
    char m_pagelayout[128] = {};
    Cpdfreadsts* m_ocpropertiespos = nullptr;
    Cpdfreadsts* m_pagelabelspos = nullptr;
    Cpdfreadsts* m_destspos = nullptr;
    char m_metadata[32] = {};
    Cpdfreadsts* m_permspos = nullptr;
    Cpdfreadsts* m_collectionpos = nullptr;
    Cpdfreadsts* m_outputintentspos = nullptr;
};

// One entry of the document information: the key with its "/", the value as text, and
// the value's kind (1 string, 4 name, 6 boolean).
struct Cpdfdocitem {
    Cwstring m_key;
    Cwstring m_value;
    int m_kind = 1;
};

class Cpdfdocinfo : public Cpdfdictionary {
public:
    int ReadOtherKey(const char* key) override;
    virtual int Read();
    void Clear() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const Cpdfdocitem* GetAt(int index) const { return m_items[static_cast<std::size_t>(index)].get(); }
    // The item of the key (with its "/"), or null.
    const Cpdfdocitem* Find(const char* key) const;

private:
    std::vector<std::unique_ptr<Cpdfdocitem>> m_items;
};

// One entry of the report of unsupported items, with the times it was reported.
struct Cwperrorlist {
    int m_kind = 0;
    Cwstring m_subject;
    Cwstring m_message;
    int m_severity = 0;
    long long m_count = 1;
};

// The entries in the order first reported; the same entry again counts on the first. Past
// kMaxItems different ones, the rest are only counted (GetUnlisted): a content stream of
// a million failing operators keeps a short list.
class Cwperrorlisttbl {
public:
    static constexpr int kMaxItems = 100;
    int Add(int kind, const char* subject, const char* message, int severity);
    int CopyFrom(const Cwperrorlisttbl& other);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const Cwperrorlist* GetAt(int index) const { return m_items[static_cast<std::size_t>(index)].get(); }
    // The times reported of entries of this severity that found no room in the list.
    long long GetUnlisted(int severity) const;
    // Every time any entry was reported since the list was made.
    long long GetTimes() const { return m_times; }
    void RemoveAll() {
        m_items.clear();
        m_index.clear();
        m_unlisted.clear();
    }

private:
    std::vector<std::unique_ptr<Cwperrorlist>> m_items;
    std::unordered_map<std::string, std::size_t> m_index;
    std::unordered_map<int, long long> m_unlisted;
    long long m_times = 0;
};
