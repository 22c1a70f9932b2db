/*
 * Moves one table model between the application and the active worksheet, and manages the
 * workbooks around it. An operation typically goes from m_app down through stack wrappers (window
 * or workbooks, sheet, range, font), each bound by the one above it, and stops with 0 at the first
 * failed binding. ReadExcel fills m_data from the selected area and WriteExcel replays it from the
 * top-left cell of whatever is selected then, so both start with FindTarget. Nothing is rolled
 * back: when an automation exception passes through, cells already written stay written.
 */
#include "cad/spreadsheet/tabbry_mgr.h"

#include <unistd.h>

#include <string>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"

namespace {

void Notice(unsigned id) {
    platform::ui::ShowMessageBox(TabbryString(id), "", platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

}  // namespace

int CTabbryMgr::IsExistOldOfficeDLL() {
    // The size passed is 259, so a longer working directory makes getcwd fail and the answer is 0,
    // the same as when neither library is found.
    char buffer[260] = {};
    if (getcwd(buffer, sizeof buffer - 1) == nullptr) return 0;
    std::string folder = platform::text::Utf8ToCp932(buffer);
    // The folder that holds the current one, with its separator.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // For "/opt/app/bin" the cut keeps "/opt/app/" and the search goes to "/opt/app/Assembly/". In
    // the root folder the lone slash survives the trimming and gives "/Assembly/". Searching bytes
    // is sound here because a slash is never the second byte of a CP932 character.
    const std::size_t cut = folder.find_last_of('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    const std::string assembly = folder + "Assembly/";
    for (const char* name : {"Zu.Utils.Office.ExcelApplication2003.dll", "Zu.Utils.Office.ExcelApplication2007.dll"})
        if (platform::files::FileExists(assembly + name)) return 1;
    return 0;
}

int CTabbryMgr::CheckEnv() {
    // Starts the application only when none is bound yet. A binding made here is kept after the
    // check, even when the version is then refused.
    if (!m_app.IsAttach() && m_app.Execute(0) == 0) {
        Notice(11039);
        return 0;
    }
    // A version above kOffice2007 passes without touching the disk; the helper libraries matter
    // only for that version and older ones.
    if (m_app.GetVersion() > kOffice2007) return 1;
    if (IsExistOldOfficeDLL() != 0) return 1;
    Notice(11039);
    return 0;
}

int CTabbryMgr::MakeBook() {
    if (!m_app.IsAttach()) return 0;
    // Declared before the wrappers, so it is destroyed after them: their interfaces are released
    // while the busy scope is still open. The other operations keep the same order.
    CZuCvExcelBusy busy(&m_app);
    CTabbryBooks books;
    CTabbryBook book;
    if (m_app.GetWorkbooks(books) == 0 || books.MakeBook(book) == 0) return 0;
    return book.Activate();
}

CTabbryMgr::BookState CTabbryMgr::IsBookEmptyState() {
    if (!m_app.IsAttach()) return BookState::Unbound;
    CZuCvExcelBusy busy(&m_app);
    CTabbryBook book;
    return m_app.GetActiveWorkbook(book) != 0 ? BookState::HasBook : BookState::Empty;
}

int CTabbryMgr::IsBookEmpty() { return IsBookEmptyState() == BookState::Empty ? 1 : 0; }

// Opens no busy scope and does not test the binding; both callers do that first. On 0 the two
// numbers are left untouched, though area may already be bound.
int CTabbryMgr::FindTarget(CTabbryRange& area, int* column, int* row) {
    CTabbryWindow window;
    CTabbryRange selection;
    CTabbryAreas areas;
    CTabbrySheet sheet;
    if (m_app.GetActiveWindow(window) == 0 || window.GetRangeSelection(selection) == 0) return 0;
    // A selection made of several separate blocks is refused, since the model describes one
    // rectangle.
    if (selection.GetAreas(areas) == 0 || areas.GetCount() > 1) return 0;
    // The sheet is bound only as a test and dropped on return; callers fetch their own.
    if (m_app.GetActiveSheet(sheet) == 0) return 0;
    if (areas.GetItem(1, area) == 0) return 0;
    *column = area.GetColumn();
    *row = area.GetRow();
    return 1;
}

int CTabbryMgr::WriteExcel() {
    if (!m_app.IsAttach()) return 0;
    CZuCvExcelBusy busy(&m_app);
    CTabbryRange area;
    CTabbrySheet sheet;
    int c0 = 0, r0 = 0;
    if (FindTarget(area, &c0, &r0) == 0 || m_app.GetActiveSheet(sheet) == 0) return 0;
    CXLCellInfoArray& cells = *m_data.GetCells();
    CXLWidthHeightArray& sizes = *m_data.GetWHs();
    CXLFontNameList& names = *m_data.GetFontNames();
    for (int r = 0; r < cells.GetRowCount(); ++r) {
        for (int c = 0; c < cells.GetColCount(); ++c) {
            const XLCellInfo& info = cells.GetInfo(c, r);
            // The span counts the cell itself, hence the minus one: with c0 = 2, c = 1 and
            // nColSpan = 3 the merge covers columns 3 to 5. Merging comes before the value and
            // font are set on the top-left cell.
            if (info.nColSpan > 1 || info.nRowSpan > 1) {
                CTabbryRange merged;
                if (sheet.GetRange(c0 + c, r0 + r, c0 + c + info.nColSpan - 1, r0 + r + info.nRowSpan - 1, merged) != 0)
                    merged.SetMergeCells(1);
            }
            CTabbryRange cell;
            // A cell whose range cannot be had is passed over, and the method still returns 1.
            if (sheet.GetRange(c0 + c, r0 + r, cell) == 0) continue;
            // Heights are sent once per row, from its first cell, and widths once per column, from
            // the first row.
            if (c == 0 && r < sizes.GetHeightCount()) cell.SetRowHeight(sizes.GetHeight(r));
            if (r == 0 && c < sizes.GetWidthCount()) cell.SetColumnWidth(sizes.GetWidth(c));
            cell.SetNumberFormat(CTabbryUtils::CovertXLDataToString(info.fmt));
            // A zero span marks a cell covered by a merge. It has had its size and number format
            // by now, but gets no alignment, text or font of its own.
            if (info.nColSpan == 0 || info.nRowSpan == 0) continue;
            cell.SetHorizontalAlignment(info.nHAlign);
            cell.SetVerticalAlignment(info.nVAlign);
            cell.SetValue2(info.strValue);
            // A cell read back without a font (the spreadsheet gave none) keeps the
            // spreadsheet's font.
            const XLFontStyle* style = info.pFontStyle;
            CTabbryFont font;
            if (style == nullptr || cell.GetFont(font) == 0) continue;
            // The setters skip -1, which would leave the sheet's present formatting in place.
            // Folding everything but 1 into 0 switches the attribute off instead.
            const auto flag = [](XlBool v) { return v == 1 ? 1 : 0; };
            font.SetBold(flag(style->nBold));
            font.SetItalic(flag(style->nItalic));
            font.SetStrikethrough(flag(style->nStrikethrough));
            font.SetSubscript(flag(style->nSubscript));
            font.SetSuperscript(flag(style->nSuperscript));
            if (style->dSize != 0) font.SetSize(style->dSize);
            if (style->nColor != -1) font.SetColor(style->nColor);
            if (style->nUnderline != kXlNotSet) font.SetUnderline(style->nUnderline);
            // posName is a position in this model's own name list, so it is meaningful only
            // together with the same m_data.
            if (style->posName != nullptr) font.SetName(names.GetAt(style->posName));
        }
    }
    CXLBorderList& borders = *m_data.GetBorders();
    for (POSITION pos = borders.GetHeadPosition(); pos != nullptr;) {
        const CXLBorder* border = borders.GetNext(pos);
        int rect[4] = {};
        const XlBordersIndex index = border->GetCellRect(rect);
        if (index == kXlNotSet) continue;
        CTabbryRange range;
        // The rectangle counts from 1 within the table, so one is taken off before adding the
        // target: with c0 = 3, rect[0] = 1 lands on column 3.
        if (sheet.GetRange(c0 + rect[0] - 1, r0 + rect[1] - 1, c0 + rect[2] - 1, r0 + rect[3] - 1, range) == 0) continue;
        const XLBorderStyle& s = border->GetStyle();
        range.SetLineWeight(index, s.nWeight);
        range.SetLineStyle(index, s.nLineStyle);
        range.SetLineColorIndex(index, s.nColorIndex);
    }
    return 1;
}

int CTabbryMgr::ReadExcel() {
    // Done before any test, so a failed read leaves an empty model and not the previous table.
    m_data.RemoveData();
    if (!m_app.IsAttach()) return 0;
    CZuCvExcelBusy busy(&m_app);
    CTabbryRange area;
    CTabbrySheet sheet;
    int c0 = 0, r0 = 0;
    if (FindTarget(area, &c0, &r0) == 0 || m_app.GetActiveSheet(sheet) == 0) return 0;
    const int cols = area.GetColumnCount(), rows = area.GetRowCount();
    m_data.Resize(cols, rows);
    CXLCellInfoArray& cells = *m_data.GetCells();
    CXLWidthHeightArray& sizes = *m_data.GetWHs();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CTabbryRange cell;
            if (sheet.GetRange(c0 + c, r0 + r, cell) == 0) continue;
            if (c == 0) sizes.SetHeight(r, cell.GetRowHeight());
            if (r == 0) sizes.SetWidth(c, cell.GetColumnWidth());
            XLCellInfo& info = cells.GetInfo(c, r);
            info.nColSpan = info.nRowSpan = 1;
            CTabbryRange merge;
            if (cell.GetMergeCells() == 1 && cell.GetMergeArea(merge) != 0) {
                // Only the top-left cell of a merge carries its spans. For a merge over B2:D3, B2
                // gets 3 and 2, while the five other cells get 0 and 0, the mark WriteExcel looks
                // for.
                if (merge.GetColumn() == c0 + c && merge.GetRow() == r0 + r) {
                    info.nColSpan = merge.GetColumnCount();
                    info.nRowSpan = merge.GetRowCount();
                } else {
                    info.nColSpan = info.nRowSpan = 0;
                }
            }
            if (info.nColSpan >= 1 && info.nRowSpan >= 1) {
                info.strValue = cell.GetText();
                CTabbryFont font;
                if (cell.GetFont(font) != 0) {
                    XLFontStyle style;
                    style.nBold = font.GetBold();
                    style.nItalic = font.GetItalic();
                    style.nStrikethrough = font.GetStrikethrough();
                    style.nSubscript = font.GetSubscript();
                    style.nSuperscript = font.GetSuperscript();
                    style.dSize = font.GetSize();
                    style.nColor = font.GetColor();
                    // The name and the style are stored in lists of the model and the cell keeps
                    // only references to them, so cells, fonts and names must be discarded
                    // together.
                    style.posName = m_data.GetFontNames()->Add(font.GetName());
                    style.nUnderline = font.GetUnderline();
                    info.pFontStyle = m_data.GetFonts()->Add(style);
                }
            }
            // Borders are read for covered cells too. 5 and 6 are the diagonals, 7 the left edge,
            // 8 the top, 9 the bottom and 10 the right. An inner edge is taken once, as the left
            // or top of the following cell, so with three rows the bottom is read only at r = 2.
            for (const XlBordersIndex index : {5, 6, 7, 8, 9, 10}) {
                if (index == 9 && r != rows - 1) continue;
                if (index == 10 && c != cols - 1) continue;
                CXLDtLine line;
                CXLBorder::CellToLine(c, r, index, &line);
                XLBorderStyle style;
                style.nLineStyle = cell.GetLineStyle(index);
                // -4142 is the spreadsheet's "no line" value; such edges get no entry in the
                // border list.
                if (style.nLineStyle == kXlNotSet || style.nLineStyle == -4142) continue;
                style.nColorIndex = static_cast<std::int16_t>(cell.GetLineColorIndex(index));
                style.nWeight = cell.GetLineWeight(index);
                m_data.GetBorders()->Add(line, style);
            }
        }
    }
    return 1;
}

int CTabbryMgr::SelectCel(int column, int row) {
    if (!m_app.IsAttach()) return 0;
    CZuCvExcelBusy busy(&m_app);
    CTabbryWindow window;
    CTabbrySheet sheet;
    CTabbryRange cell;
    // The window is not used further: it is required as a sign that there is something to select
    // in. Column and row are absolute sheet numbers, not offsets from the selection.
    if (m_app.GetActiveWindow(window) == 0 || m_app.GetActiveSheet(sheet) == 0) return 0;
    if (sheet.GetRange(column, row, cell) == 0) return 0;
    return cell.Select();
}

int CTabbryMgr::WriteBorders(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex,
                             std::initializer_list<XlBordersIndex> indexes) {
    if (!m_app.IsAttach()) return 0;
    CZuCvExcelBusy busy(&m_app);
    CTabbryWindow window;
    CTabbrySheet sheet;
    CTabbryRange range;
    if (m_app.GetActiveWindow(window) == 0 || m_app.GetActiveSheet(sheet) == 0) return 0;
    if (sheet.GetRange(rect.left, rect.top, rect.right, rect.bottom, range) == 0) return 0;
    // The three properties go out in the same order as in WriteExcel. Each setter ignores its
    // not-set value, so a caller can leave one property unchanged.
    for (const XlBordersIndex index : indexes) {
        range.SetLineWeight(index, weight);
        range.SetLineStyle(index, style);
        range.SetLineColorIndex(index, colorIndex);
    }
    return 1;
}

int CTabbryMgr::WriteGridBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex) {
    // Top, bottom, left and right, then the inside horizontal (12) and inside vertical (11) lines.
    return WriteBorders(rect, weight, style, colorIndex, {8, 9, 7, 10, 12, 11});
}

