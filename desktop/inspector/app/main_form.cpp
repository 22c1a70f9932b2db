#include "desktop/inspector/app/main_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/close_message_form.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/inspect_history_printer.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/drives.h"
#include "platform/qt/qt_text.h"
#include <QLabel>

namespace vcl = platform::vcl;

namespace {

int previewBackground = 0;

// The panes' lower limits.
constexpr int kLeftMinWidth = 170;
constexpr int kBaseMinWidth = 600;
constexpr int kMainMinHeight = 300;
constexpr int kBottomMinHeight = 130;

QString Q(const std::string& Text) {
    return platform::qt::ToQString(Text);
}

// A pane whose one control fills it.
QWidget* NewPane(QWidget* Parent, const char* Name) {
    auto* pane = new QWidget(Parent);
    pane->setObjectName(Name);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    return pane;
}

}  // namespace

int PreviewBackgroundColor() {
    return previewBackground;
}

TfrmMain::TfrmMain(const std::string& Argument) : argument_(Argument) {
    SetName("frmMain");
    SetCaption(vcl::Application()->Title());
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmMain");
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(860);
    formControl_->SetMinClientHeight(586);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setChildrenCollapsible(false);
    splLeft = new QSplitter(Qt::Horizontal, splMain);
    splLeft->setChildrenCollapsible(false);
    splLeft->setMinimumHeight(kMainMinHeight);
    pnlLeft = NewPane(splLeft, "pnlLeft");
    pnlLeft->setMinimumWidth(kLeftMinWidth);
    BinderTree = new TfrmBinderTree(pnlLeft);
    BinderTree->setWindowFlags(Qt::Widget);
    pnlLeft->layout()->addWidget(BinderTree);
    pnlBase = NewPane(splLeft, "pnlBase");
    pnlBase->setMinimumWidth(kBaseMinWidth);
    DocumentContents = new TfrmDocumentContents(pnlBase);
    DocumentContents->setWindowFlags(Qt::Widget);
    pnlBase->layout()->addWidget(DocumentContents);
    KojiInfo = new TfrmKojiInfo(pnlBase);
    KojiInfo->setWindowFlags(Qt::Widget);
    pnlBase->layout()->addWidget(KojiInfo);
    grdKojiInfo = KojiInfo->grid;
    splLeft->setStretchFactor(1, 1);
    pnlBottom = NewPane(splMain, "pnlBottom");
    pnlBottom->setMinimumHeight(kBottomMinHeight);
    pnlBottom->hide();
    layout->addWidget(splMain, 1);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);
    auto* media = new QLabel(StatusBar);
    media->setObjectName("MediaStatus");
    media->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    media->setFixedWidth(100);
    StatusBar->addPermanentWidget(media);

    BinderTree->OnBinderSelect = [this](QObject*, TCustomEntity* Entity) { BinderSelect(Entity); };

    checks_ = std::make_unique<TDeliveryChecks>(this);
    checks_->OnDock = [this](vcl::TForm* Form) { DockResultForm(Form); };
    checks_->OnFront = [this](vcl::TForm* Form) { BringResultToFront(Form); };
    checks_->OnEnableWindow = [this](bool Enabled) { setEnabled(Enabled); };
    checks_->OnCloseForm = [this](vcl::TForm* Form) { CloseResultForm(Form); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction&) { FormClose(); };
    OnCloseQuery = [this](vcl::TForm*, bool& CanClose) { FormCloseQuery(CanClose); };
    FormCreate();
    commands_ = new TMainCommands(*this);
    formControl_->Loaded();
    DoCreate();
    if (WindowState() == vcl::TWindowState::wsMinimized) SetWindowState(vcl::TWindowState::wsNormal);
}

TfrmMain::~TfrmMain() {
    delete container_;
    container_ = nullptr;
}

