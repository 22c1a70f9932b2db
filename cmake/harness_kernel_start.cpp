#include "cmake/harness_kernel_start.h"

#include <dlfcn.h>

class CQoFigManager;
class FigManagerKind;

void VtStartLinkedKernel() {
    // Looked up by their C names among the libraries the program loaded, so that a harness
    // links no kernel of its own.
    using ConverterKernelStart = CQoFigManager& (*)();
    using KernelStart = CQoFigManager& (*)(const FigManagerKind*);
    if (auto zucv = reinterpret_cast<ConverterKernelStart>(dlsym(RTLD_DEFAULT, "ZuCvStartKernel"))) {
        zucv();
    } else if (auto kernel = reinterpret_cast<KernelStart>(dlsym(RTLD_DEFAULT, "qoStartKernel"))) {
        kernel(nullptr);
    }
}
