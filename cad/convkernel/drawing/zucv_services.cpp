/*
 * Supplies one stateless factory object for the whole process, whose overrides each return a new
 * heap object of a converter class under its kernel base pointer. A figure refers to the services
 * it was made with, and that reference, not the figure's own class, is how IsZuCvFigure tells a
 * converter drawing from a plain kernel one. Nothing here keeps or deletes what it makes.
 */
#include "cad/convkernel/drawing/zucv_services.h"

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"

namespace {

// Constant-initialised and trivially destroyed: figures that live until the process ends
// still find them.
constinit const ZuCvServices kZuCvServices{};

}  // namespace

const FigServices& ZuCvFigServices() {
    return kZuCvServices;
}

// The address comparison settles the usual case cheaply; the dynamic_cast also admits another
// instance or a derived class of ZuCvServices.
bool IsZuCvServices(const FigServices& services) {
    return &services == &kZuCvServices || dynamic_cast<const ZuCvServices*>(&services) != nullptr;
}

// A null figure counts as no converter figure, so callers need no test of their own.
bool IsZuCvFigure(const CQoFig* fig) {
    return fig != nullptr && IsZuCvServices(fig->GetServices());
}

CQoFig* ZuCvServices::NewFig(int number) const { return new CZuCvFig(number); }
// The copy is a CZuCvFig whatever the source's class, so a plain kernel figure becomes a converter
// drawing when it is copied here.
CQoFig* ZuCvServices::NewFig(const CQoFig& src) const { return new CZuCvFig(src); }
CQoFigInt* ZuCvServices::NewFigInt(CQoFig* fig) const { return new CZuCvFigInt(fig); }
CQoDtbCtrl* ZuCvServices::NewDtbCtrl(CQoFig* fig) const { return new CZuCvSheetCtrl(fig); }
CQoLayerCtrl* ZuCvServices::NewLayerCtrl(CQoFig* fig) const { return new CZuCvLayerCtrl(fig); }
CQoLineStyleCtrl* ZuCvServices::NewLineStyleCtrl(CQoFig* fig) const { return new CZuCvLineStyleCtrl(fig); }
CQoCharStyleCtrl* ZuCvServices::NewCharStyleCtrl(CQoFig* fig) const { return new CZuCvCharStyleCtrl(fig); }
CQoFontStyleCtrl* ZuCvServices::NewFontStyleCtrl(CQoFig* fig) const { return new CZuCvFontStyleCtrl(fig); }
CQoUserLogCtrl* ZuCvServices::NewUserLogCtrl(CQoFig* fig) const { return new CZuCvUserLogCtrl(fig); }
CQoTipInfoCtrl* ZuCvServices::NewTipInfoCtrl(CQoFig* fig) const { return new CZuCvTipInfoCtrl(fig); }
// The title section is itself the extra-data control, so code that casts a figure's control to
// CZuCvTitleSection depends on this choice.
CQoExtraDataCtrl* ZuCvServices::NewExtraDataCtrl(CQoFig* fig) const { return new CZuCvTitleSection(fig); }
CQoUndoCtrl* ZuCvServices::NewUndoCtrl(CQoFig* fig) const { return new CZuCvUndoCtrl(fig); }
CQoDtb* ZuCvServices::NewDtb() const { return new CZuCvSheet(); }
CQoDtb* ZuCvServices::NewDtb(const char* name) const { return new CZuCvSheet(name); }
CQoExtraData* ZuCvServices::NewExtraData() const { return new CZuCvExtraData(); }
CQoExtraData* ZuCvServices::NewExtraData(const CQoExtraData& src) const { return new CZuCvExtraData(src); }
CQoLayer* ZuCvServices::NewLayer(const CQoLayer& src) const { return new CZuCvLayer(src); }
CQoLineStyle* ZuCvServices::NewLineStyle(const CQoLineStyle& src) const { return new CZuCvLineStyle(src); }
CQoCharStyle* ZuCvServices::NewCharStyle(const CQoCharStyle& src) const { return new CZuCvCharStyle(src); }
CQoFontStyle* ZuCvServices::NewFontStyle(const CQoFontStyle& src) const { return new CZuCvFontStyle(src); }
CQoTipInfo* ZuCvServices::NewTipInfo(const CQoTipInfo& src) const { return new CZuCvTipInfo(src); }
CQoUserLog* ZuCvServices::NewUserLog(const CQoUserLog& src) const { return new CZuCvUserLog(src); }
CQoView* ZuCvServices::NewView() const { return new CZuCvView(); }
CQoView* ZuCvServices::NewView(const CQoView& src) const { return new CZuCvView(src); }

FigViews* ZuCvServices::NewViews(CQoFig& fig) const {
    return new CZuCvViewCtrl(&fig);
}
