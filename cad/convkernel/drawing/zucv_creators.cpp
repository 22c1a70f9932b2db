// Fills the kernel's creation hooks with the converter kernel's classes when the library
// loads, and empties them again when it unloads.
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/util/qo_creator.h"

namespace {

// One hook exists for each pair of base class and constructor argument list. Derived must be
// constructible from exactly those arguments.
template <class Base, class Derived, class... Args>
void Hook(bool on) {
    using C = QoCreator<Base, Args...>;
    // Null takes the derived class out of the hook again.
    C::Set(on ? &C::template Make<Derived> : nullptr);
}

// For classes that are created both empty and as a copy of a base object; each way has its own
// hook.
template <class Base, class Derived>
void HookValue(bool on) {
    Hook<Base, Derived>(on);
    Hook<Base, Derived, const Base&>(on);
}

// Loading and unloading run through this one list, so a hook added here is also cleared. A hook
// left set would point into code that is gone after the unload.
void HookAll(bool on) {
    Hook<CQoFig, CZuCvFig, int>(on);
    Hook<CQoFig, CZuCvFig, const CQoFig&>(on);
    Hook<CQoFigManager, CZuCvFigManager>(on);
    Hook<CQoFigInt, CZuCvFigInt, CQoFig*>(on);
    Hook<CQoDtbCtrl, CZuCvSheetCtrl, CQoFig*>(on);
    Hook<CQoLayerCtrl, CZuCvLayerCtrl, CQoFig*>(on);
    Hook<CQoLineStyleCtrl, CZuCvLineStyleCtrl, CQoFig*>(on);
    Hook<CQoCharStyleCtrl, CZuCvCharStyleCtrl, CQoFig*>(on);
    Hook<CQoFontStyleCtrl, CZuCvFontStyleCtrl, CQoFig*>(on);
    Hook<CQoUserLogCtrl, CZuCvUserLogCtrl, CQoFig*>(on);
    Hook<CQoTipInfoCtrl, CZuCvTipInfoCtrl, CQoFig*>(on);
    Hook<CQoExtraDataCtrl, CZuCvTitleSection, CQoFig*>(on);
    Hook<CQoUndoCtrl, CZuCvUndoCtrl, CQoFig*>(on);
    Hook<CQoViewCtrl, CZuCvViewCtrl, CQoFig*>(on);
    // Sheets are made without arguments or from a string, not as copies, so HookValue does not
    // fit.
    Hook<CQoDtb, CZuCvSheet>(on);
    Hook<CQoDtb, CZuCvSheet, const char*>(on);
    HookValue<CQoExtraData, CZuCvExtraData>(on);
    HookValue<CQoView, CZuCvView>(on);
    Hook<CQoLayer, CZuCvLayer, const CQoLayer&>(on);
    Hook<CQoLineStyle, CZuCvLineStyle, const CQoLineStyle&>(on);
    Hook<CQoCharStyle, CZuCvCharStyle, const CQoCharStyle&>(on);
    Hook<CQoFontStyle, CZuCvFontStyle, const CQoFontStyle&>(on);
    Hook<CQoTipInfo, CZuCvTipInfo, const CQoTipInfo&>(on);
    Hook<CQoUserLog, CZuCvUserLog, const CQoUserLog&>(on);
}

// The constructor and destructor of the static object do the work, so no other code has to call
// HookAll.
struct CreatorHooks {
    CreatorHooks() { HookAll(true); }
    ~CreatorHooks() { HookAll(false); }
} g_hooks;

}  // namespace
