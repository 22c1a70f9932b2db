// DtbViews: the views of a figure as the element databases and the undo history draw on
// them. The view controller sits above the databases (it draws their records), so it
// implements this interface and the databases reach it through their figure
// (FigHost::GetDtbViews); a figure without views has none, and nothing is drawn. Every
// call draws on all views of the figure.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"

class CQoDtbRecord;

// Colour values of DrawOnViews besides the palette indexes.
inline constexpr int kDrawOwnColors = -1;
inline constexpr int kDrawErase = 0x10000;
inline constexpr int kDrawEraseHilite = 0x50000;

// Draw lock bits of the views.
inline constexpr std::uint32_t kDrawLockColor = 0x10;
inline constexpr std::uint32_t kDrawLockWidth = 0x20;
inline constexpr std::uint32_t kDrawLockPass = 0x8000;  // a drawing pass is open

// View begin option of large passes.
inline constexpr int kDrawLargePass = 0x10000;

class DtbViews {
public:
    // ---- Drawing records ----
    // Record recNo of database dtbNo (negative: all records; negative database: all) in
    // the colour value; non-zero when something was drawn.
    virtual int DrawOnViews(int dtbNo, long recNo, int colour) = 0;
    // A record object with its contents in memory.
    virtual int DrawRecordOnViews(CQoDtbRecord& rec, int colour) = 0;
    virtual int BeginViewsPass(int option) = 0;
    virtual void FlushViewsPass() = 0;
    virtual void EndViewsPass() = 0;
    virtual void ResetViewImages() = 0;
    virtual std::uint32_t GetViewsLock() = 0;
    virtual void SetViewsLock(std::uint32_t bits) = 0;
    // The colour (a palette index) and pen width fixed for the following draws.
    virtual void FixViewsColor(int colour) = 0;
    virtual void FixViewsWidth(double width) = 0;
    // 1 while the views draw by element kind, when union colours do not apply.
    virtual int GetViewsTypeDrawMode() = 0;
    // The previous setting.
    virtual int SetViewsIgnoreDrawMask(int on) = 0;
    // 0 when there is no view to draw on, so that a redraw of one record can be left out.
    virtual int HasViewToDrawOn() = 0;
    // Drops what the views cached of the database's records (-1: of every database), so
    // that no cache outlives a database that is destroyed.
    virtual void DeleteViewsDispCache(int dtbNo) = 0;

    // ---- The undo history: one drawing pass over all views for the time of an undo or
    // a redo, then what the undone records asked for ----
    // Non-zero when the pass is open; EndAllViews closes it, with resetImage non-zero
    // dropping every view's image.
    virtual int BeginAllViews() = 0;
    virtual void EndAllViews(int resetImage) = 0;
    // The figure's colours and styles into every view's drawing device.
    virtual void UpdateViewsGdi() = 0;
    virtual void ResetActiveViewArea() = 0;
    virtual void RedrawAllViews() = 0;

protected:
    DtbViews() = default;
    DtbViews(const DtbViews&) = default;
    DtbViews& operator=(const DtbViews&) = default;
    ~DtbViews() = default;
};

namespace dtb_views {

// The views of a figure's part when there is one to draw on, else null: a record changed
// on a figure without one would otherwise be read again only to be drawn nowhere.
inline DtbViews* DrawnViews(const CQoFigBase& part) {
    DtbViews* views = part.GetDtbViews();
    return views != nullptr && views->HasViewToDrawOn() != 0 ? views : nullptr;
}

}  // namespace dtb_views
