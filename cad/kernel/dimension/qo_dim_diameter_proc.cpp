#include "cad/kernel/dimension/qo_dim_diameter_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_diameter_parts.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimDiameterProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimDiameterProc(VT_RUNTIME_CLASS(CQoDimDiameterProc));

int CQoDimDiameterProc::GetExAttr(CQoDtbRecord* rec, DimDiameterAttr* out) const {
    return qoDimReadCircleAttr(this, rec, out, 0);
}

int CQoDimDiameterProc::SetExAttr(CQoDtbRecord* rec, const DimDiameterAttr* attr) {
    return qoDimStoreCircleAttr(this, rec, attr, 0);
}

int CQoDimDiameterProc::TranslateRecord(CQoDtbRecord* rec) { return qoDimTranslateCircleRecord(this, rec); }

const char* CQoDimDiameterProc::GetName(CQoDtbRecord* rec) const {
    DimDiameterAttr attr{};
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5104);
}

int CQoDimDiameterProc::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const {
    return qoDimEvenZoomScale(scale);
}

int CQoDimDiameterProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    qoDimZoomCircleRecord(this, rec, factors, flags, 0);
    return result;
}

int CQoDimDiameterProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, CQoSch* sch,
                                       double* distance, int* flags) {
    return DistCheckChildren(rec, sch, distance, flags, 0);
}

CQoDimEntity* CQoDimDiameterProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimDiameter>(this, rec);
}
