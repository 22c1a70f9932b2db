// The converter kernel's start in a program of its own, since what the start hands down is
// the process's (testdata/zucv_start_program.cpp).
#include <gtest/gtest.h>

#include <string>

#include "platform/text/program_messages_testing.h"

namespace {

using platform::text::testing::ExpectRuns;

// A process has one figure manager and can be started in one order only, so each order needs a run
// of its own: the converter kernel's start at once, that start after the kernel's, and the
// kernel's own manager with no converter start reported after it. The expected lines of the last
// run are those of kernelFirst without the one about the converter kernel's start keeping the
// manager.
TEST(ZuCvStart, TheConverterKernelsKindWhicheverStartCameFirst) {
    const std::string kernelFirst =
        "ok no manager before the start\n"
        "ok the kernel's own manager first\n"
        "ok the converter kernel's start keeps the manager there is\n"
        "ok which takes the converter kernel's kind\n"
        "ok the figures it makes then are the converter kernel's drawings\n"
        "ok the one made before stays the kernel's, in the manager\n";
    // The single quotes keep a program path with spaces together as one word of the command.
    ExpectRuns(std::string("'") + VT_ZUCV_START_PROGRAM + "'",
               {{"start", 0,
                 "ok no manager before the start\n"
                 "ok the start's manager is the process's\n"
                 "ok of the converter kernel's kind\n"
                 "ok with the converter kernel's services\n"
                 "ok the kernel's own services handed down\n"
                 "ok the search's text outline handed down\n"
                 "ok a later start of the kernel keeps it\n",
                 ""},
                {"kernel-first", 0, kernelFirst, ""},
                {"need-first", 0,
                 "ok no manager before the start\n"
                 "ok the kernel's own manager first\n"
                 "ok which takes the converter kernel's kind\n"
                 "ok the figures it makes then are the converter kernel's drawings\n"
                 "ok the one made before stays the kernel's, in the manager\n",
                 ""}});
}

}  // namespace
