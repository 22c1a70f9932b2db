// For tests only: a test body that holds only for the first use of a process-wide state
// (a library's start-up, a registry's first entries, a binding that gives up once) runs
// in a child process of its own, whatever the test program ran before it. The child runs
// the test program again for this one test, so it starts as a fresh process; its failures
// are shown here and fail the test.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace platform::win::process::testing {

// Runs the body with its results caught, writes each failure to the error output (a
// death test's child forwards no results; the parent shows that output) and gives the
// number of failures.
template <class Body>
int FailuresOf(Body& body) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() != nullptr ? r.file_name() : "?", r.line_number(),
                     r.message());
    }
    return failures;
}

template <class Body>
void InOwnProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(FailuresOf(body) != 0 ? 1 : 0), ::testing::ExitedWithCode(0), "")
        << "the test's own process failed";
}

}  // namespace platform::win::process::testing
