// The converter base's operations on figures: previews and templates.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/path_string.h"

int CQoConverter::DrawImage(HDC dc, const RECT& rect, const char* path, CQoSyncUI* sync) {
    if (dc == nullptr || path == nullptr) return 0;
    // A preview is the kernel's own figure, whatever the process's manager makes.
    const FigServices* services = qoProcessFigServices();
    if (services == nullptr) return 0;
    // The figure lives on the stack, so the loaded drawing and its controllers are gone on return,
    // whether or not DoLoad succeeded.
    CQoFig fig(-1, *services);
    const int result = DoLoad(path, &fig, sync, LoadPreview);
    if (result != 0) {
        if (CQoLayerCtrl* layers = fig.GetLayerCtrl()) layers->Modify(-1);
        fig.Preview(dc, &rect, 0, nullptr);
    }
    return result;
}

int CQoConverter::LoadTemplate(CQoFig* fig, const char* path) {
    if (fig == nullptr || path == nullptr) return 0;
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    // Taken before the load, which may change the active database's condition; it is put back
    // below with bit 0x2 added.
    const std::uint32_t condition = dtbs != nullptr ? dtbs->GetCondition(dtbs->GetActiveDtbNo()) : 0;
    const int result = fig->Load(path, 0, 0);
    // A failed load skips all the clearing below.
    if (result == 0) return 0;
    // Asked for again, so nothing here relies on the controller being the same after the load.
    dtbs = fig->GetDtbCtrl();
    if (dtbs != nullptr) {
        for (int i = 0; i < dtbs->GetDtbCount(); ++i)
            if (dtbs->GetPtr(i) != nullptr) dtbs->RemoveAll(i);
        dtbs->SetCondition(dtbs->GetActiveDtbNo(), condition | 0x2);
    }
    if (CQoLayerCtrl* layers = fig->GetLayerCtrl()) layers->Remove(-1);
    if (CQoFigInt* settings = fig->GetFigInt()) {
        // These texts describe one drawing and are not settings to pass on, so they are blanked;
        // the template name then comes from the path.
        for (const char* key :
             {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"})
            settings->SetFigInfoString(key, "");
        settings->SetTemplateName(CQoPathString(path).GetFname(1));
    }
    return result;
}
