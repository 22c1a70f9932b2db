#include "desktop/inspector/app/info_panels.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "desktop/common/controls/hint_label.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_nodes.h"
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

namespace {

void ShowInfo(TInfoGridView& Grid, const TPovInfo& Info) {
    Grid.SetRows(InfoGridRows(Info, Info.FolderKind, nullptr));
}

}  // namespace

TfrmDocumentInfo::TfrmDocumentInfo(QWidget* Owner)
    : platform::vcl::TForm(Owner),
      upperPlaceholder_(std::make_unique<TPovInfo>()),
      lowerPlaceholder_(std::make_unique<TPovInfo>()) {
    SetName("frmDocumentInfo");
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlTitleBar = new QLabel(this);
    layout->addWidget(pnlTitleBar);
    upperGrid = new TInfoGridView(this);
    layout->addWidget(upperGrid, 1);
    pnlBottom = new QWidget(this);
    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(new QLabel(platform::qt::ToQString("ファイル一覧"), pnlBottom));
    lsvFile = new QListWidget(pnlBottom);
    bottom->addWidget(lsvFile);
    lowerGrid = new TInfoGridView(pnlBottom);
    bottom->addWidget(lowerGrid);
    layout->addWidget(pnlBottom);
    SetOrgTitle(false);
    QObject::connect(lsvFile, &QListWidget::itemSelectionChanged, this, [this] { FileSelected(); });
    ShowDocument(nullptr, nullptr);
    DoCreate();
}

// The list lets go of its selection handler before the placeholders are freed.
TfrmDocumentInfo::~TfrmDocumentInfo() {
    QObject::disconnect(lsvFile, nullptr, this, nullptr);
}

void TfrmDocumentInfo::ShowDocument(QObject*, TPovDocument* Document) {
    document_ = Document;
    {
        const QSignalBlocker block(lsvFile);
        lsvFile->clear();
    }
    if (!Document) {
        TInfoChanger().SetMessage(*upperPlaceholder_, 1);
        ShowInfo(*upperGrid, *upperPlaceholder_);
        TInfoChanger().SetMessage(*lowerPlaceholder_, 2);
        ShowInfo(*lowerGrid, *lowerPlaceholder_);
        return;
    }
    if (const TPovInfo* info = Document->GetInfo()) ShowInfo(*upperGrid, *info);
    const QSignalBlocker block(lsvFile);
    for (const auto& child : Document->Children.Items)
        if (auto* file = dynamic_cast<TPovFile*>(child.get())) {
            const std::string path = file->File ? file->File->GetFileName() : file->GetName();
            const std::size_t slash = path.find_last_of("\\/");
            auto* item = new QListWidgetItem(
                platform::qt::ToQString(slash == std::string::npos ? path : path.substr(slash + 1)), lsvFile);
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(file)));
        }
    if (lsvFile->count() > 0) lsvFile->setCurrentRow(0);
    FileSelected();
}

void TfrmDocumentInfo::SetOrgTitle(bool Org) {
    pnlTitleBar->setText(platform::qt::ToQString(Org ? "　　　ｵﾘｼﾞﾅﾙﾌｧｲﾙ管理情報" : "　　　管理情報"));
}

void TfrmDocumentInfo::ConfigureForKind(std::uint8_t FolderKind, bool OrgFileSwitch) {
    orgMode_ = false;
    switch (FolderKind) {
        case 1:
            upperGrid->show();
            pnlBottom->hide();
            break;
        case 2:
        case 6:
            orgMode_ = OrgFileSwitch;
            upperGrid->show();
            pnlBottom->setVisible(orgMode_);
            lowerGrid->setVisible(!orgMode_);
            break;
        case 3:
            upperGrid->hide();
            pnlBottom->hide();
            break;
        case 4:
        case 5:
        case 7:
        case 8:
        case 19:
            upperGrid->show();
            pnlBottom->show();
            lowerGrid->show();
            break;
        default: break;
    }
    SetOrgTitle(false);
}

void TfrmDocumentInfo::FileSelected() {
    QListWidgetItem* item = lsvFile->currentItem();
    auto* file = item && item->isSelected() ? static_cast<TPovFile*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
    if (orgMode_) {
        const auto* drawing = dynamic_cast<const TPovDrawingFile*>(file);
        SetOrgTitle(drawing && drawing->IsOrgFile);
        const TPovInfo* info = file ? file->GetInfo() : nullptr;
        // Information never read from an index file counts as none.
        if (info && !info->FromIndex) info = nullptr;
        TInfoChanger().SetMessage(*upperPlaceholder_, file ? 3 : 2);
        ShowInfo(*upperGrid, info ? *info : *upperPlaceholder_);
        return;
    }
    SetOrgTitle(false);
    if (file && file->GetInfo()) {
        ShowInfo(*lowerGrid, *file->GetInfo());
    } else {
        TInfoChanger().SetMessage(*lowerPlaceholder_, 2);
        ShowInfo(*lowerGrid, *lowerPlaceholder_);
    }
}
