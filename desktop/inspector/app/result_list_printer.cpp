/*
 * Prints a result list as ruled pages. PrintResultList runs the two dialogs and brackets the job;
 * PrintPages then cuts the rows into pages and draws each with the Draw methods, which take the
 * columns from Layout. Information must be filled before PrintPages, because its entry count
 * decides where the first page's grid starts and so how many rows fit there.
 */
#include "desktop/inspector/app/result_list_printer.h"

#include <algorithm>
#include <string>

#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/app/result_rows.h"

namespace {

constexpr double kLeft = 2.0;
constexpr double kRight = 109.0;
constexpr double kBottom = 44.0;

}  // namespace

void DrawInformationBox(TPrintSurface& Surface, const vcl::TStrings& Information) {
    const int entries = Information.GetCount();
    Surface.SetPenWidth(2);
    Surface.Box(2.0, 2.0, 60.0, entries + 2.0);
    Surface.Line(15.0, 2.0, 15.0, entries + 2.0);
    Surface.SetPenWidth(1);
    for (int i = 0; i < entries; ++i) {
        Surface.Line(2.0, i + 2.0, 60.0, i + 2.0);
        Surface.Text(8.5, i + 3.0, -1, 1, Information.GetName(i));
        const std::string value = Information.GetValueFromIndex(i);
        if (value != kNullCode) Surface.Text(15.5, i + 3.0, 43.0, 0, value);
    }
}

const TPrintLayout& TErrorListPrinter::Layout() const {
    static const TPrintLayout layout{{2, 6, 16, 33, 50, 64, 109},
                                     {"NO.", "管理フォルダ名", "書類名・ファイル名", "項目名", "入力内容", "状態"}};
    return layout;
}

const TPrintLayout& TLayerErrorListPrinter::Layout() const {
    static const TPrintLayout layout{{2, 6, 16, 38, 50, 109},
                                     {"NO.", "管理フォルダ名", "図面名（ファイル名）", "対象レイヤ名", "状態"}};
    return layout;
}

const TPrintLayout& TPhotoVerifyErrorListPrinter::Layout() const {
    static const TPrintLayout layout{{2, 6, 16, 38, 109},
                                     {"NO.", "管理フォルダ名", "写真タイトル・ファイル名", "状態"}};
    return layout;
}

double TErrorListPrinter::GridTop(int Page) const {
    const int entries = Information.GetCount();
    return Page == 1 && entries > 0 ? entries + 4.0 : 2.0;
}

void TErrorListPrinter::PrintPages(TPrintSurface& Surface, const TResultRows& Rows) {
    PageCount = 0;
    NextRow = 0;
    while (NextRow < Rows.GetCount()) {
        // Asked for only while rows remain, so no blank page follows the last one.
        if (PageCount > 0) Surface.NewPage();
        ++PageCount;
        const double top = GridTop(PageCount);
        if (PageCount == 1 && Information.GetCount() > 0) DrawInformation(Surface);
        DrawHeadings(Surface, top);
        const int count = std::min(RowsPerPage(top), Rows.GetCount() - NextRow);
        DrawRows(Surface, Rows, top, NextRow, count);
        NextRow += count;
        DrawFrame(Surface, top);
        DrawPageNumber(Surface, PageCount);
    }
}

void TErrorListPrinter::DrawInformation(TPrintSurface& Surface) { DrawInformationBox(Surface, Information); }

void TErrorListPrinter::DrawHeadings(TPrintSurface& Surface, double Top) {
    const TPrintLayout& layout = Layout();
    for (std::size_t i = 0; i < layout.Headings.size(); ++i) {
        // Needs one boundary more than there are headings: the first heading stands at (2 + 6) / 2
        // = 4.
        Surface.Text((layout.Boundaries[i] + layout.Boundaries[i + 1]) / 2, Top + 1, -1, 1, layout.Headings[i]);
    }
    Surface.SetPenWidth(2);
    Surface.Line(kLeft, Top + 1, kRight, Top + 1);
}

void TErrorListPrinter::DrawRows(TPrintSurface& Surface, const TResultRows& Rows, double Top, int First,
                                 int Count) {
    const TPrintLayout& layout = Layout();
    for (int j = 0; j < Count; ++j) {
        const TErrorListItem& item = Rows.GetItem(First + j);
        CurrentLine = Top + 2 + j;
        for (std::size_t c = 0; c + 1 < layout.Boundaries.size(); ++c) {
            const double left = layout.Boundaries[c] + 0.5;
            // Half a column stays free on each side: boundaries 6 and 16 give left 6.5 and width
            // 9.
            const double width = layout.Boundaries[c + 1] - layout.Boundaries[c] - 1;
            std::string text;
            // Top == 2.0 marks a page without an information box. A first page with the box needs
            // no names restored, since the list's first row has nothing before it to repeat.
            if (c == 0) {
                text = std::to_string(First + j + 1);
            } else if (j == 0 && Top == 2.0 && c == 1) {
                text = item.FolderName;  // the list leaves repeated names blank
            } else if (j == 0 && Top == 2.0 && c == 2) {
                text = item.FileName;
            } else if (c < item.SubItems.size()) {
                text = item.SubItems[c];
            }
            Surface.Text(left, CurrentLine, width, c == 0 ? 2 : 0, text);
        }
    }
}

void TErrorListPrinter::DrawFrame(TPrintSurface& Surface, double Top) {
    const TPrintLayout& layout = Layout();
    Surface.SetPenWidth(2);
    Surface.Box(kLeft, Top, kRight, kBottom);
    Surface.SetPenWidth(1);
    // The rules reach the bottom even on a page with few rows. With Top 2 they run from 4 to 43,
    // 40 rules between 41 rows; the box closes the last.
    for (double y = Top + 2; y <= 43.0; y += 1) Surface.Line(kLeft, y, kRight, y);
    Surface.SetPenWidth(2);
    for (std::size_t i = 1; i + 1 < layout.Boundaries.size(); ++i) {
        Surface.Line(layout.Boundaries[i], Top, layout.Boundaries[i], kBottom);
    }
}

bool PrintResultList(const TResultRows& Rows, TErrorListPrinter& Printer, TPrintSurface& Surface,
                     const TConstructionFolder* Construction) {
    // Lives until the return, so it spans both dialogs and the job.
    AssistantSuspension suspended;
    // The information dialog comes first; cancelling it skips the print dialog, and no job is
    // begun.
    if (!ShowCsvInformationDialog(Construction, Printer.Information, kTargetErrorInfo) ||
        !ExecutePrintDialog())
        return false;
    Surface.BeginJob();
    Printer.PrintPages(Surface, Rows);
    Surface.EndJob();
    return !Surface.Failed();
}
