#include "cad/convkernel/drawing/zucv_start.h"

#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/services/kernel_start.h"

extern "C" CQoFigManager& ZuCvStartKernel() {
    return qoStartKernel([]() -> CQoFigManager* { return new CZuCvFigManager(); });
}
