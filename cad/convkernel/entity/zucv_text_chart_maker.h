// Tables drawn as loose texts read back cell by cell: the texts of one database are
// split into runs, placed by their rectangles on the paper and arranged into columns
// (runs overlapping horizontally) and rows (overlapping vertically); runs that share a
// cell are joined from left to right.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/model/zucv_text_chart_item.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;

class CZuCvTextChartMaker {
public:
    CZuCvTextChartMaker() = default;
    CZuCvTextChartMaker(const CZuCvTextChartMaker&) = delete;
    CZuCvTextChartMaker& operator=(const CZuCvTextChartMaker&) = delete;
    virtual ~CZuCvTextChartMaker() = default;

    // Clears, then collects the texts of the database (linked: the records a temporary
    // database's entries refer to).
    void SetData(CQoFig* fig, CQoDtb* dtb, int linked);
    void SetData(CQoWorkDtb* work, int linked);
    void CalcChart();
    int GetColCount() const { return m_nCols; }
    int GetRowCount() const { return m_nRows; }
    // Null outside the chart or for an empty cell; valid until the next Clear or SetData.
    const TextMakeParam* GetItem(int col, int row) const;
    CString GetText(int col, int row) const;
    void Clear();

    // The orderings by centre: ascending with a non-zero switch, else descending.
    void SortXByCenter(int ascending);
    void SortYByCenter(int ascending);

private:
    static int CollectText(std::uint32_t flags, CQoDtbRecord* rec, long data);
    int CalcXChart();
    int CalcYChart();

    std::vector<TextMakeParam> m_aLines;
    std::vector<const TextMakeParam*> m_aChart;  // column-major, m_nCols x m_nRows
    int m_nCols = 0;
    int m_nRows = 0;
    CQoFig* m_pFig = nullptr;
};
