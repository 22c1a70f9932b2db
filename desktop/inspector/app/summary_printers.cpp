/*
 * Prints the documents of binders as ruled tables, walking each binder tree depth first. For each
 * binder a factory picks a printer by folder kind, and the base class then does the paging and
 * drawing from a small layout of column edges, value widths and caption source. The subclasses
 * mostly just supply that layout. One page counter is passed by reference through the whole walk,
 * while row and document numbers start afresh for each binder.
 */
#include "desktop/inspector/app/summary_printers.h"

#include <algorithm>

#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

// Must agree with DrawFrame: between the line at 8 and the bottom edge at 44 there are exactly 36
// bands.
constexpr int kRowsPerPage = 36;

// The single value column starts at 6. DrawRow indents the text by 0.5, so a width of 102 ends at
// 108.5, just inside the frame edge at 109.
TSummaryLayout OneColumn(TCaptionSource Source = TCaptionSource::DocumentParent, bool WithPath = false) {
    return {{6}, {102}, Source, WithPath};
}

}  // namespace

// Only the pointer is kept, so the binder must outlive the printer.
TCustomSummaryPrinter::TCustomSummaryPrinter(TCustomBinder* Binder, TSummaryLayout Layout)
    : binder_(Binder), layout_(std::move(Layout)) {}

// For a binder without documents Number becomes 0 while Page and Rows keep the caller's values, so
// no blank page is produced and page numbering has no gap.
void TCustomSummaryPrinter::PrintBinder(TPrintSurface& Surface, int& Page, int& Rows, int& Number) {
    Number = 0;
    if (binder_->GetDocumentCount() == 0) return;
    auto startPage = [&] {
        // Page counts the whole job, so only the very first page goes without NewPage; a later
        // binder always starts on a page of its own.
        if (Page > 0) Surface.NewPage();
        ++Page;
        Rows = 0;
        DrawFrame(Surface);
        DrawHead(Surface);
        DrawTitles(Surface);
        DrawPageNumber(Surface, Page);
    };
    startPage();
    for (int i = 0; i < binder_->GetDocumentCount(); ++i) {
        // The check comes before the row is drawn, so a page is opened only when another document
        // needs it. With 36 documents there is one page; with 37 the last one becomes row 1 of a
        // second page, still numbered 37.
        if (Rows == kRowsPerPage) startPage();
        ++Rows;
        ++Number;
        DrawRow(Surface, Rows, Number, *binder_->GetDocument(i));
    }
}

void TCustomSummaryPrinter::DrawFrame(TPrintSurface& Surface) {
    Surface.SetPenWidth(2);
    Surface.Box(2, 7, 109, 44);
    Surface.Line(2, 8, 109, 8);
    Surface.SetPenWidth(1);
    // Thin lines separate the rows. The thick lines follow, for the column edges, and the pen is
    // set back to 1 at the end so that later drawing does not inherit the thick one.
    for (int y = 9; y <= 43; ++y) Surface.Line(2, y, 109, y);
    Surface.SetPenWidth(2);
    for (double x : layout_.Boundaries) Surface.Line(x, 7, x, 44);
    Surface.SetPenWidth(1);
}

std::string TCustomSummaryPrinter::Location() const { return binder_->GetParentPath(); }

std::string TCustomSummaryPrinter::ThirdHeadLine() const {
    std::string line = binder_->GetName();
    if (layout_.HeadWithFolderPath) {
        // Without a folder the brackets are still printed, with nothing between them.
        line += "（" + (binder_->Folder ? TPovFolder::GetRelativePath(*binder_->Folder) : std::string()) + "）";
    }
    return line;
}

void TCustomSummaryPrinter::DrawHead(TPrintSurface& Surface) {
    Surface.Text(2, 4, -1, 0, "工事名：" + ConstructionName);
    Surface.Text(2, 5, -1, 0, "場　所：" + Location());
    Surface.Text(2, 7, -1, 0, ThirdHeadLine());
}

// The captions are taken from a management folder found through the binder or its first document.
// The cast gives null both for a missing source and for an entity that is no TPovFolder, and
// DrawTitles then leaves the captions blank.
const platform::vcl::TStrings* TCustomSummaryPrinter::CaptionList() const {
    const TCustomEntity* source = nullptr;
    if (layout_.Captions == TCaptionSource::BinderFolder) {
        source = binder_->Folder;
    } else if (binder_->GetDocumentCount() > 0) {
        source = binder_->GetDocument(0)->GetParent();
        if (source && layout_.Captions == TCaptionSource::DocumentGrandParent) source = source->GetParent();
    }
    auto* folder = dynamic_cast<const TPovFolder*>(source);
    return folder ? &folder->SummaryCaptions : nullptr;
}

void TCustomSummaryPrinter::DrawTitles(TPrintSurface& Surface) {
    Surface.Text(4, 8, -1, 1, "NO.");
    const platform::vcl::TStrings* captions = CaptionList();
    const std::vector<double>& b = layout_.Boundaries;
    for (std::size_t k = 0; k < b.size(); ++k) {
        // The last column has no following edge and ends at the frame, 109. For the edges 6 and 21
        // the caption is placed at 13.5, the middle of the column.
        const double right = k + 1 < b.size() ? b[k + 1] : 109;
        const std::string caption =
            captions && static_cast<int>(k) < captions->GetCount() ? captions->Get(static_cast<int>(k)) : "";
        Surface.Text((b[k] + right) / 2, 8, -1, 1, caption);
    }
}

