// The processes of the library, registered with the kernel by class name while the
// library is loaded.
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

namespace {

// Nothing refers to these objects again; constructing them is their whole effect. They are built
// from top to bottom, but their order against globals of other source files is not fixed, so no
// other static initialiser may count on them. If this is linked from a static library, the linker
// can leave the whole object file out unless something pulls it in.
CQoEntityProcRuntime g_cleaning(VT_RUNTIME_CLASS(CQoSxfCleaningProc));
CQoEntityProcRuntime g_clothoid(VT_RUNTIME_CLASS(CQoSxfClothoidSubEntProc));
// The class name is the same text as kSxfMarkerProcName, which every marker record carries, so
// renaming the class alone would cut stored markers off from their process.
CQoEntityProcRuntime g_marker(VT_RUNTIME_CLASS(CQoSxfMarkerProc));
CQoEntityProcRuntime g_undefSymbol(VT_RUNTIME_CLASS(CQoSxfUndefSymbolProc));
CQoEntityProcRuntime g_zipRaster(VT_RUNTIME_CLASS(CQoSxfZipRasterSubEntProc));
CQoEntityProcRuntime g_dimEnt(VT_RUNTIME_CLASS(CQoSxfDimEntProc));
CQoEntityProcRuntime g_dimLinear(VT_RUNTIME_CLASS(CQoSxfDimLinearProc));
CQoEntityProcRuntime g_dimAngular(VT_RUNTIME_CLASS(CQoSxfDimAngularProc));
CQoEntityProcRuntime g_dimRadius(VT_RUNTIME_CLASS(CQoSxfDimRadiusProc));
CQoEntityProcRuntime g_dimDiameter(VT_RUNTIME_CLASS(CQoSxfDimDiameterProc));
CQoEntityProcRuntime g_dimLabel(VT_RUNTIME_CLASS(CQoSxfDimLabelProc));
CQoEntityProcRuntime g_dimBalloon(VT_RUNTIME_CLASS(CQoSxfDimBalloonProc));
// Dimension classes ending in SubProc are registered separately from those above; one registration
// does not cover the other.
CQoEntityProcRuntime g_dimEntitySub(VT_RUNTIME_CLASS(CQoSxfDimEntitySubProc));
CQoEntityProcRuntime g_dimLinearSub(VT_RUNTIME_CLASS(CQoSxfDimLinearSubProc));
CQoEntityProcRuntime g_dimAngularSub(VT_RUNTIME_CLASS(CQoSxfDimAngularSubProc));
CQoEntityProcRuntime g_dimRadiusSub(VT_RUNTIME_CLASS(CQoSxfDimRadiusSubProc));
CQoEntityProcRuntime g_dimDiameterSub(VT_RUNTIME_CLASS(CQoSxfDimDiameterSubProc));
CQoEntityProcRuntime g_dimLabelSub(VT_RUNTIME_CLASS(CQoSxfDimLabelSubProc));
CQoEntityProcRuntime g_dimBalloonSub(VT_RUNTIME_CLASS(CQoSxfDimBalloonSubProc));
CQoEntityProcRuntime g_dimCurveSub(VT_RUNTIME_CLASS(CQoSxfDimCurveSubProc));

}  // namespace
