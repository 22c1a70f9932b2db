// The library in a host whose main started the kernel alone before it loaded the library:
// a program of its own, since the start is the process's (testdata/kernel_first_host.cpp).
#include <gtest/gtest.h>

#include <string>

#include "platform/text/program_messages_testing.h"

namespace {

using platform::text::testing::ProgramRun;
using platform::text::testing::RunProgram;

TEST(YarrowKernelFirst, TheLibraryWorksInAHostThatStartedTheKernelAlone) {
    const ProgramRun run = RunProgram(std::string("'") + VT_YARROW_KERNEL_FIRST_HOST + "' '" VT_YARROW_FOLDER
                                      "Yarrow.dll' '" VT_SXF_FIXTURES "/library_form.p21'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "ok the kernel started alone, with a figure of the host's\n"
              "ok the drawing library loads\n"
              "ok its exports are found\n"
              "ok the first free slot is the one after the host's figure\n"
              "ok the host's manager serves the library, of the converter kernel's kind now\n"
              "ok a drawing loads into the slot\n"
              "ok the slot holds the drawing's layers\n"
              "ok closing the slot frees it\n"
              "ok the host's own figure stays as it was\n");
}

}  // namespace
