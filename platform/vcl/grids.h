// TStringGrid: the base of the program's grids. A grid of text cells with fixed rows and
// columns, per-column widths and per-row heights, scroll bars as allowed, the arrow keys
// moving the current cell, and the options of the class library: with goEditing a cell
// is edited in place (F2, a typed character or a double click opens the editor; Enter
// or leaving it keeps the text, Escape drops it). It paints itself; descendants add
// drawing and editing behaviour.
#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace platform::vcl {

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TStringGrid;

// FixedCols and FixedRows read and are assigned as plain numbers; a new count resets the
// grid's origin as the class library's grid does: the first scrollable column and row and
// the current cell become the first cells after the fixed ones, so a grid that drops its
// fixed column shows and selects column 0. A count below 0 is taken as 0.
class TGridFixedCount {
public:
    TGridFixedCount(TStringGrid& Grid, int Value) : grid_(Grid), value_(Value) {}
    TGridFixedCount(const TGridFixedCount&) = delete;
    operator int() const { return value_; }
    TGridFixedCount& operator=(int Value);
    TGridFixedCount& operator=(const TGridFixedCount& Other) { return *this = static_cast<int>(Other); }

private:
    TStringGrid& grid_;
    int value_;
};

class TStringGrid : public QAbstractScrollArea {
public:
    explicit TStringGrid(QWidget* Parent);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetColCount(int Value);
    void SetRowCount(int Value);
    TGridFixedCount FixedCols{*this, 1};
    TGridFixedCount FixedRows{*this, 1};
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Sets every column (row) to the new default.
    void SetDefaultColWidth(int Value);
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Col) const { return colWidths_.at(static_cast<size_t>(Col)); }
    int RowHeights(int Row) const { return rowHeights_.at(static_cast<size_t>(Row)); }
    void SetColWidth(int Col, int Width);
    void SetRowHeight(int Row, int Height);
    int GridLineWidth = 1;

    TGridOptions Options() const { return options_; }
    // As the class library's grid: row selection leaves no editor always shown.
    void SetOptions(TGridOptions Value);
    // Whether a cell is drawn selected: the current cell, or with goRowSelect every
    // scrollable cell of the current row.
    bool IsCellSelected(int Col, int Row) const;
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);

    std::string Cells(int Col, int Row) const;
    void SetCells(int Col, int Row, const std::string& Value);

    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int Value);
    void SetRow(int Value);
    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }
    // Scrollable columns (rows) that fit wholly into the client area beside the fixed
    // ones; at least 1.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }

    // Makes the cell current, scrolling it into view; false when OnSelectCell refused.
    bool MoveCell(int Col, int Row);
    void ScrollIntoView(int Col, int Row);

    // The in-place editor: open while EditorMode is true.
    bool EditorMode() const { return editor_ && editor_->isVisible(); }
    // Opens the editor on the current cell (with goEditing), or closes it keeping its text.
    void SetEditorMode(bool Value);
    QWidget* InplaceEditor() const { return editor_; }
    // The rectangle of a visible cell in the client area; empty when it is scrolled away.
    QRect CellRect(int Col, int Row) const;
    // The shown cell under a point of the client area; false (and -1, -1) over no cell.
    bool MouseToCell(const QPoint& At, int& Col, int& Row) const;

    // Whether the grid draws a cell's text itself; OnDrawCell follows either way, so a
    // grid without default drawing leaves its cells to that handler.
    bool DefaultDrawing = true;
    std::function<void(QWidget* Sender, int Col, int Row, const QRect& Rect, QPainter& Canvas)> OnDrawCell;
    std::function<void(QWidget* Sender, int Col, int Row, bool& CanSelect)> OnSelectCell;
    std::function<void(QWidget* Sender, int Col, int Row, std::string& Value)> OnGetEditText;
    std::function<void(QWidget* Sender, int Col, int Row, const std::string& Value)> OnSetEditText;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    // Opens the editor with the cell's text (or the typed text), closes it keeping or
    // dropping the text.
    virtual void ShowEditor(const QString& Typed = {});
    virtual void HideEditor(bool Keep);
    virtual void SetEditText(int Col, int Row, const std::string& Value);
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* Event) override;
    // A cell's painting: its text with DefaultDrawing, then OnDrawCell.
    virtual void DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect);
    void UpdateScrollBars();
    // Posts a press and release of the button at the cell's top-left corner, at the
    // current cell for a fixed one; nothing for a cell scrolled away.
    void PostCellClick(int Col, int Row, Qt::MouseButton Button);

private:
    friend class TGridFixedCount;
    // The fixed counts changed: the origin and the current cell go to the first
    // scrollable cell.
    void ResetOrigin();

    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<std::vector<std::string>> cells_;  // [row][col]
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    int col_ = 1;
    int row_ = 1;
    int leftCol_ = 1;
    int topRow_ = 1;
    class Editor;
    QPointer<QLineEdit> editor_;
    int editCol_ = -1;
    int editRow_ = -1;
};

}  // namespace platform::vcl
