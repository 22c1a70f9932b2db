/*
 * Runs three clean-up passes over a figure by handing small callbacks to the loops of its database
 * control. Resolve visits whole databases and sends each through a process control; the other two
 * passes go record by record and write back what they change. A callback gets its context as an
 * address in the loop's long argument, so that object has to live until the loop returns.
 */
#include "cad/convkernel/model/zucv_converter.h"

#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// Condition bit 2 (value 4) marks the database while its parts are resolved; the value
// 2 is the kernel's no-undo bit, under which the resolve writes nothing.
constexpr std::uint32_t kResolving = 0x4;
constexpr std::uint32_t kAreaControl = 5;

struct ResolveStep {
    CZuCvFig* fig;
    std::uint32_t keep;
};

int ResolveDtb(CQoDtb* dtb, long data) {
    const ResolveStep& step = *reinterpret_cast<const ResolveStep*>(data);
    if (dtb == nullptr || dtb->IsWorkDtb() != 0) return 0;
    CQoDtbCtrl* ctrl = step.fig->GetDtbCtrl();
    const int no = dtb->GetDtbNo();
    CQoArrangeParam param;
    dtb->GetArrangeParam(&param);
    // The figure's unit takes precedence; the database's own is kept only when the figure has no
    // info object.
    param.Unit = step.fig->GetFigInt() != nullptr ? step.fig->GetFigInt()->GetUnit() : param.Unit;
    param.ResolveKeep = step.keep;
    // The old condition is kept whole and written back after the resolve, so its other bits
    // survive: 2 becomes 6 for the duration and then 2 again.
    const std::uint32_t condition = ctrl->GetCondition(no);
    ctrl->SetCondition(no, condition | kResolving);
    CZuCvProcCtrl proc;
    proc.SetData(step.fig, dtb, nullptr, 0, 0);
    proc.Resolve(&param, step.fig, dtb);
    ctrl->SetCondition(no, condition);
    return 1;
}

CZuCvLayer* WorkLayer(CQoLayerCtrl* layers, unsigned number) {
    auto* layer = ZuCvCast<CZuCvLayer>(*layers, layers->GetLayer(static_cast<int>(number)));
    return layer != nullptr && layer->IsWorkLayer() != 0 ? layer : nullptr;
}

// The layer a record is seen on decides first. With work layer 1, a record seen on 1 is deleted,
// one stored on 1 but seen on 3 moves to 3, and one stored and seen on 3 is left alone. A seen
// number of 0xFFFF changes nothing.
int RemoveWorkRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* fig = reinterpret_cast<CZuCvFig*>(data);
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    CZuCvRecord view = CZuCvRecord::View(*rec);
    const unsigned seen = view.GetLookLayNo(fig);
    if (seen == 0xFFFF) return 0;
    if (WorkLayer(layers, seen) != nullptr) {
        fig->GetDtbCtrl()->Delete(*rec);
    } else if (WorkLayer(layers, rec->GetLayNo()) != nullptr) {
        rec->SetLayNo(static_cast<int>(seen));
        fig->GetDtbCtrl()->Update(*rec);
    }
    return 0;
}

int AreaControlFillOffRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec->IsNodeTypeHat() == 0) return 0;
    _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
    if (info == nullptr || info->Param.Type != kAreaControl) return 0;
    // Or-ing the bit in keeps the other fill options; Update then writes the changed record back.
    info->Param.Fill.Option |= 0x1;
    reinterpret_cast<CZuCvFig*>(data)->GetDtbCtrl()->Update(*rec);
    return 0;
}

}  // namespace

int CZuCvConverter::Resolve(CZuCvFig* fig, CStringList* names) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CStringList none;
    const CQoResolveKeepList keep(names != nullptr ? *names : none);
    // Without names the keep id is 0, although a keep list is still built from an empty string
    // list.
    ResolveStep step{fig, names != nullptr ? keep.GetId() : 0};
    return fig->GetDtbCtrl()->DtbLoop(0x2207, ResolveDtb, reinterpret_cast<long>(&step)) != 0 ? 1 : 0;
}

int CZuCvConverter::RemoveWorkLayElem(CZuCvFig* fig) {
    if (fig == nullptr || fig->GetLayerCtrl() == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    bool any = false;
    for (int i = 0; i < layers->GetCount() && !any; ++i) {
        auto* layer = ZuCvCast<CZuCvLayer>(*layers, layers->GetAt(i));
        any = layer != nullptr && layer->IsWorkLayer() != 0;
    }
    // Having no work layer is a success, and the records are then not walked at all.
    if (!any) return 1;
    // The records go before the layers, because the callback looks layers up by number to learn
    // whether they are work layers.
    const int walked = fig->GetDtbCtrl()->DtbLoopRead(0, 0, RemoveWorkRecord, reinterpret_cast<long>(fig));
    int active = layers->GetActiveIndex();
    // Runs from the back so that a removal does not shift the indexes still to come. A removal at
    // or below the active index moves it down: active 2 with layer 0 removed gives 1, while
    // removing an active layer 0 gives -1, which is raised to 0.
    for (int i = layers->GetCount() - 1; i >= 0; --i) {
        auto* layer = ZuCvCast<CZuCvLayer>(*layers, layers->GetAt(i));
        if (layer == nullptr || layer->IsWorkLayer() == 0) continue;
        layers->Remove(i);
        if (i <= active) --active;
    }
    layers->SetActiveIndex(active < 0 ? 0 : active);
    return walked >= 0 ? 1 : 0;
}

int CZuCvConverter::AreaControlFillOff(CZuCvFig* fig) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    // Only a negative loop result is a failure; 0 still answers 1.
    return fig->GetDtbCtrl()->DtbLoopRead(0x301, 0x401, AreaControlFillOffRecord, reinterpret_cast<long>(fig)) >= 0
               ? 1
               : 0;
}
