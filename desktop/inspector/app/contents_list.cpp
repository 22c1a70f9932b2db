/*
 * Shows the documents of one binder as a list beside an information pane. Free functions work out
 * panes, columns and rows from the binder and its folder; ShowBinder puts their results into the
 * model, and selecting a row runs SelectionChanged, which hands the document to OnDocumentSelect
 * and so to the information pane. State changes come back through the observer to StateChanged.
 * The form borrows the binder and writes its column widths to the folder when another binder is
 * shown, when it is forgotten and when the form ends, so ForgetBinder has to run before a binder
 * is destroyed.
 */
#include "desktop/inspector/app/contents_list.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/column_limits.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/inspect_state_images.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;

namespace {

// The first cell of each row holds its document pointer under this role; it is the link from a row
// back to the model object.
constexpr int kDocumentRole = Qt::UserRole + 1;
constexpr int kStateWidth = 80;
constexpr int kSummaryMinWidth = 50;
constexpr int kSummaryDefaultWidth = 150;

// The folder name of the drawing-icon document property; "ICON" when the edition has none.
std::string IconFolderName(const TCustomBinder& Binder) {
    // A binder without a folder, or one whose root is not a construction folder, falls through to
    // the default name.
    auto* construction = dynamic_cast<TConstructionFolder*>(Binder.Folder ? Binder.Folder->GetRoot() : nullptr);
    if (construction && construction->DocumentProperties)
        if (TDocumentProperty* property = construction->DocumentProperties->FindByKind(19))
            return property->Directory;
    return "ICON";
}

}  // namespace

// The top bit is masked off first, so 0x81 is laid out like 1. Kind 1 shows the information pane
// alone and the listed kinds the list alone, both regardless of InfoWish; the wish counts just for
// the remaining kinds. There InfoKind is true even when the pane is hidden, so it is already
// configured when SetInfoWish shows it later.
TContentsLayout ContentsLayoutForKind(std::uint8_t FolderKind, bool InfoWish) {
    switch (FolderKind & 0x7F) {
        case 1: return {false, true, true};
        case 3:
        case 10:
        case 11:
        case 20:
        case 22:
        case 42: return {true, false, false};
        default: return {true, InfoWish, true};
    }
}

TPovFolder* ColumnFolder(const TCustomBinder& Binder) {
    TPovFolder* folder = Binder.Folder;
    if (!folder) return nullptr;
    // Kind 22 takes its columns from the drawing-icon folder: the search starts at the binder's
    // own folder and climbs through the parents until a TPovFolder bears that name.
    if ((Binder.GetKind() & 0x7F) == 22) {
        const std::string name = IconFolderName(Binder);
        for (TCustomEntity* entity = folder; entity; entity = entity->GetParent())
            if (auto* candidate = dynamic_cast<TPovFolder*>(entity); candidate && candidate->GetName() == name)
                return candidate;
        return nullptr;
    }
    // A subfolder borrows the columns of a TPovFolder above it, so binders in sibling subfolders
    // can share one width list.
    if (dynamic_cast<TSubFolder*>(folder)) return folder->FindAncestorOfClass<TPovFolder>();
    return folder;
}

std::vector<TContentsColumn> ContentsColumns(const TCustomBinder& Binder) {
    // Minimum and maximum are equal, which fixes the state column; it is there even when no column
    // folder is found.
    std::vector<TContentsColumn> columns{{"検査状態", kStateWidth, kStateWidth, kStateWidth}};
    TPovFolder* folder = ColumnFolder(Binder);
    if (!folder) return columns;
    for (int i = 0; i < folder->SummaryCaptions.GetCount(); ++i) {
        // The width list may be shorter than the caption list. With three captions and the widths
        // 90 and 120, the third column gets 150.
        const int width = i < folder->SummaryWidths.GetCount() ? folder->SummaryWidths.Get(i) : kSummaryDefaultWidth;
        columns.push_back({folder->SummaryCaptions.Get(i), width, kSummaryMinWidth, 0});
    }
    return columns;
}

