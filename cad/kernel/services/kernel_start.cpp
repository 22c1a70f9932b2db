#include "cad/kernel/services/kernel_start.h"

#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/record_range_checks.h"

namespace {

CQoFigManager* MakeKernelManager() {
    return new CQoFigManager(DefaultFigServices());
}

}  // namespace

extern "C" CQoFigManager& qoStartKernel(FigManagerMaker makeManager) {
    qoHandDownProcessFigServices(&DefaultFigServices());
    cad::dtb::HandDownTextOutline(&qoGetRectChar);
    return qoHandDownFigManager(makeManager != nullptr ? makeManager : &MakeKernelManager);
}
