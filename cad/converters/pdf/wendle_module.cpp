// libWendle.so as a plug-in of the CAD kernel: its extension-module record, the export
// AddResourceChain and the two converter objects, which register with the figure
// manager while the library loads (the Illustrator reader first) and withdraw when it
// unloads, the PDF converter first. The loader's version note "QoConverterVersion" is
// written into the library by its build (CMakeLists.txt).
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/services/kernel_start.h"
#include "platform/win/resources/modules.h"

namespace resources = platform::win::resources;

resources::AFX_EXTENSION_MODULE WendleDLL;

namespace {

// The library's attach and detach, around the converters' lives: declared first, so it
// is made before them and ends after them.
struct WendleAttach {
    resources::ModuleHandle instance = nullptr;
    bool attached = false;
    WendleAttach() {
        instance = resources::ModuleOfAddress(&WendleDLL);
        attached = resources::InitExtensionModule(WendleDLL, &WendleDLL);
        if (attached) static resources::CDynLinkLibrary link(WendleDLL);
    }
    ~WendleAttach() {
        if (attached) resources::TermExtensionModule(WendleDLL);
        instance = nullptr;
    }
};
WendleAttach g_attach;

// Members are made in their order and destroyed in the reverse one.
struct Registered {
    CQoAdobeAIConv ai;
    CQoWendle pdf;
    Registered() {
        ai.SetInstance(g_attach.instance);
        pdf.SetInstance(g_attach.instance);
    }
};
Registered g_converters;

}  // namespace

CQoWendle& WendleConverter() { return g_converters.pdf; }
CQoAdobeAIConv& WendleIllustratorConverter() { return g_converters.ai; }
resources::ModuleHandle WendleModule() { return g_attach.instance; }

// The language library's handle becomes the record's resource handle. 0.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(resources::ModuleHandle module) {
    if (module != nullptr) WendleDLL.hResource = module;
    return 0;
}

// The library's process attach: a host that loads it may not have started the kernel.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    qoStartKernel();
    return 1;
}

namespace wendle {

std::string LoadText(unsigned id) {
    CString text;
    if (CQoLocalResource::LoadString(WendleDLL, id, text) == 0) return {};
    return std::string(static_cast<const char*>(text));
}

}  // namespace wendle
