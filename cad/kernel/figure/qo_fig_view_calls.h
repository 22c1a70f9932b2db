// How a figure reaches its views and their drawing devices. The views sit above the
// figure (they draw it, with the stroke font above it too), so the figure holds its view
// controller by pointer only and asks for it through this table of calls, which the view
// controller installs when the kernel library loads (view/qo_view_fig_calls.cpp). Until
// then a figure has no views and nothing is drawn.
#pragma once

#include <cstdint>

#include "cad/kernel/figure/qo_gdi_style.h"
#include "cad/kernel/util/call_table.h"
#include "platform/win/types.h"

struct ChrInfo;
struct DPoint;
struct HDC__;
struct HWND__;
class CQoFig;
class CQoFontStyleCtrl;
class CQoGdi;
class CQoSyncUI;
class CQoViewCtrl;

struct FigViewCalls {
    // ---- The figure's view controller ----
    CQoViewCtrl* (*NewViews)(CQoFig* fig);
    void (*DeleteViews)(CQoViewCtrl* views);
    // The other controller's views copied into the first one, which is bound to fig.
    void (*CopyViews)(CQoViewCtrl* to, const CQoViewCtrl* from, CQoFig* fig);
    // Every view's area reset (fit as CQoViewCtrl::ResetArea), modified or redrawn whole.
    void (*ResetAreas)(CQoViewCtrl* views, int fit);
    void (*Modify)(CQoViewCtrl* views);
    void (*Redraw)(CQoViewCtrl* views);
    // 1 when one of the views is shown in the window.
    int (*ShowsWindow)(const CQoViewCtrl* views, HWND__* window);
    // Hands the drawing device of every view to fn, in view order.
    void (*EachGdi)(const CQoViewCtrl* views, void (*fn)(CQoGdi* gdi, void* data), void* data);

    // ---- A view's drawing device ----
    // Emits what the device holds back, when it is bound to a device context.
    void (*FlushGdi)(CQoGdi* gdi);
    void (*SetGdiColor)(CQoGdi* gdi, int index, platform::win::COLORREF colour);
    void (*SetGdiBkColor)(CQoGdi* gdi, int index);
    void (*SetGdiStyle)(CQoGdi* gdi, int index, const QoGdiStyle* style);
    void (*SetGdiPatternStyle)(CQoGdi* gdi, int index, unsigned pattern, int pitch, int penStyle);

    // ---- Texts and whole drawings ----
    // The four corners of a text as the views draw it: the title-block keywords replaced
    // by the figure's values (fig may be null), laid out with the font styles (may be
    // null). 0 when it cannot be laid out.
    int (*TextArea)(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                    const char* text, DPoint* corners);
    // CQoFig::Preview: the figure drawn into the device context through a temporary view.
    int (*Preview)(CQoFig* fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                   CQoSyncUI* sync);
};

// The table in use for the process; null takes it away.
inline void SetFigViewCalls(const FigViewCalls* calls) {
    QoCallTable<FigViewCalls>::Set(calls);
}
inline const FigViewCalls* GetFigViewCalls() {
    return QoCallTable<FigViewCalls>::Get();
}
