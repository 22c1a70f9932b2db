/*
 * Turns the documents of a deliverable that pass a state filter into rows and shows them in a list
 * beside a pane of buttons and filter radios. HistoryRowOf and InspectHistoryRows build the rows
 * without touching the form, so the printout uses them too. The constructor lays out the controls,
 * then runs FormCreate, which attaches the observer. From then on a state change, a filter choice
 * or showing the form ends in Refresh, which rebuilds the list from scratch. CSV output and
 * printing start again from the document list and the current filter, not from the rows on screen.
 */
#include "desktop/inspector/app/inspect_history.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/column_limits.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/inspect_history_printer.h"
#include "desktop/inspector/app/inspect_state_images.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/app/program_forms.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

// A document without a binder keeps both paths empty, one whose binder has no folder keeps only
// FolderPath empty, and one without comments keeps FirstComment empty. The const is cast away
// because the row's pointer is later handed on as a mutable document, by the double-click jump and
// by the printer.
THistoryRow HistoryRowOf(const TPovDocument& Document) {
    THistoryRow row;
    row.Document = const_cast<TPovDocument*>(&Document);
    row.State = Document.InspectState;
    row.Name = Document.GetName();
    if (const TCustomBinder* binder = Document.GetBinder()) {
        if (binder->Folder) row.FolderPath = TPovFolder::GetRelativePath(*binder->Folder);
        row.BinderPath = TCustomPovNode::GetFullPath(*binder);
    }
    if (Document.Comments.GetCount() > 0) row.FirstComment = Document.Comments.Get(0);
    return row;
}

std::vector<THistoryRow> InspectHistoryRows(const TPovDocumentList& Documents, int Filter) {
    std::vector<THistoryRow> rows;
    for (int i = 0; i < Documents.GetCount(); ++i) {
        const TPovDocument* document = Documents.GetItem(i);
        // Rows follow the order of the list; a document that fails the filter leaves no gap, so a
        // row's index is not its index in Documents.
        if (PassesStateFilter(document->InspectState, Filter)) rows.push_back(HistoryRowOf(*document));
    }
    return rows;
}

TfrmInspectHistory::TfrmInspectHistory(QWidget* Owner, TInspectData& Deliverable)
    : vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmInspectHistory");
    SetCaption("検査履歴");
    // Docked in the main window, whose F1 shows the nearest help context.
    setProperty("HelpContext", 9);
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmInspectHistory");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(this);
    left->setFixedWidth(155);
    auto* leftLayout = new QVBoxLayout(left);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(ToQString(" 検査履歴　　"), left), 1);
    QToolButton* close = PaneCloseButton(left);
    head->addWidget(close);
    leftLayout->addLayout(head);
    sbtPrint = new vcl::TButton(left);
    sbtPrint->SetCaption("結果印刷");
    sbtCSV = new vcl::TButton(left);
    sbtCSV->SetCaption("CSV出力");
    leftLayout->addWidget(sbtPrint);
    leftLayout->addWidget(sbtCSV);
    auto* group = new QGroupBox(ToQString(" 履歴表示設定 "), left);
    auto* groupLayout = new QVBoxLayout(group);
    rgrMode = new QButtonGroup(this);
    // The button ids run 0, 1, 2 in caption order and are used directly as the filter value, so
    // reordering the captions would change what each one selects.
    int id = 0;
    for (const char* caption : {"すべて", "検査済", "指摘あり"}) {
        auto* radio = new QRadioButton(ToQString(caption), group);
        rgrMode->addButton(radio, id++);
        groupLayout->addWidget(radio);
    }
    rgrMode->button(0)->setChecked(true);
    leftLayout->addWidget(group);
    leftLayout->addStretch();
    layout->addWidget(left);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(ToQString("  検査を行った書類を一覧に表示します。"), right));
    lvwHistory = new QTreeWidget(right);
    lvwHistory->setRootIsDecorated(false);
    lvwHistory->setUniformRowHeights(true);
    lvwHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwHistory->header()->setSectionsClickable(false);
    lvwHistory->setHeaderLabels({ToQString("検査状態"), ToQString("書類名"), ToQString("管理フォルダ名"),
                                 ToQString("バインダ名"), ToQString("コメント")});
    const int widths[] = {80, 250, 100, 100, 200};
    for (int i = 0; i < 5; ++i) lvwHistory->setColumnWidth(i, widths[i]);
    // Least width of each column; an index outside the five columns gets 0.
    KeepColumnLimits(*lvwHistory, [](int Column) {
        constexpr int kLeast[] = {50, 50, 100, 70, 100};
        return TColumnLimits{Column >= 0 && Column < 5 ? kLeast[Column] : 0};
    });
    rightLayout->addWidget(lvwHistory, 1);
    layout->addWidget(right, 1);

    QObject::connect(close, &QToolButton::clicked, this, [this] { sbtCloseClick(); });
    sbtPrint->OnClick = [this](QWidget*) { sbtPrintClick(); };
    sbtCSV->OnClick = [this](QWidget*) { sbtCSVClick(); };
    QObject::connect(rgrMode, &QButtonGroup::idClicked, this, [this](int) { rgrModeClick(); });
    QObject::connect(lvwHistory, &QTreeWidget::itemDoubleClicked, this, [this] { lvwHistoryDblClick(); });
    // The form's events are bound before DoCreate, which must stay last: FormCreate fills the list
    // and reads the radios and both buttons, so all of them have to exist by then.
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction&) { FormClose(); };
    OnCreate = [this](vcl::TForm*) { FormCreate(); };
    DoCreate();
}

