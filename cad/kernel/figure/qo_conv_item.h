// The file-kind registry: one CQoConvItem per file kind that a loaded converter offers,
// kept in the user's order by CQoConvItemCtrl (the figure manager holds one; filtered
// short-lived copies, workers, are built from it for one purpose, such as a save dialog).
//
// An item names its converter by class name, carries the file-dialog text ("type
// (*ext)"), what the kind can do and whether the user switched it off. A converter that
// writes several versions of its format has version items directly after its main item.
// The registry is not stored by the kernel; the host keeps the disabled names and the
// display order as lists of class names and hands them back.
#pragma once

#include <cstdint>

#include "cad/kernel/util/string_array.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoConverter;

class CQoConvItem : public CObject {
    VT_DECLARE_DYNCREATE(CQoConvItem)

public:
    // Attribute bits.
    static constexpr std::uint32_t kLoad = 0x1;
    static constexpr std::uint32_t kSave = 0x2;
    static constexpr std::uint32_t kHasChild = 0x10;
    static constexpr std::uint32_t kWriteVersion = 0x20;
    static constexpr std::uint32_t kDisabled = 0x100;

    CQoConvItem() = default;
    CQoConvItem(const CQoConvItem& other) : CObject() { *this = other; }
    // A main item of the converter; with childCount above 0 it has that many version items.
    CQoConvItem(CQoConverter* converter, int childCount);
    // A version item of a converter that saves; an empty item when it does not.
    CQoConvItem(CQoConverter* converter, int verNo, const char* filter);
    CQoConvItem& operator=(const CQoConvItem& other);

    // Sets the class name and, with a filter, the filter and the attributes (AND 0x133).
    void SetConv(const char* name, const char* filter, unsigned long attributes);
    // Sets the converter and its class name; an empty filter and attributes 0 are taken
    // from the converter.
    void SetConv(CQoConverter* converter, const char* filter, unsigned long attributes);

    const char* GetConvName() const { return m_strClassName; }
    CQoConverter* GetConverter() const { return m_pConverter; }
    unsigned long GetAttr() const { return m_dwAttr; }
    int GetChildCount() const { return m_nChildCount; }
    int GetVerNo() const { return m_nVerNo; }
    void SetVerNo(int verNo) { m_nVerNo = verNo; }
    int GetLastVerNo() const { return m_nLastVerNo; }

    void SetEnable(int enable);
    int IsEnable() const { return (m_dwAttr & kDisabled) == 0 ? 1 : 0; }
    int HasChild() const { return (m_dwAttr & kHasChild) != 0 ? 1 : 0; }
    int IsWriteVerFixed() const { return (m_dwAttr & kWriteVersion) != 0 ? 1 : 0; }

    // The converter found by class name (remembered), then its texts; empty without one.
    CString GetFilterNameString();
    CString GetFileTypeString();
    CString GetFileExtString();

    // Switches the converter's "SaveVerNo" to this version item's for one save; the
    // previous write version (0 when none was read).
    int SetWriteVersion();
    void RestoreWriteVersion();

private:
    friend class CQoConvItemCtrl;

    // The converter of the class name from the figure manager's list, remembered; the
    // filter name filled from it when empty.
    CQoConverter* FindConverter();

    CQoConverter* m_pConverter = nullptr;
    CString m_strClassName;
    CString m_strFilterName;
    std::uint32_t m_dwAttr = 0;
    int m_nChildCount = 0;
    int m_nVerNo = 0;
    int m_nLastVerNo = 0;
};

class CQoConvItemCtrl : public CObject {
    VT_DECLARE_DYNCREATE(CQoConvItemCtrl)

public:
    CQoConvItemCtrl() = default;
    CQoConvItemCtrl(const CQoConvItemCtrl&) = delete;
    CQoConvItemCtrl& operator=(const CQoConvItemCtrl&) = delete;
    ~CQoConvItemCtrl() override { Clear(); }

    int GetSize() const { return static_cast<int>(m_aItems.GetSize()); }
    int GetUpperBound() const { return GetSize() - 1; }
    void Clear();
    void RemoveAll() { Clear(); }
    unsigned long GetMode() const { return m_dwMode; }

    // The converter's own items appended (the registry takes them, disabled when enable is
    // 0); the index of the first, -1 when none. count receives how many.
    int Add(CQoConverter* converter, int enable, int* count);
    // A copy of the item as a main item; its index, -1 for null.
    int Add(const CQoConvItem* item);
    // A copy of a version item under the main item at index; its position, or -1.
    int AddChild(int index, const CQoConvItem* item);
    // Removes the item and, for a main item, its version items. A bad index does nothing.
    void RemoveAt(int index);
    // 0 when the modes differ; else this registry becomes a copy of the other.
    int Copy(const CQoConvItemCtrl& other);
    // The registry owns the new item; the old one is not deleted.
    void SetAtConvItem(int index, CQoConvItem* item);
    CQoConvItem* GetAtConvItem(int index);
    // The item's converter, or the list's converter of its class name; null when none.
    CQoConverter* operator[](int index);
    unsigned long GetAttr(int index) const;
    int FindConvItemIndex(const char* name) const;
    CQoConvItem* FindConvItem(const char* name) const;

    CString GetFileTypeString(int index);
    CString GetFileExtString(int index);
    // The stored filter name, without lookup.
    CString GetFilterNameString(int index) const;
    // "filter|*ext|" for every item.
    CString GetFilterString();

    void SetEnable(int index, int enable);
    int IsEnable(int index) const;
    void SetDisableConvName(const CStringArray& names);
    void SetDisableConvName(const char* name, int disable);
    int GetDisableConvName(CStringArray& out) const;
    void SetDispOrderConvName(const CStringArray& names);
    int GetDispOrderConvName(CStringArray& out) const;

    // Move a main item with its version items past the neighbouring block; the block's
    // new index. -1 for a save worker, a bad index, or a block at that end already.
    int MoveUp(int index);
    int MoveDown(int index);

    // Items that point at a converter which is going away look it up by name again.
    void ForgetConverter(const CQoConverter* converter);

    // Fills the registry from the figure manager's converters; 0 when there are none.
    int SetDefault();
    // A filtered list in out: loadSave 1 load, 2 save, 0x22 save by version items,
    // fileKind a mask of the converters' kinds (0 any); 1 when out holds an item.
    int GetWorker(CQoConvItemCtrl& out, unsigned long loadSave, unsigned long fileKind,
                  int withDisabled);

private:
    CQoConvItem* ItemAt(int index) const;
    // The end of the block that starts at index: the index after its version items.
    int BlockEnd(int index) const;
    void Append(CQoConvItem* item) { m_aItems.Add(item); }

    CObArray m_aItems;
    std::uint32_t m_dwMode = 0;
};
