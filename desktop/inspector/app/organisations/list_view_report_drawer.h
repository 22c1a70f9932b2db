// TCustomListViewReportDrawer: paints one row of a report-style list view itself, into
// an off-screen image that is then copied onto the list view: background by selection
// and focus, the state and small images, the caption and the sub-items in their
// columns. Descendants change the background or the row before it is drawn.
#pragma once

#include <QImage>
#include <QRect>

#include "platform/vcl/listview.h"
#include "platform/vcl/rtl/object.h"

class QPainter;

// Flags of GetDrawState.
inline constexpr unsigned kDrawSelected = 1;
inline constexpr unsigned kDrawInactive = 2;
inline constexpr unsigned kDrawFocused = 0x10;

class TCustomListViewReportDrawer : public vcl::TObject {
public:
    explicit TCustomListViewReportDrawer(vcl::TListView* AListView) : ListView(AListView) {}

    virtual unsigned GetDrawState();
    virtual void DrawBackground(const QRect& Rect, unsigned Flags);
    virtual void DrawSubItem(int Index);
    virtual void DrawImages();
    virtual void Draw(vcl::TListItem* Row);

    // The rectangle of column c in the row's image.
    QRect GetColumnRect(int Column) const;

    vcl::TListView* ListView;
    vcl::TListItem* Item = nullptr;
    QRect ItemRect;
    QPainter* Canvas = nullptr;

protected:
    void DrawText(const std::string& Text, const QRect& Rect);
};
