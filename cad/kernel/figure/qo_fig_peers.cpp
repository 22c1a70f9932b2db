#include "cad/kernel/figure/qo_fig_peers.h"

#include "cad/kernel/figure/qo_fig_base.h"
#include "platform/mfc/object.h"

// The view controller is made by its class name: it derives from the figure entity, so
// the figure binds and deletes it through that base.
CQoViewCtrl* qoCreateFigViewCtrl(CQoFig* fig) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CQoViewCtrl");
    if (cls == nullptr || !cls->IsDerivedFrom(VT_RUNTIME_CLASS(CQoFigEntity))) return nullptr;
    auto* ctrl = static_cast<CQoFigEntity*>(cls->CreateObject());
    if (ctrl == nullptr) return nullptr;
    ctrl->SetFig(fig);
    return reinterpret_cast<CQoViewCtrl*>(ctrl);
}

// Views are copied by the view controller's own assignment once it is linked in; until
// then the target keeps its views and is rebound.
void qoCopyFigViewCtrl(CQoViewCtrl* target, const CQoViewCtrl*, CQoFig* fig) {
    if (target != nullptr) reinterpret_cast<CQoFigEntity*>(target)->SetFig(fig);
}

void qoDeleteFigViewCtrl(CQoViewCtrl* ctrl) { delete reinterpret_cast<CQoFigEntity*>(ctrl); }

// Until the converter base is linked in every converter is taken as able to write.
int qoFigConverterCanSave(CQoConverter*) { return 1; }
