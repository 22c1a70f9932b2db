// CQoDataArray: a small serializable dictionary from names to blocks of bytes, kept in
// insertion order, through which kernel objects attach application data to themselves
// and store it with themselves in the figure file. Names compare case-sensitively.
//
// Archive form:
//   string   "@DataArray@" (archive string form)
//   uint32   version 1
//   uint32   item count
//   items    uint32 0, 128 zero bytes, the name (archive string form), uint32 data
//            length, the data bytes
// Loading raises CArchiveException badIndex for another tag, and endOfFile named
// "CQoNameData" for an item cut short; counts and lengths are checked against the bytes
// that remain before anything is allocated. A version above 1 loads as an empty array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDataArray : public CObject {
    VT_DECLARE_SERIAL(CQoDataArray)

public:
    CQoDataArray() = default;
    ~CQoDataArray() override;
    CQoDataArray(const CQoDataArray&) = delete;
    // Removes every item, then appends a copy of each item of the other in order.
    CQoDataArray& operator=(const CQoDataArray& other);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Index of the first item with exactly this name, or -1.
    int Find(const char* name) const;
    // The item's name, null for an index out of range.
    const char* GetName(int index) const;

    // The named item's data (an item with no bytes gives a valid pointer too) and, when
    // `length` is given, its length; null when there is no such item.
    virtual const void* GetAt(const char* name, unsigned long* length) const;
    // Replaces the named item's data with a copy of `length` bytes (in place, so the item
    // keeps its position) or appends a new item. Null data gives `length` zero bytes.
    // 0 for a null name, else 1.
    virtual int SetAt(const char* name, const void* data, unsigned long length);
    // 1 when the named item was removed, 0 when there is none.
    virtual int RemoveAt(const char* name);
    virtual void RemoveAll();

    void Serialize(CArchive& ar) override;

private:
    struct Item {
        CString name;
        std::vector<std::uint8_t> data;
    };

    std::vector<std::unique_ptr<Item>> m_items;
};