void StoreContentsWidths(const TCustomBinder& Binder, const std::vector<int>& SummaryWidths) {
    TPovFolder* folder = ColumnFolder(Binder);
    if (!folder) return;
    // The list is only ever lengthened here, so widths stored beyond the given ones stay as they
    // are.
    if (folder->SummaryWidths.GetCount() < static_cast<int>(SummaryWidths.size()))
        folder->SummaryWidths.SetCount(static_cast<int>(SummaryWidths.size()));
    for (std::size_t i = 0; i < SummaryWidths.size(); ++i)
        folder->SummaryWidths.Put(static_cast<int>(i), SummaryWidths[i]);
}

std::string ContentsStateText(int State) {
    return InspectStateName(State);
}

std::vector<TContentsRow> ContentsRows(const TCustomBinder& Binder) {
    std::vector<TContentsRow> rows;
    for (int i = 0; i < Binder.GetDocumentCount(); ++i) {
        TPovDocument* document = Binder.GetDocument(i);
        // Null entries are skipped, so a row's index can differ from the document's index in the
        // binder.
        if (!document) continue;
        TContentsRow row{document, document->InspectState, ContentsStateText(document->InspectState), {}};
        if (document->Summary)
            for (int line = 0; line < document->Summary->GetCount(); ++line)
                row.SummaryLines.push_back(document->Summary->GetItem(line));
        rows.push_back(std::move(row));
    }
    return rows;
}