int CTabbryMgr::WriteBoxBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex) {
    return WriteBorders(rect, weight, style, colorIndex, {8, 9, 7, 10});
}

int CTabbryMgr::WriteHorBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex) {
    return WriteBorders(rect, weight, style, colorIndex, {12});
}

int CTabbryMgr::WriteVerBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex) {
    return WriteBorders(rect, weight, style, colorIndex, {11});
}

void CTabbryMgr::Save(const char* path, bool xlsx) {
    CZuCvExcelBusy busy(&m_app);
    CTabbryBook book;
    // Without an active workbook nothing is saved, and the void return gives the caller no sign of
    // it.
    if (m_app.GetActiveWorkbook(book) == 0) return;
    if (!xlsx && m_app.GetVersion() <= kOffice2003) Notice(11038);
    // The busy scope has the alerts off: the spreadsheet asks nothing.
    xlsx ? book.SaveAsXLSX(path) : book.SaveAs(path);
}

void CTabbryMgr::SaveAs(const char* path) { Save(path, false); }
void CTabbryMgr::SaveAsXLSX(const char* path) { Save(path, true); }

int CTabbryMgr::Close() {
    if (!m_app.IsAttach()) return 0;
    CZuCvExcelBusy busy(&m_app);
    CTabbryBooks books;
    if (m_app.GetWorkbooks(books) == 0) return 0;
    // Only the workbooks are closed; m_app stays bound, so MakeBook can follow without another
    // Execute.
    return books.Close();
}

void CTabbryMgr::SetIgnoreRemoteRequests(int flag) {
    CZuCvExcelBusy busy(&m_app);
    m_app.SetIgnoreRemoteRequests(flag);
}

int CTabbryMgr::GetIgnoreRemoteRequests() {
    CZuCvExcelBusy busy(&m_app);
    return m_app.GetIgnoreRemoteRequests();
}
