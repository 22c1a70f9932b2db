// The figure's view control with the converter kernel's additions: fits of the visible
// area to the figure, an element or a rectangle (2 % margins), an area set without the
// kernel's margin, a plausibility test for areas, the layout paper drawn without the
// sheets it places, and named snapshots of the layer states kept in the figure's extra
// data while the figure is open.
#pragma once

#include "cad/convkernel/model/zucv_cast.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/cdc.h"
#include "platform/mfc/wnd.h"

class CQoDtbRecord;
class CZuCvSheet;

class CZuCvView : public CQoView {
public:
    using CQoView::CQoView;
    CZuCvView() : CQoView(DefaultFigServices().GetViewImages()) {}
    CZuCvView(const CQoView& other) : CQoView(other) {}  // NOLINT: the kernel's copy
    ~CZuCvView() override = default;

    // The text at the point in screen-sized characters (14 pixels high); between the
    // view's DrawBegin and DrawEnd.
    void ZuDrawText(DPoint point, double angle, const char* text, int horizontal, int vertical);
};

class CZuCvViewCtrl : public CQoViewCtrl {
public:
    using CQoViewCtrl::CQoViewCtrl;
    CZuCvViewCtrl() = default;
    ~CZuCvViewCtrl() override = default;

    CZuCvView* operator[](int index) const { return GetZuCvAt(index); }
    CZuCvView* GetZuCvAt(int index) const { return ZuCvCast<CZuCvView>(*this, GetAt(index)); }
    CZuCvView* GetZuCvView(int no) const { return ZuCvCast<CZuCvView>(*this, GetView(no)); }
    CZuCvView* GetZuCvView(HWND window) const {
        return ZuCvCast<CZuCvView>(*this, GetView(window));
    }
    CZuCvView* GetZuCvView(CWnd* window) const {
        return GetZuCvView(reinterpret_cast<HWND>(window != nullptr ? window->GetSafeHwnd() : 0));
    }

    // The figure's extent with margins as fractions of it (a zero width takes the height
    // and the other way round).
    void FitView(int view, double left, double top, double right, double bottom);
    // One element in the active view, scaled about its centre by the scale point.
    void FitElem(CQoDtbRecord* record, DPoint* scale);
    // The rectangle, widened in place by 2 % on each side, in the active view.
    void FitRect(DRect* rect, DPoint* scale);
    // The kernel's draw; a layout paper is drawn without the sheets it places.
    int ZuCvDraw(int dtb, int elem, int colour);
    // 1 when the rectangle lies within +-1e14 on both axes.
    static int IsValidAreaSize(const DRect* rect);
    // The kernel's ResetArea, with the rectangle shrunk so that its margin gives exactly
    // the rectangle (the figure's area, slant included, without one).
    int ResetAreaNoMargin(int view, const DRect* rect, int flag);

    // The axis cross of the active sheet at its origin, and the origin's coordinates, in
    // the complement of the paper colour; nothing without the window's view.
    void DrawAxis(CWnd* window, CDC* dc);

    // The layer states under the name; the view is not used. 1.
    int Save(int view, const char* name);
    // Applies the states saved under the name, tracing what did not match; 1.
    int Load(int view, const char* name, const char* label);

protected:
    void DrawAxisLine(CWnd* window, CDC* dc);
    void DrawAxisText(CWnd* window, CDC* dc);

private:
    // The window's view begun on the device context and the active sheet; null (nothing
    // begun) without either.
    CZuCvSheet* BeginAxisDrawing(CWnd* window, CDC* dc, CZuCvView** view);
    void SerializeLayerSave(CArchive& ar);
    void SerializeLayerLoad(CArchive& ar, const char* label);
    void SetAreaAndRedraw(int view, const DRect& area);
};
