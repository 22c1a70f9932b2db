/*
 * Shows the documents related to one meeting document on three tabs: meetings, drawings and
 * photographs. ShowDocumentRelations sets the target, and FillList has the current tab's
 * controller build Items and then makes one list row per item. Row number and index in Items must
 * stay equal, because selection, painting and state updates look items up by row. Selecting a row
 * previews its file and checks afterwards that the file exists. Column widths are kept in the
 * folders of the document tree, the list's height in the settings store.
 */
#include "desktop/inspector/app/relation_view.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/inspect_state_images.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/list_row_drawing.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/relations.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/format.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

constexpr char kInvalidCaption[] = "(無効な関連付け)";
// Tab index → folder kind of its list.
constexpr int kTabKinds[] = {4, 6, 9};
constexpr int kPhotoTab = 2;
// Two halves of 16 pixels, one for the band with its state image and one for the 16-pixel
// connector. The delegate's offsets rely on this.
constexpr int kMeetRowHeight = 32;
// Where the texts of the meeting rows' first column start: after the state image.
constexpr int kMeetTextLeft = 20;
const QColor kTargetBand(191, 255, 191);
const QColor kMeetConnectorColour(0, 0, 128);

// A null document, a missing summary or an index past the end gives an empty text, so callers can
// format the result without checks. Index must not be negative.
std::string SummaryLine(const TPovDocument* Document, int Index) {
    if (!Document || !Document->Summary || Index >= Document->Summary->GetCount()) return {};
    return Document->Summary->GetItem(Index);
}

// The set-up that the meeting and drawing rows share.
void SetUpItem(TCustomRelationItem& Item) {
    // IsValid covers a null Document as well, so this return has to come before the lines that
    // read the document. An invalid item gets no state and no further columns.
    if (!Item.IsValid()) {
        Item.Caption = kInvalidCaption;
        return;
    }
    Item.StateImage = Item.Document->InspectState;
    Item.Caption = InspectStateName(Item.Document->InspectState);
    if (Item.Document->Summary)
        for (int i = 0; i < Item.Document->Summary->GetCount(); ++i) Item.SubItems.push_back(Item.Document->Summary->GetItem(i));
}

// Compares addresses, so two documents with equal contents count as different.
bool Lists(const TRelationItems& Items, const TPovDocument* Document) {
    for (const auto& item : Items)
        if (item->Document == Document) return true;
    return false;
}

// imlMeetState: the connectors that join an upper meeting's row to the one below it
// (index 0, an arrow up) and a lower meeting's row to the one above it (index 1, an arrow
// down).
const QPixmap& MeetConnectorImage(int Index) {
    // Built on the first call rather than at program start, because a QPixmap needs the running
    // QApplication.
    static const std::array<QPixmap, 2> images = [] {
        std::array<QPixmap, 2> made;
        for (int i = 0; i < 2; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            const QColor line = kMeetConnectorColour;
            painter.fillRect(7, 0, 2, 16, line);
            // The arrow head at the end that points away from the target.
            for (int step = 0; step < 4; ++step) {
                // The head widens by two pixels per step, 2, 4, 6 and 8. For index 0 it runs from
                // y 1 down to 4, so the tip is at the top; for index 1 from y 14 up to 11, so the
                // tip is at the bottom.
                const int y = i == 0 ? 1 + step : 14 - step;
                painter.fillRect(7 - step, y, 2 + 2 * step, 1, line);
            }
            made[i] = pixmap;
        }
        return made;
    }();
    return images[Index];
}

