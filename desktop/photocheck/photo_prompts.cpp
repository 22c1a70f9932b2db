/*
 * Builds the Japanese texts of the photo-standard message boxes and returns the sink's result to
 * the caller unchanged. Each fixed prompt chooses a message type and a button set, then goes
 * through Show or Information to ShowPhotoPrompt, the one place that fills a ui::Message. Nothing
 * is kept between calls, so acting on the answer is left to the caller.
 */
#include "desktop/photocheck/photo_prompts.h"

#include "platform/ui/message_sink.h"

namespace ui = platform::ui;

int ShowPhotoPrompt(const std::string& Text, ui::MessageType Type, unsigned Buttons) {
    ui::Message m;
    m.text = Text;
    m.type = Type;
    m.buttons = Buttons;
    return ui::ShowMessage(m);
}

namespace {

int Show(const std::string& Text, ui::MessageType Type, unsigned Buttons) {
    return ShowPhotoPrompt(Text, Type, Buttons);
}

int Information(const std::string& Text) {
    return Show(Text, ui::MessageType::Information, ui::kOk);
}

// Shared opening of the three "not registered" prompts. The two closing CRs set it apart from the
// text each prompt appends.
const char* const kNotRegistered = "現在使用中の適用基準（案）は、一覧に登録されていません。\r\r";
// Stops after step ①. The callers append step ② with the same two-space indent, so the steps line
// up as one list.
const char* const kSelectBase =
    "元となる適用基準（案）を選択してください。\r\r"
    "【ユーザー形式作成方法】\r"
    "  ①「国の機関」などを選択し、元となる適用基準（案）を選択\r";

}  // namespace

int MsgCurrentNotRegisteredEdit() {
    // The std::string is needed because two character pointers cannot be added. The literals after
    // the plus are already joined into one.
    return Information(std::string(kNotRegistered) +
                       "この適用基準（案）を編集する場合は、「使用中の適用基準（案）を登録」\r"
                       "メニューを選択してください。");
}

int MsgCurrentNotRegisteredChangeWork() {
    return Show(std::string(kNotRegistered) +
                    "この工事で使用する適用基準（案）を変更すると、現在使用中の\r"
                    "適用基準（案）は破棄されますが、よろしいですか？",
                ui::MessageType::Confirmation, ui::kYes | ui::kNo);
}

int MsgCurrentNotRegisteredChange() {
    return Show(std::string(kNotRegistered) +
                    "使用する適用基準（案）を変更すると、現在使用中の適用基準（案）は\r"
                    "破棄されますが、よろしいですか？",
                ui::MessageType::Confirmation, ui::kYes | ui::kNo);
}

int MsgSelectBaseForNew() {
    return Information(std::string(kSelectBase) +
                       "  ②「新規作成」ボタンをクリックし、記入必要度・データ表現を編集\r"
                       "  ※新規作成した適用基準（案）は、「ユーザー形式」に登録されます。");
}

int MsgSelectBaseForCopy() {
    return Information(std::string(kSelectBase) +
                       "  ②「複写」ボタンをクリックしてユーザー形式に登録\r"
                       "  ※複写した適用基準（案）は、「ユーザー形式」に登録されます。");
}

int MsgStandardNotUsable() {
    return Information(
        "現在読み込んでいるデータには、この適用基準（案）を使用することはできません。");
}

int MsgCreateFrom(const std::string& Name) {
    // Cancel is offered beside No, so callers can get three different answers here.
    return Show(" '" + Name + "' を元に作成しますか?", ui::MessageType::Confirmation,
                ui::kYes | ui::kNo | ui::kCancel);
}

int MsgDelete(const std::string& Name) {
    return Show(" '" + Name + "' " + "を削除します。\n\nよろしいですか？",
                ui::MessageType::Confirmation, ui::kYes | ui::kNo);
}

int MsgSwitchToUser() {
    return Information(
        "「新規作成」「複写」「取り込み」を行った適用基準（案）は 「ユーザー形式」 "
        "に表示されるため、\r"
        "「ユーザー形式」 に切り替えます。");
}

int MsgTableIdMissing(const std::string& Table, int Id) {
    // Table "PctInfo" with Id 12 gives "PctInfo テーブルの ID (12) が見つかりません。".
    return Show(Table + " テーブルの ID (" + std::to_string(Id) + ") が見つかりません。",
                ui::MessageType::Error, ui::kOk);
}
