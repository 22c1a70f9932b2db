/*
 * Registers the entity process for balloon records and supplies what differs from the leader's:
 * zoom, display name and the object created.
 */
#include "cad/kernel/dimension/qo_dim_balloon_proc.h"

#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimBalloonProc, CQoDimLeaderProc)

static CQoEntityProcRuntime g_dimBalloonProc(VT_RUNTIME_CLASS(CQoDimBalloonProc));

int CQoDimBalloonProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    // The final 1 includes the balloon radius: factors 3 and 2 turn a stored radius of 5 into 10,
    // by the smaller factor.
    return ZoomLeaderRecord(rec, centre, factors, flags, 1);
}

const char* CQoDimBalloonProc::GetName(CQoDtbRecord* rec) const {
    DimLeaderAttr attr{};
    // Without a readable block the general dimension name is used.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5106);
}

CQoDimEntity* CQoDimBalloonProc::CreateDimObject(const CQoDtbRecord* rec) {
    // The caller owns the result, which is null when binding to the record fails.
    return qoDimCreateObject<CQoDimBalloon>(this, rec);
}
