/*
 * Runs the message boxes against scripted or hand-written sinks and watches what happens to the
 * assistant window meanwhile. The assistant pointer and the suspension count are static state
 * shared by the tests, so each test leaves the count at 0 and no live assistant registered.
 */
#include "desktop/inspector/message_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <vector>

namespace ui = platform::ui;

TEST(ShowMessageDlg, ShowsTheMessageThroughTheSink) {
    ui::ScriptedMessages script;
    // One answer for two boxes: the second call falls through to the default.
    script.Answer(ui::kResultNo);
    EXPECT_EQ(ShowMessageDlg("確認", ui::MessageType::Confirmation, ui::kYes | ui::kNo, 7),
              ui::kResultNo);
    // No answer queued: the headless default, the first offered of OK, Yes, ...
    EXPECT_EQ(ShowMessageDlgDefaultNo("消去", ui::MessageType::Warning, ui::kYes | ui::kNo, 0),
              ui::kResultNo);
    const std::vector<ui::Message> shown = script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "確認");
    EXPECT_EQ(shown[0].type, ui::MessageType::Confirmation);
    EXPECT_EQ(shown[0].buttons, ui::kYes | ui::kNo);
    EXPECT_EQ(shown[0].helpContext, 7);
    // The default button is part of the message that reaches the sink.
    EXPECT_EQ(shown[1].defaultButton, ui::kNo);
    EXPECT_EQ(GetAssistantSuspendCount(), 0);
}

TEST(ShowMessageDlg, NestedCallsHideTheAssistantOnceAndShowItAfterTheOuterOne) {
    QWidget main;
    QLineEdit edit(&main);
    main.show();
    main.activateWindow();
    edit.setFocus();
    // Activation and focus arrive as events; without this the focus check below could run too
    // early.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    QWidget assistant;
    assistant.show();
    SetAssistantForm(&assistant);

    struct Seen {
        int count;
        bool assistantVisible;
    };
    std::vector<Seen> seen;
    int depth = 0;
    // The handler captures locals by reference, so the previous one is put back before they go out
    // of scope.
    ui::MessageHandler previous = ui::SetMessageHandler([&](const ui::Message&) {
        // The box takes the focus while it is open.
        main.setFocus();
        EXPECT_NE(QApplication::focusWidget(), &edit);
        seen.push_back({GetAssistantSuspendCount(), assistant.isVisible()});
        // Only the first run opens an inner box; the inner run sees depth 1 and returns, which
        // ends the recursion.
        if (depth++ == 0) {
            ShowMessageDlg("内側", ui::MessageType::Information, ui::kOk, 0);
            seen.push_back({GetAssistantSuspendCount(), assistant.isVisible()});
        }
        return static_cast<int>(ui::kResultOk);
    });
    EXPECT_EQ(ShowMessageDlg("外側", ui::MessageType::Warning, ui::kOk, 0), ui::kResultOk);
    ui::SetMessageHandler(previous);

    // Order of entries: outer box, inner box, outer box again, so the counts run 1, 2, 1.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].count, 1);
    EXPECT_FALSE(seen[0].assistantVisible);
    EXPECT_EQ(seen[1].count, 2);
    EXPECT_FALSE(seen[1].assistantVisible);
    // Back in the outer box: still hidden.
    EXPECT_EQ(seen[2].count, 1);
    EXPECT_FALSE(seen[2].assistantVisible);
    EXPECT_EQ(GetAssistantSuspendCount(), 0);
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_TRUE(assistant.windowFlags() & Qt::WindowStaysOnTopHint);
    // The handler moved the focus away, so this holds only because the outermost suspension
    // remembered the edit.
    EXPECT_EQ(QApplication::focusWidget(), &edit);

    // An unbalanced resume leaves the count at 0.
    ResumeAssistant();
    // The count went to -1 and was set back; otherwise the next suspension would not count as the
    // outermost.
    EXPECT_EQ(GetAssistantSuspendCount(), 0);
    SetAssistantForm(nullptr);
}

TEST(ShowMessageDlg, AClosedAssistantIsLeftAlone) {
    auto* assistant = new QWidget;
    SetAssistantForm(assistant);
    delete assistant;  // the form forgets itself when it is freed
    EXPECT_EQ(GetAssistantWindow(), nullptr);
    ui::ScriptedMessages script;
    // Without a form, suspending and resuming only move the count.
    EXPECT_EQ(ShowMessageDlg("x", ui::MessageType::Error, ui::kOk | ui::kCancel, 0), ui::kResultOk);
    EXPECT_EQ(GetAssistantSuspendCount(), 0);
}
