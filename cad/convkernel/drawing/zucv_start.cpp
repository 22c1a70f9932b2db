#include "cad/convkernel/drawing/zucv_start.h"

#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/services/kernel_start.h"

extern "C" CQoFigManager& ZuCvStartKernel() {
    CQoFigManager& manager = qoStartKernel();
    // Gives the manager the converter kernel's kind.
    GetZuCvFigManager();
    return manager;
}
