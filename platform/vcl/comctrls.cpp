/*
 * Puts the class library's common controls on top of Qt widgets and turns Qt signals into optional
 * callbacks such as OnChange and OnExpanding. Most of the code is the tree: nodes are Qt items
 * that call back into their TTreeView to ask for expansion and to announce deletion. The tree's
 * flags expanding_ and deleting_ mark changes made by the code itself, so that the signal handlers
 * do not treat them as the user's.
 */
#include "platform/vcl/comctrls.h"

#include <QHeaderView>
#include <QPainter>
#include <QTabBar>

#include "platform/qt/qt_text.h"

namespace platform::vcl {
namespace {
using platform::qt::FromQString;
using platform::qt::ToQString;
}  // namespace

// ---- TPageControl ----

TPageControl::TPageControl(QWidget* Parent) : QTabWidget(Parent) {
    // OnChange is looked up at each signal, so it can be set or replaced after construction.
    QObject::connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

TTabSheet* TPageControl::Pages(int Index) const {
    // The cast holds only while every page is a TTabSheet. An index out of range gives null, as
    // widget() does.
    return static_cast<TTabSheet*>(widget(Index));
}

TTabSheet* TPageControl::ActivePage() const {
    return static_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    setCurrentWidget(Page);
}

void TPageControl::SetTabStyle(TTabStyle Value) {
    style_ = Value;
    // Flat buttons: tabs drawn as buttons without the page frame.
    setDocumentMode(Value != TTabStyle::tsTabs);
    tabBar()->setDrawBase(Value == TTabStyle::tsTabs);
}

TTabSheet::TTabSheet(TPageControl* PageControl, const std::string& Caption)
    : QWidget(PageControl), pageControl_(PageControl), caption_(Caption) {
    PageControl->addTab(this, ToQString(Caption));
}

void TTabSheet::SetCaption(const std::string& Value) {
    caption_ = Value;
    // The index is looked up on each use, since it changes when other tabs are added, removed or
    // moved.
    pageControl_->setTabText(PageIndex(), ToQString(Value));
}

bool TTabSheet::TabVisible() const {
    return pageControl_->isTabVisible(PageIndex());
}

void TTabSheet::SetTabVisible(bool Value) {
    pageControl_->setTabVisible(PageIndex(), Value);
}

int TTabSheet::PageIndex() const {
    return pageControl_->indexOf(const_cast<TTabSheet*>(this));
}

// ---- TTreeNode ----

std::string TTreeNode::Text() const {
    return FromQString(text(0));
}

void TTreeNode::SetText(const std::string& Value) {
    setText(0, ToQString(Value));
}

bool TTreeNode::HasChildren() const {
    // A node may claim children before it has them, so that OnExpanding can fill them in when it
    // is opened.
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// False hides the expander even where child items exist; HasChildren still returns true for those.
void TTreeNode::SetHasChildren(bool Value) {
    setChildIndicatorPolicy(Value ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
}

int TTreeNode::Level() const {
    int level = 0;
    for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
    return level;
}

int TTreeNode::Index() const {
    // A top-level node has no parent item and asks the tree for its place; a node outside a tree
    // gets -1.
    if (parent()) return parent()->indexOfChild(const_cast<TTreeNode*>(this));
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : -1;
}

void TTreeNode::Expand(bool Recurse) {
    TTreeView* tree = TreeView();
    if (!isExpanded() && (!tree || tree->CanExpand(this))) {
        // setExpanded emits itemExpanded at once. The flag keeps the tree's handler from asking
        // CanExpand a second time for the same node.
        if (tree) tree->expanding_ = true;
        setExpanded(true);
        if (tree) tree->expanding_ = false;
    }
    // Runs even if this node refused to open or was open already. Count() is read after CanExpand,
    // so children added by OnExpanding are included.
    if (Recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
    setExpanded(false);
    if (Recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

// Gives the next node in top-to-bottom order, whether or not it is visible: first child, else next
// sibling, else the next sibling of the nearest ancestor that has one. With A holding B, and C
// after A, the order is A, B, C, null.
TTreeNode* TTreeNode::GetNext() const {
    if (childCount() > 0) return Item(0);
    const QTreeWidgetItem* n = this;
    while (n) {
        QTreeWidgetItem* p = n->parent();
        const int count = p ? p->childCount() : (treeWidget() ? treeWidget()->topLevelItemCount() : 0);
        const int index = p ? p->indexOfChild(const_cast<QTreeWidgetItem*>(n))
                            : (treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(n)) : -1);
        if (index >= 0 && index + 1 < count)
            return static_cast<TTreeNode*>(p ? p->child(index + 1) : treeWidget()->topLevelItem(index + 1));
        n = p;
    }
    return nullptr;
}

void TTreeNode::SetIcons(const QIcon& Normal, const QIcon& Open) {
    normal_ = Normal;
    open_ = Open;
    // The open icon is used only for a selected node that has one; otherwise the normal icon is
    // shown.
    setIcon(0, isSelected() && !open_.isNull() ? open_ : normal_);
}

void TTreeNode::DeleteChildren() {
    TTreeView* tree = TreeView();
    // Goes through the tree where there is one, so that OnDeletion runs for each node removed.
    // Each round removes the last child, which is what ends the loop.
    while (childCount() > 0) {
        auto* c = static_cast<TTreeNode*>(child(childCount() - 1));
        if (tree)
            tree->DeleteNode(c);
        else
            delete c;
    }
}

TTreeView* TTreeNode::TreeView() const {
    return dynamic_cast<TTreeView*>(treeWidget());
}

// ---- TTreeView ----

TTreeView::TTreeView(QWidget* Parent) : QTreeWidget(Parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (deleting_) return;  // a node on its way out is no selection change
        UpdateIcons(static_cast<TTreeNode*>(before), static_cast<TTreeNode*>(now));
        Change(static_cast<TTreeNode*>(now));
    });
    QObject::connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (expanding_) return;
        // Expanded by the user: the node may fill its children now, or refuse.
        auto* node = static_cast<TTreeNode*>(item);
        // The flag is set while the handler runs, so opening items from OnExpanding through plain
        // Qt calls does not start this handler again.
        expanding_ = true;
        if (!CanExpand(node)) node->setExpanded(false);
        expanding_ = false;
    });
    QObject::connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (readOnly_) return;
        auto* node = static_cast<TTreeNode*>(item);
        std::string s = node->Text();
        Edit(node, s);
    });
}

