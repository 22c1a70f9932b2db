// libNimbrel.so as a plug-in of the CAD kernel: its extension-module record, the export
// AddResourceChain and the two converter objects, which register with the figure
// manager while the library loads (the JWW converter first) and withdraw when it
// unloads. The loader's version note "QoConverterVersion" is written into the library
// by its build (CMakeLists.txt).
#include "cad/converters/jww/nimbrel.h"
#include "cad/kernel/services/kernel_start.h"
#include "platform/win/resources/modules.h"

namespace resources = platform::win::resources;

resources::AFX_EXTENSION_MODULE NimbrelDLL;

namespace {

// The library's attach and detach, around the converters' lives: declared first, so it
// is made before them and ends after them.
struct NimbrelAttach {
    resources::ModuleHandle instance = nullptr;
    bool attached = false;
    NimbrelAttach() {
        instance = resources::ModuleOfAddress(&NimbrelDLL);
        attached = resources::InitExtensionModule(NimbrelDLL, &NimbrelDLL);
        // The entry that links the library into the chain of resource modules.
        if (attached) static resources::CDynLinkLibrary link(NimbrelDLL);
    }
    ~NimbrelAttach() {
        if (attached) resources::TermExtensionModule(NimbrelDLL);
    }
};
NimbrelAttach g_attach;

// The loader gives every converter that has no module its own; a program that links
// the library instead of loading it gets the same.
struct Registered {
    CQoNimbrel jww;
    CQoConvJWS jws;
    Registered() {
        jww.SetInstance(g_attach.instance);
        jws.SetInstance(g_attach.instance);
    }
};
Registered g_converters;

}  // namespace

CQoNimbrel& NimbrelConverter() {
    return g_converters.jww;
}

CQoConvJWS& NimbrelSymbolConverter() {
    return g_converters.jws;
}

// The language library's handle becomes the record's resource handle. 0.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(resources::ModuleHandle module) {
    if (module != nullptr) NimbrelDLL.hResource = module;
    return 0;
}

// The library's process attach: a host that loads it may not have started the kernel.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    qoStartKernel();
    return 1;
}
