/*
 * Exercises the sink through its public functions: default answers with no handler, scripted
 * answers, and wait-cursor nesting. The handlers are process-wide state, so each test that
 * installs one removes it again before it ends.
 */
#include "platform/ui/message_sink.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

TEST(MessageSink, HeadlessDefaultAnswers) {
    struct Case {
        unsigned buttons;
        int expected;
    };
    // Abort, Retry, Ignore gives Retry because Retry ranks ahead of the other two, whatever their
    // bit order. An empty set has nothing to choose and gives kResultNone.
    const Case cases[] = {
        {kOk, kResultOk},           {kOk | kCancel, kResultOk},
        {kYes | kNo, kResultYes},   {kYes | kNo | kCancel, kResultYes},
        {kNo | kCancel, kResultNo}, {kAbort | kRetry | kIgnore, kResultRetry},
        {kCancel, kResultCancel},   {0, kResultNone},
    };
    for (const Case& c : cases) {
        Message m;
        m.buttons = c.buttons;
        EXPECT_EQ(c.expected, ShowMessage(m)) << c.buttons;
    }
}

TEST(MessageSink, HeadlessAnswerIsTheDefaultButton) {
    Message m;
    m.buttons = kYes | kNo | kCancel;
    m.defaultButton = kNo;
    EXPECT_EQ(kResultNo, ShowMessage(m));
    m.defaultButton = kOk;  // not offered: ignored
    EXPECT_EQ(kResultYes, ShowMessage(m));
}

TEST(MessageSink, ScriptedAnswersAreGivenInOrderAndRecorded) {
    {
        // The inner scope ends the script's life, so the check after it runs with the earlier
        // handler restored.
        ScriptedMessages script;
        script.Answer(kResultNo);
        script.Answer(kResultCancel);
        Message m;
        m.text = "保存しますか？";
        m.type = MessageType::Confirmation;
        m.buttons = kYes | kNo | kCancel;
        EXPECT_EQ(kResultNo, ShowMessage(m));
        EXPECT_EQ(kResultCancel, ShowMessage(m));
        EXPECT_EQ(kResultYes, ShowMessage(m));  // queue empty: the default
        ASSERT_EQ(3u, script.Shown().size());
        EXPECT_EQ(m.text, script.Shown()[0].text);
        EXPECT_EQ(MessageType::Confirmation, script.Shown()[2].type);
    }
    // The script is gone: back to the headless default.
    Message m;
    m.buttons = kNo | kCancel;
    EXPECT_EQ(kResultNo, ShowMessage(m));
}

TEST(MessageSink, WaitCursorNestsAndNeverGoesNegative) {
    std::vector<bool> calls;
    SetWaitCursorHandler([&](bool busy) { calls.push_back(busy); });
    {
        ScopedWaitCursor a;
        ScopedWaitCursor b;
        EXPECT_EQ(2, WaitCursorDepth());
    }
    // The depth went 0, 1, 2, 1, 0, so this end finds zero and must neither change it nor notify
    // the handler.
    EndWaitCursor();  // unbalanced
    EXPECT_EQ(0, WaitCursorDepth());
    // The handler refers to the local calls vector, so it must be removed before the test returns.
    SetWaitCursorHandler(nullptr);
    EXPECT_EQ((std::vector<bool>{true, false}), calls);
}

}  // namespace
