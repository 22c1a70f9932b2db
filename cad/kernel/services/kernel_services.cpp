/*
 * Makes the objects a figure is built from and passes the figure's other requests on to the view,
 * search and edit code, so that the figure code needs only the FigServices interface. The making
 * methods return a new object as a bare pointer and keep no hold on it; the caller has to see to
 * its deletion. The remaining methods forward their arguments and results, or lend out a helper
 * stored in the services object. One constant object serves as the default for the whole process.
 */
#include "cad/kernel/services/kernel_services.h"

#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_fig_father_place.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/view/fig_text_area.h"
#include "cad/kernel/view/qo_fig_preview.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Constant-initialised and trivially destroyed: figures that live until the process ends
// still find it.
constinit const KernelServices kKernelServices{};

}  // namespace

// The same object at every call, so its address can be compared to tell whether a figure has the
// default services. Being constant-initialised, it can also be used by static objects made before
// main.
const FigServices& DefaultFigServices() {
    return kKernelServices;
}

// The figure is given this very object, so a class derived from KernelServices passes itself on to
// the figures it makes. It must therefore outlive them.
CQoFig* KernelServices::NewFig(int number) const { return new CQoFig(number, *this); }
CQoFig* KernelServices::NewFig(const CQoFig& src) const { return new CQoFig(src, *this); }
CQoFigInt* KernelServices::NewFigInt(CQoFig* fig) const { return new CQoFigInt(fig); }
CQoDtbCtrl* KernelServices::NewDtbCtrl(CQoFig* fig) const { return new CQoDtbCtrl(fig); }
CQoLayerCtrl* KernelServices::NewLayerCtrl(CQoFig* fig) const { return new CQoLayerCtrl(fig); }
CQoLineStyleCtrl* KernelServices::NewLineStyleCtrl(CQoFig* fig) const { return new CQoLineStyleCtrl(fig); }
CQoCharStyleCtrl* KernelServices::NewCharStyleCtrl(CQoFig* fig) const { return new CQoCharStyleCtrl(fig); }
CQoFontStyleCtrl* KernelServices::NewFontStyleCtrl(CQoFig* fig) const { return new CQoFontStyleCtrl(fig); }
CQoUserLogCtrl* KernelServices::NewUserLogCtrl(CQoFig* fig) const { return new CQoUserLogCtrl(fig); }
CQoTipInfoCtrl* KernelServices::NewTipInfoCtrl(CQoFig* fig) const { return new CQoTipInfoCtrl(fig); }
CQoExtraDataCtrl* KernelServices::NewExtraDataCtrl(CQoFig* fig) const { return new CQoExtraDataCtrl(fig); }
CQoUndoCtrl* KernelServices::NewUndoCtrl(CQoFig* fig) const { return new CQoUndoCtrl(fig); }
CQoDtb* KernelServices::NewDtb() const { return new CQoDtb(); }
CQoDtb* KernelServices::NewDtb(const char* name) const { return new CQoDtb(name); }
CQoExtraData* KernelServices::NewExtraData() const { return new CQoExtraData(); }
CQoExtraData* KernelServices::NewExtraData(const CQoExtraData& src) const { return new CQoExtraData(src); }
// The copy is a plain CQoLayer even if src refers to a derived object, because the class is named
// here; the style, tip and log copies below work alike.
CQoLayer* KernelServices::NewLayer(const CQoLayer& src) const { return new CQoLayer(src); }
CQoLineStyle* KernelServices::NewLineStyle(const CQoLineStyle& src) const { return new CQoLineStyle(src); }
CQoCharStyle* KernelServices::NewCharStyle(const CQoCharStyle& src) const { return new CQoCharStyle(src); }
CQoFontStyle* KernelServices::NewFontStyle(const CQoFontStyle& src) const { return new CQoFontStyle(src); }
CQoTipInfo* KernelServices::NewTipInfo(const CQoTipInfo& src) const { return new CQoTipInfo(src); }
CQoUserLog* KernelServices::NewUserLog(const CQoUserLog& src) const { return new CQoUserLog(src); }
CQoView* KernelServices::NewView() const { return new CQoView(DefaultFigServices().GetViewImages()); }
CQoView* KernelServices::NewView(const CQoView& src) const { return new CQoView(src); }

FigViews* KernelServices::NewViews(CQoFig& fig) const {
    return new CQoViewCtrl(&fig);
}

int KernelServices::TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                             const char* text, DPoint* corners) const {
    return cad::kernel::view::FigureTextArea(fig, fonts, base, info, text, corners);
}

// No figure or fonts are given here, unlike TextArea: the search picks the figure itself, and the
// corners come back with the scale applied.
int KernelServices::TextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info, const char* text,
                                DPoint corners[4]) const {
    return qoGetRectChar(scale, base, info, text, corners);
}

int KernelServices::Preview(CQoFig& fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                            CQoSyncUI* sync) const {
    return cad::kernel::view::PreviewFigure(&fig, dc, rect, flags, sync);
}

// The namespace must stay in the call: a bare ZoomDtb would find this method first and call itself
// without end. The same holds for TurnDtb.
void KernelServices::ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) const {
    cad::edit::ZoomDtb(fig, dtb, base, factor);
}

void KernelServices::TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) const {
    cad::edit::TurnDtb(fig, dtb, base, angle);
}

// The former setting is read before the new one is written, so that a caller can put it back: if
// it was 0, a call with 1 returns 0, and a later call with that 0 restores it. The setting is kept
// outside this object, which is why a const method can change it.
int KernelServices::SetArrangeZoomDisable(int on) const {
    const int former = qoArrangeGetZoomDisable();
    qoArrangeSetZoomDisable(on);
    return former;
}

int KernelServices::UpdatePlacedFather(CQoFig& fig, int clearModified) const {
    return cad::edit::UpdatePlacedFather(&fig, clearModified);
}

// The reference is to a member, so it holds only as long as this services object; so do those of
// the three getters below.
const DragCopy& KernelServices::GetDragCopy() const {
    return m_dragCopy;
}

const ViewImages& KernelServices::GetViewImages() const {
    return m_images;
}

const NodeResolution& KernelServices::GetNodeResolution() const {
    return m_resolution;
}

const Hatchings& KernelServices::GetHatchings() const {
    return m_hatchings;
}

void* KernelServices::GetHatchInfo(const CQoDtbRecord* record, int flag) const {
    return GetHatchings().GetInfo(record, flag);
}
