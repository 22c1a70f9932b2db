/*
 * Turns the texts of a database into a grid in passes that must run in order. SetData empties the
 * object and fills m_aLines through the CollectText callback, one item per expanded line of text.
 * CalcChart then sorts and numbers the items twice, first into columns and then into rows, and
 * enters them in m_aChart. The chart holds pointers into m_aLines, so sorting or adding lines
 * after CalcChart changes what its cells show. GetItem and GetText read the finished grid.
 */
#include "cad/convkernel/entity/zucv_text_chart_maker.h"

#include <algorithm>

#include "cad/convkernel/model/zucv_char_utils.h"
#include "cad/convkernel/model/zucv_part_text_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"

void CZuCvTextChartMaker::Clear() {
    m_aChart.clear();
    m_nCols = 0;
    m_nRows = 0;
    m_aLines.clear();
}

// Callback for both read loops; data carries the address of the chart maker that SetData passed.
// Records that are not texts, or whose text is empty, are passed over with 0.
int CZuCvTextChartMaker::CollectText(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* self = reinterpret_cast<CZuCvTextChartMaker*>(data);
    if (rec->IsCharType() == 0) return 0;
    CString text;
    if (rec->GetDtCharString(text) == 0 || text.IsEmpty()) return 0;
    CPtrArray lines;
    // The expanded lines are records handed over to this function, which deletes each one after
    // copying its text and box.
    if (CZuCvPartTextCtrl::ExpandString(*rec, &lines) <= 0) return -1;
    CQoArrangeParam place;
    place.Init(nullptr, nullptr, nullptr);
    if (rec->GetDtb() != nullptr) rec->GetDtb()->GetArrangeParam(&place);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        auto* line = static_cast<CQoDtbRecord*>(lines[i]);
        DPoint corners[5]{};
        TextMakeParam item;
        item.ElemNo = static_cast<std::int32_t>(rec->GetElemNo());
        line->GetDtCharString(item.Text);
        // Without all five control points the item keeps its default rectangle. It is still
        // stored, but Group passes over any item whose rectangle is empty, so such a text gets no
        // cell.
        if (CZuCvCharUtils::GetControlPointsExPaper(line, place.Zoom, place.Pos, place.Angle, corners) == 5) {
            item.Rect.SetDt(corners[0].x, corners[0].y, corners[2].x, corners[2].y);  // normalised
        }
        self->m_aLines.push_back(item);
        delete line;
    }
    return 0;
}

void CZuCvTextChartMaker::SetData(CQoFig* fig, CQoDtb* dtb, int linked) {
    Clear();
    m_pFig = fig;
    // Clearing comes first, so a call with a null argument leaves an empty chart, not the previous
    // one.
    if (fig == nullptr || dtb == nullptr || fig->GetDtbCtrl() == nullptr) return;
    const long self = reinterpret_cast<long>(this);
    if (linked != 0) {
        auto* temp = dynamic_cast<CQoDtbTemp*>(dtb);
        // A linked read of a database that is not a temporary one collects nothing.
        if (temp != nullptr) temp->LoopBaseLinkRead(0x401, CollectText, self, 1);
        return;
    }
    fig->GetDtbCtrl()->LoopRead(dtb->GetDtbNo(), 0x401, CollectText, self, 1);
}

void CZuCvTextChartMaker::SetData(CQoWorkDtb* work, int linked) {
    if (work == nullptr) {
        Clear();
        return;
    }
    SetData(work->GetFig(), work->GetDtbTemp(), linked);
}

void CZuCvTextChartMaker::SortXByCenter(int ascending) {
    std::sort(m_aLines.begin(), m_aLines.end(), ascending != 0 ? LessCenterX : GreaterCenterX);
}

void CZuCvTextChartMaker::SortYByCenter(int ascending) {
    std::sort(m_aLines.begin(), m_aLines.end(), ascending != 0 ? LessCenterY : GreaterCenterY);
}

