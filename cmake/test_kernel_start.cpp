// A test program starts the CAD kernel it links before its first test (harness_kernel_start.h);
// the environment only asks for that here, and the start runs when the tests begin.
#include <gtest/gtest.h>

#include "cmake/harness_kernel_start.h"

namespace {

class KernelStart : public ::testing::Environment {
public:
    void SetUp() override { VtStartLinkedKernel(); }
};

[[maybe_unused]] ::testing::Environment* const kKernelStart = ::testing::AddGlobalTestEnvironment(new KernelStart);

}  // namespace
