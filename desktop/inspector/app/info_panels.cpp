#include "desktop/inspector/app/info_panels.h"

#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/management_info.h"

std::string InfoPlaceholderText(int Kind) {
    switch (Kind) {
        case 0: return std::string("書類を登録し") + "選択してください。";
        case 1: return std::string("書類を") + "選択してください。";
        case 2: return std::string("ファイルを") + "選択してください。";
        case 3: return "管理情報がありません。";
        default: return {};
    }
}

void TInfoChanger::SetMessage(TPovInfo& Root, int Kind) const {
    Root.Clear();
    Root.SetName(InfoPlaceholderText(Kind));
}

std::string FileMissingText(const TCustomDeliveredFile* File) {
    // Line feed before carriage return, as the message has always been written.
    const std::string lines = "\n\r";
    if (!File) return "表示できるファイルがありません。";
    if (File->MediaNumber < 1)
        return "読み込まれたメディアの中にファイルが見つかりません。" + lines +
               "読み込まれていないメディアを挿入してください。" + lines + lines +
               "OKボタンを選択後、「メイン画面」にて [メディア更新(F5)] を行ってください。";
    return "現在挿入されているメディアにファイルが見つかりません。" + lines + std::to_string(File->MediaNumber) +
           "番目のメディアを挿入してください。" + lines + lines + "OKボタンを選択後、" +
           "「メイン画面」にて [メディア更新(F5)] を行ってください。";
}

void ShowFileMissing(const TCustomDeliveredFile* File) {
    ShowMessageDlg(FileMissingText(File), platform::ui::MessageType::Information, platform::ui::kOk, 0);
}
