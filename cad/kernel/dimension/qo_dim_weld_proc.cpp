/*
 * Connects welding mark records to the symbol templates: block reads, stores and translation are
 * passed on with DimWeldAttr and the older layout's limits, while names and mark objects are made
 * for a given record.
 */
#include "cad/kernel/dimension/qo_dim_weld_proc.h"

#include <cstddef>

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_weld.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimWeldingProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimWeldingProc(VT_RUNTIME_CLASS(CQoDimWeldingProc));

namespace {

// Version 20 ends after the kind: no extension of the reference line.
constexpr std::int32_t kOlderVersion = 20;
// Everything before WeldExtension, so a version 20 block is taken up to the kind and no further.
constexpr std::uint32_t kOlderBytes = offsetof(DimWeldAttr, WeldExtension);

}  // namespace

int CQoDimWeldingProc::GetExAttr(CQoDtbRecord* rec, DimWeldAttr* out) const {
    return qoDimReadSymbolAttr(this, rec, out, kOlderVersion, kOlderBytes, [](DimWeldAttr*) {});
}

int CQoDimWeldingProc::SetExAttr(CQoDtbRecord* rec, const DimWeldAttr* attr) {
    return qoDimStoreSymbolAttr(this, rec, attr, kOlderVersion);
}

int CQoDimWeldingProc::TranslateRecord(CQoDtbRecord* rec) {
    return qoDimTranslateSymbolRecord<DimWeldAttr>(this, rec, -1, qoDimTranslateWeldAttr);
}

const char* CQoDimWeldingProc::GetName(CQoDtbRecord* rec) const {
    DimWeldAttr attr{};
    // The welding name needs a readable block; a null record or a failed read falls back to the
    // base class's name.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5108);
}

CQoDimEntity* CQoDimWeldingProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimWelding>(this, rec);
}
