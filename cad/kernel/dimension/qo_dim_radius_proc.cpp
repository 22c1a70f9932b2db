/*
 * Hands the process's runtime class to a static object at program start and builds a CQoDimRadius
 * for a record through the shared template.
 */
#include "cad/kernel/dimension/qo_dim_radius_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CQoDimRadiusProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimRadiusProc(VT_RUNTIME_CLASS(CQoDimRadiusProc));

CQoDimEntity* CQoDimRadiusProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimRadius>(this, rec);
}
