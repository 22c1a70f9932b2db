// A text record bound to a standard title item: an ATRS whose first value is the item's
// name ("表題_工事名", "表題_工事名2", ...). The worker keeps the record's attribute, the
// drawing's title items and the drawing's title values in step for one such record; it
// lives for one task (attach, work, detach).
#pragma once

#include "platform/mfc/object.h"

class CQoDtbRecord;
class CZuCvRecord;
class CZuCvSxfAttrStdTitleTag;
class CZuCvSxfStdTitleFeature;

class CZuCvStdTitleCharRec : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvStdTitleCharRec)

public:
    CZuCvStdTitleCharRec();
    explicit CZuCvStdTitleCharRec(CQoDtbRecord* record);
    ~CZuCvStdTitleCharRec() override;
    CZuCvStdTitleCharRec(const CZuCvStdTitleCharRec&) = delete;
    CZuCvStdTitleCharRec& operator=(const CZuCvStdTitleCharRec&) = delete;

    // The record is not owned; the title values of its drawing are copied in. 1.
    int Attach(CQoDtbRecord* record);
    void Detach();

    // 1 when the record's ATRS names a title item, with or without line number.
    static int IsStdTitleCharRec(CQoDtbRecord* record);
    int IsStdTitleCharRec() const { return IsStdTitleCharRec(m_pRecord); }
    // Type and line of the item the record's tag names (type -1 for no item); 1 for the
    // types 0 to 8, 0 otherwise and when the record has no readable tag.
    static int GetTypeFromRec(CZuCvRecord* record, int* type, int* line);

    // Binds the record to the item's line (a negative line: a new last line); 0 when the
    // title refuses the text, the record then losing its attribute.
    int SetSxfStdTitleAttr(int type, int line);
    // Binds a record that already names an item: single-line items only when no other
    // record carries them, other items as a new last line.
    int WriteStdTitleRec();
    // The record's text into the title value it is bound to.
    int ModifyStdTitleFeature();
    // The records of the title items brought in line with the items; with keepOwn the
    // attached record is left as it is.
    int UpdateAttrRecords(int keepOwn);

private:
    CQoDtbRecord* m_pRecord = nullptr;
    CZuCvSxfAttrStdTitleTag* m_pTitleTag = nullptr;
    CZuCvSxfStdTitleFeature* m_pTitleFeature = nullptr;
};
