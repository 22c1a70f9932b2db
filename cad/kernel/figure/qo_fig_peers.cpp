#include "cad/kernel/figure/qo_fig_peers.h"

// Until the converter base is linked in every converter is taken as able to write.
int qoFigConverterCanSave(CQoConverter*) { return 1; }
