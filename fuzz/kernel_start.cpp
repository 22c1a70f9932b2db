// The fuzz targets start the CAD kernel they link before their first input, through the
// hook that the fuzzer's driver and the replay call first (cmake/harness_kernel_start.h).
#include "cmake/harness_kernel_start.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VtStartLinkedKernel();
    return 0;
}
