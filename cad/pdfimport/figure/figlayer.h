// Layers of a figure document and the layer numbers a shape belongs to.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figlazytbl.h"

class Cfiglayer {
public:
    Cfiglayer() = default;
    Cfiglayer(const Cfiglayer&) = delete;
    Cfiglayer& operator=(const Cfiglayer&) = delete;
    virtual ~Cfiglayer() = default;

    int Copy(const Cfiglayer& source);
    // Null with the error (-201 recorded, or the copy's) when it cannot be made.
    Cfiglayer* Clone(int* error) const;

    std::int32_t number = 0;
    Cwstring name;
    std::int32_t show = 1;
    std::int32_t locked = 0;
    std::int32_t hidden = 0;
    std::int32_t print = 1;
    std::int32_t exported = 1;
};

// Owns its layers; adding takes the layer over. Items compare equal, and the table's sort
// is stable, so sorting keeps the order of addition.
class Cfiglayerlist : public Cptrtbl {
public:
    Cfiglayerlist() : Cptrtbl(1) {}
    ~Cfiglayerlist() override { RemoveAll(); }

    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cfiglayer*>(item); }
    int Compare(Clongval, Clongval) const override { return 0; }
    int ItemKey(const void* item, long* key) const override {
        *key = static_cast<const Cfiglayer*>(item)->number;
        return 1;
    }

    // Takes the layer over; 0 or the table's error (the caller then still owns it).
    int Add(Cfiglayer* layer);
    int NextNumber() { return ++m_highest; }
    // A new layer of that number (0: the next number) and name; null with the error:
    // -200 when the number exists, -201 when memory runs out.
    Cfiglayer* AddNew(int number, const char* name, int* error);
    // Clones of the other list's layers in place of this list's; the first error.
    int CopyFrom(const Cfiglayerlist& other);
    Cfiglayer* GetLayer(int index) const { return static_cast<Cfiglayer*>(ItemAt(index)); }
    Cfiglayer* FindLayer(int number) const { return static_cast<Cfiglayer*>(FindByKey(number, nullptr)); }
    int GetHighest() const { return m_highest; }

private:
    std::int32_t m_highest = 0;
};

// A shape is on one layer or a few: the table starts at one slot and doubles.
class Cfiglayeridtbl : public Clongtbl {
public:
    Cfiglayeridtbl() { m_growstep = 1; }
};

// The layer numbers of a shape. Most shapes of a page are on no layer: the table is made
// with the first number.
class Cfigserialw;

class Cfiglayeridlist : public Cfiglazytbl<Cfiglayeridtbl, Clongval> {
public:
    // 0, or -1 when memory runs out.
    int Add(Clongval value);
    // 0, or -1 when memory runs out (this list is then empty).
    int CopyFrom(const Cfiglayeridlist& other);
    int IsEqual(const Cfiglayeridlist& other) const { return Items().IsEqual(other.Items()); }
    // Appends the numbers of a "tll" value (blank separated); a number not greater than
    // 0 records -21 with the file name and the key and value, and stops there.
    int ReadValue(const char* key, const char* value, const char* fileName);
    // The "tll=" line of the numbers, blank separated; 0 or the buffer's error.
    int WriteKeywords(Cfigserialw* out) const;
    // The last number, the one the SXF writer takes; 0 when empty.
    int GetLastId() const { return GetCount() > 0 ? static_cast<int>(GetValue(GetCount() - 1, nullptr)) : 0; }
};

// Layer blocks and layer ids are written only for format versions above this one.
inline constexpr int kFigLayerVersion = 520;
