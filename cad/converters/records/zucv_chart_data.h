// The chart output: a table of text columns (title, entries, alignment) drawn as ruled
// lines and texts into a work database of a drawing, or written as a sheet of the
// spreadsheet program through the one shared spreadsheet manager and opened.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/spreadsheet/tabbry_mgr.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"

class CQoWorkDtb;
class CQoFig;

class CZuCvChartItem : public CObject {
public:
    CString m_strTitle;
    CStringArray m_aEntries;
    std::uint8_t m_nAlign = 0;  // 0 left, 1 centre, 2 right
    std::vector<XLFormat> m_aFormats;  // one per entry
};

struct ZuCvChartParam {
    ChrInfo CharInfo{};
    std::uint16_t StyleNo = 0;
    ZuCvLinAttr LineAttr{};
};

// The library's one spreadsheet manager, made on first use.
class CZuCvExcel : public CTabbryMgr {
public:
    static CZuCvExcel* Instance();
    // Puts the remote-request switch back as the first output found it, then lets the
    // manager go; an automation failure there is shown, not raised.
    static void DoTerminateExcel();

    // What the first output found, to be put back at the end; -1 while none was found.
    int m_nFoundRemoteRequests = -1;
};

class CZuCvChartDataCtrl : public CObject {
public:
    CZuCvChartDataCtrl() = default;
    CZuCvChartDataCtrl(const CZuCvChartDataCtrl&) = delete;
    CZuCvChartDataCtrl& operator=(const CZuCvChartDataCtrl&) = delete;
    ~CZuCvChartDataCtrl() override { RemoveAllData(); }

    int AddChartData(const char* title, const CStringArray& entries, std::uint8_t align);
    // 0 without the column; an entry outside the column is ignored (1).
    int SetExcelParam(int column, int entry, const XLFormat& format);
    CZuCvChartItem* GetChartData(int index) const;
    INT_PTR GetCount() const { return m_list.GetCount(); }
    void RemoveAllData();
    // The table under a group node of the given name in the work database; 1.
    int Write(CQoWorkDtb* work, const char* group, const ZuCvChartParam& param);
    // Writes, saves and opens the workbook; 1 when it was saved, else 0.
    int WriteExcel(const char* path);
    int CheckEnv();

private:
    double GetTextHeight() const;
    double GetMarginHeight() const;
    double GetMarginWidth() const;
    int GetMaxRowCount() const;
    double ColumnWidth(const CZuCvChartItem& item) const;
    int WriteChartLine();
    int WriteChartChar();
    CRect MakeXLData();
    int ExecuteExcel(const char* path);
    CQoFig* Fig() const;

    ZuCvChartParam m_Param{};
    CQoWorkDtb* m_pWorkDtb = nullptr;
    CList<CZuCvChartItem*> m_list{10};
};