TTreeView::~TTreeView() {
    // Blocks Qt's signals, not the plain callbacks: OnDeletion still runs for every node. The
    // nodes are removed here, while the members that DeleteNode uses still exist.
    blockSignals(true);
    ClearNodes();
}

TTreeNode* TTreeView::CreateNode() {
    return new TTreeNode;
}

TTreeNode* TTreeView::AddChild(TTreeNode* Parent, const std::string& Text) {
    TTreeNode* node = CreateNode();
    // The node is set up before it joins the tree, so these changes emit no itemChanged.
    node->SetText(Text);
    node->SetHasChildren(false);
    if (!readOnly_) node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (Parent)
        Parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TTreeNode* TTreeView::GetFirstNode() const {
    return topLevelItemCount() ? static_cast<TTreeNode*>(topLevelItem(0)) : nullptr;
}

int TTreeView::NodeCount() const {
    int n = 0;
    // Walks the whole tree on every call, as no count is kept.
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++n;
    return n;
}

TTreeNode* TTreeView::Selected() const {
    return static_cast<TTreeNode*>(currentItem());
}

void TTreeView::SetSelected(TTreeNode* Node) {
    setCurrentItem(Node);
    // Making a node current selects it only when the current item changes; this also selects one
    // that was current but not selected.
    if (Node) Node->setSelected(true);
}

// Only announces the deletion and frees nothing. Children come before their parent and the last
// child first: P with A and B gives B, A, P.
void TTreeView::DeleteItems(TTreeNode* Node) {
    for (int i = Node->Count() - 1; i >= 0; --i) DeleteItems(Node->Item(i));
    Delete(Node);
}

void TTreeView::DeleteNode(TTreeNode* Node) {
    if (!Node) return;
    // All callbacks run before anything is freed, so OnDeletion can still read the node and its
    // parents.
    DeleteItems(Node);
    // The former value is put back instead of false, so a nested call does not end the outer
    // deletion's guard.
    const bool was = deleting_;
    deleting_ = true;
    // The current item may be Node or lie anywhere below it, hence the walk up through the
    // parents. It is cleared before the delete, so the tree does not keep a doomed node as
    // current.
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent())
        if (c == Node) {
            setCurrentItem(nullptr);
            break;
        }
    // Deleting a Qt item also takes it out of its tree and deletes its children.
    delete Node;
    deleting_ = was;
}

