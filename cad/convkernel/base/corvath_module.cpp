#include "cad/convkernel/base/corvath_module.h"

#include <memory>
#include <vector>

#include "cad/convkernel/base/unload_steps.h"
#include "cad/kernel/util/local_resource.h"

namespace resources = platform::win::resources;

AFX_EXTENSION_MODULE CorvathDLL;

namespace {

resources::ModuleHandle instanceHandle = nullptr;
bool attached = false;
// Set once the library has detached: a later attach enters again what the load entered.
bool detachedOnce = false;

int Attach() {
    if (attached) return 1;
    CorvathDLL = AFX_EXTENSION_MODULE{};
    instanceHandle = resources::ModuleOfAddress(reinterpret_cast<const void*>(&CorvathDLL));
    if (!resources::InitExtensionModule(CorvathDLL, reinterpret_cast<const void*>(&CorvathDLL))) {
        instanceHandle = nullptr;
        return 0;
    }
    // Without a language library the texts come from the library's own table.
    CQoLocalResource::LoadLangResource(CorvathDLL, 0);
    if (detachedOnce) ZuCvReloadAutomationNames();
    attached = true;
    return 1;
}

void Detach() {
    if (!attached) return;
    // The objects that write back at unload go first, while the record still finds texts.
    ZuCvUnloadRoadData();
    ZuCvUnloadBindings();
    ZuCvUnloadSystemHelpers();
    ZuCvUnloadRegistryObjects();
    ZuCvUnloadStringTables();
    ZuCvUnloadTextHelpers();
    ZuCvUnloadEnvironment();
    ZuCvUnloadZipHelper();
    ZuCvUnloadFontList();
    ZuCvUnloadAutomationNames();
    detachedOnce = true;
    resources::TermExtensionModule(CorvathDLL);
    instanceHandle = nullptr;
    attached = false;
}

// The attach of a program that links the library.
[[maybe_unused]] const bool startedAtLoad = Attach() != 0;

}  // namespace

extern "C" int _ZuCvKernel_InitInstance() {
    // The entries live as long as the process; the list only frees them at its end.
    static std::vector<std::unique_ptr<resources::CDynLinkLibrary>> entries;
    entries.push_back(std::make_unique<resources::CDynLinkLibrary>(CorvathDLL));
    return 0;
}

extern "C" int VtProcessAttach() {
    return Attach();
}

extern "C" void VtProcessDetach() {
    Detach();
}

resources::ModuleHandle ZuCvInstanceHandle() {
    return instanceHandle;
}

bool ZuCvIsAttached() {
    return attached;
}

void ZuCvDetachAtProcessEnd() {
    struct AtEnd {
        ~AtEnd() { Detach(); }
    };
    static AtEnd atEnd;
}