// The meeting tab's rows, 32 pixels high: the target's band is the middle half of its
// row, an upper meeting's the upper half, a lower meeting's the lower half; the text and
// the state image sit in the band and the connector in the other half.
class TMeetRowDelegate : public QStyledItemDelegate {
public:
    // MarkOf gives 0 for the target, 1 for an upper and 2 for a lower meeting. A negative mark
    // means an ordinary row, which keeps the standard height and drawing; this lets one delegate
    // serve all three tabs.
    TMeetRowDelegate(QObject* Parent, std::function<int(int Row)> MarkOf)
        : QStyledItemDelegate(Parent), markOf_(std::move(MarkOf)) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (markOf_(Index.row()) >= 0) size.setHeight(kMeetRowHeight);
        return size;
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const int mark = markOf_(Index.row());
        if (mark < 0) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        const QRect row = Option.rect;
        // With a row of 32 pixels a quarter is 8: the target's band covers pixels 8 to 23, an
        // upper meeting's 0 to 15 and a lower meeting's 16 to 31.
        const int quarter = row.height() / 4;
        const QRect band = mark == 0 ? row.adjusted(0, quarter, 0, -quarter)
                           : mark == 1 ? row.adjusted(0, 0, 0, -2 * quarter)
                                       : row.adjusted(0, 2 * quarter, 0, 0);
        Painter->save();
        QColor text = PaintListRowBackground(*Painter, Option, band, Option.palette.color(QPalette::Text));
        // A selected target keeps the selection's background; the green band would otherwise cover
        // it.
        if (mark == 0 && !(Option.state & QStyle::State_Selected)) Painter->fillRect(band, kTargetBand);
        QRect cell(row.left(), row.top() + 1, row.width(), row.height() - 2);
        if (Index.column() == 0) {
            const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
            // The 16-pixel image follows the band: 8 pixels down for the target, at the top for an
            // upper meeting, 16 pixels down for a lower one.
            const int y = mark == 0 ? row.top() + (row.height() - 16) / 2 : mark == 1 ? row.top() : row.top() + 16;
            if (!icon.isNull()) icon.paint(Painter, QRect(row.left() + 2, y, 16, 16));
            cell.setLeft(row.left() + kMeetTextLeft);
            // The connector takes the half that the band leaves free. QRect's bottom is top + 31
            // for a 32-pixel row, so bottom - 15 is top + 16, the start of the lower half.
            if (mark > 0)
                Painter->drawPixmap(cell.left() + 4, mark == 1 ? row.bottom() - 15 : row.top(),
                                    MeetConnectorImage(mark - 1));
        }
        Painter->setPen(text);
        const Qt::Alignment vertical = mark == 1 ? Qt::AlignTop : mark == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
        PaintListCellText(*Painter, Option, cell, Index.data(Qt::DisplayRole).toString(), vertical);
        PaintListRowFocus(*Painter, Option, band);
        Painter->restore();
    }

private:
    std::function<int(int Row)> markOf_;
};

}  // namespace

// Callers test this before they read through Document, since a relation may have no document or
// one marked invalid.
bool TCustomRelationItem::IsValid() const {
    return Document && !Document->IsInvalid();
}

TDeliveredFile* TMeetRelationItem::GetFile() const {
    if (!IsValid()) return nullptr;
    // The first child that is a file stands for the whole meeting; later files are not looked at.
    // The caller gets a plain pointer and does not own the file.
    for (const auto& child : Document->Children.Items)
        if (auto* file = dynamic_cast<TPovFile*>(child.get())) return file->File.get();
    return nullptr;
}

TDeliveredFile* TCollectDocumentRelationItem::GetFile() const {
    // The cast accepts a null Document and yields null, so it may come before the validity test. A
    // document of another class also ends up without a file.
    auto* collected = dynamic_cast<TCollectedDocument*>(Document);
    return IsValid() && collected ? collected->GetFile() : nullptr;
}