TfrmDocumentContents::TfrmDocumentContents(QWidget* Owner, TInspectData* Deliverable)
    : vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmDocumentContents");
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmDocumentContents");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spl = new QSplitter(Qt::Horizontal, this);
    spl->setChildrenCollapsible(false);
    layout->addWidget(spl);
    pnlClient = new QWidget(spl);
    pnlClient->setMinimumWidth(kPaneMinWidth);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(new QLabel(platform::qt::ToQString("　　　目次"), pnlClient));
    lsv = new QTreeView(pnlClient);
    Model = new QStandardItemModel(0, 0, this);
    lsv->setModel(Model);
    lsv->setRootIsDecorated(false);
    lsv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsv->setSelectionMode(QAbstractItemView::SingleSelection);
    lsv->header()->setSectionsClickable(false);
    QFont listFont(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    listFont.setPixelSize(15);
    lsv->setFont(listFont);
    // The state column keeps the width it is given; the summary columns their least.
    KeepColumnLimits(*lsv, [this](int Column) {
        return Column == 0 ? TColumnLimits{stateWidth_, stateWidth_} : TColumnLimits{kSummaryMinWidth};
    });
    clientLayout->addWidget(lsv);
    // On the list's rows, below the column header, where a first row would be.
    stxt = new QLabel(platform::qt::ToQString("書類がありません。"), lsv->viewport());
    stxt->move(4, 4);
    stxt->adjustSize();
    stxt->hide();
    pnlRight = new QWidget(spl);
    pnlRight->setMinimumWidth(kPaneMinWidth);
    auto* rightLayout = new QVBoxLayout(pnlRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    DocumentInfo = new TfrmDocumentInfo(pnlRight);
    DocumentInfo->setWindowFlags(Qt::Widget);
    rightLayout->addWidget(DocumentInfo);
    spl->setStretchFactor(0, 1);
    spl->setStretchFactor(1, 0);
    // A stored width below 200 is raised to 200; without a stored value the pane starts at 230.
    const int rightWidth = std::max(kPaneMinWidth, registry_->ReadInteger("pnlRightWidth", 230));
    // Until the user drags the pane it widens for each document it shows; a width the
    // user dragged holds, also at the next start.
    PaneDragged = registry_->ReadBool(kPaneDraggedValue, false);
    spl->setSizes({std::max(kPaneMinWidth, width() - rightWidth), rightWidth});
    // Sizes set by code through setSizes do not emit splitterMoved, so only a moved handle marks
    // the pane as dragged.
    QObject::connect(spl, &QSplitter::splitterMoved, this, [this] {
        PaneDragged = true;
        FitPanes();
    });
    // This default handler feeds the information pane. OnDocumentSelect is a single public
    // function, so assigning another one replaces this step.
    OnDocumentSelect = [this](QObject* Sender, TPovDocument* Document) {
        DocumentInfo->ShowDocument(Sender, Document);
        if (Document) FitInfoPaneToContents();
    };
    // Another file of the document shows its own information.
    QObject::connect(DocumentInfo->lsvFile, &QListWidget::itemSelectionChanged, this,
                     [this] { FitInfoPaneToContents(); });
    // The connection has to follow setModel, because setModel gives the view a new selection
    // model.
    QObject::connect(lsv->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection&, const QItemSelection&) { SelectionChanged(); });
    QObject::connect(lsv, &QTreeView::doubleClicked, this, [this] { pmiSelectClick(); });
    ppmListView = new QMenu(lsv);
    pmiOpen = ppmListView->addAction(platform::qt::ToQString("開く(&O)"), [this] { pmiOpenClick(); });
    pmiSepalate1 = ppmListView->addSeparator();
    pmiSelect = ppmListView->addAction(platform::qt::ToQString("選択(&S)"), [this] { pmiSelectClick(); });
    pmiSepalate2 = ppmListView->addSeparator();
    // Each state value is also its index in pmiInspectState, so the three constants must stay
    // within 0 to 2.
    for (const auto& [state, caption] : {std::pair{kStateInspected, "「検査済」にする(&I)"},
                                         std::pair{kStateFlagged, "「指摘あり」にする(&U)"},
                                         std::pair{kStateNotInspected, "「－」 にする(&N)"}})
        pmiInspectState[state] = ppmListView->addAction(platform::qt::ToQString(caption), [this, state = state] {
            // The handler changes the document and leaves the row alone; the row's text and icon
            // are rewritten in StateChanged when the observer is notified.
            if (TPovDocument* document = SelectedDocument()) document->SetInspectState(state);
        });
    pmiInspectStateSuitable = pmiInspectState[kStateInspected];
    pmiInspectStateUnSitable = pmiInspectState[kStateFlagged];
    pmiInspectStateNone = pmiInspectState[kStateNotInspected];
    lsv->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lsv, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // Visibility and enabling depend on the current selection, so they are refreshed before
        // the menu opens.
        ListViewPopup();
        ppmListView->popup(lsv->viewport()->mapToGlobal(At));
    });
    observer_ = std::make_unique<TInspectStateObserver>();
    observer_->OnChange = vcl::TEvent<TPovDocument*>::Bind<&TfrmDocumentContents::StateChanged>(this);
    // Without a deliverable neither the edition nor the observer is set up here; SetDeliverable
    // and then AttachStateObserver make up for it.
    if (deliverable_) {
        DocumentInfo->SetEdition(deliverable_->ConstructionFolder->Book.get());
        AttachStateObserver();
    }
    DoCreate();
}

TfrmDocumentContents::~TfrmDocumentContents() {
    // Reads the list's columns and writes to the binder's folder, so a binder that is still set
    // must be alive at this point.
    StoreWidths();
    registry_->WriteInteger("pnlRightWidth", pnlRight->width());
    registry_->WriteBool(kPaneDraggedValue, PaneDragged);
}

void TfrmDocumentContents::pmiSelectClick() {
    TPovDocument* document = SelectedDocument();
    if (document && OnShowDocument) OnShowDocument(document);
}

// Limits the information pane to what the list can spare. In a form 700 wide with a handle of 5, a
// pane of 600 shrinks to 495 and leaves the list 200. When the form is too narrow for both, each
// pane is still asked for 200.
void TfrmDocumentContents::FitPanes() {
    // isHidden tells whether the pane itself was switched off; it stays false for a pane whose
    // form is not shown yet, so the widths are fitted then too.
    if (pnlRight->isHidden()) return;
    const int handle = spl->handleWidth();
    int right = std::max(kPaneMinWidth, pnlRight->width());
    if (width() - kPaneMinWidth - handle < right) right = std::max(kPaneMinWidth, width() - kPaneMinWidth - handle);
    if (right != pnlRight->width()) spl->setSizes({std::max(kPaneMinWidth, width() - handle - right), right});
}

