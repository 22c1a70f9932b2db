/*
 * Turns a construction's folders and binders into plain nodes and shows them as rows of a tree
 * view. Build gets the nodes from BuildBinderTreeNodes, and AddItems copies them into the model.
 * The first cell of each row carries the entity's pointer, by which selection, search and focus
 * pass between rows and entities. The rows don't own these entities, so a replaced deliverable
 * needs a new Build. A changed document state reaches StateChanged through the observer and
 * rewrites a single count cell instead of rebuilding the tree.
 */
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/binder_tree.h"

#include <QApplication>

#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/common/controls/gradate_panel.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/shell_icons.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;

namespace {

// Set on the first cell of a row, not on its other cells. The entity is stored as void* and has to
// be read back as void*.
constexpr int kEntityRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// Strips ASCII blanks, tabs and line ends at both ends; a text of nothing else becomes empty,
// which lets the caller fall back to another caption.
std::string Trimmed(const std::string& Text) {
    const std::size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

// Binders of these kinds get folder pictures and may carry their folder's name in the caption.
bool IsFolderLikeKind(int Kind) {
    return Kind == 10 || Kind == 11 || Kind == 20 || Kind == 22;
}

// Recurses through the child binders, so one call yields the whole subtree. A binder without a
// folder leaves the folder column empty.
TBinderTreeNode BinderNode(TCustomBinder& Binder) {
    TBinderTreeNode node;
    node.Data = &Binder;
    node.Caption = Binder.GetName();
    node.DocumentCount = std::to_string(Binder.GetDocumentCount());
    node.FlaggedCount = std::to_string(Binder.CountFlaggedDocuments());
    if (Binder.Folder) node.Folder = TPovFolder::GetRelativePath(*Binder.Folder);
    const bool folderLike = IsFolderLikeKind(Binder.GetKind());
    // A binder "施工計画書" in folder "ORG001" reads "施工計画書(ORG001)"; when both names are equal the
    // suffix is left out.
    if (folderLike && Binder.Folder && Binder.GetName() != Binder.Folder->GetName())
        node.Caption += "(" + Binder.Folder->GetName() + ")";
    node.Image = folderLike ? 2 : 0;
    node.SelectedImage = folderLike ? 3 : 4;
    // Children that are not binders are passed over.
    for (const auto& child : Binder.Children.Items)
        if (auto* binder = dynamic_cast<TCustomBinder*>(child.get())) node.Children.push_back(BinderNode(*binder));
    return node;
}

// The folder a top-level binder is listed under.
const TPovFolder* HomeFolder(const TCustomBinder& Binder) {
    // Such a binder points at the sub-folder itself but is listed beside it: with ORG001 below
    // OTHRS its home is OTHRS.
    if (Binder.GetKind() == 10 && dynamic_cast<const TSubFolder*>(Binder.Folder))
        return dynamic_cast<const TPovFolder*>(Binder.Folder->GetParent());
    return Binder.Folder;
}

// Goes through the whole list for each folder, which keeps the binders in list order. Folders are
// compared by address, so a binder without a folder matches none.
void AddBinders(TBinderTreeNode& Node, const TPovFolder& Folder, const TBinders& Binders) {
    for (TCustomBinder* binder : Binders)
        if (HomeFolder(*binder) == &Folder) Node.Children.push_back(BinderNode(*binder));
}

// A sub-folder brings its own title, another folder the caption of its property. With neither the
// result is empty and the node shows just the name in brackets.
std::string DisplayName(const TPovFolder& Folder) {
    if (auto* sub = dynamic_cast<const TSubFolder*>(&Folder)) return sub->SubFolderTitle;
    if (Folder.FolderProperty && Folder.FolderProperty->Property) return Folder.FolderProperty->Property->Caption;
    return {};
}

// Walks the folders depth first and adds to Node. Within a folder's node its binders come before
// its sub-folders.
void AddFolders(TBinderTreeNode& Node, TPovFolder& Folder, const TBinders& Binders) {
    for (const auto& child : Folder.Children.Items) {
        auto* folder = dynamic_cast<TPovFolder*>(child.get());
        // A folder that is not present is left out with everything below it, its binders included.
        if (!folder || !folder->Present) continue;
        if (!dynamic_cast<TCustomAnyFolder*>(folder) && !dynamic_cast<TFreeFolder*>(folder)) {
            TBinderTreeNode node;
            node.Data = folder;
            node.Caption = DisplayName(*folder) + "(" + folder->GetName() + ")";
            node.Image = 2;
            node.SelectedImage = 3;
            AddBinders(node, *folder, Binders);
            AddFolders(node, *folder, Binders);
            // The node is filled as a local and moved in when complete, so no reference into
            // Children is held while that vector grows.
            Node.Children.push_back(std::move(node));
        } else if ((dynamic_cast<TAnyJPNFolder*>(folder) && dynamic_cast<TConstructionFolder*>(folder->GetParent())) ||
                   (dynamic_cast<TAnyFolder*>(folder) && folder->GetParent() &&
                    dynamic_cast<TConstructionFolder*>(folder->GetParent()->GetParent()))) {
            // These folders get no node of their own: their binders and sub-folders are attached
            // to Node, the one above. Folders of these classes at another place are skipped with
            // their contents.
            AddBinders(Node, *folder, Binders);
            AddFolders(Node, *folder, Binders);
        }
    }
}

// Image 0 and unknown numbers give the unselected binder picture.
QIcon NodeIcon(int Image) {
    QStyle* style = QApplication::style();
    switch (Image) {
        case 1: return style->standardIcon(QStyle::SP_DriveHDIcon);
        case 2: return style->standardIcon(QStyle::SP_DirClosedIcon);
        case 3: return style->standardIcon(QStyle::SP_DirOpenIcon);
        case 4: return BinderIcon(true);
        default: return BinderIcon(false);
    }
}

// Makes one row of four cells, in the order of TBinderTreeColumn, and then the rows below it.
void AddItems(QStandardItem* Parent, const TBinderTreeNode& Node) {
    QList<QStandardItem*> row;
    for (const std::string* text : {&Node.Caption, &Node.DocumentCount, &Node.FlaggedCount, &Node.Folder}) {
        auto* item = new QStandardItem(platform::qt::ToQString(*text));
        item->setEditable(false);
        row.append(item);
    }
    // A name cut at the column's edge is shown whole under the mouse.
    row[0]->setToolTip(row[0]->text());
    row[3]->setToolTip(row[3]->text());
    row[0]->setData(QVariant::fromValue(static_cast<void*>(Node.Data)), kEntityRole);
    row[0]->setData(Node.Image, kImageRole);
    row[0]->setData(Node.SelectedImage, kSelectedImageRole);
    QIcon icon;
    // One icon holds both pictures; the view picks the Selected one for a selected row, so no code
    // has to swap them.
    icon.addPixmap(NodeIcon(Node.Image).pixmap(20, 20), QIcon::Normal);
    icon.addPixmap(NodeIcon(Node.SelectedImage).pixmap(20, 20), QIcon::Selected);
    row[0]->setIcon(icon);
    // From here on the model owns the cells.
    Parent->appendRow(row);
    // Child rows hang on the first cell, where the tree view and Find look for them.
    for (const TBinderTreeNode& child : Node.Children) AddItems(row[0], child);
}

// Depth first, the item itself before its children; entities are compared by address.
QStandardItem* Find(QStandardItem* Item, const TCustomEntity* Entity) {
    if (Item->data(kEntityRole).value<void*>() == Entity) return Item;
    for (int i = 0; i < Item->rowCount(); ++i)
        if (QStandardItem* found = Find(Item->child(i), Entity)) return found;
    return nullptr;
}

}  // namespace

TBinderTreeNode BuildBinderTreeNodes(TConstructionFolder& Construction, const TBinders& Binders,
                                     bool ShowFolders, const std::string& Title) {
    TBinderTreeNode root;
    root.Data = &Construction;
    // The name counts as missing when there is no construction information or the field holds
    // blanks only.
    const std::string name =
        Construction.ConstructionInfo ? Trimmed(Construction.ConstructionInfo->GetFieldValue("工事名称")) : "";
    root.Caption = name.empty() ? Title : name;
    root.Image = root.SelectedImage = 1;
    if (ShowFolders) {
        AddFolders(root, Construction, Binders);
    } else {
        // The flat list takes in every binder, also those whose folder is not present and which
        // the folder view therefore leaves out.
        for (TCustomBinder* binder : Binders) root.Children.push_back(BinderNode(*binder));
    }
    return root;
}

TfrmBinderTree::TfrmBinderTree(QWidget* Owner, TInspectData* Deliverable)
    : vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmBinderTree");
    InstallHelpKey(this, 4);
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTitle = NewTitleBar(this, "　　　バインダツリー");
    layout->addWidget(pnlTitle);
    trlBinders = new QTreeView(this);
    QFont treeFont(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    treeFont.setPixelSize(15);
    trlBinders->setFont(treeFont);
    Model = new QStandardItemModel(0, 4, this);
    int column = 0;
    for (const char* caption : {"バインダ名", "書類数", "指摘あり書類数", "管理フォルダ"})
        Model->setHorizontalHeaderItem(column++, new QStandardItem(platform::qt::ToQString(caption)));
    trlBinders->setModel(Model);
    trlBinders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trlBinders->setSortingEnabled(false);
    trlBinders->setTextElideMode(Qt::ElideRight);
    trlBinders->setIconSize(QSize(20, 20));
    trlBinders->setColumnWidth(colBinderName, kNameWidth);
    trlBinders->setColumnWidth(colDocumentCount, 45);
    trlBinders->setColumnWidth(colFolder, 86);
    // The names take the room that a wider pane gives; the other columns keep theirs.
    trlBinders->header()->setStretchLastSection(false);
    // A resize of the view's inner area arrives at the viewport and not at this form, hence the
    // filter.
    trlBinders->viewport()->installEventFilter(this);
    layout->addWidget(trlBinders);
    // setModel gives the view a new selection model, so this connection has to follow it.
    QObject::connect(trlBinders->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex&, const QModelIndex&) {
                         if (OnBinderSelect) OnBinderSelect(this, SelectedEntity());
                     });
    observer_ = std::make_unique<TInspectStateObserver>();
    observer_->OnChange = vcl::TEvent<TPovDocument*>::Bind<&TfrmBinderTree::StateChanged>(this);
    if (deliverable_) AttachStateObserver();
    DoCreate();
}