void TMeetRelationListViewController::Fill(TMeetDocument& Target, TRelationItems& Items) {
    TRelationShip* ship = Target.RelationShip.get();
    // Without a relation in either direction not even the target is listed, so Items stays empty
    // and FillList shows its message instead of a lone row.
    if (!ship || (!ship->SourceRelations->HasItems() && !ship->DestinationRelations->HasItems())) return;
    auto add = [&](TPovDocument* Document, int Mark, bool AtTop) {
        auto item = std::make_unique<TMeetRelationItem>(Document, Mark);
        SetUpItem(*item);
        if (AtTop)
            Items.insert(Items.begin(), std::move(item));
        else
            Items.push_back(std::move(item));
    };
    // The target goes in first, so that the rows grow away from it on both sides and the duplicate
    // test below knows it too.
    add(&Target, 0, false);
    // Each direction follows the first relation of each meeting until it ends or meets
    // an invalid one.
    for (int mark : {1, 2}) {
        TMeetDocument* current = &Target;
        for (;;) {
            TRelationShip* relations = current->RelationShip.get();
            TMeetRelationList* list = !relations ? nullptr
                                      : mark == 1 ? static_cast<TMeetRelationList*>(relations->SourceRelations.get())
                                                  : relations->DestinationRelations.get();
            if (!list || !list->HasItems()) break;
            TPovDocument* next = list->GetDocument(0);
            const bool valid = next && !next->IsInvalid();
            // A meeting that is already listed means the chain runs in a circle, such as A to B
            // and back to A, and following it would not end. The test covers both directions,
            // because they share Items. FillList catches the error.
            if (valid && Lists(Items, next)) throw ERelationError();
            // Upper meetings are put in at the top, so the furthest comes first: with sources S1
            // then S2 and destination D1 the rows read S2, S1, target, D1. An invalid relation
            // still gets its row before the chain stops.
            add(next, mark, mark == 1);
            auto* meeting = dynamic_cast<TMeetDocument*>(next);
            if (!valid || !meeting) break;
            current = meeting;
        }
    }
}

void TDrawRelationListViewController::Fill(TMeetDocument& Target, TRelationItems& Items) {
    if (!Target.RelationShip) return;
    const TDrawingRelationList& list = *Target.RelationShip->DrawingRelations;
    // Unlike the meetings, drawings are listed flat, in the order of the relations, and invalid
    // ones keep their place.
    for (int i = 0; i < list.GetCount(); ++i) {
        auto item = std::make_unique<TCollectDocumentRelationItem>(list.GetDocument(i));
        SetUpItem(*item);
        Items.push_back(std::move(item));
    }
}

void TPhotographRelationListViewController::Fill(TMeetDocument& Target, TRelationItems& Items) {
    if (!Target.RelationShip) return;
    const TPhotographRelationList& list = *Target.RelationShip->PhotographRelations;
    for (int i = 0; i < list.GetCount(); ++i) {
        auto item = std::make_unique<TCollectDocumentRelationItem>(list.GetDocument(i));
        if (!item->IsValid()) {
            item->Caption = kInvalidCaption;
        } else {
            // Photographs have no state column, so the first summary line takes column 0 and the
            // rest follow: three lines give a caption and two sub-items.
            item->Caption = SummaryLine(item->Document, 0);
            for (int line = 1; item->Document->Summary && line < item->Document->Summary->GetCount(); ++line)
                item->SubItems.push_back(item->Document->Summary->GetItem(line));
        }
        Items.push_back(std::move(item));
    }
}

// ---- TfrmRelationView ----