bool TfrmDocumentContents::splCanResize(int NewSize) const {
    // The comparison is strict: with a form 700 wide and a handle of 5, 494 leaves the list 201
    // and is accepted, while 495 leaves exactly 200 and is refused.
    return width() - spl->handleWidth() - NewSize > kPaneMinWidth;
}

bool TfrmDocumentContents::FocusDocumentField(TPovDocument* Document, const TPovField* Field) {
    // Selecting the row runs SelectionChanged at once, so the information pane already shows this
    // document when its field is looked for.
    FocusDocument(Document);
    return DocumentInfo->FocusDocumentField(Field);
}

bool TfrmDocumentContents::FocusFileField(const TPovFile* File, const TPovField* Field) {
    return DocumentInfo->FocusFileField(File, Field);
}

// Leaves the observer where it was; AttachStateObserver is a separate call and uses the
// deliverable stored here.
void TfrmDocumentContents::SetDeliverable(TInspectData& Deliverable) {
    deliverable_ = &Deliverable;
    DocumentInfo->SetEdition(Deliverable.ConstructionFolder->Book.get());
}

void TfrmDocumentContents::AttachStateObserver() {
    // Needs a deliverable: the pointer is used without a check, and the constructor calls this
    // only when it was given one.
    deliverable_->StateSubject->Attach(observer_.get());
}

void TfrmDocumentContents::StoreWidths() {
    if (!binder_) return;
    std::vector<int> widths;
    // Counting starts at 1 to leave out the state column, so widths[0] belongs to the folder's
    // first caption.
    for (int column = 1; column < Model->columnCount(); ++column) widths.push_back(lsv->columnWidth(column));
    StoreContentsWidths(*binder_, widths);
}

void TfrmDocumentContents::ForgetBinder() {
    StoreWidths();
    binder_ = nullptr;
}

void TfrmDocumentContents::ShowBinder(QObject*, TCustomBinder* Binder) {
    // The old binder's widths must be read before the model is cleared, since clearing removes its
    // columns.
    StoreWidths();
    binder_ = nullptr;
    // Holds back SelectionChanged while the rows are rebuilt, so no handler sees a half-filled
    // list.
    QSignalBlocker block(lsv->selectionModel());
    Model->clear();
    // With no binder the list stays empty, the panes keep their visibility and no handler is
    // called.
    if (!Binder) return;
    const TContentsLayout layout = ContentsLayoutForKind(Binder->GetKind(), InfoWish);
    pnlClient->setVisible(layout.ListVisible);
    pnlRight->setVisible(layout.InfoVisible);
    if (layout.InfoKind) {
        const TConstructionFolder* construction =
            deliverable_ ? deliverable_->ConstructionFolder.get() : nullptr;
        const bool orgFiles = construction && construction->Book && construction->Book->DrawORGMode != 0;
        DocumentInfo->ConfigureForKind(Binder->GetKind() & 0x7F, orgFiles);
    }
    const std::vector<TContentsColumn> columns = ContentsColumns(*Binder);
    Model->setColumnCount(static_cast<int>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i)
        Model->setHorizontalHeaderItem(static_cast<int>(i), new QStandardItem(platform::qt::ToQString(columns[i].Caption)));
    // These calls pass through the column limits, so a stored width of 10 comes out as 50.
    for (std::size_t i = 1; i < columns.size(); ++i) lsv->setColumnWidth(static_cast<int>(i), columns[i].Width);
    // Must precede setColumnWidth: the limits callback would otherwise push the column back to the
    // previous binder's state width.
    stateWidth_ = std::max(columns[0].Width, StateColumnWidth());
    lsv->setColumnWidth(0, stateWidth_);
    const std::vector<TContentsRow> rows = ContentsRows(*Binder);
    const std::vector<QIcon> icons = InspectStateIcons();
    stxt->setVisible(Binder->GetDocumentCount() == 0);
    for (const TContentsRow& row : rows) {
        QList<QStandardItem*> items;
        auto* state = new QStandardItem(platform::qt::ToQString(row.Caption));
        state->setData(QVariant::fromValue(static_cast<void*>(row.Document)), kDocumentRole);
        if (row.State >= 0 && row.State < static_cast<int>(icons.size())) state->setIcon(icons[row.State]);
        items.append(state);
        for (const std::string& line : row.SummaryLines) items.append(new QStandardItem(platform::qt::ToQString(line)));
        // appendRow raises the column count when a row brings more cells than there are columns,
        // so a document with extra summary lines adds columns without a caption.
        Model->appendRow(items);
    }
    // Set only after columns and rows are complete, so StoreWidths cannot write a half-built
    // layout into the folder.
    binder_ = Binder;
    // Signals must flow again before the first row is selected, because that selection is what
    // announces the document. An empty binder selects nothing, so OnDocumentSelect is called
    // directly with null, and OnItemSelect is not called.
    block.unblock();
    if (rows.empty()) {
        if (OnDocumentSelect) OnDocumentSelect(this, nullptr);
    } else {
        lsv->setCurrentIndex(Model->index(0, 0));
    }
}

