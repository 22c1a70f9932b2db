// The processes of the library, registered with the kernel by class name while the
// library is loaded.
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

namespace {

CQoEntityProcRuntime g_cleaning(VT_RUNTIME_CLASS(CQoSxfCleaningProc));
CQoEntityProcRuntime g_clothoid(VT_RUNTIME_CLASS(CQoSxfClothoidSubEntProc));
CQoEntityProcRuntime g_marker(VT_RUNTIME_CLASS(CQoSxfMarkerProc));
CQoEntityProcRuntime g_undefSymbol(VT_RUNTIME_CLASS(CQoSxfUndefSymbolProc));
CQoEntityProcRuntime g_zipRaster(VT_RUNTIME_CLASS(CQoSxfZipRasterSubEntProc));

}  // namespace
