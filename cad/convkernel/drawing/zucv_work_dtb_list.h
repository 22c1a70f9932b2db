// CZuCvWorkDtbList: one kernel work database per sheet of a converter drawing, addressed
// by the sheet's database number, with display and life-cycle requests passed to all of
// them at once. The list owns its work databases. Cut pieces are collected into one, a
// work database per sheet, drawn over the drawing and never saved (condition 0x100).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/kernel/dtb/qo_fig_base.h"

class CQoDtbRecord;
class CQoWorkDtb;

class CZuCvWorkDtbList : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CZuCvWorkDtbList)

public:
    CZuCvWorkDtbList();
    CZuCvWorkDtbList(const CZuCvWorkDtbList&) = delete;
    CZuCvWorkDtbList& operator=(const CZuCvWorkDtbList&) = delete;
    ~CZuCvWorkDtbList() override;

    // With rebuild: a fresh work database for every sheet (the layout paper included),
    // placed as the sheet; without: every existing one opened again. -1 for a null
    // figure, else 1.
    int Open(CQoFig* fig, int order, int colorNo, std::uint32_t condition, int rebuild);
    int Open(CQoFig* fig, int rebuild);
    // The index of the new entry; the list owns the work database.
    int Add(int dtbNo, CQoWorkDtb* work);
    CQoWorkDtb* GetPtr(int dtbNo) const;
    // Raises the framework's invalid-argument exception outside the list.
    CQoWorkDtb* GetAt(int index) const;
    int GetDtbCount() const { return static_cast<int>(m_aWork.size()); }
    // The number of the temporary database of the sheet's work database; -1 without one.
    int GetWorkDtbNo(int dtbNo) const;
    // A copy of the record into the sheet's work database with a base link; -1 when the
    // sheet has none.
    long Write(int dtbNo, CQoDtbRecord* rec, int baseDtb, int baseElem, int flag);

    void SetOrder(int order);
    void SetColorNo(int colorNo);
    // Stored with 0x106 (no undo, displayed, work database) set.
    void SetCondition(std::uint32_t condition);
    int GetOrder() const { return m_iOrder; }
    int GetColorNo() const { return m_iColorNo; }
    std::uint32_t GetCondition() const { return m_dwCondition; }

    void Close();
    int Draw(int flag);
    int Erase(int flag);
    int StopDisplay();
    int StartDisplay();
    void RemoveAllRecords();
    int Sleep();
    int Resume();
    int FigClose(CQoFig* fig);
    // 1 when some work database holds a record.
    int IsSelected() const;
    void RemoveAll();

private:
    std::vector<std::unique_ptr<CQoWorkDtb>> m_aWork;
    std::vector<int> m_aDtbNo;
    int m_iOrder = 6;
    int m_iColorNo = 0x10002;
    std::uint32_t m_dwCondition = 1;
};