// The observer leaves its subject when it is freed.
TfrmBinderTree::~TfrmBinderTree() = default;

// A subject freed with its deliverable lets its observers go; one still attached to
// another leaves that one first.
void TfrmBinderTree::AttachStateObserver() {
    // Needs a deliverable: the constructor checks for one, other callers set it first.
    deliverable_->StateSubject->Attach(observer_.get());
}

void TfrmBinderTree::SetDeliverable(TInspectData& Deliverable) {
    // Only swaps the pointer; the rows and the observer stay with the former deliverable until
    // Build and AttachStateObserver are called.
    deliverable_ = &Deliverable;
}

void TfrmBinderTree::Build(bool ShowFolders) {
    // Override cursors are stacked, so each way out of this method has to restore once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Removes the rows but keeps the column captions, which clear() would drop as well.
    Model->removeRows(0, Model->rowCount());
    if (!deliverable_) {
        QApplication::restoreOverrideCursor();
        return;
    }
    TBinders binders;
    for (const auto& binder : deliverable_->BinderController->Binders.Items)
        binders.push_back(binder.get());
    const TBinderTreeNode root = BuildBinderTreeNodes(*deliverable_->ConstructionFolder, binders,
                                                      ShowFolders, vcl::Application()->Title());
    // With folders shown, the place in the tree already tells the folder.
    trlBinders->setColumnHidden(colFolder, ShowFolders);
    AddItems(Model->invisibleRootItem(), root);
    // Comes before the measuring, since rows below a collapsed node do not count for a column's
    // size hint.
    trlBinders->expandAll();
    for (int column = colDocumentCount; column <= colFolder; ++column)
        trlBinders->setColumnWidth(column, ColumnNeed(column));
    // The name column takes what the others leave, so their widths must be set first.
    FitNameColumn();
    // Making the root current also reports the construction through OnBinderSelect, if a handler
    // is set.
    trlBinders->setCurrentIndex(Model->index(0, 0));
    QApplication::restoreOverrideCursor();
}

