// How the element databases reach the views of their figure. The view controller sits
// above the databases (it draws their records), so they call it through this table of
// functions, which the view controller installs when its library part starts; until then
// nothing is drawn. Every call draws on all views of the figure.
#pragma once

#include <cstdint>

#include "cad/kernel/util/call_table.h"

class CQoViewCtrl;
class CQoDtbRecord;

// Colour values of Draw besides the palette indexes.
inline constexpr int kDrawOwnColors = -1;
inline constexpr int kDrawErase = 0x10000;
inline constexpr int kDrawEraseHilite = 0x50000;

// Draw lock bits of the views.
inline constexpr std::uint32_t kDrawLockColor = 0x10;
inline constexpr std::uint32_t kDrawLockWidth = 0x20;
inline constexpr std::uint32_t kDrawLockPass = 0x8000;  // a drawing pass is open

// View begin option of large passes.
inline constexpr int kDrawLargePass = 0x10000;

struct DtbViewCalls {
    // Record recNo of database dtbNo (negative: all records; negative database: all) in
    // the colour value; non-zero when something was drawn.
    int (*Draw)(CQoViewCtrl* views, int dtbNo, long recNo, int colour);
    // A record object with its contents in memory.
    int (*DrawRecord)(CQoViewCtrl* views, CQoDtbRecord& rec, int colour);
    int (*DrawBegin)(CQoViewCtrl* views, int option);
    void (*DrawFlush)(CQoViewCtrl* views);
    void (*DrawEnd)(CQoViewCtrl* views);
    void (*ResetImage)(CQoViewCtrl* views);
    std::uint32_t (*DrawGetLock)(CQoViewCtrl* views);
    void (*DrawSetLock)(CQoViewCtrl* views, std::uint32_t bits);
    // The colour (a palette index) and pen width fixed for the following draws.
    void (*DrawSetColor)(CQoViewCtrl* views, int colour);
    void (*DrawSetWidth)(CQoViewCtrl* views, double width);
    // 1 while the views draw by element kind, when union colours do not apply.
    int (*GetTypeDrawMode)(CQoViewCtrl* views);
    // The previous setting.
    int (*SetIgnoreDrawMask)(CQoViewCtrl* views, int on);
    // 0 when there is no view to draw on, so that a redraw of one record can be left out
    // (null: there may be views).
    int (*HasViews)(CQoViewCtrl* views);
};

// The table in use for the process; null takes it away.
inline void SetDtbViewCalls(const DtbViewCalls* calls) {
    QoCallTable<DtbViewCalls>::Set(calls);
}
inline const DtbViewCalls* GetDtbViewCalls() {
    return QoCallTable<DtbViewCalls>::Get();
}

// What the undo history asks of the views of its figure: one drawing pass over all views
// for the time of an undo or a redo, then what the undone records asked for. Installed
// with the table above.
struct UndoViewCalls {
    // Non-zero when the pass is open; EndAllViews closes it, with resetImage non-zero
    // dropping every view's image.
    int (*BeginAllViews)(CQoViewCtrl* views);
    void (*EndAllViews)(CQoViewCtrl* views, int resetImage);
    // The figure's colours and styles into every view's drawing device.
    void (*UpdateGdi)(CQoViewCtrl* views);
    void (*ResetActiveArea)(CQoViewCtrl* views);
    void (*RedrawAll)(CQoViewCtrl* views);
};

inline void SetUndoViewCalls(const UndoViewCalls* calls) {
    QoCallTable<UndoViewCalls>::Set(calls);
}
inline const UndoViewCalls* GetUndoViewCalls() {
    return QoCallTable<UndoViewCalls>::Get();
}