namespace {

// Walks the sorted lines: a line with a box opens group k, and the lines after it join
// that group while joins(open box, line box) holds. The number of groups.
template <class Joins>
int Group(std::vector<TextMakeParam>& lines, std::int32_t TextMakeParam::*slot, Joins joins) {
    // k starts at -1, so the first box opens group 0 and a list without boxes returns 0.
    int k = -1;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].Rect.IsEmpty() != 0) {
            ++i;
            continue;
        }
        const CDtRect open = lines[i].Rect;
        lines[i].*slot = ++k;
        for (++i; i < lines.size(); ++i) {
            TextMakeParam& next = lines[i];
            if (next.Rect.IsEmpty() != 0) continue;
            // Each box is compared with the one that opened the group, not with its neighbour, so
            // overlaps do not chain. With x ranges 0-10, 8-20 and 18-30, the second joins the
            // first, but the third starts beyond 10 and opens group 1. The break leaves i on that
            // line for the outer loop.
            if (!joins(open, next.Rect)) break;
            next.*slot = k;
        }
    }
    return k + 1;
}

}  // namespace

int CZuCvTextChartMaker::CalcXChart() {
    SortXByCenter(1);
    return Group(m_aLines, &TextMakeParam::Col, [](const CDtRect& open, const CDtRect& r) {
        return ZEROOVER(r.Max.x - open.Min.x) != 0 && ZEROGR(open.Max.x - r.Min.x) != 0;
    });
}

int CZuCvTextChartMaker::CalcYChart() {
    // Descending order makes row 0 the topmost. The column numbers are stored in the items and so
    // survive this second sort.
    SortYByCenter(0);
    return Group(m_aLines, &TextMakeParam::Row, [](const CDtRect& open, const CDtRect& r) {
        return ZEROOVER(open.Max.y - r.Min.y) != 0 && ZEROGR(r.Max.y - open.Min.y) != 0;
    });
}

void CZuCvTextChartMaker::CalcChart() {
    const int cols = CalcXChart();
    const int rows = CalcYChart();
    if ((cols == 0) != (rows == 0)) return;
    m_nCols = cols;
    m_nRows = rows;
    m_aChart.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), nullptr);
    for (std::size_t i = 0; i < m_aLines.size(); ++i) {
        TextMakeParam& line = m_aLines[i];
        if (line.Col < 0 || line.Row < 0) continue;
        // Column-major index: with 2 columns and 3 rows, column 1, row 2 is entry 1 * 3 + 2 = 5.
        const TextMakeParam*& cell = m_aChart[static_cast<std::size_t>(line.Col) * rows + line.Row];
        if (cell == nullptr) {
            cell = &line;
            continue;
        }
        // The lines of one cell: the one already there, this one and those right after it.
        std::vector<const TextMakeParam*> same{cell, &line};
        while (i + 1 < m_aLines.size() && m_aLines[i + 1].Col == line.Col && m_aLines[i + 1].Row == line.Row) {
            same.push_back(&m_aLines[++i]);
        }
        std::sort(same.begin(), same.end(),
                  [](const TextMakeParam* a, const TextMakeParam* b) { return LessCenterX(*a, *b); });
        CString joined;
        for (const TextMakeParam* p : same) joined += p->Text;
        // The joined text goes into the item that took the cell first; the others keep their own
        // text but are not reachable through the chart.
        const_cast<TextMakeParam*>(cell)->Text = joined;
    }
}

const TextMakeParam* CZuCvTextChartMaker::GetItem(int col, int row) const {
    if (col < 0 || row < 0 || col >= m_nCols || row >= m_nRows) return nullptr;
    return m_aChart[static_cast<std::size_t>(col) * m_nRows + row];
}

CString CZuCvTextChartMaker::GetText(int col, int row) const {
    const TextMakeParam* item = GetItem(col, row);
    return item != nullptr ? item->Text : CString();
}
