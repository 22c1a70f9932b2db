#include "cad/ole/automation/dorrit_entry.h"

#include <memory>

#include "cad/kernel/automation/aut_collection.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "cad/ole/automation/ocx_application.h"

namespace resources = platform::win::resources;

namespace {

// The record is filled when the library loads and taken out of the chain when it
// unloads; static objects of this file are made in this order and ended in reverse.
struct DorritModule {
    resources::AFX_EXTENSION_MODULE record;
    DorritModule() {
        record = {};
        resources::InitExtensionModule(record, reinterpret_cast<const void*>(&_Dorrit_InitInstance));
        platform::com::RegisterTypeLibrary(&DorritTypeLib);
    }
    ~DorritModule() { resources::TermExtensionModule(record); }
};

DorritModule& Module() {
    static DorritModule module;
    return module;
}

[[maybe_unused]] const bool moduleStarted = (Module(), true);
const CAutQoRuntimeRegistration autApplicationName{VT_RUNTIME_CLASS(CAutApplication), "AutApplication"};
const CAutQoRuntimeRegistration ocxApplicationName{VT_RUNTIME_CLASS(COcxApplication), "OcxApplication"};

std::int32_t g_enableKernelObjects = 1;
std::unique_ptr<resources::CDynLinkLibrary> g_library;

}  // namespace

resources::AFX_EXTENSION_MODULE& DorritExtensionModule() { return Module().record; }

extern "C" {

std::int32_t _Dorrit_InitInstance() {
    try {
        // The library object stays for the life of the process, as the host's list owns it.
        if (!g_library) g_library = std::make_unique<resources::CDynLinkLibrary>(Module().record);
        CQoLocalResource::LoadLangResource(Module().record, 0);
    } catch (...) {
        // Reported by nothing: the library's own resources stay in use.
    }
    return 0;
}

resources::ModuleHandle _Dorrit_GetModuleHandle() { return Module().record.hModule; }

std::int32_t _Dorrit_EnableKernelObjects(std::int32_t bEnable) {
    const std::int32_t previous = g_enableKernelObjects;
    g_enableKernelObjects = bEnable;
    return previous;
}

}  // extern "C"
