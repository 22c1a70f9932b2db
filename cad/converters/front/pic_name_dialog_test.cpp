// The picture name dialog's rules, driven without its window.
#include "cad/converters/front/pic_name_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/qt/dialog.h"
#include "platform/ui/message_sink.h"

namespace {

TEST(PicNameDialog, OkFollowsTheTakenNamesIgnoringCaseAndTheOriginalName) {
    CStringList taken;
    taken.AddTail("PHOTO");
    taken.AddTail("MAP");
    CString name = "IMG";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 20, &taken);
    dialog.OnInitDialog();
    EXPECT_EQ(std::string(dialog.GetExtensionText()), ".jpg");
    EXPECT_FALSE(dialog.IsOkEnabled());  // the name as it was
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"photo", false}, {"Map", false}, {"", false}, {"img2", true}, {"IMG", false}, {"img", false}};
    for (const auto& c : cases) {
        dialog.SetEditText(c.typed);
        EXPECT_EQ(dialog.IsOkEnabled(), c.ok) << c.typed;
    }
}

TEST(PicNameDialog, TheOriginalNameInAnotherCaseWithoutTakenNames) {
    CStringList none;
    CString name = "Img";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 20, &none);
    dialog.OnInitDialog();
    dialog.SetEditText("IMG");
    EXPECT_TRUE(dialog.IsOkEnabled());
}

TEST(PicNameDialog, ChecksNameTheFirstFailingRule) {
    platform::ui::ScriptedMessages messages;
    CStringList none;
    const CString ext = ".jpg";
    const struct {
        const char* name;
        int result;
        const char* message;
    } cases[] = {{"a$$b", 0, "「$$」を画像ファイル名に設定できません。"},
                 {"a:b", 0, "ファイル名には次の文字は使えません。\n \\/:*?\"<>| \n "},
                 {"abcdefghijk", 0, "ファイル名が長すぎるため、画像ファイルを作成できません。"},
                 {"abc", IDOK, nullptr}};
    for (const auto& c : cases) {
        CString name = c.name;
        CZuCvPicNameDialog dialog(nullptr, &name, &ext, 10, &none);
        dialog.OnInitDialog();
        const std::size_t before = messages.Shown().size();
        EXPECT_EQ(dialog.OnOK(), c.result) << c.name;
        EXPECT_EQ(std::string(name), c.name);
        if (c.message == nullptr) {
            EXPECT_EQ(messages.Shown().size(), before);
        } else {
            ASSERT_EQ(messages.Shown().size(), before + 1) << c.name;
            EXPECT_EQ(messages.Shown().back().text, c.message);
        }
    }
}

TEST(PicNameDialog, TypingStopsAtTheLengthAndEnterMovesTheFocusOnlyForAGoodName) {
    platform::ui::ScriptedMessages messages;
    CStringList none;
    CString name = "a";
    const CString ext = ".jpg";
    CZuCvPicNameDialog dialog(nullptr, &name, &ext, 3, &none);
    dialog.OnInitDialog();
    dialog.SetEditText("abc");
    dialog.SetEditText("abcd");
    EXPECT_EQ(std::string(dialog.GetEditText()), "abc");
    EXPECT_EQ(dialog.OnEnter(), 1);
    dialog.SetEditText("a?");
    EXPECT_EQ(dialog.OnEnter(), 0);
    EXPECT_EQ(std::string(name), "a?");
}

}  // namespace
