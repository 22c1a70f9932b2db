/*
 * Drives the dialogs without a user: each test queues a step with a form name, a modal result and
 * a callback that works on the form while it is being shown. The forms are locals of the code
 * under test and are gone once it returns, so the callbacks copy what they see into the test's
 * variables and the assertions follow afterwards.
 */
#include "desktop/environment/env_menu.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/vcl/form_testing.h"
#include "platform/files/test_folder.h"

namespace ashwick {
namespace {

using vcl::ScriptedModalForms;

void WriteMenu(const std::string& folder, const std::string& cp932) {
    // Binary mode writes the "\r\n" pairs unchanged; text mode on Windows would add another "\r".
    std::ofstream(folder + "/EnvMenu.dat", std::ios::binary) << cp932;
}

TEST(EnvMenu, TickedEntriesGiveMergedCodesAndTargetNames) {
    platform::files::TestFolder folder("menu");
    // Seven lines: two entries, the seventh line belongs to none.
    WriteMenu(folder.path(), "基本部\r\n023\r\nBA\r\n図面\r\n35\r\nAH\r\n半端\r\n");
    T_EnvMenu menu;
    menu.SetFolder(folder.path());
    ScriptedModalForms script;
    int items = 0;
    // Both start at the opposite of the expected value, so a callback that never ran fails the
    // test.
    bool enabledBefore = true, enabledAfterOne = false;
    script.Add({"frmEnvMenu", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    auto& m = static_cast<TfrmEnvMenu&>(form);
                    items = m.clbMain->Count();
                    enabledBefore = m.bbtCheck->isEnabled();
                    // Setting the tick from code raises the same change signal as a click, so the
                    // button follows at once.
                    m.clbMain->SetChecked(0, true);
                    enabledAfterOne = m.bbtCheck->isEnabled();
                    m.clbMain->SetChecked(1, true);
                    EXPECT_EQ(vcl::testing::ShownFormFaults(form), 0);  // the notes stand whole in their panel
                }});
    std::string codes, names, installs;
    ASSERT_TRUE(menu.Run(nullptr, codes, names, installs));
    EXPECT_EQ(items, 2);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfterOne);
    // The 3 stands in both entries, "023" and "35", and is kept once; likewise the A of "BA" and
    // "AH" below.
    EXPECT_EQ(codes, "0235");
    EXPECT_EQ(names, "基本部;図面;");
    EXPECT_EQ(installs, "BAH");
}

TEST(EnvMenu, UntickingTheLastItemDisablesTheButtonAndCancelAnswersNo) {
    platform::files::TestFolder folder("menu");
    WriteMenu(folder.path(), "A\r\n0\r\nB\r\n");
    T_EnvMenu menu;
    menu.SetFolder(folder.path());
    ScriptedModalForms script;
    bool enabled = true;
    script.Add({"frmEnvMenu", vcl::mrCancel, {}, [&](vcl::TForm& form) {
                    auto& m = static_cast<TfrmEnvMenu&>(form);
                    m.clbMain->SetChecked(0, true);
                    m.clbMain->SetChecked(0, false);
                    enabled = m.bbtCheck->isEnabled();
                }});
    // Filled beforehand to show that a cancelled run empties them too.
    std::string codes = "x", names = "y", installs = "z";
    EXPECT_FALSE(menu.Run(nullptr, codes, names, installs));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(codes + names + installs, "");
    // Without the menu file nothing is shown.
    menu.SetFolder(folder.path() + "/none");
    EXPECT_FALSE(menu.Run(nullptr, codes, names, installs));
    // Still the one form of the first run: the second returns before ShowModal.
    EXPECT_EQ(script.ShownForms().size(), 1u);
}

TEST(EnvMenu, MessageBoxHeightFollowsItsLines) {
    struct Case {
        int lines, height;
    };
    // One and two lines stay under the 36 pixel threshold and share the minimum height; five lines
    // give 5 * 12 + 65 = 125.
    for (const Case c : {Case{1, 100}, Case{2, 100}, Case{5, 125}}) {
        ScriptedModalForms script;
        int height = 0, width = 0;
        std::string caption, text;
        bool optionVisible = true;
        script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                        auto& box = static_cast<TfrmMessage&>(form);
                        height = box.ClientHeight();
                        width = box.ClientWidth();
                        caption = box.Caption();
                        text = box.mem->Text();
                        // isVisibleTo tells whether the button would show along with the box, so
                        // the answer does not depend on the box being on screen.
                        optionVisible = box.btnOption->isVisibleTo(&box);
                    }});
        std::vector<std::string> lines(static_cast<size_t>(c.lines), "行");
        EXPECT_EQ(ShowMessageLines(nullptr, 2, lines), vcl::mrOk);
        EXPECT_EQ(height, c.height) << c.lines;
        EXPECT_EQ(width, 120 + 88);  // short lines: the least width
        EXPECT_EQ(caption, "情報");
        EXPECT_NE(text.find("行"), std::string::npos);
        EXPECT_FALSE(optionVisible);
    }
}

TEST(EnvMenu, ClosingMessagesOfTheMenu) {
    ScriptedModalForms script;
    std::string text;
    script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) { text = static_cast<TfrmMessage&>(form).mem->Text(); }});
    // A temporary without a folder is enough, as the closing messages read no file.
    T_EnvMenu().ShowCancelled(nullptr);
    // The memo's text ends every line with "\r\n", the last one included.
    EXPECT_EQ(text, "チェックを中止しました。\r\nプログラムを終了します。\r\n");
}

}  // namespace
}  // namespace ashwick
