// The property grid without its window: a CZuCvEntityItem is one row (kind, label, help
// text, editor type, choices, limits, value) and a CZuCvEntityBlock the whole grid of one
// selection. The property processes fill a block from the selected records, merging the
// rows of later records into those of the first, and apply a changed block back.
#pragma once

#include <memory>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;

// Row flags.
inline constexpr int kEntityItemHeader = 0x10;
inline constexpr int kEntityItemDisplayOnly = 0x100;
// Limit modes: value above the lower limit, at least it, at most the upper limit.
inline constexpr int kLimitAbove = 1;
inline constexpr int kLimitAtLeast = 17;
inline constexpr int kLimitAtMost = 18;
// What a row without a value writes into a gathered field, in the field's width.
inline constexpr int kEntityNoValue = -19700405;
inline constexpr double kEntityNoValueReal = -19700405.19700405;

class CZuCvEntityItem : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvEntityItem)
public:
    CZuCvEntityItem() = default;
    ~CZuCvEntityItem() override = default;

    virtual int InitValue();
    // Each gives the row a value and answers 1: an integer sets the real too, a real sets
    // the integer truncated, a text leaves both numbers.
    virtual int SetValue(const char* text);
    virtual int SetValue(double value);
    virtual int SetValue(int value);
    // 0 (out untouched) for a row without a value.
    virtual int GetValue(CString* out) const;
    virtual int GetValue(double* out) const;
    virtual int GetValue(int* out) const;

    void SetLimit(double lower, int lowerMode, int upperMode, double upper);
    // Copies each field asked for; answers the limit check.
    int GetLimit(double* lower, int* lowerMode, int* upperMode, double* upper) const;
    int IsLimitCheck() const { return m_nLimitCheck; }

    int m_nKind = 0;
    CZuCvEntityItem* m_pParent = nullptr;  // the group header; a header points to itself
    int m_nVisible = 1;
    int m_nEnable = 1;
    int m_nType = 0;  // editor type
    int m_nFlag = 0;
    CString m_strLabel;
    CString m_strExplain;
    CString m_strChoice;  // choices separated by line feeds
    int m_nDtbNo = -1;
    unsigned m_nElemNo = static_cast<unsigned>(-1);
    int m_nHasValue = 0;
    int m_nHostIndex = -1;  // the host's own; not used here
    double m_dValue = 0;
    int m_nValue = 0;
    CString m_strValue;
    int m_nLimitCheck = 0;
    double m_dLower = 0;
    double m_dUpper = 0;
    int m_nLowerMode = 0;
    int m_nUpperMode = 0;
};

class CZuCvEntityBlock : public CZuCvEntityItem {
    VT_DECLARE_DYNCREATE(CZuCvEntityBlock)
public:
    CZuCvEntityBlock() = default;
    ~CZuCvEntityBlock() override = default;
    CZuCvEntityBlock(const CZuCvEntityBlock&) = delete;
    CZuCvEntityBlock& operator=(const CZuCvEntityBlock&) = delete;

    // The figure, no record added yet, no rows.
    void Init(CQoFig* fig);
    CQoFig* GetFig() const { return m_pFig; }

    // The block owns the rows it is given. Positions must lie inside the block.
    int AddTail(CZuCvEntityItem* item);
    void SetAt(int position, CZuCvEntityItem* item);  // inserts before the position
    CZuCvEntityItem* GetAt(int position) const { return m_items[static_cast<std::size_t>(position)].get(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void RemoveAt(int position);
    void RemoveAll() { m_items.clear(); }

    // -1 or null when no row has that kind.
    int FindItemKind(int kind) const;
    CZuCvEntityItem* GetItem(int kind) const;
    // The position of the n-th visible row (from 0); -1 when there are fewer.
    int GetVisibleIndex(int n) const;
    // The header of that kind visible exactly when one of the count - 1 rows after it is;
    // answers that visibility, 0 without the header.
    int SetVisbleGroupItem(int kind, int count);
    // By kind ascending; rows of equal kind keep their order.
    void Sort();

    // Rows that make sense for one record only, removed when a second record is added.
    void SetPluralVisbleFalseItem(int position, int count) {
        m_nPluralIndex = position;
        m_nPluralCount = count;
    }
    int GetPluralVisbleFalseItemIndex() const { return m_nPluralIndex; }
    int GetPluralVisbleFalseItemCount() const { return m_nPluralCount; }
    void SetPluralVisbleFalseItemCountZero() { m_nPluralCount = 0; }
    // 1 once a record has been added (count 0 or more).
    int IsFirstPluralVisbleFalseItem() const { return m_nPluralCount >= 0 ? 1 : 0; }
    void DoPluralVisbleFalse();

    void SetFigDimInfo(const DimInfo* info) { m_dimInfo = *info; }
    const DimInfo* GetFigDimInfo() const { return &m_dimInfo; }

    // The character rows gathered into the text's values: fields with a row are written,
    // a row without a value writes the no-value marker. 1.
    int GetCharInfo(ChrInfo* info) const;

private:
    std::vector<std::unique_ptr<CZuCvEntityItem>> m_items;
    int m_nPluralIndex = -1;
    int m_nPluralCount = -1;
    CQoFig* m_pFig = nullptr;
    DimInfo m_dimInfo{};
};