void TTreeView::ClearNodes() {
    while (topLevelItemCount() > 0) DeleteNode(static_cast<TTreeNode*>(topLevelItem(topLevelItemCount() - 1)));
}

void TTreeView::BeginUpdate() {
    // Calls may nest: only the first one stops painting and only the matching last EndUpdate
    // allows it again.
    if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
    // A surplus EndUpdate is ignored, so the depth never falls below zero.
    if (updateDepth_ > 0 && --updateDepth_ == 0) setUpdatesEnabled(true);
}

void TTreeView::FullCollapse() {
    collapseAll();
}

void TTreeView::SetReadOnly(bool Value) {
    readOnly_ = Value;
    setEditTriggers(Value ? QAbstractItemView::NoEditTriggers
                          : (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed));
}

void TTreeView::Change(TTreeNode* Node) {
    if (OnChange) OnChange(this, Node);
}

bool TTreeView::CanExpand(TTreeNode* Node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(this, Node, allow);
    return allow;
}

void TTreeView::Delete(TTreeNode* Node) {
    if (OnDeletion) OnDeletion(this, Node);
}

void TTreeView::Edit(TTreeNode* Node, std::string& S) {
    if (OnEdited) OnEdited(this, Node, S);
}

void TTreeView::UpdateIcons(TTreeNode* Previous, TTreeNode* Current) {
    // Nodes without icons of their own are skipped, so their item icon stays as it is.
    if (Previous && !Previous->normal_.isNull()) Previous->setIcon(0, Previous->normal_);
    if (Current && !Current->open_.isNull()) Current->setIcon(0, Current->open_);
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent) {
    resize(width(), 19);
    SetAlign(this, TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    text_ = Value;
    update();
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // drawRect with a one-pixel pen reaches one pixel beyond the given width and height, hence the
    // -1 on the right and bottom.
    p.drawRect(rect().adjusted(0, 2, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text_));
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(QWidget* Parent) : QProgressBar(Parent) {
    setRange(0, 100);
    // A new QProgressBar has no value yet; this starts it at the minimum.
    setValue(0);
    setTextVisible(false);
}

// ---- TTimer ----

TTimer::TTimer(QObject* Owner) : QObject(Owner) {
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(this);
    });
    // Applies the initial enabled_ and interval_, so the timer's state matches them from the
    // start.
    Update();
}

void TTimer::SetInterval(int Value) {
    interval_ = Value;
    Update();
}

void TTimer::SetEnabled(bool Value) {
    enabled_ = Value;
    Update();
}

void TTimer::Update() {
    // Every change restarts the full interval: setting 1000 again after 900 ms means waiting
    // another 1000. An interval of zero or less keeps the timer stopped even when enabled.
    timer_.stop();
    if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace platform::vcl
