/*
 * Wires the kernel up once for the process, then fetches the figure manager and offers it the
 * caller's kind. The hand-downs run under a once flag, while the manager and the kind are dealt
 * with at every start. A refused kind is only reported: the caller gets the manager all the same.
 */
#include "cad/kernel/services/kernel_start.h"

#include <cstdio>
#include <mutex>

#include "cad/kernel/dimension/qo_dim_radius_param.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/search/record_range_checks.h"

namespace {

void HandDownOnce() {
    qoHandDownProcessFigServices(&DefaultFigServices());
    cad::dtb::HandDownTextOutline(&qoGetRectChar);
    CQoExtraData::HandDownStoreFilter(kPictureExtraName, &CQoPicture::ClearStoredSlots);
    QoParamHandDownRadiusDimFactory(&qoDimNewParamRadiusDim);
}

}  // namespace

extern "C" CQoFigManager& qoStartKernel(const FigManagerKind* kind) {
    // Once: a later start, from another plug-in's load on another thread, must not write
    // what a figure being saved meanwhile reads.
    static std::once_flag handedDown;
    // A second thread arriving here waits until the first has finished, so no start returns with
    // only some of the hand-downs done.
    std::call_once(handedDown, &HandDownOnce);
    CQoFigManager& manager = qoHandDownFigManager(DefaultFigServices());
    if (kind != nullptr && manager.TakeKind(*kind) == 0) {
        std::fprintf(stderr,
                     "qoStartKernel: an earlier start gave the process's figure manager the kind "
                     "that makes %s; this later start asks for %s, which the manager cannot make "
                     "as well: it keeps the earlier kind, and the figures it makes are not %s\n",
                     manager.GetKind()->GetKindName(), kind->GetKindName(), kind->GetKindName());
    }
    return manager;
}
