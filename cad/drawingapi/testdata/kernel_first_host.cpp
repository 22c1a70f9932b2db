// A host written to the kernel's rule: its main starts the kernel alone (qoStartKernel)
// and opens a figure of its own, then loads the drawing library by name through the
// dynamic-loading layer, as a desktop program loads it, and calls its exports. It prints
// one line per check and ends with 0 when every check holds (yarrow_kernel_first_test.cpp).
// Usage: kernel_first_host LIBRARY DRAWING
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/drawingapi/gcdll.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/services/kernel_start.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

int g_faults = 0;
void Check(bool holds, const char* what) {
    std::printf("%s %s\n", holds ? "ok" : "FAULT", what);
    std::fflush(stdout);
    if (!holds) ++g_faults;
}

template <class Function>
Function* Export(dynlib::ModuleHandle module, const char* name) {
    return reinterpret_cast<Function*>(dynlib::GetProcAddress(module, name));
}

int CountName(const char*, std::intptr_t count) {
    ++*reinterpret_cast<int*>(count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    CQoFigManager& manager = qoStartKernel();
    CQoFig* own = manager.GetAt(manager.Add(nullptr, 0));
    Check(own != nullptr && manager.GetKind() == nullptr, "the kernel started alone, with a figure of the host's");

    dynlib::ModuleHandle module = dynlib::LoadLibrary(argv[1]);
    Check(module != nullptr, "the drawing library loads");
    if (module == nullptr) {
        std::printf("%s\n", dynlib::LastLoadError().c_str());
        return 1;
    }
    auto* freeFigNo = Export<decltype(GCDLL_GetFreeFigNo)>(module, "GCDLL_GetFreeFigNo");
    auto* load = Export<decltype(GCDLL_Load)>(module, "GCDLL_Load");
    auto* layerCount = Export<decltype(GCDLL_GetLayerCount)>(module, "GCDLL_GetLayerCount");
    auto* loadLayerName = Export<decltype(GCDLL_LoadLayerName)>(module, "GCDLL_LoadLayerName");
    auto* close = Export<decltype(GCDLL_Close)>(module, "GCDLL_Close");
    Check(freeFigNo != nullptr && load != nullptr && layerCount != nullptr && loadLayerName != nullptr &&
              close != nullptr,
          "its exports are found");
    if (g_faults != 0) return 1;

    // The first export starts the library: the slot after the host's own figure.
    const std::int32_t slot = freeFigNo();
    Check(slot == 1, "the first free slot is the one after the host's figure");
    Check(&qoGetFigManager() == &manager && manager.GetKind() != nullptr &&
              std::strcmp(manager.GetKind()->GetKindName(), "the converter kernel's drawings") == 0,
          "the host's manager serves the library, of the converter kernel's kind now");

    const std::u16string path = platform::text::ToUtf16(argv[2]);
    Check(load(slot, path.c_str()) == 1, "a drawing loads into the slot");
    int named = 0;
    Check(loadLayerName(argv[2], &CountName, reinterpret_cast<std::intptr_t>(&named)) == 0 && named > 0 &&
              layerCount(slot) == named,
          "the slot holds the drawing's layers");
    Check(close(slot) == 1 && freeFigNo() == 1, "closing the slot frees it");
    Check(manager.GetFig(0) == own && &own->GetServices() == &DefaultFigServices(),
          "the host's own figure stays as it was");
    return g_faults == 0 ? 0 : 1;
}
