#include "desktop/inspector/app/info_panels.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "desktop/common/controls/hint_label.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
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

TfrmKojiInfo::TfrmKojiInfo(QWidget* Owner) : platform::vcl::TForm(Owner) {
    SetName("frmKojiInfo");
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    pnlTop = new QLabel(top);
    lblKoji = new QLabel(platform::qt::ToQString("工事名："), top);
    lblKoj1 = new THintLabel(top);
    lblKoj1->SetMaxLength(51);
    topLayout->addWidget(pnlTop);
    topLayout->addWidget(lblKoji);
    topLayout->addWidget(lblKoj1, 1);
    layout->addWidget(top);
    lblComment = new QLabel(
        platform::qt::ToQString("書類の確認は、バインダツリーでバインダ    を 選択してください。"), this);
    layout->addWidget(lblComment);
    grid = new TInfoGridView(this);
    layout->addWidget(grid, 1);
    Refresh();
    SetProjectMode(true);
    DoCreate();
}

void TfrmKojiInfo::SetProjectMode(bool ShowProject) {
    grid->setVisible(ShowProject);
    lblComment->setVisible(!ShowProject);
    lblKoji->setVisible(ShowProject);
    lblKoj1->setVisible(ShowProject);
    pnlTop->setText(platform::qt::ToQString(std::string("　　　") + (ShowProject ? "工事情報" : "フォルダ")));
}

void TfrmKojiInfo::Refresh() {
    const TConstructionFolder* construction = GetInspectData().ConstructionFolder.get();
    if (construction && construction->ConstructionInfo)
        grid->SetRows(InfoGridRows(*construction->ConstructionInfo, 1, construction->Book.get()));
    else
        grid->SetRows({});
}

void TfrmKojiInfo::SetConstructionName(const std::string& Text) {
    lblKoj1->SetCaption(Text);
}

bool TfrmKojiInfo::FocusField(const TPovField* Field) {
    return grid->FocusField(Field);
}
