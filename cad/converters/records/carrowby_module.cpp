/*
 * Registers this library's element converters and SXF overlap check items with the conversion
 * kernel while the library loads, and takes the converters out again when it unloads. Attach and
 * Detach do the work; the static g_loadTime calls them at load and unload, and the exported entry
 * points let a host call them as well. The flag g_attached, changed under one mutex, makes a
 * repeated call harmless. Setting up the module's resources is tracked apart from that and lasts
 * until the library goes.
 */
#include "cad/converters/records/carrowby_module.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "cad/converters/records/zucv_dim_conv.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/converters/records/zucv_elem_conv.h"
#include "cad/converters/records/zucv_sxf_check_items.h"
#include "cad/convkernel/drawing/zucv_start.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/util/local_resource.h"

namespace resources = platform::win::resources;

platform::win::resources::AFX_EXTENSION_MODULE CarrowbyDLL;

namespace {

// An entry with kAny is asked about records of whatever type. One with kNone matches no type and
// so is never asked, though its runtime is registered like the others.
constexpr std::uint32_t kAny = kZuCvAnyEtype;
constexpr std::uint32_t kNone = 0;
// The place in the table decides between converters of the same type. A polyline is offered to the
// curve converter first, then to the polyline converter and only then to the clothoid one, so a
// new entry must stand before a more general one that would take its records.
struct ElemConverterEntry {
    const CRuntimeClass* Class;
    // The element types its records can have (kernel type bits): the manager asks it
    // about no other record.
    std::uint32_t Etypes;
};
// The element converters in the order the manager asks them: the first that takes a
// record converts it.
const ElemConverterEntry kElemConverters[] = {
    {VT_RUNTIME_CLASS(CZuCvElemConvArc), kEtypeArc},
    {VT_RUNTIME_CLASS(CZuCvElemConvCurve), kEtypePolyLine},
    {VT_RUNTIME_CLASS(CZuCvElemConvEllipse), kEtypeEllipse},
    {VT_RUNTIME_CLASS(CZuCvElemConvLine), kEtypeLine},
    {VT_RUNTIME_CLASS(CZuCvElemConvPolyLine), kEtypePolyLine},
    {VT_RUNTIME_CLASS(CZuCvElemConvArrangeDtbRec), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvArrangeCtrl), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvChar), kEtypeChar},
    {VT_RUNTIME_CLASS(CZuCvElemConvClothoid), kEtypePolyLine},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeContour), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimALSerial), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimArc), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimArcLen), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimArcText), kAny},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimASerial), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimBalloon), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimDiameter), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimEntity), kAny},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimExtLine), kAny},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimLeader), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimLine), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimLSerial), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimRadius), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimText), kAny},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimTipArrow), kAny},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeDimUnknown), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeGroup), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeHatching), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodePicture), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeSymbol), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvNodeUnion), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvFigGroup), kEtypeNode},
    {VT_RUNTIME_CLASS(CZuCvElemConvOthers), kNone},
    {VT_RUNTIME_CLASS(CZuCvElemConvPoint), kEtypePoint},
    {VT_RUNTIME_CLASS(CZuCvElemConvSxfMarker), kEtypePoint},
    {VT_RUNTIME_CLASS(CZuCvProcConvArcEllipse), kEtypeArc | kEtypeEllipse},
};

// The SXF overlap check items by data type, in their registration order.
struct CheckItemEntry {
    // Each data type stands in the table once, so no item competes with another for the same type.
    int DataType;
    const CRuntimeClass* Item;
};
const CheckItemEntry kCheckItems[] = {
    {214, VT_RUNTIME_CLASS(CZuCvSXFSxfDefSymbolCheckerItem)},
    {9, VT_RUNTIME_CLASS(CZuCvSXFClothoidCheckerItem)},     {204, VT_RUNTIME_CLASS(CZuCvSXFSymbolCheckerItem)},
    {8, VT_RUNTIME_CLASS(CZuCvSXFSplineCheckerItem)},       {203, VT_RUNTIME_CLASS(CZuCvSXFHatchingCheckerItem)},
    {5, VT_RUNTIME_CLASS(CZuCvSXFArcCheckerItem)},          {107, VT_RUNTIME_CLASS(CZuCvSXFDimBalloonCheckerItem)},
    {108, VT_RUNTIME_CLASS(CZuCvSXFDimALSerialCheckerItem)}, {104, VT_RUNTIME_CLASS(CZuCvSXFDimRadiusCheckerItem)},
    {106, VT_RUNTIME_CLASS(CZuCvSXFDimLeaderCheckerItem)},  {102, VT_RUNTIME_CLASS(CZuCvSXFDimLSerialCheckerItem)},
    {105, VT_RUNTIME_CLASS(CZuCvSXFDimDiameterCheckerItem)}, {103, VT_RUNTIME_CLASS(CZuCvSXFDimASerialCheckerItem)},
    {7, VT_RUNTIME_CLASS(CZuCvSXFCharCheckerItem)},         {6, VT_RUNTIME_CLASS(CZuCvSXFEllipseCheckerItem)},
    {1, VT_RUNTIME_CLASS(CZuCvSXFPointCheckerItem)},        {206, VT_RUNTIME_CLASS(CZuCvSXFPictureCheckerItem)},
    {3, VT_RUNTIME_CLASS(CZuCvSXFLineCheckerItem)},
    {4, VT_RUNTIME_CLASS(CZuCvSXFPolyLineCheckerItem)},
};

