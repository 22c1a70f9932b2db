/*
 * Builds the inspector's main window, a binder tree beside a contents or information pane with a
 * result pane below, and drives one deliverable from choosing to closing. The constructor wires
 * callbacks between panes, checks and commands; the first show then queues the setup wizard, whose
 * choice is opened through the checks object. Panes, viewer and checks refer to the single
 * TInspectData held here, so replacing or freeing it needs inspection windows closed and the shown
 * binder forgotten first. Splitter sizes are kept within least sizes by resize handlers and a
 * posted layout pass, and settings are stored on closing.
 */
#include "desktop/inspector/app/main_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/common/files/xml_compare.h"
#include "platform/files/path.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/assistant_form.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/close_message_form.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/posted_layout.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/app/title_form.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/data_check_setting_form.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/inspect_history_printer.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/reading_windows.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "platform/files/drives.h"
#include "platform/qt/qt_text.h"
#include <QLabel>
#include <QToolBar>
#include <QScreen>
#include <QAction>

namespace vcl = platform::vcl;

namespace {

// Kept at file level so that PreviewBackgroundColor can be read without a form. It follows
// BGColorBlack: 0 when that is set, 0xFFFFFF otherwise, and is written in FormCreate and again at
// each change of colour.
int previewBackground = 0;

// The panes' lower limits.
constexpr int kLeftMinWidth = 170;
constexpr int kBaseMinWidth = 600;
// Height the upper part, with tree and contents, keeps when the result pane grows. Where both
// limits cannot be met, the code that sizes the panes gives way here first and keeps
// kBottomMinHeight.
constexpr int kMainMinHeight = 300;
// The size a first start opens at, and what the work area keeps for a window's frame.
constexpr int kDefaultWidth = 1240;
constexpr int kDefaultHeight = 780;
// Taken off the work area's width and height before the default size is capped: on a 1024 x 768
// work area the window asks for 984 x 728 instead of 1240 x 780.
constexpr int kFrameAllowance = 40;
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

// Gives the colour as set at the moment of the call. A change reaches previews already drawn
// through RefreshPreviews, which mniBGColorWhiteClick calls after storing the new value.
int PreviewBackgroundColor() {
    return previewBackground;
}

TfrmMain::TfrmMain(const std::string& Argument)
    : argument_(Argument), deliverable_(std::make_unique<TInspectData>()) {
    // Made before the panes, because their resize handlers post through it without testing for
    // null, and resizes can arrive while the constructor is still setting up the window.
    layoutMessage_ = std::make_unique<TPostedLayout>(this, [this] { WMLayout(); });
    SetName("frmMain");
    SetCaption(vcl::Application()->Title());
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmMain");
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(860);
    formControl_->SetMinClientHeight(586);
    // The window grows as the user makes it (the control's own limits are the
    // form's size when it was made).
    formControl_->SetMaxClientWidth(0);
    formControl_->SetMaxClientHeight(0);
    // Set before Loaded is called further down, so that the handler is in place by the time the
    // form control finishes its setup.
    formControl_->OnWinPosReading = [this](QObject* Sender, TBounds& Bounds, vcl::TWindowState& State, TReadState Read) {
        FMCWinPosReading(Sender, Bounds, State, Read);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setObjectName("pnlMain");
    splMain->setChildrenCollapsible(false);
    splLeft = new QSplitter(Qt::Horizontal, splMain);
    splLeft->setChildrenCollapsible(false);
    splLeft->setMinimumHeight(kMainMinHeight);
    pnlLeft = NewPane(splLeft, "pnlLeft");
    pnlLeft->setMinimumWidth(kLeftMinWidth);
    // The panes receive a plain pointer to the deliverable, which stays owned by this form. Each
    // of them has to be given the new one when RenewDeliverable replaces it.
    BinderTree = new TfrmBinderTree(pnlLeft, deliverable_.get());
    BinderTree->setWindowFlags(Qt::Widget);
    pnlLeft->layout()->addWidget(BinderTree);
    pnlBase = NewPane(splLeft, "pnlBase");
    pnlBase->setMinimumWidth(kBaseMinWidth);
    DocumentContents = new TfrmDocumentContents(pnlBase, deliverable_.get());
    DocumentContents->setWindowFlags(Qt::Widget);
    pnlBase->layout()->addWidget(DocumentContents);
    KojiInfo = new TfrmKojiInfo(pnlBase, deliverable_.get());
    KojiInfo->setWindowFlags(Qt::Widget);
    pnlBase->layout()->addWidget(KojiInfo);
    grdKojiInfo = KojiInfo->grid;
    // Only the right pane has a stretch factor, so extra width from a larger window goes to the
    // contents while the tree keeps its width.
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
    // Room for two-digit numbers in the label's current font plus 8 pixels, so that ordinary
    // changes of the media numbers do not shift the status bar. As a minimum it still lets a
    // longer text widen the label.
    media->setMinimumWidth(media->fontMetrics().horizontalAdvance(Q("メディア番号：99 / 99      ")) + 8);
    StatusBar->addPermanentWidget(media);
    // The cast gives the list one element type, QWidget*, which the braces need since splMain is
    // declared as a splitter. The filter leads to the pane handlers in eventFilter.
    for (QWidget* pane : {pnlLeft, pnlBase, static_cast<QWidget*>(splMain), pnlBottom}) pane->installEventFilter(this);
    // The splitters refuse positions that leave the right or the upper part too small.
    connect(splLeft, &QSplitter::splitterMoved, this, [this](int Position, int) {
        if (!splLeftCanResize(Position)) {
            splLeft->setSizes(leftSizes_);
            return;
        }
        leftSizes_ = splLeft->sizes();
    });
    // Position is measured from the top, so the lower pane's height is what remains below the
    // handle: with a splitter 700 high, a handle of 5 and a position of 400 it is 295.
    connect(splMain, &QSplitter::splitterMoved, this, [this](int Position, int) {
        if (!splBottomCanResize(splMain->height() - Position - splMain->handleWidth())) {
            splMain->setSizes(mainSizes_);
            return;
        }
        mainSizes_ = splMain->sizes();
    });

    BinderTree->OnBinderSelect = [this](QObject*, TCustomEntity* Entity) { BinderSelect(Entity); };
    DocumentContents->OnShowDocument = [](TPovDocument* Document) { GetInspectViewController().ShowDocument(Document); };
    // Inspection windows open over the panes, leaving the menu and the tool bar free.
    GetInspectViewController().OnGetWorkArea = [this] {
        return TInspectWorkArea{QRect(splMain->mapToGlobal(QPoint(0, 0)), splMain->size()),
                                vcl::WindowFrameMargins(*this)};
    };

    checks_ = std::make_unique<TDeliveryChecks>(this, *deliverable_);
    checks_->OnDock = [this](vcl::TForm* Form) { DockResultForm(Form); };
    checks_->OnFront = [this](vcl::TForm* Form) { BringResultToFront(Form); };
    checks_->OnEnableWindow = [this](bool Enabled) { setEnabled(Enabled); };
    checks_->OnCloseForm = [this](vcl::TForm* Form) { CloseResultForm(Form); };
    checks_->OnJump = [this](vcl::TForm*, TCustomEntity* Entity, const TCustomElement* Element) {
        JumpToEntity(Entity, Element);
    };
    // The dialog starts from the version in use, and whatever it returns is handed straight back
    // to the checks.
    checks_->OnCorinsSetting = [this](QObject*) {
        checks_->SetCorinsVersion(ChooseCorinsVersion(checks_->Manager().CorinsVersion));
    };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction&) { FormClose(); };
    OnCloseQuery = [this](vcl::TForm*, bool& CanClose) { FormCloseQuery(CanClose); };
    // Runs before the commands are made, since they depend on SingleEditionMode, which FormCreate
    // works out. Until then commands_ is null, which Command and splBottomCanResize allow for.
    FormCreate();
    commands_ = new TMainCommands(*this);
    commands_->OnNewKoji = [this] { mniNewKojiClick(); };
    commands_->OnShowAssistant = [this] {
        ShowAssistant(deliverable_->ConstructionFolder->Book.get());
    };
    commands_->OnVersionInfo = [] { ShowVersionDialog(TitleClassOf<TfrmTitle>()); };
    commands_->OnMediaRefresh = [this] { MediaRefresh(); };
    formControl_->Loaded();
    DoCreate();
    // Second guard against starting minimised, for a state set by any of the steps above;
    // FMCWinPosReading already turns a stored minimised state into normal.
    if (WindowState() == vcl::TWindowState::wsMinimized) SetWindowState(vcl::TWindowState::wsNormal);
}

TfrmMain::~TfrmMain() {
    GetInspectViewController().OnGetWorkArea = nullptr;
    delete formControl_;
    formControl_ = nullptr;
    // Both handlers go before CloseAssistant, so that closing the assistant does not call
    // SetAssistantChecked on a form that is being taken down.
    GetAssistantEventPool().OnAssistantShown.Remove(this);
    GetAssistantEventPool().OnAssistantHidden.Remove(this);
    CloseAssistant();
    // The widths of the binder shown are stored while it still exists.
    DocumentContents->ForgetBinder();
    // The container is deleted here, ahead of the deliverable, because the result forms docked in
    // it list entities that the deliverable owns.
    delete container_;
    container_ = nullptr;
    // The inspection windows show documents of the deliverable: they close before it goes.
    GetInspectViewController().CloseAll();
    FreeInspectData(deliverable_);
}

// Swaps in an empty deliverable and hands its address to everything that kept the old one. Between
// the freeing and the last SetDeliverable those objects still hold the old address, so callers
// first close the inspection windows and result forms and forget the shown binder. A new holder of
// the deliverable must be added to this list.
void TfrmMain::RenewDeliverable() {
    FreeInspectData(deliverable_);
    deliverable_ = std::make_unique<TInspectData>();
    TInspectData& data = *deliverable_;
    checks_->SetDeliverable(data);
    commands_->Viewer.SetDeliverable(data);
    BinderTree->SetDeliverable(data);
    DocumentContents->SetDeliverable(data);
    KojiInfo->SetDeliverable(data);
    if (AssistantExists()) GetAssistantForm()->SetEdition(data.ConstructionFolder->Book.get());
}

// Adjusts the place read for the window before it is used. A place that was really stored passes
// through with at most its state changed; sizes are worked out just for the default case.
void TfrmMain::FMCWinPosReading(QObject*, TBounds& Bounds, vcl::TWindowState& State, TReadState Read) {
    // A window last left minimised opens in its normal state.
    if (State == vcl::TWindowState::wsMinimized) State = vcl::TWindowState::wsNormal;
    if (Read != TReadState::rsDefault) return;
    // Without a stored place the window opens as large as its panes want, within the
    // work area (its frame left room), centred.
    const vcl::TRect work = vcl::Screen()->MonitorFromWindow(this).WorkareaRect;
    // On a 1920 x 1040 work area, bounds of 860 x 586 become 1240 x 780, placed 340 from the left
    // and 130 from the top. Bounds that are already larger are kept, and then the outer max holds
    // the left and top edges on the screen.
    Bounds.Width = std::max(Bounds.Width, std::min(kDefaultWidth, work.Width() - kFrameAllowance));
    Bounds.Height = std::max(Bounds.Height, std::min(kDefaultHeight, work.Height() - kFrameAllowance));
    Bounds.Left = std::max(work.Left, work.Left + (work.Width() - Bounds.Width) / 2);
    Bounds.Top = std::max(work.Top, work.Top + (work.Height() - Bounds.Height) / 2);
}

// Gives the tree the width its names need without pressing the right pane under kBaseMinWidth,
// widening the window first if the splitter is too narrow. For a tree of 300, a handle of 5 and a
// splitter of 860, grow is 300 + 5 + 600 - 860 = 45; once widened, the panes get 300 and 600.
void TfrmMain::FitLeftPaneToTree() {
    const int handle = splLeft->handleWidth();
    const int wanted = std::max(kLeftMinWidth, BinderTree->ContentsWidth());
    // The window widens, as far as its screen lets it, to keep the right pane its least width.
    const int grow = wanted + handle + kBaseMinWidth - splLeft->width();
    // A maximised or full-screen window is left at its size, and the panes then share the width
    // there is.
    if (grow > 0 && windowState() == Qt::WindowNoState) {
        const QRect work = screen() ? screen()->availableGeometry() : QRect();
        // Measured with the frame, since the frame too has to fit on the screen. Without screen
        // data the full growth is allowed; a negative room, from a window wider than its screen,
        // stops the growth at the test below.
        const int room = work.isEmpty() ? grow : work.width() - frameGeometry().width();
        const int by = std::min(grow, room);
        if (by > 0) {
            // Moved left as far as the wider window needs to stay on the screen.
            const int left = work.isEmpty() ? x() : std::max(work.left(), std::min(x(), work.right() + 1 - (frameGeometry().width() + by)));
            resize(width() + by, height());
            move(left, pos().y());
            // The layout is applied at once; otherwise splLeft would still report its old width to
            // the calculation that follows.
            if (layout()) layout()->activate();
        }
    }
    const int total = splLeft->width() - handle;
    const int leftWidth = std::max(kLeftMinWidth, std::min(wanted, total - kBaseMinWidth));
    splLeft->setSizes({leftWidth, std::max(kBaseMinWidth, total - leftWidth)});
    leftSizes_ = splLeft->sizes();
}

void TfrmMain::FormCreate() {
    // Cleared by FormPaint as it starts the wizard, which makes the wizard run once however often
    // the window is shown.
    WizardPending = true;
    LeftWidthGuard = true;
    // A result of -1 means that no width was stored. The pane then starts at a provisional 200,
    // and FitLeftPaneToTree replaces that after the first opening.
    const int stored = registry_->ReadInteger("pnlLeftWidth", -1);
    // Without a stored width the left pane takes, once the tree is built, what its names need.
    fitLeftPane_ = stored < 0;
    const int leftWidth = std::max(kLeftMinWidth, stored < 0 ? 200 : stored);
    splLeft->setSizes({leftWidth, std::max(kBaseMinWidth, width() - leftWidth)});
    leftSizes_ = splLeft->sizes();
    // Raised to the least height on reading, so the default of 100 gives 130 here.
    bottomHeight_ = std::max(kBottomMinHeight, registry_->ReadInteger("pnlBottomHeight", 100));
    TreeVisible = registry_->ReadBool("tlbTreeVisible", true);
    InfoVisible = registry_->ReadBool("tlbInfoVisible", true);
    ViewFolders = registry_->ReadBool("mniViewFolders", true);
    BGColorBlack = registry_->ReadBool("mniBGColorBlack", true);
    previewBackground = BGColorBlack ? 0 : 0xFFFFFF;
    browser_ = new TfrmDmyBrowser(this);

    TPovBooks books;
    books.LoadBooks("");
    // The books list is local to this method, so the default book is copied into the deliverable's
    // own one by Assign and not referred to.
    SingleEditionMode = books.HasSingleEdition();
    // The commands hide 工事切り替え in single-edition mode.
    if (SingleEditionMode)
        if (TPovBook* book = books.GetDefaultBook())
            deliverable_->ConstructionFolder->Book->Assign(*book);
    deliverable_->SetReadLayers(false);
    deliverable_->VerifyPhotos = false;
    GetAssistantEventPool().OnAssistantShown.Add(this, [this] { SetAssistantChecked(true); });
    GetAssistantEventPool().OnAssistantHidden.Add(this, [this] { SetAssistantChecked(false); });
}

void TfrmMain::FormShow() {
    BinderTree->show();
    // The tree inside is shown regardless of the setting; whether it is seen depends on its pane,
    // which is also what the toggle command switches.
    pnlLeft->setVisible(TreeVisible);
    DocumentContents->SetInfoWish(InfoVisible);
    std::string folder = GetExeDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const auto kind = platform::files::GetDriveKind(folder);
    // Only a local folder is kept as the installation folder.
    if (kind != platform::files::DriveKind::Removable && kind != platform::files::DriveKind::CdRom &&
        folder.size() > 1 && folder[0] == '/') {
        // A registry object of its own, so that registry_ stays on the section this form's
        // settings are read from and written to.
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
    // A window shown twice before the timer fires queues this twice; the flag turns the second
    // call into nothing.
    if (!WizardPending) return;
    WizardPending = false;
    // A cancelled wizard ends the program; no document has a state yet to ask about.
    if (OpenChosenDelivery(argument_, false) != TOpening::Opened) Close();
}

// Repeats the wizard until a delivery opens or the user cancels. Cancelled means that nothing was
// touched, so on a switch the old delivery is still in use; Abandoned means that a chosen one
// failed to open and the deliverable in use had already been given up. Callers have to tell the
// two apart.
TfrmMain::TOpening TfrmMain::OpenChosenDelivery(const std::string& Argument, bool Replace) {
    // The wizard works on an edition of its own; in single-edition mode the one in use.
    TPovBook book;
    if (SingleEditionMode) book.Assign(*deliverable_->ConstructionFolder->Book);
    // Remembers the caller's wish, because Replace is set to true after a failed opening even at
    // the program's start.
    const bool switching = Replace;
    bool givenUp = false;
    for (;;) {
        std::string path;
        std::uint16_t flags = 0;
        // Shown before anything is closed, so that cancelling a switch at the first wizard leaves
        // windows, panes and result lists as they were.
        if (!ShowSetupWizard(Argument, path, flags, book, SingleEditionMode, *deliverable_))
            return givenUp ? TOpening::Abandoned : TOpening::Cancelled;
        // Runs once, on the first accepted choice of a switch. Everything that shows the old
        // deliverable is closed here, ahead of RenewDeliverable freeing it; after a failed opening
        // there is nothing of it left to close.
        if (switching && !givenUp) {
            commands_->Viewer.CloseViewer();
            if (TConstructionFolder* root = deliverable_->ConstructionFolder.get())
                BinderTree->FocusEntity(root);
            GetInspectViewController().CloseAll();
            // Lets events left over from the closing windows be delivered while the documents they
            // belong to still exist.
            QApplication::processEvents();
            DocumentContents->ForgetBinder();
            CloseAllResultForms();
        }
        if (Replace) {
            // The wizard marked the deliverable it was shown with merged or not.
            const bool merged = deliverable_->MergedMedia;
            // Creates a new TInspectData, which loses the merged mark and the edition. The mark is
            // carried over by the local copy, the edition by the Assign below.
            RenewDeliverable();
            deliverable_->MergedMedia = merged;
        }
        // Set before the attempt and not after it, so that a cancel following a failed opening is
        // reported as Abandoned.
        givenUp = true;
        deliverable_->ConstructionFolder->Book->Assign(book);
        if (OpenDelivery(path, flags)) {
            if (Replace) BinderTree->AttachStateObserver();
            return TOpening::Opened;
        }
        // Nothing of it was read: the choice is offered again, with a deliverable of its own.
        Replace = true;
    }
}

// Installs what has to happen once the checks report the delivery as opened, then starts the
// opening. The callback reads deliverable_ through this, so it works on the object current at that
// time.
bool TfrmMain::OpenDelivery(const std::string& Path, std::uint16_t Flags) {
    checks_->OnOpened = [this] {
        SetCaption(checks_->CaptionText(vcl::Application()->Title()));
        if (auto* media = StatusBar->findChild<QLabel*>("MediaStatus")) media->setText(Q(checks_->MediaStatusText()));
        DocumentContents->AttachStateObserver();
        KojiInfo->Refresh();
        if (const TConstructionFolder* construction = deliverable_->ConstructionFolder.get())
            if (construction->ConstructionInfo)
                KojiInfo->SetConstructionName(construction->ConstructionInfo->GetFieldValue("工事名称"));
        // Has to precede the fitting, which measures the built tree. The flag is cleared at the
        // first fit, so later openings keep the width the user has chosen since.
        BuildBinderTree();
        if (fitLeftPane_) {
            fitLeftPane_ = false;
            FitLeftPaneToTree();
        }
        commands_->UpdateCommands();
    };
    // The binder shown belongs to the deliverable that is about to be replaced.
    DocumentContents->ForgetBinder();
    return checks_->OpenDelivery(Path, Flags);
}

void TfrmMain::BuildBinderTree() {
    BinderTree->Build(ViewFolders);
}

QAction* TfrmMain::Command(const char* Name) const {
    // Gives null until the commands exist, and callers treat null as nothing to do; the
    // assistant's handlers are registered before commands_ is made.
    return commands_ ? commands_->Action(Name) : nullptr;
}

void TfrmMain::SetInfoToggleEnabled(bool Enabled) {
    for (const char* name : {"tlbInfoVisible", "mniInfoVisible"})
        if (QAction* toggle = Command(name)) toggle->setEnabled(Enabled);
}

void TfrmMain::SetAssistantChecked(bool Shown) {
    for (const char* name : {"tlbShowAssistant", "mniShowAssistant"})
        if (QAction* item = Command(name)) item->setChecked(Shown);
}

// The viewer for the digest folder, offered when the digest binder is selected.
void TfrmMain::OfferDigestViewer() {
    TPhotoViewerLauncher& viewer = commands_->Viewer;
    const std::string folder = viewer.DigestFolder();
    QAction* item = Command("mniViewerDigest");
    // All conditions are tested before the question, so the user is not asked about a viewer that
    // could not be started. The file name is appended without a separator, which relies on
    // DigestFolder ending with one.
    if (folder.empty() || !item || !item->isEnabled() || !FileExistsEx(folder + "PHOTO.XML") ||
        !viewer.ViewerFree(folder))
        return;
    if (ShowMessageDlg("XMLビューアを起動します。\r\n\r\nよろしいですか？", platform::ui::MessageType::Confirmation,
                       platform::ui::kYes | platform::ui::kNo, 0) == platform::ui::kResultYes)
        viewer.StartViewer(folder);
}

// The viewer for the photo folder: offered on selecting it, with the full-width question
// mark when a result list jumps to it (a running viewer then comes to the front).
void TfrmMain::OfferPhotoViewer(bool Jump) {
    TPhotoViewerLauncher& viewer = commands_->Viewer;
    QAction* button = Command("tlbXMLViewer");
    QAction* item = Command("mniViewerPhoto");
    // Either the visible, enabled button or the enabled menu item is enough. If the command is
    // off, the photo index is missing or the viewer is not free, a selection does nothing, while a
    // jump brings the viewer to the front.
    const bool enabled = (button && button->isVisible() && button->isEnabled()) || (item && item->isEnabled());
    std::string path;
    deliverable_->GetFolderPath(path);
    if (enabled && FileExistsEx(path + "Photo/Photo.XML") && viewer.ViewerFree("")) {
        if (ShowMessageDlg(Jump ? "XMLビューアを起動します。\r\n\r\nよろしいですか？"
                                : "XMLビューアを起動します。\r\n\r\nよろしいですか?",
                           platform::ui::MessageType::Confirmation, platform::ui::kYes | platform::ui::kNo,
                           0) == platform::ui::kResultYes)
            viewer.StartViewer("");
    } else if (Jump) {
        viewer.BringViewerToFront();
    }
}

namespace {

// The edition keeps the digest photo folder.
bool HasDigestPhotos(const TPovBook& Book) {
    // Each pair of tests forms a half-open range: the earlier one must hold and the later one must
    // not yet. Either range is enough.
    return (Book.IsSeries570Rev5UpOtherKind() && !Book.IsSeries570Rev15UpOtherKind()) ||
           (Book.IsSeries570Rev7UpKind4Or7() && !Book.IsSeries570Rev15UpKind4Or7());
}

}  // namespace

// A binder fills the right pane with its contents list; a folder shows the construction's
// or the folder's information.
void TfrmMain::BinderSelect(TCustomEntity* Entity) {
    // Swaps the right pane between contents list and information grid, hiding one before showing
    // the other so that they do not share the space. A null entity leaves the pane as it is.
    const TInspectData& data = *deliverable_;
    const TPovBook* book = data.ConstructionFolder ? data.ConstructionFolder->Book.get() : nullptr;
    if (auto* binder = dynamic_cast<TCustomBinder*>(Entity)) {
        // Kinds are compared in their lower seven bits, so 0x8A and 0x0A both count as 10. The
        // name is compared exactly, so a binder of that kind with another name brings no question.
        if (book && HasDigestPhotos(*book) && (binder->GetKind() & 0x7F) == 10 &&
            binder->GetName() == "工事写真(ダイジェスト版)(ORG700)")
            OfferDigestViewer();
        KojiInfo->hide();
        DocumentContents->show();
        DocumentContents->InfoWish = InfoVisible;
        const int kind = binder->GetKind() & 0x7F;
        // The information toggle is offered for these binder kinds alone; any folder switches it
        // off below. InfoVisible itself is unchanged, so the user's choice returns with the next
        // suitable binder.
        SetInfoToggleEnabled(kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 8 ||
                             kind == 19);
        DocumentContents->ShowBinder(this, binder);
    } else if (Entity) {
        auto* construction = dynamic_cast<TConstructionFolder*>(Entity);
        if ((Entity->GetKind() & 0x7F) == 9) OfferPhotoViewer(false);
        DocumentContents->hide();
        KojiInfo->show();
        // False just for a TPovFolder that is not the construction folder; every other entity that
        // is no binder is shown in project mode.
        KojiInfo->SetProjectMode(construction != nullptr || !dynamic_cast<TPovFolder*>(Entity));
        if (construction) KojiInfo->Refresh();
        SetInfoToggleEnabled(false);
    }
}

// Leads from a row of a result list to its entity, from the outside in: the binder in the tree,
// then the document, then the file or field. An element that is not a TPovField gives a null
// field, and the entity is then focused without one.
void TfrmMain::JumpToEntity(TCustomEntity* Entity, const TCustomElement* Element) {
    if (!Entity) return;
    const auto* field = dynamic_cast<const TPovField*>(Element);
    if (auto* file = dynamic_cast<TPovFile*>(Entity)) {
        auto* document = dynamic_cast<TPovDocument*>(file->GetParent());
        if (document && document->GetBinder()) BinderTree->FocusEntity(document->GetBinder());
        // The document is selected first, without a field, so that its files are at hand when the
        // file and its field are focused next.
        if (document) DocumentContents->FocusDocumentField(document, nullptr);
        DocumentContents->FocusFileField(file, field);
    } else if (auto* document = dynamic_cast<TPovDocument*>(Entity)) {
        if (document->GetBinder()) BinderTree->FocusEntity(document->GetBinder());
        DocumentContents->FocusDocumentField(document, field);
    } else if (dynamic_cast<TConstructionFolder*>(Entity)) {
        BinderTree->FocusEntity(Entity);
        KojiInfo->FocusField(field);
    } else if (dynamic_cast<TPovFolder*>(Entity)) {
        // For this kind of folder a jump goes to the photo viewer and leaves the tree's selection
        // alone.
        if ((Entity->GetKind() & 0x7F) == 9)
            OfferPhotoViewer(true);
        else
            BinderTree->FocusEntity(Entity);
    } else if (dynamic_cast<TFreeDocumentInfoBinder*>(Entity)) {
        BinderTree->FocusEntity(Entity);
    }
}

void TfrmMain::tlbTreeVisibleClick() {
    TreeVisible = !TreeVisible;
    pnlLeft->setVisible(TreeVisible);
    // Posted and not done directly, so that the fitting runs after the splitter has given the
    // panes their new sizes.
    PostLayoutMessage();
}

void TfrmMain::tlbInfoVisibleClick() {
    InfoVisible = !InfoVisible;
    DocumentContents->SetInfoWish(InfoVisible);
    PostLayoutMessage();
}

void TfrmMain::mniViewFoldersClick() {
    ViewFolders = !ViewFolders;
    BuildBinderTree();
}

void TfrmMain::mniBGColorWhiteClick(int Tag) {
    // A Tag of 1 chooses black and any other value white. The colour is stored before the previews
    // are refreshed, since they would otherwise be redrawn with the old one.
    BGColorBlack = Tag == 1;
    previewBackground = BGColorBlack ? 0 : 0xFFFFFF;
    GetInspectViewController().RefreshPreviews();
}

// ---- Panes ----

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
    // The handlers act beside the normal processing: the event still goes on to the base class and
    // then to the pane itself.
    if (Event->type() == QEvent::Resize) {
        if (Watched == pnlLeft) pnlLeftResize();
        if (Watched == pnlBase) pnlBaseResize();
        if (Watched == splMain) pnlMainResize();
        if (Watched == pnlBottom) pnlBottomResize();
    }
    return vcl::TForm::eventFilter(Watched, Event);
}

void TfrmMain::pnlLeftResize() {
    // Setting the sizes causes another resize of the pane; that one finds the width at its limit
    // and the test ends the chain.
    if (LeftWidthGuard && pnlLeft->isVisible() && pnlLeft->width() < kLeftMinWidth) {
        const int total = splLeft->width() - splLeft->handleWidth();
        splLeft->setSizes({kLeftMinWidth, std::max(0, total - kLeftMinWidth)});
    }
    if (LeftShrunk) splLeft->refresh();
    PostLayoutMessage();
}

void TfrmMain::pnlBaseResize() {
    // Takes the missing width from the tree: with a splitter of 800 and a handle of 5, the panes
    // get 195 and 600. With the tree hidden there is nothing to take. LeftShrunk makes
    // pnlLeftResize repaint the splitter after such a change.
    if (pnlBase->width() < kBaseMinWidth && pnlLeft->isVisible()) {
        const int left = splLeft->width() - splLeft->handleWidth() - kBaseMinWidth;
        splLeft->setSizes({std::max(0, left), kBaseMinWidth});
        LeftShrunk = true;
    } else {
        LeftShrunk = false;
    }
    PostLayoutMessage();
}

void TfrmMain::pnlMainResize() {
    if (pnlBottom->isVisible() && splLeft->height() < kMainMinHeight) {
        // For a splitter 500 high with a handle of 5, the lower pane gets 195 and the upper one
        // 300. If less than 130 would remain below, the lower pane still asks for 130.
        const int bottom = splMain->height() - splMain->handleWidth() - kMainMinHeight;
        splMain->setSizes({kMainMinHeight, std::max(kBottomMinHeight, bottom)});
    }
    // Recorded on each resize of the window too, so that a refused drag goes back to sizes that
    // match the present height.
    mainSizes_ = splMain->sizes();
}

void TfrmMain::pnlBottomResize() {
    // The height is noted just while the pane is visible, so that a hidden pane does not overwrite
    // the one to be restored and stored.
    if (pnlBottom->isVisible()) bottomHeight_ = pnlBottom->height();
}

bool TfrmMain::splLeftCanResize(int NewSize) const {
    // With a window 1240 wide and a handle of 5, the left pane may be dragged to 635 at most,
    // which leaves exactly 600.
    return width() - splLeft->handleWidth() - NewSize >= kBaseMinWidth;
}

bool TfrmMain::splBottomCanResize(int NewSize) const {
    QWidget* toolBar = commands_ ? commands_->ToolBar : nullptr;
    // Hidden bars take no height. With a window of 780 and bars of 70 together, the lower pane may
    // reach 410, leaving 300 above.
    const int bars = (toolBar && toolBar->isVisible() ? toolBar->height() : 0) + (StatusBar->isVisible() ? StatusBar->height() : 0);
    return height() - bars - NewSize >= kMainMinHeight;
}

bool TfrmMain::LayoutMessagePosted() const {
    return layoutMessage_->Posted();
}

void TfrmMain::PostLayoutMessage() {
    layoutMessage_->Post();
}

void TfrmMain::WMLayout() {
    // Brings the pane's geometry up to date first, because FitPanes at the end divides the space
    // the pane has by then.
    if (pnlBase->layout()) pnlBase->layout()->activate();
    if (pnlBottom->isVisible()) {
        const int bottom = std::max(kBottomMinHeight, pnlBottom->height());
        splMain->setSizes({std::max(kMainMinHeight, splMain->height() - splMain->handleWidth() - bottom), bottom});
    }
    DocumentContents->FitPanes();
}

// Makes the result pane visible and guarantees a container. Callers dereference container_ right
// after this call, so both steps are needed even when the pane is already open.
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
        container_->OnNeedsHeight = [this](TfrmMultiFormContainer*) {
            if (pnlBottom->isVisible()) FitBottomPane();
        };
        // The callback comes from the container itself, so it is deleted later and not at once.
        // The pointer is cleared immediately, and the next result form gets a new container.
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
    FitBottomPane();
}