void TfrmBinderTree::FitNameColumn() {
    int others = 0;
    for (int column = colDocumentCount; column <= colFolder; ++column)
        if (!trlBinders->isColumnHidden(column)) others += trlBinders->columnWidth(column);
    // With a viewport of 600 and others of 231 the names get 369; with a viewport of 200 the rest
    // would be negative and the names keep 154.
    trlBinders->setColumnWidth(colBinderName, std::max(kNameWidth, trlBinders->viewport()->width() - others));
}

int TfrmBinderTree::ColumnNeed(int Column) const {
    // Indexed by TBinderTreeColumn, so both must keep the same order. The 0 leaves the third
    // column's width to its caption and cells.
    static constexpr int kDesigned[] = {kNameWidth, 45, 0, 86};
    const QString caption = Model->horizontalHeaderItem(Column)->text();
    const QFontMetrics metrics(trlBinders->header()->font());
    // The caption with the header's margins on both sides.
    const int margin = 2 * trlBinders->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, trlBinders->header());
    // The largest wins: designed 45, caption 60 with margin 8 and 4 spare, cells 20 give 72. The
    // cast is needed because QTreeView declares sizeHintForColumn protected while its base class
    // has it public.
    return std::max({kDesigned[Column], metrics.horizontalAdvance(caption) + margin + 4,
                     static_cast<const QAbstractItemView*>(trlBinders)->sizeHintForColumn(Column)});
}

