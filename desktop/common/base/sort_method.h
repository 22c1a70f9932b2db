// The sort keys of TSort and their comparison rules: one TSortItem per row during a
// sort run, of the class that belongs to the run's TSortMethod.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/vcl/rtl/object.h"

class TSort;

enum TSortMethod {
    smInteger,
    smDouble,
    smString,
    smNumString,
    smUser,
    smIndex,
    smSktString,
    smAnsiString
};

// Where the key of row Index lies: an std::int32_t, a double or an std::string, by the
// method (for smIndex the std::int32_t row that is to land at place Index).
using TGetSortItemEvent = std::function<const void*(TSort* Sender, int Index)>;
// Negative, 0 or positive as row Index1 sorts before, with or after row Index2.
using TCompareDataEvent = std::function<int(TSort* Sender, int Index1, int Index2)>;
// Save row Index into the caller's one spare place.
using TPushDataEvent = std::function<void(TSort* Sender, int Index)>;
// Move row IndexF to place IndexT, or exchange the two when no push and pop are given.
using TMoveDataEvent = std::function<void(TSort* Sender, int IndexT, int IndexF)>;
// Put the saved row into place Index.
using TPopDataEvent = std::function<void(TSort* Sender, int Index)>;

class TSortItem : public vcl::TObject {
public:
    // Copies the key from where OnGetSortItem said it lies.
    virtual void SetKey(const void* Key) = 0;
    // Negative, 0 or positive as this item's key sorts before, with or after Other's.
    virtual int Compare(const TSortItem& Other) const = 0;

    // The run's SortInverse; marks the visited items while the rows move.
    bool Inverse = false;
    // The row's starting index (TSIIndex: the row that is to land at its place).
    int Index = 0;
};

class TSIInteger : public TSortItem {
public:
    void SetKey(const void* Key) override;
    int Compare(const TSortItem& Other) const override;
    std::int32_t Key = 0;
};

// 1 when greater, 0 when equal, otherwise -1: a NaN on either side gives -1.
class TSIDouble : public TSortItem {
public:
    void SetKey(const void* Key) override;
    int Compare(const TSortItem& Other) const override;
    double Key = 0;
};

// Byte by byte, unsigned; a prefix sorts first.
class TSIString : public TSortItem {
public:
    void SetKey(const void* Key) override;
    int Compare(const TSortItem& Other) const override;
    std::string Key;
};

class TSINumString : public TSIString {
public:
    int Compare(const TSortItem& Other) const override;
};

class TSISktString : public TSIString {
public:
    int Compare(const TSortItem& Other) const override;
};

// The Japanese system's case-insensitive order: ASCII letters folded, double-byte
// characters by their bytes.
class TSIAnsiString : public TSIString {
public:
    int Compare(const TSortItem& Other) const override;
};

// Compares through the sort's OnCompareData with the two rows' starting indexes; equal
// when no event is set.
class TSIByEvent : public TSortItem {
public:
    void SetKey(const void*) override {}
    int Compare(const TSortItem& Other) const override;
    TSort* Sort = nullptr;
    TCompareDataEvent OnCompareData;
};

// An explicit target table: Key is the place, Index the row that belongs there. Places
// keep their order; two places that name the same row raise when compared.
class TSIIndex : public TSortItem {
public:
    void SetKey(const void* Key) override;
    int Compare(const TSortItem& Other) const override;
    std::int32_t Key = 0;
};

// "並べ替え結果の Index 番号が重複しています！": a row named by two places.
extern const char* const kSortDuplicateIndexMessage;

// -1, 0 or 1 by byte order.
int CompareTextOrder(std::string_view a, std::string_view b);
// Texts with embedded numbers: prefixes (up to the first of "0123456789.") by byte
// order, then the numbers that follow by value, piece after piece. item2 sorts before
// item10; 1.2.3 reads as 1.2; an empty number is 0, so a and a0 are equal.
int CompareNumString(std::string_view a, std::string_view b);
// Survey stations such as No.1+20.5: prefix, main number, signed offset, piece after
// piece. No.1+5 sorts before No.1+20, No.2 before No.10.
int CompareStationString(std::string_view a, std::string_view b);
