/*
 * Runs each prompt once against a scripted message sink and compares the recorded box with a table
 * of expected text, type and buttons. The texts are written out in full rather than built from the
 * shared constants, so a change to a shared opening shows up in every prompt that uses it.
 */
#include "desktop/photocheck/photo_prompts.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/message_sink.h"

namespace {

namespace ui = platform::ui;

TEST(PhotoPrompts, TextsKindsAndButtons) {
    const struct {
        // A std::function lets prompts without parameters stand in the table directly, while those
        // with parameters are wrapped in a lambda that fixes the arguments.
        std::function<int()> show;
        std::string text;
        ui::MessageType type;
        unsigned buttons;
    } cases[] = {
        {MsgCurrentNotRegisteredEdit,
         "現在使用中の適用基準（案）は、一覧に登録されていません。\r\rこの適用基準（案）を編集する"
         "場合は、"
         "「使用中の適用基準（案）を登録」\rメニューを選択してください。",
         ui::MessageType::Information, ui::kOk},
        {MsgCurrentNotRegisteredChangeWork,
         "現在使用中の適用基準（案）は、一覧に登録されていません。\r\rこの工事で使用する適用基準（"
         "案）を変更すると、"
         "現在使用中の\r適用基準（案）は破棄されますが、よろしいですか？",
         ui::MessageType::Confirmation, ui::kYes | ui::kNo},
        {MsgCurrentNotRegisteredChange,
         "現在使用中の適用基準（案）は、一覧に登録されていません。\r\r使用する適用基準（案）を変更"
         "すると、"
         "現在使用中の適用基準（案）は\r破棄されますが、よろしいですか？",
         ui::MessageType::Confirmation, ui::kYes | ui::kNo},
        {MsgSelectBaseForNew,
         "元となる適用基準（案）を選択してください。\r\r【ユーザー形式作成方法】\r  "
         "①「国の機関」などを選択し、"
         "元となる適用基準（案）を選択\r  "
         "②「新規作成」ボタンをクリックし、記入必要度・データ表現を編集\r  "
         "※新規作成した適用基準（案）は、「ユーザー形式」に登録されます。",
         ui::MessageType::Information, ui::kOk},
        {MsgSelectBaseForCopy,
         "元となる適用基準（案）を選択してください。\r\r【ユーザー形式作成方法】\r  "
         "①「国の機関」などを選択し、"
         "元となる適用基準（案）を選択\r  ②「複写」ボタンをクリックしてユーザー形式に登録\r  "
         "※複写した適用基準（案）は、「ユーザー形式」に登録されます。",
         ui::MessageType::Information, ui::kOk},
        {MsgStandardNotUsable,
         "現在読み込んでいるデータには、この適用基準（案）を使用することはできません。",
         ui::MessageType::Information, ui::kOk},
        {[] { return MsgCreateFrom("国土交通省"); }, " '国土交通省' を元に作成しますか?",
         ui::MessageType::Confirmation, ui::kYes | ui::kNo | ui::kCancel},
        {[] { return MsgDelete("基準A"); }, " '基準A' を削除します。\n\nよろしいですか？",
         ui::MessageType::Confirmation, ui::kYes | ui::kNo},
        {MsgSwitchToUser,
         "「新規作成」「複写」「取り込み」を行った適用基準（案）は 「ユーザー形式」 "
         "に表示されるため、\r"
         "「ユーザー形式」 に切り替えます。",
         ui::MessageType::Information, ui::kOk},
        {[] { return MsgTableIdMissing("PctInfo", 12); },
         "PctInfo テーブルの ID (12) が見つかりません。", ui::MessageType::Error, ui::kOk},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the single box expected below belongs to this case alone.
        ui::ScriptedMessages messages;
        // No is scripted even for boxes that offer only OK. This shows that the prompt passes the
        // sink's result on and does not work out one of its own.
        messages.Answer(ui::kResultNo);
        EXPECT_EQ(c.show(), ui::kResultNo);
        const std::vector<ui::Message> shown = messages.Shown();
        // An assertion that stops the test, because the next line reads element 0.
        ASSERT_EQ(shown.size(), 1u);
        const ui::Message& m = shown[0];
        EXPECT_EQ(m.text, c.text);
        // The text is added to the failure output to tell which case of the loop failed.
        EXPECT_EQ(m.type, c.type) << c.text;
        EXPECT_EQ(m.buttons, c.buttons) << c.text;
        // ShowPhotoPrompt does not set the help context, so the default must come through.
        EXPECT_EQ(m.helpContext, 0);
    }
}

}  // namespace
