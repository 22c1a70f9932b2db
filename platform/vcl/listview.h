// The report-style list view of the form layer and its image lists: rows of a caption
// and sub-items under fixed columns, whole-row selection, small and state images, and
// custom drawing of each row through OnCustomDrawItem on the list view's canvas.
// Texts are CP932.
#pragma once

#include <QPixmap>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

class QPainter;

namespace platform::vcl {

class TImageList {
public:
    TImageList(int Width, int Height) : width_(Width), height_(Height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // The image's index; a picture of another size is scaled to the list's.
    int Add(const QPixmap& Image);
    const QPixmap& Image(int Index) const { return images_.at(Index); }
    // Draws the image with its top left at (X, Y); a selected image is blended with the
    // highlight colour, as the class library draws the image of a selected row.
    void Draw(QPainter& Canvas, int X, int Y, int Index, bool Selected, const QColor& Highlight) const;

private:
    int width_;
    int height_;
    std::vector<QPixmap> images_;
};

class TListView;

enum class TDisplayCode { drBounds, drIcon, drLabel };

class TListItem : public QTreeWidgetItem {
public:
    TListItem() = default;
    std::string Caption() const;
    void SetCaption(const std::string& Value);
    int SubItemCount() const;
    std::string SubItem(int Index) const;
    void AddSubItem(const std::string& Value);
    int Index() const;
    bool Selected() const { return isSelected(); }
    void SetSelected(bool Value);
    bool Focused() const;
    void SetFocused(bool Value);
    // Scrolls the row into view.
    void MakeVisible();
    // In the list view's client (viewport) coordinates: the whole row, the small image
    // or the label (the row right of the images to the end of the first column).
    QRect DisplayRect(TDisplayCode Code) const;
    TListView* ListView() const;

    void* Data = nullptr;
    int ImageIndex = -1;
};

// The state of a row being drawn as OnCustomDrawItem gets it.
using TCustomDrawState = unsigned;
inline constexpr TCustomDrawState cdsSelected = 1;
inline constexpr TCustomDrawState cdsFocused = 0x10;

class TListView : public QTreeWidget {
public:
    explicit TListView(QWidget* Parent);

    // A fixed-width column.
    void AddColumn(const std::string& Caption, int Width);
    int ColumnCount() const { return columnCount(); }
    int ColumnWidth(int Index) const { return columnWidth(Index); }

    TListItem* AddItem();
    int ItemCount() const { return topLevelItemCount(); }
    TListItem* Item(int Index) const { return static_cast<TListItem*>(topLevelItem(Index)); }
    // Clears the rows without selection events.
    void ClearItems();
    void BeginUpdate();
    void EndUpdate();
    TListItem* Selected() const;
    TListItem* ItemFocused() const;
    // The row at the point (client coordinates); null below the last row.
    TListItem* GetItemAt(int X, int Y) const;
    // The row that a drag hovers on; the desktop programs drag nothing onto lists.
    TListItem* DropTarget() const { return nullptr; }

    const TImageList* SmallImages = nullptr;
    const TImageList* StateImages = nullptr;
    // The rows keep their selection drawn while the list has no focus.
    bool HideSelection = false;
    // Height of a row in pixels.
    void SetRowHeight(int Value);
    int RowHeight() const { return rowHeight_; }

    // The painter of the list view's client area while a row is drawn; null otherwise.
    QPainter* Canvas() const { return canvas_; }

    std::function<void(TListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>
        OnCustomDrawItem;
    std::function<void(TListView* Sender, TListItem* Item)> OnGetImageIndex;
    std::function<void(TListView* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
    std::function<void(TListView* Sender, TListItem* Item, bool Selected)> OnSelectItem;

protected:
    void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void SelectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected);

    mutable QPainter* canvas_ = nullptr;
    int updateDepth_ = 0;
    int rowHeight_ = 17;
    bool clearing_ = false;
    bool pressedOffRow_ = false;
};

}  // namespace platform::vcl
