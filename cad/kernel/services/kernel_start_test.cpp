// The kernel's start in a program that links the kernel alone: a program of its own, since
// what the start hands down is the process's (testdata/kernel_start_program.cpp).
#include <gtest/gtest.h>

#include <string>

#include "platform/text/program_messages_testing.h"

namespace {

using platform::text::testing::ProgramRun;
using platform::text::testing::RunProgram;

// The quotes keep the program's path one word even with spaces in it; the mode stays outside them
// as a separate argument.
ProgramRun RunStartProgram(const std::string& mode) {
    return RunProgram(std::string("'") + VT_KERNEL_START_PROGRAM + "' " + mode);
}

// The whole output is compared, so a check added, reworded or moved in the program's start mode
// must be changed here too. A check that fails prints FAULT in place of ok and makes the exit
// status 1.
TEST(KernelStart, HandsDownServicesTextOutlineAndTheManagerTogether) {
    const ProgramRun run = RunStartProgram("start");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "ok no manager before the start\n"
              "ok no services before the start\n"
              "ok no text outline before the start\n"
              "ok no radius dimensions' reader before the start\n"
              "ok the start's manager is the process's\n"
              "ok of the kernel's class\n"
              "ok with the kernel's own services\n"
              "ok the kernel's services handed down\n"
              "ok the search's text outline handed down\n"
              "ok the parametric run's radius dimensions' reader handed down\n"
              "ok the converters made before the start joined it, in their order\n"
              "ok a later one joins it at once\n"
              "ok of no kind: every converter serves both ways\n"
              "ok a second start makes nothing\n");
}

TEST(KernelStart, AStartWithAKindGivesItToTheManagerWhicheverStartCameFirst) {
    const ProgramRun run = RunStartProgram("kind-later");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Only this run of lines is looked for, because the checks made before the start print theirs
    // first; the five must still follow each other directly.
    EXPECT_NE(run.out.find("ok a later start with a kind gives it to the manager there is\n"
                           "ok the manager makes its figures with the kind's services\n"
                           "ok a figure made before keeps the kernel's\n"
                           "ok its converters serve as the kind says\n"
                           "ok later starts keep it\n"),
              std::string::npos)
        << run.out;
    // Nothing on the standard error shows that a first kind given late, the same kind again and a
    // start without a kind all pass without the refusal message.
    EXPECT_EQ(run.err, "");
}

TEST(KernelStart, AnotherKindAfterTheFirstIsRefusedSayingSoAndTheProgramGoesOn) {
    const ProgramRun run = RunStartProgram("two-kinds");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("ok a start with another kind later leaves the manager as it is\n"), std::string::npos)
        << run.out;
    // The names come from each kind's GetKindName: the kept one once, the refused one twice.
    EXPECT_EQ(run.err,
              "qoStartKernel: an earlier start gave the process's figure manager the kind that makes "
              "first drawings; this later start asks for second drawings, which the manager cannot make "
              "as well: it keeps the earlier kind, and the figures it makes are not second drawings\n");
}

TEST(KernelStart, TheManagerAskedForBeforeTheStartEndsTheProgramSayingSo) {
    const ProgramRun run = RunStartProgram("unstarted");
    // The program would return 0 if qoGetFigManager came back, so another status shows that it
    // ended inside the call.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("qoGetFigManager: the CAD kernel is not started"), std::string::npos) << run.err;
}

}  // namespace
