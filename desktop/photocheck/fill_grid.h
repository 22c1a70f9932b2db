// TFillGrid: makes a string grid look filled. The empty area below the last row and
// right of the last column is painted as rows and columns of blank cells in the grid's
// own pattern, after the grid has painted itself, instead of the plain background.
// Nothing is filled while a row or column is dragged by its fixed cell. The grid is
// watched: a grid that is destroyed is forgotten.
#pragma once

#include <QColor>
#include <QPointer>
#include <memory>

#include "desktop/common/controls/custom_hook_message.h"
#include "platform/vcl/grids.h"

class QPainter;

class TFillGrid : public TCustomHookMessage {
public:
    // The private message that asks for the fill to be painted again.
    static constexpr unsigned WM_FILLCELLS = 0xB000;

    explicit TFillGrid(vcl::TComponent* AOwner);
    ~TFillGrid() override;

    vcl::TStringGrid* StringGrid() const { return grid_; }
    // Unhooks the previous grid and hooks this one; repaints.
    void SetStringGrid(vcl::TStringGrid* Value);
    QColor CellColor() const { return cellColor_; }
    void SetCellColor(const QColor& Value);
    QColor LineColor() const { return lineColor_; }
    void SetLineColor(const QColor& Value);
    // Leading columns painted as fixed blank cells.
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int Value);
    // Below 1: the widths (heights) of the grid's own columns (rows), repeated.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int Value);

    // Paints the blank cells on the grid's client area; called while the grid paints.
    void DrawFillCells(QPainter& Canvas);
    // A row or column is being dragged.
    bool Moving() const { return moving_; }

protected:
    vcl::LRESULT HookWndProc(vcl::TMessage& Message, bool& Handled) override;
    void ControlRemoved() override;

private:
    class ViewportWatch;
    void Repaint();
    void PaintBlankCell(QPainter& Canvas, const QRect& Cell) const;
    void PaintFixedCell(QPainter& Canvas, const QRect& Cell) const;
    // The mouse on the grid's client area: a press on a fixed cell that starts a drag.
    void MousePressed(const QPoint& At);
    void MouseReleased();

    QPointer<vcl::TStringGrid> grid_;
    std::unique_ptr<ViewportWatch> watch_;
    QColor cellColor_{0xE8, 0xE8, 0xE8};
    QColor lineColor_;
    int fixedCols_ = 1;
    int defaultColWidth_ = 0;
    int defaultRowHeight_ = 0;
    int scrollWidth_ = 0;  // pixels
    bool moving_ = false;
};