// The library's one entity process, in the kernel's registry for the life of the process.
CQoEntityProcRuntime g_arrangeConvEntity(VT_RUNTIME_CLASS(CZuCvArrangeConvEntity));

std::mutex g_attaching;
bool g_attached = false;
// Kept apart from g_attached because Detach does not reset it: attaching again registers the
// converters anew but does not set up the resources a second time.
bool g_moduleReady = false;
// Owns the registrations: a converter is registered as long as its object here lives.
std::vector<std::unique_ptr<CZuCvElemConverterRuntime>> g_converters;

int Attach() {
    // Load, host calls and unload may come from different threads; the lock lets only one of them
    // change the registrations at a time.
    const std::lock_guard<std::mutex> lock(g_attaching);
    if (g_attached) return 1;
    if (!g_moduleReady) {
        CarrowbyDLL = resources::AFX_EXTENSION_MODULE{};
        // On failure neither flag is set and nothing has been registered, so a later call starts
        // again from here.
        if (!resources::InitExtensionModule(CarrowbyDLL, &CarrowbyDLL)) return 0;
        // Without a language library the texts come from the library's own table.
        CQoLocalResource::LoadLangResource(CarrowbyDLL, 0);
        g_moduleReady = true;
    }
    // The returned rule is not used; the call stands here so that the rule has been obtained
    // before the first converter is registered.
    GetZuCvDimElemRule();
    for (const ElemConverterEntry& entry : kElemConverters)
        g_converters.push_back(std::make_unique<CZuCvElemConverterRuntime>(entry.Class, entry.Etypes));
    CZuCvSXFChecker* checker = GetZuCvSXFChecker();
    for (const CheckItemEntry& entry : kCheckItems) checker->SetSxfCheckRuntime(entry.DataType, entry.Item);
    g_attached = true;
    return 1;
}

void Detach() {
    const std::lock_guard<std::mutex> lock(g_attaching);
    if (!g_attached) return;
    // The reverse of the registration: the last registered goes first.
    while (!g_converters.empty()) g_converters.pop_back();
    g_attached = false;
}

struct LoadTime {
    LoadTime() { Attach(); }
    // The converters go before the module's resources are released, and these are released only if
    // they were set up.
    ~LoadTime() {
        Detach();
        if (g_moduleReady) resources::TermExtensionModule(CarrowbyDLL);
    }
};
// This has to stay the last static object here. Its constructor uses the tables, the mutex and the
// vector, which must be ready by then, and being last it is also destroyed before them.
LoadTime g_loadTime;

}  // namespace

extern "C" __attribute__((visibility("default"))) int _Carrowby_InitInstance() {
    static std::mutex guard;
    // Each call adds one link object, and all of them live until the static objects are destroyed.
    static std::vector<std::unique_ptr<resources::CDynLinkLibrary>> links;
    const std::lock_guard<std::mutex> lock(guard);
    try {
        // An exception must not cross the C interface into the host, so it ends here; the answer
        // is 0 either way.
        links.push_back(std::make_unique<resources::CDynLinkLibrary>(CarrowbyDLL));
    } catch (...) {
    }
    return 0;
}

// A host that loads the library may not have started the kernel: the load starts it.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    // The kernel has to run before anything is registered with it.
    ZuCvStartKernel();
    // Normally the load has attached already and this answers 1 at once; if that attempt failed,
    // this one tries again.
    return Attach();
}

// The module's resources stay, so the host may attach again afterwards.
extern "C" __attribute__((visibility("default"))) void VtProcessDetach() { Detach(); }

int CarrowbyIsAttached() { return g_attached ? 1 : 0; }
