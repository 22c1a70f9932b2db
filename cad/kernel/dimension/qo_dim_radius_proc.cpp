#include "cad/kernel/dimension/qo_dim_radius_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_diameter_parts.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimRadiusProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimRadiusProc(VT_RUNTIME_CLASS(CQoDimRadiusProc));

int CQoDimRadiusProc::GetExAttr(CQoDtbRecord* rec, DimRadiusAttr* out) const {
    return qoDimReadCircleAttr(this, rec, out, 1);
}

int CQoDimRadiusProc::SetExAttr(CQoDtbRecord* rec, const DimRadiusAttr* attr) {
    return qoDimStoreCircleAttr(this, rec, attr, 1);
}

int CQoDimRadiusProc::TranslateRecord(CQoDtbRecord* rec) { return qoDimTranslateCircleRecord(this, rec); }

const char* CQoDimRadiusProc::GetName(CQoDtbRecord* rec) const {
    DimRadiusAttr attr{};
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5103);
}

int CQoDimRadiusProc::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const {
    return qoDimEvenZoomScale(scale);
}

int CQoDimRadiusProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    qoDimZoomCircleRecord(this, rec, factors, flags, 1);
    return result;
}

int CQoDimRadiusProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, CQoSch* sch,
                                       double* distance, int* flags) {
    return DistCheckChildren(rec, sch, distance, flags, 0);
}

CQoDimEntity* CQoDimRadiusProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimRadius>(this, rec);
}