void TfrmMain::FitBottomPane() {
    // The result pane keeps its least height and what its forms need in their font, and
    // leaves the upper part its own; a form that finds no room scrolls.
    const int total = splMain->height() - splMain->handleWidth();
    // With 700 to share and forms that need 450, the upper part would keep 250; the pane is
    // therefore cut to 400. With just 400 to share it stays at 130, and the upper part gets 270.
    int bottom = std::max({kBottomMinHeight, pnlBottom->height(), container_ ? container_->NeededHeight() : 0});
    if (total - bottom < kMainMinHeight) bottom = std::max(kBottomMinHeight, total - kMainMinHeight);
    splMain->setSizes({std::max(0, total - bottom), bottom});
    mainSizes_ = splMain->sizes();
}

void TfrmMain::CloseResultForm(vcl::TForm* Form) {
    // Other forms are ignored, as the list forms of the checks are the ones removed here; file
    // search and history close through callbacks of their own.
    if (Form != checks_->ErrorList && Form != checks_->LayerList && Form != checks_->PhotoList) return;
    ShowBottomContainer();
    // The checks drop their pointer before the form goes. Undocking may empty the container and
    // set container_ to null, so it is not used afterwards, and deleteLater lets a form that asked
    // for its own closing return from that call.
    checks_->Forget(Form);
    UndockForm(*container_, Form);
    Form->deleteLater();
}

