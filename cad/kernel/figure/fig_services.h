// FigServices: what a figure, and the floors between it and the services floor, ask of
// the floors above them: the figure's view controller, the layout of its texts and its
// preview (the views and the stroke font), the zoom and turn of its records and the
// write-back of a placed part (the edit processes), and, for the floors below those that
// answer, each of their own interfaces.
//
// Every figure is made with its services (CQoFig's constructor; the kernel's own unless it
// is given others) and the objects of a figure reach them through it; an object that can
// stand without a figure (a view, unbound settings) is made with them too. The kernel's
// own are defined on the services floor (cad/kernel/services), which sees every floor
// that answers them.
#pragma once

#include "platform/win/types.h"

struct ChrInfo;
struct DPoint;
struct HDC__;
class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoFigInt;
class CQoDtbCtrl;
class CQoLayerCtrl;
class CQoLineStyleCtrl;
class CQoCharStyleCtrl;
class CQoFontStyleCtrl;
class CQoUserLogCtrl;
class CQoTipInfoCtrl;
class CQoExtraDataCtrl;
class CQoUndoCtrl;
class CQoLayer;
class CQoLineStyle;
class CQoCharStyle;
class CQoFontStyle;
class CQoTipInfo;
class CQoUserLog;
class CQoExtraData;
class CQoView;
class CQoSyncUI;
class FigViews;
// The interfaces of the floors below those that answer them.
class DragCopy;         // view/drag_copy.h
class ViewImages;       // view/view_images.h
class NodeResolution;   // convert/qo_conv_resolve.h
class Hatchings;        // convert/qo_conv_resolve.h

class FigServices {
public:
    // ---- The makers ----
    // Every figure, controller, database, layer, style, extra-data block and view of a
    // figure is made here, so that a library deriving data-free classes from the kernel's
    // hands its own services to the figures it makes and every object of such a figure is
    // of its class. The caller owns what is made.
    virtual CQoFig* NewFig(int number) const = 0;
    virtual CQoFig* NewFig(const CQoFig& src) const = 0;
    virtual CQoFigInt* NewFigInt(CQoFig* fig) const = 0;
    virtual CQoDtbCtrl* NewDtbCtrl(CQoFig* fig) const = 0;
    virtual CQoLayerCtrl* NewLayerCtrl(CQoFig* fig) const = 0;
    virtual CQoLineStyleCtrl* NewLineStyleCtrl(CQoFig* fig) const = 0;
    virtual CQoCharStyleCtrl* NewCharStyleCtrl(CQoFig* fig) const = 0;
    virtual CQoFontStyleCtrl* NewFontStyleCtrl(CQoFig* fig) const = 0;
    virtual CQoUserLogCtrl* NewUserLogCtrl(CQoFig* fig) const = 0;
    virtual CQoTipInfoCtrl* NewTipInfoCtrl(CQoFig* fig) const = 0;
    virtual CQoExtraDataCtrl* NewExtraDataCtrl(CQoFig* fig) const = 0;
    virtual CQoUndoCtrl* NewUndoCtrl(CQoFig* fig) const = 0;
    virtual CQoDtb* NewDtb() const = 0;
    virtual CQoDtb* NewDtb(const char* name) const = 0;
    virtual CQoExtraData* NewExtraData() const = 0;
    virtual CQoExtraData* NewExtraData(const CQoExtraData& src) const = 0;
    virtual CQoLayer* NewLayer(const CQoLayer& src) const = 0;
    virtual CQoLineStyle* NewLineStyle(const CQoLineStyle& src) const = 0;
    virtual CQoCharStyle* NewCharStyle(const CQoCharStyle& src) const = 0;
    virtual CQoFontStyle* NewFontStyle(const CQoFontStyle& src) const = 0;
    virtual CQoTipInfo* NewTipInfo(const CQoTipInfo& src) const = 0;
    virtual CQoUserLog* NewUserLog(const CQoUserLog& src) const = 0;
    virtual CQoView* NewView() const = 0;
    virtual CQoView* NewView(const CQoView& src) const = 0;

    // ---- The views and the stroke font ----
    // The view controller of a new figure, bound to it; the figure owns it.
    virtual FigViews* NewViews(CQoFig& fig) const = 0;
    // The four corners of a text as the views draw it: the title-block keywords replaced
    // by the figure's values (fig may be null), laid out with the font styles (may be
    // null). 0 when it cannot be laid out.
    virtual int TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base,
                         const ChrInfo* info, const char* text, DPoint* corners) const = 0;
    // The four corners of a text as the element search lays it out (with the search's
    // figure, else the active one): at its base point times the scale, after keyword
    // replacement; 1, or 0 when it cannot be laid out.
    virtual int TextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info, const char* text,
                            DPoint corners[4]) const = 0;
    // CQoFig::Preview: the figure drawn into the device context through a temporary view.
    virtual int Preview(CQoFig& fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                        CQoSyncUI* sync) const = 0;

    // ---- The edit processes ----
    // The records of a database zoomed or turned in place, each by its own transform (a
    // node by its entity process).
    virtual void ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) const = 0;
    virtual void TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) const = 0;
    // Whether a zoom of the records leaves the placements' own zoom alone; gives the former
    // state.
    virtual int SetArrangeZoomDisable(int on) const = 0;
    // CQoFig::UpdatePlacedFather: 0, or 1000 to 1002 when the part cannot be written.
    virtual int UpdatePlacedFather(CQoFig& fig, int clearModified) const = 0;

    // ---- For the floors between ----
    // The views' drag copies what it drags through the bulk edits.
    virtual const DragCopy& GetDragCopy() const = 0;
    // The views' picture drawing takes the bitmap class's settings and copies.
    virtual const ViewImages& GetViewImages() const = 0;
    // The converters resolve composite nodes through the edit processes.
    virtual const NodeResolution& GetNodeResolution() const = 0;
    // The converters and the arrange database reach the hatching.
    virtual const Hatchings& GetHatchings() const = 0;
    // The definition block of a hatching node (Hatchings::GetInfo), for the floors below
    // the hatching's interface: the packing of the element databases.
    virtual void* GetHatchInfo(const CQoDtbRecord* record, int flag) const = 0;

protected:
    FigServices() = default;
    FigServices(const FigServices&) = default;
    FigServices& operator=(const FigServices&) = default;
    ~FigServices() = default;
};

// The kernel's own services (cad/kernel/services).
const FigServices& DefaultFigServices();

// The services of what the figure floor makes for the whole process: a figure made by class
// name while there is no manager, and a converter's preview figure. The kernel's start
// (services/kernel_start.h) hands the kernel's own down; null before that (nothing is made
// then).
void qoHandDownProcessFigServices(const FigServices* services);
const FigServices* qoProcessFigServices();
