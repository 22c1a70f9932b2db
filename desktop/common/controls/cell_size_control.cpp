/*
 * Turns size codes into pixel widths and heights and writes them, with the heading texts, into a
 * string grid. Each list reports its changes to the method that applies it, so editing a list
 * updates the grid at once; with no grid set these methods do nothing. Defaults are applied
 * together with the single columns or rows, since entries of 0 take their size from the default.
 */
#include "desktop/common/controls/cell_size_control.h"

#include <QFontMetrics>

#include "platform/vcl/controls.h"
#include "platform/vcl/rtl/convert.h"

TCellSizeControl::TCellSizeControl(QObject* Owner) : QObject(Owner) {
    eachColChars_.OnChange = vcl::TNotifyEvent::Bind<&TCellSizeControl::ColCharsChanged>(this);
    eachRowLines_.OnChange = vcl::TNotifyEvent::Bind<&TCellSizeControl::RowLinesChanged>(this);
    fixedColStrings_.OnChange = vcl::TNotifyEvent::Bind<&TCellSizeControl::ColStringsChanged>(this);
    fixedRowStrings_.OnChange = vcl::TNotifyEvent::Bind<&TCellSizeControl::RowStringsChanged>(this);
}

// The update bracket holds the change notice back until the copy is complete; otherwise a
// half-filled list would be applied to the grid line by line.
void TCellSizeControl::Copy(vcl::TStringList& To, const vcl::TStrings& From) {
    To.BeginUpdate();
    To.Clear();
    for (int i = 0; i < From.Count(); ++i) To.Add(From.Get(i));
    To.EndUpdate();
}

void TCellSizeControl::SetStringGrid(vcl::TStringGrid* Value) {
    grid_ = Value;
    Loaded();
}

void TCellSizeControl::SetDefaultColChars(std::int32_t Value) {
    defaultColChars_ = Value;
    ApplyDefaultCols();
}

void TCellSizeControl::SetDefaultRowLines(std::int32_t Value) {
    defaultRowLines_ = Value;
    ApplyDefaultRows();
}

void TCellSizeControl::Loaded() {
    ApplyDefaultCols();
    ApplyDefaultRows();
    // Row 0 goes first, so when both heading lists name a corner text, the one from the column
    // headings wins.
    ApplyRowZero();
    ApplyColZero();
}

// With digits 8 pixels wide a code of 10 gives 84, while -120 gives 120. Codes from 0 up measure
// the grid's font, so a grid must be set.
int TCellSizeControl::ColWidthOf(std::int32_t Chars) const {
    if (Chars < 0) return -Chars;
    return vcl::TextWidth(grid_->font(), std::string(static_cast<size_t>(Chars), '0')) + 4;
}

int TCellSizeControl::RowHeightOf(std::int32_t Lines) const {
    if (Lines < 0) return -Lines;
    // For a font 16 pixels high two lines give 2 * 18 + 2 = 38.
    return Lines * (QFontMetrics(grid_->font()).height() + 2) + 2;
}

void TCellSizeControl::ApplyDefaultCols() {
    if (!grid_) return;
    grid_->SetDefaultColWidth(defaultColChars_ == 0 ? 64 : ColWidthOf(defaultColChars_));
    ApplyColWidths();
}

void TCellSizeControl::ApplyDefaultRows() {
    if (!grid_) return;
    grid_->SetDefaultRowHeight(defaultRowLines_ == 0 ? 24 : RowHeightOf(defaultRowLines_));
    ApplyRowHeights();
}

void TCellSizeControl::ApplyColWidths() {
    if (!grid_) return;
    for (int c = 0; c < grid_->ColCount(); ++c) {
        // A text that is no integer raises the conversion error.
        const std::int32_t code = c < eachColChars_.Count() ? vcl::StrToInt(eachColChars_.Get(c)) : 0;
        grid_->SetColWidth(c, code == 0 ? grid_->DefaultColWidth() : ColWidthOf(code));
    }
}

void TCellSizeControl::ApplyRowHeights() {
    if (!grid_) return;
    for (int r = 0; r < grid_->RowCount(); ++r) {
        const std::int32_t code = r < eachRowLines_.Count() ? vcl::StrToInt(eachRowLines_.Get(r)) : 0;
        grid_->SetRowHeight(r, code == 0 ? grid_->DefaultRowHeight() : RowHeightOf(code));
    }
}

namespace {

// Entry 0 of both heading lists is the corner cell: the list just changed gives it to
// the other one.
void ShareCorner(const vcl::TStringList& from, vcl::TStringList& to) {
    if (from.Count() == 0) return;
    // Writing just a differing entry ends the mutual calls: a Put here fires the other list's
    // change, which shares the corner back and finds both equal.
    if (to.Count() == 0)
        to.Add(from.Get(0));
    else if (to.Get(0) != from.Get(0))
        to.Put(0, from.Get(0));
}

}  // namespace

void TCellSizeControl::ApplyRowZero() {
    if (!grid_) return;
    ShareCorner(fixedColStrings_, fixedRowStrings_);
    for (int c = 0; c < fixedColStrings_.Count() && c < grid_->ColCount(); ++c) grid_->SetCells(c, 0, fixedColStrings_.Get(c));
}

void TCellSizeControl::ApplyColZero() {
    if (!grid_) return;
    ShareCorner(fixedRowStrings_, fixedColStrings_);
    for (int r = 0; r < fixedRowStrings_.Count() && r < grid_->RowCount(); ++r) grid_->SetCells(0, r, fixedRowStrings_.Get(r));
}
