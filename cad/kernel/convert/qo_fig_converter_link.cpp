// The converter calls the figure makes from below this layer (figure/qo_fig_peers.h).
#include "cad/kernel/convert/qo_converter.h"
#include "cad/kernel/figure/qo_fig_peers.h"

int qoFigConverterCanSave(const CQoConverter* converter) {
    return converter != nullptr ? converter->IsSaveEnable(nullptr, 0) : 1;
}
