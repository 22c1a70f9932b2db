/*
 * Registers the process class through a static object at program start and builds a CQoDimDiameter
 * from a record; the base template supplies everything else.
 */
#include "cad/kernel/dimension/qo_dim_diameter_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CQoDimDiameterProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimDiameterProc(VT_RUNTIME_CLASS(CQoDimDiameterProc));

CQoDimEntity* CQoDimDiameterProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimDiameter>(this, rec);
}