void TfrmMain::SaveSettings() {
    // Takes the current height if the pane is open; otherwise the last one noted is stored.
    if (pnlBottom->isVisible()) bottomHeight_ = pnlBottom->height();
    registry_->WriteInteger("pnlLeftWidth", pnlLeft->width());
    registry_->WriteInteger("pnlBottomHeight", bottomHeight_);
    registry_->WriteBool("tlbTreeVisible", TreeVisible);
    registry_->WriteBool("tlbInfoVisible", InfoVisible);
    registry_->WriteBool("mniViewFolders", ViewFolders);
    registry_->WriteBool("mniBGColorBlack", BGColorBlack);
}

bool TfrmMain::AnyDocumentInState(std::uint8_t State) const {
    for (TPovDocument* document : deliverable_->StateDocuments.Items)
        if (document->InspectState == State) return true;
    return false;
}

namespace {

// The last folder name of the path.
std::string LastFolderName(std::string Path) {
    while (!Path.empty() && Path.back() == '/') Path.pop_back();
    // "/data/A/" gives "A". Without a slash find_last_of returns npos, and adding 1 wraps to 0, so
    // the whole text is returned.
    return Path.substr(Path.find_last_of('/') + 1);
}

}  // namespace

// Decides whether the delivery may be left and returns false to stay. Flagged documents come first
// and demand a choice of output; if there are none, documents merely inspected bring a plain
// question. With neither, nothing is asked.
bool TfrmMain::AskBeforeLeaving(const std::string& Suffix) {
    if (AnyDocumentInState(kStateFlagged)) {
        AssistantSuspension suspended;
        // A cancelled or failed output brings the dialog back.
        for (;;) {
            // Tag 0 writes the CSV, 1 prints, and 2 leaves without output. An output that does not
            // succeed falls through to the end of the loop, which asks again with the tag reset.
            int tag = 0;
            if (ShowCloseMessage(this, Suffix, tag) != vcl::mrOk) return false;
            if (tag == 0 &&
                OutputCsvWithInformation(InspectStateRowWriter(deliverable_->StateDocuments), 1,
                                         kStateFlagged, deliverable_->ConstructionFolder.get()))
                break;
            if (tag == 1) {
                std::unique_ptr<TPrintSurface> surface = CreatePrintSurface();
                if (surface && PrintInspectionHistory(*deliverable_, kStateFlagged, *surface))
                    break;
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
    return true;
}

void TfrmMain::ShowMergedNotice() {
    const TInspectData& data = *deliverable_;
    if (!data.MergedMedia) return;
    std::string path;
    data.GetFolderPath(path);
    ShowMessageDlg("結合した成果品データが以下のフォルダに保存されています。\r\n'" + path + "'" + "\r\n" + "\r\n" +
                       "結合したデータが不必要な場合は、検査終了後に" + " '" + LastFolderName(path) + "' " +
                       "フォルダを削除してください。",
                   platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

bool TfrmMain::ConfirmClose(const std::string& Suffix) {
    // The question comes first: a refusal returns before any inspection window is closed.
    if (!AskBeforeLeaving(Suffix)) return false;
    ShowMergedNotice();
    GetInspectViewController().CloseAll();
    QApplication::processEvents();
    return true;
}

// Reads the same TInspectData object again, so the panes keep their pointer and need no
// SetDeliverable. What hangs on its contents does have to go first, and tree, media text and
// information are rebuilt afterwards.
void TfrmMain::ReRead() {
    GetInspectViewController().CloseAll();
    QApplication::processEvents();
    DocumentContents->ForgetBinder();
    TReadingWaitWindow wait;
    deliverable_->ReRead(&wait);
    BuildBinderTree();
    if (auto* media = StatusBar->findChild<QLabel*>("MediaStatus")) media->setText(Q(checks_->MediaStatusText()));
    KojiInfo->Refresh();
}

void TfrmMain::MediaRefresh() {
    // The form is disabled for the whole refresh, so each way out has to enable it again,
    // including the return after an aborted retry.
    setEnabled(false);
    TInspectData& data = *deliverable_;
    std::string path;
    data.GetFolderPath(path);
    const auto kind = platform::files::GetDriveKind(path);
    if (kind == platform::files::DriveKind::Removable || kind == platform::files::DriveKind::CdRom) {
        // A medium is read again once it is in its drive.
        while (GetDiskFreeSize(path) < 0) {
            AssistantSuspension suspended;
            platform::ui::Message message;
            message.text = "メディアが挿入されていないか、デバイスの準備ができていません。\r\rメディアを確認してください。";
            message.type = platform::ui::MessageType::Warning;
            message.buttons = platform::ui::kAbort | platform::ui::kRetry;
            message.defaultButton = platform::ui::kRetry;
            if (platform::ui::ShowMessage(message) != platform::ui::kResultRetry) {
                setEnabled(true);
                return;
            }
        }
        ReRead();
    } else {
        // On a disk the same deliverable may have moved: a folder is taken only when its
        // index equals the copy read at the opening.
        AssistantSuspension suspended;
        const std::string index = data.Controller->IndexFileName();
        const std::string copy = platform::files::IncludeTrailingSeparator(data.GetWorkFolder()) + index;
        TSelectFolderDialog dialog(nullptr);
        dialog.Path = path;
        dialog.Options = sfCanSelectReadOnly;
        dialog.OnOKClick = [&](QObject*, const std::string& Folder, bool& Ok) {
            // Runs at each OK in the dialog and refuses the folder by clearing Ok. An empty index
            // name is refused outright, since there would be no file to compare.
            Ok = !index.empty() && CompareXMLFiles(platform::files::IncludeTrailingSeparator(Folder) + index, copy);
        };
        if (dialog.Execute()) {
            GetInspectViewController().CloseAll();
            QApplication::processEvents();
            // Set before ReRead, which reads from the deliverable's path; the windows showing
            // documents from the former path are closed beforehand.
            data.SetPath(dialog.Path);
            ReRead();
        }
    }
    if (commands_->Search) commands_->Search->RefreshIcons();
    setEnabled(true);
}

void TfrmMain::CloseAllResultForms() {
    // In the order file search, data-check list, history, layer list, photo list; each
    // through its own close callback.
    if (TfrmSearchPovFile* search = commands_->Search; search && search->OnClose) search->OnClose(search);
    if (checks_->ErrorList) CloseResultForm(checks_->ErrorList);
    if (TfrmInspectHistory* history = commands_->History; history && history->OnCloseForm)
        history->OnCloseForm(history);
    if (checks_->LayerList) CloseResultForm(checks_->LayerList);
    if (checks_->PhotoList) CloseResultForm(checks_->PhotoList);
}

void TfrmMain::mniNewKojiClick() {
    QWidget* assistant = GetAssistantWindow();
    // Remembered now because the assistant is about to be closed; it is what decides at the end
    // whether to show it again.
    const bool assistantShown = assistant && assistant->isVisible();
    // Closed, not hidden: the questions' boxes bring a hidden assistant back.
    if (assistantShown) CloseAssistant();
    // A refusal ends the switch; the assistant it closed stays closed.
    if (!AskBeforeLeaving("工事切り替えを行う")) return;
    setEnabled(false);
    ShowMergedNotice();
    const TOpening opening = OpenChosenDelivery("", true);
    if (opening == TOpening::Opened) KojiInfo->Refresh();
    if (opening == TOpening::Abandoned) {
        // The deliverable in use was given up for one that could not be read, and then
        // the wizard was cancelled: nothing is open, which ends the program.
        setEnabled(true);
        Close();
        return;
    }
    setEnabled(true);
    // The book is fetched from deliverable_ here, after the switch: the earlier deliverable and
    // its book may have been freed. This also restores the assistant when the wizard was cancelled
    // and the old delivery stays.
    if (assistantShown) ShowAssistant(deliverable_->ConstructionFolder->Book.get());
}

void TfrmMain::FormCloseQuery(bool& CanClose) {
    CanClose = ConfirmClose("終了する");
}

void TfrmMain::FormClose() {
    // Reached after the close query has agreed. The settings are saved while the panes still
    // exist, since their present sizes are what is stored.
    commands_->Viewer.CloseViewer();
    SaveSettings();
}
