// The standard title items of one drawing database: the ATRS figures whose own attribute
// is named after a title item ("表題_工事名", "表題_工事名2", ...). A multi-line item is
// one figure per line, the line number being part of the attribute name; the tag keeps
// the lines of each type numbered without gaps and writes changed figures back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CZuCvRecord;
class CZuCvSxfFigureTag;

class CZuCvSxfAttrStdTitleTag : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrStdTitleTag)

public:
    // The walk step of LoopRead: a non-zero answer becomes the walk's result, a negative
    // one ends the walk over that item's elements.
    using LoopFunc = int (*)(unsigned long type, CZuCvRecord* record, CZuCvSxfFigureTag* item, long param);

    static constexpr int kTypeCount = 11;

    CZuCvSxfAttrStdTitleTag() = default;
    ~CZuCvSxfAttrStdTitleTag() override;
    CZuCvSxfAttrStdTitleTag(const CZuCvSxfAttrStdTitleTag&) = delete;
    CZuCvSxfAttrStdTitleTag& operator=(const CZuCvSxfAttrStdTitleTag&) = delete;

    // Item name and line pattern of a type; empty for any other value.
    static CString GetTypeToName(int type);
    static CString GetTypeToWildCard(int type);
    static int IsMultiLineType(int type);
    // The line a name stands for under a pattern, -1 when it does not match.
    static int GetStdTitleLine(const char* pattern, const char* name);
    // The first type (0 to 10) whose pattern the name matches; -1 when none.
    static int GetNameToType(const char* name, int* line);
    static int IsStdTitleName(const char* name) { return GetNameToType(name, nullptr) >= 0 ? 1 : 0; }

    // Collects the title items of the control's drawing (the filter's type only unless it
    // is -1), sorted by line within each type: the root's build result.
    int Build(CQoDtbCtrl* ctrl, unsigned long typeFilter);
    int IsBuild() const { return m_pDtbCtrl != nullptr ? 1 : 0; }

    int GetFigureTagCount() const { return static_cast<int>(m_Items.size()); }
    CZuCvSxfFigureTag* GetFigureTag(int index) const { return m_Items[static_cast<std::size_t>(index)]; }
    CZuCvSxfFigureTag* GetFigureTag(int dtbNo, std::uint32_t elemNo) const { return FindFromNo(dtbNo, elemNo, nullptr); }
    CZuCvSxfFigureTag* FindFromNo(int dtbNo, std::uint32_t elemNo, int* index) const;
    CZuCvSxfFigureTag* Find(int type, int line, int* index) const;
    int GetNewLineNo(int type) const;
    int GetMaxLineNo(int type) const;
    // Items of the type, those marked for deletion included; -1 counts all items.
    int GetLineCount(int type) const;

    // The tag owns the item from now on; its position.
    int Add(CZuCvSxfFigureTag* tag);
    void Insert(int index, CZuCvSxfFigureTag* tag);
    int InsertLine(int type, int line, CZuCvSxfFigureTag* tag, int renumber);
    // The replaced item stays, marked for deletion, so that its records lose their
    // attributes on the next write.
    void ReplaceFigureTag(int index, CZuCvSxfFigureTag* tag);
    void Remove(int index);
    void RemoveAll();
    void RemoveLine(int type, int line, int renumber);
    // The first live item of the type on line 0 takes the bare name when it is the
    // type's only item, else the name followed by 1.
    void SetFirstItemLine(int type);
    void SortLine();
    // Every item given up: marked for deletion, or kept as an empty ATRU when a figure
    // other than a title item still names it as a target.
    void RemoveAllSxfAttr();
    int LoopRead(unsigned long type, LoopFunc func, long param);
    // The updated items written to their records; 1 when any record was stored.
    int UpdateAttrRecords();
    // Drops the record's element from its item (the item itself when it has no other);
    // 0 when no item holds it.
    int RemoveFigureTag(CQoDtbRecord* record);
    // After a title text gave up the item of the type: the item's records without the
    // text (when it is still stored with its old attribute), the first line taking the
    // bare name when it is left alone, written back.
    static void DropTitleText(CQoDtbCtrl* ctrl, int type, CQoDtbRecord* record);

private:
    // Type and line of an item by its own attribute name; -1 when it is no title item.
    static int ItemType(const CZuCvSxfFigureTag* item, int* line);
    // Position of the type's first item on the line or below it; -1 when none.
    int FirstFrom(int type, int line) const;
    static void Rename(CZuCvSxfFigureTag* item, int type, int number);
    static void DeleteItem(CZuCvSxfFigureTag* item);

    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    std::vector<CZuCvSxfFigureTag*> m_Items;
    std::int32_t m_nTypeFilter = -1;
};
