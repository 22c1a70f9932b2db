/*
 * Connects the stored block of a geometric tolerance to the shared symbol helpers. Reading,
 * writing and record translation all pass the same older-version constant, so they agree on which
 * layout counts as old. Naming goes through GetExAttr, so it tests the type after any conversion.
 */
#include "cad/kernel/dimension/qo_dim_gtolerance_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_gtolerance.h"
#include "cad/kernel/dimension/qo_dim_symbol_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimGToleranceProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimGToleranceProc(VT_RUNTIME_CLASS(CQoDimGToleranceProc));

namespace {

constexpr std::int32_t kOlderVersion = 10;

}  // namespace

int CQoDimGToleranceProc::GetExAttr(CQoDtbRecord* rec, DimGTolAttr* out) const {
    // The callback is handed only Settings, so Type keeps its stored value through the conversion.
    return qoDimReadSymbolAttr(this, rec, out, kOlderVersion, sizeof(DimGTolAttr),
                               [](DimGTolAttr* a) { qoDimTranslateSettingsAttr(&a->Settings); });
}

int CQoDimGToleranceProc::SetExAttr(CQoDtbRecord* rec, const DimGTolAttr* attr) {
    return qoDimStoreSymbolAttr(this, rec, attr, kOlderVersion);
}

int CQoDimGToleranceProc::TranslateRecord(CQoDtbRecord* rec) {
    // A version-10 block of the full size already holds doubles: GetExAttr converts its
    // attributes, where the float table would garble it.
    return qoDimTranslateSymbolRecord<DimGTolAttr>(this, rec, kOlderVersion, qoDimTranslateGTolAttr);
}

const char* CQoDimGToleranceProc::GetName(CQoDtbRecord* rec) const {
    DimGTolAttr attr{};
    // The zeroed attr has Type 0, itself a valid characteristic, so without this test a failed
    // read would be named as one.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    if (attr.Type >= 0 && attr.Type <= 13) return CQoLocalResource::ToString(KernelExtensionModule(), 5110);
    if (attr.Type == 14 || attr.Type == 15) return CQoLocalResource::ToString(KernelExtensionModule(), 5111);
    // Types outside 0 to 15, such as -1 or 16, fall back to the base name.
    return CQoDimensionProc::GetName(rec);
}

CQoDimEntity* CQoDimGToleranceProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimGTolerance>(this, rec);
}
