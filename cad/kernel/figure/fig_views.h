// How a figure reaches its views and their drawing devices. The views sit above the figure
// (they draw it), so the view controller implements FigViews and a view's drawing device
// implements FigGdi; the figure holds its views through the first and hands its colours
// and styles to the devices through the second.
#pragma once

#include <functional>

#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/figure/qo_gdi_style.h"
#include "platform/win/types.h"

struct HWND__;
class CQoFig;
class CQoViewCtrl;

// What the figure's settings and line styles set in a view's drawing device.
class FigGdi {
public:
    // Emits what the device holds back, when it is bound to a device context.
    virtual void FlushGdi() = 0;
    virtual void SetGdiColor(int index, platform::win::COLORREF colour) = 0;
    virtual void SetGdiBkColor(int index) = 0;
    virtual void SetGdiStyle(int index, const QoGdiStyle* style) = 0;
    virtual void SetGdiPatternStyle(int index, unsigned pattern, int pitch, int penStyle) = 0;

protected:
    FigGdi() = default;
    FigGdi(const FigGdi&) = default;
    FigGdi& operator=(const FigGdi&) = default;
    ~FigGdi() = default;
};

// The figure's view controller as the figure sees it; the figure owns it and deletes it
// through this interface.
class FigViews : public DtbViews {
public:
    virtual ~FigViews() = default;

    // The controller itself, for the floors above that hold it as one.
    virtual CQoViewCtrl* GetController() = 0;
    // The other controller's views copied into this one, which is bound to fig.
    virtual void CopyViewsFrom(FigViews& from, CQoFig* fig) = 0;
    // Every view's area reset (fit as CQoViewCtrl::ResetArea), modified or redrawn whole.
    virtual void ResetViewAreas(int fit) = 0;
    virtual void ModifyViews() = 0;
    virtual void RedrawViews() = 0;
    // 1 when one of the views is shown in the window.
    virtual int ShowsWindow(HWND__* window) const = 0;
    // Hands the drawing device of every view to fn, in view order.
    virtual void EachViewGdi(const std::function<void(FigGdi& gdi)>& fn) const = 0;
    // The display factor of the active view; 0 without one.
    virtual double GetActiveViewFactor() const = 0;

protected:
    FigViews() = default;
    FigViews(const FigViews&) = default;
    FigViews& operator=(const FigViews&) = default;
};
