// CID maps: tables of code ranges that turn the character codes of CID-keyed fonts into
// CIDs, or CIDs and codes into Unicode values. They come from the map files of the
// settings folder ("first last value" lines) or from CMap programs embedded in a PDF.
// A range maps code c (first <= c <= last) to value + (c - first); ranges stay whole,
// so a CMap range of four billion codes is one entry. Codes compare as unsigned 32-bit
// numbers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/answers.h"
#include "cad/pdfimport/pdf/ptrindex.h"

struct Ccidmapentry {
    std::int32_t seq;  // the order in which the entry was read; 0 marks a lookup key
    std::int32_t first;
    std::int32_t last;
    std::int32_t value;
};
static_assert(sizeof(Ccidmapentry) == 16);

// The compare function of the code index: a lookup key (seq 0) against an entry gives 0
// when the key's code lies in the entry's range, negative when the entry lies below the
// code and positive when above; two entries order by their first code.
int CompareCodeRange(const Ccidmapentry* entry, const Ccidmapentry* key);

// Of ranges given as (first, last) pairs, those that lie wholly within another range
// are marked for removal; of equal ranges the earlier stays, or with laterWins the
// later. Ranges that only overlap both stay. Sorted and swept: O(n log n).
std::vector<bool> FindCoveredRanges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges, int laterWins);

class Cpcidmap : public Cptrtbl {
public:
    Cpcidmap() = default;
    ~Cpcidmap() override;

    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    void RemoveAll() override;
    int IsEqual(const Clongtbl& other) const override;
    // The input sets the size: the room doubles rather than growing by a step. An entry
    // added drops the index, which is built again once the table is filled.
    int Add(Clongval value) override {
        FreeIndexes();
        if (m_count == m_capacity && m_capacity > m_growstep) m_growstep = m_capacity;
        return Cptrtbl::Add(value);
    }

    // The value of the code: the range's value plus the offset, or with rangeStart the
    // range's own value; 0 without a code index or when no range holds the code.
    virtual std::int32_t Lookup(std::int32_t code, int rangeStart);
    // The entry whose range holds the code, or null.
    const Ccidmapentry* FindRange(std::int32_t code);
    // The Unicode text of the code in a map read from bf sections: the whole destination
    // of the CMap (a character with a variation selector, a ligature's letters) with its
    // last unit offset within a range; else the value as one character. False when no
    // range holds the code.
    bool LookupText(std::int32_t code, std::u16string* out);

    // Reads a map file ("#" comments, "Version" lines, "first last value" lines; words
    // of at most 127 characters), then builds the code index. 0, -20 recorded with
    // "Filename", -201.
    int LoadMapFile(const char* path, int removeCovered);
    // Parses a CMap program: the cidrange, notdefrange, bfrange and bfchar sections
    // become entries (bf destinations decoded as UTF-16BE); then the code index is built
    // with covered entries removed. 0, -23 for a malformed item, -201.
    int ParseCMap(const unsigned char* data, int length);
    int BuildCodeIndex(int removeCovered);
    int BuildIndex();
    void FreeValueIndex();
    const Ccidmapentry* FindByValue(std::int32_t value);
    const Ccidmapentry* GetByValueOrder(int i) const;
    void RemoveCovered();
    // A CMap program maps code by code: where its ranges overlap, each code keeps the
    // value of the first range naming it (of the last with m_laterwins); the ranges are
    // cut so that no two overlap.
    // 0, or -201 when memory runs out.
    int KeepFirstPerCode();

    // One entry per call (values of one item of a section): 2 values (code, value) or 3
    // (first, last, value); -23 otherwise.
    int AddRange(const std::uint32_t* values, int count);
    // first, last, then one value per code: single-code entries; -23 below 3 values.
    int AddArrayRange(const std::uint32_t* values, int count);
    int AddEntry(std::int32_t first, std::int32_t last, std::int32_t value);

    const Ccidmapentry* EntryAt(int i) const { return static_cast<const Ccidmapentry*>(ItemAt(i)); }
    Ccidmapentry* MutableEntryAt(int i) { return static_cast<Ccidmapentry*>(ItemAt(i)); }
    int HasCodeIndex() const { return m_codeindex.IsBuilt(); }

    int m_laterwins = 0;

protected:
    void FreeIndexes();
    // The entries with the Unicode texts of the destinations that are more than one
    // UTF-16 unit, by sequence number.
    std::unordered_map<std::int32_t, std::u16string> m_texts;
    std::int32_t m_nextseq = 0;

private:
    // FindRange's last answers by code, dropped with the index.
    Cpanswers<const Ccidmapentry*> m_rangeanswers;
    Cptrtblindex m_codeindex;
    Cptrtblindex m_valueindex;
    int ParseToken(const char* token, int length, int* block, int* inArray, std::vector<std::uint32_t>* values,
                   std::vector<std::u16string>* texts);
    int AddUnicodeItem(const std::vector<std::uint32_t>& values, const std::vector<std::u16string>& texts,
                       int array);
};

// Decodes big-endian UTF-16 bytes into code points (a lone surrogate stays as it is).
std::vector<std::uint32_t> DecodeUtf16Be(const std::u16string& units);

// One map of the settings folder with its kind (999 until it has loaded).
class Clocalcmapset {
public:
    Clocalcmapset() = default;
    virtual ~Clocalcmapset() = default;
    Cpcidmap m_map;
    int m_kind = 999;
};

// The maps of the settings folder by kind, loaded on first use and kept for the table's
// life: 0 "fix-h.map", 1 "fix-v.map", 2 "var-h.map", 3 "var-v.map", 5 "ajp1_u16.map",
// 6 "ajp1_u16alt.map".
class Ccidmaptbl : public Clongtbl {
public:
    Ccidmaptbl() = default;
    ~Ccidmaptbl() override;
    void RemoveAll() override;

    // The folder of the map files; empty or null: the program's folder ("." when it
    // cannot be had). A separator is appended. 0, or -11 beyond 1024 bytes.
    int SetFolder(const char* path);
    void SetSubFolder(const char* text);
    const char* GetFolder() const { return m_folder.GetStr(); }
    // The map of the kind, loaded the first time; null on failure (-11 ("arg: kind")
    // for an unknown kind, -20 ("Filename") for a missing file, -201).
    Cpcidmap* GetMap(int kind);
    Cpcidmap* LoadMap(int kind);

private:
    Cwstring m_folder;
    Cwstring m_subfolder;
};

// The map file name of a kind, or null.
const char* CidMapFileName(int kind);
