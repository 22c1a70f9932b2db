/*
 * Builds the search form, runs the search over a set of binders and lists what it found. The owner
 * passes the tree's selection through SetTarget, which decides whether the scope choice is
 * offered. A click on the start button turns the inputs into flags, fills Results and rebuilds the
 * list from it. List row i stands for Results[i], and the delegate, the icon refresh and the
 * double click all rely on that, so the list must not be sorted or filtered on its own. Settings
 * are read when the form is shown and written when it is hidden.
 */
#include "desktop/inspector/app/search_pov_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/common/controls/mov_combo.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/column_limits.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/search_entities.h"
#include "desktop/inspector/app/search_list_view_drawer.h"
#include "desktop/inspector/app/shell_icons.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/app/program_forms.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/system_icons.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/text_functions.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

// The focused input is tinted so that the user sees which history it edits; through its
// palette, which leaves its size as it is.
class FocusTint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* widget = qobject_cast<QWidget*>(Watched);
        if (widget && Event->type() == QEvent::FocusIn) {
            QPalette tinted = widget->palette();
            tinted.setColor(QPalette::Base, QColor(192, 255, 255));
            widget->setPalette(tinted);
        } else if (widget && Event->type() == QEvent::FocusOut) {
            // A default palette hands the colours back to the inherited ones, so a palette set on
            // the widget before it got the focus is not restored.
            widget->setPalette(QPalette());
        }
        // The event is only watched; returning true would keep the widget from handling its own
        // focus change.
        return false;
    }
};

}  // namespace

int SearchResultIconIndex(const TDeliveredFile* File) {
    if (!File) return kNothingIcon;
    // The disk is asked first, so a remembered index counts only while the file is gone. A null
    // file and a negative remembered index, such as -1, both end as kNothingIcon.
    if (File->Exists()) return GetSystemSmallIconIndex(File->GetFileName());
    return File->IconIndex < 0 ? kNothingIcon : File->IconIndex;
}

std::string& TfrmSearchPovFile::HistoryFolder() {
    // One string shared by all forms. The constructor reads it once, so a later change does not
    // reach a form already made.
    static std::string folder;
    return folder;
}