TfrmInspectHistory::~TfrmInspectHistory() { FormDestroy(); }

void TfrmInspectHistory::FormCreate() {
    observer_ = std::make_unique<TInspectStateObserver>();
    observer_->OnChange = vcl::TEvent<TPovDocument*>::Bind<&TfrmInspectHistory::StateChanged>(this);
    deliverable_.StateSubject->Attach(observer_.get());
    Refresh();
}

// Detaches before freeing, since the subject would otherwise keep a pointer to a dead observer and
// call it on the next state change. Once observer_ is reset a second call does nothing.
void TfrmInspectHistory::FormDestroy() {
    if (!observer_) return;
    if (observer_->Subject) observer_->Subject->Detach(observer_.get());
    observer_.reset();
}

// The changed document is ignored: its new state can make it enter or leave the filtered list, so
// a full rebuild is simpler than patching one row.
void TfrmInspectHistory::StateChanged(TPovDocument*) { Refresh(); }

void TfrmInspectHistory::FormShow() {
    LoadListViewColumnWidths(lvwHistory, *registry_);
    Refresh();
}

void TfrmInspectHistory::FormClose() { SaveListViewColumnWidths(lvwHistory, *registry_); }

// checkedId() is -1 when no radio is checked; that counts as 0, the unfiltered list.
int TfrmInspectHistory::Filter() const { return std::max(0, rgrMode->checkedId()); }

// Checking a button from code does not emit idClicked, so the handler is called by hand. A value
// without a button keeps the current choice but still refreshes.
void TfrmInspectHistory::SetFilter(int Value) {
    if (QAbstractButton* button = rgrMode->button(Value)) button->setChecked(true);
    rgrModeClick();
}

void TfrmInspectHistory::Refresh() {
    ++RefreshCount;
    // Painting is held back while the rows are replaced, so the list does not flicker through its
    // empty state.
    lvwHistory->setUpdatesEnabled(false);
    lvwHistory->clear();
    const std::vector<QIcon> icons = InspectStateIcons();
    for (const THistoryRow& row : InspectHistoryRows(deliverable_.StateDocuments, Filter())) {
        auto* item = new QTreeWidgetItem(lvwHistory);
        item->setText(0, ToQString(InspectStateName(row.State)));
        // A state outside the icon list still shows its name, just without an icon; the check
        // keeps the index in bounds.
        if (row.State >= 0 && row.State < static_cast<int>(icons.size())) item->setIcon(0, icons[row.State]);
        item->setText(1, ToQString(row.Name));
        item->setText(2, ToQString(row.FolderPath));
        item->setText(3, ToQString(row.BinderPath));
        item->setText(4, ToQString(row.FirstComment));
        // The pointer goes in as void* made from a TPovDocument*, so lvwHistoryDblClick must cast
        // it back to exactly that type before it is converted to the TCustomEntity* that OnJump
        // takes.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row.Document)));
    }
    lvwHistory->setUpdatesEnabled(true);
    // With no rows there is nothing to output, so both buttons go off until a later refresh finds
    // some.
    const bool any = lvwHistory->topLevelItemCount() > 0;
    sbtPrint->setEnabled(any);
    sbtCSV->setEnabled(any);
}

void TfrmInspectHistory::sbtCloseClick() {
    if (OnCloseForm) OnCloseForm(this);
}

void TfrmInspectHistory::sbtCSVClick() {
    OutputCsvWithInformation(InspectStateRowWriter(deliverable_.StateDocuments), kTargetHistory,
                             Filter(), deliverable_.ConstructionFolder.get());
}

void TfrmInspectHistory::sbtPrintClick() {
    // Without a surface nothing is printed. The surface lives until the print call has returned.
    if (std::unique_ptr<TPrintSurface> surface = CreatePrintSurface())
        PrintInspectionHistory(deliverable_, Filter(), *surface);
}

void TfrmInspectHistory::rgrModeClick() { Refresh(); }

void TfrmInspectHistory::lvwHistoryDblClick() {
    QTreeWidgetItem* item = lvwHistory->currentItem();
    // An item can be current without being selected, so both are checked before jumping.
    if (!item || !item->isSelected()) return;
    auto* document = static_cast<TPovDocument*>(item->data(0, Qt::UserRole).value<void*>());
    if (OnJump) OnJump(this, document, nullptr);
}