TfrmRelationView::TfrmRelationView(QWidget* Owner, TInspectData* Deliverable) : vcl::TForm(Owner) {
    SetName("frmRelationView");
    SetCaption("関連資料");
    setMinimumSize(478, 356);
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    // The section must be chosen before the list height is read further down and written on
    // closing.
    registry_->SetSection("frmRelationView");
    meet_ = std::make_unique<TMeetRelationListViewController>();
    draw_ = std::make_unique<TDrawRelationListViewController>();
    photo_ = std::make_unique<TPhotographRelationListViewController>();

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(ToQString("ファイル(&F)"));
    QMenu* help = menu->addMenu(ToQString("ヘルプ(&H)"));
    help->addAction(ToQString("目次(&C)"), this, [this] { ShowHelpContents(this); });
    help->addAction(ToQString("キーワードの検索(&K)"), this, [this] { ShowHelpIndex(this); });
    help->addAction(ToQString("説明(&H)"), this, [this] { ShowHelpTopic(this); });
    InstallHelpKey(this, 11);
    tlbSelected = file->addAction(ToQString("選択(&S)"), this, [this] { SelectClick(); });
    file->addAction(ToQString("閉じる(&C)"), this, [this] { Close(); });
    SetMenuBar(menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    // The button is found by this object name in UpdateSelectCommand, while the menu's action is
    // held in the member tlbSelected. Renaming it would leave the button out of the enabling.
    toolBar->addAction(ToQString("  選択  "), this, [this] { SelectClick(); })->setObjectName("tlbSelected");
    toolBar->addAction(ToQString("閉じる"), this, [this] { Close(); })->setObjectName("tlbClose");
    layout->addWidget(toolBar);
    tbcRelations = new QTabBar(this);
    tbcRelations->setObjectName("tbcRelations");
    for (const char* caption : {"関連打合せ簿", "関連図面", "関連写真"}) tbcRelations->addTab(ToQString(caption));
    layout->addWidget(tbcRelations);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* pnlList = new QWidget(splitter);
    pnlList->setObjectName("pnlList");
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    pnlPrecedent = new QWidget(pnlList);
    pnlPrecedent->setObjectName("pnlPrecedent");
    auto* legend = new QHBoxLayout(pnlPrecedent);
    legend->setContentsMargins(2, 0, 2, 0);
    lblTargetDoc = new THintLabel(pnlPrecedent);
    lblTargetDoc->SetMaxLength(38);
    legend->addWidget(lblTargetDoc, 1);
    for (int i = 0; i < 2; ++i) {
        auto* image = new QLabel(pnlPrecedent);
        image->setPixmap(MeetConnectorImage(i));
        legend->addWidget(image);
        legend->addWidget(new QLabel(ToQString(i == 0 ? ":上位打合せ簿" : ":下位打合せ簿"), pnlPrecedent));
    }
    listLayout->addWidget(pnlPrecedent);
    lvwRelation = new QTreeWidget(pnlList);
    lvwRelation->setObjectName("lvwRelation");
    lvwRelation->setRootIsDecorated(false);
    lvwRelation->header()->setMinimumSectionSize(50);
    listLayout->addWidget(lvwRelation, 1);
    lvwRelation->setUniformRowHeights(false);
    lvwRelation->setItemDelegate(new TMeetRowDelegate(lvwRelation, [this](int Row) {
        // The cast below holds only for items made by the meeting controller, so the tab is tested
        // first. The range test covers rows that have no item.
        if (tab_ != 0 || Row < 0 || Row >= static_cast<int>(Items.size())) return -1;
        return static_cast<TMeetRelationItem*>(Items[Row].get())->Mark;
    }));
    // A child of the viewport, so the message lies over the list's area and not in the layout
    // beside it.
    stcNoRelated = new QLabel(ToQString("関連付けされた書類がありません。"), lvwRelation->viewport());
    stcNoRelated->setObjectName("stcNoRelated");
    stcNoRelated->setAlignment(Qt::AlignCenter);
    auto* previewHost = new QWidget(splitter);
    auto* previewLayout = new QVBoxLayout(previewHost);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    preview_ = MakeFilePreviewPane(previewHost);
    previewLayout->addWidget(preview_->Widget());
    layout->addWidget(splitter, 1);
    const int listHeight = registry_->ReadInteger("ListHeight", 164);
    splitter->setSizes({listHeight, 200});
    // The list keeps at least 100 pixels and the preview at least 170.
    connect(splitter, &QSplitter::splitterMoved, this, [splitter] {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() != 2) return;
        const int total = sizes[0] + sizes[1];
        // Of 400 pixels a list dragged to 300 is put back to 230, leaving 170 for the preview. Of
        // 200 both minimums cannot be met; the upper bound then becomes 100 and the list wins. The
        // inner min keeps the lower bound within the total.
        const int list = std::clamp(sizes[0], std::min(100, total), std::max(std::min(100, total), total - 170));
        if (list != sizes[0]) splitter->setSizes({list, total - list});
    });
    auto* status = new QStatusBar(this);
    layout->addWidget(status);

    // The signals are connected after the tabs have been added, so building the view does not run
    // SetTab.
    connect(tbcRelations, &QTabBar::currentChanged, this, [this](int Index) { SetTab(Index); });
    connect(lvwRelation, &QTreeWidget::itemSelectionChanged, this, [this] { ItemSelected(); });
    connect(lvwRelation, &QTreeWidget::itemDoubleClicked, this, [this] { SelectClick(); });
    OnShow = [this, menu, status](vcl::TForm*) {
        // Embedded in another window, the view hides its own menu and status bar; as a window of
        // its own it shows them. This is decided at each showing, since the form may be embedded
        // after construction.
        const bool own = parentWidget() == nullptr || isWindow();
        menu->setVisible(own);
        status->setVisible(own);
    };
    // Closing hides the view too, so the widths survive both.
    OnHide = [this](vcl::TForm*) { StoreColumnWidths(tab_); };
    OnClose = [this, splitter](vcl::TForm*, vcl::TCloseAction&) {
        registry_->WriteInteger("ListHeight", splitter->sizes().value(0));
        if (OnCloseView) OnCloseView(this);
    };
    observer_ = std::make_unique<TInspectStateObserver>();
    observer_->OnChange = vcl::TEvent<TPovDocument*>::Bind<&TfrmRelationView::StateChanged>(this);
    // Without a deliverable the observer stays unattached, and state changes do not reach this
    // view.
    if (Deliverable) Deliverable->StateSubject->Attach(observer_.get());
    DoCreate();
}

