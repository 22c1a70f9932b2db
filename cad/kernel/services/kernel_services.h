// KernelServices: the kernel's own FigServices, answered by the floors that implement
// them: the view controller, the text layout and the preview by the views, the zoom, turn
// and placed-part write-back, the drag's copy and the node resolution by the edit
// processes, the hatching by the element search and the picture settings by the bitmap
// class. DefaultFigServices is one of these; a test may derive from it to answer one part
// with a double and hand that to the figures it makes.
#pragma once

#include "cad/kernel/edit/edit_services.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/image/dib_view_images.h"
#include "cad/kernel/search/qo_hatching.h"

class KernelServices : public FigServices {
public:
    constexpr KernelServices() = default;

    FigViews* NewViews(CQoFig& fig) const override;
    int TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                 const char* text, DPoint* corners) const override;
    int Preview(CQoFig& fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                CQoSyncUI* sync) const override;
    void ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) const override;
    void TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) const override;
    int UpdatePlacedFather(CQoFig& fig, int clearModified) const override;
    const DragCopy& GetDragCopy() const override;
    const ViewImages& GetViewImages() const override;
    const NodeResolution& GetNodeResolution() const override;
    const Hatchings& GetHatchings() const override;

private:
    cad::edit::BulkDragCopy m_dragCopy;
    cad::edit::ProcNodeResolution m_resolution;
    DibViewImages m_images;
    SearchHatchings m_hatchings;
};
