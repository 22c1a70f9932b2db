#include "platform/ui/progress_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

// Reports reach the listener of the step under way, and the one before it again once the
// inner step ends; without a listener, and from another thread, they reach nobody.
TEST(ProgressSink, ReportsReachTheInnermostListenerOfTheirThread) {
    std::vector<std::string> heard;
    ReportProgress(1, 9);
    {
        ScopedProgressHandler outer([&](int Done, int Total) {
            heard.push_back("outer " + std::to_string(Done) + "/" + std::to_string(Total));
        });
        ReportProgress(0, 2);
        {
            ScopedProgressHandler inner([&](int Done, int Total) {
                heard.push_back("inner " + std::to_string(Done) + "/" + std::to_string(Total));
            });
            ReportProgress(3, 4);
            std::thread([] { ReportProgress(7, 8); }).join();
        }
        ReportProgress(2, 2);
    }
    ReportProgress(5, 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer 0/2", "inner 3/4", "outer 2/2"}));
}

}  // namespace
