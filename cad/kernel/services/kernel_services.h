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

    // The kernel's own classes; the figures made have these services.
    CQoFig* NewFig(int number) const override;
    CQoFig* NewFig(const CQoFig& src) const override;
    CQoFigInt* NewFigInt(CQoFig* fig) const override;
    CQoDtbCtrl* NewDtbCtrl(CQoFig* fig) const override;
    CQoLayerCtrl* NewLayerCtrl(CQoFig* fig) const override;
    CQoLineStyleCtrl* NewLineStyleCtrl(CQoFig* fig) const override;
    CQoCharStyleCtrl* NewCharStyleCtrl(CQoFig* fig) const override;
    CQoFontStyleCtrl* NewFontStyleCtrl(CQoFig* fig) const override;
    CQoUserLogCtrl* NewUserLogCtrl(CQoFig* fig) const override;
    CQoTipInfoCtrl* NewTipInfoCtrl(CQoFig* fig) const override;
    CQoExtraDataCtrl* NewExtraDataCtrl(CQoFig* fig) const override;
    CQoUndoCtrl* NewUndoCtrl(CQoFig* fig) const override;
    CQoDtb* NewDtb() const override;
    CQoDtb* NewDtb(const char* name) const override;
    CQoExtraData* NewExtraData() const override;
    CQoExtraData* NewExtraData(const CQoExtraData& src) const override;
    CQoLayer* NewLayer(const CQoLayer& src) const override;
    CQoLineStyle* NewLineStyle(const CQoLineStyle& src) const override;
    CQoCharStyle* NewCharStyle(const CQoCharStyle& src) const override;
    CQoFontStyle* NewFontStyle(const CQoFontStyle& src) const override;
    CQoTipInfo* NewTipInfo(const CQoTipInfo& src) const override;
    CQoUserLog* NewUserLog(const CQoUserLog& src) const override;
    CQoView* NewView() const override;
    CQoView* NewView(const CQoView& src) const override;
    FigViews* NewViews(CQoFig& fig) const override;
    int TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                 const char* text, DPoint* corners) const override;
    int TextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info, const char* text,
                    DPoint corners[4]) const override;
    int Preview(CQoFig& fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                CQoSyncUI* sync) const override;
    void ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) const override;
    void TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) const override;
    int SetArrangeZoomDisable(int on) const override;
    int UpdatePlacedFather(CQoFig& fig, int clearModified) const override;
    const DragCopy& GetDragCopy() const override;
    const ViewImages& GetViewImages() const override;
    const NodeResolution& GetNodeResolution() const override;
    const Hatchings& GetHatchings() const override;
    // Through GetHatchings, so that services deriving from these give their own.
    void* GetHatchInfo(const CQoDtbRecord* record, int flag) const override;

private:
    cad::edit::BulkDragCopy m_dragCopy;
    cad::edit::ProcNodeResolution m_resolution;
    DibViewImages m_images;
    SearchHatchings m_hatchings;
};