int TfrmBinderTree::ContentsWidth() const {
    // Room for the scroll bar is counted whether it is showing or not.
    int width = 2 * trlBinders->frameWidth() + trlBinders->verticalScrollBar()->sizeHint().width();
    for (int column = colBinderName; column <= colFolder; ++column)
        if (!trlBinders->isColumnHidden(column)) width += ColumnNeed(column);
    return width;
}

bool TfrmBinderTree::eventFilter(QObject* Watched, QEvent* Event) {
    // Only reacts to the event; the base class decides about passing it on.
    if (Watched == trlBinders->viewport() && Event->type() == QEvent::Resize) FitNameColumn();
    return vcl::TForm::eventFilter(Watched, Event);
}

TCustomEntity* TfrmBinderTree::SelectedEntity() const {
    const QModelIndex current = trlBinders->currentIndex();
    if (!current.isValid()) return nullptr;
    // The current cell may lie in any column, but the entity is kept in the first.
    return static_cast<TCustomEntity*>(current.siblingAtColumn(0).data(kEntityRole).value<void*>());
}

QStandardItem* TfrmBinderTree::FindNode(const TCustomEntity* Entity) const {
    // The invisible root carries no entity, so the search starts at its children; a null Entity
    // would otherwise match it.
    QStandardItem* root = Model->invisibleRootItem();
    for (int i = 0; i < root->rowCount(); ++i)
        if (QStandardItem* found = Find(root->child(i), Entity)) return found;
    return nullptr;
}

void TfrmBinderTree::FocusEntity(TCustomEntity* Entity) {
    // The construction is taken as the first row without a search. An empty tree gives null here
    // and the current row stays.
    QStandardItem* item = dynamic_cast<TConstructionFolder*>(Entity) ? Model->item(0) : FindNode(Entity);
    if (item) trlBinders->setCurrentIndex(item->index());
}

void TfrmBinderTree::StateChanged(TPovDocument* Document) {
    TCustomBinder* binder = Document ? Document->GetBinder() : nullptr;
    QStandardItem* item = binder ? FindNode(binder) : nullptr;
    // A document without a binder, or a binder that has no row in the present view, changes
    // nothing.
    if (!item) return;
    // QStandardItem reports no parent for a top-level item, whose row belongs to the invisible
    // root.
    QStandardItem* parent = item->parent() ? item->parent() : Model->invisibleRootItem();
    // The count is the neighbouring cell in the same row, reached through the parent.
    if (QStandardItem* flagged = parent->child(item->row(), colUnSuitCount))
        flagged->setText(QString::number(binder->CountFlaggedDocuments()));
}
