// The editing copy of a drawing's title-section record for the SXF standard title items:
// the title dialog reads and changes values by title item type, the feature then writes
// them into the drawn title texts and back into the drawing (with undo), or reads the
// drawn texts back into the record.
#pragma once

#include "cad/convkernel/model/zucv_title_section_info.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CZuCvFig;
class CZuCvSxfAttrStdTitleTag;

class CZuCvSxfStdTitleFeature : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvSxfStdTitleFeature)

public:
    CZuCvSxfStdTitleFeature() = default;
    explicit CZuCvSxfStdTitleFeature(CZuCvFig* fig) { SetFig(fig); }

    // Not owned; the figure's title-section record is copied in.
    void SetFig(CZuCvFig* fig);
    CZuCvFig* GetFig() const { return m_pFig; }
    int SetTitleSectionInfo(const CZuCvTitleSectionInfo* info);
    const CZuCvTitleSectionInfo& GetTitleSectionInfo() const { return m_Info; }

    // Title item type to the record's feature identifier and back; -1 for others.
    static int GetTypeToFeatureID(int type);
    static int GetTypeToStdTitleType(int id);

    int SetZumenBango(const char* text) { return m_Info.SetZumenBango(text); }
    int GetZumenBango(CString* out) const { return m_Info.GetZumenBango(out); }
    int SetZumenSosu(const char* text) { return m_Info.SetZumenSosu(text); }
    int GetZumenSosu(CString* out) const { return m_Info.GetZumenSosu(out); }
    // A year-month-day text; 0 (the date kept) when it cannot be decoded or the month
    // or day is out of range.
    int SetDateValue(const char* text);
    // The date in the date type's style and the drawn date's width and digit form; 0
    // unless year, month and day are all present.
    int GetDateValue(CString* out);
    int GetDateType() const { return m_nDateType; }
    void SetDateType(int type) { m_nDateType = type; }
    // The date style of the drawn date text; -1 when there is none.
    int GetDateTypeFromRec();

    int SetMultiValue(int type, int line, const char* text);
    int GetMultiValue(int type, int line, CString* out) const;
    int AddMultiValue(int type, const char* text);
    int DeleteMultiValue(int type, int line);
    int GetMultiLineCount(int type) const;
    // Before the line; at or beyond the count, " " lines fill up to it first; a negative
    // line appends.
    int InsertMultiValue(int type, int line, const char* text);
    // 1 when the item's combined text stays within 256 characters after the change.
    int CanSetStdTitleChar(int type, int line, const char* text) const;
    int CanInsertStdTitleChar(int type, int line, const char* text);

    // Stores the record into the drawing when it changed (or when forced), with undo,
    // rewriting the drawn texts first when asked. 0 without a figure.
    int UpdateFeature(int rewriteTexts, int force);
    // The drawn texts read into the record; 1 when any changed it.
    int LoadModifyFeature();
    // The drawn texts read in, unused lines dropped and the drawing number combined, then
    // stored; 1 when the texts or lines changed the record.
    int SaveModifyFeature();

protected:
    void ModifyStdTitleStr(const CZuCvTitleSectionInfo& before, const CZuCvTitleSectionInfo& after);
    int AdjustFeatureStr(CZuCvSxfAttrStdTitleTag& tag);
    int DeleteNoUseLine(CZuCvSxfAttrStdTitleTag& tag);
    int AdjustZumenInfo(CZuCvSxfAttrStdTitleTag& tag);

private:
    // The title items of the drawing (the type's only, unless -1).
    int BuildTag(CZuCvSxfAttrStdTitleTag& tag, int type) const;
    // The drawn text of the type's item on the line; empty when there is none.
    CString DrawnText(CZuCvSxfAttrStdTitleTag& tag, int type, int line) const;

    CZuCvFig* m_pFig = nullptr;
    CZuCvTitleSectionInfo m_Info;
    int m_nDateType = -1;
};