TfrmRelationView::~TfrmRelationView() {
    // Set before anything is torn down, because ItemSelected tests it before it starts a preview.
    destroying_ = true;
    // The subject holds a plain pointer to the observer, so it has to be detached before the
    // observer is destroyed. Subject is tested because the constructor may not have attached it.
    if (observer_ && observer_->Subject) observer_->Subject->Detach(observer_.get());
}


// The order matches the tabs and kTabKinds; a change to one needs the same change in the others.
TCustomRelationListViewController& TfrmRelationView::Controller() {
    if (tab_ == 0) return *meet_;
    if (tab_ == 1) return *draw_;
    return *photo_;
}

void TfrmRelationView::ShowDocumentRelations(TMeetDocument* Document) {
    // The remembered document belongs to the previous target; kept, it could make SetTab select a
    // row that was not previewed for this one.
    lastPreviewed_ = nullptr;
    target_ = Document;
    // The second summary line comes before the first. A null Document gives two empty texts, and
    // FillList then builds an empty list.
    lblTargetDoc->SetCaption(vcl::Format(":検査対象書類(%s:%s)", SummaryLine(Document, 1), SummaryLine(Document, 0)));
    FillList();
    UpdateSelectCommand();
    preview_->PreviewFile({}, false);
}

void TfrmRelationView::FillList() {
    // Clearing the list can signal a selection change; while this flag is set, ItemSelected
    // updates the select command and starts no preview.
    loading_ = true;
    lvwRelation->clear();
    Items.clear();
    QStringList columns;
    std::vector<int> widths;
    // The state column comes before the folder's own columns, which is why StoreColumnWidths skips
    // column 0 on these tabs.
    if (tab_ != kPhotoTab) {
        columns << ToQString("検査状態");
        widths.push_back(80);
    }
    const TPovFolder* folder = nullptr;
    // The headers come from the folder of this tab's kind under the target's root. Without a
    // target, a construction root or such a folder, the summary columns are missing.
    if (target_)
        if (auto* root = dynamic_cast<TConstructionFolder*>(target_->GetRoot())) folder = root->FindFolderByKind(kTabKinds[tab_]);
    if (folder)
        for (int i = 0; i < folder->SummaryCaptions.Count(); ++i) {
            columns << ToQString(folder->SummaryCaptions[i]);
            // A stored width of 30 becomes 50, the header's minimum section size; a caption
            // without a stored width gets 100.
            widths.push_back(i < folder->SummaryWidths.GetCount() ? std::max(50, folder->SummaryWidths.Get(i)) : 100);
        }
    // A list without columns still has one in Qt: its header stays blank, not "1".
    if (columns.isEmpty()) columns << QString();
    lvwRelation->setColumnCount(static_cast<int>(columns.size()));
    lvwRelation->setHeaderLabels(columns);
    for (size_t i = 0; i < widths.size(); ++i) lvwRelation->setColumnWidth(static_cast<int>(i), widths[i]);
    bool broken = false;
    try {
        if (target_) Controller().Fill(*target_, Items);
    } catch (const ERelationError&) {
        // Fill may have added rows before it threw. They are dropped, so a circular chain shows
        // the message below and not a part of itself.
        Items.clear();
        broken = true;
    }
    // For a list without state images the vector stays empty, and the range test in the loop then
    // sets no icon.
    const std::vector<QIcon> icons = Controller().HasStateImages() ? InspectStateIcons() : std::vector<QIcon>{};
    for (const auto& item : Items) {
        // The constructor appends the row to the list, which owns it, so rows come in the order of
        // Items. Sorting the list would break the lookups by row.
        auto* row = new QTreeWidgetItem(lvwRelation);
        row->setText(0, ToQString(item->Caption));
        for (size_t i = 0; i < item->SubItems.size(); ++i) row->setText(static_cast<int>(i) + 1, ToQString(item->SubItems[i]));
        if (item->StateImage >= 0 && item->StateImage < static_cast<int>(icons.size())) row->setIcon(0, icons[item->StateImage]);
    }
    stcNoRelated->setText(ToQString(broken ? "関連付けが不正なため、表示することができません。"
                                           : "関連付けされた書類がありません。"));
    stcNoRelated->setVisible(Items.empty());
    stcNoRelated->resize(lvwRelation->viewport()->size());
    QPalette palette = lvwRelation->palette();
    // The normal colour is taken from the application's palette, since the list's own may still
    // hold the button colour from an earlier empty fill.
    palette.setColor(QPalette::Base, Items.empty() ? palette.color(QPalette::Button) : QApplication::palette().color(QPalette::Base));
    lvwRelation->setPalette(palette);
    pnlPrecedent->setVisible(tab_ == 0);
    loading_ = false;
}

