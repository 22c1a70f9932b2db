// The floors below the element search (the views' drag, the entity processes and the bulk
// edits) reach a search object through a table of calls; the search installs it here when
// the kernel library loads.
#include "cad/kernel/view/qo_sch_calls.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

const SchCalls kSchCalls = {
    [](const CQoSch* sch) { return sch->GetFig(); },
    [](const CQoSch* sch) { return sch->GetSchElemCount(); },
    [](CQoSch* sch, std::uint32_t flags, SchCalls::LoopReadFunc fn, long data) {
        return sch->SchElemLoopRead(flags, fn, data);
    },
    [](CQoSch* sch, DtbLoopProc fn, long data) { return sch->SchElemLoopPtr(fn, data); },
    &CQoSch::NodeChildCheck,

    [](const CQoSch* sch) { return sch->GetDist(); },
    [](const CQoSch* sch) { return sch->GetScale(); },
    [](const CQoSch* sch) { return sch->GetLayNo(); },
    [](const CQoSch* sch) { return sch->GetMode(); },
    [](const CQoSch* sch) { return sch->GetSchCond(); },
    [](CQoSch* sch, std::uint32_t cond) { sch->SetSchCond(cond); },
    [](const CQoSch* sch) { return sch->IsPolygonAreaCheck(); },
    [](const CQoSch* sch) -> const CQoArrangeParam& { return sch->GetArrangeParam(); },
    [](CQoSch* sch, const ArrangeParam* param) { sch->SetArrangeParam(param); },
    [](CQoSch* sch) -> CQoElemMask& { return sch->GetElemMask(); },
    [](CQoSch* sch, const CQoElemMask& mask) { sch->SetElemMask(mask); },
    [](CQoSch* sch) -> CQoElemMask& { return sch->GetDrawMask(); },
    [](CQoSch* sch, const CQoElemMask& mask) { sch->SetDrawMask(mask); },
};

const bool g_installed = [] {
    SetSchCalls(&kSchCalls);
    return true;
}();

}  // namespace