void TfrmMain::FormCreate() {
    const int leftWidth = std::max(kLeftMinWidth, registry_->ReadInteger("pnlLeftWidth", 200));
    splLeft->setSizes({leftWidth, std::max(kBaseMinWidth, width() - leftWidth)});
    bottomHeight_ = std::max(kBottomMinHeight, registry_->ReadInteger("pnlBottomHeight", 100));
    TreeVisible = registry_->ReadBool("tlbTreeVisible", true);
    InfoVisible = registry_->ReadBool("tlbInfoVisible", true);
    ViewFolders = registry_->ReadBool("mniViewFolders", true);
    BGColorBlack = registry_->ReadBool("mniBGColorBlack", true);
    previewBackground = BGColorBlack ? 0 : 0xFFFFFF;
    browser_ = new TfrmDmyBrowser(this);

    TPovBooks books;
    books.LoadBooks("");
    SingleEditionMode = books.HasSingleEdition();
    // Without an edition chosen the default one is opened.
    if (TPovBook* book = books.GetDefaultBook()) GetInspectData().ConstructionFolder->Book->Assign(*book);
    GetInspectData().SetReadLayers(false);
    GetInspectData().VerifyPhotos = false;
}

void TfrmMain::FormShow() {
    BinderTree->show();
    pnlLeft->setVisible(TreeVisible);
    std::string folder = GetExeDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const auto kind = platform::files::GetDriveKind(folder);
    // Only a local folder is kept as the installation folder.
    if (kind != platform::files::DriveKind::Removable && kind != platform::files::DriveKind::CdRom &&
        folder.size() > 1 && folder[0] == '/') {
        TExtRegistry top(nullptr);
        top.SetSection(kNoSection);
        top.WriteString("InsFolder", folder);
    }
}

void TfrmMain::showEvent(QShowEvent* Event) {
    vcl::TForm::showEvent(Event);
    // The first paint runs after the window is on screen.
    if (WizardPending) QTimer::singleShot(0, this, [this] { FormPaint(); });
}

void TfrmMain::paintEvent(QPaintEvent* Event) {
    vcl::TForm::paintEvent(Event);
}

void TfrmMain::FormPaint() {
    if (!WizardPending) return;
    WizardPending = false;
    std::string path;
    std::uint16_t flags = 0;
    // A cancelled wizard ends the program; no document has a state yet to ask about.
    if (!ShowSetupWizard(argument_, path, flags, *GetInspectData().ConstructionFolder->Book)) {
        Close();
        return;
    }
    OpenDelivery(path, flags);
}

void TfrmMain::OpenDelivery(const std::string& Path, std::uint16_t Flags) {
    checks_->OnOpened = [this] {
        SetCaption(checks_->CaptionText(vcl::Application()->Title()));
        if (auto* media = StatusBar->findChild<QLabel*>("MediaStatus")) media->setText(Q(checks_->MediaStatusText()));
        DocumentContents->AttachStateObserver();
        KojiInfo->Refresh();
        if (const TConstructionFolder* construction = GetInspectData().ConstructionFolder.get())
            if (construction->ConstructionInfo)
                KojiInfo->SetConstructionName(construction->ConstructionInfo->GetFieldValue("工事名称"));
        BuildBinderTree();
        commands_->UpdateCommands();
    };
    // The binder shown belongs to the deliverable that is about to be replaced.
    DocumentContents->ForgetBinder();
    checks_->OpenDelivery(Path, Flags);
}

void TfrmMain::BuildBinderTree() {
    BinderTree->Build(ViewFolders);
}

// A binder fills the right pane with its contents list; anything else shows the
// construction's information.
void TfrmMain::BinderSelect(TCustomEntity* Entity) {
    auto* binder = dynamic_cast<TCustomBinder*>(Entity);
    auto* construction = dynamic_cast<TConstructionFolder*>(Entity);
    KojiInfo->setVisible(binder == nullptr);
    DocumentContents->setVisible(binder != nullptr);
    if (!binder) {
        KojiInfo->SetProjectMode(construction != nullptr || !dynamic_cast<TPovFolder*>(Entity));
        if (construction) KojiInfo->Refresh();
        return;
    }
    DocumentContents->InfoWish = InfoVisible;
    DocumentContents->ShowBinder(this, binder);
}

void TfrmMain::tlbTreeVisibleClick() {
    TreeVisible = !TreeVisible;
    pnlLeft->setVisible(TreeVisible);
}

void TfrmMain::tlbInfoVisibleClick() {
    InfoVisible = !InfoVisible;
}

void TfrmMain::mniViewFoldersClick() {
    ViewFolders = !ViewFolders;
    BuildBinderTree();
}

void TfrmMain::mniBGColorWhiteClick(int Tag) {
    BGColorBlack = Tag == 1;
    previewBackground = BGColorBlack ? 0 : 0xFFFFFF;
}