void TfrmRelationView::UpdateSelectCommand() {
    // Without a current item the index is -1, which the test below turns into a disabled command.
    const int row = lvwRelation->indexOfTopLevelItem(lvwRelation->currentItem());
    const bool enabled = tab_ != kPhotoTab && row >= 0 && row < static_cast<int>(Items.size()) && Items[row]->IsValid();
    tlbSelected->setEnabled(enabled);
    for (QAction* action : findChildren<QAction*>("tlbSelected")) action->setEnabled(enabled);
}

void TfrmRelationView::SelectClick() {
    const int row = lvwRelation->indexOfTopLevelItem(lvwRelation->currentItem());
    // Repeats the conditions of UpdateSelectCommand, because a double click arrives here without
    // passing through the actions and their enabled state.
    if (tab_ == kPhotoTab || row < 0 || row >= static_cast<int>(Items.size()) || !Items[row]->IsValid()) return;
    GetInspectViewController().ShowDocument(Items[row]->Document);
}

void TfrmRelationView::ItemSelected() {
    UpdateSelectCommand();
    // Refilling the list and the reselection in SetTab also change the selection; neither should
    // load a file.
    if (loading_ || destroying_) return;
    const int row = lvwRelation->indexOfTopLevelItem(lvwRelation->currentItem());
    if (row < 0 || row >= static_cast<int>(Items.size()) || !lvwRelation->currentItem()->isSelected()) return;
    // The tabs are locked until the events below have been handled: a click on one would refill
    // Items while this row is still being previewed.
    tbcRelations->setEnabled(false);
    lastPreviewed_ = Items[row]->Document;
    TDeliveredFile* file = Items[row]->GetFile();
    preview_->PreviewFile(file ? file->GetFileName() : std::string(), false);
    // The row number is kept rather than a pointer, because Items may be refilled before the timer
    // fires. If two selections come before the first timer, it takes the later row and sets -1,
    // and the second timer finds nothing to do, so one message at most appears.
    PendingCheck = row;
    QTimer::singleShot(0, this, [this] {
        const int pending = PendingCheck;
        PendingCheck = -1;
        if (pending < 0 || pending >= static_cast<int>(Items.size())) return;
        // No file at all (an invalid relation, a document without one) is told as well.
        TDeliveredFile* pendingFile = Items[pending]->GetFile();
        if (!pendingFile || !pendingFile->Exists()) ShowFileMissing(pendingFile);
    });
    QApplication::processEvents();
    tbcRelations->setEnabled(true);
}

