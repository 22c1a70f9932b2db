// A title-frame definition: the title items to fill (each with the ID of its title
// header, its text and an index), the colours, pen widths and layers of the frame, its
// lines and its texts, the date and the delimiter; read from and written to its element
// file (a tree INI file at the definition's file prefix + name). And the title elements
// that pair a title item with a page.
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "platform/mfc/mfc_string.h"

class CZuCvStdTitleFrameData {
public:
    const CString& GetItemName() const { return m_itemName; }
    void SetItemName(const CString& name) { m_itemName = name; }
    const CString& GetItem() const { return m_data; }
    void SetItem(const CString& data) { m_data = data; }
    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }

    // The data as drawn: the scale items (IDs 12 to 15) carry their "S=1:", "V=1:",
    // "H=1:" or "1:" in front.
    CString GetDrawItem() const;

private:
    CString m_itemName;
    CString m_data;
    std::int32_t m_nID = -1;
    std::int32_t m_nIndex = 0;
};

class CZuCvStdTitleFrameDataList {
public:
    CZuCvStdTitleFrameDataList() = default;
    CZuCvStdTitleFrameDataList(const CZuCvStdTitleFrameDataList&) = delete;
    CZuCvStdTitleFrameDataList& operator=(const CZuCvStdTitleFrameDataList&) = delete;
    virtual ~CZuCvStdTitleFrameDataList() = default;

    int GetItemCount() const { return m_items.GetCount(); }
    CZuCvStdTitleFrameData* GetItem(int i) const { return m_items.GetAt(i); }
    // -1 when an item has the ID; else a new empty item at the position that keeps the IDs
    // ascending, and that position. The caller gives the new item its ID.
    int Add(int id);
    // The position of the first item with a greater ID, or the item count.
    int GetInsertPos(int id) const;
    CZuCvStdTitleFrameData* FindItem(int id) const;
    void Clear() { m_items.Clear(); }

    int GetFrameColorNo() const { return m_nFrameColor; }
    void SetFrameColorNo(int n) { m_nFrameColor = n; }
    int GetFramePenWidth() const { return m_nFrameWidth; }
    void SetFramePenWidth(int n) { m_nFrameWidth = n; }
    CString GetFrameLayerName() const { return m_frameLayer; }
    void SetFrameLayerName(const CString& name) { m_frameLayer = name; }
    int GetLineColorNo() const { return m_nLineColor; }
    void SetLineColorNo(int n) { m_nLineColor = n; }
    int GetLinePenWidth() const { return m_nLineWidth; }
    void SetLinePenWidth(int n) { m_nLineWidth = n; }
    CString GetLineLayerName() const { return m_lineLayer; }
    void SetLineLayerName(const CString& name) { m_lineLayer = name; }
    int GetStrColorNo() const { return m_nStrColor; }
    void SetStrColorNo(int n) { m_nStrColor = n; }
    CString GetStrLayerName() const { return m_strLayer; }
    void SetStrLayerName(const CString& name) { m_strLayer = name; }
    int GetPlace() const { return m_nPlace; }
    void SetPlace(int n) { m_nPlace = n; }
    int GetIsDraw() const { return m_bDraw; }
    void SetIsDraw(int flag) { m_bDraw = flag; }
    int GetYear() const { return m_nYear; }
    void SetYear(int n) { m_nYear = n; }
    int GetMonth() const { return m_nMonth; }
    void SetMonth(int n) { m_nMonth = n; }
    int GetDay() const { return m_nDay; }
    void SetDay(int n) { m_nDay = n; }
    int GetSXFOutDateType() const { return m_nDateType; }
    void SetSXFOutDateType(int n) { m_nDateType = n; }
    const CString& GetDelimit() const { return m_delimit; }
    void SetDelimit(const CString& text) { m_delimit = text; }
    const CString& GetTLWFileName() const { return m_prefix; }
    void SetTLWFileName(const CString& prefix) { m_prefix = prefix; }

    // The date in the date output style, neither zero-filled nor full-width.
    CString GetYMD() const;
    // 1 when "TLWDrawElem.tin" lies at the file prefix.
    int IsChange() const;

    // Reads the element file at prefix + name into the list: items whose ID is not yet
    // there (an ID without a title header is skipped) and the attributes, a missing one
    // taking its default. Always 1: a missing or unreadable file leaves the items and gives
    // every attribute its default.
    int LoadFromFile(CString name);
    // The items and attributes into prefix + name: 1, 0 when it cannot be written.
    int SaveToFile(CString name) const;

private:
    ZuCvOwnedArray<CZuCvStdTitleFrameData> m_items;
    std::int32_t m_nFrameColor = 0;
    std::int32_t m_nFrameWidth = 0;
    CString m_frameLayer = "C-TTL-FRAM";
    std::int32_t m_nLineColor = 0;
    std::int32_t m_nLineWidth = 0;
    CString m_lineLayer = "C-TTL-LINE";
    std::int32_t m_nStrColor = 0;
    CString m_strLayer = "C-TTL-TXT";
    std::int32_t m_nPlace = 1;
    std::int32_t m_bDraw = 1;
    std::int32_t m_nYear = 0;
    std::int32_t m_nMonth = 0;
    std::int32_t m_nDay = 0;
    std::int32_t m_nDateType = 0;
    CString m_delimit = "-";
    CString m_prefix;
};

class CZuCvTitleElem {
public:
    virtual ~CZuCvTitleElem() = default;
    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }
    int GetPage() const { return m_nPage; }
    void SetPage(int page) { m_nPage = page; }

private:
    std::int32_t m_nID = 0;
    std::int32_t m_nPage = 0;
};

class CZuCvTitleElemList {
public:
    CZuCvTitleElemList() = default;
    CZuCvTitleElemList(const CZuCvTitleElemList&) = delete;
    CZuCvTitleElemList& operator=(const CZuCvTitleElemList&) = delete;
    virtual ~CZuCvTitleElemList() = default;

    int Add() { return m_items.Add(new CZuCvTitleElem); }
    CZuCvTitleElem* GetItem(int i) const { return m_items.GetAt(i); }
    int GetItemCount() const { return m_items.GetCount(); }
    void Clear() { m_items.Clear(); }

private:
    ZuCvOwnedArray<CZuCvTitleElem> m_items;
};