TfrmSearchPovFile::TfrmSearchPovFile(QWidget* Owner, const TInspectData* Deliverable)
    : vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmSearchPovFile");
    SetCaption("オリジナルファイル検索");
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmSearchPovFile");
    setProperty("HelpContext", 7);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(ToQString("オリジナルファイル検索"), left), 1);
    QToolButton* closeButton = PaneCloseButton(left);
    closeButton->setObjectName("btnClose");
    title->addWidget(closeButton);
    leftLayout->addLayout(title);
    leftLayout->addWidget(new QLabel(ToQString("検索する管理情報"), left));
    cbxSearchInfo = new TMovComboAddHist(left);
    cbxSearchInfo->setObjectName("cbxSearchInfo");
    leftLayout->addWidget(cbxSearchInfo);
    leftLayout->addWidget(new QLabel(ToQString("検索するファイル名"), left));
    cbxSearchFileName = new TMovComboAddHist(left);
    cbxSearchFileName->setObjectName("cbxSearchFileName");
    leftLayout->addWidget(cbxSearchFileName);
    btnSearchStart = new QPushButton(ToQString("検索実行"), left);
    btnSearchStart->setObjectName("btnSearchStart");
    leftLayout->addWidget(btnSearchStart);
    chkMatchCase = new QCheckBox(ToQString("大文字小文字を区別する"), left);
    leftLayout->addWidget(chkMatchCase);
    gbxSearchScope = new QGroupBox(ToQString(" 検索範囲 "), left);
    auto* scope = new QVBoxLayout(gbxSearchScope);
    rbtSelectedFolder = new QRadioButton(ToQString("選択されたバインダ内"), gbxSearchScope);
    rbtAllFiles = new QRadioButton(ToQString("全てのファイル"), gbxSearchScope);
    chkIncludeSubFolders = new QCheckBox(ToQString("サブバインダを含める"), gbxSearchScope);
    scope->addWidget(rbtSelectedFolder);
    scope->addWidget(chkIncludeSubFolders);
    scope->addWidget(rbtAllFiles);
    rbtSelectedFolder->setChecked(true);
    leftLayout->addWidget(gbxSearchScope);
    leftLayout->addStretch(1);
    layout->addWidget(left);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(
        ToQString("  読み込まれている XML ファイルの情報から、オリジナルファイルの検索を行います。"), right));
    lvwSearchRes = new QTreeWidget(right);
    lvwSearchRes->setRootIsDecorated(false);
    // Marks a row when the file is gone but an icon index was remembered, the same case in which
    // SearchResultIconIndex returns the remembered icon. The range check matters because a new
    // search replaces Results before the old rows are cleared.
    lvwSearchRes->setItemDelegate(new TSearchListViewDrawer(lvwSearchRes, [this](int Row) {
        if (Row < 0 || Row >= static_cast<int>(Results.size())) return false;
        const TDeliveredFile* file = ResultFile(Results[Row]);
        return file && !file->Exists() && file->IconIndex >= 0;
    }));
    lvwSearchRes->setHeaderLabels({ToQString("書類名"), ToQString("ファイル名"), ToQString("バインダ名")});
    lvwSearchRes->header()->setMinimumSectionSize(50);
    lvwSearchRes->setColumnWidth(1, 70);
    lvwSearchRes->setColumnWidth(2, 70);
    KeepColumnLimits(*lvwSearchRes, [](int Column) { return TColumnLimits{Column == 0 ? 50 : 70}; });
    rightLayout->addWidget(lvwSearchRes, 1);
    // A child of the viewport and in no layout, so it covers the list but does not follow its
    // size: whoever shows it has to resize it.
    pnlExplain = new QLabel(lvwSearchRes->viewport());
    pnlExplain->setAlignment(Qt::AlignCenter);
    pnlExplain->setWordWrap(true);
    layout->addWidget(right, 1);

    auto* tint = new FocusTint(this);
    cbxSearchInfo->installEventFilter(tint);
    cbxSearchFileName->installEventFilter(tint);
    const std::string folder = HistoryFolder().empty() ? GetProgramDataDir() : HistoryFolder();
    cbxSearchInfo->SetHistoryDir(folder);
    cbxSearchInfo->SetHistoryFile("SearchInfo.dat");
    cbxSearchFileName->SetHistoryDir(folder);
    cbxSearchFileName->SetHistoryFile("SearchHistory.dat");
    for (TMovComboAddHist* combo : {cbxSearchInfo, cbxSearchFileName}) {
        combo->lineEdit()->setMaxLength(255);
        connect(combo, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    }
    connect(btnSearchStart, &QPushButton::clicked, this, [this] { btnSearchStartClick(); });
    // One connection serves both radio buttons: they exclude each other, so choosing the other one
    // toggles this one too.
    connect(rbtSelectedFolder, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    connect(lvwSearchRes, &QTreeWidget::itemDoubleClicked, this, [this] { lvwSearchResDblClick(); });
    // The form does not close itself; without an OnClose handler the button does nothing.
    connect(closeButton, &QToolButton::clicked, this, [this] {
        if (OnClose) OnClose(this);
    });
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnHide = [this](vcl::TForm*) { FormClose(); };
    DoCreate();
}

TfrmSearchPovFile::~TfrmSearchPovFile() = default;

void TfrmSearchPovFile::FormShow() {
    chkIncludeSubFolders->setChecked(registry_->ReadBool("IncludeSubFolders", true));
    chkMatchCase->setChecked(registry_->ReadBool("MatchCase", false));
    (registry_->ReadInteger("SearchScope", 0) == 0 ? rbtSelectedFolder : rbtAllFiles)->setChecked(true);
    LoadListViewColumnWidths(lvwSearchRes, *registry_);
    // Called outright, because a radio button that already has the stored state emits no toggled
    // signal.
    UpdateButtons();
    pnlExplain->setText(ToQString("検索するデータを入力し、[検索実行]ボタンをクリックしてください。"));
    pnlExplain->resize(lvwSearchRes->viewport()->size());
    pnlExplain->show();
}

void TfrmSearchPovFile::FormClose() {
    SaveListViewColumnWidths(lvwSearchRes, *registry_);
    // FormShow reads these keys back: 0 is the selected binder, and any other number selects all
    // files.
    registry_->WriteInteger("SearchScope", rbtSelectedFolder->isChecked() ? 0 : 1);
    registry_->WriteBool("MatchCase", chkMatchCase->isChecked());
    registry_->WriteBool("IncludeSubFolders", chkIncludeSubFolders->isChecked());
}

void TfrmSearchPovFile::UpdateButtons() {
    // Either input is enough, but blanks alone do not count.
    btnSearchStart->setEnabled(!vcl::Trim(cbxSearchFileName->Text()).empty() ||
                               !vcl::Trim(cbxSearchInfo->Text()).empty());
    // Disabling leaves the tick as it is, so the choice is back when the selected binder is chosen
    // again.
    chkIncludeSubFolders->setEnabled(rbtSelectedFolder->isChecked());
}

void TfrmSearchPovFile::SetTarget(QObject*, TCustomEntity* Entity) {
    target_ = Entity;
    UpdateButtons();
    // The cast gives null for a null entity as well as for one that is not a binder, so in both
    // cases the scope choice disappears.
    gbxSearchScope->setVisible(dynamic_cast<TCustomBinder*>(Entity) != nullptr);
}

void TfrmSearchPovFile::btnSearchStartClick() {
    // isHidden reports only what SetTarget asked for; isVisible would also be false while a parent
    // is not shown.
    const bool scopeShown = !gbxSearchScope->isHidden();
    unsigned flags = chkMatchCase->isChecked() ? kSearchMatchCase : 0;
    // Sub-binders are left out only when the scope is shown, the selected binder is chosen and the
    // box is unticked. With a target that is no binder the group is hidden, so an unticked box
    // there has no effect.
    if (chkIncludeSubFolders->isChecked() || rbtAllFiles->isChecked() || !scopeShown)
        flags |= kSearchIncludeSubBinders;
    ShowWaitAnimation(0, "検索中...");
    TSearchEntities search;
    search.SetFlags(flags);
    search.SetFileName(cbxSearchFileName->Text());
    search.SetInformation(cbxSearchInfo->Text());
    std::vector<TCustomBinder*> top;
    // Without a deliverable or its controller, top stays empty and only the target can supply
    // binders.
    if (const TBinderController* controller =
            deliverable_ ? deliverable_->BinderController.get() : nullptr)
        for (const auto& binder : controller->Binders.Items) top.push_back(binder.get());
    // The all-files button may still be checked from the stored settings while the group is
    // hidden, so it counts only when the user can see it.
    for (const TCustomBinder* binder : SearchScopeBinders(target_, scopeShown && rbtAllFiles->isChecked(), top))
        search.SearchBinder(*binder);
    Results = std::move(search.Results);
    ShowResults();
    HideWaitAnimation();
}

void TfrmSearchPovFile::ShowResults() {
    lvwSearchRes->setUpdatesEnabled(false);
    lvwSearchRes->clear();
    for (TCustomEntity* result : Results) {
        TPovDocument* document = ResultDocument(result);
        TDeliveredFile* file = ResultFile(result);
        auto* item = new QTreeWidgetItem(lvwSearchRes);
        item->setText(0, ToQString(document ? document->GetName() : std::string()));
        // A result without a file, or whose file has an empty FileName, is listed under the
        // entity's own name.
        std::string name = file && !file->FileName.empty() ? file->GetDisplayName() : result->GetName();
        item->setText(1, ToQString(name));
        if (document && document->GetBinder())
            item->setText(2, ToQString(TCustomPovNode::GetFullPath(*document->GetBinder())));
    }
    // Has to follow the loop, since it pairs finished rows with Results by index.
    RefreshIcons();
    lvwSearchRes->setUpdatesEnabled(true);
    pnlExplain->setVisible(Results.empty());
    if (Results.empty()) {
        pnlExplain->setText(ToQString("検索した結果、何も見つかりませんでした。"));
        pnlExplain->resize(lvwSearchRes->viewport()->size());
    }
}

// Works from the present state of the disk, so it can be run again when files have come or gone,
// without a new search. Both bounds are tested in case the list and Results differ in length.
void TfrmSearchPovFile::RefreshIcons() {
    for (int i = 0; i < lvwSearchRes->topLevelItemCount() && i < static_cast<int>(Results.size()); ++i) {
        const TDeliveredFile* file = ResultFile(Results[i]);
        const int index = SearchResultIconIndex(file);
        lvwSearchRes->topLevelItem(i)->setIcon(
            0, index == kNothingIcon ? ProgramImageIcon("nothing.ico") : SystemSmallIcon(index));
    }
    // The missing-file mark is decided during painting, so a repaint is what brings it up to date.
    lvwSearchRes->viewport()->update();
}

void TfrmSearchPovFile::lvwSearchResDblClick() {
    // Gives -1 when there is no current item, which the next check turns away.
    const int row = lvwSearchRes->indexOfTopLevelItem(lvwSearchRes->currentItem());
    if (row < 0 || row >= static_cast<int>(Results.size())) return;
    // The null field means the jump goes to the entity as a whole and not to one of its fields.
    if (OnJump) OnJump(this, Results[row], nullptr);
}
