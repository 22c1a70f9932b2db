/*
 * Reads, stores and converts the block of a surface-finish symbol through the shared symbol
 * templates, which get the older version number, the block size and the converters from here. Two
 * paths deal with old blocks: TranslateRecord rewrites the float layout, and GetExAttr converts
 * the attributes of a version-10 block that already holds doubles.
 */
#include "cad/kernel/dimension/qo_dim_finish_proc.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_finish.h"
#include "cad/kernel/dimension/qo_dim_symbol_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoDimFinishProc, CQoDimensionProc)

static CQoEntityProcRuntime g_dimFinishProc(VT_RUNTIME_CLASS(CQoDimFinishProc));

namespace {

constexpr std::int32_t kOlderVersion = 10;

}  // namespace

int CQoDimFinishProc::GetExAttr(CQoDtbRecord* rec, DimFinishAttr* out) const {
    return qoDimReadSymbolAttr(this, rec, out, kOlderVersion, sizeof(DimFinishAttr),
                               [](DimFinishAttr* a) { qoDimTranslateSettingsAttr(&a->Settings); });
}

int CQoDimFinishProc::SetExAttr(CQoDtbRecord* rec, const DimFinishAttr* attr) {
    return qoDimStoreSymbolAttr(this, rec, attr, kOlderVersion);
}

int CQoDimFinishProc::TranslateRecord(CQoDtbRecord* rec) {
    // A version-10 block of the full size already holds doubles: GetExAttr converts its
    // attributes, where the float table would garble it.
    return qoDimTranslateSymbolRecord<DimFinishAttr>(this, rec, kOlderVersion, qoDimTranslateFinishAttr);
}

const char* CQoDimFinishProc::GetName(CQoDtbRecord* rec) const {
    DimFinishAttr attr{};
    // A null record or an unreadable block gets the base class's name; the resource string needs a
    // block that GetExAttr accepts.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), 5109);
}

CQoDimEntity* CQoDimFinishProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimFinish>(this, rec);
}
