// Pattern hatchings resolved: copies of the pattern tiled over the area or placed once,
// cut against the loops.
#include "cad/kernel/search/qo_hatching.h"

int CQoHatching::ResolvePattern(CQoDtbCtrl*, int, const ArrangeParam*, const _HatchInfo*) const { return 0; }