void TfrmMain::ShowBottomContainer() {
    if (!pnlBottom->isVisible()) {
        pnlBottom->show();
        const int total = splMain->height();
        splMain->setSizes({std::max(kMainMinHeight, total - bottomHeight_), bottomHeight_});
    }
    if (!container_) {
        container_ = new TfrmMultiFormContainer(pnlBottom);
        container_->setWindowFlags(Qt::Widget);
        pnlBottom->layout()->addWidget(container_);
        container_->OnEmptied = [this](TfrmMultiFormContainer*) {
            pnlBottom->hide();
            container_->deleteLater();
            container_ = nullptr;
        };
        container_->show();
    }
}

void TfrmMain::DockResultForm(vcl::TForm* Form) {
    ShowBottomContainer();
    ::DockForm(*container_, Form);
    BringResultToFront(Form);
}

void TfrmMain::BringResultToFront(vcl::TForm* Form) {
    ShowBottomContainer();
    ShowDockedForm(*container_, Form);
}

void TfrmMain::CloseResultForm(vcl::TForm* Form) {
    if (Form != checks_->ErrorList && Form != checks_->LayerList && Form != checks_->PhotoList) return;
    ShowBottomContainer();
    checks_->Forget(Form);
    UndockForm(*container_, Form);
    Form->deleteLater();
}

void TfrmMain::SaveSettings() {
    if (pnlBottom->isVisible()) bottomHeight_ = pnlBottom->height();
    registry_->WriteInteger("pnlLeftWidth", pnlLeft->width());
    registry_->WriteInteger("pnlBottomHeight", bottomHeight_);
    registry_->WriteBool("tlbTreeVisible", TreeVisible);
    registry_->WriteBool("tlbInfoVisible", InfoVisible);
    registry_->WriteBool("mniViewFolders", ViewFolders);
    registry_->WriteBool("mniBGColorBlack", BGColorBlack);
}

namespace {

bool AnyDocumentInState(std::uint8_t State) {
    for (TPovDocument* document : GetInspectData().StateDocuments.Items)
        if (document->InspectState == State) return true;
    return false;
}

// The last folder name of the path.
std::string LastFolderName(std::string Path) {
    while (!Path.empty() && Path.back() == '/') Path.pop_back();
    return Path.substr(Path.find_last_of('/') + 1);
}

}  // namespace

bool TfrmMain::ConfirmClose(const std::string& Suffix) {
    if (AnyDocumentInState(kStateFlagged)) {
        AssistantSuspension suspended;
        for (;;) {
            int tag = 0;
            if (ShowCloseMessage(this, Suffix, tag) != vcl::mrOk) return false;
            if (tag == 0 && OutputCsvWithInformation(WriteInspectStateRows, 1, kStateFlagged)) break;
            if (tag == 1) {
                std::unique_ptr<TPrintSurface> surface = CreatePrintSurface();
                if (surface && PrintInspectionHistory(kStateFlagged, *surface)) break;
            }
            if (tag == 2) break;
        }
    } else if (AnyDocumentInState(kStateInspected)) {
        AssistantSuspension suspended;
        const int answer = ShowMessageDlgDefaultNo(
            "検査を終了すると、書類の「検査状態（検査履歴）」情報が失われます。\r\n"
            "※検査状態は、[検査履歴]ボタンをクリックして表示される検査履歴画面にて、\r\n"
            "    出力・印刷を行うことができます。\r\n\r\n終了してもよろしいですか？",
            platform::ui::MessageType::Confirmation, platform::ui::kYes | platform::ui::kNo, 0);
        if (answer != platform::ui::kResultYes) return false;
    }
    TInspectData& data = GetInspectData();
    if (data.MergedMedia) {
        std::string path;
        data.GetFolderPath(path);
        ShowMessageDlg("結合した成果品データが以下のフォルダに保存されています。\r\n'" + path + "'" + "\r\n" +
                           "\r\n" + "結合したデータが不必要な場合は、検査終了後に" + " '" +
                           LastFolderName(path) + "' " + "フォルダを削除してください。",
                       platform::ui::MessageType::Information, platform::ui::kOk, 0);
    }
    GetInspectViewController().CloseAll();
    QApplication::processEvents();
    return true;
}

void TfrmMain::FormCloseQuery(bool& CanClose) {
    CanClose = ConfirmClose("終了する");
}

void TfrmMain::FormClose() {
    commands_->Viewer.CloseViewer();
    SaveSettings();
}
