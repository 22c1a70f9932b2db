// libSavrel.so as a plug-in of the CAD kernel: its attach, the export AddResourceChain
// and the four converter objects, which register with the figure manager while the
// library loads (P21, P21 zipped, SFC, the SXF text process, then SFC zipped) and withdraw, in reverse order,
// when it unloads, so that the kernel's list keeps no pointer to a dead converter. The
// loader's version note "QoConverterVersion" is written into the library by its build.
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_text_proc.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/services/kernel_start.h"
#include "platform/win/resources/modules.h"

namespace resources = platform::win::resources;

namespace {

// Made before the converters and ended after them.
struct SavrelAttach {
    resources::ModuleHandle instance = nullptr;
    bool attached = false;
    SavrelAttach() {
        instance = resources::ModuleOfAddress(&SavrelDLL);
        attached = resources::InitExtensionModule(SavrelDLL, &SavrelDLL);
        if (attached) static resources::CDynLinkLibrary link(SavrelDLL);
    }
    ~SavrelAttach() {
        if (attached) resources::TermExtensionModule(SavrelDLL);
    }
};
SavrelAttach g_attach;

struct Registered {
    CQoP21Conv p21;
    CQoP2zConv p2z;
    CQoSfcConv sfc;
    CQoEntityProcRuntime textProc{VT_RUNTIME_CLASS(CQoSfcTextProc)};
    CQoSfzConv sfz;
    Registered() {
        for (CQoConverter* c : {static_cast<CQoConverter*>(&p21), static_cast<CQoConverter*>(&p2z),
                                static_cast<CQoConverter*>(&sfc), static_cast<CQoConverter*>(&sfz)})
            c->SetInstance(g_attach.instance);
    }
};
Registered g_converters;

}  // namespace

CQoSfcConv& SavrelSfcConverter() {
    return g_converters.sfc;
}
CQoP21Conv& SavrelP21Converter() {
    return g_converters.p21;
}
CQoSfzConv& SavrelSfzConverter() {
    return g_converters.sfz;
}
CQoP2zConv& SavrelP2zConverter() {
    return g_converters.p2z;
}

// The language library's handle becomes the record's resource handle; null changes
// nothing. 0.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(resources::ModuleHandle module) {
    if (module != nullptr) SavrelDLL.hResource = module;
    return 0;
}

// The library's process attach: a host that loads it may not have started the kernel.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    qoStartKernel();
    return 1;
}
