#include "cad/converters/entities/bramwick_module.h"

#include <array>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_arc_proc.h"
#include "cad/converters/entities/ent_char_proc.h"
#include "cad/converters/entities/ent_clothoid_proc.h"
#include "cad/converters/entities/ent_dim_check.h"
#include "cad/converters/entities/ent_dim_part_proc.h"
#include "cad/converters/entities/ent_dim_proc.h"
#include "cad/converters/entities/ent_dim_property.h"
#include "cad/converters/entities/ent_frame_proc.h"
#include "cad/converters/entities/ent_hatching_proc.h"
#include "cad/converters/entities/ent_line_proc.h"
#include "cad/converters/entities/ent_node_proc.h"
#include "cad/converters/entities/ent_number_proc.h"
#include "cad/converters/entities/ent_picture_proc.h"
#include "cad/converters/entities/ent_point_proc.h"
#include "cad/converters/entities/ent_polyline_proc.h"
#include "cad/converters/entities/ent_sheet_proc.h"
#include "cad/converters/entities/ent_spline_proc.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/entities/ent_symbol_proc.h"
#include "cad/converters/entities/ent_union_proc.h"
#include "cad/converters/entities/ent_sxf_tags.h"
#include "cad/convkernel/drawing/zucv_start.h"
#include "cad/kernel/dimension/qo_dim_part_maker.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

namespace resources = platform::win::resources;

