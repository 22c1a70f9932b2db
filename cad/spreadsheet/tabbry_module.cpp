#include "cad/spreadsheet/tabbry_module.h"

#include <memory>
#include <vector>

#include "cad/kernel/util/local_resource.h"

namespace resources = platform::win::resources;

resources::AFX_EXTENSION_MODULE TabbryDLL;

namespace {

struct TabbryAttach {
    bool attached = false;
    TabbryAttach() {
        attached = resources::InitExtensionModule(TabbryDLL, &TabbryDLL);
        if (!attached) return;
        static resources::CDynLinkLibrary link(TabbryDLL);
        // Without a language library the texts come from the library's own table.
        CQoLocalResource::LoadLangResource(TabbryDLL, 0);
    }
    ~TabbryAttach() {
        if (attached) resources::TermExtensionModule(TabbryDLL);
    }
};
TabbryAttach g_attach;

}  // namespace

extern "C" int TabbryDLL_InitInstance() {
    // The entries live as long as the process; the list frees them only at its end.
    static std::vector<std::unique_ptr<resources::CDynLinkLibrary>> entries;
    entries.push_back(std::make_unique<resources::CDynLinkLibrary>(TabbryDLL));
    return 0;
}
