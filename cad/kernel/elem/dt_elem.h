// The plain records that carry one element without a class around it (DtElem, DtElement,
// DtPolyLine_First and the element kinds) are declared with the geometry values, whose
// polylines read stored runs of them; the element layer works on them through here.
#pragma once

#include "cad/kernel/geom/dt_elem_records.h"
