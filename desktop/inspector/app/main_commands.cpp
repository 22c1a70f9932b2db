/*
 * Builds the menu bar and the two-row tool bar of the main window and answers the commands chosen
 * there. The constructor files the actions in actions_ under their component names, and the rest
 * of the class finds them again by that name through Action. Handlers stay short and call the main
 * window, the checks, the view controller or a dialog; modal steps run inside AroundDialog.
 * UpdateCommands has to run after a delivery is opened or its medium changes, because edition,
 * media count and binders decide what is visible and enabled. The search and history forms are
 * created on first use, docked in the main window and given up again in CloseOwnForm.
 */
#include "desktop/inspector/app/main_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/html_helps.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/disk_image_view.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/app/summary_printers.h"
#include "desktop/inspector/app/technical_info.h"
#include "desktop/inspector/app/xml_preview.h"
#include "desktop/inspector/message_dlg.h"
#include "platform/ui/message_sink.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/file_names.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

// The help context that InstallHelpKey sets for the main window. A control inside the window that
// has its own context takes precedence over it.
constexpr int kMainHelpContext = 15;

void Inform(const std::string& Text) {
    ShowMessageDlg(Text, platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

// Searches depth first and stops at the first binder with a document. Children that are not
// binders fail the cast and are skipped, so they do not count by themselves.
bool HoldsDocuments(const TCustomBinder& Binder) {
    if (Binder.GetDocumentCount() > 0) return true;
    for (const auto& child : Binder.Children.Items)
        if (auto* sub = dynamic_cast<const TCustomBinder*>(child.get()); sub && HoldsDocuments(*sub)) return true;
    return false;
}

// The pointers are borrowed; the controller keeps owning the binders. Fetch a new list after the
// binders are rebuilt, as XML1Click does, instead of keeping an old one. Without a controller the
// list is empty, which callers treat like a delivery without binders.
std::vector<TCustomBinder*> TopBinders(const TInspectData& Deliverable) {
    std::vector<TCustomBinder*> binders;
    if (const TBinderController* controller = Deliverable.BinderController.get())
        for (const auto& binder : controller->Binders.Items) binders.push_back(binder.get());
    return binders;
}

// A modal step with the assistant out of the way and, when asked, the main window
// disabled meanwhile.
template <class Step>
void AroundDialog(QWidget* Main, bool Disable, Step&& Run) {
    // Lives until the function returns or throws, so the suspension covers the whole step and ends
    // without a call of its own.
    AssistantSuspension suspended;
    if (Disable) Main->setEnabled(false);
    try {
        Run();
    } catch (...) {
        // A throw skips the last line of the function, so the window is enabled here too before
        // the exception goes on. Without this a failed dialog would leave the main window dead to
        // mouse and keyboard.
        if (Disable) Main->setEnabled(true);
        throw;
    }
    if (Disable) Main->setEnabled(true);
}

}  // namespace

std::string PriorConsultationSheetFile(const std::string& Folder) {
    // The order of the names is the order of preference. Each name is appended to Folder as it
    // stands, so a folder without its separator, such as "/d/media", would be searched for
    // "/d/media事前協議.XLSX"; DeliveryFolder supplies the separator.
    for (const char* name : {"事前協議.XLSX", "事前協議.XLS"})
        if (FileExistsEx(Folder + name)) return Folder + name;
    return {};
}

std::string CheckResultFile(const std::string& Folder) {
    TSearchRec found;
    std::string file;
    // A result of 0 means that found holds a match; any other value ends the loop. Each question
    // mark stands for one character: CHK1V001.CSV fits, while CHK12V01.CSV has a 2 where the V
    // must stand.
    for (int result = FindFirstEx(Folder + "CHK?V???.CSV", 0, found); result == 0; result = FindNextEx(found)) {
        // Attribute bit 0x10 marks a directory. A folder that happens to be called CHK0V000.CSV is
        // passed over and the search goes on to the next match.
        if ((found.Attr & 0x10) == 0) {
            file = Folder + found.Name;
            break;
        }
    }
    // Reached after the break as well as after the last match, so the search is closed on both
    // ways out.
    FindCloseEx(found);
    return file;
}

std::string RegisterListFile(const std::string& Folder, const TDocumentProperties& Properties) {
    // With the directory REGISTER and the folder "/d/media/" the result is
    // "/d/media/REGISTER/REGLIST.PDF". Without a property of kind 17 the directory part is empty
    // and the path points into the delivery folder itself. Whether the file exists is not looked
    // at here; OpenResultFile does that.
    const TDocumentProperty* property = Properties.FindByKind(17);
    return Folder + (property ? property->Directory : std::string()) + "/REGLIST.PDF";
}

// Null entries are skipped and an empty list gives false. UpdateCommands uses the answer to enable
// the print item.
bool AnyBinderHoldsDocuments(const std::vector<TCustomBinder*>& Binders) {
    for (const TCustomBinder* binder : Binders)
        if (binder && HoldsDocuments(*binder)) return true;
    return false;
}

// ---- TMainCommands ----

QAction* TMainCommands::Add(QMenu* Menu, const char* Name, const char* Caption, std::function<void()> Handler) {
    auto* action = new QAction(ToQString(Caption), this);
    action->setObjectName(Name);
    // A null Handler leaves the action unconnected. The constructor uses this for toggles, which
    // it connects itself once both partners exist, and for a button that only opens a menu.
    if (Handler) connect(action, &QAction::triggered, this, [Handler = std::move(Handler)] { Handler(); });
    if (Menu) Menu->addAction(action);
    // The map only refers to the action, whose owner is this object as its QObject parent. Names
    // must be unique: a second Add with the same name would replace the entry, and the first
    // action could no longer be found.
    actions_[Name] = action;
    return action;
}

// Asks each row for the widget it made for the action. The const_cast is there because
// widgetForAction takes a non-const pointer; the action itself is not changed. A command that
// stands only in a menu has no widget in either row and gives null.
QWidget* TMainCommands::ButtonOf(const QAction* Command) const {
    for (QToolBar* row : ToolRows)
        if (QWidget* button = row ? row->widgetForAction(const_cast<QAction*>(Command)) : nullptr) return button;
    return nullptr;
}

// Gives null for an unknown name, and the callers here use the result at once. A name must
// therefore match the one given to Add exactly, upper and lower case included.
QAction* TMainCommands::Action(const std::string& Name) const {
    auto found = actions_.find(Name);
    return found == actions_.end() ? nullptr : found->second;
}

// The order of the sections matters. The menu comes first, because the tool bar pairs its toggles
// with the menu's actions and puts menu items into its drop-downs; the hooks come last, because
// they look up actions of both. Main must already have its contents list and its binder tree,
// whose callbacks are replaced at the end.
TMainCommands::TMainCommands(TfrmMain& Main)
    : QObject(&Main), Viewer(Main.Deliverable()), main_(Main) {
    InstallHelpKey(&main_, kMainHelpContext);
    MenuBar = new QMenuBar(&main_);
    MenuBar->setObjectName("mnuMain");
    QMenu* file = MenuBar->addMenu(ToQString("ファイル(&F)"));
    // Starts disabled, like its tool button, because no document is selected yet. The selection
    // hooks at the end of the constructor switch both together.
    Add(file, "mniSelect", "選択(&S)...", [this] { tbnSelectClick(); })->setEnabled(false);
    file->addSeparator();
    // OnNewKoji is looked at when the item is chosen, not now, so it can be assigned after
    // construction. The same holds for the other On... callbacks of this class.
    Add(file, "mniNewKoji", "工事切り替え(&C)...", [this] {
        if (OnNewKoji) OnNewKoji();
    })->setVisible(!main_.SingleEditionMode);
    Add(file, "mniMedia", "メディア更新(&R)...", [this] { tbnMediaClick(); })->setShortcut(Qt::Key_F5);
    Add(file, "XML1", "バインダ情報ファイル取り込み(&I)...", [this] { XML1Click(); });
    file->addSeparator();
    QAction* print = Add(file, "mniPrint", "総括表印刷(&P)...", [this] { tbnPrintClick(); });
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Stays disabled until UpdateCommands finds a binder that holds a document.
    print->setEnabled(false);
    file->addSeparator();
    Add(file, "mniClose", "終了(&X)", [this] { tbnCloseClick(); });

    QMenu* view = MenuBar->addMenu(ToQString("表示(&V)"));
    QAction* tree = Add(view, "mniTreeVisible", "バインダツリーの表示(&T)", nullptr);
    QAction* info = Add(view, "mniInfoVisible", "管理情報の表示(&I)", nullptr);
    view->addSeparator();
    QAction* folders = Add(view, "mniViewFolders", "ツリーに管理フォルダを表示(&F)", nullptr);
    view->addSeparator();
    QMenu* background = view->addMenu(ToQString("図面ファイルプレビュー時の背景色(&B)"));
    QAction* white = Add(background, "mniBGColorWhite", "白(&W)", nullptr);
    QAction* black = Add(background, "mniBGColorBlack", "黒(&B)", nullptr);
    // An action group is exclusive by default, so checking one colour unchecks the other without
    // further code.
    auto* colours = new QActionGroup(this);
    for (QAction* action : {tree, info, folders, white, black}) action->setCheckable(true);
    colours->addAction(white);
    colours->addAction(black);
    // setChecked emits toggled but not triggered. The handlers are connected to triggered, so
    // taking over the stored state here does not run them.
    tree->setChecked(main_.TreeVisible);
    info->setChecked(main_.InfoVisible);
    folders->setChecked(main_.ViewFolders);
    (main_.BGColorBlack ? black : white)->setChecked(true);
    connect(folders, &QAction::triggered, this, [this] { main_.mniViewFoldersClick(); });
    // One handler of the main window serves both colours, 0 for white and 1 for black. The
    // previews are refreshed after it, so that they are drawn with the new setting.
    connect(white, &QAction::triggered, this, [this] {
        main_.mniBGColorWhiteClick(0);
        GetInspectViewController().RefreshPreviews();
    });
    connect(black, &QAction::triggered, this, [this] {
        main_.mniBGColorWhiteClick(1);
        GetInspectViewController().RefreshPreviews();
    });

    QMenu* tools = MenuBar->addMenu(ToQString("ツール(&T)"));
    QAction* assistant = Add(tools, "mniShowAssistant", "vizorozizi(&A)...", [this] { tlbShowAssistantClick(); });
    assistant->setCheckable(true);
    tools->addSeparator();
    Add(tools, "mniXML", "XML確認(&X)...", [this] { tlbXMLClick(); });
    // Hidden until UpdateCommands finds an edition that has this command.
    Add(tools, "mniWaterInfo", "技術情報(&M)...", [this] { tbnWaterInfoClick(); })->setVisible(false);
    Add(tools, "mniPriorConsulResult", "事前協議等結果ファイル(&D)", [this] { mniPriorConsulResultClick(); });
    Add(tools, "mniPriorConsulCheckSheet", "事前協議チェックシート(&D)", [this] { mniPriorConsulCheckSheetClick(); });
    Add(tools, "mniCheckResult", "チェック結果ファイル(&R)", [this] { mniCheckResultClick(); });
    Add(tools, "mniRegList", "台帳データ一覧表(&L)", [this] { mniRegListClick(); });
    Add(tools, "mniDiskImage", "成果品フォルダ構成(&D)...", [this] { mniDiskImageClick(); });
    tools->addSeparator();
    Add(tools, "mniXMLViewer", "写真閲覧(&S)...", [this] { tlbXMLViewerClick(false); });
    QMenu* viewers = tools->addMenu(ToQString("写真閲覧(&S)..."));
    // The action of a submenu is made by QMenu and not by Add, so its name and its map entry are
    // set by hand. Without the entry, UpdateCommands would get null when it looks the name up.
    viewers->menuAction()->setObjectName("mniXMLViewer_HokkaidoDevH24");
    actions_["mniXMLViewer_HokkaidoDevH24"] = viewers->menuAction();
    viewers->menuAction()->setVisible(false);
    Add(viewers, "mniViewerPhoto", "工事写真(PHOTO)(&P)...", [this] { tlbXMLViewerClick(false); });
    Add(viewers, "mniViewerDigest", "工事写真(ダイジェスト版)(OTHRS\\\\ORG700)(&D)...", [this] { tlbXMLViewerClick(true); })
        ->setData(1);
    tools->addSeparator();
    Add(tools, "mniSearch", "検索(&F)", [this] { tbnSearchClick(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* checks = tools->addMenu(ToQString("データチェック(&C)"));
    Add(checks, "mniDataCheck", "データチェック(&C)", [this] { tbnCheckClick(); });
    Add(checks, "mniLayerCheck", "レイヤ名チェック(&L)", [this] { mniLayerCheckClick(); });
    Add(checks, "mniPhotoVerifyCheck", "写真改竄チェック(&P)", [this] { mniPhotoVerifyCheckClick(); });
    tools->addSeparator();
    Add(tools, "mniSetDataCheck", "CORINSバージョン設定(&S)...", [this] { mniSetDataCheckClick(); });
    Add(tools, "mniCheckResultHistory", "検査履歴(&R)", [this] { tbnCheckResultClick(); });

    QMenu* help = MenuBar->addMenu(ToQString("ヘルプ(&H)"));
    Add(help, "mniContens", "目次(&C)", [this] { mniContensClick(); });
    Add(help, "mniKeyWord", "キーワードの検索(&K)", [this] { mniKeyWordClick(); });
    // F1 itself is taken by the window's help key, from whichever control.
    Add(help, "mniContext", "説明(&H)", [this] { mniContextClick(); });
    help->addSeparator();
    Add(help, "mniVersionInfo", "バージョン情報(&A)...", [this] { mniVersionInfoClick(); });
    main_.SetMenuBar(MenuBar);

    ToolBar = new QWidget(&main_);
    ToolBar->setObjectName("tlbMain");
    auto* rows = new QVBoxLayout(ToolBar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The loop variable is a reference to the pointer, so the assignment fills ToolRows itself and
    // not a copy.
    for (QToolBar*& row : ToolRows) {
        row = new QToolBar(ToolBar);
        row->setMovable(false);
        row->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        row->setIconSize(QSize(16, 16));
        // Rows as high as their buttons, one under the other, as the class library's
        // wrapped tool bar stands.
        row->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
        rows->addWidget(row);
    }
    QToolBar* row = ToolRows[0];
    // Captures row by reference: assigning ToolRows[1] to row further down sends all later buttons
    // to the second row. A capture by value would keep them in the first.
    auto button = [this, &row](const char* Name, const char* Caption, QStyle::StandardPixmap Picture,
                               std::function<void()> Handler) {
        QAction* action = Add(nullptr, Name, Caption, std::move(Handler));
        action->setIcon(main_.style()->standardIcon(Picture));
        row->addAction(action);
        // A fixed size keeps the buttons equal whatever the length of their captions, so the rows
        // line up.
        if (auto* widget = row->widgetForAction(action)) widget->setFixedSize(59, 39);
        return action;
    };
    button("tbnSelect", "選 択", QStyle::SP_DialogOpenButton, [this] { tbnSelectClick(); })->setEnabled(false);
    button("tbnMedia", "ﾒﾃﾞｨｱ更新", QStyle::SP_BrowserReload, [this] { tbnMediaClick(); });
    button("tbnWaterInfo", "技術情報", QStyle::SP_FileDialogInfoView, [this] { tbnWaterInfoClick(); })->setVisible(false);
    button("tlbShowAssistant", "ｱｼｽﾀﾝﾄ", QStyle::SP_MessageBoxInformation, [this] { tlbShowAssistantClick(); })->setCheckable(true);
    button("tlbXML", "XML確認", QStyle::SP_FileDialogDetailedView, [this] { tlbXMLClick(); });
    QAction* treeButton = button("tlbTreeVisible", "ﾂﾘｰ表示", QStyle::SP_DirOpenIcon, nullptr);
    QAction* infoButton = button("tlbInfoVisible", "情報表示", QStyle::SP_FileDialogInfoView, nullptr);
    treeButton->setCheckable(true);
    infoButton->setCheckable(true);
    treeButton->setChecked(main_.TreeVisible);
    infoButton->setChecked(main_.InfoVisible);
    // The button and the menu item of each toggle share one handler and one state.
    for (auto [action, other, flip] :
         {std::tuple{tree, treeButton, &TfrmMain::tlbTreeVisibleClick}, std::tuple{treeButton, tree, &TfrmMain::tlbTreeVisibleClick},
          std::tuple{info, infoButton, &TfrmMain::tlbInfoVisibleClick}, std::tuple{infoButton, info, &TfrmMain::tlbInfoVisibleClick}}) {
        // The loop variables are copied into the lambda, because it runs long after the loop has
        // ended.
        connect(action, &QAction::triggered, this, [this, action = action, other = other, flip = flip] {
            std::invoke(flip, main_);  // not (main_.*flip)(): GCC 12 with ASan warns of it as uninitialised
            // Qt has already flipped the action that was clicked; its partner is brought to the
            // same state here. As setChecked does not emit triggered, the partner's handler does
            // not run and the view is not switched back. Clicking the tree button, for example,
            // calls tlbTreeVisibleClick once and then checks or unchecks the menu item.
            other->setChecked(action->isChecked());
        });
    }
    button("tlbXMLViewer", "写真閲覧", QStyle::SP_DesktopIcon, [this] { tlbXMLViewerClick(false); });
    QAction* viewerDrop = button("tlbXMLViewer_HokkaidoDevH24", "写真閲覧", QStyle::SP_DesktopIcon, nullptr);
    auto* viewerMenu = new QMenu(&main_);
    // These are the same actions as in the tools menu, not copies, so enabling or disabling one in
    // UpdateCommands shows in both places.
    viewerMenu->addAction(Action("mniViewerPhoto"));
    viewerMenu->addAction(Action("mniViewerDigest"));
    viewerDrop->setMenu(viewerMenu);
    viewerDrop->setVisible(false);
    // The separator before 検 索 wraps: the rest stands in the second row.
    row = ToolRows[1];
    button("tbnSearch", "検 索", QStyle::SP_FileDialogContentsView, [this] { tbnSearchClick(); });
    // The button keeps the data check as its own handler; the menu set below offers the same check
    // and the two others.
    QAction* check = button("tbnCheck", "ﾃﾞｰﾀﾁｪｯｸ", QStyle::SP_DialogApplyButton, [this] { tbnCheckClick(); });
    auto* checkMenu = new QMenu(&main_);
    checkMenu->addAction(Action("mniDataCheck"));
    checkMenu->addAction(Action("mniLayerCheck"));
    checkMenu->addAction(Action("mniPhotoVerifyCheck"));
    check->setMenu(checkMenu);
    button("tbnCheckResult", "検査履歴", QStyle::SP_FileDialogListView, [this] { tbnCheckResultClick(); });
    // The summary printing is served by its menu item only.
    button("tbnPrint", "印 刷", QStyle::SP_DialogSaveButton, [this] { tbnPrintClick(); })->setVisible(false);
    button("tbnClose", "終 了", QStyle::SP_DialogCloseButton, [this] { tbnCloseClick(); });
    // Position 0 puts the tool bar above what the layout already holds.
    if (auto* layout = qobject_cast<QVBoxLayout*>(main_.layout())) layout->insertWidget(0, ToolBar);

    // The views' hooks: the selection enables 選 択, the tree selection retargets the
    // search, a shown document is focused in the contents list.
    auto previousSelect = main_.DocumentContents->OnItemSelect;
    // The earlier callback is copied before the member is overwritten and is called first, so
    // whatever was hooked up before keeps working.
    main_.DocumentContents->OnItemSelect = [this, previousSelect](QObject* Sender, TPovDocument* Document) {
        if (previousSelect) previousSelect(Sender, Document);
        Action("tbnSelect")->setEnabled(Document != nullptr);
        Action("mniSelect")->setEnabled(Document != nullptr);
    };
    auto previousBinder = main_.BinderTree->OnBinderSelect;
    main_.BinderTree->OnBinderSelect = [this, previousBinder](QObject* Sender, TCustomEntity* Entity) {
        if (previousBinder) previousBinder(Sender, Entity);
        const bool binder = dynamic_cast<TCustomBinder*>(Entity) != nullptr;
        // Needs both a binder in the tree and a document selected in the contents list. The
        // earlier callback has run by now, so the list is asked after any change that callback
        // made to it. Selecting an entity that is not a binder disables the command.
        const bool selected = binder && main_.DocumentContents->SelectedDocument() != nullptr;
        Action("tbnSelect")->setEnabled(selected);
        Action("mniSelect")->setEnabled(selected);
        // Search is null while the form is closed. An open form follows each new selection in the
        // tree.
        if (Search) Search->SetTarget(&main_, main_.BinderTree->SelectedEntity());
    };
    GetInspectViewController().SetDocumentShownHandler(
        [this](QObject*, TPovDocument* Document) { main_.DocumentContents->FocusDocument(Document); });
}

TMainCommands::~TMainCommands() = default;

// "/d/media" becomes "/d/media/", while a path that already ends in either kind of slash stays as
// it is. An empty path stays empty; adding a slash would turn it into the root folder.
std::string TMainCommands::DeliveryFolder() const {
    std::string folder;
    main_.Deliverable().GetFolderPath(folder);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// Works everything out from the current data, so it can be repeated at any time. It needs a
// construction folder with a book.
void TMainCommands::UpdateCommands() {
    const TConstructionFolder* construction = main_.Deliverable().ConstructionFolder.get();
    const TPovBook& book = *construction->Book;
    // The commands that only some editions have.
    for (const char* name : {"tbnWaterInfo", "mniWaterInfo"}) Action(name)->setVisible(book.IsIdKind5());
    // The two result commands share one condition: 153000002 shows both of them, and 190003001
    // shows the check sheet instead.
    const bool consultation = book.IsSeries530Rev2() || book.IsSeries530Rev3();
    Action("mniPriorConsulResult")->setVisible(consultation);
    Action("mniCheckResult")->setVisible(consultation);
    Action("mniPriorConsulCheckSheet")->setVisible(book.IsSeries900Sub03());
    Action("mniRegList")->setVisible(book.IsSeries640Rev2Up());
    // The callback may be unset; the layer check is then hidden, as it is for an edition without a
    // drawing standard.
    const bool layers = main_.Checks().ExistsDrawingStandard && main_.Checks().ExistsDrawingStandard(book.ID);
    Action("mniLayerCheck")->setVisible(layers);
    // A medium change is for deliverables of several media.
    const bool media = construction->MediaInfo && construction->MediaInfo->MediaCount > 1;
    for (const char* name : {"tbnMedia", "mniMedia"}) Action(name)->setEnabled(media);
    Action("mniPrint")->setEnabled(AnyBinderHoldsDocuments(TopBinders(main_.Deliverable())));
    // The launcher decides which form of the viewer command is shown and what is enabled; the
    // lines below only carry its answer over to the actions.
    const TPhotoViewerCommands viewer = Viewer.UpdateCommands();
    for (const char* name : {"tlbXMLViewer", "mniXMLViewer"}) {
        Action(name)->setVisible(viewer.ButtonVisible);
        Action(name)->setEnabled(viewer.ButtonEnabled);
    }
    for (const char* name : {"tlbXMLViewer_HokkaidoDevH24", "mniXMLViewer_HokkaidoDevH24"})
        Action(name)->setVisible(viewer.DropDownVisible);
    Action("mniViewerPhoto")->setEnabled(viewer.PhotoItemEnabled);
    Action("mniViewerDigest")->setEnabled(viewer.DigestItemEnabled);
}

void TMainCommands::tbnSelectClick() {
    if (TPovDocument* document = main_.DocumentContents->SelectedDocument())
        GetInspectViewController().ShowDocument(document);
}

// The refresh comes first, because the commands and the icons of the search form depend on the
// data it may have changed.
void TMainCommands::tbnMediaClick() {
    if (OnMediaRefresh) OnMediaRefresh();
    UpdateCommands();
    if (Search) Search->RefreshIcons();
}

void TMainCommands::tbnWaterInfoClick() {
    AroundDialog(&main_, false, [this] { ShowTechnicalInformation(DeliveryFolder()); });
}

void TMainCommands::tlbShowAssistantClick() {
    // Works as a switch: an assistant window that exists is closed, otherwise one is asked for.
    // The window itself decides, not the check mark of the action.
    if (QWidget* assistant = GetAssistantWindow()) {
        assistant->close();
        return;
    }
    if (OnShowAssistant) OnShowAssistant();
}

void TMainCommands::tlbXMLClick() {
    AroundDialog(&main_, true, [this] { ShowXmlPreview(main_.Deliverable()); });
}

void TMainCommands::mniDiskImageClick() {
    AroundDialog(&main_, true, [this] { ShowDeliveryFolderStructure(main_.Deliverable()); });
}

void TMainCommands::tlbXMLViewerClick(bool DigestItem) {
    Viewer.Click(DigestItem);
}

// Other forms are ignored. The fields are cleared so that the next click builds a new form and the
// tree hook no longer reaches this one. The call comes from the form's own close callback, so
// deleteLater puts off the destruction until control is back in the event loop; a plain delete
// would destroy the form while its code is still running.
void TMainCommands::CloseOwnForm(vcl::TForm* Form) {
    if (Form != Search && Form != History) return;
    main_.ShowBottomContainer();
    if (main_.Container()) UndockForm(*main_.Container(), Form);
    if (Form == Search) Search = nullptr;
    if (Form == History) History = nullptr;
    Form->deleteLater();
}

void TMainCommands::Jump(TCustomEntity* Entity) {
    main_.JumpToEntity(Entity, nullptr);
}

// The form is built once; further clicks only dock the existing one again, so its contents are
// kept. The target set here is the tree's selection at this moment, and later selections arrive
// through the OnBinderSelect hook.
void TMainCommands::tbnSearchClick() {
    if (!Search) {
        Search = new TfrmSearchPovFile(&main_, &main_.Deliverable());
        Search->OnClose = [this](vcl::TForm* Form) { CloseOwnForm(Form); };
        // The element handed over with the entity is dropped: the jump goes to the entity only.
        Search->OnJump = [this](vcl::TForm*, TCustomEntity* Entity, const TCustomElement*) { Jump(Entity); };
        Search->SetTarget(&main_, main_.BinderTree->SelectedEntity());
    }
    main_.DockResultForm(Search);
}

void TMainCommands::tbnCheckResultClick() {
    // Same life cycle as the search form, except that this form reports its closing through
    // OnCloseForm.
    if (!History) {
        History = new TfrmInspectHistory(&main_, main_.Deliverable());
        History->OnCloseForm = [this](vcl::TForm* Form) { CloseOwnForm(Form); };
        History->OnJump = [this](vcl::TForm*, TCustomEntity* Entity, const TCustomElement*) { Jump(Entity); };
    }
    main_.DockResultForm(History);
}

void TMainCommands::tbnCheckClick() {
    main_.Checks().RunDataCheck(true);
}

// The layer-name and the photo check need what only the reading chosen in the wizard
// gathers; without it they could only claim that nothing was found. The line break is
// written LF then CR.
void TMainCommands::mniLayerCheckClick() {
    if (!(main_.Checks().Flags() & kCheckLayers)) {
        Inform("成果品データ読み込み時に「レイヤ名チェックを行う」に設定されていないため、\n\r"
               "レイヤ名チェックを行う事ができませんでした。");
        return;
    }
    main_.Checks().RunLayerCheck(true);
}

void TMainCommands::mniPhotoVerifyCheckClick() {
    if (!(main_.Checks().Flags() & kCheckPhotoVerify)) {
        Inform("成果品データ読み込み時に「写真改竄チェックを行う」に設定されていないため、\n\r"
               "写真改竄チェックを行う事ができませんでした。");
        return;
    }
    main_.Checks().RunPhotoVerifyCheck(true);
}

void TMainCommands::mniSetDataCheckClick() {
    if (main_.Checks().OnCorinsSetting) main_.Checks().OnCorinsSetting(&main_);
}

void TMainCommands::tbnPrintClick() {
    // A cancelled dialog or a surface that could not be created ends the command without a
    // message. The binders are not tested again here; the menu item is disabled when they hold no
    // document.
    AroundDialog(&main_, false, [this] {
        if (!ExecutePrintDialog()) return;
        std::unique_ptr<TPrintSurface> surface = CreatePrintSurface();
        if (!surface) return;
        const TInspectData& data = main_.Deliverable();
        const TConstructionFolder* construction = data.ConstructionFolder.get();
        PrintBinderSummaries(*surface, TopBinders(data), construction->Book.get(),
                             construction->GetName());
    });
}

void TMainCommands::tbnCloseClick() {
    main_.Close();
}

// An empty File means that the caller found nothing. The existence test is still needed, because
// RegisterListFile puts a path together without looking at the disk.
void TMainCommands::OpenResultFile(const std::string& File, const std::string& Missing) {
    if (File.empty() || !FileExistsEx(File)) {
        Inform(Missing);
        return;
    }
    ShellOpenFile(File, false, false);
}

void TMainCommands::mniPriorConsulResultClick() {
    OpenResultFile(FileExistsEx(DeliveryFolder() + "KYOGILST.PDF") ? DeliveryFolder() + "KYOGILST.PDF" : "",
                   "事前協議等結果ファイルが見つかりません。");
}

void TMainCommands::mniPriorConsulCheckSheetClick() {
    OpenResultFile(PriorConsultationSheetFile(DeliveryFolder()), "事前協議チェックシートが見つかりません。");
}

void TMainCommands::mniCheckResultClick() {
    OpenResultFile(CheckResultFile(DeliveryFolder()), "チェック結果ファイルが見つかりません。");
}

void TMainCommands::mniRegListClick() {
    const TConstructionFolder* construction = main_.Deliverable().ConstructionFolder.get();
    std::string file;
    // Without a construction folder or its properties the file name stays empty, and the user gets
    // the same message as for a file that is not there.
    if (construction && construction->DocumentProperties)
        file = RegisterListFile(DeliveryFolder(), *construction->DocumentProperties);
    OpenResultFile(file, "台帳データ一覧表が見つかりません。");
}

void TMainCommands::XML1Click() {
    AroundDialog(&main_, false, [this] {
        const std::string file = ExecuteOpenDialog({DeliveryFolder(), "バインダ情報ファイル(*.XML)|*.XML"});
        // An empty name means that the dialog was cancelled; nothing has been changed yet.
        if (file.empty()) return;
        // Restored also when a step throws: the program goes on with its arrow.
        std::optional<platform::ui::ScopedWaitCursor> wait(std::in_place);
        TInspectData& data = main_.Deliverable();
        const TPovBook& book = *data.ConstructionFolder->Book;
        // Tested before anything is touched, so a file that is refused leaves the present binders
        // and the tree as they are.
        const bool accepted = data.BinderController->CanMakeXMLBinders(book, file);
        if (accepted) {
            // Has to come before MakeXMLBinders, so that the contents list does not hold on to a
            // binder while the binders are being replaced.
            main_.DocumentContents->ForgetBinder();
            // The work folder keeps the binder file that a later medium change reads.
            const std::string work = data.GetWorkFolder();
            const std::string target = work + "/BINDER.XML";
            // Without a work folder, or when the copy fails, the binders are read from the chosen
            // file itself, so the import goes on either way.
            const bool copied = !work.empty() && CopyFileOverwrite(file, target);
            data.BinderController->MakeXMLBinders(book, copied ? target : file);
            // The new binders have no document hooks yet. They get them before the tree is built
            // from them; the history follows, and last the commands, since the print item depends
            // on what the new binders hold.
            for (TCustomBinder* binder : TopBinders(data)) data.HookDocuments(binder);
            main_.BuildBinderTree();
            if (History) History->Refresh();
            UpdateCommands();
        }
        // Ends the wait cursor before the message, so that the user does not face a box that waits
        // for an answer under a busy pointer.
        wait.reset();
        if (!accepted)
            Inform("指定されたファイル \"" + vcl::ExtractFileName(file) + "\" は、" +
                   "選択されている工事の「バインダ情報ファイル」ではありません。");
    });
}

void TMainCommands::mniContensClick() {
    ShowHelpContents(&main_);
}

void TMainCommands::mniKeyWordClick() {
    ShowHelpIndex(&main_);
}

void TMainCommands::mniContextClick() {
    ShowHelpTopic(&main_);
}

void TMainCommands::mniVersionInfoClick() {
    // The assistant is out of the way for as long as the callback runs, so a modal box opened
    // there is not covered by it.
    AroundDialog(&main_, false, [this] {
        if (OnVersionInfo) OnVersionInfo();
    });
}