void TfrmDocumentContents::FitInfoPaneToContents() {
    // Requires a pane that is really on screen, unlike FitPanes; before the form is shown nothing
    // is fitted.
    if (PaneDragged || !pnlRight->isVisible()) return;
    // Every caption and every value of up to about twenty characters on one line; the
    // pane only widens, so that it stands still while the user goes through a binder.
    int wanted = std::max(pnlRight->width(), DocumentInfo->upperGrid->FittingWidth());
    if (DocumentInfo->lowerGrid->isVisibleTo(DocumentInfo)) wanted = std::max(wanted, DocumentInfo->lowerGrid->FittingWidth());
    // Its share of the window: at most half of it, and the list keeps its least width.
    const int handle = spl->handleWidth();
    const int share = std::min(window()->width() / 2, width() - handle - kPaneMinWidth);
    // The share caps the wanted width and 200 is the floor that wins over both. In a window 1200
    // wide with a form of 1000 and a handle of 5, the share is the lesser of 600 and 795: a grid
    // needing 450 gets 450, one needing 700 gets 600.
    const int right = std::max(kPaneMinWidth, std::min(wanted, share));
    spl->setSizes({std::max(kPaneMinWidth, width() - handle - right), right});
}

// Measures the three states in a temporary model and returns the wider of the widest cell and the
// header caption. ShowBinder takes the result only when it exceeds the column's preset 80, so
// larger fonts or icons widen the column.
int TfrmDocumentContents::StateColumnWidth() const {
    // Each state with its picture as the list draws it: through the list's own delegate
    // and style, in the list's font; and the caption as the header draws it.
    QStandardItemModel states;
    const std::vector<QIcon> icons = InspectStateIcons();
    for (const int state : {kStateNotInspected, kStateInspected, kStateFlagged}) {
        auto* item = new QStandardItem(platform::qt::ToQString(ContentsStateText(state)));
        if (state < static_cast<int>(icons.size())) item->setIcon(icons[state]);
        states.appendRow(item);
    }
    QStyleOptionViewItem option;
    option.initFrom(lsv);
    option.widget = lsv;
    option.font = lsv->font();
    option.fontMetrics = QFontMetrics(option.font);
    const int small = lsv->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, lsv);
    // An unset icon size is invalid, and the style's small icon size stands in for it.
    option.decorationSize = lsv->iconSize().isValid() ? lsv->iconSize() : QSize(small, small);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int cell = 0;
    for (int row = 0; row < states.rowCount(); ++row)
        cell = std::max(cell, lsv->itemDelegate()->sizeHint(option, states.index(row, 0)).width());
    if (lsv->rootIsDecorated()) cell += lsv->indentation();
    QStyleOptionHeader header;
    header.initFrom(lsv->header());
    header.text = platform::qt::ToQString("検査状態");
    header.fontMetrics = lsv->header()->fontMetrics();
    const int caption =
        lsv->header()->style()->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(), lsv->header()).width();
    return std::max(cell, caption);
}

