// For tests of the small command-line programs: a run of a shell command line with its
// standard output and standard error kept apart, and its exit status; and a table of runs
// checked case by case.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform::text::testing {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not end by itself
    std::string out, err;
};

inline ProgramRun RunProgram(const std::string& commandLine) {
    ProgramRun run;
    const char* tmp = std::getenv("TMPDIR");
    std::string errPath = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/program-run-XXXXXX";
    const int fd = ::mkstemp(errPath.data());
    if (fd < 0) return run;
    ::close(fd);
    if (FILE* pipe = ::popen((commandLine + " 2> '" + errPath + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(errPath, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::remove(errPath.c_str());
    return run;
}

// One run of a table: the arguments (as shell text), the exit code, a piece of standard
// output and a piece of standard error; an empty piece means that nothing at all is
// written there.
struct ProgramCase {
    std::string arguments;
    int status;
    std::string out, err;
};

inline void ExpectRuns(const std::string& program, const std::vector<ProgramCase>& cases) {
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = RunProgram(program + " " + c.arguments);
        EXPECT_EQ(run.status, c.status);
        if (c.out.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

}  // namespace platform::text::testing
