/*
 * Runs the help thread with a renderer that records each name and reports one of them as not
 * found. Rendering needs the event loop of the test's own thread, so it happens only while
 * PumpUntil processes events or the thread is being stopped.
 */
#include "desktop/inspector/app/help_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/threads/test_processor_time.h"

namespace {

// Lets the help thread's requests through until the condition holds or a second passed.
template <class Condition>
bool PumpUntil(Condition Done) {
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < 1000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition met in the last round before the timeout still counts.
    return Done();
}

class HelpThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHelpThread([this](const THelpCommandRec& Command) {
            rendered.push_back(Command.ItemName);
            return Command.ItemName != "未登録";
        });
    }
    void TearDown() override { StopHelpThread(); }

    std::vector<std::string> rendered;
};

TEST_F(HelpThreadTest, ABurstOfCommandsRendersOnlyTheLast) {
    // No events are processed between the posts, so even a worker woken by the first cannot render
    // until all three are queued.
    for (const char* name : {"工事名称", "工事番号", "発注者機関"}) PostHelpCommand(1, name, 1, {});
    EXPECT_TRUE(PumpUntil([] { return PendingHelpCommands() == 0 && !IsRefreshPending(); }));
    EXPECT_EQ(rendered, std::vector<std::string>{"発注者機関"});
}

TEST_F(HelpThreadTest, AnElementNotFoundKeepsTheRefreshPending) {
    PostHelpCommand(1, "未登録", 1, {});
    // The renderer runs before the command is erased, so both conditions are awaited.
    EXPECT_TRUE(PumpUntil([this] { return !rendered.empty() && PendingHelpCommands() == 0; }));
    EXPECT_TRUE(IsRefreshPending());
    PostHelpCommand(1, "工事名称", 1, {});
    EXPECT_TRUE(PumpUntil([] { return !IsRefreshPending(); }));
    EXPECT_EQ(rendered, (std::vector<std::string>{"未登録", "工事名称"}));
}

TEST_F(HelpThreadTest, OtherKindsAndLongNames) {
    // Kind 2 leaves the queue without reaching the renderer.
    PostHelpCommand(2, "工事名称", 1, {});
    PumpUntil([] { return PendingHelpCommands() == 0; });
    EXPECT_TRUE(rendered.empty());
    PostHelpCommand(1, std::string(300, 'A'), 1, {});
    EXPECT_TRUE(PumpUntil([this] { return !rendered.empty(); }));
    EXPECT_EQ(rendered.at(0).size(), 255u);
}

TEST_F(HelpThreadTest, WaitingUsesNoProcessorTime) {
    PumpUntil([] { return false; });  // the thread has settled into its wait
    const double before = platform::threads::ProcessorSeconds();
    // An idle second may cost at most 0.05 seconds of processor time, which a busy loop would
    // exceed.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(platform::threads::ProcessorSeconds() - before, 0.05);
    EXPECT_TRUE(IsHelpActive());
    // TearDown stops the thread again, which does nothing by then. The count is 0 because the
    // queue itself is gone.
    StopHelpThread();
    EXPECT_FALSE(IsHelpActive());
    EXPECT_EQ(PendingHelpCommands(), 0);
}

}  // namespace