namespace {

#define BRAMWICK_PROC(cls) BramwickProcEntry{#cls, VT_RUNTIME_CLASS(cls)}

// Records store these names and the registry compares them exactly, the odd spellings
// CZuCvPolyLineStdCheckEntityProc, CZuCvDimSinglPropertyEntityProc and
// CZuCvDimSubRadiusEntityProc included.
constexpr std::array<BramwickProcEntry, 115> kTable{{
    // line
    BRAMWICK_PROC(CZuCvLineEntityProc),
    BRAMWICK_PROC(CZuCvLinePropertyEntityProc),
    BRAMWICK_PROC(CZuCvLineStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvLineSubEntityProc),
    // arc
    BRAMWICK_PROC(CZuCvArcEntityProc),
    BRAMWICK_PROC(CZuCvArcPropertyEntityProc),
    BRAMWICK_PROC(CZuCvArcStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvArcSubEntityProc),
    // point
    BRAMWICK_PROC(CZuCvPointEntityProc),
    BRAMWICK_PROC(CZuCvPointPropertyEntityProc),
    BRAMWICK_PROC(CZuCvPointStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvPointSubEntityProc),
    // polyline
    BRAMWICK_PROC(CZuCvPolylineEntityProc),
    BRAMWICK_PROC(CZuCvPolylinePropertyEntityProc),
    BRAMWICK_PROC(CZuCvPolyLineStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvPolylineSubEntityProc),
    // ellipse
    BRAMWICK_PROC(CZuCvEllipseEntityProc),
    BRAMWICK_PROC(CZuCvEllipsePropertyEntityProc),
    BRAMWICK_PROC(CZuCvEllipseStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvEllipseSubEntityProc),
    // text background
    BRAMWICK_PROC(CZuCvCharBackSubEntityProc),
    // text
    BRAMWICK_PROC(CZuCvCharEntityProc),
    BRAMWICK_PROC(CZuCvCharPropertyEntityProc),
    BRAMWICK_PROC(CZuCvCharStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvCharSubEntityProc),
    // spline
    BRAMWICK_PROC(CZuCvSplineEntityProc),
    BRAMWICK_PROC(CZuCvSplinePropertyEntityProc),
    BRAMWICK_PROC(CZuCvSplineStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvSplineSubEntityProc),
    BRAMWICK_PROC(CZuCvSplineTipSubEntityProc),
    // serial linear dimension
    BRAMWICK_PROC(CZuCvDimLSerialEntityProc),
    BRAMWICK_PROC(CZuCvDimLSerialPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimLSerialStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimLSerialSubEntityProc),
    // serial angular dimension
    BRAMWICK_PROC(CZuCvDimASerialEntityProc),
    BRAMWICK_PROC(CZuCvDimASerialPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimASerialStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimASerialSubEntityProc),
    // radius dimension
    BRAMWICK_PROC(CZuCvDimRadiusEntityProc),
    BRAMWICK_PROC(CZuCvDimRadiusPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimRadiusStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimSubRadiusEntityProc),
    // diameter dimension
    BRAMWICK_PROC(CZuCvDimDiameterEntityProc),
    BRAMWICK_PROC(CZuCvDimDiameterPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimDiameterStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimDiameterSubEntityProc),
    // leader
    BRAMWICK_PROC(CZuCvDimLeaderEntityProc),
    BRAMWICK_PROC(CZuCvDimLeaderPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimLeaderStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimLeaderSubEntityProc),
    // balloon
    BRAMWICK_PROC(CZuCvDimBalloonEntityProc),
    BRAMWICK_PROC(CZuCvDimBalloonPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimBalloonStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimBalloonSubEntityProc),
    // serial arc-length dimension
    BRAMWICK_PROC(CZuCvDimALSerialEntityProc),
    BRAMWICK_PROC(CZuCvDimALSerialPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimALSerialStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimALSerialSubEntityProc),
    // arc-length dimension (no property process)
    BRAMWICK_PROC(CZuCvDimArcLenEntityProc),
    BRAMWICK_PROC(CZuCvDimArcLenStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvDimArcLenSubEntityProc),
    // dimension parts, sub-entity processes
    BRAMWICK_PROC(CZuCvDimArcSubEntityProc),
    BRAMWICK_PROC(CZuCvDimArcTextSubEntityProc),
    BRAMWICK_PROC(CZuCvDimBallLeaderSubEntityProc),
    BRAMWICK_PROC(CZuCvDimExtLineSubEntityProc),
    BRAMWICK_PROC(CZuCvDimLineSubEntityProc),
    BRAMWICK_PROC(CZuCvDimSubEntityProc),
    BRAMWICK_PROC(CZuCvDimTextSubEntityProc),
    BRAMWICK_PROC(CZuCvDimTipArrowSubEntityProc),
    // dimension parts, element processes
    BRAMWICK_PROC(CZuCvDimExtLineEntityProc),
    BRAMWICK_PROC(CZuCvDimLineEntityProc),
    // dimension property bases
    BRAMWICK_PROC(CZuCvDimPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimSinglPropertyEntityProc),
    BRAMWICK_PROC(CZuCvDimPluralPropertyEntityProc),
    // dimension parts, element processes
    BRAMWICK_PROC(CZuCvDimTextEntityProc),
    BRAMWICK_PROC(CZuCvDimTipArrowEntityProc),
    // unknown dimension
    BRAMWICK_PROC(CZuCvDimUnknownPropertyEntityProc),
    // parallel element, point node
    BRAMWICK_PROC(CZuCvParrElemEntityProc),
    BRAMWICK_PROC(CZuCvPntNodeEntityProc),
    // application node
    BRAMWICK_PROC(CZuCvAppNodeEntityProc),
    BRAMWICK_PROC(CZuCvAppNodePropertyEntityProc),
    BRAMWICK_PROC(CZuCvAppNodeSubEntityProc),
    // group node
    BRAMWICK_PROC(CZuCvGrpNodeEntityProc),
    BRAMWICK_PROC(CZuCvGrpNodePropertyEntityProc),
    BRAMWICK_PROC(CZuCvGrpNodeSubEntityProc),
    // node
    BRAMWICK_PROC(CZuCvNodeEntityProc),
    // clothoid
    BRAMWICK_PROC(CWardleEntityProc),
    BRAMWICK_PROC(CWardlePropertyEntityProc),
    BRAMWICK_PROC(CWardleStdCheckEntityProc),
    BRAMWICK_PROC(CWardleSubEntityProc),
    // number
    BRAMWICK_PROC(CZuCvNumberEntityProc),
    BRAMWICK_PROC(CZuCvNumberPropertyEntityProc),
    BRAMWICK_PROC(CZuCvNumberStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvNumberSubEntityProc),
    // picture
    BRAMWICK_PROC(CZuCvPicturePropertyEntityProc),
    BRAMWICK_PROC(CZuCvPictureSubEntityProc),
    // hatching
    BRAMWICK_PROC(CZuCvHatchingEntityProc),
    BRAMWICK_PROC(CZuCvHatchingPropertyEntityProc),
    BRAMWICK_PROC(CZuCvHatchingStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvHatchingSubEntityProc),
    // frame
    BRAMWICK_PROC(CZuCvFrameEntityProc),
    BRAMWICK_PROC(CZuCvFrameStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvFrameSubEntityProc),
    // symbol
    BRAMWICK_PROC(CZuCvSymbolPropertyEntityProc),
    BRAMWICK_PROC(CZuCvSymbolStdCheckEntityProc),
    BRAMWICK_PROC(CZuCvSymbolSubEntityProc),
    // height line
    BRAMWICK_PROC(CZuCvHeightLinePropertyEntityProc),
    BRAMWICK_PROC(CZuCvHeightLineSubEntityProc),
    // union
    BRAMWICK_PROC(CZuCvUnionPropertyEntityProc),
    BRAMWICK_PROC(CZuCvUnionSubEntityProc),
    // SXF attribute node
    BRAMWICK_PROC(CZuCvSxfAttrNodePropertyEntityProc),
    BRAMWICK_PROC(CZuCvSxfAttrNodeSubEntityProc),
    // drawing database
    BRAMWICK_PROC(CZuCvDrawDtbEntityProc),
    // sheet display
    BRAMWICK_PROC(CZuCvSheetDispEntityProc),
    BRAMWICK_PROC(CZuCvSheetDispSubEntityProc),
}};

#undef BRAMWICK_PROC

// The entries of the current attachment, in registration order.
std::vector<CQoEntityProcRuntime*>& Entries() {
    static std::vector<CQoEntityProcRuntime*> entries;
    return entries;
}

bool attached = false;

// The attribute manager makes the kernel's SXF attribute tags from these classes; they
// are taken back when the library detaches, so that no class of an unloaded library is
// left with the manager.
void HandTagClasses(bool on) {
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    const auto cls = [on](const CRuntimeClass* c) { return on ? c : nullptr; };
    manager->SetAttrGroupTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfAttrGroupTagEnt)));
    manager->SetAttributeSetTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfAttributeSetTagEnt)));
    manager->SetAttributeXMLTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfAttributeXMLTagEnt)));
    manager->SetAttrSetHeaderRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfAttrSetHeaderEnt)));
    manager->SetAttrTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfAttrTagEnt)));
    manager->SetFigureTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfFigureTagEnt)));
    manager->SetTargetSetTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfTargetSetTagEnt)));
    manager->SetTargetTagRuntime(cls(VT_RUNTIME_CLASS(CZuCvSxfTargetTagEnt)));
}