void TCustomSummaryPrinter::DrawRow(TPrintSurface& Surface, int Row, int Number, const TPovDocument& Document) {
    // Row counts from 1, so row 1 is written at 9 and row 36 at 44, the bottom edge of the frame.
    const double line = Row + 8;
    Surface.Text(2.5, line, 3, 2, std::to_string(Number));
    const int values = Document.Summary ? Document.Summary->GetCount() : 0;
    // Widths is indexed with the same k as Boundaries, so a layout needs at least as many widths
    // as edges. A document without a summary gets only its number.
    for (std::size_t k = 0; k < layout_.Boundaries.size() && static_cast<int>(k) < values; ++k) {
        Surface.Text(layout_.Boundaries[k] + 0.5, line, layout_.Widths[k], 0,
                     Document.Summary->GetItem(static_cast<int>(k)));
    }
}

// ---- The family ----

TDrawingSummaryPrinter::TDrawingSummaryPrinter(TCustomBinder* Binder)
    : TCustomSummaryPrinter(Binder, {{6, 21, 36, 64, 79, 94}, {14, 14, 27, 14, 14, 14}}) {}

// With title T, name N and parent path P the result is "T(N)-P", or "T(N)" when P is empty. A
// binder whose folder is no drawing sub-folder gets the plain parent path.
std::string TDrawingSummaryPrinter::Location() const {
    const std::string parents = binder_->GetParentPath();
    auto* sub = dynamic_cast<const TDrawingSubFolder*>(binder_->Folder);
    if (!sub) return parents;
    std::string location = sub->SubFolderTitle + "(" + sub->SubFolderName + ")";
    if (!parents.empty()) location += "-" + parents;
    return location;
}

TSpecSummaryPrinter::TSpecSummaryPrinter(TCustomBinder* B) : TCustomSummaryPrinter(B, OneColumn()) {}
TMeetSummaryPrinter::TMeetSummaryPrinter(TCustomBinder* B)
    : TCustomSummaryPrinter(B, {{6, 29, 49, 69, 89}, {22, 19, 19, 19, 19}}) {}
TPlanSummaryPrinter::TPlanSummaryPrinter(TCustomBinder* B) : TCustomSummaryPrinter(B, OneColumn()) {}
TOthrsSummaryPrinter_H1308::TOthrsSummaryPrinter_H1308(TCustomBinder* B)
    : TCustomSummaryPrinter(B, {{6, 55}, {50, 51}}) {}
TOthrsSummaryPrinter_H1606::TOthrsSummaryPrinter_H1606(TCustomBinder* B)
    : TCustomSummaryPrinter(B, OneColumn(TCaptionSource::DocumentGrandParent, true)) {}
TFacilitySummaryPrinter::TFacilitySummaryPrinter(TCustomBinder* B) : TCustomSummaryPrinter(B, OneColumn()) {}
TAnySummaryPrinter::TAnySummaryPrinter(TCustomBinder* B)
    : TCustomSummaryPrinter(B, OneColumn(TCaptionSource::BinderFolder, true)) {}
TRegisterSummaryPrinter::TRegisterSummaryPrinter(TCustomBinder* B)
    : TCustomSummaryPrinter(B, {{6, 43, 76}, {36, 32, 32}, TCaptionSource::DocumentGrandParent, true}) {}
TRegisterPrePostPicSummaryPrinter::TRegisterPrePostPicSummaryPrinter(TCustomBinder* B)
    : TCustomSummaryPrinter(B, OneColumn()) {}

std::unique_ptr<TCustomSummaryPrinter> CreateSummaryPrinter(TCustomBinder* Binder, const TPovBook* Book) {
    switch (Binder->GetKind()) {
        case 2: case 6: return std::make_unique<TDrawingSummaryPrinter>(Binder);
        case 3: return std::make_unique<TSpecSummaryPrinter>(Binder);
        case 4: return std::make_unique<TMeetSummaryPrinter>(Binder);
        case 5: return std::make_unique<TPlanSummaryPrinter>(Binder);
        case 7:
            // Without a book, kind 7 falls through to the H1606 layout.
            if (Book && Book->IsCategory1()) return std::make_unique<TOthrsSummaryPrinter_H1308>(Binder);
            return std::make_unique<TOthrsSummaryPrinter_H1606>(Binder);
        case 8: return std::make_unique<TFacilitySummaryPrinter>(Binder);
        case 10: case 20: case 22: return std::make_unique<TAnySummaryPrinter>(Binder);
        case 19: return std::make_unique<TRegisterSummaryPrinter>(Binder);
        case 42: return std::make_unique<TRegisterPrePostPicSummaryPrinter>(Binder);
        default: return nullptr;
    }
}

namespace {

void PrintBinderTree(TPrintSurface& Surface, TCustomBinder* Binder, const TPovBook* Book, const std::string& Name,
                     int& Page) {
    // A kind without a printer is skipped, but its children are still visited below, so printable
    // binders under it are not lost.
    if (std::unique_ptr<TCustomSummaryPrinter> printer = CreateSummaryPrinter(Binder, Book)) {
        printer->ConstructionName = Name;
        int rows = 0, number = 0;
        printer->PrintBinder(Surface, Page, rows, number);
    }
    for (int i = 0; i < Binder->Children.GetCount(); ++i) {
        if (TCustomBinder* child = Binder->GetChildBinder(i)) PrintBinderTree(Surface, child, Book, Name, Page);
    }
}

}  // namespace

void PrintBinderSummaries(TPrintSurface& Surface, const std::vector<TCustomBinder*>& Binders, const TPovBook* Book,
                          const std::string& ConstructionName) {
    Surface.BeginJob();
    // Starting at 0 makes the first printed page use the surface as BeginJob leaves it; NewPage is
    // called only from the second page on.
    int page = 0;
    for (TCustomBinder* binder : Binders) PrintBinderTree(Surface, binder, Book, ConstructionName, page);
    Surface.EndJob();
}
