/*
 * Prints the history as a ruled table, in two separate steps. BreakHistoryPages works on line
 * counts alone and decides which comment lines of which document go on which page; PrintPages then
 * draws those pieces on the surface. Both measure in the same grid rows and must agree on where
 * the table starts: row 2, or information entries + 4 on the first page. PrintInspectionHistory
 * runs the dialogs, fills the printer's Information and Documents, and wraps the drawing in one
 * job.
 */
#include "desktop/inspector/app/inspect_history_printer.h"

#include <algorithm>

#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/app/result_list_printer.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/inspect_data.h"

namespace {

constexpr int kLineLimit = 44;
// Left and right edges of the six columns: column i spans kBoundaries[i] to kBoundaries[i + 1].
// The cell positions and the inner rules in PrintPages repeat these numbers as literals, so they
// have to change together.
constexpr double kBoundaries[] = {2, 6, 13, 32, 42, 62, 109};
constexpr const char* kTitles[] = {"NO.", "検査状態", "書類名", "管理フォルダ名", "バインダ名", "コメント"};

int DocumentLines(const TPovDocument& Document) { return std::max(1, Document.Comments.GetCount()); }

}  // namespace

std::vector<THistoryPage> BreakHistoryPages(const std::vector<int>& LineCounts, int InformationEntries) {
    std::vector<THistoryPage> pages;
    THistoryPage page;
    int used = InformationEntries > 0 ? InformationEntries + 4 : 2;
    auto closePage = [&] {
        pages.push_back(std::move(page));
        page.clear();
        used = 2;
    };
    for (int d = 0; d < static_cast<int>(LineCounts.size()); ++d) {
        int first = 0;
        int remaining = std::max(1, LineCounts[d]);
        while (remaining > 0) {
            if (used + remaining < kLineLimit) {
                page.push_back({d, first, remaining, first > 0});
                used += remaining;
                break;
            }
            // A document that does not fit is first retried on a fresh page; it is split only when
            // that page is empty.
            if (!page.empty()) {
                closePage();
                continue;
            }
            // Too long even for an empty page: what fits here, the rest on the next one,
            // so no line ever prints below the page's last line.
            const int fits = std::max(1, kLineLimit - 1 - used);
            // fits is at least 1, so the loop advances even when the information entries alone use
            // up the first page.
            page.push_back({d, first, fits, first > 0});
            first += fits;
            remaining -= fits;
            closePage();
        }
    }
    if (!page.empty()) pages.push_back(std::move(page));
    return pages;
}

void TInspectHistoryPrinter::PrintPages(TPrintSurface& Surface) {
    std::vector<int> lines;
    for (const TPovDocument* document : Documents) lines.push_back(DocumentLines(*document));
    const std::vector<THistoryPage> pages = BreakHistoryPages(lines, Information.GetCount());
    PageCount = 0;
    NextDocument = 0;
    for (const THistoryPage& page : pages) {
        if (PageCount > 0) Surface.NewPage();
        ++PageCount;
        // PageCount was already raised, so 1 means the first page.
        const bool withInformation = PageCount == 1 && Information.GetCount() > 0;
        const double top = withInformation ? Information.GetCount() + 4.0 : 2.0;
        if (withInformation) DrawInformationBox(Surface, Information);

        for (int i = 0; i < 6; ++i) Surface.Text((kBoundaries[i] + kBoundaries[i + 1]) / 2, top + 1, -1, 1, kTitles[i]);
        Surface.SetPenWidth(2);
        Surface.Line(2, top + 1, 109, top + 1);
        Surface.SetPenWidth(1);

        // The title row takes one grid row, so a full page of 41 lines without information runs
        // from row 3 to row 44.
        double r = top + 1;
        for (const THistoryPiece& piece : page) {
            const TPovDocument& document = *Documents[piece.Document];
            // A continued piece leaves the first five columns blank and prints only its comment
            // lines.
            if (!piece.Continued) {
                const THistoryRow row = HistoryRowOf(document);
                Surface.Text(2.5, r + 1, 3, 2, std::to_string(piece.Document + 1));
                Surface.Text(6.5, r + 1, 6, 0, InspectStateName(row.State));
                Surface.Text(13.5, r + 1, 18, 0, row.Name);
                Surface.Text(32.5, r + 1, 9, 0, row.FolderPath);
                Surface.Text(42.5, r + 1, 19, 0, row.BinderPath);
            }
            for (int k = 0; k < piece.Lines; ++k) {
                const int line = piece.First + k;
                // A document without comments still takes one line; this check keeps that line
                // blank instead of reading a comment that does not exist.
                if (line < document.Comments.GetCount()) {
                    Surface.Text(62.5, r + k + 1, 46, 0, FitCellText(document.Comments.Get(line), 46));
                }
            }
            Surface.Line(2, r + piece.Lines, 109, r + piece.Lines);
            r += piece.Lines;
            NextDocument = piece.Document + 1;
        }

        Surface.SetPenWidth(2);
        Surface.Box(2, top, 109, r);
        for (double x : {6.0, 13.0, 32.0, 42.0, 62.0}) Surface.Line(x, top, x, r);
        Surface.SetPenWidth(1);
        DrawPageNumber(Surface, PageCount);
    }
}

bool PrintInspectionHistory(const TInspectData& Deliverable, int Filter, TPrintSurface& Surface) {
    AssistantSuspension suspended;
    TInspectHistoryPrinter printer;
    // Cancelling the first dialog skips the second, and neither cancel has begun a job on the
    // surface yet.
    if (!ShowCsvInformationDialog(Deliverable.ConstructionFolder.get(), printer.Information,
                                  kTargetHistory) ||
        !ExecutePrintDialog())
        return false;
    for (const THistoryRow& row : InspectHistoryRows(Deliverable.StateDocuments, Filter)) {
        printer.Documents.push_back(row.Document);
    }
    Surface.BeginJob();
    printer.PrintPages(Surface);
    Surface.EndJob();
    return !Surface.Failed();
}