void Register() {
    for (const BramwickProcEntry& row : kTable) {
        if (row.cls != nullptr) Entries().push_back(new CQoEntityProcRuntime(row.cls));
    }
    HandTagClasses(true);
    // Dimensions whose parts are in converter form read whole.
    qoSetDimPartMaker(EntMakeDimPart);
}

void Unregister() {
    if (qoGetDimPartMaker() == EntMakeDimPart) qoSetDimPartMaker(nullptr);
    HandTagClasses(false);
    auto& entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        qoGetEntityProcRegistry().Remove(*it);
        delete *it;  // deletes the process the entry made
    }
    entries.clear();
}

int Attach() {
    if (attached) return 1;
    BramwickDLL = resources::AFX_EXTENSION_MODULE{};
    if (!resources::InitExtensionModule(BramwickDLL, reinterpret_cast<const void*>(&BramwickDLL))) return 0;
    Register();
    // The library's run-time classes and texts join the class library's chain.
    static std::vector<std::unique_ptr<resources::CDynLinkLibrary>> links;
    links.push_back(std::make_unique<resources::CDynLinkLibrary>(BramwickDLL));
    // Without a language library the texts come from the library's own table.
    CQoLocalResource::LoadLangResource(BramwickDLL, 0);
    attached = true;
    return 1;
}

void Detach() {
    if (!attached) return;
    resources::TermExtensionModule(BramwickDLL);
    Unregister();
    attached = false;
}

// The attach of a program that links the library, and its detach at the program's end.
struct AtLoad {
    AtLoad() { Attach(); }
    ~AtLoad() { Detach(); }
};
AtLoad atLoad;

}  // namespace

std::span<const BramwickProcEntry> BramwickProcTable() {
    return kTable;
}

bool BramwickIsAttached() {
    return attached;
}

// A host that loads the library may not have started the kernel: the load starts it.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    ZuCvStartKernel();
    return Attach();
}

extern "C" __attribute__((visibility("default"))) void VtProcessDetach() {
    Detach();
}
