// TCellSizeControl: sizes the columns and rows of a string grid in characters of "0"
// and text lines (or pixels, given negative) and fills its first row and column with
// heading texts. Applies itself when loaded, when the grid or a default is set and
// whenever one of its lists changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

#include "platform/vcl/grids.h"
#include "platform/vcl/rtl/strings.h"

class TCellSizeControl : public QObject {
public:
    explicit TCellSizeControl(QObject* Owner = nullptr);

    vcl::TStringGrid* StringGrid() const { return grid_; }
    void SetStringGrid(vcl::TStringGrid* Value);
    // Per column (row) from 0: a width in characters (height in lines) when positive, in
    // pixels when negative, the grid's default for 0 or no entry.
    vcl::TStringList& EachColChars() { return eachColChars_; }
    vcl::TStringList& EachRowLines() { return eachRowLines_; }
    // The texts of row 0 and of column 0; their entries 0 name the same corner cell.
    vcl::TStringList& FixedColStrings() { return fixedColStrings_; }
    vcl::TStringList& FixedRowStrings() { return fixedRowStrings_; }
    // Assigning copies the texts into the component's own list.
    void SetEachColChars(const vcl::TStrings& Value) { Copy(eachColChars_, Value); }
    void SetEachRowLines(const vcl::TStrings& Value) { Copy(eachRowLines_, Value); }
    void SetFixedColStrings(const vcl::TStrings& Value) { Copy(fixedColStrings_, Value); }
    void SetFixedRowStrings(const vcl::TStrings& Value) { Copy(fixedRowStrings_, Value); }
    std::int32_t DefaultColChars() const { return defaultColChars_; }
    void SetDefaultColChars(std::int32_t Value);
    std::int32_t DefaultRowLines() const { return defaultRowLines_; }
    void SetDefaultRowLines(std::int32_t Value);

    // Applies everything, as after loading from a form.
    void Loaded();

    // The pixel sizes of the codes in the grid's font.
    int ColWidthOf(std::int32_t Chars) const;
    int RowHeightOf(std::int32_t Lines) const;

private:
    void Copy(vcl::TStringList& To, const vcl::TStrings& From);
    void ColCharsChanged(vcl::TObject*) { ApplyColWidths(); }
    void RowLinesChanged(vcl::TObject*) { ApplyRowHeights(); }
    void ColStringsChanged(vcl::TObject*) { ApplyRowZero(); }
    void RowStringsChanged(vcl::TObject*) { ApplyColZero(); }
    void ApplyDefaultCols();
    void ApplyDefaultRows();
    void ApplyColWidths();
    void ApplyRowHeights();
    void ApplyRowZero();
    void ApplyColZero();

    QPointer<vcl::TStringGrid> grid_;
    vcl::TStringList eachColChars_, eachRowLines_, fixedColStrings_, fixedRowStrings_;
    std::int32_t defaultColChars_ = 10;
    std::int32_t defaultRowLines_ = 1;
};