void TfrmDocumentContents::SetInfoWish(bool Wish) {
    // The wish is kept even without a binder; the next ShowBinder then applies it.
    InfoWish = Wish;
    if (!binder_) return;
    // Holds whether the pane was hidden before the change, so that it is refitted only when it
    // goes from hidden to shown.
    const bool shown = pnlRight->isHidden();
    pnlRight->setVisible(ContentsLayoutForKind(binder_->GetKind(), InfoWish).InfoVisible);
    // Shown again, the pane fits the document it shows now.
    if (shown && !pnlRight->isHidden() && SelectedDocument()) FitInfoPaneToContents();
}

TPovDocument* TfrmDocumentContents::SelectedDocument() const {
    // selectedRows returns indexes of column 0, the column that carries the document pointer.
    const QModelIndexList selected = lsv->selectionModel()->selectedRows();
    if (selected.isEmpty()) return nullptr;
    return static_cast<TPovDocument*>(selected.first().data(kDocumentRole).value<void*>());
}

// A document that has no row in the list changes neither selection nor focus.
void TfrmDocumentContents::FocusDocument(TPovDocument* Document) {
    for (int row = 0; row < Model->rowCount(); ++row)
        if (Model->item(row, 0)->data(kDocumentRole).value<void*>() == Document) {
            lsv->setCurrentIndex(Model->index(row, 0));
            lsv->scrollTo(Model->index(row, 0));
            lsv->setFocus();
            return;
        }
}

void TfrmDocumentContents::SelectionChanged() {
    TPovDocument* document = SelectedDocument();
    // The information pane is filled first, so an OnItemSelect handler finds it up to date. Both
    // handlers receive null when the selection is lost.
    if (OnDocumentSelect) OnDocumentSelect(this, document);
    if (OnItemSelect) OnItemSelect(this, document);
}

// Called for a changed document whether or not it is listed; without a matching row nothing
// happens. The pointers are only compared, and the selection stays as it is.
void TfrmDocumentContents::StateChanged(TPovDocument* Document) {
    for (int row = 0; row < Model->rowCount(); ++row)
        if (Model->item(row, 0)->data(kDocumentRole).value<void*>() == Document) {
            Model->item(row, 0)->setText(platform::qt::ToQString(ContentsStateText(Document->InspectState)));
            const std::vector<QIcon> icons = InspectStateIcons();
            if (Document->InspectState < icons.size()) Model->item(row, 0)->setIcon(icons[Document->InspectState]);
        }
}

void TfrmDocumentContents::ListViewPopup() {
    TPovDocument* document = SelectedDocument();
    // The cast of a null selection gives null, so without a selection the open item and its
    // separator are hidden as well.
    const bool collected = dynamic_cast<TCollectedDocument*>(document) != nullptr &&
                           dynamic_cast<TRegisterPrePostPicDocument*>(document) == nullptr;
    pmiOpen->setVisible(collected);
    pmiSepalate1->setVisible(collected);
    pmiOpen->setEnabled(document != nullptr);
    pmiSelect->setEnabled(document != nullptr);
    for (QAction* item : pmiInspectState) item->setEnabled(document != nullptr);
}

void TfrmDocumentContents::pmiOpenClick() {
    auto* document = dynamic_cast<TCollectedDocument*>(SelectedDocument());
    // A selection of another class ends up here as a null file and takes the ShowFileMissing
    // branch.
    const TDeliveredFile* file = document ? document->GetFile() : nullptr;
    if (file && file->Exists())
        file->OpenWithShell();
    else
        ShowFileMissing(file);
}