void TfrmRelationView::StoreColumnWidths(int Tab) {
    // The widths are stored in the document tree's folder, where FillList reads them back. The
    // list must still show the columns of Tab when this is called.
    if (!target_) return;
    auto* root = dynamic_cast<TConstructionFolder*>(target_->GetRoot());
    TPovFolder* folder = root ? root->FindFolderByKind(kTabKinds[Tab]) : nullptr;
    if (!folder) return;
    // Leaves out the state column: on the meeting tab list column 1 is stored at index 0, on the
    // photo tab column 0 is.
    const int first = Tab == kPhotoTab ? 0 : 1;
    for (int c = first; c < lvwRelation->columnCount(); ++c) {
        const int index = c - first;
        // The index rises by one each time, so a width that is added lands at exactly this index.
        if (index < folder->SummaryWidths.GetCount())
            folder->SummaryWidths.Put(index, lvwRelation->columnWidth(c));
        else
            folder->SummaryWidths.Add(lvwRelation->columnWidth(c));
    }
}

void TfrmRelationView::SetTab(int Index) {
    if (Index < 0 || Index > 2 || Index == tab_) return;
    // Has to run before tab_ changes and the list is refilled, while the columns still belong to
    // the old tab.
    StoreColumnWidths(tab_);
    // Set before the tab bar is moved: setCurrentIndex signals back into SetTab, and the
    // comparison with tab_ at the top ends that second call.
    tab_ = Index;
    if (tbcRelations->currentIndex() != Index) tbcRelations->setCurrentIndex(Index);
    TPovDocument* previewed = lastPreviewed_;
    FillList();
    // If the last previewed document is listed on the new tab too, its first row is selected
    // again. The preview still shows it, so loading_ keeps ItemSelected from loading it a second
    // time.
    for (size_t i = 0; previewed && i < Items.size(); ++i)
        if (Items[i]->Document == previewed) {
            loading_ = true;
            lvwRelation->setCurrentItem(lvwRelation->topLevelItem(static_cast<int>(i)));
            lvwRelation->scrollToItem(lvwRelation->currentItem());
            loading_ = false;
            break;
        }
    UpdateSelectCommand();
}

void TfrmRelationView::RefreshPreview() {
    preview_->RepaintPicture();
}

void TfrmRelationView::StateChanged(TPovDocument* Document) {
    // A list without state images shows no state, so there is nothing to update.
    if (!Controller().HasStateImages()) return;
    const std::vector<QIcon> icons = InspectStateIcons();
    for (size_t i = 0; i < Items.size(); ++i) {
        TCustomRelationItem& item = *Items[i];
        // The loop goes on after a match, because the drawing list does not rule out one document
        // standing in several rows.
        if (item.Document != Document || !item.IsValid()) continue;
        // The item and its row are changed in place, which keeps the selection, the scroll
        // position and the column widths that a refill would reset.
        item.StateImage = Document->InspectState;
        item.Caption = InspectStateName(Document->InspectState);
        QTreeWidgetItem* row = lvwRelation->topLevelItem(static_cast<int>(i));
        row->setText(0, ToQString(item.Caption));
        if (item.StateImage < static_cast<int>(icons.size())) row->setIcon(0, icons[item.StateImage]);
    }
}
